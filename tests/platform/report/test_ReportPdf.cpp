/*
 * Writes reports to PDF through writePdf, printJob and ReportPreview, then reads them back with
 * command-line tools to check them. The checks cover page size and title, bar codes decoded at
 * several resolutions, and bar widths measured in pixels. They also cover word positions against
 * margins and tab stops, memo paging across pages, and that a failed write leaves the older file
 * untouched. Each fixture test writes into its own temporary folder. pdftools::render leaves a
 * grey image beside the PDF, which pdftools::decode then reads by file name.
 */
#include "common/TypedText.h"
#include "platform/report/Code39.h"
#include "platform/report/ReportCanvas.h"
#include "platform/report/ReportOutput.h"

#include "PdfTools.h"

#include <QFile>
#include <QFontInfo>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace vellix::report;
using vellix::Result;

namespace {

// Pixels in one centimetre at 600 dpi, about 236.2; pixel lengths divided by it give centimetres.
constexpr double kPixelsPerCm600 = 600 / 2.54;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, which then fails the comparison with the
    // older contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two labels on the first page, the second text giving a negative first number.
Result<> drawLabels(ReportCanvas &canvas)
{
    // Returns the first refusal unchanged so its text reaches writePdf. Both labels start 2 cm
    // from the left, the second 5 cm below the first.
    if (auto drawn = Code39::draw(canvas, u"25-7-2E"_s, 2, 3); !drawn.ok())
        return drawn;
    return Code39::draw(canvas, u"-10-7-1E"_s, 2, 8);
}

// Dark runs along one pixel row: (first pixel, length).
std::vector<std::pair<int, int>> darkRuns(const QImage &image, int row)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        // A grey level of 128 or more counts as paper; anything darker is bar.
        if (qGray(image.pixel(x, row)) >= 128)
            continue;
        // A dark pixel right after the last run's end extends that run, otherwise it opens a new
        // one, so dark x = 10, 11, 12 and 20 give (10, 3) and (20, 1).
        if (!runs.empty() && runs.back().first + runs.back().second == x)
            ++runs.back().second;
        else
            runs.push_back({x, 1});
    }
    return runs;
}

class ReportPdf : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The PDF lives inside the temporary folder, so each test starts without it and everything
    // goes when the folder does.
    QString pdf = dir.filePath(u"C10025M0007.pdf"_s);
};

} // namespace

TEST_F(ReportPdf, LabelsDecodeAtEveryResolutionOnLetterPortrait)
{
    const auto written = writePdf(pdf, u"Shipping Manifest"_s, drawLabels);
    ASSERT_TRUE(written.ok()) << qPrintable(written.text);
    // pdfinfo gives the page size in points, so letter must read 612 by 792 with no rotation.
    const QString info = QString::fromUtf8(pdftools::run(u"pdfinfo"_s, {pdf}));
    EXPECT_TRUE(info.contains(u"612 x 792 pts (letter)"_s)) << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression(u"Page rot:\\s+0\\n"_s))) << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression(u"Title:\\s+Shipping Manifest\\n"_s)));
    // Decoding at 150, 200 and 300 dpi shows the bars stay readable from coarse to fine rasters.
    for (int dpi : {150, 200, 300}) {
        const QImage page = pdftools::render(pdf, dpi);
        ASSERT_FALSE(page.isNull()) << dpi;
        // render names its image as the PDF path plus ".r", the dpi and ".pgm", and zbarimg reads
        // files, so the name is rebuilt here. decode sorts the symbols, which puts the negative
        // label first.
        EXPECT_EQ(pdftools::decode(pdf + u".r"_s + QString::number(dpi) + u".pgm"_s),
            (QStringList {u"-10-7-1E"_s, u"25-7-2E"_s}))
            << dpi << " dpi";
    }
}

