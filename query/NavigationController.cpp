/*
 * Drives the two page views of a query window, the "Search" view and the full-page view, from
 * their navigation panes, the result grids and the keyboard. Pane buttons and mapped keys both end
 * in run, which dispatches to zoom, rotate, output or row navigation on the tab that is showing.
 * Navigation moves the document and page row cursors, shows their rows in the grids and hands the
 * change to the grids pane; grid row changes move the cursors the other way, with m_navMoving
 * keeping the two from feeding each other. A KeyPreview filter turns key releases in the window
 * into button clicks.
 */
#include "query/NavigationController.h"

#include "platform/ui/PageView.h"
#include "platform/ui/Prompter.h"
#include "query/QuerySession.h"
#include "query/QueryTexts.h"
#include "query/ResultGridsPane.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

// Used for both zoom and scroll of a view; the Search view gets the larger step.
constexpr int kSearchWheelStep = 15;
constexpr int kFullPageWheelStep = 8;

// Sees the keys of every control before the control does; only this window's own controls
// count (the OCR text dialog and the notes window are windows of their own).
class KeyPreview : public QObject
{
public:
    KeyPreview(QWidget *window, NavigationController *navigation)
        : QObject(navigation)
        , m_window(window)
        , m_navigation(navigation)
    {
        // Filtering the whole application lets keys be seen before the focused control handles
        // them; eventFilter then keeps only widgets inside m_window.
        qApp->installEventFilter(this);
    }
    ~KeyPreview() override
    {
        // Guarded because the filter may be destroyed after the application object at shutdown.
        if (qApp)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Non-key events and non-widget objects pass through; returning false lets them reach
        // their target.
        if ((type != QEvent::KeyRelease && type != QEvent::KeyPress) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != m_window && !m_window->isAncestorOf(widget))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (type == QEvent::KeyPress) {
            // The window zooms on the release; the view would zoom a second time.
            return qobject_cast<ui::PageView *>(widget)
                && key->modifiers().testFlag(Qt::KeypadModifier)
                && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus);
        }
        // Releases go to FormKeyUp, and a release is swallowed only when it clicked a button.
        return m_navigation->FormKeyUp(widget, key);
    }

private:
    QWidget *m_window;
    NavigationController *m_navigation;
};

} // namespace

NavigationController::NavigationController(
    QuerySession &session, ResultGridsPane &grids, Views views)
    : QObject(views.window)
    , m_session(session)
    , m_grids(grids)
    , m_views(views)
{
    // Index 1 is the Search view and 2 the full-page view, the same numbering activeTab returns.
    const std::pair<ui::PageView *, int> steps[2]
        = {{view(1), kSearchWheelStep}, {view(2), kFullPageWheelStep}};
    for (const auto &[view, step] : steps) {
        ui::PageView::WheelPolicy wheel;
        wheel.zoomStep = step;
        wheel.scrollStep = step;
        wheel.shiftScrolls = true;
        wheel.inPercent = true;
        view->setWheelPolicy(wheel);
        view->setPageShadow(true);
        view->setSmoothScaling(true);
        view->setToolTip(u"Use mouse wheel to zoom/shift wheel to scroll"_s);
    }
    // The local "Search" view's wheel zoom does not show in its box.
    if (m_session.online())
        connect(view(1), &ui::PageView::zoomedByView, this, [this](double z) { showZoom(1, z); });
    // Wheel zoom on the full-page view is passed to showZoom for tab 2 in both editions.
    connect(view(2), &ui::PageView::zoomedByView, this, [this](double z) { showZoom(2, z); });
    connect(pane(1), &NavigationPane::zoomChanged, this, &NavigationController::seZoomChange);
    connect(pane(2), &NavigationPane::zoomChanged, this, &NavigationController::seZoom2Change);
    // The window is the buttons' receiver, as it is of every control's handler.
    for (NavigationPane *navigation : m_views.panes) {
        // Every command is tried on every pane; a pane without a button for a command is skipped,
        // and both panes lead to the same run(command).
        for (int c = 0; c < NavCommandCount; ++c) {
            const auto command = NavCommand(c);
            if (QToolButton *button = navigation->button(command))
                connect(button, &QToolButton::clicked, m_views.window,
                    [this, command] { run(command); });
        }
    }

    // Note colouring in the page grid is switched on only for online sessions.
    m_grids.pageModel().setNoteColouring(m_session.online());
    // A reset model reopens its cursor on the new row count.
    connect(&m_grids.documentModel(), &QAbstractItemModel::modelReset, this,
        [this] { m_docCursor.open(m_grids.documentModel().rowCount()); });
    connect(&m_grids.pageModel(), &QAbstractItemModel::modelReset, this,
        [this] { m_pageCursor.open(m_grids.pageModel().rowCount()); });
    // A current-row change in either grid moves the matching cursor through followGridRow.
    connect(m_grids.documentGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { followGridRow(m_docCursor, current.row()); });
    connect(m_grids.pageGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex &current) { followGridRow(m_pageCursor, current.row()); });
    // Parented to this controller, so the filter is removed when the controller is destroyed.
    new KeyPreview(m_views.window, this);
}

