/*
 * Draws a manifest onto a ReportCanvas, in centimetres as kStopMargin's 0.02 inch = 0.0508 shows.
 * Each copy prints a head (border, logo, company, customer, dates and, on its first page, the
 * header note), the document lines with their notes, a total, a payment form and a page foot.
 * Shipping labels follow, one per package. ManifestJob carries the running state: the page number
 * within the copy, the page count for the whole job reported to the PageStarted callback, and
 * whether the current page already has content. It also keeps the copy's page and price totals,
 * whether any page count is undetermined, and whether the device refused a page. Tab stops are
 * cleared and set again for every block, because each block prints through its own stops.
 */
#include "manifest/ManifestLayout.h"

#include "common/TypedText.h"
#include "common/Utils.h"
#include "data/Money.h"
#include "platform/report/Code39.h"
#include "platform/report/ReportCanvas.h"
#include "platform/rtf/RichText.h"

#include <QLocale>
#include <QTextDocument>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace vellix::manifest {

namespace {

using report::Justify;
using report::ReportCanvas;
using report::ReportMemo;
using report::TabStop;

// These are the cut widths for the drawer, name and document texts, each a little narrower than
// its 4.5, 4.5 or 5 wide stop in detailHeading. The company name width matches its tab stop.
const QString kArial = u"Arial"_s;
constexpr double kDrawerWidth = 4.3;
constexpr double kNameWidth = 4.3;
constexpr double kDocumentWidth = 4.8;
constexpr double kCompanyNameWidth = 4;
// The room a tab stop keeps free on each side: 0.02 inch.
constexpr double kStopMargin = 0.0508;
// A page break comes before a line when fewer lines than this are left.
constexpr int kLinesForALine = 4;
// Lines a note leaves free at the page's foot.
constexpr int kNoteFootLines = 3;
// A label starts a new page below this position, or when its box would not fit.
constexpr double kLastLabelTop = 22;
// Each label box is 14 wide and 7 high; label() starts a new page when a box would pass the bottom
// margin.
constexpr double kLabelWidth = 14;
constexpr double kLabelHeight = 7;

// Nothing for an empty note: most documents have none, and a document is costly to make.
std::unique_ptr<QTextDocument> noteDocument(const QString &stored)
{
    // A whitespace-only note counts as empty, and callers test for nullptr before printing.
    if (stored.trimmed().isEmpty())
        return nullptr;
    auto read = rtf::readNote(stored);
    if (read.ok() && read.value.document)
        return std::move(read.value.document);
    // A note the reader cannot read prints as it is stored, as the windows show it.
    auto plain = std::make_unique<QTextDocument>();
    plain->setPlainText(stored);
    return plain;
}

// A stored value as one piece of a tabbed line: a tab in it would move the rest of the line to
// later stops, and other control characters would print as boxes.
QString cell(const QString &stored)
{
    return BlankControlCharacters(stored);
}

// Characters are chopped from the end until the text fits, then ".." is added. The dots can push
// the result past `width`, which cutToStop allows for.
QString cutToWidth(const ReportCanvas &canvas, const QString &stored, double width)
{
    QString text = cell(stored);
    bool cut = false;
    while (!text.isEmpty() && canvas.textWidth(text) > width) {
        text.chop(1);
        cut = true;
    }
    return cut ? text + u".."_s : text;
}

// A text centred in a tab stop, cut with ".." so that it stays inside the stop's margins.
QString cutToStop(const ReportCanvas &canvas, const QString &text, double stopWidth)
{
    // For a 4-wide stop the room is 4 - 0.1016 = 3.8984. A wider text is cut to that room minus
    // the width of "..", so the dots still fit.
    const double room = stopWidth - 2 * kStopMargin;
    if (canvas.textWidth(text) <= room)
        return text;
    return cutToWidth(canvas, text, room - canvas.textWidth(u".."_s));
}

// The city, state and ZIP are joined as "City, ST 12345" and passed through `cell`, so the joined
// line has no control characters.
QString cityLine(const QString &city, const QString &state, const QString &zip)
{
    return cell(city + u", "_s + state + u' ' + zip);
}

// Only leading whitespace is dropped. With an empty first name, the name line would otherwise
// start with the joining space.
QString trimLeft(const QString &text)
{
    qsizetype k = 0;
    while (k < text.size() && text[k].isSpace())
        ++k;
    return text.mid(k);
}

// A null date prints as empty text. The hour is not zero-padded here, unlike in dateTimeText.
QString dateText(const QDateTime &at)
{
    return at.isNull() ? QString() : QLocale::c().toString(at, u"MM/dd/yyyy h:mm ap"_s);
}

// Holds one print job's state from the first copy to the last label; it is used once through
// run().
class ManifestJob
{
public:
    ManifestJob(ReportCanvas &canvas, const ManifestPrintData &data, const PageStarted &started)
        : c(canvas)
        , d(data)
        , m_started(started)
    { }

