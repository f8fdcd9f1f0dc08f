// Report output through the canvas in centimetres against plain Qt doing the same drawing:
// Code 39 encoding of 10,000 label texts against a lookup-table loop, and a 20-page document
// with 40 labels to PDF against QPdfWriter drawing the same texts, lines and rectangles.

#include "platform/report/Code39.h"
#include "platform/report/ReportCanvas.h"
#include "platform/report/ReportOutput.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vellix::report;
using vellix::Result;

namespace {

double secondsSince(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QStringList labelTexts(int count)
{
    QStringList texts;
    for (int k = 0; k < count; ++k)
        texts << u"%1-%2-%3E"_s.arg(k % 300 - 10).arg(k / 300 + 1).arg(k % 7 + 1);
    return texts;
}

// The plain encoder: a table of nine-bit patterns indexed by character.
struct PlainCode39
{
    std::array<unsigned short, 128> table {};
    PlainCode39()
    {
        const char chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
        const unsigned short patterns[] = {0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025,
            0x124, 0x064, 0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C,
            0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016, 0x181, 0x0C1,
            0x1C0, 0x091, 0x190, 0x0D0, 0x085, 0x184, 0x0C4, 0x0A8, 0x0A2, 0x08A, 0x02A, 0x094};
        for (size_t k = 0; k < std::size(patterns); ++k)
            table[static_cast<unsigned char>(chars[k])] = patterns[k];
    }
    static unsigned char *put(unsigned char *out, unsigned short bits)
    {
        for (int k = 8; k >= 0; --k)
            *out++ = (bits >> k) & 1 ? 3 : 1;
        return out;
    }
    bool encode(const QString &text, std::vector<unsigned char> &out) const
    {
        out.resize(size_t(text.size() + 2) * 10 - 1);
        unsigned char *at = put(out.data(), table['*']);
        for (const QChar c : text) {
            const unsigned short bits = c.unicode() < 128 ? table[c.unicode()] : 0;
            if (bits == 0 || c == u'*')
                return false;
            *at++ = 1;
            at = put(at, bits);
        }
        *at++ = 1;
        put(at, table['*']);
        return true;
    }
};

bench::PairedTimes g_encoding;
bench::PairedTimes g_document;

void BM_Code39AgainstLookupTable(benchmark::State &state)
{
    const QStringList texts = labelTexts(10000);
    const PlainCode39 plain;
    Code39::Elements elements;
    std::vector<unsigned char> plainElements;
    for (auto _ : state) {
        const auto oursOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            size_t total = 0;
            for (const QString &text : texts) {
                if (!Code39::encode(text, elements).ok())
                    return -1.0;
                total += elements.size();
            }
            benchmark::DoNotOptimize(total);
            return secondsSince(start);
        };
        const auto anchorOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            size_t total = 0;
            for (const QString &text : texts) {
                if (!plain.encode(text, plainElements))
                    return -1.0;
                total += plainElements.size();
            }
            benchmark::DoNotOptimize(total);
            return secondsSince(start);
        };
        if (!g_encoding.turn(state, oursOnce, anchorOnce, "a label was refused",
                "the plain encoder refused a label"))
            return;
    }
}

constexpr int kPages = 20;
constexpr int kLinesPerPage = 40;
const QString kLine = u"\tDrawer %1\tFile name %1\tDocument of the manifest %1\t7-%1\t12\t0.13"_s;

// Our side: tab sets, lines, a frame and two labels a page through the canvas.
Result<> drawDocument(ReportCanvas &canvas, const QStringList &labels)
{
    for (int page = 0; page < kPages; ++page) {
        if (page > 0)
            canvas.newPage();
        canvas.rectangle(0.2, 0.2, canvas.pageWidth() - 0.2, canvas.pageHeight() - 0.45);
        canvas.clearTabs();
        for (const auto &[left, width, justify] :
            {std::tuple {1.0, 4.5, Justify::Left}, {-1.0, 4.5, Justify::Left},
                {-1.0, 5.0, Justify::Left}, {-1.0, 2.0, Justify::Center},
                {-1.0, 1.5, Justify::Right}, {-1.0, 2.0, Justify::Right}})
            canvas.addTab({left, width, justify});
        for (int k = 0; k < kLinesPerPage; ++k) {
            canvas.printLn(kLine.arg(page * kLinesPerPage + k));
            canvas.line(4, canvas.y() - 0.1, canvas.pageWidth() - 4, canvas.y() - 0.1);
        }
        for (int k = 0; k < 2; ++k) {
            if (auto drawn = Code39::draw(canvas, labels[page * 2 + k], 1.5, 20 + 3 * k);
                !drawn.ok())
                return drawn;
        }
        canvas.printFooter(u"Page %1"_s.arg(page + 1), Justify::Right);
    }
    return Result<>::success();
}

