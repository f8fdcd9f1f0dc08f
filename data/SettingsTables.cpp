/*
 * Defines the four settings tables as SettingsTable subclasses, each with a fixed file name, field
 * schema and open mode, and all sharing one key rebuilt by tableKey(). SettingsTables groups the
 * four, so pointAt() moves all of them to one folder and find() looks one up by name.
 * createSettingsTables makes a fresh set in a folder. It refuses when any of the files is already
 * there, creates the tables in order, adds the config table's single row, and removes what it made
 * when a step fails.
 */
#include "data/SettingsTables.h"

#include <QDir>
#include <QFile>

#include <array>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

// The one key of the four settings tables, kept as two masks that are put together at run time,
// so that no string in the program file is the key. Changing either makes every installed table
// unreadable.
constexpr std::array<quint8, 16> KeyMaskA {
    0x4c, 0x98, 0xec, 0x83, 0x15, 0x38, 0x94, 0x2c, 0x52, 0x8f, 0xbf, 0x2d, 0x77, 0xa0, 0x6e, 0x41};
constexpr std::array<quint8, 16> KeyMaskB {
    0x06, 0xca, 0xe1, 0x73, 0x6f, 0xdc, 0x39, 0x75, 0x63, 0x0f, 0x85, 0x08, 0x47, 0xf1, 0xa7, 0xca};

using dbf::Field;

// Q_ASSERT_X checks only in debug builds; Q_UNUSED keeps release builds from warning about the
// parameter.
void mustHold(const dbf::Outcome &o)
{
    // Only a programming error (a bad schema or key constant) can fail here.
    Q_ASSERT_X(o.ok(), "SettingsTable", qPrintable(o.message));
    Q_UNUSED(o);
}

