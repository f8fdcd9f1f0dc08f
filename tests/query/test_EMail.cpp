/*
 * Tests of the send-e-mail window over a two-page selected list on a FakeBackend: the controls
 * both editions show, which settings are read and which are kept, the checks that refuse a send
 * before anything is built, a full send held half-way, a failed send, Ctrl-compose, a
 * write-protected program folder, and the install of the window for both editions. EMailFixture
 * writes the [SMTP] settings and fills the list and the backend's archives. Its open() builds the
 * window with fake services that record each send, each compose and each folder choice. Tests then
 * drive the controls and wait on sendEnded through waitForEnd. The fixture's destructor destroys
 * the window and then calls the prompter's verifyDone.
 */
#include "QueryWindowFixture.h"
#include "data/MailSettings.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/ThumbnailStrip.h"
#include "query/EMail1.h"
#include "query/QueryTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMutex>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;

namespace {

// What the fake mail server was handed, from its worker thread.
struct Sent
{
    mail::MailMessage message;
    // Port25 stays only until the send records the port it was handed.
    mail::SmtpPort port = mail::SmtpPort::Port25;
    // Read inside the send, before the window can remove the private folder, so the bytes survive
    // the folder's removal.
    QByteArray attachment; // the file's bytes at sending time
};

// A selected-page list of two pages on a FakeBackend, the [SMTP] settings set, and the window
// with a fake send that records and can be held.
struct EMailFixture
{
    vellix::test::TempHome home;
    LoginState state;
    ScriptedPrompter prompter;
    SelectedPageList list;
    FakeBackend backend;
    // The send service records from a worker thread while the test reads on the GUI thread, so
    // both sides lock this around sent.
    QMutex mutex;
    QList<Sent> sent; // under mutex
    // Returned by every send. A test that wants a failure sets it before open(), since the lambda
    // reads it at call time.
    EMail::SendResult answer = EMail::SendResult::success();
    // Used only while hold is set: the send releases entered and then blocks on acquiring release.
    // The test's tryAcquire on entered tells it the send is inside; release.release() lets the
    // send return.
    QSemaphore entered, release;
    bool hold = false;
    QList<QStringList> composed; // arguments of each started mail client
    // Each folder dialog takes the first entry; once the list is empty, the dialog returns an
    // empty QString.
    QStringList browsed; // folders the folder dialog returns, in turn
    std::unique_ptr<EMail> window;

    // Sets up a login with a writable program folder, an [SMTP] server and mailbox, and a list of
    // two pages. Rows 1 and 2 get document numbers 1-1 and 1-2, tiff names D1 and D2, and
    // DocImageId equal to the id.
    EMailFixture()
    {
        state.ProgramFolder = home.path();
        state.ProgramFolderWritable = true;
        state.LoginUserName = u"Jürgen"_s;
        IniFile ini(vellix::settings::settingsFilePath(home.path()));
        EXPECT_TRUE(
            vellix::settings::writeText(ini, vellix::settings::SMTP::Server, u"127.0.0.1"_s));
        EXPECT_TRUE(vellix::settings::writeText(
            ini, vellix::settings::SMTP::Mailbox, u"sender@vellix.test"_s));
        // The list is opened here. Closing the window closes it, so a second open() in one test
        // needs list.open() first.
        list.open();
        for (int id : {1, 2}) {
            SelectedPageRow row;
            row.DocumentNumber = u"1-%1"_s.arg(id);
            row.DocImageId = id;
            row.PageNumber = id;
            row.ManifestNumber = 1;
            row.ManDocNum = id;
            row.TiffName = u"D%1"_s.arg(id);
            // Keyed by the row's DocImageId, which equals id, so the window's page fetch finds it.
            backend.archives[id] = pageArchive(row.TiffName);
            list.append(row);
        }
    }
    // The window is destroyed first, so any prompt its closing raises reaches the prompter before
    // verifyDone runs.
    ~EMailFixture()
    {
        window.reset();
        prompter.verifyDone();
    }

