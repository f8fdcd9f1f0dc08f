#pragma once

#include <gtest/gtest.h>

#include "data/ManifestHost.h"
#include "tests/host/HostKitSupport.h"
#include "tests/support/KitDemo.h"

#include <QDateTime>
#include <QString>

#include <atomic>

namespace vellix::test::manifests {

using namespace Qt::StringLiterals;

/// A price list of the kit's Pricing table.
inline void addPrices(
    sql::HostSession &master, const QDateTime &date, const char *color, const char *blackWhite)
{
    const auto added = master.execNonQuery(
        u"INSERT INTO Pricing (PriceDate, Color, BlackWhite) VALUES (?, ?, ?)"_s,
        {date, QString::fromLatin1(color), QString::fromLatin1(blackWhite)});
    ASSERT_TRUE(added.ok()) << qPrintable(added.error.message());
}

/// A new account with its data and image catalogs (Cust<id>a, Cust<id>IMGa); 0 after a
/// failure (already reported).
inline qint64 newCustomer(sql::HostSession &master, bool returnDocs = false)
{
    static std::atomic<int> serial {0};
    const qint64 id = kit::addAccount(
        master, kit::makeAccount(u"manifests%1@example.com"_s.arg(++serial), u"secret99"_s));
    if (id == 0)
        return 0;
    const auto set = master.execNonQuery(
        u"UPDATE Customer SET ReturnDocs=? WHERE CustomerId=?"_s, {returnDocs, id});
    EXPECT_TRUE(set.ok()) << qPrintable(set.error.message());
    const QString made = provisionCatalogs(master.server(), int(id));
    EXPECT_TRUE(made.isEmpty()) << qPrintable(made);
    return made.isEmpty() ? id : 0;
}

inline QString dataCatalogOf(qint64 customerId)
{
    return u"Cust%1a"_s.arg(customerId);
}

/// The price list new manifests of the tests take.
inline vellix::manifests::PriceList testPrices()
{
    return {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), Money::fromTenThousandths(1100),
        Money::fromTenThousandths(105)};
}

/// A value that must have worked; a failure fails the test and gives a default.
template<class T>
T must(const Result<T> &result)
{
    EXPECT_TRUE(result.ok()) << qPrintable(result.text);
    return result.value;
}

} // namespace vellix::test::manifests