// Matches the full file name, or the name without its last four characters, ignoring case. For
// example, a name "X.DBF" matches both "x.dbf" and "x".
bool sameTableName(QStringView a, QLatin1StringView fileName)
{
    if (a.compare(fileName, Qt::CaseInsensitive) == 0)
        return true;
    const QLatin1StringView stem = fileName.chopped(4); // without ".DBF"
    return a.compare(stem, Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray tableKey()
{
    // Byte i is KeyMaskA[i] XOR KeyMaskB[i*5 % 16]. Since 5 and 16 share no factor, each byte of B
    // is used exactly once; i = 3, for example, takes B[15].
    QByteArray key(int(KeyMaskA.size()), '\0');
    // Read through volatile so that the compiler cannot fold the masks into the key's text.
    const volatile quint8 *a = KeyMaskA.data();
    for (qsizetype i = 0; i < key.size(); ++i)
        key[i] = char(a[i] ^ KeyMaskB[size_t(i * 5 % 16)]);
    return key;
}

// ---- SettingsTable ----

SettingsTable::SettingsTable(
    QLatin1StringView fileName, const QList<dbf::Field> &fields, dbf::OpenMode mode)
    : m_mode(mode)
{
    // Each setup step goes through mustHold, so a bad schema or key constant shows up at
    // construction in debug builds.
    mustHold(setFileName(fileName));
    mustHold(setFields(fields));
    mustHold(setKey(tableKey()));
}

void SettingsTable::pointAt(const QString &folder)
{
    // An open table is closed first, so the new folder and key take effect on the next open().
    if (isOpen())
        close();
    mustHold(setFolder(folder));
    mustHold(setKey(tableKey()));
}

dbf::OpenOutcome SettingsTable::open()
{
    return open(m_mode);
}

dbf::OpenOutcome SettingsTable::openIfClosed()
{
    // An open table is left as it is, and a default-constructed outcome is returned instead of
    // reopening.
    return isOpen() ? dbf::OpenOutcome {} : open(m_mode);
}

// ---- the four tables ----

QList<Field> ConfigTable::schema()
{
    return {
        Field::character(ConfigFields::Config1, 30),
        Field::character(ConfigFields::Config2, 30),
        Field::character(ConfigFields::Config3, 30),
        Field::logical(ConfigFields::Local),
        Field::logical(ConfigFields::Upload),
        Field::logical(ConfigFields::Manifests),
        Field::logical(ConfigFields::LocalDb),
        Field::logical(ConfigFields::RemoteDb),
        Field::logical(ConfigFields::UserNames),
        Field::logical(ConfigFields::DelBatch),
        Field::logical(ConfigFields::InProcess),
        Field::character(ConfigFields::MstrPwd, 20),
        Field::logical(ConfigFields::LocalLogin),
        Field::character(ConfigFields::MstrUser, 30),
        Field::character(ConfigFields::FirstDb, 50),
        Field::logical(ConfigFields::ShowLic),
        Field::numeric(ConfigFields::OpenCnt, 10),
    };
}

// The config table alone opens exclusively; the other three open shared.
ConfigTable::ConfigTable()
    : SettingsTable(FileName, schema(), dbf::OpenMode::Exclusive)
{ }

bool ConfigTable::isSetUp() const
{
    // Both values are trimmed, so a field holding only blanks counts as not set up.
    return !mstrUser().trimmed().isEmpty() && !firstDb().trimmed().isEmpty();
}

QList<Field> ExtraUsersTable::schema()
{
    return {
        Field::character(ExtraUsersFields::Name, 40),
        Field::character(ExtraUsersFields::Password, 20),
        Field::numeric(ExtraUsersFields::UserNumber, 6),
        Field::date(ExtraUsersFields::DeleteDate),
    };
}

ExtraUsersTable::ExtraUsersTable()
    : SettingsTable(FileName, schema(), dbf::OpenMode::Shared)
{ }

QList<Field> DbAccessTable::schema()
{
    return {
        Field::numeric(DbAccessFields::UserNumber, 6),
        Field::character(DbAccessFields::DbName, 30),
        Field::character(DbAccessFields::DbFolder, 80),
        Field::date(DbAccessFields::DeleteDate),
    };
}

DbAccessTable::DbAccessTable()
    : SettingsTable(FileName, schema(), dbf::OpenMode::Shared)
{ }

QList<Field> LocalDbTable::schema()
{
    return {
        Field::character(LocalDbFields::DbName, 30),
        Field::character(LocalDbFields::DbFolder, 80),
        Field::date(LocalDbFields::CreateDate),
    };
}

LocalDbTable::LocalDbTable()
    : SettingsTable(FileName, schema(), dbf::OpenMode::Shared)
{ }

// ---- the set ----

void SettingsTables::pointAt(const QString &folder)
{
    // Each table closes itself before moving, if it is open (see SettingsTable::pointAt).
    for (SettingsTable *t : all())
        t->pointAt(folder);
}

std::array<SettingsTable *, 4> SettingsTables::all()
{
    return {&tConfig, &tExtraUsers, &tDbAccess, &tLocalDb};
}

SettingsTable *SettingsTables::find(QStringView name)
{
    // Pairs each member with its file name, so a lookup accepts either the full name or the name
    // without its extension.
    const std::array<std::pair<SettingsTable *, QLatin1StringView>, 4> named {{
        {&tConfig, ConfigTable::FileName},
        {&tExtraUsers, ExtraUsersTable::FileName},
        {&tDbAccess, DbAccessTable::FileName},
        {&tLocalDb, LocalDbTable::FileName},
    }};
    for (const auto &[table, fileName] : named) {
        if (sameTableName(name, fileName))
            return table;
    }
    return nullptr;
}

namespace {

// Appends the config table's one row with every logical field false and OpenCnt 0. Each step runs
// only while the previous ones succeeded, so the first failure's outcome is returned. The table is
// closed again once it has opened.
dbf::Outcome fillConfigRow(ConfigTable &config)
{
    // A failed open is reported as IoError, carrying the open's message.
    if (const dbf::OpenOutcome o = config.open(); !o.ok())
        return {dbf::Status::IoError, o.message};
    dbf::Outcome o = config.append();
    for (const Field &f : ConfigTable::schema()) {
        if (o.ok() && f.type == dbf::FieldType::Logical)
            o = config.setBool(f.name, false);
    }
    if (o.ok())
        o = config.setOpenCnt(0);
    if (o.ok())
        o = config.post();
    config.close();
    return o;
}

} // namespace

dbf::Outcome createSettingsTables(const QString &folder)
{
    SettingsTables tables;
    tables.pointAt(folder);
    for (SettingsTable *t : tables.all()) {
        // All four files are checked before any is created, so an existing file is never
        // overwritten and no partial set is started.
        if (QFile::exists(t->filePath()))
            return {dbf::Status::Exists,
                u"%1 already exists."_s.arg(QDir::toNativeSeparators(t->filePath()))};
    }
    QList<SettingsTable *> made;
    dbf::Outcome o;
    for (SettingsTable *t : tables.all()) {
        // Tables are created in all() order, with tConfig first. Its row is written right after
        // it, so a failure there stops before the other three exist.
        o = t->create();
        if (!o.ok())
            break;
        made.append(t);
        if (t == &tables.tConfig) {
            o = fillConfigRow(tables.tConfig);
            if (!o.ok())
                break;
        }
    }
    if (!o.ok()) {
        // Removes only the files this call created, so a failed run leaves no partial set behind.
        for (SettingsTable *t : made)
            QFile::remove(t->filePath());
    }
    return o;
}

} // namespace vellix
