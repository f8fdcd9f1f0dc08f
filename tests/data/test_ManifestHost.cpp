/*
 * Exercises the manifest functions against a live host database through the HostMasterTest
 * fixture, whose master session and newCustomer helper give each test its own customer. The tests
 * cover numbering a new manifest across the master and customer catalogs, exact four-place prices,
 * edits stamped with server time, length limits checked before sending, and deletion by marking. A
 * manifest that is no longer in process, or that belongs to another customer, must refuse every
 * write with Write::NotInProcess. Two tests race HostWorker threads that meet at a std::barrier,
 * collecting their results through a QObject receiver while QTest::qWaitFor waits.
 */
#include "data/HostWorker.h"
#include "data/ManifestHost.h"
#include "tests/data/ManifestHostSupport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <barrier>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::manifests;
using namespace vellix::test::manifests;
using vellix::test::HostMasterTest;

namespace {

// Adds helpers that make a customer, a manifest and documents. customer holds the id made by the
// last customerWithManifest call, and addDocument inserts under that id.
class ManifestHost : public HostMasterTest
{
protected:
    // A customer with one new manifest of the test prices.
    ManifestHeaderRow customerWithManifest()
    {
        customer = newCustomer(*master);
        // When no customer could be made, an empty header comes back and customer stays 0, which
        // each test checks with ASSERT_NE before going on.
        if (customer == 0)
            return {};
        return must(createManifest(*master, customer, dataCatalogOf(customer), testPrices()));
    }

    ManifestDocRow addDocument(const ManifestHeaderRow &header, int number, int pages)
    {
        ManifestDocRow d;
        d.ManifestHeaderId = header.ManifestHeaderId;
        d.DocumentNumber = number;
        d.FileDrawer = u"Escrow"_s;
        d.FileName = u"Jones"_s;
        d.FileDocument = u"Deed %1"_s.arg(number);
        d.Pages = pages;
        // The stored row is returned so callers see what the host filled in, such as the document
        // number and DocNum. An empty row comes back when the insert gave no row.
        const std::optional<ManifestDocRow> stored = must(insertDocument(*master, d, customer));
        EXPECT_TRUE(stored);
        return stored.value_or(ManifestDocRow {});
    }

