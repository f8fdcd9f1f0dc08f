#pragma once

#include <QWidget>

class QAction;
class QMenu;
class QTableView;

namespace vellix::scan {

class FileListModel;
class FilingController;

/// The file list of the "&Scans" tab (`wwDBGrid3` on `md1`): the listed folder's pages with
/// their Select and Posted marks and the grid's popup menu. Bound to the FilingController.
class FileListPane : public QWidget
{
    Q_OBJECT
public:
    FileListPane(FilingController &filing, QWidget *parent);

    QTableView *grid() const { return m_grid; }
    /// Moves to a row (-1: none); currentFileChanged follows once.
    void selectRow(int row);
    int currentRow() const;
    /// With an OCR engine the PDF entry writes searchable PDF files.
    void setOcrAvailable(bool available);
    /// While a page tool changes a file, no file is deleted.
    void setPageToolsBusy(bool busy);

signals:
    /// The current file row changed, by the user or by selectRow().
    void currentFileChanged(int row);
    /// Write to Pdf was chosen (enabled only while a file is ticked).
    void writeToPdfRequested();
    /// "Delete Selected" was chosen.
    void deleteSelectedRequested();

private:
    void buildPopupMenu();
    void AdvPopupMenu2Popup();
    void SelectAll1Click();
    void UnselectAll1Click();

    FilingController &m_filing;
    FileListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QMenu *m_popup = nullptr; // `AdvPopupMenu2`
    QAction *m_writeToPdf = nullptr; // `WritetoPdf1`
    QAction *m_deleteSelected = nullptr; // `DeleteSelected1`
    bool m_detached = false; // selectRow() is moving the grid
};

} // namespace vellix::scan
