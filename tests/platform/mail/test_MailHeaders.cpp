/*
 * Checks the header helpers and the client's input checks without a server. dateLine must give UTC
 * with English day and month names under a German locale. headerValue must turn non-ASCII text
 * into base64 UTF-8 encoded words that each decode alone. cutSubject must stop at 255 without
 * halving a surrogate pair. The last test sends to a loopback port and expects NoConnection only
 * for a valid message, so any other status shows the message was refused before connecting.
 */
#include "platform/mail/MailHeaders.h"
#include "platform/mail/SmtpClient.h"
#include "tests/support/GermanLocale.h"

#include <QLocale>
#include <QStringDecoder>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix::mail;
using vellix::test::GermanLocale;

namespace {

QDateTime at(const char *zone, int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone(zone));
}

// The text of encoded words, each decoded on its own as a reader does.
QString decodeWords(const QByteArray &value, const QByteArray &separator)
{
    QString text;
    // Splitting on the separator's last byte works for both folds: with "\r\n " the CR LF left on
    // each word is removed by trimmed().
    for (const QByteArray &word : value.split(separator.back())) {
        const QByteArray w = word.trimmed();
        // 75 is the RFC 2047 limit for one encoded word; mid(10, size - 12) drops the
        // ten-character prefix and the two-character suffix, leaving the base64.
        EXPECT_LE(w.size(), 75) << w.constData();
        EXPECT_TRUE(w.startsWith("=?UTF-8?B?") && w.endsWith("?=")) << w.constData();
        // A fresh decoder per word turns a multi-byte sequence split across two words into an
        // error instead of silently joining it.
        QStringDecoder utf8(QStringDecoder::Utf8);
        text += utf8(QByteArray::fromBase64(w.mid(10, w.size() - 12)));
        EXPECT_FALSE(utf8.hasError()) << "a character split across words: " << w.constData();
    }
    return text;
}

} // namespace

