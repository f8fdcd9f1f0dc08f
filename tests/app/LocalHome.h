/*
 * Builds a local-edition program folder inside a TempHome. Its settings tables are created with
 * the config row's LOCAL flag set, a LoginState points at the folder, and SettingsTables is aimed
 * at it. Each writer opens a table by pointing it at the folder, edits or appends a row, and sets
 * fields in a chain where the first failed outcome skips the rest and the post. The readers hand
 * back rows through the local:: readers. makeDatabase creates a database folder with a new store
 * and can seed page rows over its own SQLite connection. TrashInTemp points HOME and XDG_DATA_HOME
 * into the temporary folder while it lives and restores them afterwards.
 */
#pragma once

// A local-edition program folder for tests: the four settings tables with LOCAL set, a login
// state pointing at it, and helpers that read and write the tables the way an installation
// would. Everything lives in a temporary folder.

#include "app/LocalEditionData.h"
#include "data/LocalStore.h"
#include "data/LoginState.h"
#include "data/SettingsTables.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <functional>

namespace vellix::test {

using namespace Qt::StringLiterals;

inline QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// When the config table will not open, the snapshot keeps these defaults: empty strings and setUp
// false.
struct ConfigSnapshot
{
    QString mstrUser;
    QString mstrPwd;
    QString firstDb;
    bool setUp = false;
};

class LocalHome
{
public:
    // The tables must exist before editConfig opens the config table. An EXPECT is used because
    // gtest's ASSERT needs a void function, so a failed create is recorded and the constructor
    // carries on.
    LocalHome()
    {
        const dbf::Outcome made = createSettingsTables(home.path());
        EXPECT_TRUE(made.ok()) << made.message.toStdString();
        // The lambda returns setLocal's outcome, so a failed set stops the post.
        editConfig([](ConfigTable &t) { return t.setLocal(true); });
        state.ProgramFolder = home.path();
        state.ProgramFolderWritable = true;
        state.LocalEdition = true;
        tables.pointAt(home.path());
    }

    QString path(const QString &relative) const { return QDir(home.path()).filePath(relative); }

    // Each step runs only if the one before succeeded. An ASSERT here returns from this helper
    // alone, not from the calling test.
    void editConfig(const std::function<dbf::Outcome(ConfigTable &)> &change)
    {
        ConfigTable t;
        t.pointAt(home.path());
        const dbf::OpenOutcome opened = t.open();
        ASSERT_TRUE(opened.ok()) << opened.message.toStdString();
        dbf::Outcome o = t.edit();
        if (o.ok())
            o = change(t);
        if (o.ok())
            o = t.post();
        ASSERT_TRUE(o.ok()) << o.message.toStdString();
        t.close();
    }

    void setMaster(const QString &name, const QString &password, const QString &firstDb)
    {
        editConfig([&](ConfigTable &t) {
            dbf::Outcome o = t.setMstrUser(name);
            if (o.ok())
                o = t.setMstrPwd(password);
            if (o.ok())
                o = t.setFirstDb(firstDb);
            return o;
        });
    }

    ConfigSnapshot config() const
    {
        ConfigTable t;
        t.pointAt(home.path());
        ConfigSnapshot c;
        if (!t.open().ok())
            return c;
        // Filled by aggregate assignment, so the values must follow the struct's field order.
        c = {t.mstrUser(), t.mstrPwd(), t.firstDb(), t.isSetUp()};
        t.close();
        return c;
    }

    // deleted defaults to a null QDate, which is passed to setDeleteDate unchanged.
    void addUser(const QString &name, const QString &password, qint64 number, QDate deleted = {})
    {
        ExtraUsersTable t;
        t.pointAt(home.path());
        ASSERT_TRUE(t.open().ok());
        dbf::Outcome o = t.append();
        if (o.ok())
            o = t.setName(name);
        if (o.ok())
            o = t.setPassword(password);
        if (o.ok())
            o = t.setUserNumber(number);
        if (o.ok())
            o = t.setDeleteDate(deleted);
        if (o.ok())
            o = t.post();
        ASSERT_TRUE(o.ok()) << o.message.toStdString();
    }

