#pragma once

#include <QByteArray>

#include <vector>

// A black-and-white letter page at 200 dpi for the benchmarks, and libtiff writing it as a
// Group 4 TIFF with no more than the library itself (the plain side of a comparison).
namespace bench {

constexpr int kPageWidth = 1700;
constexpr int kPageHeight = 2200;
constexpr int kPageRowBytes = (kPageWidth + 7) / 8;

// Rows of most-significant-bit-first bytes, 1 = black, about as dark as a typed letter.
const std::vector<unsigned char> &letterPageRows();

// Writes the rows as a one-strip G4 TIFF; false when libtiff fails.
bool writePlainG4Tiff(const QByteArray &path, const std::vector<unsigned char> &rows);

// libtiff alone opens a page file and decodes its strips into rows; false when it fails.
bool readPlainTiffStrips(const QByteArray &path, std::vector<unsigned char> &rows);

} // namespace bench
