#include "platform/report/ReportCanvas.h"

#include "common/TypedText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vellix::report {

namespace {

constexpr double kCmPerInch = 2.54;
// Text in a tab stop keeps this far from the stop's edge it is justified to.
constexpr double kTabInnerMargin = 0.02 * kCmPerInch;
constexpr double kPenWidth = 0.02;

// A note's tabs stay tabs inside its own box; its other control characters print as blanks, as
// the canvas's text does. Replaced from the end, so the positions still to come stay valid.
void blankNoteControls(QTextDocument &document)
{
    struct Piece
    {
        int position;
        QString text;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!HasControlCharacter(fragment.text(), TypedBox::LineBreaksAndTab))
                continue;
            QStringList parts = fragment.text().split(u'\t');
            for (QString &part : parts)
                part = BlankControlCharacters(part);
            pieces.append({fragment.position(), parts.join(u'\t'), fragment.charFormat()});
        }
    }
    for (auto piece = pieces.crbegin(); piece != pieces.crend(); ++piece) {
        QTextCursor cursor(&document);
        cursor.setPosition(piece->position);
        cursor.setPosition(piece->position + int(piece->text.size()), QTextCursor::KeepAnchor);
        cursor.insertText(piece->text, piece->format);
    }
}

// Printable Latin-1 without the soft hyphen: no marks to place and nothing hidden, so with
// kerning off shaping gives each character its own glyph and advance in the fonts a report
// uses (they apply no ligatures unasked), and a text's advance is the sum of its
// characters', at a fraction of shaping's cost. Drawing still shapes.
bool plainLatin1(char16_t c)
{
    return c >= 0x20 && (c < 0x7f || c >= 0xa0) && c != 0xad && c <= 0xff;
}

} // namespace

FontMeasure::FontMeasure(QPaintDevice &device)
    : m_device(device)
{
    select(QFont());
}

bool FontMeasure::select(const QFont &font)
{
    if (m_face && m_face->font == font)
        return false;
    for (const auto &face : m_faces) {
        if (face->font == font) {
            m_face = face.get();
            return true;
        }
    }
    m_faces.push_back(
        std::make_unique<Face>(Face {font, QFontMetricsF(font, &m_device), {}, {}, 0}));
    m_face = m_faces.back().get();
    return true;
}

qreal FontMeasure::horizontalAdvance(const QString &text) const
{
    Face &face = *m_face;
    if (!face.font.kerning()) {
        qreal sum = 0;
        qsizetype k = 0;
        for (; k < text.size() && plainLatin1(text.at(k).unicode()); ++k) {
            qreal &advance = face.latin1[text.at(k).unicode()];
            if (advance == 0)
                advance = face.metrics.horizontalAdvance(text.at(k));
            sum += advance;
        }
        if (k == text.size())
            return sum;
    }
    for (const Measured &measured : face.recent) {
        if (measured.text == text)
            return measured.advance;
    }
    Measured &measured = face.recent[face.next];
    face.next = (face.next + 1) % face.recent.size();
    measured = {text, face.metrics.horizontalAdvance(text)};
    return measured.advance;
}

ReportCanvas::ReportCanvas(
    QPainter &painter, QPagedPaintDevice &target, QSizeF pageCm, QMarginsF unprintable)
    : m_painter(painter)
    , m_device(target)
    , m_page(pageCm)
    , m_margins(unprintable + QMarginsF(0.1, 0.1, 0.1, 0.1))
    , m_unit(target.logicalDpiX() / kCmPerInch)
    , m_metrics(target)
{
    m_painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black);
    pen.setWidthF(device(kPenWidth));
    m_painter.setPen(pen);
    setFont(u"Arial"_s, 8);
    home();
}

ReportCanvas::~ReportCanvas() = default;

bool ReportCanvas::newPage()
{
    const bool started = m_device.newPage();
    m_nextTab = 0;
    home();
    return started;
}

void ReportCanvas::home()
{
    m_pos = {m_margins.left(), m_margins.top() + ascent()};
    m_nextTab = 0;
}

