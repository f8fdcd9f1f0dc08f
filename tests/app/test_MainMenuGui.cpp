#include "app/MainMenu1.h"
#include "app/MainMenuPanels.h"
#include "data/SettingsKeys.h"
#include "data/SettingsTables.h"
#include "platform/ini/IniFile.h"
#include "tests/app/MainWindowTest.h"
#include "tests/support/TempHome.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace vellix;
using namespace vellix::mainmenu;
using namespace vellix::ui;
using vellix::test::MainWindowTest;
using vellix::test::TempHome;

namespace {

class MainMenuGui : public MainWindowTest<>
{
protected:
    // Makes the program folder's tables; edit changes Config3.DBF's row.
    void prepare(const std::function<void(ConfigTable &)> &edit = {})
    {
        ASSERT_TRUE(createSettingsTables(home.path()).ok());
        if (!edit)
            return;
        ConfigTable t;
        t.pointAt(home.path());
        ASSERT_TRUE(t.open().ok());
        ASSERT_TRUE(t.edit().ok());
        edit(t);
        ASSERT_TRUE(t.post().ok());
    }

    // The start up to the first showing, as the program runs it.
    void start()
    {
        makeWindow(home.path());
        window->setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        const QString failure = window->FormCreate();
        ASSERT_TRUE(failure.isEmpty()) << qPrintable(failure);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->FormShow();
    }

    QAction *action(MenuEntry e) const { return window->menuAction(e); }
    LoginPanel &panel() const { return *window->Panel1; }

    TempHome home;
    QList<QUrl> opened;
};

} // namespace

TEST_F(MainMenuGui, CentralEditionStartsWithTheLoginPanel)
{
    prepare([](ConfigTable &t) {
        ASSERT_TRUE(t.setConfig1(QStringLiteral("dbhost")).ok());
        ASSERT_TRUE(t.setUpload(true).ok());
        ASSERT_TRUE(t.setRemoteDb(true).ok());
    });
    // The edition's menu visibility applies.
    IniFile(settings::settingsFilePath(home.path()))
        .writeBool(QStringLiteral("MenuItems"), QStringLiteral("Hide"), true);
    start();

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellix! Central"));
    EXPECT_FALSE(state.LoggedIn);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_TRUE(panel().ebUserName->isVisible());
    EXPECT_TRUE(panel().mePassword->isVisible());
    EXPECT_EQ(window->statusPanelText(2), QStringLiteral("Not Logged In"));
    EXPECT_TRUE(window->statusPanelText(3).isEmpty()) << qPrintable(window->statusPanelText(3));

    const MenuStates s = window->menuStates();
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
    EXPECT_TRUE(s[MenuEntry::CreateNewLocalDatabase].visible);
    EXPECT_FALSE(s[MenuEntry::CreateNewLocalDatabase].enabled);
}

TEST_F(MainMenuGui, LocalEditionStartsLoggedInWithoutTheBoxes)
{
    prepare([](ConfigTable &t) {
        ASSERT_TRUE(t.setLocal(true).ok());
        ASSERT_TRUE(t.setConfig3(QStringLiteral("pre")).ok());
        ASSERT_TRUE(t.setMstrUser(QStringLiteral("master")).ok());
        ASSERT_TRUE(t.setFirstDb(QStringLiteral("Databases/First")).ok());
    });
    start();

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vellix! Local"));
    EXPECT_TRUE(state.LoggedIn);
    EXPECT_EQ(secrets.ArchivePassword, QStringLiteral("pre10011"));
    EXPECT_TRUE(panel().isVisible());
    EXPECT_FALSE(panel().ebUserName->isVisible());
    EXPECT_FALSE(panel().mePassword->isVisible());
    EXPECT_TRUE(action(MenuEntry::ScanAndPost)->isEnabled());
    EXPECT_TRUE(action(MenuEntry::LocalViewer)->isEnabled());
    EXPECT_FALSE(action(MenuEntry::OnlineViewer)->isEnabled());
    EXPECT_FALSE(action(MenuEntry::Login)->isVisible());

    // Cancel hides the panel and counts as logged off.
    window->bCancelClick();
    EXPECT_FALSE(panel().isVisible());
    EXPECT_FALSE(state.LoggedIn);
    EXPECT_TRUE(window->menuStates()[MenuEntry::Login].enabled);
    EXPECT_FALSE(action(MenuEntry::ScanAndPost)->isEnabled());
}

