/*
 * Tests that the sign-up window, the additional-users window and the user edit dialog run their
 * host statements off the GUI thread, and that they stay usable while the host does not answer.
 * HeldTable makes the host stall by holding an exclusive lock on a table inside an open
 * transaction, so statements on that table wait. Ticker counts 100 ms timer ticks on the GUI
 * thread and releases the lock at the tenth tick, so an answer that arrives after that many ticks
 * proves the event loop kept turning. Tests with a 1 s statement time-out check that a warning is
 * shown, the typed values are kept, and a retry after release() succeeds. The last test checks
 * that rich-text and plain-text user notes are shown and stored correctly through the editor.
 */
#include <gtest/gtest.h>

#include "app/AccountTexts.h"
#include "app/ExtraUserDialog.h"
#include "app/ExtraUsers1.h"
#include "app/SignUp1.h"
#include "data/LoginState.h"
#include "data/TaskWindows.h"
#include "data/dm10a.h"
#include "platform/rtf/RichText.h"
#include "platform/ui/RichTextEditor.h"
#include "platform/ui/RichTextView.h"
#include "tests/host/HostKitSupport.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace vellix;
using namespace Qt::StringLiterals;
using namespace vellix::test::kit;
using sql::HostRows;
using sql::HostSession;

namespace {

// Upper bound for every qWaitFor. It is well above the 30 s statement time-out, so a failed wait
// means the window never went idle, not that the host was merely slow.
constexpr int kWaitMs = 60000;
// At 100 ms per tick, the lock is held for about one second. Tests then check that ticks reached
// at least this count.
constexpr int kTicksHeld = 10;

// A table locked by another client in an open transaction: statements on it wait, as on a host
// that stops answering, until release().
class HeldTable
{
public:
    // Opens its own session on the master catalog and takes the lock inside a transaction. If
    // begin() fails, the lock is not attempted and error() reports the begin failure instead.
    HeldTable(const sql::HostServer &server, const QString &table)
        : m_session(server, HostSession::masterCatalog())
    {
        m_error = m_session.begin();
        if (m_error.ok())
            m_error
                = m_session.execNonQuery(u"LOCK TABLE "_s + table + u" IN ACCESS EXCLUSIVE MODE"_s)
                      .error;
    }
    // Rolls back on scope exit too, so a test that leaves early on a failed ASSERT does not keep
    // the table locked for later tests.
    ~HeldTable() { release(); }
    // Empty on success; tests assert equality with an empty QString before relying on the lock.
    QString error() const { return m_error.ok() ? QString() : m_error.message(); }
    // Ending the transaction drops the lock. The rollback runs only while a transaction is open,
    // so the Ticker, the test body and the destructor can all call this.
    void release()
    {
        if (m_session.inTransaction())
            m_session.rollback();
    }

private:
    HostSession m_session;
    sql::HostError m_error;
};

// A 100 ms timer on the GUI thread that lets the held table go at its tenth tick: the window's
// answer can only come after the GUI thread turned that often while the host was held.
class Ticker
{
public:
    // Keeps a reference to held, so held must outlive the Ticker; the tests declare held first for
    // that reason. The timer only fires while the GUI event loop runs, for example inside
    // QTest::qWaitFor.
    explicit Ticker(HeldTable &held)
    {
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, [this, &held] {
            // Releases exactly at the tenth tick; later ticks still count, but they change
            // nothing.
            if (++m_ticks == kTicksHeld)
                held.release();
        });
        m_timer.start();
    }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    int m_ticks = 0;
};

// Fixture over the suite's host master; master and hostServer() come from HostMasterTest.
class DialogsHostGui : public test::HostMasterTest
{
protected:
    // The suite's server with another statement time-out: short for a host that stops
    // answering, long enough otherwise that a blocked GUI thread shows as a time-out.
    static sql::HostServer serverWithTimeout(int seconds)
    {
        // Copies the suite's server so only this copy gets the changed time-out; HeldTable still
        // uses the unmodified hostServer().
        sql::HostServer server = hostServer();
        server.statementTimeoutSeconds = seconds;
        return server;
    }

