#include "scan/PdfJob.h"

#include "platform/scankit/Bitmap.h"
#include "platform/scankit/PdfBook.h"
#include "scan/ScanTexts.h"

#include <QThread>

using namespace Qt::StringLiterals;

namespace vellix::scan {

using scankit::ImageResult;

PdfJob::PdfJob(QObject *parent)
    : QObject(parent)
{ }

PdfJob::~PdfJob()
{
    m_stop = true;
    if (m_thread)
        m_thread->wait();
}

bool PdfJob::start(const QStringList &pages, const QString &target, bool searchable)
{
    if (m_running)
        return false;
    if (m_thread)
        m_thread->wait();
    m_running = true;
    m_stop = false;
    m_thread.reset(QThread::create([this, pages, target, searchable] {
        const ImageResult result = run(pages, target, searchable);
        post([this, result] {
            m_running = false;
            emit finished(result);
        });
    }));
    m_thread->setObjectName(u"PdfJob"_s);
    m_thread->start();
    return true;
}

// Signals leave from the job's own thread, so every receiver sees them in order there.
void PdfJob::post(std::function<void()> step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

ImageResult PdfJob::run(const QStringList &pages, const QString &target, bool searchable)
{
    scankit::PdfBook book(
        searchable ? scankit::PdfBook::Kind::Searchable : scankit::PdfBook::Kind::ImageOnly);
    if (ImageResult begun = book.begin(target); !begun.ok())
        return begun;
    const int total = int(pages.size());
    for (int i = 0; i < total; ++i) {
        if (m_stop)
            return ImageResult::of(scankit::ImageStatus::WriteFailed, target);
        const QString &path = pages[i];
        post([this, path] { emit status(texts::ocringStatus(path)); });
        scankit::Bitmap page;
        // A page that cannot be read stops the file: a PDF missing a page is never written.
        if (ImageResult loaded = page.load(path); !loaded.ok())
            return loaded;
        const ImageResult added = book.addPage(page, nullptr,
            [this, path] { post([this, path] { emit status(texts::writingStatus(path)); }); });
        // A failed write names the PDF file; any other failure is this page's.
        if (!added.ok() && added.status != scankit::ImageStatus::WriteFailed
            && added.status != scankit::ImageStatus::PdfFailed)
            return {added.status, added.text + u" ("_s + path + u')'};
        if (!added.ok())
            return added;
        post([this, i, total] { emit progress(i + 1, total); });
    }
    return book.end();
}

} // namespace vellix::scan
