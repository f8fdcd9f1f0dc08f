/*
 * Tests the note reader and writer. Documents built with QTextCursor are written, read back and
 * written again, and must keep their text, formats, paragraphs and alignment in ASCII output. Text
 * that does not start as rich text reads as a plain note, and notes from other editors are
 * decoded. Content that cannot be kept is reported as losses, and hostile or truncated input ends
 * as unreadable within fixed limits. roundTrip holds the shared checks, and formatOf finds a run's
 * format by the text it holds.
 */
#include "platform/rtf/RichText.h"

#include <QFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace vellix::rtf;

namespace {

using FormatSetter = std::function<void(QTextCharFormat &)>;
using FormatCheck = std::function<bool(const QTextCharFormat &)>;

// The format of the fragment that holds `text`.
QTextCharFormat formatOf(const QTextDocument &document, const QString &text)
{
    // Walks every block and fragment and returns the first fragment whose text contains the search
    // string, so search strings must be unique in the document.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    // With no match it records a failure and returns a default format, on which the kept checks
    // come out false.
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return {};
}

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        // Only printable ASCII 0x20 to 0x7E plus CR and LF pass; a tab character or anything above
        // 0x7E fails.
        if (c.unicode() > 0x7E || (c.unicode() < 0x20 && c != u'\r' && c != u'\n'))
            return false;
    }
    return true;
}

ReadNote readOk(const QString &stored)
{
    auto read = readNote(stored);
    EXPECT_TRUE(read.ok()) << read.text.toStdString() << "\n" << stored.toStdString();
    // A failed read gets an empty document so that callers can still dereference it.
    if (!read.ok())
        read.value.document = std::make_unique<QTextDocument>();
    return std::move(read.value);
}

// Writes the document, reads it back and writes again: both writes must be the same ASCII.
ReadNote roundTrip(const QTextDocument &document)
{
    const QString written = writeNote(document);
    EXPECT_TRUE(isAscii(written)) << written.toStdString();
    ReadNote read = readOk(written);
    EXPECT_EQ(read.kind, NoteKind::Rich);
    EXPECT_FALSE(read.losses);
    // Writing the read document must give the first write again exactly.
    EXPECT_EQ(writeNote(*read.document), written);
    // toRawText keeps paragraph and line separators, so paragraph boundaries are compared too.
    EXPECT_EQ(read.document->toRawText(), document.toRawText()) << written.toStdString();
    return read;
}