    // Reads the COUNT(*) through the alias n from row 0. The tests expect 1 after a sign-up, which
    // shows a second submit did not write a duplicate.
    qint64 customersWithEmail(const QString &email)
    {
        return rowsOf(master->exec(u"SELECT COUNT(*) AS n FROM Customer WHERE EMail=?"_s, {email}))
            .value(0, u"n")
            .toLongLong();
    }

    // Gives the sign-up window the same complete set of values in every test; the time-out test
    // later checks some of them are still there.
    static void fill(TSignUp &window, const QString &email)
    {
        window.dbBusinessName->setText(u"Harbor Freight Co"_s);
        window.dbFirstName->setText(u"Pat"_s);
        window.dbLastName->setText(u"Lee"_s);
        window.dbPhone->setText(u"(503) 555-0100"_s);
        window.setLogin(email, u"Lantern9"_s);
    }
};

// The edit dialog of a new user of a fresh account, typed in, over a controller whose worker
// talks to server.
struct NewUserDialog
{
    // Members initialise in declaration order (dm10, prompter, users, dialog). So users gets a
    // built dm10 and prompter, and begunAdd sets the server and begins the add before the dialog
    // is built over dm10.mdExtraUsers.
    NewUserDialog(qint64 customer, const sql::HostServer &server, const QString &name,
        const QString &password)
        : users(dm10, int(customer), prompter)
        , dialog(users, begunAdd(users, dm10, server))
    {
        dialog.show();
        dialog.Name->setText(name);
        dialog.PWord->setText(password);
    }
    // Returns the record the dialog edits; it is the one beginAdd prepared on dm10.
    static ExtraUserRecord &begunAdd(
        ExtraUsersController &users, Tdm10 &dm10, const sql::HostServer &server)
    {
        dm10.sessions.setServer(server);
        users.beginAdd();
        return dm10.mdExtraUsers;
    }

    Tdm10 dm10;
    ScriptedPrompter prompter;
    ExtraUsersController users;
    TExtraUserDialog dialog;
};

// What the additional-users window of one account needs, its host answering within 30 s.
struct UsersWindowParts
{
    // The temporary home serves as the program folder, and the customer id is narrowed to int as
    // LoginState holds it.
    UsersWindowParts(qint64 customer, const sql::HostServer &server)
    {
        dm10.sessions.setServer(server);
        state.ProgramFolder = home.path();
        state.CustomerId = int(customer);
    }

    test::TempHome home;
    Tdm10 dm10;
    LoginState state;
    TaskWindows windows;
    ScriptedPrompter prompter;
};

// The warning text a window is expected to show when its statement hits the host time-out.
const QString kTimedOut = sql::hostErrorKindText(sql::HostErrorKind::StatementTimeout);

