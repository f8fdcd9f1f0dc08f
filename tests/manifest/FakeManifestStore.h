/*
 * Holds one customer's manifest headers and documents in maps and answers every ManifestStore call
 * from them. Nearly every override goes through answer, which records the call's name, fails it if
 * fail names it, and otherwise builds the result at once. The result is delivered immediately, or
 * queued while deferred is set until answerPending runs. Writes first check that the header is in
 * process. Deletions stamp DateDeleted instead of removing rows, so later lists still see them.
 */
#pragma once

#include "data/dm10a.h"
#include "manifest/ManifestStore.h"

#include <QMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vellix::manifest::testing {

/// The customer's manifests in memory, keeping the host's rules: only manifests in process
/// change, deleted rows stay, numbers follow the largest. Answers at once; `fail` makes the
/// named call fail with the text given, `calls` records each call's name.
class FakeManifestStore : public ManifestStore
{
public:
    // Stamped as CustomerId on each header addHeader makes.
    qint64 customerId = 10012;
    int customerCatalogMax = 0; ///< the customer database's largest manifest number
    // Default list: 1100 ten-thousandths is 0.1100 for color and 105 is 0.0105 for black and
    // white. When empty, prices answers nullopt and new headers get a null date and default Money.
    std::optional<manifests::PriceList> priceList
        = manifests::PriceList {QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
            Money::fromTenThousandths(1100), Money::fromTenThousandths(105)};
    // A fixed clock for every created, edited, deleted and server date, so tests can compare exact
    // times. addHeader dates creation three days before it.
    QDateTime now {QDate(2026, 12, 13), QTime(10, 30)};
    manifests::CompanyInfo company {u"Brackenvale Scanning"_s, u"1 Mill Lane"_s, u"Portland"_s,
        u"OR"_s, u"97201"_s, u"2 Dock Road"_s, u"Portland"_s, u"OR"_s, u"97202"_s,
        u"503-555-0100"_s, u"503-555-0101"_s, u"office@brackenvale.example"_s};
    // Keyed by ManifestHeaderId and ManifestDocsId respectively, so iteration runs in id order.
    QMap<int, ManifestHeaderRow> headers;
    QMap<int, ManifestDocRow> docs;
    // Keyed by the call name answer receives, for example "saveHeader"; the value becomes the
    // failure text.
    QMap<QString, QString> fail;
    QStringList calls;

    /// While set, answers wait until answerPending(), as a host worker's answer comes later.
    bool deferred = false;
    bool busy() const override { return !m_pending.isEmpty(); }
    /// Gives the waiting answers, and those they lead to, until none is left.
    void answerPending()
    {
        // Each answer is taken off the queue before it runs. An answer whose callback makes
        // another call while deferred appends to m_pending, and this loop delivers that one as
        // well.
        while (!m_pending.isEmpty())
            m_pending.takeFirst()();
    }

    ManifestHeaderRow &addHeader(int number, QDateTime completed = {}, QDateTime deleted = {})
    {
        ManifestHeaderRow h;
        // Ids come from a counter that only rises, so they stay unique even with deleted rows
        // kept.
        h.ManifestHeaderId = ++m_lastHeaderId;
        h.CustomerId = customerId;
        h.ManifestNumber = number;
        h.DateCreated = now.addDays(-3);
        h.DateCustomerCompleted = completed;
        h.DateDeleted = deleted;
        h.PricingDate = priceList ? priceList->PriceDate : QDateTime();
        h.PriceColor = priceList ? priceList->Color : Money();
        h.PriceBlackWhite = priceList ? priceList->BlackWhite : Money();
        h.ShippingPackages = 1;
        return headers[h.ManifestHeaderId] = h;
    }
    ManifestDocRow &addDoc(int headerId, int pages, QDateTime deleted = {})
    {
        ManifestDocRow d;
        d.ManifestDocsId = ++m_lastDocId;
        d.ManifestHeaderId = headerId;
        // One more than the documents already on this header, deleted ones included. With two
        // there, the new one is number 3.
        d.DocumentNumber = 1
            + int(std::count_if(docs.cbegin(), docs.cend(),
                [&](const ManifestDocRow &x) { return x.ManifestHeaderId == headerId; }));
        d.FileDrawer = u"Drawer"_s;
        d.FileName = u"Name"_s;
        d.FileDocument = u"Document %1"_s.arg(d.DocumentNumber);
        d.Pages = pages;
        d.DateCreated = now;
        d.DateDeleted = deleted;
        return docs[d.ManifestDocsId] = d;
    }