TEST(RichText, EveryKeptCharacterFormatSurvivesTheRoundTrip)
{
    struct Case
    {
        const char *name;
        FormatSetter set;
        FormatCheck kept;
    };
    const QColor red(255, 0, 0);
    // A colour that differs from black by only a little must still be written and read back.
    const QColor odd(1, 2, 3);
    const Case cases[] = {
        {"bold", [](auto &f) { f.setFontWeight(QFont::Bold); },
            [](auto &f) { return f.fontWeight() == QFont::Bold; }},
        {"italic", [](auto &f) { f.setFontItalic(true); }, [](auto &f) { return f.fontItalic(); }},
        {"underline", [](auto &f) { f.setFontUnderline(true); },
            [](auto &f) { return f.fontUnderline(); }},
        {"font", [](auto &f) { f.setFontFamilies(QStringList {u"Courier New"_s}); },
            [](auto &f) {
                return f.fontFamilies().toStringList() == QStringList {u"Courier New"_s};
            }},
        {"size 8", [](auto &f) { f.setFontPointSize(8); },
            [](auto &f) { return f.fontPointSize() == 8; }},
        {"size 10.5", [](auto &f) { f.setFontPointSize(10.5); },
            [](auto &f) { return f.fontPointSize() == 10.5; }},
        {"colour", [&](auto &f) { f.setForeground(red); },
            [&](auto &f) { return f.foreground().color() == red; }},
        {"near-black colour", [&](auto &f) { f.setForeground(odd); },
            [&](auto &f) { return f.foreground().color() == odd; }},
        {"the stamp's format",
            [&](auto &f) {
                f.setFontWeight(QFont::Bold);
                f.setFontItalic(true);
                f.setFontUnderline(true);
                f.setFontFamilies(QStringList {u"Tahoma"_s});
                f.setFontPointSize(8);
                f.setForeground(red);
            },
            [&](auto &f) {
                return f.fontWeight() == QFont::Bold && f.fontItalic() && f.fontUnderline()
                    && f.fontFamilies().toStringList() == QStringList {u"Tahoma"_s}
                && f.fontPointSize() == 8 && f.foreground().color() == red;
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        QTextCursor cursor(&document);
        // Both neighbours use Arial 12, so only the case's change sets the middle run apart, and
        // kept must be false for them.
        QTextCharFormat plain;
        plain.setFontFamilies(QStringList {u"Arial"_s});
        plain.setFontPointSize(12);
        QTextCharFormat formatted = plain;
        c.set(formatted);
        cursor.insertText(u"before "_s, plain);
        cursor.insertText(u"formatted words"_s, formatted);
        cursor.insertText(u" after"_s, plain);
        const ReadNote read = roundTrip(document);
        EXPECT_TRUE(c.kept(formatOf(*read.document, u"formatted words"_s)));
        EXPECT_FALSE(c.kept(formatOf(*read.document, u"before"_s)));
        EXPECT_FALSE(c.kept(formatOf(*read.document, u"after"_s)));
    }
}

TEST(RichText, ParagraphsAlignmentAndTextSurviveTheRoundTrip)
{
    struct Case
    {
        const char *name;
        QStringList paragraphs;
        Qt::Alignment alignment;
    };
    // The cases cover an empty note and each alignment. They also cover empty paragraphs,
    // including at the end, and backslash, braces and percent. A tab and a U+2028 line break are
    // included, as is text starting with a space, digit or hyphen right after a control word.
    // Characters beyond ASCII include one outside the BMP, which must all be escaped to keep the
    // output ASCII.
    const Case cases[] = {
        {"empty note", {u""_s}, Qt::AlignLeft},
        {"centred", {u"one"_s, u"two"_s}, Qt::AlignHCenter},
        {"right", {u"right"_s}, Qt::AlignRight},
        {"justified", {u"justified text"_s}, Qt::AlignJustify},
        {"empty paragraphs between and after", {u"a"_s, u""_s, u""_s, u"b"_s, u""_s},
            Qt::AlignLeft},
        {"characters that need escaping", {u"back\\slash {braces} 100% C:\\dir"_s}, Qt::AlignLeft},
        {"tab and line break", {u"col\tcol"_s, u"line\u2028next"_s}, Qt::AlignLeft},
        {"space, digit and hyphen after a format change", {u" 12 -3 x"_s}, Qt::AlignLeft},
        {"non-ASCII", {u"caf\u00e9 \u20ac \u00a0 \u4e2d\u6587 \U0001F600 \u00bd2"_s},
            Qt::AlignLeft},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextBlockFormat block;
        block.setAlignment(c.alignment);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        for (qsizetype i = 0; i < c.paragraphs.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            // Alignment is set on every paragraph, including each new one, so every block read
            // back must carry it.
            cursor.setBlockFormat(block);
            // A bold character first, so that the paragraph's text follows a control word.
            if (!c.paragraphs[i].isEmpty())
                cursor.insertText(u"B"_s, bold);
            cursor.insertText(c.paragraphs[i], QTextCharFormat());
        }
        const ReadNote read = roundTrip(document);
        // Empty paragraphs, trailing ones included, must survive as blocks.
        ASSERT_EQ(read.document->blockCount(), c.paragraphs.size());
        for (QTextBlock b = read.document->begin(); b.isValid(); b = b.next())
            EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, c.alignment);
    }
}

TEST(RichText, AnEmptyParagraphKeepsItsSize)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(u"text"_s);
    cursor.insertBlock();
    QTextCharFormat large;
    large.setFontPointSize(20);
    // The middle paragraph stays empty, so its 20 pt size has no character to carry it and must be
    // kept as the paragraph's own format.
    cursor.setBlockCharFormat(large);
    cursor.insertBlock();
    cursor.insertText(u"more"_s);
    const ReadNote read = roundTrip(document);
    // Block 1 is the empty middle paragraph.
    EXPECT_EQ(read.document->findBlockByNumber(1).charFormat().fontPointSize(), 20);
}

// Control characters and object placeholders are not written, and neither is the format of
// a run that holds nothing else: reading the note back must give the same text and format.
TEST(RichText, CharactersANoteDoesNotKeepChangeNoFormat)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat courier;
    courier.setFontFamilies(QStringList {u"Courier New"_s});
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // This run holds only characters a note does not keep, so its Courier format must not appear
    // in the output.
    cursor.insertText(u"\x7f\x01\ufffc"_s, courier);
    cursor.insertText(u"x\x7f"_s, bold);
    const QString written = writeNote(document);
    EXPECT_FALSE(written.contains(u"Courier"_s)) << written.toStdString();
    const ReadNote read = readOk(written);
    EXPECT_EQ(read.document->toRawText(), u"x"_s);
    // Writing again after reading gives the same output.
    EXPECT_EQ(writeNote(*read.document), written);
    const ReadNote escaped = readOk(uR"({\rtf1 a\'7f\'01\u127?\u65532?b\'09})"_s);
    EXPECT_EQ(escaped.document->toRawText(), u"ab\t"_s);
}

