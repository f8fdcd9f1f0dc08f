/*
 * Builds one fully filled ManifestPrintData by hand: the header, the company block, the customer's
 * login record and the ready-made display texts. Callers get the same value on every call, and no
 * store or host is involved.
 */
#pragma once

// Customer 10025's manifest 7, finalised, without documents: the print value the report tests
// and the report bench start from.

#include "manifest/ManifestPrintData.h"

namespace vellix::manifest {

inline ManifestPrintData sampleManifest()
{
    using namespace Qt::StringLiterals;
    ManifestPrintData data;
    ManifestHeaderRow &h = data.header;
    h.CustomerId = 10025;
    h.ManifestNumber = 7;
    h.DateCreated = QDateTime(QDate(2026, 3, 4), QTime(9, 5));
    // Prices are in ten-thousandths, so 110 stands for 0.0110 and 105 for 0.0105.
    h.PriceColor = Money::fromTenThousandths(110);
    h.PriceBlackWhite = Money::fromTenThousandths(105);
    h.ReturnDocs = true;
    h.CompletedBy = u"Pat Doe"_s;
    h.ShippingPackages = 3;
    data.company = {u"Vellix Imaging"_s, u"1 Bill Street"_s, u"Dayton"_s, u"OH"_s, u"45402"_s,
        u"9 Dock Road"_s, u"Dayton"_s, u"OH"_s, u"45403"_s, u"937-555-0100"_s, u"937-555-0101"_s,
        u"office@vellix.example"_s};
    LoginRecord &who = data.customer;
    who.BusinessName = u"Acme Storage"_s;
    who.FirstName = u"Pat"_s;
    who.LastName = u"Doe"_s;
    who.BillingAddress = u"5 Main Street"_s;
    who.BillingCity = u"Xenia"_s;
    who.BillingState = u"OH"_s;
    who.BillingZip = u"45385"_s;
    // The display texts are set as given rather than worked out from the fields above, though
    // ReturnCityText matches the billing city, state and zip.
    data.PrintedAtText = u"03/05/2026 10:00 am"_s;
    data.ReturnAddressText = u"5 Main Street"_s;
    data.ReturnCityText = u"Xenia, OH 45385"_s;
    data.CompletedText = u"03/05/2026 9:59 am"_s;
    data.ManifestFinalizing = true;
    data.ManifestPdfName = u"C10025M0007.pdf"_s;
    return data;
}

} // namespace vellix::manifest
