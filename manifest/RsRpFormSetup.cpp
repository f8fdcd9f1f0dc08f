/*
 * Builds the output dialog that asks where the manifest goes (printer, preview or PDF file) and
 * wraps the system's printers behind PrinterDevice. The constructor lays out the controls,
 * FormCreate sets the copy boxes, the copy panel and the PDF folder, and FormShow fills the
 * printer label, default destination and file name; they run in that order because each step sets
 * widgets the one before made. Switching destination or typing a name reapplies the enable rules,
 * and accept checks the file path, keeps the dialog open when the folder is unusable and otherwise
 * stores an OutputChoice for choice().
 */
#include "manifest/RsRpFormSetup.h"

#include "common/Utils.h"
#include "manifest/ManifestTexts.h"
#include "platform/ui/Prompter.h"
#include "ui/DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

namespace {

// The only item the format box ever holds; the box stays disabled.
const QString kPdfFormat = u"Adobe Acrobat (PDF)"_s;
// Appended by accept to a file name that has no dot.
const QString kPdfExtension = u".pdf"_s;

// Owns one QPrinter for its lifetime, so a printer picked in setup() is the one current() names
// and print() uses.
class SystemPrinters : public PrinterDevice
{
public:
    SystemPrinters()
        : m_printer(chosenAtStart(), QPrinter::HighResolution)
    { }

    QList<PrinterEntry> printers() const override
    {
        QList<PrinterEntry> found;
        for (const QPrinterInfo &info : QPrinterInfo::availablePrinters())
            found.append({info.printerName(), info.location()});
        return found;
    }
    PrinterEntry current() const override
    {
        // The location is looked up by name on each call, so it follows a printer changed in
        // setup(); it fills the entry's port field.
        const QPrinterInfo info = QPrinterInfo::printerInfo(m_printer.printerName());
        return {m_printer.printerName(), info.location()};
    }
    void setup(QWidget *parent) override
    {
        QPrintDialog dialog(&m_printer, parent);
        dialog.exec();
    }
    Result<> print(const QString &title, const report::DrawJob &draw,
        const report::PrintOptions &options) override
    {
        return report::printJob(m_printer, title, draw, options);
    }

private:
    // Without a default printer the first one is taken, as the label must name one.
    static QPrinterInfo chosenAtStart()
    {
        const QPrinterInfo byDefault = QPrinterInfo::defaultPrinter();
        // With no printers at all, value(0) gives a null QPrinterInfo.
        return byDefault.isNull() ? QPrinterInfo::availablePrinters().value(0) : byDefault;
    }

    QPrinter m_printer;
};

QString browseWithSaveDialog(QWidget *parent, const QString &folder, const QString &name)
{
    QFileDialog dialog(parent, QString(), folder, u"Adobe Acrobat (*.pdf)"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix gets .pdf from the dialog.
    dialog.setDefaultSuffix(u"pdf"_s);
    dialog.selectFile(name);
    // Cancel, or an accepted dialog with nothing selected, gives an empty string, which the caller
    // treats as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// Sets the object name used to find the control and the name a screen reader announces, and
// returns the widget so creation and naming fit in one assignment.
template<typename W>
W *named(W *widget, const char *name, const QString &accessible)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessible);
    return widget;
}

} // namespace

std::unique_ptr<PrinterDevice> systemPrinters()
{
    return std::make_unique<SystemPrinters>();
}

