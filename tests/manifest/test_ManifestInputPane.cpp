/*
 * Widget tests of ManifestInputPane over a FakeManifestStore, which reach its controls by object
 * name and drive them as a user would. Each test starts from a header added to the fake store and
 * opened with begin(); the flag passed to begin decides, for example, whether DbCbFreeOffer is
 * enabled. Dialogs opened by a click are answered from a zero-delay timer. ScriptedPrompter
 * answers the confirmations, and TearDown checks that its script was used up.
 */
#include "FakeManifestStore.h"
#include "manifest/DocumentDialog.h"
#include "manifest/ManifestInputPane.h"
#include "manifest/NoteBox.h"
#include "platform/ui/RichTextEditor.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vellix;
using namespace vellix::manifest;
using namespace vellix::manifest::testing;

namespace {

// Members are built in declaration order, so the store, history and prompter exist before the pane
// that takes them by reference. Moving pane above them would hand it unconstructed objects.
struct PaneFixture : ::testing::Test
{
    FakeManifestStore store;
    // The tests read the first list back as mdCompletedBy and the third as mdDrawer.
    HistoryLists history {{u"Ann"_s, u"Bob"_s}, {}, {u"Bank"_s}, {}};
    ScriptedPrompter prompter;
    ManifestInputPane pane {store, history, prompter};
    int headerId = 0;

    template<class T>
    T *child(const char *name)
    {
        // A missing name is recorded by the EXPECT, but the null pointer is still returned to the
        // caller.
        auto *w = pane.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void SetUp() override
    {
        // 1250 ten-thousandths is 0.125, and the first test expects 0.13 in wwDBEdit2, rounded to
        // two places.
        store.priceList->BlackWhite = Money::fromTenThousandths(1250);
        ManifestHeaderRow &h = store.addHeader(7);
        h.CompletedBy = u"Bob"_s;
        headerId = h.ManifestHeaderId;
        // Opened with false, so the first test sees DbCbFreeOffer disabled until it reopens the
        // header with true.
        pane.begin(h, {}, false);
    }
    void TearDown() override { prompter.verifyDone(); }
};

TEST_F(PaneFixture, ShowsTheHeaderAndTakesNewPrices)
{
    EXPECT_EQ(child<QLineEdit>("wwDBEdit4")->text(), u"7"_s);
    EXPECT_EQ(child<QLineEdit>("wwDBEdit2")->text(), u"0.13"_s);
    EXPECT_EQ(child<QComboBox>("lcCompletedBy")->currentText(), u"Bob"_s);
    EXPECT_EQ(child<QComboBox>("lcCompletedBy")->lineEdit()->maxLength(), 50);
    EXPECT_EQ(child<QSpinBox>("wwDBSpinEdit1")->minimum(), 0);
    EXPECT_FALSE(child<QCheckBox>("DbCbFreeOffer")->isEnabled());
    EXPECT_FALSE(pane.hasPendingEdits());

    const manifests::PriceList newer {
        store.now, Money::fromTenThousandths(2000), Money::fromTenThousandths(30000)};
    // 30000 ten-thousandths shows as 3.00. The header takes the price list's date as PricingDate,
    // and taking prices counts as a pending edit.
    pane.takePrices(newer);
    EXPECT_EQ(child<QLineEdit>("wwDBEdit2")->text(), u"3.00"_s);
    EXPECT_EQ(pane.header().PricingDate, store.now);
    EXPECT_TRUE(pane.hasPendingEdits());

    // Reopened from the stored header with true. The spin box writes straight into the pane's
    // header, and with the fake store post answers before it returns, so written is set on the
    // next line.
    pane.begin(store.headers[headerId], {}, true);
    EXPECT_TRUE(child<QCheckBox>("DbCbFreeOffer")->isEnabled());
    child<QSpinBox>("wwDBSpinEdit1")->setValue(3);
    EXPECT_EQ(pane.header().ShippingPackages, 3);
    bool written = false;
    pane.post([&](auto r) { written = r.ok() && r.value == manifests::Write::Done; });
    EXPECT_TRUE(written);
    EXPECT_EQ(store.headers[headerId].ShippingPackages, 3);
}

// A typed new name joins the history when the box closes up; a picked one does not.
TEST_F(PaneFixture, CompletedByAppendsTypedNames)
{
    auto *box = child<QComboBox>("lcCompletedBy");
    // The line edit is cleared and typed into. editingFinished is then emitted by hand, because
    // keyClicks without Return or a focus change does not finish editing.
    box->lineEdit()->clear();
    QTest::keyClicks(box->lineEdit(), u"Cy"_s);
    emit box->lineEdit()->editingFinished();
    EXPECT_EQ(pane.header().CompletedBy, u"Cy"_s);
    EXPECT_EQ(history.mdCompletedBy, (QStringList {u"Ann"_s, u"Bob"_s, u"Cy"_s}));
    EXPECT_EQ(box->count(), 3);

    // Picking an existing entry by index and activated leaves the history at three names.
    box->setCurrentIndex(0);
    emit box->activated(0);
    emit box->lineEdit()->editingFinished();
    EXPECT_EQ(pane.header().CompletedBy, u"Ann"_s);
    EXPECT_EQ(history.mdCompletedBy.size(), 3);
}

// Add through the document dialog, then Delete: the grid, the note and the buttons follow.
TEST_F(PaneFixture, DocumentsAreAddedAndDeletedThroughTheDialog)
{
    auto *edit = child<QPushButton>("bDetailEdit");
    auto *remove = child<QPushButton>("bDetailDelete");
    EXPECT_TRUE(child<QPushButton>("bDetailAdd")->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(child<QPushButton>("bDetailAdd")->accessibleName(), u"Add a Document"_s);

    bool dialogSeen = false;
    // click() below runs the dialog modally and blocks, so the checks are queued on a zero-delay
    // timer that fires inside the dialog's event loop. A failed ASSERT there only leaves the
    // lambda, hence the dialogSeen flag checked afterwards.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<DocumentDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialogSeen = true;
        EXPECT_EQ(dialog->DocumentNumber->text(), u"1"_s);
        dialog->lcDrawer->setEditText(u"Medical"_s);
        dialog->Pages->setValue(1234);
        dialog->OkButton->click();
    });
    child<QPushButton>("bDetailAdd")->click();
    ASSERT_TRUE(dialogSeen);

