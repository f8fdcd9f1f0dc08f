/*
 * Keeps per-level lists of recently used index values in an INI file and merges them into the
 * items of the index boxes. Each level's list sits in its own section under one key, as a single
 * comma-joined, percent-encoded string. remember reads the list through recent, moves the value to
 * the front and writes the whole list back; boxItems puts the same list after the login's list.
 * Nothing is cached: each call opens the file again, so a write shows in the next read.
 */
#include "scan/IndexHistory.h"

#include "data/LoginRecord.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

QString sectionOf(IndexLevel level)
{
    switch (level) {
    case IndexLevel::Drawer:
        return u"Drawer"_s;
    case IndexLevel::FileName:
        return u"FileName"_s;
    case IndexLevel::DocName:
        break;
    }
    // DocName, and any value outside the three enumerators, end here, so a section name is always
    // returned.
    return u"DocName"_s;
}

// The whole list is one value, so remembering a value is one write of the file. Entries are
// separated by "," with "%", "," and control characters percent-encoded.
QString encode(const QStringList &items)
{
    QStringList encoded;
    for (const QString &item : items) {
        QString text;
        for (const QChar c : item) {
            // Only these characters are encoded, and all are below 0x80, so two hex digits always
            // suffice: "a,b" becomes "a%2Cb".
            if (c == u'%' || c == u',' || c.unicode() < 0x20)
                text += u"%%1"_s.arg(uint(c.unicode()), 2, 16, QChar(u'0')).toUpper();
            else
                text += c;
        }
        encoded.append(text);
    }
    return encoded.join(u',');
}

QStringList decode(const QString &value)
{
    QStringList items;
    // An empty value means no list; splitting it would give one empty entry.
    if (value.isEmpty())
        return items;
    for (const QString &part : value.split(u','))
        items.append(QUrl::fromPercentEncoding(part.toUtf8()));
    return items;
}

const QString kItems = u"Items"_s;

} // namespace

IndexHistory::IndexHistory(const QString &programFolder)
    : m_path(QDir(programFolder).filePath(u"History.ini"_s))
{ }

QStringList IndexHistory::recent(IndexLevel level) const
{
    const IniFile ini(m_path);
    QStringList items = decode(ini.readString(sectionOf(level), kItems));
    // Empty entries, such as those left by ",," in the file, are dropped.
    items.removeAll(QString());
    if (items.size() > kMaxEntries)
        items.resize(kMaxEntries);
    return items;
}

bool IndexHistory::remember(IndexLevel level, const QString &value)
{
    if (value.trimmed().isEmpty())
        return true;
    QStringList items = recent(level);
    // Removal without case lets the new spelling win: remembering "ABC" over ["abc", "x"] gives
    // ["ABC", "x"]; the cap then drops the oldest entries.
    items.removeIf(
        [&value](const QString &item) { return item.compare(value, Qt::CaseInsensitive) == 0; });
    items.prepend(value);
    if (items.size() > kMaxEntries)
        items.resize(kMaxEntries);
    IniFile ini(m_path);
    return ini.writeString(sectionOf(level), kItems, encode(items));
}

bool IndexHistory::rememberAll(
    const QString &drawer, const QString &fileName, const QString &docName)
{
    bool ok = remember(IndexLevel::Drawer, drawer);
    // remember comes before && so every level is written even after an earlier level fails.
    ok = remember(IndexLevel::FileName, fileName) && ok;
    return remember(IndexLevel::DocName, docName) && ok;
}

QStringList IndexHistory::boxItems(
    IndexLevel level, const HistoryLists *login, bool sorted, int maxRecent) const
{
    QStringList items;
    if (login) {
        switch (level) {
        case IndexLevel::Drawer:
            items = login->mdDrawer;
            break;
        case IndexLevel::FileName:
            items = login->mdName;
            break;
        case IndexLevel::DocName:
            items = login->mdDocument;
            break;
        }
    }
    const auto offered = [&items](const QString &value) {
        return std::any_of(items.cbegin(), items.cend(), [&value](const QString &item) {
            return item.compare(value, Qt::CaseInsensitive) == 0;
        });
    };
    const QStringList used = recent(level);
    // maxRecent counts positions in the recent list, skipped ones included: with maxRecent 2,
    // recent ["a", "b", "c"] and "a" already offered, only "b" is appended.
    for (qsizetype i = 0; i < used.size() && i < maxRecent; ++i) {
        if (!offered(used.at(i)))
            items.append(used.at(i));
    }
    // The stable sort keeps items that are equal without case in their login-then-recent order.
    if (sorted)
        std::stable_sort(items.begin(), items.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    return items;
}

} // namespace vellix::scan
