/*
 * Prints and saves the pages held for the selected records. Printing runs through a print preview
 * whose toolbar gains a Fit Page / Actual Size box, and each repaint decodes every page's bytes
 * again and draws one page per record. Saving asks for a folder and then a file, and writes all
 * the pages as one PDF or TIFF book; if any page is missing, nothing is written. The file, folder
 * and preview dialogs come from a replaceable set, and standardDialogs supplies the Qt ones. Each
 * action does nothing until the pages are loaded.
 */
#include "query/PrintSelected1.h"

#include "common/Utils.h"
#include "data/LoginState.h"
#include "platform/scankit/PageBook.h"
#include "platform/scankit/PageFile.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/ThumbnailStrip.h"
#include "query/OutputWindowParts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

const QString kPrintCaption = u"Vellix by Brackenvale Image Print"_s;
const QString kJobName = u"Print Selected Images"_s;
// The same margin goes on all four sides and is given to the printer in millimetres.
constexpr double kMarginMm = 4.0; // 0.4 cm on every side

QString savedImagesFolder(const QString &programFolder)
{
    // The result is the program folder's SavedImages subfolder, which bSaveClick creates when it
    // proposes it.
    return QDir(programFolder).filePath(u"SavedImages"_s);
}

QString withoutSuffix(const QString &path)
{
    const QFileInfo info(path);
    // Only the last suffix is dropped and the folder is kept, so "a/b/scan.x.tif" becomes
    // "a/b/scan.x". A path with no suffix comes back unchanged.
    return info.suffix().isEmpty() ? path : info.dir().filePath(info.completeBaseName());
}

QString defaultSaveFile(QWidget *owner, const QString &proposed, bool pdf)
{
    const QString tiff = u"Tiff File (*.tif)"_s;
    const QString acrobat = u"Acrobat File (*.pdf)"_s;
    // A proposal ending in a separator is a folder only: its name is no file name to offer.
    const bool folderOnly = proposed.endsWith(u'/');
    const QFileInfo info(proposed);
    // The dialog opens in the proposed folder and offers both formats.
    QFileDialog dialog(owner, {}, folderOnly ? proposed : info.path(), tiff + u";;"_s + acrobat);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The default suffix and the preselected filter follow the requested format, so a name typed
    // without an extension gets .pdf or .tif to match.
    dialog.setDefaultSuffix(pdf ? u"pdf"_s : u"tif"_s);
    dialog.selectNameFilter(pdf ? acrobat : tiff);
    if (!folderOnly)
        dialog.selectFile(info.fileName());
    // Only the first chosen file is returned. A cancelled dialog gives an empty string, which
    // callers treat as "do nothing".
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString defaultBrowseFolder(QWidget *owner, const QString &start)
{
    return QFileDialog::getExistingDirectory(owner, u"Set Document Save Folder"_s, start);
}

void defaultPreview(QPrintPreviewDialog &preview)
{
    preview.exec();
}

// The page's rectangle in the printable area: scaled to fit, keeping its proportions, or at its
// own resolution, both placed at the area's top left.
QRectF pageRect(
    const QImage &image, const QRect &area, int printerDpi, PrintSelected::SizeMode mode)
{
    QSizeF size = image.size();
    if (mode == PrintSelected::SizeMode::ActualSize) {
        // When the image records no density, a fixed fallback is used, so the division below never
        // divides by zero.
        const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 11811.0;
        const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 11811.0;
        // Pixels divided by dots per metre give metres, times 39.3701 give inches, and times the
        // printer's dpi give printer dots. For example, 2400 px at 11811 dpm is about 0.2032 m,
        // which is 8.0 in, which is 4800 dots at 600 dpi.
        size = {image.width() / dpmX * 39.3701 * printerDpi,
            image.height() / dpmY * 39.3701 * printerDpi};
        // Each side is capped on its own, so a page larger than the area in only one direction is
        // cut down in that direction alone.
        size = size.boundedTo(QSizeF(area.size()));
    } else {
        size = evenedSize(image);
        // The page is scaled up or down until one side meets the area, and its aspect ratio is
        // kept.
        size.scale(QSizeF(area.size()), Qt::KeepAspectRatio);
    }
    return QRectF(area.topLeft(), size);
}

} // namespace

PrintSelected::Dialogs PrintSelected::standardDialogs()
{
    // The order of these three must follow the field order of Dialogs.
    return {&defaultSaveFile, &defaultBrowseFolder, &defaultPreview};
}

