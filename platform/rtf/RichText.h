#pragma once

#include "common/Result.h"

#include <QFlags>
#include <QString>
#include <QStringView>

#include <memory>

class QTextDocument;

namespace vellix::rtf {

/// Content a stored note may hold that a document of ours cannot keep: saving the document
/// drops it, so the caller asks first.
enum class Loss {
    Picture = 0x01, ///< embedded pictures and drawing shapes
    Object = 0x02, ///< embedded objects
    Table = 0x04, ///< table rows and cells (their text is kept, the layout is not)
    Bullet = 0x08, ///< bullets and numbered lists (the items' text is kept)
    TabStop = 0x10, ///< tab stop positions (tab characters themselves are kept)
};
Q_DECLARE_FLAGS(Losses, Loss)
Q_DECLARE_OPERATORS_FOR_FLAGS(Losses)

/// How a stored note could be read. An unreadable note is shown as its stored text, read-only,
/// and never written back.
enum class ReadStatus { Ok, Unreadable };

/// Whether a stored note was rich text or plain text.
enum class NoteKind { Plain, Rich };

/// A stored note read into a document of its own.
struct ReadNote
{
    std::unique_ptr<QTextDocument> document;
    NoteKind kind = NoteKind::Plain;
    /// What the stored note held that a save of `document` would drop.
    Losses losses;
};

/// The largest rich-text note read, in characters; a larger one is unreadable.
inline constexpr qsizetype kMaxRichChars = 4 * 1024 * 1024;
/// The deepest group nesting read; deeper nesting makes the note unreadable.
inline constexpr int kMaxGroupDepth = 100;
/// The most paragraphs read; a note with more is unreadable (it would take seconds to read).
inline constexpr int kMaxParagraphs = 100000;

/// True when the stored note is rich text: it starts with `{\rtf`. Anything else is plain.
bool isRichText(QStringView stored);

/// Reads a stored note: rich text into paragraphs, bold, italic, underline, font, size, colour
/// and alignment (Windows-1252 `\'hh` escapes, `\uN` with `\ucN`); plain text as it stands.
/// Malformed or oversized rich text is `Unreadable` with the reason as text and no document.
/// Bounded in time and memory by the input's length. Other code pages than Windows-1252 are
/// read as Windows-1252.
Result<ReadNote, ReadStatus> readNote(QStringView stored);

/// Writes a document as rich text of 7-bit ASCII. A run of plain ASCII text in one format is
/// written as it stands, with no control word, escape or line break inside, so its words can be
/// searched in the stored text. Reading the result and writing again gives the same text.
/// Embedded objects and control characters other than tabs are not written; lists and tables
/// of the document are written as their paragraphs.
QString writeNote(const QTextDocument &document);

} // namespace vellix::rtf
