/*
 * Drives DocumentDialog through its Qt widgets and a ScriptedPrompter to pin down its behaviour.
 * The tests cover how a ManifestDocRow is shown, the focus order under Enter, confirmation on each
 * way of cancelling, the refusal of control characters, the F2 comment editor and what
 * accessibility tools see. Each test builds a fresh dialog from the fixture's row and three
 * HistoryCursor objects over the fixture's HistoryLists. Whatever OK offers to a cursor therefore
 * shows up in those lists and in any dialog built later. TearDown has the prompter check that
 * every scripted answer was used.
 */
#include "manifest/DocumentDialog.h"
#include "manifest/InputController.h"
#include "manifest/ManifestTexts.h"
#include "manifest/NoteBox.h"
#include "platform/ui/RichTextEditor.h"
#include "tests/support/ScriptedPrompter.h"
#include "ui/WindowLook.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace vellix;
using namespace vellix::manifest;
using namespace Qt::StringLiterals;

namespace {

// Owns everything the dialog is given. Members are built in declaration order, so history must
// come before the cursors that refer into it.
struct DialogFixture : ::testing::Test
{
    // Completed by, document, drawer, name.
    HistoryLists history {{}, {u"Receipts"_s}, {u"Bank"_s, u"Taxes"_s}, {u"2024"_s, u"2025"_s}};
    // Each cursor works on one list inside history and appends to it, which is how the tests see
    // what OK offered.
    HistoryCursor drawers {history.mdDrawer};
    HistoryCursor names {history.mdName};
    HistoryCursor descriptions {history.mdDocument};
    ScriptedPrompter prompter;
    ManifestDocRow row;

    DialogFixture()
    {
        row.ManifestDocsId = 5;
        row.ManifestHeaderId = 2;
        row.DocumentNumber = 3;
        row.FileDrawer = u"Bank"_s;
        row.FileName = u"2025"_s;
        row.FileDocument = u"Receipts"_s;
        // A negative page count checks that the dialog shows Pages as 0, never below.
        row.Pages = -2;
        // 14:05 is expected back in the Created box as 02:05 pm.
        row.DateCreated = QDateTime(QDate(2026, 3, 4), QTime(14, 5));
    }
    // Fails the test if any scripted answer is still waiting to be used.
    void TearDown() override { prompter.verifyDone(); }
    // Builds a new dialog on every call from the same row, cursors and prompter, so a second
    // dialog sees what the first one appended.
    std::unique_ptr<DocumentDialog> make()
    {
        return std::make_unique<DocumentDialog>(
            row, IndexHistories {drawers, names, descriptions}, prompter);
    }
};

TEST_F(DialogFixture, ShowsTheRowInTheFieldOrder)
{
    auto dialog = make();
    EXPECT_EQ(dialog->windowTitle(), u"Document Information"_s);
    EXPECT_EQ(dialog->lcDrawer->currentText(), u"Bank"_s);
    // Two entries, because the drawer history starts with Bank and Taxes.
    EXPECT_EQ(dialog->lcDrawer->count(), 2);
    EXPECT_EQ(dialog->DocumentNumber->text(), u"3"_s);
    EXPECT_EQ(dialog->Pages->value(), 0) << "pages never below 0";
    EXPECT_EQ(dialog->DateCreated->text(), u"03/04/2026 02:05 pm"_s);
    EXPECT_TRUE(dialog->DateDeleted->text().isEmpty());

    // The widgets in focus order, paired by index with their expected accessible names. Indices 3
    // and 6 to 8 (Document #, Created, LastEdit, Deleted) must be read-only line edits painted in
    // the read-only base colour.
    const QList<QWidget *> order {dialog->lcDrawer, dialog->lcName, dialog->lcDocument,
        dialog->DocumentNumber, dialog->Pages, dialog->wwDBRichEdit3, dialog->DateCreated,
        dialog->DateLastEdit, dialog->DateDeleted};
    const QStringList captions {u"File Drawer"_s, u"File Name"_s, u"Document Description"_s,
        u"Document #"_s, u"Pages"_s, u"Comment (F2 = Editor)"_s, u"Created"_s, u"LastEdit"_s,
        u"Deleted"_s};
    const QColor readOnly(231, 230, 217);
    for (int i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(captions[i].toStdString());
        EXPECT_EQ(order[i]->accessibleName(), captions[i]);
        auto *edit = qobject_cast<QLineEdit *>(order[i]);
        // A widget counts as fixed only when it is a QLineEdit set read-only, so combo boxes, the
        // spin box and the comment box count as editable.
        const bool fixed = edit && edit->isReadOnly();
        EXPECT_EQ(fixed, i == 3 || i >= 6);
        if (fixed) {
            EXPECT_EQ(order[i]->palette().color(QPalette::Base), readOnly);
        }
    }
}

// Enter walks the fields in order and never closes the dialog.
TEST_F(DialogFixture, EnterMovesToTheNextField)
{
    auto dialog = make();
    dialog->show();
    // Key clicks reach the focus widget only in an active window, so the test waits for activation
    // before typing.
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->lcDrawer->setFocus();
    const QList<QWidget *> order {dialog->lcName, dialog->lcDocument, dialog->DocumentNumber,
        dialog->Pages, dialog->wwDBRichEdit3};
    // Return goes to whatever has focus, which for an editable combo box can be its inner line
    // edit; the isAncestorOf check accepts that.
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(next->hasFocus() || next->isAncestorOf(QApplication::focusWidget()))
            << next->objectName().toStdString();
    }
    // Return never acted as the default button, so the dialog is still shown.
    EXPECT_TRUE(dialog->isVisible());
}