TEST_F(DialogsHostGui, SignUpKeepsTheWindowTurningAndRefusesASecondSubmitAndClosing)
{
    const QString email = u"slow.host@example.com"_s;
    // This session is passed to the window but is expected to stay closed, because the statements
    // run on the worker's connection.
    HostSession gui(serverWithTimeout(30), HostSession::masterCatalog());
    LoginState state;
    state.ExternalIpAddress = u"198.51.100.7"_s;
    ScriptedPrompter prompter;
    QMdiArea area;
    // Owned by the MDI area after addSubWindow, so it is not deleted here.
    auto *window = new TSignUp(gui, state, prompter);
    QMdiSubWindow *frame = area.addSubWindow(window);
    area.show();
    frame->show();
    fill(*window, email);
    int signedUp = 0;
    QList<bool> closed;
    QObject::connect(window, &TSignUp::signedUp, [&] { ++signedUp; });
    QObject::connect(window, &TSignUp::closed, [&](bool cancelled) { closed << cancelled; });

    // The lock is taken after the window is filled, so only the submit's statements wait on it.
    HeldTable held(hostServer(), u"Customer"_s);
    ASSERT_EQ(held.error(), QString());
    const Ticker ticker(held);
    // click() returns while the worker is still blocked, which is why the busy state is visible on
    // the next line.
    window->bSubmit->click();
    EXPECT_TRUE(window->isBusy());
    EXPECT_FALSE(window->bSubmit->isEnabled());
    EXPECT_FALSE(window->bCancel->isEnabled());
    window->bSubmitClick(); // the shortcut's way in: refused too
    // While the window is busy, closing the frame is refused and no closed signal is emitted.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(closed.isEmpty());
    // qWaitFor processes events, which is what lets the Ticker fire and release the lock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isBusy(); }, kWaitMs));

    EXPECT_GE(ticker.ticks(), kTicksHeld);
    EXPECT_EQ(prompter.texts(), QStringList {texts::signedUpNotice()});
    EXPECT_EQ(signedUp, 1);
    EXPECT_EQ(customersWithEmail(email), 1); // written once
    EXPECT_FALSE(gui.isOpen()); // the GUI thread's own session never ran a statement
}

// There is no Ticker here, so the lock stays held until the explicit release() and the 1 s
// time-out fires first.
TEST_F(DialogsHostGui, SignUpTimeOutLeavesTheWindowIdleWithItsValues)
{
    const QString email = u"stopped.host@example.com"_s;
    HostSession gui(serverWithTimeout(1), HostSession::masterCatalog());
    LoginState state;
    ScriptedPrompter prompter;
    TSignUp window(gui, state, prompter);
    window.show();
    fill(window, email);
    int signedUp = 0;
    QObject::connect(&window, &TSignUp::signedUp, [&] { ++signedUp; });

    HeldTable held(hostServer(), u"Customer"_s);
    ASSERT_EQ(held.error(), QString());
    window.bSubmit->click();
    // Returns after about one second, when the worker reports the time-out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy(); }, kWaitMs));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Warning);
    EXPECT_EQ(prompter.shown().at(0).text, kTimedOut);
    EXPECT_EQ(signedUp, 0);
    EXPECT_TRUE(window.bSubmit->isEnabled());
    EXPECT_TRUE(window.bCancel->isEnabled());
    EXPECT_EQ(window.dbEMail->text(), email);
    EXPECT_EQ(window.dbLastName->text(), u"Lee"_s);
    EXPECT_EQ(window.dbPassword->text(), u"Lantern9"_s);

    // Once the host answers again the same window signs up.
    held.release();
    // Clears earlier prompts so the next check sees only the retry's notice.
    prompter.reset();
    window.bSubmit->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isBusy(); }, kWaitMs));
    EXPECT_EQ(prompter.texts(), QStringList {texts::signedUpNotice()});
    EXPECT_EQ(signedUp, 1);
    EXPECT_EQ(customersWithEmail(email), 1);
}

