#pragma once

#include "platform/archive/ZipArchive.h"

#include <QStringList>
#include <QVector>

#include <optional>

namespace vellix::archive {

using namespace Qt::StringLiterals;

/// The three archive formats of the document store. All are single-entry ZIP archives under
/// the archive password (traditional PKWARE encryption, Deflate level 6).

/// ---- Page archive: one entry TiffName + ".tif" holding the page's TIFF file unchanged.

/// Builds the page archive of one page. tiffName is the page file's name without ".tif".
ZipResult<QByteArray> buildPageArchive(
    const QByteArray &tiff, const QString &tiffName, const QString &password);

/// Extracts the page image: the entry tiffName (surrounding blanks removed) + ".tif". The
/// query windows and thumbnails read with FirstEntryFallback::Yes (an archive whose first
/// entry has another file name shows that entry); print, save and e-mail with No. The
/// result's name is the entry the page was taken from.
ZipResult<ZipEntry> extractPage(const QByteArray &archive, const QString &password,
    const QString &tiffName, FirstEntryFallback fallback);

/// ---- Text archive: one entry TiffName + ".txt", the recognised text as CR LF separated lines.

/// Builds a text archive; the lines are written as UTF-8 joined by CR LF.
ZipResult<QByteArray> buildTextArchive(
    const QStringList &lines, const QString &tiffName, const QString &password);

/// Extracts the recognised text lines from the entry tiffName + ".txt", the name exactly as
/// given (not trimmed, no first-entry fallback).
ZipResult<QStringList> extractTextLines(
    const QByteArray &archive, const QString &password, const QString &tiffName);

/// Decodes extracted text: UTF-8 when the bytes are valid UTF-8, otherwise one character per
/// byte (Windows-1252), and splits it into lines.
QStringList decodeTextLines(const QByteArray &bytes);

/// Splits text at CR LF, LF or CR. A break at the very end does not start another line, so
/// "A\r\nB\r\n" and "A\r\nB" are both the lines A and B; empty text has no lines.
QStringList splitTextLines(const QString &text);

/// ---- Character-position archive: entry "CharPos.txt"; line 1 the X and line 2 the Y pixel
/// position of each character of the recognised text (its lines joined with one separator
/// character between them); lines 3 and 4 are further lists that readers ignore.

struct CharPositions
{
    QVector<int> x;
    QVector<int> y;
};

inline QString charPosEntryName()
{
    return u"CharPos.txt"_s;
}

/// Builds a character-position archive with four lines: X, Y, and two lists of zeros of the
/// same length standing in for the lines readers ignore.
ZipResult<QByteArray> buildCharPosArchive(const CharPositions &positions, const QString &password);

/// Extracts and parses the positions (entry "CharPos.txt", falling back to the first entry).
/// Content that does not parse gives ZipStatus::BadContent: the page has no positions.
ZipResult<CharPositions> extractCharPositions(const QByteArray &archive, const QString &password);

/// Parses the lines of a character-position entry. Items are decimal integers separated by a
/// comma (blanks around it allowed) or by blanks. Fewer than two lines, an empty item between
/// commas, or an item that is not an integer gives no positions.
std::optional<CharPositions> parseCharPositions(const QStringList &lines);

} // namespace vellix::archive
