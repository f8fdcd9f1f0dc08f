/*
 * Tests the local edition's dialogs as real widgets: TFirstTime, TLocalLogin, TLocalUsers,
 * TLocalUserDialog, and TMainMenu with installLocalEdition applied. Each test shows the widget,
 * drives it with clicks, key events or setText, and checks placement, focus, enabled state, the
 * prompts shown through ScriptedPrompter and the rows written to the LocalHome tables. The
 * host-date test shows that Save waits on another thread while the GUI event loop keeps running.
 * The last test answers the setup and login modals from a timer, the way a person would.
 */
#include "app/FirstTime1.h"
#include "app/LocalEdition.h"
#include "app/LocalLogin1.h"
#include "app/LocalUserDialog.h"
#include "app/LocalUsers1.h"
#include "app/MainMenu1.h"
#include "data/LoginSecrets.h"
#include "data/TaskWindows.h"
#include "data/dm1.h"
#include "data/dm10a.h"
#include "data/dm2a.h"
#include "tests/app/LocalHome.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace vellix;
using namespace vellix::test;

namespace {

// A stand-in main window at a known place.
class MainWindowStandIn
{
public:
    // Fixed geometry, so the expected dialog positions can be worked out from known sizes.
    MainWindowStandIn()
    {
        window.setGeometry(40, 30, 1000, 700);
        window.show();
        QApplication::processEvents();
    }
    QWidget window;
};

// Delivers the key synchronously; a QDialog treats Escape as reject().
void pressEscape(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

TEST(FirstTimeGui, PlacedOverTheMainWindowWithFocusOnTheMasterUser)
{
    // The numbers fit half the width difference, and half the height difference less 10:
    // (1000-560)/2 = 220 and (700-470)/2-10 = 105; odd sizes round down to the same point;
    // (500-560)/2 = -30 and (400-470)/2-10 = -45.
    EXPECT_EQ(TFirstTime::placement(QSize(1000, 700), QSize(560, 470)), QPoint(220, 105));
    EXPECT_EQ(TFirstTime::placement(QSize(1001, 701), QSize(560, 470)), QPoint(220, 105));
    EXPECT_EQ(TFirstTime::placement(QSize(500, 400), QSize(560, 470)), QPoint(-30, -45));

    LocalHome local;
    ScriptedPrompter prompter;
    MainWindowStandIn main;
    TFirstTime dialog(local.state, local.tables, prompter, {}, &main.window);
    EXPECT_EQ(dialog.windowTitle(), s("Vellix! - First Time Use Tasks"));
    dialog.show();
    QApplication::processEvents();
    // The offset is measured from the main window's frame corner, using frame sizes rather than
    // client sizes.
    EXPECT_EQ(dialog.frameGeometry().topLeft(),
        main.window.frameGeometry().topLeft()
            + TFirstTime::placement(
                main.window.frameGeometry().size(), dialog.frameGeometry().size()));
    EXPECT_EQ(dialog.focusWidget(), dialog.dbMasterUser);
    // There is no close button, so leaving the dialog goes through Save, Abort or Esc.
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(dialog.wwDBRichEdit1->isReadOnly());
    EXPECT_EQ(dialog.dbMasterPassword->echoMode(), QLineEdit::Normal);
    dialog.hide();
}

TEST(FirstTimeGui, RefusedSaveFocusesItsBoxAndEscCountsAsAbort)
{
    LocalHome local;
    ScriptedPrompter prompter;
    MainWindowStandIn main;
    TFirstTime dialog(local.state, local.tables, prompter, {}, &main.window);
    dialog.show();
    QApplication::processEvents();
    dialog.dbMasterUser->setText(s("Master"));
    dialog.dbMasterPassword->setText(s("abc"));
    dialog.bSave->click();
    EXPECT_EQ(prompter.texts(),
        QStringList {s("Invalid Master Password\nMust be at least 6 characters.")});
    // After the refusal, focus moves to the box named by the refusal, and the dialog stays open
    // and enabled.
    EXPECT_EQ(dialog.focusWidget(), dialog.dbMasterPassword);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isEnabled());

    // Esc counts as Abort: the dialog is rejected, SetupAborted is set and SetupCancelled is not.
    pressEscape(&dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(local.state.SetupAborted);
    EXPECT_FALSE(local.state.SetupCancelled);
}

TEST(FirstTimeGui, PhoneBoxTakesOnlyThePatternAndCannotBeLeftHalfTyped)
{
    LocalHome local;
    ScriptedPrompter prompter;
    TFirstTime dialog(local.state, local.tables, prompter, {});
    dialog.show();
    // Makes the dialog the active window so key clicks and focus changes reach it.
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
    dialog.dbPhone->setFocus();
    // The letters are dropped, leaving the half-typed "555-01".
    QTest::keyClicks(dialog.dbPhone, s("555-01ab"));
    EXPECT_EQ(dialog.dbPhone->text(), s("555-01"));

    // Focus cannot leave the phone box while it holds a half-typed number; once "00" completes it
    // to "555-0100", focus can move on.
    dialog.dbEMail->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), dialog.dbPhone);

