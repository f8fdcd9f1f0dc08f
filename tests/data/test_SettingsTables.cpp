/*
 * Tests the four settings tables that createSettingsTables builds in a folder and that the typed
 * table classes open, edit and find. Each layout is checked by reopening the file with a bare
 * DbfTable and comparing it against a field list written out by hand, so a layout change in the
 * code fails against fixed expectations. Further tests cover refusal to create over an existing
 * table and the set-up rule. They also check accessor round trips with their range and width
 * limits, repointing to another folder, and the exclusive opening of Config3 beside the shared
 * opening of the others.
 */
#include "data/SettingsTables.h"

#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vellix;
using dbf::Field;
using dbf::OpenMode;
using dbf::OpenResult;
using vellix::test::TempHome;

namespace {

// Reads the whole file, or returns an empty array if it cannot be opened, so before-and-after
// comparisons also work on a missing file.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a QString from Latin-1 text; every name and value passed here is plain ASCII.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The layouts the installed tables have, written out independently of the code under test.
struct Expected
{
    const char *fileName;
    QList<Field> fields;
    // Record count right after creation: Config3 starts with one record, the other three empty.
    int rows;
};

QList<Expected> expectedTables()
{
    // Short builders for the four field kinds; the width argument is the width the file must
    // declare for that field.
    const auto C = [](const char *n, int w) { return Field::character(s(n), w); };
    const auto L = [](const char *n) { return Field::logical(s(n)); };
    const auto N = [](const char *n, int w) { return Field::numeric(s(n), w); };
    const auto D = [](const char *n) { return Field::date(s(n)); };
    return {
        {"Config3.DBF",
            {C("CONFIG1", 30), C("CONFIG2", 30), C("CONFIG3", 30), L("LOCAL"), L("UPLOAD"),
                L("MANIFESTS"), L("LOCALDB"), L("REMOTEDB"), L("USERNAMES"), L("DELBATCH"),
                L("INPROCESS"), C("MSTRPWD", 20), L("LOCALLOGIN"), C("MSTRUSER", 30),
                C("FIRSTDB", 50), L("SHOWLIC"), N("OPENCNT", 10)},
            1},
        {"ExtraUsers.DBF", {C("NAME", 40), C("PASSWORD", 20), N("USERNUMBER", 6), D("DELETEDATE")},
            0},
        {"dbaccess.DBF", {N("USERNUMBER", 6), C("DBNAME", 30), C("DBFOLDER", 80), D("DELETEDATE")},
            0},
        {"LocalDb.DBF", {C("DBNAME", 30), C("DBFOLDER", 80), D("CREATEDATE")}, 0},
    };
}

TEST(SettingsTables, CreatesTheFourTablesWithTheirLayouts)
{
    TempHome home;
    ASSERT_TRUE(createSettingsTables(home.path()).ok());
    for (const Expected &e : expectedTables()) {
        SCOPED_TRACE(e.fileName);
        dbf::DbfTable t; // no field list: reads whatever layout the file has
        ASSERT_TRUE(t.setFolder(home.path()).ok());
        ASSERT_TRUE(t.setFileName(s(e.fileName)).ok());
        ASSERT_TRUE(t.setKey(tableKey()).ok());
        ASSERT_TRUE(t.open(OpenMode::Shared).ok());
        EXPECT_EQ(t.fields(), e.fields);
        EXPECT_EQ(t.recordCount(), e.rows);
    }

    SettingsTables tables;
    tables.pointAt(home.path());
    ASSERT_TRUE(tables.tConfig.open().ok());
    EXPECT_EQ(tables.tConfig.openCnt(), 0);
    // The created record stores 0 in OPENCNT rather than leaving the field blank.
    EXPECT_FALSE(tables.tConfig.isBlank(ConfigFields::OpenCnt));
    EXPECT_FALSE(tables.tConfig.showLic());
    EXPECT_FALSE(tables.tConfig.local());
    EXPECT_FALSE(tables.tConfig.isSetUp());
    EXPECT_EQ(tableKey().size(), 16);
}

TEST(SettingsTables, CreateRefusesWhenAnyTableExists)
{
    TempHome home;
    ExtraUsersTable existing;
    existing.pointAt(home.path());
    ASSERT_TRUE(existing.create().ok());
    const QByteArray before = fileBytes(existing.filePath());

    // Only ExtraUsers exists; the call must report Exists naming that file, leave its bytes
    // unchanged and create none of the other three, so nothing is written when any one table is
    // present.
    const dbf::Outcome o = createSettingsTables(home.path());
    EXPECT_EQ(o.status, dbf::Status::Exists);
    EXPECT_TRUE(o.message.contains(s("ExtraUsers.DBF"))) << o.message.toStdString();
    EXPECT_EQ(fileBytes(existing.filePath()), before);
    for (const char *other : {"Config3.DBF", "dbaccess.DBF", "LocalDb.DBF"})
        EXPECT_FALSE(QFile::exists(home.file(s(other)))) << other;
}

TEST(SettingsTables, SetUpMeansMasterUserAndFirstDatabase)
{
    struct Case
    {
        const char *user;
        const char *firstDb;
        bool setUp;
    };
    // Set-up needs both MSTRUSER and FIRSTDB to hold more than blanks; a value of only spaces
    // counts as empty, and each case varies one side.
    const Case cases[] = {
        {"", "", false},
        {"master", "", false},
        {"", "/opt/vellix/Databases/Vellix/", false},
        {"   ", "/x", false},
        {"master", "   ", false},
        {"master", "/opt/vellix/Databases/Vellix/", true},
    };
    TempHome home;
    ASSERT_TRUE(createSettingsTables(home.path()).ok());
    ConfigTable config;
    config.pointAt(home.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.user) + "|" + c.firstDb);
        ASSERT_TRUE(config.open().ok());
        ASSERT_TRUE(config.edit().ok());
        ASSERT_TRUE(config.setMstrUser(s(c.user)).ok());
        ASSERT_TRUE(config.setFirstDb(s(c.firstDb)).ok());
        ASSERT_TRUE(config.post().ok());
        // Closing and reopening makes isSetUp look at what was stored, not at what was just
        // assigned.
        config.close();
        ASSERT_TRUE(config.open().ok());
        EXPECT_EQ(config.isSetUp(), c.setUp);
        config.close();
    }
}

