/*
 * A page viewer on QAbstractScrollArea that keeps its own fractional scroll position in zoomed,
 * turned page pixels, and derives every mapping from the image, zoom, turns and that position
 * through turnAndScale and pageTransform. Each change of zoom, turn or position clamps the
 * position and then calls updateScrollBars. That function copies the state to Qt's scroll bars
 * with m_syncing set, so scrollContentsBy does not overwrite the exact value with rounded ones.
 * Mouse, wheel and key input all go through applyZoom, setScrollPosition or the selection.
 * paintEvent asks a PageRender for only the visible piece, then draws the overlay and the
 * selection on top.
 */
#include "platform/ui/PageView.h"

#include "platform/ui/PageRender_p.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vellix::ui {

namespace {

// angleDelta() reports eighths of a degree, and one usual notch of 15 degrees comes to 120.
constexpr int kWheelStep = 120; // eighths of a degree in one notch of a wheel
// Scroll ranges are whole pixels; a fitted page may come out a hair wider than the view.
constexpr double kScrollSlack = 0.01;
// The shadow's offset, in screen pixels, to the right and downwards.
constexpr int kShadowOffset = 5;

} // namespace

PageView::PageView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_render(std::make_unique<PageRender>())
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Mid);
    viewport()->setAutoFillBackground(true);
    // The scroll bars' single step, used for example by their arrows, is 20 view pixels.
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

// Defined here, where PageRender is a complete type, so the unique_ptr can delete it.
PageView::~PageView() = default;

void PageView::setImage(const QImage &image)
{
    m_image = image;
    // A smaller new image can leave the old position past its end, so the position is clamped
    // before the bars are set.
    clampScroll();
    updateScrollBars();
}

void PageView::clear()
{
    m_image = QImage();
    // Dropping the kept piece releases the old page's pixels, which would otherwise stay held
    // until the next paint.
    m_render->clear();
    clearSelection();
    m_scroll = {};
    updateScrollBars();
}

void PageView::setZoomLimits(double minimum, double maximum)
{
    // The floor keeps the zoom above zero, so the page transform stays invertible for toPage().
    m_minZoom = std::max(minimum, 0.01);
    // Raising the maximum to at least the minimum keeps std::clamp's requirement that low is not
    // above high.
    m_maxZoom = std::max(maximum, m_minZoom);
    // The zoom is re-applied only when it falls outside the new limits. It goes through setZoom,
    // which anchors on the view's middle and emits no signal.
    if (m_zoom < m_minZoom || m_zoom > m_maxZoom)
        setZoom(m_zoom);
}

void PageView::setZoom(double percent)
{
    applyZoom(percent, QRectF(viewport()->rect()).center());
}

void PageView::zoomAt(double percent, const QPointF &viewportPoint)
{
    applyZoom(percent, viewportPoint);
}

void PageView::zoomByView(double percent, const QPointF &anchor)
{
    const double before = m_zoom;
    applyZoom(percent, anchor);
    // The signal fires only when the zoom really changed; a wheel step while already at the
    // maximum emits nothing.
    if (m_zoom != before)
        emit zoomedByView(m_zoom);
}

void PageView::applyZoom(double percent, const QPointF &anchor)
{
    // The anchor's page point is taken under the old zoom, before m_zoom changes.
    const QPointF page = toPage(anchor);
    m_zoom = std::clamp(percent, m_minZoom, m_maxZoom);
    // The page point goes back under the anchor: its place in the zoomed page less the anchor.
    m_scroll = turnAndScale().map(page) - anchor;
    clampScroll();
    updateScrollBars();
}

void PageView::fitWidth()
{
    fitTo(false);
}

void PageView::fitPage()
{
    fitTo(true);
}

