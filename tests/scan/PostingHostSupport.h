#pragma once

// What the posting suites share: customers with their catalogs on the kit's host, page files,
// plans, row counts and a posting run on a worker of its own.

#include "data/HostWorker.h"
#include "scan/PostingJob.h"
#include "tests/support/HostFixture.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace vellix::test {

using namespace Qt::StringLiterals;

inline QString dataCatalog(int customerId)
{
    return u"Cust%1a"_s.arg(customerId);
}

inline QString imageCatalog(int customerId)
{
    return u"Cust%1IMGa"_s.arg(customerId);
}

/// Gives a demo customer its data and image catalogs from the kit's own table statements (as a
/// first login does), or brings 10012's old manifest table up to date. Empty when it worked.
QString provisionCustomer(const sql::HostServer &server, int customerId);

/// A suite on the kit's demo host whose tests start with the customer's catalogs made.
template<int CustomerId>
class ProvisionedKitTest : public KitDemoTest
{
protected:
    void SetUp() override
    {
        KitDemoTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(provisionCustomer(hostServer(), CustomerId), QString());
    }
};

/// Writes page files of the sizes given into folder, named D00001.tif, D00002.tif, ... from
/// firstNumber, with bytes that do not compress; returns their paths.
QStringList writePageFiles(const QString &folder, const QList<int> &sizes, int firstNumber = 1);

/// A plan for the customer: one document per entry of pagesPerDocument, numbered 1, 2, ...,
/// taking the paths in order.
scan::PostingPlan makePlan(int customerId, const QString &folder, const QStringList &paths,
    const QList<int> &pagesPerDocument);

/// Rows of the tables a posting writes: the customer's four and the master's Upload and
/// ManifestHeader of the customer.
QMap<QString, qint64> rowCounts(sql::HostSession &master, int customerId);

/// Every manifest number of the customer in both catalogs.
QList<int> manifestNumbers(sql::HostSession &master, int customerId);

/// A posting run on worker; before is called in the job, on the worker's session, first.
struct PostingRun
{
    Result<scan::PostingOutcome> result;
    int statements = 0; ///< statements the worker's master session ran for it
};
PostingRun runPosting(HostWorker &worker, const scan::PostingPlan &plan,
    const std::function<void(sql::HostSession &)> &before = {});

/// Runs job on worker and waits for it; false when it could not start or did not end.
bool runJob(HostWorker &worker, const std::function<void(HostJobContext &)> &job);

} // namespace vellix::test