TEST(SettingsTables, ConfigFieldsRoundTripThroughTheirAccessors)
{
    TempHome home;
    ASSERT_TRUE(createSettingsTables(home.path()).ok());
    {
        SettingsTables tables;
        tables.pointAt(home.path());
        ConfigTable &c = tables.tConfig;
        ASSERT_TRUE(c.open().ok());
        ASSERT_TRUE(c.edit().ok());
        // Every valid setter must succeed before post; the two rejected calls afterwards show the
        // limits: MaxOpenCnt is the largest count accepted, and CONFIG1 takes at most its 30
        // characters.
        for (const dbf::Outcome &o :
            {c.setConfig1(s("db.example.net,1433")), c.setConfig2(s("pw")), c.setConfig3(s("arch")),
                c.setLocal(true), c.setUpload(true), c.setManifests(false), c.setLocalDb(true),
                c.setRemoteDb(false), c.setUserNames(true), c.setDelBatch(true),
                c.setInProcess(false), c.setMstrPwd(s(" sec ret")), c.setLocalLogin(true),
                c.setMstrUser(s("Master")), c.setFirstDb(s("/p/Databases/Vellix/")),
                c.setShowLic(true), c.setOpenCnt(ConfigTable::MaxOpenCnt)})
            ASSERT_TRUE(o.ok()) << o.message.toStdString();
        EXPECT_EQ(c.setOpenCnt(ConfigTable::MaxOpenCnt + 1).status, dbf::Status::OutOfRange);
        EXPECT_EQ(c.setConfig1(QString(31, u'x')).status, dbf::Status::TooLong);
        ASSERT_TRUE(c.post().ok());
    }
    // The SettingsTables object above has been destroyed, and a fresh ConfigTable reads the values
    // back from the file.
    ConfigTable c;
    c.pointAt(home.path());
    ASSERT_TRUE(c.open().ok());
    EXPECT_EQ(c.config1(), s("db.example.net,1433"));
    EXPECT_EQ(c.config2(), s("pw"));
    EXPECT_EQ(c.config3(), s("arch"));
    EXPECT_EQ((std::array {c.local(), c.upload(), c.manifests(), c.localDb(), c.remoteDb(),
                  c.userNames(), c.delBatch(), c.inProcess(), c.localLogin(), c.showLic()}),
        (std::array {true, true, false, true, false, true, true, false, true, true}));
    EXPECT_EQ(c.mstrPwd(), s(" sec ret")) << "leading blanks of a password are kept";
    EXPECT_EQ(c.mstrUser(), s("Master"));
    EXPECT_EQ(c.firstDb(), s("/p/Databases/Vellix/"));
    EXPECT_EQ(c.openCnt(), ConfigTable::MaxOpenCnt);
    EXPECT_TRUE(c.isSetUp());
}