    QTest::keyClicks(dialog.dbPhone, s("00"));
    dialog.dbEMail->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), dialog.dbEMail);
    dialog.hide();
}

// The host's date is asked off the GUI thread: while the host keeps it back the dialog keeps
// turning, shows itself busy, and refuses a second Save, Abort and Esc; then the setup
// completes, dated by the host.
TEST(FirstTimeGui, SaveWaitsForTheHostDateWithoutHoldingTheWindow)
{
    LocalHome local;
    ScriptedPrompter prompter;
    std::atomic<bool> answer {false};
    std::atomic<int> asked {0};
    const QDateTime hostNow(QDate(2031, 7, 4), QTime(9, 0));
    // Runs off the GUI thread. Each call counts itself, then sleeps in 5 ms steps until answer is
    // set or 60 s pass.
    TFirstTime dialog(local.state, local.tables, prompter, [&]() -> std::optional<QDateTime> {
        ++asked;
        QDeadlineTimer bound(60000);
        while (!answer && !bound.hasExpired())
            QThread::msleep(5);
        return hostNow;
    });
    // Declared after the dialog, so the held answer goes before the dialog's worker stops.
    const auto letGo = qScopeGuard([&] { answer = true; });
    dialog.show();
    dialog.dbMasterUser->setText(s("Owner"));
    dialog.dbMasterPassword->setText(s("owner-pw"));
    dialog.dbBusinessName->setText(s("Harbor"));
    dialog.dbFirstName->setText(s("Ann"));
    dialog.dbLastName->setText(s("Lee"));
    dialog.dbEMail->setText(s("ann@example.com"));
    dialog.dbPhone->setText(s("555-0100"));

    // A 100 ms timer on the GUI thread; the host answers at its tenth tick.
    int ticks = 0;
    // Its ticks fire only while the GUI event loop turns, so reaching ten ticks shows the window
    // was not blocked during the wait.
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 10)
            answer = true;
    });
    timer.start();
    // The click returns while the host date is still pending: the dialog reports that it is saving
    // and disables itself.
    dialog.bSave->click();
    EXPECT_TRUE(dialog.isSaving());
    EXPECT_FALSE(dialog.isEnabled());
    // While saving, a second Save, Abort, Esc and close are all ignored; asked staying at 1
    // confirms the second Save did not ask again.
    dialog.bSaveClick();
    dialog.bAbortClick();
    pressEscape(&dialog);
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(local.state.SetupAborted);
    // qWaitFor spins the event loop, so the timer ticks and the save can finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isSaving(); }, 60000));

    EXPECT_GE(ticks, 10);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(prompter.shown().isEmpty()) << qPrintable(prompter.texts().join(u'|'));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.controller().creationDate(), QDate(2031, 7, 4));
    EXPECT_TRUE(local.config().setUp);
}

