/*
 * Widget tests for the license, about, program-update, sign-up and additional-users windows,
 * driven by clicking their buttons and reading their boxes. Each window gets a ScriptedPrompter,
 * so no message box opens, and most tests also check that no prompt was shown at all. Windows that
 * read or save settings get a TempHome folder as their program folder, so each test starts with no
 * settings file. The sign-up and users close tests put the window in a QMdiArea frame set to
 * delete on close. They check that the window's closed signal fires once and that the frame leaves
 * the area.
 */
#include <gtest/gtest.h>

#include "app/About1.h"
#include "app/ExtraUsers1.h"
#include "app/ProgramUpdate1.h"
#include "app/ShowLicense1.h"
#include "app/SignUp1.h"
#include "data/LoginState.h"
#include "data/SettingsKeys.h"
#include "data/TaskWindows.h"
#include "data/dm10a.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/HostSession.h"
#include "platform/ui/RichTextView.h"
#include "tests/support/HostFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

using namespace vellix;

namespace {

TEST(ShowLicenseGui, OpensDeclinedAndTheBoxesStayOpposite)
{
    ScriptedPrompter prompter;
    TShowLicense dialog(prompter);
    // The dialog opens declined, with Continue (Button1) off and the agreement text filled in.
    EXPECT_FALSE(dialog.CheckBox1->isChecked());
    EXPECT_TRUE(dialog.CheckBox2->isChecked());
    EXPECT_FALSE(dialog.Button1->isEnabled());
    EXPECT_FALSE(dialog.AgreementText->toPlainText().isEmpty());
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()); // fixed size

    dialog.CheckBox1->click(); // accept
    EXPECT_TRUE(dialog.CheckBox1->isChecked());
    EXPECT_FALSE(dialog.CheckBox2->isChecked());
    EXPECT_TRUE(dialog.Button1->isEnabled());

    dialog.CheckBox1->click(); // clear accept
    EXPECT_FALSE(dialog.CheckBox1->isChecked());
    EXPECT_TRUE(dialog.CheckBox2->isChecked());
    EXPECT_FALSE(dialog.Button1->isEnabled());

    dialog.CheckBox2->click(); // clear decline
    EXPECT_TRUE(dialog.CheckBox1->isChecked());
    EXPECT_FALSE(dialog.CheckBox2->isChecked());
    EXPECT_TRUE(dialog.Button1->isEnabled());

    // Unlike the start, accept is off and Continue with it.
    dialog.CheckBox2->click(); // decline again
    EXPECT_FALSE(dialog.CheckBox1->isChecked());
    EXPECT_FALSE(dialog.Button1->isEnabled());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST(ShowLicenseGui, ContinueAccepts)
{
    ScriptedPrompter prompter;
    TShowLicense dialog(prompter);
    // A disabled button emits nothing, so the result stays Declined until accept is ticked.
    dialog.Button1->click(); // disabled: nothing happens
    EXPECT_EQ(dialog.agreementResult(), TShowLicense::Result::Declined);
    dialog.CheckBox1->click();
    dialog.Button1->click();
    EXPECT_EQ(dialog.agreementResult(), TShowLicense::Result::Accepted);
    // Continue also ends the dialog with QDialog::Accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST(ShowLicenseGui, ExitAndEscapeDeclineWithTheDeclinedBox)
{
    // Both Exit and reject(), which is what Escape triggers, should decline and end Rejected.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "exit");
        ScriptedPrompter prompter;
        TShowLicense dialog(prompter);
        dialog.CheckBox1->click(); // even after ticking accept
        if (escape)
            dialog.reject();
        else
            dialog.Button2->click();
        EXPECT_EQ(dialog.agreementResult(), TShowLicense::Result::Declined);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // Either way out shows one Information prompt titled as a decline.
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Information);
        EXPECT_EQ(prompter.shown().at(0).caption, u"License Agreement Declined"_s);
    }
}

