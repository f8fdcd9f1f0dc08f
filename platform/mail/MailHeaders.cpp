#include "MailHeaders.h"

namespace vellix::mail {

namespace {

// A mail reader takes a run of plain text that looks like an encoded word as one.
bool isPlainHeaderText(const QString &value)
{
    for (const QChar c : value)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return !value.contains(u"=?");
}

// An encoded word of 45 bytes is 72 characters long, within the limit of 75.
constexpr qsizetype kWordBytes = 45;

} // namespace

QByteArray dateLine(const QDateTime &when)
{
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDateTime utc = when.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QByteArray("Date: ") + days[d.dayOfWeek() - 1] + ", " + QByteArray::number(d.day()) + ' '
        + months[d.month() - 1] + ' ' + QByteArray::number(d.year()).rightJustified(4, '0') + ' '
        + QByteArray::number(t.hour()).rightJustified(2, '0') + ':'
        + QByteArray::number(t.minute()).rightJustified(2, '0') + ':'
        + QByteArray::number(t.second()).rightJustified(2, '0') + " -0000";
}

QByteArray headerValue(const QString &value, const QByteArray &separator)
{
    if (isPlainHeaderText(value))
        return value.toLatin1();
    QByteArray out;
    QByteArray word;
    const auto flush = [&] {
        if (word.isEmpty())
            return;
        if (!out.isEmpty())
            out += separator;
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
        word.clear();
    };
    // Whole characters per word: a reader decodes each word on its own.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const qsizetype n = value[i].isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const QByteArray bytes = value.mid(i, n).toUtf8();
        if (word.size() + bytes.size() > kWordBytes)
            flush();
        word += bytes;
        i += n - 1;
    }
    flush();
    return out;
}

QString cutSubject(const QString &subject)
{
    constexpr qsizetype limit = 255;
    if (subject.size() <= limit)
        return subject;
    return subject.left(subject[limit - 1].isHighSurrogate() ? limit - 1 : limit);
}

bool breaksHeaderLine(const QString &value)
{
    for (const QChar c : value)
        if (c == u'\r' || c == u'\n' || c.unicode() == 0)
            return true;
    return false;
}

} // namespace vellix::mail
