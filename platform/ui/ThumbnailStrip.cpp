/*
 * A QListView that lays out its thumbnails itself as a grid of equal cells, with its own model and
 * delegate. It reimplements the item view's geometry: index to rectangle, point to index,
 * scrolling, keyboard moves, rubber-band selection and painting. perRow sets the columns: a
 * positive value fixes them, zero puts every thumbnail in one row, and -1 fits as many cells as
 * the viewport width holds. Every position is derived from the cell size and the column count, and
 * the scroll bar values are the content offsets, so relayout or updateGeometries follows any
 * change of cell size or count.
 */
#include "platform/ui/ThumbnailStrip.h"

#include "platform/ui/ThumbnailStrip_p.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace vellix::ui {

// The strip lays its cells out itself (a grid of equal cells, so many per row), so the list
// view's own layout and scrolling are bypassed in favour of QAbstractItemView's.
ThumbnailStrip::ThumbnailStrip(QWidget *parent)
    : QListView(parent)
    , m_model(std::make_unique<Model>(*this))
    , m_delegate(new Delegate(this))
{
    setModel(m_model.get());
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    // Extended selection allows shift and ctrl ranges, which setSelection below turns into runs of
    // indices.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    // Sets the caption height from the current font before anything is laid out.
    relayout();
}

ThumbnailStrip::~ThumbnailStrip()
{
    // The view lets go of the model before the model is destroyed.
    setModel(nullptr);
    m_model.reset();
}

void ThumbnailStrip::clear()
{
    // A pending press is forgotten, since its index may no longer exist.
    m_pressed = -1;
    m_model->clear();
    updateGeometries();
}

int ThumbnailStrip::append(Item item)
{
    const int index = m_model->append(std::move(item));
    updateGeometries();
    return index;
}

int ThumbnailStrip::count() const
{
    return m_model->rowCount();
}

QString ThumbnailStrip::caption(int index) const
{
    // Each per-index accessor gives an empty result for an index out of range instead of reaching
    // the model.
    return index >= 0 && index < count() ? m_model->item(index).caption : QString();
}

void ThumbnailStrip::setCaption(int index, const QString &caption)
{
    if (index >= 0 && index < count())
        m_model->setCaption(index, caption);
}

bool ThumbnailStrip::isMarked(int index) const
{
    return index >= 0 && index < count() && m_model->item(index).marked;
}

void ThumbnailStrip::setMarked(int index, bool marked)
{
    if (index >= 0 && index < count())
        m_model->setMarked(index, marked);
}

std::optional<bool> ThumbnailStrip::isChecked(int index) const
{
    if (index < 0 || index >= count())
        return std::nullopt;
    // Out of range gives nullopt, so a caller can tell a missing thumbnail from an unchecked one.
    return m_model->item(index).checked;
}

void ThumbnailStrip::setChecked(int index, bool checked)
{
    if (index >= 0 && index < count())
        m_model->setChecked(index, checked);
}

void ThumbnailStrip::setThumbnailSize(const QSize &size)
{
    // A side of 0 or less becomes 1; an unchanged size does nothing.
    const QSize bounded = size.expandedTo(QSize(1, 1));
    if (bounded == m_delegate->cell.thumbnail)
        return;
    m_delegate->cell.thumbnail = bounded;
    m_model->setThumbnailSize(bounded);
    relayout();
}

QSize ThumbnailStrip::thumbnailSize() const
{
    return m_delegate->cell.thumbnail;
}

void ThumbnailStrip::setFrames(const Frames &frames)
{
    m_delegate->frames = frames;
    viewport()->update();
}

ThumbnailStrip::Frames ThumbnailStrip::frames() const
{
    return m_delegate->frames;
}

void ThumbnailStrip::setPerRow(int perRow)
{
    // Any value below -1 is treated as -1, the fit-to-width setting.
    m_perRow = std::max(-1, perRow);
    relayout();
}

int ThumbnailStrip::perRow() const
{
    return m_perRow;
}

void ThumbnailStrip::setCacheLimit(int limit)
{
    m_model->setCacheLimit(limit);
}

int ThumbnailStrip::cacheLimit() const
{
    return m_model->cacheLimit();
}

int ThumbnailStrip::madeCount() const
{
    return m_model->madeCount();
}

