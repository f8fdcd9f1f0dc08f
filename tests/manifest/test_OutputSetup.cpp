// The manifest's output dialog, offscreen.

#include "manifest/RsRpFormSetup.h"

#include "tests/support/ScriptedPrompter.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::manifest;

namespace {

class FakePrinters : public PrinterDevice
{
public:
    QList<PrinterEntry> installed;
    int currentIndex = 0;
    int setups = 0;

    QList<PrinterEntry> printers() const override { return installed; }
    PrinterEntry current() const override { return installed.value(currentIndex); }
    void setup(QWidget *) override
    {
        ++setups;
        currentIndex = int(installed.size()) - 1; // the user picks the last one
    }
    Result<> print(const QString &, const report::DrawJob &, const report::PrintOptions &) override
    {
        return Result<>::failure(u"not a printer"_s);
    }
};

template<typename W>
W &child(const QWidget &form, const char *name)
{
    W *w = form.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        throw std::runtime_error(std::string("no control ") + name);
    return *w;
}

class OutputSetupTest : public ::testing::Test
{
protected:
    QTemporaryDir home;
    FakePrinters printers;
    ScriptedPrompter prompter;

    OutputSetup setup(bool finalizing = false) const
    {
        OutputSetup s;
        s.ProgramFolder = home.path();
        s.ManifestPdfName = u"C10025M0007.pdf"_s;
        s.ManifestFinalizing = finalizing;
        return s;
    }
    QString pdfFolder() const { return home.filePath(u"pdf"_s); }
};

} // namespace

TEST_F(OutputSetupTest, WithoutPrinterPreviewIsChosenAndFileStaysOpen)
{
    TRsRPSetupForm form(setup(), printers, prompter);
    EXPECT_EQ(form.windowTitle(), u"Output Options"_s);
    // The pdf folder exists right after construction, before any button is pressed, so the default
    // file name below points at a real folder.
    EXPECT_TRUE(QFileInfo(pdfFolder()).isDir()); // made at creation
    EXPECT_EQ(child<QLabel>(form, "PrinterLabel").text(), u"No printers installed!"_s);
    EXPECT_FALSE(child<QRadioButton>(form, "PrinterRB").isEnabled());
    EXPECT_TRUE(child<QRadioButton>(form, "PreviewRB").isChecked());
    EXPECT_TRUE(child<QRadioButton>(form, "FileRB").isEnabled()); // a PDF needs no printer
    EXPECT_FALSE(child<QPushButton>(form, "SetupBB").isEnabled());
    // Without finalizing, Panel1 and GroupBox2 are hidden. isVisibleTo measures against the form,
    // so the check works without showing the dialog.
    EXPECT_FALSE(child<QWidget>(form, "Panel1").isVisibleTo(&form));
    EXPECT_FALSE(child<QGroupBox>(form, "GroupBox2").isVisibleTo(&form));
    auto &name = child<QLineEdit>(form, "editFileName");
    // The default file name is the manifest PDF name inside the pdf folder under the program
    // folder.
    EXPECT_EQ(name.text(), QDir(pdfFolder()).filePath(u"C10025M0007.pdf"_s));
    EXPECT_FALSE(name.isEnabled());
    auto &format = child<QComboBox>(form, "cboxFormat");
    // PDF is the only format on offer, and the combo stays disabled, so the user cannot change it.
    EXPECT_EQ(format.count(), 1);
    EXPECT_EQ(format.currentText(), u"Adobe Acrobat (PDF)"_s);
    EXPECT_FALSE(format.isEnabled());

    // Choosing File enables the name box and the browse button. Printer setup stays disabled
    // because the printer list is empty.
    child<QRadioButton>(form, "FileRB").click();
    EXPECT_TRUE(name.isEnabled());
    EXPECT_TRUE(child<QPushButton>(form, "FileNameSB").isEnabled());
    EXPECT_FALSE(child<QPushButton>(form, "SetupBB").isEnabled());
    auto &ok = child<QPushButton>(form, "bbtnOK");
    // OK is refused for an empty name and for one made only of spaces, so the name is trimmed
    // before the blank check.
    for (const QString &blank : {u""_s, u"   "_s}) {
        name.setText(blank);
        EXPECT_FALSE(ok.isEnabled()) << '"' << qPrintable(blank) << '"';
    }
    name.setText(u"x"_s);
    EXPECT_TRUE(ok.isEnabled());
    // The name is left empty and Preview is chosen again. OK comes back, because the blank-name
    // rule applies only while File is selected.
    name.clear();
    child<QRadioButton>(form, "PreviewRB").click();
    EXPECT_TRUE(ok.isEnabled());
    EXPECT_FALSE(name.isEnabled());
    ok.click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.choice().destination, Destination::Preview);
    // A Preview result carries no file name, even though the box held a default path earlier.
    EXPECT_TRUE(form.choice().fileName.isEmpty());
}

