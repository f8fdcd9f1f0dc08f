/*
 * Brings up the main window through the MainMenuGui fixture and checks it as a user meets it:
 * title, login panel and hint, status bar panels, menu entry states, task windows, help pages and
 * fonts. Tests call prepare(), which can edit the configuration table through a callback, and then
 * start() before touching the window; prompts go to a scripted prompter and help addresses collect
 * in opened, so no real dialog or browser is used. Two tests run a disabled child test in a
 * separate process, one under a reduced font configuration and one on a small full disk, and they
 * skip when that setup cannot be made.
 */
#include "app/FirstTime1.h"
#include "app/HelpPages.h"
#include "app/LocalLogin1.h"
#include "app/LocalUsers1.h"
#include "app/Logo.h"
#include "app/MainMenu1.h"
#include "app/MainMenuPanels.h"
#include "data/SettingsKeys.h"
#include "data/SettingsTables.h"
#include "platform/ini/IniFile.h"
#include "tests/app/MainMenuGuiTest.h"
#include "tests/support/ChildTest.h"
#include "tests/support/TempHome.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::mainmenu;
using namespace vellix::ui;
using vellix::test::ChildTest;
using vellix::test::fullDiskFolder;
using vellix::test::MainMenuGui;
using vellix::test::runChildOnFullDisk;
using vellix::test::runChildTest;
using vellix::test::TempHome;

// A host in Config1 with the upload and remote database flags gives the Central edition;
// MenuItems/Hide in the settings file hides Shipping Manifests, the local viewer and both user
// entries.
TEST_F(MainMenuGui, CentralEditionStartsWithTheLoginPanel)
{
    prepare([](ConfigTable &t) {
        ASSERT_TRUE(t.setConfig1(u"dbhost"_s).ok());
        ASSERT_TRUE(t.setUpload(true).ok());
        ASSERT_TRUE(t.setRemoteDb(true).ok());
    });
    // The edition's menu visibility applies.
    IniFile(settings::settingsFilePath(home.path())).writeBool(u"MenuItems"_s, u"Hide"_s, true);
    start();

    EXPECT_EQ(window->windowTitle(), u"Vellix! Central"_s);
    EXPECT_FALSE(state.LoggedIn);
    EXPECT_TRUE(loginPanel()->isVisible());
    EXPECT_TRUE(userBox()->isVisible());
    EXPECT_TRUE(passwordBox()->isVisible());
    EXPECT_EQ(window->statusPanelText(2), u"Not Logged In"_s);
    // With a server set, no settings warning takes panel 3.
    EXPECT_TRUE(window->statusPanelText(3).isEmpty()) << qPrintable(window->statusPanelText(3));

    const MenuStates s = window->menuStates();
    // Before login every listed task and login entry is disabled, Login included.
    for (MenuEntry e : {MenuEntry::ScanAndPost, MenuEntry::ShippingManifests,
             MenuEntry::OnlineViewer, MenuEntry::LocalViewer, MenuEntry::AdditionalUsers,
             MenuEntry::Login, MenuEntry::Logoff, MenuEntry::UpdateCustomerInfo})
        EXPECT_FALSE(s[e].enabled) << int(e);
    EXPECT_TRUE(s[MenuEntry::ScanAndPost].visible);
    EXPECT_TRUE(s[MenuEntry::OnlineViewer].visible);
    EXPECT_FALSE(s[MenuEntry::ShippingManifests].visible);
    EXPECT_FALSE(s[MenuEntry::LocalViewer].visible);
    EXPECT_FALSE(s[MenuEntry::AdditionalUsers].visible);
    EXPECT_FALSE(s[MenuEntry::LocalUsers].visible);
    EXPECT_TRUE(s[MenuEntry::Login].visible);
    EXPECT_TRUE(s[MenuEntry::Logoff].visible);
    // Create New Local Database stays visible but disabled in this edition.
    EXPECT_TRUE(s[MenuEntry::CreateNewLocalDatabase].visible);
    EXPECT_FALSE(s[MenuEntry::CreateNewLocalDatabase].enabled);
}