    EMail &open(Edition edition = Edition::Online)
    {
        EMail::Services services;
        // The fake send reads the attachment's bytes and records the message and port under the
        // mutex. When hold is set, it blocks until the test releases it. It then returns answer.
        services.send = [this](const mail::SmtpSettings &, const mail::MailMessage &message,
                            mail::SmtpPort port) {
            QFile file(message.attachmentPath);
            // An unreadable attachment records empty bytes, so a later header check fails instead
            // of crashing.
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            {
                const QMutexLocker lock(&mutex);
                sent << Sent {message, port, bytes};
            }
            if (hold) {
                entered.release();
                release.acquire();
            }
            return answer;
        };
        // Compose must start xdg-email. The arguments are recorded, and true reports the client as
        // started.
        services.startCompose = [this](const QString &program, const QStringList &arguments) {
            EXPECT_EQ(program, u"xdg-email"_s);
            composed << arguments;
            return true;
        };
        services.browseFolder = [this](QWidget *, const QString &) {
            return browsed.isEmpty() ? QString() : browsed.takeFirst();
        };
        // The list is moved to its first row before the window is built over it.
        list.first();
        // The backend, login state, prompter, a cache folder under the temporary home and the one
        // known password.
        const OutputPages pages {
            &backend, &state, &prompter, home.file(u"QueryCache"_s), {kPassword}};
        window = std::make_unique<EMail>(list, pages, edition, services);
        window->show();
        // Waits up to 10 seconds; the window loads both pages from the backend after show().
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->pagesLoaded(); }, 10000));
        return *window;
    }
    template<typename T>
    T *control(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    void fill(const QString &sendTo = u"to@vellix.test"_s)
    {
        control<QComboBox>(u"dbSendTo"_s)->setCurrentText(sendTo);
    }
    // Waits until a send that got past the checks ended; true when it ended well.
    bool waitForEnd()
    {
        // The spy is made before isSending is checked, so an end that comes after the check is
        // still caught.
        QSignalSpy ended(window.get(), &EMail::sendEnded);
        // With no send running, nothing is waited for. The spy stays empty and true is returned,
        // also for a press refused at the checks.
        if (window->isSending() && !ended.wait(20000))
            return false;
        // The first argument of the first sendEnded is the success flag.
        return ended.isEmpty() || ended.first().first().toBool();
    }
    int sentCount()
    {
        const QMutexLocker lock(&mutex);
        return int(sent.size());
    }
    // The private folders left in the program folder.
    QStringList attachmentFolders() const
    {
        // The window builds each attachment in an EMail-* folder under the program folder; an
        // empty list means none is left.
        return QDir(home.path()).entryList({u"EMail-*"_s}, QDir::Dirs);
    }
};