TEST_F(ReportPdf, BarsKeepTheirCentimetreWidthsAtThreeToOne)
{
    ASSERT_TRUE(writePdf(pdf, u"Labels"_s, drawLabels).ok());
    // The first label's middle row, from the page's left edge.
    const int row = int(std::lround(3.3 * kPixelsPerCm600));
    const QImage strip
        = pdftools::render(pdf, 600, 1, QRect(0, row - 5, int(9 * kPixelsPerCm600), 10));
    ASSERT_FALSE(strip.isNull());
    const auto runs = darkRuns(strip, 5);
    // Only dark runs count, so the spaces between bars and the gaps between symbols add nothing.
    ASSERT_EQ(runs.size(), 9u * 5); // nine symbols of five bars
    double narrow = 0, wide = 0;
    int narrowCount = 0, wideCount = 0;
    for (const auto &[start, length] : runs) {
        // Wide means longer than twice the 0.04 cm narrow width, about 18.9 pixels. Narrow bars
        // near 9.4 pixels and wide ones near 28.3 fall clearly apart.
        const bool isWide = length > 2 * 0.04 * kPixelsPerCm600;
        (isWide ? wide : narrow) += length;
        ++(isWide ? wideCount : narrowCount);
    }
    ASSERT_EQ(wideCount, 9 * 2); // "*" and the letters and digits each have two wide bars
    narrow /= narrowCount;
    wide /= wideCount;
    // The averages are in pixels; divided by pixels per cm they give the narrow width in cm.
    EXPECT_NEAR(narrow / kPixelsPerCm600, 0.04, 0.003);
    EXPECT_NEAR(wide / narrow, 3.0, 0.1);
    // 143 narrow units from the left edge at 2 cm: no rounding piles up along the label.
    EXPECT_NEAR(runs.front().first / kPixelsPerCm600, 2.0, 0.005);
    const int right = runs.back().first + runs.back().second;
    // Each symbol is 6 narrow plus 3 wide of 3 units, 15 units. Nine symbols make 135, and 8 gaps
    // bring it to 143, which at 0.04 cm is 5.72 cm. Each symbol starts and ends with a bar, so the
    // dark span covers all of it.
    EXPECT_NEAR((right - runs.front().first) / kPixelsPerCm600, 143 * 0.04, 0.008);
}

