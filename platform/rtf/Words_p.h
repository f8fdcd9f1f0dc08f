#pragma once

// The control words the reader acts on. Any other word is ignored, as rich-text readers do;
// an unknown destination marked with `\*` is skipped with its group.

#include <QStringView>

#include <string_view>

namespace vellix::rtf {

enum class Word {
    Unknown,
    // Destinations.
    FontTable,
    ColourTable,
    Skipped, // a destination whose text is not part of the note
    Picture,
    Object,
    BulletText, // the text a list writes before an item for older readers
    ListDefinition,
    UnicodeAlternative, // \upr: the ANSI half is skipped, its \ud half read
    UnicodeHalf,
    // Character properties.
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Font,
    FontSize,
    Colour,
    Plain,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    Binary,
    // Colour table entries.
    Red,
    Green,
    Blue,
    // Paragraphs and breaks.
    Paragraph,
    ParagraphDefaults,
    Line,
    Tab,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustify,
    // Content that is reported as not kept.
    TableRow,
    Cell,
    RowEnd,
    ListItem,
    TabStop,
    // Characters named by a word.
    Character,
};

struct WordInfo
{
    Word kind = Word::Unknown;
    char16_t character = 0; // for Word::Character
};

// The word's meaning; `name` is the word without its backslash and parameter.
WordInfo lookUpWord(QStringView name);

// The character a Windows-1252 byte stands for.
char16_t fromWindows1252(unsigned char byte);

} // namespace vellix::rtf
