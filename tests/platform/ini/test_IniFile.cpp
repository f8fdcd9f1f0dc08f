/*
 * Checks IniFile against real files in a temporary folder. It covers what missing, hand-written
 * and odd files read as, the exact bytes each write leaves, and how failed writes and file
 * permissions are handled. Every IniFile comes from the fixture's open, which routes write-failure
 * messages into reported so tests can count them. The expected texts show each write changing only
 * the line it concerns and keeping every other byte of the file.
 */
#include "platform/ini/IniFile.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

using namespace vellix;
using vellix::test::TempHome;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A failed read gives a marker text instead of an empty array, so a vanished file does not
    // pass as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

QString s(const char *text)
{
    // Lets tests spell non-ASCII section, key and value texts as UTF-8 literals.
    return QString::fromUtf8(text);
}

struct Fixture : ::testing::Test
{
    TempHome home;
    QString path = home.file(u"Vellix.ini"_s);
    QStringList reported;

    IniFile open()
    {
        IniFile ini(path);
        // Each IniFile gets its own handler appending to reported; the tests count its entries to
        // see how often a failure is reported.
        ini.setWriteFailureHandler([this](const QString &m) { reported << m; });
        return ini;
    }
};

using IniFileTest = Fixture;

TEST_F(IniFileTest, MissingFileReadsDefaults)
{
    IniFile ini = open();
    EXPECT_FALSE(ini.valueExists(s("Server"), s("TimeOut")));
    // Every reader falls back to its default when the value is absent.
    EXPECT_EQ(ini.readInteger(s("Server"), s("TimeOut"), 20), 20);
    EXPECT_TRUE(ini.readBool(s("MenuItems"), s("Hide"), true));
    EXPECT_EQ(ini.readString(s("Defaults"), s("UserName"), s("x")), s("x"));
    EXPECT_EQ(ini.readFloat(s("A"), s("F"), 2.5), 2.5);
    EXPECT_FALSE(QFile::exists(path)) << "reading must not create the file";
}

TEST_F(IniFileTest, FreshFileHoldsPlainLinesAndReadsBack)
{
    IniFile ini = open();
    ASSERT_TRUE(ini.writeInteger(s("Server"), s("TimeOut"), -20));
    ASSERT_TRUE(ini.writeBool(s("Form"), s("Maximized"), true));
    ASSERT_TRUE(ini.writeBool(s("Form"), s("Small"), false));
    ASSERT_TRUE(ini.writeString(s("Defaults"), s("UserName"), s("bob@example.com")));
    ASSERT_TRUE(ini.writeString(s("Defaults"), s("Empty"), QString()));
    ASSERT_TRUE(ini.writeFloat(s("Split"), s("Ratio"), 0.1));
    ASSERT_TRUE(ini.writeFloat(s("Split"), s("Big"), 1e20));
    ASSERT_TRUE(ini.writeString(s("Names"), s("Latin"), s("Zoë ✓")));

    // Sections appear in the order they were first written, with a blank line between them and
    // none after the last. Booleans are stored as 1 and 0, floats in short form such as 0.1 and
    // 1e+20, and texts as UTF-8.
    EXPECT_EQ(readAll(path),
        "[Server]\nTimeOut=-20\n\n"
        "[Form]\nMaximized=1\nSmall=0\n\n"
        "[Defaults]\nUserName=bob@example.com\nEmpty=\n\n"
        "[Split]\nRatio=0.1\nBig=1e+20\n\n"
        "[Names]\nLatin=Zo\xC3\xAB \xE2\x9C\x93\n");

    EXPECT_EQ(ini.readInteger(s("Server"), s("TimeOut"), 0), -20);
    EXPECT_TRUE(ini.readBool(s("Form"), s("Maximized"), false));
    EXPECT_FALSE(ini.readBool(s("Form"), s("Small"), true));
    // An empty value still exists and reads as empty, not as the default.
    EXPECT_TRUE(ini.valueExists(s("Defaults"), s("Empty")));
    EXPECT_EQ(ini.readString(s("Defaults"), s("Empty"), s("default")), QString());
    EXPECT_EQ(ini.readFloat(s("Split"), s("Ratio"), 0), 0.1);
    EXPECT_EQ(ini.readFloat(s("Split"), s("Big"), 0), 1e20);
    EXPECT_EQ(ini.readString(s("Names"), s("Latin")), s("Zoë ✓"));
    EXPECT_TRUE(reported.isEmpty());
}

