#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QVector>

#include <functional>

class QImage;

namespace vellix::query {

class IndexSearchPane;
class NavigationController;
class QuerySession;
class ResultGridsPane;

/// Loads the current page row into the page views: from the cache or the store, with the
/// search words marked over it when highlighting is on. Runs as the session's Load job; the
/// grids stay disabled meanwhile.
class PageShowController : public QObject
{
    Q_OBJECT
public:
    PageShowController(QuerySession &session, ResultGridsPane &grids,
        NavigationController &navigation, IndexSearchPane &search);

    /// The page timer's tick: the current page is loaded.
    void Timer1Timer();
    void LoadDocument();
    /// Both views empty.
    void blankViews();
    /// The search-word marks of the shown page, in page pixels, cut to the page.
    const QList<QRect> &searchMarksShown() const { return m_marks; }

signals:
    /// A load ended; shown when a page was shown.
    void pageLoaded(bool shown);

private:
    /// The loader's steps after the reading: the page from the cache or the store, shown.
    void loadShownPage(int docRow, int pageRow);
    void showLoaded(const QImage &image, int docRow, int pageRow);
    void loadEnd();

    /// Highlighting is on and the search box holds words.
    bool highlightWanted() const;
    /// Forgets the last page's positions, text and marks.
    void clearSearchMarks();
    /// Reads the page's positions and text lines from the store, then calls then; a failure
    /// leaves the page without marks.
    void readCharacterPositions(int pageRow, std::function<void()> then);
    void markSearchWords();

    QuerySession &m_session;
    ResultGridsPane &m_grids;
    NavigationController &m_navigation;
    IndexSearchPane &m_search;
    QVector<int> m_markX;
    QVector<int> m_markY;
    QStringList m_markLines;
    bool m_positionsLoaded = false;
    QList<QRect> m_marks;
};

} // namespace vellix::query
