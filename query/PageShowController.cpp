/*
 * Loads the current page row into both page views, as the session's Load job. LoadDocument takes
 * the busy state: wait cursor, disabled grids, blank views, cleared marks. When highlighting is
 * wanted, it first reads the page's character positions and text lines. loadShownPage then fetches
 * the image through loadPage, and showLoaded places it and paints the marks. loadEnd releases the
 * busy state at the end of every path. The mark lists and m_positionsLoaded are member state
 * filled by readCharacterPositions and used by markSearchWords.
 */
#include "query/PageShowController.h"

#include "data/LoginState.h"
#include "platform/archive/PageArchive.h"
#include "platform/ui/PageView.h"
#include "platform/ui/Prompter.h"
#include "query/IndexSearchPane.h"
#include "query/NavigationController.h"
#include "query/PageLoader.h"
#include "query/QuerySession.h"
#include "query/QueryTexts.h"
#include "query/ResultGridsPane.h"
#include "query/SearchMarks.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace vellix::query {

PageShowController::PageShowController(QuerySession &session, ResultGridsPane &grids,
    NavigationController &navigation, IndexSearchPane &search)
    : QObject(&navigation)
    , m_session(session)
    , m_grids(grids)
    , m_navigation(navigation)
    , m_search(search)
{ }

void PageShowController::Timer1Timer()
{
    // The timer is stopped so that one tick loads once; LoadDocument restarts it itself while
    // another job runs.
    m_session.Timer1.stop();
    LoadDocument();
}

void PageShowController::blankViews()
{
    m_navigation.view(1)->clear();
    m_navigation.view(2)->clear();
}

void PageShowController::LoadDocument()
{
    if (m_session.isBusy()) {
        // A tick during a running job: the page current when the job ends is loaded then.
        m_session.Timer1.start();
        return;
    }
    const int docRow = m_grids.currentDocumentRow();
    const int pageRow = m_grids.currentPageRow();
    m_session.job = QueryJob::Load;
    m_navigation.pane(1)->showFeedBack(texts::retrievingPositions());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    blankViews();
    m_navigation.pane(1)->setPageLabelsVisible(false);
    m_grids.setGridsEnabled(false);
    clearSearchMarks();
    // With no current document or page row, the views stay blank, but loadEnd still re-enables the
    // grids and restores the cursor taken above.
    if (docRow < 0 || pageRow < 0) {
        loadEnd();
        return;
    }
    if (highlightWanted()) {
        // Positions and lines are read before the image, so they are already in place when
        // showLoaded calls markSearchWords.
        readCharacterPositions(
            pageRow, [this, docRow, pageRow] { loadShownPage(docRow, pageRow); });
        return;
    }
    loadShownPage(docRow, pageRow);
}

void PageShowController::loadShownPage(int docRow, int pageRow)
{
    const DocumentRow &doc = m_session.results.document(docRow);
    const PageResultRow &page = m_session.results.page(pageRow);
    const PageCache cache(m_session.cacheFolder(), m_session.state.ProgramFolder,
        m_session.state.ProgramFolderWritable);
    const PageRequest request {
        {doc.ManifestNumber, doc.ManDocNum, page.PageNumber}, page.DocImageId, page.TiffName};
    // This text only guesses the source from the file's existence; loadPage decides by whether the
    // cached copy actually reads.
    m_navigation.pane(1)->showFeedBack(QFile::exists(cache.pathOf(request.key))
            ? texts::retrievingFromCache()
            : texts::retrievingFromDatabase());
    loadPage(cache, *m_session.backend, request, m_session.passwords(),
        [this, docRow, pageRow](Result<ShownPage, PageStatus> shown) {
            // NotFound is shown as information and every other failure as a warning; both then end
            // the job like a success does.
            if (!shown) {
                if (shown.status == PageStatus::NotFound)
                    m_session.prompter.information(shown.text);
                else
                    m_session.prompter.warning(shown.text);
                emit pageLoaded(false);
                loadEnd();
                return;
            }
            // The status bar may be absent; the cache-write message goes to panel 3 only when
            // there is one.
            if (!shown.value.notCached.isEmpty() && m_session.statusBar)
                m_session.statusBar->setPanelText(3, shown.value.notCached);
            showLoaded(shown.value.image, docRow, pageRow);
            emit pageLoaded(true);
            loadEnd();
        });
}

