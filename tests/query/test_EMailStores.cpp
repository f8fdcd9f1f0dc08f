/*
 * Runs the email window end to end against a recording mail server, over both the host backend and
 * the local SQLite store. MailWindow builds the window in a fresh home with a send service that
 * copies the attachment from disk before handing it to the real SmtpClient, so each test can
 * compare the bytes the recorder kept with the file that was built. SMTP settings are written into
 * the home's settings file before each send, and closedPort decides which of the two configured
 * ports can reach the recorder. The tests check headers, body, attachment and page count, envelope
 * recipients and the prompts shown, that no EMail-* folder is left, and that a failed send keeps
 * the window as typed.
 */
#include "QueryWindowFixture.h"
#include "data/LocalStore.h"
#include "data/MailSettings.h"
#include "data/QueryHostObjects.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqliteConnection.h"
#include "query/EMail1.h"
#include "query/EMailMessage.h"
#include "query/HostQueryBackend.h"
#include "query/LocalQueryBackend.h"
#include "query/QueryTexts.h"
#include "tests/host/HostKitSupport.h"
#include "tests/platform/mail/MailRecorder.h"
#include "tests/support/GermanLocale.h"
#include "tests/support/HostFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QJsonArray>
#include <QMutex>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;
using namespace vellix::test;
namespace rec = vellix::mail::test;

