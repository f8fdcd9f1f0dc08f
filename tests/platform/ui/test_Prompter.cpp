/*
 * Tests the prompt layer in two parts. ScriptedPrompter is a test double: answers queued with
 * chainable calls are taken in order, every prompt is recorded, and each script mistake both
 * throws PromptScriptError and stays on a failure record that verifyDone and takeFailures read.
 * QtPrompter is tested with real modal QMessageBox and QInputDialog windows. A WhenShown timer
 * polls for the active modal widget and answers it while the dialog's own event loop runs, so each
 * WhenShown is built before the call that opens the dialog.
 */
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/QtPrompter.h"
#include "tests/platform/ui/QtPrint.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

using namespace vellix;

namespace {

// Title the tests expect on any prompt that is not given its own caption.
QString displayName()
{
    return QGuiApplication::applicationDisplayName();
}

// Polls for the active modal dialog of type T, hands it to `act` once, then stops.
template<typename T>
class WhenShown
{
public:
    // The lambda captures this, so the object must stay in place while the timer runs; the timer
    // only fires while an event loop turns, such as the one a modal dialog runs while it is open.
    explicit WhenShown(std::function<void(T *)> act)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
            auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            // Ticks that come before the dialog is up, or while some other kind of modal widget is
            // active, just wait for the next tick.
            if (!dialog || !dialog->isVisible())
                return;
            // The timer stops before act runs, so only the first matching dialog is answered; a
            // second dialog of the same type would be left open.
            m_timer.stop();
            // Lets a test assert that the dialog really appeared, rather than the call returning
            // without showing one.
            m_seen = true;
            act(dialog);
        });
        m_timer.start();
    }
    bool seen() const { return m_seen; }

private:
    QTimer m_timer;
    bool m_seen = false;
};

} // namespace

// Only questions take a queued answer; information and warning take none, so four answers cover
// six prompts: Yes for askYesNo, Cancel for askOkCancel, text for the first askText and a
// cancelled input for the second.
TEST(ScriptedPrompter, RecordsPromptsAndAnswersInOrder)
{
    ScriptedPrompter prompter;
    prompter.answerYes().answerCancel().answerText(u"Box 12"_s).answerCancelInput();

    prompter.information(u"Saved.\nTwo lines."_s);
    EXPECT_TRUE(prompter.askYesNo(u"Delete?"_s, u"Batch"_s));
    prompter.warning(u"Disk is full."_s);
    EXPECT_FALSE(prompter.askOkCancel(u"Log off?"_s));
    EXPECT_EQ(prompter.askText(u"Name:"_s, u"Box 1"_s), u"Box 12"_s);
    EXPECT_EQ(prompter.askText(u"Again:"_s), std::nullopt);

    // Each record holds kind, title, text and initial text; the title falls back to the display
    // name everywhere except the YesNo prompt given its own caption.
    const QList<ShownPrompt> expected {
        {PromptKind::Information, displayName(), u"Saved.\nTwo lines."_s, {}},
        {PromptKind::YesNo, u"Batch"_s, u"Delete?"_s, {}},
        {PromptKind::Warning, displayName(), u"Disk is full."_s, {}},
        {PromptKind::OkCancel, displayName(), u"Log off?"_s, {}},
        {PromptKind::TextInput, displayName(), u"Name:"_s, u"Box 1"_s},
        {PromptKind::TextInput, displayName(), u"Again:"_s, {}},
    };
    EXPECT_EQ(prompter.shown(), expected);
    EXPECT_EQ(prompter.texts(),
        QStringList({u"Saved.\nTwo lines."_s, u"Delete?"_s, u"Disk is full."_s, u"Log off?"_s,
            u"Name:"_s, u"Again:"_s}));
    // Passes because every queued answer was used and no mistake was recorded.
    EXPECT_NO_THROW(prompter.verifyDone());
}

// One wrong script: script queues answers (or none), ask puts a single question, and failure is a
// piece of text the error message must contain.
struct ScriptMistake
{
    const char *name;
    std::function<void(ScriptedPrompter &)> script;
    std::function<void(Prompter &)> ask;
    const char *failure;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const ScriptMistake &c, std::ostream *os)
{
    *os << c.name;
}

class ScriptedPrompterMistakes : public ::testing::TestWithParam<ScriptMistake>
{
};