// The online search finds a note by LIKE on its stored text, so every run of plain ASCII
// text must stand in the written note as typed, however long and however formatted around it.
TEST(RichText, PlainTextRunsAreWrittenWhole)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QStringList runs;
    QString longRun;
    // Four hundred words make one run of 3,090 characters, so a long run must not be split.
    for (int i = 0; i < 400; ++i)
        longRun += u"word%1 "_s.arg(i);
    runs << longRun;
    for (int i = 0; i < 40; ++i)
        runs << u"run %1 of searchable words, punctuation; and (brackets)"_s.arg(i);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QTextCharFormat format;
        // Weight alternates from run to run, and italic, size and colour follow other cycles, so
        // every run has format changes on both sides.
        format.setFontWeight(i % 2 ? QFont::Bold : QFont::Normal);
        format.setFontItalic(i % 3 == 0);
        format.setFontPointSize(8 + i % 5);
        format.setForeground(QColor(int(i) * 5, 0, 0));
        cursor.insertText(runs[i], format);
        // A paragraph break after every seventh run puts some runs at the start of a paragraph.
        if (i % 7 == 6)
            cursor.insertBlock();
    }
    const QString written = writeNote(document);
    for (const QString &run : std::as_const(runs))
        EXPECT_TRUE(written.contains(run)) << run.toStdString();
}

TEST(RichText, TextNotStartingAsRichTextIsPlain)
{
    const QString cases[] = {
        u""_s,
        u"A plain note\nwith two lines"_s,
        u" {\\rtf1 a leading space makes it plain}"_s,
        u"{\\RTF1 upper case}"_s,
        u"caf\u00e9 {\\b not bold}"_s,
    };
    for (const QString &stored : cases) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_FALSE(isRichText(stored));
        const ReadNote read = readOk(stored);
        EXPECT_EQ(read.kind, NoteKind::Plain);
        EXPECT_FALSE(read.losses);
        // A plain note's document holds the stored string unchanged.
        EXPECT_EQ(read.document->toPlainText(), stored);
    }
}

// Notes written by other editors: code pages, Unicode with its fallbacks, fields, named
// characters and destinations that are not text.
TEST(RichText, ReadsWhatOtherEditorsWrite)
{
    struct Case
    {
        QString rtf;
        QString text;
    };
    const Case cases[] = {
        {uR"({\rtf1\ansi\ansicpg1252 Caf\'e9 \'80\'96\'93\'9f\'81})"_s,
            u"Caf\u00e9 \u20ac\u2013\u201c\u0178\u0081"_s},
        {uR"({\rtf1\uc2 a\u8364EUb\uc0\u8364 c})"_s, u"a\u20acb\u20acc"_s},
        {uR"({\rtf1 x\u8364\'80y})"_s, u"x\u20acy"_s},
        {uR"({\rtf1 {\upr{ansi}{\*\ud{uni\u233?}}} end})"_s, u"uni\u00e9 end"_s},
        {uR"({\rtf1{\field{\*\fldinst{HYPERLINK "http://x.test/"}}{\fldrslt{\ul link}}} after})"_s,
            u"link after"_s},
        {uR"({\rtf1{\info{\title Title}{\author Me}}{\stylesheet{\s0 Normal;}}{\*\unknown x}kept})"_s,
            u"kept"_s},
        {uR"({\rtf1\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet\~\_})"_s,
            u"\u2014\u2013\u2018\u2019\u201c\u201d\u2022\u00a0\u2011"_s},
        {u"{\\rtf1 one\\par\r\ntwo\\\r\nthree\\line four}"_s,
            u"one\u2029two\u2029three\u2028four"_s},
        {u"{\\rtf1 wrapped\r\n line}\r\n\0"_s, u"wrapped line"_s},
        {uR"({\rtf1 a\u-40000?\u99999?b})"_s, u"a\ufffd\ufffdb"_s},
        {uR"({\rtf1 lone\u-10179?half})"_s, u"lone\ufffdhalf"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rtf.toStdString());
        const ReadNote read = readOk(c.rtf);
        EXPECT_EQ(read.document->toRawText(), c.text);
    }
}

