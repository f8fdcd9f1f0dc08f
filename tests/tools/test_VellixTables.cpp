#include "data/SettingsTables.h"

#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <memory>

using namespace vellix;
using vellix::test::runProgram;
using vellix::test::tablesExe;
using vellix::test::TempHome;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    for (const QString &name : QDir(dir).entryList({s("*.DBF")}, QDir::Files))
        m[name] = fileBytes(QDir(dir).filePath(name));
    return m;
}

class VellixTablesTest : public ::testing::Test
{
protected:
    TempHome home;
    QString dir() const { return home.path(); }

    void SetUp() override
    {
        const ToolRun r = tables({s("create"), dir()});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
};

TEST_F(VellixTablesTest, SetValuesAreEncipheredOnDiskAndDumpedBack)
{
    const QString secret = s("Hunter2-Secret");
    ToolRun r = tables({s("set"), dir(), s("Config3.DBF"), s("CONFIG2"), secret});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(fileBytes(home.file(s("Config3.DBF"))).contains(secret.toLatin1()));

    r = tables({s("dump"), dir(), s("config3")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(s("CONFIG1=\nCONFIG2=Hunter2-Secret\nCONFIG3=\nLOCAL=F\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith(s("SHOWLIC=F\nOPENCNT=0\n"))) << r.out.toStdString();
}

TEST_F(VellixTablesTest, AppendsRowsAndParsesEachType)
{
    const QList<QStringList> steps = {
        {s("NAME"), s("Ann Æsir"), s("--append")},
        {s("USERNUMBER"), s("1")},
        {s("DELETEDATE"), s("2024-02-29")},
        {s("NAME"), s("Bob"), s("--append")},
        {s("USERNUMBER"), s("2"), s("--row"), s("2")},
        {s("DELETEDATE"), s("12/31/2023"), s("--row"), s("2")},
        {s("DELETEDATE"), s(""), s("--row"), s("1")},
    };
    for (const QStringList &step : steps) {
        const ToolRun r = tables(QStringList {s("set"), dir(), s("EXTRAUSERS")} + step);
        ASSERT_EQ(r.code, 0) << step.join(u' ').toStdString() << ": " << r.err.toStdString();
    }
    const ToolRun r = tables({s("dump"), dir(), s("ExtraUsers.dbf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
        s("NAME=Ann Æsir\nPASSWORD=\nUSERNUMBER=1\nDELETEDATE=\n"
          "\n"
          "NAME=Bob\nPASSWORD=\nUSERNUMBER=2\nDELETEDATE=12/31/2023\n"));

    for (const char *value : {"T", "false", "1", "n", "Y", "0", "true"}) {
        ASSERT_EQ(tables({s("set"), dir(), s("Config3"), s("SHOWLIC"), s(value)}).code, 0) << value;
    }
    EXPECT_TRUE(tables({s("dump"), dir(), s("Config3")}).out.contains(s("\nSHOWLIC=T\n")));
}

TEST_F(VellixTablesTest, RefusalsExitNonZeroWithOneLineAndWriteNothing)
{
    ASSERT_EQ(tables({s("set"), dir(), s("Config3"), s("CONFIG1"), s("server")}).code, 0);
    const auto before = snapshot(dir());
    struct Case
    {
        QStringList args;
        const char *says;
    };
    const QString d = dir();
    const QList<Case> cases = {
        {{s("set"), d, s("Config4"), s("CONFIG1"), s("x")}, "unknown table Config4"},
        {{s("dump"), d, s("Users")}, "unknown table Users"},
        {{s("set"), d, s("Config3"), s("CONFIG9"), s("x")}, "no field CONFIG9"},
        {{s("set"), d, s("Config3"), s("CONFIG1"), QString(31, u'x')}, "at most 30 characters"},
        {{s("set"), d, s("Config3"), s("CONFIG1"), s("サーバー")}, "cannot hold the character"},
        {{s("set"), d, s("Config3"), s("OPENCNT"), s("12345678901")}, "cannot hold the number"},
        {{s("set"), d, s("Config3"), s("OPENCNT"), s("12a")}, "whole number"},
        {{s("set"), d, s("Config3"), s("LOCAL"), s("maybe")}, "takes T, F"},
        {{s("set"), d, s("LocalDb"), s("CREATEDATE"), s("2024-13-01"), s("--append")},
            "takes a date"},
        {{s("set"), d, s("Config3"), s("CONFIG1"), s("x"), s("--row"), s("2")}, "no record 2"},
        {{s("set"), d, s("Config3"), s("CONFIG1"), s("x"), s("--row"), s("1"), s("--append")},
            "cannot be used together"},
        {{s("create"), d}, "already exists"},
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
        EXPECT_EQ(snapshot(dir()), before);
    }
}

TEST_F(VellixTablesTest, RefusesTablesThatAreNotOurs)
{
    TempHome other;
    // A plain dBase file: the same layout without the cipher.
    QByteArray plain = fileBytes(home.file(s("LocalDb.DBF")));
    plain[15] = 0;
    QFile f(other.file(s("LocalDb.DBF")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(plain);
    f.close();
    QFile::copy(home.file(s("Config3.DBF")), other.file(s("Config3.DBF")));
    QFile::resize(other.file(s("Config3.DBF")), 100);

    ToolRun r = tables({s("dump"), other.path(), s("LocalDb")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(s("plain dBase table"))) << r.err.toStdString();
    r = tables({s("set"), other.path(), s("Config3"), s("CONFIG1"), s("x")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(s("cut short"))) << r.err.toStdString();
    r = tables({s("dump"), other.path(), s("dbaccess")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(s("does not exist"))) << r.err.toStdString();
}

TEST_F(VellixTablesTest, SecondProcessCannotOpenConfigWhileItIsHeld)
{
    ConfigTable held;
    held.pointAt(dir());
    ASSERT_TRUE(held.open().ok());
    const auto before = snapshot(dir());
    for (const QStringList &args :
        {QStringList {s("set"), dir(), s("Config3"), s("CONFIG1"), s("x")},
            QStringList {s("dump"), dir(), s("Config3")}}) {
        const ToolRun r = tables(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(s("Config3.DBF")) && r.err.contains(s("in use")))
            << r.err.toStdString();
    }
    EXPECT_EQ(snapshot(dir()), before);
    held.close();
    EXPECT_EQ(tables({s("set"), dir(), s("Config3"), s("CONFIG1"), s("x")}).code, 0);
}

TEST_F(VellixTablesTest, ConcurrentAppendsFromManyProcessesKeepEveryRow)
{
    // This process holds the table shared as well, as a window would.
    ExtraUsersTable users;
    users.pointAt(dir());
    ASSERT_TRUE(users.open().ok());

    constexpr int Writers = 8;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < Writers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(tablesExe(),
            {s("set"), dir(), s("ExtraUsers"), s("NAME"), s("user%1").arg(i), s("--append")});
        procs.push_back(std::move(p));
    }
    for (auto &p : procs) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }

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
    if (runProgram(s("unshare"), {s("-m"), s("true")}) != 0)
        GTEST_SKIP() << "no private mount namespace here";
    ASSERT_EQ(tables({s("set"), dir(), s("Config3"), s("CONFIG1"), s("server")}).code, 0);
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
    EXPECT_TRUE(r.out.startsWith(s("CONFIG1=server\n")));
    r = readOnly({s("set"), dir(), s("Config3"), s("CONFIG1"), s("other")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(s("cannot be written"))) << r.err.toStdString();
    EXPECT_EQ(snapshot(dir()), before);
}

} // namespace
