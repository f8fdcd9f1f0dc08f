#include "common/AtomicFile.h"

#include <QSaveFile>

namespace vellix {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // Qt 6.4's commit() misses a write error that only shows when its buffer is flushed (a full
    // disk) and renames the cut file over the old one; flushing first catches it.
    const bool written
        = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    if (written && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    return false;
}

} // namespace vellix
