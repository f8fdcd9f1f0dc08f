/*
 * Exercises the ThumbnailStrip widget through GoogleTest and Qt's test helpers: layout per row and
 * scrolling, hit testing, painting of marked captions and the selection frame, the bounded
 * thumbnail cache, making thumbnails from files or decoders, keyboard and mouse signals, and
 * accessibility with tick toggling. Items come from bandItem, whose decoder draws a page with a
 * black band sized by its single byte, so a shown thumbnail can be checked by sampling a few
 * pixels. Each test gets a fresh strip from the fixture, with no frame and no scroll bars taking
 * room from the viewport. Reading an item's decoration starts making its thumbnail in the
 * background, so tests poll idle() before they inspect the result.
 */
#include "platform/ui/ThumbnailStrip.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

using vellix::ui::ThumbnailStrip;

namespace {

// Upper bound for the qWaitFor polls on background thumbnail making; qWaitFor returns as soon as
// its condition holds, so the long bound only costs time when a test fails.
constexpr int kWaitMs = 60000;
// Room for the selection frame on both sides of a thumbnail.
constexpr int kFrame = 4;

// A page the decoders below make from bytes: white, with a black band whose height is the
// first byte (in tenths of the page), so each item's thumbnail can be told apart.
QImage bandPage(int tenths)
{
    // At 50 pixels per tenth, a value of 10 fills the 500-pixel page; for example, 3 blackens rows
    // 0 to 149.
    QImage page(400, 500, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.fillRect(0, 0, 400, 50 * tenths, Qt::black);
    return page;
}

ThumbnailStrip::Item bandItem(int tenths, std::atomic<int> *calls = nullptr)
{
    ThumbnailStrip::Item item;
    item.caption = u"Page %1"_s.arg(tenths);
    item.bytes = QByteArray(1, char(tenths));
    // The optional counter is bumped on every decode, which lets a test tell a cache hit from a
    // remake; it must outlive the item.
    item.decoder = [calls](const QByteArray &bytes) {
        if (calls)
            ++*calls;
        // The second member is left empty here; the decoder case that fills it shows that a
        // non-empty name replaces the caption.
        return ThumbnailStrip::Decoded {bandPage(bytes.at(0)), {}};
    };
    return item;
}

QImage shownImage(const ThumbnailStrip &strip, int index)
{
    // Asking the model for the decoration is what requests the thumbnail; until it is made, the
    // placeholder comes back.
    return strip.model()->index(index, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
}

bool darkAt(const QImage &image, int x, int y)
{
    // Gray 128 is the midpoint of 0 to 255, so the blended edge of a smoothly scaled band can fall
    // on either side.
    return qGray(image.pixel(x, y)) < 128;
}

class ThumbnailStripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        strip = std::make_unique<ThumbnailStrip>();
        // With no frame and no scroll bars, the first thumbnail sits at a fixed offset inside a
        // viewport of known size.
        strip->setFrameShape(QFrame::NoFrame);
        // Fixed viewport size: no scroll bar takes room from it.
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            strip->append(bandItem(i % 10));
    }

    // The distance from one thumbnail to the next, across and down.
    QSize pitch() const
    {
        const QSize size = strip->thumbnailSize();
        // The caption height is whatever the rect holds beyond the image and the 3-pixel gap below
        // it; for a 125-pixel image in a 145-pixel rect, that is 17.
        const int caption = strip->thumbnailRect(0).height() - size.height() - 3;
        // For a 100 by 125 thumbnail with a 17-pixel caption, this gives 108 across and 2 + 125 +
        // 3 + 17 + 8 = 155 down.
        return {size.width() + 2 * kFrame, 2 + size.height() + 3 + caption + 2 * kFrame};
    }

    std::unique_ptr<ThumbnailStrip> strip;
};

} // namespace