    Result<> run(CopyChoice copies);

private:
    double L() const { return c.margins().left(); }
    double T() const { return c.margins().top(); }
    double R() const { return c.margins().right(); }
    double B() const { return c.margins().bottom(); }
    double W() const { return c.pageWidth(); }
    double H() const { return c.pageHeight(); }
    // A manifest with no completion text prints as a worksheet: "(Worksheet)" appears in the head
    // and "Worksheet" in the foot.
    bool worksheet() const { return d.CompletedText.isEmpty(); }

    void newPage();
    void pageBreak();
    void copy(const QString &label);
    void head(bool withNote);
    void headTop();
    void companyBlock();
    void customerBlock();
    void datesBlock();
    void detailHeading();
    void documentLine(const ManifestDocRow &row);
    void printNote(const ReportMemo &memo, const std::function<void()> &continuePage);
    void totals();
    void payment();
    void cardLines();
    void right(double by) { c.setX(c.x() + by); }
    // A box with its bottom-left corner at the current position.
    void box(double width, double height)
    {
        c.rectangle(c.x(), c.y() - height, c.x() + width, c.y());
    }
    void foot();
    Result<> labels();
    Result<> label(int k);
    void labelled(const QString &label, const QString &value);
    void font(double points, bool bold = false);

    ReportCanvas &c;
    const ManifestPrintData &d;
    const PageStarted &m_started;
    // m_copyLabel names the copy in the centre of every foot. m_pageCounter numbers pages within
    // the copy, while m_jobPage counts every page of the job for the callback. m_pageUsed tells
    // copy() and label() whether the current page already holds content, so the first thing drawn
    // uses the canvas's opening page.
    QString m_copyLabel;
    int m_pageCounter = 1;
    int m_jobPage = 1;
    bool m_pageUsed = false;
    bool m_deviceFailed = false;
    qint64 m_pageTotal = 0;
    qint64 m_priceCents = 0;
    bool m_undetermined = false;
};

// The callback hears about page 1 before anything is drawn, because newPage reports only the pages
// after it.
Result<> ManifestJob::run(CopyChoice copies)
{
    if (m_started)
        m_started(m_jobPage);
    // Each finalised copy is labelled by the box it came from; any other print is one office
    // copy.
    QStringList copyLabels;
    // A finalizing job prints whichever of the two copies were chosen, possibly none; in that case
    // only the labels are drawn. Any other job prints one office copy.
    if (!d.ManifestFinalizing)
        copyLabels << u"Office Copy"_s;
    else {
        if (copies.shipping)
            copyLabels << u"Shipping Copy"_s;
        if (copies.office)
            copyLabels << u"Office Copy"_s;
    }
    for (const QString &label : std::as_const(copyLabels))
        copy(label);
    if (auto drawn = labels(); !drawn.ok())
        return drawn;
    // A refused page does not stop drawing; it is reported only once everything has been drawn. A
    // label that fails to draw returns at once.
    if (m_deviceFailed)
        return Result<>::failure(u"The output device refused a new page."_s);
    return Result<>::success();
}

// The job's page count and the callback advance even when the device refuses the page.
void ManifestJob::newPage()
{
    if (!c.newPage())
        m_deviceFailed = true;
    ++m_jobPage;
    if (m_started)
        m_started(m_jobPage);
}

void ManifestJob::pageBreak()
{
    foot();
    newPage();
    head(false);
}

// Each copy starts on a fresh page except the job's first, and it restarts the page number and
// both totals.
void ManifestJob::copy(const QString &label)
{
    if (m_pageUsed)
        newPage();
    m_pageUsed = true;
    m_copyLabel = label;
    m_pageTotal = 0;
    m_pageCounter = 1;
    m_priceCents = 0;
    m_undetermined = false;
    head(true);
    // The room check comes before each row, so a line never starts with fewer than four lines
    // left. Rows with a DateDeleted are not printed.
    for (const ManifestDocRow &row : d.documents) {
        if (c.linesLeft() < kLinesForALine)
            pageBreak();
        if (row.DateDeleted.isNull())
            documentLine(row);
    }
    totals();
    payment();
    foot();
}

void ManifestJob::font(double points, bool bold)
{
    c.setFont(kArial, points);
    if (bold)
        c.setBold(true);
}

// Each call uses two tab stops: the bold label in one and the value, free of control characters,
// in the next.
void ManifestJob::labelled(const QString &label, const QString &value)
{
    c.setBold(true);
    c.print(u"\t"_s + label);
    c.setBold(false);
    c.print(u"\t"_s + cell(value));
}

void ManifestJob::head(bool withNote)
{
    headTop();
    // The header note prints whole in the copy's first head only, across pages when long.
    if (withNote) {
        const auto note = noteDocument(d.header.Comment);
        if (note && !note->isEmpty()) {
            // Only the header note uses this continuation: foot, new page and headTop without a
            // detail heading. The column titles therefore come once, after the whole note.
            printNote(ReportMemo(c, *note, L() + 2, W() - R() - 2), [this] {
                foot();
                newPage();
                headTop();
            });
            c.line(L() + 0.1, c.y() - 0.05, W() - R() - 0.1, c.y() - 0.05);
            c.newLine();
        }
    }
    detailHeading();
}

void ManifestJob::headTop()
{
    c.clearTabs();
    c.home();
    // The page border stops 0.35 above the bottom margin; payment() measures its position from the
    // same edge.
    c.rectangle(L() + 0.1, T() + 0.1, W() - R() - 0.1, H() - B() - 0.35);
    c.gotoXY(L(), T() + 0.6);
    c.stretchDraw(d.ManifestLogo, L() + 0.55, T() + 0.33, L() + 6.55, T() + 1.3271);
    companyBlock();
    customerBlock();
    datesBlock();
    c.line(L() + 0.1, c.y() - 0.15, W() - R() - 0.1, c.y() - 0.15);
    c.newLine();
}

void ManifestJob::companyBlock()
{
    const auto &company = d.company;
    // The stops are the centred company name, then the right-aligned label and left-aligned value
    // of `labelled`, then the right-aligned manifest title.
    c.addTab({7.45, kCompanyNameWidth, Justify::Center});
    c.addTab({-1, 1.3, Justify::Right});
    c.addTab({-1, 3.6, Justify::Left});
    c.addTab({-1, 4.5, Justify::Right});
    font(12, true);
    // A long name would run over "Phone:" and the rule beside it.
    c.print(u"\t"_s + cutToStop(c, cell(company.Name), kCompanyNameWidth));
    font(6);
    labelled(u"Phone:"_s, company.Phone);
    font(8, true);
    c.print(u"\tShipping Manifest - # "_s + QString::number(d.header.ManifestNumber));
    font(8);
    c.newLine();

    c.print(u"\t"_s + cell(company.BillAddress));
    font(6);
    labelled(u"Fax:"_s, company.Fax);
    font(8);
    c.newLine();

    c.print(u"\t"_s + cityLine(company.BillCity, company.BillState, company.BillZip));
    font(6);
    labelled(u"EMail:"_s, company.EMail);
    if (worksheet()) {
        font(8, true);
        c.print(u"\t(Worksheet)"_s);
    }
    font(8);
    c.newLine();

    // Two vertical rules run from the top border down to the rule under the company block, on
    // either side of the contact details.
    const double rule = c.y() - 0.05;
    c.line(L() + 11.3, T() + 0.1, L() + 11.3, rule);
    c.line(L() + 16, T() + 0.1, L() + 16, rule);
    c.line(L() + 0.1, rule, W() - R() - 0.1, rule);
    c.newLine();
}

// Customer and return address are printed side by side through four stops: label and value on each
// side.
void ManifestJob::customerBlock()
{
    const LoginRecord &who = d.customer;
    c.clearTabs();
    c.addTab({3, 1.5, Justify::Right});
    c.addTab({-1, 5.5, Justify::Left});
    c.addTab({-1, 1.5, Justify::Right});
    c.addTab({-1, 5.5, Justify::Left});
    font(8);
    const QString name = cell(who.FirstName + u' ' + who.LastName);
    const QString city = cityLine(who.BillingCity, who.BillingState, who.BillingZip);
    c.setBold(true);
    c.print(u"\tCustomer:"_s);
    c.setBold(false);
    // With a business name, that name leads the customer side and the person's name moves to the
    // second line. Without one, the person's name leads and the "Ship To:" label is used.
    if (!who.BusinessName.isEmpty()) {
        c.print(u"\t"_s + cell(who.BusinessName));
        labelled(u"Return To:"_s, d.ReturnAddressText);
        c.newLine();
        c.printLn(u"\t\t"_s + name + u"\t\t"_s + cell(d.ReturnCityText));
        c.printLn(u"\t\t"_s + cell(who.BillingAddress));
        c.printLn(u"\t\t"_s + city);
    } else {
        c.print(u"\t"_s + name);
        labelled(u"Ship To:"_s, d.ReturnAddressText);
        c.newLine();
        c.printLn(u"\t\t"_s + cell(who.BillingAddress) + u"\t\t"_s + cell(d.ReturnCityText));
        c.printLn(u"\t\t"_s + city);
    }
    c.newLine();
    labelled(u"Phone:"_s, who.Phone);
    labelled(u"EMail:"_s, who.EMail);
    c.newLine();
    labelled(u"Fax:"_s, who.Fax);
    labelled(u"Completed By:"_s, d.header.CompletedBy);
    c.newLine();
    c.newLine();
}

void ManifestJob::datesBlock()
{
    c.clearTabs();
    // Eight stops make four label and value pairs; the fourth pair is used only when Free Offer is
    // set.
    for (const auto &[left, width, justify] :
        {std::tuple {1.8, 1.3, Justify::Right}, {-1.0, 3.4, Justify::Left},
            {-1.0, 1.3, Justify::Right}, {-1.0, 3.4, Justify::Left}, {-1.0, 1.5, Justify::Right},
            {-1.0, 2.0, Justify::Left}, {-1.0, 1.5, Justify::Right}, {-1.0, 2.0, Justify::Left}})
        c.addTab({left, width, justify});
    labelled(u"Created:"_s, dateText(d.header.DateCreated));
    labelled(u"Completed:"_s, d.CompletedText);
    labelled(u"Return Docs:"_s, d.header.ReturnDocs ? u"Yes"_s : u"No"_s);
    if (d.header.FreeOffer)
        labelled(u"Free Offer:"_s, u"Yes"_s);
    c.newLine();
}

void ManifestJob::detailHeading()
{
    font(8);
    c.clearTabs();
    c.addTab({1, 4.5, Justify::Left});
    c.addTab({-1, 4.5, Justify::Left});
    c.addTab({-1, 5, Justify::Left});
    c.addTab({-1, 2, Justify::Center});
    c.addTab({-1, 1.5, Justify::Right});
    c.addTab({-1, 2, Justify::Right});
    c.setBold(true);
    c.setUnderline(true);
    c.printLn(u"\tFile Drawer\tFile Name\tFile Document\tDocument #\tPages\tPrice"_s);
    c.setBold(false);
    c.setUnderline(false);
    c.newLine();
}

// A document prints as one line, followed by its note if it has one and a short rule.
void ManifestJob::documentLine(const ManifestDocRow &row)
{
    const ManifestHeaderRow &h = d.header;
    QString pages = u"* TBD"_s;
    qint64 cents = 0;
    // A page count below 1 prints "* TBD" and adds no cents, and it marks the copy's total as
    // undetermined. The price per page is the colour price or the black-and-white price, depending
    // on the header's Color flag.
    if (row.Pages >= 1) {
        pages = QString::number(row.Pages);
        cents = lineCents(row.Pages, h.Color ? h.PriceColor : h.PriceBlackWhite);
    } else
        m_undetermined = true;
    c.printLn(u"\t"_s + cutToWidth(c, row.FileDrawer, kDrawerWidth) + u"\t"_s
        + cutToWidth(c, row.FileName, kNameWidth) + u"\t"_s
        + cutToWidth(c, row.FileDocument, kDocumentWidth) + u"\t"_s + cell(row.DocNum) + u"\t"_s
        + pages + u"\t"_s + (h.FreeOffer ? u"n/a"_s : formatCents(cents)));
    // The cents are added to the copy's total even under the free offer, where the line shows
    // "n/a".
    m_priceCents += cents;
    m_pageTotal += std::max(row.Pages, 0); // a negative count is no pages

    const auto note = noteDocument(row.Comment);
    if (note && !note->toPlainText().trimmed().isEmpty()) {
        // A finalizing print indents the note 4.3 from the left margin, and a worksheet indents it
        // 2.8.
        const double left = L() + (d.ManifestFinalizing ? 4.3 : 2.8);
        const ReportMemo memo(c, *note, left, W() - R() - 4);
        // A note longer than the space left above the foot's three lines starts on a fresh page.
        // For example, a 10-line note with 8 lines left breaks, since 10 > 8 - 3.
        if (memo.lineCount() > c.linesLeft() - kNoteFootLines)
            pageBreak();
        printNote(memo, [this] { pageBreak(); });
    }
    font(8);
    c.line(L() + 4, c.y() - 0.1, W() - R() - 4, c.y() - 0.1);
    c.newLine();
}

// Prints a note whole, going on after a page foot and head when it reaches the foot's lines.
void ManifestJob::printNote(const ReportMemo &memo, const std::function<void()> &continuePage)
{
    // printMemo sees a bottom margin three lines higher, so it stops before the foot's lines. The
    // real margins come back after each call, so the foot and the continuation head draw normally.
    const QMarginsF margins = c.margins();
    const QMarginsF kept = margins + QMarginsF(0, 0, 0, kNoteFootLines * c.lineHeight());
    int done = 0;
    bool freshPage = false;
    while (done < memo.lineCount()) {
        c.setMargins(kept);
        const int printed = c.printMemo(memo, done);
        c.setMargins(margins);
        // A head that leaves no room for one line would break pages for ever.
        if (printed == 0 && freshPage)
            return;
        // `done` advances by the lines actually printed, so each page continues where the last one
        // stopped.
        done += printed;
        if (done < memo.lineCount()) {
            continuePage();
            freshPage = true;
        }
    }
}

void ManifestJob::totals()
{
    // The total line is skipped only when no page was counted and no count is undetermined.
    if (!m_undetermined && m_pageTotal <= 0)
        return;
    if (c.linesLeft() < kLinesForALine)
        pageBreak();
    c.newLine();
    c.setBold(true);
    const QString start = u"\t\t\tManifest Total"_s;
    if (d.header.FreeOffer)
        c.printLn(start + u"\t\t"_s + FormatCount(m_pageTotal) + u"\tn/a"_s);
    else if (m_undetermined)
        c.printLn(start + u" (*TBD = To Be Determined)\t\t0.00\t0.00"_s);
    else
        c.printLn(
            start + u"\t\t"_s + FormatCount(m_pageTotal) + u"\t"_s + formatCents(m_priceCents));
    c.setBold(false);
}

void ManifestJob::payment()
{
    // The payment form takes the last 2.6 above the border's bottom. If the lines have already
    // gone past that point, the form moves to a new page.
    const double top = H() - B() - 0.35 - 2.6;
    if (c.y() > top)
        pageBreak();
    c.gotoXY(2, top);
    c.line(L() + 0.1, c.y() - 0.15, W() - R() - 0.1, c.y() - 0.15);
    c.newLine();

    right(0.7);
    font(10, true);
    c.setUnderline(true);
    c.print(d.header.FreeOffer ? u"Payment Information - n/a (Free Offer)"_s
                               : u"Payment Information"_s);
    font(8);
    c.setX(11);
    c.print(u"Account Number"_s);
    c.newLine();
    c.newLine();

    right(0.7);
    bool first = true;
    // Each payment choice has a 0.3 by 0.25 check box before its name; the choices after the first
    // are set 0.6 further right.
    for (const QString &choice : {u"Visa"_s, u"MasterCard"_s, u"Check "_s}) {
        if (!first)
            right(0.6);
        first = false;
        box(0.3, 0.25);
        right(0.45);
        c.print(choice);
    }
    font(5);
    right(0.5);
    c.print(u"(Extra Processing Time Required)"_s);
    font(8);
    cardLines();
}

void ManifestJob::cardLines()
{
    c.setX(9.5);
    double expiryX = 0;
    // Sixteen 0.6 boxes are drawn 0.65 apart for the card number. expiryX records the left edge of
    // the 13th box, so the expiry caption and boxes line up under the last four boxes.
    for (int k = 1; k <= 16; ++k) {
        right(0.65);
        box(0.6, 0.6);
        if (k == 13)
            expiryX = c.x();
    }
    c.newLine();
    // The caption is set 0.3 in from the 13th box, under the last four number boxes.
    c.setX(expiryX + 0.3);
    c.print(u"Exp-Date (mm/yy)"_s);
    c.newLine();

    c.clearTabs();
    c.addTab({0.7, 3.5, Justify::Right});
    c.addTab({-1, 7, Justify::Left, true});
    c.print(u"\tName On Credit Card: \t"_s);
    c.newLine();
    // The four expiry boxes are drawn at the same x positions as number boxes 13 to 16.
    c.setX(expiryX);
    for (int k = 0; k < 4; ++k) {
        box(0.6, 0.6);
        right(0.65);
    }
    c.newLine();
    c.print(u"\tCardholder Signature: \t"_s);
}

// The foot prints the print time on the left, the copy label (plus "Worksheet" for a worksheet) in
// the centre and the copy's page number on the right.
void ManifestJob::foot()
{
    font(6, true);
    c.setItalic(true);
    c.printFooter(u"Printed "_s + d.PrintedAtText, Justify::Left);
    c.printFooter(m_copyLabel + (worksheet() ? u" Worksheet"_s : QString()), Justify::Center);
    c.printFooter(u"Page "_s + QString::number(m_pageCounter), Justify::Right);
    // The number is advanced after printing, so the next page within the copy shows the next
    // number.
    ++m_pageCounter;
    c.setBold(false);
    c.setItalic(false);
}

Result<> ManifestJob::labels()
{
    // Starting below kLastLabelTop makes the first label open a page. After any copy has been
    // drawn that is a new page; with no copies the labels use the canvas's first page.
    c.setY(kLastLabelTop + 1); // the first label starts a page
    c.clearTabs();
    c.addTab({L() + 1.3, 7, Justify::Left});
    c.addTab({-1, 5, Justify::Left});
    // A package count of zero or less draws no labels.
    for (int k = 1; k <= d.header.ShippingPackages; ++k) {
        if (auto drawn = label(k); !drawn.ok())
            return drawn;
    }
    return Result<>::success();
}

Result<> ManifestJob::label(int k)
{
    const ManifestHeaderRow &h = d.header;
    const LoginRecord &who = d.customer;
    // A new label page starts when the position is past kLastLabelTop or when a 7-high box would
    // cross the bottom margin.
    if (c.y() > kLastLabelTop || c.y() + kLabelHeight > H() - B()) {
        if (m_pageUsed)
            newPage();
        m_pageUsed = true;
        font(12, true);
        c.home(); // the title's first line, measured in its own font
        c.printCenter(u"Shipping Labels - Manifest # "_s + QString::number(h.ManifestNumber), 10.5);
        c.newLine();
        font(8);
    }
    c.setX(L() + 1);
    c.rectangle(c.x(), c.y(), c.x() + kLabelWidth, c.y() + kLabelHeight);
    c.newLine();
    if (!who.BusinessName.isEmpty())
        c.printLn(u"\t"_s + cell(who.BusinessName));
    c.printLn(u"\t"_s + trimLeft(cell(who.FirstName + u' ' + who.LastName)));
    c.printLn(u"\t"_s + cell(who.BillingAddress));
    c.printLn(u"\t"_s + trimLeft(cityLine(who.BillingCity, who.BillingState, who.BillingZip)));
    c.newLine();
    // The bar code joins the customer id minus 10000, the manifest number and the package number.
    // For example, customer 10042, manifest 7, package 2 gives "42-7-2E".
    const QString code = u"%1-%2-%3E"_s.arg(h.CustomerId - 10000).arg(h.ManifestNumber).arg(k);
    if (auto drawn = report::Code39::draw(c, code, L() + 1.5, c.y() - 0.4); !drawn.ok())
        return drawn;
    c.newLine();
    font(6);
    c.gotoXY(L() + 2, c.y() + 0.2);
    c.print(u"%1 - %2 (%3 of %4)"_s.arg(h.CustomerId)
                .arg(h.ManifestNumber)
                .arg(k)
                .arg(h.ShippingPackages));
    c.newLine();
    // The company's ship-to address is printed 1.8 below the package line, under the customer
    // block in the same box.
    c.gotoXY(L(), c.y() + 1.8);
    font(12);
    c.printLn(u"\t\t"_s + cell(d.company.Name));
    c.printLn(u"\t\t"_s + cell(d.company.ShipAddress));
    c.printLn(u"\t\t"_s + cityLine(d.company.ShipCity, d.company.ShipState, d.company.ShipZip));
    c.stretchDraw(d.ManifestLogo, L() + 1.35, c.y() - 0.1, L() + 6.35, c.y() + 0.8971);
    c.gotoXY(L() + 1, c.y() + 3);
    font(8);
    return Result<>::success();
}

} // namespace

// Returns the first label that failed to draw or a refused page; a drawing interrupted by a label
// failure leaves any earlier pages as drawn.
Result<> drawManifest(report::ReportCanvas &canvas, const ManifestPrintData &data,
    CopyChoice copies, const PageStarted &pageStarted)
{
    return ManifestJob(canvas, data, pageStarted).run(copies);
}

} // namespace vellix::manifest
