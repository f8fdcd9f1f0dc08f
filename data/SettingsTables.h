#pragma once

#include "platform/dbf/DbfTable.h"

#include <QLatin1StringView>
#include <array>

namespace vellix {

/// The table key of all four settings tables (16 bytes); the tables derive their cipher key from
/// it. It is put together at run time: it keeps out casual readers, not whoever holds the program.
QByteArray tableKey();

namespace ConfigFields {
inline constexpr QLatin1StringView Config1 {"CONFIG1"};
inline constexpr QLatin1StringView Config2 {"CONFIG2"};
inline constexpr QLatin1StringView Config3 {"CONFIG3"};
inline constexpr QLatin1StringView Local {"LOCAL"};
inline constexpr QLatin1StringView Upload {"UPLOAD"};
inline constexpr QLatin1StringView Manifests {"MANIFESTS"};
inline constexpr QLatin1StringView LocalDb {"LOCALDB"};
inline constexpr QLatin1StringView RemoteDb {"REMOTEDB"};
inline constexpr QLatin1StringView UserNames {"USERNAMES"};
inline constexpr QLatin1StringView DelBatch {"DELBATCH"};
inline constexpr QLatin1StringView InProcess {"INPROCESS"};
inline constexpr QLatin1StringView MstrPwd {"MSTRPWD"};
inline constexpr QLatin1StringView LocalLogin {"LOCALLOGIN"};
inline constexpr QLatin1StringView MstrUser {"MSTRUSER"};
inline constexpr QLatin1StringView FirstDb {"FIRSTDB"};
inline constexpr QLatin1StringView ShowLic {"SHOWLIC"};
inline constexpr QLatin1StringView OpenCnt {"OPENCNT"};
} // namespace ConfigFields

namespace ExtraUsersFields {
inline constexpr QLatin1StringView Name {"NAME"};
inline constexpr QLatin1StringView Password {"PASSWORD"};
inline constexpr QLatin1StringView UserNumber {"USERNUMBER"};
inline constexpr QLatin1StringView DeleteDate {"DELETEDATE"};
} // namespace ExtraUsersFields

namespace DbAccessFields {
inline constexpr QLatin1StringView UserNumber {"USERNUMBER"};
inline constexpr QLatin1StringView DbName {"DBNAME"};
inline constexpr QLatin1StringView DbFolder {"DBFOLDER"};
inline constexpr QLatin1StringView DeleteDate {"DELETEDATE"};
} // namespace DbAccessFields

namespace LocalDbFields {
inline constexpr QLatin1StringView DbName {"DBNAME"};
inline constexpr QLatin1StringView DbFolder {"DBFOLDER"};
inline constexpr QLatin1StringView CreateDate {"CREATEDATE"};
} // namespace LocalDbFields

/// One of the four settings tables: its file name, fields and open mode are fixed; pointAt()
/// gives it a folder and the table key. The typed getters of the subclasses read the current
/// row and give empty values when the table is closed or has no row: check open() first.
class SettingsTable : public dbf::DbfTable
{
public:
    SettingsTable(QLatin1StringView fileName, const QList<dbf::Field> &fields, dbf::OpenMode mode);

    /// Closes the table when open, then sets its folder and the table key.
    void pointAt(const QString &folder);

    using dbf::DbfTable::open;
    /// Opens in the table's own mode (Config3.DBF exclusive, the others shared).
    [[nodiscard]] dbf::OpenOutcome open();
    dbf::OpenMode ownMode() const { return m_mode; }

    /// Opens when closed; an open table is left as it is.
    [[nodiscard]] dbf::OpenOutcome openIfClosed();

private:
    dbf::OpenMode m_mode;
};

/// Config3.DBF: one row of installation settings, opened exclusively.
class ConfigTable : public SettingsTable
{
public:
    static constexpr QLatin1StringView FileName {"Config3.DBF"};
    /// The highest value OPENCNT N(10,0) holds.
    static constexpr qint64 MaxOpenCnt = 9'999'999'999;
    static QList<dbf::Field> schema();