TEST(EMail, TwinsShowTheirControlsAndOneThumbnailPerRow)
{
    // Each edition gets a fresh fixture, so nothing carries over between the two passes.
    for (Edition edition : {Edition::Online, Edition::Local}) {
        SCOPED_TRACE(edition == Edition::Online ? "online" : "local");
        EMailFixture f;
        EMail &window = f.open(edition);
        EXPECT_EQ(window.windowTitle(),
            edition == Edition::Online ? u"Vellix OnLine Query - Send EMail"_s
                                       : u"Vellix by Brackenvale Local File Query - Send EMail"_s);
        // The zoom box's lowest value differs: 30 online, 50 local.
        EXPECT_EQ(
            f.control<QSpinBox>(u"seZoom"_s)->minimum(), edition == Edition::Online ? 30 : 50);
        // From is the login user name in brackets after a leading blank.
        EXPECT_EQ(f.control<QLineEdit>(u"dbFrom"_s)->text(), u" (Jürgen)"_s);
        EXPECT_EQ(f.control<QLineEdit>(u"dbSubject"_s)->text(), u"See File Attached"_s);
        EXPECT_EQ(f.control<QLineEdit>(u"dbFile"_s)->text(), u"BkvFile.tif"_s);
        EXPECT_TRUE(f.control<QPlainTextEdit>(u"Memo1"_s)->toPlainText().isEmpty());
        // The status label stays hidden until a send starts.
        EXPECT_FALSE(f.control<QLabel>(u"Label9"_s)->isVisible());
        auto *strip = f.control<ui::ThumbnailStrip>(u"ImageEnMView1"_s);
        // Two rows give two thumbnails. Caption 1 is the document number, " - " and the page
        // number, so row 2 reads "1-2 - 2".
        ASSERT_EQ(strip->count(), 2);
        EXPECT_EQ(strip->caption(1), u"1-2 - 2"_s);
        // The thumbnails are made after show(), so the test waits until the strip is idle with
        // both made.
        EXPECT_TRUE(QTest::qWaitFor([&] { return strip->idle() && strip->madeCount() == 2; }));
        EXPECT_EQ(strip->perRow(), 2);
        // The strip follows the grid's row; keys pressed in it move neither.
        auto *grid = f.control<QTableView>(u"wwDBGrid1"_s);
        grid->selectRow(1);
        // After selectRow(1) the strip is on thumbnail 1. Each of these keys would move toward
        // thumbnail 0, so each check shows that neither the strip nor the grid moved.
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Home, Qt::Key_PageUp}) {
            QTest::keyClick(strip, key);
            EXPECT_EQ(strip->currentThumbnail(), 1) << key;
            EXPECT_EQ(grid->currentIndex().row(), 1) << key;
        }
        // For a look at the window (run under Xvfb with QT_QPA_PLATFORM=xcb).
        if (const QString shot = qEnvironmentVariable("VELLIX_EMAIL_SCREENSHOT");
            !shot.isEmpty() && edition == Edition::Online) {
            f.fill();
            f.control<QPlainTextEdit>(u"Memo1"_s)->setPlainText(u"Two pages attached."_s);
            QTest::qWait(300);
            EXPECT_TRUE(window.grab().save(shot, "PNG"));
        }
        // Every box and button is reachable by its label.
        for (const QString &name : {u"dbSendTo"_s, u"dbCC"_s, u"dbFrom"_s, u"dbSubject"_s,
                 u"dbFile"_s, u"bSend"_s, u"bCancel"_s, u"seZoom"_s, u"seColumns"_s, u"cbSMTP"_s,
                 u"Memo1"_s, u"wwDBGrid1"_s}) {
            auto *control = f.control<QWidget>(name);
            ASSERT_TRUE(control) << name.toStdString();
            EXPECT_FALSE(control->accessibleName().isEmpty()) << name.toStdString();
        }
        // The format choice follows into the file name and back.
        window.findChild<QButtonGroup *>()->button(1)->click();
        EXPECT_EQ(f.control<QLineEdit>(u"dbFile"_s)->text(), u"BkvFile.pdf"_s);
        window.findChild<QButtonGroup *>()->button(0)->click();
        EXPECT_EQ(f.control<QLineEdit>(u"dbFile"_s)->text(), u"BkvFile.tif"_s);
    }
}

TEST(EMail, SettingsAreReadAtOpeningAndKeptOnlyWhenTheLayoutChanged)
{
    EMailFixture f;
    {
        IniFile ini(vellix::settings::settingsFilePath(f.home.path()));
        // FileFormat 1 opens with PDF, and Smtp587 true opens with the SMTP box checked.
        ASSERT_TRUE(ini.writeInteger(u"EMail"_s, u"FileFormat"_s, 1));
        ASSERT_TRUE(ini.writeBool(u"EMail"_s, u"Smtp587"_s, true));
    }
    f.open();
    EXPECT_EQ(f.control<QLineEdit>(u"dbFile"_s)->text(), u"BkvFile.pdf"_s);
    EXPECT_TRUE(f.control<QCheckBox>(u"cbSMTP"_s)->isChecked());
    // A change of the format alone is not kept.
    f.window->findChild<QButtonGroup *>()->button(0)->click();
    f.window->close();
    const IniFile ini(vellix::settings::settingsFilePath(f.home.path()));
    EXPECT_EQ(ini.readInteger(u"EMail"_s, u"FileFormat"_s, -1), 1);
    EXPECT_EQ(ini.readFloat(u"EMailPaneSplitters"_s, u"Pane2"_s, -1), 0.3);

    f.open();
    // The SMTP box, the column count and the width of the first shown column change, and all three
    // are written at closing.
    f.control<QCheckBox>(u"cbSMTP"_s)->setChecked(false);
    f.control<QSpinBox>(u"seColumns"_s)->setValue(3);
    auto *grid = f.control<QTableView>(u"wwDBGrid1"_s);
    grid->setColumnWidth(grid->horizontalHeader()->logicalIndex(0), 400);
    f.window->close();
    const IniFile after(vellix::settings::settingsFilePath(f.home.path()));
    EXPECT_FALSE(after.readBool(u"EMail"_s, u"Smtp587"_s, true));
    EXPECT_EQ(after.readInteger(u"EMail"_s, u"Columns"_s, -1), 3);
    // The grid's column widths are kept too, the one changed only.
    EXPECT_TRUE(after.valueExists(u"EMailGrid1"_s, u"DocumentNumber"_s));
    EXPECT_FALSE(after.valueExists(u"EMailGrid1"_s, u"FileDrawer"_s));
    // Closing the window also closed the selected-page list.
    EXPECT_FALSE(f.list.isOpen());
}