TEST_F(MainMenuGui, SavedUserNamePutsTheFocusIntoThePasswordBox)
{
    prepare();
    const QString ini = settings::settingsFilePath(home.path());
    IniFile(ini).writeString(
        QStringLiteral("Defaults"), QStringLiteral("UserName"), QStringLiteral("ann@example.com"));
    // Every other default already there, so the start itself writes nothing.
    IniFile file(ini);
    ASSERT_TRUE(settings::writeMissingDefaults(file, settings::SharedKeys));
    const QByteArray before = [&] {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    struct stat was
    {
    };
    ASSERT_EQ(::stat(ini.toLocal8Bit().constData(), &was), 0);

    start();
    EXPECT_EQ(panel().ebUserName->text(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(QApplication::focusWidget(), panel().mePassword);
    EXPECT_TRUE(panel().cbSaveUserName->isChecked());
    // The password box's hint shows.
    EXPECT_FALSE(panel().Label3->isHidden());
    EXPECT_TRUE(panel().Label3->text().startsWith(QStringLiteral("Passwords need")));

    struct stat now
    {
    };
    ASSERT_EQ(::stat(ini.toLocal8Bit().constData(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino) << "the settings file was rewritten";
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(MainMenuGui, LoginBoxesShowTheirHints)
{
    prepare();
    start();
    // Without a server setting the start goes on and says why no login can work.
    EXPECT_EQ(window->statusPanelText(3),
        QStringLiteral("The host database settings cannot be used. The host database server is "
                       "not set."));
    LoginPanel &p = panel();
    EXPECT_EQ(QApplication::focusWidget(), p.ebUserName);
    EXPECT_FALSE(p.cbSaveUserName->isChecked());
    EXPECT_FALSE(p.Label3->isHidden());
    EXPECT_EQ(p.height(), p.fullHeight());
    EXPECT_EQ(p.Label3->text(),
        QStringLiteral("If this is your first login you must use a valid eMail Address."));

    p.mePassword->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(p.Label3->isHidden());
    EXPECT_EQ(p.height(), p.fullHeight());
    EXPECT_TRUE(p.Label3->text().startsWith(QStringLiteral("Passwords need")));

    p.bLogin->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(p.Label3->isHidden());
    EXPECT_EQ(p.height(), p.fullHeight() - p.hintHeight());
}

TEST_F(MainMenuGui, SaveUserNameWritesOnlyWhenClicked)
{
    prepare();
    start();
    const IniFile ini(settings::settingsFilePath(home.path()));
    panel().ebUserName->setText(QStringLiteral("bob@example.com"));
    panel().cbSaveUserName->click();
    EXPECT_EQ(ini.readString(QStringLiteral("Defaults"), QStringLiteral("UserName")),
        QStringLiteral("bob@example.com"));
    panel().cbSaveUserName->click();
    EXPECT_EQ(ini.readString(
                  QStringLiteral("Defaults"), QStringLiteral("UserName"), QStringLiteral("unset")),
        QString());
}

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
        (QStringList {QStringLiteral("&1 Scan And Post"), QStringLiteral("&2 Document Viewer")}));

    window->Exit1Click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Information);
    EXPECT_EQ(prompter.shown().at(0).text,
        QStringLiteral(" Scan And Post window must be closed before\nexiting application."));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->mdiArea()->activeSubWindow()->widget(), batch);

    // Closing the batch window gives its entry back; with it enabled the main window closes
    // together with the viewer.
    batch->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(action(MenuEntry::ScanAndPost)->isEnabled());
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainMenuGui, ViewerOnlyUserCannotExitWithAViewerOpen)
{
    prepare();
    start();
    // What a level 3 login leaves: the online viewer, no Scan And Post.
    window->setEntryEnabled(LoginMenuEntry::OnLineQuery1, true);
    window->openTaskWindow(TaskKind::OnlineViewer, new QWidget);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompter.texts(),
        QStringList {QStringLiteral(" Document Viewer window must be closed before\nexiting "
                                    "application.")});
}

TEST_F(MainMenuGui, LogoffCancelledLeavesScanAndPostDisabled)
{
    prepare();
    start();
    window->setEntryEnabled(LoginMenuEntry::mScanAndUpload1, true);
    panel().ebUserName->setText(QStringLiteral("ann@example.com"));
    panel().mePassword->setText(QStringLiteral("secret1"));
    prompter.answerCancel();
    window->Logoff1Click();
    EXPECT_EQ(prompter.texts(), QStringList {QStringLiteral("Program will terminate.")});
    EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::OkCancel);
    EXPECT_FALSE(action(MenuEntry::ScanAndPost)->isEnabled());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(panel().ebUserName->text().isEmpty()); // "Save User Name" was not ticked
    EXPECT_TRUE(panel().mePassword->text().isEmpty());

    // A close later gives Scan And Post back the state log-off found (no task window open).
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(action(MenuEntry::ScanAndPost)->isEnabled());
}