TEST(LocalLoginGui, DatabasePanelAppearsAfterLoginAndContinueNeedsAnEntry)
{
    LocalHome local;
    // Sets up a master whose database folder does not exist yet, so the first login lists nothing.
    local.setMaster(s("Master"), s("secret1"), s("Databases/Vellix"));
    ScriptedPrompter prompter;
    MainWindowStandIn main;
    TLocalLogin dialog(local.state, local.tables, prompter, nullptr, &main.window);
    EXPECT_EQ(dialog.windowTitle(), s("Vellix! Local Login"));
    dialog.show();
    QApplication::processEvents();
    const QRect outer = main.window.frameGeometry();
    const QRect own = dialog.frameGeometry();
    // Centred on the main window's frame, using integer halves.
    EXPECT_EQ(own.left(), outer.left() + (outer.width() - own.width()) / 2);
    EXPECT_EQ(own.top(), outer.top() + (outer.height() - own.height()) / 2);
    EXPECT_EQ(dialog.focusWidget(), dialog.dbUser);
    EXPECT_FALSE(dialog.Panel2->isVisible());
    EXPECT_TRUE(dialog.bLogin1->isDefault());
    EXPECT_EQ(dialog.dbPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.cbDbAccess->maxVisibleItems(), 8);

    // The master with no database folder: the panel shows, Continue cannot be pressed.
    dialog.dbUser->setText(s("Master"));
    dialog.dbPassword->setText(s("secret1"));
    dialog.bLogin1->click();
    EXPECT_TRUE(dialog.Panel2->isVisible());
    EXPECT_EQ(dialog.cbDbAccess->count(), 0);
    EXPECT_FALSE(dialog.bContinue->isEnabled());

    // Login again once there are databases: the first is selected and the list focused.
    const QString a = local.makeDatabase(s("A"));
    local.makeDatabase(s("B"));
    dialog.bLogin1->click();
    ASSERT_EQ(dialog.cbDbAccess->count(), 2);
    EXPECT_EQ(dialog.cbDbAccess->currentIndex(), 0);
    // Entries are shown with native separators.
    EXPECT_EQ(dialog.cbDbAccess->itemText(0), QDir::toNativeSeparators(a));
    EXPECT_TRUE(dialog.bContinue->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), dialog.cbDbAccess);

    dialog.bContinue->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(local.state.LocalDbName, s("A"));
    EXPECT_EQ(
        prompter.texts(), QStringList {s("Active Local Database is\nA\n(Contains 0 Records)")});
}

