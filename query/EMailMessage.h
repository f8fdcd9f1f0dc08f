#pragma once

#include "platform/mail/SmtpClient.h"
#include "query/LookupCascade.h"

#include <QString>
#include <QStringList>

namespace vellix::query {

// What a send takes from the e-mail window's boxes.
struct EMailForm
{
    QString sendTo;
    QStringList cc; // the addresses that passed the check
    QString from;
    QString subject;
    QString memo; // the message box's text
};

// The message box's text as lines: none for an empty box, no extra line for a final line end.
QStringList memoLines(const QString &memo);

// The message's text: the message box's lines, then the service's closing lines (which the
// edition words) ending with the web site.
QStringList emailBodyLines(Edition edition, const EMailForm &form, const QString &site);

// The message to the recipient with the attachment, dated now.
mail::MailMessage emailMessage(
    Edition edition, const EMailForm &form, const QString &attachmentPath, const QString &site);

// The file name for the chosen format: up to and including its first full stop, or the trimmed
// name and a full stop, followed by "pdf" or "tif".
QString withFormatExtension(const QString &fileName, bool pdf);

// True for a name that is a file in one folder: not empty, no separator, not "." or "..".
bool isPlainFileName(const QString &name);

// The mail client's compose command (xdg-email), one argument each: the subject, the
// attachment and the recipient when the Send To text passes the address check.
QStringList composeArguments(const QString &sendTo, const QString &subject, const QString &path);

} // namespace vellix::query