TEST_F(ReportPdf, TextSitsInItsTabStopsAndMargins)
{
    double lineHeight = 0;
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    {
        // The scope ends the painter and writer, finishing the PDF, before the file is closed and
        // read.
        QPdfWriter writer(&out);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        // With no device margins, the margins passed to the canvas are the only offset on the
        // page.
        writer.setPageMargins({});
        QPainter painter(&writer);
        // A device with an unprintable border moves the margins by it.
        ReportCanvas canvas(painter, writer, kLetterCm, QMarginsF(0.5, 0.3, 0.4, 0.6));
        // Checks the canvas's starting font before Arial is asked for.
        EXPECT_EQ(QFontInfo(canvas.font()).family(), u"Liberation Sans"_s);
        canvas.setFont(u"Arial"_s, 10);
        lineHeight = canvas.lineHeight();
        canvas.printLn(u"Margin"_s);
        // The expectations read each stop as a start and a width, with -1 starting where the
        // previous stop ends. 3 + 1.5 puts the right-justified edge at 4.5 cm, the next stop runs
        // from 4.5 to 10, and the centred one from 10 to 12 with its middle at 11.
        canvas.addTab({3, 1.5, Justify::Right});
        canvas.addTab({-1, 5.5, Justify::Left});
        canvas.addTab({-1, 2, Justify::Center});
        canvas.print(u"\tRight"_s);
        canvas.print(u"\tLeft\tMid"_s); // a second print carries on with the next stop
        canvas.printLn(u"\t Past"_s); // no stop left: it follows on
        canvas.printFooter(u"Foot"_s, Justify::Right);
        canvas.printFooter(u"Middle"_s, Justify::Center);
    }
    out.close();
    const auto words = pdftools::words(pdf);
    const auto word = [&](const QString &text) {
        const pdftools::Word *w = pdftools::find(words, text);
        if (!w)
            ADD_FAILURE() << "no word " << qPrintable(text);
        static const pdftools::Word none {};
        // A missing word gives an all-zero word after the failure is recorded, so the later checks
        // fail instead of reading through a null pointer.
        return w ? *w : none;
    };
    constexpr double tolerance = 0.02; // cm
    // 0.0508 cm is 0.02 inch, the gap the checks expect between a justified word and the stop edge
    // it faces.
    constexpr double inner = 0.0508;
    const auto margin = word(u"Margin"_s), right = word(u"Right"_s), left = word(u"Left"_s),
               mid = word(u"Mid"_s), past = word(u"Past"_s), foot = word(u"Foot"_s),
               middle = word(u"Middle"_s);
    EXPECT_NEAR(margin.xMin, 0.6, tolerance);
    EXPECT_NEAR(margin.yMin, 0.4, 0.1); // the first line's top at the top margin
    EXPECT_NEAR(right.xMax, 4.5 - inner, tolerance);
    EXPECT_NEAR(left.xMin, 4.5 + inner, tolerance);
    EXPECT_NEAR((mid.xMin + mid.xMax) / 2, 11, tolerance);
    // " Past" follows "Mid" after one space, so it starts right of Mid's end but within 0.15 cm.
    EXPECT_GT(past.xMin, mid.xMax);
    EXPECT_LT(past.xMin, mid.xMax + 0.15);
    // The tabbed line starts one line height below "Margin".
    EXPECT_NEAR(right.yMin - margin.yMin, lineHeight, tolerance);
    EXPECT_NEAR(foot.xMax, kLetterCm.width() - 0.5, tolerance);
    // The centred footer sits midway between the left text edge at 0.6 and the right edge at width
    // - 0.5.
    EXPECT_NEAR((middle.xMin + middle.xMax) / 2, (0.6 + kLetterCm.width() - 0.5) / 2, tolerance);
    EXPECT_LE(foot.yMax, kLetterCm.height() - 0.7 + tolerance);
    // The footer lies in a band ending 0.7 cm above the page foot and starting less than 1.2 cm
    // above it.
    EXPECT_GT(foot.yMin, kLetterCm.height() - 1.2);
}

// The canvas keeps its fonts' metrics and recent widths, and measures plain Latin-1 without
// shaping: every width must still be the font's own (of the text as drawn, control characters
// blank), whichever font measured the text last.
TEST_F(ReportPdf, TextWidthsAreTheFontsOwnInEveryFontAndAgain)
{
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    QPainter painter(&writer);
    ReportCanvas canvas(painter, writer);
    // Converts canvas widths to device units, the units QFontMetricsF built on the writer measures
    // in.
    const double unit = canvas.device(1);
    QString ascii, latin1;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        ascii += QChar(c);
    for (char16_t c = 0xa0; c <= 0xff; ++c)
        latin1 += QChar(c);
    // Covers all printable ASCII and Latin-1, ligature candidates, combining marks, a soft hyphen,
    // CJK and Cyrillic, a tab, bare spaces and the empty text.
    const QStringList texts {ascii, latin1, u"Document of the manifest 1000"_s,
        u"office fluffy ffi"_s, u"Zo\u00eb \u00c5ngstr\u00f6m \u00bd\u00d7\u00f7\u00a0\u00ff"_s,
        u"Cafe\u0301 na\u0308ive"_s, u"Soft\u00adhyphen"_s, u"\u6771\u4eac \u0410\u0411"_s,
        u"Tab\tbed"_s, u"  "_s, QString()};
    struct Style
    {
        double points;
        bool bold, italic, underline;
    };
    // The last style repeats the first, so widths measured after other fonts must still match the
    // first font's own.
    const Style styles[] {{8, false, false, false}, {12, true, false, false},
        {6, true, true, false}, {8, true, false, true}, {8, false, false, false}};
    // The second round measures every text again, so remembered widths must equal fresh ones.
    for (int round = 0; round < 2; ++round) {
        for (const Style &style : styles) {
            canvas.setFont(u"Arial"_s, style.points);
            canvas.setBold(style.bold);
            canvas.setItalic(style.italic);
            canvas.setUnderline(style.underline);
            const QFontMetricsF metrics(canvas.font(), &writer);
            for (const QString &text : texts)
                EXPECT_DOUBLE_EQ(canvas.textWidth(text) * unit,
                    metrics.horizontalAdvance(vellix::BlankControlCharacters(text)))
                    << qPrintable(text) << " at " << style.points << " pt, round " << round;
        }
    }
}

