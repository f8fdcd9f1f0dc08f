/*
 * Drives an InputController against the host store for a newly made customer and manifest, and
 * reads the host back after steps. Each controller call starts store work that finishes later, so
 * every step is followed by settle() or by a wait on the post callback before its results are
 * read. The document editor is a lambda that returns a prepared row, and ScriptedPrompter gives
 * the yes to the delete question; verifyDone at the end checks that its script was used up.
 */
#include "manifest/HostManifestStore.h"
#include "manifest/InputController.h"
#include "manifest/ManifestTexts.h"
#include "tests/data/ManifestHostSupport.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::manifest;
using namespace vellix::test::manifests;
using vellix::test::HostMasterTest;

namespace {

class InputOnHost : public HostMasterTest
{
protected:
    // Waits until the controller's store calls, the follow-up reads included, have answered.
    void settle(InputController &input)
    {
        // Waits at most 60000 ms. It uses EXPECT, not ASSERT, so a controller that stays busy
        // fails the test but lets the later checks still run and report.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !input.busy(); }, 60000));
    }
    // A new customer with one new manifest.
    ManifestHeaderRow customerWithManifest()
    {
        // The id is kept in the fixture so tests can open a store for it. A zero id means no
        // customer was made: an empty header is returned and the caller's ASSERT_NE on customer
        // stops the test.
        customer = newCustomer(*master);
        if (customer == 0)
            return {};
        return must(
            manifests::createManifest(*master, customer, dataCatalogOf(customer), testPrices()));
    }
    // A draft row as the document dialog would hand it back. Only the drawer and the page count
    // vary; the file name and the document are fixed.
    ManifestDocRow typed(const QString &drawer, int pages)
    {
        ManifestDocRow row;
        row.FileDrawer = drawer;
        row.FileName = u"Loans"_s;
        row.FileDocument = u"Deed"_s;
        row.Pages = pages;
        return row;
    }

    qint64 customer = 0;
};

// The input tab's document and header writes through the host store, and a manifest that
// another client completes meanwhile.
TEST_F(InputOnHost, WritesDocumentsAndHeaderUntilTheManifestIsCompleted)
{
    const ManifestHeaderRow header = customerWithManifest();
    ASSERT_NE(customer, 0);
    HostManifestStore store(hostServer(), customer, dataCatalogOf(customer));
    HistoryLists history;
    ScriptedPrompter prompter;
    InputController input(store, history, prompter);
    QStringList failures;
    QObject::connect(
        &input, &InputController::failed, [&](const QString &text) { failures << text; });
    std::optional<ManifestDocRow> answer;
    // The editor returns whatever answer holds at the time of the call, so each step sets answer
    // before it calls addDocument or editDocument.
    input.setDocumentEditor([&](const ManifestDocRow &) { return answer; });
    input.begin(header, {}, true);

    // A negative page count is stored as 0. The document number is the manifest number, a dash and
    // the document's number, so manifest 7's first row is 7-1.
    answer = typed(u"Escrow"_s, -3);
    input.addDocument();
    settle(input);
    ASSERT_EQ(input.documents().size(), 1);
    ASSERT_NE(input.currentDocument(), nullptr);
    EXPECT_EQ(input.currentDocument()->DocNum, u"%1-1"_s.arg(header.ManifestNumber));
    EXPECT_EQ(input.currentDocument()->Pages, 0);

    answer = typed(u"Escrow"_s, 7);
    input.editDocument();
    settle(input);
    EXPECT_EQ(input.currentDocument()->Pages, 7);
    EXPECT_TRUE(input.currentDocument()->DateLastEdit.isValid());

    input.setCompletedBy(u"Pat Lee"_s);
    std::optional<Result<manifests::Write>> posted;
    // post reports through its callback rather than through busy(), hence the wait on posted.
    input.post([&](Result<manifests::Write> r) { posted = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.has_value(); }, 60000));
    EXPECT_EQ(must(*posted), manifests::Write::Done);
    EXPECT_EQ(must(manifests::openHeader(*master, header.ManifestHeaderId, customer)).CompletedBy,
        u"Pat Lee"_s);

    prompter.answerYes();
    // Deleting keeps the row in the list with DateDeleted set, and the edit button turns off for
    // that row.
    input.deleteDocument();
    settle(input);
    ASSERT_EQ(input.documents().size(), 1);
    EXPECT_TRUE(input.currentDocument()->DateDeleted.isValid());
    EXPECT_FALSE(input.buttons().edit);
    EXPECT_TRUE(failures.isEmpty()) << qPrintable(failures.join(u'\n'));

    // Another client finalises the manifest.
    const QDateTime now = must(manifests::serverDate(*master));
    // The completion stamp is written straight to the master database, past this controller, so
    // its copy of the header still looks open.
    ASSERT_EQ(must(manifests::stampCompleted(*master, header.ManifestHeaderId, customer, now)),
        manifests::Write::Done);
    answer = typed(u"Late"_s, 2);
    input.addDocument();
    settle(input);
    // The add is refused with exactly one failure message and the list stays at one row.
    EXPECT_EQ(failures, QStringList {texts::documentNotSaved()});
    EXPECT_EQ(input.documents().size(), 1);

    input.setCompletedBy(u"Someone Else"_s);
    posted.reset();
    input.post([&](Result<manifests::Write> r) { posted = r; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return posted.has_value(); }, 60000));
    // The header write is turned down as NotInProcess, and the controller still holds the edit as
    // pending rather than dropping it.
    EXPECT_EQ(must(*posted), manifests::Write::NotInProcess);
    EXPECT_TRUE(input.hasPendingEdits());
    prompter.verifyDone();
}

// Two windows on one manifest, each having read it empty: the second's document gets the next
// number from the host, and its window shows that number, not the one its dialog suggested.
TEST_F(InputOnHost, SecondWindowShowsTheNumberTheHostGave)
{
    const ManifestHeaderRow header = customerWithManifest();
    ASSERT_NE(customer, 0);
    HostManifestStore storeA(hostServer(), customer, dataCatalogOf(customer));
    HostManifestStore storeB(hostServer(), customer, dataCatalogOf(customer));
    HistoryLists history;
    ScriptedPrompter prompter;
    InputController a(storeA, history, prompter);
    InputController b(storeB, history, prompter);
    // Records the number each controller's dialog draft proposed.
    QList<int> suggested;
    // Both controllers share one history and one prompter but have their own store. Both begin
    // before either adds, so each starts from an empty document list.
    for (InputController *input : {&a, &b}) {
        input->setDocumentEditor([&](const ManifestDocRow &draft) {
            suggested << draft.DocumentNumber;
            return std::optional<ManifestDocRow>(typed(u"Escrow"_s, 1));
        });
        input->begin(header, {}, true);
    }
    a.addDocument();
    settle(a);
    b.addDocument();
    settle(b);
    // Both drafts proposed 1, yet b's saved row holds 2, and b's list, read again, shows a's row
    // numbered 1 ahead of its own.
    EXPECT_EQ(suggested, (QList<int> {1, 1}));
    ASSERT_NE(b.currentDocument(), nullptr);
    EXPECT_EQ(b.currentDocument()->DocumentNumber, 2);
    EXPECT_EQ(b.currentDocument()->DocNum, u"%1-2"_s.arg(header.ManifestNumber));
    ASSERT_EQ(b.documents().size(), 2);
    EXPECT_EQ(b.documents()[0].DocumentNumber, 1);
    prompter.verifyDone();
}

} // namespace
