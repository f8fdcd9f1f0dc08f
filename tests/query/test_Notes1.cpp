#include "FakeBackend.h"
#include "platform/ui/FindReplaceDialog.h"
#include "platform/ui/RichTextEditor.h"
#include "platform/ui/RichTextView.h"
#include "query/Notes1.h"
#include "query/QueryTexts.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::query;
using namespace vellix::query::test;

namespace {

constexpr int kPage = 17;

QAction *commandOf(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// A notes window over a fake store, its page shown and read.
struct NotesFixture
{
    ScriptedPrompter prompter;
    FakeNoteStore store;
    QWidget owner;
    std::unique_ptr<TNotes1> notes;
    std::unique_ptr<QSignalSpy> changed;

    explicit NotesFixture(bool withStore = true)
    {
        owner.setGeometry(100, 100, 800, 600);
        notes = std::make_unique<TNotes1>(
            TNotes1::Deps {withStore ? &store : nullptr, prompter, u"jsmith"_s, &owner,
                [] { return QDateTime(QDate(2026, 12, 10), QTime(18, 16)); }},
            &owner);
        changed = std::make_unique<QSignalSpy>(notes.get(), &TNotes1::noteChanged);
    }

    bool showPage(int page)
    {
        notes->showPage(page);
        return QTest::qWaitFor([&] { return notes->editButton()->isEnabled(); }, 5000);
    }

    ui::RichTextEditor *edit()
    {
        notes->editButton()->click();
        if (!QTest::qWaitFor([&] { return notes->editor() != nullptr; }, 5000))
            return nullptr;
        return notes->editor();
    }

    bool closed()
    {
        return QTest::qWaitFor([&] { return notes->editor() == nullptr; }, 5000);
    }
};

} // namespace

TEST(Notes1, FormAndAccess)
{
    NotesFixture f;
    TNotes1 &w = *f.notes;
    EXPECT_EQ(w.windowTitle(), u"User Page Notes"_s);
    EXPECT_EQ(w.size(), QSize(365, 312));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.editButton()->isEnabled());
    EXPECT_TRUE(w.view()->isReadOnly());
    EXPECT_EQ(w.view()->accessibleName(), u"Page note"_s);
    EXPECT_EQ(w.editButton()->accessibleName(), u"Edit"_s);
    // Tab goes from the note to Edit and back.
    QList<QWidget *> tabStops;
    QWidget *at = w.view();
    do {
        if (at->focusPolicy() & Qt::TabFocus)
            tabStops << at;
        at = at->nextInFocusChain();
    } while (at != w.view() && tabStops.size() < 10);
    EXPECT_EQ(tabStops, (QList<QWidget *> {w.view(), w.editButton()}));
}

// English names and fixed separators whatever the locale; the 12-hour clock around noon and
// midnight.
TEST(Notes1, StampLine)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct
    {
        QDateTime at;
        const char *line;
    } cases[] = {
        {{QDate(2026, 12, 10), QTime(18, 16)},
            "- Note added by: jsmith on Thu, 12/10/2026 at 06:16 pm"},
        {{QDate(2027, 1, 3), QTime(0, 5)},
            "- Note added by: jsmith on Sun, 01/03/2027 at 12:05 am"},
        {{QDate(2026, 5, 1), QTime(12, 0)},
            "- Note added by: jsmith on Fri, 05/01/2026 at 12:00 pm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TNotes1::stampLine(u"jsmith"_s, c.at), QString::fromUtf8(c.line));
    QLocale::setDefault(before);
}

// The page's own note only; no store or no page leaves the window empty and Edit off.
TEST(Notes1, ShowsThePagesNote)
{
    NotesFixture f;
    f.store.notes.insert(kPage + 1, u"next page"_s);
    ASSERT_TRUE(f.showPage(kPage));
    EXPECT_TRUE(f.notes->view()->toPlainText().isEmpty());
    EXPECT_FALSE(f.notes->hasText());
    f.notes->showPage(std::nullopt);
    EXPECT_FALSE(f.notes->editButton()->isEnabled());

    NotesFixture none(false);
    none.notes->showPage(kPage);
    QTest::qWait(50);
    EXPECT_FALSE(none.notes->editButton()->isEnabled());
}

// Edit makes the row; OK saves and reports the text; Escape and Cancel keep the row without
// text; an emptied note is stored without text.
TEST(Notes1, EditSaveCancelAndEmpty)
{
    NotesFixture f;
    ASSERT_TRUE(f.showPage(kPage));
    ui::RichTextEditor *editor = f.edit();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowTitle(), u"Vellix by Brackenvale Page Notes"_s);
    ASSERT_TRUE(f.store.notes.contains(kPage));
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(f.closed());
    EXPECT_EQ(f.store.saves, 0);
    EXPECT_TRUE(f.store.notes.value(kPage).isNull());
    ASSERT_EQ(f.changed->size(), 1);
    EXPECT_FALSE(f.changed->at(0).at(0).toBool());

    editor = f.edit();
    ASSERT_TRUE(editor);
    editor->textEdit()->insertPlainText(u"Call the owner"_s);
    editor->accept();
    ASSERT_TRUE(f.closed());
    EXPECT_TRUE(f.store.notes.value(kPage).contains(u"Call the owner"_s));
    EXPECT_TRUE(f.notes->hasText());
    EXPECT_EQ(f.notes->view()->toPlainText(), u"Call the owner"_s);
    ASSERT_EQ(f.changed->size(), 2);
    EXPECT_TRUE(f.changed->at(1).at(0).toBool());

    editor = f.edit();
    ASSERT_TRUE(editor);
    editor->textEdit()->clear();
    editor->accept();
    ASSERT_TRUE(f.closed());
    EXPECT_TRUE(f.store.notes.value(kPage).isNull());
    EXPECT_FALSE(f.notes->hasText());
    ASSERT_EQ(f.changed->size(), 3);
    EXPECT_FALSE(f.changed->at(2).at(0).toBool());
}

