#include "manifest/ManifestInputPane.h"

#include "manifest/ManifestStore.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace vellix::manifest {

// A bare pane until the input tab's controls land: it keeps the rows and posts the header.
struct ManifestInputPane::Private
{
    ManifestStore &store;
    ManifestHeaderRow header;
    ManifestHeaderRow stored;
    QList<ManifestDocRow> documents;
    QSplitter *s1 = nullptr;
    QSplitter *s2 = nullptr;
    QSplitter *s4 = nullptr;
};

ManifestInputPane::ManifestInputPane(
    ManifestStore &store, HistoryLists &, Prompter &, QWidget *parent)
    : QWidget(parent)
    , d(new Private {store, {}, {}, {}})
{
    auto *layout = new QVBoxLayout(this);
    d->s1 = new QSplitter(Qt::Vertical, this);
    d->s4 = new QSplitter(Qt::Horizontal, d->s1);
    d->s2 = new QSplitter(Qt::Vertical, d->s1);
    layout->addWidget(d->s1);
}

ManifestInputPane::~ManifestInputPane() = default;

void ManifestInputPane::begin(
    const ManifestHeaderRow &header, const QList<ManifestDocRow> &documents, bool)
{
    d->header = d->stored = header;
    d->documents = documents;
}

void ManifestInputPane::takePrices(const manifests::PriceList &prices)
{
    d->header.PricingDate = prices.PriceDate;
    d->header.PriceColor = prices.Color;
    d->header.PriceBlackWhite = prices.BlackWhite;
}

const ManifestHeaderRow &ManifestInputPane::header() const
{
    return d->header;
}

const QList<ManifestDocRow> &ManifestInputPane::documents() const
{
    return d->documents;
}

bool ManifestInputPane::hasPendingEdits() const
{
    return d->header.PricingDate != d->stored.PricingDate
        || d->header.PriceColor != d->stored.PriceColor
        || d->header.PriceBlackWhite != d->stored.PriceBlackWhite
        || d->header.CompletedBy != d->stored.CompletedBy
        || d->header.ShippingPackages != d->stored.ShippingPackages
        || d->header.FreeOffer != d->stored.FreeOffer || d->header.Comment != d->stored.Comment;
}

void ManifestInputPane::post(std::function<void(Result<manifests::Write>)> done)
{
    if (!hasPendingEdits())
        return done(Result<manifests::Write>::success(manifests::Write::Done));
    d->store.saveHeader(d->header, [this, done](Result<manifests::Write> r) {
        if (r.ok() && r.value == manifests::Write::Done)
            d->stored = d->header;
        done(r);
    });
}

void ManifestInputPane::end()
{
    d->header = d->stored = {};
    d->documents.clear();
}

void ManifestInputPane::focusCompletedBy() { }

QSplitter *ManifestInputPane::splitter1() const
{
    return d->s1;
}

QSplitter *ManifestInputPane::splitter2() const
{
    return d->s2;
}

QSplitter *ManifestInputPane::splitter4() const
{
    return d->s4;
}

bool ManifestInputPane::busy() const
{
    return false;
}

} // namespace vellix::manifest
