#pragma once

#include "platform/dbf/DbfTypes.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QDate>
#include <memory>

namespace vellix::dbf {

class DbfTablePrivate;

/// A small dBase III table under authenticated encryption (AES-128-GCM): the header stays a
/// readable dBase header with the "encrypted" flag and is authenticated, the record area is
/// enciphered, and the tag over both is the only check of the key, so any changed, cut or added
/// byte is refused like a foreign key. The cipher key is derived from the 16-byte table key.
/// The whole file is read at open and rewritten (to a temporary file of mode 0600, then renamed)
/// at every post. A sidecar lock file "<name>.lck" keeps exclusive and shared holders apart,
/// across processes and within one.
///
/// Usage mirrors a dataset: point it at a folder and file, set the key, open, move through the
/// rows, read fields by name; edit() or append(), set fields, post() or cancel().
class DbfTable
{
public:
    enum class State { Closed, Browse, Edit, Append };

    DbfTable();
    ~DbfTable();
    DbfTable(const DbfTable &) = delete;
    DbfTable &operator=(const DbfTable &) = delete;

    /// Setup; each is refused (Status::IsOpen) while the table is open.
    [[nodiscard]] Outcome setFolder(const QString &folder);
    [[nodiscard]] Outcome setFileName(const QString &fileName);
    /// The table key; it must be exactly 16 bytes.
    [[nodiscard]] Outcome setKey(const QByteArray &key);
    /// The layout for create(); when set, open() also refuses a file whose fields differ.
    [[nodiscard]] Outcome setFields(const QList<Field> &fields);

    QString folder() const;
    QString fileName() const;
    QString filePath() const;
    /// The fields of the open file, else the ones set.
    QList<Field> fields() const;
    /// -1 when there is no such field; names compare without letter case.
    int fieldIndex(QAnyStringView name) const;

    /// Writes a table with no records. Refuses an existing file (Status::Exists).
    [[nodiscard]] Outcome create();

    [[nodiscard]] OpenOutcome open(OpenMode mode);
    /// Releases the lock; a pending edit or append is dropped.
    void close();
    bool isOpen() const;
    OpenMode mode() const;
    State state() const;
    /// Opened in a folder that cannot be written: posts are refused with Status::ReadOnly.
    bool isReadOnly() const;
    /// Re-reads the file, keeping the record number where it still exists.
    [[nodiscard]] Outcome refresh();

    /// Navigation, as in a dataset: first() and last() set bof or eof, next() past the last
    /// record sets eof and stays, prior() before the first sets bof and stays. In shared mode
    /// first(), last() and locate() re-read the file first.
    int recordCount() const;
    /// 1-based; 0 when there is no record.
    int recNo() const;
    bool bof() const;
    bool eof() const;
    Outcome first();
    Outcome last();
    Outcome next();
    Outcome prior();
    [[nodiscard]] Outcome goTo(int recNo);
    /// Moves to the first record whose fields equal all the values (text compared with the
    /// stored value right-trimmed); Status::NotFound leaves the position unchanged.
    [[nodiscard]] Outcome locate(
        const QList<Match> &matches, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    /// The record carries the dBase deletion mark.
    bool isDeleted() const;

    /// Reading the current record (or the pending edit). On an error the value is empty or
    /// zero and *outcome, when given, says why.
    QString asString(QAnyStringView field, Outcome *outcome = nullptr) const;
    qint64 asInteger(QAnyStringView field, Outcome *outcome = nullptr) const;
    bool asBool(QAnyStringView field, Outcome *outcome = nullptr) const;
    QDate asDate(QAnyStringView field, Outcome *outcome = nullptr) const;
    bool isBlank(QAnyStringView field, Outcome *outcome = nullptr) const;
    /// The value as the field's type holds it: QString, qint64, bool or QDate (a blank date is a
    /// null QDate, a blank number 0, a blank logical false).
    QVariant value(QAnyStringView field, Outcome *outcome = nullptr) const;

    /// Changing records: values are checked when set, so a refused value leaves the pending
    /// record as it was.
    [[nodiscard]] Outcome edit();
    [[nodiscard]] Outcome append();
    /// Character fields only; Latin-1, at most the field's width, stored right-padded.
    [[nodiscard]] Outcome setString(QAnyStringView field, const QString &value);
    /// Numeric fields only; refused when it does not fit the field's width.
    [[nodiscard]] Outcome setInteger(QAnyStringView field, qint64 value);
    [[nodiscard]] Outcome setBool(QAnyStringView field, bool value);
    /// A null date blanks the field.
    [[nodiscard]] Outcome setDate(QAnyStringView field, const QDate &value);
    /// Any field from a value its type accepts (see value()); an invalid QVariant blanks it.
    [[nodiscard]] Outcome setValue(QAnyStringView field, const QVariant &value);
    /// Blanks any field (null date, blank logical, blank number).
    [[nodiscard]] Outcome clear(QAnyStringView field);
    /// Writes the pending record. In shared mode, under the post lock, the file is re-read and
    /// only the fields set since edit() are laid over the record as it is on disk; an
    /// append goes after the last record on disk. On failure the file is unchanged and the
    /// edit stays pending.
    [[nodiscard]] Outcome post();
    void cancel();
    /// Sets the dBase deletion mark of the current record and writes it at once. The record
    /// stays where it is (record numbers do not move under other holders); readers skip it.
    [[nodiscard]] Outcome markDeleted();

private:
    std::unique_ptr<DbfTablePrivate> d;
};

} // namespace vellix::dbf
