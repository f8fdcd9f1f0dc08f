/*
 * Checks ManifestListController's rules against in-memory fakes of the store and the input editor,
 * with scripted prompt answers and no widgets or host. Harness::open builds the controller with a
 * fixed clock and with a report hook. The hook records each print, optionally runs whileReporting
 * so a test can change the store mid-print, and returns reportAnswer. The closeRequested and
 * inputKept signals are counted. Each test queues prompter answers before an action, calls a
 * controller method, then compares the prompts shown, the fake store's rows and calls, and the
 * editor's state.
 */
#include "FakeManifestEditor.h"
#include "FakeManifestStore.h"
#include "manifest/ManifestListController.h"
#include "manifest/ManifestTexts.h"
#include "tests/support/ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace vellix;
using namespace vellix::manifest;
using namespace vellix::manifest::testing;
using namespace Qt::StringLiterals;

namespace {

// The list's rules on an in-memory store, an in-memory input tab and scripted answers.
struct Harness
{
    // Declared before editor, which is built with a reference to it; member order decides
    // initialization order.
    FakeManifestStore store;
    FakeManifestEditor editor {store};
    ScriptedPrompter prompter;
    LoginRecord login;
    // By default every report succeeds with Output. Tests set Cancelled or a failure before
    // open().
    Result<ReportEnd> reportAnswer = Result<ReportEnd>::success(ReportEnd::Output);
    QList<ManifestPrintData> printed;
    // Runs inside the report call, which lets a test read or change the store while a print is in
    // progress.
    std::function<void()> whileReporting;
    // Created only by open(), so a test can first fill the store, login and answers.
    std::unique_ptr<ManifestListController> c;
    int closeRequests = 0;
    int inputKept = 0;

    void open()
    {
        ManifestListController::Context context;
        context.login = &login;
        context.report = [this](const ManifestPrintData &data) {
            printed << data;
            if (whileReporting)
                whileReporting();
            return reportAnswer;
        };
        // A fixed clock keeps the printed-at text stable. Completion stamps come from store.now
        // instead, as the finalize tests show.
        context.clock = [] { return QDateTime(QDate(2026, 12, 13), QTime(9, 5)); };
        c = std::make_unique<ManifestListController>(store, editor, prompter, context);
        QObject::connect(
            c.get(), &ManifestListController::closeRequested, [this] { ++closeRequests; });
        QObject::connect(c.get(), &ManifestListController::inputKept, [this] { ++inputKept; });
        c->open();
    }
    // Makes the row with the given number current. ASSERT inside a void helper ends only this
    // helper on failure; the test continues.
    void select(int manifestNumber)
    {
        for (int i = 0; i < c->rows().size(); ++i)
            if (c->rows()[i].ManifestNumber == manifestNumber)
                c->setCurrentRow(i);
        ASSERT_EQ(c->current()->ManifestNumber, manifestNumber);
    }
    void editNumber(int manifestNumber)
    {
        select(manifestNumber);
        c->edit();
    }
    // The store's headers are looked up by header id elsewhere; here the rows are scanned for a
    // manifest number. It returns 0 when none matches.
    int idOf(int manifestNumber) const
    {
        for (const ManifestHeaderRow &h : store.headers)
            if (h.ManifestNumber == manifestNumber)
                return h.ManifestHeaderId;
        return 0;
    }
};

} // namespace

// Only manifest 1 is listed at first; the other two appear once completed manifests are shown.
// Manifest 1 allows edit, delete and print, manifest 2 (which has a document) allows only print,
// and manifest 3 allows none.
TEST(ManifestListRules, ButtonsFollowTheListedRowsState)
{
    Harness h;
    h.store.addHeader(1);
    h.store.addHeader(2, h.store.now);
    h.store.addHeader(3, {}, h.store.now);
    h.store.addDoc(h.idOf(2), 4);
    h.open();
    EXPECT_EQ(h.c->rows().size(), 1);
    h.c->setShowCompleted(true);
    ASSERT_EQ(h.c->rows().size(), 3);

    struct Case
    {
        int number;
        bool edit, del, print;
    };
    for (const Case &k :
        {Case {1, true, true, true}, Case {2, false, false, true}, Case {3, false, false, false}}) {
        SCOPED_TRACE(k.number);
        h.select(k.number);
        EXPECT_EQ(h.c->editEnabled(), k.edit);
        EXPECT_EQ(h.c->deleteEnabled(), k.del);
        EXPECT_EQ(h.c->printEnabled(), k.print);
    }
    h.select(2);
    // The listed documents follow the selected row, here the one document added to manifest 2.
    ASSERT_EQ(h.c->listedDocuments().size(), 1);
    EXPECT_EQ(h.c->listedDocuments()[0].ManifestHeaderId, h.idOf(2));
    EXPECT_NO_THROW(h.prompter.verifyDone());
}

