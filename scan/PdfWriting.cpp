/*
 * Collects the ticked file-list rows into page paths, asks for a target through a replaceable save
 * dialog, then hands the run to a PdfJob while the window is disabled and a TFeedBack pop-up
 * mirrors the job's status texts. The job's progress drives the status bar's percentage, and its
 * finished signal lands in finish(), which undoes each step the start took, asks whether to open
 * the written file, and puts the list back on the row it was on.
 */
#include "scan/PdfWriting.h"

#include "platform/ui/Prompter.h"
#include "scan/FeedBack1.h"
#include "scan/FileListPane.h"
#include "scan/FilingController.h"
#include "scan/PdfJob.h"
#include "scan/ScanTexts.h"
#include "ui/StatusBar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace vellix::scan {

namespace {

// Runs modally; an empty string means cancelled or nothing chosen, and WritetoPDF1Click then
// starts no run.
QString runSaveDialog(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(u"SaveDialog1"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(u"Acrobat (*.pdf)"_s);
    dialog.setDefaultSuffix(u"pdf"_s);
    // Overwrite confirmation stays on, so picking an existing file asks before replacing it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

PdfWriting::PdfWriting(Deps deps, QObject *parent)
    : QObject(parent)
    , m_window(deps.window)
    , m_filing(deps.filing)
    , m_fileList(deps.fileList)
    , m_prompter(deps.prompter)
    , m_statusBar(deps.statusBar)
    , m_saveDialog(&runSaveDialog)
    , m_fileOpener(
          [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
    , m_job(new PdfJob(this))
{
    connect(m_job, &PdfJob::status, this, &PdfWriting::showStatus);
    connect(m_job, &PdfJob::progress, this, [this](int done, int total) {
        // Integer percent: 3 of 8 pages gives 300 / 8 = 37; the total check keeps an empty run
        // from dividing by zero.
        if (m_statusBar && total > 0)
            m_statusBar->showProgress(done * 100 / total);
    });
    connect(m_job, &PdfJob::finished, this, &PdfWriting::finish);
}

PdfWriting::~PdfWriting()
{
    delete m_feedBack;
}

bool PdfWriting::isRunning() const
{
    // The pop-up counts as running too: it is set before the job starts and cleared only when
    // finish() deletes it, so the window stays blocked across that whole span.
    return m_job->isRunning() || m_feedBack;
}

void PdfWriting::WritetoPDF1Click()
{
    if (isRunning())
        return;
    QStringList pages;
    for (const FileRow &file : m_filing.files()) {
        if (file.Select)
            pages.append(file.TiffFolder + file.FileName);
    }
    if (pages.isEmpty())
        return;
    const QString target = m_saveDialog(&m_window);
    if (target.isEmpty())
        return;

    m_target = target;
    // Remembered so finish() can select it again once the window is enabled.
    m_rememberedRow = m_fileList.currentRow();
    m_feedBack = new TFeedBack(&m_window);
    m_feedBack->setCursor(Qt::WaitCursor);
    showStatus(u"OCRing: "_s);
    m_feedBack->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_window.setEnabled(false);
    if (m_statusBar)
        m_statusBar->showProgress(0);
    // If the job refuses to start, finish() runs at once with a failure, so the cursor, pop-up and
    // disabled window are undone the same way as after a real run.
    if (!m_job->start(pages, target, m_searchable))
        finish(scankit::ImageResult::of(scankit::ImageStatus::AlreadyOpen));
}

void PdfWriting::showStatus(const QString &text)
{
    if (!m_feedBack)
        return;
    m_feedBack->setText(text);
    emit statusShown(text);
}

void PdfWriting::finish(const scankit::ImageResult &result)
{
    // Pairs with the override cursor set in WritetoPDF1Click.
    QApplication::restoreOverrideCursor();
    // Deleting clears the QPointer, so later status texts are dropped by showStatus and
    // isRunning() turns false once the job has also stopped.
    delete m_feedBack;
    m_window.setEnabled(true);
    if (m_statusBar)
        m_statusBar->hideProgress();

    if (!result.ok())
        m_prompter.warning(result.text);
    else if (m_prompter.askYesNo(texts::openPdfQuestion()) && m_fileOpener)
        m_fileOpener(m_target);

    if (m_statusBar)
        m_statusBar->setPanelText(3, QString());
    // The row the list was on, with its page shown again.
    m_fileList.selectRow(m_rememberedRow);
    emit done();
}

} // namespace vellix::scan
