#pragma once

#include "common/Result.h"
#include "data/HostWorker.h"
#include "data/PageRows.h"
#include "scan/PostingPlan.h"

#include <functional>
#include <optional>

namespace vellix::scan {

/// Called on the posting worker's thread each time a page archive has gone to the host.
using PagesSent = std::function<void(int sent, int total)>;

/// Posts a checked plan as one new manifest of the plan's customer, in one transaction on the
/// worker's master-catalog session: the page archives first (built on every core while they
/// are sent), then, under the customer's manifest lock, the number, the header with the plan's
/// posting key, the documents, the page rows and the master catalog's Upload row, and the
/// commit. Any failure (a page file that cannot be read included) rolls everything back; the
/// text is the server's or the reader's. When a manifest of the customer holds the posting key
/// already, nothing is sent and the outcome says which (alreadyPosted). Without pagesSent the
/// progress goes to the job's progress signal.
Result<PostingOutcome> postBatch(
    HostJobContext &job, const PostingPlan &plan, const PagesSent &pagesSent = {});

/// The host stage of postBatch on master, the master catalog's session, with the page archives
/// from archives in page order: one transaction, committed when everything was written.
Result<PostingOutcome> sendPosting(sql::HostSession &master, const PostingPlan &plan,
    const PageArchiveSource &archives, const PagesSent &pagesSent = {});

/// The number of the manifest in the customer's data catalog that holds postingKey; nothing
/// when none does.
Result<std::optional<int>> postedManifest(
    sql::HostSession &master, const QString &customerCatalog, const QString &postingKey);

} // namespace vellix::scan