TEST(EMail, RefusedSendsBuildNothing)
{
    // 64 + 1 + 9931 + 4 makes the address exactly 10,000 characters.
    const QString longAddress = QString(64, u'a') + u"@"_s + QString(9931, u'd') + u".com"_s;
    struct Case
    {
        const char *name;
        QString sendTo;
        QString from;
        QString file;
        QString server; // [SMTP] Server
        QString cc;
        // The prompter's texts expected in order for the case.
        QStringList texts;
        // Object name of the box that must hold focus after the refusal; empty skips the focus
        // check.
        QString focus;
        // When empty, the default subject is kept.
        QString subject;
    };
    const QList<Case> cases {
        // Control characters that would reach a header: each box named.
        {"bell in subject", u"to@vellix.test"_s, u" (me)"_s, u"BkvFile.tif"_s, u"127.0.0.1"_s,
            QString(), {texts::controlCharacterRefused(u"Subject"_s)}, u"dbSubject"_s,
            u"Pages\x07"_s},
        {"control inside a quoted address",
            u"\"a\x01"
            u"b\"@vellix.test"_s,
            u" (me)"_s, u"BkvFile.tif"_s, u"127.0.0.1"_s, QString(),
            {texts::controlCharacterRefused(u"Send To"_s)}, u"dbSendTo"_s},
        {"control inside a quoted cc", u"to@vellix.test"_s, u" (me)"_s, u"BkvFile.tif"_s,
            u"127.0.0.1"_s, u"ok@vellix.test,\t\"\"\"c\x1f\"\"@vellix.test\""_s,
            {texts::controlCharacterRefused(u"CC"_s)}, u"dbCC"_s},
        {"control in file name", u"to@vellix.test"_s, u" (me)"_s,
            u"Bkv\x01"
            u"File.tif"_s,
            u"127.0.0.1"_s, QString(), {texts::controlCharacterRefused(u"Attached File Name"_s)},
            u"dbFile"_s},
        {"no address", QString(), u" (me)"_s, u"BkvFile.tif"_s, u"127.0.0.1"_s, QString(),
            {texts::invalidEMailAddress()}, u"dbSendTo"_s},
        {"blank after", u"to@vellix.test "_s, u" (me)"_s, u"BkvFile.tif"_s, u"127.0.0.1"_s,
            QString(), {texts::invalidEMailAddress()}, u"dbSendTo"_s},
        {"empty user name", u"to@vellix.test"_s, u" ()"_s, u"BkvFile.tif"_s, u"127.0.0.1"_s,
            QString(), {texts::enterFromAddress()}, u"dbFrom"_s},
        {"folder in name", u"to@vellix.test"_s, u" (me)"_s, u"../x.tif"_s, u"127.0.0.1"_s,
            QString(), {texts::attachmentNameRefused()}, u"dbFile"_s},
        {"no server", u"to@vellix.test"_s, u" (me)"_s, u"BkvFile.tif"_s, QString(), QString(),
            {u"The mail server is not set. Enter its Server and Mailbox in the [SMTP] section "
             "of Vellix.ini."_s},
            QString()},
        {"cc refused, answered No", u"to@vellix.test"_s, u" (me)"_s, u"BkvFile.tif"_s,
            u"127.0.0.1"_s, u"ok@vellix.test, bad@, x@y"_s,
            {texts::invalidCcAddresses({u"bad@"_s, u"x@y"_s})}, u"dbCC"_s},
        // Longer than a mail server takes: refused by the address check, never sent.
        {"10,000-character address", longAddress, u" (me)"_s, u"BkvFile.tif"_s, u"127.0.0.1"_s,
            QString(), {texts::invalidEMailAddress()}, u"dbSendTo"_s},
        {"10,000-character cc, answered No", u"to@vellix.test"_s, u" (me)"_s, u"BkvFile.tif"_s,
            u"127.0.0.1"_s, u"ok@vellix.test, "_s + longAddress,
            {texts::invalidCcAddresses({longAddress})}, u"dbCC"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EMailFixture f;
        IniFile ini(vellix::settings::settingsFilePath(f.home.path()));
        // Each case writes its own server, an empty one for "no server", before open() reads it.
        ASSERT_TRUE(vellix::settings::writeText(ini, vellix::settings::SMTP::Server, c.server));
        f.open();
        f.fill(c.sendTo);
        f.control<QLineEdit>(u"dbFrom"_s)->setText(c.from);
        f.control<QLineEdit>(u"dbFile"_s)->setText(c.file);
        f.control<QLineEdit>(u"dbCC"_s)->setText(c.cc);
        if (!c.subject.isEmpty())
            f.control<QLineEdit>(u"dbSubject"_s)->setText(c.subject);
        // Cases whose name ends in "answered No" queue a No for the invalid-CC question.
        if (std::string_view(c.name).ends_with("answered No"))
            f.prompter.answerNo();
        // Called directly, so the press goes through the checks and no mouse event is needed.
        f.window->bSendClick();
        EXPECT_EQ(f.prompter.texts(), c.texts);
        EXPECT_FALSE(f.window->isSending());
        if (!c.focus.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), f.control<QWidget>(c.focus));
        }
        // A refused press builds no folder, sends nothing and leaves the window open.
        EXPECT_TRUE(f.attachmentFolders().isEmpty());
        EXPECT_EQ(f.sentCount(), 0);
        EXPECT_TRUE(f.window->isVisible());
    }
}

