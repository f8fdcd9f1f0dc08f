#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vellix::scan {

/// One batch (`UpLoadHeader` row).
struct BatchRow
{
    int BatchId = 0;
    QString BatchName;
    /// As stored: relative to the program folder when the folder lies under it ("." for the
    /// program folder itself), else absolute; "/" separators, no trailing one. Empty: no folder.
    QString BatchFolder;
    QDateTime DateCreated;
    QDateTime DatePosted; ///< null while the batch is unposted
    /// Given before the batch's host transaction and recorded with its manifest there, so a
    /// batch whose posting may have committed is found on the host instead of sent again.
    /// Empty until the first Post to DB.
    QString PostingKey;
    qint64 PostingCustomer = 0; ///< the customer the key was given for

    bool posted() const { return DatePosted.isValid(); }
    /// Unposted, but a posting with its key was sent: the host may hold it.
    bool postingPending() const { return !posted() && !PostingKey.isEmpty(); }
    bool hasName() const { return !BatchName.isEmpty(); }
    bool hasFolder() const { return !BatchFolder.isEmpty(); }
};

/// One batch line (`UpLoadDetail` row): a page file filed under a drawer, file name and
/// document name.
struct BatchLine
{
    int Upload2Id = 0;
    QString FileDrawer;
    QString FileName;
    QString DocName;
    QString TiffName; ///< the page file's name within the batch folder, with ".tif"
    QString Scanner;
    int UpLoad1Id = 0;
    QDateTime DateCreated;
    // Work columns of posting; empty until posting fills them.
    std::optional<int> ManifestDocsId;
    std::optional<int> Pages1;
    std::optional<int> Group1;
    std::optional<int> DocNum;
};

enum class BatchStoreStatus {
    Ok,
    LockHeld, ///< another instance of the program has the batch tables open
    CannotOpen, ///< the file cannot be created or opened, or its tables cannot be created
    DiskFull, ///< the disk holding the program folder is full
    TooLong, ///< a value is longer than its column; nothing was written
    Duplicate, ///< a line with the same four index values exists in the batch; nothing written
    NotFound, ///< no batch or line with that id
    NotOpen, ///< open() was not called or failed
    Failed, ///< the database reported an error; nothing was written
    PostingPending, ///< the batch's last posting was not confirmed; its lines stay as sent
};

struct BatchStoreResult
{
    BatchStoreStatus status = BatchStoreStatus::Ok;
    QString column; ///< TooLong: the column; Duplicate: the page file's name
    QString detail; ///< the value refused, or the database's own text
    int limit = 0; ///< TooLong: the column's width

    bool ok() const { return status == BatchStoreStatus::Ok; }
    /// The text to show the user; empty for Ok.
    QString errorText() const;
};

/// The batch tables `UpLoadHeader` and `UpLoadDetail` in "Batches.sqlite" in the program
/// folder, held by one program instance at a time (a lock file beside it).
///
/// Every write is one transaction; an over-long value is refused before anything is written.
/// Batch lines are unique per batch on drawer, file name, document name and page name,
/// compared without case. Text values are stored right-trimmed.
class BatchStore
{
public:
    static constexpr int kNameWidth = 80; ///< BatchName, BatchFolder, FileDrawer, FileName, DocName
    static constexpr int kTiffNameWidth = 100; ///< TiffName, Scanner
    static constexpr int kHostFolderWidth = 100; ///< the host's BatchFolder, absolute path
    static constexpr int kHostPageNameWidth = 6; ///< the host's TiffName, see pageName()

    /// The host's name of a page: the file name without its ".tif" (any case).
    static QString pageName(const QString &tiffName);
    /// True when the page name fits the host's column.
    static bool pageNameFits(const QString &tiffName);

    explicit BatchStore(QString programFolder);
    ~BatchStore();
    BatchStore(const BatchStore &) = delete;
    BatchStore &operator=(const BatchStore &) = delete;

    /// "Batches.sqlite"
    static QString fileName();
    QString filePath() const;
    const QString &programFolder() const { return m_programFolder; }

    /// Takes the one-user lock, then opens the file, creating the tables when missing.
    /// LockHeld when another instance has them.
    [[nodiscard]] BatchStoreResult open();
    bool isOpen() const;
    /// Closes the file and releases the lock. When every batch is posted (or there is none)
    /// the file is deleted, so the next opening starts again at batch id 1. droppedFile
    /// (when given) tells whether that happened.
    BatchStoreResult close(bool *droppedFile = nullptr);

    // Batches, in table order (by BatchId).
    [[nodiscard]] BatchStoreResult batches(QList<BatchRow> &rows) const;
    [[nodiscard]] BatchStoreResult batch(int batchId, BatchRow &row) const;
    /// A new unposted batch; batchId receives its id. The name is right-trimmed.
    [[nodiscard]] BatchStoreResult createBatch(
        const QString &name, const QDateTime &dateCreated, int &batchId);
    [[nodiscard]] BatchStoreResult renameBatch(int batchId, const QString &name);
    /// Stores an absolute folder in the stored form (see BatchRow::BatchFolder); over 80
    /// characters in that form is refused. An empty folder clears it.
    [[nodiscard]] BatchStoreResult setBatchFolder(int batchId, const QString &folder);
    /// Deletes the batch and all its lines in one transaction.
    [[nodiscard]] BatchStoreResult deleteBatch(int batchId);
    /// Stores the batch's posting key and the customer it is for, durably, before anything is
    /// sent; NotFound when the batch is gone or posted.
    [[nodiscard]] BatchStoreResult setPostingKey(
        int batchId, const QString &key, qint64 customerId);
    [[nodiscard]] BatchStoreResult markPosted(int batchId, const QDateTime &datePosted);
    /// After a posting: the batch's DatePosted and the work columns of the lines given, in one
    /// transaction (all or none).
    [[nodiscard]] BatchStoreResult recordPosting(
        int batchId, const QDateTime &datePosted, const QList<BatchLine> &lines);

    /// The stored form of an absolute folder, and back. Both leave an empty text empty.
    QString storedFolder(const QString &absoluteFolder) const;
    QString absoluteFolder(const QString &storedFolder) const;

    // Lines of one batch, in the order drawer, file name, document name, page name (without
    // case), then by id.
    [[nodiscard]] BatchStoreResult lines(int batchId, QList<BatchLine> &rows) const;
    [[nodiscard]] BatchStoreResult lineCount(int batchId, int &count) const;
    /// Adds the lines in one transaction (all or none); each line's Upload2Id is set. Index
    /// values are right-trimmed first. A line equal to an existing line of its batch (or to
    /// another of the new ones) gives Duplicate naming its page file.
    [[nodiscard]] BatchStoreResult addLines(QList<BatchLine> &newLines);
    /// Changes a line's three index values (right-trimmed); Duplicate when another line of the
    /// batch already has the result.
    [[nodiscard]] BatchStoreResult updateLineIndex(
        int upload2Id, const QString &drawer, const QString &fileName, const QString &docName);
    /// Writes the four work columns of posting.
    [[nodiscard]] BatchStoreResult updateLineWork(const BatchLine &line);
    [[nodiscard]] BatchStoreResult deleteLine(int upload2Id);

private:
    struct Private;
    QString m_programFolder;
    std::unique_ptr<Private> d;
};

} // namespace vellix::scan