    // Zero until customerWithManifest has made a customer.
    qint64 customer = 0;
};

// The number is one more than the larger maximum of the master and the customer catalog; the
// header is on the host at once, with the customer's ReturnDocs and the prices given.
TEST_F(ManifestHost, NewManifestIsNumberedAcrossCatalogsAndWrittenAtOnce)
{
    struct Case
    {
        int masterMax; // 0: none
        int customerMax; // 0: none
        int expected;
    };
    // Worked: master maximum 7 and customer maximum 9 give 10; 12 and 3 give 13; no rows anywhere
    // give 1.
    const Case cases[] = {{7, 9, 10}, {12, 3, 13}, {0, 4, 5}, {0, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Only the case expecting 13 makes its customer with the second argument true, and stored
        // ReturnDocs is checked against that same condition.
        const qint64 id = newCustomer(*master, c.expected == 13);
        ASSERT_NE(id, 0);
        if (c.masterMax > 0) {
            ASSERT_TRUE(master
                            ->execNonQuery(u"INSERT INTO ManifestHeader (CustomerId, "
                                           "ManifestNumber) VALUES (?, ?)"_s,
                                {id, c.masterMax})
                            .ok());
        }
        if (c.customerMax > 0) {
            // The customer catalog's table is written through the master session by qualifying it
            // with the lower-cased catalog name.
            ASSERT_TRUE(master
                            ->execNonQuery(u"INSERT INTO %1.ManifestHeader (ManifestNumber) "
                                           "VALUES (?)"_s.arg(dataCatalogOf(id).toLower()),
                                {c.customerMax})
                            .ok());
        }
        const ManifestHeaderRow made
            = must(createManifest(*master, id, dataCatalogOf(id), testPrices()));
        EXPECT_EQ(made.ManifestNumber, c.expected);

        // A separate session reads the header, so createManifest must have committed it, not
        // merely written it inside the master session.
        sql::HostSession other(hostServer(), sql::HostSession::masterCatalog());
        const ManifestHeaderRow stored = must(openHeader(other, made.ManifestHeaderId, id));
        EXPECT_EQ(stored.ManifestNumber, c.expected);
        EXPECT_EQ(stored.CustomerId, id);
        EXPECT_EQ(stored.ReturnDocs, c.expected == 13);
        EXPECT_EQ(stored.PricingDate, testPrices().PriceDate);
        EXPECT_EQ(stored.PriceColor, testPrices().Color);
        EXPECT_EQ(stored.PriceBlackWhite, testPrices().BlackWhite);
        EXPECT_TRUE(stored.DateCreated.isValid());
        EXPECT_TRUE(stored.inProcess());
        // The new manifest must be the last one in the in-process list.
        const QList<ManifestHeaderRow> listed = must(manifestsInProcess(other, id, false));
        ASSERT_FALSE(listed.isEmpty());
        EXPECT_EQ(listed.last().ManifestHeaderId, made.ManifestHeaderId);
    }
}

// A failure after the header's row was made rolls the whole manifest back.
TEST_F(ManifestHost, FailedCreationLeavesNoHeader)
{
    const qint64 id = newCustomer(*master);
    ASSERT_NE(id, 0);
    // A check constraint makes the host refuse any header whose colour price is 1 or more.
    ASSERT_TRUE(master
                    ->execNonQuery(u"ALTER TABLE ManifestHeader ADD CONSTRAINT TestPriceCap "
                                   "CHECK (PriceColor < 1)"_s)
                    .ok());
    PriceList dear = testPrices();
    // 20000 ten-thousandths is 2.0000, above the cap of 1, so the header write fails.
    dear.Color = Money::fromTenThousandths(20000);
    const Result<ManifestHeaderRow> made = createManifest(*master, id, dataCatalogOf(id), dear);
    EXPECT_FALSE(made);
    EXPECT_FALSE(made.text.isEmpty());
    const auto rows
        = master->exec(u"SELECT COUNT(*) AS N FROM ManifestHeader WHERE CustomerId=?"_s, {id});
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(rows.value.value(0, u"N").toInt(), 0);
    // The failed create must leave no transaction open on the session.
    EXPECT_FALSE(master->inTransaction());
    // The session goes on: the next manifest is made.
    ASSERT_TRUE(
        master->execNonQuery(u"ALTER TABLE ManifestHeader DROP CONSTRAINT TestPriceCap"_s).ok());
    // The failed attempt used up no number: once the constraint is dropped, the first manifest
    // made is number 1.
    EXPECT_EQ(must(createManifest(*master, id, dataCatalogOf(id), dear)).ManifestNumber, 1);
}

// Prices are exact to four places, both read and written; without a price row there is none.
TEST_F(ManifestHost, PricesAreExactAndTheNewestListIsCurrent)
{
    // With no price row, currentPrices gives an empty optional.
    EXPECT_FALSE(must(currentPrices(*master)));
    addPrices(*master, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "0.0700", "0.0350");
    // The list with the later price date is current: 0.0110 reads as 110 ten-thousandths and
    // 0.0105 as 105.
    addPrices(*master, QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "0.0110", "0.0105");
    const std::optional<PriceList> current = must(currentPrices(*master));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->PriceDate, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    EXPECT_EQ(current->Color.tenThousandths(), 110);
    EXPECT_EQ(current->BlackWhite.tenThousandths(), 105);

    ManifestHeaderRow header = customerWithManifest();
    ASSERT_NE(customer, 0);
    addDocument(header, 1, 4);
    addDocument(header, 2, 24);
    // Black and white pricing: 4 + 24 = 28 pages at 105 ten-thousandths each.
    header.Color = false;
    header.PriceBlackWhite = Money::fromTenThousandths(105);
    EXPECT_EQ(must(saveHeader(*master, header)), Write::Done);
    const QList<ManifestHeaderRow> listed = must(manifestsInProcess(*master, customer, false));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].PriceBlackWhite.tenThousandths(), 105);
    EXPECT_EQ(listed[0].TotalPages, 28);
    EXPECT_EQ(listed[0].TotalPriceCents, 29); // 28 x 0.0105 = 0.294
}

