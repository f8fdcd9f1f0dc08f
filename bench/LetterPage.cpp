/*
 * Draws a synthetic 1700 by 2200 one-bit letter page and writes or reads it as a TIFF with libtiff
 * alone. makeRows packs the page into rows, letterPageRows keeps that single copy for the program,
 * writePlainG4Tiff encodes given rows as one G4 strip, and readPlainTiffStrips decodes every strip
 * of a file into one buffer.
 */
#include "LetterPage.h"

#include <tiffio.h>

#include <random>

namespace bench {

namespace {

// A margin frame and lines of word-sized clusters of glyph strokes.
std::vector<unsigned char> makeRows()
{
    std::vector<unsigned char> rows(size_t(kPageRowBytes) * kPageHeight, 0);
    // Sets the pixels of a w by h box, clipped at the right and bottom edges; pixel x sits in byte
    // x/8 with the leftmost pixel in the top bit, so x = 10 sets 0x20 in byte 1.
    auto fill = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h && y < kPageHeight; ++y)
            for (int x = x0; x < x0 + w && x < kPageWidth; ++x)
                rows[size_t(y) * kPageRowBytes + size_t(x / 8)] |= (0x80 >> (x % 8));
    };
    fill(120, 120, 1460, 3);
    fill(120, 2077, 1460, 3);
    // A fixed seed draws the same page on every run, so every run times the same bytes.
    std::mt19937 rng(42);
    for (int line = 0, y = 220; y < 2000; ++line, y += 36) {
        // Every tenth line stays blank, like a paragraph break.
        if (line % 10 == 9)
            continue;
        for (int x = 170; x < 1500;) {
            // Words of one to eight letters, 15 pixels apart, with 13 more pixels between words.
            const int letters = 1 + int(rng() % 8);
            for (int i = 0; i < letters; ++i, x += 15) {
                // A stem plus up to three strokes chosen by the glyph's low three bits.
                const unsigned glyph = rng();
                fill(x, y, 3, 21); // stem
                if (glyph & 1)
                    fill(x, y + 18, 11, 3);
                if (glyph & 2)
                    fill(x + 8, y + 7, 3, 14);
                if (glyph & 4)
                    fill(x, y + 7, 11, 3);
            }
            x += 13;
        }
    }
    return rows;
}

} // namespace

const std::vector<unsigned char> &letterPageRows()
{
    // Drawn once, at the first call; later calls get the same vector.
    static const std::vector<unsigned char> rows = makeRows();
    return rows;
}

bool writePlainG4Tiff(const QByteArray &path, const std::vector<unsigned char> &rows)
{
    TIFF *t = TIFFOpen(path.constData(), "w");
    if (t == nullptr)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kPageWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kPageHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    // Min-is-white makes a set bit black, as in the rows.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    // All rows in one strip, so the single write below encodes the whole page.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kPageHeight);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 200.0);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 200.0);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // libtiff encodes in place: hand it a copy so the caller's rows stay as they are.
    std::vector<unsigned char> strip = rows;
    const bool written = TIFFWriteEncodedStrip(t, 0, strip.data(), tmsize_t(strip.size())) >= 0;
    TIFFClose(t);
    return written;
}

bool readPlainTiffStrips(const QByteArray &path, std::vector<unsigned char> &rows)
{
    TIFF *tiff = TIFFOpen(path.constData(), "r");
    if (!tiff)
        return false;
    // Room for every strip at full strip size, so a short last strip leaves unused bytes at the
    // end.
    rows.resize(size_t(TIFFStripSize(tiff)) * TIFFNumberOfStrips(tiff));
    tmsize_t at = 0;
    bool read = true;
    for (tstrip_t s = 0; read && s < TIFFNumberOfStrips(tiff); ++s) {
        const tmsize_t n = TIFFReadEncodedStrip(tiff, s, rows.data() + at, -1);
        read = n >= 0;
        // Strips land back to back; the loop stops at the first strip that fails.
        at += n;
    }
    TIFFClose(tiff);
    return read;
}

} // namespace bench