TRsRPSetupForm::TRsRPSetupForm(
    const OutputSetup &setup, PrinterDevice &printers, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_setup(setup)
    , m_printers(printers)
    , m_prompter(prompter)
    , m_browse(browseWithSaveDialog)
{
    setObjectName(u"RsRPSetupForm"_s);
    setWindowTitle(texts::outputOptions());
    setSizeGripEnabled(false);
    // Controls first: FormCreate and FormShow set widgets that only buildControls creates.
    buildControls();
    FormCreate();
    FormShow();
}

void TRsRPSetupForm::buildControls()
{
    auto *GroupBox1
        = named(new QGroupBox(u"Selected Printer"_s, this), "GroupBox1", u"Selected Printer"_s);
    PrinterLabel = named(new QLabel(u"(none)"_s, GroupBox1), "PrinterLabel", u"Printer"_s);
    (new QVBoxLayout(GroupBox1))->addWidget(PrinterLabel);

    auto *DestGB
        = named(new QGroupBox(u"Report Destination"_s, this), "DestGB", u"Report Destination"_s);
    PrinterRB = named(new QRadioButton(u"&Printer"_s, DestGB), "PrinterRB", u"Printer"_s);
    PreviewRB = named(new QRadioButton(u"Pre&view"_s, DestGB), "PreviewRB", u"Preview"_s);
    FileRB = named(new QRadioButton(u"&File"_s, DestGB), "FileRB", u"File"_s);
    editFileName = named(new QLineEdit(DestGB), "editFileName", u"File name"_s);
    FileNameSB = named(new QPushButton(u"..."_s, DestGB), "FileNameSB", u"Browse"_s);
    auto *formatLabel = new QLabel(u"Format:"_s, DestGB);
    cboxFormat = named(new QComboBox(DestGB), "cboxFormat", u"Format"_s);
    formatLabel->setBuddy(cboxFormat);
    auto *dest = new QGridLayout(DestGB);
    dest->addWidget(PrinterRB, 0, 0, 1, 3);
    dest->addWidget(PreviewRB, 1, 0, 1, 3);
    dest->addWidget(FileRB, 2, 0);
    dest->addWidget(editFileName, 2, 1);
    dest->addWidget(FileNameSB, 2, 2);
    dest->addWidget(formatLabel, 3, 0);
    dest->addWidget(cboxFormat, 3, 1, 1, 2);
    editFileName->setMinimumWidth(320);

    GroupBox2 = named(new QGroupBox(u"Options"_s, this), "GroupBox2", u"Options"_s);
    auto *CopiesLabel = new QLabel(u"&Copies"_s, GroupBox2);
    CopiesED = named(new QLineEdit(GroupBox2), "CopiesED", u"Copies"_s);
    CopiesLabel->setBuddy(CopiesED);
    CollateCK = named(new QCheckBox(u"C&ollate"_s, GroupBox2), "CollateCK", u"Collate"_s);
    DuplexCK = named(new QCheckBox(u"&Duplex"_s, GroupBox2), "DuplexCK", u"Duplex"_s);
    auto *options = new QHBoxLayout(GroupBox2);
    for (QWidget *w : {static_cast<QWidget *>(CopiesLabel), static_cast<QWidget *>(CopiesED),
             static_cast<QWidget *>(CollateCK), static_cast<QWidget *>(DuplexCK)})
        options->addWidget(w);
    // The options group stays hidden, yet accept still reads copies, collate and duplex from it:
    // copies as FormShow filled it, collate and duplex unchecked.
    GroupBox2->hide();

    bbtnOK = named(new QPushButton(u"   OK   "_s, this), "bbtnOK", u"OK"_s);
    bbtnOK->setDefault(true);
    CancelBB = named(new QPushButton(u"Cancel"_s, this), "CancelBB", u"Cancel"_s);
    SetupBB = named(new QPushButton(u"&Setup"_s, this), "SetupBB", u"Setup"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbtnOK);
    buttons->addWidget(CancelBB);
    buttons->addWidget(SetupBB);

    auto *top = new QHBoxLayout;
    top->addWidget(GroupBox1, 1);
    top->addWidget(buildCopiesPanel());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DestGB);
    layout->addWidget(GroupBox2);
    layout->addLayout(buttons);
    // The dialog's size follows the layout, so showing or hiding the copies panel resizes it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bbtnOK, &QPushButton::clicked, this, &TRsRPSetupForm::accept);
    connect(CancelBB, &QPushButton::clicked, this, &TRsRPSetupForm::reject);
    connect(SetupBB, &QPushButton::clicked, this, &TRsRPSetupForm::SetupBBClick);
    connect(FileNameSB, &QPushButton::clicked, this, &TRsRPSetupForm::FileNameSBClick);
    for (QRadioButton *rb : {PrinterRB, PreviewRB, FileRB})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            // toggled fires for the button turning off as well as the one turning on; acting only
            // on the latter runs destinationChanged once per switch.
            if (on)
                destinationChanged();
        });
    // OK follows the typed file name at every keystroke.
    connect(editFileName, &QLineEdit::textChanged, this, &TRsRPSetupForm::updateOk);
}