TEST_F(ThumbnailStripTest, LaysThumbnailsOutPerRow)
{
    // Defaults: 200 by 250 thumbnails and a per-row value of -1.
    EXPECT_EQ(strip->thumbnailSize(), QSize(200, 250));
    EXPECT_EQ(strip->perRow(), -1);
    strip->setThumbnailSize({100, 125});
    fill(7);
    // That is 3 × 108 + 50 = 374 pixels, while four thumbnails would need 432.
    strip->resize(3 * (100 + 2 * kFrame) + 50, 400); // three fit, not four
    strip->show();
    QCoreApplication::processEvents();

    // The caption sits under the thumbnail, with room for a line of text.
    const QRect first = strip->thumbnailRect(0);
    EXPECT_EQ(first.width(), 100);
    EXPECT_GE(first.height() - 125 - 3, strip->fontMetrics().height());
    // The frame margin applies on both axes, plus a 2-pixel gap above the image.
    EXPECT_EQ(first.topLeft(), QPoint(kFrame, kFrame + 2));

    struct Case
    {
        int perRow;
        QList<QPoint> places; // column and row of each of the 7 thumbnails
        bool scrollsAcross;
    };
    // -1 fits as many columns as the width allows (three here), 0 puts every item in one row, and
    // a positive value fixes the column count; five columns need 540 pixels, more than 374, so
    // that case scrolls across.
    const Case cases[] = {
        {-1, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}}, false},
        {0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, true},
        {2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}}, false},
        {5, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {1, 1}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.perRow);
        strip->setPerRow(c.perRow);
        QCoreApplication::processEvents();
        const QSize step = pitch();
        for (int i = 0; i < 7; ++i) {
            const QPoint place = c.places[i];
            EXPECT_EQ(strip->thumbnailRect(i).topLeft(),
                first.topLeft() + QPoint(place.x() * step.width(), place.y() * step.height()))
                << i;
        }
        // The scroll bar is never shown, but its range still reflects the content width.
        EXPECT_EQ(strip->horizontalScrollBar()->maximum() > 0, c.scrollsAcross);
    }

    // A zoom of 150 % is the caller's arithmetic; the strip follows the size it is given, and
    // its thumbnails are made at that size.
    strip->setPerRow(0);
    strip->setThumbnailSize({300, 375});
    EXPECT_EQ(strip->thumbnailRect(0).size().width(), 300);
    // One step across is 300 + 8 = 308 pixels.
    EXPECT_EQ(strip->thumbnailRect(1).left() - strip->thumbnailRect(0).left(), 300 + 2 * kFrame);
    (void)shownImage(*strip, 0);
    // The read just above requested the thumbnail at the new size; wait until it is made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->idle(); }, kWaitMs));
    EXPECT_EQ(shownImage(*strip, 0).size(), QSize(300, 375));

    // A single row turns sideways under the wheel.
    const QPoint mouse = strip->thumbnailRect(0).center();
    // An angle delta of (0, -120) is one notch of an ordinary vertical wheel, which the strip
    // turns into horizontal scrolling while it is in a single row.
    QWheelEvent wheel(mouse, strip->viewport()->mapToGlobal(mouse), QPoint(), QPoint(0, -120),
        Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(strip->viewport(), &wheel);
    EXPECT_GT(strip->horizontalScrollBar()->value(), 0);
}

