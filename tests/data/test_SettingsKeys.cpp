/*
 * Tests the shared settings keys against an IniFile in a temporary folder. The key table must hold
 * no duplicate section/key pair, and the settings path is built from the program folder.
 * writeMissingDefaults must add only absent keys. Reads fall back to per-key read defaults, which
 * differ from the written defaults for some keys, so the tests check both.
 */
#include "data/SettingsKeys.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::settings;
using vellix::test::TempHome;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a file never created
// compares equal to an empty expectation.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SettingsKeys, NoKeySpelledTwice)
{
    // Section and key are lowercased before comparing, so entries that differ only in case count
    // as the same key, matching lookups that read a lowercase [server] timeout through
    // Server::TimeOut.
    QSet<QString> seen;
    for (const IniKey *key : SharedKeys) {
        const QString id = QString::fromLatin1(key->section).toLower() + u'/'
            + QString::fromLatin1(key->key).toLower();
        EXPECT_FALSE(seen.contains(id)) << qPrintable(id);
        seen.insert(id);
    }
}

TEST(SettingsKeys, FileLivesInTheProgramFolder)
{
    // A trailing separator on the folder must not produce a doubled slash.
    EXPECT_EQ(settingsFilePath(u"/opt/vellix/"_s), u"/opt/vellix/Vellix.ini"_s);
    EXPECT_EQ(settingsFilePath(u"/opt/vellix"_s), u"/opt/vellix/Vellix.ini"_s);
}

// A fresh writable folder: exactly the written defaults, and they read back as written.
TEST(SettingsKeys, DefaultsInAnEmptyFolder)
{
    TempHome home;
    IniFile ini(settingsFilePath(home.path()));
    QStringList reported;
    ini.setWriteFailureHandler([&](const QString &m) { reported << m; });

    ASSERT_TRUE(writeMissingDefaults(ini, SharedKeys));
    // The exact bytes fix the section order, a blank line between sections and none after the
    // last; Notes has no line because it has no written default.
    EXPECT_EQ(readAll(ini.path()),
        "[Scale]\nScaleBy=100\n\n"
        "[Server]\nTimeOut=20\nWaitOnConnect=100\n\n"
        "[Defaults]\nAdminMode=0\nUserName=\nCustId=10011\n\n"
        "[Form]\nMaximized=0\n\n"
        "[Scanner]\nImageFolder=\n\n"
        "[OCRNag]\nHide=0\n\n"
        "[MenuItems]\nHide=0\n");
    EXPECT_TRUE(reported.isEmpty());

    EXPECT_FALSE(readBool(ini, MenuItems::Hide));
    EXPECT_EQ(readInt(ini, Server::WaitOnConnect), 100);
    EXPECT_EQ(readText(ini, Defaults::CustId), u"10011"_s);
    EXPECT_FALSE(keyExists(ini, Notes::Show)) << "Notes/Show has no written default";
    EXPECT_FALSE(readBool(ini, Notes::Show));
}

TEST(SettingsKeys, PresentKeysAreNeverOverwritten)
{
    TempHome home;
    const QString path = settingsFilePath(home.path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Lowercase names, an empty CustId and a non-default Hide must all survive
        // writeMissingDefaults unchanged.
        f.write("[server]\ntimeout=45\n[MenuItems]\nHide=1\n[Defaults]\nCustId=\nUserName=ann\n");
    }
    IniFile ini(path);
    ASSERT_TRUE(writeMissingDefaults(ini, SharedKeys));

    EXPECT_EQ(readInt(ini, Server::TimeOut), 45);
    EXPECT_TRUE(readBool(ini, MenuItems::Hide));
    EXPECT_EQ(readText(ini, Defaults::CustId), QString()) << "an empty value is still present";
    EXPECT_EQ(readText(ini, Defaults::UserName), u"ann"_s);
    EXPECT_EQ(readInt(ini, Server::WaitOnConnect), 100) << "missing keys are added";
    // Counting on the lowercased file catches a second TimeOut line added beside the lowercase
    // one, which a read alone would not show.
    EXPECT_EQ(readAll(path).toLower().count("timeout="), 1) << "no second TimeOut line";

    // A second run finds everything present and leaves the file alone.
    const QByteArray before = readAll(path);
    ASSERT_TRUE(writeMissingDefaults(ini, SharedKeys));
    EXPECT_EQ(readAll(path), before);
}

// A folder that cannot be written: nothing is written, the failure is reported once, and every
// key reads its read default.
TEST(SettingsKeys, UnwritableFolderReadsTheReadDefaults)
{
    TempHome home;
    IniFile ini(settingsFilePath(home.file(u"no-such-folder"_s)));
    QStringList reported;
    ini.setWriteFailureHandler([&](const QString &m) { reported << m; });

    EXPECT_FALSE(writeMissingDefaults(ini, SharedKeys));
    EXPECT_EQ(reported, QStringList {u"Unable to write to "_s + ini.path()});

    EXPECT_EQ(readInt(ini, Scale::ScaleBy), 100);
    EXPECT_EQ(readInt(ini, Server::TimeOut), 20);
    // WaitOnConnect reads 1000 here although 100 is its written default, and MenuItems/Hide reads
    // true against a written 0; the read defaults are a separate set of values.
    EXPECT_EQ(readInt(ini, Server::WaitOnConnect), 1000);
    EXPECT_FALSE(readBool(ini, Defaults::AdminMode));
    EXPECT_EQ(readText(ini, Defaults::UserName), QString());
    EXPECT_EQ(readText(ini, Defaults::CustId), QString());
    EXPECT_FALSE(readBool(ini, Form::Maximized));
    EXPECT_EQ(readText(ini, Scanner::ImageFolder), QString());
    EXPECT_FALSE(readBool(ini, OCRNag::Hide));
    EXPECT_TRUE(readBool(ini, MenuItems::Hide));
    EXPECT_FALSE(readBool(ini, Notes::Show));
}

TEST(SettingsKeys, TypedWritesGoThroughTheKey)
{
    TempHome home;
    IniFile ini(settingsFilePath(home.path()));
    // Each typed write appends its section in call order, and a true bool is stored as 1.
    ASSERT_TRUE(writeBool(ini, Form::Maximized, true));
    ASSERT_TRUE(writeText(ini, Defaults::UserName, u"bob@example.com"_s));
    ASSERT_TRUE(writeInt(ini, Server::TimeOut, 35));
    EXPECT_EQ(readAll(ini.path()),
        "[Form]\nMaximized=1\n\n[Defaults]\nUserName=bob@example.com\n\n[Server]\nTimeOut=35\n");
}

} // namespace