namespace {

// The customer's data and image database names on the host kit.
const QString kData = u"Cust20121a"_s;
const QString kImages = u"Cust20121IMGa"_s;
// A non-ASCII subject, so the check on the Subject header covers text outside ASCII.
const QString kSubject = u"Übersicht für Jürgen"_s;

// A loopback port that nothing listens on.
int closedPort()
{
    // Binding to port 0 lets the system choose a free loopback port; reading it back with
    // getsockname and then closing the socket leaves a port number with no listener. Returns 0 if
    // the socket, bind or lookup fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), n) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// The recorder as the installation's [SMTP] settings of a program folder.
void writeSmtpSettings(
    const QString &home, const rec::Recorder &r, int port25, int port587, const QString &password)
{
    // ASSERT_TRUE inside a void helper only ends the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    IniFile ini(vellix::settings::settingsFilePath(home));
    ASSERT_TRUE(vellix::settings::writeText(ini, vellix::settings::SMTP::Server, r.host));
    ASSERT_TRUE(vellix::settings::writeInt(ini, vellix::settings::SMTP::Port25, port25));
    ASSERT_TRUE(vellix::settings::writeInt(ini, vellix::settings::SMTP::Port587, port587));
    ASSERT_TRUE(vellix::settings::writeText(ini, vellix::settings::SMTP::Mailbox, r.user));
    ASSERT_TRUE(vellix::settings::writeText(ini, vellix::settings::SMTP::Password, password));
    ASSERT_TRUE(vellix::settings::writeInt(ini, vellix::settings::SMTP::ConnectTimeOut, 20));
    ASSERT_TRUE(vellix::settings::writeInt(ini, vellix::settings::SMTP::TimeOut, 30));
}

// Two pages of manifest 4, document 1, whose archives the store holds under ids 41 and 42.
void addTwoRows(SelectedPageList &list)
{
    // The list is opened before rows are appended and is left positioned on its first row.
    list.open();
    for (int id : {41, 42}) {
        SelectedPageRow row;
        row.DocumentNumber = u"4-1"_s;
        row.DocImageId = id;
        row.ManifestNumber = 4;
        row.ManDocNum = 1;
        // Ids 41 and 42 give pages 1 and 2 and the names P41 and P42, the same names the stores'
        // archives are built from below.
        row.PageNumber = id - 40;
        row.TiffName = u"P%1"_s.arg(id);
        list.append(row);
    }
    list.first();
}

// The window over a backend in a fresh home, sending through the real client; each attachment
// is copied as it goes out so the test can compare it with what the recorder kept.
struct MailWindow
{
    TempHome home;
    LoginState state;
    ScriptedPrompter prompter;
    SelectedPageList list;
    // Guards attachment, which is written inside the send service and read by the test.
    QMutex mutex;
    QByteArray attachment; // under mutex
    std::unique_ptr<EMail> window;

    MailWindow()
    {
        // Unset so the run does not depend on whatever value this variable has in the environment
        // running the tests.
        qunsetenv("VELLIX_SMTP_PASSWORD");
        state.ProgramFolder = home.path();
        state.ProgramFolderWritable = true;
        state.LoginUserName = u"Jürgen Weiß"_s;
        addTwoRows(list);
    }
    ~MailWindow()
    {
        // The window was built over list, state and prompter, so it is destroyed first, while they
        // still exist; the prompter's verifyDone then runs on the scripted answers.
        window.reset();
        prompter.verifyDone();
    }
    EMail &open(QueryBackend &backend, Edition edition, const QString &cache)
    {
        EMail::Services services;
        // The file is read right before the real client sends it, so the copy matches what went
        // out; if the file cannot be opened, the previous copy stays.
        services.send = [this](const mail::SmtpSettings &smtp, const mail::MailMessage &message,
                            mail::SmtpPort port) {
            QFile file(message.attachmentPath);
            if (file.open(QIODevice::ReadOnly)) {
                const QMutexLocker lock(&mutex);
                attachment = file.readAll();
            }
            return mail::SmtpClient(smtp).send(message, port);
        };
        // OutputPages holds the backend, the login state, the prompter, the cache folder and a
        // password list holding kPassword.
        window = std::make_unique<EMail>(
            list, OutputPages {&backend, &state, &prompter, cache, {kPassword}}, edition, services);
        window->show();
        // Waits up to 20 seconds for the pages to load; a time-out is only an EXPECT, so the test
        // carries on and fails later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->pagesLoaded(); }, 20000));
        return *window;
    }
    template<typename T>
    T *control(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    // Presses Send and waits for the send's end; true when it went out.
    bool send(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The spy is made before the click so that a sendEnded emitted during the click itself is
        // still caught.
        QSignalSpy ended(window.get(), &EMail::sendEnded);
        QTest::mouseClick(control<QPushButton>(u"bSend"_s), Qt::LeftButton, modifiers);
        // No send running and no signal means the press ended without a send.
        if (!window->isSending() && ended.isEmpty())
            return false;
        // Either the signal has already come or it is awaited for up to a minute; its first
        // argument is the success flag.
        return (!ended.isEmpty() || ended.wait(60000)) && ended.first().first().toBool();
    }
    QStringList attachmentFolders() const
    {
        // Attachment folders in the home are named EMail-*; the tests expect none to be left after
        // a send ends.
        return QDir(home.path()).entryList({u"EMail-*"_s}, QDir::Dirs);
    }
};

// Writes the bytes to a temporary file and counts pages with the pdfinfo or tiffinfo command,
// which must be on PATH. Returns -1 when writing, running or parsing fails.
int pagesOf(const QByteArray &file, bool pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(pdf ? u"f.pdf"_s : u"f.tif"_s);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        return -1;
    out.close();
    QProcess info;
    info.start(pdf ? u"pdfinfo"_s : u"tiffinfo"_s, {path});
    if (!info.waitForFinished(30000))
        return -1;
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    if (pdf) {
        // pdfinfo prints a "Pages:" line, while tiffinfo prints one "TIFF Directory" heading per
        // page.
        const auto match = QRegularExpression(u"Pages:\\s+(\\d+)\\n"_s).match(text);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    return int(text.count(u"TIFF Directory"_s));
}

// Fills the boxes, sends, and checks the recorded message against them and the file built.
void sendAndReadBack(MailWindow &w, const rec::Recorder &r, Edition edition, bool pdf)
{
    const QString to = rec::uniqueAddress(u"to"_s);
    const QString cc = rec::uniqueAddress(u"cc"_s);
    w.control<QComboBox>(u"dbSendTo"_s)->setCurrentText(to);
    // One good CC address and one bad one: the bad one should raise one prompt and be dropped, and
    // the good one goes out.
    w.control<QLineEdit>(u"dbCC"_s)->setText(cc + u", not-an-address"_s);
    w.control<QLineEdit>(u"dbSubject"_s)->setText(kSubject);
    w.control<QPlainTextEdit>(u"Memo1"_s)->setPlainText(u"Zwei Seiten\nGrüße"_s);
    // Button 0 of the window's button group picks TIFF and button 1 picks PDF, matching the
    // attachment names checked below.
    w.window->findChild<QButtonGroup *>()->button(pdf ? 1 : 0)->click();
    // One yes is queued for the prompts the send raises.
    w.prompter.answerYes();
    ASSERT_TRUE(w.send()) << w.prompter.texts().join(u'|').toStdString();
    // Exactly two prompts, in this order: the invalid CC addresses, then the confirmation that the
    // mail was sent.
    EXPECT_EQ(w.prompter.texts(),
        (QStringList {texts::invalidCcAddresses({u"not-an-address"_s}), texts::emailSent()}));
    EXPECT_TRUE(w.attachmentFolders().isEmpty());

    const std::optional<QJsonObject> mail = rec::readMail(r, to);
    ASSERT_TRUE(mail);
    const QJsonObject headers = mail->value(u"headers"_s).toObject();
    EXPECT_EQ(headers.value(u"To"_s).toString(), to);
    EXPECT_EQ(headers.value(u"Cc"_s).toString(), cc);
    EXPECT_EQ(headers.value(u"From"_s).toString(), r.user);
    EXPECT_EQ(headers.value(u"Subject"_s).toString(), kSubject);
    // The Date header must carry English day and month names and a -0000 zone, even under the
    // German locale set by the caller.
    EXPECT_TRUE(QRegularExpression(u"^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d{1,2} "
                                   "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
                                   "\\d\\d:\\d\\d:\\d\\d -0000$"_s)
                    .match(headers.value(u"Date"_s).toString())
                    .hasMatch())
        << headers.value(u"Date"_s).toString().toStdString();
    EXPECT_TRUE(mail->value(u"date_defects"_s).toArray().isEmpty());
    EXPECT_EQ(mail->value(u"header_defects"_s).toArray(), QJsonArray());
    EMailForm form;
    form.memo = u"Zwei Seiten\nGrüße"_s;
    // The window builds the From line from the login user name in parentheses, after a leading
    // blank.
    form.from = u" (Jürgen Weiß)"_s;
    // A trailing newline in the stored body is dropped before splitting, so the lines match
    // emailBodyLines one for one.
    QString body = mail->value(u"body"_s).toString();
    if (body.endsWith(u'\n'))
        body.chop(1);
    EXPECT_EQ(body.split(u'\n'), emailBodyLines(edition, form, u"https://brackenvale.example/"_s));
    const QJsonArray attachments = mail->value(u"attachments"_s).toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject attachment = attachments.first().toObject();
    EXPECT_EQ(
        attachment.value(u"filename"_s).toString(), pdf ? u"BkvFile.pdf"_s : u"BkvFile.tif"_s);
    // The recorder keeps attachment bytes as base64 text.
    const QByteArray bytes
        = QByteArray::fromBase64(attachment.value(u"bytes"_s).toString().toLatin1());
    {
        const QMutexLocker lock(&w.mutex);
        EXPECT_EQ(bytes, w.attachment);
    }
    // Both selected pages must be in the built file.
    EXPECT_EQ(pagesOf(bytes, pdf), 2);
    const QJsonObject envelope = mail->value(u"envelope"_s).toObject();
    EXPECT_EQ(envelope.value(u"mail_from"_s).toString(), r.user);
    // Envelope recipients are the To address and only the valid CC address, in that order.
    EXPECT_EQ(envelope.value(u"rcpt_tos"_s).toArray(), QJsonArray({to, cc}));
}

class EMailHost : public HostTest
{
protected:
    void SetUp() override
    {
        // The recorder must be there before the host fixture starts; without it the test stops
        // here.
        m_recorder = rec::recorder();
        ASSERT_TRUE(m_recorder);
        HostTest::SetUp();
        // Once per suite database (a repeated run makes a fresh one).
        if (prepared == hostDatabase().name())
            return;
        // Provisions both customer databases, creates the query objects on the data database, then
        // stores one page archive per row id used by addTwoRows.
        ASSERT_NO_FATAL_FAILURE(kit::provisionCustomer(hostServer(), kData, kImages));
        sql::HostSession data(hostServer(), kData);
        ASSERT_TRUE(ensureQueryHostObjects(data).ok());
        sql::HostSession images(hostServer(), kImages);
        for (int id : {41, 42}) {
            ASSERT_TRUE(images
                            .execNonQuery(u"INSERT INTO DocImage(DocImageId, ImageFile) "
                                          "VALUES(?, ?)"_s,
                                {id, pageArchive(u"P%1"_s.arg(id))})
                            .ok());
        }
        // Set only at the end, so a setup that failed part way is run again by the next test.
        prepared = hostDatabase().name();
    }
    const rec::Recorder &recorder() const { return *m_recorder; }
    // Name of the host database this suite has already filled.
    static inline QString prepared;

private:
    std::optional<rec::Recorder> m_recorder;
};

} // namespace

// The online window on the host kit, under a German locale, with the port box ticked: port 25
// leads nowhere, so only the Port587 setting reaches the recorder.
TEST_F(EMailHost, OnlineWindowSendsTwoPagesAsPdfAndAsTiff)
{
    const GermanLocale german;
    for (bool pdf : {true, false}) {
        SCOPED_TRACE(pdf ? "pdf" : "tiff");
        MailWindow w;
        // Port 25 gets the closed port and Port587 gets the recorder's plain port.
        ASSERT_NO_FATAL_FAILURE(writeSmtpSettings(
            w.home.path(), recorder(), closedPort(), recorder().plainPort, recorder().password));
        HostQueryBackend backend(
            hostServer(), kData, kImages, [] { return QStringList {kPassword}; });
        // The cache folder is made in advance; the window is opened over it.
        const QString cache = w.home.file(u"QueryCache"_s);
        ASSERT_TRUE(QDir().mkpath(cache)); // as the login makes it
        w.open(backend, Edition::Online, cache);
        // The thumbnails' pages are kept in the cache, so the send reads them from disk.
        EXPECT_EQ(QDir(cache).entryList({u"*.zip"_s}, QDir::Files).size(), 2);
        w.control<QCheckBox>(u"cbSMTP"_s)->setChecked(true);
        ASSERT_NO_FATAL_FAILURE(sendAndReadBack(w, recorder(), Edition::Online, pdf));
        // After a successful send the window is no longer visible.
        EXPECT_FALSE(w.window->isVisible());
    }
}

// Ctrl on Send: the mail client (a stub on PATH) gets the file, which stays; nothing is sent.
TEST_F(EMailHost, ComposeModeHandsTheFileToTheMailClient)
{
    MailWindow w;
    // Both ports point at the recorder, so any SMTP send in compose mode would arrive there and be
    // caught by the check at the end.
    ASSERT_NO_FATAL_FAILURE(writeSmtpSettings(w.home.path(), recorder(), recorder().plainPort,
        recorder().plainPort, recorder().password));
    const QString bin = w.home.file(u"bin"_s);
    const QString argumentsFile = w.home.file(u"xdg-email.args"_s);
    ASSERT_TRUE(QDir().mkpath(bin));
    {
        QFile stub(QDir(bin).filePath(u"xdg-email"_s));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        // The stub writes its arguments one per line to a temporary file and then renames it, so
        // once the file exists it is complete.
        stub.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + argumentsFile.toUtf8()
            + ".tmp\"\nmv \"" + argumentsFile.toUtf8() + ".tmp\" \"" + argumentsFile.toUtf8()
            + "\"\n");
        stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    // The stub's folder goes first on PATH so it is found before any installed xdg-email; the
    // scope guard restores PATH when the test ends.
    qputenv("PATH", bin.toUtf8() + ':' + path);
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    HostQueryBackend backend(hostServer(), kData, kImages, [] { return QStringList {kPassword}; });
    w.open(backend, Edition::Online, w.home.file(u"QueryCache"_s));
    const QString to = rec::uniqueAddress(u"compose"_s);
    w.control<QComboBox>(u"dbSendTo"_s)->setCurrentText(to);
    w.control<QLineEdit>(u"dbSubject"_s)->setText(kSubject);
    // Holding Control while clicking Send selects compose mode.
    ASSERT_TRUE(w.send(Qt::ControlModifier));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(argumentsFile); }, 20000));
    QFile recorded(argumentsFile);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QStringList arguments = QString::fromUtf8(recorded.readAll()).split(u'\n');
    // Index 4 is the attachment path and index 5 the mailto address.
    ASSERT_GE(arguments.size(), 6);
    EXPECT_EQ(
        arguments.mid(0, 4), (QStringList {u"--utf8"_s, u"--subject"_s, kSubject, u"--attach"_s}));
    EXPECT_EQ(arguments.at(5), u"mailto:"_s + to);
    EXPECT_EQ(QFileInfo(arguments.at(4)).fileName(), u"BkvFile.tif"_s);
    // The file handed to the client is kept, unlike the folders after an SMTP send.
    EXPECT_TRUE(QFile::exists(arguments.at(4)));
    EXPECT_TRUE(w.prompter.texts().isEmpty());
    EXPECT_FALSE(w.window->isVisible());
    // Nothing reached the recorder for that recipient.
    for (const QString &name : QDir(recorder().folder).entryList({u"*.json"_s}, QDir::Files)) {
        QFile envelope(QDir(recorder().folder).filePath(name));
        ASSERT_TRUE(envelope.open(QIODevice::ReadOnly));
        EXPECT_FALSE(envelope.readAll().contains(to.toUtf8())) << name.toStdString();
    }
}

