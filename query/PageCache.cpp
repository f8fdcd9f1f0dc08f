/*
 * Names, reads, checks and writes a query window's cached page archives, and opens such archives
 * under a list of passwords. Files are named from the page's manifest, document and page numbers.
 * A file that fails to give its page is deleted when the program folder is writable, so the page
 * is fetched again. A write happens only when the program folder is writable and its drive has
 * more than kCacheMinFreeBytes free, measured through the probe at each write.
 */
#include "query/PageCache.h"

#include "common/AtomicFile.h"
#include "common/Utils.h"
#include "platform/archive/PageArchive.h"
#include "platform/scankit/PageFile.h"
#include "query/QueryTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

using Decoded = Result<QImage, PageStatus>;

QString padded(int number)
{
    return PadLeftZeros(QString::number(number), 4);
}

qint64 measuredFreeBytes(const QString &folder)
{
    qint64 freeBytes = -1;
    qint64 totalBytes = -1;
    // A failed measurement gives -1, which mayWriteCache always refuses.
    return DriveFreeSpace(folder, freeBytes, totalBytes) ? freeBytes : -1;
}

Decoded decodeEntry(const QByteArray &tiff)
{
    Result<QImage, scankit::ImageStatus> image = scankit::decodePageImage(tiff);
    if (!image)
        return Decoded::failure(PageStatus::DecodeFailed, image.text);
    return Decoded::success(std::move(image.value));
}

// The whole file; empty when it cannot be read.
QByteArray wholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // A read that stops part-way counts as unreadable rather than giving a cut archive.
    return file.error() == QFileDevice::NoError ? bytes : QByteArray();
}

} // namespace

QString cacheBaseName(const PageKey &key)
{
    return u"M"_s + padded(key.manifestNumber) + u"D"_s + padded(key.manDocNum) + u"P"_s
        + padded(key.pageNumber);
}

QString cacheFileName(const PageKey &key)
{
    return cacheBaseName(key) + u".zip"_s;
}

bool mayWriteCache(bool programFolderWritable, qint64 freeBytes)
{
    // The limit is exclusive: exactly 20,000,000 free bytes refuses the write.
    return programFolderWritable && freeBytes > kCacheMinFreeBytes;
}

QString offlineFileCacheFolder(const QString &programFolder, const QString &offlineFile)
{
    // completeBaseName drops only the last extension: "data/north.db" gives
    // "QueryCache/Offline/north".
    return QDir(programFolder)
        .filePath(u"QueryCache/Offline/"_s + QFileInfo(offlineFile).completeBaseName());
}

Result<ArchivePage, PageStatus> decodeArchivePage(
    const QByteArray &archive, const QStringList &passwords, const QString &tiffName)
{
    using Page = Result<ArchivePage, PageStatus>;
    std::optional<archive::ZipResult<archive::ZipEntry>> first;
    for (const QString &password : passwords) {
        auto entry
            = archive::extractPage(archive, password, tiffName, archive::FirstEntryFallback::Yes);
        // A missing entry ends the search at once, and no further password is tried.
        if (entry.status == archive::ZipStatus::NotFound)
            return Page::failure(PageStatus::NotFound, texts::imageNotFound());
        if (entry.ok()) {
            Decoded image = decodeEntry(entry.value.data);
            // A decode failure is returned straight away with its DecodeFailed status and text.
            if (!image)
                return image.as<ArchivePage>();
            return Page::success({std::move(entry.value.name), std::move(image.value)});
        }
        // The traditional encryption's one check byte passes a wrong password now and then,
        // which then shows as damage: the next password is tried either way.
        if (!first)
            first = std::move(entry);
    }
    // With no passwords nothing was tried, and the failure reads as a bad password.
    const QString why
        = first ? first->errorText() : archive::zipStatusText(archive::ZipStatus::BadPassword);
    return Page::failure(PageStatus::ArchiveFailed, why);
}

Result<QImage, PageStatus> decodePageArchive(
    const QByteArray &archive, const QStringList &passwords, const QString &tiffName)
{
    Result<ArchivePage, PageStatus> page = decodeArchivePage(archive, passwords, tiffName);
    if (!page)
        return page.as<QImage>();
    return Decoded::success(std::move(page.value.image));
}

PageCache::PageCache(
    QString folder, QString programFolder, bool programFolderWritable, FreeBytesProbe probe)
    : m_folder(std::move(folder))
    , m_programFolder(std::move(programFolder))
    , m_writable(programFolderWritable)
    , m_probe(probe ? std::move(probe) : FreeBytesProbe(measuredFreeBytes))
{ }

QString PageCache::pathOf(const PageKey &key) const
{
    return QDir(m_folder).filePath(cacheFileName(key));
}

std::optional<QImage> PageCache::read(
    const PageKey &key, const QStringList &passwords, const QString &tiffName) const
{
    const QString path = pathOf(key);
    // An empty folder means no cache, whatever file the path names.
    if (m_folder.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    const QByteArray archive = wholeFile(path);
    if (!archive.isEmpty()) {
        Decoded page = decodePageArchive(archive, passwords, tiffName);
        if (page.ok())
            return std::move(page.value);
    }
    // A cut or damaged file would fail every time; without it the page comes from the
    // database again and is cached anew.
    if (m_writable)
        QFile::remove(path);
    return std::nullopt;
}

bool PageCache::holds(
    const PageKey &key, const QStringList &passwords, const QString &tiffName) const
{
    const QString path = pathOf(key);
    if (m_folder.isEmpty() || !QFile::exists(path))
        return false;
    const QByteArray archive = wholeFile(path);
    if (!archive.isEmpty()) {
        for (const QString &password : passwords) {
            const auto entry = archive::extractPage(
                archive, password, tiffName, archive::FirstEntryFallback::Yes);
            // Opening is enough: no image is decoded, and an archive without the entry also counts
            // as held.
            if (entry.ok() || entry.status == archive::ZipStatus::NotFound)
                return true;
        }
    }
    // Unlike read, this drops the file through dropDamaged, so a file written again since this
    // read is kept.
    if (m_writable)
        dropDamaged(path, archive);
    return false;
}

void PageCache::dropDamaged(const QString &path, const QByteArray &read)
{
    QFile file(path);
    // Comparing the current bytes with those read leaves alone a file that was replaced in the
    // meantime.
    if (file.open(QIODevice::ReadOnly) && file.readAll() == read) {
        file.close();
        QFile::remove(path);
    }
}

Result<None, PageCache::WriteStatus> PageCache::store(
    const PageKey &key, const QByteArray &archive) const
{
    using Stored = Result<None, WriteStatus>;
    // The probe runs on every store, so free space is judged at the moment of writing, and a skip
    // leaves no text.
    if (m_folder.isEmpty() || !mayWriteCache(m_writable, m_probe(m_programFolder)))
        return Stored {WriteStatus::Skipped, {}, {}};
    const Result<> written = writeFileAtomically(pathOf(key), archive);
    if (!written)
        return Stored::failure(WriteStatus::Failed, texts::pageNotCached(written.text));
    return Stored::success();
}

} // namespace vellix::query
