#include "platform/ui/PageView.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

using vellix::ui::PageView;

namespace {

// A letter page at 200 dpi, white with a black square at 10..19 and a gray one at 1600..1699
// (right edge), 1-bit like a scanned page unless asked for gray.
QImage letterPage(bool gray = false)
{
    QImage page(1700, 2200, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.fillRect(10, 10, 10, 10, Qt::black);
    painter.fillRect(1600, 0, 100, 100, gray ? Qt::gray : Qt::black);
    painter.end();
    return gray ? page : page.convertToFormat(QImage::Format_Mono);
}

class PageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = std::make_unique<PageView>();
        view->setFrameShape(QFrame::NoFrame);
        view->resize(400, 300);
        view->setZoomLimits(1, 5000);
        view->setImage(letterPage());
        view->show();
        QCoreApplication::processEvents();
    }

    void wheel(const QPointF &at, int delta, Qt::KeyboardModifiers modifiers = {})
    {
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
            Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &event);
        EXPECT_TRUE(event.isAccepted());
    }

    QRgb shownAt(int x, int y) const { return view->viewport()->grab().toImage().pixel(x, y); }

    std::unique_ptr<PageView> view;
};

} // namespace

TEST_F(PageViewTest, WheelZoomsAboutTheMouseOrScrollsByFixedSteps)
{
    struct Case
    {
        const char *name;
        int turns;
        bool scrollMode;
        Qt::KeyboardModifiers modifiers;
        QList<int> deltas;
        QPointF mouse;
        double zoom; // after the steps
        double scrolledDown; // pixels, when the steps scroll
    };
    const Case cases[] = {
        {"one step in", 0, false, {}, {120}, {100, 80}, 402, 0},
        {"two steps out", 0, false, {}, {-240}, {300, 200}, 396, 0},
        {"half steps add up", 0, false, {}, {60, 60}, {50, 250}, 402, 0},
        {"turned view", 1, false, {}, {120, 120, 120}, {370, 20}, 406, 0},
        {"shift scrolls", 0, false, Qt::ShiftModifier, {120}, {200, 150}, 400, -10},
        {"scroll mode", 0, true, {}, {-120, -120}, {200, 150}, 400, 20},
        {"scroll mode with shift", 2, true, Qt::ShiftModifier, {-120}, {10, 10}, 400, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->setQuarterTurns(c.turns);
        view->setZoom(400);
        view->setScrollPosition({1000, 2000});
        PageView::WheelPolicy policy;
        policy.scrollMode = c.scrollMode;
        view->setWheelPolicy(policy);
        QSignalSpy zoomed(view.get(), &PageView::zoomedByView);
        const QPointF pagePoint = view->toPage(c.mouse);
        const QPointF scrollBefore = view->scrollPosition();
        for (int delta : c.deltas)
            wheel(c.mouse, delta, c.modifiers);
        EXPECT_DOUBLE_EQ(view->zoom(), c.zoom);
        if (c.zoom != 400) {
            const QPointF under = view->toViewport(pagePoint);
            EXPECT_NEAR(under.x(), c.mouse.x(), 1e-6);
            EXPECT_NEAR(under.y(), c.mouse.y(), 1e-6);
            ASSERT_FALSE(zoomed.isEmpty());
            EXPECT_DOUBLE_EQ(zoomed.last().at(0).toDouble(), c.zoom);
        } else {
            EXPECT_EQ(view->scrollPosition(), scrollBefore + QPointF(0, c.scrolledDown));
            EXPECT_TRUE(zoomed.isEmpty());
        }
        // The scroll bars show the position the view paints.
        EXPECT_EQ(view->verticalScrollBar()->value(), qRound(view->scrollPosition().y()));
    }
}

// Steps as shares: a zoom step is a share of the zoom (at least a point), a scroll step a share
// of the view, sideways with Ctrl or when the page only scrolls sideways.
TEST_F(PageViewTest, WheelStepsInPercent)
{
    struct Case
    {
        const char *name;
        bool widePage; // 4000 x 100: scrolls only sideways
        double zoomBefore;
        int step;
        Qt::KeyboardModifiers modifiers;
        int delta;
        double zoom;
        QPointF scrolled; // shares of the view's width and height
    };
    const Case cases[] = {
        {"one step in", false, 400, 15, {}, 120, 460, {}},
        {"two steps out", false, 400, 15, {}, -240, 289, {}},
        {"at least a point", false, 4, 15, {}, 120, 5, {}},
        {"shift scrolls down", false, 400, 15, Qt::ShiftModifier, -120, 400, {0, 0.15}},
        {"ctrl scrolls sideways", false, 400, 8, Qt::ShiftModifier | Qt::ControlModifier, -240, 400,
            {0.16, 0}},
        {"a wide page scrolls sideways", true, 100, 15, Qt::ShiftModifier, -120, 100, {0.15, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage wide(4000, 100, QImage::Format_Grayscale8);
        wide.fill(Qt::white);
        view->setImage(c.widePage ? wide : letterPage());
        view->setZoom(c.zoomBefore);
        view->setScrollPosition({100, 100});
        QCoreApplication::processEvents();
        PageView::WheelPolicy policy;
        policy.zoomStep = c.step;
        policy.scrollStep = c.step;
        policy.inPercent = true;
        view->setWheelPolicy(policy);
        const QPointF before = view->scrollPosition();
        const QSize room = view->viewport()->size();
        wheel({200, 150}, c.delta, c.modifiers);
        EXPECT_NEAR(view->zoom(), c.zoom, 1e-9);
        if (c.zoom == c.zoomBefore) {
            const QPointF moved = view->scrollPosition() - before;
            EXPECT_NEAR(moved.x(), c.scrolled.x() * room.width(), 1e-6);
            EXPECT_NEAR(moved.y(), c.scrolled.y() * room.height(), 1e-6);
        }
    }
}

TEST_F(PageViewTest, CallersZoomQuietlyAndFitsAreReported)
{
    QSignalSpy zoomed(view.get(), &PageView::zoomedByView);
    view->setZoom(250);
    view->zoomAt(300, {10, 10});
    view->setZoom(9000);
    EXPECT_DOUBLE_EQ(view->zoom(), 5000);
    EXPECT_TRUE(zoomed.isEmpty());

    view->setScrollPosition({500, 500});
    view->fitPage();
    // The scroll bars go once the event loop lays the view out again.
    QCoreApplication::processEvents();
    ASSERT_EQ(zoomed.size(), 1);
    const double fitted = zoomed.last().at(0).toDouble();
    EXPECT_DOUBLE_EQ(fitted, view->zoom());
    EXPECT_NEAR(fitted, 100.0 * 300 / 2200, 1e-9);
    // The whole page shows, in the middle, without scroll bars.
    const QPointF topLeft = view->toViewport({0, 0});
    const QPointF bottomRight = view->toViewport({1700, 2200});
    EXPECT_NEAR(topLeft.y(), 0, 1e-9);
    EXPECT_NEAR(bottomRight.y(), 300, 1e-9);
    EXPECT_NEAR(topLeft.x() + bottomRight.x(), 400, 1e-9);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());

    // Low enough that the turned page scrolls too, beside its scroll bar.
    view->resize(400, 250);
    for (int turns : {0, 1}) {
        SCOPED_TRACE(turns);
        view->setQuarterTurns(turns);
        view->setZoom(400);
        view->setScrollPosition({300, 300});
        view->fitWidth();
        QCoreApplication::processEvents();
        // Page as wide as the view beside its vertical scroll bar, at its top left corner.
        EXPECT_TRUE(view->verticalScrollBar()->isVisible());
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        const QRectF shown = view->pageTransform().mapRect(QRectF(0, 0, 1700, 2200));
        EXPECT_NEAR(shown.left(), 0, 1e-9);
        EXPECT_NEAR(shown.top(), 0, 1e-9);
        EXPECT_NEAR(shown.width(), view->viewport()->width(), 1e-6);
        EXPECT_DOUBLE_EQ(zoomed.last().at(0).toDouble(), view->zoom());
    }
}

TEST_F(PageViewTest, PaintsTheVisiblePartAtAnyZoomAndTurn)
{
    view->setSmoothScaling(false);
    struct Case
    {
        const char *name;
        double zoom;
        int turns;
        QPointF scroll; // brought inside the page by the view
        double whiteX = 35; // a page point right of the black square
    };
    const Case cases[] = {
        {"one to one", 100, 0, {0, 0}},
        {"400 %", 400, 0, {0, 0}},
        // 85,000 x 110,000 pixels if the whole page were scaled.
        {"5000 %", 5000, 0, {700, 700}, 21},
        {"turned right", 400, 1, {9000, 0}},
        {"upside down", 100, 2, {5000, 5000}},
        {"turned left, smooth", 300, 3, {0, 5000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->setSmoothScaling(QByteArray(c.name).contains("smooth"));
        view->setQuarterTurns(c.turns);
        view->setZoom(c.zoom);
        view->setScrollPosition(c.scroll);
        QCoreApplication::processEvents();
        const QImage shown = view->viewport()->grab().toImage();
        // A page point on the black square and one right of it, where the turned and zoomed
        // page puts them, less the scroll position.
        const auto onView = [&](QPointF p) {
            const QPointF turned[]
                = {p, {2200 - p.y(), p.x()}, {1700 - p.x(), 2200 - p.y()}, {p.y(), 1700 - p.x()}};
            return (turned[c.turns] * (c.zoom / 100) - view->scrollPosition()).toPoint();
        };
        for (const auto &[page, gray] :
            {std::pair {QPointF(15, 15), 0}, {QPointF(c.whiteX, 15), 255}}) {
            const QPoint at = onView(page);
            ASSERT_TRUE(shown.rect().contains(at)) << at.x() << "," << at.y();
            EXPECT_EQ(qGray(shown.pixel(at)), gray) << at.x() << "," << at.y();
        }
    }
}

// A 1-bit page, smoothly scaled, shows the pixels its 32-bit colour copy shows, wherever the
// visible part starts within a byte of the page's rows.
TEST_F(PageViewTest, SmoothOneBitPageShowsAsItsColourCopy)
{
    QImage mono(203, 157, QImage::Format_Mono);
    mono.setColorTable({qRgb(250, 240, 230), qRgb(10, 20, 30)});
    for (int y = 0; y < mono.height(); ++y) {
        for (int x = 0; x < mono.width(); ++x)
            mono.setPixel(x, y, (x * 7 + y * 3) % 11 < 4 || x == 202 ? 1 : 0);
    }
    const QImage colour = mono.convertToFormat(QImage::Format_RGB32);
    PageView views[2];
    for (PageView &v : views) {
        v.setFrameShape(QFrame::NoFrame);
        v.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v.resize(300, 200);
        v.show();
    }
    const struct
    {
        double zoom;
        int turns;
        QPointF scroll;
    } cases[] = {{100, 0, {0, 0}}, {61, 0, {0, 0}}, {250, 0, {13, 5}}, {333, 1, {77, 40}},
        {400, 2, {203, 9}}, {37, 3, {0, 0}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zoom);
        QImage shown[2];
        for (int i = 0; i < 2; ++i) {
            PageView *v = &views[i];
            v->setImage(i == 0 ? mono : colour);
            v->setSmoothScaling(true);
            v->setQuarterTurns(c.turns);
            v->setZoom(c.zoom);
            v->setScrollPosition(c.scroll);
            shown[i] = v->viewport()->grab().toImage();
        }
        EXPECT_EQ(shown[0], shown[1]);
    }
}

TEST_F(PageViewTest, OverlayPaintsInPagePixels)
{
    view->setSmoothScaling(false);
    view->setOverlay([](QPainter &painter) { painter.fillRect(100, 50, 10, 10, Qt::red); });
    view->setZoom(200);
    view->scrollToTopLeft();
    EXPECT_EQ(shownAt(205, 105), qRgb(255, 0, 0));
    EXPECT_EQ(qGray(shownAt(195, 105)), 255);
    // Page point (105, 55) turned right: x = (2200 - 55) x 2, y = 105 x 2, less the scroll.
    view->setQuarterTurns(1);
    view->setScrollPosition({4200, 0});
    QCoreApplication::processEvents();
    const QPointF at = view->toViewport({105, 55});
    ASSERT_TRUE(view->viewport()->rect().contains(at.toPoint()));
    EXPECT_EQ(shownAt(int(at.x()), int(at.y())), qRgb(255, 0, 0));
}

// The shadow lies below and right of a page smaller than the view, darker than the view's
// background; without it the background shows there.
TEST_F(PageViewTest, PageShadow)
{
    view->setZoom(10); // 170 x 220 in the middle of 400 x 300
    for (const bool shadow : {false, true}) {
        SCOPED_TRACE(shadow);
        view->setPageShadow(shadow);
        QCoreApplication::processEvents();
        const QPointF corner = view->toViewport({1700, 2200});
        const QRgb background = shownAt(2, 2);
        const QRgb below = shownAt(int(corner.x()) + 2, int(corner.y()) + 2);
        if (shadow)
            EXPECT_LT(qGray(below), qGray(background));
        else
            EXPECT_EQ(below, background);
    }
}

TEST_F(PageViewTest, MouseActionsScrollZoomAndSelect)
{
    QWidget *port = view->viewport();
    view->setZoom(400);
    view->setScrollPosition({400, 400});

    view->setMouseAction(PageView::MouseAction::Scroll);
    QTest::mousePress(port, Qt::LeftButton, {}, {200, 200});
    QTest::mouseMove(port, {150, 120});
    QTest::mouseRelease(port, Qt::LeftButton, {}, {150, 120});
    EXPECT_EQ(view->scrollPosition(), QPointF(450, 480));

    view->setMouseAction(PageView::MouseAction::Zoom);
    QSignalSpy zoomed(view.get(), &PageView::zoomedByView);
    const QPointF page = view->toPage({100, 100});
    QTest::mouseClick(port, Qt::LeftButton, {}, {100, 100});
    EXPECT_DOUBLE_EQ(view->zoom(), 500);
    QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, {100, 100});
    EXPECT_DOUBLE_EQ(view->zoom(), 400);
    EXPECT_EQ(zoomed.size(), 2);
    EXPECT_NEAR(view->toViewport(page).x(), 100, 1e-6);

    view->setMouseAction(PageView::MouseAction::Select);
    QSignalSpy selected(view.get(), &PageView::selectionChanged);
    const QPointF from = view->toPage({40, 40});
    QTest::mousePress(port, Qt::LeftButton, {}, {40, 40});
    QTest::mouseMove(port, {120, 80});
    QTest::mouseRelease(port, Qt::LeftButton, {}, {120, 80});
    ASSERT_EQ(selected.size(), 1);
    const QRectF rect = selected.last().at(0).toRectF();
    EXPECT_EQ(rect, view->selection());
    EXPECT_EQ(rect.topLeft(), from);
    EXPECT_DOUBLE_EQ(rect.width(), 20);
    EXPECT_DOUBLE_EQ(rect.height(), 10);
    // A click takes it away.
    QTest::mouseClick(port, Qt::LeftButton, {}, {10, 10});
    EXPECT_TRUE(view->selection().isEmpty());
}

TEST_F(PageViewTest, ANewImageKeepsZoomAndPlaceAndClearingShowsNothing)
{
    view->setZoom(300);
    view->setScrollPosition({200, 100});
    view->setImage(letterPage(true));
    EXPECT_DOUBLE_EQ(view->zoom(), 300);
    EXPECT_EQ(view->scrollPosition(), QPointF(200, 100));
    // A smaller page brings the position inside it.
    view->setImage(QImage(100, 100, QImage::Format_RGB32));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->scrollPosition(), QPointF(0, 0));
    view->clear();
    EXPECT_FALSE(view->hasImage());
    EXPECT_EQ(view->viewport()->grab().toImage().pixel(200, 150),
        view->viewport()->palette().color(QPalette::Mid).rgb());
}
