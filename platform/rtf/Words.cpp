/*
 * Turns control word names into their meanings through a constant table kept sorted by name and
 * searched by binary search, and turns Windows-1252 bytes into UTF-16 units. A name that is not in
 * the table gives a default WordInfo of kind Unknown, which Reader ignores. The table gives some
 * names a Word kind and gives others a single character to append.
 */
#include "Words_p.h"

#include <algorithm>
#include <array>

namespace vellix::rtf {

namespace {

// One table row: a word name without its backslash, and what the reader does with it.
struct Entry
{
    std::string_view name;
    WordInfo info;
};

// Builds the info for a word that acts, and carries no character.
constexpr WordInfo is(Word kind)
{
    return WordInfo {kind, 0};
}
// Builds the info for a word that stands for one character.
constexpr WordInfo character(char16_t c)
{
    return WordInfo {Word::Character, c};
}

// Sorted by name for the binary search below.
constexpr auto kWords = std::to_array<Entry>({
    {"annotation", is(Word::Skipped)},
    {"atnauthor", is(Word::Skipped)},
    {"atnid", is(Word::Skipped)},
    {"b", is(Word::Bold)},
    {"bin", is(Word::Binary)},
    {"blue", is(Word::Blue)},
    {"bullet", character(u'\u2022')},
    {"cell", is(Word::Cell)},
    {"cf", is(Word::Colour)},
    {"colortbl", is(Word::ColourTable)},
    {"deff", is(Word::DefaultFont)},
    {"do", is(Word::Picture)},
    {"emdash", character(u'\u2014')},
    {"emspace", character(u'\u2003')},
    {"endash", character(u'\u2013')},
    {"enspace", character(u'\u2002')},
    {"f", is(Word::Font)},
    {"fldinst", is(Word::Skipped)},
    {"fonttbl", is(Word::FontTable)},
    {"footer", is(Word::Skipped)},
    {"footerf", is(Word::Skipped)},
    {"footerl", is(Word::Skipped)},
    {"footerr", is(Word::Skipped)},
    {"footnote", is(Word::Skipped)},
    {"fs", is(Word::FontSize)},
    {"green", is(Word::Green)},
    {"header", is(Word::Skipped)},
    {"headerf", is(Word::Skipped)},
    {"headerl", is(Word::Skipped)},
    {"headerr", is(Word::Skipped)},
    {"i", is(Word::Italic)},
    {"info", is(Word::Skipped)},
    {"intbl", is(Word::TableRow)},
    {"ldblquote", character(u'\u201C')},
    {"line", is(Word::Line)},
    {"listoverridetable", is(Word::ListDefinition)},
    {"listtable", is(Word::ListDefinition)},
    {"listtext", is(Word::BulletText)},
    {"lquote", character(u'\u2018')},
    {"ls", is(Word::ListItem)},
    {"ltrmark", character(u'\u200E')},
    {"nestcell", is(Word::Cell)},
    {"nestrow", is(Word::RowEnd)},
    {"nonshppict", is(Word::Picture)},
    {"object", is(Word::Object)},
    {"page", is(Word::Paragraph)},
    {"par", is(Word::Paragraph)},
    {"pard", is(Word::ParagraphDefaults)},
    {"pict", is(Word::Picture)},
    {"plain", is(Word::Plain)},
    {"pn", is(Word::BulletText)},
    {"pntext", is(Word::BulletText)},
    {"qc", is(Word::AlignCentre)},
    {"qj", is(Word::AlignJustify)},
    {"ql", is(Word::AlignLeft)},
    {"qmspace", character(u'\u2005')},
    {"qr", is(Word::AlignRight)},
    {"rdblquote", character(u'\u201D')},
    {"red", is(Word::Red)},
    {"row", is(Word::RowEnd)},
    {"rquote", character(u'\u2019')},
    {"rtlmark", character(u'\u200F')},
    {"shp", is(Word::Picture)},
    {"shppict", is(Word::Picture)},
    {"stylesheet", is(Word::Skipped)},
    {"tab", is(Word::Tab)},
    {"tb", is(Word::TabStop)},
    {"trowd", is(Word::TableRow)},
    {"tx", is(Word::TabStop)},
    {"u", is(Word::Unicode)},
    {"uc", is(Word::UnicodeSkip)},
    {"ud", is(Word::UnicodeHalf)},
    {"ul", is(Word::Underline)},
    {"ulc", is(Word::Unknown)}, // the underline's colour, not an underline
    {"uld", is(Word::Underline)},
    {"uldash", is(Word::Underline)},
    {"uldashd", is(Word::Underline)},
    {"uldashdd", is(Word::Underline)},
    {"uldb", is(Word::Underline)},
    {"ulhwave", is(Word::Underline)},
    {"ulldash", is(Word::Underline)},
    {"ulnone", is(Word::UnderlineNone)},
    {"ulth", is(Word::Underline)},
    {"ulthd", is(Word::Underline)},
    {"ulthdash", is(Word::Underline)},
    {"ulthdashd", is(Word::Underline)},
    {"ulthdashdd", is(Word::Underline)},
    {"ulthldash", is(Word::Underline)},
    {"ululdbwave", is(Word::Underline)},
    {"ulw", is(Word::Underline)},
    {"ulwave", is(Word::Underline)},
    {"upr", is(Word::UnicodeAlternative)},
    {"zwj", character(u'\u200D')},
    {"zwnj", character(u'\u200C')},
});

// Checked at compile time, so an entry added out of order breaks the build instead of making
// lower_bound miss names.
static_assert(std::is_sorted(
    kWords.begin(), kWords.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; }));

// 0x80 to 0x9F; the five bytes Windows-1252 leaves undefined keep their Latin-1 value.
constexpr std::array<char16_t, 32> kWindows1252High {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026,
    0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018,
    0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D,
    0x017E, 0x0178};

} // namespace

WordInfo lookUpWord(QStringView name)
{
    // Names are ASCII letters of at most a few dozen characters (the reader enforces both).
    char buffer[64];
    // A name longer than the buffer is cut to 64 characters before the search; parseWord already
    // limits names to 32 letters.
    const qsizetype length = std::min<qsizetype>(name.size(), qsizetype(sizeof buffer));
    // Each letter is ASCII, so narrowing it to char loses nothing.
    for (qsizetype i = 0; i < length; ++i)
        buffer[i] = char(name[i].unicode());
    const std::string_view key(buffer, size_t(length));
    // lower_bound returns the first entry not less than the key, so an exact comparison is still
    // needed. For "ulx" it lands on "upr", which does not match, so the result is Unknown.
    const auto found = std::lower_bound(kWords.begin(), kWords.end(), key,
        [](const Entry &entry, std::string_view k) { return entry.name < k; });
    return found != kWords.end() && found->name == key ? found->info : WordInfo {};
}

char16_t fromWindows1252(unsigned char byte)
{
    // Bytes outside 0x80..0x9F map to the same code point. Bytes inside that range index the
    // 32-entry table, so 0x85 reads entry 5.
    return byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char16_t(byte);
}

} // namespace vellix::rtf
