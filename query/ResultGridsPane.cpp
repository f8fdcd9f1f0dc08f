/*
 * Builds a query window's result grids, documents on the left and the current document's pages on
 * the right, each a ResultGridModel over the session's shared results. When the current document
 * row changes, the results show that document's pages, the page grid reloads and the session's
 * Timer2 starts. When the current page row changes, Timer1 starts. The session flag
 * handlersAttached is the shared switch: both row handlers return early while it is false, and the
 * reloads and row moves made inside handlers clear it first so their own row signals do not
 * re-enter them.
 */
#include "query/ResultGridsPane.h"

#include "data/LoginState.h"
#include "query/GridLayouts.h"
#include "query/QueryFrame.h"
#include "query/QuerySession.h"
#include "ui/DialogParts.h"
#include "ui/ProportionalSplitter.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

// Creates a single-row-selecting grid without row numbers. Each column's pixel width comes from
// the model's widthChars and the font's average character width, so widths follow the grid's font
// at creation time.
QTableView *makeGrid(
    QWidget *parent, const char *name, const QString &accessible, ResultGridModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setAccessibleName(accessible);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    const int charWidth = grid->fontMetrics().averageCharWidth();
    for (int c = 0; c < int(model->columns().size()); ++c)
        grid->setColumnWidth(c, columnPixels(model->columns()[c].widthChars, charWidth));
    return grid;
}

// A Select box still in its editor has not reached the results yet: hand it over, as leaving
// the cell would.
void commitSelectEditors(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // Only column 0 is looked at; an editor open in another column stays open.
        const QModelIndex index = model->index(row, 0);
        QWidget *editor = grid->indexWidget(index);
        if (!editor)
            continue;
        QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
        // commitData is sent while the editor still exists, and only then is the editor closed.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

} // namespace

ResultGridsPane::ResultGridsPane(QuerySession &session, settings::ViewerKind kind, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Horizontal orientation puts the two panes side by side, with the documents pane first.
    PTSplitter3 = new ui::ProportionalSplitter(Qt::Horizontal, 0, 0, this);
    PTSplitter3->setObjectName(u"PTSplitter3"_s);
    layout->addWidget(PTSplitter3);
    // Both models read the same m_session.results; only the page columns depend on the viewer
    // kind.
    m_docModel = new ResultGridModel(
        ResultGridModel::Kind::Documents, m_session.results, frame::documentColumns(), this);
    m_pageModel = new ResultGridModel(
        ResultGridModel::Kind::Pages, m_session.results, frame::pageColumns(kind), this);
    auto *docPane = new QWidget;
    auto *docLayout = new QVBoxLayout(docPane);
    docLayout->setContentsMargins(0, 0, 0, 0);
    auto *docTitle = ui::makeLabel(docPane, "lDocuments", u"Document Search Results"_s);
    ui::makeBold(docTitle);
    Label12 = ui::makeLabel(docPane, "Label12");
    Label12->setAlignment(Qt::AlignCenter);
    // Stays hidden until showProgress gives it text.
    ui::paintBackground(Label12, QColor(0, 128, 128), Qt::white);
    ui::makeBold(Label12);
    Label12->hide();
    wwDBGrid1 = makeGrid(docPane, "wwDBGrid1", u"Document Search Results"_s, m_docModel);
    docLayout->addWidget(docTitle);
    docLayout->addWidget(Label12);
    docLayout->addWidget(wwDBGrid1);
    auto *pagePane = new QWidget;
    auto *pageLayout = new QVBoxLayout(pagePane);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(ui::makeLabel(pagePane, "lPages", u"Document Pages"_s));
    wwDBGrid2 = makeGrid(pagePane, "wwDBGrid2", u"Document Pages"_s, m_pageModel);
    wwDBGrid2->setToolTip(frame::pageGridHint(kind));
    // A table's accessible text does not fall back to the tooltip as a plain widget's does.
    wwDBGrid2->setAccessibleDescription(frame::pageGridHint(kind));
    pageLayout->addWidget(wwDBGrid2);
    PTSplitter3->setPanes(docPane, pagePane);

    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { wwDBGrid1RowChanged(); });
    connect(wwDBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { wwDBGrid2RowChanged(); });
    // The clicked section index is turned into the model's field name before sorting.
    connect(wwDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int section) { wwDBGrid1TitleButtonClick(m_docModel->field(section)); });
    // A direct connection runs this inside the edit that emitted selectionEdited, before control
    // returns to the caller.
    connect(
        m_docModel, &ResultGridModel::selectionEdited, this,
        [this] {
            // The copied marks show; the current page row stays.
            const int row = currentPageRow();
            // The previous value is kept and restored, so a pane disabled by
            // setGridsEnabled(false) is not switched back on by an edit.
            const bool attached = std::exchange(m_session.handlersAttached, false);
            m_pageModel->reload();
            if (row >= 0)
                wwDBGrid2->setCurrentIndex(m_pageModel->index(row, 1));
            m_session.handlersAttached = attached;
            if (m_session.online())
                wwDBGrid1RowChanged();
        },
        Qt::DirectConnection);
}