void PageView::fitTo(bool wholePage)
{
    const QSizeF page = turnedSize();
    // With no image there is nothing to fit; the zoom stays as it is and no signal is sent.
    if (page.isEmpty())
        return;
    // maximumViewportSize() is the room the view has with no scroll bars shown.
    const QSize room = maximumViewportSize();
    double scale = room.width() / page.width();
    if (wholePage) {
        // Fitting the whole page takes the smaller ratio. A room of 800x600 and a page of 1600x800
        // give 0.5 and 0.75, so the zoom is 50%.
        scale = std::min(scale, room.height() / page.height());
    } else if (page.height() * scale > room.height()
        && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        // The page will scroll, and the scroll bar takes its width from the view.
        scale = (room.width() - verticalScrollBar()->sizeHint().width()) / page.width();
    }
    // The scale per page pixel becomes a percentage, kept within the limits.
    m_zoom = std::clamp(100 * scale, m_minZoom, m_maxZoom);
    m_scroll = {};
    updateScrollBars();
    emit zoomedByView(m_zoom);
}

void PageView::setQuarterTurns(int turns)
{
    // Any integer is brought into 0 to 3: -1 becomes 3 and 5 becomes 1.
    turns = ((turns % 4) + 4) % 4;
    if (turns == m_turns)
        return;
    const QPointF middle = QRectF(viewport()->rect()).center();
    // The middle's page point is taken under the old turn, then moved back under the middle with
    // the new one.
    const QPointF page = toPage(middle);
    m_turns = turns;
    m_scroll = turnAndScale().map(page) - middle;
    clampScroll();
    updateScrollBars();
}

void PageView::setScrollPosition(const QPointF &position)
{
    m_scroll = position;
    clampScroll();
    updateScrollBars();
}

void PageView::setMouseAction(MouseAction action)
{
    m_action = action;
}

void PageView::setPageCursor(const QCursor &cursor)
{
    m_cursor = cursor;
    // The cursor is kept so that the end of a pan can restore it.
    viewport()->setCursor(cursor);
}

void PageView::setOverlay(Overlay overlay)
{
    m_overlay = std::move(overlay);
    viewport()->update();
}

void PageView::setSmoothScaling(bool smooth)
{
    m_smooth = smooth;
    viewport()->update();
}

void PageView::setPageShadow(bool on)
{
    m_shadow = on;
    viewport()->update();
}

void PageView::clearSelection()
{
    // No repaint and no signal when there is already no selection.
    if (m_selection.isEmpty())
        return;
    m_selection = {};
    viewport()->update();
    emit selectionChanged(m_selection);
}

// ---- Geometry ------------------------------------------------------------------------------

QSizeF PageView::turnedSize() const
{
    const QSizeF size = m_image.size();
    // An odd number of quarter turns swaps width and height.
    return m_turns % 2 ? size.transposed() : size;
}

QSizeF PageView::contentSize() const
{
    return turnedSize() * (m_zoom / 100);
}

// Page pixels to zoomed, turned page pixels, before the scroll position and centring.
QTransform PageView::turnAndScale() const
{
    const double w = m_image.width();
    const double h = m_image.height();
    QTransform turn;
    switch (m_turns) {
    case 1:
        // Clockwise quarter turn: (x, y) maps to (h - y, x), so the page's top left corner lands
        // at the turned page's top right.
        turn = QTransform(0, 1, -1, 0, h, 0);
        break;
    case 2:
        // Half turn: (x, y) maps to (w - x, h - y).
        turn = QTransform(-1, 0, 0, -1, w, h);
        break;
    case 3:
        // Three quarter turns: (x, y) maps to (y, w - x).
        turn = QTransform(0, -1, 1, 0, 0, w);
        break;
    default:
        break;
    }
    const double scale = m_zoom / 100;
    // QTransform products apply left to right: the turn comes first, then the zoom.
    return turn * QTransform::fromScale(scale, scale);
}