// With two printers, the label shows the current one by name alone when it has no port. Once setup
// moves to the entry that has a port, the label reads "name on port".
TEST_F(OutputSetupTest, PrinterLabelNamesThePortWhenThereIsOne)
{
    printers.installed = {{u"Office Laser"_s, {}}, {u"Label Jet"_s, u"usb://Jet/1"_s}};
    TRsRPSetupForm form(setup(), printers, prompter);
    auto &label = child<QLabel>(form, "PrinterLabel");
    EXPECT_EQ(label.text(), u"Office Laser"_s);
    EXPECT_TRUE(child<QRadioButton>(form, "PrinterRB").isEnabled());
    // Preview stays the default choice even when a printer is available.
    EXPECT_TRUE(child<QRadioButton>(form, "PreviewRB").isChecked());
    // FakePrinters::setup moves currentIndex to the last entry, so the label must be refreshed
    // after the setup call returns.
    child<QPushButton>(form, "SetupBB").click();
    EXPECT_EQ(printers.setups, 1);
    EXPECT_EQ(label.text(), u"Label Jet on usb://Jet/1"_s);
    child<QRadioButton>(form, "PrinterRB").click();
    child<QPushButton>(form, "bbtnOK").click();
    EXPECT_EQ(form.choice().destination, Destination::Printer);
}

// Each case builds a fresh dialog and types one name. A bare name goes into the pdf folder with
// .pdf appended. A path without an extension gets .pdf. Surrounding spaces are trimmed, and an
// extension in any letter case, even .txt, is kept. A dot in a folder name does not count as an
// extension.
TEST_F(OutputSetupTest, FileNamesGetPdfOnlyWithoutAnExtensionOfTheirOwn)
{
    ASSERT_TRUE(QDir(home.path()).mkpath(u"Scans.2026/Mixed Case"_s));
    const QString mixed = home.filePath(u"Scans.2026/Mixed Case"_s);
    const struct
    {
        QString typed, written;
    } cases[] = {
        {u"Manifest Seven"_s, QDir(pdfFolder()).filePath(u"Manifest Seven.pdf"_s)},
        {mixed + u"/Report"_s, mixed + u"/Report.pdf"_s},
        {u"  "_s + mixed + u"/Report.PDF  "_s, mixed + u"/Report.PDF"_s},
        {mixed + u"/report.txt"_s, mixed + u"/report.txt"_s},
        {home.filePath(u"Scans.2026/out"_s), home.filePath(u"Scans.2026/out.pdf"_s)},
    };
    for (const auto &c : cases) {
        TRsRPSetupForm form(setup(), printers, prompter);
        child<QRadioButton>(form, "FileRB").click();
        child<QLineEdit>(form, "editFileName").setText(c.typed);
        child<QPushButton>(form, "bbtnOK").click();
        EXPECT_EQ(form.result(), QDialog::Accepted) << qPrintable(c.typed);
        EXPECT_EQ(form.choice().destination, Destination::File);
        EXPECT_EQ(form.choice().fileName, c.written);
    }
    // Every case writes into a folder that exists, so no warning was shown.
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(OutputSetupTest, BrowsedPathKeepsItsCaseAndAnUnusableFolderIsRefusedAtOk)
{
    TRsRPSetupForm form(setup(), printers, prompter);
    const QString chosen = home.filePath(u"Other Folder/Seven.PDF"_s);
    QString askedFolder;
    // The file chooser is replaced by a lambda. It records the folder and name it was offered,
    // joined with '|' so one comparison checks both, and it returns a path whose folder does not
    // exist yet.
    form.setBrowseForFile([&](QWidget *, const QString &folder, const QString &name) {
        askedFolder = folder + u'|' + name;
        return chosen;
    });
    child<QRadioButton>(form, "FileRB").click();
    child<QPushButton>(form, "FileNameSB").click();
    EXPECT_EQ(askedFolder, pdfFolder() + u"|C10025M0007.pdf"_s);
    EXPECT_EQ(child<QLineEdit>(form, "editFileName").text(), chosen);
    // An upper-case .PDF still selects format index 0, and the browsed text is kept exactly as
    // returned.
    EXPECT_EQ(child<QComboBox>(form, "cboxFormat").currentIndex(), 0);

    // "Other Folder" is not there.
    child<QPushButton>(form, "bbtnOK").click();
    // OK with a missing folder leaves the dialog unaccepted. It shows exactly one warning, which
    // names the folder rather than the file.
    EXPECT_NE(form.result(), QDialog::Accepted);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].kind, PromptKind::Warning);
    EXPECT_EQ(prompter.shown()[0].text,
        u"The PDF file cannot be written in the folder %1. Please choose another folder."_s.arg(
            home.filePath(u"Other Folder"_s)));

    // Once the folder exists, the same OK is accepted and returns the browsed path unchanged.
    ASSERT_TRUE(QDir(home.path()).mkdir(u"Other Folder"_s));
    child<QPushButton>(form, "bbtnOK").click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.choice().fileName, chosen);
}

