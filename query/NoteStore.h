#pragma once

#include "common/Result.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vellix::query {

/// A page's note as stored: whether the page has a note row, and its text (null: none).
struct StoredNote
{
    bool exists = false;
    QString text;

    bool operator==(const StoredNote &) const = default;
};

/// How a save ended.
enum class NoteSave {
    Saved, ///< the row holds the new text
    Stale, ///< the stored text changed since it was read: nothing was written
};

/// The page notes of one edition's store: one row per page, made on the first edit. Each call
/// answers once, on the caller's thread, after the store's own thread has run it; a failure's
/// text is the store's error.
class NoteStore : public QObject
{
    Q_OBJECT
public:
    template<class T>
    using Done = std::function<void(Result<T>)>;

    explicit NoteStore(QObject *parent = nullptr)
        : QObject(parent)
    { }

    /// The page's note.
    virtual void read(int docImageId, Done<StoredNote> done) = 0;
    /// Makes the page's note row when it has none, then reads the note.
    virtual void open(int docImageId, Done<StoredNote> done) = 0;
    /// Writes newText (null: no text) while the stored text is still readText.
    virtual void save(
        int docImageId, const QString &readText, const QString &newText, Done<NoteSave> done)
        = 0;
};

} // namespace vellix::query