TEST(ManifestListRules, NoManifestsDisablesEditDeleteAndPrint)
{
    Harness h;
    h.open();
    EXPECT_TRUE(h.c->rows().isEmpty());
    EXPECT_FALSE(h.c->editEnabled());
    EXPECT_FALSE(h.c->deleteEnabled());
    EXPECT_FALSE(h.c->printEnabled());
    EXPECT_FALSE(h.c->busy());
}

// The new number is one more than the larger of the master's maximum and the customer catalog's
// maximum. For example, 7 and 9 give 10, 12 and 3 give 13, and no master manifest with a catalog
// maximum of 4 gives 5.
TEST(ManifestListRules, AddNumbersAfterTheLargerMaximumAndWritesTheHeaderAtOnce)
{
    struct Case
    {
        int masterMax; // 0: the customer has no manifest
        int customerMax;
        int expected;
    };
    for (const Case &k : {Case {0, 0, 1}, Case {7, 9, 10}, Case {12, 3, 13}, Case {0, 4, 5}}) {
        SCOPED_TRACE(k.expected);
        Harness h;
        if (k.masterMax)
            h.store.addHeader(k.masterMax);
        h.store.customerCatalogMax = k.customerMax;
        h.open();
        h.prompter.answerYes();
        h.c->add();
        // The add question's text contains a line break between its two parts.
        EXPECT_EQ(h.prompter.texts(),
            QStringList {u"Are you sure you want to create \na new "
                         "Shipping Manifest?"_s});
        ASSERT_TRUE(h.editor.begun);
        EXPECT_TRUE(h.c->inInput());
        EXPECT_EQ(h.editor.edited.ManifestNumber, k.expected);
        EXPECT_EQ(h.editor.edited.PricingDate, h.store.priceList->PriceDate);
        EXPECT_EQ(h.editor.edited.PriceBlackWhite, h.store.priceList->BlackWhite);
        // On the host before anything is posted.
        EXPECT_EQ(
            h.store.headers.value(h.editor.edited.ManifestHeaderId).ManifestNumber, k.expected);
        EXPECT_NO_THROW(h.prompter.verifyDone());
    }
}

TEST(ManifestListRules, AddAnsweredNoCreatesNothing)
{
    Harness h;
    h.open();
    h.prompter.answerNo();
    h.c->add();
    // Answering No to the add question makes no create call on the store.
    EXPECT_FALSE(h.store.calls.contains(u"create"_s));
    EXPECT_FALSE(h.c->inInput());
    EXPECT_NO_THROW(h.prompter.verifyDone());
}

// When manifest 1 holds the free offer, the box is enabled only while editing manifest 1. When the
// offer is untaken, the box is enabled for an edit and for an add.
TEST(ManifestListRules, FreeOfferBoxIsEnabledOnlyForItsHolderOrWhenUntaken)
{
    struct Case
    {
        const char *name;
        bool takenByA;
        bool add; // else edit
        bool editA;
        bool enabled;
    };
    for (const Case &k : {Case {"held, edit A", true, false, true, true},
             Case {"held, edit B", true, false, false, false},
             Case {"held, add", true, true, false, false},
             Case {"untaken, edit A", false, false, true, true},
             Case {"untaken, add", false, true, false, true}}) {
        SCOPED_TRACE(k.name);
        Harness h;
        h.store.addHeader(1).FreeOffer = k.takenByA;
        h.store.addHeader(2);
        h.open();
        if (k.add) {
            h.prompter.answerYes();
            h.c->add();
        } else {
            h.editNumber(k.editA ? 1 : 2);
        }
        ASSERT_TRUE(h.editor.begun);
        EXPECT_EQ(h.editor.freeOfferEnabled, k.enabled);
        EXPECT_NO_THROW(h.prompter.verifyDone());
    }
}