// The lock is taken before the window exists, so the list it starts when shown waits on
// ExtraUsers.
TEST_F(DialogsHostGui, UsersWindowListsAndDeletesOnTheWorkerAndCannotCloseMeanwhile)
{
    const qint64 customer = addAccount(*master, makeAccount(u"lists@example.com"_s, u"Owner123"_s));
    ASSERT_GT(customer, 0);
    ASSERT_GT(addExtraUser(*master, customer, u"dockclerk1"_s, u"dock1234"_s, 2), 0);
    UsersWindowParts parts(customer, serverWithTimeout(30));
    Tdm10 &dm10 = parts.dm10;
    ScriptedPrompter &prompter = parts.prompter;

    HeldTable held(hostServer(), u"ExtraUsers"_s);
    ASSERT_EQ(held.error(), QString());
    const Ticker ticker(held);
    QMdiArea area;
    auto *window = new TExtraUsers(dm10, parts.state, parts.windows, prompter);
    QMdiSubWindow *frame = area.addSubWindow(window);
    int closed = 0;
    QObject::connect(window, &TExtraUsers::closed, [&] { ++closed; });
    area.show();
    frame->show();
    // The list starts only once the frame is shown, so this waits for busy rather than checking it
    // at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->controller().isBusy(); }, kWaitMs));
    EXPECT_FALSE(window->bAdd->isEnabled());
    EXPECT_FALSE(window->bExit->isEnabled());
    // Called directly so the slot itself is tested, not just the disabled button.
    window->bAddClick(); // refused: no edit copy is begun under a running list
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->controller().isBusy(); }, kWaitMs));

    EXPECT_GE(ticker.ticks(), kTicksHeld);
    EXPECT_TRUE(prompter.shown().isEmpty()) << qPrintable(prompter.texts().join(u'|'));
    // The single extra user added above; the owner is not listed.
    ASSERT_EQ(window->wwDBGrid1->model()->rowCount(), 1);
    EXPECT_TRUE(window->bAdd->isEnabled());
    EXPECT_TRUE(window->bEdit->isEnabled()); // on its first row

    // Delete asks, then marks the user on the worker and lists again.
    prompter.answerYes();
    window->bDelete->click();
    // The Ticker has already released the lock by now, so the delete and the relist run without
    // waiting.
    EXPECT_TRUE(window->controller().isBusy());
    EXPECT_FALSE(window->bExit->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->controller().isBusy(); }, kWaitMs));
    prompter.verifyDone();
    EXPECT_EQ(prompter.texts(), QStringList {u"Delete User - dockclerk1"_s});
    ASSERT_NE(window->controller().current(), nullptr);
    // The user is marked with a date rather than removed: current() still returns it after the
    // relist.
    EXPECT_TRUE(window->controller().current()->DateDeleted.isValid());
    EXPECT_FALSE(window->bEdit->isEnabled());
    EXPECT_FALSE(window->bDelete->isEnabled());
    EXPECT_TRUE(window->bExit->isEnabled());
    // Idle again, so closing is accepted and closed fires exactly once.
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(closed, 1);
}

TEST_F(DialogsHostGui, UserSaveKeepsTurningRefusesASecondOkAndCannotBeCancelled)
{
    const qint64 customer = addAccount(*master, makeAccount(u"saves@example.com"_s, u"Owner123"_s));
    ASSERT_GT(customer, 0);
    // The dialog is already shown with the name and password typed, over an add that has been
    // begun.
    NewUserDialog typed(customer, serverWithTimeout(30), u"nightclerk"_s, u"night123"_s);
    TExtraUserDialog &dialog = typed.dialog;
    ScriptedPrompter &prompter = typed.prompter;

    HeldTable held(hostServer(), u"ExtraUsers"_s);
    ASSERT_EQ(held.error(), QString());
    const Ticker ticker(held);
    dialog.OkButton->click();
    EXPECT_TRUE(dialog.isSaving());
    EXPECT_FALSE(dialog.OkButton->isEnabled());
    EXPECT_FALSE(dialog.CancelButton->isEnabled());
    dialog.accept(); // Enter: refused
    EXPECT_FALSE(dialog.close()); // Esc and the close box reach reject(): refused
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isSaving(); }, kWaitMs));

    EXPECT_GE(ticker.ticks(), kTicksHeld);
    EXPECT_TRUE(prompter.shown().isEmpty()) << qPrintable(prompter.texts().join(u'|'));
    // The dialog accepts itself only after the save on the worker succeeds.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    const HostRows row
        = rowsOf(master->exec(u"SELECT * FROM ExtraUsers WHERE CustomerId=?"_s, {customer}));
    ASSERT_EQ(row.size(), 1); // written once
    EXPECT_EQ(row.value(0, u"Name").toString(), u"nightclerk"_s);
    ASSERT_NE(typed.users.current(), nullptr);
    EXPECT_EQ(typed.users.current()->Name, u"nightclerk"_s);
}