// Edit: the header's fields and a document's are written, stamped with the server's time.
TEST_F(ManifestHost, EditsAreWrittenAndStamped)
{
    ManifestHeaderRow header = customerWithManifest();
    ASSERT_NE(customer, 0);
    const ManifestDocRow first = addDocument(header, 1, 3);
    // DocNum joins the manifest number and the document number with a hyphen: manifest 5, document
    // 1 gives 5-1.
    EXPECT_EQ(first.DocNum, u"%1-1"_s.arg(header.ManifestNumber));
    EXPECT_TRUE(first.DateCreated.isValid());

    header.CompletedBy = u"Dana Whitfield"_s;
    header.ShippingPackages = 2;
    header.FreeOffer = true;
    header.Comment = u"{\\rtf1 Two boxes}"_s;
    header.PricingDate = QDateTime(QDate(2026, 6, 1), QTime(0, 0));
    header.PriceColor = Money::fromTenThousandths(1205);
    header.PriceBlackWhite = Money::fromTenThousandths(115);
    EXPECT_EQ(must(saveHeader(*master, header)), Write::Done);
    const ManifestHeaderRow stored = must(openHeader(*master, header.ManifestHeaderId, customer));
    EXPECT_EQ(stored.CompletedBy, header.CompletedBy);
    EXPECT_EQ(stored.ShippingPackages, 2);
    EXPECT_TRUE(stored.FreeOffer);
    EXPECT_EQ(stored.Comment, header.Comment);
    EXPECT_EQ(stored.PricingDate, header.PricingDate);
    EXPECT_EQ(stored.PriceColor, header.PriceColor);
    EXPECT_EQ(stored.PriceBlackWhite, header.PriceBlackWhite);
    // The edit time is set on the host, not taken from the row that was sent.
    EXPECT_TRUE(stored.DateLastEdit.isValid());

    ManifestDocRow edited = first;
    edited.Pages = 9;
    edited.Comment = u"{\\rtf1 Stapled}"_s;
    EXPECT_EQ(must(saveDocument(*master, edited, customer)), Write::Done);
    const QList<ManifestDocRow> docs
        = must(manifestDocuments(*master, header.ManifestHeaderId, customer));
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].Pages, 9);
    EXPECT_EQ(docs[0].Comment, edited.Comment);
    EXPECT_TRUE(docs[0].DateLastEdit.isValid());
}

// A text longer than its column is refused before it is sent, the row left as it was.
TEST_F(ManifestHost, OverlongTextsAreRefusedNotCut)
{
    ManifestHeaderRow header = customerWithManifest();
    ASSERT_NE(customer, 0);
    const ManifestDocRow doc = addDocument(header, 1, 1);
    // 51 characters is one over the column's 50. saveHeader refuses with a message naming the
    // field, and the shorter value then saves.
    header.CompletedBy = QString(51, u'c');
    const Result<Write> refused = saveHeader(*master, header);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.text, u"Completed By is longer than 50 characters. Please shorten it."_s);
    header.CompletedBy = QString(50, u'c');
    EXPECT_EQ(must(saveHeader(*master, header)), Write::Done);

    const QString longest(100, u'd');
    // Each of the three document text fields is tried in turn through a member pointer: 101
    // characters is refused by both save and insert, while 100 is accepted.
    for (QString ManifestDocRow::*field :
        {&ManifestDocRow::FileDrawer, &ManifestDocRow::FileName, &ManifestDocRow::FileDocument}) {
        ManifestDocRow edited = doc;
        edited.*field = longest + u'x';
        EXPECT_FALSE(saveDocument(*master, edited, customer));
        // The insert is tried under another number, so its refusal comes from the length alone.
        edited.DocumentNumber = 2;
        EXPECT_FALSE(insertDocument(*master, edited, customer));
        edited.*field = longest;
        EXPECT_EQ(must(saveDocument(*master, edited, customer)), Write::Done);
    }
    // The refused inserts added no row, so only the first document is there.
    EXPECT_EQ(must(manifestDocuments(*master, header.ManifestHeaderId, customer)).size(), 1);
}