QWidget *TRsRPSetupForm::buildCopiesPanel()
{
    Panel1 = named(new QWidget(this), "Panel1", u"Print Copies"_s);
    // The grey shows only because the panel fills its own background from its palette.
    Panel1->setAutoFillBackground(true);
    QPalette grey = Panel1->palette();
    grey.setColor(QPalette::Window, Qt::lightGray);
    Panel1->setPalette(grey);
    auto *title = new QLabel(u"Print Copies"_s, Panel1);
    title->setAlignment(Qt::AlignCenter);
    ui::paintBackground(title, ui::titleRed(), Qt::white);
    ui::makeBold(title);
    cbShipping = named(new QCheckBox(u"Shipping"_s, Panel1), "cbShipping", u"Shipping"_s);
    cbOffice = named(new QCheckBox(u"Office"_s, Panel1), "cbOffice", u"Office"_s);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The red bar runs from edge to edge of the panel it heads; the boxes keep their margins.
    auto *layout = new QVBoxLayout(Panel1);
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(0, 0, 0, margins.bottom());
    layout->addWidget(title);
    auto *boxes = new QVBoxLayout;
    boxes->setContentsMargins(margins.left(), 0, margins.right(), 0);
    boxes->addWidget(cbShipping);
    boxes->addWidget(cbOffice);
    layout->addLayout(boxes);
    return Panel1;
}

void TRsRPSetupForm::FormCreate()
{
    editFileName->setEnabled(false);
    FileNameSB->setEnabled(false);
    cbShipping->setChecked(true);
    cbOffice->setChecked(true);
    // Outside finalizing the panel is hidden, but both boxes stay checked, so accept reports both
    // copies.
    Panel1->setVisible(m_setup.ManifestFinalizing);
    // When the folder cannot be made the dialog opens all the same; OK tells the user.
    QDir().mkpath(pdfFolder());
}

void TRsRPSetupForm::FormShow()
{
    cboxFormat->clear();
    cboxFormat->addItem(kPdfFormat);
    refreshPrinterLabel();
    if (!hasPrinter()) {
        // A PDF file needs no printer.
        PrinterRB->setEnabled(false);
        // Without printers, Preview is chosen whatever the default destination says.
        PreviewRB->setChecked(true);
    } else {
        QRadioButton *byDefault[] = {PrinterRB, PreviewRB, FileRB};
        // The default destination's value picks a button by position: 0 Printer, 1 Preview, 2
        // File.
        byDefault[int(m_setup.defaultDestination)]->setChecked(true);
    }
    CopiesED->setText(QString::number(m_setup.copies));
    SetupBB->setEnabled(hasPrinter());
    cboxFormat->setCurrentIndex(0);
    // With ProgramFolder /opt/app and ManifestPdfName C12M0007.pdf the field starts as
    // /opt/app/pdf/C12M0007.pdf.
    editFileName->setText(QDir(pdfFolder()).filePath(m_setup.ManifestPdfName));
    cboxFormat->setEnabled(false);
    // Reapplies the enable rules even when checking a button fired no toggled signal.
    destinationChanged();
}

bool TRsRPSetupForm::hasPrinter() const
{
    return !m_printers.printers().isEmpty();
}

