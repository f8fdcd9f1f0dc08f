/*
 * Interprets the control words that Reader parses. act looks up each word and tries the
 * destination switches first, then character words, then formatting and paragraph actions. Changes
 * go into the innermost group's state, so a closing brace undoes them. Along the way, m_losses
 * records content found in the note's text that a saved document would drop.
 */
#include "Reader_p.h"

#include <algorithm>

namespace vellix::rtf {

void Reader::act(const ControlWord &word)
{
    const WordInfo info = lookUpWord(word.name);
    // Reads and clears \* together, so the mark applies to this word only.
    const bool starred = std::exchange(m_starred, false);
    // \bin is handled before everything else, so even inside a skipped destination its raw data is
    // stepped over and never parsed.
    if (info.kind == Word::Binary) {
        skipBinary(word.hasParameter ? word.parameter : 0);
        return;
    }
    // Known destinations take effect whether or not they are starred.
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
    // Returns true when kind is a destination word, which then needs no further handling.
    Destination &destination = state().destination;
    // Within a skipped destination (a style sheet, an object) nothing is shown, so nothing is
    // lost either, and nothing switches back to text.
    const bool skipping = destination == Destination::Skipped;
    const auto skip = [&](Losses lost) {
        if (!skipping)
            m_losses |= lost;
        destination = Destination::Skipped;
    };
    switch (kind) {
    case Word::FontTable:
        // A font or colour table met inside a skipped destination stays skipped.
        if (!skipping)
            destination = Destination::FontTable;
        break;
    case Word::ColourTable:
        if (!skipping) {
            destination = Destination::ColourTable;
            // A new colour table replaces the entries of any earlier one.
            m_colours.clear();
        }
        break;
    case Word::Skipped:
    case Word::ListDefinition:
        // Style sheets, headers and list tables are skipped without reporting a loss.
        skip({});
        break;
    case Word::Picture:
        skip(Loss::Picture);
        break;
    case Word::Object:
        skip(Loss::Object);
        break;
    case Word::BulletText:
        skip(Loss::Bullet);
        break;
    case Word::UnicodeAlternative:
        if (!skipping)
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
    // \b and \b1 turn a property on, and \b0 turns it off.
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
        // Inside the font table, \f starts a new entry, so the previous name is committed first.
        if (s.destination == Destination::FontTable) {
            commitFont();
            m_fontNumber = value;
        } else {
            s.font = value;
        }
        break;
    case Word::FontSize:
        // \fs without a parameter restores the default size.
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
        else
            append(char16_t(unit));
        m_pendingSkip = s.unicodeSkip;
        break;
    }
    case Word::Red:
    case Word::Green:
    case Word::Blue:
        // The index relies on Red, Green and Blue being consecutive in Word, and \red300 clamps to
        // 255.
        m_rgb[int(kind) - int(Word::Red)] = std::clamp(value, 0, 255);
        break;
    case Word::Paragraph:
    // \row ends a paragraph as \par does, but only in text.
    case Word::RowEnd:
        if (s.destination == Destination::Text)
            endParagraph();
        break;
    // \pard resets only the alignment; character properties are kept.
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
    default:
        break;
    }
    // Style sheets and list tables hold tab stops and list numbers of their own, which a
    // note only loses where its text uses them.
    if (s.destination == Destination::Text) {
        if (kind == Word::TableRow || kind == Word::Cell)
            m_losses |= Loss::Table;
        else if (kind == Word::ListItem)
            m_losses |= Loss::Bullet;
        else if (kind == Word::TabStop)
            m_losses |= Loss::TabStop;
    }
}

} // namespace vellix::rtf