TEST_F(ThumbnailStripTest, FindsTheThumbnailUnderAPoint)
{
    strip->setThumbnailSize({100, 125});
    strip->setPerRow(2);
    fill(3);
    // With two columns, the third thumbnail starts a second row that reaches past the 250-pixel
    // height, so the strip can scroll down.
    strip->resize(400, 250);
    strip->show();
    QCoreApplication::processEvents();
    const QRect first = strip->thumbnailRect(0);
    const QRect second = strip->thumbnailRect(1);
    const QRect third = strip->thumbnailRect(2);
    struct Case
    {
        const char *name;
        QPoint point;
        int index;
    };
    // Points on the image or the caption hit. Points in the frame margins, in the gaps between
    // thumbnails, or beyond the last column or row give -1.
    const Case cases[] = {
        {"on the page", first.center(), 0},
        {"on the caption", QPoint(second.left() + 3, second.bottom() - 2), 1},
        {"left of the first", QPoint(first.left() - 2, first.center().y()), -1},
        {"between two across", QPoint(first.right() + kFrame, first.center().y()), -1},
        {"above a thumbnail's top", QPoint(third.center().x(), third.top() - 1), -1},
        {"beside the last", QPoint(third.right() + 20, third.center().y()), -1},
        {"right of the columns", QPoint(second.right() + 30, second.center().y()), -1},
        {"below the last row", QPoint(third.center().x(), third.bottom() + 20), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(strip->thumbnailAt(c.point), c.index) << c.name;

    // Scrolled down, the points move with the strip.
    strip->verticalScrollBar()->setValue(40);
    EXPECT_EQ(strip->thumbnailRect(2), third.translated(0, -40));
    EXPECT_EQ(strip->thumbnailAt(third.center() - QPoint(0, 40)), 2);
    // The scrolled bottom is third.bottom() - 40, so this point lies 30 pixels below the
    // thumbnail.
    EXPECT_EQ(strip->thumbnailAt(QPoint(third.center().x(), third.bottom() - 10)), -1);
}

TEST_F(ThumbnailStripTest, AMarkedCaptionIsWhiteOnRedAndASelectedThumbnailFramedNavy)
{
    // With one row, both thumbnails sit side by side, and each caption is checked in isolation.
    strip->setPerRow(0);
    strip->append(bandItem(1));
    strip->append(bandItem(2));
    strip->setMarked(0, true);
    strip->resize(500, 400);
    strip->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(strip->isMarked(0));
    EXPECT_FALSE(strip->isMarked(1));

    // The caption band: the strip's own bottom gap under the page, the text in its middle.
    auto captionColours = [&](int index) {
        // Grabbing the viewport renders it, so the pixels show what was really painted; the alpha
        // byte is masked off before colours are compared.
        const QImage shown = strip->viewport()->grab().toImage();
        const QRect rect = strip->thumbnailRect(index);
        QSet<QRgb> colours;
        for (int y = rect.bottom() - strip->fontMetrics().height(); y < rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                colours.insert(shown.pixel(x, y) & 0xffffff);
        return colours;
    };
    const QSet<QRgb> marked = captionColours(0);
    // A marked caption paints white text on red; an unmarked one paints black text and no red.
    EXPECT_TRUE(marked.contains(0xff0000));
    EXPECT_TRUE(marked.contains(0xffffff));
    const QSet<QRgb> plain = captionColours(1);
    EXPECT_FALSE(plain.contains(0xff0000));
    EXPECT_TRUE(plain.contains(0x000000));

    strip->setMarked(0, false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(captionColours(0).contains(0xff0000));

    // The frame: 4 pixels of navy round the selected thumbnail only.
    strip->setCurrentThumbnail(1);
    QCoreApplication::processEvents();
    const QImage shown = strip->viewport()->grab().toImage();
    for (int index : {0, 1}) {
        const QRect rect = strip->thumbnailRect(index);
        const QRgb expected = index == 1 ? 0x000080 : 0xffffff;
        // The samples are 1 and 4 pixels left of the rect and 4 below its bottom, which includes
        // the caption, so the frame surrounds image and caption alike.
        for (const QPoint &at : {QPoint(rect.left() - 1, rect.center().y()),
                 QPoint(rect.left() - kFrame, rect.center().y()),
                 QPoint(rect.center().x(), rect.bottom() + kFrame)})
            EXPECT_EQ(shown.pixel(at) & 0xffffff, expected) << index;
    }
}

// Made thumbnails are bounded; the least recently shown goes first and is made again from
// its source when shown once more.
TEST_F(ThumbnailStripTest, KeepsAtMostTheCacheLimit)
{
    EXPECT_EQ(strip->cacheLimit(), 0);
    std::atomic<int> calls = 0;
    for (int i = 0; i < 5; ++i)
        strip->append(bandItem(i + 1, &calls));
    strip->setCacheLimit(3);
    auto show = [&](int index) {
        (void)shownImage(*strip, index);
        EXPECT_TRUE(QTest::qWaitFor([&] { return strip->idle(); }, kWaitMs));
    };
    // The first read returns the placeholder and starts making item 0.
    const QImage placeholder = shownImage(*strip, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip->idle(); }, kWaitMs));
    show(1);
    show(2);
    // Items 0, 1 and 2 are made, which fills the limit of 3.
    EXPECT_EQ(strip->madeCount(), 3);
    show(0); // shown again: now the most recent
    // Item 0 was a cache hit, so the least recent is item 1; making item 3 drops it, leaving 4
    // decodes.
    show(3);
    EXPECT_EQ(strip->madeCount(), 3);
    EXPECT_EQ(calls, 4);
    EXPECT_NE(shownImage(*strip, 0), placeholder);
    EXPECT_NE(shownImage(*strip, 3), placeholder);
    // The reads of items 0 and 3 just above made item 2 the least recent, so remaking item 1 drops
    // item 2 and keeps the count at 3.
    EXPECT_EQ(shownImage(*strip, 1), placeholder); // dropped, and asked for again
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip->idle(); }, kWaitMs));
    EXPECT_EQ(calls, 5);
    const QImage remade = shownImage(*strip, 1);
    // Item 1 has a band of 2 tenths: dark near the top, light near the bottom.
    EXPECT_TRUE(darkAt(remade, remade.width() / 2, 5));
    EXPECT_FALSE(darkAt(remade, remade.width() / 2, remade.height() - 5));
    EXPECT_EQ(strip->madeCount(), 3);

    // A smaller limit drops at once.
    strip->setCacheLimit(1);
    // Shrinking the limit drops made thumbnails at once, without waiting for a paint.
    EXPECT_EQ(strip->madeCount(), 1);
}