void NavigationController::run(NavCommand command)
{
    switch (command) {
    case NavCommand::ZoomIn:
        return sbZoomInClick();
    case NavCommand::ZoomOut:
        return sbZoomOutClick();
    case NavCommand::FitWidth:
        return sbFitWidthClick();
    case NavCommand::First:
        return sbFirstClick();
    case NavCommand::Prior:
        return sbPriorClick();
    case NavCommand::Next:
        return sbNextClick();
    case NavCommand::Last:
        return sbLastClick();
    case NavCommand::Text:
        emit textClicked();
        return;
    case NavCommand::RotateRight:
        return sbRotateRightClick();
    case NavCommand::RotateLeft:
        return sbRotateLeftClick();
    // Output commands, like navigation, wait for a running load or strip build.
    case NavCommand::Print:
        if (!m_session.isBusy())
            emit printClicked();
        return;
    case NavCommand::EMail:
        if (!m_session.isBusy())
            emit eMailClicked();
        return;
    }
}

void NavigationController::setNavigationEnabled(bool enabled)
{
    for (NavigationPane *navigation : m_views.panes)
        navigation->setEnabled(enabled);
}

void NavigationController::setPageLabelsVisible(bool visible)
{
    for (NavigationPane *navigation : m_views.panes)
        navigation->setPageLabelsVisible(visible);
}

void NavigationController::followGridRow(RowCursor &cursor, int row)
{
    // m_navMoving is set while showCursorRows moves the grids, so the program's own row changes
    // are not fed back into the cursors; row -1 means no current row.
    if (m_navMoving || row < 0)
        return;
    // With the handlers detached the program moves the rows, to their first or last row.
    if (!m_session.handlersAttached && row == 0)
        cursor.first();
    else if (!m_session.handlersAttached && row == cursor.count() - 1)
        cursor.last();
    else
        cursor.moveTo(row);
}

int NavigationController::activeTab() const
{
    // Any tab other than the full-page tab counts as the Search tab.
    return m_views.tabs->currentWidget() == m_views.fullPageTab ? 2 : 1;
}

void NavigationController::seZoomChange(double value)
{
    // Values outside kZoomMinimum..kZoomMaximum, or any value while no results are open, leave the
    // view's zoom unchanged.
    if (m_session.results.isOpen() && value >= kZoomMinimum && value <= kZoomMaximum)
        view(1)->setZoom(value);
}

void NavigationController::seZoom2Change(double value)
{
    if (m_session.results.isOpen() && value >= kZoomMinimum && value <= kZoomMaximum)
        view(2)->setZoom(value);
}

