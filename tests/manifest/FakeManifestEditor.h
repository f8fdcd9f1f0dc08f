/*
 * Stands in for the manifest input tab: begin stores the header and documents, takePrices copies
 * the price list into the edited header, post hands that header to the store's saveHeader, and end
 * clears everything again.
 */
#pragma once

#include "manifest/ManifestListController.h"
#include "manifest/ManifestStore.h"

namespace vellix::manifest::testing {

/// The input tab in memory: keeps the begun header and documents and posts the header through
/// the store, as the pane does.
class FakeManifestEditor : public ManifestEditor
{
public:
    explicit FakeManifestEditor(ManifestStore &store)
        : m_store(store)
    { }

    ManifestHeaderRow edited;
    QList<ManifestDocRow> docs;
    bool begun = false;
    bool freeOfferEnabled = false;
    // Counts takePrices calls, so a test can see how often prices were applied.
    int pricesTaken = 0;

    void begin(const ManifestHeaderRow &header, const QList<ManifestDocRow> &documents,
        bool enabled) override
    {
        edited = header;
        docs = documents;
        freeOfferEnabled = enabled;
        begun = true;
    }
    void takePrices(const manifests::PriceList &prices) override
    {
        edited.PricingDate = prices.PriceDate;
        edited.PriceColor = prices.Color;
        edited.PriceBlackWhite = prices.BlackWhite;
        ++pricesTaken;
    }
    const ManifestHeaderRow &header() const override { return edited; }
    const QList<ManifestDocRow> &documents() const override { return docs; }
    bool hasPendingEdits() const override { return true; }
    void post(std::function<void(Result<manifests::Write>)> done) override
    {
        // The store's answer, including its failure or deferral, goes straight to done.
        m_store.saveHeader(edited, std::move(done));
    }
    void end() override
    {
        begun = false;
        edited = {};
        docs.clear();
    }
    bool busy() const override { return false; }

private:
    ManifestStore &m_store;
};

} // namespace vellix::manifest::testing