QString TRsRPSetupForm::pdfFolder() const
{
    return QDir(m_setup.ProgramFolder).filePath(u"pdf"_s);
}

void TRsRPSetupForm::refreshPrinterLabel()
{
    const PrinterEntry printer = hasPrinter() ? m_printers.current() : PrinterEntry {};
    // Example: a printer named Laser whose port is Room 2 reads "Laser on Room 2"; an empty port
    // shows the name alone.
    const QString text = !hasPrinter() ? texts::noPrinters()
        : printer.port.isEmpty()       ? printer.name
                                       : u"%1 on %2"_s.arg(printer.name, printer.port);
    PrinterLabel->setText(text);
    // Its accessible name is "Printer": the text itself reaches a screen reader this way.
    PrinterLabel->setAccessibleDescription(text);
}

void TRsRPSetupForm::destinationChanged()
{
    const bool file = FileRB->isChecked();
    editFileName->setEnabled(file);
    FileNameSB->setEnabled(file);
    cboxFormat->setEnabled(false);
    // Setup applies to Printer and Preview, and only when a printer exists.
    SetupBB->setEnabled(!file && hasPrinter());
    updateOk();
}

void TRsRPSetupForm::updateOk()
{
    // Only the File destination needs a name, and a name of spaces alone still disables OK.
    bbtnOK->setEnabled(!FileRB->isChecked() || !editFileName->text().trimmed().isEmpty());
}

void TRsRPSetupForm::FileNameSBClick()
{
    const QString chosen = m_browse(this, pdfFolder(), m_setup.ManifestPdfName);
    // A cancelled browse leaves the typed name as it was.
    if (chosen.isEmpty())
        return;
    // The path keeps its case: folders and files on Linux differ by it.
    editFileName->setText(chosen);
    cboxFormat->setCurrentIndex(0);
}

void TRsRPSetupForm::SetupBBClick()
{
    m_printers.setup(this);
    // The setup dialog can change the printer, so the label is read again.
    refreshPrinterLabel();
}

void TRsRPSetupForm::accept()
{
    OutputChoice choice;
    choice.PrintShippingCopy = cbShipping->isChecked();
    choice.PrintOfficeCopy = cbOffice->isChecked();
    if (PrinterRB->isChecked())
        choice.destination = Destination::Printer;
    else if (PreviewRB->isChecked())
        choice.destination = Destination::Preview;
    else {
        choice.destination = Destination::File;
        QString name = editFileName->text().trimmed();
        // Returning without QDialog::accept keeps the dialog open, here and for an unusable folder
        // below.
        if (name.isEmpty())
            return;
        // A name typed without a folder goes where the default one does.
        name = QDir(pdfFolder()).absoluteFilePath(name);
        // Only the file's own name decides: a "." in a folder name is no extension.
        if (!QFileInfo(name).fileName().contains(u'.'))
            name += kPdfExtension;
        // Traced: "report" with program folder /opt/app becomes /opt/app/pdf/report, then
        // /opt/app/pdf/report.pdf; an absolute path keeps its folder and gains the extension only
        // when its file name has no dot.
        const QString folder = QFileInfo(name).absolutePath();
        if (!QFileInfo(folder).isDir() || DriveIsReadOnly(folder)) {
            m_prompter.warning(texts::outputFolderUnusable(QDir::toNativeSeparators(folder)));
            return;
        }
        choice.fileName = name;
    }
    bool number = false;
    const int copies = CopiesED->text().trimmed().toInt(&number);
    // Only a positive whole number counts: "3" gives 3, while "0", "-2" or "abc" fall back to the
    // setup's copies.
    choice.copies = number && copies > 0 ? copies : m_setup.copies;
    choice.collate = CollateCK->isChecked();
    choice.duplex = DuplexCK->isChecked();
    // Stored before the dialog closes, so choice() holds it once exec() returns Accepted.
    m_choice = choice;
    QDialog::accept();
}

} // namespace vellix::manifest