// Deleting marks rows; they stay and are listed with their date, and only once.
TEST_F(ManifestHost, DeletesMarkRows)
{
    const ManifestHeaderRow header = customerWithManifest();
    ASSERT_NE(customer, 0);
    const ManifestDocRow one = addDocument(header, 1, 5);
    addDocument(header, 2, 7);
    // The second delete of the same document finds it no longer in process and reports
    // NotInProcess instead of Done.
    EXPECT_EQ(must(deleteDocument(*master, one.ManifestDocsId, customer)), Write::Done);
    EXPECT_EQ(must(deleteDocument(*master, one.ManifestDocsId, customer)), Write::NotInProcess);
    ManifestDocRow gone = one;
    gone.Pages = 50;
    EXPECT_EQ(must(saveDocument(*master, gone, customer)), Write::NotInProcess);
    // listedDocuments includes marked rows, so both documents come back; the deleted one keeps its
    // 5 pages and has DateDeleted set.
    const QList<ManifestDocRow> docs
        = must(listedDocuments(*master, header.ManifestHeaderId, customer));
    ASSERT_EQ(docs.size(), 2);
    EXPECT_TRUE(docs[0].DateDeleted.isValid());
    EXPECT_EQ(docs[0].Pages, 5);
    // The in-process total counts only the remaining document's 7 pages.
    EXPECT_EQ(must(manifestsInProcess(*master, customer, false)).value(0).TotalPages, 7);

    EXPECT_EQ(must(deleteManifest(*master, header.ManifestHeaderId, customer)), Write::Done);
    EXPECT_EQ(
        must(deleteManifest(*master, header.ManifestHeaderId, customer)), Write::NotInProcess);
    EXPECT_TRUE(must(manifestsInProcess(*master, customer, false)).isEmpty());
    // With the last argument true, the deleted manifest is listed too, with its deletion date.
    const QList<ManifestHeaderRow> all = must(manifestsInProcess(*master, customer, true));
    ASSERT_EQ(all.size(), 1);
    EXPECT_TRUE(all[0].DateDeleted.isValid());
}

// A manifest completed or deleted by another session refuses every write of this one, and
// the completion stamp goes on exactly one manifest of exactly this customer.
TEST_F(ManifestHost, StaleManifestRefusesWrites)
{
    for (const bool completedElsewhere : {true, false}) {
        SCOPED_TRACE(completedElsewhere ? "completed" : "deleted");
        ManifestHeaderRow header = customerWithManifest();
        ASSERT_NE(customer, 0);
        ManifestDocRow doc = addDocument(header, 1, 2);
        const ManifestDocRow other = addDocument(header, 2, 2);

        // Before any other session acts, the wrong customer id is refused for stamping, saving and
        // opening.
        EXPECT_EQ(must(stampCompleted(*master, header.ManifestHeaderId, customer + 1,
                      QDateTime::currentDateTime())),
            Write::NotInProcess);
        header.CustomerId = customer + 1;
        EXPECT_EQ(must(saveHeader(*master, header)), Write::NotInProcess);
        header.CustomerId = customer;
        EXPECT_FALSE(openHeader(*master, header.ManifestHeaderId, customer + 1));

        // A second session completes or deletes the manifest, leaving the master session's copy
        // stale.
        sql::HostSession second(hostServer(), sql::HostSession::masterCatalog());
        const QDateTime now = must(serverDate(second));
        EXPECT_TRUE(now.isValid());
        if (completedElsewhere)
            EXPECT_EQ(
                must(stampCompleted(second, header.ManifestHeaderId, customer, now)), Write::Done);
        else
            EXPECT_EQ(must(deleteManifest(second, header.ManifestHeaderId, customer)), Write::Done);

        header.CompletedBy = u"Too Late"_s;
        EXPECT_EQ(must(saveHeader(*master, header)), Write::NotInProcess);
        doc.Pages = 40;
        EXPECT_EQ(must(saveDocument(*master, doc, customer)), Write::NotInProcess);
        // Id 0 and a new number make this an insert, which must give an empty result rather than a
        // row.
        doc.ManifestDocsId = 0;
        doc.DocumentNumber = 3;
        EXPECT_FALSE(must(insertDocument(*master, doc, customer)));
        EXPECT_EQ(
            must(deleteDocument(*master, other.ManifestDocsId, customer)), Write::NotInProcess);
        EXPECT_EQ(
            must(deleteManifest(*master, header.ManifestHeaderId, customer)), Write::NotInProcess);
        EXPECT_EQ(must(stampCompleted(*master, header.ManifestHeaderId, customer, now)),
            Write::NotInProcess);
        // None of the stale writes landed: CompletedBy is empty, the completion stamp is there
        // only in the completed case, and both documents remain.
        const ManifestHeaderRow stored
            = must(openHeader(*master, header.ManifestHeaderId, customer));
        EXPECT_TRUE(stored.CompletedBy.isEmpty());
        EXPECT_EQ(stored.DateCustomerCompleted.isValid(), completedElsewhere);
        EXPECT_EQ(must(manifestDocuments(*master, header.ManifestHeaderId, customer)).size(), 2);
    }
}