    ConfigTable();

    QString config1() const { return asString(ConfigFields::Config1); }
    QString config2() const { return asString(ConfigFields::Config2); }
    QString config3() const { return asString(ConfigFields::Config3); }
    bool local() const { return asBool(ConfigFields::Local); }
    bool upload() const { return asBool(ConfigFields::Upload); }
    bool manifests() const { return asBool(ConfigFields::Manifests); }
    bool localDb() const { return asBool(ConfigFields::LocalDb); }
    bool remoteDb() const { return asBool(ConfigFields::RemoteDb); }
    bool userNames() const { return asBool(ConfigFields::UserNames); }
    bool delBatch() const { return asBool(ConfigFields::DelBatch); }
    bool inProcess() const { return asBool(ConfigFields::InProcess); }
    QString mstrPwd() const { return asString(ConfigFields::MstrPwd); }
    bool localLogin() const { return asBool(ConfigFields::LocalLogin); }
    QString mstrUser() const { return asString(ConfigFields::MstrUser); }
    QString firstDb() const { return asString(ConfigFields::FirstDb); }
    bool showLic() const { return asBool(ConfigFields::ShowLic); }
    qint64 openCnt() const { return asInteger(ConfigFields::OpenCnt); }

    /// Setters need edit() first and post() after, as any field.
    [[nodiscard]] dbf::Outcome setConfig1(const QString &v)
    {
        return setString(ConfigFields::Config1, v);
    }
    [[nodiscard]] dbf::Outcome setConfig2(const QString &v)
    {
        return setString(ConfigFields::Config2, v);
    }
    [[nodiscard]] dbf::Outcome setConfig3(const QString &v)
    {
        return setString(ConfigFields::Config3, v);
    }
    [[nodiscard]] dbf::Outcome setLocal(bool v) { return setBool(ConfigFields::Local, v); }
    [[nodiscard]] dbf::Outcome setUpload(bool v) { return setBool(ConfigFields::Upload, v); }
    [[nodiscard]] dbf::Outcome setManifests(bool v) { return setBool(ConfigFields::Manifests, v); }
    [[nodiscard]] dbf::Outcome setLocalDb(bool v) { return setBool(ConfigFields::LocalDb, v); }
    [[nodiscard]] dbf::Outcome setRemoteDb(bool v) { return setBool(ConfigFields::RemoteDb, v); }
    [[nodiscard]] dbf::Outcome setUserNames(bool v) { return setBool(ConfigFields::UserNames, v); }
    [[nodiscard]] dbf::Outcome setDelBatch(bool v) { return setBool(ConfigFields::DelBatch, v); }
    [[nodiscard]] dbf::Outcome setInProcess(bool v) { return setBool(ConfigFields::InProcess, v); }
    [[nodiscard]] dbf::Outcome setMstrPwd(const QString &v)
    {
        return setString(ConfigFields::MstrPwd, v);
    }
    [[nodiscard]] dbf::Outcome setLocalLogin(bool v)
    {
        return setBool(ConfigFields::LocalLogin, v);
    }
    [[nodiscard]] dbf::Outcome setMstrUser(const QString &v)
    {
        return setString(ConfigFields::MstrUser, v);
    }
    [[nodiscard]] dbf::Outcome setFirstDb(const QString &v)
    {
        return setString(ConfigFields::FirstDb, v);
    }
    [[nodiscard]] dbf::Outcome setShowLic(bool v) { return setBool(ConfigFields::ShowLic, v); }
    [[nodiscard]] dbf::Outcome setOpenCnt(qint64 v) { return setInteger(ConfigFields::OpenCnt, v); }

    /// The local edition has been set up on this computer: MSTRUSER and FIRSTDB both non-blank.
    bool isSetUp() const;
};

/// ExtraUsers.DBF: the local users, opened shared.
class ExtraUsersTable : public SettingsTable
{
public:
    static constexpr QLatin1StringView FileName {"ExtraUsers.DBF"};
    static QList<dbf::Field> schema();