// Before each test, creates a new local database in the window's home, stores two page archives in
// it and opens it through the local backend.
class EMailLocal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_recorder = rec::recorder();
        ASSERT_TRUE(m_recorder);
        // Archives for ids 41 and 42 are written over a direct SQLite connection, which closes at
        // the end of the inner block, before the backend opens the file.
        ASSERT_TRUE(CreateNewDb(true, m_w.home.path(), u"Vellix"_s).ok());
        const QString file = QDir(m_w.home.path()).filePath(localStoreFileName());
        {
            sql::SqliteConnection store;
            ASSERT_TRUE(store.open(file).ok());
            for (int id : {41, 42}) {
                QSqlQuery insert = store.query();
                insert.prepare(u"INSERT INTO DocImage(DocImageId, ImageFile) VALUES(?, ?)"_s);
                insert.addBindValue(id);
                insert.addBindValue(pageArchive(u"P%1"_s.arg(id)));
                ASSERT_TRUE(insert.exec());
            }
        }
        bool opened = false;
        // openStore reports through a callback; the test waits up to 20 seconds for a successful
        // result.
        m_backend.openStore(file, false, [&](Result<None> result) { opened = result.ok(); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 20000));
    }
    // m_backend is declared after m_w and so is destroyed before it; resetting the window here
    // keeps the window from outliving the backend it uses.
    void TearDown() override { m_w.window.reset(); }
    MailWindow m_w;
    // Declared after m_w because it is built from m_w's home path.
    LocalQueryBackend m_backend {m_w.home.path(), true};
    std::optional<rec::Recorder> m_recorder;
};

