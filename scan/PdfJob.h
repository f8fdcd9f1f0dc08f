#pragma once

#include "platform/scankit/ImageResult.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace vellix::scan {

/// Writes page files into one PDF file on a thread of its own: each page is loaded, recognised
/// when the file is searchable, and added; the file gets its name only when every step worked.
/// Its signals arrive on the thread that owns the job, in the order the steps happen.
class PdfJob : public QObject
{
    Q_OBJECT
public:
    explicit PdfJob(QObject *parent = nullptr);
    /// Stops after the page under way (leaving no file) and waits for the thread.
    ~PdfJob() override;

    /// Starts writing `pages` (paths, in order) to `target`; false while a run goes.
    bool start(const QStringList &pages, const QString &target, bool searchable);
    bool isRunning() const { return m_running; }

signals:
    /// The status line for the step about to run: "OCRing: " + the page's path, and for a
    /// searchable file, once the page is recognised, "Writing: " + path + " to Pdf File".
    void status(const QString &text);
    /// `done` of `total` pages are in the file.
    void progress(int done, int total);
    /// The run has ended; a failure's text names the page or the file.
    void finished(const vellix::scankit::ImageResult &result);

private:
    scankit::ImageResult run(const QStringList &pages, const QString &target, bool searchable);
    void post(std::function<void()> step);

    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_stop = false;
    bool m_running = false;
};

} // namespace vellix::scan