TEST_F(MainMenuGui, TaskEntriesOpenOneWindowOfEachKind)
{
    prepare();
    start();
    // No batch window in this build: the entry says so and opens nothing.
    window->setEntryEnabled(LoginMenuEntry::mScanAndUpload1, true);
    action(MenuEntry::ScanAndPost)->trigger();
    EXPECT_EQ(window->statusPanelText(3), QStringLiteral("Scan And Post is not available yet."));
    // Panel 2 tells whether the scanning kit found an OCR engine on this machine.
    EXPECT_EQ(window->statusPanelText(2),
        state.OcrAvailable ? QStringLiteral("OCR installed") : QStringLiteral("OCR not installed"));
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(action(MenuEntry::ScanAndPost)->isEnabled());

    int made = 0;
    window->setTaskFactory(TaskKind::LocalUsers, [&made](TMainMenu &) {
        ++made;
        return new QWidget;
    });
    window->setEntryEnabled(LoginMenuEntry::LocalUsers1, true);
    window->LocalUsers1Click();
    window->LocalUsers1Click();
    EXPECT_EQ(made, 1);
    QWidget *users = window->taskWindow(TaskKind::LocalUsers);
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->windowTitle(), QStringLiteral("Local Users"));
    EXPECT_EQ(users->palette().color(QPalette::Window), windowColour());
    EXPECT_TRUE(users->parentWidget()->isMaximized());
    EXPECT_FALSE(action(MenuEntry::LocalUsers)->isEnabled());
    EXPECT_FALSE(action(MenuEntry::LocalViewer)->isEnabled()); // left as it was

    users->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->taskWindow(TaskKind::LocalUsers), nullptr);
    EXPECT_TRUE(action(MenuEntry::LocalUsers)->isEnabled());
}

TEST_F(MainMenuGui, OnlineViewerWithoutLoginAsksForIt)
{
    prepare();
    start();
    window->bCancelClick();
    ASSERT_FALSE(panel().isVisible());
    window->setEntryEnabled(LoginMenuEntry::OnLineQuery1, true);
    window->OnLineQuery1Click();
    EXPECT_EQ(prompter.texts(),
        QStringList {QStringLiteral("Login required.\nPlease Enter Your User Name and Password.")});
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(QApplication::focusWidget(), panel().ebUserName);
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(action(MenuEntry::OnlineViewer)->isEnabled());
}

TEST_F(MainMenuGui, HelpOpensTheContextPage)
{
    prepare();
    start();
    window->Help1Click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(
        window->statusPanelText(3), QStringLiteral("No help page for topic 10 is installed."));

    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("help")));
    QFile page(home.file(QStringLiteral("help/10.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html></html>");
    page.close();
    window->Help1Click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0), QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()));

    // The agreement page comes from the installation's settings.
    IniFile(settings::settingsFilePath(home.path()))
        .writeString(QStringLiteral("Web"), QStringLiteral("Agreement"),
            QStringLiteral("https://example.net/terms"));
    window->ViewLicenseAgreement1Click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(1), QUrl(QStringLiteral("https://example.net/terms")));
}

TEST_F(MainMenuGui, DeclinedAgreementEndsTheRunWithoutCounting)
{
    prepare([](ConfigTable &t) {
        ASSERT_TRUE(t.setShowLic(true).ok());
        ASSERT_TRUE(t.setOpenCnt(50).ok());
    });
    makeWindow(home.path());
    int asked = 0;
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
    EXPECT_EQ(t.openCnt(), 50);
}