// A send: the status texts in order, Send disabled and closing refused while it runs, the
// message from the boxes with the CC items that passed, the attachment built in a private
// folder that is gone afterwards, then "EMail Sent..." and the window closes.
TEST(EMail, SendBuildsInAPrivateFolderSendsOnceAndCloses)
{
    // The SMTP box is tied to the format here, so PDF goes out on port 587 and TIFF on port 25.
    for (bool pdf : {false, true}) {
        SCOPED_TRACE(pdf ? "pdf" : "tiff");
        EMailFixture f;
        // Set before open() so the send service blocks inside until the test releases it.
        f.hold = true;
        EMail &window = f.open();
        f.fill();
        // Blanks and commas both separate CC items. After Yes, bad@ is dropped and the two good
        // items go out.
        f.control<QLineEdit>(u"dbCC"_s)->setText(u"c1@vellix.test bad@, c2@vellix.test"_s);
        f.control<QLineEdit>(u"dbSubject"_s)->setText(u"Übersicht"_s);
        f.control<QPlainTextEdit>(u"Memo1"_s)->setPlainText(u"Two pages"_s);
        f.control<QCheckBox>(u"cbSMTP"_s)->setChecked(pdf);
        window.findChild<QButtonGroup *>()->button(pdf ? 1 : 0)->click();
        f.prompter.answerYes();
        auto *label = f.control<QLabel>(u"Label9"_s);
        auto *send = f.control<QPushButton>(u"bSend"_s);
        window.bSendClick();
        // Right after the press the label already names the file being built, and Send is
        // disabled.
        EXPECT_EQ(label->text(), pdf ? texts::creatingPdfFile() : texts::creatingTiffFile());
        EXPECT_TRUE(label->isVisible());
        EXPECT_FALSE(send->isEnabled());
        // Once the send is inside, the label says sending and exactly one private folder exists.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.entered.tryAcquire(); }, 20000));
        EXPECT_EQ(label->text(), texts::sendingEMail());
        ASSERT_EQ(f.attachmentFolders().size(), 1);
        // Neither Escape nor the close box nor a second press ends or repeats it.
        QTest::keyClick(&window, Qt::Key_Escape);
        window.close();
        window.bSendClick();
        send->click();
        EXPECT_TRUE(window.isVisible());
        f.release.release();
        EXPECT_TRUE(f.waitForEnd());

        ASSERT_EQ(f.sentCount(), 1);
        // Read without the mutex; the send has already ended.
        const Sent &sent = f.sent.first();
        EXPECT_EQ(sent.message.to, u"to@vellix.test"_s);
        EXPECT_EQ(sent.message.cc, (QStringList {u"c1@vellix.test"_s, u"c2@vellix.test"_s}));
        EXPECT_EQ(sent.message.subject, u"Übersicht"_s);
        EXPECT_EQ(sent.message.bodyLines.first(), u"Two pages"_s);
        EXPECT_EQ(
            sent.message.bodyLines.at(2), u"The attached file was sent to you by  (Jürgen)"_s);
        EXPECT_EQ(sent.message.bodyLines.last(), u"Visit us at https://brackenvale.example/"_s);
        EXPECT_EQ(sent.port, pdf ? mail::SmtpPort::Port587 : mail::SmtpPort::Port25);
        const QFileInfo attachment(sent.message.attachmentPath);
        EXPECT_EQ(attachment.fileName(), pdf ? u"BkvFile.pdf"_s : u"BkvFile.tif"_s);
        EXPECT_EQ(attachment.dir().dirName().left(6), u"EMail-"_s);
        // The private folder sits directly in the program folder.
        EXPECT_EQ(QFileInfo(attachment.path()).path(), f.home.path());
        // The attachment was really written: a PDF header, or the little-endian TIFF header.
        EXPECT_TRUE(sent.attachment.startsWith(pdf ? "%PDF" : "II*"));
        EXPECT_EQ(f.prompter.texts(),
            (QStringList {texts::invalidCcAddresses({u"bad@"_s}), texts::emailSent()}));
        // The folder is gone once the send ended, and the prompts are the CC question and the sent
        // notice.
        EXPECT_TRUE(f.attachmentFolders().isEmpty());
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Accepted);
        // The address is offered at the next opening.
        f.window.reset();
        f.list.open();
        f.open();
        EXPECT_EQ(f.control<QComboBox>(u"dbSendTo"_s)->itemText(0), u"to@vellix.test"_s);
        f.window->close();
    }
}