// The local flag with Config3, a master user and a first database gives the Local edition, which
// starts logged in with the panel showing but without the name and password boxes.
TEST_F(MainMenuGui, LocalEditionStartsLoggedInWithoutTheBoxes)
{
    prepare([](ConfigTable &t) {
        ASSERT_TRUE(t.setLocal(true).ok());
        ASSERT_TRUE(t.setConfig3(u"pre"_s).ok());
        ASSERT_TRUE(t.setMstrUser(u"master"_s).ok());
        ASSERT_TRUE(t.setFirstDb(u"Databases/First"_s).ok());
    });
    start();

    EXPECT_EQ(window->windowTitle(), u"Vellix! Local"_s);
    EXPECT_TRUE(state.LoggedIn);
    EXPECT_EQ(secrets.ArchivePassword, u"pre10011"_s);
    EXPECT_TRUE(loginPanel()->isVisible());
    EXPECT_FALSE(userBox()->isVisible());
    EXPECT_FALSE(passwordBox()->isVisible());
    EXPECT_TRUE(action(MenuEntry::ScanAndPost)->isEnabled());
    EXPECT_TRUE(action(MenuEntry::LocalViewer)->isEnabled());
    EXPECT_FALSE(action(MenuEntry::OnlineViewer)->isEnabled());
    EXPECT_FALSE(action(MenuEntry::Login)->isVisible());

    // Cancel hides the panel and counts as logged off.
    control<QPushButton>(MainControl::bCancel)->click();
    EXPECT_FALSE(loginPanel()->isVisible());
    EXPECT_FALSE(state.LoggedIn);
    EXPECT_TRUE(window->menuStates()[MenuEntry::Login].enabled);
    EXPECT_FALSE(action(MenuEntry::ScanAndPost)->isEnabled());
}

