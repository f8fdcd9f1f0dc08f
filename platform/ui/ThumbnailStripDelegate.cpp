/*
 * Paints each cell of the strip and toggles its tick box. The cell's layout comes from the cell
 * field, which sizeHint, paint and checkRect all read, so every cell has the same size. paint
 * works from the back to the front: the selection frame, the centred pixmap with its optional
 * border, the caption's red background, the tick box, the elided caption and the focus line.
 * editorEvent changes a tick only through the model's setData, which emits checkToggled only when
 * the value really changes.
 */
#include "platform/ui/ThumbnailStrip_p.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vellix::ui {

namespace {

const QColor kFocusColour(0, 0, 128); // navy
const QColor kMarkedBackground(255, 0, 0);

} // namespace

ThumbnailStrip::Delegate::Delegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QSize ThumbnailStrip::Delegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Every cell has the same size, so the option and index are ignored. With the default 200x250
    // thumbnail and a 20-pixel caption, the cell is 208 wide and 8+2+250+3+20 = 283 high.
    return cell.size();
}

QRect ThumbnailStrip::Delegate::checkRect(const QStyleOptionViewItem &option) const
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const QRect caption = cell.caption(option.rect);
    // The box sits 2 pixels in from the caption's left edge and is centred vertically. For
    // example, a 20-pixel caption with a 13-pixel indicator gives a top offset of (20-13)/2 = 3.
    return {caption.left() + 2, caption.top() + (caption.height() - side) / 2, side, side};
}

void ThumbnailStrip::Delegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect area = cell.area(option.rect);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->save();
    if (selected) {
        // The cell reserves only kFrame pixels round the area, so the width is clamped to that.
        // Filling the larger rectangle and then filling the area again with Base leaves a ring f
        // pixels wide.
        const int f = std::clamp(frames.selectedWidth, 1, StripCell::kFrame);
        painter->fillRect(area.adjusted(-f, -f, f, f), frames.selected);
        painter->fillRect(area, option.palette.color(QPalette::Base));
    }
    const QRect image = cell.image(option.rect);
    const QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
    // The pixmap is centred in the image rectangle. A null pixmap gives an empty rectangle, and
    // then no border is drawn.
    const QRect drawn(image.left() + (image.width() - pixmap.width()) / 2,
        image.top() + (image.height() - pixmap.height()) / 2, pixmap.width(), pixmap.height());
    painter->drawPixmap(drawn.topLeft(), pixmap);
    if (frames.border.isValid() && !drawn.isEmpty()) {
        painter->setPen(QPen(frames.border, 1));
        painter->setBrush(Qt::NoBrush);
        // The rectangle is shrunk by one pixel so that the 1-pixel line falls on the pixmap's own
        // edge pixels.
        painter->drawRect(drawn.adjusted(0, 0, -1, -1));
    }

    QRect caption = cell.caption(option.rect);
    const bool marked = index.data(Model::kMarkedRole).toBool();
    if (marked)
        painter->fillRect(caption, kMarkedBackground);
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid()) {
        QStyleOptionViewItem box = option;
        box.rect = checkRect(option);
        box.state &= ~QStyle::State_HasFocus;
        box.state |= check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
        // The caption text starts 4 pixels to the right of the box, so it does not run over it.
        caption.setLeft(box.rect.right() + 4);
    }
    painter->setPen(marked ? Qt::white : Qt::black);
    painter->setFont(option.font);
    const QString text = option.fontMetrics.elidedText(
        index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, caption.width() - 4);
    painter->drawText(caption, Qt::AlignCenter, text);

    if (option.state.testFlag(QStyle::State_HasFocus)) {
        // On a selected cell the dotted line lies on the selection ring, so it is drawn in white
        // to stand apart from it.
        painter->setPen(QPen(selected ? Qt::white : kFocusColour, 1, Qt::DotLine));
        painter->drawRect(area.adjusted(-2, -2, 1, 1));
    }
    painter->restore();
}

bool ThumbnailStrip::Delegate::editorEvent(QEvent *event, QAbstractItemModel *model,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Items without a tick hand every event back to the view.
    if (!index.data(Qt::CheckStateRole).isValid())
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton
            || !checkRect(option).contains(mouse->position().toPoint()))
            return false;
        // Presses and double clicks on the box are taken but change nothing, and only a release
        // toggles. A double click (press, release, double click, release) therefore toggles twice.
        if (event->type() == QEvent::MouseButtonRelease)
            model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        return true;
    }
    default:
        return false;
    }
}

} // namespace vellix::ui
