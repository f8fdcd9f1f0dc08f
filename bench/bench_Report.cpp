// Report output through the canvas in centimetres against plain Qt doing the same drawing:
// Code 39 encoding of 10,000 label texts against a lookup-table loop, and a 20-page manifest
// with 40 labels to PDF against QPdfWriter drawing the same texts, lines and rectangles.

#include "manifest/ManifestLayout.h"
#include "platform/report/Code39.h"
#include "platform/report/ReportCanvas.h"
#include "platform/report/ReportOutput.h"

#include "BenchRatio.h"
#include "tests/manifest/SampleManifest.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <climits>
#include <deque>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vellix::report;
using vellix::Result;
using vellix::manifest::drawManifest;
using vellix::manifest::ManifestPrintData;

namespace {

// Returns the steady-clock time elapsed since start, in seconds, which is the unit the paired
// timings take.
double secondsSince(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Makes count texts from three counters: k = 0 gives "-10-1-1E" and k = 301 gives "-9-2-1E". Every
// character is a digit, a minus or E, so the plain encoder refuses none of them.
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
    // Indexed by the character's code; a zero entry means the plain side cannot encode that
    // character.
    std::array<unsigned short, 128> table {};
    PlainCode39()
    {
        const char chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
        // Each pattern belongs to the character at the same position in chars, so the two lists
        // must keep one order and one length.
        const unsigned short patterns[] = {0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025,
            0x124, 0x064, 0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C,
            0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016, 0x181, 0x0C1,
            0x1C0, 0x091, 0x190, 0x0D0, 0x085, 0x184, 0x0C4, 0x0A8, 0x0A2, 0x08A, 0x02A, 0x094};
        for (size_t k = 0; k < std::size(patterns); ++k)
            table[static_cast<unsigned char>(chars[k])] = patterns[k];
    }
    // Writes the nine bits most significant first, one element each: 3 for a set bit and 1 for a
    // clear one.
    static unsigned char *put(unsigned char *out, unsigned short bits)
    {
        for (int k = 8; k >= 0; --k)
            *out++ = (bits >> k) & 1 ? 3 : 1;
        return out;
    }
    // Encodes text between two start/stop characters into out, element by element, returning false
    // on the first character the table lacks.
    bool encode(const QString &text, std::vector<unsigned char> &out) const
    {
        // Each character takes nine elements and a separator, and the last separator is dropped. A
        // six-letter label gives (6 + 2) * 10 - 1 = 79 elements: 9 for the start, 6 * 10 for the
        // text and 10 for the separator and stop.
        out.resize(size_t(text.size() + 2) * 10 - 1);
        unsigned char *at = put(out.data(), table['*']);
        for (const QChar c : text) {
            // Characters at or above 128 are out of the table's range and count as unknown.
            const unsigned short bits = c.unicode() < 128 ? table[c.unicode()] : 0;
            // '*' has a pattern but is refused inside the text, because it only marks the start
            // and the stop.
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

// Each benchmark's per-iteration pairs of times; main prints the ratio of their medians only when
// some were taken.
bench::PairedTimes g_encoding;
bench::PairedTimes g_document;

void BM_Code39AgainstLookupTable(benchmark::State &state)
{
    const QStringList texts = labelTexts(10000);
    const PlainCode39 plain;
    Code39::Elements elements;
    std::vector<unsigned char> plainElements;
    for (auto _ : state) {
        // Times one pass of our encoder over all the texts and returns -1.0 in place of a time if
        // any text is refused. The element count goes to DoNotOptimize so the work is not dropped.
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

constexpr int kManifestPages = 20;
constexpr int kLabels = 40;

// The sample manifest with documents rows added, so the caller can grow it until it fills the
// wanted number of pages.
ManifestPrintData manifestOf(int documents)
{
    ManifestPrintData data = vellix::manifest::sampleManifest();
    data.ManifestFinalizing = false; // one copy
    // Forty packages, which record() counts as (40 + 2) / 3 = 14 label pages.
    data.header.ShippingPackages = kLabels;
    for (int k = 1; k <= documents; ++k) {
        vellix::ManifestDocRow row;
        row.DocumentNumber = k;
        row.FileDrawer = u"Drawer %1"_s.arg(k);
        row.FileName = u"File name %1"_s.arg(k);
        row.FileDocument = u"Document of the manifest %1"_s.arg(k);
        row.Pages = 12 + k % 30;
        row.DocNum = u"7-%1"_s.arg(k);
        data.documents.append(row);
    }
    return data;
}

// One painter call the canvas made, in device units.
struct PaintCall
{
    // Which painter call this was; at and text serve Text, lines serve Lines, and rects serves
    // Rects and holds the single target rectangle of an Image.
    enum Kind { Text, Lines, Rects, Image } kind;
    QPen pen;
    QBrush brush;
    QFont font;
    QPointF at;
    QString text;
    std::vector<QLineF> lines;
    std::vector<QRectF> rects;
    QImage image;
};
using PageCalls = std::vector<PaintCall>;

// Records what a painter draws, page by page, so the plain side can make the same calls.
class RecordingEngine : public QPaintEngine
{
public:
    // Claims every feature, so the painter hands each call here as it is instead of breaking it
    // down first.
    explicit RecordingEngine(std::deque<PageCalls> &pages)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_pages(pages)
    { }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Keeps the painter's current pen, brush and font, so each recorded call carries the state it
    // was drawn with.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyFont)
            m_font = state.font();
    }
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        add(PaintCall::Text).at = at;
        m_pages.back().back().text = item.text();
        // The painter draws a text's underline as lines of its own, which come here next:
        // the plain side draws them as they come, not a second time with its text.
        QFont font = item.font();
        font.setUnderline(false);
        font.setOverline(false);
        font.setStrikeOut(false);
        m_pages.back().back().font = font;
    }
    void drawLines(const QLineF *lines, int count) override
    {
        add(PaintCall::Lines).lines.assign(lines, lines + count);
    }
    void drawRects(const QRectF *rects, int count) override
    {
        add(PaintCall::Rects).rects.assign(rects, rects + count);
    }
    // Polygons are not recorded, so the plain side never draws them.
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    // The pixmap is kept as an image together with its target rectangle, the form drawPlain hands
    // back to drawImage.
    void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &) override
    {
        add(PaintCall::Image).image = pixmap.toImage();
        m_pages.back().back().rects = {target};
    }

private:
    // Appends to the last page, so the deque must already hold a page before anything is drawn;
    // record() adds the first one before painting starts.
    PaintCall &add(PaintCall::Kind kind)
    {
        return m_pages.back().emplace_back(PaintCall {kind, m_pen, m_brush, m_font});
    }
    std::deque<PageCalls> &m_pages;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
};

// A device with the PDF writer's size and resolution that records instead of painting.
class RecordingDevice : public QPaintDevice
{
public:
    RecordingDevice(const QPdfWriter &writer, std::deque<PageCalls> &pages)
        : m_writer(writer)
        , m_engine(pages)
    { }
    // The engine is mutable because this accessor is const and still has to hand out a writable
    // engine.
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // Reports the PDF writer's size and resolutions, so the canvas works out the same device
    // coordinates here as it does on the real PDF.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_writer.width();
        case PdmHeight:
            return m_writer.height();
        case PdmWidthMM:
            return m_writer.widthMM();
        case PdmHeightMM:
            return m_writer.heightMM();
        case PdmDpiX:
            return m_writer.logicalDpiX();
        case PdmDpiY:
            return m_writer.logicalDpiY();
        case PdmPhysicalDpiX:
            return m_writer.physicalDpiX();
        case PdmPhysicalDpiY:
            return m_writer.physicalDpiY();
        // A scale of one means a device pixel ratio of 1.0.
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        // Every other metric, such as the device pixel ratio, is given as 1.
        default:
            return 1;
        }
    }

private:
    const QPdfWriter &m_writer;
    mutable RecordingEngine m_engine;
};

struct Recording
{
    std::deque<PageCalls> pages;
    // The pages the manifest itself drew, without the label pages, or -1 if drawing failed.
    int manifestPages = 0;
};

// The canvas draws on the recording device and measures and turns pages on a PDF writer.
Recording record(const ManifestPrintData &data, const QString &folder)
{
    Recording recording;
    // The first page exists before any call is recorded, because the engine always appends to the
    // last page.
    recording.pages.emplace_back();
    QPdfWriter writer(folder + u"/layout.pdf"_s);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins({});
    // Painting begins on the writer, so the canvas can measure and turn pages on it while the
    // calls go to the recording device.
    QPainter pages(&writer);
    RecordingDevice device(writer, recording.pages);
    QPainter painter(&device);
    ReportCanvas canvas(painter, writer);
    // Starts a new recorded page each time the drawing turns past the first page, so calls land on
    // the page they belong to.
    const auto drawn = drawManifest(canvas, data, {}, [&](int page) {
        if (page > 1)
            recording.pages.emplace_back();
    });
    painter.end();
    // Three labels to a page, rounded up: 40 labels give 14 pages.
    const int labelPages = (kLabels + 2) / 3;
    recording.manifestPages = drawn.ok() ? int(recording.pages.size()) - labelPages : -1;
    return recording;
}

// What writePdf() does around the drawing, done plainly: a file, its title and its page.
bool drawPlain(const QString &path, const Recording &recording)
{
    // Sets up the same letter page with no margins as record(), and gives the file a title and a
    // creator.
    QPdfWriter writer(path);
    writer.setTitle(u"Bench"_s);
    writer.setCreator(u"Bench"_s);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins({});
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    bool first = true;
    for (const PageCalls &page : recording.pages) {
        if (!first && !writer.newPage())
            return false;
        first = false;
        for (const PaintCall &call : page) {
            // Pen, brush and font are set only when they differ from the painter's current ones,
            // as they arrive in order from the recording.
            if (painter.pen() != call.pen)
                painter.setPen(call.pen);
            if (painter.brush() != call.brush)
                painter.setBrush(call.brush);
            switch (call.kind) {
            case PaintCall::Text:
                if (painter.font() != call.font)
                    painter.setFont(call.font);
                painter.drawText(call.at, call.text);
                break;
            case PaintCall::Lines:
                painter.drawLines(call.lines.data(), int(call.lines.size()));
                break;
            case PaintCall::Rects:
                painter.drawRects(call.rects.data(), int(call.rects.size()));
                break;
            case PaintCall::Image:
                painter.drawImage(call.rects.front(), call.image);
                break;
            }
        }
    }
    return painter.end();
}

void BM_ManifestAgainstPlainPdfWriter(benchmark::State &state)
{
    QTemporaryDir dir;
    // As many documents as fill the manifest's pages.
    int documents = 100;
    Recording recording = record(manifestOf(documents), dir.path());
    // Adds ten documents at a time until the manifest fills kManifestPages or fails to draw. If
    // 100 documents gave 15 pages, it would try 110, then 120, and so on.
    while (recording.manifestPages >= 0 && recording.manifestPages < kManifestPages) {
        documents += 10;
        recording = record(manifestOf(documents), dir.path());
    }
    if (recording.manifestPages < 0) {
        state.SkipWithError("the manifest could not be drawn");
        return;
    }
    // Our side draws this final size again on every pass, while the plain side replays the last
    // recording of the same data.
    const ManifestPrintData data = manifestOf(documents);
    const QString ours = dir.filePath(u"ours.pdf"_s);
    const QString plain = dir.filePath(u"plain.pdf"_s);
    for (auto _ : state) {
        const auto oursOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            const bool written = writePdf(ours, u"Bench"_s, [&](ReportCanvas &canvas) {
                return drawManifest(canvas, data, {});
            }).ok();
            return written ? secondsSince(start) : -1.0;
        };
        const auto anchorOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            return drawPlain(plain, recording) ? secondsSince(start) : -1.0;
        };
        if (!g_document.turn(state, oursOnce, anchorOnce, "the canvas did not write the PDF",
                "QPdfWriter did not write the PDF"))
            return;
    }
    // All the recorded pages, label pages included.
    state.counters["pages"] = double(recording.pages.size());
}

} // namespace

// Odd iteration counts give each median a single middle sample.
BENCHMARK(BM_Code39AgainstLookupTable)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(101);
BENCHMARK(BM_ManifestAgainstPlainPdfWriter)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(41);

int main(int argc, char **argv)
{
    // Without a platform chosen by the user, Qt renders offscreen, so the benchmarks run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and PDF painting need a GUI application to exist before any benchmark runs.
    QGuiApplication app(argc, argv);
    const int status = bench::runWithRatios(argc, argv);
    // A benchmark left out by a filter leaves no times, and its ratio is not printed.
    if (g_encoding.size() > 0)
        bench::printRatio(
            "Code 39, 10,000 labels / lookup-table loop (medians)", g_encoding.ratio(), 1.2);
    if (g_document.size() > 0)
        bench::printRatio("20-page manifest, 40 labels to PDF / plain QPdfWriter (medians)",
            g_document.ratio(), 1.2);
    return status;
}
