/*
 * Checks that PdfBook builds PDFs through begin, one addPage per Bitmap, and end. The named file
 * appears only when end succeeds. Results are read back with the pdfinfo, pdfimages and pdftoppm
 * programs: page count and size, CCITT, gray or colour encoding, stored pixels and the darkness of
 * a drawn page. The order of calls is enforced. addPage or end on a book that is not open gives
 * NotOpen, and a second begin gives AlreadyOpen. An empty book, a failed page or a dropped book
 * leaves no file, and an older file at the path stays unchanged.
 */
#include "PageDrawing.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/PdfBook.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix::scankit;
using namespace vellix::test;

namespace {

// 1700 x 2200 pixels at 200 dpi is 8.5 x 11 inches. Each bar is 40 rows tall, spans x from 200 to
// 1499, and starts 100 rows below the one before, so page 3 has bars at rows 200, 300 and 400.
QImage numberedPage(int number)
{
    // A letter page at 200 dpi with as many bars as its number, so pages can be told apart.
    QImage page = whiteMonoPage(1700, 2200, 200);
    for (int bar = 0; bar < number; ++bar)
        for (int y = 200 + bar * 100; y < 240 + bar * 100; ++y)
            for (int x = 200; x < 1500; ++x)
                setBlack(page, x, y);
    auto *random = QRandomGenerator::global();
    for (int i = 0; i < 20000; ++i)
        setBlack(page, random->bounded(1700), random->bounded(2200));
    return page;
}

QStringList folderFiles(const QString &folder)
{
    // Hidden files are included so a leftover hidden temporary file would also be counted.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

TEST(PdfBook, ImageOnlyBookHasOnePageOfG4ImagePerBitmap)
{
    TempHome home;
    const QString path = home.file(u"batch.pdf"_s);
    QList<QImage> pages;
    PdfBook book(PdfBook::Kind::ImageOnly);
    ASSERT_TRUE(book.begin(path).ok());
    for (int i = 1; i <= 3; ++i) {
        pages.append(numberedPage(i));
        OcrPage recognised;
        // The stale text must come back empty, so addPage clears the recognised text even for an
        // image-only book.
        recognised.text = u"stale"_s;
        ASSERT_TRUE(book.addPage(Bitmap::fromImage(pages.constLast()), &recognised).ok());
        EXPECT_TRUE(recognised.text.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(path)) << "the name is given only at the end";
    const ImageResult ended = book.end();
    ASSERT_TRUE(ended.ok()) << ended.text.toStdString();
    EXPECT_FALSE(book.isOpen());
    EXPECT_EQ(folderFiles(home.path()), QStringList {u"batch.pdf"_s});

    QString info;
    ASSERT_EQ(runProgram(u"pdfinfo"_s, {path}, &info), 0) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+3\\n"_s)));
    // 1700 / 200 * 72 = 612 and 2200 / 200 * 72 = 792 points.
    EXPECT_TRUE(info.contains(u"612 x 792 pts (letter)"_s)) << info.toStdString();

    QString images;
    ASSERT_EQ(runProgram(u"pdfimages"_s, {u"-list"_s, path}, &images), 0);
    // Exactly one CCITT image is expected for each of the three pages.
    EXPECT_EQ(images.count(u" ccitt "_s), 3) << images.toStdString();

    // The stored images are the pages, pixel for pixel.
    const QString prefix = home.file(u"image"_s);
    ASSERT_EQ(runProgram(u"pdfimages"_s, {path, prefix}), 0);
    for (int i = 0; i < 3; ++i) {
        Bitmap stored;
        // pdfimages numbers its output files from 0 with three digits, for example image-000.pbm.
        const QString file = prefix + u"-%1.pbm"_s.arg(i, 3, 10, QLatin1Char('0'));
        const ImageResult loaded = stored.load(file);
        ASSERT_TRUE(loaded.ok()) << loaded.text.toStdString() << " size " << QFileInfo(file).size();
        EXPECT_EQ(differingPixels(stored.toImage(), pages[i]), 0) << "page " << i + 1;
    }
    // A reader draws them black on white (a reader's scaling moves a few edge pixels, so the
    // drawn darkness is compared with a margin; drawn inverted it would be above 0.9).
    const QString drawn = home.file(u"drawn"_s);
    ASSERT_EQ(
        runProgram(u"pdftoppm"_s, {u"-gray"_s, u"-r"_s, u"200"_s, u"-f"_s, u"3"_s, path, drawn}),
        0);
    Bitmap drawnPage;
    ASSERT_TRUE(drawnPage.load(drawn + u"-3.pgm"_s).ok());
    ASSERT_EQ(drawnPage.width(), 1700);
    const long double expected = Bitmap::fromImage(pages[2]).darkness();
    // The allowed margin is 15% of the original page's darkness.
    EXPECT_NEAR(double(drawnPage.darkness()), double(expected), double(expected) * 0.15);
}

TEST(PdfBook, FailuresLeaveNoFile)
{
    TempHome home;
    const Bitmap page = Bitmap::fromImage(numberedPage(1));

    // When begin fails on a missing folder the book never opens, so later calls report NotOpen.
    PdfBook noFolder;
    const QString missing = home.file(u"no-such-folder/out.pdf"_s);
    EXPECT_EQ(noFolder.begin(missing).status, ImageStatus::WriteFailed);
    EXPECT_EQ(noFolder.addPage(page).status, ImageStatus::NotOpen);
    EXPECT_EQ(noFolder.end().status, ImageStatus::NotOpen);

    const QString path = home.file(u"out.pdf"_s);
    {
        PdfBook empty;
        ASSERT_TRUE(empty.begin(path).ok());
        EXPECT_EQ(empty.begin(path).status, ImageStatus::AlreadyOpen);
        // end with no pages fails with PdfFailed and leaves the book closed.
        EXPECT_EQ(empty.end().status, ImageStatus::PdfFailed);
        EXPECT_FALSE(empty.isOpen());
    }
    {
        PdfBook badPage;
        ASSERT_TRUE(badPage.begin(path).ok());
        ASSERT_TRUE(badPage.addPage(page).ok());
        // An empty Bitmap is refused with NoImage.
        EXPECT_EQ(badPage.addPage(Bitmap()).status, ImageStatus::NoImage);
        EXPECT_EQ(badPage.addPage(page).status, ImageStatus::NotOpen)
            << "a failed book stays closed";
        EXPECT_EQ(badPage.end().status, ImageStatus::NotOpen);
    }
    {
        // This book is destroyed without end being called.
        PdfBook dropped;
        ASSERT_TRUE(dropped.begin(path).ok());
        ASSERT_TRUE(dropped.addPage(page).ok());
    }
    // None of the three books may leave a file, hidden or not.
    EXPECT_TRUE(folderFiles(home.path()).isEmpty())
        << folderFiles(home.path()).join(u' ').toStdString();
}

TEST(PdfBook, AFailedBookLeavesAnOlderFileAsItWas)
{
    TempHome home;
    const QString path = home.file(u"out.pdf"_s);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older file");
    old.close();
    PdfBook book;
    ASSERT_TRUE(book.begin(path).ok());
    // An empty book fails at end. The older file's bytes must survive that failure, and it must be
    // the only file left.
    EXPECT_FALSE(book.end().ok());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("older file"));
    EXPECT_EQ(folderFiles(home.path()), QStringList {u"out.pdf"_s});
}

// A gray or colour page is never made black and white, nor stored lossily: each kind keeps its
// depth, and the image a reader takes out is the page, pixel for pixel.
TEST(PdfBook, ImageOnlyPagesKeepTheirKindLosslessly)
{
    TempHome home;
    QImage mono = whiteMonoPage(400, 300, 100);
    for (int x = 40; x < 360; ++x)
        setBlack(mono, x, 150);
    struct Kind
    {
        QImage image;
        QString colour, bits, encoding, extension;
    };
    const QList<Kind> kinds = {
        {mono, u"gray"_s, u"1"_s, u"ccitt"_s, u"pbm"_s},
        {shadedPage(400, 300, 100, false), u"gray"_s, u"8"_s, u"image"_s, u"ppm"_s},
        {shadedPage(400, 300, 100, true), u"rgb"_s, u"8"_s, u"image"_s, u"ppm"_s},
    };
    QList<QImage> images;
    for (const Kind &kind : kinds)
        images << kind.image;
    const QString path = home.file(u"kinds.pdf"_s);
    const QList<int> depths
        = writeBookOfImages(PdfBook::Kind::ImageOnly, path, images, 100, home.path());
    // The helper reports depths of 1, 8 and 32 for the mono, gray and colour pages.
    ASSERT_EQ(depths, QList<int>({1, 8, 32}));

    // The images come out as PBM (1 bit) or PPM.
    const QList<QStringList> rows = pdfImageRows(path);
    ASSERT_EQ(rows.size(), kinds.size());
    const QString stored = home.file(u"image"_s);
    ASSERT_EQ(runProgram(u"pdfimages"_s, {path, stored}), 0);
    for (int i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(i);
        const QStringList &fields = rows[i];
        // These are pdfimages -list columns: 5 is the colour space, 7 the bits per component, 8
        // the encoding and 12 the x resolution in pixels per inch.
        ASSERT_GE(fields.size(), 14);
        EXPECT_EQ(fields[5], kinds[i].colour);
        EXPECT_EQ(fields[7], kinds[i].bits);
        EXPECT_EQ(fields[8], kinds[i].encoding);
        EXPECT_EQ(fields[12], u"100"_s);

        const QImage image(
            stored + u"-%1.%2"_s.arg(i, 3, 10, QLatin1Char('0')).arg(kinds[i].extension));
        ASSERT_FALSE(image.isNull()) << folderFiles(home.path()).join(u' ').toStdString();
        EXPECT_TRUE(samePixels(image, kinds[i].image));
    }
}
