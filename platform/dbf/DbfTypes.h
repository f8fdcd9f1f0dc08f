#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace vellix::dbf {

/// The dBase III field types the tables use.
enum class FieldType {
    Character, ///< 'C': fixed-width text, Latin-1, right-padded with blanks
    Numeric, ///< 'N': right-aligned decimal text, blank reads as 0
    Logical, ///< 'L': 'T' or 'F', blank reads as false
    Date, ///< 'D': "YYYYMMDD", blank is the null date
};

/// One field of a table's layout.
struct Field
{
    QString name; ///< 1-10 characters: A-Z, 0-9, '_', starting with a letter
    FieldType type = FieldType::Character;
    int width = 1;
    int decimals = 0;

    static Field character(const QString &name, int width)
    {
        return {name, FieldType::Character, width, 0};
    }
    static Field numeric(const QString &name, int width, int decimals = 0)
    {
        return {name, FieldType::Numeric, width, decimals};
    }
    static Field logical(const QString &name) { return {name, FieldType::Logical, 1, 0}; }
    static Field date(const QString &name) { return {name, FieldType::Date, 8, 0}; }

    friend bool operator==(const Field &, const Field &) = default;
};

/// Exclusive: nobody else may open the table. Shared: others may open it shared too; each post
/// takes a short write lock and merges into the file as it is on disk.
enum class OpenMode { Exclusive, Shared };

/// The outcome of reading a table file (open, refresh).
enum class OpenResult {
    Opened,
    Missing, ///< no such file
    InUse, ///< held by another open that excludes this one
    NotEnciphered, ///< a plain dBase file, or one in an older layout of ours
    WrongKey, ///< enciphered under another key, or changed since (the two look the same)
    Truncated, ///< shorter than its header says
    Damaged, ///< the header or the records make no sense
    WrongLayout, ///< a valid table, but its fields differ from the ones expected
    NoKey, ///< no valid key was set before opening
    IoError, ///< the file or its lock file could not be read or made
};

struct OpenOutcome
{
    OpenResult result = OpenResult::Opened;
    QString message;
    bool ok() const { return result == OpenResult::Opened; }
};

/// The outcome of any other table operation.
enum class Status {
    Ok,
    NotOpen,
    IsOpen, ///< the operation needs a closed table
    NoRecord, ///< no current record (empty table, or a record number out of range)
    NotFound, ///< locate found no matching record
    NotEditing, ///< a field was set or a post made outside edit or append
    Editing, ///< navigation or a new edit while an edit or append is pending
    UnknownField,
    TypeMismatch, ///< the value's kind does not fit the field's type
    TooLong, ///< a text longer than the field
    NotLatin1, ///< a character the file's code page cannot hold
    OutOfRange, ///< a number or date the field cannot hold
    BadValue, ///< the stored text cannot be read as the field's type
    InvalidArgument, ///< a bad field list, key or name
    Exists, ///< create found the file already there
    InUse, ///< create found the table held open
    Busy, ///< another shared holder kept the write lock too long
    ReadOnly, ///< the table's folder cannot be written
    Unreadable, ///< the file on disk became unreadable (see the message)
    IoError,
};

struct Outcome
{
    Status status = Status::Ok;
    QString message;
    bool ok() const { return status == Status::Ok; }
};

/// One field value for locate(); the value is compared as the field's type.
struct Match
{
    QString field;
    QVariant value;
};

} // namespace vellix::dbf