// A saved user name fills the user box and ticks Save User Name, so the focus goes to the password
// box. Every default is written beforehand, so the start has nothing to add, and the inode and
// byte comparisons show the file was neither replaced nor changed.
TEST_F(MainMenuGui, SavedUserNamePutsTheFocusIntoThePasswordBox)
{
    prepare();
    const QString ini = settings::settingsFilePath(home.path());
    IniFile(ini).writeString(u"Defaults"_s, u"UserName"_s, u"ann@example.com"_s);
    // Every other default already there, so the start itself writes nothing.
    IniFile file(ini);
    ASSERT_TRUE(settings::writeMissingDefaults(file, settings::SharedKeys));
    const QByteArray before = [&] {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Brace-initialised so every field starts at zero before stat fills it.
    struct stat was
    {
    };
    ASSERT_EQ(::stat(ini.toLocal8Bit().constData(), &was), 0);

    start();
    EXPECT_EQ(userBox()->text(), u"ann@example.com"_s);
    EXPECT_EQ(QApplication::focusWidget(), passwordBox());
    EXPECT_TRUE(saveBox()->isChecked());
    // The password box's hint shows.
    EXPECT_FALSE(hint()->isHidden());
    EXPECT_TRUE(hint()->text().startsWith(u"Passwords need"_s));

    struct stat now
    {
    };
    ASSERT_EQ(::stat(ini.toLocal8Bit().constData(), &now), 0);
    // A rewrite that replaces the file puts it on a new inode, which this comparison catches even
    // when the bytes match.
    EXPECT_EQ(now.st_ino, was.st_ino) << "the settings file was rewritten";
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// No server is set here, so panel 3 carries the settings warning while the start goes on to the
// login panel.
TEST_F(MainMenuGui, LoginBoxesShowTheirHints)
{
    prepare();
    start();
    // Without a server setting the start goes on and says why no login can work.
    EXPECT_EQ(window->statusPanelText(3),
        u"The host database settings cannot be used. The host database server is "
        "not set."_s);
    QWidget *panel = loginPanel();
    EXPECT_EQ(QApplication::focusWidget(), userBox());
    EXPECT_FALSE(saveBox()->isChecked());
    EXPECT_FALSE(hint()->isHidden());
    EXPECT_EQ(hint()->text(), u"If this is your first login you must use a valid eMail Address."_s);
    // The hint is docked at the panel's bottom.
    const int fullHeight = panel->height();
    const int hintHeight = hint()->height();
    // QRect::bottom() is top plus height minus one, so the hint's bottom plus the contents offset
    // landing on height minus 1 means it sits flush with the panel's lower edge.
    EXPECT_EQ(hint()->geometry().bottom() + panel->contentsRect().top(), fullHeight - 1);

    passwordBox()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(hint()->isHidden());
    EXPECT_GE(panel->height(), fullHeight); // the longer hint may need more room
    EXPECT_TRUE(hint()->text().startsWith(u"Passwords need"_s));

    loginButton()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(hint()->isHidden());
    // Hiding the hint gives its height back: the panel shrinks by exactly hintHeight.
    EXPECT_EQ(panel->height(), fullHeight - hintHeight);
}

// A hover while a job's progress bar shows leaves the bar in the hint panel; once the bar is
// gone, hovering shows hints again.
TEST_F(MainMenuGui, HintsLeaveTheProgressBarInPlace)
{
    prepare();
    start();
    auto *bar = static_cast<MainStatusBar *>(window->control(MainControl::fcStatusBar1));
    const QString tip = loginButton()->statusTip();
    ASSERT_FALSE(tip.isEmpty());
    // Sending a QEnterEvent straight to the Login button stands for a hover; while a progress bar
    // shows, panel 3 keeps the job's text instead of the button's status tip.
    const auto hover = [&] {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(loginButton(), &enter);
    };
    window->taskStatusBar().setPanelText(3, u"Building thumbnails"_s);
    window->taskStatusBar().showProgress(40);
    hover();
    EXPECT_TRUE(bar->progressShown());
    EXPECT_TRUE(window->control(MainControl::fcProgressBar1)->isVisible());
    EXPECT_EQ(window->statusPanelText(3), u"Building thumbnails"_s);

    window->taskStatusBar().hideProgress();
    hover();
    EXPECT_FALSE(bar->progressShown());
    EXPECT_EQ(window->statusPanelText(3), tip);
}

// Each click toggles the box: ticking writes the current user box text, and unticking leaves the
// key present but empty, since the "unset" default is not what comes back.
TEST_F(MainMenuGui, SaveUserNameWritesOnlyWhenClicked)
{
    prepare();
    start();
    const IniFile ini(settings::settingsFilePath(home.path()));
    userBox()->setText(u"bob@example.com"_s);
    saveBox()->click();
    EXPECT_EQ(ini.readString(u"Defaults"_s, u"UserName"_s), u"bob@example.com"_s);
    saveBox()->click();
    EXPECT_EQ(ini.readString(u"Defaults"_s, u"UserName"_s, u"unset"_s), QString());
}

// Opening Scan And Post disables its menu entry, and the window menu numbers entries &1, &2 in
// opening order; Exit is refused with one information prompt while the batch window is open, and
// that window stays active.
TEST_F(MainMenuGui, CloseIsRefusedWhileATaskWindowIsOpenAndScanAndPostDisabled)
{
    prepare();
    start();
    auto *batch = new QWidget;
    window->openTaskWindow(TaskKind::ScanAndPost, batch);
    auto *viewer = new QWidget;
    window->openTaskWindow(TaskKind::OnlineViewer, viewer);
    EXPECT_FALSE(action(MenuEntry::ScanAndPost)->isEnabled());
    EXPECT_EQ(window->windowMenuEntries(),
        (QStringList {u"&1 Scan And Post"_s, u"&2 Document Viewer"_s}));

    window->Exit1Click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Information);
    EXPECT_EQ(prompter.shown().at(0).text,
        u" Scan And Post window must be closed before\nexiting application."_s);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->activeTaskWindow(), batch);

    // Closing the batch window gives its entry back; with it enabled the main window closes
    // together with the viewer.
    batch->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(action(MenuEntry::ScanAndPost)->isEnabled());
    // With Scan And Post enabled again, the close succeeds although the viewer is still open.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

// With Scan And Post left disabled, the open viewer alone blocks the close, and the prompt names
// the viewer.
TEST_F(MainMenuGui, ViewerOnlyUserCannotExitWithAViewerOpen)
{
    prepare();
    start();
    // What a level 3 login leaves: the online viewer, no Scan And Post.
    window->loginView().setEntryEnabled(LoginMenuEntry::OnLineQuery1, true);
    window->openTaskWindow(TaskKind::OnlineViewer, new QWidget);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompter.texts(),
        QStringList {u" Document Viewer window must be closed before\nexiting "
                     "application."_s});
}

