#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace vellix {

/// Who may read a file once it is written.
enum class FileAccess {
    Usual, ///< a new file gets the usual mode (0666 less the umask); a replaced one keeps its mode
    OwnerOnly, ///< mode 0600 whatever the file had before: the file holds a secret
};

/// Replaces `path` with `bytes` through a temporary file in the same folder and a rename, so
/// a failed write (a full disk, a read-only folder) leaves the old file as it was. A failure
/// carries the reason as its text.
Result<> writeFileAtomically(
    const QString &path, const QByteArray &bytes, FileAccess access = FileAccess::Usual);

} // namespace vellix
