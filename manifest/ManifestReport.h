#pragma once

#include "common/Result.h"
#include "manifest/ManifestPrintData.h"
#include "manifest/RsRpFormSetup.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vellix::manifest {

/// How a report run ended when nothing failed.
enum class ReportEnd {
    Output, ///< printed, previewed or written to the chosen file
    Cancelled, ///< the output dialog was cancelled: nothing was produced
};

/// Runs the manifest report: the output dialog ("Output Options"), then the job to the chosen
/// printer, preview or PDF file under the program folder's "pdf" folder, with the "Report
/// Status" window while it draws. A failed output is reported in the result's text.
Result<ReportEnd> runManifestReport(
    const ManifestPrintData &data, const QString &programFolder, QWidget *owner);

/// The output dialog's answer: nothing when it was cancelled.
using AskOutput = std::function<std::optional<OutputChoice>(const OutputSetup &, PrinterDevice &)>;

/// The same with the printers and the dialog given.
Result<ReportEnd> runManifestReportWith(const ManifestPrintData &data, const QString &programFolder,
    QWidget *owner, PrinterDevice &printers, const AskOutput &ask);

/// The job to the output the dialog chose.
Result<> produceManifest(const ManifestPrintData &data, const OutputChoice &choice,
    PrinterDevice &printers, QWidget *owner);

} // namespace vellix::manifest
