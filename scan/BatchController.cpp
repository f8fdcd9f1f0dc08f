/*
 * Keeps the batch window's list of batches and which one is current, reading them from the
 * BatchStore and showing store failures through the Prompter without touching any widget. open
 * loads the list and picks the start row. After the store changes a batch, the list is read again
 * through reloadAt, which picks the current row by batch id and emits batchesReset, then
 * currentChanged. enablingFor turns a batch, the login state and a line count into the button
 * rules, and folderRefusal checks a new folder before Set Folder stores it.
 */
#include "scan/BatchController.h"

#include "common/TypedText.h"
#include "platform/ui/Prompter.h"
#include "scan/ScanTexts.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vellix::scan {

BatchController::BatchController(BatchStore &store, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_prompter(prompter)
{ }

// Returns true on success. Otherwise it shows the store's text, as information when the lock is
// held by another instance and as a warning for any other status, and returns false so each caller
// can stop with a single test.
bool BatchController::showStoreError(const BatchStoreResult &result)
{
    if (result.ok())
        return true;
    if (result.status == BatchStoreStatus::LockHeld)
        m_prompter.information(result.errorText());
    else
        m_prompter.warning(result.errorText());
    return false;
}

bool BatchController::open()
{
    if (!showStoreError(m_store.open()))
        return false;
    if (!showStoreError(m_store.batches(m_batches)))
        return false;
    // startRow may find no batch; a non-empty list then starts on its first row, and an empty list
    // keeps -1. Example: three rows, all posted, start on row 0.
    m_current = startRow(m_batches);
    if (m_current < 0 && !m_batches.isEmpty())
        m_current = 0;
    emit batchesReset();
    emit currentChanged();
    return true;
}

// No signal is emitted here; the list and the current row are just emptied.
void BatchController::close()
{
    // Closing never stops on an error: the window goes away whatever the tables say.
    (void)m_store.close();
    m_batches.clear();
    m_current = -1;
}

bool BatchController::reloadAt(int batchId)
{
    QList<BatchRow> rows;
    const bool ok = showStoreError(m_store.batches(rows));
    // The list is replaced and the signals go out whether or not the read succeeded; the result is
    // returned only afterwards.
    m_batches = rows;
    // The first row is the default, and the loop then moves to the row with that id. Example: ids
    // 4, 7, 9 with batchId 7 give row 1; an id found in no row leaves row 0.
    m_current = m_batches.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < m_batches.size(); ++i) {
        if (m_batches.at(i).BatchId == batchId)
            m_current = int(i);
    }
    emit batchesReset();
    emit currentChanged();
    return ok;
}

bool BatchController::reload()
{
    const std::optional<BatchRow> current = currentBatch();
    // Without a current batch this asks for id 0, so the first row becomes current unless a row
    // has that id.
    return reloadAt(current ? current->BatchId : 0);
}

void BatchController::setCurrentRow(int row)
{
    // Any row outside the list, such as -1 from an empty grid index, becomes -1; the signal fires
    // only on a real change.
    const int wanted = row >= 0 && row < m_batches.size() ? row : -1;
    if (wanted == m_current)
        return;
    m_current = wanted;
    emit currentChanged();
}

std::optional<BatchRow> BatchController::currentBatch() const
{
    if (m_current < 0 || m_current >= m_batches.size())
        return std::nullopt;
    return m_batches.at(m_current);
}

QString BatchController::currentFolder() const
{
    const std::optional<BatchRow> batch = currentBatch();
    return batch ? m_store.absoluteFolder(batch->BatchFolder) : QString();
}

// Walks from the end, so the last qualifying batch wins. The names are compared with a single
// blank by UTF-16 code units. Example: "" and " " fail, "A" passes.
int BatchController::startRow(const QList<BatchRow> &batches)
{
    const QString blank = u" "_s;
    for (qsizetype i = batches.size() - 1; i >= 0; --i) {
        const BatchRow &row = batches.at(i);
        if (!row.posted() && row.BatchName > blank && row.BatchFolder > blank)
            return int(i);
    }
    return -1;
}

BatchEnabling BatchController::enablingFor(
    const std::optional<BatchRow> &batch, bool loggedIn, int lineCount)
{
    BatchEnabling rules;
    // With no batch or a posted one, every rule stays false.
    if (!batch || batch->posted())
        return rules;
    rules.scan = batch->hasFolder();
    rules.setFolder = batch->hasName();
    rules.deleteBatch = true;
    rules.edit = batch->hasName();
    // Example: a named batch without a folder, logged in: Set Folder, Delete and Edit are allowed,
    // while Scan, Post and the scan tabs are not.
    rules.upload = loggedIn && batch->hasFolder() && batch->hasName() && lineCount >= 1;
    rules.scanTabs = batch->hasFolder();
    return rules;
}

