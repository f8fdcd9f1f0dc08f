// The printed manifest drawn to PDF and read back with poppler-utils and zbar-tools.

#include "manifest/ManifestLayout.h"
#include "manifest/ManifestReport.h"
#include "manifest/ReportStatus.h"
#include "platform/report/ReportCanvas.h"
#include "platform/report/ReportOutput.h"
#include "platform/rtf/RichText.h"

#include "tests/manifest/SampleManifest.h"
#include "tests/platform/report/PdfTools.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QDir>
#include <QPrintEngine>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;
using namespace vellix;
using namespace vellix::manifest;

namespace {

// Builds a document row of manifest 7 whose DocNum is 7-<number>, which is the form the cases' row
// and total patterns look for.
ManifestDocRow document(int number, const QString &drawer, int pages)
{
    ManifestDocRow row;
    row.DocumentNumber = number;
    row.FileDrawer = drawer;
    row.FileName = u"Smith"_s;
    row.FileDocument = u"Returns"_s;
    row.Pages = pages;
    row.DocNum = u"7-%1"_s.arg(number);
    return row;
}

// Turns plain text into the stored rich-note format through rtf::writeNote, so test notes are in
// the same format as saved notes.
QString richNote(const QString &text)
{
    QTextDocument note;
    note.setPlainText(text);
    return rtf::writeNote(note);
}

// Black and white at 0.0105: 28 pages make 0.29 and 100 pages 1.05. The third document is
// deleted.
ManifestPrintData manifestSeven()
{
    // Starts from sampleManifest() and replaces its documents. Only the first two count toward
    // totals, because the third is marked deleted.
    ManifestPrintData data = sampleManifest();
    data.documents = {document(1, u"Taxes"_s, 28),
        document(2, u"A drawer name far too wide for its column"_s, 100),
        document(3, u"Gone drawer"_s, 50)};
    data.documents[2].DateDeleted = QDateTime(QDate(2026, 3, 5), QTime(8, 0));
    return data;
}

// The text of every page, laid out as printed.
QStringList pageTexts(const QString &pdf)
{
    // pdfinfo's Pages line gives the count. pdftotext then extracts one page at a time with
    // -layout, so columns keep their horizontal spacing, and writes it to standard output.
    const QString info = QString::fromUtf8(pdftools::run(u"pdfinfo"_s, {pdf}));
    const int pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(info).captured(1).toInt();
    QStringList texts;
    for (int k = 1; k <= pages; ++k)
        texts << QString::fromUtf8(pdftools::run(u"pdftotext"_s,
            {u"-layout"_s, u"-f"_s, QString::number(k), u"-l"_s, QString::number(k), pdf, u"-"_s}));
    return texts;
}

// "<copy label> <page>" from each page foot; empty for a page without one.
QString footOf(const QString &page)
{
    // For example, a foot reading Office Copy Worksheet and then Page 1 gives "Office Copy
    // Worksheet 1". The optional second group is empty for a plain copy, so "Shipping Copy 1" has
    // no extra space.
    static const QRegularExpression foot(
        u"(Shipping Copy|Office Copy)( Worksheet)?\\s+Page (\\d+)"_s);
    const auto m = foot.match(page);
    return m.hasMatch() ? m.captured(1) + m.captured(2) + u' ' + m.captured(3) : QString();
}

struct PrintCase
{
    const char *name;
    // Edits the sample data before drawing; an empty function leaves manifestSeven() as it is.
    std::function<void(ManifestPrintData &)> change;
    // The shipping flag comes first and the office flag second, as the cases use them: {true,
    // false} yields only a Shipping Copy foot.
    CopyChoice copies;
    QStringList feet; ///< page feet in order; "..." stands for further pages of the last copy
    QStringList shown; ///< patterns found in the copies' text
    QStringList absent; ///< patterns found nowhere
    QStringList labels; ///< bar code texts of the label pages
};

} // namespace