// Each mistake must show three ways: as a throw from the question, as a failure still reported by
// verifyDone, and as a record kept by takeFailures even when a guard swallows the exception.
TEST_P(ScriptedPrompterMistakes, FailLoudlyEvenWhenTheHandlerSwallowsTheError)
{
    const ScriptMistake &mistake = GetParam();
    ScriptedPrompter prompter;
    mistake.script(prompter);

    try {
        mistake.ask(prompter);
        // Reached only if the question returned normally instead of throwing.
        ADD_FAILURE() << "no PromptScriptError";
    } catch (const PromptScriptError &e) {
        EXPECT_NE(std::string(e.what()).find(mistake.failure), std::string::npos) << e.what();
    }
    // Catching the exception does not clear the mistake; verifyDone throws again from the record.
    EXPECT_THROW(prompter.verifyDone(), PromptScriptError);
    // Exactly one failure is recorded, and taking it empties the record: the final verifyDone of
    // the second round relies on this.
    ASSERT_EQ(prompter.takeFailures().size(), 1);

    // A guarded handler catches the error, yet the failure stays on record.
    mistake.script(prompter);
    // runGuarded catches the PromptScriptError and reports Failed instead of letting it propagate.
    EXPECT_EQ(
        runGuarded(prompter, u"test"_s, [&] { mistake.ask(prompter); }), HandlerOutcome::Failed);
    EXPECT_THROW(prompter.verifyDone(), PromptScriptError);
    const QStringList failures = prompter.takeFailures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().contains(QString::fromUtf8(mistake.failure)))
        << qPrintable(failures.first());
    // The record was taken and no answer is left over, so the script mistake was consumed along
    // with its question.
    EXPECT_NO_THROW(prompter.verifyDone());
}

// The last argument names each instance after its case, so a failing test reports the mistake it
// checked.
INSTANTIATE_TEST_SUITE_P(All, ScriptedPrompterMistakes,
    ::testing::Values(ScriptMistake {"NoAnswerForYesNo", [](ScriptedPrompter &) {},
                          [](Prompter &p) { (void)p.askYesNo(u"Delete line?"_s); },
                          "no scripted answer for Yes/No question \"Delete line?\""},
        ScriptMistake {"NoAnswerForText", [](ScriptedPrompter &) {},
            [](Prompter &p) { (void)p.askText(u"Name:"_s); },
            "no scripted answer for text input \"Name:\""},
        ScriptMistake {"OkForYesNo", [](ScriptedPrompter &s) { s.answerOk(); },
            [](Prompter &p) { (void)p.askYesNo(u"Post?"_s); },
            "scripted answer OK does not fit Yes/No question \"Post?\""},
        ScriptMistake {"YesForOkCancel", [](ScriptedPrompter &s) { s.answerYes(); },
            [](Prompter &p) { (void)p.askOkCancel(u"Log off?"_s); },
            "scripted answer Yes does not fit OK/Cancel question \"Log off?\""},
        ScriptMistake {"TextForYesNo", [](ScriptedPrompter &s) { s.answerText(u"x"_s); },
            [](Prompter &p) { (void)p.askYesNo(u"Exit?"_s); },
            "scripted answer text \"x\" does not fit Yes/No question \"Exit?\""},
        ScriptMistake {"NoForText", [](ScriptedPrompter &s) { s.answerNo(); },
            [](Prompter &p) { (void)p.askText(u"Drawer:"_s); },
            "scripted answer No does not fit text input \"Drawer:\""}),
    [](const auto &info) { return std::string(info.param.name); });

// An answer never used is a failure of its own, reported with its kind and value.
TEST(ScriptedPrompter, LeftOverAnswersAreAFailure)
{
    ScriptedPrompter prompter;
    prompter.answerYes().answerText(u"x"_s);
    EXPECT_TRUE(prompter.askYesNo(u"Continue?"_s));
    try {
        prompter.verifyDone();
        ADD_FAILURE() << "left-over answer not reported";
    } catch (const PromptScriptError &e) {
        EXPECT_NE(std::string(e.what()).find("never asked for: text \"x\""), std::string::npos)
            << e.what();
    }
    // Drops the left-over answer so that nothing is left for the destructor to report.
    prompter.reset();
}

// Problems never checked through verifyDone or takeFailures abort the process when the prompter is
// destroyed; the threadsafe style runs each death statement in a freshly started copy of the test
// binary rather than a bare fork.
TEST(ScriptedPrompterDeathTest, UncheckedProblemsAbortAtDestruction)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ScriptedPrompter prompter;
            prompter.answerNo();
        },
        "scripted answer never asked for: No");
    // Catching the throw is not enough: the failure stays on record and aborts at destruction. The
    // expected message is a regular expression, hence the escaped question mark.
    EXPECT_DEATH(
        {
            ScriptedPrompter prompter;
            try {
                (void)prompter.askYesNo(u"Quit?"_s);
            } catch (const PromptScriptError &) { }
        },
        "no scripted answer for Yes/No question \"Quit\\?\"");
}

// One message-box case: the prompt kind, the button to press, and the icon, buttons and answer
// expected for that kind.
struct BoxCase
{
    const char *name;
    PromptKind kind;
    QMessageBox::StandardButton press; // NoButton: close the window
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    PromptAnswer answer;
};

void PrintTo(const BoxCase &c, std::ostream *os)
{
    *os << c.name;
}

class QtPrompterBoxes : public ::testing::TestWithParam<BoxCase>
{
};