TEST(RichText, ReadsFormatsFromTablesAndGroups)
{
    // \deff1 makes Arial the default font, and \fs20 counts half points, so 10 pt. \cf1 picks the
    // first colour after the empty entry. \plain then clears bold and colour, and \qc centres the
    // paragraph.
    const QString stored = uR"({\rtf1\deff1{\fonttbl\f0\froman Times;\f1\fswiss Arial;}
{\colortbl;\red0\green128\blue0;}\fs20 default {\f0\b\cf1 green}\plain\fs20\qc plain}
)"_s;
    const ReadNote read = readOk(stored);
    const QTextCharFormat first = formatOf(*read.document, u"default"_s);
    EXPECT_EQ(first.fontFamilies().toStringList(), QStringList {u"Arial"_s});
    EXPECT_EQ(first.fontPointSize(), 10);
    const QTextCharFormat green = formatOf(*read.document, u"green"_s);
    EXPECT_EQ(green.fontFamilies().toStringList(), QStringList {u"Times"_s});
    EXPECT_EQ(green.fontWeight(), QFont::Bold);
    EXPECT_EQ(green.foreground().color(), QColor(0, 128, 0));
    const QTextCharFormat plain = formatOf(*read.document, u"plain"_s);
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    // After \plain the colour is unset, with no brush, rather than set to black.
    EXPECT_EQ(plain.foreground().style(), Qt::NoBrush);
    EXPECT_EQ(read.document->begin().blockFormat().alignment(), Qt::AlignHCenter);
}

