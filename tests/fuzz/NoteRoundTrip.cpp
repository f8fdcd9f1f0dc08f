/*
 * Checks one fuzz input against the note reader and writer. The bytes are read as a note, written,
 * read again and written again, and each result is compared with the one before. keptText reduces
 * a document to the characters a write is expected to keep, so the two reads can be compared even
 * when controls are dropped or surrogates are broken.
 */
#include "NoteRoundTrip.h"

#include "platform/rtf/RichText.h"

#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace vellix::test {

namespace {

// The text a note keeps through a write: no control characters but tabs and paragraph ends,
// no embedded objects, and lone surrogate halves replaced.
QString keptText(const QTextDocument &document)
{
    const QString raw = document.toRawText();
    QString kept;
    kept.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F
            || c == QChar::ObjectReplacementCharacter)
            continue;
        // A high half followed by a low half is copied as a pair, and i skips past the low half. A
        // high half followed by 'b' falls to the else branch and becomes U+FFFD.
        if (c.isHighSurrogate() && i + 1 < raw.size() && raw.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += raw.at(++i);
        } else {
            kept += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return kept;
}

} // namespace

QString checkNoteRoundTrip(QByteArrayView bytes)
{
    // Latin-1 maps each byte to exactly one character, so every byte string is a candidate note.
    const QString stored = QString::fromLatin1(bytes);
    const auto first = rtf::readNote(stored);
    if (!first.ok())
        return first.text.isEmpty() ? u"unreadable without a reason"_s : QString();
    const QString written = rtf::writeNote(*first.value.document);
    for (const QChar c : written) {
        // Only 0x20 to 0x7E, CR and LF pass here, so even a tab in the written text is a finding.
        if (c.unicode() > 0x7E || (c.unicode() < 0x20 && c != u'\r' && c != u'\n'))
            return u"the written note is not 7-bit text"_s;
    }
    const auto second = rtf::readNote(written);
    if (!second.ok())
        return u"the written note does not read: "_s + second.text;
    if (second.value.kind != rtf::NoteKind::Rich || second.value.losses)
        return u"the written note reads as plain or with losses"_s;
    if (keptText(*second.value.document) != keptText(*first.value.document))
        return u"the written note reads with other text"_s;
    if (rtf::writeNote(*second.value.document) != written)
        return u"writing the note again gives other text"_s;
    return {};
}

} // namespace vellix::test