TEST(SettingsTables, PointAtClosesAndMovesToTheNewFolder)
{
    TempHome a, b;
    // Each folder gets its own CONFIG1 value, so the reads below show which folder's file is open.
    for (const TempHome *h : {&a, &b}) {
        ASSERT_TRUE(createSettingsTables(h->path()).ok());
        ConfigTable c;
        c.pointAt(h->path());
        ASSERT_TRUE(c.open().ok());
        ASSERT_TRUE(c.edit().ok());
        ASSERT_TRUE(c.setConfig1(h == &a ? s("server-a") : s("server-b")).ok());
        ASSERT_TRUE(c.post().ok());
    }
    SettingsTables tables;
    tables.pointAt(a.path());
    ASSERT_TRUE(tables.tConfig.open().ok());
    ASSERT_TRUE(tables.tExtraUsers.open().ok());
    EXPECT_EQ(tables.tConfig.config1(), s("server-a"));

    // Repointing closes every open table, here with a trailing slash on the folder, and the next
    // open reads the other folder's file.
    tables.pointAt(b.path() + u'/');
    EXPECT_FALSE(tables.tConfig.isOpen());
    EXPECT_FALSE(tables.tExtraUsers.isOpen());
    ASSERT_TRUE(tables.tConfig.open().ok());
    EXPECT_EQ(tables.tConfig.config1(), s("server-b"));
}

TEST(SettingsTables, ConfigIsExclusiveTheOthersShared)
{
    TempHome home;
    ASSERT_TRUE(createSettingsTables(home.path()).ok());
    SettingsTables one, two;
    one.pointAt(home.path());
    two.pointAt(home.path());
    ASSERT_TRUE(one.tConfig.open().ok());
    // The first set holds Config3 exclusively, so the second set's open reports InUse.
    EXPECT_EQ(two.tConfig.open().result, OpenResult::InUse);
    for (auto [x, y] :
        {std::pair<SettingsTable *, SettingsTable *> {&one.tExtraUsers, &two.tExtraUsers},
            {&one.tDbAccess, &two.tDbAccess}, {&one.tLocalDb, &two.tLocalDb}}) {
        SCOPED_TRACE(x->fileName().toStdString());
        EXPECT_EQ(x->ownMode(), OpenMode::Shared);
        ASSERT_TRUE(x->open().ok());
        ASSERT_TRUE(y->open().ok());
        // openIfClosed on a table that is already open succeeds as well.
        ASSERT_TRUE(y->openIfClosed().ok());
    }
}

TEST(SettingsTables, FindsTablesByNameWithOrWithoutExtension)
{
    SettingsTables tables;
    // Lookup ignores case and accepts the name with or without the .DBF extension; it needs no
    // pointAt first.
    EXPECT_EQ(tables.find(u"Config3.DBF"), &tables.tConfig);
    EXPECT_EQ(tables.find(u"config3"), &tables.tConfig);
    EXPECT_EQ(tables.find(u"EXTRAUSERS.dbf"), &tables.tExtraUsers);
    EXPECT_EQ(tables.find(u"DbAccess"), &tables.tDbAccess);
    EXPECT_EQ(tables.find(u"localdb.DBF"), &tables.tLocalDb);
    // A partial extension or an unknown name gives nullptr.
    EXPECT_EQ(tables.find(u"Config3.DB"), nullptr);
    EXPECT_EQ(tables.find(u"Users"), nullptr);
}

} // namespace