void ResultGridsPane::showProgress(const QString &text)
{
    Label12->setText(text);
    Label12->show();
}

void ResultGridsPane::hideProgress()
{
    Label12->hide();
}

int ResultGridsPane::currentDocumentRow() const
{
    // An invalid current index gives -1, and so does a row past the shown list. For example, with
    // 3 shown documents a current row 5 gives -1.
    const int row = wwDBGrid1->currentIndex().row();
    return row >= 0 && row < m_session.results.shownDocuments().size() ? row : -1;
}

int ResultGridsPane::currentPageRow() const
{
    const int row = wwDBGrid2->currentIndex().row();
    return row >= 0 && row < m_session.results.shownPages().size() ? row : -1;
}

void ResultGridsPane::setPageRowQuietly(int row)
{
    // Ends with handlers attached, whatever their state was before.
    m_session.handlersAttached = false;
    wwDBGrid2->setCurrentIndex(m_pageModel->index(row, 1));
    m_session.handlersAttached = true;
}

void ResultGridsPane::setGridsEnabled(bool enabled)
{
    wwDBGrid1->setEnabled(enabled);
    wwDBGrid2->setEnabled(enabled);
    // Disabling the grids also silences both row handlers; enabling turns them back on.
    m_session.handlersAttached = enabled;
}

void ResultGridsPane::closeResults()
{
    // The results are closed before the reload, so both models read empty results.
    m_session.results.close();
    reload();
}

void ResultGridsPane::reload()
{
    m_docModel->reload();
    m_pageModel->reload();
}

void ResultGridsPane::postPendingEdits()
{
    commitSelectEditors(wwDBGrid2);
    commitSelectEditors(wwDBGrid1);
}

void ResultGridsPane::restoreLayout(const IniFile &ini)
{
    // The widths returned here are kept for saveLayout to pass back to saveGridLayout.
    m_gridWidths[0] = restoreGridLayout(*wwDBGrid1, *m_docModel, ini);
    m_gridWidths[1] = restoreGridLayout(*wwDBGrid2, *m_pageModel, ini);
}

void ResultGridsPane::keepRowsShown(int rows)
{
    for (QTableView *grid : {wwDBGrid1, wwDBGrid2}) {
        // The minimum height is two frames, plus the title row, plus the rows, plus a horizontal
        // scroll bar. With frame 1, title 20, 3 rows of 22 and scroll bar 16, that is 2 + 20 + 66
        // + 16 = 104 pixels.
        grid->setMinimumHeight(2 * grid->frameWidth()
            + grid->horizontalHeader()->sizeHint().height()
            + rows * grid->verticalHeader()->defaultSectionSize()
            + grid->horizontalScrollBar()->sizeHint().height());
    }
}

void ResultGridsPane::saveLayout(IniFile &ini) const
{
    saveGridLayout(*wwDBGrid1, *m_docModel, m_gridWidths[0], ini);
    saveGridLayout(*wwDBGrid2, *m_pageModel, m_gridWidths[1], ini);
}

void ResultGridsPane::detachModels()
{
    // Handlers go off before the models are removed, and stay off afterwards.
    m_session.handlersAttached = false;
    wwDBGrid1->setModel(nullptr);
    wwDBGrid2->setModel(nullptr);
}

void ResultGridsPane::wwDBGrid1TitleButtonClick(const QString &field)
{
    // Ignored while the results are closed or the session is busy. A false return from
    // sortByColumn leaves the grid as it was.
    if (!m_session.results.isOpen() || m_session.isBusy())
        return;
    const int row = currentDocumentRow();
    if (!m_session.results.sortByColumn(field))
        return;
    const bool attached = m_session.handlersAttached;
    m_session.handlersAttached = false;
    m_docModel->reload();
    // The flag is restored before the row is set again, so that row move may run
    // wwDBGrid1RowChanged and show the pages of whichever document now sits there.
    m_session.handlersAttached = attached;
    // Back to the remembered row number, which after a new sort is usually another document.
    if (row >= 0)
        wwDBGrid1->setCurrentIndex(m_docModel->index(row, 1));
}

void ResultGridsPane::wwDBGrid1RowChanged()
{
    if (!m_session.handlersAttached || !m_session.results.isOpen())
        return;
    // A document row of -1 is passed on as it is when no valid row is current.
    m_session.results.showPagesOf(currentDocumentRow());
    m_session.handlersAttached = false;
    m_pageModel->reload();
    m_session.handlersAttached = true;
    // Starting only when inactive keeps a running countdown: a burst of row changes fires the
    // timer once, timed from the first change.
    if (!m_session.Timer2.isActive())
        m_session.Timer2.start();
}

void ResultGridsPane::wwDBGrid2RowChanged()
{
    // Page row moves are also ignored while the session's SelectionUpdating is set.
    if (!m_session.handlersAttached || !m_session.results.isOpen()
        || m_session.state.SelectionUpdating)
        return;
    // As with Timer2, a running Timer1 is not restarted.
    if (!m_session.Timer1.isActive())
        m_session.Timer1.start();
}

} // namespace vellix::query
