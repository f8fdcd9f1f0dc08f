#include "common/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vellix {

Result<> writeFileAtomically(const QString &path, const QByteArray &bytes, FileAccess access)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result<>::failure(file.errorString());
    // The temporary file is narrowed before the first byte goes in, so a secret is never
    // readable by others, not even for the moment before the rename.
    if (access == FileAccess::OwnerOnly
        && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString why = file.errorString();
        file.cancelWriting();
        return Result<>::failure(why);
    }
    // On a full disk Qt 6.4 may write short without an error, and commit() misses a failure
    // that only shows when the buffer is flushed; both would rename a cut file over the old one.
    const bool complete = file.write(bytes) == bytes.size();
    if (complete && file.flush() && file.commit())
        return Result<>::success();
    const QString why = complete
        ? file.errorString()
        : u"The file could not be written completely (is the disk full?)"_s;
    file.cancelWriting();
    return Result<>::failure(why);
}

namespace {

// Writes everything and syncs the data, which is all a new file needs before it is linked.
Result<> writeAndSync(int fd, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Result<>::failure(n < 0 ? qt_error_string(errno)
                                           : u"The file could not be written "
                                             "completely (is the disk full?)"_s);
        at += n;
        left -= n;
    }
    if (::fdatasync(fd) != 0)
        return Result<>::failure(qt_error_string(errno));
    return Result<>::success();
}

Result<PendingFile> failed(int code)
{
    return Result<PendingFile>::failure(qt_error_string(code));
}

} // namespace

PendingFile::PendingFile(PendingFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_folderFd(std::exchange(other.m_folderFd, -1))
    , m_tempName(std::move(other.m_tempName))
{ }

PendingFile &PendingFile::operator=(PendingFile &&other) noexcept
{
    if (this != &other) {
        drop();
        m_fd = std::exchange(other.m_fd, -1);
        m_folderFd = std::exchange(other.m_folderFd, -1);
        m_tempName = std::move(other.m_tempName);
    }
    return *this;
}

PendingFile::~PendingFile()
{
    drop();
}

void PendingFile::drop()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // An unnamed file goes with its descriptor; a hidden temporary is removed by its name.
    if (m_folderFd >= 0) {
        if (!m_tempName.isEmpty())
            ::unlinkat(m_folderFd, m_tempName.constData(), 0);
        ::close(m_folderFd);
    }
    m_folderFd = -1;
    m_tempName.clear();
}

Result<PendingFile> PendingFile::write(const QString &folder, const QByteArray &bytes)
{
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // File systems without unnamed files say so in one of these ways.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return writeNamed(folder, bytes);
        return failed(errno);
    }
    PendingFile file;
    file.m_fd = fd;
    if (const Result<> written = writeAndSync(fd, bytes); !written.ok())
        return Result<PendingFile>::failure(written.text);
    return Result<PendingFile>::success(std::move(file));
}

Result<PendingFile> PendingFile::writeNamed(const QString &folder, const QByteArray &bytes)
{
    PendingFile file;
    file.m_folderFd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file.m_folderFd < 0)
        return failed(errno);
    // A name of our own rather than mkstemp's, so the file gets the mode any new file gets.
    for (int attempt = 0; file.m_fd < 0; ++attempt) {
        file.m_tempName
            = u".pending-%1.tmp"_s
                  .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                  .toLatin1();
        file.m_fd = ::openat(file.m_folderFd, file.m_tempName.constData(),
            O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (file.m_fd < 0 && (errno != EEXIST || attempt == 8)) {
            const int code = errno;
            file.m_tempName.clear();
            return failed(code);
        }
    }
    if (const Result<> written = writeAndSync(file.m_fd, bytes); !written.ok())
        return Result<PendingFile>::failure(written.text);
    return Result<PendingFile>::success(std::move(file));
}

PendingFile::Published PendingFile::publish(const QString &path)
{
    if (m_fd < 0)
        return Published::failure(Status::Failed, u"No file is pending"_s);
    const QByteArray target = QFile::encodeName(path);
    int result = 0;
    if (m_folderFd < 0) {
        // linkat() never replaces an existing entry.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        result
            = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW);
    } else {
        const char *temp = m_tempName.constData();
        result = ::renameat2(m_folderFd, temp, AT_FDCWD, target.constData(), RENAME_NOREPLACE);
        // Without the flag on this file system: a link, which never replaces either.
        if (result != 0 && errno == EINVAL) {
            result = ::linkat(m_folderFd, temp, AT_FDCWD, target.constData(), 0);
            if (result == 0)
                ::unlinkat(m_folderFd, temp, 0);
        }
    }
    if (result != 0) {
        const int code = errno;
        return Published::failure(
            code == EEXIST ? Status::NameTaken : Status::Failed, qt_error_string(code));
    }
    m_tempName.clear();
    drop();
    return Published::success();
}

FolderSync::FolderSync(FolderSync &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{ }

FolderSync &FolderSync::operator=(FolderSync &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FolderSync::~FolderSync()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<FolderSync> FolderSync::open(const QString &folder)
{
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Result<FolderSync>::failure(qt_error_string(errno));
    FolderSync opened;
    opened.m_fd = fd;
    return Result<FolderSync>::success(std::move(opened));
}

Result<> FolderSync::sync() const
{
    if (m_fd < 0)
        return Result<>::failure(u"No folder is open"_s);
    if (::fsync(m_fd) != 0)
        return Result<>::failure(qt_error_string(errno));
    return Result<>::success();
}

} // namespace vellix
