#pragma once

#include <QWidget>

class QPushButton;
class QTableView;

namespace vellix::scan {

class BatchLineModel;
class FilingController;

/// The current batch's lines (`wwDBGrid2`) with Edit and Delete under them. Bound to the
/// FilingController; Delete runs here, Edit asks the window (its dialog needs the index
/// captions and lists).
class LinesPane : public QWidget
{
    Q_OBJECT
public:
    LinesPane(FilingController &filing, QWidget *parent);

    QTableView *grid() const { return m_grid; }
    /// Moves to a row without running the row change; an unknown row leaves the grid as it is.
    void selectRow(int row);
    /// Moves to a row as the user would: currentLineChanged follows when the row changes.
    void moveTo(int row);
    int currentRow() const;
    /// Edit and Delete are live on a line while no run goes.
    void setRunning(bool running);

signals:
    /// The user moved to another line.
    void currentLineChanged(int row);
    void editRequested(int row);

private:
    void applyLineButtons();
    void bDelete2Click();

    FilingController &m_filing;
    BatchLineModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_edit = nullptr; // `bEdit2`
    QPushButton *m_delete = nullptr; // `bDelete2`
    bool m_running = false;
    bool m_detached = false; // selectRow() is moving the grid
};

} // namespace vellix::scan
