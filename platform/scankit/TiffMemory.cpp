/*
 * Implements the in-memory TIFF file: libtiff is opened with client I/O procedures that read from
 * and write into the referenced QByteArray at m_position, and its error messages are stored in
 * m_error. The constructor opens the file, close() closes it and reports write failures, and the
 * destructor closes whatever is still open.
 */
#include "platform/scankit/TiffMemory_p.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace vellix::scankit {

namespace {

int ignoreWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

} // namespace

TiffMemory::TiffMemory(QByteArray &bytes, const char *mode)
    : m_bytes(bytes)
{
    // Any mode containing 'w' starts from an empty array, so earlier content never survives a
    // write.
    const bool writing = std::strchr(mode, 'w') != nullptr;
    if (writing)
        m_bytes.clear();
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        m_error = u"out of memory"_s;
        return;
    }
    // The TiffMemory is the handler's user data, so error messages land in this object's m_error;
    // warnings are dropped.
    TIFFOpenOptionsSetErrorHandlerExtR(options, &TiffMemory::messageProc, this);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &ignoreWarning, nullptr);
    // "m": no memory mapping; the procedures below are the only way in.
    const QByteArray fullMode = QByteArray(mode) + 'm';
    m_tiff = TIFFClientOpenExt("memory", fullMode.constData(), this, &readProc, &writeProc,
        &seekProc, &closeProc, &sizeProc, &mapProc, &unmapProc, options);
    TIFFOpenOptionsFree(options);
    // The generic text is used only when libtiff reported no error of its own.
    if (m_tiff == nullptr && m_error.isEmpty())
        m_error = u"the TIFF file could not be opened"_s;
}

TiffMemory::~TiffMemory()
{
    close();
}

bool TiffMemory::close()
{
    if (m_tiff != nullptr) {
        // TIFFClose() flushes pending data; a write failure there shows in m_writeFailed.
        TIFFClose(m_tiff);
        m_tiff = nullptr;
    }
    if (m_writeFailed && m_error.isEmpty())
        m_error = u"the TIFF data could not be stored"_s;
    return !m_writeFailed;
}

tmsize_t TiffMemory::readProc(thandle_t handle, void *buffer, tmsize_t size)
{
    auto *self = static_cast<TiffMemory *>(handle);
    // Reading at or past the end returns 0 bytes, and a shorter tail returns what is left.
    if (size <= 0 || self->m_position >= self->m_bytes.size())
        return 0;
    const qint64 available = self->m_bytes.size() - self->m_position;
    const qint64 count = qMin<qint64>(available, size);
    std::memcpy(buffer, self->m_bytes.constData() + self->m_position, size_t(count));
    self->m_position += count;
    return tmsize_t(count);
}

tmsize_t TiffMemory::writeProc(thandle_t handle, void *buffer, tmsize_t size)
{
    auto *self = static_cast<TiffMemory *>(handle);
    if (size < 0)
        return -1;
    const qint64 end = self->m_position + size;
    // Writes that would end beyond half of INT_MAX fail and mark m_writeFailed, which close()
    // reports.
    if (end > std::numeric_limits<int>::max() / 2) {
        self->m_writeFailed = true;
        return -1;
    }
    if (end > self->m_bytes.size()) {
        // Pages are written strip by strip: grow by half again, not by each strip.
        if (end > self->m_bytes.capacity())
            self->m_bytes.reserve(qMax<qint64>(end, self->m_bytes.capacity() * 3 / 2));
        // Only a gap left by a seek past the end needs filling; the rest is overwritten below.
        const qint64 oldSize = self->m_bytes.size();
        self->m_bytes.resize(end);
        // After a seek to 120 in a 100-byte array, bytes 100 to 119 are zeroed.
        if (self->m_position > oldSize)
            std::memset(self->m_bytes.data() + oldSize, 0, size_t(self->m_position - oldSize));
    }
    std::memcpy(self->m_bytes.data() + self->m_position, buffer, size_t(size));
    self->m_position = end;
    return size;
}

toff_t TiffMemory::seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto *self = static_cast<TiffMemory *>(handle);
    qint64 base = 0;
    // SEEK_SET and any other whence use base 0.
    if (whence == SEEK_CUR)
        base = self->m_position;
    else if (whence == SEEK_END)
        base = self->m_bytes.size();
    const qint64 target = base + qint64(offset);
    // A negative target is refused and the position is kept.
    if (target < 0)
        return toff_t(-1);
    // Seeking past the end is allowed; a later write fills the gap.
    self->m_position = target;
    return toff_t(target);
}

int TiffMemory::closeProc(thandle_t)
{
    return 0;
}

toff_t TiffMemory::sizeProc(thandle_t handle)
{
    return toff_t(static_cast<TiffMemory *>(handle)->m_bytes.size());
}

int TiffMemory::mapProc(thandle_t, void **, toff_t *)
{
    // Returning 0 tells libtiff that no mapping exists.
    return 0;
}

void TiffMemory::unmapProc(thandle_t, void *, toff_t) { }

int TiffMemory::messageProc(
    TIFF *, void *user, const char *module, const char *format, va_list args)
{
    auto *self = static_cast<TiffMemory *>(user);
    char text[512];
    // Messages longer than the 512-byte buffer are cut, and each message replaces the previous
    // one.
    std::vsnprintf(text, sizeof text, format, args);
    self->m_error = module
        ? QString::fromUtf8(module) + QLatin1String(": ") + QString::fromUtf8(text)
        : QString::fromUtf8(text);
    return 1;
}

} // namespace vellix::scankit