// How stored texts read as each type.
TEST_F(IniFileTest, StoredTextsReadAsTypes)
{
    writeAll(path,
        "[N]\n"
        "plain=42\nblanks=  42  \nsigned=-7\nplus=+7\nword=abc\nempty=\nfrac=2.5\n"
        "big=2147483648\nhex=0x10\ntwo=2\nzero=0\ntrue=true\n"
        "dot=1.25\ncomma=1,25\nexp=1e-3\nbad=1.2.3\nboth=1,000.5\n");
    IniFile ini = open();
    const QString n = s("N");

    struct IntCase
    {
        const char *key;
        int expected;
    };
    // Integers may carry blanks and a sign. Words, empty values, fractions, hex and 2147483648,
    // one past the int range, all give the default 99.
    for (const IntCase &c : {IntCase {"plain", 42}, {"blanks", 42}, {"signed", -7}, {"plus", 7},
             {"word", 99}, {"empty", 99}, {"frac", 99}, {"big", 99}, {"hex", 99}})
        EXPECT_EQ(ini.readInteger(n, s(c.key), 99), c.expected) << c.key;

    struct BoolCase
    {
        const char *key;
        bool def;
        bool expected;
    };
    // Any integer other than 0 reads as true, even -7, and 0 reads as false. Texts that are not
    // integers, true included, give the default.
    for (const BoolCase &c :
        {BoolCase {"two", false, true}, {"signed", false, true}, {"zero", true, false},
            {"true", false, false}, {"word", true, true}, {"empty", true, true}})
        EXPECT_EQ(ini.readBool(n, s(c.key), c.def), c.expected) << c.key;

    struct FloatCase
    {
        const char *key;
        double expected;
    };
    // Either a dot or a comma works as the decimal sign, and exponents are read. Two separators,
    // words and empty values give the default.
    for (const FloatCase &c : {FloatCase {"dot", 1.25}, {"comma", 1.25}, {"exp", 0.001},
             {"plain", 42.0}, {"bad", -1.0}, {"both", -1.0}, {"word", -1.0}, {"empty", -1.0}})
        EXPECT_EQ(ini.readFloat(n, s(c.key), -1.0), c.expected) << c.key;
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndFirstMatchWins)
{
    writeAll(path,
        "Orphan=1\n"
        "[server]\n"
        "TIMEOUT = 30\n"
        "timeout=31\n"
        "  [ Server ]  trailing junk\n"
        "TimeOut=32\n"
        "[Other]\n"
        "TimeOut=33\n");
    IniFile ini = open();
    // Section and key names match in any case, and blanks around = are dropped. The first [server]
    // section and its first TIMEOUT line win, giving 30.
    EXPECT_EQ(ini.readInteger(s("SERVER"), s("timeOut"), 0), 30);
    EXPECT_FALSE(ini.valueExists(s("Server"), s("Orphan")))
        << "keys before any section belong to none";

    ASSERT_TRUE(ini.writeInteger(s("Server"), s("timeout"), 40));
    // Only the line that was read is replaced, keeping its stored spelling TIMEOUT but without the
    // blanks; every other line stays as written.
    EXPECT_EQ(readAll(path),
        "Orphan=1\n"
        "[server]\n"
        "TIMEOUT=40\n"
        "timeout=31\n"
        "  [ Server ]  trailing junk\n"
        "TimeOut=32\n"
        "[Other]\n"
        "TimeOut=33\n");
}

