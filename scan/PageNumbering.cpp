#include "scan/PageNumbering.h"

#include "common/Utils.h"

#include <QDir>
#include <QDirIterator>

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
    // Hidden and system files count; the suffix matches without case.
    QStringList listed;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        QString name = it.fileName();
        if (name.endsWith(u".tif"_s, Qt::CaseInsensitive))
            listed.append(std::move(name));
    }
    // By name without case, names differing only in case by the exact name. Each name is
    // folded once into bytes that compare with memcmp, not folded at every comparison as
    // QDir's own sorting does: with ten thousand pages the sorting was most of a refill.
    struct Keyed
    {
        QByteArray folded;
        QByteArray exact;
        qsizetype row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(listed.size()));
    for (qsizetype i = 0; i < listed.size(); ++i)
        keyed.push_back({listed.at(i).toCaseFolded().toUtf8(), listed.at(i).toUtf8(), i});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int byFolded = a.folded.compare(b.folded);
        return byFolded != 0 ? byFolded < 0 : a.exact < b.exact;
    });
    QStringList names;
    names.reserve(listed.size());
    for (const Keyed &entry : keyed)
        names.append(listed.at(entry.row));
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
