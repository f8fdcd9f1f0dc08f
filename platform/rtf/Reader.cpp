#include "RichText.h"

#include "CharProps_p.h"
#include "Words_p.h"

#include <QHash>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace vellix::rtf {

namespace {

// Control words are at most 32 letters and their parameters fit a 32-bit integer; anything
// longer is not rich text we wrote or any editor writes.
constexpr qsizetype kMaxWordLetters = 32;
constexpr qsizetype kMaxParameterDigits = 10;
// Fallback characters after \uN; more than this is never meant.
constexpr int kMaxUnicodeSkip = 16;

enum class Destination { Text, Skipped, FontTable, ColourTable, UnicodeAlternative };

struct GroupState
{
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = -1; // -1: the default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    int colour = 0; // 0: the reader's own text colour
    int unicodeSkip = 1;
    Qt::Alignment alignment = Qt::AlignLeft;

    bool sameCharacters(const GroupState &o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline && font == o.font
            && halfPoints == o.halfPoints && colour == o.colour;
    }
};

struct ControlWord
{
    QStringView name;
    bool hasParameter = false;
    int parameter = 0;
};

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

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
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

class Reader
{
public:
    explicit Reader(QStringView in)
        : m_in(in)
        , m_document(std::make_unique<QTextDocument>())
        , m_cursor(m_document.get())
    { }

    Result<ReadNote, ReadStatus> read();

private:
    void step();
    void openGroup();
    void closeGroup();
    void controlSequence();
    bool parseWord(ControlWord &word);
    void act(const ControlWord &word);
    bool actOnDestination(Word kind);
    void actOnText(Word kind, const ControlWord &word);
    void plainText();
    void append(char16_t c);
    void skipBinary(int length);
    void endParagraph();
    void flushRun();
    void commitFont();
    void commitColour();
    CharProps propsOf(const GroupState &state) const;
    void fail(QString why)
    {
        if (m_failure.isEmpty())
            m_failure = std::move(why);
    }
    GroupState &state() { return m_groups.back(); }

    QStringView m_in;
    qsizetype m_at = 0;
    QString m_failure;
    bool m_ended = false;
    std::vector<GroupState> m_groups;
    bool m_starred = false;
    int m_pendingSkip = 0;

    std::unique_ptr<QTextDocument> m_document;
    QTextCursor m_cursor;
    QString m_run;
    GroupState m_runState;
    Qt::Alignment m_blockAlignment = Qt::AlignLeft;
    bool m_blockHasText = false;
    bool m_blockPending = false;
    Losses m_losses;

    int m_defaultFont = 0;
    QHash<int, QString> m_fonts;
    int m_fontNumber = -1;
    QString m_fontName;
    std::vector<std::optional<QColor>> m_colours;
    int m_rgb[3] = {-1, -1, -1};
};

Result<ReadNote, ReadStatus> Reader::read()
{
    if (m_in.size() > kMaxRichChars)
        return Result<ReadNote, ReadStatus>::failure(
            ReadStatus::Unreadable, u"The note is too large to read."_s);
    m_document->setUndoRedoEnabled(false);
    while (m_at < m_in.size() && m_failure.isEmpty())
        step();
    if (m_failure.isEmpty() && !m_ended)
        fail(u"The note ends before its last group closes."_s);
    if (!m_failure.isEmpty())
        return Result<ReadNote, ReadStatus>::failure(ReadStatus::Unreadable, m_failure);
    flushRun();
    if (!m_blockPending) {
        QTextBlockFormat block = m_cursor.blockFormat();
        block.setAlignment(m_blockAlignment);
        m_cursor.setBlockFormat(block);
    }
    m_document->setUndoRedoEnabled(true);
    m_document->setModified(false);
    return Result<ReadNote, ReadStatus>::success(
        ReadNote {std::move(m_document), NoteKind::Rich, m_losses});
}

void Reader::step()
{
    const char16_t c = m_in[m_at].unicode();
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
    case 0:
        fail(u"The note holds a NUL character."_s);
        break;
    default:
        plainText();
    }
}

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
    const Destination closing = state().destination;
    m_groups.pop_back();
    m_pendingSkip = 0;
    m_starred = false;
    if (closing == Destination::FontTable)
        commitFont();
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
        ControlWord word;
        if (parseWord(word))
            act(word);
        return;
    }
    ++m_at;
    if (c == u'\'') {
        const int high = m_at < m_in.size() ? hexValue(m_in[m_at].unicode()) : -1;
        const int low = m_at + 1 < m_in.size() ? hexValue(m_in[m_at + 1].unicode()) : -1;
        if (high < 0 || low < 0) {
            fail(u"The note has a \\' escape without two hex digits."_s);
            return;
        }
        m_at += 2;
        const unsigned char byte = (unsigned char)(high * 16 + low);
        // Control bytes other than a tab are not text.
        if (byte >= 0x20 || byte == u'\t')
            append(fromWindows1252(byte));
        else if (m_pendingSkip > 0)
            --m_pendingSkip;
        return;
    }
    if (c == u'*') {
        m_starred = true;
        return;
    }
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

