/*
 * Shows the current batch's lines in a grid bound to a BatchLineModel over the FilingController,
 * with Edit and Delete buttons under it. Delete goes straight to the controller; Edit and row
 * changes are passed on as signals. Both buttons follow the current index, the controller's lines
 * and the running flag.
 */
#include "scan/LinesPane.h"

#include "scan/BatchModels.h"
#include "scan/BatchWindowParts.h"
#include "scan/FilingController.h"
#include "ui/DialogParts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::scan {

LinesPane::LinesPane(FilingController &filing, QWidget *parent)
    : QWidget(parent)
    , m_filing(filing)
    , m_model(new BatchLineModel(filing, this))
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"wwDBGrid2"_s);
    m_grid->setAccessibleName(u"Batch Lines"_s);
    m_grid->setModel(m_model);
    setupGrid(m_grid, {16, 13, 15, 11, 10, 10});
    m_edit = ui::makeButton(this, "bEdit2", u"&Edit"_s, "Edit Current Row");
    m_delete = ui::makeButton(this, "bDelete2", u"&Delete"_s, "Delete Current Row");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        applyLineButtons();
        // Suppressed while selectRow moves the grid, so only moves by the user or by moveTo are
        // reported.
        if (!m_detached)
            emit currentLineChanged(currentRow());
    });
    connect(&m_filing, &FilingController::linesReset, this, &LinesPane::applyLineButtons);
    connect(m_edit, &QPushButton::clicked, this, [this] {
        if (currentRow() >= 0)
            emit editRequested(currentRow());
    });
    connect(m_delete, &QPushButton::clicked, this, &LinesPane::bDelete2Click);
}

int LinesPane::currentRow() const
{
    return m_grid->currentIndex().row();
}

void LinesPane::selectRow(int row)
{
    m_detached = true;
    (void)goToRow(m_grid, row);
    m_detached = false;
    // Called directly as well, since an unchanged row emits no currentRowChanged.
    applyLineButtons();
}

void LinesPane::moveTo(int row)
{
    (void)goToRow(m_grid, row);
}

void LinesPane::setRunning(bool running)
{
    m_running = running;
    applyLineButtons();
}

void LinesPane::applyLineButtons()
{
    // A valid index alone is not enough: a reset may have emptied the lines.
    const bool onLine = m_grid->currentIndex().isValid() && !m_filing.lines().isEmpty();
    m_edit->setEnabled(onLine && !m_running);
    m_delete->setEnabled(onLine && !m_running);
}

void LinesPane::bDelete2Click()
{
    const int row = currentRow();
    // The deletion's result is not used here; the grid follows through the model.
    if (row >= 0)
        (void)m_filing.deleteLine(row);
}

} // namespace vellix::scan