void ReportCanvas::newLine()
{
    m_pos = {m_margins.left(), m_pos.y() + lineHeight()};
    m_nextTab = 0;
}

void ReportCanvas::setFont(const QString &family, double points)
{
    m_font = QFont(family);
    m_font.setPointSizeF(points);
    m_font.setKerning(false);
    applyFont();
}

void ReportCanvas::applyFont()
{
    // The painter keeps its font across pages and between memos (they save and restore).
    if (m_metrics.select(m_font))
        m_painter.setFont(m_font);
}

void ReportCanvas::setBold(bool on)
{
    m_font.setBold(on);
    applyFont();
}

void ReportCanvas::setItalic(bool on)
{
    m_font.setItalic(on);
    applyFont();
}

void ReportCanvas::setUnderline(bool on)
{
    m_font.setUnderline(on);
    applyFont();
}

double ReportCanvas::lineHeight() const
{
    return m_metrics.lineSpacing() / m_unit;
}

double ReportCanvas::ascent() const
{
    return m_metrics.ascent() / m_unit;
}

double ReportCanvas::descent() const
{
    return m_metrics.descent() / m_unit;
}

int ReportCanvas::linesLeft() const
{
    const double left = (m_page.height() - m_margins.bottom() - m_pos.y()) / lineHeight();
    return left > 0 ? int(std::floor(left)) : 0;
}

double ReportCanvas::textWidth(const QString &text) const
{
    return m_metrics.horizontalAdvance(BlankControlCharacters(text)) / m_unit;
}

void ReportCanvas::clearTabs()
{
    m_tabs.clear();
    m_nextTab = 0;
}

void ReportCanvas::addTab(TabStop stop)
{
    if (stop.left < 0)
        stop.left = m_tabs.isEmpty() ? m_margins.left() : m_tabs.last().left + m_tabs.last().width;
    m_tabs.append(stop);
}

void ReportCanvas::print(const QString &text)
{
    const QStringList pieces = text.split(u'\t');
    printPiece(pieces.first(), -1);
    for (qsizetype k = 1; k < pieces.size(); ++k)
        printPiece(pieces[k], m_nextTab++);
}

void ReportCanvas::printPiece(const QString &piece, int stop)
{
    const QString text = BlankControlCharacters(piece);
    if (stop < 0 || stop >= m_tabs.size()) {
        // Text before the first tab, or past the last stop, follows on where the line is.
        if (!text.isEmpty())
            m_painter.drawText(devicePoint(m_pos.x(), m_pos.y()), text);
        m_pos.rx() += textWidth(text);
        return;
    }
    const TabStop &tab = m_tabs[stop];
    const double width = textWidth(text);
    double at = tab.left + kTabInnerMargin;
    if (tab.justify == Justify::Right)
        at = tab.left + tab.width - kTabInnerMargin - width;
    else if (tab.justify == Justify::Center)
        at = tab.left + (tab.width - width) / 2;
    if (!text.isEmpty())
        m_painter.drawText(devicePoint(at, m_pos.y()), text);
    if (tab.bottomLine) {
        const double bottom = m_pos.y() + descent();
        line(tab.left, bottom, tab.left + tab.width, bottom);
    }
    m_pos.rx() = at + width;
}

void ReportCanvas::printLn(const QString &text)
{
    print(text);
    newLine();
}

void ReportCanvas::printCenter(const QString &text, double center)
{
    const double width = textWidth(text);
    m_painter.drawText(devicePoint(center - width / 2, m_pos.y()), BlankControlCharacters(text));
    m_pos.rx() = center + width / 2;
}

void ReportCanvas::printFooter(const QString &text, Justify justify)
{
    const double left = m_margins.left();
    const double right = m_page.width() - m_margins.right();
    const double width = textWidth(text);
    double at = left;
    if (justify == Justify::Right)
        at = right - width;
    else if (justify == Justify::Center)
        at = (left + right - width) / 2;
    const double baseLine = m_page.height() - m_margins.bottom() - descent();
    m_painter.drawText(devicePoint(at, baseLine), BlankControlCharacters(text));
}

