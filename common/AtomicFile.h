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

/// A new file whose bytes are on disk before it has a name: written and synced in its folder
/// under no name (or a hidden temporary one where the file system has no unnamed files), then
/// published under its name, which it never takes from an existing file. Dropped unpublished,
/// it leaves nothing behind. The slow part (writing and syncing) needs no name, so it can run
/// while the name is still being decided elsewhere. Failures carry the system's text alone;
/// the caller names the file.
class PendingFile
{
public:
    enum class Status {
        Ok,
        Failed,
        NameTaken, ///< publish(): an entry of that name exists; the file stays pending
    };
    using Published = Result<None, Status>;

    PendingFile() = default;
    PendingFile(PendingFile &&other) noexcept;
    PendingFile &operator=(PendingFile &&other) noexcept;
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile();

    /// Writes `bytes` to a new file in `folder` and syncs them to disk.
    static Result<PendingFile> write(const QString &folder, const QByteArray &bytes);
    /// The same through a hidden temporary name, as on file systems without unnamed files.
    static Result<PendingFile> writeNamed(const QString &folder, const QByteArray &bytes);

    bool isPending() const { return m_fd >= 0; }
    /// Gives the file its name: `path` in the folder it was written in. After Ok it is no
    /// longer pending. The new name is on disk only after FolderSync::sync().
    Published publish(const QString &path);

private:
    void drop();

    int m_fd = -1;
    // A hidden temporary is known by its name in the folder held open, wherever it moves.
    int m_folderFd = -1;
    QByteArray m_tempName;
};

/// A folder held open to sync its entries to disk: names published in it survive a crash once
/// sync() has returned Ok, one call for every name published before it. Held by its
/// descriptor, it stays the same folder when it is renamed.
class FolderSync
{
public:
    FolderSync() = default;
    FolderSync(FolderSync &&other) noexcept;
    FolderSync &operator=(FolderSync &&other) noexcept;
    FolderSync(const FolderSync &) = delete;
    FolderSync &operator=(const FolderSync &) = delete;
    ~FolderSync();

    static Result<FolderSync> open(const QString &folder);
    bool isOpen() const { return m_fd >= 0; }
    Result<> sync() const;

private:
    int m_fd = -1;
};

} // namespace vellix
