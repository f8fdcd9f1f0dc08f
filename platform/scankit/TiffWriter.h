#pragma once

#include "common/AtomicFile.h"
#include "common/Result.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/ImageResult.h"

#include <QByteArray>
#include <QString>

namespace vellix::scankit {

/// Encodes a page as a single-image TIFF file: CCITT Group 4, 1 bit per pixel, MinIsWhite, one
/// strip, and the bitmap's resolution as X and Y resolution in dots per inch (left out when the
/// bitmap's resolution is unknown). Gray and colour pages are made black and white first
/// (Bitmap::toBlackWhite()). On failure `tiff` is left empty.
[[nodiscard]] ImageResult encodeG4Tiff(const Bitmap &page, QByteArray &tiff);

/// Writes the page as encodeG4Tiff() encodes it to `path`, through a temporary file in the same
/// folder and a rename: a failure leaves no new file and an existing file as it was.
[[nodiscard]] ImageResult writeG4Tiff(const Bitmap &page, const QString &path);

/// The slow half of a safe page write, which needs no name: the page encoded as encodeG4Tiff()
/// encodes it and written, synced to disk, into `folder` under no name yet. PendingFile::
/// publish() names it; dropped unnamed it leaves nothing. A failed write says WriteFailed with
/// the folder in its text.
[[nodiscard]] Result<PendingFile, ImageStatus> writePendingG4Tiff(
    const Bitmap &page, const QString &folder);

} // namespace vellix::scankit
