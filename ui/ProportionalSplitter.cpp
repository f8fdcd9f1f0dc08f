/*
 * A two-pane QSplitter that keeps the measured pane at a stored proportion of its length across
 * resizes, within both panes' minimums. Dragging the handle updates the proportion, and apply
 * rewrites the sizes on each resize and, when contents are kept whole, on each layout request.
 * Until the splitter is first resized while visible, position and extent read as 0, so no
 * proportion comes from sizes not yet laid out. apply does nothing unless setPanes has added
 * exactly two panes.
 */
#include "ui/ProportionalSplitter.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace vellix::ui {

ProportionalSplitter::ProportionalSplitter(
    Qt::Orientation orientation, int minFirst, int minSecond, QWidget *parent, Anchor anchor)
    : QSplitter(orientation, parent)
    , m_minFirst(minFirst)
    , m_minSecond(minSecond)
    , m_anchor(anchor)
{
    // Panes cannot be collapsed to zero by dragging; the lambda records the dragged proportion
    // unless apply itself is setting the sizes.
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this] {
        if (!m_applying && extent() > 0)
            m_proportion = double(position()) / double(extent());
    });
}

void ProportionalSplitter::setPanes(QWidget *topOrLeft, QWidget *bottomOrRight)
{
    addWidget(topOrLeft);
    addWidget(bottomOrRight);
    QWidget *first = m_anchor == Anchor::Start ? topOrLeft : bottomOrRight;
    QWidget *second = m_anchor == Anchor::Start ? bottomOrRight : topOrLeft;
    // The minimums hold for the user's dragging too.
    if (orientation() == Qt::Horizontal) {
        first->setMinimumWidth(m_minFirst);
        second->setMinimumWidth(m_minSecond);
    } else {
        first->setMinimumHeight(m_minFirst);
        second->setMinimumHeight(m_minSecond);
    }
    // The measured pane gets no stretch, so extra room goes to the other pane until apply sets the
    // sizes again.
    setStretchFactor(measuredIndex(), 0);
    setStretchFactor(1 - measuredIndex(), 1);
}

void ProportionalSplitter::keepFirstContentsWhole(bool keep)
{
    m_contentsWhole = keep;
    apply();
}

int ProportionalSplitter::firstMinimum() const
{
    if (!m_contentsWhole || count() != 2)
        return m_minFirst;
    // The measured pane's minimum grows to what its contents ask for, but never below the given
    // minimum.
    const QSize contents = widget(measuredIndex())->minimumSizeHint();
    return std::max(
        m_minFirst, orientation() == Qt::Horizontal ? contents.width() : contents.height());
}

int ProportionalSplitter::positionFor(double proportion, int extent, int minFirst, int minSecond)
{
    if (extent <= 0)
        return 0;
    // With minimums 100 and 200, proportion 0.3 of 500 gives 150, and 0.9 gives 450, cut to 300.
    // On 250 pixels, 0.3 gives 75, cut to 50 and then raised to 100, so the first minimum wins
    // when both cannot fit. A non-finite proportion counts as 0 and ends at the first minimum.
    const double wanted = std::isfinite(proportion) ? proportion * extent : 0.0;
    int position = int(std::lround(wanted));
    position = std::min(position, extent - minSecond);
    return std::max(position, std::min(minFirst, extent));
}

void ProportionalSplitter::setProportion(double proportion)
{
    m_proportion = std::isfinite(proportion) ? proportion : 0.0;
    apply();
}

double ProportionalSplitter::proportion() const
{
    const int e = extent();
    return e > 0 ? double(position()) / double(e) : 0.0;
}

int ProportionalSplitter::position() const
{
    const QList<int> s = sizes();
    return !m_laidOut || s.size() != 2 ? 0 : s.at(measuredIndex());
}

int ProportionalSplitter::extent() const
{
    // Before its first showing a splitter reports its panes' made-up sizes.
    if (!m_laidOut)
        return 0;
    int total = 0;
    for (const int size : sizes())
        total += size;
    return total;
}

void ProportionalSplitter::resizeEvent(QResizeEvent *event)
{
    // The base class runs first, so sizes() already reflects the new geometry when apply runs.
    QSplitter::resizeEvent(event);
    if (isVisible())
        m_laidOut = true;
    apply();
}

bool ProportionalSplitter::event(QEvent *event)
{
    const bool handled = QSplitter::event(event);
    // A pane's contents changed their size: the measured pane may have to grow.
    if (event->type() == QEvent::LayoutRequest && m_contentsWhole && !m_applying)
        apply();
    return handled;
}

void ProportionalSplitter::apply()
{
    if (count() != 2)
        return;
    // The handle's width is taken off the length, so the panes share what remains.
    const int total = (orientation() == Qt::Horizontal ? width() : height()) - handleWidth();
    if (total <= 0)
        return;
    const int minFirst = firstMinimum();
    m_applying = true;
    // A raised minimum is set on the pane itself, so QSplitter also keeps to it while the user
    // drags.
    if (minFirst != m_minFirst) {
        QWidget *first = widget(measuredIndex());
        if (orientation() == Qt::Horizontal)
            first->setMinimumWidth(minFirst);
        else
            first->setMinimumHeight(minFirst);
    }
    const int measured = positionFor(m_proportion, total, minFirst, m_minSecond);
    if (m_anchor == Anchor::Start)
        setSizes({measured, total - measured});
    else
        setSizes({total - measured, measured});
    m_applying = false;
}

} // namespace vellix::ui