TEST_F(ReportPdf, MemoContinuesOnTheNextPageAndLinesLeftCountsWholeLines)
{
    QStringList sentences;
    for (int k = 1; k <= 40; ++k)
        sentences << u"Note%1 runs on across the line limits."_s.arg(k);
    int lines = 0, firstPage = 0, secondPage = 0;
    const auto written = writePdf(pdf, u"Memo"_s, [&](ReportCanvas &canvas) {
        const double bottom = canvas.pageHeight() - canvas.margins().bottom();
        // Two and a half lines above the bottom margin leave room for two whole lines, and
        // linesLeft must not round the half up.
        canvas.setY(bottom - 2.5 * canvas.lineHeight());
        EXPECT_EQ(canvas.linesLeft(), 2);
        QTextDocument rich;
        rich.setHtml(u"<p>"_s + sentences.join(u' ') + u"</p>"_s);
        const ReportMemo memo(canvas, rich, 2, 10);
        lines = memo.lineCount();
        // printMemo returns how many lines it drew; a second argument gives the first line to
        // draw.
        firstPage = canvas.printMemo(memo);
        // Below the last line nothing more fits on this page.
        const double at = canvas.y();
        // Continuing at the foot of the page draws nothing and leaves y where it was.
        EXPECT_EQ(canvas.printMemo(memo, firstPage), 0);
        EXPECT_EQ(canvas.y(), at);
        canvas.newPage();
        secondPage = canvas.printMemo(memo, firstPage);
        return Result<>::success();
    });
    ASSERT_TRUE(written.ok()) << qPrintable(written.text);
    EXPECT_GT(lines, 10);
    EXPECT_GE(firstPage, 1);
    EXPECT_LT(firstPage, 4);
    // The two pages together account for every line exactly once.
    EXPECT_EQ(firstPage + secondPage, lines);
    const auto words = pdftools::words(pdf);
    for (int k = 1; k <= 40; ++k) {
        const pdftools::Word *w = pdftools::find(words, u"Note%1"_s.arg(k));
        ASSERT_TRUE(w) << k;
        EXPECT_GE(w->xMin, 2 - 0.02);
        EXPECT_LE(w->yMax, kLetterCm.height() - 0.1 + 0.02); // font box, not line box
    }
    EXPECT_EQ(QString::fromUtf8(pdftools::run(u"pdfinfo"_s, {pdf}))
                  .contains(QRegularExpression(u"Pages:\\s+2\\n"_s)),
        true);
}

TEST_F(ReportPdf, LongMemoPrintsEachLineOnceAcrossPages)
{
    // Long enough that the text layout would only have laid out its beginning so far.
    QStringList lines;
    for (int k = 1; k <= 400; ++k)
        lines << u"Row%1"_s.arg(k);
    int printed = 0;
    ASSERT_TRUE(writePdf(pdf, u"Memo"_s, [&](ReportCanvas &canvas) {
        const ReportMemo memo(canvas, lines.join(u'\n'), 2, 10);
        EXPECT_EQ(memo.lineCount(), 400);
        // Each pass prints from the first line not yet drawn, and a new page starts only while
        // lines remain, so the job ends without a blank page.
        while (printed < memo.lineCount()) {
            const int page = canvas.printMemo(memo, printed);
            // A page on which no line fits would make the loop endless, so the job fails instead.
            if (page == 0)
                return Result<>::failure(u"no line fits on a new page"_s);
            printed += page;
            if (printed < memo.lineCount())
                canvas.newPage();
        }
        return Result<>::success();
    }).ok());
    EXPECT_EQ(printed, 400);
    // Lines beyond a page's foot are not drawn there and clipped away: each is in the text once.
    QMap<QString, int> seen;
    // Counting every occurrence catches a line drawn at one page's foot and again at the next
    // page's top.
    for (const auto &w : pdftools::words(pdf))
        ++seen[w.text];
    for (const QString &line : lines)
        EXPECT_EQ(seen.value(line), 1) << qPrintable(line);
}

