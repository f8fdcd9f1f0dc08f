#include "common/Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <cmath>
#include <limits>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace vellix {

#if defined(__x86_64__) || defined(__i386__)
// Rounded totals must come out as they always have; that needs the x87 80-bit format.
static_assert(std::numeric_limits<long double>::digits == 64, "long double is not x87 extended");
#endif

long double RoundCentsWhole(long double value)
{
    return std::trunc((value + 0.006L) * 100.0L);
}

double RoundCents(double value)
{
    return static_cast<double>(RoundCentsWhole(value) * 0.01L);
}

QString PadLeftZeros(const QString &text, int length)
{
    if (text.size() >= length)
        return text;
    return QString(length - text.size(), u'0') + text;
}

QString FormatCount(qint64 value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value);
}

bool DriveFreeSpace(const QString &folder, qint64 &freeBytes, qint64 &totalBytes)
{
    freeBytes = -1;
    totalBytes = -1;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    struct statvfs fs
    {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return false;
    freeBytes = static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize);
    totalBytes = static_cast<qint64>(fs.f_blocks) * static_cast<qint64>(fs.f_frsize);
    return true;
}

bool DriveIsReadOnly(const QString &folder)
{
    if (folder.isEmpty())
        return true;
    const QByteArray probe = QFile::encodeName(QDir(folder).filePath(u"_$.$$$"_s));
    // O_TRUNC overwrites a probe left by an earlier failed delete; O_NOFOLLOW keeps a link
    // planted under the probe's name from truncating some other file.
    const int fd
        = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return true;
    const bool closed = ::close(fd) == 0;
    const bool deleted = ::unlink(probe.constData()) == 0;
    return !(closed && deleted);
}

QString LocalComputerName()
{
    return QSysInfo::machineHostName();
}

QString CurrentWindowsUser()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 1024;
    for (int attempt = 0; attempt < 8; ++attempt, size *= 2) {
        std::vector<char> buffer(static_cast<size_t>(size));
        struct passwd entry
        {
        };
        struct passwd *found = nullptr;
        const int rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE)
            continue;
        if (rc != 0 || found == nullptr || found->pw_name == nullptr || *found->pw_name == '\0')
            break;
        return QString::fromLocal8Bit(found->pw_name);
    }
    return u"Unknown"_s;
}

QString LocalIpAddress()
{
    // The system's own list rather than Qt Network's, which would load that library and a
    // dozen of its own at every start of the program for one address.
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return QString();
    QString found;
    for (const ifaddrs *entry = list; entry && found.isEmpty(); entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET
            || !(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const in_addr address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address, text, sizeof text))
            found = QString::fromLatin1(text);
    }
    freeifaddrs(list);
    return found;
}

namespace {

bool hasWildcard(const QString &name)
{
    return name.contains(u'*') || name.contains(u'?');
}

// "*" any run, "?" one character, case-insensitive as file patterns have always been here.
bool wildcardMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size()
            && (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// Qt 6.4 reports success when it cannot set up the home trash, having moved the file to
// "./files" under the current folder instead. Making the data folder first avoids that in the
// usual case (a fresh account has no ~/.local/share), and a relative result is undone.
bool moveToTrash(const QString &path)
{
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return false;
    if (QDir::isAbsolutePath(inTrash))
        return true;
    QFile::rename(inTrash, path);
    QFile::remove(QDir(u"info"_s).filePath(QFileInfo(inTrash).fileName() + u".trashinfo"_s));
    QDir().rmdir(u"files"_s); // only when empty
    QDir().rmdir(u"info"_s);
    return false;
}

// A trailing ".*" also matches names without an extension, so "*.*" means every file.
bool fileNameMatches(const QString &pattern, const QString &name)
{
    if (wildcardMatch(pattern, name))
        return true;
    return pattern.endsWith(QLatin1String(".*")) && wildcardMatch(pattern.chopped(2), name);
}

} // namespace

bool DeleteToRecycleBin(const QString &pathOrPattern)
{
    if (pathOrPattern.isEmpty())
        return false;
    const QFileInfo info(pathOrPattern);
    if (info.exists() || info.isSymLink() || !hasWildcard(info.fileName()))
        return moveToTrash(pathOrPattern);

    const QDir dir = info.dir();
    if (!dir.exists())
        return false;
    const QString pattern = info.fileName();
    const QFileInfoList entries
        = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool allMoved = true;
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() || !fileNameMatches(pattern, entry.fileName()))
            continue;
        if (!moveToTrash(entry.filePath()))
            allMoved = false;
    }
    return allMoved;
}

bool IsEmailPartValid(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
            || (u >= u'0' && u <= u'9') || u == u'-' || u == u'.' || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

bool IsValidEmail(const QString &text)
{
    const qsizetype at = text.indexOf(u'@');
    if (at < 0)
        return false;
    const QString local = text.left(at);
    const QString domain = text.mid(at + 1);
    if (local.isEmpty() || domain.isEmpty())
        return false;
    const qsizetype dot = domain.indexOf(u'.');
    if (dot < 0 || domain.size() - dot - 1 < 2)
        return false;
    return IsEmailPartValid(local) && IsEmailPartValid(domain);
}

} // namespace vellix