    void addAccess(qint64 number, const QString &dbName, const QString &folder, QDate deleted = {})
    {
        DbAccessTable t;
        t.pointAt(home.path());
        ASSERT_TRUE(t.open().ok());
        dbf::Outcome o = t.append();
        if (o.ok())
            o = t.setUserNumber(number);
        if (o.ok())
            o = t.setDbName(dbName);
        if (o.ok())
            o = t.setDbFolder(folder);
        if (o.ok())
            o = t.setDeleteDate(deleted);
        if (o.ok())
            o = t.post();
        ASSERT_TRUE(o.ok()) << o.message.toStdString();
    }

    void addLocalDb(const QString &dbName, const QString &folder, QDate created)
    {
        LocalDbTable t;
        t.pointAt(home.path());
        ASSERT_TRUE(t.open().ok());
        dbf::Outcome o = t.append();
        if (o.ok())
            o = t.setDbName(dbName);
        if (o.ok())
            o = t.setDbFolder(folder);
        if (o.ok())
            o = t.setCreateDate(created);
        if (o.ok())
            o = t.post();
        ASSERT_TRUE(o.ok()) << o.message.toStdString();
    }

    QList<local::LocalUserRow> users() const
    {
        ExtraUsersTable t;
        t.pointAt(home.path());
        EXPECT_TRUE(t.open().ok());
        // A failed open is only an EXPECT, so the reader still runs and its rows are returned.
        return local::readLocalUsers(t).rows;
    }
    QList<local::DbAccessRow> access() const
    {
        DbAccessTable t;
        t.pointAt(home.path());
        EXPECT_TRUE(t.open().ok());
        return local::readDbAccess(t).rows;
    }
    QList<local::LocalDbRow> databases() const
    {
        LocalDbTable t;
        t.pointAt(home.path());
        EXPECT_TRUE(t.open().ok());
        return local::readLocalDbs(t).rows;
    }

    /// Makes Databases/<name> with an empty store and returns its absolute path.
    QString makeDatabase(const QString &name, int pages = 0) const
    {
        // cleanPath removes the doubled or trailing separators a name could bring into the folder
        // path.
        const QString folder = QDir::cleanPath(path(u"Databases/"_s + name));
        EXPECT_TRUE(QDir().mkpath(folder));
        const CreateDbResult made = CreateNewDb(true, folder, name);
        EXPECT_TRUE(made.ok()) << made.errorText().toStdString();
        if (pages > 0)
            addPages(folder, pages);
        return folder;
    }

    static void addPages(const QString &folder, int pages)
    {
        // The connection name is fixed, so calls must not overlap; each call removes it before
        // returning.
        const QString connection = u"test-pages"_s;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
            db.setDatabaseName(QDir(folder).filePath(localStoreFileName()));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            // The recursive CTE counts from 1 to the bound value. For pages = 3 it inserts
            // PageNumber 1, 2 and 3, all with the same TiffName.
            q.prepare(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                      "n WHERE i < ?) INSERT INTO DocText (PageNumber, TiffName) "
                      "SELECT i, 'D00001' FROM n"_s);
            q.addBindValue(pages);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            q.finish();
            db.close();
        }
        // Called after the inner scope, once the QSqlDatabase and QSqlQuery handles are gone,
        // since Qt warns when a connection is removed while still in use.
        QSqlDatabase::removeDatabase(connection);
    }

    TempHome home;
    LoginState state;
    SettingsTables tables;
};

/// The desktop trash goes into the test's own folder while this lives.
class TrashInTemp
{
public:
    // The old values are read before anything is overwritten; qgetenv gives a null array for a
    // variable that is unset.
    explicit TrashInTemp(const TempHome &home)
        : m_oldHome(qgetenv("HOME"))
        , m_oldData(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.file(u"trash-data"_s)));
    }
    ~TrashInTemp()
    {
        qputenv("HOME", m_oldHome);
        // A variable that was absent is unset again rather than written back as an empty value.
        if (m_oldData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldData);
    }
    // Copying is disabled so the environment is restored exactly once.
    TrashInTemp(const TrashInTemp &) = delete;
    TrashInTemp &operator=(const TrashInTemp &) = delete;

private:
    QByteArray m_oldHome, m_oldData;
};

} // namespace vellix::test
