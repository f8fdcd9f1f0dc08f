/*
 * Drives the vellix-tables tool as a separate process against freshly created settings tables, and
 * checks what it writes through the program's own table classes. Each test starts from the tables
 * create makes; commands then set, append, delete, dump and list fields. For each refusal the
 * tests check the message, the exit code and, through snapshot, a folder left unchanged. Further
 * tests cover a table held open elsewhere, concurrent appends, a read-only mount and file modes.
 * They also check that any single changed byte, or a table written under a changed key, makes a
 * table refuse to open.
 */
#include "data/SettingsTables.h"

#include "tests/support/Tamper.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using namespace vellix;
using vellix::test::forEachChangedByte;
using vellix::test::runProgram;
using vellix::test::tablesExe;
using vellix::test::TempHome;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// An unreadable file gives an empty array here, not a marker text.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// code stays -1 until a run sets it; runProgram also gives -1 for a timeout or a crash.
struct ToolRun
{
    int code = -1;
    QString out;
    QString err;
};

ToolRun tables(const QStringList &args)
{
    ToolRun r;
    r.code = runProgram(tablesExe(), args, &r.out, &r.err);
    return r;
}

// Every table file of the folder, to show that a refusal wrote nothing.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> m;
    // Keyed by file name, so two snapshots compare equal only when the same tables exist with the
    // same bytes.
    for (const QString &name : QDir(dir).entryList({s("*.DBF")}, QDir::Files))
        m[name] = fileBytes(QDir(dir).filePath(name));
    return m;
}

// Keeps the permission bits only: a regular file with mode 0100600 gives 0600. Gives -1 when stat
// fails.
int modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

class VellixTablesTest : public ::testing::Test
{
protected:
    TempHome home;
    QString dir() const { return home.path(); }

    // The body runs only when create succeeded; a failing ASSERT in SetUp skips it.
    void SetUp() override
    {
        const ToolRun r = tables({s("create"), dir()});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }

    // Rows in every table, as an installation with local users has them.
    void fill()
    {
        const QString d = dir();
        const QList<QStringList> steps = {
            {s("Config3"), s("CONFIG1=pg:db,5432"), s("CONFIG2=host-secret"), s("LOCAL=T"),
                s("MSTRUSER=master"), s("MSTRPWD=master1"), s("FIRSTDB=Databases/Vellix"),
                s("OPENCNT=12")},
            {s("ExtraUsers"), s("--append"), s("NAME=master"), s("PASSWORD=master1"),
                s("USERNUMBER=1")},
            {s("ExtraUsers"), s("--append"), s("NAME=ann"), s("PASSWORD=secret"), s("USERNUMBER=2"),
                s("DELETEDATE=2024-01-31")},
            {s("dbaccess"), s("--append"), s("USERNUMBER=1"), s("DBNAME=Vellix"),
                s("DBFOLDER=Databases/Vellix")},
            {s("dbaccess"), s("--append"), s("USERNUMBER=2"), s("DBNAME=Vellix"),
                s("DBFOLDER=Databases/Vellix"), s("DELETEDATE=2024-01-31")},
            {s("LocalDb"), s("--append"), s("DBNAME=Vellix"), s("DBFOLDER=Databases/Vellix"),
                s("CREATEDATE=2024-01-02")},
            {s("LocalDb"), s("--append"), s("DBNAME=Old"), s("DBFOLDER=Databases/Old")},
        };
        for (const QStringList &step : steps) {
            const ToolRun r = tables(QStringList {s("set"), d} + step);
            ASSERT_EQ(r.code, 0) << step.join(u' ').toStdString() << ": " << r.err.toStdString();
        }
    }
};

