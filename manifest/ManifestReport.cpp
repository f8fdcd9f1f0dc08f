/*
 * Runs the manifest output in two steps: the output dialog turns the print data's PDF name and
 * finalizing flag into an OutputChoice, then produceManifest draws the manifest to a preview
 * window, a printer or a PDF file. runManifestReport supplies the system printers and the real
 * dialog, while runManifestReportWith takes both as parameters so the same flow runs with any
 * printer device and any way of asking. A cancelled dialog counts as success with nothing
 * produced; a failed draw, print or write passes its failure on.
 */
#include "manifest/ManifestReport.h"

#include "manifest/ManifestLayout.h"
#include "manifest/ManifestTexts.h"
#include "manifest/ReportStatus.h"
#include "platform/report/ReportCanvas.h"
#include "platform/report/ReportOutput.h"
#include "platform/ui/QtPrompter.h"

using namespace Qt::StringLiterals;

namespace vellix::manifest {

namespace {

std::optional<OutputChoice> askWithDialog(const OutputSetup &setup, PrinterDevice &printers)
{
    // Prompts raised by the form are parented to it once it exists, so they open above the dialog.
    QtPrompter prompter;
    // The dialog has no owner: it is centred on the screen.
    TRsRPSetupForm form(setup, printers, prompter);
    prompter.setParentWidget(&form);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.choice();
}

} // namespace

Result<ReportEnd> runManifestReport(
    const ManifestPrintData &data, const QString &programFolder, QWidget *owner)
{
    // The printer device lives until the run returns, so the dialog and the job both use the same
    // one.
    const auto printers = systemPrinters();
    return runManifestReportWith(data, programFolder, owner, *printers, askWithDialog);
}

Result<ReportEnd> runManifestReportWith(const ManifestPrintData &data, const QString &programFolder,
    QWidget *owner, PrinterDevice &printers, const AskOutput &ask)
{
    OutputSetup setup;
    setup.ProgramFolder = programFolder;
    setup.ManifestPdfName = data.ManifestPdfName;
    setup.ManifestFinalizing = data.ManifestFinalizing;
    const std::optional<OutputChoice> choice = ask(setup, printers);
    // Cancelling is not a failure: the caller gets Cancelled and nothing was drawn.
    if (!choice)
        return Result<ReportEnd>::success(ReportEnd::Cancelled);
    if (auto produced = produceManifest(data, *choice, printers, owner); !produced.ok())
        return produced.as<ReportEnd>();
    return Result<ReportEnd>::success(ReportEnd::Output);
}

Result<> produceManifest(const ManifestPrintData &data, const OutputChoice &choice,
    PrinterDevice &printers, QWidget *owner)
{
    const CopyChoice copies {choice.PrintShippingCopy, choice.PrintOfficeCopy};
    const QString title = texts::printerJobTitle();
    // The preview draws through its own canvas and returns its last draw's result; no status
    // window is shown for it.
    if (choice.destination == Destination::Preview) {
        report::ReportPreview preview(
            texts::manifestPreview(), title,
            [&](report::ReportCanvas &canvas) { return drawManifest(canvas, data, copies); },
            owner);
        preview.exec();
        return preview.lastDraw();
    }
    ReportStatus status(choice.destination == Destination::Printer
            ? ReportStatus::Stage::Printing
            : ReportStatus::Stage::Generating,
        owner);
    status.show();
    // Each page start rewords the status window; the window and this lambda both live until the
    // function returns.
    const auto draw = [&](report::ReportCanvas &canvas) {
        return drawManifest(
            canvas, data, copies, [&status](int page) { status.pageStarted(page); });
    };
    if (choice.destination == Destination::Printer)
        return printers.print(title, draw, {choice.copies, choice.collate, choice.duplex});
    return report::writePdf(choice.fileName, title, draw);
}

} // namespace vellix::manifest
