/*
 * Builds the thumbnail strip for the current document and ties thumbnails to page rows.
 * LoadThumbNails marks a Thumbnails job, checks which page images are in the cache and asks the
 * backend only for the missing archives. thumbsFetched then clears the strip, and appendThumbnail
 * adds rows in time slices. In the local edition fetched archives are also written to the cache on
 * the thread pool. thumbBuildEnd runs once the rows are appended and no writes are pending, then
 * picks a page and calls LoadDocument. m_thumbBuild carries the state these steps share.
 */
#include "query/QueryWindowBase.h"

#include "data/LoginState.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/ThumbnailStrip.h"
#include "query/LocalQueryBackend.h"
#include "query/QueryTexts.h"
#include "query/QueryThumbnails.h"
#include "ui/DialogParts.h"
#include "ui/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace vellix::query {

/// One strip build: what the walk found and how far the thumbnails are.
struct QueryWindowBase::ThumbBuild
{
    ThumbBuild(PageCache cache, QStringList passwords)
        : cache(std::move(cache))
        , passwords(std::move(passwords))
    { }

    PageCache cache;
    QStringList passwords;
    // ManifestDocsId of the document the strip is for; it becomes shownDocumentId when the build
    // ends.
    int docsId = 0;
    // Taken from the session flag, which is cleared at the start. Only the online edition uses it,
    // to select the last page row.
    bool keepLastPage = false;
    QList<PageKey> keys; ///< by page row
    QList<bool> cached; ///< by page row
    QHash<int, QByteArray> fetched; ///< by DocImageId
    int next = 0; ///< the page row appended next
    // Set once every row is appended; with no writes pending, this ends the build.
    bool appended = false;
    // Cache writes started on the pool whose results have not come back yet.
    int pendingWrites = 0;
    // Backend error text; when non-empty, thumbBuildEnd warns and loads no page.
    QString failure;
    // Text of the latest failed cache write, shown in status bar panel 3 at the end.
    QString notCached;
};

void QueryWindowBase::Timer2Timer()
{
    m_session.Timer2.stop();
    const int docRow = m_grids->currentDocumentRow();
    // thumbnailsOn is off during a selected-pages walk, so row moves made by the walk start no
    // strip build.
    if (m_session.thumbnailsOn && docRow >= 0
        && m_session.results.document(docRow).ManifestDocsId != m_session.shownDocumentId) {
        if (isBusy())
            m_session.Timer2
                .start(); // the strip of the document current then is built after the job
        else
            LoadThumbNails(); // keeps the last page when the Last command asked for it
        return;
    }
    m_session.keepLastPage = false;
    if (m_session.results.shownPages().isEmpty()) {
        LoadDocument();
        return;
    }
    m_session.handlersAttached = false;
    wwDBGrid2->setCurrentIndex(m_pageModel->index(0, 1));
    m_session.handlersAttached = true;
    LoadDocument();
}

