#pragma once

#include "scan/BatchStore.h"

#include <QHash>
#include <QObject>

#include <optional>

namespace vellix {
class Prompter;
}

namespace vellix::scan {

/// One row of the file list (`md1`): a "*.tif" file of the listed folder.
struct FileRow
{
    QString TiffFolder; ///< the listed folder with a trailing "/"
    QString FileName; ///< the file's name with its extension, never cut
    bool Select = false; ///< ticked by the user
    bool Posted = false; ///< a line of the current batch names this file (exact case)
};

/// The three index values of filing, as the boxes hold them.
struct IndexValues
{
    QString drawer;
    QString fileName;
    QString docName;
};

/// The index box a refused filing puts the focus into.
enum class IndexField { None, Drawer, FileName, DocName };

enum class FilingStatus {
    Filed, ///< the ticked pages are batch lines now
    NoBatch, ///< "Batch not selected." was shown
    NothingSelected, ///< "No Images Selected." was shown
    FolderMismatch, ///< the listed folder is not the batch folder; the warning was shown
    Cancelled, ///< the user answered Cancel
    IndexMissing, ///< drawer or file name empty; the message was shown; see focus
    ControlCharacter, ///< a value holds a tab, line break or other control character; the
                      ///< message was shown; see focus
    Refused, ///< over-long value or page name, or duplicate line; the message was shown;
             ///< nothing filed
    Failed, ///< the batch tables failed; the error was shown; nothing filed
};

struct FilingResult
{
    FilingStatus status = FilingStatus::Failed;
    int filed = 0;
    IndexField focus = IndexField::None;
};

/// Filing pages into the current batch: the file list of the browsed folder, ticking, the
/// batch lines of the current batch, Post to Batch, line edit and delete. Messages go through
/// the prompter; nothing here touches a widget. Lives on the window's thread.
class FilingController : public QObject
{
    Q_OBJECT

public:
    FilingController(BatchStore &store, Prompter &prompter, QObject *parent = nullptr);

    /// The current batch, or none. Reloads its lines (linesReset) and recomputes the Posted
    /// marks of the listed files; ticks are kept.
    void setBatch(const std::optional<BatchRow> &batch);
    const std::optional<BatchRow> &batch() const { return m_batch; }
    /// The current batch's folder, absolute, without a trailing "/"; empty without one.
    QString batchFolder() const;

    // File list ----------------------------------------------------------------------------
    /// Asks the next fill() to rebuild even when the folder is unchanged (`RefillRequested`).
    void requestRefill() { m_refillRequested = true; }
    bool refillRequested() const { return m_refillRequested; }
    /// Rebuilds the list from folder's "*.tif" files (sorted by name without case) unless no
    /// refill was requested and the folder is the one listed. Posted marks are computed
    /// against the current batch's lines; ticks are lost. True when rebuilt (filesReset).
    bool fill(const QString &folder);
    /// The listed folder with a trailing "/"; empty before the first fill.
    const QString &listedFolder() const { return m_listedFolder; }
    const QList<FileRow> &files() const { return m_files; }
    /// True when a batch with a folder is current and the listed folder is that folder.
    bool folderMatchesBatch() const;
    /// The row to show after a fill: the first page of the last scan (row filesBeforeScan,
    /// counted from 0) when the run left more than one file before it and the list has that
    /// row; else the first row; -1 for an empty list.
    int rowAfterFill(int filesBeforeScan) const;

    /// Ticks or unticks a file. Ticking a Posted file shows "This record is already
    /// Posted..." and leaves it unticked (false).
    bool setSelected(int row, bool selected);
    /// Select All / UnSelect All; Posted files stay unticked.
    void selectAll(bool selected);
    int selectedCount() const;
    /// The ticked files' names in list order.
    QStringList selectedFiles() const;

    // Filing -------------------------------------------------------------------------------
    /// Post to Batch: files the ticked pages under the three values (right-trimmed) as lines
    /// of the current batch in one transaction, then marks them Posted and unticks them.
    FilingResult postSelected(const IndexValues &values, const QString &scannerName);

    // Lines --------------------------------------------------------------------------------
    /// Reads the current batch's lines again (linesReset). False after an error, which was shown.
    bool reloadLines();
    const QList<BatchLine> &lines() const { return m_lines; }
    /// The line of the current batch whose page name is the file's name; -1 when none.
    int lineOfFile(int fileRow) const;
    /// The file row whose name is the line's page name; -1 when none.
    int fileOfLine(int lineRow) const;
    /// True when the line names a page file that is not in the batch folder (painted red).
    bool lineFileMissing(int lineRow) const;
    /// Asks, then deletes the line and clears its file's Posted mark. True when deleted.
    bool deleteLine(int lineRow);
    /// Changes a line's index values (right-trimmed). False when refused or failed (shown); a
    /// value with a control character is refused before anything is written.
    bool editLine(int lineRow, const IndexValues &values);

signals:
    void filesReset();
    void fileChanged(int row);
    void linesReset();

private:
    void markPosted();
    bool showStoreError(const BatchStoreResult &result);
    IndexField refuseControlCharacters(const IndexValues &values);
    void indexLines();
    void indexFiles();

    BatchStore &m_store;
    Prompter &m_prompter;
    std::optional<BatchRow> m_batch;
    QList<BatchLine> m_lines;
    QList<FileRow> m_files;
    // Name to row, the first of its name, so that matching files with lines stays linear.
    QHash<QString, int> m_lineOfTiff;
    QHash<QString, int> m_fileOfName;
    QString m_listedFolder;
    bool m_refillRequested = true;
};

} // namespace vellix::scan
