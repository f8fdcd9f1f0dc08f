/*
 * Builds an e-mail's text and message from the window's form, fixes an attachment name's extension
 * for the chosen format, checks that a name stays in one folder, and forms the compose command's
 * arguments.
 */
#include "query/EMailMessage.h"

#include "query/ValidEmail.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace vellix::query {

QStringList memoLines(const QString &memo)
{
    if (memo.isEmpty())
        return {};
    // Only one final empty line is dropped: "a\nb\n" gives a and b, but "a\n\n" gives a and an
    // empty line.
    QStringList lines = memo.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList emailBodyLines(Edition edition, const EMailForm &form, const QString &site)
{
    const bool online = edition == Edition::Online;
    QStringList lines = memoLines(form.memo);
    // A blank line separates the message box's lines from the closing lines.
    lines << QString() << u"The attached file was sent to you by "_s + form.from
          << u"Please do not respond to this email."_s << QString()
          << (online ? u"This email was sent using Vellix! by Brackenvale"_s
                     : u"File created using Vellix by Brackenvale"_s)
          << (online ? u"Vellix! is helping businesses of all kinds convert and organize their "
                       "paper documents in a securely stored online e-cabinet.  Retrieve and view "
                       "documents from your desk, eliminate photocopy expenses and improve the "
                       "efficiency of your filing practices with Brackenvale"_s
                     : u"Brackenvale is turning paper into digital files for the small to medium "
                       "size business"_s)
          << QString() << u"Visit us at "_s + site;
    return lines;
}

mail::MailMessage emailMessage(
    Edition edition, const EMailForm &form, const QString &attachmentPath, const QString &site)
{
    mail::MailMessage message;
    message.to = form.sendTo;
    message.cc = form.cc;
    message.subject = form.subject;
    message.bodyLines = emailBodyLines(edition, form, site);
    message.attachmentPath = attachmentPath;
    return message;
}

QString withFormatExtension(const QString &fileName, bool pdf)
{
    const QString extension = pdf ? u"pdf"_s : u"tif"_s;
    // The first full stop counts, not the last: "scan.v2.tif" gives "scan.pdf". Only a name
    // without a full stop is trimmed: "report " gives "report.pdf".
    const qsizetype dot = fileName.indexOf(u'.');
    if (dot >= 0)
        return fileName.left(dot + 1) + extension;
    return fileName.trimmed() + u'.' + extension;
}

bool isPlainFileName(const QString &name)
{
    // The NUL character is refused as well.
    return !name.isEmpty() && name != u"."_s && name != u".."_s && !name.contains(u'/')
        && !name.contains(u'\\') && !name.contains(QChar(0));
}

QStringList composeArguments(const QString &sendTo, const QString &subject, const QString &path)
{
    QStringList arguments {u"--utf8"_s, u"--subject"_s, subject, u"--attach"_s, path};
    // As a mailto address, so a recipient starting with a hyphen is never read as an option.
    if (ValidEmail(sendTo))
        arguments << u"mailto:"_s + QString::fromLatin1(QUrl::toPercentEncoding(sendTo, "@"));
    return arguments;
}

} // namespace vellix::query
