/*
 * Tests the main menu's rules and its start-up reading. The rules cover the window-menu text and
 * the close refusal, entry states by edition and feature switches, task captions and notices, the
 * agreement rule, and the login panel's hint layout. Tests that touch the settings table build a
 * temporary folder with createSettingsTables. They change fields through ConfigTable's open, edit,
 * set, post, close order, then check the result through a fresh ConfigTable or the raw file bytes,
 * so each check sees what reached the file and not what one object holds in memory.
 */
#include "app/MainMenuRules.h"
#include "app/MainMenuStart.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "data/SettingsTables.h"
#include "platform/ini/IniFile.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::mainmenu;
using namespace vellix::ui;
using vellix::test::TempHome;

namespace {

// An unopenable file yields an empty array, so a missing file and an empty file compare equal when
// the declined case checks the bytes.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets Config3.DBF fields in a folder made by createSettingsTables.
void setConfig(const QString &folder, bool showLic, qint64 openCnt)
{
    // A failed ASSERT_TRUE here only returns from this helper; the calling test goes on with the
    // table as far as it got.
    ConfigTable t;
    t.pointAt(folder);
    ASSERT_TRUE(t.open().ok());
    ASSERT_TRUE(t.edit().ok());
    ASSERT_TRUE(t.setShowLic(showLic).ok());
    ASSERT_TRUE(t.setOpenCnt(openCnt).ok());
    ASSERT_TRUE(t.post().ok());
    t.close();
}

// Any failure to open gives -1, which no expected count in these tests equals, so an unreadable
// table fails the comparison instead of passing silently.
qint64 openCnt(const QString &folder)
{
    ConfigTable t;
    t.pointAt(folder);
    if (!t.open().ok())
        return -1;
    const qint64 n = t.openCnt();
    t.close();
    return n;
}

} // namespace

TEST(MainMenuRules, CloseRefusalNamesTheFirstWindowMenuEntry)
{
    // The number becomes a mnemonic after "&"; closeRefusalText strips "&1" but keeps the space
    // that follows it, hence the leading space in the expected texts.
    const QString entry = windowMenuEntry(1, u"Scan And Post"_s);
    EXPECT_EQ(entry, u"&1 Scan And Post"_s);
    EXPECT_EQ(closeRefusalText(entry),
        u" Scan And Post window must be closed before\nexiting application."_s);
    EXPECT_EQ(closeRefusalText(windowMenuEntry(2, u"Document Viewer"_s)),
        u" Document Viewer window must be closed before\nexiting application."_s);
}

TEST(MainMenuRules, MenuStatesByEditionAndSwitches)
{
    using E = MenuEntry;
    struct Case
    {
        const char *what;
        bool local, hide;
        FeatureSwitches sw;
        // enabled / visible of Scan, Manifests, Online, Local viewer, Additional, Local users,
        // Login
        std::array<EntryState, 7> expected;
    };
    // Each pair is {enabled, visible}; onHidden, enabled but not shown, is what Login gets in the
    // local edition.
    const EntryState off {false, true}, hidden {false, false}, on {true, true};
    const EntryState onHidden {true, false};
    const FeatureSwitches some {true, false, false, true, true};
    // With hide false, every entry but Login stays visible and only local ones are enabled; with
    // hide true, the switches and the edition decide which entries are hidden.
    const Case cases[] = {
        {"central, switches not applied", false, false, some,
            {off, off, off, off, off, off, hidden}},
        {"central, switches applied", false, true, some,
            {off, hidden, off, hidden, off, hidden, hidden}},
        {"local, switches not applied", true, false, {}, {on, off, off, on, off, off, onHidden}},
        {"local, edition's entries only", true, true, {},
            {on, hidden, hidden, on, hidden, off, onHidden}},
    };
    const E entries[] = {E::ScanAndPost, E::ShippingManifests, E::OnlineViewer, E::LocalViewer,
        E::AdditionalUsers, E::LocalUsers, E::Login};
    for (const Case &c : cases) {
        // The three entries checked after the inner loop come out the same in all four cases, so
        // they sit outside the table.
        const MenuStates s = creationMenuStates(c.local, c.hide, c.sw);
        for (std::size_t i = 0; i < std::size(entries); ++i) {
            EXPECT_EQ(s[entries[i]].enabled, c.expected[i].enabled) << c.what << " entry " << i;
            EXPECT_EQ(s[entries[i]].visible, c.expected[i].visible) << c.what << " entry " << i;
        }
        EXPECT_EQ(s[E::CreateNewLocalDatabase], hidden) << c.what;
        EXPECT_EQ(s[E::UpdateCustomerInfo], off) << c.what;
        EXPECT_EQ(s[E::Logoff], hidden) << c.what;
    }
}

