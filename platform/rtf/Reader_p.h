#pragma once

// The rich-text reader's state, shared by its two source files.

#include "RichText.h"

#include "CharProps_p.h"
#include "Words_p.h"

#include <QHash>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <vector>

namespace vellix::rtf {

// Control words are at most 32 letters and their parameters fit a 32-bit integer; anything
// longer is not rich text we wrote or any editor writes.
inline constexpr qsizetype kMaxWordLetters = 32;
inline constexpr qsizetype kMaxParameterDigits = 10;
// Fallback characters after \uN; more than this is never meant.
inline constexpr int kMaxUnicodeSkip = 16;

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
    std::optional<ControlWord> parseWord();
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
    int m_paragraphs = 0;
    Losses m_losses;

    int m_defaultFont = 0;
    QHash<int, QString> m_fonts;
    int m_fontNumber = -1;
    QString m_fontName;
    std::vector<std::optional<QColor>> m_colours;
    int m_rgb[3] = {-1, -1, -1};
};

} // namespace vellix::rtf