TEST(ManifestReport, PrintedCasesReadBackFromPdf)
{
    // 120 lines, so the document note carries the office copy over more than one page.
    QStringList longNote;
    for (int k = 1; k <= 120; ++k)
        longNote << u"NoteLine%1 of the box list"_s.arg(k);
    const QStringList sevenLabels {u"25-7-1E"_s, u"25-7-2E"_s, u"25-7-3E"_s};
    // 28 plus 100 pages, with the deleted document's 50 left out, and 0.29 plus 1.05 gives 1.34.
    const QString total = u"Manifest Total\\s+128\\s+1\\.34"_s;
    const PrintCase cases[] = {
        {"both copies", {}, {true, true}, {u"Shipping Copy 1"_s, u"Office Copy 1"_s},
            {u"Shipping Manifest - # 7"_s, u"Taxes\\s+Smith\\s+Returns\\s+7-1\\s+28\\s+0\\.29"_s,
                u"A drawer name[^\\n]*\\.\\.\\s+Smith"_s, u"7-2\\s+100\\s+1\\.05"_s, total,
                u"Created:\\s+03/04/2026 9:05 am"_s, u"Return Docs:\\s+Yes"_s,
                u"Payment Information\\s"_s, u"10025 - 7 \\(2 of 3\\)"_s},
            {u"Gone drawer"_s, u"Worksheet"_s, u"far too wide for its column"_s, u"Free Offer"_s},
            sevenLabels},
        {"shipping box only", {}, {true, false}, {u"Shipping Copy 1"_s}, {total}, {u"Office"_s},
            sevenLabels},
        {"worksheet of customer 9990",
            [](ManifestPrintData &d) {
                // Not finalizing turns the office copy into a worksheet with an empty Completed
                // line, and no Shipping Copy page is expected although both flags are set. With
                // one package only the one listed label is expected.
                d.CompletedText.clear();
                d.ManifestFinalizing = false;
                d.header.CustomerId = 9990;
                d.header.ShippingPackages = 1;
            },
            {true, true}, {u"Office Copy Worksheet 1"_s},
            {u"\\(Worksheet\\)"_s, u"Completed:\\s+Return Docs:"_s, total}, {u"Shipping Copy"_s},
            {u"-10-7-1E"_s}},
        {"free offer", [](ManifestPrintData &d) { d.header.FreeOffer = true; }, {true, true},
            {u"Shipping Copy 1"_s, u"Office Copy 1"_s},
            {u"7-1\\s+28\\s+n/a"_s, u"Manifest Total\\s+128\\s+n/a"_s,
                u"Payment Information - n/a \\(Free Offer\\)"_s, u"Free Offer:\\s+Yes"_s},
            {u"0\\.29"_s, u"1\\.34"_s}, sevenLabels},
        {"pages to be determined, no boxes",
            [](ManifestPrintData &d) {
                // Zero and negative page counts both print as * TBD priced 0.00, and with no
                // packages no label page is expected.
                d.documents[0].Pages = 0;
                d.documents[1].Pages = -3;
                d.header.ShippingPackages = 0;
            },
            {false, true}, {u"Office Copy 1"_s},
            {u"7-1\\s+\\* TBD\\s+0\\.00"_s, u"7-2\\s+\\* TBD\\s+0\\.00"_s,
                u"Manifest Total \\(\\*TBD = To Be Determined\\)\\s+0\\.00\\s+0\\.00"_s},
            {u"Shipping Labels"_s}, {}},
        {"all documents deleted",
            [](ManifestPrintData &d) {
                // With every document deleted, the column heads still print but the total line
                // does not.
                for (auto &row : d.documents)
                    row.DateDeleted = QDateTime(QDate(2026, 3, 5), QTime(8, 0));
            },
            {true, true}, {u"Shipping Copy 1"_s, u"Office Copy 1"_s},
            {u"File Drawer\\s+File Name"_s}, {u"Manifest Total"_s, u"Taxes"_s}, sevenLabels},
        {"no copy box: labels alone", {}, {false, false}, {}, {}, {u"Manifest Total"_s},
            sevenLabels},
        {"notes longer than a page",
            [&](ManifestPrintData &d) {
                // Only the office copy is expected, running over several pages numbered on, and
                // the header note must still appear.
                d.ManifestFinalizing = false;
                d.header.Comment = richNote(u"HeaderNote once per copy"_s);
                d.documents[0].Comment = richNote(longNote.join(u'\n'));
            },
            {true, true}, {u"Office Copy 1"_s, u"Office Copy 2"_s, u"..."_s},
            {u"HeaderNote once per copy"_s, total}, {}, sevenLabels},
    };
    // One directory for all cases; each case writes its own file named after the case.
    QTemporaryDir dir;
    for (const PrintCase &c : cases) {
        SCOPED_TRACE(c.name);
        ManifestPrintData data = manifestSeven();
        if (c.change)
            c.change(data);
        const QString pdf = dir.filePath(u"%1.pdf"_s).arg(QString::fromLatin1(c.name));
        const auto written = report::writePdf(pdf, u"Shipping Manifest"_s,
            [&](report::ReportCanvas &canvas) { return drawManifest(canvas, data, c.copies); });
        ASSERT_TRUE(written.ok()) << qPrintable(written.text);
        const QString info = QString::fromUtf8(pdftools::run(u"pdfinfo"_s, {pdf}));
        // Every case must print on letter-size pages with no rotation.
        EXPECT_TRUE(info.contains(u"612 x 792 pts (letter)"_s)) << qPrintable(info);
        EXPECT_TRUE(info.contains(QRegularExpression(u"Page rot:\\s+0\\n"_s)));

        const QStringList pages = pageTexts(pdf);
        QStringList feet, labels;
        // A page with a copy foot is counted as a copy page. Any other page is taken as a label
        // page: it must carry the labels heading, and it is rendered at 150 dpi and scanned for
        // bar codes, with the image written beside the PDF.
        for (int k = 0; k < pages.size(); ++k) {
            const QString foot = footOf(pages[k]);
            if (!foot.isEmpty()) {
                feet << foot;
                continue;
            }
            EXPECT_TRUE(pages[k].contains(u"Shipping Labels - Manifest # 7"_s)) << k;
            pdftools::render(pdf, 150, k + 1);
            labels += pdftools::decode(pdf + u".r150.pgm"_s);
        }
        if (c.feet.endsWith(u"..."_s)) {
            // A long note: more pages of the one copy, numbered on.
            ASSERT_GE(feet.size(), c.feet.size() - 1);
            // Every foot found must be numbered on from 1 without a gap.
            for (int k = 0; k < feet.size(); ++k)
                EXPECT_EQ(feet[k], u"Office Copy %1"_s.arg(k + 1));
        } else
            EXPECT_EQ(feet, c.feet);
        // Sorted, so the order in which the decoder reports codes does not matter.
        labels.sort();
        EXPECT_EQ(labels, c.labels);
        // Patterns are matched against all pages joined, so a pattern may fall on any page of any
        // copy.
        for (const QString &pattern : c.shown)
            EXPECT_TRUE(pages.join(u'\n').contains(QRegularExpression(pattern)))
                << qPrintable(pattern);
        for (const QString &pattern : c.absent)
            EXPECT_FALSE(pages.join(u'\n').contains(QRegularExpression(pattern)))
                << qPrintable(pattern);
    }
}