// An edit on the current price date keeps the stored black-and-white price of 90 ten-thousandths,
// with no message. An older date or a null date shows the message, takes the current prices once
// and replaces that price.
TEST(ManifestListRules, EditOnOlderPricesSaysSoAndTakesTheCurrentOnes)
{
    struct Case
    {
        QDateTime pricingDate;
        bool message;
    };
    const QDateTime current = FakeManifestStore().priceList->PriceDate;
    for (const Case &k :
        {Case {current, false}, Case {current.addDays(-200), true}, Case {QDateTime(), true}}) {
        SCOPED_TRACE(k.pricingDate.toString().toStdString());
        Harness h;
        ManifestHeaderRow &row = h.store.addHeader(4);
        row.PricingDate = k.pricingDate;
        row.PriceBlackWhite = Money::fromTenThousandths(90);
        h.open();
        h.editNumber(4);
        ASSERT_TRUE(h.editor.begun);
        EXPECT_EQ(h.prompter.texts(),
            k.message ? QStringList {u"Prices have changed since last edit..."_s} : QStringList {});
        EXPECT_EQ(h.editor.pricesTaken, k.message ? 1 : 0);
        EXPECT_EQ(h.editor.edited.PriceBlackWhite,
            k.message ? h.store.priceList->BlackWhite : Money::fromTenThousandths(90));
    }
}

// Without a price row, add still asks its question and is then refused after Yes. Edit is refused
// without asking, and nothing is created or begun.
TEST(ManifestListRules, NoPriceRowRefusesAddAndEdit)
{
    Harness h;
    h.store.priceList.reset();
    h.store.addHeader(1);
    h.open();
    h.prompter.answerYes();
    h.c->add();
    h.editNumber(1);
    EXPECT_EQ(h.prompter.texts(),
        (QStringList {texts::addQuestion(), texts::noPriceList(), texts::noPriceList()}));
    EXPECT_FALSE(h.store.calls.contains(u"create"_s));
    EXPECT_FALSE(h.editor.begun);
    EXPECT_FALSE(h.c->busy());
}

// Delete asks by number, and answering No changes nothing. Yes sets DateDeleted and reads the list
// again.
TEST(ManifestListRules, DeleteAsksByNumberAndReportsAManifestGoneMeanwhile)
{
    Harness h;
    h.store.addHeader(11);
    h.store.addHeader(12);
    h.open();
    h.select(12);
    h.prompter.answerNo();
    h.c->deleteManifest();
    EXPECT_EQ(h.prompter.texts(), QStringList {u"Delete Manifest # 12 ?"_s});
    EXPECT_TRUE(h.store.headers[h.idOf(12)].DateDeleted.isNull());

    h.prompter.reset();
    h.prompter.answerYes();
    h.c->deleteManifest();
    EXPECT_FALSE(h.store.headers[h.idOf(12)].DateDeleted.isNull());
    ASSERT_EQ(h.c->rows().size(), 1); // queried again: only 11 is in process
    EXPECT_EQ(h.c->rows()[0].ManifestNumber, 11);

    // A second client completed 11 after the list was read.
    h.store.headers[h.idOf(11)].DateCustomerCompleted = h.store.now;
    h.prompter.reset();
    h.prompter.answerYes();
    h.c->deleteManifest();
    EXPECT_EQ(
        h.prompter.texts(), (QStringList {u"Delete Manifest # 11 ?"_s, texts::notInProcess(11)}));
    EXPECT_TRUE(h.c->rows().isEmpty());
    EXPECT_NO_THROW(h.prompter.verifyDone());
}

// Manifest 5 is completed after the list was read, so the edit is refused with a message and the
// list is read again, which empties it.
TEST(ManifestListRules, EditOfAManifestCompletedMeanwhileIsRefused)
{
    Harness h;
    h.store.addHeader(5);
    h.open();
    h.store.headers[h.idOf(5)].DateCustomerCompleted = h.store.now;
    h.editNumber(5);
    EXPECT_FALSE(h.editor.begun);
    EXPECT_FALSE(h.c->inInput());
    EXPECT_EQ(h.prompter.texts(), QStringList {texts::notInProcess(5)});
    EXPECT_TRUE(h.c->rows().isEmpty());
    EXPECT_FALSE(h.c->busy());
}

