/*
 * Sends a report's drawing job to one of three outputs: a PDF file, a printer, or a modal preview.
 * Each output sets its paged device to US Letter portrait and hands it to drawOn, which begins a
 * painter, wraps it in a canvas set to the device's unprintable border and runs the job. The
 * preview redraws the whole job on its own printer whenever its widget asks, and keeps the result
 * of the last drawing.
 */
#include "platform/report/ReportOutput.h"

#include "platform/report/ReportCanvas.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::report {

namespace {

// Zero margins here: the canvas keeps its own margins, starting from the unprintable border it is
// given.
const QPageLayout kLetterPortrait(
    QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);

// The painter is ended whether the job succeeded or not, so the device finishes the pages drawn
// before the result goes back.
Result<> drawOn(QPagedPaintDevice &device, QMarginsF unprintableCm, const DrawJob &draw)
{
    QPainter painter;
    if (!painter.begin(&device))
        return Result<>::failure(u"The output device could not be opened."_s);
    ReportCanvas canvas(painter, device, kLetterCm, unprintableCm);
    Result<> drawn = draw(canvas);
    painter.end();
    return drawn;
}

} // namespace

Result<> writePdf(const QString &path, const QString &title, const DrawJob &draw)
{
    const auto failed = [&](const QString &why) {
        return Result<>::failure(u"The report could not be written to %1: %2"_s.arg(
            QDir::toNativeSeparators(path), why));
    };
    // QSaveFile writes to a temporary file and only replaces the target on commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    Result<> drawn = Result<>::success();
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(title);
        writer.setPageLayout(kLetterPortrait);
        drawn = drawOn(writer, {}, draw);
    }
    // QSaveFile may miss a failure that shows only when its buffer is flushed.
    if (drawn.ok() && file.error() == QFileDevice::NoError && file.flush() && file.commit())
        return Result<>::success();
    // A failure of the job takes precedence over a file error in the message.
    const QString why = drawn.ok() ? file.errorString() : drawn.text;
    file.cancelWriting();
    return failed(why);
}

Result<> printJob(QPrinter &printer, const QString &title, const DrawJob &draw)
{
    printer.setDocName(title);
    // With the full page the painter's origin is the paper's corner, which is where the canvas's
    // centimetres start.
    printer.setFullPage(true);
    printer.setPageLayout(kLetterPortrait);
    // Read back after the layout is set, so the border is in that layout's millimetres; dividing
    // by 10 gives centimetres, e.g. 6.35 mm becomes 0.635 cm.
    const QMarginsF unprintableMm = printer.pageLayout().minimumMargins();
    return drawOn(printer, unprintableMm / 10.0, draw);
}

Result<> printJob(
    QPrinter &printer, const QString &title, const DrawJob &draw, const PrintOptions &options)
{
    printer.setCopyCount(options.copies);
    printer.setCollateCopies(options.collate);
    // Left alone, a printer set to two sides puts one copy or the label page on the back of
    // another's sheet.
    printer.setDuplex(options.duplex ? QPrinter::DuplexLongSide : QPrinter::DuplexNone);
    return printJob(printer, title, draw);
}

ReportPreview::ReportPreview(
    const QString &caption, const QString &title, DrawJob draw, QWidget *parent)
    : QDialog(parent)
    , m_title(title)
    , m_draw(std::move(draw))
    , m_printer(new QPrinter(QPrinter::HighResolution))
    , m_preview(new QPrintPreviewWidget(m_printer, this))
{
    setWindowTitle(caption);
    setModal(true);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_preview->setAccessibleName(caption);
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_preview->setZoomFactor(1.2);
    // Every paint request redraws the whole job on the printer the widget was built with; the
    // result replaces the previous one.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
        [this](QPrinter *printer) { m_lastDraw = printJob(*printer, m_title, m_draw); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *print = buttons->addButton(u"&Print..."_s, QDialogButtonBox::ActionRole);
    print->setAccessibleName(u"Print"_s);
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(u"Close"_s);
    connect(print, &QPushButton::clicked, this, &ReportPreview::printFromPreview);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_preview, 1);
    layout->addWidget(buttons);
}

// The preview widget holds a pointer to m_printer, so it goes first; the printer has no parent to
// delete it.
ReportPreview::~ReportPreview()
{
    delete m_preview;
    delete m_printer;
}

void ReportPreview::printFromPreview()
{
    // A printer of its own, so the dialog's choices leave the preview's printer as it was.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Without PrintOptions, so copies and sides stay as the dialog set them.
    m_lastDraw = printJob(printer, m_title, m_draw);
}

} // namespace vellix::report
