#include "platform/scankit/Scanner.h"

#include "platform/scankit/Scanner_p.h"

#include <QByteArray>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <poll.h>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

using detail::statusFromSane;

namespace detail {

namespace {

// A page larger than this is refused before it is held in memory (an A3 page at 1200 dpi in
// 8-bit gray is about 270 MB).
constexpr qsizetype kMaxPageBytes = qsizetype(1) << 30;
constexpr qsizetype kReadChunk = 64 * 1024;

// Waits until fd has data (or its end) to read; false when cancelled is set first.
bool waitForData(int fd, const std::atomic<bool> &cancelled)
{
    // Short slices keep a cancel prompt.
    constexpr int sliceMs = 100;
    while (!cancelled) {
        pollfd entry {fd, POLLIN, 0};
        const int ready = poll(&entry, 1, sliceMs);
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return !cancelled;
    }
    return false;
}

void copyMono(const SANE_Parameters &p, const QByteArray &data, int lines, QImage &image)
{
    // SANE's 1-bit samples are 1 for black, most significant bit first: the same order as
    // Format_Mono, so the colour table decides the meaning.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const int rowBytes = (p.pixels_per_line + 7) / 8;
    const int copy = std::min(rowBytes, p.bytes_per_line);
    const int spare = rowBytes * 8 - p.pixels_per_line;
    const uchar lastMask = static_cast<uchar>(0xFF << spare);
    for (int y = 0; y < lines; ++y) {
        uchar *row = image.scanLine(y);
        std::memset(row, 0, static_cast<size_t>(image.bytesPerLine()));
        std::memcpy(
            row, data.constData() + qsizetype(y) * p.bytes_per_line, static_cast<size_t>(copy));
        // Bits past the last pixel are padding; keep them white.
        row[rowBytes - 1] &= lastMask;
    }
}

void copyGray(const SANE_Parameters &p, const QByteArray &data, int lines, QImage &image)
{
    const int samples = p.format == SANE_FRAME_RGB ? 3 : 1;
    for (int y = 0; y < lines; ++y) {
        const auto *src
            = reinterpret_cast<const uchar *>(data.constData() + qsizetype(y) * p.bytes_per_line);
        uchar *row = image.scanLine(y);
        for (int x = 0; x < p.pixels_per_line; ++x) {
            int value[3] = {0, 0, 0};
            for (int s = 0; s < samples; ++s) {
                const int i = x * samples + s;
                if (p.depth == 16) {
                    // 16-bit samples come in the machine's byte order.
                    quint16 sample;
                    std::memcpy(&sample, src + 2 * i, sizeof sample);
                    value[s] = sample >> 8;
                } else {
                    value[s] = src[i];
                }
            }
            row[x]
                = static_cast<uchar>(samples == 1 ? value[0] : qGray(value[0], value[1], value[2]));
        }
    }
}

} // namespace

ScanResult imageFromFrame(
    const SANE_Parameters &p, const QByteArray &data, double dpi, QImage &page)
{
    page = QImage();
    const bool gray = p.format == SANE_FRAME_GRAY;
    const bool rgb = p.format == SANE_FRAME_RGB;
    const bool known = (gray && (p.depth == 1 || p.depth == 8 || p.depth == 16))
        || (rgb && (p.depth == 8 || p.depth == 16));
    if (!known || p.pixels_per_line <= 0 || p.bytes_per_line <= 0)
        return ScanResult::of(
            ScanStatus::BadImage, u"format %1, depth %2"_s.arg(p.format).arg(p.depth));
    const int samples = rgb ? 3 : 1;
    const qsizetype needed = p.depth == 1 ? (qsizetype(p.pixels_per_line) + 7) / 8
                                          : qsizetype(p.pixels_per_line) * samples * (p.depth / 8);
    if (p.bytes_per_line < needed)
        return ScanResult::of(ScanStatus::BadImage, u"short lines"_s);

    // A hand scanner states no height; a scanner may also stop early. The data decide.
    qsizetype lines = data.size() / p.bytes_per_line;
    if (p.lines >= 0 && lines > p.lines)
        lines = p.lines;
    if (p.lines >= 0 && lines < p.lines)
        qCWarning(lcScanner) << "page ended after" << lines << "of" << p.lines << "lines";
    if (lines <= 0)
        return ScanResult::of(ScanStatus::BadImage, u"empty page"_s);

    const QImage::Format format
        = p.depth == 1 && gray ? QImage::Format_Mono : QImage::Format_Grayscale8;
    QImage image(p.pixels_per_line, static_cast<int>(lines), format);
    if (image.isNull())
        return ScanResult::of(ScanStatus::NoMemory);
    if (format == QImage::Format_Mono)
        copyMono(p, data, static_cast<int>(lines), image);
    else
        copyGray(p, data, static_cast<int>(lines), image);
    if (dpi > 0) {
        const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
    }
    page = image;
    return {ScanStatus::Ok, {}};
}

} // namespace detail

