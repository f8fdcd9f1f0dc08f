/*
 * Tests InputController over a fake store: which document buttons are enabled, the next document
 * number, history appending in HistoryCursor, and adding, editing, deleting and posting through
 * the store. The document dialog is replaced by a function that records each row it is shown and
 * returns dialogAnswer, so a nullopt answer acts as Cancel. SlowStore holds the answers of chosen
 * store methods until release(), so a test can act while a write or read is still outstanding.
 * store.calls logs the store methods the controller used, and begin() clears that log after its
 * own read.
 */
#include "FakeManifestStore.h"
#include "manifest/InputController.h"
#include "manifest/ManifestTexts.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <deque>

using namespace vellix;
using namespace vellix::manifest;
using namespace vellix::manifest::testing;

namespace {

// Holds the answers of the calls named in `held` until release(), as the host store does
// while its worker runs.
class SlowStore : public FakeManifestStore
{
public:
    // Names of the calls whose answers are held; every other call runs at once.
    QStringList held;
    // Runs held calls first in, first out. Each is popped before it runs, so a held call it
    // triggers is queued behind and run by the same loop.
    void release()
    {
        while (!m_waiting.empty()) {
            auto next = std::move(m_waiting.front());
            m_waiting.pop_front();
            next();
        }
    }
    void saveHeader(const ManifestHeaderRow &row, Done<Write> done) override
    {
        // The lambda copies row and done so both outlive this call while it is held.
        hold(u"saveHeader"_s, [=, this] { FakeManifestStore::saveHeader(row, done); });
    }
    void documents(int id, Done<QList<ManifestDocRow>> done) override
    {
        hold(u"documents"_s, [=, this] { FakeManifestStore::documents(id, done); });
    }

private:
    void hold(const QString &name, std::function<void()> call)
    {
        if (held.contains(name))
            m_waiting.push_back(std::move(call));
        else
            call();
    }
    std::deque<std::function<void()>> m_waiting;
};

struct InputFixture : ::testing::Test
{
    SlowStore store;
    HistoryLists history;
    ScriptedPrompter prompter;
    // input is declared after the store, history and prompter it is given, so it is built after
    // them.
    InputController input {store, history, prompter};
    QStringList failures;
    QList<ManifestDocRow> edited; // rows the document dialog was shown on
    // What the recording dialog returns; nullopt acts as Cancel.
    std::optional<ManifestDocRow> dialogAnswer;
    int headerId = 0;

    void SetUp() override
    {
        QObject::connect(
            &input, &InputController::failed, [this](const QString &t) { failures << t; });
        input.setDocumentEditor([this](const ManifestDocRow &row) -> std::optional<ManifestDocRow> {
            edited << row;
            return dialogAnswer;
        });
        // addHeader(7) gives manifest number 7, which shows up in DocNum values such as 7-2.
        headerId = store.addHeader(7).ManifestHeaderId;
    }
    void TearDown() override { prompter.verifyDone(); }

