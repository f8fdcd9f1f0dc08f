#include "QueryWindowFixture.h"
#include "query/QueryTexts.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;

namespace {

constexpr QSize kPage(850, 1100);
const QRect kInk(260, 380, 300, 140); // a black block; the rest of the page is white

// A black-and-white page: white with one black block.
QByteArray blockPageArchive(const QString &tiffName)
{
    QImage image(kPage, QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    for (int y = kInk.top(); y <= kInk.bottom(); ++y) {
        for (int x = kInk.left(); x <= kInk.right(); ++x)
            image.setPixel(x, y, 1);
    }
    QByteArray tiff;
    EXPECT_TRUE(scankit::encodeG4Tiff(scankit::Bitmap::fromImage(image), tiff).ok());
    return archive::buildPageArchive(tiff, tiffName, kPassword).value;
}

// The page's text: "ink" over the black block, "paper" on white, "edge" at the top right
// corner, so that its mark reaches past the page.
const QStringList kLines {u"ink paper"_s, u"edge"_s};

archive::CharPositions blockPagePositions()
{
    archive::CharPositions p;
    for (int c = 0; c < 10; ++c) { // "ink paper" and its separator
        p.x << (c < 3 ? 330 + 20 * c : 600 + 20 * c);
        p.y << 450;
    }
    for (int c = 0; c < 5; ++c) { // "edge" and its separator
        p.x << 826 + 5 * c;
        p.y << 10;
    }
    return p;
}

const QRect kInkMark(325, 435, 380 - 325, 45); // X 330-5 to 370+10, Y 450-15 to 450+30
const QRect kPaperMark(675, 435, 770 - 675, 45); // X 680-5 to 760+10
const QRect kEdgeMark(821, 0, kPage.width() - 821, 40); // cut at the top and the right

struct MarksWindow : OnlineWindow
{
    PageResultRow shown;

    MarksWindow()
    {
        window->resize(1000, 800);
        store({document(1, 1)});
        shown = backend->pages.first();
        backend->archives[shown.DocImageId] = blockPageArchive(shown.TiffName);
        backend->charPositions[shown.DocTextId]
            = archive::buildCharPosArchive(blockPagePositions(), kPassword).value;
        backend->textLines = kLines;
        highlight()->setChecked(true);
    }
    QAction *highlight() const { return control<QAction>("HighlightSearchWords1"); }
    ui::PageView *view(int n) const
    {
        return control<ui::PageView>(n == 1 ? "ImageEnView1" : "ImageEnView2");
    }
    const QList<QRect> &marks() const { return window->searchMarksShown(); }
    void reload()
    {
        window->LoadDocument();
        ASSERT_TRUE(waitForLoad());
    }
};

// What the user sees at a page pixel of a view.
QColor shownAt(ui::PageView *view, QPointF pagePoint)
{
    const QImage shot = view->viewport()->grab().toImage();
    const QPoint at = view->toViewport(pagePoint).toPoint();
    EXPECT_TRUE(shot.rect().contains(at)) << at.x() << "," << at.y();
    return shot.pixelColor(at);
}

// Colours compared with a tolerance of one step for rounding in the blend.
::testing::AssertionResult near(const QColor &seen, const QColor &wanted)
{
    if (std::abs(seen.red() - wanted.red()) <= 2 && std::abs(seen.green() - wanted.green()) <= 2
        && std::abs(seen.blue() - wanted.blue()) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "seen " << qPrintable(seen.name()) << ", wanted " << qPrintable(wanted.name());
}

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kYellowOverWhite(255, 255, 155); // 100/255 yellow over 155/255 of the page
const QColor kYellowOverBlack(100, 100, 0);

// Scrolls the view so that the page point stands in its middle.
void bringIntoView(ui::PageView *view, QPointF pagePoint)
{
    const QPointF middle = QRectF(view->viewport()->rect()).center();
    view->setScrollPosition(view->scrollPosition() + view->toViewport(pagePoint) - middle);
}

} // namespace

// Every occurrence is blended over the unchanged black-and-white page; elsewhere the page
// shows as it is; a mark past the edge is cut there and the page keeps its size.
TEST(QueryWindowMarks, MarksBlendOverTheUnchangedPage)
{
    MarksWindow w;
    w.search(u"ink paper edge"_s);
    ASSERT_TRUE(w.waitForLoad());
    EXPECT_EQ(w.marks(), (QList<QRect> {kInkMark, kPaperMark, kEdgeMark}));
    EXPECT_EQ(w.backend->charPosFetched, QList<int> {w.shown.DocTextId});
    EXPECT_TRUE(w.prompter.texts().isEmpty()) << w.prompter.texts().join(u'|').toStdString();
    for (int n : {1, 2}) {
        EXPECT_EQ(w.view(n)->image().size(), kPage) << n;
        EXPECT_EQ(w.view(n)->image().format(), QImage::Format_Mono) << n;
    }
    ui::PageView *view = w.view(1);
    view->setSmoothScaling(false);
    view->setZoom(100);
    const struct
    {
        QPointF at;
        QColor colour;
    } points[] = {
        {kInkMark.center(), kYellowOverBlack},
        {kPaperMark.center(), kYellowOverWhite},
        {QPointF(kEdgeMark.center()), kYellowOverWhite},
        {QPointF(kInk.left() + 10, kInk.bottom() - 10), kBlack}, // the block, unmarked
        {QPointF(400, 700), kWhite},
        {QPointF(kPaperMark.right() + 6, kPaperMark.center().y()), kWhite},
    };
    for (const auto &p : points) {
        bringIntoView(view, p.at);
        EXPECT_TRUE(near(shownAt(view, p.at), p.colour)) << p.at.x() << "," << p.at.y();
    }
}

// The marks stay on their words when the view turns and zooms, and the full-page view shows
// them too.
TEST(QueryWindowMarks, MarksFollowTurnsZoomAndTheFullPageView)
{
    MarksWindow w;
    w.search(u"ink paper"_s);
    ASSERT_TRUE(w.waitForLoad());
    ASSERT_EQ(w.marks().size(), 2);
    ui::PageView *view = w.view(1);
    for (const int turns : {1, 2, 3}) {
        view->setQuarterTurns(turns);
        view->setZoom(40 + 50 * turns);
        for (const auto &[mark, colour] :
            {std::pair {kInkMark, kYellowOverBlack}, std::pair {kPaperMark, kYellowOverWhite}}) {
            bringIntoView(view, mark.center());
            EXPECT_TRUE(near(shownAt(view, mark.center()), colour)) << turns;
        }
        bringIntoView(view, {400, 700});
        EXPECT_TRUE(near(shownAt(view, {400, 700}), kWhite)) << turns;
    }
    auto *tabs = w.control<QTabWidget>("PageControl1");
    tabs->setCurrentWidget(w.control<QWidget>("TabSheet2"));
    ui::PageView *full = w.view(2);
    bringIntoView(full, kPaperMark.center());
    EXPECT_TRUE(near(shownAt(full, kPaperMark.center()), kYellowOverWhite));
    bringIntoView(full, kInkMark.center());
    EXPECT_TRUE(near(shownAt(full, kInkMark.center()), kYellowOverBlack));
}

// No positions are read, and nothing is marked, when highlighting is off or the search box is
// empty at the load; terms that are empty mark nothing; a load does not keep the marks of the
// page before it.
TEST(QueryWindowMarks, NothingReadOrMarkedWithoutHighlightingOrWords)
{
    MarksWindow w;
    w.search(u"paper"_s);
    ASSERT_TRUE(w.waitForLoad());
    ASSERT_EQ(w.marks(), QList<QRect> {kPaperMark});

    w.highlight()->setChecked(false);
    w.backend->charPosFetched.clear();
    w.backend->textFetches = 0;
    ASSERT_NO_FATAL_FAILURE(w.reload());
    EXPECT_TRUE(w.marks().isEmpty());
    EXPECT_TRUE(w.backend->charPosFetched.isEmpty());
    EXPECT_EQ(w.backend->textFetches, 0);
    w.view(1)->setZoom(100);
    bringIntoView(w.view(1), kPaperMark.center());
    EXPECT_TRUE(near(shownAt(w.view(1), kPaperMark.center()), kWhite));

    w.highlight()->setChecked(true);
    w.control<QLineEdit>("dbTextSearch")->setText(u"   "_s);
    ASSERT_NO_FATAL_FAILURE(w.reload());
    EXPECT_TRUE(w.marks().isEmpty());
    EXPECT_TRUE(w.backend->charPosFetched.isEmpty());

    w.control<QLineEdit>("dbTextSearch")->setText(u"paper"_s);
    w.window->SearchWords = {QString(), u" "_s};
    ASSERT_NO_FATAL_FAILURE(w.reload());
    EXPECT_EQ(w.backend->charPosFetched.size(), 1);
    EXPECT_TRUE(w.marks().isEmpty());
    EXPECT_TRUE(near(shownAt(w.view(1), kPaperMark.center()), kWhite));
}

// Positions that cannot be used leave the page unmarked and say nothing; online a page
// without positions has its text left unread.
TEST(QueryWindowMarks, UnusablePositionsLeaveThePageUnmarked)
{
    const struct
    {
        const char *name;
        std::optional<QByteArray> archive;
        int textFetches;
    } cases[] = {
        {"no CharPos row", std::nullopt, 0},
        {"wrong password", archive::buildCharPosArchive(blockPagePositions(), u"other"_s).value, 0},
        {"not numbers",
            archive::buildSingleEntryArchive(
                u"CharPos.txt"_s, "330,x,370\r\n450,450,450\r\n", kPassword)
                .value,
            0},
        {"one list only",
            archive::buildSingleEntryArchive(u"CharPos.txt"_s, "330,350,370\r\n", kPassword).value,
            0},
        {"not an archive", QByteArray("PK but not a zip"), 0},
    };
    for (const auto &c : cases) {
        MarksWindow w;
        if (c.archive)
            w.backend->charPositions[w.shown.DocTextId] = *c.archive;
        else
            w.backend->charPositions.clear();
        w.search(u"ink"_s);
        ASSERT_TRUE(w.waitForLoad()) << c.name;
        EXPECT_TRUE(w.marks().isEmpty()) << c.name;
        EXPECT_EQ(w.backend->charPosFetched.size(), 1) << c.name;
        EXPECT_EQ(w.backend->textFetches, c.textFetches) << c.name;
        EXPECT_TRUE(w.prompter.texts().isEmpty()) << c.name;
        EXPECT_EQ(w.view(1)->image().size(), kPage) << c.name;
    }
}

// The feedback label names the reading while it runs, and the marking.
TEST(QueryWindowMarks, FeedbackTexts)
{
    MarksWindow w;
    auto *feedback = w.control<QLabel>("lFeedBack");
    // The load after the search waits for its answers, so the reading can be seen.
    QObject::connect(
        w.window.get(), &QueryWindowBase::searchEnded, [&] { w.backend->hold = true; });
    w.search(u"ink"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.backend->charPosFetched.isEmpty(); }));
    EXPECT_TRUE(feedback->isVisible());
    EXPECT_EQ(feedback->text(), texts::retrievingPositions());
    w.backend->release();
    ASSERT_TRUE(w.waitForLoad());
    EXPECT_FALSE(feedback->isVisible());
    EXPECT_EQ(feedback->text(), texts::highlightingSearchWords());
    EXPECT_EQ(w.marks(), QList<QRect> {kInkMark});
}
