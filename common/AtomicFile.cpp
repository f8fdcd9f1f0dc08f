#include "common/AtomicFile.h"

#include <QSaveFile>

namespace vellix {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // On a full disk Qt 6.4 may write short without an error, and commit() misses a failure
    // that only shows when the buffer is flushed; both would rename a cut file over the old one.
    const bool complete = file.write(bytes) == bytes.size();
    if (complete && file.flush() && file.commit())
        return true;
    if (error) {
        *error = complete
            ? file.errorString()
            : QStringLiteral("The file could not be written completely (is the disk full?)");
    }
    file.cancelWriting();
    return false;
}

} // namespace vellix