// Same stall with a 1 s time-out and no Ticker: the save fails and the dialog stays open for a
// retry.
TEST_F(DialogsHostGui, UserSaveTimeOutLeavesTheDialogIdleWithItsValues)
{
    const qint64 customer = addAccount(*master, makeAccount(u"stops@example.com"_s, u"Owner123"_s));
    ASSERT_GT(customer, 0);
    NewUserDialog typed(customer, serverWithTimeout(1), u"lateclerk1"_s, u"late1234"_s);
    TExtraUserDialog &dialog = typed.dialog;
    ScriptedPrompter &prompter = typed.prompter;

    HeldTable held(hostServer(), u"ExtraUsers"_s);
    ASSERT_EQ(held.error(), QString());
    dialog.OkButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isSaving(); }, kWaitMs));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).kind, PromptKind::Warning);
    EXPECT_EQ(prompter.shown().at(0).text, kTimedOut);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.OkButton->isEnabled());
    EXPECT_TRUE(dialog.CancelButton->isEnabled());
    EXPECT_EQ(dialog.Name->text(), u"lateclerk1"_s);
    EXPECT_EQ(dialog.PWord->text(), u"late1234"_s);

    // Drops the lock, then the same dialog saves the values it kept.
    held.release();
    prompter.reset();
    dialog.OkButton->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isSaving(); }, kWaitMs));
    EXPECT_TRUE(prompter.shown().isEmpty()) << qPrintable(prompter.texts().join(u'|'));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// One user's note is rich text, another's plain. The window shows the rich one formatted, not
