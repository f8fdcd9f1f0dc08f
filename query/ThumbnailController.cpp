/*
 * Builds the thumbnail strip of the current document as the session's Thumbnails job and keeps the
 * strip in step with the page grid. A build runs as a chain over one shared ThumbBuild held in
 * m_thumbBuild. LoadThumbNails checks the page cache on the thread pool, cacheChecked fetches
 * every missing page in one backend call, and thumbsFetched empties the strip. appendThumbnail
 * then adds rows in timed slices while Local-edition cache writes run on the pool, and
 * thumbBuildEnd runs once both the appending and the writes are done. Timer2Timer starts a build
 * or moves to the first page; the strip's menu ticks page rows, and noteChanged refreshes
 * captions.
 */
#include "query/ThumbnailController.h"

#include "data/LoginState.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/ThumbnailStrip.h"
#include "query/LocalQueryBackend.h"
#include "query/PageCache.h"
#include "query/PageShowController.h"
#include "query/QuerySession.h"
#include "query/QueryTexts.h"
#include "query/QueryThumbnails.h"
#include "query/ResultGridsPane.h"
#include "query/ThumbnailPane.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace vellix::query {

/// One strip build: what the walk found and how far the thumbnails are.
struct ThumbnailController::ThumbBuild
{
    ThumbBuild(PageCache cache, QStringList passwords)
        : cache(std::move(cache))
        , passwords(std::move(passwords))
    { }

    // The pool tasks capture their own copies of the cache and the passwords, so they never reach
    // into the build itself.
    PageCache cache;
    QStringList passwords;
    // Becomes the session's shownDocumentId only when the build ends without a failure.
    int docsId = 0;
    // Taken from the session when the build starts; it selects the last page only in the Online
    // edition.
    bool keepLastPage = false;
    QList<PageKey> keys; ///< by page row
    QList<bool> cached; ///< by page row
    QHash<int, QByteArray> fetched; ///< by DocImageId
    int next = 0; ///< the page row appended next
    // Set once every row is appended; together with pendingWrites at 0 it lets thumbBuildEnd run,
    // whichever of the two finishes last.
    bool appended = false;
    // Cache writes that have started and not yet reported back.
    int pendingWrites = 0;
    // The fetch's failure text; when it is set, thumbBuildEnd warns and neither moves the grid nor
    // loads a page.
    QString failure;
    // The latest cache-write failure, shown in the status bar's panel when the build ends.
    QString notCached;
};

ThumbnailController::ThumbnailController(QuerySession &session, ResultGridsPane &grids,
    ThumbnailPane &pane, PageShowController &pages, QAction *thumbnails, QTabWidget *tabs)
    : QObject(&pane)
    , m_session(session)
    , m_grids(grids)
    , m_pane(pane)
    , m_pages(pages)
    , m_thumbnails(thumbnails)
    , m_tabs(tabs)
{
    connect(&pane, &ThumbnailPane::selectClicked, this, &ThumbnailController::Select1Click);
    connect(&pane, &ThumbnailPane::unSelectClicked, this, &ThumbnailController::UnSelect1Click);
    connect(&pane, &ThumbnailPane::thumbnailChosen, this,
        &ThumbnailController::ImageEnMView1ImageSelect);
    // Only the strip's tab, index 1, positions the strip.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            AdvTabSheet2Show();
    });
    // The menu item's toggle both enables the strip's tab and sets the session's thumbnailsOn.
    connect(m_thumbnails, &QAction::toggled, this, &ThumbnailController::ThumbNails1Click);
}

ThumbnailController::~ThumbnailController() = default;

void ThumbnailController::Timer2Timer()
{
    // Stopped first, so each tick runs once unless a branch below restarts the timer.
    m_session.Timer2.stop();
    const int docRow = m_grids.currentDocumentRow();
    // A strip is due when the current document is not the one the strip was last built for.
    if (m_session.thumbnailsOn && docRow >= 0
        && m_session.results.document(docRow).ManifestDocsId != m_session.shownDocumentId) {
        if (m_session.isBusy())
            m_session.Timer2
                .start(); // the strip of the document current then is built after the job
        else
            LoadThumbNails(); // keeps the last page when the Last command asked for it
        return;
    }
    // Cleared here because no strip is built on this path.
    m_session.keepLastPage = false;
    if (m_session.results.shownPages().isEmpty()) {
        m_pages.LoadDocument();
        return;
    }
    // The row moves while the handlers are detached, so the page is loaded only once, by the
    // direct call below.
    m_session.handlersAttached = false;
    m_grids.pageGrid()->setCurrentIndex(m_grids.pageModel().index(0, 1));
    m_session.handlersAttached = true;
    m_pages.LoadDocument();
}

