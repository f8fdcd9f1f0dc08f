#pragma once

#include "scan/BatchStore.h"

#include <QObject>

#include <optional>

namespace vellix {
class Prompter;
}

namespace vellix::scan {

/// What the enabling rules allow for the current batch.
struct BatchEnabling
{
    bool scan = false;
    bool setFolder = false;
    bool deleteBatch = false;
    bool edit = false;
    bool upload = false; ///< by the rules; the window also keeps it off while a posting runs
    bool scanTabs = false; ///< "&Scans" and "Full Page" visible
};

/// The batch list of the batch window: opening and closing the batch tables, the current
/// batch, the enabling rules, and New, Edit, Set Folder and Delete. Messages go through the
/// prompter; nothing here touches a widget.
class BatchController : public QObject
{
    Q_OBJECT

public:
    BatchController(BatchStore &store, Prompter &prompter, QObject *parent = nullptr);

    /// Opens the batch tables and lists the batches, with the start batch current. When
    /// another instance holds them, shows "Only One User Can be in the ..." and returns false:
    /// the window then closes itself (and only itself). Other failures show their error.
    bool open();
    /// Closes the tables (dropping the file when every batch is posted). Never fails loudly.
    void close();

    /// Lists the batches again, keeping the current one by id (else the first).
    bool reload();
    const QList<BatchRow> &batches() const { return m_batches; }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    std::optional<BatchRow> currentBatch() const;
    /// The current batch's folder, absolute, without trailing "/"; empty without one.
    QString currentFolder() const;

    /// The batch to start on: the last unposted one whose name and folder both sort after a
    /// single blank; -1 when there is none.
    static int startRow(const QList<BatchRow> &batches);
    /// The enabling rules on a batch (none: nullopt).
    static BatchEnabling enablingFor(
        const std::optional<BatchRow> &batch, bool loggedIn, int lineCount);
    /// The rules on the current batch (its lines counted in the store).
    BatchEnabling enabling(bool loggedIn) const;

    /// New: a batch with that name and date becomes current, then "Be sure to set the folder
    /// field." shows. An empty name (after right-trim) creates nothing; a name with a control
    /// character is refused with a message. False when refused.
    bool createBatch(const QString &name, const QDateTime &dateCreated);
    /// Edit: renames the current batch; shows "Be sure to set the folder field." when it has
    /// no folder. An empty name or one with a control character is refused with a message.
    bool renameCurrent(const QString &name);
    /// Set Folder: the current batch's folder := folder (absolute). Refused with a message: a
    /// path over 80 characters in its stored form or over the host's 100 as an absolute path;
    /// another folder for a batch that has lines; the folder (links resolved) of another
    /// unposted batch.
    bool setCurrentFolder(const QString &folder);
    /// A folder with symbolic links resolved, when it exists; else the cleaned path.
    static QString resolvedFolder(const QString &absolute);
    /// Delete: asks, then deletes the current batch with its lines. True when deleted.
    bool deleteCurrent();

signals:
    void batchesReset();
    void currentChanged();

private:
    /// Shows the message when the typed name holds a control character.
    bool nameRefused(const QString &name);
    bool showStoreError(const BatchStoreResult &result);
    /// Why Set Folder refuses folder for batch; empty when it may.
    QString folderRefusal(const BatchRow &batch, const QString &folder) const;
    bool reloadAt(int batchId);

    BatchStore &m_store;
    Prompter &m_prompter;
    QList<BatchRow> m_batches;
    int m_current = -1;
};

} // namespace vellix::scan