// Two clients finalise the same manifest at once: one stamps it, the other is told.
TEST_F(ManifestHost, ConcurrentFinaliseHasOneWinner)
{
    const ManifestHeaderRow header = customerWithManifest();
    ASSERT_NE(customer, 0);
    auto a = HostWorker::create(u"finalise a"_s, hostServer());
    auto b = HostWorker::create(u"finalise b"_s, hostServer());
    // The barrier holds each worker until both have arrived, so the two stampCompleted calls reach
    // the host together.
    std::barrier start(2);
    QObject receiver;
    QList<Result<Write>> outcomes;
    // Each worker stamps a different hour of the same day, so only the day is checked, whichever
    // worker wins.
    const auto finalise = [&](QTime at) {
        return [&, at](HostJobContext &job) {
            start.arrive_and_wait();
            return stampCompleted(job.session(sql::HostSession::masterCatalog()),
                header.ManifestHeaderId, customer, QDateTime(QDate(2026, 12, 13), at));
        };
    };
    const auto record = [&](Result<Write> outcome) { outcomes << outcome; };
    ASSERT_TRUE(a->start(&receiver, finalise(QTime(10, 0)), record));
    ASSERT_TRUE(b->start(&receiver, finalise(QTime(11, 0)), record));
    // qWaitFor processes events while it waits, up to 60 seconds, so the recorded results can
    // arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 2; }, 60000));
    ASSERT_TRUE(outcomes[0] && outcomes[1]);
    // Both calls succeed as calls; exactly one reports Done and the other NotInProcess.
    EXPECT_EQ(QList<Write>({outcomes[0].value, outcomes[1].value}).count(Write::Done), 1);
    EXPECT_EQ(QList<Write>({outcomes[0].value, outcomes[1].value}).count(Write::NotInProcess), 1);
    const QDateTime stamp
        = must(openHeader(*master, header.ManifestHeaderId, customer)).DateCustomerCompleted;
    EXPECT_EQ(stamp.date(), QDate(2026, 12, 13));
}

