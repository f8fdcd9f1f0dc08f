/*
 * Sends real messages through SmtpClient to the recorder and checks what it stored: headers, body,
 * attachment bytes, attachment names under a strict parser, the envelope and login, STARTTLS with
 * a trusted and an untrusted CA, and the status and text of each kind of failure. The fixture
 * looks up the recorder and makes a temporary folder per test, where attachments are written
 * before each send. Tests address mail to uniqueAddress() recipients and read back only those,
 * because other tests record into the same folder.
 */
#include "MailRecorder.h"
#include "platform/mail/MailHeaders.h"
#include "platform/mail/SmtpClient.h"

#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix::mail;
using namespace vellix::mail::test;

namespace {

class SmtpClientTest : public ::testing::Test
{
protected:
    // A failed ASSERT here ends the test before its body, so rec() is only dereferenced once the
    // recorder was found.
    void SetUp() override
    {
        ASSERT_TRUE(initialiseMail().ok());
        m_recorder = recorder();
        ASSERT_TRUE(m_recorder);
        ASSERT_TRUE(m_dir.isValid());
    }
    const Recorder &rec() const { return *m_recorder; }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        // A failed write is only recorded as a failure; the path is returned anyway.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return file.fileName();
    }
    MailMessage simpleMessage(const QString &to)
    {
        // Each call rewrites the same small file in the test's folder.
        return {to, {}, u"Pages"_s, {u"Two pages."_s}, writeFile(u"BkvFile.pdf"_s, "%PDF-1.4\n"),
            {}, {}};
    }

private:
    std::optional<Recorder> m_recorder;
    QTemporaryDir m_dir;
};

// A loopback socket that takes connections and never says a word; closed with the object.
class SilentListener
{
public:
    SilentListener()
    {
        // The address has port 0, so bind picks a free loopback port, which getsockname reads
        // back; on any failure port() stays 0. Nothing calls accept, yet connections still
        // complete into the backlog, so a client connects and then waits for a greeting that never
        // comes.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), n) == 0
            && ::listen(m_fd, 4) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &n) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~SilentListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

QByteArray binaryBytes()
{
    QByteArray bytes;
    // Every byte value once, then dot and line-ending sequences that SMTP DATA has to carry
    // intact, then 60000 pseudo-random bytes; the fixed seed makes the content the same on every
    // run.
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    bytes += "\r\n.\r\n\n.\r\r\0"_ba;
    QRandomGenerator random(14);
    for (int i = 0; i < 60000; ++i)
        bytes += char(random.bounded(256));
    return bytes;
}

} // namespace

TEST_F(SmtpClientTest, MessageReadsBackWithEveryHeaderBodyAndAttachment)
{
    const QString to = uniqueAddress(u"to"_s);
    const QStringList cc {uniqueAddress(u"cc1"_s), uniqueAddress(u"cc2"_s)};
    const QString subject = u"Seiten für Jürgen – № 12 😀 "_s.repeated(12);
    const QStringList body {u"Hallo Jürgen,"_s, u"anbei die Seiten – 2 Stück."_s, u""_s,
        u"The attached file was sent to you by  (Jörg)"_s,
        u"Visit us at https://brackenvale.example/"_s};
    const QByteArray bytes = binaryBytes();
    const QString name = u"Seiten für Jürgen.pdf"_s;
    // 00:30:15 on New Year's Day in Berlin is 23:30:15 on 31 December 2026 in UTC, the Date
    // checked below.
    const QDateTime when(QDate(2027, 1, 1), QTime(0, 30, 15), QTimeZone("Europe/Berlin"));
    const MailMessage message {
        to, cc, subject, body, writeFile(u"BkvFile.pdf"_s, bytes), name, when};

    const auto sent
        = SmtpClient(settingsFor(rec(), rec().plainPort)).send(message, SmtpPort::Port25);
    ASSERT_TRUE(sent.ok()) << sent.text.toStdString();

    const auto mail = readMail(rec(), to);
    ASSERT_TRUE(mail);
    const QJsonObject headers = mail->value(u"headers"_s).toObject();
    EXPECT_EQ(headers.value(u"From"_s).toString(), rec().user);
    EXPECT_EQ(headers.value(u"To"_s).toString(), to);
    EXPECT_EQ(headers.value(u"Cc"_s).toString(), cc.join(u", "_s));
    EXPECT_EQ(headers.value(u"Subject"_s).toString(), cutSubject(subject));
    // The repeated subject is 336 characters, so the stored one is cut to exactly 255.
    EXPECT_EQ(headers.value(u"Subject"_s).toString().size(), 255);
    EXPECT_EQ(headers.value(u"Date"_s).toString(), u"Thu, 31 Dec 2026 23:30:15 -0000"_s);
    EXPECT_TRUE(mail->value(u"date_defects"_s).toArray().isEmpty());
    EXPECT_EQ(mail->value(u"header_defects"_s).toArray(), QJsonArray());
    EXPECT_EQ(mail->value(u"content_type"_s).toString(), u"multipart/mixed"_s);
    EXPECT_EQ(mail->value(u"body_charset"_s).toString(), u"utf-8"_s);
    QString text = mail->value(u"body"_s).toString();
    // The reader may end the text part with a newline; one is dropped before comparing with the
    // lines joined by LF.
    if (text.endsWith(u'\n'))
        text.chop(1);
    EXPECT_EQ(text, body.join(u'\n'));

    const QJsonArray attachments = mail->value(u"attachments"_s).toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject file = attachments[0].toObject();
    EXPECT_EQ(file.value(u"filename"_s).toString(), name);
    EXPECT_EQ(file.value(u"content_type"_s).toString(), u"application/pdf"_s);
    // The attachment comes back as base64 in the JSON and must match the binary bytes exactly.
    EXPECT_TRUE(QByteArray::fromBase64(file.value(u"bytes"_s).toString().toLatin1()) == bytes);

    const QJsonObject envelope = mail->value(u"envelope"_s).toObject();
    EXPECT_EQ(envelope.value(u"mail_from"_s).toString(), rec().user);
    // The Cc addresses are envelope recipients too, in order after To.
    EXPECT_EQ(envelope.value(u"rcpt_tos"_s).toArray(), QJsonArray({to, cc[0], cc[1]}));
    EXPECT_EQ(envelope.value(u"login"_s).toString(), rec().user);
}

