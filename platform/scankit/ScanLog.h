#pragma once

#include "platform/scankit/ImageResult.h"

#include <QMutex>
#include <QString>

namespace vellix::scankit {

/// The scanning kit's log: lines appended, each with its date and time, to "ScanLog.txt" in the
/// folder "ScanLog2" of the program folder. Off until switched on. Safe to use from the scanner
/// run's thread and the window's thread at once.
class ScanLog
{
public:
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;

    explicit ScanLog(const QString &programFolder);

    /// The log folder: the program folder + "ScanLog2".
    QString folder() const;
    /// The file the next line goes to.
    QString filePath() const;

    void setEnabled(bool enabled);
    bool isEnabled() const;

    /// Appends one line (CR and LF inside it become blanks). Creates the folder when missing.
    /// When the file has reached kMaxFileBytes it is first renamed to "ScanLog.old.txt",
    /// replacing the older one, so the log never grows without end. Switched off: writes
    /// nothing and returns Ok.
    [[nodiscard]] ImageResult write(const QString &line);

private:
    const QString m_folder;
    mutable QMutex m_mutex;
    bool m_enabled = false;
};

} // namespace vellix::scankit
