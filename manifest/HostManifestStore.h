#pragma once

#include "data/HostWorker.h"
#include "manifest/ManifestStore.h"

#include <deque>
#include <functional>
#include <optional>

namespace vellix::manifest {

/// The logged-in customer's manifests on the host: every call runs on a host worker of its
/// own on the master catalog and answers on the caller's thread. Calls made while one runs
/// wait their turn, in order; busy() is true until the last of them has answered.
class HostManifestStore : public ManifestStore
{
    Q_OBJECT
public:
    /// customerCatalog: the customer's data database, for the manifest number.
    HostManifestStore(std::optional<sql::HostServer> server, qint64 customerId,
        QString customerCatalog, QObject *parent = nullptr);
    ~HostManifestStore() override;

    bool busy() const override { return m_outstanding > 0; }

    void prices(Done<std::optional<manifests::PriceList>> done) override;
    void list(bool withCompleted, Done<QList<ManifestHeaderRow>> done) override;
    void listedDocuments(int manifestHeaderId, Done<QList<ManifestDocRow>> done) override;
    void openHeader(int manifestHeaderId, Done<ManifestHeaderRow> done) override;
    void documents(int manifestHeaderId, Done<QList<ManifestDocRow>> done) override;
    void create(const manifests::PriceList &prices, Done<ManifestHeaderRow> done) override;
    void freeOffer(Done<manifests::FreeOfferHolder> done) override;
    void saveHeader(const ManifestHeaderRow &header, Done<Write> done) override;
    void saveDocument(const ManifestDocRow &document, Done<Write> done) override;
    void insertDocument(
        const ManifestDocRow &document, Done<std::optional<ManifestDocRow>> done) override;
    void deleteDocument(int manifestDocsId, Done<Write> done) override;
    void deleteManifest(int manifestHeaderId, Done<Write> done) override;
    void serverDate(Done<QDateTime> done) override;
    void stampCompleted(
        int manifestHeaderId, const QDateTime &completed, Done<Write> done) override;
    void companyInfo(Done<manifests::CompanyInfo> done) override;

private:
    /// Queues call (the master catalog's session -> Result<T>) and answers done with its result.
    template<class T, class Call>
    void run(Call call, Done<T> done);
    void pump();

    HostWorker::Handle m_worker;
    std::deque<std::function<bool()>> m_pending;
    qint64 m_customerId;
    QString m_customerCatalog;
    int m_outstanding = 0;
};

} // namespace vellix::manifest