TEST_F(MainMenuGui, LogoffCancelledLeavesTheTaskEntriesAsTheyWere)
{
    prepare();
    start();
    // Runs with Scan And Post both enabled and disabled; cancelling the OK/Cancel prompt must
    // leave the menu states as before and keep the window, while both boxes are emptied because
    // Save User Name is unticked.
    for (bool scanEnabled : {true, false}) {
        SCOPED_TRACE(scanEnabled);
        window->loginView().setEntryEnabled(LoginMenuEntry::mScanAndUpload1, scanEnabled);
        window->loginView().setEntryEnabled(LoginMenuEntry::OnLineQuery1, true);
        const MenuStates before = window->menuStates();
        userBox()->setText(u"ann@example.com"_s);
        passwordBox()->setText(u"secret1"_s);
        prompter.answerCancel();
        window->Logoff1Click();
        EXPECT_EQ(prompter.texts(), QStringList {u"Program will terminate."_s});
        EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::OkCancel);
        prompter.reset();
        EXPECT_TRUE(window->menuStates() == before);
        EXPECT_EQ(action(MenuEntry::ScanAndPost)->isEnabled(), scanEnabled);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(userBox()->text().isEmpty()); // "Save User Name" was not ticked
        EXPECT_TRUE(passwordBox()->text().isEmpty());
    }
    EXPECT_TRUE(window->close());
}

// Confirming closes the window; with Save User Name ticked the user box keeps its text.
TEST_F(MainMenuGui, LogoffConfirmedClosesTheWindow)
{
    prepare();
    start();
    window->loginView().setEntryEnabled(LoginMenuEntry::mScanAndUpload1, true);
    saveBox()->setChecked(true);
    userBox()->setText(u"ann@example.com"_s);
    prompter.answerOk();
    window->Logoff1Click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(userBox()->text(), u"ann@example.com"_s);
    // The close gave Scan And Post back the state log-off found.
    EXPECT_TRUE(action(MenuEntry::ScanAndPost)->isEnabled());
}