// A failed save keeps the editor open as typed. A stale one overwrites nothing, shows the
// stored note and keeps the editor open with the typed text, as the message says; OK then
// saves that text over the stored note.
TEST(Notes1, FailedAndStaleSaves)
{
    NotesFixture f;
    ASSERT_TRUE(f.showPage(kPage));
    ui::RichTextEditor *editor = f.edit();
    ASSERT_TRUE(editor);
    editor->textEdit()->insertPlainText(u"typed"_s);
    f.store.saveError = u"The connection was lost."_s;
    editor->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.prompter.shown().isEmpty(); }, 5000));
    EXPECT_EQ(f.prompter.texts(), QStringList {u"The connection was lost."_s});
    ASSERT_EQ(f.notes->editor(), editor);
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_EQ(editor->textEdit()->toPlainText(), u"typed"_s);
    EXPECT_TRUE(f.changed->isEmpty());

    f.store.saveError.clear();
    f.store.notes[kPage] = u"another user's words"_s;
    editor->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.prompter.shown().size() == 2; }, 5000));
    EXPECT_EQ(f.prompter.shown()[1].kind, PromptKind::Information);
    EXPECT_EQ(f.prompter.shown()[1].text, texts::noteChangedMeanwhile());
    EXPECT_EQ(f.store.notes.value(kPage), u"another user's words"_s);
    EXPECT_EQ(f.notes->view()->toPlainText(), u"another user's words"_s);
    ASSERT_EQ(f.notes->editor(), editor);
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_EQ(editor->textEdit()->toPlainText(), u"typed"_s);
    EXPECT_TRUE(f.changed->isEmpty());

    editor->accept();
    ASSERT_TRUE(f.closed());
    EXPECT_EQ(f.prompter.shown().size(), 2);
    EXPECT_TRUE(f.store.notes.value(kPage).contains(u"typed"_s));
    EXPECT_EQ(f.notes->view()->toPlainText(), u"typed"_s);
    ASSERT_EQ(f.changed->size(), 1);
    EXPECT_TRUE(f.changed->at(0).at(0).toBool());
}

// The stamp on an empty note is its first line, bold, italic, underlined red Tahoma 8; what
// is typed after it is plain black.
TEST(Notes1, StampInTheEditor)
{
    NotesFixture f;
    ASSERT_TRUE(f.showPage(kPage));
    ui::RichTextEditor *editor = f.edit();
    ASSERT_TRUE(editor);
    auto *button = editor->findChild<QAction *>(u"SpeedButton1"_s);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), u"Log User Name and Date"_s);
    button->trigger();
    QTextEdit *text = editor->textEdit();
    const QTextBlock first = text->document()->firstBlock();
    EXPECT_EQ(first.text(), u"- Note added by: jsmith on Thu, 12/10/2026 at 06:16 pm"_s);
    const QTextCharFormat stamp = first.begin().fragment().charFormat();
    EXPECT_TRUE(stamp.fontWeight() >= QFont::Bold);
    EXPECT_TRUE(stamp.fontItalic());
    EXPECT_TRUE(stamp.fontUnderline());
    EXPECT_EQ(stamp.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(stamp.fontPointSize(), 8);
    const QTextCharFormat next = text->currentCharFormat();
    EXPECT_FALSE(next.fontItalic() || next.fontUnderline() || next.fontWeight() > QFont::Normal);
    EXPECT_EQ(next.foreground().color(), QColor(Qt::black));
    EXPECT_EQ(next.fontPointSize(), 8);
    editor->reject();
    ASSERT_TRUE(f.closed());
}