// Two clients adding to one manifest at once, each numbering from the rows it last read as the
// window does: the host gives every document its own number, 1 to 200, and says which.
TEST_F(ManifestHost, TwoSessionsAddingToOneManifestNeverShareANumber)
{
    const ManifestHeaderRow header = customerWithManifest();
    ASSERT_NE(customer, 0);
    constexpr int perSession = 100;
    auto a = HostWorker::create(u"documents a"_s, hostServer());
    auto b = HostWorker::create(u"documents b"_s, hostServer());
    std::barrier start(2);
    QObject receiver;
    QList<Result<QList<int>>> outcomes;
    // Each worker reads the documents, numbers the next from the last it saw, and inserts, 100
    // times. The two often see the same last number, so the host must give each insert its own
    // number whatever the row asks for.
    const auto add = [&](HostJobContext &job) {
        sql::HostSession &session = job.session(sql::HostSession::masterCatalog());
        start.arrive_and_wait();
        QList<int> given;
        for (int i = 0; i < perSession; ++i) {
            const Result<QList<ManifestDocRow>> seen
                = manifestDocuments(session, header.ManifestHeaderId, customer);
            if (!seen)
                return seen.as<QList<int>>();
            ManifestDocRow d;
            d.ManifestHeaderId = header.ManifestHeaderId;
            d.DocumentNumber = seen.value.isEmpty() ? 1 : seen.value.last().DocumentNumber + 1;
            d.FileDrawer = u"Drawer"_s;
            d.Pages = 1;
            const Result<std::optional<ManifestDocRow>> stored
                = insertDocument(session, d, customer);
            // An empty optional means the manifest no longer took documents; the worker then fails
            // with its own message.
            if (!stored || !stored.value)
                return Result<QList<int>>::failure(stored ? u"not in process"_s : stored.text);
            given << stored.value->DocumentNumber;
        }
        return Result<QList<int>>::success(given);
    };
    const auto record = [&](Result<QList<int>> outcome) { outcomes << outcome; };
    ASSERT_TRUE(a->start(&receiver, add, record));
    ASSERT_TRUE(b->start(&receiver, add, record));
    // Up to five minutes for the 200 inserts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 2; }, 300000));
    ASSERT_TRUE(outcomes[0]) << qPrintable(outcomes[0].text);
    ASSERT_TRUE(outcomes[1]) << qPrintable(outcomes[1].text);

    QList<int> expected;
    for (int n = 1; n <= 2 * perSession; ++n)
        expected << n;
    // Sorted, the two lists together must be exactly 1 to 200, with no gaps or repeats.
    QList<int> given = outcomes[0].value + outcomes[1].value;
    std::sort(given.begin(), given.end());
    EXPECT_EQ(given, expected) << "the numbers the sessions were given";
    QList<int> stored;
    for (const ManifestDocRow &d :
        must(manifestDocuments(*master, header.ManifestHeaderId, customer)))
        stored << d.DocumentNumber;
    // The host's listing must hold the same numbers, already in order.
    EXPECT_EQ(stored, expected) << "the numbers on the host";
}

// The number is the host's, one above the largest, deleted documents included, whatever the
// row says; it shows in DocNum.
TEST_F(ManifestHost, HostNumbersDocumentsPastDeletedOnes)
{
    const ManifestHeaderRow header = customerWithManifest();
    ASSERT_NE(customer, 0);
    addDocument(header, 1, 1);
    // The row asks for number 1 again, but the host gives 2.
    const ManifestDocRow second = addDocument(header, 1, 1);
    EXPECT_EQ(second.DocumentNumber, 2);
    ASSERT_EQ(must(deleteDocument(*master, second.ManifestDocsId, customer)), Write::Done);
    // Number 2 is deleted, yet the next document still gets 3.
    const ManifestDocRow third = addDocument(header, 1, 1);
    EXPECT_EQ(third.DocumentNumber, 3);
    EXPECT_EQ(third.DocNum, u"%1-3"_s.arg(header.ManifestNumber));
    // Even a row written around the client cannot take a number twice.
    const auto twice = master->execNonQuery(
        u"INSERT INTO ManifestDocs (ManifestHeaderId, DocumentNumber) VALUES (?, 3)"_s,
        {header.ManifestHeaderId});
    EXPECT_EQ(twice.error.kind, sql::HostErrorKind::Constraint);
}

