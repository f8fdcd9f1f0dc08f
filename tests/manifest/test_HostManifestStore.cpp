/*
 * Runs HostManifestStore against a host database prepared by HostMasterTest and the manifest test
 * helpers. The ask helper turns the store's callback calls into a plain result. It makes the call,
 * expects the store to report busy, runs the event loop until an answer arrives, and checks that
 * the answer came on the test's thread. One test takes a manifest from prices through creation,
 * documents, header save, listing and completion. The other checks that a store bound to one
 * customer neither writes nor opens another customer's manifest, and that an unreachable server
 * gives a failure with text.
 */
#include "manifest/HostManifestStore.h"
#include "tests/data/ManifestHostSupport.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

using namespace vellix;
using namespace vellix::manifest;
using namespace vellix::test::manifests;
using vellix::test::HostMasterTest;

namespace {

using Write = manifests::Write;

class HostStore : public HostMasterTest
{
protected:
    // Calls on the store and waits for its answer, which must come on this thread.
    template<class T, class Call>
    Result<T> ask(ManifestStore &store, Call call)
    {
        std::optional<Result<T>> answer;
        call([&](Result<T> result) {
            // The callback must run on the thread captured in the thread member, the one that made
            // the call.
            EXPECT_EQ(QThread::currentThread(), thread);
            answer = std::move(result);
        });
        // busy() must already be true straight after the call, before any events are processed.
        EXPECT_TRUE(store.busy());
        // qWaitFor processes events while it polls, which is what lets the store deliver its
        // answer; it gives up after 60 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 60000));
        EXPECT_FALSE(store.busy());
        // If no answer came, the result is a failure rather than an exception, so the caller's own
        // checks report it.
        return answer.value_or(Result<T>::failure(u"no answer"_s));
    }

    // Set when the fixture is constructed, on the test's thread.
    QThread *thread = QThread::currentThread();
};

// A manifest's whole life through the store, each answer on the caller's thread.
TEST_F(HostStore, RunsTheManifestsLife)
{
    // The price texts 0.0110 and 0.0105 come back as 110 and 105 ten-thousandths.
    addPrices(*master, QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "0.0110", "0.0105");
    const qint64 customer = newCustomer(*master);
    ASSERT_NE(customer, 0);
    HostManifestStore store(hostServer(), customer, dataCatalogOf(customer));
    const auto prices = must(
        ask<std::optional<manifests::PriceList>>(store, [&](auto done) { store.prices(done); }));
    ASSERT_TRUE(prices);
    EXPECT_EQ(prices->Color.tenThousandths(), 110);
    ManifestHeaderRow header
        = must(ask<ManifestHeaderRow>(store, [&](auto done) { store.create(*prices, done); }));
    // The first manifest of a new customer is number 1.
    EXPECT_EQ(header.ManifestNumber, 1);

    ManifestDocRow doc;
    doc.ManifestHeaderId = header.ManifestHeaderId;
    doc.DocumentNumber = 1;
    doc.FileDrawer = u"Escrow"_s;
    doc.Pages = 4;
    const auto inserted = must(ask<std::optional<ManifestDocRow>>(
        store, [&](auto done) { store.insertDocument(doc, done); }));
    ASSERT_TRUE(inserted);
    // DocNum joins the manifest number and the document number, so manifest 1, document 1 gives
    // 1-1.
    EXPECT_EQ(inserted->DocNum, u"1-1"_s);
    header.FreeOffer = true;
    header.CompletedBy = u"Pat Lee"_s;
    EXPECT_EQ(
        must(ask<Write>(store, [&](auto done) { store.saveHeader(header, done); })), Write::Done);

    // Calls made back to back answer in order, the store busy until the last.
    QStringList order;
    // Three calls are queued without waiting. Each callback appends its name, so order shows
    // whether the answers return in call order.
    store.list(false, [&](Result<QList<ManifestHeaderRow>> rows) {
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows.value.size(), 1);
        EXPECT_EQ(rows.value[0].TotalPages, 4);
        EXPECT_EQ(rows.value[0].TotalPriceCents, 4); // 4 x 0.0105 = 0.042
        order << u"list"_s;
    });
    store.freeOffer([&](Result<manifests::FreeOfferHolder> holder) {
        EXPECT_EQ(must(holder).ManifestHeaderId, header.ManifestHeaderId);
        order << u"freeOffer"_s;
    });
    store.documents(header.ManifestHeaderId, [&](Result<QList<ManifestDocRow>> docs) {
        EXPECT_EQ(must(docs).size(), 1);
        order << u"documents"_s;
    });
    EXPECT_TRUE(store.busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 60000));
    EXPECT_EQ(order, (QStringList {u"list"_s, u"freeOffer"_s, u"documents"_s}));
    EXPECT_FALSE(store.busy());

    const QDateTime now = must(ask<QDateTime>(store, [&](auto done) { store.serverDate(done); }));
    // Stamping the completion date ends the manifest's in-process state, so the document deletion
    // after it answers NotInProcess.
    EXPECT_EQ(must(ask<Write>(store,
                  [&](auto done) { store.stampCompleted(header.ManifestHeaderId, now, done); })),
        Write::Done);
    EXPECT_EQ(must(ask<Write>(
                  store, [&](auto done) { store.deleteDocument(inserted->ManifestDocsId, done); })),
        Write::NotInProcess);
    EXPECT_EQ(
        must(ask<manifests::CompanyInfo>(store, [&](auto done) { store.companyInfo(done); })).Name,
        u"Brackenvale Document Services"_s);
}

// The store writes only its own customer's manifests, and tells a failure in words.
TEST_F(HostStore, KeepsToItsCustomerAndTellsFailures)
{
    const qint64 owner = newCustomer(*master);
    const qint64 stranger = newCustomer(*master);
    ASSERT_TRUE(owner && stranger);
    // This manifest is created directly in the master database for owner, without going through
    // any store.
    ManifestHeaderRow theirs
        = must(manifests::createManifest(*master, owner, dataCatalogOf(owner), testPrices()));
    HostManifestStore store(hostServer(), stranger, dataCatalogOf(stranger));
    theirs.CompletedBy = u"Intruder"_s;
    // Saving another customer's header answers NotInProcess instead of a failure.
    EXPECT_EQ(must(ask<Write>(store, [&](auto done) { store.saveHeader(theirs, done); })),
        Write::NotInProcess);
    // Opening another customer's header fails outright.
    EXPECT_FALSE(ask<ManifestHeaderRow>(
        store, [&](auto done) { store.openHeader(theirs.ManifestHeaderId, done); }));

    // A store pointed at a server that cannot be reached.
    HostManifestStore nowhere(vellix::test::nowhereServer(), owner, dataCatalogOf(owner));
    const Result<QList<ManifestHeaderRow>> failed
        = ask<QList<ManifestHeaderRow>>(nowhere, [&](auto done) { nowhere.list(false, done); });
    EXPECT_FALSE(failed);
    // The failure carries words for the user, not just a false result.
    EXPECT_FALSE(failed.text.isEmpty());
}

} // namespace
