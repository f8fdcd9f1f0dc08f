#include "Reader_p.h"

#include <algorithm>

namespace vellix::rtf {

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

} // namespace vellix::rtf
