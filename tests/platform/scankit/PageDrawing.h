#pragma once

#include "platform/scankit/PdfBook.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace vellix::test {

// A white 1-bit page (index 0 white, 1 black) of w x h pixels at dpi.
QImage whiteMonoPage(int w, int h, int dpi);

// Makes a pixel of a 1-bit page black.
void setBlack(QImage &mono, int x, int y);

// A page of text-like rows of black bars ("words") on white, 8-bit gray at dpi, turned by
// angleDegrees about its centre (positive turns the rows clockwise on screen).
QImage barTextPage(int w, int h, int dpi, double angleDegrees);

// Lines of text in Liberation Sans at pointSize on a white 8-bit gray page at dpi. Needs a
// QGuiApplication for the font.
QImage textPage(const QStringList &lines, int w, int h, int dpi, int pointSize);

// A page of many shades: gray ramps (8-bit gray) or colour ramps (32-bit colour) at dpi, so a
// page turned black and white or stored lossily no longer equals it.
QImage shadedPage(int w, int h, int dpi, bool colour);

// Pixels whose black-or-white value differs between two images of the same size (gray values
// below 128 count as black); -1 when the sizes differ.
qint64 differingPixels(const QImage &a, const QImage &b);

// True when two images hold the same colour in every pixel, whatever their formats.
bool samePixels(const QImage &a, const QImage &b);

// The black pixels of an image, counted as differingPixels() sees them.
qint64 blackPixels(const QImage &image);

// An uncompressed single-image TIFF file of a 1-bit, gray or colour image, with its resolution.
bool writePlainTiff(const QImage &image, const QString &path);

// A PDF book of `kind` at `path` whose pages are `images`, each saved as a TIFF file in `folder`
// and read back by the kit as a batch page is (so colour stays colour: a QImage hands the kit
// gray), laid out at dpi. The depth each page had in the kit; empty after a failure, which is
// reported.
QList<int> writeBookOfImages(scankit::PdfBook::Kind kind, const QString &path,
    const QList<QImage> &images, int dpi, const QString &folder);

// The images of a PDF file as "pdfimages -list" lists them, each row split into its fields:
// page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio.
QList<QStringList> pdfImageRows(const QString &pdf);

} // namespace vellix::test
