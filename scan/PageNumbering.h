#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace vellix::scan {

/// Page files are named "D" + five digits + ".tif"; D99999.tif is the last.
inline constexpr int kLastPageNumber = 99999;

/// The page file name of a number: "D" + the number left-padded with "0" to five digits +
/// ".tif".
QString pageFileName(int number);

/// The "*.tif" files of a folder (without case), sorted by name without case. Empty for a
/// folder that does not exist.
QStringList listTifFiles(const QString &folder);

/// Every entry name of a folder (files and folders), folded to lower case, for the
/// case-insensitive test of a free page name.
QSet<QString> existingNamesFolded(const QString &folder);

struct PageNumbering
{
    int nextPageNumber = 1; ///< above kLastPageNumber when no number is left
    int filesBeforeScan = 1; ///< the file-list row to go to after the run
};

/// The starting rule on a folder's sorted "*.tif" listing. Empty: 1 and 1. Otherwise, when the
/// last name starts with an upper-case "D": one more than the number written between the "D"
/// and the last four characters (1 when that is not a whole number), and the listing's length;
/// else 1 and 1.
PageNumbering startingNumber(const QStringList &sortedTifNames);

/// The first number from `from` on whose page file name is not among existingFolded (lower-case
/// names). Above kLastPageNumber when every number up to it is taken.
int firstFreeNumber(int from, const QSet<QString> &existingFolded);

/// The starting rule followed by the skip past existing names, on a folder's contents.
PageNumbering numberingForFolder(const QString &folder);

} // namespace vellix::scan