void ReportCanvas::rectangle(double x1, double y1, double x2, double y2)
{
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(QRectF(devicePoint(x1, y1), devicePoint(x2, y2)).normalized());
}

void ReportCanvas::fillRects(const std::vector<QRectF> &rects)
{
    const QPen pen = m_painter.pen();
    const QBrush brush = m_painter.brush();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(Qt::black);
    // One rectangle a call: a renderer fits a lone rectangle to its pixels, which keeps a
    // bar code's edges sharp.
    for (const QRectF &r : rects)
        m_painter.drawRect(
            QRectF(devicePoint(r.left(), r.top()), devicePoint(r.right(), r.bottom()))
                .normalized());
    m_painter.setPen(pen);
    m_painter.setBrush(brush);
}

void ReportCanvas::line(double x1, double y1, double x2, double y2)
{
    m_painter.drawLine(devicePoint(x1, y1), devicePoint(x2, y2));
}

void ReportCanvas::stretchDraw(const QImage &image, double x1, double y1, double x2, double y2)
{
    if (!image.isNull())
        m_painter.drawImage(QRectF(devicePoint(x1, y1), devicePoint(x2, y2)).normalized(), image);
}

int ReportCanvas::printMemo(const ReportMemo &memo, int first)
{
    const auto &lines = memo.m_lines;
    if (first < 0 || first >= lines.size())
        return 0;
    const double top = m_pos.y() - lines[first].ascent / m_unit; // canvas cm of the first top
    const double bottom = m_page.height() - m_margins.bottom();
    // A line that does not fit waits for the next page, unless it already starts one.
    if (top + lines[first].height / m_unit > bottom && top > m_margins.top() + 1e-6)
        return 0;
    int last = first;
    while (last + 1 < lines.size()
        && top + (lines[last + 1].top + lines[last + 1].height - lines[first].top) / m_unit
            <= bottom)
        ++last;
    const double docTop = lines[first].top;
    const double docBottom = lines[last].top + lines[last].height;
    m_painter.save();
    m_painter.translate(device(memo.left()), device(top) - docTop);
    // Line by line: text drawn and clipped away would still be in a PDF's text.
    const QTextDocument &document = *memo.m_document;
    for (int k = first; k <= last; ++k) {
        const QTextLayout *layout = document.findBlockByNumber(lines[k].block).layout();
        layout->lineAt(lines[k].line).draw(&m_painter, layout->position());
    }
    m_painter.restore();
    m_pos = {m_margins.left(), top + (docBottom - docTop) / m_unit + ascent()};
    m_nextTab = 0;
    return last - first + 1;
}

ReportMemo::ReportMemo(
    const ReportCanvas &canvas, const QTextDocument &document, double left, double right)
    : m_document(document.clone())
    , m_left(left)
    , m_right(right)
{
    layOut(canvas);
}

ReportMemo::ReportMemo(const ReportCanvas &canvas, const QString &plain, double left, double right)
    : m_document(std::make_unique<QTextDocument>())
    , m_left(left)
    , m_right(right)
{
    m_document->setPlainText(plain);
    layOut(canvas);
}

ReportMemo::~ReportMemo() = default;

int ReportMemo::lineCount() const
{
    return int(m_lines.size());
}

void ReportMemo::layOut(const ReportCanvas &canvas)
{
    blankNoteControls(*m_document);
    // Text without a font of its own takes the canvas's.
    m_document->setDefaultFont(canvas.font());
    m_document->setDocumentMargin(0);
    m_document->documentLayout()->setPaintDevice(&canvas.m_device);
    m_document->setTextWidth(canvas.device(m_right - m_left));
    // A long document is laid out lazily; every block is needed now.
    m_document->documentLayout()->blockBoundingRect(m_document->lastBlock());
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const double blockTop = layout->position().y();
        for (int k = 0; k < layout->lineCount(); ++k) {
            const QTextLine line = layout->lineAt(k);
            m_lines.append(
                {blockTop + line.y(), line.height(), line.ascent(), block.blockNumber(), k});
        }
    }
}

} // namespace vellix::report
