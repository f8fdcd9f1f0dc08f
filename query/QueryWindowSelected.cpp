#include "query/QueryWindowBase.h"

#include "data/SelectedPages.h"
#include "platform/ui/Prompter.h"
#include "query/QueryTexts.h"
#include "query/SelectedGathering.h"
#include "ui/StatusBar.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>

#include <exception>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

// A Select box still in its editor has not reached the results yet: hand it over, as leaving
// the cell would.
void commitSelectEditors(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        QWidget *editor = grid->indexWidget(index);
        if (!editor)
            continue;
        QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

} // namespace

void QueryWindowBase::sbPrintClick()
{
    gatherSelected(OutputKind::PrintViewSave);
}

void QueryWindowBase::sbEMailClick()
{
    gatherSelected(OutputKind::EMail);
}

void QueryWindowBase::gatherSelected(OutputKind kind)
{
    if (isBusy() || m_gathering)
        return;
    const QScopedValueRollback gathering(m_gathering, true);
    postPendingEdits();
    m_session.selected.open();
    m_session.selected.empty();
    // Without results there is nothing to ask about.
    const bool onlineFullPage
        = m_session.edition == Edition::Online && PageControl1->currentWidget() == TabSheet2;
    const PageChoice choice = m_session.results.isOpen()
        ? choosePages(kind, onlineFullPage, m_session.prompter)
        : PageChoice::None;
    QString failure;
    if (choice == PageChoice::AllSelected) {
        const WalkMark mark = beginWalk();
        // Also when the output window throws something that is not a std::exception.
        const auto restore = qScopeGuard([this, &mark] { endWalk(mark); });
        addSelectedPages(m_session.results, m_session.selected);
        failure = showOutputWindow(kind);
    } else {
        if (choice == PageChoice::CurrentPage)
            addCurrentPage();
        failure = showOutputWindow(kind);
    }
    if (!failure.isEmpty())
        m_session.prompter.warning(failure);
}

void QueryWindowBase::postPendingEdits()
{
    commitSelectEditors(wwDBGrid2);
    commitSelectEditors(wwDBGrid1);
}

void QueryWindowBase::addCurrentPage()
{
    const int docRow = m_grids->currentDocumentRow();
    const int pageRow = m_grids->currentPageRow();
    // A local document without pages has no page to list: a row with empty page fields would
    // reach an output window that cannot load it.
    if (docRow < 0 || pageRow < 0)
        return;
    m_session.selected.append(
        selectedPageRow(m_session.results.document(docRow), m_session.results.page(pageRow)));
}

QString QueryWindowBase::showOutputWindow(OutputKind kind)
{
    if (!m_session.selected.first()) {
        m_session.prompter.information(texts::noRecordsSelected());
        return {};
    }
    const OutputWindowRunner &run = OutputWindows::runner(kind, m_session.edition);
    if (!run) {
        if (m_session.statusBar) {
            m_session.statusBar->setPanelText(3,
                texts::outputNotAvailable(
                    kind == OutputKind::EMail ? texts::emailName() : texts::printViewSaveName()));
        }
        return {};
    }
    const OutputPages pages {m_session.backend.get(), &m_session.state, &m_session.prompter,
        cacheFolder(), m_session.passwords()};
    try {
        run(m_session.selected, pages, this);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

QueryWindowBase::WalkMark QueryWindowBase::beginWalk()
{
    const int docRow = m_grids->currentDocumentRow();
    const int pageRow = m_grids->currentPageRow();
    WalkMark mark;
    mark.manifestDocsId = docRow >= 0 ? m_session.results.document(docRow).ManifestDocsId : 0;
    mark.docImageId = pageRow >= 0 ? m_session.results.page(pageRow).DocImageId : 0;
    // A load due from a row change just before the click still runs afterwards.
    mark.timer1 = m_session.Timer1.isActive();
    mark.timer2 = m_session.Timer2.isActive();
    m_session.Timer1.stop();
    m_session.Timer2.stop();
    m_grids->setGridsEnabled(false);
    m_session.thumbnailsOn = false;
    return mark;
}

void QueryWindowBase::endWalk(const WalkMark &mark)
{
    // The row-change handlers stay detached while the rows are located, so nothing reloads.
    // Qt's row signals are synchronous, so no window messages are left pending here.
    const QList<int> &docs = m_session.results.shownDocuments();
    for (int row = 0; row < docs.size(); ++row) {
        if (m_session.results.document(row).ManifestDocsId != mark.manifestDocsId)
            continue;
        if (row != m_grids->currentDocumentRow()) {
            wwDBGrid1->setCurrentIndex(m_docModel->index(row, 1));
            m_session.results.showPagesOf(row);
            m_pageModel->reload();
        }
        break;
    }
    const QList<int> &pages = m_session.results.shownPages();
    for (int row = 0; row < pages.size(); ++row) {
        if (m_session.results.page(row).DocImageId != mark.docImageId)
            continue;
        if (row != m_grids->currentPageRow())
            wwDBGrid2->setCurrentIndex(m_pageModel->index(row, 1));
        break;
    }
    m_grids->setGridsEnabled(true);
    m_session.thumbnailsOn = ThumbNails1->isChecked();
    if (mark.timer1)
        m_session.Timer1.start();
    if (mark.timer2)
        m_session.Timer2.start();
}

} // namespace vellix::query
