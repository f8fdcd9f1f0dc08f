#pragma once

#include "query/OutputWindows.h"

#include <QObject>

class QAction;
class QWidget;

namespace vellix::query {

class NavigationController;
class QuerySession;
class ResultGridsPane;

/// The print/view/save and e-mail commands: gathers the pages asked for into the selected-page
/// list, in grid order, and opens the edition's output window on it. Walking the selected
/// pages leaves the grids' rows, timers and strip as they were.
class SelectedPagesController : public QObject
{
    Q_OBJECT
public:
    /// thumbnails: the Options menu's ThumbNails item; window: the output windows' parent.
    SelectedPagesController(QuerySession &session, ResultGridsPane &grids,
        NavigationController &navigation, QAction *thumbnails, QWidget *window);

    void sbPrintClick();
    void sbEMailClick();

private:
    /// Where the walk found the window, to put it back.
    struct WalkMark
    {
        int manifestDocsId = 0;
        int docImageId = 0;
        bool timer1 = false;
        bool timer2 = false;
    };
    void gatherSelected(OutputKind kind);
    void addCurrentPage();
    /// Shows the output window for the gathered list; the failure text when it threw.
    QString showOutputWindow(OutputKind kind);
    WalkMark beginWalk();
    void endWalk(const WalkMark &mark);

    QuerySession &m_session;
    ResultGridsPane &m_grids;
    NavigationController &m_navigation;
    QAction *m_thumbnails;
    QWidget *m_window;
    bool m_gathering = false;
};

} // namespace vellix::query
