#pragma once

#include "common/Result.h"
#include "data/ManifestHost.h"
#include "data/ResultRows.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace vellix::manifest {

/// The logged-in customer's manifests as the window reaches them. Each call answers once, on
/// the caller's thread, after the store's own thread has run it (the host store: a host worker
/// on the master catalog); a failure's text is short and holds the server's words. The store
/// knows the customer and its data catalog.
class ManifestStore : public QObject
{
    Q_OBJECT
public:
    template<class T>
    using Done = std::function<void(Result<T>)>;
    using Write = manifests::Write;

    explicit ManifestStore(QObject *parent = nullptr)
        : QObject(parent)
    { }

    /// True while a call has not answered yet.
    virtual bool busy() const = 0;

    virtual void prices(Done<std::optional<manifests::PriceList>> done) = 0;
    virtual void list(bool withCompleted, Done<QList<ManifestHeaderRow>> done) = 0;
    /// The list tab's documents of a manifest.
    virtual void listedDocuments(int manifestHeaderId, Done<QList<ManifestDocRow>> done) = 0;
    virtual void openHeader(int manifestHeaderId, Done<ManifestHeaderRow> done) = 0;
    /// The documents of the manifest being edited or printed.
    virtual void documents(int manifestHeaderId, Done<QList<ManifestDocRow>> done) = 0;
    /// A new manifest, written at once with its number and these prices.
    virtual void create(const manifests::PriceList &prices, Done<ManifestHeaderRow> done) = 0;
    virtual void freeOffer(Done<manifests::FreeOfferHolder> done) = 0;
    virtual void saveHeader(const ManifestHeaderRow &header, Done<Write> done) = 0;
    virtual void saveDocument(const ManifestDocRow &document, Done<Write> done) = 0;
    /// The host numbers the new document, and the answer carries that number; nullopt: the
    /// manifest is no longer in process.
    virtual void insertDocument(
        const ManifestDocRow &document, Done<std::optional<ManifestDocRow>> done)
        = 0;
    virtual void deleteDocument(int manifestDocsId, Done<Write> done) = 0;
    virtual void deleteManifest(int manifestHeaderId, Done<Write> done) = 0;
    virtual void serverDate(Done<QDateTime> done) = 0;
    virtual void stampCompleted(int manifestHeaderId, const QDateTime &completed, Done<Write> done)
        = 0;
    virtual void companyInfo(Done<manifests::CompanyInfo> done) = 0;
};

} // namespace vellix::manifest