    // Reads the documents straight from the store, then clears the call log so tests see only the
    // controller's own calls.
    void begin()
    {
        QList<ManifestDocRow> docs;
        store.documents(headerId, [&](auto r) { docs = r.value; });
        store.calls.clear();
        input.begin(store.headers[headerId], docs, true);
    }
    // A dialog answer that sets the drawer and the pages; the name, description and comment are
    // fixed.
    ManifestDocRow answer(QString drawer, int pages)
    {
        ManifestDocRow row;
        row.FileDrawer = std::move(drawer);
        row.FileName = u"Taxes"_s;
        row.FileDocument = u"Receipts"_s;
        row.Pages = pages;
        row.Comment = u"{\\rtf1 note}"_s;
        return row;
    }
};

// Edit and Delete need a current document that is not deleted; Add is always there.
TEST_F(InputFixture, DocumentButtonsFollowTheCurrentDocument)
{
    struct Case
    {
        const char *name;
        bool withDocs;
        int current;
        DocumentButtons expected;
    };
    // The second document added is stamped deleted, so row 1 is the deleted one, and -1 means no
    // current row.
    const QList<Case> cases {
        {"no documents", false, -1, {true, false, false}},
        {"live document", true, 0, {true, true, true}},
        {"deleted document", true, 1, {true, false, false}},
        {"no current row", true, -1, {true, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with no documents, and begin() reloads the controller.
        store.docs.clear();
        if (c.withDocs) {
            store.addDoc(headerId, 3);
            store.addDoc(headerId, 4, store.now);
        }
        begin();
        input.setCurrentRow(c.current);
        EXPECT_EQ(input.buttons(), c.expected);
    }
    // After end() no button is enabled, Add included.
    input.end();
    EXPECT_EQ(input.buttons(), (DocumentButtons {false, false, false}));
}

TEST_F(InputFixture, NextDocumentNumberIsTheLargestPlusOne)
{
    begin();
    EXPECT_EQ(input.nextDocumentNumber(), 1);
    // Four live documents numbered 1 to 4 and a deleted fifth. The deleted one still counts, so
    // the next number is 6.
    for (int i = 0; i < 4; ++i)
        store.addDoc(headerId, 1);
    store.addDoc(headerId, 1, store.now); // number 5, deleted
    begin();
    EXPECT_EQ(input.nextDocumentNumber(), 6);
    // Rows out of order: the largest counts, not the last.
    QList<ManifestDocRow> docs = input.documents();
    std::swap(docs.first(), docs.last());
    input.begin(input.header(), docs, true);
    EXPECT_EQ(input.nextDocumentNumber(), 6);
}

// Appended exactly when the text differs from the current entry, case included.
TEST(HistoryCursor, AppendsWhatDiffersFromTheCurrentEntry)
{
    struct Case
    {
        const char *name;
        QStringList list;
        int chosen; // -1: nothing picked
        QString text;
        QStringList after;
    };
    // In the non-current case Ann is chosen and Bob is offered, which appends a second Bob,
    // because only the current entry is compared, not the whole list.
    const QList<Case> cases {
        {"typed new value", {u"Ann"_s, u"Bob"_s}, -1, u"Cy"_s, {u"Ann"_s, u"Bob"_s, u"Cy"_s}},
        {"chosen entry", {u"Ann"_s, u"Bob"_s}, 1, u"Bob"_s, {u"Ann"_s, u"Bob"_s}},
        {"current entry typed", {u"Ann"_s, u"Bob"_s}, -1, u"Ann"_s, {u"Ann"_s, u"Bob"_s}},
        {"non-current entry again", {u"Ann"_s, u"Bob"_s}, 0, u"Bob"_s,
            {u"Ann"_s, u"Bob"_s, u"Bob"_s}},
        {"other case", {u"Ann"_s}, -1, u"ann"_s, {u"Ann"_s, u"ann"_s}},
        {"empty list", {}, -1, u"Ann"_s, {u"Ann"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList list = c.list;
        HistoryCursor cursor(list);
        cursor.choose(c.chosen);
        cursor.offer(c.text);
        EXPECT_EQ(list, c.after);
        // After any offer the cursor's current value is the offered text.
        EXPECT_EQ(cursor.currentValue(), c.text);
        // The appended entry is current now: the same text again adds nothing.
        cursor.offer(c.text);
        EXPECT_EQ(list, c.after);
    }
}

TEST_F(InputFixture, AddWritesTheDocumentAndMakesItCurrent)
{
    store.addDoc(headerId, 2);
    begin();
    dialogAnswer = std::nullopt;
    input.addDocument();
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0].ManifestHeaderId, headerId);
    // The dialog is shown the next number, 2, because one document exists.
    EXPECT_EQ(edited[0].DocumentNumber, 2);
    EXPECT_TRUE(store.calls.isEmpty()) << "Cancel writes nothing";

    // -4 pages checks that the controller raises the count to 0 before writing.
    dialogAnswer = answer(u"Bank"_s, -4);
    QList<bool> busy;
    QObject::connect(&input, &InputController::busyChanged, [&](bool b) { busy << b; });
    input.addDocument();
    // The insert is followed by a fresh read of the documents, from which the new row becomes
    // current.
    EXPECT_EQ(store.calls, (QStringList {u"insertDocument"_s, u"documents"_s}));
    EXPECT_EQ(busy, (QList<bool> {true, false})) << "busy from the write through the read";
    ASSERT_EQ(input.documents().size(), 2);
    ASSERT_NE(input.currentDocument(), nullptr);
    const ManifestDocRow &added = *input.currentDocument();
    EXPECT_EQ(added.DocumentNumber, 2);
    EXPECT_EQ(added.FileDrawer, u"Bank"_s);
    EXPECT_EQ(added.Pages, 0) << "pages never below 0";
    // DocNum comes back from the store: manifest 7, document 2.
    EXPECT_EQ(added.DocNum, u"7-2"_s);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(InputFixture, EditKeepsTheEditedRowCurrent)
{
    store.addDoc(headerId, 2);
    const int second = store.addDoc(headerId, 3).ManifestDocsId;
    begin();
    input.setCurrentRow(1);
    dialogAnswer = answer(u"Bank"_s, 9);
    input.editDocument();
    EXPECT_EQ(store.docs[second].FileDrawer, u"Bank"_s);
    EXPECT_EQ(store.docs[second].Pages, 9);
    EXPECT_EQ(store.docs[second].DocumentNumber, 2) << "the number is not the dialog's to change";
    EXPECT_EQ(input.currentRow(), 1);
    EXPECT_EQ(input.currentDocument()->FileDrawer, u"Bank"_s);
}

TEST_F(InputFixture, DeleteAsksThenMarksTheRowDeleted)
{
    const int doc = store.addDoc(headerId, 2).ManifestDocsId;
    store.addDoc(headerId, 3);
    begin();
    // No leaves the store untouched; the second call's Yes marks the row deleted.
    prompter.answerNo().answerYes();
    input.deleteDocument();
    EXPECT_TRUE(store.calls.isEmpty());
    input.deleteDocument();
    EXPECT_EQ(prompter.texts(), QStringList(2, u"Delete This Document Record?"_s));
    EXPECT_FALSE(store.docs[doc].DateDeleted.isNull());
    EXPECT_EQ(input.documents().size(), 2) << "deleted rows stay listed";
    EXPECT_EQ(input.currentDocument()->ManifestDocsId, doc);
    // The current row is now deleted, so Edit and Delete turn off.
    EXPECT_FALSE(input.buttons().edit);
    EXPECT_FALSE(input.buttons().remove);
}

// A manifest completed or deleted meanwhile: nothing is written, the user is told, and the
// documents are read again.
TEST_F(InputFixture, WritesToAManifestNoLongerInProcessAreReported)
{
    store.addDoc(headerId, 2);
    begin();
    // The store now treats the manifest as completed, while the controller still holds the header
    // it began with.
    store.headers[headerId].DateCustomerCompleted = store.now;
    dialogAnswer = answer(u"Bank"_s, 1);
    input.addDocument();
    input.editDocument();
    // Yes lets the delete reach the store, where it is refused.
    prompter.answerYes();
    input.deleteDocument();
    // Each of the three writes was refused and reported with the same text, and each was followed
    // by a reread, giving three reads in all.
    EXPECT_EQ(failures, QStringList(3, texts::documentNotSaved()));
    EXPECT_EQ(store.docs.size(), 1);
    // The only document keeps the fake's default drawer.
    EXPECT_EQ(store.docs.first().FileDrawer, u"Drawer"_s);
    EXPECT_EQ(store.calls.count(u"documents"_s), 3);
}

TEST_F(InputFixture, AHostFailureLeavesTheDocumentsAsShown)
{
    store.addDoc(headerId, 2);
    begin();
    // fail maps a store method name to the failure text that call answers with.
    store.fail[u"saveDocument"_s] = u"Connection lost."_s;
    dialogAnswer = answer(u"Bank"_s, 1);
    input.editDocument();
    EXPECT_EQ(failures, QStringList {texts::hostFailed(u"Connection lost."_s)});
    // A failure is not followed by a reread: saveDocument is the only call.
    EXPECT_EQ(store.calls, QStringList {u"saveDocument"_s});
    EXPECT_EQ(input.currentDocument()->FileDrawer, u"Drawer"_s);
}

TEST_F(InputFixture, PostKeepsTheEditsUnlessWritten)
{
    begin();
    input.setCompletedBy(u"Ann"_s);
    // A negative package count is kept as 0.
    input.setShippingPackages(-2);
    EXPECT_EQ(input.header().ShippingPackages, 0);
    ASSERT_TRUE(input.hasPendingEdits());

    std::optional<Result<manifests::Write>> answered;
    auto done = [&](Result<manifests::Write> r) { answered = r; };
    // The first post fails at the host, so the edits stay pending and visible.
    store.fail[u"saveHeader"_s] = u"Timeout."_s;
    input.post(done);
    EXPECT_FALSE(answered->ok());
    EXPECT_TRUE(input.hasPendingEdits());
    EXPECT_EQ(input.header().CompletedBy, u"Ann"_s);

    store.fail.clear();
    // A deleted header refuses the save with NotInProcess, which also keeps the edits pending.
    store.headers[headerId].DateDeleted = store.now;
    input.post(done);
    EXPECT_EQ(answered->value, manifests::Write::NotInProcess);
    EXPECT_TRUE(input.hasPendingEdits());

    store.headers[headerId].DateDeleted = {};
    // Only a Done write clears the pending edits.
    input.post(done);
    EXPECT_EQ(answered->value, manifests::Write::Done);
    EXPECT_FALSE(input.hasPendingEdits());
    EXPECT_EQ(store.headers[headerId].CompletedBy, u"Ann"_s);
}

// An edit typed while the header is being written stays pending after the write.
TEST_F(InputFixture, EditsMadeWhilePostingStayPending)
{
    begin();
    // The header save is held, so the post is still outstanding while Bob is typed.
    store.held << u"saveHeader"_s;
    QList<bool> busy;
    QObject::connect(&input, &InputController::busyChanged, [&](bool b) { busy << b; });
    input.setCompletedBy(u"Ann"_s);
    bool answered = false;
    input.post([&](auto) { answered = true; });
    EXPECT_TRUE(input.busy());
    // While the controller is busy, Add is off.
    EXPECT_FALSE(input.buttons().add);
    input.setCompletedBy(u"Bob"_s);
    store.release();
    EXPECT_TRUE(answered);
    EXPECT_EQ(busy, (QList<bool> {true, false}));
    // The store holds what was posted, Ann, while Bob was typed after the post and stays pending.
    EXPECT_EQ(store.headers[headerId].CompletedBy, u"Ann"_s);
    EXPECT_TRUE(input.hasPendingEdits());
}

// Answers that arrive after input mode ended do not reach the next manifest's rows.
TEST_F(InputFixture, LateAnswersAfterEndAreDropped)
{
    store.addDoc(headerId, 2);
    begin();
    // The reread after the insert is held, so the controller is still busy when end() is called.
    store.held << u"documents"_s;
    dialogAnswer = answer(u"Bank"_s, 1);
    input.addDocument();
    EXPECT_TRUE(input.busy());
    input.end();
    // end() clears busy at once, even with the read outstanding.
    EXPECT_FALSE(input.busy());
    store.release();
    // Releasing the held read afterwards changes nothing.
    EXPECT_TRUE(input.documents().isEmpty());
    EXPECT_EQ(input.currentDocument(), nullptr);
}

} // namespace