// Moved past the main window's right edge: the message, then its right edge sits at the main
// window's; a place inside stays.
TEST(Notes1, KeptInsideTheMainWindow)
{
    NotesFixture f;
    f.notes->move(300, 300);
    f.notes->keepInside();
    EXPECT_TRUE(f.prompter.shown().isEmpty());
    f.notes->move(700, 300);
    f.notes->keepInside();
    EXPECT_EQ(f.prompter.texts(), QStringList {u"Cannot Reposition Screen Off Main Form.."_s});
    EXPECT_EQ(f.notes->frameGeometry().right(), f.owner.frameGeometry().right());
    EXPECT_EQ(f.notes->pos().y(), 300);
}

// The editor saves the page it was opened on, over the text it read, even when another page
// shows meanwhile.
TEST(Notes1, SavesThePageItOpened)
{
    NotesFixture f;
    f.store.notes.insert(kPage, u"kept"_s);
    f.store.notes.insert(kPage + 1, u"next page"_s);
    ASSERT_TRUE(f.showPage(kPage));
    ui::RichTextEditor *editor = f.edit();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowModality(), Qt::ApplicationModal);
    editor->textEdit()->moveCursor(QTextCursor::End);
    editor->textEdit()->insertPlainText(u" and more"_s);
    ASSERT_TRUE(f.showPage(kPage + 1));
    editor->accept();
    ASSERT_TRUE(f.closed());
    EXPECT_TRUE(f.store.notes.value(kPage).contains(u"kept and more"_s));
    EXPECT_EQ(f.store.notes.value(kPage + 1), u"next page"_s);
    EXPECT_EQ(f.notes->view()->toPlainText(), u"next page"_s);
}

// The note's own menu: Edit opens the editor, Copy and Find work on the note shown, and the
// commands that would change it are off outside the editor.
TEST(Notes1, NoteMenu)
{
    NotesFixture f;
    f.store.notes.insert(kPage, u"Call the owner about the lease"_s);
    ASSERT_TRUE(f.showPage(kPage));
    std::unique_ptr<QMenu> menu(f.notes->re1Menu());
    QStringList texts;
    QStringList enabled;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        texts << action->text();
        if (action->isEnabled())
            enabled << action->text();
    }
    EXPECT_EQ(texts,
        (QStringList {u"&Edit"_s, u"Cu&t"_s, u"&Copy"_s, u"&Paste"_s, u"&Bold"_s, u"&Italic"_s,
            u"&Underline"_s, u"&Font..."_s, u"P&aragraph..."_s, u"&Find..."_s, u"R&eplace..."_s,
            u"&Spell Check"_s}));
    EXPECT_EQ(enabled, (QStringList {u"&Edit"_s, u"&Find..."_s}));

    // Find selects the word in the note; Copy then takes it.
    commandOf(*menu, u"&Find..."_s)->trigger();
    auto *find = f.notes->findChild<ui::FindReplaceDialog *>();
    ASSERT_TRUE(find);
    find->FindText->setText(u"lease"_s);
    ASSERT_TRUE(find->findNext());
    EXPECT_EQ(f.notes->view()->textCursor().selectedText(), u"lease"_s);
    menu.reset(f.notes->re1Menu());
    ASSERT_TRUE(commandOf(*menu, u"&Copy"_s)->isEnabled());
    commandOf(*menu, u"&Copy"_s)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"lease"_s);
    find->close();

    // Edit opens the editor on the page's note; while it is open, Edit is off.
    commandOf(*menu, u"&Edit"_s)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.notes->editor() != nullptr; }, 5000));
    menu.reset(f.notes->re1Menu());
    EXPECT_FALSE(menu->actions().first()->isEnabled());
    f.notes->editor()->reject();
    ASSERT_TRUE(f.closed());

    // No page: nothing to edit or find.
    f.notes->showPage(std::nullopt);
    menu.reset(f.notes->re1Menu());
    EXPECT_FALSE(menu->actions().first()->isEnabled());
}