void NavigationController::stepZoom(double by)
{
    // Through the box: its change handler applies the value.
    QDoubleSpinBox *box = pane(activeTab())->zoomBox();
    // Clamped so repeated clicks stop at the limits: a step from just below kZoomMaximum lands
    // exactly on it.
    box->setValue(std::clamp(box->value() + by, kZoomMinimum, kZoomMaximum));
}

void NavigationController::sbZoomInClick()
{
    stepZoom(kZoomStep);
}

void NavigationController::sbZoomOutClick()
{
    stepZoom(-kZoomStep);
}

void NavigationController::sbFitWidthClick()
{
    if (!m_session.results.isOpen())
        return;
    const int tab = activeTab();
    ui::PageView *shown = view(tab);
    // fitWidth picks the zoom itself, so its result is copied back to the pane's box afterwards,
    // then the page is shown from its top left.
    shown->fitWidth();
    showZoom(tab, shown->zoom());
    shown->scrollToTopLeft();
}

void NavigationController::sbRotateRightClick()
{
    ui::PageView *shown = view(activeTab());
    // Each click adds or removes one quarter turn on the view of the active tab.
    shown->setQuarterTurns(shown->quarterTurns() + 1);
}

void NavigationController::sbRotateLeftClick()
{
    ui::PageView *shown = view(activeTab());
    shown->setQuarterTurns(shown->quarterTurns() - 1);
}

void NavigationController::sbFirstClick()
{
    navigate(1);
}

void NavigationController::sbPriorClick()
{
    navigate(2);
}

void NavigationController::sbNextClick()
{
    navigate(3);
}

void NavigationController::sbLastClick()
{
    navigate(4);
}

void NavigationController::navigate(int kind)
{
    if (m_session.isBusy())
        return;
    // Kinds are 1 first, 2 prior, 3 next, 4 last, as the four click handlers pass them. First and
    // prior are refused only when both cursors are at their start, so prior can still step back to
    // an earlier document.
    if (kind <= 2 && m_docCursor.atBeginning() && m_pageCursor.atBeginning()) {
        m_session.prompter.information(texts::firstDocumentShown());
        return;
    }
    // Next and last are likewise refused only when both the document and the page cursor are at
    // their end.
    if (kind >= 3 && m_docCursor.atEnd() && m_pageCursor.atEnd()) {
        m_session.prompter.information(texts::lastDocumentShown());
        return;
    }
    ViewWhat(kind);
}

void NavigationController::ViewWhat(int kind)
{
    if (m_session.isBusy())
        return;
    if (m_session.results.shownPages().isEmpty()) {
        m_session.prompter.information(texts::noImagesToView());
        return;
    }
    const bool local = !m_session.online();
    // With fewer than two document rows, online First and Last move through pages instead of
    // documents.
    const bool oneDocument = m_docCursor.count() < 2;
    const int documentBefore = m_docCursor.row();
    bool documentChanged = false;
    // Grid input is disabled while both cursors move and enabled again once showCursorRows has
    // placed their rows.
    m_grids.setGridsEnabled(false);
    switch (kind) {
    case 1:
    case 4:
        // Locally, Last moves the page cursor to its end before the document cursor moves, and the
        // document is always treated as changed.
        if (local && kind == 4)
            m_pageCursor.last();
        if (!local && oneDocument) {
            kind == 1 ? m_pageCursor.first() : m_pageCursor.last();
        } else {
            kind == 1 ? m_docCursor.first() : m_docCursor.last();
            documentChanged = true;
        }
        break;
    case 2:
        // At the first page, Prior steps to the previous document and lands on its last page.
        if (!m_pageCursor.prior()) {
            m_docCursor.prior();
            m_pageCursor.last();
            documentChanged = true;
        }
        break;
    case 3:
        // At the last page, Next steps to the next document; the page cursor is not moved here.
        if (!m_pageCursor.next()) {
            m_docCursor.next();
            documentChanged = true;
        }
        break;
    default:
        break;
    }
    showCursorRows();
    m_grids.setGridsEnabled(true);
    // Online Last that reached another document sets keepLastPage; Last within the same document
    // leaves it as it was.
    if (kind == 4 && !local && m_docCursor.row() != documentBefore)
        m_session.keepLastPage = true;
    // A document move goes through the document grid's row handler, a page move only through the
    // page grid's.
    if (documentChanged)
        m_grids.wwDBGrid1RowChanged();
    else
        m_grids.wwDBGrid2RowChanged();
}