QTransform PageView::pageTransform() const
{
    const QSizeF content = contentSize();
    const QSize room = viewport()->size();
    // A page narrower or lower than the view stands in its middle.
    const double x
        = content.width() < room.width() ? (room.width() - content.width()) / 2 : -m_scroll.x();
    const double y
        = content.height() < room.height() ? (room.height() - content.height()) / 2 : -m_scroll.y();
    return turnAndScale() * QTransform::fromTranslate(x, y);
}

QPointF PageView::toViewport(const QPointF &pagePoint) const
{
    return pageTransform().map(pagePoint);
}

QPointF PageView::toPage(const QPointF &viewportPoint) const
{
    return pageTransform().inverted().map(viewportPoint);
}

QPointF PageView::maxScroll() const
{
    const QSizeF content = contentSize();
    const QSize room = viewport()->size();
    // Each axis gives zero when the page fits that way, so the page cannot be scrolled along it.
    return {std::max(0.0, content.width() - room.width()),
        std::max(0.0, content.height() - room.height())};
}

void PageView::clampScroll()
{
    const QPointF most = maxScroll();
    m_scroll = {std::clamp(m_scroll.x(), 0.0, most.x()), std::clamp(m_scroll.y(), 0.0, most.y())};
}

void PageView::updateScrollBars()
{
    // A scroll bar that appears or goes resizes the view, which comes back here; the ranges
    // are set again until they hold.
    m_syncing = true;
    // A bar that appears or goes can make the other one appear or go. The loop is capped at three
    // rounds, even if the ranges still shift.
    for (int round = 0; round < 3; ++round) {
        m_resizedWhileSyncing = false;
        clampScroll();
        const QPointF most = maxScroll();
        const QSize room = viewport()->size();
        QScrollBar *h = horizontalScrollBar();
        QScrollBar *v = verticalScrollBar();
        // The slack removes a rounding hair from the range: an overflow of 0.005 gives a range of
        // 0, while 10.3 gives 11.
        h->setRange(0, int(std::ceil(std::max(0.0, most.x() - kScrollSlack))));
        v->setRange(0, int(std::ceil(std::max(0.0, most.y() - kScrollSlack))));
        h->setPageStep(std::max(1, room.width()));
        v->setPageStep(std::max(1, room.height()));
        // With m_syncing set, the resulting scrollContentsBy leaves m_scroll at its fractional
        // value instead of the rounded bar value.
        h->setValue(int(std::lround(m_scroll.x())));
        v->setValue(int(std::lround(m_scroll.y())));
        if (!m_resizedWhileSyncing)
            break;
    }
    m_syncing = false;
    viewport()->update();
}

// ---- Events --------------------------------------------------------------------------------

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize caused by setting the bars only raises a flag, and the loop in updateScrollBars
    // takes another round.
    if (m_syncing) {
        m_resizedWhileSyncing = true;
        return;
    }
    updateScrollBars();
}

void PageView::scrollContentsBy(int dx, int dy)
{
    // Our own range and value changes keep the exact position; the user's moves set it.
    if (!m_syncing) {
        // Only the axis that moved is taken from its bar, so the other axis keeps its fractional
        // position.
        if (dx != 0)
            m_scroll.setX(horizontalScrollBar()->value());
        if (dy != 0)
            m_scroll.setY(verticalScrollBar()->value());
    }
    viewport()->update();
}