// Given another customer's manifest and document ids, every manifest function reads nothing
// and changes nothing, on the statements and the procedures alike.
TEST_F(ManifestHost, AnotherCustomersIdsReadNothingAndChangeNothing)
{
    // One customer owns the manifest; a second customer then tries every read and write with the
    // owner's ids.
    ManifestHeaderRow theirs = customerWithManifest();
    ASSERT_NE(customer, 0);
    const qint64 owner = customer;
    const ManifestDocRow theirDoc = addDocument(theirs, 1, 5);
    const qint64 intruder = newCustomer(*master);
    ASSERT_NE(intruder, 0);
    const int id = theirs.ManifestHeaderId;

    EXPECT_TRUE(must(listedDocuments(*master, id, intruder)).isEmpty());
    EXPECT_TRUE(must(manifestDocuments(*master, id, intruder)).isEmpty());
    EXPECT_FALSE(openHeader(*master, id, intruder));
    ManifestDocRow edited = theirDoc;
    edited.Pages = 99;
    edited.FileDrawer = u"Changed"_s;
    EXPECT_EQ(must(saveDocument(*master, edited, intruder)), Write::NotInProcess);
    EXPECT_FALSE(must(insertDocument(*master, edited, intruder)));
    EXPECT_EQ(
        must(deleteDocument(*master, theirDoc.ManifestDocsId, intruder)), Write::NotInProcess);
    ManifestHeaderRow header = theirs;
    // The header's customer id is switched so that saveHeader acts as the second customer.
    header.CustomerId = intruder;
    header.CompletedBy = u"Intruder"_s;
    EXPECT_EQ(must(saveHeader(*master, header)), Write::NotInProcess);
    EXPECT_EQ(must(stampCompleted(*master, id, intruder, QDateTime::currentDateTime())),
        Write::NotInProcess);
    EXPECT_EQ(must(deleteManifest(*master, id, intruder)), Write::NotInProcess);

    // Read back as the owner, the manifest and its document are unchanged.
    const ManifestHeaderRow stored = must(openHeader(*master, id, owner));
    EXPECT_TRUE(stored.inProcess());
    EXPECT_TRUE(stored.CompletedBy.isEmpty());
    const QList<ManifestDocRow> docs = must(manifestDocuments(*master, id, owner));
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].Pages, 5);
    EXPECT_EQ(docs[0].FileDrawer, theirDoc.FileDrawer);
    EXPECT_TRUE(docs[0].DateDeleted.isNull());
}

// The free offer is held by a manifest that is not deleted, completed ones included.
TEST_F(ManifestHost, FreeOfferHolder)
{
    ManifestHeaderRow a = customerWithManifest();
    ASSERT_NE(customer, 0);
    ManifestHeaderRow b
        = must(createManifest(*master, customer, dataCatalogOf(customer), testPrices()));
    // Neither manifest holds the offer yet.
    EXPECT_FALSE(must(freeOffer(*master, customer)).taken);

    a.FreeOffer = true;
    ASSERT_EQ(must(saveHeader(*master, a)), Write::Done);
    const FreeOfferHolder holder = must(freeOffer(*master, customer));
    EXPECT_TRUE(holder.taken);
    EXPECT_EQ(holder.ManifestHeaderId, a.ManifestHeaderId);
    // Another customer's lookup does not see this customer's offer.
    EXPECT_FALSE(must(freeOffer(*master, customer + 1)).taken);
    ASSERT_EQ(must(deleteManifest(*master, a.ManifestHeaderId, customer)), Write::Done);
    // Deleting the manifest releases the offer.
    EXPECT_FALSE(must(freeOffer(*master, customer)).taken);

    b.FreeOffer = true;
    ASSERT_EQ(must(saveHeader(*master, b)), Write::Done);
    ASSERT_EQ(must(stampCompleted(*master, b.ManifestHeaderId, customer,
                  QDateTime(QDate(2026, 12, 13), QTime(9, 0)))),
        Write::Done);
    // A completed manifest still holds the offer.
    EXPECT_EQ(must(freeOffer(*master, customer)).ManifestHeaderId, b.ManifestHeaderId);
}

TEST_F(ManifestHost, CompanyInfoIsTheServicesAddress)
{
    const CompanyInfo info = must(companyInfo(*master));
    EXPECT_EQ(info.Name, u"Brackenvale Document Services"_s);
    EXPECT_EQ(info.ShipAddress, u"412 Harbor Way, Dock 3"_s);
    EXPECT_EQ(info.EMail, u"support@brackenvale.example"_s);
}

} // namespace
