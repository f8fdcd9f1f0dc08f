#pragma once

// The character properties a note keeps, shared by the reader and the writer so that what one
// writes the other reads back into the same format.

#include <QColor>
#include <QString>
#include <QTextCharFormat>

#include <optional>

class QTextDocument;

namespace vellix::rtf {

// Font sizes are kept in half points, the unit of `\fs`; a size outside this range is clamped.
inline constexpr int kDefaultHalfPoints = 24;
inline constexpr int kMinHalfPoints = 2;
inline constexpr int kMaxHalfPoints = 3276;

struct CharProps
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString family;
    int halfPoints = kDefaultHalfPoints;
    // Unset: the reader's own text colour.
    std::optional<QColor> colour;

    friend bool operator==(const CharProps &, const CharProps &) = default;
};

int clampHalfPoints(qint64 halfPoints);

// Control characters other than a tab, and the placeholders of embedded objects and paragraph
// ends, are not text a note keeps: the reader drops them and the writer leaves them out.
inline bool isKeptCharacter(char16_t c)
{
    return (c >= 0x20 && c != 0x7F && c != 0xFFFC && c != 0x2029) || c == u'\t';
}

// Every kept property set explicitly, so that writing does not depend on document defaults.
QTextCharFormat toFormat(const CharProps &props);

// A format's kept properties; those it leaves unset come from the document's default font.
CharProps fromFormat(const QTextCharFormat &format, const QTextDocument &document);

} // namespace vellix::rtf