TEST_F(ThumbnailStripTest, MakesThumbnailsFromFilesAndDecodersOrKeepsTheBlankPage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString png = folder.filePath(u"page.png"_s);
    ASSERT_TRUE(bandPage(5).save(png, "PNG"));
    QFile raw(folder.filePath(u"page.raw"_s));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // A single byte of 3 is a band height to a decoder, but it is not an image to a loader without
    // one.
    raw.write(QByteArray(1, char(3)));
    raw.close();

    struct Case
    {
        const char *name;
        ThumbnailStrip::Item item;
        bool made;
        QString caption; // after the attempt
    };
    const auto decoded = [](const QByteArray &bytes) {
        return ThumbnailStrip::Decoded {bandPage(bytes.at(0)), {}};
    };
    // A path without a decoder is loaded as an image file; with a decoder, the file's bytes go to
    // the decoder. A missing file, undecodable bytes, an empty Decoded or an exception each leave
    // the placeholder and the caption, while a decoder's page name replaces the caption.
    Case cases[] = {
        {"an image file", {u"A"_s, png, {}, {}, false, {}}, true, u"A"_s},
        {"a file for a decoder", {u"B"_s, raw.fileName(), {}, decoded, false, {}}, true, u"B"_s},
        {"a missing file", {u"C"_s, folder.filePath(u"none.png"_s), {}, {}, false, {}}, false,
            u"C"_s},
        {"not an image", {u"D"_s, raw.fileName(), {}, {}, false, {}}, false, u"D"_s},
        {"a decoder that fails",
            {u"E"_s, {}, "x", [](const QByteArray &) { return ThumbnailStrip::Decoded {}; }, false,
                {}},
            false, u"E"_s},
        {"a decoder that throws",
            {u"F"_s, {}, "x",
                [](const QByteArray &) -> ThumbnailStrip::Decoded {
                    throw std::runtime_error("bad archive");
                },
                false, {}},
            false, u"F"_s},
        {"a decoder naming the page",
            {u"G"_s, {}, QByteArray(1, char(2)),
                [](const QByteArray &bytes) {
                    return ThumbnailStrip::Decoded {bandPage(bytes.at(0)), u"Page 1 - X.tif"_s};
                },
                false, {}},
            true, u"Page 1 - X.tif"_s},
    };
    for (Case &c : cases)
        strip->append(c.item);
    // The spy is set up before the reads, so it sees every thumbnailReady the background work
    // emits.
    QSignalSpy ready(strip.get(), &ThumbnailStrip::thumbnailReady);
    const QImage placeholder = shownImage(*strip, 0);
    for (int i = 1; i < strip->count(); ++i)
        (void)shownImage(*strip, i);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->idle(); }, kWaitMs));
    for (int i = 0; i < strip->count(); ++i) {
        const Case &c = cases[i];
        const QImage image = shownImage(*strip, i);
        EXPECT_EQ(image != placeholder, c.made) << c.name;
        // A failed item still shows an image at thumbnailSize: the placeholder.
        EXPECT_EQ(image.size(), strip->thumbnailSize()) << c.name;
        EXPECT_EQ(strip->caption(i), c.caption) << c.name;
        // thumbnailReady carries the item's index and is emitted only for made thumbnails.
        EXPECT_EQ(ready.contains(QVariantList {i}), c.made) << c.name;
    }
    // The band shows at the top of the page, smoothly scaled: gray where it ends.
    const QImage file = shownImage(*strip, 0);
    // The half-page band (rows 0 to 249 of 500) scales to about the top 125 of 250 rows, so row 20
    // is dark and row 230 is light.
    EXPECT_TRUE(darkAt(file, 100, 20));
    EXPECT_FALSE(darkAt(file, 100, 230));
    // A failure is not tried again on every paint.
    EXPECT_TRUE(strip->idle());
}

