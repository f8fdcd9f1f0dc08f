#pragma once

#include <QByteArray>
#include <QString>

namespace vellix {

/// Replaces `path` with `bytes` through a temporary file in the same folder and a rename, so
/// a failed write (a full disk, a read-only folder) leaves the old file as it was. Returns
/// false with the reason in `error`.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace vellix
