/*
 * Appends timestamped lines to a text file under the program folder. Once the file reaches
 * kMaxFileBytes it becomes the one old file. One mutex covers the enabled flag and the whole of
 * write(), so lines from two threads never interleave and the size check stays together with the
 * append.
 */
#include "platform/scankit/ScanLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

namespace {

const QLatin1String kFileName("ScanLog.txt");
const QLatin1String kOldFileName("ScanLog.old.txt");

} // namespace

// Only the path is fixed here; the folder is created on the first write that is enabled.
ScanLog::ScanLog(const QString &programFolder)
    : m_folder(QDir(programFolder).filePath(u"ScanLog2"_s))
{ }

QString ScanLog::folder() const
{
    return m_folder;
}

QString ScanLog::filePath() const
{
    return QDir(m_folder).filePath(kFileName);
}

void ScanLog::setEnabled(bool enabled)
{
    QMutexLocker lock(&m_mutex);
    m_enabled = enabled;
}

bool ScanLog::isEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_enabled;
}

ImageResult ScanLog::write(const QString &line)
{
    QMutexLocker lock(&m_mutex);
    // A log that is off reports success, so callers need not check whether logging is on.
    if (!m_enabled)
        return ImageResult::success();
    if (!QDir().mkpath(m_folder))
        return ImageResult::of(ImageStatus::WriteFailed, m_folder);
    const QString path = filePath();
    // A missing file has size 0. The file turns over only once it has reached the limit, so it can
    // pass the limit by one line.
    if (QFileInfo(path).size() >= kMaxFileBytes) {
        const QString oldPath = QDir(m_folder).filePath(kOldFileName);
        // The old file is removed first because QFile::rename fails when the target exists; the
        // result of the removal itself is not checked.
        QFile::remove(oldPath);
        if (!QFile::rename(path, oldPath))
            return ImageResult::of(ImageStatus::WriteFailed, oldPath);
    }
    QString text = line;
    // Line breaks become blanks so each entry stays on one line of the file.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Local time, to the millisecond.
    const QByteArray bytes = (QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s)
        + QLatin1Char(' ') + text + QLatin1Char('\n'))
                                 .toUtf8();
    QFile file(path);
    // A log is only ever appended to; a cut last line is all a failure can leave.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size()
        || !file.flush())
        return ImageResult::of(
            ImageStatus::WriteFailed, path + QLatin1String(": ") + file.errorString());
    return ImageResult::success();
}

} // namespace vellix::scankit