    void prices(Done<std::optional<manifests::PriceList>> done) override
    {
        answer(u"prices"_s, done, [&] { return priceList; });
    }
    void list(bool withCompleted, Done<QList<ManifestHeaderRow>> done) override
    {
        answer(u"list"_s, done, [&] {
            QList<ManifestHeaderRow> rows;
            // h is a copy, so the page total and calculated fields never change the stored row.
            for (ManifestHeaderRow h : headers) {
                if (!withCompleted && !h.inProcess())
                    continue;
                h.TotalPages = 0;
                // Sums only undeleted documents. Pages of 4 and 2 plus a deleted 3 give a total of
                // 6.
                for (const ManifestDocRow &d : docs)
                    if (d.ManifestHeaderId == h.ManifestHeaderId && d.DateDeleted.isNull())
                        h.TotalPages += d.Pages;
                Tdm10::AdoManInProcessCalcFields(h);
                rows << h;
            }
            // The map orders by id, so rows are sorted by manifest number here.
            std::sort(rows.begin(), rows.end(),
                [](const auto &a, const auto &b) { return a.ManifestNumber < b.ManifestNumber; });
            return rows;
        });
    }
    void listedDocuments(int id, Done<QList<ManifestDocRow>> done) override
    {
        answer(u"listedDocuments"_s, done, [&] { return docsOf(id); });
    }
    void openHeader(int id, Done<ManifestHeaderRow> done) override
    {
        // A missing id fails before answer runs, so it is not added to calls, not deferred, and
        // not affected by fail.
        if (!headers.contains(id))
            return done(Result<ManifestHeaderRow>::failure(u"No such manifest."_s));
        answer(u"openHeader"_s, done, [&] { return headers[id]; });
    }
    void documents(int id, Done<QList<ManifestDocRow>> done) override
    {
        answer(u"documents"_s, done, [&] { return docsOf(id); });
    }
    void create(const manifests::PriceList &p, Done<ManifestHeaderRow> done) override
    {
        answer(u"create"_s, done, [&] {
            // The next number is one above the largest of customerCatalogMax and every header's
            // number, deleted ones included. With customerCatalogMax 7 and headers 3 and 9, the
            // new manifest is 10.
            int max = customerCatalogMax;
            for (const ManifestHeaderRow &h : headers)
                max = std::max(max, h.ManifestNumber);
            ManifestHeaderRow &h = addHeader(max + 1);
            // Overrides addHeader's creation date and default prices with now and the given list.
            h.DateCreated = now;
            h.PricingDate = p.PriceDate;
            h.PriceColor = p.Color;
            h.PriceBlackWhite = p.BlackWhite;
            return h;
        });
    }
    void freeOffer(Done<manifests::FreeOfferHolder> done) override
    {
        answer(u"freeOffer"_s, done, [&] {
            // The first undeleted header in id order that has FreeOffer set; otherwise a default
            // holder.
            for (const ManifestHeaderRow &h : headers)
                if (h.FreeOffer && h.DateDeleted.isNull())
                    return manifests::FreeOfferHolder {true, h.ManifestHeaderId};
            return manifests::FreeOfferHolder {};
        });
    }
    void saveHeader(const ManifestHeaderRow &row, Done<Write> done) override
    {
        answer(u"saveHeader"_s, done, [&] {
            // Only in-process headers change, and only the editable fields are copied. Ids, number
            // and creation dates stay as stored.
            if (!inProcess(row.ManifestHeaderId))
                return Write::NotInProcess;
            ManifestHeaderRow &h = headers[row.ManifestHeaderId];
            h.CompletedBy = row.CompletedBy;
            h.ShippingPackages = row.ShippingPackages;
            h.FreeOffer = row.FreeOffer;
            h.Comment = row.Comment;
            h.PricingDate = row.PricingDate;
            h.PriceColor = row.PriceColor;
            h.PriceBlackWhite = row.PriceBlackWhite;
            h.DateLastEdit = now;
            return Write::Done;
        });
    }
    void saveDocument(const ManifestDocRow &row, Done<Write> done) override
    {
        answer(u"saveDocument"_s, done, [&] {
            // Both the document and its header must exist, and the header must be in process.
            if (!docs.contains(row.ManifestDocsId) || !inProcess(row.ManifestHeaderId))
                return Write::NotInProcess;
            ManifestDocRow &d = docs[row.ManifestDocsId];
            d.FileDrawer = row.FileDrawer;
            d.FileName = row.FileName;
            d.FileDocument = row.FileDocument;
            d.Pages = row.Pages;
            d.Comment = row.Comment;
            d.DateLastEdit = now;
            return Write::Done;
        });
    }
    void insertDocument(
        const ManifestDocRow &row, Done<std::optional<ManifestDocRow>> done) override
    {
        answer(u"insertDocument"_s, done, [&]() -> std::optional<ManifestDocRow> {
            // A header not in process gives a successful answer holding no row, not a failure.
            if (!inProcess(row.ManifestHeaderId))
                return std::nullopt;
            ManifestDocRow d = row;
            d.ManifestDocsId = ++m_lastDocId;
            // The host numbers the document, whatever the window suggested.
            d.DocumentNumber = 1;
            // Takes the largest existing number plus one. Numbers 1, 2 and 5 give 6, while addDoc
            // would have given 4.
            for (const ManifestDocRow &x : docs)
                if (x.ManifestHeaderId == row.ManifestHeaderId)
                    d.DocumentNumber = std::max(d.DocumentNumber, x.DocumentNumber + 1);
            d.DateCreated = d.DateLastEdit = now;
            return docs[d.ManifestDocsId] = d;
        });
    }
    void deleteDocument(int id, Done<Write> done) override
    {
        answer(u"deleteDocument"_s, done, [&] {
            // An already deleted document also answers NotInProcess, so deleting twice never moves
            // its date.
            if (!docs.contains(id) || !inProcess(docs[id].ManifestHeaderId)
                || !docs[id].DateDeleted.isNull())
                return Write::NotInProcess;
            docs[id].DateDeleted = now;
            return Write::Done;
        });
    }
    void deleteManifest(int id, Done<Write> done) override
    {
        answer(u"deleteManifest"_s, done, [&] {
            if (!inProcess(id))
                return Write::NotInProcess;
            // Only the header is stamped; its documents keep their own DateDeleted values.
            headers[id].DateDeleted = now;
            return Write::Done;
        });
    }
    void serverDate(Done<QDateTime> done) override
    {
        answer(u"serverDate"_s, done, [&] { return now; });
    }
    void stampCompleted(int id, const QDateTime &completed, Done<Write> done) override
    {
        answer(u"stampCompleted"_s, done, [&] {
            if (!inProcess(id))
                return Write::NotInProcess;
            headers[id].DateCustomerCompleted = completed;
            return Write::Done;
        });
    }
    void companyInfo(Done<manifests::CompanyInfo> done) override
    {
        answer(u"companyInfo"_s, done, [&] { return company; });
    }

private:
    // make runs at call time even when deferred, so the map changes at once and only the delivery
    // waits. When fail names the call, make never runs and nothing changes.
    template<class T, class F>
    void answer(const QString &name, const Done<T> &done, F &&make)
    {
        calls << name;
        const Result<T> result = fail.contains(name) ? Result<T>::failure(fail.value(name))
                                                     : Result<T>::success(make());
        if (deferred)
            m_pending << [done, result] { done(result); };
        else
            done(result);
    }
    // A missing id counts as not in process.
    bool inProcess(int id) const { return headers.contains(id) && headers[id].inProcess(); }
    QList<ManifestDocRow> docsOf(int id) const
    {
        QList<ManifestDocRow> rows;
        // A missing header gives a default row's number. Deleted documents are included, sorted by
        // document number.
        const int number = headers.value(id).ManifestNumber;
        for (ManifestDocRow d : docs)
            if (d.ManifestHeaderId == id) {
                Tdm10::AdoMDetailCalcFields(number, d);
                rows << d;
            }
        std::sort(rows.begin(), rows.end(),
            [](const auto &a, const auto &b) { return a.DocumentNumber < b.DocumentNumber; });
        return rows;
    }

    // Delivery closures that hold copies of done and its result, run in order by answerPending.
    QList<std::function<void()>> m_pending;
    int m_lastHeaderId = 0;
    int m_lastDocId = 0;
};

} // namespace vellix::manifest::testing
