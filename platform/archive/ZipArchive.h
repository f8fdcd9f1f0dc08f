#pragma once

#include <QByteArray>
#include <QString>

namespace vellix::archive {

/// How an archive operation ended. One text per value comes from zipStatusText().
enum class ZipStatus {
    Ok,
    WrongPassword, ///< the password does not decrypt the entry
    NotFound, ///< no entry of the wanted name, or an archive without entries
    Damaged, ///< not a ZIP archive, or its structure or data is corrupt
    TooLarge, ///< an entry larger than kMaxEntrySize
    BadPassword, ///< empty, or holds a character that is not a single byte (Latin-1) or a NUL
    BadEntryName, ///< empty, or holds a folder part where none is allowed
    BadContent, ///< the entry was extracted but its text is not in the expected form
    Failed, ///< anything else (out of memory, an internal library error)
};

/// The user-facing text of a status; the one place these texts live.
QString zipStatusText(ZipStatus status);

/// Result of an archive operation: a status and, when it is Ok, a value.
template<typename T>
struct ZipResult
{
    ZipStatus status = ZipStatus::Failed;
    T value {};

    bool ok() const { return status == ZipStatus::Ok; }
    QString errorText() const { return zipStatusText(status); }
};

/// An extracted entry: the stored name it was found under and its bytes.
struct ZipEntry
{
    QString name;
    QByteArray data;
};

/// Entries whose uncompressed size is declared or found above this are refused before
/// anything is allocated for them (a page is a few hundred kilobytes).
inline constexpr qint64 kMaxEntrySize = 256LL * 1024 * 1024;

/// Whether a reader that does not find the wanted name takes the archive's first entry.
enum class FirstEntryFallback { No, Yes };

/// Builds an in-memory ZIP archive holding one entry, compressed with Deflate level 6 and
/// encrypted with the traditional PKWARE scheme under password (one byte per character).
/// The entry name must be a plain file name: not empty, no '/' or '\'.
ZipResult<QByteArray> buildSingleEntryArchive(
    const QString &entryName, const QByteArray &content, const QString &password);

/// Opens archive with password and extracts the entry stored under entryName (exact,
/// case-sensitive). With FirstEntryFallback::Yes: when the file-name part (after the last
/// '/' or '\') of the first entry differs from entryName, the first entry is extracted under
/// its full stored name instead; when it equals entryName but no entry has exactly that
/// name, the first entry is taken as well.
ZipResult<ZipEntry> extractEntry(const QByteArray &archive, const QString &password,
    const QString &entryName, FirstEntryFallback fallback = FirstEntryFallback::No);

} // namespace vellix::archive
