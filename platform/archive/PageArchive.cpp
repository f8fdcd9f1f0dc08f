/*
 * Builds and reads the page, text and character-position archives by fixing each entry's name and
 * content form, then delegating to buildSingleEntryArchive and extractEntry. Text goes out as
 * UTF-8 lines joined by CR LF and comes back through decodeTextLines and splitTextLines. Position
 * lists are written by joinItems and read by parseItems, so a written list parses back unchanged.
 */
#include "platform/archive/PageArchive.h"

#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace vellix::archive {

namespace {

// Appends the extension without trimming. buildPageArchive stores the name as given, while
// extractPage looks it up trimmed, so a name with blanks at its edges is found only through the
// first-entry fallback.
QString pageEntryName(const QString &tiffName)
{
    return tiffName + u".tif"_s;
}
QString textEntryName(const QString &tiffName)
{
    return tiffName + u".txt"_s;
}

// One item list of a character-position line; nullopt when an item is not an integer.
std::optional<QVector<int>> parseItems(const QString &line)
{
    QVector<int> items;
    // A blank line is an empty list, not a failure, so an X line with no items parses as zero
    // positions.
    if (line.trimmed().isEmpty())
        return items;
    const QStringList parts = line.split(u',');
    for (const QString &part : parts) {
        // Each comma-separated part may hold several blank-separated numbers: "1 2, 3" gives 1, 2,
        // 3. "1,,2" or a trailing comma leaves an empty part and rejects the line.
        const QStringList numbers = part.simplified().split(u' ', Qt::SkipEmptyParts);
        if (numbers.isEmpty())
            return std::nullopt;
        for (const QString &number : numbers) {
            bool ok = false;
            // A value outside the int range also clears ok and rejects the whole line.
            const int value = number.toInt(&ok, 10);
            if (!ok)
                return std::nullopt;
            items.append(value);
        }
    }
    return items;
}

QString joinItems(const QVector<int> &items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (int value : items)
        parts.append(QString::number(value));
    return parts.join(u',');
}

} // namespace

ZipResult<QByteArray> buildPageArchive(
    const QByteArray &tiff, const QString &tiffName, const QString &password)
{
    if (tiffName.isEmpty())
        return {ZipStatus::BadEntryName, {}};
    return buildSingleEntryArchive(pageEntryName(tiffName), tiff, password);
}

ZipResult<ZipEntry> extractPage(const QByteArray &archive, const QString &password,
    const QString &tiffName, FirstEntryFallback fallback)
{
    // Blanks are removed for every reader: a name read from a fixed-width column would
    // otherwise name no entry.
    return extractEntry(archive, password, pageEntryName(tiffName.trimmed()), fallback);
}

ZipResult<QByteArray> buildTextArchive(
    const QStringList &lines, const QString &tiffName, const QString &password)
{
    if (tiffName.isEmpty())
        return {ZipStatus::BadEntryName, {}};
    // No break is added after the last line, so splitTextLines gives the same lines back. The
    // exceptions are that a trailing empty line is lost and a line holding CR or LF comes back
    // split.
    return buildSingleEntryArchive(
        textEntryName(tiffName), lines.join(u"\r\n"_s).toUtf8(), password);
}

ZipResult<QStringList> extractTextLines(
    const QByteArray &archive, const QString &password, const QString &tiffName)
{
    const ZipResult<ZipEntry> entry
        = extractEntry(archive, password, textEntryName(tiffName), FirstEntryFallback::No);
    if (!entry.ok())
        return {entry.status, {}};
    return {ZipStatus::Ok, decodeTextLines(entry.value.data)};
}

QStringList decodeTextLines(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // Text written one byte per character; each byte stays one character, so character
        // positions still line up.
        QStringDecoder ansi("windows-1252");
        text = ansi.isValid() ? QString(ansi.decode(bytes)) : QString::fromLatin1(bytes);
    }
    return splitTextLines(text);
}

QStringList splitTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one break; a lone CR or LF is a break on its own, so "A\n\nB" gives A,
        // an empty line, B.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

ZipResult<QByteArray> buildCharPosArchive(const CharPositions &positions, const QString &password)
{
    // The zero lists take their length from x, not y. For example, x {3, 9} writes "3,9", the Y
    // line, then "0,0" twice.
    const QString zeros = joinItems(QVector<int>(positions.x.size(), 0));
    const QStringList lines {joinItems(positions.x), joinItems(positions.y), zeros, zeros};
    return buildSingleEntryArchive(charPosEntryName(), lines.join(u"\r\n"_s).toUtf8(), password);
}

ZipResult<CharPositions> extractCharPositions(const QByteArray &archive, const QString &password)
{
    const ZipResult<ZipEntry> entry
        = extractEntry(archive, password, charPosEntryName(), FirstEntryFallback::Yes);
    if (!entry.ok())
        return {entry.status, {}};
    std::optional<CharPositions> positions = parseCharPositions(decodeTextLines(entry.value.data));
    if (!positions)
        return {ZipStatus::BadContent, {}};
    return {ZipStatus::Ok, std::move(*positions)};
}

std::optional<CharPositions> parseCharPositions(const QStringList &lines)
{
    if (lines.size() < 2)
        return std::nullopt;
    std::optional<QVector<int>> x = parseItems(lines.at(0));
    std::optional<QVector<int>> y = parseItems(lines.at(1));
    // The X and Y counts are not compared, and lines past the second are never read.
    if (!x || !y)
        return std::nullopt;
    return CharPositions {std::move(*x), std::move(*y)};
}

} // namespace vellix::archive