TEST(ManifestReport, LongNotesPrintEveryLineOnceAboveThePageFoot)
{
    QStringList lines;
    for (int k = 1; k <= 150; ++k)
        lines << u"NoteLine%1"_s.arg(k);
    ManifestPrintData data = manifestSeven();
    data.header.Comment = richNote(u"HeadNote "_s + QStringList(lines.mid(0, 90)).join(u'\n'));
    data.documents[1].Comment = richNote(lines.join(u'\n'));
    QTemporaryDir dir;
    // Setting KEEP_PDF writes the file to that path in place of the temporary directory, so it
    // outlives the test.
    const QString pdf = qEnvironmentVariable("KEEP_PDF", dir.filePath(u"notes.pdf"_s));
    int pagesStarted = 0;
    ASSERT_TRUE(report::writePdf(pdf, u"Notes"_s, [&](report::ReportCanvas &canvas) {
        // The page callback must see pages 1, 2, 3 and so on without a gap, so pagesStarted ends
        // as the last page number.
        return drawManifest(canvas, data, {false, true}, [&](int page) {
            EXPECT_EQ(page, pagesStarted + 1);
            pagesStarted = page;
        });
    }).ok());
    const auto words = pdftools::words(pdf);
    // The first "Printed" word marks the foot, and every note line must end above its top.
    const pdftools::Word *foot = pdftools::find(words, u"Printed"_s);
    ASSERT_TRUE(foot);
    // The header note's 90 lines and the document note's 150, each once, none on the foot.
    for (const QString &line : lines) {
        // mid(8) drops the NoteLine prefix. NoteLine42 gives 42 and sits in both notes, so 2 are
        // expected; NoteLine120 is only in the document note, so 1.
        const int expected = line.mid(8).toInt() <= 90 ? 2 : 1;
        int seen = 0;
        for (const auto &w : words) {
            if (w.text != line)
                continue;
            ++seen;
            EXPECT_LT(w.yMax, foot->yMin) << qPrintable(line);
        }
        EXPECT_EQ(seen, expected) << qPrintable(line);
    }
    const QStringList pages = pageTexts(pdf);
    // The callback ran once for each page drawn, so its last page must equal the PDF's page count.
    EXPECT_EQ(pages.size(), pagesStarted);
    // The header note only in the copy's first head, which it carries over a page.
    EXPECT_EQ(pages.join(u'\n').count(u"HeadNote"_s), 1);
    EXPECT_TRUE(pages[0].contains(u"HeadNote"_s));
}

