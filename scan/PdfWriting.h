#pragma once

#include "platform/scankit/ImageResult.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace vellix {
class Prompter;
namespace ui {
class StatusBar;
}
} // namespace vellix

namespace vellix::scan {

class FileListPane;
class FilingController;
class PdfJob;
class TFeedBack;

/// Write to Pdf of the file list: the ticked pages of the listed folder, in list order, into
/// one PDF file the user names, searchable when an OCR engine is installed. The pages are
/// written on a worker while the status pop-up and the status bar's progress bar follow it;
/// the batch window is disabled meanwhile and must refuse to close (isRunning()).
class PdfWriting : public QObject
{
    Q_OBJECT
public:
    /// The chosen path, or empty when the user cancelled.
    using SaveDialog = std::function<QString(QWidget *parent)>;
    /// Opens a written file in the desktop's viewer; false when it could not.
    using FileOpener = std::function<bool(const QString &path)>;

    struct Deps
    {
        QWidget &window; ///< the batch window, disabled while it writes
        FilingController &filing;
        FileListPane &fileList;
        Prompter &prompter;
        ui::StatusBar *statusBar = nullptr;
    };

    explicit PdfWriting(Deps deps, QObject *parent = nullptr);
    ~PdfWriting() override;

    /// With an OCR engine the pages are recognised and the file is searchable.
    void setSearchable(bool searchable) { m_searchable = searchable; }
    void setSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }
    void setFileOpener(FileOpener opener) { m_fileOpener = std::move(opener); }

    /// `WritetoPDF1Click`: asks for the file, then starts writing; returns at once.
    void WritetoPDF1Click();
    bool isRunning() const;

signals:
    /// The status pop-up shows a new text.
    void statusShown(const QString &text);
    /// A run is over, its question answered; the window is usable again.
    void done();

private:
    void showStatus(const QString &text);
    void finish(const scankit::ImageResult &result);

    QWidget &m_window;
    FilingController &m_filing;
    FileListPane &m_fileList;
    Prompter &m_prompter;
    ui::StatusBar *m_statusBar = nullptr;
    SaveDialog m_saveDialog;
    FileOpener m_fileOpener;
    PdfJob *m_job = nullptr;
    QPointer<TFeedBack> m_feedBack;
    QString m_target;
    int m_rememberedRow = -1;
    bool m_searchable = false;
};

} // namespace vellix::scan
