/*
 * Tests PageToolsController over a FilingController whose three rows come from a temporary folder:
 * a black-and-white TIFF, a gray TIFF, and a PNG saved under a .tif name. The fixture opens the
 * store, writes the pages, creates a batch pointing at the folder, then calls setBatch and fill
 * before any tool is used. Transforms run in the background one at a time: run() shows a row,
 * starts the transform and waits with waitForIdle. The tests cover loading pages, which turns ask
 * for a refill, messages for files left unchanged, noise removal on views, and deleting ticked
 * files.
 */
#include "scan/PageToolsController.h"

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/PageFile.h"
#include "scan/FilingController.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>

using namespace Qt::StringLiterals;
using namespace vellix::scan;
using vellix::Result;
using vellix::ScriptedPrompter;
using vellix::scankit::PageKind;
using vellix::scankit::PageTransform;

namespace {

// A page with a bar along its top and one speck, 1-bit or gray.
QImage page(bool gray)
{
    QImage image(170, 220, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(20, 20, 130, 30, Qt::black);
    // The 2x2 speck is what noise removal should take away; pixel (50, 30) lies inside the bar,
    // which must stay.
    painter.fillRect(100, 150, 2, 2, Qt::black);
    painter.end();
    image.setDotsPerMeterX(7874); // 200 dpi
    image.setDotsPerMeterY(3937); // 100 dpi
    return gray ? image : image.convertToFormat(QImage::Format_Mono);
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // An unopenable or missing file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PageToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.open().ok());
        folder = QDir(home.path()).filePath(u"scans"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        const auto write = [this](const QString &name, bool gray) {
            // An ASSERT inside this lambda only returns from the lambda.
            const auto bitmap = vellix::scankit::Bitmap::fromImage(page(gray));
            ASSERT_TRUE(vellix::scankit::writePageFile(
                bitmap, gray ? PageKind::Gray : PageKind::BlackWhite, path(name))
                            .ok());
        };
        write(u"D00001.tif"_s, false);
        write(u"D00002.tif"_s, true);
        // Not a TIFF at all, whatever its name says.
        ASSERT_TRUE(page(true).save(path(u"D00003.tif"_s), "PNG"));
        int batchId = 0;
        ASSERT_TRUE(store.createBatch(u"Batch"_s, QDateTime::currentDateTime(), batchId).ok());
        ASSERT_TRUE(store.setBatchFolder(batchId, folder).ok());
        BatchRow row;
        ASSERT_TRUE(store.batch(batchId, row).ok());
        filing.setBatch(row);
        // Rows follow the file names, so rows 0, 1 and 2 are D00001, D00002 and D00003.
        ASSERT_TRUE(filing.fill(folder));
    }
    void TearDown() override { prompter.verifyDone(); }

    QString path(const QString &name) const { return QDir(folder).filePath(name); }

    // Runs a tool on a row's page and waits for its end; the pages it reported shown.
    QList<QImage> run(int row, PageTransform transform)
    {
        QList<QImage> shown;
        // The lambda holds `shown` by reference, so the connection is dropped before the local
        // list goes out of scope.
        const QMetaObject::Connection c = QObject::connect(&tools,
            &PageToolsController::pageChanged, [&shown](const QImage &image) { shown << image; });
        (void)tools.showRow(row);
        // transform returns true once a change has started; busy stays true until waitForIdle sees
        // it finish.
        EXPECT_TRUE(tools.transform(transform));
        EXPECT_TRUE(tools.busy());
        EXPECT_FALSE(tools.transform(transform)) << "a second change waits for the first";
        tools.waitForIdle();
        EXPECT_FALSE(tools.busy());
        QObject::disconnect(c);
        return shown;
    }

    vellix::test::TempHome home;
    BatchStore store {home.path()};
    ScriptedPrompter prompter;
    FilingController filing {store, prompter};
    PageToolsController tools {filing, prompter};
    QString folder;
};

} // namespace

TEST_F(PageToolsTest, PagesOfRowsAreTheRowsOwnFiles)
{
    EXPECT_EQ(tools.pageFile(1), path(u"D00002.tif"_s));
    // There are only three rows, so row 3 has no page file and gives an empty string.
    EXPECT_EQ(tools.pageFile(3), QString());
    const Result<QImage, PageLoad> mono = tools.showRow(0);
    ASSERT_TRUE(mono.ok());
    EXPECT_EQ(mono.value.format(), QImage::Format_Mono);
    EXPECT_EQ(mono.value.size(), QSize(170, 220));
    EXPECT_EQ(tools.showRow(1).value.format(), QImage::Format_Grayscale8);
    // A negative row gives Missing and leaves no current file.
    EXPECT_EQ(tools.showRow(-1).status, PageLoad::Missing);
    EXPECT_TRUE(tools.currentFile().isEmpty());
    ASSERT_TRUE(QFile::remove(path(u"D00001.tif"_s)));
    EXPECT_EQ(tools.showRow(0).status, PageLoad::Missing);
    QFile broken(path(u"D00001.tif"_s));
    // The content is written with an explicit length of 11 because it holds a NUL: the 4-byte
    // little-endian TIFF header "II*\0" plus 7 bytes of junk. The file exists but cannot be
    // decoded, which gives Unreadable rather than Missing.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly) && broken.write("II*\0garbage", 11) == 11);
    broken.close();
    EXPECT_EQ(tools.showRow(0).status, PageLoad::Unreadable);
}

TEST_F(PageToolsTest, TurnsRewriteTheFileAndOnlyRightAsksForARefill)
{
    const QImage first = tools.showRow(0).value;
    QList<QImage> shown = run(0, PageTransform::RotateRight);
    ASSERT_EQ(shown.size(), 1);
    // Turning right swaps 170x220 into 220x170, and exactly one page is reported.
    EXPECT_EQ(shown[0].size(), QSize(220, 170));
    EXPECT_EQ(shown[0], tools.showRow(0).value) << "the view shows the file as written";
    EXPECT_TRUE(filing.refillRequested());

    ASSERT_TRUE(filing.fill(folder));
    EXPECT_FALSE(filing.refillRequested());
    shown = run(0, PageTransform::RotateLeft);
    ASSERT_EQ(shown.size(), 1);
    // Both sides are converted to RGB32, so only pixels are compared and not formats.
    EXPECT_EQ(shown[0].convertToFormat(QImage::Format_RGB32),
        first.convertToFormat(QImage::Format_RGB32));
    shown = run(1, PageTransform::Deskew);
    EXPECT_EQ(shown.size(), 1);
    // No fill happens between RotateLeft and this check, so neither RotateLeft nor Deskew asked
    // for a refill.
    EXPECT_FALSE(filing.refillRequested());
    EXPECT_TRUE(prompter.texts().isEmpty());
}

TEST_F(PageToolsTest, UnsupportedOrUnreadableFilesGetAMessageAndStayAsTheyWere)
{
    const QByteArray png = bytesOf(path(u"D00003.tif"_s));
    // The unsupported file reports no page, and its bytes stay as they were.
    EXPECT_TRUE(run(2, PageTransform::RotateRight).isEmpty());
    EXPECT_EQ(bytesOf(path(u"D00003.tif"_s)), png);
    EXPECT_FALSE(filing.refillRequested());

    ASSERT_TRUE(tools.showRow(1).ok());
    ASSERT_TRUE(QFile::remove(path(u"D00002.tif"_s)));
    // The file vanishes after the row is shown, yet the transform still starts; the read failure
    // only surfaces once the background work ends.
    ASSERT_TRUE(tools.transform(PageTransform::Deskew));
    tools.waitForIdle();
    EXPECT_FALSE(QFile::exists(path(u"D00002.tif"_s))) << "nothing is written in its place";

    ASSERT_EQ(prompter.texts().size(), 2);
    EXPECT_EQ(prompter.texts()[0],
        u"Page D00003.tif was left as it was: it is not a single-page black and white, gray or "
        "colour TIFF file.\nPlease use the page tools on such files only."_s);
    // Only the first line of the second message is fixed here, so it is matched by prefix.
    EXPECT_TRUE(prompter.texts()[1].startsWith(
        u"Page D00002.tif could not be read and was left as it was.\n"_s))
        << prompter.texts()[1].toStdString();
}

TEST_F(PageToolsTest, NoiseGoesFromBlackAndWhiteViewsOnly)
{
    const QByteArray before = bytesOf(path(u"D00001.tif"_s));
    const QImage mono = tools.showRow(0).value;
    // withoutNoise cleans the shown image, not the file, so the page's bytes are compared
    // afterwards and stay unchanged.
    const Result<QImage> cleaned = tools.withoutNoise(mono);
    ASSERT_TRUE(cleaned.ok());
    EXPECT_EQ(mono.pixelIndex(100, 150), 1);
    EXPECT_EQ(cleaned.value.pixelIndex(100, 150), 0) << "the speck is gone";
    EXPECT_EQ(cleaned.value.pixelIndex(50, 30), 1) << "the bar stays";
    // The resolution carries over to the cleaned image.
    EXPECT_EQ(cleaned.value.dotsPerMeterX(), mono.dotsPerMeterX());
    EXPECT_EQ(bytesOf(path(u"D00001.tif"_s)), before);
    EXPECT_TRUE(prompter.texts().isEmpty());

    // A gray view is refused, and the prompter receives the message checked below.
    EXPECT_FALSE(tools.withoutNoise(tools.showRow(1).value).ok());
    EXPECT_EQ(prompter.texts(),
        QStringList {u"Remove Image Noise works on black and white pages only.\n"
                     "Please choose a black and white page."_s});
}

TEST_F(PageToolsTest, DeleteSelectedDeletesTickedFilesOnly)
{
    const QStringList before = QDir(folder).entryList(QDir::Files);
    // Nothing ticked: nothing deleted, and the list is rebuilt at its next fill.
    ASSERT_FALSE(filing.fill(folder));
    // With nothing ticked the count is 0, yet a refill is still requested.
    EXPECT_EQ(tools.deleteSelected(), 0);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
    EXPECT_TRUE(filing.refillRequested());

    ASSERT_TRUE(filing.fill(folder));
    // Rows 0 and 2 are ticked; D00003 is then removed by hand, so only D00001 is actually deleted.
    ASSERT_TRUE(filing.setSelected(0, true));
    ASSERT_TRUE(filing.setSelected(2, true));
    // A ticked file already gone is passed over.
    ASSERT_TRUE(QFile::remove(path(u"D00003.tif"_s)));
    // The count covers only files that were really deleted, which leaves D00002 alone in the
    // folder.
    EXPECT_EQ(tools.deleteSelected(), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList {u"D00002.tif"_s});
    EXPECT_TRUE(prompter.texts().isEmpty());
}
