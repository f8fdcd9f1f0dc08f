/*
 * Provides the local edition's folder rules, its settings-table reading and its checks of values
 * typed for table fields. Stored folders are kept relative to the program folder when they lie
 * inside it and compared after resolving. TableUse opens a table for the length of its scope only
 * when it was closed; the readers walk the rows through forEachRow and report failures as text
 * instead of stopping the program.
 */
#include "app/LocalEditionData.h"

#include "app/AccountTexts.h"
#include "common/TypedText.h"
#include "common/Utils.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix::local {

QString firstDbName()
{
    return u"Vellix"_s;
}

QString databasesFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"Databases"_s);
}

QString newDbFolder(const QString &programFolder)
{
    // The first database's folder is named after firstDbName, inside the Databases folder of the
    // program folder.
    return QDir(databasesFolder(programFolder)).filePath(firstDbName());
}

QString resolvedFolder(const QString &programFolder, const QString &stored)
{
    // An empty stored value means no folder and stays empty rather than becoming the program
    // folder.
    if (stored.isEmpty())
        return {};
    if (QDir::isAbsolutePath(stored))
        return QDir::cleanPath(stored);
    // A relative value is resolved against the program folder and cleaned, so "Databases/../A"
    // gives the program folder's A.
    return QDir::cleanPath(QDir(programFolder).filePath(stored));
}

QString storedFolder(const QString &programFolder, const QString &folder)
{
    const QString absolute = resolvedFolder(programFolder, folder);
    const QString relative = QDir(QDir::cleanPath(programFolder)).relativeFilePath(absolute);
    // Only folders inside the program folder are stored relative: with program folder C:/P,
    // C:/P/Databases/A gives Databases/A, while C:/Q/A gives ../Q/A and is kept absolute; an
    // absolute result from another drive is kept too.
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))
        || QDir::isAbsolutePath(relative))
        return absolute;
    return relative;
}

bool sameFolder(const QString &programFolder, const QString &a, const QString &b)
{
    // Both sides are resolved first and compared ignoring case, so "databases/a" and
    // "C:/P/Databases/A" under C:/P are the same.
    return resolvedFolder(programFolder, a)
               .compare(resolvedFolder(programFolder, b), Qt::CaseInsensitive)
        == 0;
}

QString lastFolderName(const QString &folder)
{
    // Cleaning drops a trailing slash, so "C:/P/A/" gives "A".
    return QFileInfo(QDir::cleanPath(folder)).fileName();
}

QStringList GetSubDirectories(const QString &folder)
{
    const QDir dir(folder);
    QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        // Names are ordered ignoring case, and ties are broken by case so the order is fixed: "a",
        // "b", "B" sort as a, B, b.
        const int byCase = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a.fileName() < b.fileName();
    });
    QStringList paths;
    for (const QFileInfo &entry : entries)
        paths << QDir::cleanPath(entry.absoluteFilePath());
    return paths;
}

// ---- TableUse ----

TableUse::TableUse(SettingsTable &table)
    : m_table(table)
{
    // An already open table is left alone and is not closed by the destructor either.
    if (table.isOpen())
        return;
    const dbf::OpenOutcome o = table.open();
    if (o.ok())
        m_opened = true;
    else
        m_error = o.message.isEmpty() ? u"Cannot open %1."_s.arg(table.fileName()) : o.message;
}

TableUse::~TableUse()
{
    // Closes only a table this object opened.
    if (m_opened)
        m_table.close();
}

// ---- reading ----

namespace {

// Visits every row that is not marked deleted; stops at a navigation failure.
template<class Visit>
QString forEachRow(dbf::DbfTable &table, Visit visit)
{
    dbf::Outcome o = table.first();
    // The loop ends at the end of the table or at the first failed move; rows visited before a
    // failure stay in the result.
    while (o.ok() && !table.eof()) {
        if (!table.isDeleted())
            visit();
        o = table.next();
    }
    // An empty text means every row was read.
    return o.ok() ? QString() : outcomeText(o);
}

} // namespace

TableRows<LocalUserRow> readLocalUsers(ExtraUsersTable &table)
{
    TableRows<LocalUserRow> result;
    result.error = forEachRow(table, [&] {
        result.rows.append({table.recNo(), table.name(), table.password(), table.userNumber(),
            table.deleteDate()});
    });
    return result;
}

TableRows<DbAccessRow> readDbAccess(DbAccessTable &table)
{
    TableRows<DbAccessRow> result;
    result.error = forEachRow(table, [&] {
        result.rows.append({table.recNo(), table.userNumber(), table.dbName(), table.dbFolder(),
            table.deleteDate()});
    });
    return result;
}

TableRows<LocalDbRow> readLocalDbs(LocalDbTable &table)
{
    TableRows<LocalDbRow> result;
    result.error = forEachRow(table, [&] {
        result.rows.append({table.recNo(), table.dbName(), table.dbFolder(), table.createDate()});
    });
    return result;
}

QString outcomeText(const dbf::Outcome &outcome)
{
    if (!outcome.message.isEmpty())
        return outcome.message;
    // Without a message the status number alone tells what failed.
    return u"The settings table could not be changed (status %1)."_s.arg(int(outcome.status));
}

dbf::Outcome postOrCancel(dbf::DbfTable &table, dbf::Outcome soFar)
{
    // Posts only when the earlier steps succeeded; if they or the post failed, the pending change
    // is cancelled and the first failure is returned.
    if (soFar.ok())
        soFar = table.post();
    if (!soFar.ok())
        table.cancel();
    return soFar;
}

int fieldWidth(const QList<dbf::Field> &schema, QLatin1StringView name)
{
    for (const dbf::Field &f : schema) {
        // Names compare ignoring case; a missing field gives width 0, so any non-empty value is
        // then too long.
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.width;
    }
    return 0;
}

QString fieldProblem(const QString &label, const QString &value, int width)
{
    // Control characters are checked first, then characters above 0xFF, then length: with width
    // 10, an 11-character value gives the too-long text.
    if (HasControlCharacter(value))
        return texts::controlCharacters(label);
    for (const QChar c : value) {
        if (c.unicode() > 0xFF)
            return u"%1 cannot hold the character \"%2\"."_s.arg(label, c);
    }
    if (value.size() > width)
        return texts::tooLong(label, width);
    return {};
}

QString formatCount(qint64 value)
{
    return FormatCount(value);
}

} // namespace vellix::local