TEST_F(VellixTablesTest, SetValuesAreEncipheredOnDiskAndDumpedBack)
{
    const QString secret = s("Hunter2-Secret");
    // The table is named with its extension here to show the tool accepts that form; the raw file
    // must not hold the value as plain text.
    ToolRun r = tables({s("set"), dir(), s("Config3.DBF"), s("CONFIG2=") + secret});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(fileBytes(home.file(s("Config3.DBF"))).contains(secret.toLatin1()));

    r = tables({s("dump"), dir(), s("config3")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // A fresh Config3 dumps its one row in field order, with unset text fields empty and LOCAL as
    // F.
    EXPECT_TRUE(
        r.out.startsWith(s("# row 1\nCONFIG1=\nCONFIG2=Hunter2-Secret\nCONFIG3=\nLOCAL=F\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(s("SHOWLIC=F\nOPENCNT=0\n"))) << r.out.toStdString();
}

TEST_F(VellixTablesTest, AppendsSetsAndDeletesRowsAndParsesEachType)
{
    // The steps append a row with an accented name, then one whose password holds '=' with
    // --append after the values. They then set row 2 with a lower-case field name and an
    // mm/dd/yyyy date, clear row 1's date, append a third row and delete it.
    const QList<QStringList> steps = {
        {s("set"), s("--append"), s("NAME=Ann Æsir"), s("USERNUMBER=1"),
            s("DELETEDATE=2024-02-29")},
        {s("set"), s("NAME=Bob"), s("PASSWORD=a=b"), s("--append")},
        {s("set"), s("--row"), s("2"), s("USERNUMBER=2"), s("deletedate=12/31/2023")},
        {s("set"), s("--row"), s("1"), s("DELETEDATE=")},
        {s("set"), s("--append"), s("NAME=Cy")},
        {s("delete"), s("--row"), s("3")},
    };
    // The folder and an upper-case table name go in after the command word, so table names must
    // match without regard to case.
    for (const QStringList &step : steps) {
        QStringList args = step;
        args.insert(1, dir());
        args.insert(2, s("EXTRAUSERS"));
        const ToolRun r = tables(args);
        ASSERT_EQ(r.code, 0) << step.join(u' ').toStdString() << ": " << r.err.toStdString();
    }
    const ToolRun r = tables({s("dump"), dir(), s("ExtraUsers.dbf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The dump still lists the deleted row, marked as deleted, and puts a blank line between rows.
    EXPECT_EQ(r.out,
        s("# row 1\nNAME=Ann Æsir\nPASSWORD=\nUSERNUMBER=1\nDELETEDATE=\n"
          "\n"
          "# row 2\nNAME=Bob\nPASSWORD=a=b\nUSERNUMBER=2\nDELETEDATE=12/31/2023\n"
          "\n"
          "# row 3 (deleted)\nNAME=Cy\nPASSWORD=\nUSERNUMBER=\nDELETEDATE=\n"));

    // The program skips a deleted row as it reads the users.
    ExtraUsersTable users;
    users.pointAt(dir());
    ASSERT_TRUE(users.open().ok());
    ASSERT_TRUE(users.goTo(3).ok());
    EXPECT_TRUE(users.isDeleted());

    // Each of these spellings must be accepted as a logical; only the last one, true, decides what
    // the dump shows.
    for (const char *value : {"T", "false", "1", "n", "Y", "0", "true"}) {
        ASSERT_EQ(tables({s("set"), dir(), s("Config3"), s("SHOWLIC=") + s(value)}).code, 0)
            << value;
    }
    EXPECT_TRUE(tables({s("dump"), dir(), s("Config3")}).out.contains(s("\nSHOWLIC=T\n")));
}

TEST_F(VellixTablesTest, SetChangesSeveralFieldsInOneWrite)
{
    // Reading back through ConfigTable checks the stored types, not just the text: the logical and
    // the number come back as such.
    const ToolRun r = tables({s("set"), dir(), s("Config3"), s("CONFIG1=pg:host,5432"),
        s("CONFIG2=pw"), s("LOCAL=T"), s("OPENCNT=7")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ConfigTable config;
    config.pointAt(dir());
    ASSERT_TRUE(config.open().ok());
    EXPECT_EQ(config.config1(), s("pg:host,5432"));
    EXPECT_EQ(config.config2(), s("pw"));
    EXPECT_TRUE(config.local());
    EXPECT_EQ(config.openCnt(), 7);
}

TEST_F(VellixTablesTest, FieldsListsEachTablesFieldsWithTypeAndWidth)
{
    // fields takes no folder and reads the layout only. Names are padded to ten characters and
    // types to nine, each followed by one space.
    ToolRun r = tables({s("fields"), s("ExtraUsers")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
        s("NAME       character 40\n"
          "PASSWORD   character 20\n"
          "USERNUMBER numeric   6\n"
          "DELETEDATE date      8\n"));
    SettingsTables all;
    // One output line per field, with the table's first field first, for every settings table.
    for (SettingsTable *t : all.all()) {
        r = tables({s("fields"), t->fileName()});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.count(u'\n'), t->fields().size());
        EXPECT_TRUE(r.out.startsWith(t->fields().first().name + u' '));
    }
    r = tables({s("fields"), s("Config3")});
    EXPECT_TRUE(r.out.contains(s("\nLOCAL      logical   1\n")));
    EXPECT_TRUE(r.out.endsWith(s("\nOPENCNT    numeric   10\n")));
}

TEST_F(VellixTablesTest, UsageShowsEveryCommandWithAnExample)
{
    const ToolRun r = tables({s("--help")});
    ASSERT_EQ(r.code, 0);
    for (const char *example : {"vellix-tables create /", "vellix-tables fields ",
             "vellix-tables dump /", "vellix-tables set /",
             "--append DBNAME=", "--row 2 DELETEDATE=", "vellix-tables delete /"}) {
        EXPECT_TRUE(r.out.contains(s(example))) << example;
    }
    // No arguments at all is a usage error: exit code 2, with the help text on standard error.
    const ToolRun bad = tables({});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains(r.out)) << "a usage error shows the same text";
}

TEST_F(VellixTablesTest, RefusalsNameTheRuleExitNonZeroAndWriteNothing)
{
    struct Case
    {
        QStringList args;
        const char *says;
    };
    const QString d = dir();
    // Config3 gets a value, and LocalDb gets two rows with the second deleted, so the row-count,
    // deleted-row and which-row refusals have something to refer to.
    ASSERT_EQ(tables({s("set"), d, s("Config3"), s("CONFIG1=server")}).code, 0);
    ASSERT_EQ(tables({s("set"), d, s("LocalDb"), s("--append"), s("DBNAME=one")}).code, 0);
    ASSERT_EQ(tables({s("set"), d, s("LocalDb"), s("--append"), s("DBNAME=two")}).code, 0);
    ASSERT_EQ(tables({s("delete"), d, s("LocalDb"), s("--row"), s("2")}).code, 0);
    const auto before = snapshot(dir());
    // Some cases mix a valid value with a bad one, such as CONFIG2=ok before a bad CONFIG1, to
    // show that nothing is written when any one value is refused. The 31-character value is one
    // more than CONFIG1's 30.
    const QList<Case> cases = {
        {{s("set"), d, s("Config4"), s("CONFIG1=x")}, "unknown table Config4"},
        {{s("dump"), d, s("Users")}, "unknown table Users"},
        {{s("fields"), s("Users")}, "unknown table Users"},
        {{s("set"), d, s("Config3"), s("CONFIG9=x")},
            "Config3.DBF has no field CONFIG9 (vellix-tables fields"},
        {{s("set"), d, s("Config3"), s("CONFIG1")}, "\"CONFIG1\" is not FIELD=VALUE"},
        {{s("set"), d, s("Config3"), s("CONFIG1"), s("x")}, "\"CONFIG1\" is not FIELD=VALUE"},
        {{s("set"), d, s("Config3"), s("=x")}, "\"=x\" is not FIELD=VALUE"},
        {{s("set"), d, s("Config3"), s("CONFIG1=a"), s("config1=b")}, "CONFIG1 is given twice"},
        {{s("set"), d, s("Config3"), s("CONFIG1=") + QString(31, u'x')},
            "CONFIG1 holds at most 30 characters; the value has 31"},
        {{s("set"), d, s("Config3"), s("CONFIG2=ok"), s("CONFIG1=サーバー")},
            "CONFIG1 cannot hold the character"},
        {{s("set"), d, s("Config3"), s("OPENCNT=12345678901")},
            "OPENCNT cannot hold the number 12345678901"},
        {{s("set"), d, s("Config3"), s("OPENCNT=12a")},
            "OPENCNT takes a whole number, not \"12a\""},
        {{s("set"), d, s("Config3"), s("LOCAL=maybe")}, "LOCAL takes T, F"},
        {{s("set"), d, s("LocalDb"), s("CREATEDATE=2024-13-01"), s("--append")},
            "CREATEDATE takes a date as yyyy-mm-dd or mm/dd/yyyy"},
        {{s("set"), d, s("Config3"), s("CONFIG1=x"), s("--row"), s("2")},
            "Config3.DBF has no row 2 (it has 1)"},
        {{s("set"), d, s("Config3"), s("--append"), s("CONFIG1=x")},
            "Config3.DBF keeps exactly one row"},
        {{s("set"), d, s("LocalDb"), s("DBNAME=x")},
            "LocalDb.DBF has 2 rows; say which one with --row N"},
        {{s("set"), d, s("ExtraUsers"), s("NAME=x")},
            "ExtraUsers.DBF has no rows; add one with --append"},
        {{s("set"), d, s("LocalDb"), s("--row"), s("2"), s("DBNAME=x")},
            "row 2 of LocalDb.DBF is deleted"},
        {{s("delete"), d, s("LocalDb"), s("--row"), s("2")}, "row 2 of LocalDb.DBF is deleted"},
        {{s("delete"), d, s("LocalDb"), s("--row"), s("3")}, "LocalDb.DBF has no row 3"},
        {{s("delete"), d, s("Config3"), s("--row"), s("1")}, "Config3.DBF keeps exactly one row"},
        {{s("delete"), d, s("LocalDb")}, "delete needs --row N"},
        {{s("set"), d, s("Config3"), s("CONFIG1=x"), s("--row"), s("1"), s("--append")},
            "--row and --append cannot be used together"},
        {{s("set"), d, s("Config3"), s("CONFIG1=x"), s("--row"), s("0")},
            "--row takes a row number from 1"},
        {{s("dump"), d, s("Config3"), s("--row"), s("1")}, "--row belongs to set and delete"},
        {{s("create"), d}, "Config3.DBF already exists"},
        {{s("frobnicate"), d}, "bad command"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ToolRun r = tables(c.args);
        EXPECT_NE(r.code, 0);
        EXPECT_TRUE(r.err.startsWith(s("vellix-tables: ")) && r.err.contains(s(c.says)))
            << r.err.toStdString();
        // Refusals say one line; usage errors add the usage text.
        if (r.code == 1) {
            EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        }
        // Checked after every case, so a refusal that wrote to any table fails at the case that
        // did it.
        EXPECT_EQ(snapshot(dir()), before);
    }
}

TEST_F(VellixTablesTest, RefusesTablesThatAreNotOurs)
{
    TempHome other;
    // A plain dBase file: the same layout without the cipher.
    QByteArray plain = fileBytes(home.file(s("LocalDb.DBF")));
    // In the dBase header, byte 15 is the encryption flag; clearing it gives the plain layout the
    // tool must name.
    plain[15] = 0;
    QFile f(other.file(s("LocalDb.DBF")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(plain);
    f.close();
    QFile::copy(home.file(s("Config3.DBF")), other.file(s("Config3.DBF")));
    // The copied Config3 is truncated, so set must refuse it as cut short rather than write to it.
    QFile::resize(other.file(s("Config3.DBF")), 100);

    ToolRun r = tables({s("dump"), other.path(), s("LocalDb")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(s("plain dBase table"))) << r.err.toStdString();
    r = tables({s("set"), other.path(), s("Config3"), s("CONFIG1=x")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(s("cut short"))) << r.err.toStdString();
    // No dbaccess table was put in the other folder.
    r = tables({s("dump"), other.path(), s("dbaccess")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(s("does not exist"))) << r.err.toStdString();
}

TEST_F(VellixTablesTest, SecondProcessCannotOpenConfigWhileItIsHeld)
{
    // held keeps Config3 open in this process. The tool, running in another process, must find it
    // in use both for set and for dump.
    ConfigTable held;
    held.pointAt(dir());
    ASSERT_TRUE(held.open().ok());
    const auto before = snapshot(dir());
    for (const QStringList &args : {QStringList {s("set"), dir(), s("Config3"), s("CONFIG1=x")},
             QStringList {s("dump"), dir(), s("Config3")}}) {
        const ToolRun r = tables(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(s("Config3.DBF")) && r.err.contains(s("in use")))
            << r.err.toStdString();
    }
    EXPECT_EQ(snapshot(dir()), before);
    // Once the table is released, the same set succeeds.
    held.close();
    EXPECT_EQ(tables({s("set"), dir(), s("Config3"), s("CONFIG1=x")}).code, 0);
}

TEST_F(VellixTablesTest, ConcurrentAppendsFromManyProcessesKeepEveryRow)
{
    // This process holds the table shared as well, as a window would.
    ExtraUsersTable users;
    users.pointAt(dir());
    ASSERT_TRUE(users.open().ok());

    // Eight tool processes append at once while this process holds the table; each must end up
    // with a row of its own.
    constexpr int Writers = 8;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < Writers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(tablesExe(),
            {s("set"), dir(), s("ExtraUsers"), s("NAME=user%1").arg(i), s("--append")});
        procs.push_back(std::move(p));
    }
    for (auto &p : procs) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }

    // Sorted before comparing, since the order of the appends is up to the scheduler. Exactly
    // eight rows named user0 to user7 show that no append overwrote another.
    ASSERT_TRUE(users.first().ok());
    ASSERT_EQ(users.recordCount(), Writers);
    QStringList names;
    for (; !users.eof(); (void)users.next())
        names << users.name();
    names.sort();
    QStringList expected;
    for (int i = 0; i < Writers; ++i)
        expected << s("user%1").arg(i);
    EXPECT_EQ(names, expected);
}

TEST_F(VellixTablesTest, ReadOnlyFolderIsReadButNeverWritten)
{
    // unshare -m true succeeding shows that private mount namespaces are available here; otherwise
    // the test is skipped.
    if (runProgram(s("unshare"), {s("-m"), s("true")}) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    ASSERT_EQ(tables({s("set"), dir(), s("Config3"), s("CONFIG1=server")}).code, 0);
    const auto before = snapshot(dir());
    // The folder is mounted read-only in a private namespace; the test runs as root, so file
    // modes would not stop a write.
    const QString script = s("mount --bind -o ro \"$1\" \"$1\" && shift && exec \"$@\"");
    const auto readOnly = [&](const QStringList &args) {
        ToolRun r;
        r.code = runProgram(s("unshare"),
            QStringList {s("-m"), s("sh"), s("-c"), script, s("sh"), dir(), tablesExe()} + args,
            &r.out, &r.err);
        return r;
    };
    ToolRun r = readOnly({s("dump"), dir(), s("Config3")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(s("# row 1\nCONFIG1=server\n")));
    // The snapshot is compared outside the namespace, where the folder was never read-only.
    r = readOnly({s("set"), dir(), s("Config3"), s("CONFIG1=other")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(s("cannot be written"))) << r.err.toStdString();
    EXPECT_EQ(snapshot(dir()), before);
}

// What the tables are for: a changed byte anywhere in any of them is never used.
TEST_F(VellixTablesTest, EveryChangedByteOfEachTableIsRefused)
{
    // fill gives every table rows, so changed bytes land in records as well as in headers.
    fill();
    SettingsTables set;
    set.pointAt(dir());
    for (SettingsTable *t : set.all()) {
        SCOPED_TRACE(t->fileName().toStdString());
        const QByteArray good = fileBytes(t->filePath());
        const QString refusal = s("Cannot open %1: ").arg(QDir::toNativeSeparators(t->filePath()));
        // Each variant of each byte must fail to open with the refusal text. If one opens, it is
        // closed so the next open is not in use, and the walk stops there.
        const int tried = forEachChangedByte(t->filePath(), [&](qsizetype at, char changed) {
            const dbf::OpenOutcome o = t->open();
            EXPECT_FALSE(o.ok()) << "byte " << at << " set to " << int(changed);
            EXPECT_TRUE(o.message.startsWith(refusal)) << at << ": " << o.message.toStdString();
            if (o.ok())
                t->close();
            return !o.ok();
        });
        // Every byte gives at least nine changed files: eight bit flips and the inverse. More than
        // nine per byte shows the walk reached the end of the file.
        EXPECT_GT(tried, 9 * good.size());
        // forEachChangedByte puts every byte back, so the table opens again as the tool wrote it.
        ASSERT_TRUE(t->open().ok()) << "the table as the tool wrote it opens";
        t->close();
    }

    // The tool refuses a changed table as the program does, and changes nothing.
    QByteArray users = fileBytes(home.file(s("ExtraUsers.DBF")));
    // One bit is flipped near the end of the file and the whole file is rewritten; both dump and
    // set must refuse it.
    users[users.size() - 40] = char(users[users.size() - 40] ^ 0x20);
    QFile f(home.file(s("ExtraUsers.DBF")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(users), users.size());
    f.close();
    for (const QStringList &args : {QStringList {s("dump"), dir(), s("ExtraUsers")},
             QStringList {s("set"), dir(), s("ExtraUsers"), s("--row"), s("1"), s("NAME=x")}}) {
        const ToolRun r = tables(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(s("Cannot open"))) << r.err.toStdString();
    }
    // The refused set left the file exactly as this test wrote it.
    EXPECT_EQ(fileBytes(home.file(s("ExtraUsers.DBF"))), users);
}

TEST_F(VellixTablesTest, ATableWrittenUnderAChangedKeyIsRefused)
{
    SettingsTables set;
    TempHome other;
    set.pointAt(other.path());
    // Each key byte in turn gets its low bit flipped. A table created under that key must open as
    // WrongKey, not with some other failure.
    const QByteArray key = tableKey();
    for (SettingsTable *t : set.all()) {
        for (qsizetype i = 0; i < key.size(); ++i) {
            SCOPED_TRACE(t->fileName().toStdString() + " key byte " + std::to_string(i));
            QByteArray changed = key;
            changed[i] = char(changed[i] ^ 0x01);
            dbf::DbfTable w;
            ASSERT_TRUE(w.setFolder(other.path()).ok());
            ASSERT_TRUE(w.setFileName(t->fileName()).ok());
            ASSERT_TRUE(w.setKey(changed).ok());
            ASSERT_TRUE(w.setFields(t->fields()).ok());
            ASSERT_TRUE(w.create().ok());
            const dbf::OpenOutcome o = t->open();
            EXPECT_EQ(o.result, dbf::OpenResult::WrongKey) << o.message.toStdString();
            // Removed each time, so the next create starts with no file there.
            ASSERT_TRUE(QFile::remove(t->filePath()));
        }
    }
}

// The key is put together at run time: no string of the program files is the key.
TEST(VellixTablesProgram, TheTableKeyIsNoStringOfTheProgramFiles)
{
    // Neither built program may hold the key bytes in one run; the size check shows that real
    // executables were read.
    for (const QString &exe : {tablesExe(), vellix::test::vellixExe()}) {
        const QByteArray program = fileBytes(exe);
        ASSERT_GT(program.size(), 100000) << exe.toStdString();
        EXPECT_FALSE(program.contains(tableKey())) << exe.toStdString();
    }
}

TEST_F(VellixTablesTest, TablesAreReadableByTheirOwnerOnly)
{
    SettingsTables set;
    set.pointAt(dir());
    // Every table that create wrote is readable and writable by its owner only.
    for (SettingsTable *t : set.all())
        EXPECT_EQ(modeOf(t->filePath()), 0600) << t->fileName().toStdString();
    // A table opened up by hand is narrowed again by the next write.
    const QString config = home.file(s("Config3.DBF"));
    // Widened by hand to 0644; the next set must narrow it back to 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(config).constData(), 0644), 0);
    ASSERT_EQ(tables({s("set"), dir(), s("Config3"), s("CONFIG2=secret")}).code, 0);
    EXPECT_EQ(modeOf(config), 0600);
}

} // namespace
