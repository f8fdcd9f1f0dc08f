#pragma once

#include "common/Result.h"

#include <QDialog>
#include <QString>

#include <functional>

class QPrinter;
class QPrintPreviewWidget;

namespace vellix::report {

class ReportCanvas;

/// Draws a whole job on a canvas set on its first page; a failure stops the job.
using DrawJob = std::function<Result<>(ReportCanvas &)>;

/// Writes the job as a US Letter portrait PDF to `path` through a temporary file in the same
/// folder renamed over it at the end, so a failed job or write leaves an older file intact.
/// The failure's text names the file.
Result<> writePdf(const QString &path, const QString &title, const DrawJob &draw);

/// Draws the job on `printer`, set to US Letter portrait on the full page; the margins
/// start from the printer's unprintable border. Copies and sides stay as the printer has them.
Result<> printJob(QPrinter &printer, const QString &title, const DrawJob &draw);

/// What a job asks of the printer besides its pages.
struct PrintOptions
{
    int copies = 1;
    bool collate = false;
    bool duplex = false; ///< false: one-sided, whatever the printer's own setting
};

/// The same with the job's copies, collation and sides set on `printer` first.
Result<> printJob(
    QPrinter &printer, const QString &title, const DrawJob &draw, const PrintOptions &options);

/// A modal preview of a job: maximised, at 120 %, with printing through the usual print
/// dialog.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    ReportPreview(
        const QString &caption, const QString &title, DrawJob draw, QWidget *parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    /// The last drawing's failure, if any (the preview shows what was drawn before it).
    const Result<> &lastDraw() const { return m_lastDraw; }

private:
    void printFromPreview();

    QString m_title;
    DrawJob m_draw;
    QPrinter *m_printer;
    QPrintPreviewWidget *m_preview;
    Result<> m_lastDraw;
};

} // namespace vellix::report