void QueryWindowBase::buildThumbnailTab(QWidget *tab)
{
    auto *layout = new QHBoxLayout(tab);
    ImageEnMView1 = new ui::ThumbnailStrip(tab);
    ImageEnMView1->setObjectName(u"ImageEnMView1"_s);
    ImageEnMView1->setAccessibleName(u"Thumbnails"_s);
    ImageEnMView1->setToolTip(u"Right-Click for Menu"_s);
    ImageEnMView1->setThumbnailSize(QSize(200, 250));
    // -1 lets the strip choose how many per row, matching the spin box's Auto value.
    ImageEnMView1->setPerRow(-1);
    ImageEnMView1->setCacheLimit(100);
    // The design size is the base that bUpdateClick scales by the zoom percentage.
    m_designThumbSize = ImageEnMView1->thumbnailSize();
    layout->addWidget(ImageEnMView1, 1);

    auto *panel = new QGroupBox(u"Thumbnail Settings"_s, tab);
    panel->setObjectName(u"PanelThumb"_s);
    PanelThumb = panel;
    auto *grid = new QGridLayout(panel);
    // Each spin box gets its label as buddy, and its accessible name is the label with the &
    // mnemonic removed.
    const auto spin
        = [panel](const char *name, const QString &label, int low, int high, int value) {
              auto *box = new QSpinBox(panel);
              box->setObjectName(QString::fromLatin1(name));
              box->setRange(low, high);
              box->setSingleStep(1);
              box->setValue(value);
              box->setAccessibleName(QString(label).remove(u'&'));
              auto *caption = new QLabel(label, panel);
              caption->setBuddy(box);
              return std::pair {caption, box};
          };
    auto [zoomLabel, zoom] = spin("seThumbZoom", u"&Zoom %"_s, 50, 200, 100);
    auto [rowsLabel, rows] = spin("seThumbRows", u"Images per &Row"_s, -1, 8, -1);
    seThumbZoom = zoom;
    seThumbRows = rows;
    grid->addWidget(zoomLabel, 0, 0);
    grid->addWidget(seThumbZoom, 0, 1);
    grid->addWidget(rowsLabel, 1, 0);
    grid->addWidget(seThumbRows, 1, 1);
    grid->addWidget(new QLabel(u"(0 = Single Row -1 = Auto)"_s, panel), 2, 0, 1, 2);
    bUpdate = ui::makeButton(panel, "bUpdate", u"&Update"_s, "Click to Hide Settings Box");
    bHide = ui::makeButton(panel, "bHide", u"&Hide"_s, "Click to Hide Settings Box");
    bUpdate->setAccessibleName(u"Update"_s);
    bHide->setAccessibleName(u"Hide"_s);
    grid->addWidget(bUpdate, 3, 0);
    grid->addWidget(bHide, 3, 1);
    grid->setRowStretch(4, 1);
    panel->hide();
    layout->addWidget(panel);

    AdvPopupMenu1 = new QMenu(this);
    AdvPopupMenu1->setObjectName(u"AdvPopupMenu1"_s);
    Select1 = AdvPopupMenu1->addAction(u"Select"_s);
    UnSelect1 = AdvPopupMenu1->addAction(u"UnSelect"_s);
    Settings1 = AdvPopupMenu1->addAction(u"Settings"_s);
    Select1->setObjectName(u"Select1"_s);
    UnSelect1->setObjectName(u"UnSelect1"_s);
    Settings1->setObjectName(u"Settings1"_s);
    connect(Select1, &QAction::triggered, this, &QueryWindowBase::Select1Click);
    connect(UnSelect1, &QAction::triggered, this, &QueryWindowBase::UnSelect1Click);
    connect(Settings1, &QAction::triggered, this, &QueryWindowBase::Settings1Click);
    connect(bUpdate, &QPushButton::clicked, this, &QueryWindowBase::bUpdateClick);
    connect(bHide, &QPushButton::clicked, this, &QueryWindowBase::bHideClick);
    connect(ImageEnMView1, &ui::ThumbnailStrip::thumbnailClicked, this,
        &QueryWindowBase::ImageEnMView1ImageSelect);
    connect(ImageEnMView1, &ui::ThumbnailStrip::thumbnailActivated, this,
        &QueryWindowBase::ImageEnMView1ImageSelect);
    // Index 1 is the thumbnail tab, which ThumbNails1Click enables or disables.
    connect(AdvPageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            AdvTabSheet2Show();
    });
    // The click point is kept so Select1 and UnSelect1 act on the thumbnail under the right-click,
    // not on the current one.
    connect(
        ImageEnMView1, &ui::ThumbnailStrip::menuRequested, this, [this](int, const QPoint &point) {
            if (isBusy())
                return;
            m_clickPosition = point;
            AdvPopupMenu1->popup(ImageEnMView1->viewport()->mapToGlobal(point));
        });
}

void QueryWindowBase::AdvTabSheet2Show()
{
    if (!m_session.results.isOpen() || !ThumbNails1->isChecked())
        return;
    // The current page's thumbnail, so the strip opens where the grid is.
    const int row = m_grids->currentPageRow();
    // The range check covers a strip that is not built yet or has fewer thumbnails than page rows.
    if (row >= 0 && row < ImageEnMView1->count())
        ImageEnMView1->setCurrentThumbnail(row);
    ImageEnMView1->setFocus();
}