bool ThumbnailStrip::idle() const
{
    return m_model->idle();
}

int ThumbnailStrip::thumbnailAt(const QPoint &viewportPoint) const
{
    const QSize cell = m_delegate->cell.size();
    const QPoint at = viewportPoint + QPoint(horizontalOffset(), verticalOffset());
    // Negative content coordinates are refused before dividing, because integer division rounds
    // toward zero and would map them into row or column 0.
    if (at.x() < 0 || at.y() < 0)
        return -1;
    const int column = at.x() / cell.width();
    // With 100 by 120 cells and 4 columns, the content point (250, 130) gives column 2, row 1 and
    // index 6.
    const int index = at.y() / cell.height() * columns() + column;
    // A column past the last one, such as space right of a grid narrower than the viewport, gives
    // -1 rather than wrapping into the next row.
    if (column >= columns() || index >= count())
        return -1;
    // The final test is against thumbnailRect, so a point inside a cell but outside that rectangle
    // gives -1.
    return thumbnailRect(index).contains(viewportPoint) ? index : -1;
}

QRect ThumbnailStrip::thumbnailRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return m_delegate->cell.area(visualRect(m_model->index(index)));
}

int ThumbnailStrip::currentThumbnail() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void ThumbnailStrip::setCurrentThumbnail(int index)
{
    if (index < 0 || index >= count()) {
        selectionModel()->clear();
        return;
    }
    setCurrentIndex(m_model->index(index));
}

int ThumbnailStrip::columns() const
{
    if (m_perRow > 0)
        return m_perRow;
    if (m_perRow == 0)
        return std::max(1, count());
    // A 450-pixel viewport with 100-pixel cells holds 4 columns; a viewport narrower than one cell
    // still gets 1.
    return std::max(1, viewport()->width() / m_delegate->cell.size().width());
}

QRect ThumbnailStrip::cellRect(int index) const
{
    const QSize cell = m_delegate->cell.size();
    const int perRow = columns();
    // Index 6 with 4 columns lies in column 2, row 1, at (2 × width, 1 × height) in unscrolled
    // content coordinates.
    return {QPoint(index % perRow * cell.width(), index / perRow * cell.height()), cell};
}

void ThumbnailStrip::relayout()
{
    // The caption height is the taller of a text line and a check indicator plus 4 pixels, so the
    // cell size follows the font and the style.
    m_delegate->cell.captionHeight
        = std::max(fontMetrics().height(), style()->pixelMetric(QStyle::PM_IndicatorHeight)) + 4;
    updateGeometries();
    viewport()->update();
}

void ThumbnailStrip::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    // Font and style changes alter the caption height and therefore every cell.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout();
}

QRect ThumbnailStrip::visualRect(const QModelIndex &index) const
{
    // An index from another model, or a row beyond the count, has no rectangle.
    if (!index.isValid() || index.model() != m_model.get() || index.row() >= count())
        return {};
    return cellRect(index.row()).translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex ThumbnailStrip::indexAt(const QPoint &point) const
{
    const int index = thumbnailAt(point);
    return index < 0 ? QModelIndex() : m_model->index(index);
}

void ThumbnailStrip::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (rect.isEmpty())
        return;
    const QRect area = viewport()->rect();
    QScrollBar *across = horizontalScrollBar();
    QScrollBar *down = verticalScrollBar();
    // Horizontally, a cell's left edge is aligned when the cell is off the left or wider than the
    // viewport; otherwise its right edge is aligned when it sticks out on the right.
    if (rect.left() < 0 || rect.width() > area.width())
        across->setValue(across->value() + rect.left());
    else if (rect.right() > area.right())
        across->setValue(across->value() + rect.right() - area.right());
    // Vertically, PositionAtTop, a cell above the top or a cell taller than the viewport aligns
    // its top; PositionAtCenter centres it; otherwise its bottom is aligned only when needed, so a
    // fully shown cell does not scroll.
    if (hint == PositionAtTop || rect.top() < 0 || rect.height() > area.height())
        down->setValue(down->value() + rect.top());
    else if (hint == PositionAtCenter)
        down->setValue(down->value() + rect.center().y() - area.center().y());
    else if (hint == PositionAtBottom || rect.bottom() > area.bottom())
        down->setValue(down->value() + rect.bottom() - area.bottom());
}

