/*
 * Tests the OCR engine and searchable PDF books on text pages drawn in memory. Recognition must
 * give one box per character of the text, work again after a page and run in separate engines on
 * two threads at once. A searchable book must write one PDF whose pages pdfinfo, pdftotext and
 * pdfimages read back with the right count, text, depth and pixels. Failed or unfinished books
 * must leave no file. Tests that change TESSDATA_PREFIX restore it afterwards, so later tests see
 * the environment as it was.
 */
#include "PageDrawing.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/Ocr.h"
#include "platform/scankit/OcrData.h"
#include "platform/scankit/PdfBook.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

using namespace vellix::scankit;
using namespace vellix::test;

namespace {

const QStringList kLines = {u"Invoice 4721 paid"_s, u"Brackenvale Storage"_s};

Bitmap scannedTextPage(const QStringList &lines, int dpi = 300)
{
    // The page is 8 by 2 inches at the given resolution, so 300 dpi gives 2400 by 600 pixels; it
    // is turned to black and white as a scanned page would be.
    return Bitmap::fromImage(textPage(lines, 8 * dpi, 2 * dpi, dpi, 36)).toBlackWhite();
}

// Boxes must match the text index for index. A space or newline gets a zero-size box at the right
// edge of the box before it, on the same row, which is why index 0 cannot be one. Every other
// character's box must have some size and lie inside the bitmap.
void expectBoxesLineUp(const OcrPage &page, const Bitmap &bitmap)
{
    ASSERT_EQ(page.boxes.size(), page.text.size());
    for (qsizetype i = 0; i < page.text.size(); ++i) {
        const OcrBox &box = page.boxes[i];
        SCOPED_TRACE(i);
        if (page.text[i] == QLatin1Char(' ') || page.text[i] == QLatin1Char('\n')) {
            EXPECT_EQ(box.width, 0);
            EXPECT_EQ(box.height, 0);
            ASSERT_GT(i, 0);
            const OcrBox &before = page.boxes[i - 1];
            EXPECT_EQ(box.x, before.x + before.width);
            EXPECT_EQ(box.y, before.y);
        } else {
            EXPECT_GT(box.width, 0);
            EXPECT_GT(box.height, 0);
            EXPECT_GE(box.x, 0);
            EXPECT_GE(box.y, 0);
            EXPECT_LE(box.x + box.width, bitmap.width());
            EXPECT_LE(box.y + box.height, bitmap.height());
        }
    }
}

} // namespace

TEST(Ocr, EngineWithEnglishIsAvailable)
{
    EXPECT_TRUE(OcrEngine::isAvailable());
    EXPECT_TRUE(ocrLanguageDataInstalled());
}

TEST(Ocr, RecognisesTextWithOneBoxPerCharacter)
{
    const Bitmap bitmap = scannedTextPage(kLines);
    OcrEngine engine;
    OcrPage page;
    const ImageResult result = engine.recognise(bitmap, page);
    ASSERT_TRUE(result.ok()) << result.text.toStdString();
    EXPECT_EQ(page.lines(), kLines) << page.text.toStdString();
    // The plain text ends each line, the last one included, with a newline, while the CR LF form
    // has no trailing break: "Invoice 4721 paid\nBrackenvale Storage\n".
    EXPECT_EQ(page.text, kLines.join(u'\n') + u'\n');
    EXPECT_EQ(page.textWithCrLf(), kLines.join(QLatin1String("\r\n")));
    // The resolution comes from the 300 dpi the page was drawn at.
    EXPECT_EQ(page.resolutionX, 300.0);
    EXPECT_EQ(page.resolutionY, 300.0);
    expectBoxesLineUp(page, bitmap);

    // Characters of a line run left to right; the second line lies below the first.
    const qsizetype lineEnd = page.text.indexOf(u'\n');
    // Only the first line is checked: indices 1 up to just before its newline.
    for (qsizetype i = 1; i < lineEnd; ++i)
        EXPECT_GE(page.boxes[i].x, page.boxes[i - 1].x);
    // lineEnd + 1 is the second line's first character; its top must lie below the bottom of the
    // first character's box.
    EXPECT_GT(page.boxes[lineEnd + 1].y, page.boxes[0].y + page.boxes[0].height);

    // A blank page recognises as nothing, and the engine can be used again.
    OcrPage blank;
    ASSERT_TRUE(engine.recognise(Bitmap::fromImage(whiteMonoPage(800, 600, 300)), blank).ok());
    EXPECT_TRUE(blank.text.isEmpty());
    EXPECT_TRUE(blank.boxes.isEmpty());
    // A default Bitmap holds no image and is refused with NoImage rather than recognised as blank.
    EXPECT_EQ(engine.recognise(Bitmap(), blank).status, ImageStatus::NoImage);
}