TEST(EMail, AFailedSendKeepsTheWindowAsTypedAndLeavesNoFolder)
{
    EMailFixture f;
    // Every send returns a refused login with this message.
    f.answer = EMail::SendResult::failure(
        mail::SendStatus::LoginRefused, u"The mail server refused the login."_s);
    EMail &window = f.open(Edition::Local);
    f.fill();
    f.control<QPlainTextEdit>(u"Memo1"_s)->setPlainText(u"Keep me"_s);
    window.bSendClick();
    // The failed send ends with false; its message is the only prompt, and all typed text remains.
    EXPECT_FALSE(f.waitForEnd());
    EXPECT_EQ(f.prompter.texts(), QStringList {u"The mail server refused the login."_s});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(f.control<QPushButton>(u"bSend"_s)->isEnabled());
    EXPECT_FALSE(f.control<QLabel>(u"Label9"_s)->isVisible());
    EXPECT_EQ(f.control<QComboBox>(u"dbSendTo"_s)->currentText(), u"to@vellix.test"_s);
    EXPECT_EQ(f.control<QPlainTextEdit>(u"Memo1"_s)->toPlainText(), u"Keep me"_s);
    EXPECT_TRUE(f.attachmentFolders().isEmpty());
    // A page that cannot be had stops the send before anything goes out.
    f.prompter.reset();
    // Archive 2 is removed and the query cache is emptied, so page 2 can be had from neither and
    // the send stops while building.
    f.backend.archives.remove(2);
    QDir(f.home.file(u"QueryCache"_s)).removeRecursively();
    window.bSendClick();
    EXPECT_FALSE(f.waitForEnd());
    ASSERT_EQ(f.prompter.texts().size(), 1);
    EXPECT_TRUE(f.prompter.texts().first().startsWith(u"Page 2 could not be loaded: "_s));
    // Still the single send recorded by the failed attempt above; the page failure sent nothing.
    EXPECT_EQ(f.sentCount(), 1);
    EXPECT_TRUE(f.attachmentFolders().isEmpty());
}