TEST_F(MainMenuGui, TaskEntriesOpenOneWindowOfEachKind)
{
    prepare();
    start();
    // No batch window in this build: the entry says so and opens nothing.
    window->loginView().setEntryEnabled(LoginMenuEntry::mScanAndUpload1, true);
    // No factory is set for Scan And Post, so triggering it only puts a message in panel 3, opens
    // no window and leaves the entry enabled.
    action(MenuEntry::ScanAndPost)->trigger();
    EXPECT_EQ(window->statusPanelText(3), u"Scan And Post is not available yet."_s);
    // Panel 2 tells whether the scanning kit found an OCR engine on this machine.
    EXPECT_EQ(window->statusPanelText(2),
        state.OcrAvailable ? u"OCR installed"_s : u"OCR not installed"_s);
    EXPECT_TRUE(window->windowMenuEntries().isEmpty());
    EXPECT_TRUE(action(MenuEntry::ScanAndPost)->isEnabled());

    // Counts factory calls, showing that a second LocalUsers1Click reuses the open window instead
    // of making another.
    int made = 0;
    window->setTaskFactory(TaskKind::LocalUsers, [&made](TMainMenu &) {
        ++made;
        return new QWidget;
    });
    window->loginView().setEntryEnabled(LoginMenuEntry::LocalUsers1, true);
    window->LocalUsers1Click();
    window->LocalUsers1Click();
    EXPECT_EQ(made, 1);
    QWidget *users = window->taskWindow(TaskKind::LocalUsers);
    ASSERT_NE(users, nullptr);
    // The opened window gets the Local Users title, the shared window colour and a maximised
    // sub-window, and its own entry is disabled while the local viewer entry is left as it was.
    EXPECT_EQ(users->windowTitle(), u"Local Users"_s);
    EXPECT_EQ(users->palette().color(QPalette::Window), windowColour());
    EXPECT_TRUE(users->parentWidget()->isMaximized());
    EXPECT_FALSE(action(MenuEntry::LocalUsers)->isEnabled());
    EXPECT_FALSE(action(MenuEntry::LocalViewer)->isEnabled()); // left as it was

    users->parentWidget()->close();
    // After the close and the deferred deletes, taskWindow returns null and the entry is enabled
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->taskWindow(TaskKind::LocalUsers), nullptr);
    EXPECT_TRUE(action(MenuEntry::LocalUsers)->isEnabled());
}

// Once Cancel has hidden the panel, asking for the online viewer prompts for a login, shows the
// panel with the focus in the user box, opens no window and leaves the entry enabled.
TEST_F(MainMenuGui, OnlineViewerWithoutLoginAsksForIt)
{
    prepare();
    start();
    control<QPushButton>(MainControl::bCancel)->click();
    ASSERT_FALSE(loginPanel()->isVisible());
    window->loginView().setEntryEnabled(LoginMenuEntry::OnLineQuery1, true);
    window->OnLineQuery1Click();
    EXPECT_EQ(prompter.texts(),
        QStringList {u"Login required.\nPlease Enter Your User Name and Password."_s});
    EXPECT_TRUE(loginPanel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), userBox());
    EXPECT_TRUE(window->windowMenuEntries().isEmpty());
    EXPECT_TRUE(action(MenuEntry::OnlineViewer)->isEnabled());
}

// With no help page installed, Help only names topic 10 in panel 3; after help/10.html is written,
// its file URL is opened. The agreement address comes from Web/Agreement in the settings file.
TEST_F(MainMenuGui, HelpOpensTheContextPage)
{
    prepare();
    start();
    window->Help1Click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(window->statusPanelText(3), u"No help page for topic 10 is installed."_s);

    ASSERT_TRUE(QDir(home.path()).mkpath(u"help"_s));
    QFile page(home.file(u"help/10.html"_s));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    window->Help1Click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0), QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()));

    // The agreement page comes from the installation's settings.
    IniFile(settings::settingsFilePath(home.path()))
        .writeString(u"Web"_s, u"Agreement"_s, u"https://example.net/terms"_s);
    window->ViewLicenseAgreement1Click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(1), QUrl(u"https://example.net/terms"_s));
}