// Comments, blanks, junk, CR LF line ends and bytes that are not UTF-8 survive a rewrite.
TEST_F(IniFileTest, RewriteKeepsEverythingItDoesNotChange)
{
    const QByteArray original = "\xEF\xBB\xBF; settings\r\n"
                                "\r\n"
                                "[Grid]\r\n"
                                "Col\xE9=1\r\n"
                                "junk line without equals\r\n"
                                "# hash comment=5\r\n"
                                "Width=100\r\n"
                                "\r\n"
                                "; trailing comment\r\n"
                                "[Last]\r\n"
                                "A=1";
    writeAll(path, original);
    IniFile ini = open();
    // Width is replaced in place, Height is added after Grid's last key and before its blank line,
    // and New goes at the end after a blank line.
    ASSERT_TRUE(ini.writeInteger(s("Grid"), s("Width"), 120));
    ASSERT_TRUE(ini.writeString(s("Grid"), s("Height"), s("7")));
    ASSERT_TRUE(ini.writeString(s("New"), s("K"), s("v")));
    // The added lines use CR LF as well. The byte-order mark and the key byte that is not UTF-8
    // are kept, and the unterminated A=1 gets a line end.
    EXPECT_EQ(readAll(path),
        "\xEF\xBB\xBF; settings\r\n"
        "\r\n"
        "[Grid]\r\n"
        "Col\xE9=1\r\n"
        "junk line without equals\r\n"
        "# hash comment=5\r\n"
        "Width=120\r\n"
        "Height=7\r\n"
        "\r\n"
        "; trailing comment\r\n"
        "[Last]\r\n"
        "A=1\r\n"
        "\r\n"
        "[New]\r\n"
        "K=v\r\n");
    // A line starting with # is a comment, not a key.
    EXPECT_FALSE(ini.valueExists(s("Grid"), s("# hash comment")));
    // Hidden files are listed too, so a temporary file left by the rewrite would show here.
    const QStringList leftovers = QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(leftovers, QStringList {u"Vellix.ini"_s}) << "no temporary file left";
}