bool Reader::parseWord(ControlWord &word)
{
    const qsizetype start = m_at;
    while (m_at < m_in.size() && isAsciiLetter(m_in[m_at].unicode()))
        ++m_at;
    if (m_at - start > kMaxWordLetters) {
        fail(u"The note has a control word that is too long."_s);
        return false;
    }
    word.name = m_in.sliced(start, m_at - start);
    const bool negative = m_at < m_in.size() && m_in[m_at] == u'-';
    const qsizetype digitsStart = m_at + (negative ? 1 : 0);
    qsizetype end = digitsStart;
    while (end < m_in.size() && isDigit(m_in[end].unicode()))
        ++end;
    if (end > digitsStart) {
        if (end - digitsStart > kMaxParameterDigits) {
            fail(u"The note has a control word parameter that is too long."_s);
            return false;
        }
        qint64 value = 0;
        for (qsizetype i = digitsStart; i < end; ++i)
            value = value * 10 + (m_in[i].unicode() - u'0');
        value = negative ? -value : value;
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            fail(u"The note has a control word parameter out of range."_s);
            return false;
        }
        word.hasParameter = true;
        word.parameter = int(value);
        m_at = end;
    }
    if (m_at < m_in.size() && m_in[m_at] == u' ')
        ++m_at;
    return true;
}

void Reader::act(const ControlWord &word)
{
    const WordInfo info = lookUpWord(word.name);
    const bool starred = std::exchange(m_starred, false);
    if (info.kind == Word::Binary) {
        skipBinary(word.hasParameter ? word.parameter : 0);
        return;
    }
    if (actOnDestination(info.kind))
        return;
    if (starred) {
        // An optional destination this reader does not know: its text is not the note's.
        state().destination = Destination::Skipped;
        return;
    }
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
    }
    if (info.kind == Word::Character)
        append(info.character);
    else
        actOnText(info.kind, word);
}

bool Reader::actOnDestination(Word kind)
{
    Destination &destination = state().destination;
    switch (kind) {
    case Word::FontTable:
        destination = Destination::FontTable;
        break;
    case Word::ColourTable:
        destination = Destination::ColourTable;
        m_colours.clear();
        break;
    case Word::Skipped:
    case Word::ListDefinition:
        destination = Destination::Skipped;
        break;
    case Word::Picture:
        m_losses |= Loss::Picture;
        destination = Destination::Skipped;
        break;
    case Word::Object:
        m_losses |= Loss::Object;
        destination = Destination::Skipped;
        break;
    case Word::BulletText:
        m_losses |= Loss::Bullet;
        destination = Destination::Skipped;
        break;
    case Word::UnicodeAlternative:
        destination = Destination::UnicodeAlternative;
        break;
    case Word::UnicodeHalf:
        if (destination == Destination::UnicodeAlternative)
            destination = Destination::Text;
        break;
    default:
        return false;
    }
    return true;
}

