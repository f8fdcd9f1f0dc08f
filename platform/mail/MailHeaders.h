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

/// True when the value holds a CR, LF or NUL, which would end a header line early.
bool breaksHeaderLine(const QString &value);

} // namespace vellix::mail