// One press sends once, whether the mouse or the keyboard presses Send; online, Ctrl on the
// mouse hands the file to the mail client instead and keeps it.
TEST(EMail, OnePressSendsOnceAndCtrlComposes)
{
    {
        EMailFixture f;
        f.open();
        auto *send = f.control<QPushButton>(u"bSend"_s);
        // An invalid address is told once for the press and its click.
        QTest::mouseClick(send, Qt::LeftButton);
        EXPECT_EQ(f.prompter.texts(), QStringList {texts::invalidEMailAddress()});
        f.prompter.reset();
        f.fill();
        send->setFocus();
        // Space on the focused button sends just as the mouse does.
        QTest::keyClick(send, Qt::Key_Space);
        EXPECT_TRUE(f.waitForEnd());
        EXPECT_EQ(f.sentCount(), 1);
        EXPECT_EQ(f.prompter.texts(), QStringList {texts::emailSent()});
    }
    {
        EMailFixture f;
        f.open();
        f.fill();
        QTest::mouseClick(f.control<QPushButton>(u"bSend"_s), Qt::LeftButton);
        EXPECT_TRUE(f.waitForEnd());
        EXPECT_EQ(f.sentCount(), 1);
        f.prompter.reset();
    }
    {
        // Compose: the checks are skipped, nothing is sent, the file stays for the client.
        EMailFixture f;
        f.open();
        f.control<QLineEdit>(u"dbSubject"_s)->setText(u"Pages"_s);
        QTest::mouseClick(f.control<QPushButton>(u"bSend"_s), Qt::LeftButton, Qt::ControlModifier);
        EXPECT_TRUE(f.waitForEnd());
        EXPECT_EQ(f.sentCount(), 0);
        ASSERT_EQ(f.composed.size(), 1);
        const QStringList &arguments = f.composed.first();
        // Subject arguments come first, and the last argument is the built file, which still
        // exists after the window closed.
        ASSERT_EQ(arguments.size(), 5); // no recipient: the Send To box is empty
        EXPECT_EQ(arguments.mid(0, 3), (QStringList {u"--utf8"_s, u"--subject"_s, u"Pages"_s}));
        EXPECT_TRUE(QFile::exists(arguments.at(4)));
        EXPECT_TRUE(f.prompter.texts().isEmpty());
        EXPECT_FALSE(f.window->isVisible());
    }
    {
        // The local window has no compose mode: Ctrl sends.
        EMailFixture f;
        // The local edition ignores Ctrl: the mail is sent and no client is started.
        f.open(Edition::Local);
        f.fill();
        QTest::mouseClick(f.control<QPushButton>(u"bSend"_s), Qt::LeftButton, Qt::ControlModifier);
        EXPECT_TRUE(f.waitForEnd());
        EXPECT_EQ(f.sentCount(), 1);
        EXPECT_TRUE(f.composed.isEmpty());
        f.prompter.reset();
    }
}

TEST(EMail, WriteProtectedProgramFolderAsksForAFolder)
{
    EMailFixture f;
    // With the program folder not writable, the window asks where to build the attachment.
    f.state.ProgramFolderWritable = false;
    f.open();
    f.fill();
    // Cancel to the drive question gives the write-protected notice and no send.
    f.prompter.answerCancel();
    f.window->bSendClick();
    EXPECT_EQ(f.prompter.texts(),
        (QStringList {texts::emailDriveQuestion(), texts::emailDriveWriteProtected()}));
    EXPECT_FALSE(f.window->isSending());

    f.prompter.reset();
    const QString picked = f.home.file(u"picked"_s);
    ASSERT_TRUE(QDir().mkpath(picked));
    // This time OK is answered and the folder dialog returns the picked folder.
    f.browsed = {picked};
    f.prompter.answerOk();
    f.window->bSendClick();
    EXPECT_TRUE(f.waitForEnd());
    ASSERT_EQ(f.sentCount(), 1);
    // The private folder is made inside the picked folder, which becomes the save folder and has
    // no folder left after the send.
    EXPECT_TRUE(f.sent.first().message.attachmentPath.startsWith(picked + u"/EMail-"_s));
    EXPECT_EQ(f.state.SaveFolder, picked);
    EXPECT_TRUE(QDir(picked).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    f.prompter.reset();
}

// Both editions' e-mail commands reach their own window, shown modally over the list.
TEST(EMail, InstalledForBothEditions)
{
    // EMail::install is called first, then each edition's runner must exist.
    EMail::install();
    for (Edition edition : {Edition::Online, Edition::Local}) {
        EMailFixture f;
        const OutputWindowRunner &run = OutputWindows::runner(OutputKind::EMail, edition);
        ASSERT_TRUE(run);
        QString shown;
        // Runs inside the modal loop started by run: it records the active modal window's name and
        // closes it so run returns.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_TRUE(modal);
            shown = modal->objectName();
            modal->close();
        });
        f.list.first();
        run(f.list, {&f.backend, &f.state, &f.prompter, f.home.file(u"QueryCache"_s), {kPassword}},
            nullptr);
        EXPECT_EQ(shown, edition == Edition::Online ? u"EMail"_s : u"Q2EMail"_s);
        // After the runner returns, the list is closed.
        EXPECT_FALSE(f.list.isOpen());
    }
    // Empty runners are installed for both editions after the loop.
    OutputWindows::install(OutputKind::EMail, Edition::Online, {});
    OutputWindows::install(OutputKind::EMail, Edition::Local, {});
}

} // namespace