TEST_F(EMailLocal, LocalWindowSendsFromTheSqliteStore)
{
    const GermanLocale german;
    const rec::Recorder &r = *m_recorder;
    ASSERT_NO_FATAL_FAILURE(
        writeSmtpSettings(m_w.home.path(), r, r.plainPort, closedPort(), r.password));
    // The local edition's cache sits under QueryCache/Local in the home.
    m_w.open(m_backend, Edition::Local, m_w.home.file(u"QueryCache/Local"_s));
    ASSERT_NO_FATAL_FAILURE(sendAndReadBack(m_w, r, Edition::Local, false));
}

// A refused login and a server that is not there: each its own text, the window open as
// typed, no private folder left.
TEST_F(EMailLocal, FailedSendsTellWhyAndKeepTheWindow)
{
    const rec::Recorder &r = *m_recorder;
    // Each case makes the send fail in a different way and gives the start of the prompt expected.
    const struct
    {
        const char *name;
        int port;
        QString password;
        QString text;
    } cases[] = {
        {"wrong password", r.plainPort, u"not-the-password"_s,
            u"The mail server refused the login."_s},
        {"no listener", closedPort(), r.password, u"Unable to connect to the mail server."_s},
    };
    m_w.open(m_backend, Edition::Local, m_w.home.file(u"QueryCache/Local"_s));
    const QString to = rec::uniqueAddress(u"refused"_s);
    m_w.control<QComboBox>(u"dbSendTo"_s)->setCurrentText(to);
    m_w.control<QPlainTextEdit>(u"Memo1"_s)->setPlainText(u"As typed"_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_w.prompter.reset();
        // Both ports get the same value, so the outcome does not depend on the port box; the
        // settings are rewritten before each send.
        ASSERT_NO_FATAL_FAILURE(writeSmtpSettings(m_w.home.path(), r, c.port, c.port, c.password));
        EXPECT_FALSE(m_w.send());
        ASSERT_EQ(m_w.prompter.texts().size(), 1);
        // Only the start of the prompt is fixed, and the password must not appear anywhere in it.
        EXPECT_TRUE(m_w.prompter.texts().first().startsWith(c.text))
            << m_w.prompter.texts().first().toStdString();
        EXPECT_FALSE(m_w.prompter.texts().first().contains(r.password));
        EXPECT_TRUE(m_w.window->isVisible());
        // The typed recipient and memo survive the failed send, and Send can be pressed again.
        EXPECT_EQ(m_w.control<QComboBox>(u"dbSendTo"_s)->currentText(), to);
        EXPECT_EQ(m_w.control<QPlainTextEdit>(u"Memo1"_s)->toPlainText(), u"As typed"_s);
        EXPECT_TRUE(m_w.control<QPushButton>(u"bSend"_s)->isEnabled());
        EXPECT_TRUE(m_w.attachmentFolders().isEmpty());
    }
}