void PageView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    // Some systems turn a wheel with Shift held into a sideways one.
    const QPoint delta = event->angleDelta();
    // Partial deltas add up: three touchpad events of 40 make one step of 120.
    m_wheelRest += delta.y() != 0 ? delta.y() : delta.x();
    // Integer division rounds toward zero, so a partial step in either direction stays in
    // m_wheelRest.
    const int steps = m_wheelRest / kWheelStep;
    if (steps == 0 || !hasImage())
        return;
    m_wheelRest -= steps * kWheelStep;
    // Scrolling wins over zooming whenever the policy or Shift asks for it.
    if (m_wheel.scrollMode || (m_wheel.shiftScrolls && shift)) {
        wheelScroll(steps, event->modifiers().testFlag(Qt::ControlModifier));
        return;
    }
    if (!m_wheel.inPercent) {
        // With fixed steps, three steps of 2 points raise the zoom by 6 percentage points.
        zoomByView(m_zoom + steps * m_wheel.zoomStep, event->position());
        return;
    }
    double zoom = m_zoom;
    for (int i = 0; i < std::abs(steps); ++i) {
        // Percentage steps compound: from 100 at 10%, steps give 110 and then 121. The one-point
        // floor keeps low zooms moving, so 5 at 2% still goes to 6.
        const double change = std::max(1.0, zoom * m_wheel.zoomStep / 100);
        zoom = std::clamp(zoom + (steps > 0 ? change : -change), m_minZoom, m_maxZoom);
    }
    zoomByView(zoom, event->position());
}

void PageView::wheelScroll(int steps, bool ctrl)
{
    if (!m_wheel.inPercent) {
        // Positive steps, a wheel turned away from the user, scroll the page up; fixed steps
        // scroll only vertically.
        setScrollPosition(m_scroll - QPointF(0, steps * m_wheel.scrollStep));
        return;
    }
    const QPointF most = maxScroll();
    const bool sideways = ctrl || (most.y() <= 0 && most.x() > 0);
    const QSize room = viewport()->size();
    // For example, one step at 10% in a view 600 pixels high moves the page 60 pixels.
    const double share = steps * m_wheel.scrollStep / 100.0;
    setScrollPosition(m_scroll
        - (sideways ? QPointF(share * room.width(), 0) : QPointF(0, share * room.height())));
}

void PageView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons, or any click with no page, go to the base class unhandled.
    if (event->button() != Qt::LeftButton || !hasImage()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    event->accept();
    const QPointF at = event->position();
    switch (m_action) {
    case MouseAction::Scroll:
        m_drag = Drag::Pan;
        m_dragStart = at;
        m_dragScroll = m_scroll;
        viewport()->setCursor(Qt::ClosedHandCursor);
        break;
    case MouseAction::Zoom: {
        const bool out = event->modifiers().testFlag(Qt::ShiftModifier);
        // A click multiplies by the factor and a Shift-click divides by it: with the default 1.25,
        // 100 becomes 125 or 80.
        zoomByView(out ? m_zoom / m_clickZoom : m_zoom * m_clickZoom, at);
        break;
    }
    case MouseAction::Select: {
        m_drag = Drag::Select;
        const QRectF page(QPointF(0, 0), QSizeF(m_image.size()));
        const QPointF start = toPage(at);
        // The anchor is clamped into the page, so a selection never starts outside it.
        m_selectAnchor
            = {std::clamp(start.x(), 0.0, page.width()), std::clamp(start.y(), 0.0, page.height())};
        m_selection = {};
        viewport()->update();
        break;
    }
    }
}

void PageView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    switch (m_drag) {
    case Drag::Pan:
        // The position is the scroll at the press minus the pointer's travel, so the page follows
        // the pointer.
        setScrollPosition(m_dragScroll - (at - m_dragStart));
        break;
    case Drag::Select:
        updateSelection(at);
        break;
    case Drag::None:
        // Without a drag the event goes to the base class and is not accepted here.
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    event->accept();
}

