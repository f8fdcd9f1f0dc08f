#pragma once

#include "platform/scankit/ScanTypes.h"
#include "scan/ScanRunController.h"

#include <QFrame>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vellix {
class Prompter;
namespace ui {
class StatusBar;
}
} // namespace vellix

namespace vellix::scan {

class BatchController;

/// The scanner panel at the top of the "&Scans" tab: the scanner box and its capabilities,
/// the folder box, Scan, and Stop with Esc while a run goes. Bound to the ScanRunController;
/// it reads the current batch's folder from the BatchController.
class ScannerPane : public QFrame
{
    Q_OBJECT
public:
    using FolderDialogRunner = std::function<QString(QWidget *parent, const QString &start)>;
    using DeviceChooser = std::function<QString(
        QWidget *parent, const QList<scankit::ScannerDeviceInfo> &devices, const QString &current)>;

    ScannerPane(ScanRunController &scanner, const BatchController &batches, Prompter &prompter,
        const QString &programFolder, ui::StatusBar *statusBar, QWidget *parent);
    ~ScannerPane() override;

    void setFolderDialog(FolderDialogRunner runner) { m_folderDialog = std::move(runner); }
    void setDeviceChooser(DeviceChooser chooser) { m_deviceChooser = std::move(chooser); }

    /// The settings read at opening: the saved scanner, the resolution and the folder box.
    void setOpening(const QString &savedScanner, int resolution, const QString &tiffRoot);
    /// The scanner list at the first showing, with the default scanner's capabilities, both
    /// read off the window's thread; firstListingDone follows when their answers are in.
    void readScannerList();
    /// Then the saved scanner wins over the listed default; one no longer listed leaves the box
    /// empty. Its capabilities are read when the user next closes the drop-down.
    void selectSavedScanner(int resolution);
    /// The scanner list or capabilities are being read; Scan and Default wait for them.
    bool isProbing() const { return m_scanner.isProbing(); }

    /// The enabling rules' part here: whether Scan may run, and the batch's own folder for the
    /// folder box (empty: the box keeps what it shows).
    void applyEnabling(bool scanAllowed, const QString &ownFolder);
    /// The folder box shows the batch folder (the "&Scans" tab coming up).
    void showBatchFolder(const QString &folder);
    /// While a run goes only Stop is live, and has the focus.
    void setRunning(bool running);
    /// Stop or Esc: the run ends once the pages already scanned are written.
    void stop();
    /// The window has closed: no dialog opens any more.
    void windowClosed() { m_closed = true; }

    /// `ScannerName`: the scanner of the last capability reading.
    const QString &scannerName() const { return m_scannerName; }
    QString scannerText() const;
    QString paperSizeText() const;

signals:
    /// The first showing's scanner list and capabilities are in (or could not be read).
    void firstListingDone();
    /// Scan was pressed; the message pane shows before anything is asked.
    void scanPressed();
    /// The run has started; it ends with the controller's runFinished.
    void scanStarted();
    /// Scan ended before the scanner was touched (declined, or a check refused it).
    void scanNotStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class WaitCursor;

    void buildPanel();
    bool startListing(const QString &savedChoice, bool forChoice);
    void onScannersListed(const ScannerListing &listing);
    void chooseScanner(const ScannerListing &listing);
    void endFirstListing();
    void cbScannerCloseUp();
    void readCapabilities();
    void onCapabilitiesRead(const ScannerPanel &panel);
    void applyScannerPanel(const ScannerPanel &panel);
    void applyScanEnabled();
    void bDefaultScannerClick();
    void dbEditFolderEnter();
    void bScanClick();
    void setStatus(const QString &text);

    ScanRunController &m_scanner;
    const BatchController &m_batches;
    Prompter &m_prompter;
    QString m_programFolder;
    ui::StatusBar *m_statusBar = nullptr;
    FolderDialogRunner m_folderDialog;
    DeviceChooser m_deviceChooser;

    QWidget *m_inputs = nullptr; // everything but Stop
    QComboBox *m_scannerBox = nullptr; // `cbScanner`
    QPushButton *m_default = nullptr; // `bDefaultScanner`
    QLineEdit *m_folder = nullptr; // `dbEditFolder`
    QCheckBox *m_duplex = nullptr; // `cbDuplex`
    QCheckBox *m_feeder = nullptr; // `cbAdf`
    QComboBox *m_resolution = nullptr; // `cbResolution`
    QComboBox *m_paperSize = nullptr; // `cBoxPaperSize`
    QPushButton *m_scan = nullptr; // `bScan`
    QPushButton *m_stop = nullptr; // `bStop`

    QString m_savedScanner; // [Scanner] Scanner
    QString m_scannerName; // `ScannerName`
    bool m_scannerChanged = false; // `ScannerChanged`
    bool m_scannerFailed = false; // the last capability reading could not reach the scanner
    bool m_scanAllowed = false; // the enabling rules allow Scan on the current batch
    bool m_firstListing = false; // the first showing waits for the list and capabilities
    bool m_listForChoice = false; // the list being read is for Default's choice
    std::unique_ptr<WaitCursor> m_waitCursor; // while the scanner list is read
    bool m_closed = false;
};

} // namespace vellix::scan
