#pragma once

#include "data/RowCursor.h"
#include "query/NavigationPane.h"

#include <QObject>

class QKeyEvent;
class QTabWidget;
class QToolButton;

namespace vellix::ui {
class PageView;
} // namespace vellix::ui

namespace vellix::query {

class QuerySession;
class ResultGridsPane;

/// The page views of a query window's two tabs (`ImageEnView1` on "Search", `ImageEnView2` on
/// "Full Page") with their navigation panels: zoom, fit, rotation, the moves through pages and
/// documents and their keys. Keeps the document and page cursors in step with the grids.
class NavigationController : public QObject
{
    Q_OBJECT
public:
    struct Views
    {
        QWidget *window; ///< whose keys count
        QTabWidget *tabs; ///< `PageControl1`
        QWidget *fullPageTab; ///< `TabSheet2`
        std::array<ui::PageView *, 2> views;
        std::array<NavigationPane *, 2> panes;
    };

    NavigationController(QuerySession &session, ResultGridsPane &grids, Views views);

    /// 1 "Search", 2 "Full Page".
    int activeTab() const;
    ui::PageView *view(int tab) const { return m_views.views[size_t(tab - 1)]; }
    NavigationPane *pane(int tab) const { return m_views.panes[size_t(tab - 1)]; }
    /// Writes a zoom into a tab's box without its change handler, limited to the box's range.
    void showZoom(int tab, double percent) { pane(tab)->showZoom(percent); }
    void setNavigationEnabled(bool enabled);
    void setPageLabelsVisible(bool visible);

    void sbFirstClick();
    void sbPriorClick();
    void sbNextClick();
    void sbLastClick();
    /// Moves through the pages and documents: 1 first, 2 prior, 3 next, 4 last.
    void ViewWhat(int kind);
    void sbZoomInClick();
    void sbZoomOutClick();
    void sbFitWidthClick();
    void sbRotateRightClick();
    void sbRotateLeftClick();
    void seZoomChange(double value);
    void seZoom2Change(double value);
    /// A key released in the window or any of its controls; true when it ran a command.
    bool FormKeyUp(QWidget *receiver, QKeyEvent *event);

    /// The document and page results as navigation sees them, with their end flags.
    const RowCursor &documentCursor() const { return m_docCursor; }
    const RowCursor &pageCursor() const { return m_pageCursor; }

signals:
    /// The commands that other parts of the window run.
    void textClicked();
    void printClicked();
    void eMailClicked();

private:
    void run(NavCommand command);
    void navigate(int kind);
    void showCursorRows();
    void followGridRow(RowCursor &cursor, int row);
    void stepZoom(double by);
    QToolButton *buttonForKey(const QKeyEvent &event) const;

    QuerySession &m_session;
    ResultGridsPane &m_grids;
    Views m_views;
    RowCursor m_docCursor;
    RowCursor m_pageCursor;
    bool m_navMoving = false; ///< navigation sets the grids' rows from the cursors
};

} // namespace vellix::query