// Finalize posts the header before the report runs, which is why whileReporting sees the typed
// name. It then stamps completion from store.now to the minute and requests a close once, even
// though the report was cancelled.
TEST(ManifestListRules, FinalizePostsFirstAndStampsAndClosesAfterACancelledOutput)
{
    Harness h;
    h.store.addHeader(7);
    h.store.now = QDateTime(QDate(2026, 12, 13), QTime(10, 30, 42));
    h.reportAnswer = Result<ReportEnd>::success(ReportEnd::Cancelled);
    h.open();
    h.editNumber(7);
    h.editor.edited.CompletedBy = u"Ann"_s;
    QString storedWhileReporting;
    h.whileReporting = [&] { storedWhileReporting = h.store.headers[h.idOf(7)].CompletedBy; };
    h.prompter.answerYes();
    h.c->finalize();

    EXPECT_EQ(h.prompter.texts(),
        (QStringList {texts::finalizeQuestion(), u"Shipping Manifest # 7 Completed..."_s}));
    EXPECT_EQ(h.prompter.shown()[0].kind, PromptKind::YesNo);
    EXPECT_EQ(storedWhileReporting, u"Ann"_s);
    ASSERT_EQ(h.printed.size(), 1);
    EXPECT_TRUE(h.printed[0].ManifestFinalizing);
    EXPECT_EQ(h.printed[0].CompletedText, u"12/13/2026 10:30 am"_s);
    // The seconds of store.now are dropped: 10:30:42 is stored as 10:30, matching the printed
    // completed text.
    EXPECT_EQ(h.store.headers[h.idOf(7)].DateCustomerCompleted,
        QDateTime(QDate(2026, 12, 13), QTime(10, 30)));
    EXPECT_EQ(h.closeRequests, 1);
    EXPECT_FALSE(h.c->inInput());
    EXPECT_FALSE(h.c->busy());
}

// Three faults stop the stamp: a host error on stampCompleted, completion elsewhere during the
// print, and completion before finalize. Each shows its message after the finalize question and
// never requests a close.
TEST(ManifestListRules, FinalizeThatDoesNotStampShowsNoCompleted)
{
    enum class Fault { HostError, CompletedWhilePrinting, CompletedBeforeFinalize };
    for (Fault fault :
        {Fault::HostError, Fault::CompletedWhilePrinting, Fault::CompletedBeforeFinalize}) {
        SCOPED_TRACE(int(fault));
        Harness h;
        h.store.addHeader(8);
        h.open();
        h.editNumber(8);
        const int id = h.idOf(8);
        const QDateTime elsewhere = h.store.now.addSecs(-60);
        QStringList expected {texts::finalizeQuestion()};
        if (fault == Fault::HostError) {
            h.store.fail[u"stampCompleted"_s] = u"deadlock victim"_s;
            expected << texts::hostFailed(u"deadlock victim"_s);
        } else {
            if (fault == Fault::CompletedWhilePrinting)
                h.whileReporting = [&] { h.store.headers[id].DateCustomerCompleted = elsewhere; };
            else
                h.store.headers[id].DateCustomerCompleted = elsewhere;
            expected << texts::notInProcess(8);
        }
        h.prompter.answerYes();
        h.c->finalize();
        EXPECT_EQ(h.prompter.texts(), expected);
        EXPECT_EQ(h.closeRequests, 0);
        // Completion found before finalize stops things before the report. In the other two faults
        // the print has already run.
        EXPECT_EQ(h.printed.size(), fault == Fault::CompletedBeforeFinalize ? 0 : 1);
        // A host error keeps the input tab; a manifest finished elsewhere leaves it.
        EXPECT_EQ(h.c->inInput(), fault == Fault::HostError);
        EXPECT_FALSE(h.c->busy());
    }
}

