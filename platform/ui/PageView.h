#pragma once

#include <QAbstractScrollArea>
#include <QCursor>
#include <QImage>

#include <functional>
#include <memory>

class QPainter;

namespace vellix::ui {

class PageRender;

/// A page image in a scrolling view, as the windows that show scanned or stored pages use it.
///
/// The zoom is in percent: 100 shows one image pixel per screen pixel. A page smaller than the
/// view stands in its middle. The view can be turned by quarter turns without changing the
/// image. Only the visible part of the page is scaled for a paint, so a high zoom of a large
/// page costs no more than the view's own size. The caller gives the view its accessible name
/// and cursor.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    /// What dragging with the left button does.
    enum class MouseAction {
        Select, ///< draws a selection rectangle; the view scrolls along past its edges
        Scroll, ///< moves the page
        Zoom, ///< a click zooms in, a click with Shift zooms out, centred on the click
    };

    /// What a step of the mouse wheel does. Steps are fixed amounts unless inPercent is set.
    struct WheelPolicy
    {
        double zoomStep = 2; ///< percentage points per step, centred on the mouse
        int scrollStep = 10; ///< pixels per step, vertically
        bool shiftScrolls = true; ///< with Shift held a step scrolls instead of zooming
        bool scrollMode = false; ///< every step scrolls
        /// Steps are shares: a zoom step changes the zoom by zoomStep percent of itself (at
        /// least one point); a scroll step moves by scrollStep percent of the view's size,
        /// sideways when Ctrl is held or the page can only scroll sideways.
        bool inPercent = false;
    };

    /// Paints over the page; the painter maps page pixels to the view (zoom, scroll, turns).
    using Overlay = std::function<void(QPainter &painter)>;

    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;

    /// Shows an image; zoom, turns and scroll position stay (the position clamped to the page).
    void setImage(const QImage &image);
    /// Shows no page.
    void clear();
    const QImage &image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }

    /// The zoom's limits in percent; the zoom is brought inside them.
    void setZoomLimits(double minimum, double maximum);
    double minimumZoom() const { return m_minZoom; }
    double maximumZoom() const { return m_maxZoom; }
    double zoom() const { return m_zoom; }
    /// Zooms about the middle of the view. Sets the zoom as the caller asks, so zoomedByView()
    /// does not follow.
    void setZoom(double percent);
    /// Zooms keeping the page point under viewportPoint where it is, as far as the page's
    /// edges allow. No zoomedByView().
    void zoomAt(double percent, const QPointF &viewportPoint);
    /// The page as wide as the view, at its top left corner; zoomedByView() follows.
    void fitWidth();
    /// The whole page in the view; zoomedByView() follows.
    void fitPage();

    /// The view's turn in quarter turns clockwise (0 to 3); the page point in the middle stays.
    int quarterTurns() const { return m_turns; }
    void setQuarterTurns(int turns);

    /// The view's top left corner in zoomed page pixels from the page's top left corner.
    QPointF scrollPosition() const { return m_scroll; }
    void setScrollPosition(const QPointF &position);
    void scrollToTopLeft() { setScrollPosition({0, 0}); }

    void setWheelPolicy(const WheelPolicy &policy) { m_wheel = policy; }
    const WheelPolicy &wheelPolicy() const { return m_wheel; }
    void setMouseAction(MouseAction action);
    MouseAction mouseAction() const { return m_action; }
    /// The cursor over the page; dragging shows its own for the time.
    void setPageCursor(const QCursor &cursor);
    /// The factor a zoom click zooms by.
    void setClickZoomFactor(double factor) { m_clickZoom = factor; }
    void setOverlay(Overlay overlay);
    /// Smooth (filtered) scaling; on by default.
    void setSmoothScaling(bool smooth);
    bool smoothScaling() const { return m_smooth; }
    /// A shadow below and right of the page; off by default.
    void setPageShadow(bool on);
    bool pageShadow() const { return m_shadow; }

    /// The selection in page pixels; empty when there is none.
    QRectF selection() const { return m_selection; }
    void clearSelection();

    /// Maps page pixels to the viewport's coordinates and back.
    QTransform pageTransform() const;
    QPointF toViewport(const QPointF &pagePoint) const;
    QPointF toPage(const QPointF &viewportPoint) const;

signals:
    /// The view zoomed by itself (wheel, fit, zoom click, keys), not by setZoom() or zoomAt().
    void zoomedByView(double percent);
    /// A selection was drawn (page pixels) or cleared (an empty rectangle).
    void selectionChanged(const QRectF &pageRect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QSize sizeHint() const override;

private:
    enum class Drag { None, Pan, Select };

    QSizeF turnedSize() const;
    QSizeF contentSize() const;
    QTransform turnAndScale() const;
    QPointF maxScroll() const;
    void applyZoom(double percent, const QPointF &anchor);
    void zoomByView(double percent, const QPointF &anchor);
    void wheelScroll(int steps, bool ctrl);
    void fitTo(bool wholePage);
    void clampScroll();
    void updateScrollBars();
    void paintPage(QPainter &painter);
    void updateSelection(const QPointF &viewportPoint);

    QImage m_image;
    double m_zoom = 100;
    double m_minZoom = 1;
    double m_maxZoom = 5000;
    int m_turns = 0;
    QPointF m_scroll;
    WheelPolicy m_wheel;
    int m_wheelRest = 0; // eighths of a degree not yet a whole step
    MouseAction m_action = MouseAction::Select;
    QCursor m_cursor;
    double m_clickZoom = 1.25;
    bool m_smooth = true;
    bool m_shadow = false;
    Overlay m_overlay;
    QRectF m_selection;
    Drag m_drag = Drag::None;
    QPointF m_dragStart;
    QPointF m_dragScroll;
    QPointF m_selectAnchor;
    bool m_syncing = false;
    bool m_resizedWhileSyncing = false;
    std::unique_ptr<PageRender> m_render;
};

} // namespace vellix::ui
