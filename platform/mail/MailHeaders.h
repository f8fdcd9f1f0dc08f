#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vellix::mail {

/// "Date: " and the moment in UTC as "ddd, d mmm yyyy hh:nn:ss -0000", with English day and
/// month names whatever the locale.
QByteArray dateLine(const QDateTime &when);

/// The value as it goes into a header: unchanged when it is printable ASCII, else RFC 2047
/// encoded words (UTF-8, base64) joined by separator. Callers have refused line breaks already.
QByteArray headerValue(const QString &value, const QByteArray &separator);

/// The subject cut to its 255 characters, never inside a surrogate pair.
QString cutSubject(const QString &subject);

/// The attachment's Content-Disposition line. A name of plain printable ASCII goes in as a
/// quoted filename; any other as RFC 2231 UTF-8 (filename*), folded into short lines.
QByteArray dispositionLine(const QString &fileName);

/// The attachment's content type with the name as a quoted parameter, in printable ASCII
/// (other characters as "_"): what a reader without RFC 2231 shows.
QByteArray contentTypeWithName(const QByteArray &type, const QString &fileName);

} // namespace vellix::mail
