#pragma once

#include "common/Result.h"
#include "platform/scankit/PageFile.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QString>

namespace vellix {
class Prompter;
}

namespace vellix::scan {

class FilingController;

/// Why a page file gave no page to show.
enum class PageLoad {
    Ok,
    Missing, ///< no file of that name: the view is cleared
    Unreadable, ///< not an image the kit can read: the view is cleared
};

/// The page tools of the batch window: the page of the current file-list row, turning and
/// deskewing its file on a worker thread, speck removal on the shown page, and deleting the
/// ticked files. Messages go through the prompter; nothing here touches a widget. Lives on the
/// window's thread.
class PageToolsController : public QObject
{
    Q_OBJECT
public:
    PageToolsController(FilingController &filing, Prompter &prompter, QObject *parent = nullptr);
    /// Waits for a change under way, which holds no reference to the window.
    ~PageToolsController() override;

    /// The page image of a file: 1-bit pages as QImage::Format_Mono, gray as Grayscale8,
    /// colour as RGB32, with their resolution.
    static Result<QImage, PageLoad> loadPage(const QString &path);

    /// The page file of a file-list row: the row's own folder and file name; empty for none.
    QString pageFile(int row) const;
    /// Makes a row's page the current one and loads it for the view (-1: no row).
    Result<QImage, PageLoad> showRow(int row);
    /// The current page's file; empty when no row is current.
    const QString &currentFile() const { return m_current; }

    /// Rotate Right, Rotate Left or Deskew on the current page file, on a worker thread. False
    /// (nothing started) without a current page or while a change is under way. The end comes
    /// as pageChanged() or a message; busyChanged(false) follows either.
    bool transform(scankit::PageTransform transform);
    bool busy() const { return m_busy; }
    /// Blocks until the change under way has ended and been reported; for tests and closing.
    void waitForIdle();

    /// Remove Image Noise: the shown page without isolated black groups of up to 4 pixels.
    /// A page that is not 1-bit is refused with a message; the file is never touched.
    Result<QImage> withoutNoise(const QImage &shown);

    /// Delete Selected: deletes the file of every ticked row that exists and asks for a refill
    /// (`RefillRequested`). Files that cannot be deleted are named in one message. The value
    /// is the number of files deleted.
    int deleteSelected();

signals:
    void busyChanged(bool busy);
    /// The current page file was changed and written; the image is the page as written.
    void pageChanged(const QImage &page);

private:
    struct Outcome
    {
        scankit::ImageStatus status = scankit::ImageStatus::Ok;
        QString text;
        QImage page;
    };
    void finishTransform();
    void setBusy(bool busy);

    FilingController &m_filing;
    Prompter &m_prompter;
    QString m_current;
    QString m_working; // the file a change is under way on
    scankit::PageTransform m_transform = scankit::PageTransform::RotateRight;
    QFutureWatcher<Outcome> m_watcher;
    bool m_busy = false;
};

} // namespace vellix::scan