QModelIndex ThumbnailStrip::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int total = count();
    if (total == 0)
        return {};
    const int current = currentThumbnail();
    // With no current thumbnail, any move starts at the first one.
    if (current < 0)
        return m_model->index(0);
    const int perRow = columns();
    // A page is the number of rows that fit wholly in the viewport, at least 1.
    const int rowsShown = std::max(1, viewport()->height() / m_delegate->cell.size().height());
    int next = current;
    switch (action) {
    case MoveLeft:
    case MovePrevious:
        next = current - 1;
        break;
    case MoveRight:
    case MoveNext:
        next = current + 1;
        break;
    case MoveUp:
        next = current - perRow;
        break;
    case MoveDown:
        // Down from a row above a shorter last row lands on the last thumbnail.
        next = current / perRow < (total - 1) / perRow ? std::min(current + perRow, total - 1)
                                                       : total;
        break;
    case MoveHome:
        next = 0;
        break;
    case MoveEnd:
        next = total - 1;
        break;
    case MovePageUp:
        // Page up stays in the same column and stops at its top: with 4 columns and 3 rows shown,
        // 18 goes to 6, and 14 goes to 2.
        next = std::max(current % perRow, current - perRow * rowsShown);
        break;
    case MovePageDown:
        next = std::min(total - 1, current + perRow * rowsShown);
        break;
    }
    // A move out of range, such as left from 0 or up from the top row, keeps the current
    // thumbnail.
    return next >= 0 && next < total ? m_model->index(next) : m_model->index(current);
}

int ThumbnailStrip::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int ThumbnailStrip::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool ThumbnailStrip::isIndexHidden(const QModelIndex &) const
{
    return false;
}

void ThumbnailStrip::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect area = rect.normalized();
    const QSize cell = m_delegate->cell.size();
    const int perRow = columns();
    const int total = count();
    const QRect content = area.translated(horizontalOffset(), verticalOffset());
    const int firstColumn = std::max(0, content.left() / cell.width());
    // The columns are clamped to the grid; right and bottom edges below zero are held at 0 before
    // dividing.
    const int lastColumn = std::min(perRow - 1, std::max(0, content.right()) / cell.width());
    const int firstRow = std::max(0, content.top() / cell.height());
    const int lastRow = std::max(0, content.bottom()) / cell.height();
    QItemSelection selection;
    // Rows stop at the last one that holds any thumbnail.
    for (int row = firstRow; row <= lastRow && row * perRow < total; ++row) {
        int runStart = -1;
        // The loop runs one column past the last, so a run that reaches the last column is closed
        // there; each run of hits becomes one range.
        for (int column = firstColumn; column <= lastColumn + 1; ++column) {
            const int index = row * perRow + column;
            const bool hit = column <= lastColumn && index < total
                && thumbnailRect(index).intersects(area.adjusted(0, 0, 1, 1));
            if (hit && runStart < 0)
                runStart = index;
            if (!hit && runStart >= 0) {
                selection.select(m_model->index(runStart), m_model->index(index - 1));
                runStart = -1;
            }
        }
    }
    selectionModel()->select(selection, command);
}

QRegion ThumbnailStrip::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QRect rect = visualRect(m_model->index(row));
            // Only selected rows at least partly in view add to the repaint region.
            if (rect.intersects(shown))
                region += rect;
        }
    }
    return region;
}

QSize ThumbnailStrip::viewportSizeHint() const
{
    const QSize cell = m_delegate->cell.size();
    const int perRow = columns();
    // Rows are rounded up: 10 thumbnails in 4 columns need 3 rows.
    const int rows = (count() + perRow - 1) / perRow;
    return {
        std::min(perRow, std::max(1, count())) * cell.width(), std::max(1, rows) * cell.height()};
}

