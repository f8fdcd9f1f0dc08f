#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace vellix::ui {

/// The visible piece of a page as the page view draws it: scaled to its size on the view, then
/// turned. The last piece is kept, so repaints of an unchanged view (an overlay, a selection) do
/// not scale again.
class PageRender
{
public:
    /// The source part of image at size on the view, turned by quarter turns clockwise; smooth
    /// scales it in colour.
    const QImage &piece(
        const QImage &image, const QRect &source, const QSize &size, int turns, bool smooth);
    /// Forgets the kept piece.
    void clear() { m_rendered = QImage(); }

private:
    qint64 m_imageKey = 0;
    QRect m_source;
    QSize m_size;
    int m_turns = 0;
    bool m_smooth = true;
    QImage m_rendered;
};

} // namespace vellix::ui