    auto *grid = child<QTableView>("wwDBGrid1");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // Column 3 holds the manifest number, a dash and the document number. Column 4 shows 1234
    // pages with a thousands separator, as 1,234.
    EXPECT_EQ(grid->model()->index(0, 3).data().toString(), u"7-1"_s);
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), u"Document #"_s);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(pane.documents().first().Pages, 1234);
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), u"1,234"_s);
    // The drawer typed in the dialog is appended after the existing Bank entry.
    EXPECT_EQ(history.mdDrawer, (QStringList {u"Bank"_s, u"Medical"_s}));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(remove->isEnabled());

    // The prompter's yes answers the delete confirmation. The stored row stays with DateDeleted
    // set, column 7 gets text, and both row buttons turn off.
    prompter.answerYes();
    remove->click();
    EXPECT_FALSE(store.docs.first().DateDeleted.isNull());
    EXPECT_FALSE(grid->model()->index(0, 7).data().toString().isEmpty());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
}

// The header note is edited in its pop-up editor and becomes a pending edit.
TEST_F(PaneFixture, HeaderNoteIsEditedInItsEditor)
{
    auto *note = child<NoteBox>("wwDBRichEdit2");
    // F2 on the note box opens its pop-up editor, which the test fills and accepts. The header
    // comment is then stored as RTF while the box shows the plain text.
    QTest::keyClick(note, Qt::Key_F2);
    ui::RichTextEditor *editor = note->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), u"Manifest Header Comments"_s);
    editor->textEdit()->setPlainText(u"Fragile"_s);
    editor->accept();
    EXPECT_TRUE(pane.header().Comment.startsWith(u"{\\rtf"_s));
    EXPECT_TRUE(pane.hasPendingEdits());
    EXPECT_EQ(note->toPlainText(), u"Fragile"_s);
}

// Typing in the header note is a pending edit; a note holding what the box cannot keep is
// only edited in the pop-up editor, so nothing of it is dropped unasked.
TEST_F(PaneFixture, HeaderNoteTakesTypingWhenItCanKeepTheNote)
{
    // name labels the trace, stored is the comment the header is opened with, and inPlace says
    // whether the box should take typing.
    struct Case
    {
        const char *name;
        QString stored;
        bool inPlace;
    };
    // Plain text and simple rich text can be edited in place. A note with a picture, and one that
    // does not parse, leave the box read-only.
    const QList<Case> cases {
        {"no note", {}, true},
        {"plain text", u"Box 2"_s, true},
        {"rich text", u"{\\rtf1\\ansi {\\b Box} 2\\par}"_s, true},
        {"with a picture", u"{\\rtf1\\ansi Box{\\pict\\pngblip 0102}\\par}"_s, false},
        {"unreadable", u"{\\rtf1\\ansi {{{"_s, false},
    };
    auto *note = child<NoteBox>("wwDBRichEdit2");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ManifestHeaderRow h = store.headers[headerId];
        h.Comment = c.stored;
        // No end() between them: what was typed for the last manifest stays out of this one.
        pane.begin(h, {}, true);
        // Fails if the keys typed at the end of the previous case leaked into this manifest: the
        // comment must equal the stored text and nothing may be pending.
        EXPECT_EQ(pane.header().Comment, c.stored);
        EXPECT_FALSE(pane.hasPendingEdits());
        // A read-only box leaves the pop-up editor as the only way to change that note.
        EXPECT_EQ(note->isReadOnly(), !c.inPlace);
        if (!c.inPlace)
            continue;
        note->moveCursor(QTextCursor::End);
        QTest::keyClicks(note, u" fragile"_s);
        // Each typed key is a pending edit, and the header comment becomes RTF that ends with the
        // typed words.
        EXPECT_TRUE(pane.hasPendingEdits());
        EXPECT_TRUE(pane.header().Comment.startsWith(u"{\\rtf"_s));
        EXPECT_TRUE(note->toPlainText().endsWith(u" fragile"_s));
        QTest::keyClicks(note, u" again"_s); // typed, not handed on yet
    }
}

TEST_F(PaneFixture, BottomBarAsksTheWindow)
{
    // Each bottom-bar button only emits a signal for the window to act on; the counts show each
    // one fires exactly once per click.
    int print = 0, finalize = 0;
    QObject::connect(&pane, &ManifestInputPane::printWorksheetRequested, [&] { ++print; });
    QObject::connect(&pane, &ManifestInputPane::finalizeRequested, [&] { ++finalize; });
    child<QPushButton>("bTab3Print")->click();
    child<QPushButton>("bTab3Complete")->click();
    EXPECT_EQ(print, 1);
    EXPECT_EQ(finalize, 1);
    // The & makes F the button's keyboard mnemonic.
    EXPECT_EQ(child<QPushButton>("bTab3Complete")->text(), u"&Finalize"_s);
}

} // namespace