void ThumbnailStrip::updateGeometries()
{
    const QSize cell = m_delegate->cell.size();
    const QSize content = viewportSizeHint();
    const QSize shown = viewport()->size();
    QScrollBar *across = horizontalScrollBar();
    across->setRange(0, std::max(0, content.width() - shown.width()));
    across->setPageStep(shown.width());
    // One scroll bar step moves a third of a cell.
    across->setSingleStep(std::max(1, cell.width() / 3));
    QScrollBar *down = verticalScrollBar();
    // An empty strip gets no vertical range, although its size hint reports one cell height.
    down->setRange(0, std::max(0, (count() == 0 ? 0 : content.height()) - shown.height()));
    down->setPageStep(shown.height());
    down->setSingleStep(std::max(1, cell.height() / 3));
    QAbstractItemView::updateGeometries();
}

void ThumbnailStrip::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
}

void ThumbnailStrip::scrollContentsBy(int dx, int dy)
{
    QAbstractItemView::scrollContentsBy(dx, dy);
}

void ThumbnailStrip::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const QSize cell = m_delegate->cell.size();
    // Only cells that meet the dirty rectangle are painted: its content-space edges give the first
    // and last row and column.
    const QRect content = dirty.translated(horizontalOffset(), verticalOffset());
    const int perRow = columns();
    const int total = count();
    const int lastColumn = std::min(perRow - 1, std::max(0, content.right()) / cell.width());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus();
    for (int row = std::max(0, content.top() / cell.height());
         row <= content.bottom() / cell.height() && row * perRow < total; ++row) {
        for (int column = std::max(0, content.left() / cell.width()); column <= lastColumn;
             ++column) {
            const int index = row * perRow + column;
            // A short last row ends the column loop early.
            if (index >= total)
                break;
            const QModelIndex at = m_model->index(index);
            QStyleOptionViewItem item = option;
            item.rect = visualRect(at);
            item.index = at;
            if (selectionModel()->isSelected(at))
                item.state |= QStyle::State_Selected;
            // The focus frame is drawn only while the strip itself has focus.
            if (focused && at == current)
                item.state |= QStyle::State_HasFocus;
            m_delegate->paint(&painter, item, at);
        }
    }
}

void ThumbnailStrip::requestMenuAtCurrent()
{
    const int current = currentThumbnail();
    if (current < 0) {
        // With no current thumbnail, the menu is requested with index -1 at the viewport's centre.
        emit menuRequested(-1, viewport()->rect().center());
        return;
    }
    // The current thumbnail is scrolled into view first, so the reported point is on screen.
    scrollTo(m_model->index(current));
    emit menuRequested(current, thumbnailRect(current).center());
}

void ThumbnailStrip::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Plain Enter or Return is consumed even with no current thumbnail; with modifiers the key
    // goes on to the list view.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (currentThumbnail() >= 0)
            emit thumbnailActivated(currentThumbnail());
        event->accept();
        return;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        requestMenuAtCurrent();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ThumbnailStrip::contextMenuEvent(QContextMenuEvent *event)
{
    // A keyboard request uses the current thumbnail; a mouse one reports the thumbnail under the
    // pointer, or -1 over empty space, with the pointer position.
    if (event->reason() == QContextMenuEvent::Keyboard)
        requestMenuAtCurrent();
    else
        emit menuRequested(thumbnailAt(event->pos()), event->pos());
    event->accept();
}

void ThumbnailStrip::mousePressEvent(QMouseEvent *event)
{
    // Only a left press remembers its thumbnail; any other button clears it.
    m_pressed = event->button() == Qt::LeftButton ? thumbnailAt(event->position().toPoint()) : -1;
    QListView::mousePressEvent(event);
}

void ThumbnailStrip::mouseReleaseEvent(QMouseEvent *event)
{
    // The press is taken and cleared in one step, so each press yields at most one click.
    const int pressed = std::exchange(m_pressed, -1);
    QListView::mouseReleaseEvent(event);
    // The click counts only when the release lands on the same thumbnail as the press, so dragging
    // off cancels it.
    if (event->button() == Qt::LeftButton && pressed >= 0
        && thumbnailAt(event->position().toPoint()) == pressed)
        emit thumbnailClicked(pressed);
}

void ThumbnailStrip::wheelEvent(QWheelEvent *event)
{
    // A single row scrolls sideways: the wheel turns it that way.
    if (m_perRow == 0) {
        // The whole wheel event, vertical turns included, goes to the horizontal scroll bar.
        QCoreApplication::sendEvent(horizontalScrollBar(), event);
        return;
    }
    QListView::wheelEvent(event);
}

} // namespace vellix::ui