TEST(LocalLoginGui, EscapeCountsAsCancel)
{
    LocalHome local;
    ScriptedPrompter prompter;
    TLocalLogin dialog(local.state, local.tables, prompter, nullptr);
    dialog.show();
    QApplication::processEvents();
    // Esc rejects the dialog, leaves LocalLoginOk false and shows the termination message.
    pressEscape(&dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(local.state.LocalLoginOk);
    EXPECT_EQ(prompter.texts(),
        QStringList {s("Invalid Login.\nAccess Denied.\nProgram will terminated.")});
}

class LocalUsersGui : public ::testing::Test
{
protected:
    // Two users: the master, assigned Vellix, and "Gone", whose delete date is 2024-01-02. Two
    // databases can be ticked.
    void SetUp() override
    {
        local.setMaster(s("Master"), s("secret1"), s("Databases/Vellix"));
        local.addUser(s("Master"), s("secret1"), 1);
        local.addUser(s("Gone"), s("gone1234"), 2, QDate(2024, 1, 2));
        local.addAccess(1, s("Vellix"), s("Databases/Vellix"));
        local.addLocalDb(s("Vellix"), s("Databases/Vellix"), QDate(2024, 1, 1));
        local.addLocalDb(s("Branch"), s("Databases/Branch"), QDate(2024, 1, 1));
    }
    LocalHome local;
    ScriptedPrompter prompter;
};

TEST_F(LocalUsersGui, PanelPlacementButtonsAndTheListFollowTheGrid)
{
    // When the window is smaller than the panel both ways, the panel sits at 0,0 rather than at
    // negative offsets.
    EXPECT_EQ(TLocalUsers::panelPlacement(QSize(1000, 700), QSize(760, 440)), QPoint(120, 100));
    EXPECT_EQ(TLocalUsers::panelPlacement(QSize(700, 400), QSize(760, 440)), QPoint(0, 0));

    TLocalUsers window(local.state, local.tables, prompter);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(
        window.Panel1->pos(), TLocalUsers::panelPlacement(window.size(), window.Panel1->size()));

    // One row per user: Master, then Gone.
    ASSERT_EQ(window.wwDBGrid2->model()->rowCount(), 2);
    EXPECT_EQ(
        window.wwDBGrid2->model()->headerData(2, Qt::Horizontal).toString(), s("Delete Date"));
    // The delete date is shown month first.
    EXPECT_EQ(window.wwDBGrid2->model()->index(1, 2).data().toString(), s("01/02/2024"));
    EXPECT_EQ(window.wwDBGrid2->currentIndex().row(), 0);
    ASSERT_EQ(window.CheckListBox1->count(), 2);
    // Each entry reads as the folder, a slash, then the name.
    EXPECT_EQ(window.CheckListBox1->item(0)->text(), s("Databases/Vellix/Vellix"));
    EXPECT_EQ(window.CheckListBox1->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(window.CheckListBox1->item(1)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(window.bEdit->isEnabled());
    EXPECT_TRUE(window.Button3->isEnabled());
    EXPECT_TRUE(window.bDbAdd->isEnabled());

    // The deleted user: nothing ticked, Delete off.
    window.wwDBGrid2->setCurrentIndex(window.wwDBGrid2->model()->index(1, 0));
    EXPECT_EQ(window.CheckListBox1->item(0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(window.Button3->isEnabled());
    EXPECT_TRUE(window.bEdit->isEnabled());

    // A tick reaches the controller; Save writes it for the current user.
    window.CheckListBox1->item(1)->setCheckState(Qt::Checked);
    window.bDbAdd->click();
    const auto access = local.access();
    ASSERT_EQ(access.size(), 2);
    EXPECT_EQ(access[1].userNumber, 2);
    EXPECT_EQ(access[1].dbName, s("Branch"));
    EXPECT_TRUE(prompter.shown().isEmpty());

    bool closed = false;
    QObject::connect(&window, &TLocalUsers::closed, [&] { closed = true; });
    window.bExit->click();
    EXPECT_TRUE(closed);
}

TEST_F(LocalUsersGui, RecordDialogKeepsRefusedValuesAndAsksBeforeDiscarding)
{
    int saves = 0;
    // The save callback always refuses and names the password, so the dialog must stay open and
    // move focus there.
    TLocalUserDialog dialog(
        QString(), QString(),
        [&](const QString &, const QString &) {
            ++saves;
            return LocalUserSaveOutcome {LocalUserSave::Refused, LocalUserField::Password};
        },
        prompter);
    EXPECT_EQ(dialog.windowTitle(), s("Vellix! Manage Users"));
    EXPECT_EQ(dialog.Name->maxLength(), 40);
    EXPECT_EQ(dialog.Password->maxLength(), 20);
    dialog.show();
    QApplication::processEvents();
    dialog.Name->setText(s("Newbie"));
    dialog.OkButton->click();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.Password);

    // Cancel and Esc both ask the same discard question: No keeps the dialog open, Yes closes it.
    prompter.answerNo();
    dialog.CancelButton->click();
    EXPECT_TRUE(dialog.isVisible());
    prompter.answerYes();
    pressEscape(&dialog);
    EXPECT_FALSE(dialog.isVisible());
    prompter.verifyDone();
    EXPECT_EQ(prompter.texts(),
        (QStringList {
            s("Discard the changes to this record?"), s("Discard the changes to this record?")}));
}

TEST_F(LocalUsersGui, InPlaceEditGoesThroughTheChecks)
{
    TLocalUsers window(local.state, local.tables, prompter);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    QAbstractItemModel *model = window.wwDBGrid2->model();
    // Renaming the deleted user to the master's name is refused; the grid shows the table.
    model->setData(model->index(1, 0), s("master"));
    QApplication::processEvents();
    EXPECT_EQ(prompter.texts(), QStringList {s("UserName Is Unavailable.")});
    EXPECT_EQ(model->index(1, 0).data().toString(), s("Gone"));
    prompter.reset();
    // An accepted edit is written to the table and shown by the grid.
    model->setData(model->index(1, 1), s("newpass1"));
    QApplication::processEvents();
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(model->index(1, 1).data().toString(), s("newpass1"));
    EXPECT_EQ(local.users().at(1).password, s("newpass1"));
}

// The main window's first showing on a fresh local folder runs the setup and the login through
// these dialogs and takes over what the login changes.
TEST(LocalEditionInMainWindow, FreshFolderSetupLoginAndLocalUsersEntry)
{
    LocalHome local;
    TrashInTemp trash(local.home);
    // A separate LoginState whose ProgramFolder is the home, so the main window works in the same
    // folder that LocalHome inspects.
    LoginState state;
    state.ProgramFolder = local.home.path();
    LoginSecrets secrets;
    TaskWindows windows;
    ScriptedPrompter prompter;
    Tdm10 dm10;
    Tdm dm(state.SelectionUpdating);
    Tdm2 dm2(state.SelectionUpdating, local.home.path());
    TMainMenu window(TMainMenu::Deps {state, secrets, windows, dm10, dm, dm2, prompter});
    // FormCreate gives an empty result when creation succeeds.
    ASSERT_TRUE(window.FormCreate().isEmpty());
    installLocalEdition(window);

    // Answers the two modal dialogs as a person would.
    QStringList seen;
    // Polls the active modal every 10 ms. The seen list makes sure each dialog is answered only
    // once while the timer keeps firing.
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *setup = qobject_cast<TFirstTime *>(modal); setup && !seen.contains(s("setup"))) {
            seen << s("setup");
            setup->dbMasterUser->setText(s("Owner"));
            setup->dbMasterPassword->setText(s("owner-pw"));
            setup->dbBusinessName->setText(s("Harbor"));
            setup->dbFirstName->setText(s("Ann"));
            setup->dbLastName->setText(s("Lee"));
            setup->dbEMail->setText(s("ann@example.com"));
            setup->dbPhone->setText(s("555-0100"));
            setup->bSave->click();
        } else if (auto *login = qobject_cast<TLocalLogin *>(modal);
                   login && !seen.contains(s("login"))) {
            seen << s("login");
            login->dbUser->setText(s("Owner"));
            login->dbPassword->setText(s("owner-pw"));
            login->bLogin1->click();
            // Continue is pressed right after login; the one database, Vellix, is the entry used.
            login->bContinue->click();
        }
    });
    driver.start();
    // The first showing runs once the window is on screen (or when called).
    window.show();
    // Waits, with qWaitFor's default timeout, for both dialogs to be answered and closed. If
    // showing the window did not start them, FormShow is called directly.
    const bool ranOnShow
        = QTest::qWaitFor([&] { return seen.size() == 2 && !QApplication::activeModalWidget(); });
    if (!ranOnShow)
        window.FormShow();
    driver.stop();

    EXPECT_EQ(seen, (QStringList {s("setup"), s("login")}));
    EXPECT_TRUE(state.LocalLoginOk);
    EXPECT_FALSE(state.SetupAborted);
    EXPECT_TRUE(local.config().setUp);
    EXPECT_EQ(state.LocalDbName, s("Vellix"));
    EXPECT_EQ(window.statusPanelText(2), s("Vellix"));
    EXPECT_EQ(prompter.texts(),
        QStringList {s("Active Local Database is\nVellix\n(Contains 0 Records)")});
    const mainmenu::MenuStates states = window.menuStates();
    EXPECT_EQ(states[mainmenu::MenuEntry::LocalUsers], (mainmenu::EntryState {true, true}));
    EXPECT_EQ(
        states[mainmenu::MenuEntry::CreateNewLocalDatabase], (mainmenu::EntryState {true, true}));
    // The local viewer entry stays off for the master, matching the master's effects in the
    // controller test.
    EXPECT_FALSE(states[mainmenu::MenuEntry::LocalViewer].enabled);

    // Local Users opens the window once; closing it gives the entry back.
    window.LocalUsers1Click();
    QApplication::processEvents();
    auto *users = qobject_cast<TLocalUsers *>(window.taskWindow(ui::TaskKind::LocalUsers));
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->windowTitle(), s("Local Users"));
    // The entry is off while the Local Users window is open.
    EXPECT_FALSE(window.menuStates()[mainmenu::MenuEntry::LocalUsers].enabled);
    ASSERT_EQ(users->wwDBGrid2->model()->rowCount(), 1);
    users->bExitClick();
    QApplication::processEvents();
    // Delivers pending deferred deletions before the entry is checked again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.menuStates()[mainmenu::MenuEntry::LocalUsers].enabled);
}