ScanResult Scanner::acquirePage(QImage &page)
{
    page = QImage();
    if (!isOpen())
        return ScanResult::of(ScanStatus::NotOpen);
    if (d->cancelled)
        return ScanResult::of(ScanStatus::Cancelled);

    // Read before starting: some backends refuse option access while they scan.
    double dpi = 0;
    {
        QVariant value;
        const detail::SaneOptions options = d->options();
        if (options.get(u"resolution"_s, value).ok() || options.get(u"y-resolution"_s, value).ok())
            dpi = value.toDouble();
    }

    auto setReading = [this](bool reading) {
        std::lock_guard lock(d->handleMutex);
        // A cancel() that came before the reading starts is seen here; the page is then
        // stopped on this thread.
        d->reading = reading && !d->cancelled;
        return d->reading;
    };
    // Ends the page on the scanner. Once cancel() was called, whatever the scanner reports is
    // the cancellation showing.
    auto stop = [&](const ScanResult &result) {
        setReading(false);
        sane_cancel(d->handle);
        return d->cancelled ? ScanResult::of(ScanStatus::Cancelled) : result;
    };
    auto fromSane = [](SANE_Status status) { return ScanResult::of(statusFromSane(status)); };

    SANE_Status status = sane_start(d->handle);
    if (status != SANE_STATUS_GOOD)
        return stop(fromSane(status));
    SANE_Parameters parameters;
    status = sane_get_parameters(d->handle, &parameters);
    if (status != SANE_STATUS_GOOD)
        return stop(fromSane(status));
    if (!parameters.last_frame) {
        // Three-pass colour: never asked for by this kit's settings.
        return stop(ScanResult::of(ScanStatus::BadImage, u"format %1"_s.arg(parameters.format)));
    }
    qCDebug(lcScanner) << "page: format" << parameters.format << "depth" << parameters.depth
                       << "pixels" << parameters.pixels_per_line << "lines" << parameters.lines
                       << "bytes per line" << parameters.bytes_per_line;

    QByteArray data;
    if (parameters.lines > 0 && parameters.bytes_per_line > 0) {
        const qsizetype expected = qsizetype(parameters.lines) * parameters.bytes_per_line;
        if (expected > detail::kMaxPageBytes)
            return stop(ScanResult::of(ScanStatus::NoMemory));
        data.reserve(expected + detail::kReadChunk);
    }
    // A backend that offers a descriptor to wait on lets this thread notice a cancel and stop
    // the page itself. With any other, cancel() stops it from its thread while this one reads.
    SANE_Int selectFd = -1;
    const bool waitable
        = sane_get_select_fd(d->handle, &selectFd) == SANE_STATUS_GOOD && selectFd >= 0;
    qCDebug(lcScanner) << (waitable ? "reading when the descriptor is ready" : "reading");
    if (!waitable && !setReading(true))
        return stop(ScanResult::of(ScanStatus::Cancelled));
    for (;;) {
        if (waitable && !detail::waitForData(selectFd, d->cancelled))
            return stop(ScanResult::of(ScanStatus::Cancelled));
        const qsizetype at = data.size();
        if (at + detail::kReadChunk > detail::kMaxPageBytes)
            return stop(ScanResult::of(ScanStatus::NoMemory));
        data.resize(at + detail::kReadChunk);
        SANE_Int length = 0;
        status = sane_read(d->handle, reinterpret_cast<SANE_Byte *>(data.data() + at),
            static_cast<SANE_Int>(detail::kReadChunk), &length);
        data.resize(at + (status == SANE_STATUS_GOOD ? length : 0));
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD)
            return stop(fromSane(status));
    }
    setReading(false);
    // Some backends end a cancelled page with a plain end of data; it is not a page.
    if (d->cancelled)
        return stop(ScanResult::of(ScanStatus::Cancelled));
    return detail::imageFromFrame(parameters, data, dpi, page);
}

} // namespace vellix::scankit
