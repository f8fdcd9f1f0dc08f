#include "common/AtomicFile.h"

#include <QSaveFile>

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
        : QStringLiteral("The file could not be written completely (is the disk full?)");
    file.cancelWriting();
    return Result<>::failure(why);
}

} // namespace vellix
