// A page note of about 5 KB read from its stored rich text and written back, against
// QTextDocument's own HTML round trip of the same note (setHtml, toHtml): the ratio is what
// our reader and writer cost next to the format Qt brings along.

#include "platform/rtf/RichText.h"

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <chrono>
#include <cstdio>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Stamped paragraphs of typed text with a few formatted words, as notes are.
QString storedNote()
{
    // A scratch document used only to produce the stored text; its formats imitate a stamped note.
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat stamp;
    stamp.setFontWeight(QFont::Bold);
    stamp.setFontItalic(true);
    stamp.setFontUnderline(true);
    stamp.setFontFamilies(QStringList {u"Tahoma"_s});
    stamp.setFontPointSize(8);
    stamp.setForeground(QColor(255, 0, 0));
    QTextCharFormat plain;
    plain.setFontFamilies(QStringList {u"Tahoma"_s});
    plain.setFontPointSize(8);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QString stored;
    // Each pass adds a stamp line and a text paragraph, then writes the whole note again, until
    // the stored text reaches 5,000 characters (UTF-16 units, not bytes); this happens once,
    // outside any timing.
    for (int i = 0; stored.size() < 5000; ++i) {
        // Only later passes open a new block, so the note does not begin with an empty paragraph.
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(u"- Note added by: jsmith on Thu, 12/10/2026 at 06:16 pm"_s, stamp);
        cursor.insertBlock();
        cursor.insertText(u"Called the customer about invoice 4411; the "_s, plain);
        cursor.insertText(u"signed copy"_s, bold);
        // The é makes sure the note holds a character outside ASCII.
        cursor.insertText(u" is on page two and the caf\u00e9 receipt follows. Ask the branch "
                          u"office for the missing pages before the end of the month."_s,
            plain);
        stored = vellix::rtf::writeNote(document);
    }
    return stored;
}

double secondsSince(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bench::PairedTimes g_times;

void BM_NoteRichTextAgainstHtml(benchmark::State &state)
{
    // Static, so the note is built on the first call and reused by every iteration.
    static const QString stored = storedNote();
    // The HTML comes from the note as our reader reads it, so both sides round-trip the same
    // content; a note that does not read throws before any timing.
    static const QString html = [] {
        const auto read = vellix::rtf::readNote(stored);
        if (!read.ok())
            throw std::runtime_error("the benchmark note does not read");
        return read.value.document->toHtml();
    }();
    for (auto _ : state) {
        const auto oursOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            const auto read = vellix::rtf::readNote(stored);
            if (!read.ok())
                return -1.0;
            const QString written = vellix::rtf::writeNote(*read.value.document);
            // The clock stops before the check, so the comparison is not timed.
            const double seconds = secondsSince(start);
            // Writing back must give exactly the stored length; any other size counts as a failed
            // round trip.
            return written.size() == stored.size() ? seconds : -1.0;
        };
        const auto anchorOnce = [&] {
            const auto start = std::chrono::steady_clock::now();
            // A fresh document each time, so the anchor also pays for building one, as readNote
            // does.
            QTextDocument document;
            document.setHtml(html);
            const QString written = document.toHtml();
            const double seconds = secondsSince(start);
            // The anchor is checked only for non-empty output.
            return written.isEmpty() ? -1.0 : seconds;
        };
        if (!g_times.turn(state, oursOnce, anchorOnce, "the note did not round-trip",
                "the HTML round trip failed"))
            return;
    }
    // Holds the character count of the stored text.
    state.counters["note_bytes"] = double(stored.size());
    state.counters["ours_median_ms"] = 1000 * g_times.oursMedian();
    state.counters["html_median_ms"] = 1000 * g_times.anchorMedian();
}

} // namespace

BENCHMARK(BM_NoteRichTextAgainstHtml)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1001);

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no display is needed for them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The application exists before any benchmark runs, since both sides build QTextDocuments with
    // fonts.
    const int status = bench::runWithRatios(argc, argv);
    if (g_times.size() > 0) {
        bench::printRatio("5 KB note rich-text read+write / QTextDocument HTML round trip "
                          "(medians)",
            g_times.ratio());
        // Our median alone, in milliseconds, printed next to the ratio.
        std::printf("rich-text read+write of the note: %.3f ms median (goal < 1 ms)\n",
            1000 * g_times.oursMedian());
    }
    return status;
}