void ThumbnailController::AdvTabSheet2Show()
{
    if (!m_session.results.isOpen() || !m_thumbnails->isChecked())
        return;
    // The current page's thumbnail, so the strip opens where the grid is.
    const int row = m_grids.currentPageRow();
    // The strip can hold fewer thumbnails than the grid has rows, for instance after clear, so the
    // row is checked against its count.
    if (row >= 0 && row < m_pane.strip()->count())
        m_pane.strip()->setCurrentThumbnail(row);
    m_pane.strip()->setFocus();
}

void ThumbnailController::clear()
{
    m_pane.strip()->clear();
    // Timer2Timer compares the current document against this id when it decides whether to build.
    m_session.shownDocumentId = 0;
}

void ThumbnailController::ThumbNails1Click(bool checked)
{
    m_tabs->setTabEnabled(1, checked);
    m_session.thumbnailsOn = checked;
}

void ThumbnailController::LoadThumbNails()
{
    const int docRow = m_grids.currentDocumentRow();
    // Returns silently when a job is running or no document is current.
    if (m_session.isBusy() || docRow < 0)
        return;
    // From here until thumbBuildEnd the job is Thumbnails, the wait cursor is up and the grids are
    // disabled; both exit paths of thumbBuildEnd undo these.
    m_session.job = QueryJob::Thumbnails;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_grids.showProgress(texts::checkingImages());
    m_grids.setGridsEnabled(false);

    auto build = std::make_shared<ThumbBuild>(
        PageCache(m_session.cacheFolder(), m_session.state.ProgramFolder,
            m_session.state.ProgramFolderWritable),
        m_session.passwords());
    const DocumentRow &doc = m_session.results.document(docRow);
    build->docsId = doc.ManifestDocsId;
    // Taken and cleared in one step, so a Last request affects this build only.
    build->keepLastPage = std::exchange(m_session.keepLastPage, false);
    QStringList tiffNames;
    // Keys and TIFF names are built per shown page row, so index i in keys, in cached and later in
    // the strip always means page row i.
    for (int row = 0; row < m_session.results.shownPages().size(); ++row) {
        const PageResultRow &page = m_session.results.page(row);
        build->keys << PageKey {doc.ManifestNumber, doc.ManDocNum, page.PageNumber};
        tiffNames << page.TiffName;
    }
    // Stored before the pool task starts, because cacheChecked reaches the build through
    // m_thumbBuild.
    m_thumbBuild = build;
    // A damaged cache file is found here, not when its thumbnail is first made, so its page
    // joins the one fetch. Opening every file waits for the disk: done on the pool.
    auto *watcher = new QFutureWatcher<QList<bool>>(this);
    // The watcher is owned by this controller and is deleted later, once its result has been read.
    connect(watcher, &QFutureWatcher<QList<bool>>::finished, this, [this, watcher] {
        watcher->deleteLater();
        cacheChecked(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(
        [cache = build->cache, keys = build->keys, passwords = build->passwords, tiffNames] {
            QList<bool> held;
            for (qsizetype row = 0; row < keys.size(); ++row)
                held << cache.holds(keys[row], passwords, tiffNames[row]);
            return held;
        }));
}

void ThumbnailController::cacheChecked(const QList<bool> &cached)
{
    ThumbBuild &build = *m_thumbBuild;
    build.cached = cached;
    QList<int> missing;
    // Example: cached true, false, true sends a single fetch holding only row 1's DocImageId.
    for (int row = 0; row < cached.size(); ++row) {
        if (!cached[row])
            missing << m_session.results.page(row).DocImageId;
    }
    // With nothing missing, the backend is skipped and the chain continues with an empty map.
    if (missing.isEmpty()) {
        thumbsFetched(Result<QHash<int, QByteArray>>::success({}));
        return;
    }
    if (m_session.edition == Edition::Online)
        m_grids.showProgress(texts::retrievingImagesFromServer());
    // One call covers every missing page; its reply continues the chain in thumbsFetched.
    m_session.backend->fetchPageArchives(
        missing, [this](Result<QHash<int, QByteArray>> fetched) { thumbsFetched(fetched); });
}

void ThumbnailController::thumbsFetched(Result<QHash<int, QByteArray>> fetched)
{
    ThumbBuild &build = *m_thumbBuild;
    if (fetched)
        build.fetched = std::move(fetched.value);
    else
        build.failure = fetched.text; // the pages not cached keep their placeholders
    if (m_session.statusBar)
        m_session.statusBar->showProgress(0);
    // The strip is emptied only now, and it stays disabled and unpainted until thumbBuildEnd turns
    // it back on.
    m_pane.strip()->clear();
    m_pane.strip()->setEnabled(false);
    m_pane.strip()->setUpdatesEnabled(false);
    appendThumbnail();
}

// Rows go in slices, so the window keeps answering while a long document is walked without
// repainting at every row.
void ThumbnailController::appendThumbnail()
{
    ThumbBuild &build = *m_thumbBuild;
    const int pages = int(m_session.results.shownPages().size());
    QElapsedTimer slice;
    slice.start();
    // Each call appends at least one row, because the timer has only just started; the rest waits
    // for the next turn of the event loop.
    while (build.next < pages && slice.elapsed() < 10)
        appendThumbnailRow(build.next++, pages);
    // Example: with 300 rows and about 100 fitting in a slice, three calls append them all.
    if (build.next < pages) {
        QTimer::singleShot(0, this, &ThumbnailController::appendThumbnail);
        return;
    }
    build.appended = true;
    // While writes are still running, thumbCacheWritten ends the build instead.
    if (build.pendingWrites == 0)
        thumbBuildEnd();
}

void ThumbnailController::appendThumbnailRow(int row, int pages)
{
    ThumbBuild &build = *m_thumbBuild;
    m_grids.showProgress(texts::creatingThumbnails(row + 1, pages));
    // Example: row 4 of 10 pages shows 50 %.
    if (m_session.statusBar)
        m_session.statusBar->showProgress(qRound((row + 1) * 100.0 / pages));
    const PageResultRow &page = m_session.results.page(row);
    // The note mark counts only in the Online edition.
    const ThumbnailPage shown {page.PageNumber, page.TiffName,
        m_session.edition == Edition::Online && page.Note, page.Selected};
    // Cached rows load from their cache path; the other rows load from the fetched archive, which
    // QHash::value leaves empty when the page was not fetched.
    const QString path = build.cached[row] ? build.cache.pathOf(build.keys[row]) : QString();
    const QByteArray archive
        = build.cached[row] ? QByteArray() : build.fetched.value(page.DocImageId);
    m_pane.strip()->append(thumbnailItem(shown, path, archive, build.passwords));
    // Only the Local edition writes fetched archives to its cache, and only non-empty ones; each
    // write is counted before its task starts, so the build cannot end before that write reports.
    if (m_session.edition != Edition::Local || archive.isEmpty())
        return;
    // Written on the pool: a cache write waits for the disk.
    ++build.pendingWrites;
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        watcher->deleteLater();
        thumbCacheWritten(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([cache = build.cache, key = build.keys[row], archive] {
        const auto stored = cache.store(key, archive);
        // Only a Failed status yields text; any other status counts as written.
        return stored.status == PageCache::WriteStatus::Failed ? stored.text : QString();
    }));
}

void ThumbnailController::thumbCacheWritten(const QString &notCached)
{
    ThumbBuild &build = *m_thumbBuild;
    if (!notCached.isEmpty())
        build.notCached = notCached;
    // The last write to report ends the build, but only once appending has finished; otherwise
    // appendThumbnail ends it.
    if (--build.pendingWrites == 0 && build.appended)
        thumbBuildEnd();
}

void ThumbnailController::thumbBuildEnd()
{
    // Taking the build out of m_thumbBuild keeps it alive for this call and leaves the controller
    // free for the next build.
    const std::shared_ptr<ThumbBuild> build = std::exchange(m_thumbBuild, {});
    m_grids.hideProgress();
    if (m_session.statusBar) {
        m_session.statusBar->hideProgress();
        if (!build->notCached.isEmpty())
            m_session.statusBar->setPanelText(3, build->notCached);
    }
    m_pane.strip()->setEnabled(true);
    m_pane.strip()->setUpdatesEnabled(true);
    m_session.job = QueryJob::None;
    // On failure the grids are re-enabled here because no page is loaded, and shownDocumentId
    // keeps its old value.
    if (!build->failure.isEmpty()) {
        m_grids.setGridsEnabled(true);
        QApplication::restoreOverrideCursor();
        m_session.prompter.warning(build->failure);
        emit m_session.thumbnailsEnded();
        return;
    }
    const int pages = int(m_session.results.shownPages().size());
    // Online with a Last request lands on the last page row, otherwise on the first; for example,
    // 7 pages give row 6 or row 0.
    const bool last = m_session.edition == Edition::Online && build->keepLastPage;
    if (pages > 0)
        m_grids.pageGrid()->setCurrentIndex(m_grids.pageModel().index(last ? pages - 1 : 0, 1));
    if (m_session.edition == Edition::Online && m_pane.strip()->count() > 0)
        m_pane.strip()->setCurrentThumbnail(0);
    m_session.shownDocumentId = build->docsId;
    // The load enables the grids and attaches their handlers when it ends.
    m_pages.LoadDocument();
    QApplication::restoreOverrideCursor();
    // thumbnailsEnded is emitted on both paths, after the job has been cleared.
    emit m_session.thumbnailsEnded();
}

// Thumbnail index stands for page row index; past the last row, the last row.
void ThumbnailController::showThumbnailPage(int index, bool run)
{
    const int pages = int(m_session.results.shownPages().size());
    if (pages == 0)
        return;
    m_session.handlersAttached = false;
    // Example: with 5 pages, index 7 selects row 4.
    m_grids.pageGrid()->setCurrentIndex(m_grids.pageModel().index(std::min(index, pages - 1), 1));
    m_session.handlersAttached = true;
    // With run set, the row-change handler is called directly, because the move itself happened
    // while the handlers were detached.
    if (run)
        m_grids.wwDBGrid2RowChanged();
}

void ThumbnailController::ImageEnMView1ImageSelect(int index)
{
    if (m_session.isBusy() || !m_session.results.isOpen() || index < 0)
        return;
    showThumbnailPage(index, true);
}

void ThumbnailController::Select1Click()
{
    if (m_session.isBusy() || !m_session.results.isOpen()
        || m_session.results.shownPages().isEmpty())
        return;
    const bool online = m_session.edition == Edition::Online;
    // The position recorded when the strip's menu opened decides which thumbnail is meant, not the
    // strip's current thumbnail.
    const int index = m_pane.strip()->thumbnailAt(m_pane.clickPosition());
    if (index < 0) {
        // Online asks about the miss; Local returns silently.
        if (online)
            (void)m_session.prompter.ask(PromptKind::QuestionOk, texts::selectionConfusion());
        return;
    }
    m_pane.strip()->setMarked(index, true);
    if (online)
        m_pane.strip()->setCurrentThumbnail(index);
    showThumbnailPage(index, false);
    // Ticks the check state in column 0 of the row that showThumbnailPage has just made current.
    m_grids.pageModel().setData(
        m_grids.pageModel().index(m_grids.currentPageRow(), 0), Qt::Checked, Qt::CheckStateRole);
    // Online then loads that page as a row change would.
    if (online)
        m_grids.wwDBGrid2RowChanged();
}

void ThumbnailController::UnSelect1Click()
{
    if (m_session.isBusy() || !m_session.results.isOpen()
        || m_session.results.shownPages().isEmpty())
        return;
    const int index = m_pane.strip()->thumbnailAt(m_pane.clickPosition());
    if (index < 0)
        return;
    m_pane.strip()->setMarked(index, false);
    showThumbnailPage(index, false);
    m_grids.pageModel().setData(
        m_grids.pageModel().index(m_grids.currentPageRow(), 0), Qt::Unchecked, Qt::CheckStateRole);
}

void ThumbnailController::setThumbnailCaption(int pageRow, bool note)
{
    // The strip may be empty or only partly built, so rows outside it are ignored.
    if (pageRow < 0 || pageRow >= m_pane.strip()->count())
        return;
    const PageResultRow &page = m_session.results.page(pageRow);
    m_pane.strip()->setCaption(
        pageRow, thumbnailCaption(page.PageNumber, page.TiffName + u".tif"_s, note));
}

void ThumbnailController::noteChanged(bool hasText)
{
    // The row is -1 when no results are open, so neither branch touches a page row.
    const int row = m_session.results.isOpen() ? m_grids.currentPageRow() : -1;
    if (m_session.edition == Edition::Online) {
        // Online rows carry the note flag; it is changed only when it differs, and dataChanged
        // spans every column so the whole row repaints.
        if (row >= 0 && m_session.results.page(row).Note != hasText) {
            m_session.results.setPageNote(row, hasText);
            emit m_grids.pageModel().dataChanged(m_grids.pageModel().index(row, 0),
                m_grids.pageModel().index(row, m_grids.pageModel().columnCount() - 1));
        }
        m_grids.pageGrid()->viewport()->update();
        if (m_thumbnails->isChecked() && row >= 0)
            setThumbnailCaption(row, m_session.results.page(row).Note);
        return;
    }
    m_grids.pageGrid()->viewport()->update();
    // A backend that is not a LocalQueryBackend is not asked.
    auto *store = dynamic_cast<LocalQueryBackend *>(m_session.backend.get());
    if (!m_thumbnails->isChecked() || row < 0 || !store)
        return;
    // The local page rows carry no note flag: the store is asked.
    const int docImageId = m_session.results.page(row).DocImageId;
    // The reply may arrive after the rows have changed, so it is used only if the row still exists
    // and still holds the same DocImageId.
    store->hasPageNote(docImageId, [this, row, docImageId](Result<bool> note) {
        if (!note || row >= m_session.results.shownPages().size()
            || m_session.results.page(row).DocImageId != docImageId)
            return;
        setThumbnailCaption(row, note.value);
    });
}

} // namespace vellix::query