void PrintSelected::bPrintClick()
{
    if (!m_loaded)
        return;
    // Each press builds a new printer and preview, so the margins and job name are set again every
    // time.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(kJobName);
    printer.setPageMargins(
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(kPrintCaption);
    // The preview owns the combo box, so the box is destroyed together with the dialog.
    auto *mode = new QComboBox(&preview);
    mode->setObjectName(u"SizeMode"_s);
    mode->addItems({u"Fit Page"_s, u"Actual Size"_s});
    mode->setAccessibleName(u"Size"_s);
    mode->setToolTip(u"Page Size"_s);
    // The box is added to the first toolbar found inside the preview; if there is none, the box is
    // never shown and printing stays in Fit Page.
    if (auto *bar = preview.findChild<QToolBar *>())
        bar->addWidget(mode);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
        [this, mode](QPrinter *target) { paintPages(*target, SizeMode(mode->currentIndex())); });
    if (auto *view = preview.findChild<QPrintPreviewWidget *>()) {
        // Changing the size box makes the preview repaint, which runs paintPages again with the
        // new mode.
        connect(mode, &QComboBox::currentIndexChanged, view, &QPrintPreviewWidget::updatePreview);
    }
    // The dialog runs through the injected preview function; printing happens only from inside it.
    m_dialogs.preview(preview);
}

void PrintSelected::paintPages(QPrinter &printer, SizeMode mode) const
{
    // The area starts at the origin and has the printable size at the printer's resolution;
    // pageRect places every page at this area's top left.
    const QRect area(
        QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    QPainter painter;
    for (int i = 0; i < m_list.recordCount(); ++i) {
        // The painter is started only when there is a first record, so zero records produce no
        // page at all. If it cannot start, nothing is printed.
        if (i == 0) {
            if (!painter.begin(&printer))
                return;
        } else {
            // Every record after the first starts a new page before it is drawn, including records
            // that end up blank.
            printer.newPage();
        }
        // An unreadable page prints blank, so the pages stay one per row.
        if (i >= m_bytes.size() || !m_bytes.at(i))
            continue;
        const auto image = scankit::decodePageImage(m_bytes.at(i).value);
        // A page that fails to decode is also left blank rather than dropped.
        if (image)
            painter.drawImage(pageRect(image.value, area, printer.resolution(), mode), image.value);
    }
}

QString PrintSelected::saveFolder()
{
    // Choosing the folder, asking about write protection and browsing are all handed to
    // writableOutputFolder; an empty result means the user gave up.
    return writableOutputFolder(*m_pages.state, *m_pages.prompter, m_variant.writeProtectedQuestion,
        u"Drive Is Write-Protected.\nUnable to Save File."_s,
        [this](const QString &start) { return m_dialogs.browseFolder(this, start); });
}

void PrintSelected::bSaveClick()
{
    if (!m_loaded)
        return;
    const QString folder = saveFolder();
    if (folder.isEmpty())
        return;
    QString start = folder;
    // The program folder itself is never proposed; its SavedImages subfolder is offered instead.
    // If that subfolder cannot be created, the program folder stays as the start.
    if (QDir(folder) == QDir(m_pages.state->ProgramFolder)) {
        const QString saved = savedImagesFolder(folder);
        if (QDir().mkpath(saved))
            start = saved;
    }
    // Any checked button with an id above zero selects PDF; id zero, or no checked button (-1),
    // selects TIFF.
    bool pdf = rg1->checkedId() > 0;
    const QString proposed
        = m_lastSaved.isEmpty() ? QDir(start).path() + u'/' : withoutSuffix(m_lastSaved);
    const QString path = m_dialogs.saveFile(this, proposed, pdf);
    if (path.isEmpty())
        return;
    // The name is remembered before writing, so even a failed save is proposed next time.
    m_lastSaved = path;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // An explicit .pdf, .tif or .tiff ending overrides the radio choice. Any other ending keeps
    // the format the radio buttons chose.
    if (suffix == u"pdf"_s)
        pdf = true;
    else if (suffix == u"tif"_s || suffix == u"tiff"_s)
        pdf = false;
    if (!saveTo(path, pdf))
        return;
    // The end-code notice appears only for PDF saves, and only in variants that ask for it.
    if (pdf && m_variant.showsEndCode)
        m_pages.prompter->information(u"End Code 0"_s);
    m_pages.prompter->information(u"Image(s) Saved to "_s + path);
}

void PrintSelected::Button1Click()
{
    if (!m_loaded)
        return;
    (void)saveTo(QDir(m_pages.state->ProgramFolder).filePath(u"output.pdf"_s), true);
}

bool PrintSelected::saveTo(const QString &path, bool pdf)
{
    // The book is written all or nothing: every record must have bytes before savePages runs.
    QList<QByteArray> pages;
    for (int i = 0; i < m_list.recordCount(); ++i) {
        if (i >= m_bytes.size() || !m_bytes.at(i)) {
            // A record beyond the byte list has no stored reason, so the message then ends after
            // the colon. Pages are numbered from 1, so a missing third record reports "Page 3".
            const QString why = i < m_bytes.size() ? m_bytes.at(i).text : QString();
            m_pages.prompter->warning(
                u"Page %1 could not be loaded: %2\nNothing was saved."_s.arg(i + 1).arg(why));
            return false;
        }
        pages << m_bytes.at(i).value;
    }
    const scankit::ImageResult saved = scankit::savePages(
        pdf ? scankit::BookFormat::Pdf : scankit::BookFormat::Tiff, pages, path);
    if (!saved.ok()) {
        // The message shown is the failure text from savePages.
        m_pages.prompter->warning(saved.text);
        return false;
    }
    return true;
}

} // namespace vellix::query