// The service's name heads every page centred in its 4 cm stop; a long one is cut with ".." so
// it stays left of the rule and of "Phone:", a short one prints whole.
TEST(ManifestReport, CompanyNameStaysInsideItsStop)
{
    QTemporaryDir dir;
    // Two names of 20 characters or more and one shorter name.
    for (const QString &name : {u"Brackenvale Document Services"_s,
             u"Brackenvale Document Services and Storage"_s, u"Brackenvale"_s}) {
        SCOPED_TRACE(qPrintable(name));
        ManifestPrintData data = manifestSeven();
        data.company.Name = name;
        const QString pdf = dir.filePath(u"head.pdf"_s);
        double rule = 0;
        ASSERT_TRUE(report::writePdf(pdf, u"Head"_s, [&](report::ReportCanvas &canvas) {
            // The rule is placed 11.3 right of the canvas's left margin, read while drawing.
            rule = canvas.margins().left() + 11.3;
            return drawManifest(canvas, data, {false, true});
        }).ok());
        const auto words = pdftools::words(pdf);
        const pdftools::Word *first = pdftools::find(words, u"Brackenvale"_s);
        ASSERT_TRUE(first);
        // The service's "Phone:", on the name's line (the customer's is further down).
        const pdftools::Word *phone = nullptr;
        for (const auto &w : words) {
            // Of all Phone: words, the topmost is the service's, on the name's line.
            if (w.text == u"Phone:"_s && (!phone || w.yMin < phone->yMin))
                phone = &w;
        }
        ASSERT_TRUE(phone);
        EXPECT_GE(first->xMin, 7.45);
        QString printed;
        for (const auto &w : words) {
            // Words on the name's baseline, within 0.1, from x 7 up to the Phone: label are joined
            // back into the printed name.
            if (std::abs(w.yMax - first->yMax) > 0.1 || w.xMin < 7 || w.xMin >= phone->xMin)
                continue;
            printed += (printed.isEmpty() ? u""_s : u" "_s) + w.text;
            EXPECT_LT(w.xMax, rule) << qPrintable(w.text);
            EXPECT_LT(w.xMax, phone->xMin) << qPrintable(w.text);
        }
        // The shortest name, 11 characters, must print whole. The others must end with .., and
        // what comes before the dots must begin the name.
        if (name.size() < 20)
            EXPECT_EQ(printed, name);
        else {
            EXPECT_TRUE(printed.endsWith(u".."_s)) << qPrintable(printed);
            EXPECT_TRUE(name.startsWith(printed.chopped(2))) << qPrintable(printed);
        }
    }
}