    ExtraUsersTable();

    QString name() const { return asString(ExtraUsersFields::Name); }
    QString password() const { return asString(ExtraUsersFields::Password); }
    qint64 userNumber() const { return asInteger(ExtraUsersFields::UserNumber); }
    QDate deleteDate() const { return asDate(ExtraUsersFields::DeleteDate); }
    [[nodiscard]] dbf::Outcome setName(const QString &v)
    {
        return setString(ExtraUsersFields::Name, v);
    }
    [[nodiscard]] dbf::Outcome setPassword(const QString &v)
    {
        return setString(ExtraUsersFields::Password, v);
    }
    [[nodiscard]] dbf::Outcome setUserNumber(qint64 v)
    {
        return setInteger(ExtraUsersFields::UserNumber, v);
    }
    [[nodiscard]] dbf::Outcome setDeleteDate(const QDate &v)
    {
        return setDate(ExtraUsersFields::DeleteDate, v);
    }
};

/// dbaccess.DBF: which databases each local user may open, opened shared.
class DbAccessTable : public SettingsTable
{
public:
    static constexpr QLatin1StringView FileName {"dbaccess.DBF"};
    static QList<dbf::Field> schema();

    DbAccessTable();

    qint64 userNumber() const { return asInteger(DbAccessFields::UserNumber); }
    QString dbName() const { return asString(DbAccessFields::DbName); }
    QString dbFolder() const { return asString(DbAccessFields::DbFolder); }
    QDate deleteDate() const { return asDate(DbAccessFields::DeleteDate); }
    [[nodiscard]] dbf::Outcome setUserNumber(qint64 v)
    {
        return setInteger(DbAccessFields::UserNumber, v);
    }
    [[nodiscard]] dbf::Outcome setDbName(const QString &v)
    {
        return setString(DbAccessFields::DbName, v);
    }
    [[nodiscard]] dbf::Outcome setDbFolder(const QString &v)
    {
        return setString(DbAccessFields::DbFolder, v);
    }
    [[nodiscard]] dbf::Outcome setDeleteDate(const QDate &v)
    {
        return setDate(DbAccessFields::DeleteDate, v);
    }
};

/// LocalDb.DBF: the local databases made on this computer, opened shared.
class LocalDbTable : public SettingsTable
{
public:
    static constexpr QLatin1StringView FileName {"LocalDb.DBF"};
    static QList<dbf::Field> schema();

    LocalDbTable();

    QString dbName() const { return asString(LocalDbFields::DbName); }
    QString dbFolder() const { return asString(LocalDbFields::DbFolder); }
    QDate createDate() const { return asDate(LocalDbFields::CreateDate); }
    [[nodiscard]] dbf::Outcome setDbName(const QString &v)
    {
        return setString(LocalDbFields::DbName, v);
    }
    [[nodiscard]] dbf::Outcome setDbFolder(const QString &v)
    {
        return setString(LocalDbFields::DbFolder, v);
    }
    [[nodiscard]] dbf::Outcome setCreateDate(const QDate &v)
    {
        return setDate(LocalDbFields::CreateDate, v);
    }
};

/// The four table objects of the data module.
struct SettingsTables
{
    ConfigTable tConfig;
    DbAccessTable tDbAccess;
    ExtraUsersTable tExtraUsers;
    LocalDbTable tLocalDb;

    /// Closes each table when open and points it at the folder with the table key.
    void pointAt(const QString &folder);
    std::array<SettingsTable *, 4> all();
    /// The table named "Config3.DBF", "config3", "DBACCESS.dbf", ...; null when none.
    SettingsTable *find(QStringView name);
};

/// Makes the four tables in the folder: Config3.DBF with its one row (logicals false, OPENCNT 0,
/// so a first start with SHOWLIC set shows the agreement), the others empty. Refuses, making
/// nothing, when any of them exists; on a failure part-way the tables made are removed again.
[[nodiscard]] dbf::Outcome createSettingsTables(const QString &folder);

} // namespace vellix