void PageView::updateSelection(const QPointF &viewportPoint)
{
    // Past an edge of the view the page scrolls along by as much.
    const QRectF room(viewport()->rect());
    QPointF past;
    if (viewportPoint.x() < room.left())
        past.setX(viewportPoint.x() - room.left());
    else if (viewportPoint.x() > room.right())
        past.setX(viewportPoint.x() - room.right());
    if (viewportPoint.y() < room.top())
        past.setY(viewportPoint.y() - room.top());
    else if (viewportPoint.y() > room.bottom())
        past.setY(viewportPoint.y() - room.bottom());
    // A pointer dragged 30 pixels below the view scrolls the page down by 30 on each move event.
    if (!past.isNull())
        setScrollPosition(m_scroll + past);
    const QPointF end = toPage(viewportPoint);
    const QPointF clamped {std::clamp(end.x(), 0.0, double(m_image.width())),
        std::clamp(end.y(), 0.0, double(m_image.height()))};
    // normalized() gives the rectangle a positive size whatever direction the drag goes.
    m_selection = QRectF(m_selectAnchor, clamped).normalized();
    viewport()->update();
}

void PageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !hasImage()) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The drag kind is copied because m_drag is reset before the branches below.
    const Drag drag = m_drag;
    if (drag == Drag::None)
        return;
    m_drag = Drag::None;
    if (drag == Drag::Pan) {
        viewport()->setCursor(m_cursor);
        return;
    }
    // A click without a drag takes the selection away.
    const QRectF shown = pageTransform().mapRect(m_selection);
    // A selection under 2 screen pixels in either direction counts as a click and is cleared. The
    // signal is sent in both cases.
    if (shown.width() < 2 || shown.height() < 2) {
        m_selection = {};
        viewport()->update();
    }
    emit selectionChanged(m_selection);
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    const QPointF middle = QRectF(viewport()->rect()).center();
    switch (event->key()) {
    case Qt::Key_Plus:
    // Key_Equal works as plus without Shift. These keys always use the fixed zoomStep, even when
    // the wheel policy uses percentages.
    case Qt::Key_Equal:
        zoomByView(m_zoom + m_wheel.zoomStep, middle);
        break;
    case Qt::Key_Minus:
        zoomByView(m_zoom - m_wheel.zoomStep, middle);
        break;
    case Qt::Key_Home:
        scrollToTopLeft();
        break;
    default:
        // Other keys go to the base class, whose scroll bar moves reach m_scroll through
        // scrollContentsBy.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

QSize PageView::sizeHint() const
{
    return {400, 300};
}

// ---- Painting ------------------------------------------------------------------------------

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    if (!hasImage())
        return;
    paintPage(painter);
    if (m_overlay) {
        painter.save();
        // The overlay draws in page pixels. save and restore keep its painter state out of the
        // selection drawing.
        painter.setTransform(pageTransform());
        m_overlay(painter);
        painter.restore();
    }
    if (!m_selection.isEmpty()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // The selection is kept in page pixels and mapped on each paint, so it follows zoom, turn
        // and scroll.
        painter.drawRect(pageTransform().mapRect(m_selection));
    }
}

void PageView::paintPage(QPainter &painter)
{
    const QTransform toView = pageTransform();
    const QRectF onView = toView.mapRect(QRectF(m_image.rect()));
    if (m_shadow) {
        painter.fillRect(
            onView.translated(kShadowOffset, kShadowOffset).toAlignedRect(), QColor(0, 0, 0, 96));
    }
    const QRectF visible = onView & QRectF(viewport()->rect());
    if (visible.isEmpty())
        return;
    // The page pixels under the visible part of the view, whole pixels outwards.
    const QRect source = toView.inverted().mapRect(visible).toAlignedRect() & m_image.rect();
    const QRectF target = toView.mapRect(QRectF(source));
    const QPoint topLeft(int(std::lround(target.left())), int(std::lround(target.top())));
    // The edges are rounded rather than the size, so the piece meets the page's rounded edges with
    // no gap or overlap.
    const QSize size(int(std::lround(target.right())) - topLeft.x(),
        int(std::lround(target.bottom())) - topLeft.y());
    if (size.isEmpty())
        return;
    // PageRender returns its kept piece when the image, source, size, turns and smoothing all
    // match the previous paint.
    painter.drawImage(topLeft, m_render->piece(m_image, source, size, m_turns, m_smooth));
}

} // namespace vellix::ui