BatchEnabling BatchController::enabling(bool loggedIn) const
{
    const std::optional<BatchRow> batch = currentBatch();
    int lines = 0;
    // A failed count is taken as no lines, which keeps Post off.
    if (batch && !m_store.lineCount(batch->BatchId, lines).ok())
        lines = 0;
    return enablingFor(batch, loggedIn, lines);
}

// True means refused and the message already shown, so the caller stops.
bool BatchController::nameRefused(const QString &name)
{
    // The name goes to the host with the posted batch.
    if (!HasControlCharacter(name))
        return false;
    m_prompter.information(texts::controlCharacters(u"The batch name"_s));
    return true;
}

bool BatchController::createBatch(const QString &name, const QDateTime &dateCreated)
{
    // A blank name is dropped without a message.
    if (name.trimmed().isEmpty() || nameRefused(name))
        return false;
    int batchId = 0;
    if (!showStoreError(m_store.createBatch(name, dateCreated, batchId)))
        return false;
    // The new id makes the new batch current; the reminder shows after the list is refreshed.
    reloadAt(batchId);
    m_prompter.information(texts::setFolderReminder());
    return true;
}

bool BatchController::renameCurrent(const QString &name)
{
    const std::optional<BatchRow> batch = currentBatch();
    if (!batch || batch->posted())
        return false;
    if (name.trimmed().isEmpty()) {
        m_prompter.information(texts::batchNameMissing());
        return false;
    }
    if (nameRefused(name))
        return false;
    if (!showStoreError(m_store.renameBatch(batch->BatchId, name)))
        return false;
    reloadAt(batch->BatchId);
    // batch is the row as it was before the rename; a rename leaves the folder as it was.
    if (!batch->hasFolder())
        m_prompter.information(texts::setFolderReminder());
    return true;
}

bool BatchController::setCurrentFolder(const QString &folder)
{
    const std::optional<BatchRow> batch = currentBatch();
    // Same conditions as the setFolder rule in enablingFor.
    if (!batch || batch->posted() || !batch->hasName())
        return false;
    if (const QString refusal = folderRefusal(*batch, folder); !refusal.isEmpty()) {
        m_prompter.warning(refusal);
        return false;
    }
    if (!showStoreError(m_store.setBatchFolder(batch->BatchId, folder)))
        return false;
    reloadAt(batch->BatchId);
    return true;
}

QString BatchController::folderRefusal(const BatchRow &batch, const QString &folder) const
{
    // The folder goes to its stored form and back, so the width is measured on the path the store
    // will give back. toUcs4 counts code points, not UTF-16 units.
    const QString absolute = m_store.absoluteFolder(m_store.storedFolder(folder));
    // The host gets the whole path; it is never cut.
    if (absolute.toUcs4().size() > BatchStore::kHostFolderWidth)
        return texts::folderPathTooLong(absolute, BatchStore::kHostFolderWidth);
    const QString resolved = resolvedFolder(absolute);
    int lines = 0;
    // A failed line count refuses with the store's own text.
    if (const BatchStoreResult counted = m_store.lineCount(batch.BatchId, lines); !counted.ok())
        return counted.errorText();
    if (lines > 0) {
        // Lines keep only the page file's name: in another folder they would name other pages.
        if (!batch.hasFolder()
            || resolvedFolder(m_store.absoluteFolder(batch.BatchFolder)) != resolved)
            return texts::folderOfLinesKept();
    }
    // Checks the cached list, skipping this batch, posted batches and batches without a folder.
    for (const BatchRow &other : m_batches) {
        if (other.BatchId == batch.BatchId || other.posted() || !other.hasFolder())
            continue;
        if (resolvedFolder(m_store.absoluteFolder(other.BatchFolder)) == resolved)
            return texts::folderOfOtherBatch(absolute, other.BatchName);
    }
    return {};
}

QString BatchController::resolvedFolder(const QString &absolute)
{
    // canonicalFilePath is empty for a path that does not exist; cleanPath then removes "." and
    // ".." parts without looking at the disk. Example: "/data/a/../b", not present, gives
    // "/data/b".
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(absolute) : canonical;
}

bool BatchController::deleteCurrent()
{
    const std::optional<BatchRow> batch = currentBatch();
    if (!batch || batch->posted())
        return false;
    // The question defaults to No, so Enter cancels.
    if (!m_prompter.askYesNoDefaultNo(texts::deleteBatchQuestion()))
        return false;
    const bool ok = showStoreError(m_store.deleteBatch(batch->BatchId));
    // The list is read again even after a failed delete.
    reloadAt(0); // the first batch, when any is left
    return ok;
}

} // namespace vellix::scan
