/*
 * Runs the print/view/save and e-mail commands. Each click empties the session's selected-page
 * list, fills it with the pages the user chooses and hands it to the edition's output window.
 * gatherSelected chooses between adding the current page and walking every selected page. The walk
 * is bracketed by beginWalk and endWalk: beginWalk stops the session's two timers, disables the
 * grids and clears thumbnailsOn, and endWalk puts the current document and page rows back by id
 * and restarts whatever was running. A std::exception from the output window comes back as text
 * and is shown as a warning once the grids are restored.
 */
#include "query/SelectedPagesController.h"

#include "data/SelectedPages.h"
#include "platform/ui/Prompter.h"
#include "query/NavigationController.h"
#include "query/OutputPages.h"
#include "query/QuerySession.h"
#include "query/QueryTexts.h"
#include "query/ResultGridsPane.h"
#include "query/SelectedGathering.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTableView>

#include <exception>

using namespace Qt::StringLiterals;

namespace vellix::query {

SelectedPagesController::SelectedPagesController(QuerySession &session, ResultGridsPane &grids,
    NavigationController &navigation, QAction *thumbnails, QWidget *window)
    : QObject(window)
    , m_session(session)
    , m_grids(grids)
    , m_navigation(navigation)
    , m_thumbnails(thumbnails)
    , m_window(window)
{ }

void SelectedPagesController::sbPrintClick()
{
    gatherSelected(OutputKind::PrintViewSave);
}

void SelectedPagesController::sbEMailClick()
{
    gatherSelected(OutputKind::EMail);
}

void SelectedPagesController::gatherSelected(OutputKind kind)
{
    if (m_session.isBusy() || m_gathering)
        return;
    // Reset on every exit, a thrown one included, so later clicks are not refused for good; while
    // it is set, a second click that arrives during the output window is ignored.
    const QScopedValueRollback gathering(m_gathering, true);
    // Posted before anything is read, so an edit still open in a grid is already in the results
    // the walk reads.
    m_grids.postPendingEdits();
    // Each command starts from an empty list, so nothing from an earlier print or e-mail is
    // carried over.
    m_session.selected.open();
    m_session.selected.empty();
    // Without results there is nothing to ask about.
    const bool onlineFullPage = m_session.online() && m_navigation.activeTab() == 2;
    // With choice None, showOutputWindow still runs, on the list just emptied.
    const PageChoice choice = m_session.results.isOpen()
        ? choosePages(kind, onlineFullPage, m_session.prompter)
        : PageChoice::None;
    QString failure;
    if (choice == PageChoice::AllSelected) {
        // The output window runs inside the walk too, so the grids stay disabled and the timers
        // stopped until it returns; endWalk then restores them.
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
    // Empty unless the output window threw; the warning comes after endWalk, so the grids are
    // usable again when it shows.
    if (!failure.isEmpty())
        m_session.prompter.warning(failure);
}

void SelectedPagesController::addCurrentPage()
{
    const int docRow = m_grids.currentDocumentRow();
    const int pageRow = m_grids.currentPageRow();
    // A local document without pages has no page to list: a row with empty page fields would
    // reach an output window that cannot load it.
    if (docRow < 0 || pageRow < 0)
        return;
    m_session.selected.append(
        selectedPageRow(m_session.results.document(docRow), m_session.results.page(pageRow)));
}

QString SelectedPagesController::showOutputWindow(OutputKind kind)
{
    // An empty list is not a failure: the user is told, and the empty return means no warning
    // follows.
    if (!m_session.selected.first()) {
        m_session.prompter.information(texts::noRecordsSelected());
        return {};
    }
    // A null runner means this edition has no window for kind; the status bar's panel says so
    // instead of a dialog.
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
        m_session.cacheFolder(), m_session.passwords()};
    // Only a std::exception is turned into text; anything else leaves through here and through the
    // scope guard in gatherSelected.
    try {
        run(m_session.selected, pages, m_window);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

SelectedPagesController::WalkMark SelectedPagesController::beginWalk()
{
    const int docRow = m_grids.currentDocumentRow();
    const int pageRow = m_grids.currentPageRow();
    WalkMark mark;
    // Ids rather than row numbers are kept, because endWalk finds the rows again by id; 0 is
    // recorded when there is no current row.
    mark.manifestDocsId = docRow >= 0 ? m_session.results.document(docRow).ManifestDocsId : 0;
    mark.docImageId = pageRow >= 0 ? m_session.results.page(pageRow).DocImageId : 0;
    // A load due from a row change just before the click still runs afterwards.
    mark.timer1 = m_session.Timer1.isActive();
    mark.timer2 = m_session.Timer2.isActive();
    m_session.Timer1.stop();
    m_session.Timer2.stop();
    m_grids.setGridsEnabled(false);
    m_session.thumbnailsOn = false;
    return mark;
}

// If no shown document carries the recorded id, the current document row is left as it is, and the
// same holds for the page row.
void SelectedPagesController::endWalk(const WalkMark &mark)
{
    // The row-change handlers stay detached while the rows are located, so nothing reloads.
    // Qt's row signals are synchronous, so no window messages are left pending here.
    const QList<int> &docs = m_session.results.shownDocuments();
    for (int row = 0; row < docs.size(); ++row) {
        if (m_session.results.document(row).ManifestDocsId != mark.manifestDocsId)
            continue;
        if (row != m_grids.currentDocumentRow()) {
            // Moving the document row here also switches the shown pages and reloads the page
            // model by hand, since the row handlers are detached.
            m_grids.documentGrid()->setCurrentIndex(m_grids.documentModel().index(row, 1));
            m_session.results.showPagesOf(row);
            m_grids.pageModel().reload();
        }
        break;
    }
    const QList<int> &pages = m_session.results.shownPages();
    for (int row = 0; row < pages.size(); ++row) {
        if (m_session.results.page(row).DocImageId != mark.docImageId)
            continue;
        if (row != m_grids.currentPageRow())
            m_grids.pageGrid()->setCurrentIndex(m_grids.pageModel().index(row, 1));
        break;
    }
    m_grids.setGridsEnabled(true);
    // Taken from the menu item's current check state, not from a saved value.
    m_session.thumbnailsOn = m_thumbnails->isChecked();
    if (mark.timer1)
        m_session.Timer1.start();
    if (mark.timer2)
        m_session.Timer2.start();
}

} // namespace vellix::query