// Each print carries the PDF name, the printed-at text from the clock, and a return address built
// from the login's shipping fields, with the city line as "city, state zip". With
// UseBillingAddress set, the address reads Same and the city line is empty. Only a completed
// manifest has completed text.
TEST(ManifestListRules, PrintsCarryTheFileNameDateAndReturnAddress)
{
    Harness h;
    h.store.addHeader(7);
    h.store.addHeader(9, h.store.now);
    h.login.ShippingAddress = u"4 Elm St"_s;
    h.login.ShippingCity = u"Salem"_s;
    h.login.ShippingState = u"OR"_s;
    h.login.ShippingZip = u"97301"_s;
    h.open();
    h.c->setShowCompleted(true);

    h.select(7);
    h.c->printFromList();
    h.login.UseBillingAddress = true;
    h.select(9);
    h.c->printFromList();
    ASSERT_EQ(h.printed.size(), 2);
    const ManifestPrintData &open = h.printed[0];
    EXPECT_EQ(open.ManifestPdfName, u"C10012M0007.pdf"_s);
    EXPECT_EQ(open.PrintedAtText, u"December 13, 2026 9:05 am"_s);
    EXPECT_EQ(open.ReturnAddressText, u"4 Elm St"_s);
    EXPECT_EQ(open.ReturnCityText, u"Salem, OR 97301"_s);
    EXPECT_EQ(open.CompletedText, QString());
    EXPECT_FALSE(open.ManifestFinalizing);
    EXPECT_EQ(open.company.Name, h.store.company.Name);
    const ManifestPrintData &completed = h.printed[1];
    EXPECT_EQ(completed.ReturnAddressText, u"Same"_s);
    EXPECT_EQ(completed.ReturnCityText, QString());
    EXPECT_EQ(completed.CompletedText, u"12/13/2026 10:30 am"_s);

    // The worksheet prints the edits not posted yet, and posts nothing.
    h.c->setShowCompleted(false);
    h.editNumber(7);
    h.editor.edited.CompletedBy = u"Bea"_s;
    h.c->printWorksheet();
    ASSERT_EQ(h.printed.size(), 3);
    EXPECT_EQ(h.printed[2].header.CompletedBy, u"Bea"_s);
    EXPECT_EQ(h.printed[2].CompletedText, QString());
    EXPECT_FALSE(h.store.calls.contains(u"saveHeader"_s));
}

// A failed saveHeader keeps input mode and the edited text. leaveInput and prepareClose each show
// the host error once, inputKept is counted once across both calls, and prepareClose answers
// false.
TEST(ManifestListRules, AFailedPostKeepsInputModeWhenLeavingOrClosing)
{
    Harness h;
    h.store.addHeader(1);
    h.store.addHeader(2);
    h.open();
    h.editNumber(2);
    h.editor.edited.CompletedBy = u"Cy"_s;
    h.store.fail[u"saveHeader"_s] = u"connection lost"_s;

    h.c->leaveInput();
    bool mayClose = true;
    h.c->prepareClose([&](bool ok) { mayClose = ok; });
    EXPECT_EQ(h.inputKept, 1);
    EXPECT_FALSE(mayClose);
    EXPECT_TRUE(h.c->inInput());
    EXPECT_EQ(h.editor.edited.CompletedBy, u"Cy"_s);
    EXPECT_EQ(h.prompter.texts(), QStringList(2, texts::hostFailed(u"connection lost"_s)));

    // Once the host answers again: written, left, and the edited manifest is the current row.
    h.store.fail.clear();
    h.c->leaveInput();
    EXPECT_FALSE(h.c->inInput());
    EXPECT_FALSE(h.editor.begun);
    EXPECT_EQ(h.store.headers[h.idOf(2)].CompletedBy, u"Cy"_s);
    EXPECT_EQ(h.c->current()->ManifestNumber, 2);
    h.c->prepareClose([&](bool ok) { mayClose = ok; });
    EXPECT_TRUE(mayClose);
}

// A Completed By text with a control character is refused before anything is posted, whichever
// step would post it; the text stays as typed and the input tab stays.
TEST(ManifestListRules, ControlCharactersInCompletedByPostNothing)
{
    const QString refused = u"The Completed By box cannot hold tabs, line breaks or other "
                            "control characters. Please type it again without them."_s;
    for (const QString &typed : {u"Pat\0Lee"_s, u"Pat\tLee"_s, u"Pat\r\nLee"_s}) {
        SCOPED_TRACE(typed.toStdString());
        Harness h;
        h.store.addHeader(2);
        h.open();
        h.editNumber(2);
        int focused = 0;
        QObject::connect(
            h.c.get(), &ManifestListController::completedByRefused, [&] { ++focused; });
        h.editor.edited.CompletedBy = typed;
        // The store's call log is cleared after the edit begins, so only the calls made by the
        // three refused steps are checked.
        h.store.calls.clear();

        h.c->leaveInput();
        bool mayClose = true;
        h.c->prepareClose([&](bool ok) { mayClose = ok; });
        h.c->finalize(); // refused before its question
        EXPECT_EQ(h.prompter.texts(), QStringList(3, refused));
        EXPECT_EQ(focused, 3);
        EXPECT_FALSE(mayClose);
        EXPECT_TRUE(h.c->inInput());
        EXPECT_FALSE(h.c->busy());
        EXPECT_EQ(h.editor.edited.CompletedBy, typed);
        EXPECT_TRUE(h.store.calls.isEmpty()) << h.store.calls.join(u',').toStdString();
        EXPECT_TRUE(h.printed.isEmpty());
    }
}
