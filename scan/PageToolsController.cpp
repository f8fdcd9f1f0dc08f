/*
 * Runs the page tools on the file-list row shown last: loading the page, transforming its file,
 * removing noise from the shown image and deleting ticked files. A transform runs on a worker
 * thread through QtConcurrent. The watcher's finished signal, or waitForIdle, calls
 * finishTransform, which reports through the Prompter and clears the busy flag. Only one transform
 * runs at a time, and m_busy guards both the start and the finish.
 */
#include "scan/PageToolsController.h"

#include "platform/scankit/Bitmap.h"
#include "platform/ui/Prompter.h"
#include "scan/FilingController.h"
#include "scan/ScanTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace vellix::scan {

using scankit::ImageStatus;

PageToolsController::PageToolsController(
    FilingController &filing, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_filing(filing)
    , m_prompter(prompter)
{
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this,
        &PageToolsController::finishTransform);
}

PageToolsController::~PageToolsController()
{
    // Disconnecting first keeps a late finished signal from reaching an object being destroyed;
    // the wait keeps the worker from outliving it.
    m_watcher.disconnect(this);
    m_watcher.waitForFinished();
}

Result<QImage, PageLoad> PageToolsController::loadPage(const QString &path)
{
    using Loaded = Result<QImage, PageLoad>;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return Loaded::failure(PageLoad::Missing, path);
    scankit::Bitmap page;
    if (const scankit::ImageResult read = page.load(path); !read.ok())
        return Loaded::failure(PageLoad::Unreadable, read.text);
    QImage image = page.toImage();
    if (image.isNull())
        return Loaded::failure(PageLoad::Unreadable, path);
    return Loaded::success(image);
}

QString PageToolsController::pageFile(int row) const
{
    // A row out of range gives an empty path, which loadPage reports as Missing and transform
    // refuses.
    if (row < 0 || row >= m_filing.files().size())
        return {};
    const FileRow &file = m_filing.files().at(row);
    return file.TiffFolder + file.FileName;
}

Result<QImage, PageLoad> PageToolsController::showRow(int row)
{
    // Kept whether or not the load works, so a transform can still be tried on that path.
    m_current = pageFile(row);
    return loadPage(m_current);
}

bool PageToolsController::transform(scankit::PageTransform transform)
{
    if (m_busy || m_current.isEmpty())
        return false;
    // m_working holds the path being worked on, while m_current may move to another row.
    m_working = m_current;
    m_transform = transform;
    setBusy(true);
    // The path is captured by value and the bitmap is converted on the worker thread, so only the
    // Outcome comes back.
    m_watcher.setFuture(QtConcurrent::run([path = m_working, transform] {
        Result<scankit::Bitmap, ImageStatus> written = scankit::transformPageFile(path, transform);
        return Outcome {
            written.status, written.text, written.ok() ? written.value.toImage() : QImage()};
    }));
    return true;
}

void PageToolsController::waitForIdle()
{
    if (!m_busy)
        return;
    m_watcher.waitForFinished();
    // The watcher reports through the event loop; an idle wait delivers the report here.
    finishTransform();
}

void PageToolsController::finishTransform()
{
    // When waitForIdle has already handled the result, the queued finished signal arrives later
    // and stops here.
    if (!m_busy)
        return;
    const Outcome outcome = m_watcher.result();
    const QString name = QFileInfo(m_working).fileName();
    switch (outcome.status) {
    case ImageStatus::Ok:
        // A turn changes the file list's view of the page; its ticks go with the next fill.
        if (m_transform == scankit::PageTransform::RotateRight)
            m_filing.requestRefill();
        // The view is updated only if the page worked on is still the one shown.
        if (m_working == m_current)
            emit pageChanged(outcome.page);
        break;
    case ImageStatus::Unsupported:
        m_prompter.warning(texts::pageToolUnsupported(name));
        break;
    case ImageStatus::ReadFailed:
        m_prompter.warning(texts::pageToolUnreadable(name, outcome.text));
        break;
    // Any other status is reported as not written.
    default:
        m_prompter.warning(texts::pageToolNotWritten(name, outcome.text));
        break;
    }
    setBusy(false);
}

void PageToolsController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

Result<QImage> PageToolsController::withoutNoise(const QImage &shown)
{
    // Only one-bit images are cleaned; the notice is both shown and returned as the failure text.
    if (shown.format() != QImage::Format_Mono && shown.format() != QImage::Format_MonoLSB) {
        m_prompter.information(texts::noiseBlackWhiteOnly());
        return Result<QImage>::failure(texts::noiseBlackWhiteOnly());
    }
    constexpr int kSpeckPixels = 4;
    QImage cleaned = scankit::Bitmap::fromImage(shown).withoutSpecks(kSpeckPixels).toImage();
    // A null result fails with empty text and no prompt.
    if (cleaned.isNull())
        return Result<QImage>::failure(QString());
    // The resolution the view shows stays; the file is not touched.
    cleaned.setDotsPerMeterX(shown.dotsPerMeterX());
    cleaned.setDotsPerMeterY(shown.dotsPerMeterY());
    return Result<QImage>::success(cleaned);
}

int PageToolsController::deleteSelected()
{
    int deleted = 0;
    QStringList failures;
    for (const FileRow &file : m_filing.files()) {
        if (!file.Select)
            continue;
        QFile page(file.TiffFolder + file.FileName);
        // Files already gone are skipped and not counted.
        if (!page.exists())
            continue;
        if (page.remove())
            ++deleted;
        else
            failures << texts::fileNotDeleted(file.FileName, page.errorString());
    }
    // Refilled even when nothing was deleted or some removals failed.
    m_filing.requestRefill();
    // All failures go into one warning, one per line.
    if (!failures.isEmpty())
        m_prompter.warning(failures.join(u'\n'));
    return deleted;
}

} // namespace vellix::scan