// Texts come back exactly, including the blanks and quotes a reader would otherwise strip.
TEST_F(IniFileTest, TextsRoundTrip)
{
    IniFile ini = open();
    // Leading and trailing blanks, quotes of both kinds, separators, a bracketed text, a tab and a
    // trailing backslash must all survive a write and a read.
    const QStringList texts {s(" lead"), s("trail "), s("\"quoted\""), s("'single'"), s("\""),
        s("\"half"), s("a=b;c#d"), s("[not a section]"), s("\t"), s("C:\\Scans\\")};
    for (qsizetype i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(ini.writeString(s("T"), QString::number(i), texts[i])) << i;
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_EQ(ini.readString(s("T"), QString::number(i)), texts[i]) << i;
}

TEST_F(IniFileTest, HandEditedQuotesAndBlanksAreNotPartOfTheValue)
{
    writeAll(path, "[D]\nUserName =  \"bob\"  \nFolder='/srv/scans'\n");
    IniFile ini = open();
    // Blanks around the value and one pair of double or single quotes are removed on read.
    EXPECT_EQ(ini.readString(s("D"), s("UserName")), s("bob"));
    EXPECT_EQ(ini.readString(s("D"), s("Folder")), s("/srv/scans"));
}

TEST_F(IniFileTest, ValuesThatWouldBreakTheFileAreRefused)
{
    writeAll(path, "[D]\nUserName=bob\n");
    IniFile ini = open();
    const QStringList bad {s("a\nb"), s("a\rb"), QString(QChar(u'\0'))};
    // CR, LF and NUL in a value would change the file's lines, so such writes return false.
    for (const QString &value : bad)
        EXPECT_FALSE(ini.writeString(s("D"), s("UserName"), value));
    EXPECT_FALSE(ini.writeString(s("D"), s("Bad=Key"), s("v")));
    EXPECT_FALSE(ini.writeString(s("D]"), s("K"), s("v")));
    EXPECT_FALSE(ini.writeString(s("D"), s("K\n[X]"), s("v")));
    // Keys with = or a line break, sections with ], and an empty section are refused the same way.
    EXPECT_FALSE(ini.writeString(QString(), s("K"), s("v")));
    // None of the refused writes touched the file, and the object reported its failure once.
    EXPECT_EQ(readAll(path), "[D]\nUserName=bob\n");
    EXPECT_EQ(reported, QStringList {u"Unable to write to "_s + path});
}

TEST_F(IniFileTest, FailedWriteReportsOncePerObjectAndNeverThrows)
{
    // The folder does not exist, so every write fails.
    path = home.file(u"missing/Vellix.ini"_s);
    IniFile ini = open();
    EXPECT_FALSE(ini.writeInteger(s("Server"), s("TimeOut"), 20));
    EXPECT_FALSE(ini.writeBool(s("Form"), s("Maximized"), true));
    // Two failing writes give one report.
    EXPECT_EQ(reported, QStringList {u"Unable to write to "_s + path});

    IniFile second = open();
    EXPECT_FALSE(second.writeString(s("A"), s("B"), s("C")));
    EXPECT_EQ(reported.size(), 2) << "each object reports its own first failure";
    // Reads on a file that could not be written still return the default.
    EXPECT_EQ(second.readInteger(s("Server"), s("TimeOut"), 5), 5);
}

// A settings file that exists but cannot be read must not be replaced by a file holding only
// the one key being written.
TEST_F(IniFileTest, UnreadableFileIsNotOverwritten)
{
    // A directory under the settings file's name exists but cannot be read as a file.
    ASSERT_TRUE(QDir(home.path()).mkdir(u"Vellix.ini"_s));
    ASSERT_TRUE(QFile::exists(path));
    IniFile ini = open();
    EXPECT_EQ(ini.readInteger(s("S"), s("K"), 3), 3);
    // The write returns false, the directory stays, and the failure is reported once.
    EXPECT_FALSE(ini.writeInteger(s("S"), s("K"), 4));
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(IniFileTest, RewriteKeepsFilePermissions)
{
    writeAll(path, "[S]\nK=1\n");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::WriteGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    IniFile ini = open();
    ASSERT_TRUE(ini.writeInteger(s("S"), s("K"), 2));
    // In Qt's permission flags, 0x7000, 0x0070 and 0x0007 are the owner, group and other bits. The
    // user bits, which depend on who runs the test, are left out.
    const auto ownerGroupOther = QFileDevice::Permissions::fromInt(0x7077);
    // Group write, set by hand, must survive the rewrite.
    EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, mode);
}

// Vellix.ini holds the SMTP password of an installation: from the write that stores it on, the
// file is its owner's alone, also when it was readable by others before.
TEST_F(IniFileTest, AFileHoldingAPasswordIsReadableByItsOwnerOnly)
{
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    writeAll(path, "[Scale]\nScaleBy=100\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | others));
    IniFile ini = open();
    ASSERT_TRUE(ini.writeInteger(s("Server"), s("TimeOut"), 20));
    EXPECT_EQ(QFile::permissions(path) & others, others) << "no password, no change";

    ASSERT_TRUE(ini.writeString(s("SMTP"), s("Password"), s("mail-secret")));
    // Once the password is stored, group and others lose read access while the owner keeps it.
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);
    ASSERT_TRUE(ini.writeInteger(s("Server"), s("TimeOut"), 30));
    // A later write of another key keeps the narrow mode, since the file still holds the password.
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());

    // A password written by hand is narrowed at the next write of any key.
    writeAll(path, "[smtp]\npassword=by-hand\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | others));
    // The hand-written section and key are lower case and are still found, so this write of an
    // unrelated key narrows the file.
    ASSERT_TRUE(ini.writeInteger(s("Scale"), s("ScaleBy"), 100));
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
}

TEST_F(IniFileTest, EveryWriteIsOnDiskAtOnceAndSeesOtherWriters)
{
    IniFile a = open();
    IniFile b = open();
    ASSERT_TRUE(a.writeInteger(s("S"), s("A"), 1));
    ASSERT_TRUE(b.writeInteger(s("S"), s("B"), 2)); // re-reads, so A survives
    // Reads see the other object's write as well.
    EXPECT_EQ(a.readInteger(s("S"), s("B"), 0), 2);
    EXPECT_EQ(readAll(path), "[S]\nA=1\nB=2\n");
}

TEST_F(IniFileTest, NonFiniteFloatsRoundTrip)
{
    IniFile ini = open();
    // INFINITY must read back as itself, so writeFloat stores it in a form readFloat accepts.
    ASSERT_TRUE(ini.writeFloat(s("F"), s("Inf"), INFINITY));
    ASSERT_TRUE(ini.writeFloat(s("F"), s("Neg"), -0.5));
    EXPECT_EQ(ini.readFloat(s("F"), s("Inf"), 0), INFINITY);
    EXPECT_EQ(ini.readFloat(s("F"), s("Neg"), 0), -0.5);
}

} // namespace
