/*
 * Computes a customer's next manifest number, one more than the larger of the maxima in the master
 * catalog and in the customer's catalog, and does so only inside an open transaction. Before
 * reading the maxima, it takes a per-customer lock on the host, waiting up to the server's
 * statement timeout. A timeout, a non-numeric lock result or a negative one all become the shared
 * busy text. A mutex-guarded test seam, copied once per call, can skip the lock or run a callback
 * after both maxima are read.
 */
#include "data/ManifestNumber.h"

#include "data/ManifestNumberTesting_p.h"
#include "data/PageRows.h"
#include "data/ScanStatements.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace vellix {

namespace {

std::mutex g_seamMutex;
ManifestNumberTestSeam g_seam;

// Returns a copy taken under the mutex, so the seam's callback later runs without the mutex held.
ManifestNumberTestSeam seam()
{
    const std::lock_guard lock(g_seamMutex);
    return g_seam;
}

// The one value of a maximum; NULL (no manifest) counts as 0.
Result<int> maximum(sql::HostSession &master, const sql::HostStatement &statement)
{
    const auto rows = master.exec(statement);
    if (!rows.ok())
        return Result<int>::failure(hostErrorText(rows.error));
    const QVariant value = rows.value.value(0, u"ManifestNumber"_s);
    // NULL and negative maxima both count as 0, so a customer with no manifests anywhere gets 1 +
    // 0 = 1.
    return Result<int>::success(value.isNull() ? 0 : std::max(0, value.toInt()));
}

Result<> takeLock(sql::HostSession &master, qint64 customerId)
{
    // The lock wait is the statement timeout in milliseconds: 30 seconds gives 30000, and a
    // negative timeout becomes 0.
    const int waitMs = std::max(0, master.server().statementTimeoutSeconds) * 1000;
    const auto rows
        = master.exec(statements::posting::manifestLock(master.dialect(), customerId, waitMs));
    if (!rows.ok()) {
        if (rows.error.kind == sql::HostErrorKind::StatementTimeout)
            return Result<>::failure(manifestLockBusyText());
        return Result<>::failure(hostErrorText(rows.error));
    }
    bool converted = false;
    const int code = rows.value.value(0, u"LockResult"_s).toInt(&converted);
    // A LockResult that does not convert, or a negative code, is reported as busy, the same as a
    // statement timeout.
    if (!converted || code < 0)
        return Result<>::failure(manifestLockBusyText());
    return Result<>::success();
}

} // namespace

QString manifestLockBusyText()
{
    return u"Another posting or manifest of this account is taking a manifest number. "
           "Please try again."_s;
}

void setManifestNumberTestSeam(ManifestNumberTestSeam seam)
{
    const std::lock_guard lock(g_seamMutex);
    g_seam = std::move(seam);
}

Result<int> nextManifestNumber(
    sql::HostSession &master, qint64 customerId, const QString &customerCatalog)
{
    if (!master.inTransaction())
        return Result<int>::failure(
            u"A manifest number is taken only inside the transaction that uses it."_s);
    const auto customerMax
        = statements::posting::customerManifestMax(master.dialect(), customerCatalog);
    // An invalid catalog name fails before the lock is taken.
    if (!customerMax)
        return Result<int>::failure(u"The customer database name is not valid."_s);
    const ManifestNumberTestSeam test = seam();
    if (!test.skipLock) {
        if (const Result<> locked = takeLock(master, customerId); !locked)
            return locked.as<int>();
    }
    const Result<int> inMaster
        = maximum(master, statements::posting::masterManifestMax(master.dialect(), customerId));
    if (!inMaster)
        return inMaster;
    const Result<int> inCustomer = maximum(master, *customerMax);
    if (!inCustomer)
        return inCustomer;
    if (test.afterMaxima)
        test.afterMaxima();
    // For example, maxima of 12 in the master and 15 in the customer catalog give 16.
    return Result<int>::success(1 + std::max(inMaster.value, inCustomer.value));
}

} // namespace vellix
