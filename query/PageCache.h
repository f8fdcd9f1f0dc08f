#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vellix::query {

/// The numbers a page is known by in its manifest: what the page cache names its file after.
struct PageKey
{
    int manifestNumber = 0;
    int manDocNum = 0; ///< the document's number inside its manifest
    int pageNumber = 0;
};

/// "M" + manifest + "D" + document + "P" + page, each at least four digits, left-filled with
/// "0" and never cut: manifest 12, document 3, page 1 give "M0012D0003P0001".
QString cacheBaseName(const PageKey &key);
/// The cache file's name: the base name and ".zip".
QString cacheFileName(const PageKey &key);

/// The free bytes the program folder's drive must exceed for a page to be cached.
inline constexpr qint64 kCacheMinFreeBytes = 20'000'000;

/// Whether a fetched page may be cached: a writable program folder and more than
/// kCacheMinFreeBytes free. -1 (the measurement failed) never allows a write.
bool mayWriteCache(bool programFolderWritable, qint64 freeBytes);

/// The cache folder of an offline database file, named after the file without its extension:
/// each local store has its own (the local login gives a local database "QueryCache/Local/"
/// and its name), so two stores' pages of the same manifest, document and page numbers never
/// meet.
QString offlineFileCacheFolder(const QString &programFolder, const QString &offlineFile);

/// How a page archive failed to give a page.
enum class PageStatus {
    Ok,
    NotFound, ///< the archive holds no entry: "Image Not Found..."
    ArchiveFailed, ///< damaged, or no password opens it; the text is the archive's
    DecodeFailed, ///< the entry is not an image the kit can read
    Failed, ///< the store could not be asked; the text is its error
};

/// A page taken from its archive: the entry's name and the decoded image.
struct ArchivePage
{
    QString entryName;
    QImage image;
};

/// Opens a page archive as decodePageArchive() does and tells which entry the page came from.
Result<ArchivePage, PageStatus> decodeArchivePage(
    const QByteArray &archive, const QStringList &passwords, const QString &tiffName);

/// Opens a page archive with the first of passwords that opens it, takes the entry
/// TiffName (blanks removed) + ".tif", or the first entry when its file name differs (letter
/// case counts), and decodes the TIFF page. A failure under every password reports the first
/// password's.
Result<QImage, PageStatus> decodePageArchive(
    const QByteArray &archive, const QStringList &passwords, const QString &tiffName);

/// The on-disk page cache of one query window: page archives kept byte for byte as fetched,
/// one file per page in one folder. Files are used as they are, never refreshed.
class PageCache
{
public:
    /// The bytes available on the drive holding a folder; -1 when they cannot be measured.
    using FreeBytesProbe = std::function<qint64(const QString &folder)>;

    enum class WriteStatus {
        Ok,
        Skipped, ///< the write rule does not allow it; nothing was touched
        Failed, ///< nothing was left behind; the text is the status-bar line
    };

    /// probe measures programFolder before each write; by default DriveFreeSpace.
    PageCache(QString folder, QString programFolder, bool programFolderWritable,
        FreeBytesProbe probe = {});

    const QString &folder() const { return m_folder; }
    QString pathOf(const PageKey &key) const;

    /// The cached page, decoded; nothing when the page is not cached. A cache file that cannot
    /// be read, opened or decoded is deleted (when the program folder is writable) and counts
    /// as not cached, so the page is fetched again.
    std::optional<QImage> read(
        const PageKey &key, const QStringList &passwords, const QString &tiffName) const;

    /// Whether the page's cache file opens under one of passwords (an archive without entries
    /// included: the database holds the same bytes). No image is decoded. A file that is cut,
    /// cannot be read or that no password opens is deleted as `read` deletes it and counts as
    /// not cached, so the page is fetched again.
    bool holds(const PageKey &key, const QStringList &passwords, const QString &tiffName) const;

    /// Removes a cache file that gave no page when read as `read` (the bytes it held then), so
    /// that the page is fetched again; a file written again since is left alone.
    static void dropDamaged(const QString &path, const QByteArray &read);

    /// Keeps a fetched archive, unchanged, when the write rule allows it with the free bytes
    /// measured now. Written through a temporary file and a rename: a failed write leaves no
    /// file of the page.
    Result<None, WriteStatus> store(const PageKey &key, const QByteArray &archive) const;

private:
    QString m_folder;
    QString m_programFolder;
    bool m_writable = false;
    FreeBytesProbe m_probe;
};

} // namespace vellix::query