// What the note holds that a save would drop is reported; the text around it is kept.
TEST(RichText, ReportsContentItCannotKeep)
{
    struct Case
    {
        const char *name;
        const char *rtf;
        Losses losses;
        QString text;
    };
    // Each case keeps the text around what is dropped. Table cells come out as tab-separated text
    // ending in a paragraph break. Picture and object groups vanish whole, the object's shown
    // result included. Flags set only inside the stylesheet, list tables or info do not count as
    // losses.
    const Case cases[] = {
        {"picture", R"({\rtf1 a{\pict\pngblip 89504e47}b})", Loss::Picture, u"ab"_s},
        {"shape picture", R"({\rtf1 a{\*\shppict{\pict 00}}{\nonshppict{\pict 00}}b})",
            Loss::Picture, u"ab"_s},
        {"object", R"({\rtf1 a{\object\objemb{\*\objdata 0105}{\result shown}}b})", Loss::Object,
            u"ab"_s},
        {"table", R"({\rtf1\trowd\cellx100\intbl x\cell y\cell\row after})", Loss::Table,
            u"x\ty\t\u2029after"_s},
        {"bullet", R"({\rtf1{\pntext\'b7\tab}{\*\pn\pnlvlblt}\ls1 item})", Loss::Bullet, u"item"_s},
        {"tab stops", R"({\rtf1\tx720 a\tab b})", Loss::TabStop, u"a\tb"_s},
        {"all", R"({\rtf1{\pict 00}{\object x}\intbl\ls1\tb360 t})",
            Losses(Loss::Picture) | Loss::Object | Loss::Table | Loss::Bullet | Loss::TabStop,
            u"t"_s},
        {"nothing", R"({\rtf1\b\i\ul\tab x\line y})", {}, u"\tx\u2028y"_s},
        {"only in destinations that are not shown",
            R"({\rtf1{\stylesheet{\s1\tx720\ls1\intbl Heading;}}{\*\listoverridetable{\listoverride\ls1}}{\info{\*\pict 00}{\object x}}x})",
            {}, u"x"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReadNote read = readOk(QString::fromUtf8(c.rtf));
        // The whole set of losses must match, so an extra flag fails as well.
        EXPECT_EQ(read.losses, c.losses);
        EXPECT_EQ(read.document->toRawText(), c.text);
    }
}

// Hostile notes end as a note or as unreadable, never as a crash, a hang or a huge document.
TEST(RichText, HostileNotesAreBounded)
{
    struct Case
    {
        const char *name;
        QString rtf;
        bool readable;
    };
    const QString deep
        = u"{\\rtf1 "_s + QString(kMaxGroupDepth - 1, u'{') + u'x' + QString(kMaxGroupDepth, u'}');
    const QString tooDeep = u"{\\rtf1 "_s + QString(100000, u'{') + u'x' + QString(100000, u'}');
    QString tenMegabytes = u"{\\rtf1 "_s;
    // 10 MiB of letters is 10,485,760 characters.
    tenMegabytes += QString(10 * 1024 * 1024, u'a');
    tenMegabytes += u'}';
    // Parameters up to 32 bits are accepted, a negative \fs included, while a longer parameter or
    // a larger value makes the note unreadable. \bin bytes are skipped raw, so braces inside them
    // do not count. A NUL is refused inside the note but accepted after its end.
    const Case cases[] = {
        {"nesting at the limit", deep, true},
        {"nesting past the limit", tooDeep, false},
        {"missing closing brace", u"{\\rtf1 {\\b x}"_s, false},
        {"closing brace too many", u"{\\rtf1 x}}"_s, false},
        {"text after the end", u"{\\rtf1 x} y"_s, false},
        {"huge \\fs", u"{\\rtf1\\fs2147483647 x}"_s, true},
        {"negative \\fs", u"{\\rtf1\\fs-20 x}"_s, true},
        {"parameter past 32 bits", u"{\\rtf1\\fs4294967296 x}"_s, false},
        {"parameter of many digits", u"{\\rtf1\\fs000000000000000001 x}"_s, false},
        {"control word too long", u"{\\rtf1\\"_s + QString(40, u'a') + u" x}"_s, false},
        {"\\bin past the end", u"{\\rtf1{\\pict\\bin2000 ab}}"_s, false},
        {"negative \\bin", u"{\\rtf1\\bin-5 x}"_s, false},
        {"\\bin holding braces", u"{\\rtf1{\\pict\\bin3 {}\\}x}"_s, true},
        {"\\u out of range", u"{\\rtf1\\u2147483647?\\u-2147483648?}"_s, true},
        {"\\uc huge", u"{\\rtf1\\uc2147483647\\u233 abc}"_s, true},
        {"bad \\' escape", u"{\\rtf1 \\'zz}"_s, false},
        {"\\' cut short", u"{\\rtf1 \\'4"_s, false},
        {"backslash at the end", u"{\\rtf1 \\"_s, false},
        {"NUL inside", u"{\\rtf1 a\0b}"_s, false},
        {"NUL after the end", u"{\\rtf1 a}\0"_s, true},
        {"paragraphs at the limit", u"{\\rtf1 "_s + u"\\par"_s.repeated(kMaxParagraphs) + u'}',
            true},
        {"paragraphs past the limit",
            u"{\\rtf1 "_s + u"\\par"_s.repeated(kMaxParagraphs + 1) + u'}', false},
        {"10 MB", tenMegabytes, false},
        {"just under the size limit",
            u"{\\rtf1{\\pict "_s + QString(kMaxRichChars - 20, u'0') + u"}}"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readNote(c.rtf);
        EXPECT_EQ(read.ok(), c.readable) << read.text.toStdString();
        // The status must agree with ok(): Ok when readable, Unreadable otherwise.
        EXPECT_EQ(read.status, c.readable ? ReadStatus::Ok : ReadStatus::Unreadable);
        if (!c.readable)
            EXPECT_FALSE(read.text.isEmpty());
        else
            EXPECT_TRUE(read.value.document);
    }
    const auto huge = readOk(u"{\\rtf1\\fs2147483647 x}"_s);
    // The size from \fs2147483647 ends as 1638 pt rather than overflowing.
    EXPECT_EQ(formatOf(*huge.document, u"x"_s).fontPointSize(), 1638);
}

// A note cut short anywhere is unreadable, never half shown as if it were whole.
TEST(RichText, EveryTruncationIsUnreadable)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(QColor(255, 0, 0));
    // Bold and colour, an accented letter, a character outside the BMP, braces and a tab make the
    // written note full of escapes and groups that a cut can split.
    cursor.insertText(u"Bold red caf\u00e9 \U0001F600 {x}\tend"_s, format);
    cursor.insertBlock();
    cursor.insertText(u"second"_s, QTextCharFormat());
    const QString written = writeNote(document);
    ASSERT_TRUE(readNote(written).ok());
    // Every prefix from five characters, as long as the opening {\rtf, up to one short of the
    // whole note must be unreadable, while the whole note reads.
    for (qsizetype length = 5; length < written.size(); ++length) {
        const auto read = readNote(written.first(length));
        EXPECT_EQ(read.status, ReadStatus::Unreadable) << length;
    }
}

} // namespace