TEST(MainMenuRules, FirstShowingAndCancelChangeTheirEntriesOnly)
{
    using E = MenuEntry;
    MenuStates central = creationMenuStates(false, false, {});
    // The second argument matches the edition in each call. In central, the new-database, Login
    // and Logoff entries become visible but stay disabled; in local, only the new-database entry
    // is shown.
    applyFirstShowing(central, false);
    EXPECT_EQ(central[E::CreateNewLocalDatabase], (EntryState {false, true}));
    EXPECT_EQ(central[E::Login], (EntryState {false, true}));
    EXPECT_EQ(central[E::Logoff], (EntryState {false, true}));

    MenuStates local = creationMenuStates(true, false, {});
    applyFirstShowing(local, true);
    EXPECT_TRUE(local[E::CreateNewLocalDatabase].visible);
    EXPECT_FALSE(local[E::Login].visible);
    EXPECT_FALSE(local[E::Logoff].visible);

    // Cancel after rights were given: the login-gated entries go, the local ones stay.
    MenuStates s = central;
    for (E e : {E::ScanAndPost, E::ShippingManifests, E::OnlineViewer, E::AdditionalUsers,
             E::UpdateCustomerInfo, E::Logoff, E::LocalViewer, E::LocalUsers})
        s[e].enabled = true;
    // Cancel must turn Login back on and leave the local viewer and local users entries as they
    // were.
    applyLoginCancel(s);
    for (E e : {E::ScanAndPost, E::ShippingManifests, E::OnlineViewer, E::AdditionalUsers,
             E::UpdateCustomerInfo, E::Logoff})
        EXPECT_FALSE(s[e].enabled) << int(e);
    EXPECT_TRUE(s[E::Login].enabled);
    EXPECT_TRUE(s[E::LocalViewer].enabled);
    EXPECT_TRUE(s[E::LocalUsers].enabled);
}

TEST(MainMenuRules, TaskCaptionsAndNotices)
{
    EXPECT_EQ(taskCaption(TaskKind::ScanAndPost), u"Scan And Post"_s);
    EXPECT_EQ(taskCaption(TaskKind::OnlineViewer), u"Document Viewer"_s);
    EXPECT_EQ(taskCaption(TaskKind::LocalViewer), u"Document Viewer"_s);
    EXPECT_EQ(taskCaption(TaskKind::AdditionalUsers), u"Additional Users"_s);
    EXPECT_TRUE(taskCaption(TaskKind::ShippingManifests).isEmpty()); // keeps its own
    EXPECT_EQ(
        taskNotAvailableText(TaskKind::ScanAndPost), u"Scan And Post is not available yet."_s);
    EXPECT_EQ(loginRequiredText(), u"Login required.\nPlease Enter Your User Name and Password."_s);
    EXPECT_EQ(updateCustomerInfoText(u"800-555-0142"_s),
        u"Please call Brackenvale at 800-555-0142\nfor assistance."_s);
}

TEST(MainMenuRules, AgreementIsDueEveryFiftyStartsWhileSwitchedOn)
{
    // Each tuple is showLic, open count and expected answer. The agreement is due at zero and at
    // each multiple of fifty, and never while showLic is false.
    const std::tuple<bool, qint64, bool> due[]
        = {{true, 0, true}, {true, 1, false}, {true, 49, false}, {true, 50, true},
            {true, 100, true}, {false, 0, false}, {false, 50, false}};
    for (const auto &[showLic, count, expected] : due)
        EXPECT_EQ(agreementDue(showLic, count), expected) << showLic << " " << count;
    // The count goes up by one, reaches the maximum itself from max-1, and wraps to 1 only once it
    // is already at the maximum.
    EXPECT_EQ(nextOpenCount(7, ConfigTable::MaxOpenCnt), 8);
    EXPECT_EQ(nextOpenCount(ConfigTable::MaxOpenCnt - 1, ConfigTable::MaxOpenCnt),
        ConfigTable::MaxOpenCnt);
    EXPECT_EQ(nextOpenCount(ConfigTable::MaxOpenCnt, ConfigTable::MaxOpenCnt), 1);
}

