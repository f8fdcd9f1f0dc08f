#pragma once

#include <QString>

namespace vellix::dbf::detail {

// Open-file-description locks on a sidecar file next to the table. The table itself is replaced
// by a rename at every write, so a lock on it would not outlive the first post. OFD locks belong
// to the open file, so two opens in one process exclude each other as two processes do.
// Byte 0: held for as long as the table is open (write = exclusive, read = shared).
// Byte 1: held by a shared holder for the span of one post.
class SidecarLock
{
public:
    enum class Result { Ok, Conflict, Error };

    SidecarLock() = default;
    ~SidecarLock();
    SidecarLock(const SidecarLock &) = delete;
    SidecarLock &operator=(const SidecarLock &) = delete;

    // Opens or makes the lock file. In a folder that cannot be written it falls back to reading
    // an existing lock file, or to no lock file at all; readOnly() then tells.
    Result open(const QString &path, QString *error);
    void close();
    bool readOnly() const { return m_readOnly; }

    Result lock(int byte, bool write, QString *error);
    void unlock(int byte);

private:
    int m_fd = -1;
    bool m_readOnly = false;
};

} // namespace vellix::dbf::detail