// Cancel, Escape and the window's close all ask; only Yes drops the changes.
TEST_F(DialogFixture, CancelAsksForConfirmation)
{
    struct Case
    {
        const char *name;
        std::function<void(DocumentDialog &)> cancel;
    };
    const QList<Case> cases {
        {"Cancel button", [](DocumentDialog &d) { d.CancelButton->click(); }},
        {"Escape", [](DocumentDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](DocumentDialog &d) { d.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = make();
        dialog->show();
        // Each case scripts two prompts. No must leave the dialog open, and Yes closes it with
        // Rejected; both prompts carry the same question.
        prompter.answerNo().answerYes();
        c.cancel(*dialog);
        EXPECT_TRUE(dialog->isVisible());
        c.cancel(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(prompter.texts(), QStringList(2, texts::cancelDocumentQuestion()));
        // Clears the recorded texts and answers so the next case starts empty.
        prompter.reset();
    }
    // The drawer history still holds its two starting entries.
    EXPECT_EQ(history.mdDrawer.size(), 2) << "a cancelled dialog appends nothing";
}

// OK gives the edited row and offers the three texts to their histories.
TEST_F(DialogFixture, OkOffersTheIndexTextsToTheirHistories)
{
    auto dialog = make();
    dialog->lcDrawer->setEditText(u"Medical"_s); // typed, new
    dialog->lcName->setCurrentIndex(1); // "2025" chosen from the list
    // setCurrentIndex alone does not emit activated, so the test emits it to mimic a pick from the
    // list.
    emit dialog->lcName->activated(1);
    dialog->lcDocument->setEditText(u"Receipts"_s); // typed, the current entry's text
    dialog->Pages->setValue(12);
    dialog->OkButton->click();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    const ManifestDocRow edited = dialog->row();
    EXPECT_EQ(edited.FileDrawer, u"Medical"_s);
    EXPECT_EQ(edited.FileName, u"2025"_s);
    EXPECT_EQ(edited.Pages, 12);
    EXPECT_EQ(edited.ManifestDocsId, 5);
    // Only the drawer history grew. Medical was new, 2025 was picked from the list, and Receipts
    // matched the current entry of its one-entry list.
    EXPECT_EQ(history.mdDrawer, (QStringList {u"Bank"_s, u"Taxes"_s, u"Medical"_s}));
    EXPECT_EQ(history.mdDocument, QStringList {u"Receipts"_s});
    EXPECT_EQ(history.mdName, (QStringList {u"2024"_s, u"2025"_s}));

    // The next dialog offers the new drawer.
    auto next = make();
    EXPECT_NE(next->lcDrawer->findText(u"Medical"_s), -1);
}

// A control character in an index box keeps the dialog open with what was typed, names the box
// and offers nothing to the histories; OK after mending takes the row.
TEST_F(DialogFixture, ControlCharactersKeepTheDialogOpen)
{
    // Each case puts a control character into one box, and box is the caption the warning must
    // name.
    struct Case
    {
        QString drawer, name, document;
        QString box;
    };
    // The bad boxes hold, in turn, a NUL, a tab, a CR LF pair and an escape character.
    const Case cases[] = {
        {u"Ba\0nk"_s, u"2025"_s, u"Receipts"_s, u"File Drawer"_s},
        {u"Bank"_s, u"2025\t12"_s, u"Receipts"_s, u"File Name"_s},
        {u"Bank"_s, u"2025"_s, u"Rec\r\neipts"_s, u"Document Description"_s},
        {u"Bank"_s, u"2025"_s, u"\u001b[1m"_s, u"Document Description"_s},
    };
    // A copy taken before any case, used to show that refused clicks appended nothing.
    const HistoryLists before = history;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        auto dialog = make();
        dialog->show();
        dialog->lcDrawer->setEditText(c.drawer);
        dialog->lcName->setEditText(c.name);
        dialog->lcDocument->setEditText(c.document);
        dialog->OkButton->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected); // not accepted (yet)
        // Each refused click gives exactly one prompt: the warning naming the box.
        EXPECT_EQ(prompter.texts(),
            QStringList {u"The "_s + c.box
                + u" box cannot hold tabs, line breaks or other control characters. Please type "
                  "it again without them."_s});
        EXPECT_EQ(history.mdDrawer, before.mdDrawer);
        EXPECT_EQ(history.mdName, before.mdName);
        EXPECT_EQ(history.mdDocument, before.mdDocument);
        // The boxes keep exactly what was typed, control characters included.
        EXPECT_EQ(dialog->lcDrawer->currentText(), c.drawer);
        EXPECT_EQ(dialog->lcName->currentText(), c.name);
        EXPECT_EQ(dialog->lcDocument->currentText(), c.document);
        prompter.reset();
    }
    // A tab is refused once, then OK with the mended text accepts, and the row takes the mended
    // drawer.
    auto dialog = make();
    dialog->show();
    dialog->lcDrawer->setEditText(u"Ba\tnk"_s);
    dialog->OkButton->click();
    ASSERT_TRUE(dialog->isVisible());
    dialog->lcDrawer->setEditText(u"Bank"_s);
    dialog->OkButton->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->row().FileDrawer, u"Bank"_s);
}

