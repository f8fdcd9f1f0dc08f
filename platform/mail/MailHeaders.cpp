#include "MailHeaders.h"

#include <QByteArrayList>

#include <utility>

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

// A quoted string: backslash and double quote escaped.
QByteArray quoted(const QByteArray &text)
{
    QByteArray out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

// The value encoded in pieces of at most limit bytes, never splitting a character: a reader
// decodes each piece on its own.
QByteArrayList wholeCharacterPieces(
    const QString &value, qsizetype limit, QByteArray (*encode)(const QByteArray &utf8))
{
    QByteArrayList pieces;
    QByteArray piece;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const qsizetype n = value[i].isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const QByteArray encoded = encode(value.mid(i, n).toUtf8());
        if (!piece.isEmpty() && piece.size() + encoded.size() > limit)
            pieces << std::exchange(piece, {});
        piece += encoded;
        i += n - 1;
    }
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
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
    QByteArrayList words;
    for (const QByteArray &piece :
        wholeCharacterPieces(value, kWordBytes, [](const QByteArray &utf8) { return utf8; }))
        words << "=?UTF-8?B?" + piece.toBase64() + "?=";
    return words.join(separator);
}

QString cutSubject(const QString &subject)
{
    constexpr qsizetype limit = 255;
    if (subject.size() <= limit)
        return subject;
    return subject.left(subject[limit - 1].isHighSurrogate() ? limit - 1 : limit);
}

QByteArray dispositionLine(const QString &fileName)
{
    if (isPlainHeaderText(fileName))
        return "Content-Disposition: attachment; filename=" + quoted(fileName.toLatin1());
    // RFC 2231 continuations, short lines.
    QByteArray line = "Content-Disposition: attachment";
    const QByteArrayList pieces = wholeCharacterPieces(fileName, 60,
        [](const QByteArray &utf8) { return utf8.toPercentEncoding("!#$&+-.^_`|~"); });
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        line += ";\r\n filename*" + QByteArray::number(i) + "*=" + (i == 0 ? "UTF-8''" : "")
            + pieces[i];
    }
    return line;
}

QByteArray contentTypeWithName(const QByteArray &type, const QString &fileName)
{
    // Accents dropped first, so "Jürgen" reads "Jurgen" rather than "J_rgen".
    QByteArray ascii;
    for (const QChar c : fileName.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing || c.isLowSurrogate())
            continue;
        ascii += c.unicode() >= 32 && c.unicode() < 127 ? char(c.unicode()) : '_';
    }
    // Nor may it read as the start of an encoded word, which readers would decode.
    ascii.replace("=?", "=_");
    return type + "; name=" + quoted(ascii);
}

} // namespace vellix::mail