// Every help context must have its page in VELLIX_HELP_DIR, and each page must contain a title
// tag.
TEST_F(MainMenuGui, EveryHelpContextHasItsPage)
{
    const QDir pages(QStringLiteral(VELLIX_HELP_DIR));
    for (help::Context context : help::AllContexts) {
        QFile page(pages.filePath(help::pageFileName(context)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << qPrintable(page.fileName());
        EXPECT_TRUE(page.readAll().contains("<title>")) << qPrintable(page.fileName());
    }
}

TEST_F(MainMenuGui, F1OpensThePageOfTheWindowInUse)
{
    prepare();
    start();
    // The pages as the installation has them.
    const QDir source(QStringLiteral(VELLIX_HELP_DIR));
    ASSERT_TRUE(QDir(home.path()).mkpath(u"help"_s));
    for (const QString &name : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), home.file(u"help/"_s + name)));
    const auto pageOf
        = [this](int context) { return home.file(u"help/%1.html"_s.arg(context)).toStdString(); };
    // Returns an empty string unless exactly one URL was opened, so no page and two pages both
    // fail the comparison.
    const auto pressF1 = [this](QWidget *focused) {
        opened.clear();
        QTest::keyClick(focused, Qt::Key_F1);
        return opened.size() == 1 ? opened.constFirst().toLocalFile().toStdString() : "";
    };

    EXPECT_EQ(pressF1(userBox()), pageOf(10));

    // Task windows: the batch window, the viewer and the manifests by the task, Local Users by
    // its own; Additional Users has none and gets the main window's.
    const struct
    {
        TaskKind kind;
        int context;
    } tasks[] = {{TaskKind::ScanAndPost, 40}, {TaskKind::OnlineViewer, 90},
        {TaskKind::ShippingManifests, 60}, {TaskKind::AdditionalUsers, 10}};
    // A line edit inside each task window takes the F1 press, so the page chosen depends on the
    // window it is in; Additional Users falls back to the main window's 10.
    for (const auto &task : tasks) {
        auto *box = new QLineEdit;
        auto *taskWindow = new QWidget;
        box->setParent(taskWindow);
        window->openTaskWindow(task.kind, taskWindow);
        EXPECT_EQ(pressF1(box), pageOf(task.context)) << int(task.kind);
    }
    // Local Users brings its own page, 28, instead of taking one from the task kind.
    auto *users = new TLocalUsers(state, dm10->settingsTables, prompter);
    window->openTaskWindow(TaskKind::LocalUsers, users);
    EXPECT_EQ(pressF1(users), pageOf(28));

    // Dialogs over the main window, where its menu is out of reach.
    TFirstTime setup(state, dm10->settingsTables, prompter, {}, window.get());
    setup.show();
    EXPECT_EQ(pressF1(setup.dbMasterUser), pageOf(12));
    setup.hide();
    TLocalLogin login(state, dm10->settingsTables, prompter, dm2.get(), window.get());
    login.show();
    EXPECT_EQ(pressF1(login.dbUser), pageOf(25));
    login.hide();

    // The Help entry itself is the main window's page.
    opened.clear();
    window->Help1Click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.constFirst().toLocalFile().toStdString(), pageOf(10));
}

// The icon must match the logo at 32 pixels, and the font must end its family list with the
// generic sans-serif under the SansSerif style hint.
TEST_F(MainMenuGui, WindowCarriesTheLogoAndASansSerifFont)
{
    prepare();
    start();
    const QIcon icon = window->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(32).toImage(), logoIcon().pixmap(32).toImage());

    const QFont font = window->font();
    EXPECT_EQ(font.families().constLast(), u"sans-serif"_s);
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);
}

// Child half of the fresh-machine fonts; runs only under the font configuration below.
TEST_F(MainMenuGui, DISABLED_FreshMachineFontsChild)
{
    // Checks that neither the window's font nor the logo font at size 58 resolves to a fixed-pitch
    // face.
    prepare();
    start();
    for (const QFont &font : {window->font(), logoFont(58)})
        EXPECT_FALSE(QFontInfo(font).fixedPitch()) << qPrintable(QFontInfo(font).family());
}

