// The page tools in the batch window offscreen (no scanner: see test_ScanAndUploadGui.cpp): the
// page views, the zoom box, the popup menus' tools and what they do to the page files.

#include "tests/scan/BatchWindowTest.h"

#include "platform/scankit/PageFile.h"
#include "platform/ui/PageView.h"
#include "scan/BatchModels.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::scan;
using vellix::test::BatchWindowTest;
using enum vellix::scan::BatchControl;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PageToolWindow : public BatchWindowTest
{
protected:
    // A batch whose folder holds three 1-bit pages, a gray one and one that is no TIFF; the
    // window open on its "&Scans" tab at the first page.
    void openOnPages()
    {
        folder = pageFolder(u"pages"_s, {u"D00001.tif"_s, u"D00002.tif"_s, u"D00003.tif"_s});
        QImage gray(120, 90, QImage::Format_Grayscale8);
        gray.fill(200);
        ASSERT_TRUE(scankit::writePageFile(scankit::Bitmap::fromImage(gray),
            scankit::PageKind::Gray, QDir(folder).filePath(u"D00004.tif"_s))
                        .ok());
        ASSERT_TRUE(gray.save(QDir(folder).filePath(u"D00005.tif"_s), "PNG"));
        seed([&](BatchStore &store) { addBatch(store, u"Mail"_s, folder); });
        saveScannerChoice(u"test:0"_s, u"US Letter"_s);
        prompter.answerNo();
        ASSERT_TRUE(open());
        show();
        tabs().setCurrentIndex(1);
        QCoreApplication::processEvents();
        prompter.reset();
    }

    ui::PageView &view() const { return *window->pageView(); }
    QSpinBox &zoomBox() const { return *at<QSpinBox>(seImageSize); }
    QAction *tool(const char *name) const
    {
        auto *action = window->pagePopupMenu()->findChild<QAction *>(QString::fromLatin1(name));
        if (!action)
            ADD_FAILURE() << "no tool " << name;
        return action;
    }
    QAction *fileTool(const QString &text) const
    {
        for (QAction *action : grid(wwDBGrid3)->findChild<QMenu *>()->actions()) {
            if (action->text() == text)
                return action;
        }
        ADD_FAILURE() << "no file grid entry " << text.toStdString();
        return nullptr;
    }
    void goToFile(int row)
    {
        grid(wwDBGrid3)->setCurrentIndex(grid(wwDBGrid3)->model()->index(row, 0));
    }
    int currentFile() const { return grid(wwDBGrid3)->currentIndex().row(); }
    void wheel(ui::PageView &on, int delta, Qt::KeyboardModifiers modifiers = {})
    {
        const QPointF at(40, 30);
        QWheelEvent event(at, on.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
            Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(on.viewport(), &event);
    }
    void waitForTools() const
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->pageTools().busy(); }, 30000));
    }
    QString file(const QString &name) const { return QDir(folder).filePath(name); }

    QString folder;
};

} // namespace

TEST_F(PageToolWindow, ZoomBoxAndViewFollowEachOtherWithoutEcho)
{
    openOnPages();
    ASSERT_TRUE(view().hasImage());
    EXPECT_EQ(view().image().size(), QSize(170, 220));
    EXPECT_EQ(zoomBox().value(), 400);
    EXPECT_EQ(zoomBox().singleStep(), 10);
    EXPECT_DOUBLE_EQ(view().zoom(), 400);
    EXPECT_FALSE(view().accessibleName().isEmpty());

    zoomBox().setValue(250);
    EXPECT_DOUBLE_EQ(view().zoom(), 250);
    QSignalSpy boxChanged(&zoomBox(), &QSpinBox::valueChanged);
    wheel(view(), 120);
    EXPECT_DOUBLE_EQ(view().zoom(), 252);
    EXPECT_EQ(zoomBox().value(), 252);
    // Fit Width: the box takes the zoom truncated; the view keeps its own.
    tool("FitWidth1")->trigger();
    EXPECT_NE(view().zoom(), std::trunc(view().zoom()));
    EXPECT_EQ(zoomBox().value(), int(view().zoom()));
    EXPECT_EQ(view().scrollPosition(), QPointF(0, 0));
    EXPECT_TRUE(boxChanged.isEmpty()) << "the box's change did not run";

    // Hiding the message pane gives the page its room, fitted to the new width.
    QWidget *messages = at(ListBox1);
    zoomBox().setValue(250);
    boxChanged.clear();
    const int heightBefore = view().viewport()->height();
    tool("ShowMessagePane2")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(messages->isVisible());
    EXPECT_GT(view().viewport()->height(), heightBefore);
    EXPECT_NE(view().zoom(), 250);
    EXPECT_EQ(zoomBox().value(), int(view().zoom()));
    tool("ShowMessagePane2")->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages->isVisible());
    EXPECT_TRUE(boxChanged.isEmpty());

    // Scroll Mode: the wheel scrolls the page view, while the full view still zooms.
    zoomBox().setValue(400);
    tool("ScrollMode1")->trigger();
    wheel(view(), -120);
    EXPECT_DOUBLE_EQ(view().zoom(), 400);
    EXPECT_EQ(view().scrollPosition(), QPointF(0, 10));
    tabs().setCurrentIndex(2);
    ui::PageView &full = *window->fullPageView();
    const double fitted = full.zoom();
    wheel(full, 120);
    EXPECT_DOUBLE_EQ(full.zoom(), fitted + 2);
    wheel(full, 120, Qt::ShiftModifier);
    EXPECT_DOUBLE_EQ(full.zoom(), fitted + 2);
}