// Rows stored before control characters were refused still print in their columns: each such
// character is a blank, never a move to the next stop or a box.
TEST(ManifestReport, StoredControlCharactersPrintAsBlanksInTheirColumns)
{
    ManifestPrintData data = manifestSeven();
    ManifestDocRow &row = data.documents[0];
    row.FileDrawer = u"Tax\tes"_s;
    row.FileName = u"Sm\u0001ith"_s;
    // \r\n may print as one blank or as two, hence the {1,2} in the pattern below.
    row.FileDocument = u"Ret\r\nurns"_s;
    data.header.CompletedBy = u"Pat\tLee"_s;
    data.customer.BusinessName = u"Acme\u0007Storage"_s;
    data.company.ShipAddress = u"9 Dock\tRoad"_s;
    data.header.Comment = u"Plain\u0002note"_s; // not rich text: printed as stored
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"controls.pdf"_s);
    ASSERT_TRUE(report::writePdf(pdf, u"Controls"_s, [&](report::ReportCanvas &canvas) {
        return drawManifest(canvas, data, {false, true});
    }).ok());

    const QString text = pageTexts(pdf).join(u'\n');
    for (const QString &pattern : {u"Tax es\\s+Sm ith\\s+Ret {1,2}urns\\s+7-1\\s+28\\s+0\\.29"_s,
             u"Completed By:\\s+Pat Lee"_s, u"Acme Storage"_s, u"9 Dock Road"_s, u"Plain note"_s})
        EXPECT_TRUE(text.contains(QRegularExpression(pattern))) << qPrintable(pattern);
    // Every extracted character must be printable, a newline, or the form feed pdftotext puts
    // between pages.
    for (const QChar c : text)
        EXPECT_TRUE(c >= u' ' || c == u'\n' || c == u'\f') << int(c.unicode());

    // The pages and the price of the first row sit in the columns of the second's.
    const auto words = pdftools::words(pdf);
    const pdftools::Word *pages = pdftools::find(words, u"28"_s);
    const pdftools::Word *otherPages = pdftools::find(words, u"100"_s);
    const pdftools::Word *price = pdftools::find(words, u"0.29"_s);
    const pdftools::Word *otherPrice = pdftools::find(words, u"1.05"_s);
    ASSERT_TRUE(pages && otherPages && price && otherPrice);
    // Right edges that agree within 0.02 show the first row's fields were not pushed along by the
    // control characters.
    EXPECT_NEAR(pages->xMax, otherPages->xMax, 0.02);
    EXPECT_NEAR(price->xMax, otherPrice->xMax, 0.02);
}

namespace {

// A PDF printer's engine that keeps the sides a job asks for, which the PDF engine itself
// drops; everything else is the PDF engine's.
class SidesKeepingEngine : public QPrintEngine
{
public:
    explicit SidesKeepingEngine(QPrintEngine &pdf)
        : m_pdf(pdf)
    { }
    // PPK_Duplex is still passed on to the PDF engine, but property() reads back only the kept
    // copy.
    void setProperty(PrintEnginePropertyKey key, const QVariant &value) override
    {
        if (key == PPK_Duplex)
            m_duplex = value;
        m_pdf.setProperty(key, value);
    }
    QVariant property(PrintEnginePropertyKey key) const override
    {
        return key == PPK_Duplex ? m_duplex : m_pdf.property(key);
    }
    bool newPage() override { return m_pdf.newPage(); }
    bool abort() override { return m_pdf.abort(); }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        return m_pdf.metric(metric);
    }
    QPrinter::PrinterState printerState() const override { return m_pdf.printerState(); }

private:
    QPrintEngine &m_pdf;
    // Starts one-sided, so a printer whose sides were never set reads back DuplexNone.
    QVariant m_duplex = int(QPrinter::DuplexNone);
};