TEST(Ocr, EnginesRunOnWorkerThreadsSideBySide)
{
    const QStringList first = {u"Worker thread one"_s};
    const QStringList second = {u"Another page here"_s};
    Bitmap a = scannedTextPage(first);
    Bitmap b = scannedTextPage(second);
    OcrPage pageA, pageB;
    bool okA = false, okB = false;
    // Each thread builds its own engine; the pages and flags it writes are read only after both
    // joins.
    std::thread ta([&] {
        OcrEngine engine;
        okA = engine.recognise(a, pageA).ok();
    });
    std::thread tb([&] {
        OcrEngine engine;
        okB = engine.recognise(b, pageB).ok();
    });
    ta.join();
    tb.join();
    ASSERT_TRUE(okA && okB);
    EXPECT_EQ(pageA.lines(), first);
    EXPECT_EQ(pageB.lines(), second);
}

TEST(Ocr, SearchablePdfCarriesEachPagesText)
{
    TempHome home;
    const QString path = home.file(u"searchable.pdf"_s);
    const QList<QStringList> texts
        = {{u"Manifest alpha"_s}, {u"Document bravo"_s}, {u"Archive charlie"_s}};
    PdfBook book(PdfBook::Kind::Searchable);
    ASSERT_TRUE(book.begin(path).ok());
    for (const QStringList &text : texts) {
        OcrPage recognised;
        // The book hands back what it recognised on each 200 dpi page through the pointer, so the
        // text can be checked before the PDF is read.
        const ImageResult added = book.addPage(scannedTextPage(text, 200), &recognised);
        ASSERT_TRUE(added.ok()) << added.text.toStdString();
        EXPECT_EQ(recognised.lines(), text);
    }
    // Nothing exists at the target path until end() succeeds.
    EXPECT_FALSE(QFile::exists(path));
    const ImageResult ended = book.end();
    ASSERT_TRUE(ended.ok()) << ended.text.toStdString();
    // After end() the temporary home holds only the finished PDF, with no leftover temporary file.
    EXPECT_EQ(
        QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList {u"searchable.pdf"_s});

    QString info;
    ASSERT_EQ(runProgram(u"pdfinfo"_s, {path}, &info), 0) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+3\\n"_s)));
    for (int i = 0; i < texts.size(); ++i) {
        QString text;
        const QString number = QString::number(i + 1);
        // pdftotext reads one page (-f and -l both that page) and writes to standard output;
        // simplified() joins its lines with single spaces.
        ASSERT_EQ(
            runProgram(u"pdftotext"_s, {u"-f"_s, number, u"-l"_s, number, path, u"-"_s}, &text), 0);
        EXPECT_EQ(text.simplified(), texts[i].join(u' ')) << "page " << i + 1;
    }
}

