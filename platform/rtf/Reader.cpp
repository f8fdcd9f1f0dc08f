/*
 * Parses stored rich text into a new QTextDocument one token at a time: read calls step in a loop,
 * and step sends braces to openGroup and closeGroup, backslashes to controlSequence and other
 * characters to plainText, with text from both paths passing through append. Each group pushes a
 * copy of its parent's GroupState, so formatting set inside a group reverts when the group closes.
 * Characters with the same character properties gather in m_run and reach the document only when
 * flushRun runs, which happens on a format change, at a paragraph end or at the end of read. The
 * first message given to fail stops the loop and turns the result into Unreadable.
 */
#include "Reader_p.h"

#include <QTextBlockFormat>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace vellix::rtf {

namespace {

// Only ASCII letters start and continue a control word name; after a backslash any other character
// is read as a one-character control symbol.
bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Returns the value of one hex digit in either case, or -1 for any other character, which the \'
// escape treats as malformed.
int hexValue(char16_t c)
{
    if (isDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Lone halves of a surrogate pair (from \u words that did not come in pairs) become U+FFFD.
void mendSurrogates(QString &text)
{
    // A valid high-low pair moves the index past both units, so the pair is kept. A high surrogate
    // followed by a letter becomes U+FFFD, and the letter is kept.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

} // namespace

Result<ReadNote, ReadStatus> Reader::read()
{
    // The size is checked before any parsing, so an oversized note costs nothing to reject.
    if (m_in.size() > kMaxRichChars)
        return Result<ReadNote, ReadStatus>::failure(
            ReadStatus::Unreadable, u"The note is too large to read."_s);
    // With undo off, building the document records no undo steps; undo is turned back on once the
    // document is complete.
    m_document->setUndoRedoEnabled(false);
    // Outside an edit block every insertion lays out its paragraph again to place the cursor,
    // which makes a paragraph of many runs quadratic.
    m_cursor.beginEditBlock();
    // The loop stops at the end of the input or at the first failure, whichever comes first.
    while (m_at < m_in.size() && m_failure.isEmpty())
        step();
    // m_ended is set only when the outermost group closes, so an input such as {\rtf1 hello with
    // no closing brace fails here.
    if (m_failure.isEmpty() && !m_ended)
        fail(u"The note ends before its last group closes."_s);
    if (!m_failure.isEmpty())
        return Result<ReadNote, ReadStatus>::failure(ReadStatus::Unreadable, m_failure);
    // The last run is still buffered and must be flushed. If the note did not end with \par, its
    // last paragraph never went through endParagraph, so it takes the alignment of its last
    // appended character from m_blockAlignment.
    flushRun();
    if (!m_blockPending) {
        QTextBlockFormat block = m_cursor.blockFormat();
        block.setAlignment(m_blockAlignment);
        m_cursor.setBlockFormat(block);
    }
    m_cursor.endEditBlock();
    m_document->setUndoRedoEnabled(true);
    // Marks the freshly read note as unedited.
    m_document->setModified(false);
    return Result<ReadNote, ReadStatus>::success(
        ReadNote {std::move(m_document), NoteKind::Rich, m_losses});
}

void Reader::step()
{
    const char16_t c = m_in[m_at].unicode();
    // Once the outermost group has closed, only CR, LF, space or NUL may follow, and they are
    // consumed one at a time.
    if (m_ended) {
        // Writers end a note with a line break or a NUL; anything else is a brace too many.
        if (c != u'\r' && c != u'\n' && c != u' ' && c != 0)
            fail(u"The note has text after its closing brace."_s);
        ++m_at;
        return;
    }
    switch (c) {
    case u'{':
        openGroup();
        break;
    case u'}':
        closeGroup();
        break;
    case u'\\':
        controlSequence();
        break;
    // A NUL inside the note is fatal, although after the closing brace it is tolerated.
    case 0:
        fail(u"The note holds a NUL character."_s);
        break;
    default:
        plainText();
    }
}

// A new group inherits every property of the enclosing group, including its destination, so a
// group inside a skipped destination is skipped too. The first group starts from defaults. The
// depth is checked before the push, so at most kMaxGroupDepth groups are ever open.
void Reader::openGroup()
{
    ++m_at;
    if (qsizetype(m_groups.size()) >= kMaxGroupDepth) {
        fail(u"The note's groups are nested too deeply."_s);
        return;
    }
    m_groups.push_back(m_groups.empty() ? GroupState {} : m_groups.back());
    m_pendingSkip = 0;
    m_starred = false;
}

void Reader::closeGroup()
{
    ++m_at;
    if (m_groups.empty()) {
        fail(u"The note closes a group it never opened."_s);
        return;
    }
    // The destination is read before the pop, which discards it. Closing any group inside the font
    // table commits a name that had no trailing semicolon; an empty name is ignored.
    const Destination closing = state().destination;
    m_groups.pop_back();
    m_pendingSkip = 0;
    m_starred = false;
    if (closing == Destination::FontTable)
        commitFont();
    // Closing the last group ends the note, and anything after it goes through the m_ended branch
    // of step.
    if (m_groups.empty())
        m_ended = true;
}

void Reader::controlSequence()
{
    ++m_at;
    if (m_at >= m_in.size()) {
        fail(u"The note ends inside a control word."_s);
        return;
    }
    const char16_t c = m_in[m_at].unicode();
    if (isAsciiLetter(c)) {
        if (const std::optional<ControlWord> word = parseWord())
            act(*word);
        return;
    }
    ++m_at;
    if (c == u'\'') {
        // \'e9 gives high 14 and low 9, so the byte is 14*16+9 = 233, read as Windows-1252. A
        // missing digit at the end of the input counts as -1.
        const int high = m_at < m_in.size() ? hexValue(m_in[m_at].unicode()) : -1;
        const int low = m_at + 1 < m_in.size() ? hexValue(m_in[m_at + 1].unicode()) : -1;
        if (high < 0 || low < 0) {
            fail(u"The note has a \\' escape without two hex digits."_s);
            return;
        }
        m_at += 2;
        append(fromWindows1252((unsigned char)(high * 16 + low)));
        return;
    }
    // \* marks the next control word as an optional destination; act reads the mark and clears it.
    if (c == u'*') {
        m_starred = true;
        return;
    }
    // Any other control symbol cancels a pending \*.
    m_starred = false;
    switch (c) {
    case u'\\':
    case u'{':
    case u'}':
        append(c);
        break;
    case u'~':
        append(u'\u00A0');
        break;
    case u'_':
        append(u'\u2011');
        break;
    case u'\r':
    case u'\n':
        if (m_pendingSkip > 0)
            --m_pendingSkip;
        else if (state().destination == Destination::Text)
            endParagraph();
        break;
    default:
        // Optional hyphens, formula and index marks: nothing to show.
        if (m_pendingSkip > 0)
            --m_pendingSkip;
    }
}

// A word's letters, its parameter and the space that ends it; nothing when it breaks a limit.
std::optional<ControlWord> Reader::parseWord()
{
    // The letters are counted before anything is sliced, so an overlong name fails without being
    // copied.
    const qsizetype start = m_at;
    while (m_at < m_in.size() && isAsciiLetter(m_in[m_at].unicode()))
        ++m_at;
    if (m_at - start > kMaxWordLetters) {
        fail(u"The note has a control word that is too long."_s);
        return std::nullopt;
    }
    ControlWord word;
    word.name = m_in.sliced(start, m_at - start);
    // A minus sign counts only when digits follow it. Otherwise end equals digitsStart and m_at
    // stays before the minus, which is then read as text.
    const bool negative = m_at < m_in.size() && m_in[m_at] == u'-';
    const qsizetype digitsStart = m_at + (negative ? 1 : 0);
    qsizetype end = digitsStart;
    while (end < m_in.size() && isDigit(m_in[end].unicode()))
        ++end;
    if (end > digitsStart) {
        if (end - digitsStart > kMaxParameterDigits) {
            fail(u"The note has a control word parameter that is too long."_s);
            return std::nullopt;
        }
        // At most 10 digits always fit in qint64, so the range is checked after the value is
        // built. \fs-2147483649 has 10 digits, and its value is below the int minimum, so it
        // fails.
        qint64 value = 0;
        for (qsizetype i = digitsStart; i < end; ++i)
            value = value * 10 + (m_in[i].unicode() - u'0');
        value = negative ? -value : value;
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            fail(u"The note has a control word parameter out of range."_s);
            return std::nullopt;
        }
        word.hasParameter = true;
        word.parameter = int(value);
        m_at = end;
    }
    // A single space ends the word and is consumed; a second space is text.
    if (m_at < m_in.size() && m_in[m_at] == u' ')
        ++m_at;
    return word;
}

// A stretch of characters up to the next brace or backslash.
void Reader::plainText()
{
    const Destination destination = state().destination;
    if (destination == Destination::Skipped || destination == Destination::UnicodeAlternative) {
        while (m_at < m_in.size()) {
            const char16_t c = m_in[m_at].unicode();
            if (c == u'{' || c == u'}' || c == u'\\' || c == 0)
                break;
            ++m_at;
        }
        m_pendingSkip = 0;
        return;
    }
    // Stops at a brace, a backslash or a NUL and leaves it for step to handle.
    while (m_at < m_in.size() && m_failure.isEmpty()) {
        const char16_t c = m_in[m_at].unicode();
        if (c == u'{' || c == u'}' || c == u'\\' || c == 0)
            return;
        ++m_at;
        // Line breaks in rich text only wrap its lines.
        if (c != u'\r' && c != u'\n')
            append(c);
    }
}

void Reader::append(char16_t c)
{
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
    }
    if (!isKeptCharacter(c))
        return;
    switch (state().destination) {
    case Destination::Text: {
        const GroupState &s = state();
        // A change of character properties closes the current run before the character starts a
        // new one. Alignment is not part of sameCharacters, so it never splits a run.
        if (!m_run.isEmpty() && !s.sameCharacters(m_runState))
            flushRun();
        if (m_run.isEmpty())
            m_runState = s;
        m_blockAlignment = s.alignment;
        // endParagraph defers the new block to this point, so a trailing \par adds no empty
        // paragraph.
        if (m_blockPending) {
            m_cursor.insertBlock();
            m_blockPending = false;
        }
        m_run.append(QChar(c));
        m_blockHasText = true;
        break;
    }
    // Font table text builds up a name until ';' commits it.
    case Destination::FontTable:
        if (c == u';')
            commitFont();
        else
            m_fontName.append(QChar(c));
        break;
    case Destination::ColourTable:
        // In the colour table only ';' matters; it closes an entry whose values came from \red,
        // \green and \blue.
        if (c == u';')
            commitColour();
        break;
    default:
        break;
    }
}

void Reader::skipBinary(int length)
{
    // \bin skips its parameter's count of raw characters. A negative length, or one that runs past
    // the end, fails; a missing parameter skips nothing.
    if (length < 0 || length > m_in.size() - m_at) {
        fail(u"The note has binary data past its end."_s);
        return;
    }
    m_at += length;
}

void Reader::endParagraph()
{
    // The counter is raised before the check, so paragraph number kMaxParagraphs+1 is the first to
    // fail.
    if (++m_paragraphs > kMaxParagraphs) {
        fail(u"The note has too many paragraphs."_s);
        return;
    }
    flushRun();
    if (m_blockPending)
        m_cursor.insertBlock();
    // An empty paragraph takes its character format from the current group, so its height follows
    // the font size in force.
    if (!m_blockHasText)
        m_cursor.setBlockCharFormat(toFormat(propsOf(state())));
    QTextBlockFormat block = m_cursor.blockFormat();
    block.setAlignment(state().alignment);
    m_cursor.setBlockFormat(block);
    // The next paragraph starts only when something follows, so a note's closing \par adds
    // no empty paragraph.
    m_blockPending = true;
    m_blockHasText = false;
}

// Lone surrogates in the run are replaced before insertion, and the format comes from m_runState,
// the state when the run began.
void Reader::flushRun()
{
    if (m_run.isEmpty())
        return;
    mendSurrogates(m_run);
    m_cursor.insertText(m_run, toFormat(propsOf(m_runState)));
    m_run.clear();
}

void Reader::commitFont()
{
    const QString name = m_fontName.trimmed();
    // The name is stored under the number of the latest \f in the table. An entry whose number is
    // still -1, or whose name is empty, is dropped, and a later entry with the same number
    // replaces the earlier one.
    if (m_fontNumber >= 0 && !name.isEmpty())
        m_fonts.insert(m_fontNumber, name);
    m_fontName.clear();
}

void Reader::commitColour()
{
    // An entry with no colour words, such as the leading ';' of {\colortbl;, becomes nullopt.
    // Missing components count as 0, so \red255; gives (255,0,0). The components are then reset
    // for the next entry.
    if (m_rgb[0] < 0 && m_rgb[1] < 0 && m_rgb[2] < 0)
        m_colours.push_back(std::nullopt);
    else
        m_colours.push_back(
            QColor(std::max(m_rgb[0], 0), std::max(m_rgb[1], 0), std::max(m_rgb[2], 0)));
    m_rgb[0] = m_rgb[1] = m_rgb[2] = -1;
}

CharProps Reader::propsOf(const GroupState &s) const
{
    CharProps props;
    props.bold = s.bold;
    props.italic = s.italic;
    props.underline = s.underline;
    // Font -1 uses the \deff number, and a number that is not in the table gives an empty family.
    // Colour 0 and indices past the table are not copied.
    props.family = m_fonts.value(s.font < 0 ? m_defaultFont : s.font);
    props.halfPoints = s.halfPoints;
    if (s.colour > 0 && size_t(s.colour) < m_colours.size())
        props.colour = m_colours[size_t(s.colour)];
    return props;
}

bool isRichText(QStringView stored)
{
    // The prefix match is exact and case-sensitive, so leading whitespace makes a note plain.
    return stored.startsWith(u"{\\rtf");
}

Result<ReadNote, ReadStatus> readNote(QStringView stored)
{
    if (isRichText(stored))
        return Reader(stored).read();
    // Plain text never fails and reports no losses.
    auto document = std::make_unique<QTextDocument>();
    document->setPlainText(stored.toString());
    document->setModified(false);
    return Result<ReadNote, ReadStatus>::success(
        ReadNote {std::move(document), NoteKind::Plain, {}});
}

} // namespace vellix::rtf