// File names as a strict reader takes them: plain ASCII quoted, anything else as RFC 2231
// (split over short lines when long), with an ASCII name in the content type for readers
// without it. A name that looks like an encoded word stays as typed.
TEST_F(SmtpClientTest, AttachmentNamesReadBackUnderAStrictParser)
{
    // asciiName is the type_name fallback: ä, ü and Ü become a, u and U, characters with no ASCII
    // form become _, quotes, percent and backslash pass through, and the question marks of an
    // encoded-word marker are replaced so the fallback cannot be read as one.
    const struct
    {
        QString name;
        QString asciiName;
    } cases[] = {
        {u"BkvFile.tif"_s, u"BkvFile.tif"_s},
        {u"Seiten für Jürgen.pdf"_s, u"Seiten fur Jurgen.pdf"_s},
        {u"Bericht \"Q1\" 50% \\ final.pdf"_s, u"Bericht \"Q1\" 50% \\ final.pdf"_s},
        {u"=?UTF-8?B?QQ==?=.pdf"_s, u"=_UTF-8?B?QQ==_=.pdf"_s},
        {u"Übersicht der Überweisungen – "_s.repeated(4) + u"😀.tif"_s,
            u"Ubersicht der Uberweisungen _ "_s.repeated(4) + u"_.tif"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A fresh recipient per case, so each readMail finds exactly this case's message.
        const QString to = uniqueAddress(u"name"_s);
        MailMessage message = simpleMessage(to);
        message.attachmentName = c.name;
        const auto sent
            = SmtpClient(settingsFor(rec(), rec().plainPort)).send(message, SmtpPort::Port25);
        ASSERT_TRUE(sent.ok()) << sent.text.toStdString();
        const auto mail = readMail(rec(), to);
        ASSERT_TRUE(mail);
        EXPECT_EQ(mail->value(u"header_defects"_s).toArray(), QJsonArray());
        const QJsonArray attachments = mail->value(u"attachments"_s).toArray();
        ASSERT_EQ(attachments.size(), 1);
        const QJsonObject file = attachments[0].toObject();
        EXPECT_EQ(file.value(u"filename"_s).toString(), c.name);
        EXPECT_EQ(file.value(u"type_name"_s).toString(), c.asciiName);
        // The content type follows the extension: .tif names expect image/tiff, all others
        // application/pdf.
        EXPECT_EQ(file.value(u"content_type"_s).toString(),
            c.name.endsWith(u".tif"_s) ? u"image/tiff"_s : u"application/pdf"_s);
    }
}

// Each failure names its own cause; none shows the password that was typed.
TEST_F(SmtpClientTest, FailuresGiveDistinctTextsWithoutThePassword)
{
    const SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    // The port of a listener closed at the end of this block, so nothing is expected to answer
    // there.
    int closedPort = 0;
    {
        const SilentListener gone;
        closedPort = gone.port();
    }
    // Only the recipient label differs in the last case: the recorder is expected to refuse a
    // recipient made from "refused", with the 550 text checked at the end.
    const struct
    {
        const char *name;
        int port;
        QString password;
        QString to;
        SendStatus status;
        QString says;
    } cases[] = {
        {"wrong password", rec().plainPort, u"Wrong-Secret-42"_s, u"fail"_s,
            SendStatus::LoginRefused, u"refused the login"_s},
        {"no listener", closedPort, rec().password, u"fail"_s, SendStatus::NoConnection,
            u"Unable to connect"_s},
        {"never greets", silent.port(), rec().password, u"fail"_s, SendStatus::TimedOut,
            u"did not answer in time"_s},
        {"recipient refused", rec().plainPort, rec().password, u"refused"_s,
            SendStatus::MessageRefused, u"refused the message"_s},
    };
    QStringList texts;
    for (const auto &c : cases) {
        SmtpSettings s = settingsFor(rec(), c.port);
        s.password = c.password;
        // One-second limits keep the silent listener's case short, and TimedOut must still be told
        // apart from NoConnection.
        s.connectTimeOut = std::chrono::seconds(1);
        s.timeOut = std::chrono::seconds(1);
        const auto sent = SmtpClient(s).send(simpleMessage(uniqueAddress(c.to)), SmtpPort::Port25);
        EXPECT_EQ(sent.status, c.status) << c.name << ": " << sent.text.toStdString();
        EXPECT_TRUE(sent.text.contains(c.says)) << c.name << ": " << sent.text.toStdString();
        EXPECT_FALSE(sent.text.contains(c.password)) << c.name;
        // AUTH sends the password base64-encoded, so the encoded form must not appear either.
        EXPECT_FALSE(sent.text.contains(QString::fromLatin1(c.password.toUtf8().toBase64())));
        texts << sent.text;
    }
    QStringList distinct = texts;
    distinct.removeDuplicates();
    // Four cases must give four different texts.
    EXPECT_EQ(distinct.size(), std::size(cases));
    // Refusals carry the server's answer.
    EXPECT_TRUE(texts[0].contains(u"535"_s)) << texts[0].toStdString();
    EXPECT_TRUE(texts[3].contains(u"550 5.1.1 No such mailbox here"_s)) << texts[3].toStdString();
}

TEST_F(SmtpClientTest, StartTlsWithTheTestCaSendsAndLogsIn)
{
    SmtpSettings s = settingsFor(rec(), rec().startTlsPort);
    // The test CA lets the client verify the recorder's certificate.
    s.caFile = rec().caFile;
    const QString to = uniqueAddress(u"tls"_s);
    const auto sent = SmtpClient(s).send(simpleMessage(to), SmtpPort::Port587);
    ASSERT_TRUE(sent.ok()) << sent.text.toStdString();
    const auto mail = readMail(rec(), to);
    ASSERT_TRUE(mail);
    const QJsonObject envelope = mail->value(u"envelope"_s).toObject();
    // The envelope records which listener took the message and that TLS was active, proving the
    // send went through STARTTLS.
    EXPECT_EQ(envelope.value(u"listener"_s).toString(), u"starttls"_s);
    EXPECT_TRUE(envelope.value(u"tls"_s).toBool());
    EXPECT_EQ(envelope.value(u"login"_s).toString(), rec().user);
}

// A certificate the client cannot verify ends the conversation before the login is sent.
TEST_F(SmtpClientTest, UnverifiedCertificateFailsBeforeAuth)
{
    const struct
    {
        const char *name;
        QString caFile;
    } cases[] = {
        {"another CA", rec().otherCaFile},
        {"the system's CAs", QString()},
    };
    for (const auto &c : cases) {
        SmtpSettings s = settingsFor(rec(), rec().startTlsPort);
        s.caFile = c.caFile;
        // A unique sender makes any AUTH from this case recognisable in auth.log, which also holds
        // entries from earlier sends.
        s.mailbox = uniqueAddress(u"untrusted"_s);
        const auto sent
            = SmtpClient(s).send(simpleMessage(uniqueAddress(u"tls"_s)), SmtpPort::Port587);
        EXPECT_EQ(sent.status, SendStatus::Certificate)
            << c.name << ": " << sent.text.toStdString();
        EXPECT_TRUE(sent.text.contains(u"certificate"_s)) << sent.text.toStdString();
        for (const QString &login : authLogins(rec(), u"starttls"_s))
            EXPECT_NE(login, s.mailbox) << c.name << ": AUTH was sent";
    }
}
