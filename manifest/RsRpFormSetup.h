#pragma once

#include "common/Result.h"
#include "platform/report/ReportOutput.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vellix {
class Prompter;
}

namespace vellix::manifest {

enum class Destination { Printer, Preview, File };

/// One installed printer as the output dialog names it.
struct PrinterEntry
{
    QString name;
    QString port; ///< may be empty
};

/// The printers the output dialog offers and the device a job goes to.
class PrinterDevice
{
public:
    virtual ~PrinterDevice() = default;
    /// The installed printers; empty when there is none.
    virtual QList<PrinterEntry> printers() const = 0;
    /// The printer a job goes to (meaningful only when there are printers).
    virtual PrinterEntry current() const = 0;
    /// The printer's own setup dialog; it may change the current printer.
    virtual void setup(QWidget *parent) = 0;
    /// Draws a job on the current printer with the job's copies, collation and sides.
    virtual Result<> print(
        const QString &title, const report::DrawJob &draw, const report::PrintOptions &options)
        = 0;
};

/// The system's printers (CUPS through Qt); the location stands for the port.
std::unique_ptr<PrinterDevice> systemPrinters();

/// What the report hands the output dialog.
struct OutputSetup
{
    QString ProgramFolder;
    QString ManifestPdfName;
    bool ManifestFinalizing = false;
    Destination defaultDestination = Destination::Preview;
    int copies = 1;
};

/// What the output dialog leaves when it closes with OK.
struct OutputChoice
{
    Destination destination = Destination::Preview;
    QString fileName; ///< file destination only: the whole path as chosen
    int copies = 1;
    bool collate = false;
    bool duplex = false;
    bool PrintShippingCopy = true;
    bool PrintOfficeCopy = true;
};

/// The output dialog ("Output Options"): printer, preview or a PDF file under the program
/// folder's "pdf" folder and, while finalizing, the copies.
class TRsRPSetupForm : public QDialog
{
    Q_OBJECT
public:
    /// The save dialog: the chosen path, or empty when the user cancelled.
    using BrowseForFile
        = std::function<QString(QWidget *parent, const QString &folder, const QString &name)>;

    TRsRPSetupForm(const OutputSetup &setup, PrinterDevice &printers, Prompter &prompter,
        QWidget *parent = nullptr);

    /// Replaces the save dialog (tests).
    void setBrowseForFile(BrowseForFile browse) { m_browse = std::move(browse); }
    /// Valid after the dialog closed with OK.
    const OutputChoice &choice() const { return m_choice; }

    void accept() override;

private:
    void buildControls();
    QWidget *buildCopiesPanel();
    void FormCreate();
    void FormShow();
    void refreshPrinterLabel();
    void destinationChanged();
    void updateOk();
    void FileNameSBClick();
    void SetupBBClick();
    bool hasPrinter() const;
    QString pdfFolder() const;

    OutputSetup m_setup;
    PrinterDevice &m_printers;
    Prompter &m_prompter;
    BrowseForFile m_browse;
    OutputChoice m_choice;

    QLabel *PrinterLabel = nullptr;
    QRadioButton *PrinterRB = nullptr;
    QRadioButton *PreviewRB = nullptr;
    QRadioButton *FileRB = nullptr;
    QLineEdit *editFileName = nullptr;
    QPushButton *FileNameSB = nullptr;
    QComboBox *cboxFormat = nullptr;
    QWidget *Panel1 = nullptr;
    QCheckBox *cbShipping = nullptr;
    QCheckBox *cbOffice = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLineEdit *CopiesED = nullptr;
    QCheckBox *CollateCK = nullptr;
    QCheckBox *DuplexCK = nullptr;
    QPushButton *bbtnOK = nullptr;
    QPushButton *CancelBB = nullptr;
    QPushButton *SetupBB = nullptr;
};

} // namespace vellix::manifest