void NavigationController::showCursorRows()
{
    // m_navMoving makes followGridRow ignore the currentRowChanged signals that setCurrentIndex
    // below raises.
    m_navMoving = true;
    const std::pair<QTableView *, const RowCursor *> grids[2]
        = {{m_grids.documentGrid(), &m_docCursor}, {m_grids.pageGrid(), &m_pageCursor}};
    for (const auto &[grid, cursor] : grids) {
        // A grid is left alone when its cursor has no row (-1) or the grid already shows it; the
        // new current cell is in column 1.
        if (cursor->row() >= 0 && grid->currentIndex().row() != cursor->row())
            grid->setCurrentIndex(grid->model()->index(cursor->row(), 1));
    }
    m_navMoving = false;
}

QToolButton *NavigationController::buttonForKey(const QKeyEvent &event) const
{
    // Keys act on the buttons of the pane of the tab that is showing.
    const NavigationPane &b = *pane(activeTab());
    const Qt::KeyboardModifiers mods = event.modifiers();
    const int key = event.key();
    // Keypad plus and minus zoom whatever other modifiers are held, since they are checked first.
    if (mods.testFlag(Qt::KeypadModifier) && key == Qt::Key_Plus)
        return b.button(NavCommand::ZoomIn);
    if (mods.testFlag(Qt::KeypadModifier) && key == Qt::Key_Minus)
        return b.button(NavCommand::ZoomOut);
    // Control is checked before Alt, so Control+Alt+Left gives First, not Prior; an unmapped key
    // returns null.
    if (mods.testFlag(Qt::ControlModifier)) {
        switch (key) {
        case Qt::Key_Left:
            return b.button(NavCommand::First);
        case Qt::Key_Right:
            return b.button(NavCommand::Last);
        case Qt::Key_End:
            return b.button(NavCommand::Text);
        default:
            return nullptr;
        }
    }
    if (mods.testFlag(Qt::AltModifier)) {
        switch (key) {
        case Qt::Key_Left:
            return b.button(NavCommand::Prior);
        case Qt::Key_Right:
            return b.button(NavCommand::Next);
        case Qt::Key_PageUp:
            return b.button(NavCommand::RotateRight);
        case Qt::Key_PageDown:
            return b.button(NavCommand::RotateLeft);
        case Qt::Key_Down:
            return b.button(NavCommand::Print);
        default:
            return nullptr;
        }
    }
    return nullptr;
}

bool NavigationController::FormKeyUp(QWidget *receiver, QKeyEvent *event)
{
    // A held key repeats its press, and the window acts once, when it is let go.
    if (event->isAutoRepeat())
        return false;
    // The OCR text's keys are its own.
    const bool ocrText = receiver->objectName() == u"wwDBRichEdit1"_s
        || receiver->window()->objectName() == u"OcrTextDialog"_s;
    bool ran = false;
    if (m_session.results.isOpen() && !m_session.isBusy() && !ocrText) {
        if (QToolButton *button = buttonForKey(*event)) {
            // click() emits clicked, so the key runs the same run(command) path as the mouse, with
            // run's own busy checks.
            button->click();
            ran = true;
        }
    }
    // Control or Alt keys released on the document grid move focus to the Search view, whether or
    // not a button ran.
    if (receiver == m_grids.documentGrid()
        && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0)
        view(1)->setFocus();
    // True makes KeyPreview swallow the release.
    return ran;
}

} // namespace vellix::query