void QueryWindowBase::bUpdateClick()
{
    const int zoom = seThumbZoom->value();
    // For example, the 200 by 250 design size at zoom 150 gives 300 by 375.
    ImageEnMView1->setThumbnailSize(QSize(qRound(m_designThumbSize.width() * zoom / 100.0),
        qRound(m_designThumbSize.height() * zoom / 100.0)));
    ImageEnMView1->setPerRow(seThumbRows->value());
    ImageEnMView1->viewport()->update();
}

void QueryWindowBase::Settings1Click()
{
    PanelThumb->show();
    Settings1->setEnabled(false);
}

void QueryWindowBase::bHideClick()
{
    PanelThumb->hide();
    Settings1->setEnabled(true);
}

void QueryWindowBase::ThumbNails1Click(bool checked)
{
    AdvPageControl1->setTabEnabled(1, checked);
    // thumbnailsOn is the flag Timer2Timer checks before building a strip.
    m_session.thumbnailsOn = checked;
}

void QueryWindowBase::LoadThumbNails()
{
    const int docRow = m_grids->currentDocumentRow();
    if (isBusy() || docRow < 0)
        return;
    m_session.job = QueryJob::Thumbnails;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_grids->showProgress(texts::checkingImages());
    m_grids->setGridsEnabled(false);

    auto build
        = std::make_shared<ThumbBuild>(PageCache(cacheFolder(), m_session.state.ProgramFolder,
                                           m_session.state.ProgramFolderWritable),
            m_session.passwords());
    const DocumentRow &doc = m_session.results.document(docRow);
    build->docsId = doc.ManifestDocsId;
    // The Last request is consumed here, so a later build starts at the first page unless asked
    // again.
    build->keepLastPage = std::exchange(m_session.keepLastPage, false);
    QList<int> missing;
    for (int row = 0; row < m_session.results.shownPages().size(); ++row) {
        const PageResultRow &page = m_session.results.page(row);
        const PageKey key {doc.ManifestNumber, doc.ManDocNum, page.PageNumber};
        // With an empty cache folder nothing counts as cached, so every page is fetched.
        const bool cached
            = !build->cache.folder().isEmpty() && QFile::exists(build->cache.pathOf(key));
        build->keys << key;
        build->cached << cached;
        if (!cached)
            missing << page.DocImageId;
    }
    m_thumbBuild = build;
    // With nothing to fetch, the build still goes through thumbsFetched, queued on the event loop.
    // Both paths therefore return before the strip is built.
    if (missing.isEmpty()) {
        QTimer::singleShot(
            0, this, [this] { thumbsFetched(Result<QHash<int, QByteArray>>::success({})); });
        return;
    }
    if (m_session.edition == Edition::Online)
        m_grids->showProgress(texts::retrievingImagesFromServer());
    // Only the uncached DocImageIds are requested; the reply is keyed by DocImageId.
    m_session.backend->fetchPageArchives(
        missing, [this](Result<QHash<int, QByteArray>> fetched) { thumbsFetched(fetched); });
}

void QueryWindowBase::thumbsFetched(Result<QHash<int, QByteArray>> fetched)
{
    ThumbBuild &build = *m_thumbBuild;
    if (fetched)
        build.fetched = std::move(fetched.value);
    else
        build.failure = fetched.text; // the pages not cached keep their placeholders
    if (m_session.statusBar)
        m_session.statusBar->showProgress(0);
    // The strip stays disabled and unpainted until thumbBuildEnd.
    ImageEnMView1->clear();
    ImageEnMView1->setEnabled(false);
    ImageEnMView1->setUpdatesEnabled(false);
    appendThumbnail();
}

// Rows go in slices, so the window keeps answering while a long document is walked without
// repainting at every row.
void QueryWindowBase::appendThumbnail()
{
    ThumbBuild &build = *m_thumbBuild;
    const int pages = int(m_session.results.shownPages().size());
    QElapsedTimer slice;
    slice.start();
    // Each slice appends rows for about 10 ms, then yields through a zero timer; build.next keeps
    // the place between slices.
    while (build.next < pages && slice.elapsed() < 10)
        appendThumbnailRow(build.next++, pages);
    if (build.next < pages) {
        QTimer::singleShot(0, this, &QueryWindowBase::appendThumbnail);
        return;
    }
    // If no writes are pending the build ends here; otherwise the last thumbCacheWritten ends it.
    build.appended = true;
    if (build.pendingWrites == 0)
        thumbBuildEnd();
}