TEST(MainMenuRules, AgreementRuleOnTheSettingsTable)
{
    struct Case
    {
        const char *what;
        bool showLic;
        qint64 count;
        std::optional<bool> answer; // the dialog's answer; none: it must not be shown
        AgreementResult result;
        qint64 after;
    };
    // An accepted agreement leaves the counter at 1, as 100 becomes 1. A declined one leaves it at
    // 0 and, checked below, the file byte for byte unchanged. In every other case the count goes
    // up by one, wrapping to 1 at the limit.
    const Case cases[] = {
        {"due, accepted", true, 100, true, AgreementResult::Continue, 1},
        {"due, declined", true, 0, false, AgreementResult::Declined, 0},
        {"not due", true, 7, std::nullopt, AgreementResult::Continue, 8},
        {"switched off", false, 50, std::nullopt, AgreementResult::Continue, 51},
        {"count at its limit", false, ConfigTable::MaxOpenCnt, std::nullopt,
            AgreementResult::Continue, 1},
    };
    for (const Case &c : cases) {
        TempHome home;
        ASSERT_TRUE(createSettingsTables(home.path()).ok());
        // A failure inside setConfig does not stop the loop; the case then runs on whatever the
        // table held.
        setConfig(home.path(), c.showLic, c.count);
        const QByteArray before = fileBytes(QDir(home.path()).filePath(u"Config3.DBF"_s));
        ConfigTable table;
        table.pointAt(home.path());
        int shown = 0;
        // The lambda takes the dialog's place. value_or(false) only matters when it is called
        // without an answer, and the shown count then fails that case.
        const AgreementOutcome outcome = runAgreementRule(table, [&] {
            ++shown;
            return c.answer.value_or(false);
        });
        EXPECT_EQ(outcome.result, c.result) << c.what;
        EXPECT_TRUE(outcome.problem.isEmpty()) << c.what << ": " << qPrintable(outcome.problem);
        EXPECT_EQ(shown, c.answer ? 1 : 0) << c.what;
        // Whatever the outcome, runAgreementRule must leave the table it was given closed.
        EXPECT_FALSE(table.isOpen()) << c.what;
        EXPECT_EQ(openCnt(home.path()), c.after) << c.what;
        if (c.result == AgreementResult::Declined) {
            EXPECT_EQ(fileBytes(QDir(home.path()).filePath(u"Config3.DBF"_s)), before) << c.what;
        }
    }
}

TEST(MainMenuRules, AgreementRuleWithTheTableHeldElsewhere)
{
    TempHome home;
    ASSERT_TRUE(createSettingsTables(home.path()).ok());
    // Holding the table open here makes the rule's own open fail; it must then report
    // TableUnavailable with a problem naming the table as in use.
    ConfigTable other;
    other.pointAt(home.path());
    ASSERT_TRUE(other.open().ok());
    ConfigTable table;
    table.pointAt(home.path());
    const AgreementOutcome outcome = runAgreementRule(table, [] { return true; });
    EXPECT_EQ(outcome.result, AgreementResult::TableUnavailable);
    EXPECT_TRUE(outcome.problem.contains(u"is in use"_s)) << qPrintable(outcome.problem);
}

TEST(MainMenuRules, LoginPanelHint)
{
    // The full panel is 269 high and the hint takes 110, so 269 - 110 = 159 is the height without
    // the hint. The layout's flag is true exactly when the full height is kept.
    const int full = 269, hint = 110;
    using B = LoginBox;
    EXPECT_EQ(enterLoginBox(B::UserName, false, full, hint), (LoginPanelLayout {true, 269}));
    EXPECT_EQ(enterLoginBox(B::Password, false, full, hint), (LoginPanelLayout {true, 269}));
    // A hint that stays up for the user name box keeps the full height.
    EXPECT_EQ(enterLoginBox(B::UserName, true, full, hint), (LoginPanelLayout {true, 269}));
    // The password's hint staying up shrinks the panel to 159, while the user name's keeps 269.
    EXPECT_EQ(enterLoginBox(B::Password, true, full, hint), (LoginPanelLayout {false, 159}));
    EXPECT_EQ(leaveLoginBox(full, hint), (LoginPanelLayout {false, 159}));

    EXPECT_EQ(loginBoxHint(B::UserName),
        u"If this is your first login you must use a valid eMail Address."_s);
    const QStringList paragraphs = loginBoxHint(B::Password).split(u"\n\n"_s);
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs[0],
        u"Passwords need to be at least 6 Alpha-Numeric Characters and are case "
        "sensitive."_s);
    // Only the first and last paragraphs are pinned; the middle one may change freely.
    EXPECT_TRUE(paragraphs[2].startsWith(u"Your email and the original password"_s));
    EXPECT_TRUE(paragraphs[2].endsWith(u"once you are logged into the program."_s));
}