TEST_F(PageToolWindow, RowsShowTheirPagesAndTheFullViewFitsIt)
{
    openOnPages();
    view().setScrollPosition({100, 100});
    goToFile(3);
    EXPECT_EQ(view().image().size(), QSize(120, 90));
    EXPECT_EQ(view().scrollPosition(), QPointF(0, 0));
    tabs().setCurrentIndex(2);
    ui::PageView &full = *window->fullPageView();
    ASSERT_TRUE(full.hasImage());
    EXPECT_EQ(full.image().size(), QSize(120, 90));
    const QRectF shown = full.pageTransform().mapRect(QRectF(0, 0, 120, 90));
    EXPECT_TRUE(QRectF(full.viewport()->rect()).adjusted(-0.01, -0.01, 0.01, 0.01).contains(shown));
    EXPECT_TRUE(qFuzzyCompare(shown.width(), full.viewport()->width())
        || qFuzzyCompare(shown.height(), full.viewport()->height()));

    // A file gone from the folder clears both views.
    tabs().setCurrentIndex(1);
    ASSERT_TRUE(QFile::remove(file(u"D00002.tif"_s)));
    goToFile(1);
    EXPECT_FALSE(view().hasImage());
    tabs().setCurrentIndex(2);
    EXPECT_FALSE(full.hasImage());
}

TEST_F(PageToolWindow, RotateRightRewritesTheFileOnAWorkerAndShowsItAgain)
{
    openOnPages();
    zoomBox().setValue(120);
    view().setScrollPosition({20, 30});
    const QPointF place = view().scrollPosition();
    tool("RotateRight2")->trigger();
    // Tools wait until the file is written and shown again.
    EXPECT_FALSE(tool("RotateLeft2")->isEnabled());
    EXPECT_FALSE(tool("Deskew2")->isEnabled());
    EXPECT_FALSE(fileTool(u"Delete Selected"_s)->isEnabled());
    waitForTools();
    EXPECT_TRUE(tool("RotateLeft2")->isEnabled());
    EXPECT_TRUE(fileTool(u"Delete Selected"_s)->isEnabled());
    EXPECT_EQ(view().image().size(), QSize(220, 170));
    EXPECT_DOUBLE_EQ(view().zoom(), 120);
    EXPECT_EQ(view().scrollPosition(), place);
    scankit::Bitmap written;
    ASSERT_TRUE(written.load(file(u"D00001.tif"_s)).ok());
    EXPECT_EQ(written.width(), 220);
    EXPECT_TRUE(window->filingController().refillRequested());
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(PageToolWindow, RefusedFilesAndPagesStayAsTheyWere)
{
    openOnPages();
    // Not a TIFF: a message, the file byte for byte.
    goToFile(4);
    const QByteArray png = bytesOf(file(u"D00005.tif"_s));
    tool("RotateLeft2")->trigger();
    waitForTools();
    EXPECT_EQ(bytesOf(file(u"D00005.tif"_s)), png);
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts().first().startsWith(u"Page D00005.tif was left as it was"_s));

    // Speck removal on a gray page: refused, the view as it was.
    goToFile(3);
    const qint64 shown = view().image().cacheKey();
    tool("RemoveImageNoise1")->trigger();
    EXPECT_EQ(view().image().cacheKey(), shown);
    EXPECT_EQ(prompter.texts().last(),
        u"Remove Image Noise works on black and white pages only.\n"
        "Please choose a black and white page."_s);

    // On a 1-bit page only the view changes; the page shows its file again later.
    goToFile(0);
    const QImage page = view().image();
    const QByteArray bytes = bytesOf(file(u"D00001.tif"_s));
    tool("RemoveImageNoise1")->trigger();
    EXPECT_NE(view().image().cacheKey(), page.cacheKey());
    EXPECT_EQ(bytesOf(file(u"D00001.tif"_s)), bytes);
    goToFile(1);
    goToFile(0);
    EXPECT_EQ(view().image(), page);
}

TEST_F(PageToolWindow, SelectAllSkipsPostedFilesAndDeleteSelectedDeletesTicks)
{
    openOnPages();
    FilingController &filing = window->filingController();
    ASSERT_TRUE(filing.setSelected(0, true));
    prompter.answerOk();
    ASSERT_EQ(filing.postSelected({u"Tax"_s, u"Letters"_s, {}}, {}).status, FilingStatus::Filed);
    prompter.reset();

    fileTool(u"Select All"_s)->trigger();
    EXPECT_EQ(filing.selectedFiles(),
        QStringList({u"D00002.tif"_s, u"D00003.tif"_s, u"D00004.tif"_s, u"D00005.tif"_s}));
    fileTool(u"UnSelect All"_s)->trigger();
    EXPECT_EQ(filing.selectedCount(), 0);

    // Nothing ticked: nothing deleted, the list is rebuilt at its next fill.
    const QStringList before = QDir(folder).entryList(QDir::Files);
    goToFile(2);
    fileTool(u"Delete Selected"_s)->trigger();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
    EXPECT_EQ(grid(wwDBGrid3)->model()->rowCount(), 5);
    EXPECT_EQ(currentFile(), 2);
    EXPECT_TRUE(filing.refillRequested());

    ASSERT_TRUE(filing.setSelected(1, true));
    ASSERT_TRUE(filing.setSelected(2, true));
    fileTool(u"Delete Selected"_s)->trigger();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
        QStringList({u"D00001.tif"_s, u"D00004.tif"_s, u"D00005.tif"_s}));
    EXPECT_EQ(grid(wwDBGrid3)->model()->rowCount(), 3);
    // The list is back on its first row, and its page shows, never a deleted one.
    EXPECT_EQ(currentFile(), 0);
    EXPECT_EQ(window->pageTools().currentFile(), file(u"D00001.tif"_s));
    EXPECT_TRUE(prompter.texts().isEmpty());
}