TEST(MailHeaders, DateLineIsUtcWithEnglishNames)
{
    // Kept alive for the whole loop, so every case is formatted while it is in place.
    const GermanLocale german;
    // Auckland is on daylight time (UTC+13) in early March, so 10:00 on 1 March 2028 becomes 21:00
    // on the leap day before; Kolkata's half-hour offset moves 03:00 to 21:30 the previous day.
    const struct
    {
        QDateTime when;
        const char *line;
    } cases[] = {
        {at("UTC", 2026, 3, 9, 7, 8, 9), "Date: Mon, 9 Mar 2026 07:08:09 -0000"},
        // Winter in Berlin: one hour back, across midnight and the year's end.
        {at("Europe/Berlin", 2027, 1, 1, 0, 30, 15), "Date: Thu, 31 Dec 2026 23:30:15 -0000"},
        // Daylight time in New York: four hours on, into the next day and month.
        {at("America/New_York", 2026, 6, 30, 21, 5, 9), "Date: Wed, 1 Jul 2026 01:05:09 -0000"},
        // Standard time there: five hours on, into the next year.
        {at("America/New_York", 2026, 12, 31, 19, 0, 0), "Date: Fri, 1 Jan 2027 00:00:00 -0000"},
        {at("Asia/Kolkata", 2026, 2, 28, 3, 0, 0), "Date: Fri, 27 Feb 2026 21:30:00 -0000"},
        {at("Pacific/Auckland", 2028, 3, 1, 10, 0, 0), "Date: Tue, 29 Feb 2028 21:00:00 -0000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dateLine(c.when), c.line) << c.when.toString(Qt::ISODate).toStdString();
}

TEST(MailHeaders, NonAsciiValuesBecomeEncodedWordsOfWholeCharacters)
{
    // Plain ASCII comes back unchanged, with no encoded word.
    EXPECT_EQ(headerValue(u"Pages 1-2 (scan)"_s, "\r\n "), "Pages 1-2 (scan)");
    EXPECT_EQ(headerValue(u"Grüße"_s, "\r\n "), "=?UTF-8?B?R3LDvMOfZQ==?=");
    // Plain text that looks like an encoded word is encoded, so a reader shows it as typed.
    EXPECT_EQ(decodeWords(headerValue(u"=?UTF-8?B?QQ==?="_s, " "), " "), u"=?UTF-8?B?QQ==?="_s);
    // Long mixed text forces many words; runs of three-byte and four-byte characters test that
    // word breaks fall between characters; the single é is the shortest case. Each is checked with
    // both folding separators.
    const QString values[] = {
        u"Seiten für Jürgen – Rechnung № 12 😀 "_s.repeated(9),
        u"€"_s.repeated(40),
        u"😀"_s.repeated(40),
        u"\u00e9"_s,
    };
    for (const QString &v : values) {
        EXPECT_EQ(decodeWords(headerValue(v, "\r\n "), "\r\n "), v);
        EXPECT_EQ(decodeWords(headerValue(v, " "), " "), v);
    }
}

TEST(MailHeaders, SubjectIsCutTo255Characters)
{
    EXPECT_EQ(cutSubject(u"x"_s.repeated(300)), u"x"_s.repeated(255));
    // 255 ä stay whole, since each is one character here.
    EXPECT_EQ(cutSubject(u"ä"_s.repeated(255)), u"ä"_s.repeated(255));
    // A character outside the first plane is not cut in half.
    const QString cut = cutSubject(u"x"_s.repeated(254) + u"😀😀"_s);
    EXPECT_EQ(cut, u"x"_s.repeated(254));
}

// Nothing listens on the server's port: a refusal proves it came before any connection.
TEST(MailHeaders, ControlCharactersAndUnreadableFilesAreRefusedBeforeConnecting)
{
    ASSERT_TRUE(initialiseMail().ok());
    SmtpSettings settings;
    settings.server = u"127.0.0.1"_s;
    settings.port25 = 9;
    settings.mailbox = u"sender@vellix.test"_s;
    // Fields in order: to, cc, subject, body lines, attachment path, attachment name, date; cases
    // give only the leading ones they need.
    const MailMessage good {
        u"to@vellix.test"_s, {u"cc@vellix.test"_s}, u"Subject"_s, {u"Body"_s}, {}, {}, {}};
    // The file-name cases attach a readable file, so only the name can be the reason for refusal.
    const struct
    {
        const char *name;
        MailMessage message;
        QString mailbox;
        SendStatus status;
    } cases[] = {
        {"CR in To", {u"to@vellix.test\rRCPT TO:<x@y.z>"_s}, {}, SendStatus::ValueRefused},
        {"LF in Cc", {good.to, {u"a@b.com"_s, u"c@d.com\nBcc: x@y.z"_s}}, {},
            SendStatus::ValueRefused},
        {"NUL in subject", {good.to, {}, QString::fromUtf16(u"a\0b", 3)}, {},
            SendStatus::ValueRefused},
        {"LF in subject", {good.to, {}, u"a\nBcc: x@y.z"_s}, {}, SendStatus::ValueRefused},
        {"SOH and BEL in subject", {good.to, {}, u"a\x01 b\x07"_s}, {}, SendStatus::ValueRefused},
        {"ESC in Cc", {good.to, {u"\"c\x1b\"@d.com"_s}}, {}, SendStatus::ValueRefused},
        {"tab in To", {u"\"t\to\"@vellix.test"_s}, {}, SendStatus::ValueRefused},
        {"US in file name", {good.to, {}, {}, {}, u"/etc/hostname"_s, u"a\x1f.pdf"_s}, {},
            SendStatus::ValueRefused},
        {"CR LF in file name", {good.to, {}, {}, {}, u"/etc/hostname"_s, u"a\r\n.pdf"_s}, {},
            SendStatus::ValueRefused},
        {"LF in mailbox", good, u"sender@vellix.test\nBcc: x@y.z"_s, SendStatus::ValueRefused},
        {"empty To", {}, {}, SendStatus::ValueRefused},
        {"empty mailbox", good, u""_s, SendStatus::NotSet},
        {"missing file", {good.to, {}, {}, {}, u"/nonexistent/pages.pdf"_s}, {},
            SendStatus::FileUnreadable},
        {"a folder", {good.to, {}, {}, {}, u"/"_s}, {}, SendStatus::FileUnreadable},
        {"a good message gets as far as the connection", good, {}, SendStatus::NoConnection},
    };
    for (const auto &c : cases) {
        SmtpSettings s = settings;
        // {} leaves a null string and keeps the default sender, while the empty-mailbox case
        // passes a non-null empty string, which must come back as NotSet rather than ValueRefused.
        if (!c.mailbox.isNull())
            s.mailbox = c.mailbox;
        const auto sent = SmtpClient(s).send(c.message, SmtpPort::Port25);
        EXPECT_EQ(sent.status, c.status) << c.name << ": " << sent.text.toStdString();
        // Every outcome, refusals included, has to carry a text for the user.
        EXPECT_FALSE(sent.text.isEmpty()) << c.name;
    }
}