void Reader::actOnText(Word kind, const ControlWord &word)
{
    GroupState &s = state();
    const bool on = !word.hasParameter || word.parameter != 0;
    const int value = word.parameter;
    switch (kind) {
    case Word::Bold:
        s.bold = on;
        break;
    case Word::Italic:
        s.italic = on;
        break;
    case Word::Underline:
        s.underline = on;
        break;
    case Word::UnderlineNone:
        s.underline = false;
        break;
    case Word::Font:
        if (s.destination == Destination::FontTable) {
            commitFont();
            m_fontNumber = value;
        } else {
            s.font = value;
        }
        break;
    case Word::FontSize:
        s.halfPoints = word.hasParameter ? clampHalfPoints(value) : kDefaultHalfPoints;
        break;
    case Word::Colour:
        s.colour = value;
        break;
    case Word::Plain:
        s.bold = s.italic = s.underline = false;
        s.font = -1;
        s.halfPoints = kDefaultHalfPoints;
        s.colour = 0;
        break;
    case Word::DefaultFont:
        m_defaultFont = value;
        break;
    case Word::UnicodeSkip:
        s.unicodeSkip = std::clamp(value, 0, kMaxUnicodeSkip);
        break;
    case Word::Unicode: {
        // The parameter is a signed 16-bit unit; anything outside is not a character.
        const int unit = value < 0 ? value + 0x10000 : value;
        if (value < -0x8000 || value > 0xFFFF)
            append(QChar::ReplacementCharacter);
        else if (unit >= 0x20 || unit == u'\t')
            append(char16_t(unit));
        m_pendingSkip = s.unicodeSkip;
        break;
    }
    case Word::Red:
    case Word::Green:
    case Word::Blue:
        m_rgb[int(kind) - int(Word::Red)] = std::clamp(value, 0, 255);
        break;
    case Word::Paragraph:
    case Word::RowEnd:
        if (s.destination == Destination::Text)
            endParagraph();
        break;
    case Word::ParagraphDefaults:
        s.alignment = Qt::AlignLeft;
        break;
    case Word::Line:
        append(QChar::LineSeparator);
        break;
    case Word::Tab:
    case Word::Cell:
        append(u'\t');
        break;
    case Word::AlignLeft:
        s.alignment = Qt::AlignLeft;
        break;
    case Word::AlignCentre:
        s.alignment = Qt::AlignHCenter;
        break;
    case Word::AlignRight:
        s.alignment = Qt::AlignRight;
        break;
    case Word::AlignJustify:
        s.alignment = Qt::AlignJustify;
        break;
    case Word::TableRow:
        m_losses |= Loss::Table;
        break;
    case Word::ListItem:
        m_losses |= Loss::Bullet;
        break;
    case Word::TabStop:
        m_losses |= Loss::TabStop;
        break;
    default:
        break;
    }
    if (kind == Word::Cell)
        m_losses |= Loss::Table;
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
    while (m_at < m_in.size() && m_failure.isEmpty()) {
        const char16_t c = m_in[m_at].unicode();
        if (c == u'{' || c == u'}' || c == u'\\' || c == 0)
            return;
        ++m_at;
        // Line breaks in rich text only wrap its lines; other control characters are noise.
        if (c < 0x20 && c != u'\t') {
            if (c != u'\r' && c != u'\n' && m_pendingSkip > 0)
                --m_pendingSkip;
            continue;
        }
        append(c);
    }
}

void Reader::append(char16_t c)
{
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
    }
    switch (state().destination) {
    case Destination::Text: {
        const GroupState &s = state();
        if (!m_run.isEmpty() && !s.sameCharacters(m_runState))
            flushRun();
        if (m_run.isEmpty())
            m_runState = s;
        m_blockAlignment = s.alignment;
        if (m_blockPending) {
            m_cursor.insertBlock();
            m_blockPending = false;
        }
        m_run.append(QChar(c));
        m_blockHasText = true;
        break;
    }
    case Destination::FontTable:
        if (c == u';')
            commitFont();
        else
            m_fontName.append(QChar(c));
        break;
    case Destination::ColourTable:
        if (c == u';')
            commitColour();
        break;
    default:
        break;
    }
}

void Reader::skipBinary(int length)
{
    if (length < 0 || length > m_in.size() - m_at) {
        fail(u"The note has binary data past its end."_s);
        return;
    }
    m_at += length;
}

void Reader::endParagraph()
{
    flushRun();
    if (m_blockPending)
        m_cursor.insertBlock();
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
    if (m_fontNumber >= 0 && !name.isEmpty())
        m_fonts.insert(m_fontNumber, name);
    m_fontName.clear();
}

void Reader::commitColour()
{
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
    props.family = m_fonts.value(s.font < 0 ? m_defaultFont : s.font);
    props.halfPoints = s.halfPoints;
    if (s.colour > 0 && size_t(s.colour) < m_colours.size())
        props.colour = m_colours[size_t(s.colour)];
    return props;
}

} // namespace

bool isRichText(QStringView stored)
{
    return stored.startsWith(u"{\\rtf");
}

Result<ReadNote, ReadStatus> readNote(QStringView stored)
{
    if (isRichText(stored))
        return Reader(stored).read();
    auto document = std::make_unique<QTextDocument>();
    document->setPlainText(stored.toString());
    document->setModified(false);
    return Result<ReadNote, ReadStatus>::success(
        ReadNote {std::move(document), NoteKind::Plain, {}});
}

} // namespace vellix::rtf