// Checks that each kind maps to its icon and buttons, and that the box is titled with the display
// name, shows the text as plain text, is parented to the prompter's window and is modal.
TEST_P(QtPrompterBoxes, ShowsAModalBoxWithTheKindsIconAndButtons)
{
    const BoxCase &c = GetParam();
    QWidget window;
    QtPrompter prompter(&window);
    const QString text = u"File <b>D00001.tif</b> is missing.\nLine two."_s;

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString title, shownText;
    Qt::TextFormat format = Qt::AutoText;
    QWidget *parent = nullptr;
    bool modal = false;
    // Reads the box's state inside the callback, since the box is gone once ask returns.
    WhenShown<QMessageBox> closer([&](QMessageBox *box) {
        icon = box->icon();
        buttons = box->standardButtons();
        title = box->windowTitle();
        shownText = box->text();
        format = box->textFormat();
        parent = box->parentWidget();
        modal = box->isModal();
        if (c.press == QMessageBox::NoButton)
            box->close();
        else
            box->button(c.press)->click();
    });

    EXPECT_EQ(prompter.ask(c.kind, text), c.answer);
    ASSERT_TRUE(closer.seen());
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(title, displayName());
    EXPECT_EQ(shownText, text);
    // Plain text keeps the markup in the message visible as typed instead of rendering it bold.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(parent, &window);
    EXPECT_TRUE(modal);
}

// Closing the window gives No for a YesNo box and Cancel for an OkCancel box; QuestionOk shows a
// single OK button.
INSTANTIATE_TEST_SUITE_P(All, QtPrompterBoxes,
    ::testing::Values(BoxCase {"Information", PromptKind::Information, QMessageBox::Ok,
                          QMessageBox::Information, QMessageBox::Ok, PromptAnswer::Ok},
        BoxCase {"Warning", PromptKind::Warning, QMessageBox::Ok, QMessageBox::Warning,
            QMessageBox::Ok, PromptAnswer::Ok},
        BoxCase {"Yes", PromptKind::YesNo, QMessageBox::Yes, QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No, PromptAnswer::Yes},
        BoxCase {"No", PromptKind::YesNo, QMessageBox::No, QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No, PromptAnswer::No},
        BoxCase {"ClosedYesNo", PromptKind::YesNo, QMessageBox::NoButton, QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No, PromptAnswer::No},
        BoxCase {"Ok", PromptKind::OkCancel, QMessageBox::Ok, QMessageBox::Question,
            QMessageBox::Ok | QMessageBox::Cancel, PromptAnswer::Ok},
        BoxCase {"Cancel", PromptKind::OkCancel, QMessageBox::Cancel, QMessageBox::Question,
            QMessageBox::Ok | QMessageBox::Cancel, PromptAnswer::Cancel},
        BoxCase {"ClosedOkCancel", PromptKind::OkCancel, QMessageBox::NoButton,
            QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, PromptAnswer::Cancel},
        BoxCase {"QuestionOk", PromptKind::QuestionOk, QMessageBox::Ok, QMessageBox::Question,
            QMessageBox::Ok, PromptAnswer::Ok}),
    [](const auto &info) { return std::string(info.param.name); });

// The bool wrappers map Yes and OK to true, and No and Cancel to false.
TEST(QtPrompter, QuestionsAnswerAsBool)
{
    QtPrompter prompter;
    {
        // Each WhenShown lives in its own block, so a timer that never found its dialog cannot
        // answer the next one.
        WhenShown<QMessageBox> yes(
            [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        EXPECT_TRUE(prompter.askYesNo(u"Exit?"_s, u"Own caption"_s));
    }
    {
        WhenShown<QMessageBox> cancel(
            [](QMessageBox *box) { box->button(QMessageBox::Cancel)->click(); });
        EXPECT_FALSE(prompter.askOkCancel(u"Log off?"_s));
    }
    {
        // A destructive question: Enter must not confirm it.
        bool noIsDefault = false;
        // Clicks whichever button is the default, as Enter would, and records whether that button
        // is No.
        WhenShown<QMessageBox> enter([&noIsDefault](QMessageBox *box) {
            QAbstractButton *fallback = box->defaultButton();
            noIsDefault = fallback == box->button(QMessageBox::No);
            fallback->click();
        });
        EXPECT_FALSE(prompter.askYesNoDefaultNo(u"Delete the batch?"_s));
        EXPECT_TRUE(noIsDefault);
    }
}

// askText gives the typed text on accept, and no value on reject even when text was typed first.
TEST(QtPrompter, TextInputGivesTheTextOrNoValue)
{
    QtPrompter prompter;
    QString label, initial, title;
    {
        WhenShown<QInputDialog> type([&](QInputDialog *dialog) {
            label = dialog->labelText();
            initial = dialog->textValue();
            title = dialog->windowTitle();
            dialog->setTextValue(u"Drawer 7"_s);
            dialog->accept();
        });
        // The third argument becomes the dialog's window title, the second its initial text.
        EXPECT_EQ(prompter.askText(u"New name:"_s, u"Drawer 1"_s, u"Rename"_s), u"Drawer 7"_s);
    }
    EXPECT_EQ(label, u"New name:"_s);
    EXPECT_EQ(initial, u"Drawer 1"_s);
    EXPECT_EQ(title, u"Rename"_s);

    WhenShown<QInputDialog> cancel([](QInputDialog *dialog) {
        dialog->setTextValue(u"typed, then cancelled"_s);
        dialog->reject();
    });
    EXPECT_EQ(prompter.askText(u"New name:"_s), std::nullopt);
}
