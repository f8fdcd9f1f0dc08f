#pragma once

#include "common/Result.h"
#include "manifest/ManifestPrintData.h"

#include <functional>

namespace vellix::report {
class ReportCanvas;
}

namespace vellix::manifest {

/// The copy boxes of the output dialog; outside finalizing both stay set.
struct CopyChoice
{
    bool shipping = true;
    bool office = true;
};

/// Called with the job's page number each time a page starts (the first page included).
using PageStarted = std::function<void(int page)>;

/// Draws the whole manifest job on a canvas set on its first page: the copies with their page
/// heads, documents, totals, payment block and page feet, then one shipping label per box.
/// A label text the bar code refuses stops the job.
Result<> drawManifest(report::ReportCanvas &canvas, const ManifestPrintData &data,
    CopyChoice copies, const PageStarted &pageStarted = {});

} // namespace vellix::manifest