// When finalizing, Panel1 shows both copy boxes ticked. Unticking the office box reaches choice(),
// and copies, collate and duplex keep their defaults of 1, off and off.
TEST_F(OutputSetupTest, CopiesPanelOnlyWhileFinalizing)
{
    TRsRPSetupForm form(setup(true), printers, prompter);
    EXPECT_TRUE(child<QWidget>(form, "Panel1").isVisibleTo(&form));
    auto &shipping = child<QCheckBox>(form, "cbShipping");
    auto &office = child<QCheckBox>(form, "cbOffice");
    EXPECT_TRUE(shipping.isChecked());
    EXPECT_TRUE(office.isChecked());
    office.click();
    child<QPushButton>(form, "bbtnOK").click();
    EXPECT_TRUE(form.choice().PrintShippingCopy);
    EXPECT_FALSE(form.choice().PrintOfficeCopy);
    EXPECT_EQ(form.choice().copies, 1);
    EXPECT_FALSE(form.choice().collate);
    EXPECT_FALSE(form.choice().duplex);
}

// The printer label's text reaches a screen reader, whatever printer it names.
TEST_F(OutputSetupTest, PrinterLabelTextIsOnTheAccessibilityBus)
{
    // Joins the accessible Name and Description with '|', so the contains checks pass whichever
    // one carries the label's text. It gives an empty string when no accessible interface exists.
    const auto spoken = [](QLabel &label) {
        QAccessibleInterface *bus = QAccessible::queryAccessibleInterface(&label);
        return bus ? bus->text(QAccessible::Name) + u'|' + bus->text(QAccessible::Description)
                   : QString();
    };
    TRsRPSetupForm none(setup(), printers, prompter);
    EXPECT_TRUE(spoken(child<QLabel>(none, "PrinterLabel")).contains(u"No printers installed!"_s));

    printers.installed = {{u"Office Laser"_s, {}}, {u"Label Jet"_s, u"usb://Jet/1"_s}};
    TRsRPSetupForm form(setup(), printers, prompter);
    auto &label = child<QLabel>(form, "PrinterLabel");
    EXPECT_TRUE(spoken(label).contains(u"Office Laser"_s));
    // After printer setup changes the label, the accessible text must follow the new text, not the
    // one read at construction.
    child<QPushButton>(form, "SetupBB").click();
    EXPECT_TRUE(spoken(label).contains(u"Label Jet on usb://Jet/1"_s));
}

// The red "Print Copies" bar spans the panel it heads.
TEST_F(OutputSetupTest, PrintCopiesBarSpansItsPanel)
{
    TRsRPSetupForm form(setup(true), printers, prompter);
    // Showing the form and processing events lets the layouts assign real geometry. Before that,
    // the positions checked below are not settled.
    form.show();
    QApplication::processEvents();
    auto &panel = child<QWidget>(form, "Panel1");
    const QLabel *found = nullptr;
    // Scans every label under the panel and keeps the last one whose text matches.
    for (const QLabel *label : panel.findChildren<QLabel *>())
        found = label->text() == u"Print Copies"_s ? label : found;
    ASSERT_NE(found, nullptr);
    const QLabel &bar = *found;
    EXPECT_EQ(bar.geometry().left(), 0);
    // QRect::right() is left + width - 1, so this checks that the bar reaches the panel's right
    // edge.
    EXPECT_EQ(bar.geometry().right(), panel.width() - 1);
    EXPECT_EQ(bar.geometry().top(), 0);
}
