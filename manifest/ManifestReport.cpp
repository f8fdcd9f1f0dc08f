#include "manifest/ManifestReport.h"

using namespace Qt::StringLiterals;

namespace vellix::manifest {

// Placeholder until the manifest layout lands.
Result<ReportEnd> runManifestReport(const ManifestPrintData &, const QString &, QWidget *)
{
    return Result<ReportEnd>::failure(u"The printed manifest is not built yet."_s);
}

} // namespace vellix::manifest
