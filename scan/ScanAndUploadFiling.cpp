// The batch window's filing: the file list of the browsed folder, the index boxes, the batch
// lines, and Post to Batch.

#include "data/LoginState.h"
#include "data/dm10a.h"
#include "scan/BatchModels.h"
#include "scan/ScanAndUpload1.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// The login's caption of a level, or the fallback when it has none.
QString caption(const QString &customer, const QString &fallback)
{
    // Trimming makes a caption of only spaces count as none, so "   " gives the fallback.
    const QString trimmed = customer.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

// Offers the items and keeps what the user typed.
void refill(QComboBox *box, const QStringList &items)
{
    // The text is read before clear() drops it. An exact, case-sensitive match reselects its item;
    // otherwise the box is left with no item (index -1) and the typed text is put back as edit
    // text.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    const int at = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at);
    if (at < 0)
        box->setEditText(text);
}

// A line's value in its box: the box's first item, then the value picked from the list when
// it differs; a value the list does not hold leaves the box empty.
void showLineValue(QComboBox *box, const QString &value)
{
    // The box starts on its first item, or on none when empty. With items "A" and "B", the value
    // "A" stops here, "B" selects index 1, and "C" gives index -1 with the edit text cleared.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    if (box->currentText() == value)
        return;
    const int at = box->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at);
    if (at < 0)
        box->clearEditText();
}

} // namespace

void TScanAndUpload::fillFileList()
{
    // No selection follows a failed fill. The row is chosen from the number of files the list held
    // before the last scan run.
    if (!m_filing.fill(treeFolder()))
        return;
    const int row = m_filing.rowAfterFill(m_scanner.filesBeforeScan());
    selectFileRow(row);
}

void TScanAndUpload::selectFileRow(int row)
{
    // While the flag is set, wwDBGrid3RowChanged returns early, so moving the current index does
    // not react midway. The handler then runs once, with the final row. A row outside the list,
    // such as -1 for an empty list, clears the current index.
    m_detachFiles = true;
    if (row >= 0 && row < m_fileModel->rowCount()) {
        const QModelIndex at = m_fileModel->index(row, 0);
        wwDBGrid3->setCurrentIndex(at);
        wwDBGrid3->scrollTo(at);
    } else {
        wwDBGrid3->setCurrentIndex({});
    }
    m_detachFiles = false;
    wwDBGrid3RowChanged();
}

void TScanAndUpload::selectLineRow(int row)
{
    // Unlike the file grid, a row outside the line list leaves the current line as it was.
    m_detachLines = true;
    if (row >= 0 && row < m_lineModel->rowCount()) {
        const QModelIndex at = m_lineModel->index(row, 0);
        wwDBGrid2->setCurrentIndex(at);
        wwDBGrid2->scrollTo(at);
    }
    m_detachLines = false;
    applyLineButtons();
}

void TScanAndUpload::wwDBGrid3RowChanged()
{
    if (m_detachFiles)
        return;
    // Showing the row's page belongs to the page view, which comes with the page tools.
    const int line = m_filing.lineOfFile(wwDBGrid3->currentIndex().row());
    if (line >= 0)
        selectLineRow(line);
}

void TScanAndUpload::wwDBGrid2RowChanged()
{
    // The buttons are reapplied on every move, even a detached one.
    applyLineButtons();
    if (m_detachLines)
        return;
    const int row = wwDBGrid2->currentIndex().row();
    if (row < 0 || row >= m_filing.lines().size())
        return;
    const BatchLine &line = m_filing.lines().at(row);
    // Each box shows the line's value only when its list holds it exactly; otherwise the box is
    // emptied.
    showLineValue(cBoxDrawer2, line.FileDrawer);
    showLineValue(cBoxName2, line.FileName);
    showLineValue(cBoxDocName2, line.DocName);
    const int file = m_filing.fileOfLine(row);
    if (file < 0)
        return;
    // The line's file is followed with m_detachLines set, so the line-row change it leads back to
    // does not redo this work.
    m_detachLines = true;
    selectFileRow(file);
    m_detachLines = false;
}

void TScanAndUpload::applyLineButtons()
{
    // Edit and Delete need a current line, and both stay off during a scan run.
    const bool onLine = wwDBGrid2->currentIndex().isValid() && !m_filing.lines().isEmpty();
    bEdit2->setEnabled(onLine && !scanRunning());
    bDelete2->setEnabled(onLine && !scanRunning());
}

