#include "scan/PageNumbering.h"

#include "common/Utils.h"

#include <QDir>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// The number between the "D" and the last four characters; nullopt when those characters are
// not a whole number. Digits only: a sign would give names the numbering cannot continue.
std::optional<qint64> writtenNumber(const QString &name)
{
    const QString digits = name.mid(1, name.size() - 5);
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // More digits than any page number has: past the last number in any case.
    if (digits.size() > 9)
        return qint64(kLastPageNumber) + 1;
    return digits.toLongLong();
}

} // namespace

QString pageFileName(int number)
{
    return u"D"_s + PadLeftZeros(QString::number(number), 5) + u".tif"_s;
}

QStringList listTifFiles(const QString &folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    // Name filters match without case unless told otherwise; hidden and system files count.
    const QStringList listed
        = dir.entryList({u"*.tif"_s}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    // By name without case (names differing only in case by the exact name): each name is
    // folded once, not at every comparison as QDir's own sorting does.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(size_t(listed.size()));
    for (const QString &name : listed)
        keyed.emplace_back(name.toCaseFolded(), name);
    std::sort(keyed.begin(), keyed.end());
    QStringList names;
    names.reserve(listed.size());
    for (auto &entry : keyed)
        names.append(std::move(entry.second));
    return names;
}

QSet<QString> existingNamesFolded(const QString &folder)
{
    QSet<QString> names;
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return names;
    const QStringList entries
        = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        names.insert(entry.toLower());
    return names;
}

PageNumbering startingNumber(const QStringList &sortedTifNames)
{
    if (sortedTifNames.isEmpty())
        return {};
    const QString &last = sortedTifNames.last();
    if (!last.startsWith(u'D'))
        return {};
    const qint64 written = writtenNumber(last).value_or(1);
    const qint64 next = std::min<qint64>(written + 1, qint64(kLastPageNumber) + 1);
    return {static_cast<int>(next), static_cast<int>(sortedTifNames.size())};
}

int firstFreeNumber(int from, const QSet<QString> &existingFolded)
{
    int number = std::max(from, 1);
    while (number <= kLastPageNumber && existingFolded.contains(pageFileName(number).toLower()))
        ++number;
    return number;
}

PageNumbering numberingForFolder(const QString &folder)
{
    PageNumbering numbering = startingNumber(listTifFiles(folder));
    numbering.nextPageNumber
        = firstFreeNumber(numbering.nextPageNumber, existingNamesFolded(folder));
    return numbering;
}

} // namespace vellix::scan