TEST(Ocr, SearchableBookFailuresLeaveNoFile)
{
    TempHome home;
    const QString missing = home.file(u"no-such-folder/out.pdf"_s);
    PdfBook noFolder(PdfBook::Kind::Searchable);
    // A missing folder makes begin() fail at once with WriteFailed.
    EXPECT_EQ(noFolder.begin(missing).status, ImageStatus::WriteFailed);

    const QString path = home.file(u"out.pdf"_s);
    {
        PdfBook dropped(PdfBook::Kind::Searchable);
        ASSERT_TRUE(dropped.begin(path).ok());
        ASSERT_TRUE(dropped.addPage(scannedTextPage({u"Dropped"_s}, 200)).ok());
    }
    PdfBook empty(PdfBook::Kind::Searchable);
    ASSERT_TRUE(empty.begin(path).ok());
    // A book ended with no pages fails with PdfFailed, and the folder stays empty.
    EXPECT_EQ(empty.end().status, ImageStatus::PdfFailed);
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(Ocr, MissingLanguageDataMeansNoEngine)
{
    TempHome home;
    // Both the value and whether it was set are kept, so an unset variable is unset again rather
    // than set to empty.
    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    const bool hadPrefix = qEnvironmentVariableIsSet("TESSDATA_PREFIX");
    // The prefix points at the empty temporary home, where no language data lies.
    qputenv("TESSDATA_PREFIX", QFile::encodeName(home.path()));
    const bool available = OcrEngine::isAvailable();
    const bool dataInstalled = ocrLanguageDataInstalled();
    PdfBook book(PdfBook::Kind::Searchable);
    const ImageResult begun = book.begin(home.file(u"out.pdf"_s));
    OcrEngine engine;
    OcrPage page;
    const ImageResult recognised = engine.recognise(scannedTextPage({u"x"_s}), page);
    // Every call above ran while the prefix pointed at the empty folder; the variable is restored
    // before any check runs.
    if (hadPrefix)
        qputenv("TESSDATA_PREFIX", saved);
    else
        qunsetenv("TESSDATA_PREFIX");

    EXPECT_FALSE(available);
    EXPECT_FALSE(dataInstalled);
    EXPECT_EQ(begun.status, ImageStatus::OcrUnavailable);
    EXPECT_EQ(recognised.status, ImageStatus::OcrUnavailable);
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The cheap check at start-up must agree with an engine's start wherever the data is looked
// for: the library's own folder, or the folder TESSDATA_PREFIX names (the folder itself).
TEST(Ocr, LanguageDataCheckAgreesWithTheEngine)
{
    TempHome home;
    // eng.traineddata is linked into the temporary home so that using it as the prefix finds data,
    // while the "empty" subfolder does not.
    const QString data = QDir(QStringLiteral(VELLIX_TESSDATA_DIR)).filePath(u"eng.traineddata"_s);
    ASSERT_TRUE(QFile::exists(data)) << qPrintable(data);
    ASSERT_TRUE(QFile::link(data, home.file(u"eng.traineddata"_s)));
    ASSERT_TRUE(QDir(home.path()).mkpath(u"empty"_s));

    const bool hadPrefix = qEnvironmentVariableIsSet("TESSDATA_PREFIX");
    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    // An empty QString means the variable is unset, so the library's own folder is searched.
    const std::pair<const char *, QString> prefixes[] = {{"library folder", QString()},
        {"prefix with data", home.path()}, {"prefix without", home.file(u"empty"_s)}};
    for (const auto &[name, prefix] : prefixes) {
        if (prefix.isEmpty())
            qunsetenv("TESSDATA_PREFIX");
        else
            qputenv("TESSDATA_PREFIX", QFile::encodeName(prefix));
        EXPECT_EQ(ocrLanguageDataInstalled(), OcrEngine::isAvailable()) << name;
        // Only the "prefix without" case, the empty folder, should report no data.
        EXPECT_EQ(ocrLanguageDataInstalled(), prefix != home.file(u"empty"_s)) << name;
    }
    if (hadPrefix)
        qputenv("TESSDATA_PREFIX", saved);
    else
        qunsetenv("TESSDATA_PREFIX");
}

// A searchable file keeps each page's depth too: 1-bit pages in Group 4, gray and colour pages
// losslessly ("image" is Flate; the renderer would store pages from TIFF files as JPEG), and
// each page carries its text.
TEST(Ocr, SearchablePagesKeepTheirKind)
{
    TempHome home;
    const QImage text = textPage({u"Depth kept"_s}, 1600, 400, 200, 36);
    QImage colour = text.convertToFormat(QImage::Format_RGB32);
    // The top 40 rows get a hue that varies with x, so the colour page cannot pass as gray.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < colour.width(); ++x)
            colour.setPixel(x, y, qRgb(200, 40 + x % 100, 90));
    const QString path = home.file(u"kinds.pdf"_s);
    // The three pages are the same text as 1-bit, gray and colour, expected back at depths 1, 8
    // and 32.
    const QList<QImage> pages = {Bitmap::fromImage(text).toBlackWhite().toImage(), text, colour};
    const QList<int> depths
        = writeBookOfImages(PdfBook::Kind::Searchable, path, pages, 200, home.path());
    ASSERT_EQ(depths, QList<int>({1, 8, 32}));

    const QList<QStringList> rows = pdfImageRows(path);
    ASSERT_EQ(rows.size(), 3);
    const QString stored = home.file(u"image"_s);
    ASSERT_EQ(runProgram(u"pdfimages"_s, {path, stored}), 0);
    const QStringList colours = {u"gray"_s, u"gray"_s, u"rgb"_s};
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const QStringList &fields = rows[i];
        // Fields 5, 7 and 8 of each row are checked against the colour space, bits per component
        // and encoding expected for that page.
        ASSERT_GE(fields.size(), 14);
        EXPECT_EQ(fields[5], colours[i]);
        EXPECT_EQ(fields[7], depths[i] == 1 ? u"1"_s : u"8"_s);
        EXPECT_EQ(fields[8], depths[i] == 1 ? u"ccitt"_s : u"image"_s);
        // pdfimages names each image after the prefix with its index padded to three digits, so
        // the first 1-bit page is "image-000.pbm" and gray or colour pages end in ".ppm".
        const QImage image(stored
            + u"-%1.%2"_s.arg(i, 3, 10, QLatin1Char('0'))
                  .arg(depths[i] == 1 ? u"pbm"_s : u"ppm"_s));
        EXPECT_TRUE(samePixels(image, pages[i]));
        QString words;
        const QString number = QString::number(i + 1);
        ASSERT_EQ(
            runProgram(u"pdftotext"_s, {u"-f"_s, number, u"-l"_s, number, path, u"-"_s}, &words),
            0);
        EXPECT_EQ(words.simplified(), u"Depth kept"_s);
    }
}