class SidesKeepingPrinter : public QPrinter
{
public:
    SidesKeepingPrinter(QPrinter &pdf, SidesKeepingEngine &engine)
        : QPrinter(QPrinter::HighResolution)
    {
        // Print-engine calls go to the sides-keeping engine, while painting uses the PDF printer's
        // own paint engine, so pdf must outlive this printer.
        setEngines(&engine, pdf.paintEngine());
    }
};

QPrinter &pdfPrinter(QPrinter &printer, const QString &path)
{
    // Sets the format before the file name and returns the same printer, so the call can sit in a
    // member initializer list.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return printer;
}

// Prints into a PDF file, as a printer would be driven. The printer starts set to several
// collated copies on both sides, as a printer's own setting may be.
class PdfPrinter : public PrinterDevice
{
public:
    // Members are initialized in declaration order: m_pdf first, then m_engine over m_pdf's print
    // engine, then printer, which is declared last so both exist before it.
    explicit PdfPrinter(const QString &path)
        : m_pdf(QPrinter::HighResolution)
        , m_engine(*pdfPrinter(m_pdf, path).printEngine())
        , printer(m_pdf, m_engine)
    {
        // Preset to four collated two-sided copies, so the tests can see a job's own settings
        // replace them.
        printer.setCopyCount(4);
        printer.setCollateCopies(true);
        printer.setDuplex(QPrinter::DuplexLongSide);
    }
    // One printer entry is offered and it is the current one; setup shows nothing.
    QList<PrinterEntry> printers() const override { return {{u"Office Laser"_s, {}}}; }
    PrinterEntry current() const override { return printers().constFirst(); }
    void setup(QWidget *) override { }
    Result<> print(const QString &title, const report::DrawJob &draw,
        const report::PrintOptions &options) override
    {
        // Every job is drawn on the sides-keeping printer, so its copy count, collation and sides
        // can be read after the job.
        return report::printJob(printer, title, draw, options);
    }

private:
    QPrinter m_pdf;
    SidesKeepingEngine m_engine;

public:
    SidesKeepingPrinter printer; ///< the printer every job is given
};

} // namespace

TEST(ManifestReport, EachDestinationGetsTheJobAndCancelProducesNothing)
{
    QTemporaryDir dir;
    const QString printed = dir.filePath(u"printer.pdf"_s);
    PdfPrinter printer(printed);
    const ManifestPrintData data = manifestSeven();
    const QString pdfFolder = dir.filePath(u"pdf"_s);
    // Builds a dialog function that returns the given choice for any setup and printer. An empty
    // choice makes the run end as Cancelled, as checked below.
    const auto answer = [](std::optional<OutputChoice> choice) {
        return [choice](const OutputSetup &, PrinterDevice &) { return choice; };
    };

    // Cancelling counts as a successful run that ends Cancelled, leaving no printer file and no
    // file in the directory.
    auto ran = runManifestReportWith(data, dir.path(), nullptr, printer, answer(std::nullopt));
    ASSERT_TRUE(ran.ok());
    EXPECT_EQ(ran.value, ReportEnd::Cancelled);
    EXPECT_FALSE(QFile::exists(printed));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    OutputChoice file;
    file.destination = Destination::File;
    file.fileName = QDir(pdfFolder).filePath(data.ManifestPdfName);
    // The folder is not there: reported, nothing made.
    ran = runManifestReportWith(data, dir.path(), nullptr, printer, answer(file));
    EXPECT_FALSE(ran.ok());
    // The error text names the file that could not be made.
    EXPECT_TRUE(ran.text.contains(file.fileName)) << qPrintable(ran.text);
    ASSERT_TRUE(QDir().mkpath(pdfFolder));
    ran = runManifestReportWith(data, dir.path(), nullptr, printer, answer(file));
    ASSERT_TRUE(ran.ok()) << qPrintable(ran.text);
    EXPECT_EQ(ran.value, ReportEnd::Output);
    // value(1) gives an empty page, and so an empty foot, if the file has fewer than two pages.
    EXPECT_EQ(footOf(pageTexts(file.fileName).value(1)), u"Office Copy 1"_s);

    OutputChoice toPrinter;
    toPrinter.destination = Destination::Printer;
    // Without the shipping copy the printer gets two pages: the office copy and a label page,
    // whose three labels are decoded at 200 dpi.
    toPrinter.PrintShippingCopy = false;
    ASSERT_TRUE(produceManifest(data, toPrinter, printer, nullptr).ok());
    const QStringList pages = pageTexts(printed);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(footOf(pages[0]), u"Office Copy 1"_s);
    pdftools::render(printed, 200, 2);
    EXPECT_EQ(pdftools::decode(printed + u".r200.pgm"_s),
        (QStringList {u"25-7-1E"_s, u"25-7-2E"_s, u"25-7-3E"_s}));

    OutputChoice preview;
    int previewPages = 0;
    QString caption;
    // produceManifest shows the preview modally, so the timer reads its caption and page count
    // from inside that dialog's loop and then closes it. updatePreview is called first so
    // pageCount is current.
    QTimer::singleShot(0, [&] {
        QWidget *shown = QApplication::activeModalWidget();
        ASSERT_TRUE(shown);
        caption = shown->windowTitle();
        auto *pages = shown->findChild<QPrintPreviewWidget *>();
        ASSERT_TRUE(pages);
        pages->updatePreview();
        previewPages = pages->pageCount();
        shown->close();
    });
    EXPECT_TRUE(produceManifest(data, preview, printer, nullptr).ok());
    EXPECT_EQ(caption, u"Manifest Preview"_s);
    EXPECT_EQ(previewPages, 3); // two copies and the label page
}