TEST(MainMenuStart, DefaultsAreWrittenOnlyToAWritableFolder)
{
    TempHome home;
    LoginState state;
    state.ProgramFolder = home.path();
    // In a writable folder, the defaults are written to the ini file first and then read back.
    // HideMenuItems false and CustIdText "10011" therefore come from the file.
    const StartSettings s = readStartSettings(state);
    EXPECT_TRUE(state.ProgramFolderWritable);
    EXPECT_TRUE(state.SaveDriveWritable);
    const IniFile ini(settings::settingsFilePath(home.path()));
    EXPECT_EQ(ini.readString(u"MenuItems"_s, u"Hide"_s), u"0"_s);
    EXPECT_EQ(ini.readString(u"Defaults"_s, u"CustId"_s), u"10011"_s);
    EXPECT_FALSE(s.HideMenuItems); // the written default, read back
    EXPECT_EQ(state.CustIdText, u"10011"_s);
    EXPECT_EQ(state.ConnectTimeout, 20);

    // A folder that cannot be written (here: one that does not exist) gets nothing written and
    // reads the read defaults.
    LoginState ro;
    // The missing folder makes ProgramFolderWritable false, and no settings file is created. The
    // built-in defaults then differ from the written ones: HideMenuItems true and CustIdText
    // empty.
    ro.ProgramFolder = home.file(u"missing/folder"_s);
    const StartSettings r = readStartSettings(ro);
    EXPECT_FALSE(ro.ProgramFolderWritable);
    EXPECT_FALSE(QFile::exists(settings::settingsFilePath(ro.ProgramFolder)));
    EXPECT_TRUE(r.HideMenuItems);
    EXPECT_FALSE(ro.HideOcrNotice);
    EXPECT_TRUE(ro.CustIdText.isEmpty());
}

TEST(MainMenuStart, StoredOcrNoticeChoiceIsKept)
{
    TempHome home;
    IniFile ini(settings::settingsFilePath(home.path()));
    // Values already in the file are what the read returns; the defaults must not replace them.
    ASSERT_TRUE(ini.writeBool(u"OCRNag"_s, u"Hide"_s, true));
    ASSERT_TRUE(ini.writeString(u"Defaults"_s, u"UserName"_s, u"ann@example.com"_s));
    LoginState state;
    state.ProgramFolder = home.path();
    const StartSettings s = readStartSettings(state);
    EXPECT_TRUE(state.HideOcrNotice);
    EXPECT_EQ(s.UserName, u"ann@example.com"_s);
}

TEST(MainMenuStart, SettingsTableValuesAndFailures)
{
    TempHome home;
    ASSERT_TRUE(createSettingsTables(home.path()).ok());
    {
        ConfigTable t;
        t.pointAt(home.path());
        ASSERT_TRUE(t.open().ok());
        ASSERT_TRUE(t.edit().ok());
        ASSERT_TRUE(t.setConfig1(u"dbhost\\SQLEXPRESS"_s).ok());
        ASSERT_TRUE(t.setConfig2(u"s3cret"_s).ok());
        ASSERT_TRUE(t.setUpload(true).ok());
        ASSERT_TRUE(t.setUserNames(true).ok());
        ASSERT_TRUE(t.post().ok());
    }
    SettingsTables tables;
    // readSettingsTable opens tables.tConfig, copies the fields into values and closes it again,
    // as the isOpen check confirms.
    const ConfigRead read = readSettingsTable(tables, home.path());
    ASSERT_TRUE(read.ok()) << qPrintable(read.failure);
    EXPECT_EQ(read.values->config1, u"dbhost\\SQLEXPRESS"_s);
    EXPECT_EQ(read.values->config2, u"s3cret"_s);
    EXPECT_TRUE(read.values->switches.upload);
    EXPECT_TRUE(read.values->switches.userNames);
    EXPECT_FALSE(read.values->switches.manifests);
    EXPECT_FALSE(read.values->local);
    EXPECT_FALSE(tables.tConfig.isOpen());

    // A second holder of the table.
    ConfigTable holder;
    holder.pointAt(home.path());
    ASSERT_TRUE(holder.open().ok());
    // The same tables object is reused. A second holder makes the read fail with a message saying
    // the table is in use, and values are not checked.
    const ConfigRead held = readSettingsTable(tables, home.path());
    EXPECT_FALSE(held.ok());
    EXPECT_TRUE(held.failure.contains(u"is in use"_s)) << qPrintable(held.failure);
    holder.close();

    TempHome empty;
    // A fresh folder has no Config3.DBF, and the failure must say so and end with the sentence
    // that stops the start.
    const ConfigRead missing = readSettingsTable(tables, empty.path());
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.failure.contains(u"is missing"_s)) << qPrintable(missing.failure);
    EXPECT_TRUE(missing.failure.endsWith(u"The program cannot start."_s));
}