TEST_F(MainMenuGui, AMachineWithoutDejaVuStillDrawsASansSerifFace)
{
    // Only the fonts the setup installs for the reports; asked for "sans-serif", such a machine
    // answers with Liberation Mono.
    const QString fonts = u"/usr/share/fonts/truetype/liberation2"_s;
    if (!QFileInfo::exists(fonts))
        GTEST_SKIP() << "no " << fonts.toStdString();
    // The configuration lists only the liberation2 folder and keeps its cache in the home;
    // FONTCONFIG_FILE passes it to the child alone, and an empty notRun shows the child really
    // ran.
    const QString config = home.file(u"fonts.conf"_s);
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(u"<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir>"
               "<cachedir>%2</cachedir></fontconfig>\n"_s.arg(fonts, home.file(u"fontcache"_s))
                   .toUtf8());
    file.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"FONTCONFIG_FILE"_s, config);
    const ChildTest child = runChildTest(u"MainMenuGui.DISABLED_FreshMachineFontsChild"_s, env);
    EXPECT_TRUE(child.notRun.isEmpty()) << child.notRun.toStdString();
    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

// Child half of the full-disk start; runs only inside the private mount namespace below.
TEST_F(MainMenuGui, DISABLED_FullDiskChild)
{
    const QString full = fullDiskFolder();
    ASSERT_FALSE(full.isEmpty());
    // The settings tables are created on the small disk, with a host set so panel 3 is not taken
    // by the server warning and is left to the not-saved text.
    ASSERT_TRUE(createSettingsTables(full).ok());
    {
        ConfigTable t;
        t.pointAt(full);
        ASSERT_TRUE(t.open().ok());
        ASSERT_TRUE(t.edit().ok());
        ASSERT_TRUE(t.setConfig1(u"dbhost"_s).ok());
        ASSERT_TRUE(t.post().ok());
    }
    QFile filler(QDir(full).filePath(u"filler"_s));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    // Writes 4096-byte blocks until a write comes up short or a flush fails, leaving the disk full
    // before the window starts.
    while (filler.write(block) == block.size() && filler.flush()) { }
    filler.close();

    makeWindow(full);
    // FormCreate gives back an empty result when the window was built without problems.
    ASSERT_TRUE(window->FormCreate().isEmpty());
    window->show();
    window->FormShow();
    // Both the defaults of Vellix.ini and the start count of Config3.DBF failed: one text.
    EXPECT_EQ(window->statusPanelText(3), settingsNotSavedText(full));
}

TEST_F(MainMenuGui, FullDiskAtTheStartIsToldOnceInTheStatusBar)
{
    // Runs the child with a 128k full disk; when the child cannot be run on this machine, the test
    // skips instead of failing.
    const ChildTest child = runChildOnFullDisk(
        u"MainMenuGui.DISABLED_FullDiskChild"_s, home.file(u"full"_s), u"128k"_s);
    if (!child.notRun.isEmpty())
        GTEST_SKIP() << child.notRun.toStdString();
    EXPECT_TRUE(child.passed) << child.output.toStdString();
}

TEST_F(MainMenuGui, DeclinedAgreementEndsTheRunWithoutCounting)
{
    prepare([](ConfigTable &t) {
        ASSERT_TRUE(t.setShowLic(true).ok());
        ASSERT_TRUE(t.setOpenCnt(50).ok());
    });
    makeWindow(home.path());
    int asked = 0;
    // The injected agreement dialog declines; it must be asked exactly once, the run ends with
    // exit code 0 and the window is hidden.
    window->setAgreementDialog([&asked] {
        ++asked;
        return false;
    });
    ASSERT_TRUE(window->FormCreate().isEmpty());
    window->show();
    window->FormShow();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window->runEnded());
    EXPECT_EQ(window->exitCode(), 0);
    EXPECT_FALSE(window->isVisible());
    ConfigTable t;
    t.pointAt(home.path());
    ASSERT_TRUE(t.open().ok());
    // OpenCnt stays at 50, so declining the agreement ends the run before the start is counted.
    EXPECT_EQ(t.openCnt(), 50);
}