// its markup; saving the plain one unchanged stores it as it was; an edit of the rich one is
// stored as rich text with its formats.
TEST_F(DialogsHostGui, UserNotesInRichTextAndPlainText)
{
    // Two users of one account, to hold the rich and the plain note.
    const qint64 customer = addAccount(*master, makeAccount(u"notes@example.com"_s, u"Owner123"_s));
    ASSERT_GT(customer, 0);
    const qint64 rich = addExtraUser(*master, customer, u"richclerk1"_s, u"rich1234"_s, 2);
    const qint64 plain = addExtraUser(*master, customer, u"plainclerk"_s, u"plain123"_s, 2);
    ASSERT_GT(rich, 0);
    ASSERT_GT(plain, 0);
    // The plain note looks like markup but must come back unchanged as plain text.
    const QString richNote = u"{\\rtf1 Works {\\b nights}\\par}"_s;
    const QString plainNote = u"{\\b} looks like markup but is plain"_s;
    const auto setNote = [&](qint64 id, const QString &note) {
        EXPECT_TRUE(
            master->exec(u"UPDATE ExtraUsers SET Note=? WHERE ExtraUsersId=?"_s, {note, id}).ok());
    };
    setNote(rich, richNote);
    setNote(plain, plainNote);
    const auto storedNote = [&](qint64 id) {
        return rowsOf(master->exec(u"SELECT Note FROM ExtraUsers WHERE ExtraUsersId=?"_s, {id}))
            .value(0, u"Note")
            .toString();
    };

    UsersWindowParts parts(customer, serverWithTimeout(30));
    Tdm10 &dm10 = parts.dm10;
    ScriptedPrompter &prompter = parts.prompter;
    TExtraUsers window(dm10, parts.state, parts.windows, prompter);
    window.show();
    // Waits until both rows are listed and the worker is idle, so setCurrentRow has rows to choose
    // from.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.controller().rows().size() == 2 && !window.controller().isBusy(); },
        kWaitMs));
    // Finds a user's index in the listed rows, or -1 if it is absent, since the list order is not
    // assumed.
    const auto rowOf = [&](qint64 id) {
        const QList<ExtraUserRow> &rows = window.controller().rows();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].ExtraUsersId == id)
                return i;
        }
        return -1;
    };
    // The ASSERT inside only leaves the lambda; the caller wraps it in ASSERT_NO_FATAL_FAILURE to
    // stop the test. refreshList() then shows the stored result.
    const auto saveDialog = [&](TExtraUserDialog &dialog) {
        dialog.OkButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isSaving(); }, kWaitMs));
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << qPrintable(prompter.texts().join(u'|'));
        window.refreshList();
    };

    // Selecting a row does not update the note view by itself; refreshList() does.
    window.controller().setCurrentRow(rowOf(rich));
    window.refreshList();
    EXPECT_EQ(window.NoteView->toPlainText(), u"Works nights"_s);
    const QTextDocument &shown = *window.NoteView->document();
    // QTextCursor needs a non-const document; the cursor here only reads formats.
    QTextCursor at(const_cast<QTextDocument *>(&shown));
    // The +1 puts the cursor inside the word, because a cursor's charFormat is that of the
    // character before it; at the word's start it would read the preceding space.
    at.setPosition(shown.find(u"nights"_s).selectionStart() + 1);
    EXPECT_TRUE(at.charFormat().font().bold());

    // The plain note saved unchanged, though the editor was opened and closed with OK.
    window.controller().setCurrentRow(rowOf(plain));
    // The edit copy must be begun before a dialog is built over dm10.mdExtraUsers.
    ASSERT_TRUE(window.controller().beginEdit());
    {
        TExtraUserDialog dialog(window.controller(), dm10.mdExtraUsers, &window);
        dialog.show();
        EXPECT_EQ(dialog.Note->toPlainText(), plainNote);
        dialog.EditNoteClick();
        // The editor opened by EditNoteClick is a child of the dialog, so findChild reaches it.
        auto *editor = dialog.findChild<ui::RichTextEditor *>();
        ASSERT_NE(editor, nullptr);
        // Accepting with no changes must not turn the plain note into rich text.
        editor->accept();
        ASSERT_NO_FATAL_FAILURE(saveDialog(dialog));
    }
    EXPECT_EQ(storedNote(plain), plainNote);

    // The rich note edited: a word typed in italics at its end.
    window.controller().setCurrentRow(rowOf(rich));
    ASSERT_TRUE(window.controller().beginEdit());
    {
        TExtraUserDialog dialog(window.controller(), dm10.mdExtraUsers, &window);
        dialog.show();
        dialog.EditNoteClick();
        auto *editor = dialog.findChild<ui::RichTextEditor *>();
        ASSERT_NE(editor, nullptr);
        // Italic is switched on before inserting, so the inserted word takes that format.
        editor->ItalicAction->trigger();
        editor->textEdit()->insertPlainText(u" weekends"_s);
        editor->accept();
        EXPECT_EQ(dialog.Note->toPlainText(), u"Works nights weekends"_s);
        ASSERT_NO_FATAL_FAILURE(saveDialog(dialog));
    }
    const QString saved = storedNote(rich);
    // The edited note is stored as rich text; the stored string is printed if it is not.
    ASSERT_TRUE(rtf::isRichText(saved)) << qPrintable(saved);
    // Reselecting and refreshing loads the note back from the host into the view, so the formats
    // checked next come from the stored text.
    window.controller().setCurrentRow(rowOf(rich));
    window.refreshList();
    const QTextDocument &again = *window.NoteView->document();
    EXPECT_EQ(again.toPlainText(), u"Works nights weekends"_s);
    QTextCursor word(const_cast<QTextDocument *>(&again));
    word.setPosition(again.find(u"nights"_s).selectionStart() + 1);
    EXPECT_TRUE(word.charFormat().font().bold());
    word.setPosition(again.find(u"weekends"_s).selectionStart() + 1);
    EXPECT_TRUE(word.charFormat().fontItalic());
    EXPECT_TRUE(prompter.shown().isEmpty()) << qPrintable(prompter.texts().join(u'|'));
}

} // namespace