// F2 in the comment opens the pop-up editor; its text is the row's comment after OK.
TEST_F(DialogFixture, F2EditsTheCommentInThePopUpEditor)
{
    auto dialog = make();
    // F2 sent to the comment box opens the pop-up editor, which editor() then returns.
    QTest::keyClick(dialog->wwDBRichEdit3, Qt::Key_F2);
    ui::RichTextEditor *editor = dialog->wwDBRichEdit3->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), u"Manifest Document Comments"_s);
    editor->textEdit()->setPlainText(u"Stapled"_s);
    // The accepted text reaches the row's Comment as RTF markup, shown by the {\rtf prefix and the
    // typed word inside it.
    editor->accept();
    dialog->OkButton->click();
    const QString comment = dialog->row().Comment;
    EXPECT_TRUE(comment.startsWith(u"{\\rtf"_s));
    EXPECT_TRUE(comment.contains(u"Stapled"_s));
}

// The comment box is a text box on the accessibility bus, named by its caption.
TEST_F(DialogFixture, CommentIsEditableTextOnTheAccessibilityBus)
{
    auto dialog = make();
    // Qt's accessibility interface for the comment widget; its role, name and read-only state are
    // what assistive tools read.
    QAccessibleInterface *comment = QAccessible::queryAccessibleInterface(dialog->wwDBRichEdit3);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->role(), QAccessible::EditableText);
    EXPECT_EQ(comment->text(QAccessible::Name), u"Comment (F2 = Editor)"_s);
    EXPECT_FALSE(comment->state().readOnly);
}

TEST_F(DialogFixture, InputLengthsFollowTheHostColumns)
{
    auto dialog = make();
    // Each of the three index boxes limits typed text to 100 characters through its line edit.
    for (QComboBox *box : {dialog->lcDrawer, dialog->lcName, dialog->lcDocument})
        EXPECT_EQ(box->lineEdit()->maxLength(), 100);
}

} // namespace