TEST_F(ThumbnailStripTest, TakesTheKeyboard)
{
    strip->setThumbnailSize({100, 125});
    strip->setPerRow(3);
    fill(7);
    strip->resize(500, 300);
    strip->show();
    strip->activateWindow();
    strip->setFocus();
    QCoreApplication::processEvents();
    // Strong focus is what lets the key clicks below reach the strip.
    EXPECT_EQ(strip->focusPolicy(), Qt::StrongFocus);
    strip->setCurrentThumbnail(0);

    struct Step
    {
        Qt::Key key;
        int current;
    };
    // With 3 per row and 7 items: Right gives 1; Down gives 4; Down again clamps to the last item,
    // 6; Down and Right at 6 stay; Up gives 3; Left from a row start goes to 2 at the end of the
    // row above; Home gives 0; Left at 0 stays; End gives 6.
    const Step steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 4}, {Qt::Key_Down, 6},
        {Qt::Key_Down, 6}, {Qt::Key_Right, 6}, {Qt::Key_Up, 3}, {Qt::Key_Left, 2},
        {Qt::Key_Home, 0}, {Qt::Key_Left, 0}, {Qt::Key_End, 6}};
    for (const Step &step : steps) {
        QTest::keyClick(strip.get(), step.key);
        EXPECT_EQ(strip->currentThumbnail(), step.current) << QTest::toString(step.key);
    }

    QSignalSpy activated(strip.get(), &ThumbnailStrip::thumbnailActivated);
    QSignalSpy menu(strip.get(), &ThumbnailStrip::menuRequested);
    strip->setCurrentThumbnail(4);
    QTest::keyClick(strip.get(), Qt::Key_Return);
    QTest::keyClick(strip.get(), Qt::Key_Enter);
    // Return and Enter each activate the current thumbnail.
    EXPECT_EQ(activated, (QList<QVariantList> {{4}, {4}}));

    QTest::keyClick(strip.get(), Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(strip.get(), Qt::Key_Menu);
    QTest::keyClick(strip.get(), Qt::Key_F10); // alone it is no menu key
    const QPoint centre = strip->thumbnailRect(4).center();
    // Shift+F10 and the Menu key each emit menuRequested with the current index and the centre of
    // its rect.
    EXPECT_EQ(menu, (QList<QVariantList> {{4, centre}, {4, centre}}));

    // A right click names its point, on a thumbnail or between them.
    menu.clear();
    // Just right of the first thumbnail's top edge lies the frame margin between thumbnails, where
    // no thumbnail is hit.
    const QPoint gap = strip->thumbnailRect(0).topRight() + QPoint(kFrame, 0);
    for (const QPoint &at : {strip->thumbnailRect(2).center(), gap}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, strip->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(strip->viewport(), &event);
    }
    EXPECT_EQ(menu, (QList<QVariantList> {{2, strip->thumbnailRect(2).center()}, {-1, gap}}));

    // A click selects and tells; several may be selected.
    QSignalSpy clicked(strip.get(), &ThumbnailStrip::thumbnailClicked);
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->thumbnailRect(5).center());
    QTest::mouseClick(
        strip->viewport(), Qt::LeftButton, Qt::ControlModifier, strip->thumbnailRect(1).center());
    // Every click emits thumbnailClicked; a Control click adds to the selection, and the current
    // thumbnail follows the last click.
    EXPECT_EQ(clicked, (QList<QVariantList> {{5}, {1}}));
    EXPECT_EQ(strip->currentThumbnail(), 1);
    EXPECT_EQ(strip->selectionModel()->selectedIndexes().size(), 2);
}

TEST_F(ThumbnailStripTest, CaptionsAreTheAccessibleNamesAndTicksToggle)
{
    ThumbnailStrip::Item ticked = bandItem(1);
    // Setting checked gives the item a tick; an item without one reports nullopt from isChecked.
    ticked.checked = false;
    strip->append(ticked);
    strip->append(bandItem(2));
    strip->setAccessibleName(u"Thumbnails"_s);
    strip->resize(500, 400);
    strip->show();
    QCoreApplication::processEvents();

    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(strip.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(QAccessible::Name), u"Thumbnails"_s);
    QStringList names;
    // Each accessible child is named after its item's caption.
    for (int i = 0; i < shown->childCount(); ++i)
        names << shown->child(i)->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList {u"Page 1"_s, u"Page 2"_s}));

    EXPECT_EQ(strip->isChecked(0), std::optional<bool>(false));
    EXPECT_EQ(strip->isChecked(1), std::nullopt);
    QSignalSpy toggled(strip.get(), &ThumbnailStrip::checkToggled);
    strip->setChecked(0, true); // the program's own change is not the user's
    EXPECT_TRUE(toggled.isEmpty());
    strip->setFocus();
    strip->setCurrentThumbnail(0);
    // Space flips the tick of the current item: item 0 goes from true to false and emits (0,
    // false), while item 1 has no tick, so nothing is emitted and it stays nullopt.
    QTest::keyClick(strip.get(), Qt::Key_Space);
    strip->setCurrentThumbnail(1);
    QTest::keyClick(strip.get(), Qt::Key_Space);
    EXPECT_EQ(toggled, (QList<QVariantList> {{0, false}}));
    EXPECT_EQ(strip->isChecked(0), std::optional<bool>(false));
    EXPECT_EQ(strip->isChecked(1), std::nullopt);
}