TEST_F(ReportPdf, AFailedWriteKeepsTheOlderFile)
{
    ASSERT_TRUE(writePdf(pdf, u"Old"_s, drawLabels).ok());
    const QByteArray older = readAll(pdf);
    ASSERT_TRUE(older.startsWith("%PDF"));
    // A label text the bar code refuses stops the job before anything replaces the file.
    const auto refused = writePdf(pdf, u"New"_s,
        [](ReportCanvas &canvas) { return Code39::draw(canvas, u"25-7-2e"_s, 2, 3); });
    EXPECT_FALSE(refused.ok());
    // The failure text names both the file and the refused label text.
    EXPECT_TRUE(refused.text.contains(pdf)) << qPrintable(refused.text);
    EXPECT_TRUE(refused.text.contains(u"25-7-2e"_s)) << qPrintable(refused.text);
    // The file must be the older one byte for byte.
    EXPECT_EQ(readAll(pdf), older);
    // A folder that is not there: reported, nothing made.
    const QString missing = dir.filePath(u"gone/out.pdf"_s);
    EXPECT_FALSE(writePdf(missing, u"New"_s, drawLabels).ok());
    EXPECT_FALSE(QFile::exists(missing));
    // Hidden files are listed too, so no leftover file from either failed job may remain beside
    // the first PDF.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {u"C10025M0007.pdf"_s});
}

TEST_F(ReportPdf, PrinterPathDrawsTheSameLabelsOnLetter)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Setting A4 first means the letter size reported afterwards can only come from printJob.
    printer.setPageSize(QPageSize(QPageSize::A4)); // the job sets its own paper
    const auto printed = printJob(printer, u"Shipping Manifest"_s, drawLabels);
    ASSERT_TRUE(printed.ok()) << qPrintable(printed.text);
    const QString info = QString::fromUtf8(pdftools::run(u"pdfinfo"_s, {pdf}));
    EXPECT_TRUE(info.contains(u"612 x 792 pts (letter)"_s)) << qPrintable(info);
    // Rendered only to make the .r300.pgm image that decode reads.
    pdftools::render(pdf, 300);
    EXPECT_EQ(pdftools::decode(pdf + u".r300.pgm"_s), (QStringList {u"-10-7-1E"_s, u"25-7-2E"_s}));
}

TEST(ReportPreview, ShowsEveryPageMaximisedAtTheGivenZoom)
{
    ReportPreview preview(u"Manifest Preview"_s, u"Shipping Manifest"_s, [](ReportCanvas &canvas) {
        canvas.printLn(u"First"_s);
        canvas.newPage();
        return Code39::draw(canvas, u"25-7-2E"_s, 2, 3);
    });
    EXPECT_EQ(preview.windowTitle(), u"Manifest Preview"_s);
    EXPECT_TRUE(preview.isModal());
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    // updatePreview runs the draw function, whose result lastDraw then holds.
    preview.previewWidget()->updatePreview();
    EXPECT_TRUE(preview.lastDraw().ok()) << qPrintable(preview.lastDraw().text);
    // printLn, then newPage, then a label gives two pages.
    EXPECT_EQ(preview.previewWidget()->pageCount(), 2);
    EXPECT_DOUBLE_EQ(preview.previewWidget()->zoomFactor(), 1.2);
    EXPECT_EQ(preview.previewWidget()->orientation(), QPageLayout::Portrait);
}