void TScanAndUpload::applyIndexCaptions()
{
    // When nobody is logged in, the labels keep their design texts. The fallback is the label's
    // current text, so an empty login caption changes nothing.
    if (!m_state.LoggedIn)
        return;
    const LoginRecord &login = m_dm10.mdLogin;
    lFileDrawer->setText(caption(login.FileDrawer, lFileDrawer->text()));
    lFileName->setText(caption(login.FileName, lFileName->text()));
    lDocName->setText(caption(login.DocName, lDocName->text()));
}

void TScanAndUpload::loadIndexBoxes()
{
    // The login's history lists are used only while logged in; otherwise boxItems gets null.
    const HistoryLists *login = m_state.LoggedIn ? &m_dm10.history : nullptr;
    refill(cBoxDrawer2, m_history.boxItems(IndexLevel::Drawer, login, true));
    refill(cBoxName2, m_history.boxItems(IndexLevel::FileName, login, true));
    refill(cBoxDocName2, m_history.boxItems(IndexLevel::DocName, login, true));
}

LineDialogSetup TScanAndUpload::lineDialogSetup() const
{
    LineDialogSetup setup;
    const HistoryLists *login = m_state.LoggedIn ? &m_dm10.history : nullptr;
    // The logged-out setup shows the TIFF name and uses "Document Name" where the login fallback
    // is "Doc Name".
    if (m_state.LoggedIn) {
        const LoginRecord &record = m_dm10.mdLogin;
        setup.captions = {caption(record.FileDrawer, u"File Drawer"_s),
            caption(record.FileName, u"File Name"_s), caption(record.DocName, u"Doc Name"_s)};
    } else {
        setup.captions = {u"File Drawer"_s, u"File Name"_s, u"Document Name"_s};
        setup.showTiffName = true;
    }
    setup.items = {m_history.boxItems(IndexLevel::Drawer, login, false),
        m_history.boxItems(IndexLevel::FileName, login, false),
        m_history.boxItems(
            IndexLevel::DocName, login, false, IndexHistory::kMaxLineDialogDocEntries)};
    return setup;
}

void TScanAndUpload::bPostSelectedClick()
{
    // The boxes' texts are taken as shown, including text typed in that no list holds.
    const IndexValues values {
        cBoxDrawer2->currentText(), cBoxName2->currentText(), cBoxDocName2->currentText()};
    const FilingResult result = m_filing.postSelected(values, m_scannerName);
    switch (result.status) {
    case FilingStatus::Filed:
        (void)m_history.rememberAll(values.drawer, values.fileName, values.docName);
        loadIndexBoxes();
        selectFileRow(m_filing.files().isEmpty() ? -1 : 0);
        break;
    case FilingStatus::IndexMissing:
        (result.focus == IndexField::Drawer ? cBoxDrawer2 : cBoxName2)->setFocus();
        break;
    default:
        break;
    }
}

void TScanAndUpload::bEdit2Click()
{
    const int row = wwDBGrid2->currentIndex().row();
    if (row < 0 || row >= m_filing.lines().size())
        return;
    // The line is copied because editLine can change the list. Its Upload2Id then finds the line
    // again.
    const BatchLine line = m_filing.lines().at(row);
    const std::optional<IndexValues> values = m_lineDialog(this, lineDialogSetup(), line);
    if (!values || !m_filing.editLine(row, *values))
        return;
    (void)m_history.rememberAll(values->drawer, values->fileName, values->docName);
    loadIndexBoxes();
    // The edited line may move, so it is found again by Upload2Id. If several lines share that id,
    // the last one stays current.
    for (qsizetype i = 0; i < m_filing.lines().size(); ++i) {
        if (m_filing.lines().at(i).Upload2Id == line.Upload2Id)
            wwDBGrid2->setCurrentIndex(m_lineModel->index(int(i), 0));
    }
}

void TScanAndUpload::bDelete2Click()
{
    const int row = wwDBGrid2->currentIndex().row();
    // With no current line (row -1), nothing is deleted, and the result is ignored.
    if (row >= 0)
        (void)m_filing.deleteLine(row);
}

void TScanAndUpload::SelectAll1Click()
{
    // After selecting all, the current row returns to the first file, or is cleared for an empty
    // list.
    m_filing.selectAll(true);
    selectFileRow(m_filing.files().isEmpty() ? -1 : 0);
}

void TScanAndUpload::UnselectAll1Click()
{
    // After unselecting all, the current row likewise goes to the first file, or is cleared.
    m_filing.selectAll(false);
    selectFileRow(m_filing.files().isEmpty() ? -1 : 0);
}

} // namespace vellix::scan