// The output dialog's copies, collation and sides reach the printer the job is drawn on,
// over the printer's own setting: one copy, one-sided, from the dialog as it is shown.
TEST(ManifestReport, CopiesCollationAndSidesReachThePrinter)
{
    QTemporaryDir dir;
    const QString printed = dir.filePath(u"printer.pdf"_s);
    PdfPrinter printer(printed);
    ScriptedPrompter prompter;
    // Runs the real setup form on the given setup, only picks the printer button, accepts it and
    // returns the form's choice.
    const auto fromDialog = [&](const OutputSetup &setup, PrinterDevice &printers) {
        TRsRPSetupForm form(setup, printers, prompter);
        form.findChild<QRadioButton *>(u"PrinterRB"_s)->setChecked(true);
        form.accept();
        return std::optional(form.choice());
    };
    const auto ran
        = runManifestReportWith(manifestSeven(), dir.path(), nullptr, printer, fromDialog);
    ASSERT_TRUE(ran.ok()) << qPrintable(ran.text);
    // The dialog's one uncollated one-sided copy replaces the printer's preset of four collated
    // two-sided copies.
    EXPECT_EQ(printer.printer.copyCount(), 1);
    EXPECT_FALSE(printer.printer.collateCopies());
    EXPECT_EQ(printer.printer.duplex(), QPrinter::DuplexNone);
    EXPECT_EQ(pageTexts(printed).size(), 3);

    OutputChoice choice;
    choice.destination = Destination::Printer;
    choice.copies = 3;
    choice.collate = true;
    // Sides set on the printer before the job are overwritten: this choice leaves them one-sided.
    printer.printer.setDuplex(QPrinter::DuplexShortSide);
    ASSERT_TRUE(produceManifest(manifestSeven(), choice, printer, nullptr).ok());
    EXPECT_EQ(printer.printer.copyCount(), 3);
    EXPECT_TRUE(printer.printer.collateCopies());
    EXPECT_EQ(printer.printer.duplex(), QPrinter::DuplexNone);
}

TEST(ManifestReport, StatusWindowNamesThePageOfItsStage)
{
    // Each stage's text names its stage and the page number last passed to pageStarted.
    ReportStatus generating(ReportStatus::Stage::Generating);
    generating.pageStarted(3);
    EXPECT_EQ(generating.windowTitle(), u"Report Status"_s);
    EXPECT_EQ(generating.text(), u"Generating page 3"_s);
    ReportStatus printing(ReportStatus::Stage::Printing);
    printing.pageStarted(12);
    EXPECT_EQ(printing.text(), u"Printing page 12"_s);
}