// What the plain side draws, in device units, worked out before it is timed.
struct PlainPage
{
    std::vector<std::pair<QPointF, QString>> texts;
    std::vector<QLineF> lines;
    std::vector<QRectF> bars;
    QRectF frame;
};

std::vector<PlainPage> plainPages(const QString &folder, const QStringList &labels)
{
    std::vector<PlainPage> pages(kPages);
    // The positions the canvas takes, recorded once through a canvas of the same device.
    QPdfWriter writer(folder + u"/layout.pdf"_s);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins({});
    QPainter painter(&writer);
    ReportCanvas canvas(painter, writer);
    const double u = canvas.device(1);
    const QFontMetricsF metrics(canvas.font(), &writer);
    const double columns[] = {1.0, 5.5, 10.0, 15.0, 17.0, 18.5, 20.5};
    for (int page = 0; page < kPages; ++page) {
        PlainPage &p = pages[size_t(page)];
        p.frame = QRectF(QPointF(0.2 * u, 0.2 * u),
            QPointF((canvas.pageWidth() - 0.2) * u, (canvas.pageHeight() - 0.45) * u));
        double y = canvas.y();
        for (int k = 0; k < kLinesPerPage; ++k) {
            const QStringList pieces = kLine.arg(page * kLinesPerPage + k).split(u'\t');
            for (int c = 1; c < pieces.size(); ++c)
                p.texts.push_back({QPointF((columns[c - 1] + 0.05) * u, y * u), pieces[c]});
            y += canvas.lineHeight();
            p.lines.push_back(
                QLineF(4 * u, (y - 0.1) * u, (canvas.pageWidth() - 4) * u, (y - 0.1) * u));
        }
        for (int k = 0; k < 2; ++k) {
            const auto elements = Code39::encode(labels[page * 2 + k]).value;
            double x = 1.5;
            for (size_t e = 0; e < elements.size(); ++e) {
                const double width = elements[e] * Code39::kNarrow;
                if (e % 2 == 0)
                    p.bars.push_back(
                        QRectF(x * u, (20 + 3 * k) * u, width * u, Code39::kHeight * u));
                x += width;
            }
        }
        const QString foot = u"Page %1"_s.arg(page + 1);
        p.texts.push_back({QPointF(20 * u - metrics.horizontalAdvance(foot), 27.7 * u), foot});
    }
    return pages;
}

bool drawPlain(const QString &path, const std::vector<PlainPage> &pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins({});
    QPainter painter(&writer);
    QFont font(u"Arial"_s);
    font.setPointSizeF(8);
    painter.setFont(font);
    for (size_t page = 0; page < pages.size(); ++page) {
        if (page > 0 && !writer.newPage())
            return false;
        const PlainPage &p = pages[page];
        painter.drawRect(p.frame);
        for (const auto &[at, text] : p.texts)
            painter.drawText(at, text);
        for (const QLineF &line : p.lines)
            painter.drawLine(line);
        for (const QRectF &bar : p.bars)
            painter.fillRect(bar, Qt::black);
    }
    return painter.end();
}

void BM_DocumentAgainstPlainPdfWriter(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList labels = labelTexts(2 * kPages);
    const std::vector<PlainPage> pages = plainPages(dir.path(), labels);
    const QString ours = dir.filePath(u"ours.pdf"_s);
    const QString plain = dir.filePath(u"plain.pdf"_s);
    for (auto _ : state) {
        const auto oursOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            const bool written = writePdf(ours, u"Bench"_s, [&](ReportCanvas &canvas) {
                return drawDocument(canvas, labels);
            }).ok();
            return written ? secondsSince(start) : -1.0;
        };
        const auto anchorOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            return drawPlain(plain, pages) ? secondsSince(start) : -1.0;
        };
        if (!g_document.turn(state, oursOnce, anchorOnce, "the canvas did not write the PDF",
                "QPdfWriter did not write the PDF"))
            return;
    }
}

} // namespace

BENCHMARK(BM_Code39AgainstLookupTable)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(101);
BENCHMARK(BM_DocumentAgainstPlainPdfWriter)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(41);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int status = bench::runWithRatios(argc, argv);
    if (g_encoding.size() > 0)
        bench::printRatio(
            "Code 39, 10,000 labels / lookup-table loop (medians)", g_encoding.ratio(), 1.2);
    if (g_document.size() > 0)
        bench::printRatio(
            "20 pages, 40 labels to PDF / plain QPdfWriter (medians)", g_document.ratio(), 1.5);
    return status;
}