void QueryWindowBase::appendThumbnailRow(int row, int pages)
{
    ThumbBuild &build = *m_thumbBuild;
    m_grids->showProgress(texts::creatingThumbnails(row + 1, pages));
    if (m_session.statusBar)
        m_session.statusBar->showProgress(qRound((row + 1) * 100.0 / pages));
    const PageResultRow &page = m_session.results.page(row);
    const ThumbnailPage shown {page.PageNumber, page.TiffName,
        m_session.edition == Edition::Online && page.Note, page.Selected};
    // A cached row is read from its cache file and an uncached one from the fetched archive. A
    // page the fetch did not return gets an empty archive.
    const QString path = build.cached[row] ? build.cache.pathOf(build.keys[row]) : QString();
    const QByteArray archive
        = build.cached[row] ? QByteArray() : build.fetched.value(page.DocImageId);
    ImageEnMView1->append(thumbnailItem(shown, path, archive, build.passwords));
    // Only the local edition writes fetched archives back, and only non-empty ones.
    if (m_session.edition != Edition::Local || archive.isEmpty())
        return;
    // Written on the pool: a cache write waits for the disk.
    ++build.pendingWrites;
    auto *watcher = new QFutureWatcher<QString>(this);
    // The watcher deletes itself once its result is handed on.
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher] {
        watcher->deleteLater();
        thumbCacheWritten(watcher->result());
    });
    // Cache, key and archive are captured by value, so the pool thread touches neither the build
    // nor the session.
    watcher->setFuture(QtConcurrent::run([cache = build.cache, key = build.keys[row], archive] {
        const auto stored = cache.store(key, archive);
        return stored.status == PageCache::WriteStatus::Failed ? stored.text : QString();
    }));
}

void QueryWindowBase::thumbCacheWritten(const QString &notCached)
{
    ThumbBuild &build = *m_thumbBuild;
    if (!notCached.isEmpty())
        build.notCached = notCached;
    if (--build.pendingWrites == 0 && build.appended)
        thumbBuildEnd();
}

void QueryWindowBase::thumbBuildEnd()
{
    // Moved out of m_thumbBuild so a new build can start, while the local pointer keeps the state
    // alive to the end of this method.
    const std::shared_ptr<ThumbBuild> build = std::exchange(m_thumbBuild, {});
    m_grids->hideProgress();
    if (m_session.statusBar) {
        m_session.statusBar->hideProgress();
        if (!build->notCached.isEmpty())
            m_session.statusBar->setPanelText(3, build->notCached);
    }
    ImageEnMView1->setEnabled(true);
    ImageEnMView1->setUpdatesEnabled(true);
    m_session.job = QueryJob::None;
    // On a fetch failure the grids are enabled here and no page is loaded; the strip keeps what
    // was appended.
    if (!build->failure.isEmpty()) {
        m_grids->setGridsEnabled(true);
        QApplication::restoreOverrideCursor();
        m_session.prompter.warning(build->failure);
        emit m_session.thumbnailsEnded();
        return;
    }
    const int pages = int(m_session.results.shownPages().size());
    // Only the online edition honours a Last request, selecting the last page row. Otherwise row 0
    // is selected.
    const bool last = m_session.edition == Edition::Online && build->keepLastPage;
    if (pages > 0)
        wwDBGrid2->setCurrentIndex(m_pageModel->index(last ? pages - 1 : 0, 1));
    if (m_session.edition == Edition::Online && ImageEnMView1->count() > 0)
        ImageEnMView1->setCurrentThumbnail(0);
    // Recorded before LoadDocument, so a later Timer2 tick for the same document skips the strip.
    m_session.shownDocumentId = build->docsId;
    // The load enables the grids and attaches their handlers when it ends.
    LoadDocument();
    // The job is already cleared, so LoadDocument pushed its own wait cursor. Popping this build's
    // cursor afterwards leaves one cursor in place until the load ends.
    QApplication::restoreOverrideCursor();
    emit m_session.thumbnailsEnded();
}

