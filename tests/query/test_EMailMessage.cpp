/*
 * Checks the helpers that turn the email window's form into a message: the body lines, the message
 * fields, the attachment's extension, the file-name check and the mail-client arguments. Each test
 * calls one helper with fixed input and compares the result with exact strings, so any change to
 * the wording or ordering in the helpers has to be mirrored here. kSite is passed to the body
 * builder and must come back unchanged in the body's last line.
 */
#include "query/EMailMessage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix::query;

namespace {

// The site address handed to the body builder; the last closing line must end with exactly this
// text.
const QString kSite = u"https://brackenvale.example/"_s;

TEST(EMailMessage, BodyIsTheMessageLinesThenTheEditionsClosingLines)
{
    // One edition and memo, the lines the memo should split into, and the fifth closing line,
    // which is the one that differs between editions.
    struct Case
    {
        Edition edition;
        QString memo;
        QStringList firstLines; // before the closing lines
        QString line5;
    };
    // Traced: an empty memo gives no lines, "Hello\nSee pages\n" gives two lines because the
    // trailing newline adds no empty line, and "One\n\nThree" keeps its blank middle line as an
    // empty string.
    const QList<Case> cases {
        {Edition::Online, QString(), {}, u"This email was sent using Vellix! by Brackenvale"_s},
        {Edition::Online, u"Hello\nSee pages\n"_s, {u"Hello"_s, u"See pages"_s},
            u"This email was sent using Vellix! by Brackenvale"_s},
        {Edition::Local, u"One\n\nThree"_s, {u"One"_s, QString(), u"Three"_s},
            u"File created using Vellix by Brackenvale"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.memo.toStdString());
        EMailForm form;
        form.memo = c.memo;
        form.from = u" (Jürgen)"_s;
        const QStringList body = emailBodyLines(c.edition, form, kSite);
        // The body is the memo's lines followed by exactly eight closing lines, so the second case
        // gives 2 + 8 = 10 lines.
        ASSERT_EQ(body.size(), c.firstLines.size() + 8);
        EXPECT_EQ(body.mid(0, c.firstLines.size()), c.firstLines);
        const QStringList closing = body.mid(c.firstLines.size());
        EXPECT_EQ(closing.at(0), QString());
        // The From text's leading blank gives two blanks after "by".
        EXPECT_EQ(closing.at(1), u"The attached file was sent to you by  (Jürgen)"_s);
        EXPECT_EQ(closing.at(2), u"Please do not respond to this email."_s);
        EXPECT_EQ(closing.at(3), QString());
        EXPECT_EQ(closing.at(4), c.line5);
        EXPECT_EQ(closing.at(6), QString());
        EXPECT_EQ(closing.at(7), u"Visit us at https://brackenvale.example/"_s);
    }
    // A default form has an empty memo, so index 5 of the whole body is index 5 of the closing
    // lines.
    EMailForm form;
    EXPECT_TRUE(emailBodyLines(Edition::Online, form, kSite)
                    .at(5)
                    .contains(u"online e-cabinet.  Retrieve and view documents from your desk"_s));
    EXPECT_EQ(emailBodyLines(Edition::Local, form, kSite).at(5),
        u"Brackenvale is turning paper into digital files for the small to medium size business"_s);
}

TEST(EMailMessage, MessageCarriesTheFormAndTheAttachment)
{
    // The aggregate's order is sendTo, cc, from, subject, memo, as the expectations below pair
    // them.
    const EMailForm form {
        u"to@b.com"_s, {u"c1@b.com"_s, u"c2@b.com"_s}, u" (me)"_s, u"Übersicht"_s, u"Hi"_s};
    const vellix::mail::MailMessage message
        = emailMessage(Edition::Online, form, u"/tmp/x/BkvFile.pdf"_s, kSite);
    EXPECT_EQ(message.to, form.sendTo);
    EXPECT_EQ(message.cc, form.cc);
    EXPECT_EQ(message.subject, form.subject);
    EXPECT_EQ(message.bodyLines.first(), u"Hi"_s);
    EXPECT_EQ(message.attachmentPath, u"/tmp/x/BkvFile.pdf"_s);
    // An empty name leaves the attachment to go out under its path's own file name.
    EXPECT_TRUE(message.attachmentName.isEmpty()); // the file's own name
    // An invalid date leaves the Date to be filled in at sending time.
    EXPECT_FALSE(message.date.isValid()); // now, when sent
}

TEST(EMailMessage, FormatChoiceReplacesTheExtension)
{
    // Traced: "a.b.tif" becomes "a.pdf", so everything from the first dot is replaced; outer
    // blanks are trimmed; a trailing dot is dropped; an empty name gives only the extension.
    const struct
    {
        QString name;
        bool pdf;
        QString expected;
    } cases[] = {
        {u"BkvFile.tif"_s, true, u"BkvFile.pdf"_s},
        {u"BkvFile.pdf"_s, false, u"BkvFile.tif"_s},
        {u"a.b.tif"_s, true, u"a.pdf"_s},
        {u" Report "_s, true, u"Report.pdf"_s},
        {u"Report."_s, false, u"Report.tif"_s},
        {QString(), false, u".tif"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(withFormatExtension(c.name, c.pdf), c.expected) << c.name.toStdString();
}

TEST(EMailMessage, AttachmentNameMustBeAPlainFileName)
{
    // Accepted names are a single path component, a leading dot included; empty names, "." and
    // "..", any slash or backslash, and an embedded NUL are refused.
    const struct
    {
        QString name;
        bool plain;
    } cases[] = {
        {u"BkvFile.tif"_s, true},
        {u"Übersicht 2.pdf"_s, true},
        {u".hidden.tif"_s, true},
        {QString(), false},
        {u"."_s, false},
        {u".."_s, false},
        {u"../BkvFile.tif"_s, false},
        {u"/etc/passwd"_s, false},
        {u"a\\b.tif"_s, false},
        {u"a"_s + QChar(0) + u"b"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isPlainFileName(c.name), c.plain) << c.name.toStdString();
}

TEST(EMailMessage, ComposeArgumentsNeedNoShell)
{
    // Each value is one argument as it stands; a recipient goes as a mailto address only when
    // it passes the check, so one starting with a hyphen is no option.
    EXPECT_EQ(composeArguments(u"-x@b.com"_s, u"a \"b\"; $(rm -rf /)"_s, u"/t/My File.tif"_s),
        (QStringList {u"--utf8"_s, u"--subject"_s, u"a \"b\"; $(rm -rf /)"_s, u"--attach"_s,
            u"/t/My File.tif"_s, u"mailto:-x@b.com"_s}));
    // An address that fails the check is left out entirely, so the list ends at the attachment
    // path.
    EXPECT_EQ(composeArguments(u"not an address"_s, u"S"_s, u"/t/f.pdf"_s),
        (QStringList {u"--utf8"_s, u"--subject"_s, u"S"_s, u"--attach"_s, u"/t/f.pdf"_s}));
    // In the mailto address, '+' and '%' are percent-encoded as %2B and %25, while '@' stays as it
    // is.
    EXPECT_EQ(
        composeArguments(u"a+b%c@b.com"_s, u"S"_s, u"/f"_s).last(), u"mailto:a%2Bb%25c@b.com"_s);
}

} // namespace