void PageShowController::showLoaded(const QImage &image, int docRow, int pageRow)
{
    const DocumentRow &doc = m_session.results.document(docRow);
    const PageResultRow &page = m_session.results.page(pageRow);
    m_navigation.view(1)->setImage(image);
    const std::array<QString, 4> values {
        doc.DocumentNumber, QString::number(page.PageNumber), doc.FileName, doc.FileDocument};
    m_navigation.pane(1)->setPageValues(values);
    m_navigation.pane(2)->setPageValues(values);
    m_navigation.setPageLabelsVisible(true);
    // Tab 2 is treated as the full view: the fit, the zoom readout and the scroll apply to the
    // view on the active tab.
    const bool full = m_navigation.activeTab() == 2;
    ui::PageView *view = full ? m_navigation.view(2) : m_navigation.view(1);
    if (full)
        m_navigation.view(2)->setImage(image);
    view->fitWidth();
    m_navigation.showZoom(full ? 2 : 1, qRound(view->zoom()));
    view->scrollToTopLeft();
    markSearchWords();
    // Afterwards view 2 always receives view 1's image, so both views hold the page whichever tab
    // was active.
    m_navigation.view(2)->setImage(m_navigation.view(1)->image());
}

void PageShowController::loadEnd()
{
    m_grids.setGridsEnabled(true);
    m_navigation.pane(1)->hideFeedBack();
    m_session.job = QueryJob::None;
    QApplication::restoreOverrideCursor();
    emit m_session.loadEnded();
}

bool PageShowController::highlightWanted() const
{
    return m_search.highlightAction()->isChecked() && !m_search.words().trimmed().isEmpty();
}

void PageShowController::clearSearchMarks()
{
    // A load never marks with the lists of the page before it.
    m_positionsLoaded = false;
    m_markX.clear();
    m_markY.clear();
    m_markLines.clear();
    m_marks.clear();
    // Overlays are removed from both views, so a page loaded without marks shows none from before.
    for (ui::PageView *view : {m_navigation.view(1), m_navigation.view(2)})
        view->setOverlay({});
}

void PageShowController::readCharacterPositions(int pageRow, std::function<void()> then)
{
    const PageResultRow &page = m_session.results.page(pageRow);
    const PageTextRequest textRequest {page.DocTextId, page.TiffName};
    m_session.backend->fetchCharPositions(page.DocTextId,
        [this, textRequest, then = std::move(then)](Result<std::optional<QByteArray>> archive) {
            // No row, a store error, a wrong password or lists that are not numbers: the page
            // shows without marks and nothing is said.
            std::optional<archive::CharPositions> positions;
            // Positions are read only from a successful fetch that returned a row; otherwise
            // positions stays empty.
            if (archive.ok() && archive.value)
                positions = readCharPositions(*archive.value, m_session.passwords());
            if (positions) {
                m_markX = std::move(positions->x);
                m_markY = std::move(positions->y);
            }
            // Online the text is read only for a page with positions; the local window always
            // reads it.
            if (!positions && m_session.edition == Edition::Online) {
                then();
                return;
            }
            m_session.backend->fetchPageText(
                textRequest, [this, found = positions.has_value(), then](Result<PageText> text) {
                    // Lines are taken only when the text was found as lines. m_positionsLoaded
                    // follows whether positions were read, so a local page read without positions
                    // still gets no marks.
                    if (text.ok() && text.value.found == PageText::Found::Lines)
                        m_markLines = text.value.lines;
                    m_positionsLoaded = found;
                    then();
                });
        });
}

void PageShowController::markSearchWords()
{
    // Nothing is marked unless positions were read for this load and highlighting is still on with
    // words present.
    if (!m_positionsLoaded || !highlightWanted())
        return;
    m_navigation.pane(1)->showFeedBack(texts::highlightingSearchWords());
    // Marks are painted over the page, which stays as it was: no colour change, no growth.
    m_marks = clipMarks(searchMarks(m_markX, m_markY, m_markLines, m_session.SearchWords),
        m_navigation.view(1)->image().size());
    // With no marks, the overlays stay as clearSearchMarks left them, which is empty.
    if (m_marks.isEmpty())
        return;
    for (ui::PageView *view : {m_navigation.view(1), m_navigation.view(2)}) {
        // Each overlay reads m_marks when it paints and scales to its own view's image size, so
        // one list serves both views.
        view->setOverlay([this, view](QPainter &painter) {
            paintMarks(painter, m_marks, view->image().size());
        });
    }
}

} // namespace vellix::query
