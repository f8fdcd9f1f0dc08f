/*
 * Sends each manifest request for the logged-in customer to one host worker, one call at a time.
 * Each public method wraps a query from the manifests namespace in a call, with the customer id
 * bound in (and the customer catalog too, for create), and hands it to run(). run() counts the
 * call as outstanding, queues a starter for it and pumps. pump() starts queued calls while the
 * worker is idle. Each answer lowers the count, passes the result to done and then pumps again, so
 * the next queued call starts.
 */
#include "manifest/HostManifestStore.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

namespace mh = manifests;

HostManifestStore::HostManifestStore(std::optional<sql::HostServer> server, qint64 customerId,
    QString customerCatalog, QObject *parent)
    : ManifestStore(parent)
    , m_worker(HostWorker::create(u"manifests"_s, std::move(server)))
    , m_customerId(customerId)
    , m_customerCatalog(std::move(customerCatalog))
{ }

HostManifestStore::~HostManifestStore() = default;

void HostManifestStore::pump()
{
    // The loop stops as soon as the worker is busy; the running call's answer pumps again, so
    // queued calls start one after another in queue order.
    while (!m_pending.empty() && !m_worker->isBusy()) {
        if (!m_pending.front()())
            return; // the worker is stopping: nothing more runs
        // A starter is popped only after it ran, so the front always holds the next call not yet
        // started.
        m_pending.pop_front();
    }
}

template<class T, class Call>
void HostManifestStore::run(Call call, Done<T> done)
{
    // The call is counted before it is queued, so busy() is true from the moment it is made, even
    // while it waits behind another.
    ++m_outstanding;
    // call and done are moved into the starter so they outlive this frame; the starter runs later,
    // from pump().
    m_pending.push_back([this, call = std::move(call), done = std::move(done)] {
        return m_worker->start(
            this,
            [call](HostJobContext &job) {
                // Every query gets the master catalog's session, whatever catalog the customer's
                // data lives in.
                return call(job.session(sql::HostSession::masterCatalog()));
            },
            [this, done](Result<T> result) {
                // The count is lowered before done runs, so a done that reads busy() sees this
                // call as finished.
                --m_outstanding;
                // The answer may close the window that owns this store.
                const QPointer<HostManifestStore> alive(this);
                done(std::move(result));
                // pump() runs only if done left the store alive; on a destroyed store it would
                // touch freed members.
                if (alive)
                    pump();
            });
    });
    // This starts the call at once when the worker is idle and nothing is queued ahead of it.
    pump();
}

void HostManifestStore::prices(Done<std::optional<mh::PriceList>> done)
{
    run<std::optional<mh::PriceList>>(
        [](sql::HostSession &master) { return mh::currentPrices(master); }, std::move(done));
}

void HostManifestStore::list(bool withCompleted, Done<QList<ManifestHeaderRow>> done)
{
    run<QList<ManifestHeaderRow>>(
        [customer = m_customerId, withCompleted](sql::HostSession &master) {
            return mh::manifestsInProcess(master, customer, withCompleted);
        },
        std::move(done));
}

void HostManifestStore::listedDocuments(int manifestHeaderId, Done<QList<ManifestDocRow>> done)
{
    run<QList<ManifestDocRow>>(
        [manifestHeaderId, customer = m_customerId](sql::HostSession &master) {
            return mh::listedDocuments(master, manifestHeaderId, customer);
        },
        std::move(done));
}

void HostManifestStore::openHeader(int manifestHeaderId, Done<ManifestHeaderRow> done)
{
    run<ManifestHeaderRow>(
        [manifestHeaderId, customer = m_customerId](sql::HostSession &master) {
            return mh::openHeader(master, manifestHeaderId, customer);
        },
        std::move(done));
}

void HostManifestStore::documents(int manifestHeaderId, Done<QList<ManifestDocRow>> done)
{
    run<QList<ManifestDocRow>>(
        [manifestHeaderId, customer = m_customerId](sql::HostSession &master) {
            return mh::manifestDocuments(master, manifestHeaderId, customer);
        },
        std::move(done));
}

void HostManifestStore::create(const mh::PriceList &prices, Done<ManifestHeaderRow> done)
{
    run<ManifestHeaderRow>(
        [customer = m_customerId, catalog = m_customerCatalog, prices](sql::HostSession &master) {
            return mh::createManifest(master, customer, catalog, prices);
        },
        std::move(done));
}

void HostManifestStore::freeOffer(Done<mh::FreeOfferHolder> done)
{
    run<mh::FreeOfferHolder>(
        [customer = m_customerId](
            sql::HostSession &master) { return mh::freeOffer(master, customer); },
        std::move(done));
}

void HostManifestStore::saveHeader(const ManifestHeaderRow &header, Done<Write> done)
{
    // Only this customer's manifests are written, whatever the row says.
    ManifestHeaderRow row = header;
    row.CustomerId = m_customerId;
    run<Write>(
        [row](sql::HostSession &master) { return mh::saveHeader(master, row); }, std::move(done));
}

void HostManifestStore::saveDocument(const ManifestDocRow &document, Done<Write> done)
{
    // Every call here except the price, server-date and company queries carries the customer id;
    // saveHeader puts it into the row instead.
    run<Write>(
        [document, customer = m_customerId](
            sql::HostSession &master) { return mh::saveDocument(master, document, customer); },
        std::move(done));
}

void HostManifestStore::insertDocument(
    const ManifestDocRow &document, Done<std::optional<ManifestDocRow>> done)
{
    run<std::optional<ManifestDocRow>>(
        [document, customer = m_customerId](
            sql::HostSession &master) { return mh::insertDocument(master, document, customer); },
        std::move(done));
}

void HostManifestStore::deleteDocument(int manifestDocsId, Done<Write> done)
{
    run<Write>(
        [manifestDocsId, customer = m_customerId](sql::HostSession &master) {
            return mh::deleteDocument(master, manifestDocsId, customer);
        },
        std::move(done));
}

void HostManifestStore::deleteManifest(int manifestHeaderId, Done<Write> done)
{
    run<Write>(
        [manifestHeaderId, customer = m_customerId](sql::HostSession &master) {
            return mh::deleteManifest(master, manifestHeaderId, customer);
        },
        std::move(done));
}

void HostManifestStore::serverDate(Done<QDateTime> done)
{
    run<QDateTime>(
        [](sql::HostSession &master) { return mh::serverDate(master); }, std::move(done));
}

void HostManifestStore::stampCompleted(
    int manifestHeaderId, const QDateTime &completed, Done<Write> done)
{
    run<Write>(
        [manifestHeaderId, customer = m_customerId, completed](sql::HostSession &master) {
            return mh::stampCompleted(master, manifestHeaderId, customer, completed);
        },
        std::move(done));
}

void HostManifestStore::companyInfo(Done<mh::CompanyInfo> done)
{
    run<mh::CompanyInfo>(
        [](sql::HostSession &master) { return mh::companyInfo(master); }, std::move(done));
}

} // namespace vellix::manifest
