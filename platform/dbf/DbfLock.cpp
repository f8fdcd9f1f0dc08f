#include "platform/dbf/DbfLock_p.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vellix::dbf::detail {

using namespace Qt::StringLiterals;

namespace {

QString errnoText(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

bool setLock(int fd, int byte, short type, int *err)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    fl.l_pid = 0; // required by F_OFD_SETLK
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return true;
    *err = errno;
    return false;
}

} // namespace

SidecarLock::~SidecarLock()
{
    close();
}

SidecarLock::Result SidecarLock::open(const QString &path, QString *error)
{
    close();
    const QByteArray native = path.toLocal8Bit();
    m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd >= 0)
        return Result::Ok;
    const int e = errno;
    if (e != EROFS && e != EACCES && e != EPERM) {
        *error = u"cannot open the lock file %1: %2"_s.arg(path, errnoText(e));
        return Result::Error;
    }
    m_readOnly = true;
    m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    return Result::Ok;
}

void SidecarLock::close()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases every lock of this open file description
    m_fd = -1;
    m_readOnly = false;
}

SidecarLock::Result SidecarLock::lock(int byte, bool write, QString *error)
{
    if (m_fd < 0)
        return Result::Ok; // read-only folder without a lock file: nobody can write anyway
    // A descriptor opened for reading cannot hold a write lock. In a read-only folder nobody
    // writes, so a read lock is enough: it still meets an exclusive holder elsewhere.
    const short type = (write && !m_readOnly) ? F_WRLCK : F_RDLCK;
    int err = 0;
    if (setLock(m_fd, byte, type, &err))
        return Result::Ok;
    if (err == EAGAIN || err == EACCES)
        return Result::Conflict;
    *error = u"cannot lock the table: %1"_s.arg(errnoText(err));
    return Result::Error;
}

void SidecarLock::unlock(int byte)
{
    if (m_fd < 0)
        return;
    int err = 0;
    setLock(m_fd, byte, F_UNLCK, &err);
}

} // namespace vellix::dbf::detail