TEST(AboutGui, BeforeALoginShowsLevelZeroAndNoLogin)
{
    test::TempHome home;
    LoginState state;
    state.ProgramFolder = home.path();
    state.AppTitle = u"Vellix! Central"_s;
    // The dialog reads the title and the application version when it is built, so both are set
    // first.
    QCoreApplication::setApplicationVersion(u"2.9.4.0"_s);
    TAbout about(state);
    EXPECT_EQ(about.windowTitle(), u"Vellix! Central"_s);
    EXPECT_EQ(about.ProgramDescription->text(), u"Vellix! Central"_s);
    EXPECT_EQ(about.FileVersion->text(), u"2.9.4.0"_s);
    const QString info = about.SystemInfo->text();
    EXPECT_TRUE(info.startsWith(u"OS Version: "_s)) << qPrintable(info);
    // With a default LoginState the level is 0 and the login and IP lines are empty, as
    // systemInfoText gives them.
    EXPECT_TRUE(info.contains(u"\nSecurity Level: 0\nUser Login: \nIP Address: \n"_s))
        << qPrintable(info);
    // The link shows the default site address, since the fresh home holds no settings.
    EXPECT_TRUE(about.WebLink->text().contains(u"https://brackenvale.example/"_s));
    // The & marks the mnemonic letter.
    EXPECT_EQ(about.OkButton->text(), u"&Ok"_s);
    about.OkButton->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST(ProgramUpdateGui, LinksToTheConfiguredCustomerPage)
{
    test::TempHome home;
    IniFile ini(settings::settingsFilePath(home.path()));
    // This writes the Web section's CustomerPage key directly, without the settings helpers. The &
    // in the value is part of the test.
    ASSERT_TRUE(
        ini.writeString(u"Web"_s, u"CustomerPage"_s, u"https://updates.example.net/get?a=1&b=2"_s));
    TProgramUpdate notice(home.path());
    EXPECT_EQ(notice.Where->text(),
        u"Please download and install the new version from the Customer Page at:"_s);
    // The link text is HTML, so the & in the address appears as &amp;.
    EXPECT_TRUE(notice.WebLink->text().contains(u"https://updates.example.net/get?a=1&amp;b=2"_s));
    EXPECT_FALSE(notice.WebLink->toolTip().isEmpty());
    EXPECT_EQ(notice.OkButton->text(), u"&Ok"_s);
}

TEST(SignUpGui, RefusalFocusesTheBoxAndSubmitWorksAgain)
{
    sql::HostSession master(test::nowhereServer(), sql::HostSession::masterCatalog());
    LoginState state;
    ScriptedPrompter prompter;
    TSignUp window(master, state, prompter);
    // setLogin fills the e-mail and password boxes, and the password box shows its text in clear.
    window.setLogin(u"pat.lee@example.com"_s, u"Secret12"_s);
    EXPECT_EQ(window.windowTitle(), u"Vellix! Account SignUp"_s);
    EXPECT_EQ(window.dbEMail->text(), u"pat.lee@example.com"_s);
    EXPECT_EQ(window.dbPassword->echoMode(), QLineEdit::Normal); // shown in clear
    EXPECT_EQ(window.dbPassword->text(), u"Secret12"_s);
    window.dbBusinessName->setText(u"Harbor Freight Co"_s);
    window.dbFirstName->setText(u"Pat"_s);
    window.dbPhone->setText(u"(503) 555-0100"_s);
    // The window is shown and activated so that focusWidget() can report the box that the refusal
    // focuses.
    window.show();
    window.activateWindow();

    int signedUp = 0;
    QObject::connect(&window, &TSignUp::signedUp, [&] { ++signedUp; });
    // Last name is the first empty required box, so its message is the only one shown.
    window.bSubmit->click();
    EXPECT_EQ(prompter.texts(), QStringList {u"Invalid Last Name"_s});
    // Submit works again after a refusal, so the user can fix the box and retry.
    EXPECT_TRUE(window.bSubmit->isEnabled());
    EXPECT_EQ(window.focusWidget(), window.dbLastName);
    EXPECT_EQ(signedUp, 0);
    // The checks refuse before any host call, so the session stays closed.
    EXPECT_FALSE(master.isOpen());
}

TEST(SignUpGui, CancelAndClosingBothBringTheLoginBack)
{
    sql::HostSession master(test::nowhereServer(), sql::HostSession::masterCatalog());
    LoginState state;
    for (const bool viaCancel : {true, false}) {
        SCOPED_TRACE(viaCancel ? "cancel" : "close");
        ScriptedPrompter prompter;
        QMdiArea area;
        // Once added, the window belongs to the frame. WA_DeleteOnClose deletes both when the
        // frame closes.
        auto *window = new TSignUp(master, state, prompter);
        QMdiSubWindow *frame = area.addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        area.show();
        frame->show();
        QList<bool> closed;
        QObject::connect(
            window, &TSignUp::closed, [&](bool cancelled) { closed.append(cancelled); });
        if (viaCancel)
            window->bCancel->click();
        else
            frame->close();
        // Both ways report closed(true) exactly once, so closing the frame counts as a cancel.
        EXPECT_EQ(closed, QList<bool> {true});
        // The frame deleted itself and so left the area.
        EXPECT_TRUE(area.subWindowList().isEmpty());
    }
}

// Unlike the rules test's user(), the level is fixed at 2 and the note is built from the name, so
// NoteView can be checked row by row.
ExtraUserRow user(int id, const char *name, bool deleted)
{
    ExtraUserRow row;
    row.ExtraUsersId = id;
    row.CustomerId = 10012;
    row.Name = QString::fromLatin1(name);
    row.PWord = u"pass%1x"_s.arg(id);
    row.SecurityLevel = 2;
    row.Note = u"note of %1"_s.arg(row.Name);
    row.DateAdded = QDateTime(QDate(2024, 3, 5), QTime(14, 7));
    if (deleted)
        row.DateDeleted = QDateTime(QDate(2024, 4, 1), QTime(9, 30));
    return row;
}

TEST(ExtraUsersGui, EditAndDeleteFollowTheCurrentRow)
{
    test::TempHome home;
    Tdm10 dm10;
    LoginState state;
    TaskWindows windows;
    state.ProgramFolder = home.path();
    state.CustomerId = 10012;
    ScriptedPrompter prompter;
    TExtraUsers window(dm10, state, windows, prompter);
    EXPECT_EQ(window.windowTitle(), u"Additional Users"_s);
    // Nothing listed: nothing to edit.
    EXPECT_FALSE(window.bEdit->isEnabled());
    EXPECT_FALSE(window.bDelete->isEnabled());
    EXPECT_TRUE(window.bAdd->isEnabled());

    // With id 0 matching no row, the list starts on its first row.
    window.controller().setRows({user(7, "harborclerk", false), user(8, "formerclerk", true),
                                    user(9, "harborviewer", false)},
        0);
    // refreshList makes the grid show the rows just set.
    window.refreshList();
    QTableView *grid = window.wwDBGrid1;
    ASSERT_EQ(grid->model()->rowCount(), 3);
    // The header text breaks over two lines.
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), u"User\nName"_s);
    // Column 2 shows the level's text rather than its number.
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), u"ScanAndPost/Viewer/Viewer Notes"_s);
    // Column 5 holds row 1's delete date, in dateText form.
    EXPECT_EQ(grid->model()->index(1, 5).data().toString(), u"04/01/2024 09:30 am"_s);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_TRUE(window.bEdit->isEnabled());
    EXPECT_TRUE(window.bDelete->isEnabled());
    EXPECT_EQ(window.NoteView->toPlainText(), u"note of harborclerk"_s);

    grid->setCurrentIndex(grid->model()->index(1, 0)); // the deleted user
    EXPECT_FALSE(window.bEdit->isEnabled());
    EXPECT_FALSE(window.bDelete->isEnabled());
    // The note follows the current row, including a deleted one.
    EXPECT_EQ(window.NoteView->toPlainText(), u"note of formerclerk"_s);

    grid->setCurrentIndex(grid->model()->index(2, 0));
    EXPECT_TRUE(window.bEdit->isEnabled());

    // Sorting by name moves rows; the buttons follow the row, not its position.
    grid->sortByColumn(0, Qt::AscendingOrder);
    // Ascending by name puts the deleted user, which was at position 1, first.
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), u"formerclerk"_s);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_FALSE(window.bDelete->isEnabled());
    grid->setCurrentIndex(grid->model()->index(1, 0));
    // current() gives the user shown at that position, so the grid's sort is mapped back to the
    // controller's row.
    EXPECT_EQ(window.controller().current()->Name, u"harborclerk"_s);
    EXPECT_TRUE(window.bDelete->isEnabled());

    // An invalid index leaves no current row, as setCurrentRow(-1) does.
    grid->setCurrentIndex(QModelIndex());
    EXPECT_FALSE(window.bEdit->isEnabled());
    EXPECT_FALSE(window.bDelete->isEnabled());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST(ExtraUsersGui, ExitClosesTheFrameSignalsOnceAndKeepsTheGridLayout)
{
    test::TempHome home;
    Tdm10 dm10;
    LoginState state;
    TaskWindows windows;
    state.ProgramFolder = home.path();
    // A writable folder lets closing save the grid's header to the settings file.
    state.ProgramFolderWritable = true;
    state.CustomerId = 10012;
    ScriptedPrompter prompter;
    {
        // The scope destroys the area before the settings file is read below.
        QMdiArea area;
        auto *window = new TExtraUsers(dm10, state, windows, prompter);
        // A width the second window must get back from the settings.
        window->wwDBGrid1->horizontalHeader()->resizeSection(0, 217);
        QMdiSubWindow *frame = area.addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        int closed = 0;
        QObject::connect(window, &TExtraUsers::closed, [&] { ++closed; });
        // Exit closes the frame, which deletes the window, and emits closed once.
        window->bExit->click();
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(area.subWindowList().isEmpty());
    }
    const IniFile ini(settings::settingsFilePath(home.path()));
    // The header is saved under ExtraUsersGrid1 / HeaderState.
    EXPECT_FALSE(ini.readString(u"ExtraUsersGrid1"_s, u"HeaderState"_s).isEmpty());

    // A new window reads the saved header back as it is built.
    TExtraUsers again(dm10, state, windows, prompter);
    EXPECT_EQ(again.wwDBGrid1->horizontalHeader()->sectionSize(0), 217);
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST(ExtraUsersGui, ActivationHidesThePageNotesWindow)
{
    test::TempHome home;
    Tdm10 dm10;
    LoginState state;
    TaskWindows windows;
    state.ProgramFolder = home.path();
    QWidget notes;
    notes.show();
    windows.NotesWindow = &notes;
    ScriptedPrompter prompter;
    TExtraUsers window(dm10, state, windows, prompter);
    // Called directly, as an activation would call it.
    window.FormActivate();
    EXPECT_FALSE(notes.isVisible());
}

TEST(ExtraUsersGui, TheNoteShowsRichTextFormattedAndPlainTextAsItStands)
{
    test::TempHome home;
    Tdm10 dm10;
    LoginState state;
    TaskWindows windows;
    state.ProgramFolder = home.path();
    ScriptedPrompter prompter;
    TExtraUsers window(dm10, state, windows, prompter);
    window.show(); // destroyed while shown: its grid must not outlive what it reads
    ExtraUserRow rich = user(7, "harborclerk", false);
    // A note starting with an RTF header is rendered, and its {\b ...} group makes "gate 4" bold.
    rich.Note = u"{\\rtf1 Keys at {\\b gate 4}\\par}"_s;
    ExtraUserRow plain = user(8, "dockclerk1", false);
    // Braces alone are not rich text, so this note shows exactly as typed.
    plain.Note = u"{\\b} is not rich text"_s;
    // Id 7 keeps the rich note's row current.
    window.controller().setRows({rich, plain}, 7);
    window.refreshList();
    EXPECT_EQ(window.NoteView->toPlainText(), u"Keys at gate 4"_s);
    QTextCursor gate(window.NoteView->document());
    // Position 9 sits just after the g of "gate". A cursor reports the format of the character
    // before it, and that character is bold.
    gate.setPosition(9);
    EXPECT_TRUE(gate.charFormat().font().bold());
    EXPECT_FALSE(window.NoteView->accessibleName().isEmpty());

    window.wwDBGrid1->setCurrentIndex(window.wwDBGrid1->model()->index(1, 0));
    EXPECT_EQ(window.NoteView->toPlainText(), u"{\\b} is not rich text"_s);
}

} // namespace
