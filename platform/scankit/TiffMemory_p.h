#pragma once

#include <QByteArray>
#include <QString>

#include <tiffio.h>

namespace vellix::scankit {

// A TIFF file held in a QByteArray, opened through libtiff's client I/O. libtiff's messages go
// to `error` instead of stderr.
class TiffMemory
{
public:
    // mode: "r" reads `bytes`, "w" writes into it (emptied first).
    TiffMemory(QByteArray &bytes, const char *mode);
    ~TiffMemory();
    TiffMemory(const TiffMemory &) = delete;
    TiffMemory &operator=(const TiffMemory &) = delete;

    TIFF *tiff() const { return m_tiff; }
    // Closes the file; false when closing or any earlier write failed.
    bool close();
    // libtiff's last message, or a text of this class.
    QString error() const { return m_error; }

private:
    static tmsize_t readProc(thandle_t handle, void *buffer, tmsize_t size);
    static tmsize_t writeProc(thandle_t handle, void *buffer, tmsize_t size);
    static toff_t seekProc(thandle_t handle, toff_t offset, int whence);
    static int closeProc(thandle_t handle);
    static toff_t sizeProc(thandle_t handle);
    static int mapProc(thandle_t handle, void **base, toff_t *size);
    static void unmapProc(thandle_t handle, void *base, toff_t size);
    static int messageProc(
        TIFF *tiff, void *user, const char *module, const char *format, va_list args);

    QByteArray &m_bytes;
    qint64 m_position = 0;
    bool m_writeFailed = false;
    QString m_error;
    TIFF *m_tiff = nullptr;
};

} // namespace vellix::scankit
