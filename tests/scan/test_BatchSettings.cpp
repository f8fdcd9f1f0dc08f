/*
 * Tests the settings the scan module reads when it opens and writes when it closes, and the
 * history of recent index values. Each test builds an IniFile or an IndexHistory in a fresh
 * TempHome, so every file starts empty. Opening values are checked twice: as returned, and as left
 * behind in the file. Closing values and history lists are checked by reading them back.
 */
#include "scan/BatchSettings.h"
#include "scan/IndexHistory.h"

#include "data/LoginRecord.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::StringLiterals;
using namespace vellix::scan;
using vellix::IniFile;

TEST(BatchSettingsTest, OpeningWritesMissingDefaultsAndKeepsPresentValues)
{
    vellix::test::TempHome home;
    IniFile ini(home.file(u"Vellix.ini"_s));
    ASSERT_TRUE(ini.writeInteger(u"Scanner"_s, u"BlackLevel"_s, 7));
    ASSERT_TRUE(ini.writeFloat(u"Upload"_s, u"Pane2"_s, 0.25));

    // Only BlackLevel and Pane2 exist before this call, so every other value here is a default.
    const settings::OpeningValues values = settings::readAtOpening(ini);
    EXPECT_EQ(values.blackLevel, 7);
    EXPECT_FALSE(values.logFile);
    EXPECT_EQ(values.resolution, 200);
    EXPECT_EQ(values.imageSize, 400); // read default, never written
    EXPECT_EQ(values.scanner, u""_s);
    // Pane2 lands in index 1 of the zero-based array. The panes missing from the file read as 0.0.
    EXPECT_EQ(values.panes, (std::array<double, 5> {0.0, 0.25, 0.0, 0.0, 0.0}));

    EXPECT_EQ(ini.readString(u"Server"_s, u"WaitOnConnect"_s), u"100"_s);
    EXPECT_EQ(ini.readString(u"Layout"_s, u"Split2"_s), u"50.0"_s);
    EXPECT_EQ(ini.readString(u"Scanner"_s, u"Threshold"_s), u"0"_s);
    EXPECT_TRUE(ini.valueExists(u"Scanner"_s, u"Scanner"_s));
    // ImageSize is the exception among missing keys. It is read with its default of 400 but,
    // unlike Threshold or Scanner, it is not added to the file.
    EXPECT_FALSE(ini.valueExists(u"Scanner"_s, u"ImageSize"_s));
    EXPECT_FALSE(ini.valueExists(u"Upload"_s, u"Pane1"_s));
}

TEST(BatchSettingsTest, ClosingWritesEveryValue)
{
    vellix::test::TempHome home;
    IniFile ini(home.file(u"Vellix.ini"_s));
    settings::ClosingValues values;
    values.scanner = u"test:0"_s;
    values.paperSize = u"US Letter 8.5 x 11.0 inch (216 x 280 cm)"_s;
    values.imageSize = 137.9;
    values.imageFolder = home.path();
    values.panePositions = {100, 0, 300, 0, 50};
    values.paneExtents = {400, 0, 600, 0, 200};
    // The pane fields left unset here are filled in by the assignments above. Only the scanner and
    // image values are given explicitly.
    EXPECT_TRUE(settings::writeAtClosing(ini, values));

    EXPECT_EQ(ini.readString(u"Scanner"_s, u"Scanner"_s), u"test:0"_s);
    // 137.9 reads back as the integer 137.
    EXPECT_EQ(ini.readInteger(u"Scanner"_s, u"ImageSize"_s, 0), 137);
    EXPECT_EQ(ini.readString(u"Scanner"_s, u"ImageFolder"_s), home.path());
    // Pane1 comes back as position over extent: 100 / 400 = 0.25. Pane2 has a zero extent, and it
    // still reads 0.0. Pane5p keeps the raw position, 50.
    EXPECT_DOUBLE_EQ(ini.readFloat(u"Upload"_s, u"Pane1"_s, -1), 0.25);
    EXPECT_DOUBLE_EQ(ini.readFloat(u"Upload"_s, u"Pane2"_s, -1), 0.0);
    EXPECT_EQ(ini.readInteger(u"Upload"_s, u"Pane5p"_s, 0), 50);
}

TEST(BatchSettingsTest, AFailedWriteIsReportedOnceAndNeverStopsTheClose)
{
    vellix::test::TempHome home;
    // The "missing" subfolder is never created, so every write to this file fails.
    IniFile ini(home.file(u"missing/Vellix.ini"_s));
    QStringList reports;
    ini.setWriteFailureHandler([&reports](const QString &message) { reports << message; });
    settings::ClosingValues values;
    values.scanner = u"test:0"_s;
    EXPECT_FALSE(settings::writeAtClosing(ini, values));
    // The close writes many values, yet the handler hears of the failure only once, and the call
    // still returns.
    EXPECT_EQ(reports.size(), 1);
}

TEST(IndexHistoryTest, RecentValuesComeFirstAndStayUnique)
{
    vellix::test::TempHome home;
    IndexHistory history(home.path());
    // An empty document name is not remembered, so DocName stays empty below.
    EXPECT_TRUE(history.rememberAll(u"Tax"_s, u"Letters, 2024"_s, u""_s));
    EXPECT_TRUE(history.remember(IndexLevel::Drawer, u"Bank"_s));
    EXPECT_TRUE(history.remember(IndexLevel::Drawer, u"tax"_s));
    // "tax" replaces "Tax" and moves to the front. Entries are unique regardless of letter case,
    // and the latest spelling wins.
    EXPECT_EQ(history.recent(IndexLevel::Drawer), QStringList({u"tax"_s, u"Bank"_s}));
    EXPECT_EQ(history.recent(IndexLevel::FileName), QStringList({u"Letters, 2024"_s}));
    EXPECT_TRUE(history.recent(IndexLevel::DocName).isEmpty());

    vellix::HistoryLists login;
    login.mdDrawer = {u"Zoning"_s, u"TAX"_s};
    // The login's list comes first. History entries follow only if no login entry matches them
    // regardless of case, so "tax" is dropped because of "TAX".
    EXPECT_EQ(history.boxItems(IndexLevel::Drawer, &login, false),
        QStringList({u"Zoning"_s, u"TAX"_s, u"Bank"_s}));
    // With sorting on, the same three items come alphabetically, ignoring case.
    EXPECT_EQ(history.boxItems(IndexLevel::Drawer, &login, true),
        QStringList({u"Bank"_s, u"TAX"_s, u"Zoning"_s}));
    // With no login lists and a limit of 1, only the newest history entry is returned.
    EXPECT_EQ(history.boxItems(IndexLevel::Drawer, nullptr, false, 1), QStringList({u"tax"_s}));

    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(history.remember(IndexLevel::DocName, u"Doc %1"_s.arg(i)));
    const QStringList docs = history.recent(IndexLevel::DocName);
    // After 120 entries the list is capped at kMaxEntries, and the newest entry stays first.
    EXPECT_EQ(docs.size(), IndexHistory::kMaxEntries);
    EXPECT_EQ(docs.first(), u"Doc 119"_s);
}
