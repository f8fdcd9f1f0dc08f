#pragma once

#include "common/Result.h"
#include "platform/scankit/Bitmap.h"
#include "platform/scankit/ImageResult.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vellix::scankit {

/// The page files the page tools change in place: single-image TIFF files of these kinds.
enum class PageKind {
    BlackWhite, ///< 1 bit per pixel; written back as CCITT Group 4
    Gray, ///< 8-bit gray; written back losslessly
    Colour, ///< 24-bit RGB; written back losslessly
};

/// A page tool's change of a page file.
enum class PageTransform {
    RotateRight, ///< 90 degrees clockwise
    RotateLeft, ///< 90 degrees anticlockwise
    Deskew, ///< straightened by the skew of its text lines (Bitmap::deskewed())
};

/// A page file as read for a change: its kind and its image.
struct PageFile
{
    PageKind kind = PageKind::BlackWhite;
    Bitmap page;
};

/// The kind of a TIFF file held in memory. ReadFailed when libtiff cannot read its first
/// directory; Unsupported for a file that is not a TIFF, holds more than one image, or has
/// another depth or layout (16 bits, a colour palette, an alpha channel, ...).
[[nodiscard]] Result<PageKind, ImageStatus> pageKindOf(const QByteArray &bytes);

/// Reads a page file the tools can change: the bytes once, the kind checked, then the image.
/// Failures name the file in their text; nothing is written.
[[nodiscard]] Result<PageFile, ImageStatus> loadPageFile(const QString &path);

/// The first image of an image file's bytes, for showing: a black-and-white TIFF page keeps 1
/// bit per pixel (its colour table telling white from black), other pages come as
/// Bitmap::toImage() gives them. ReadFailed for bytes that are not a readable image.
[[nodiscard]] Result<QImage, ImageStatus> decodePageImage(const QByteArray &bytes);

/// Encodes a page as a single-image TIFF of that kind, with the page's resolution: black and
/// white as encodeG4Tiff() does, gray and colour with Deflate and horizontal prediction. A page
/// whose depth does not match the kind is refused (EncodeFailed), never converted.
[[nodiscard]] Result<QByteArray, ImageStatus> encodePageTiff(const Bitmap &page, PageKind kind);

/// Writes the page as encodePageTiff() encodes it over `path`, through a temporary file in the
/// same folder and a rename: a failure leaves the old file as it was.
[[nodiscard]] ImageResult writePageFile(const Bitmap &page, PageKind kind, const QString &path);

/// Changes a page file in place: loads it (loadPageFile()), transforms it and writes it back
/// as the same kind (writePageFile()); a turn swaps the resolutions with the axes. The value is
/// the page as written. Any failure leaves the file byte for byte as it was.
[[nodiscard]] Result<Bitmap, ImageStatus> transformPageFile(
    const QString &path, PageTransform transform);

} // namespace vellix::scankit