// Thumbnail index stands for page row index; past the last row, the last row.
void QueryWindowBase::showThumbnailPage(int index, bool run)
{
    const int pages = int(m_session.results.shownPages().size());
    if (pages == 0)
        return;
    // Detached so making the row current starts nothing; when run is set, the page row handler is
    // called directly instead.
    m_session.handlersAttached = false;
    // For example, index 7 with 5 page rows selects row 4.
    wwDBGrid2->setCurrentIndex(m_pageModel->index(std::min(index, pages - 1), 1));
    m_session.handlersAttached = true;
    if (run)
        m_grids->wwDBGrid2RowChanged();
}

void QueryWindowBase::ImageEnMView1ImageSelect(int index)
{
    if (isBusy() || !m_session.results.isOpen() || index < 0)
        return;
    showThumbnailPage(index, true);
}

void QueryWindowBase::Select1Click()
{
    if (isBusy() || !m_session.results.isOpen() || m_session.results.shownPages().isEmpty())
        return;
    const bool online = m_session.edition == Edition::Online;
    const int index = ImageEnMView1->thumbnailAt(m_clickPosition);
    if (index < 0) {
        // Online asks for an OK on a click outside any thumbnail; the local edition ignores such a
        // click.
        if (online)
            (void)m_session.prompter.ask(PromptKind::QuestionOk, texts::selectionConfusion());
        return;
    }
    ImageEnMView1->setMarked(index, true);
    if (online)
        ImageEnMView1->setCurrentThumbnail(index);
    showThumbnailPage(index, false);
    // Column 0 is checked through the model after the row is made current, so the check lands on
    // the clicked page.
    m_pageModel->setData(
        m_pageModel->index(m_grids->currentPageRow(), 0), Qt::Checked, Qt::CheckStateRole);
    // Only the online edition runs the row handler after marking.
    if (online)
        m_grids->wwDBGrid2RowChanged();
}

void QueryWindowBase::UnSelect1Click()
{
    if (isBusy() || !m_session.results.isOpen() || m_session.results.shownPages().isEmpty())
        return;
    const int index = ImageEnMView1->thumbnailAt(m_clickPosition);
    if (index < 0)
        return;
    ImageEnMView1->setMarked(index, false);
    showThumbnailPage(index, false);
    m_pageModel->setData(
        m_pageModel->index(m_grids->currentPageRow(), 0), Qt::Unchecked, Qt::CheckStateRole);
}

void QueryWindowBase::setThumbnailCaption(int pageRow, bool note)
{
    if (pageRow < 0 || pageRow >= ImageEnMView1->count())
        return;
    const PageResultRow &page = m_session.results.page(pageRow);
    ImageEnMView1->setCaption(
        pageRow, thumbnailCaption(page.PageNumber, page.TiffName + u".tif"_s, note));
}

void QueryWindowBase::noteChanged(bool hasText)
{
    const int row = m_session.results.isOpen() ? m_grids->currentPageRow() : -1;
    if (m_session.edition == Edition::Online) {
        // The online note flag lives in the results. It is changed only when it differs, and the
        // whole row is then repainted.
        if (row >= 0 && m_session.results.page(row).Note != hasText) {
            m_session.results.setPageNote(row, hasText);
            emit m_pageModel->dataChanged(m_pageModel->index(row, 0),
                m_pageModel->index(row, m_pageModel->columnCount() - 1));
        }
        wwDBGrid2->viewport()->update();
        if (ThumbNails1->isChecked() && row >= 0)
            setThumbnailCaption(row, m_session.results.page(row).Note);
        return;
    }
    wwDBGrid2->viewport()->update();
    auto *store = dynamic_cast<LocalQueryBackend *>(m_session.backend.get());
    if (!ThumbNails1->isChecked() || row < 0 || !store)
        return;
    // The local page rows carry no note flag: the store is asked.
    const int docImageId = m_session.results.page(row).DocImageId;
    // The reply is dropped if the results shrank or the row holds another page by the time it
    // arrives.
    store->hasPageNote(docImageId, [this, row, docImageId](Result<bool> note) {
        if (!note || row >= m_session.results.shownPages().size()
            || m_session.results.page(row).DocImageId != docImageId)
            return;
        setThumbnailCaption(row, note.value);
    });
}

void QueryWindowBase::selectionChanged()
{
    // Only the online edition refreshes the document row when the selection changes.
    if (m_session.edition != Edition::Online)
        return;
    m_grids->wwDBGrid1RowChanged();
}

} // namespace vellix::query
