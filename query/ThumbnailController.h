#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

#include <memory>

class QAction;
class QTabWidget;

namespace vellix::query {

class PageShowController;
class QuerySession;
class ResultGridsPane;
class ThumbnailPane;

/// Builds the current document's thumbnail strip as the session's Thumbnails job (pages
/// missing from the cache or damaged there fetched in one call, cached locally), then shows its
/// page; the strip's Select and UnSelect tick the page rows, and a note saved shows in the page's
/// caption.
class ThumbnailController : public QObject
{
    Q_OBJECT
public:
    /// thumbnails: the Options menu's ThumbNails item; tabs: the tabs the strip's tab is 1 of.
    ThumbnailController(QuerySession &session, ResultGridsPane &grids, ThumbnailPane &pane,
        PageShowController &pages, QAction *thumbnails, QTabWidget *tabs);
    ~ThumbnailController() override;

    /// The document timer's tick: the strip of a new document, else its first page.
    void Timer2Timer();
    /// Builds the current document's strip, then shows its page.
    void LoadThumbNails();
    /// The strip's tab came forward.
    void AdvTabSheet2Show();
    void ThumbNails1Click(bool checked);
    /// Empties the strip; the next document shown builds its own.
    void clear();
    /// Thumbnail index clicked (or Enter on it): its page row is shown.
    void ImageEnMView1ImageSelect(int index);
    void Select1Click();
    void UnSelect1Click();
    /// The notes window's editor closed; hasText is its has-text flag.
    void noteChanged(bool hasText);

private:
    struct ThumbBuild;
    void cacheChecked(const QList<bool> &cached);
    void thumbsFetched(Result<QHash<int, QByteArray>> fetched);
    void appendThumbnail();
    void appendThumbnailRow(int row, int pages);
    void thumbCacheWritten(const QString &notCached);
    void thumbBuildEnd();
    void showThumbnailPage(int index, bool run);
    void setThumbnailCaption(int pageRow, bool note);

    QuerySession &m_session;
    ResultGridsPane &m_grids;
    ThumbnailPane &m_pane;
    PageShowController &m_pages;
    QAction *m_thumbnails;
    QTabWidget *m_tabs;
    std::shared_ptr<ThumbBuild> m_thumbBuild;
};

} // namespace vellix::query
