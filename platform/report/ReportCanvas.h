#pragma once

#include "common/Result.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QPagedPaintDevice;
class QTextDocument;

namespace vellix::report {

/// US Letter in centimetres.
inline constexpr QSizeF kLetterCm {21.59, 27.94};

enum class Justify { Left, Center, Right };

/// One stop of a tab set; a negative left edge means "where the previous stop ends".
struct TabStop
{
    double left = -1;
    double width = 0;
    Justify justify = Justify::Left;
    bool bottomLine = false; ///< a line along the stop's bottom edge, drawn even when empty
};

class ReportMemo;

/// The metrics on one device of the fonts a report uses, which it goes back and forth
/// between, measuring many texts more than once (to cut one to its room, then to place it;
/// every label alike). Shaping a text to measure it costs as much as drawing it: plain
/// Latin-1 adds up its characters' advances instead, and other texts keep their advances
/// for a while.
class FontMeasure
{
public:
    explicit FontMeasure(QPaintDevice &device);
    FontMeasure(const FontMeasure &) = delete;
    FontMeasure &operator=(const FontMeasure &) = delete;

    /// Measures in `font` from now on; false when it was already the font measured in.
    bool select(const QFont &font);

    qreal ascent() const { return m_face->metrics.ascent(); }
    qreal descent() const { return m_face->metrics.descent(); }
    qreal lineSpacing() const { return m_face->metrics.lineSpacing(); }
    /// As QFontMetricsF::horizontalAdvance() in the selected font.
    qreal horizontalAdvance(const QString &text) const;

private:
    struct Measured
    {
        QString text;
        qreal advance = 0;
    };
    struct Face
    {
        QFont font;
        QFontMetricsF metrics;
        // The advance of each Latin-1 character, 0 until measured.
        std::array<qreal, 256> latin1 {};
        // A few texts are measured again soon after; a table of every text would cost
        // more to keep than most of them cost to measure.
        std::array<Measured, 16> recent;
        size_t next = 0;
    };
    QPaintDevice &m_device;
    std::vector<std::unique_ptr<Face>> m_faces;
    Face *m_face = nullptr;
};

/// Draws a report page by page in centimetres from the page's top-left corner, the vertical
/// position being the base line of the current line. Positions stay floating point down to
/// the paint engine, so narrow bars keep their width on any device.
class ReportCanvas
{
public:
    /// Paints on `device` through `painter` (already begun on it). `unprintable` is the
    /// device's unprintable border in centimetres; the margins are that plus 0.1.
    ReportCanvas(QPainter &painter, QPagedPaintDevice &device, QSizeF pageCm = kLetterCm,
        QMarginsF unprintable = {});
    ~ReportCanvas();

    double pageWidth() const { return m_page.width(); }
    double pageHeight() const { return m_page.height(); }
    QMarginsF margins() const { return m_margins; }
    void setMargins(QMarginsF margins) { m_margins = margins; }

    /// Starts the next page at its first line; false when the device refused it.
    bool newPage();
    /// The first line of the page: the left margin, the base line one ascent below the top.
    void home();
    /// The next line at the left margin, one line height of the current font further down.
    void newLine();

    double x() const { return m_pos.x(); }
    double y() const { return m_pos.y(); }
    void gotoXY(double x, double y) { m_pos = {x, y}; }
    void setX(double x) { m_pos.setX(x); }
    void setY(double y) { m_pos.setY(y); }

    /// Font name and size in points; bold, italic and underline go off.
    void setFont(const QString &family, double points);
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    const QFont &font() const { return m_font; }

    double lineHeight() const;
    /// Whole lines of the current height left between the current line and the bottom margin.
    int linesLeft() const;
    double textWidth(const QString &text) const;

    void clearTabs();
    /// Adds a stop at the end of the set.
    void addTab(TabStop stop);

    /// Prints at the current position; each tab character moves the following piece into
    /// the next stop of the line. The position ends after the text. Every other control
    /// character prints as a blank, here and in the other text this canvas draws or measures;
    /// a stored value that may hold a tab goes through BlankControlCharacters first.
    void print(const QString &text);
    void printLn(const QString &text);
    /// Text centred on the horizontal position `center`, on the current base line.
    void printCenter(const QString &text, double center);
    /// Text on the page foot's base line, placed across the margins.
    void printFooter(const QString &text, Justify justify);

    void rectangle(double x1, double y1, double x2, double y2);
    /// Black rectangles given by their corners in cm, filled under one pen and brush: a PDF
    /// states them again at every change.
    void fillRects(const std::vector<QRectF> &rects);
    void line(double x1, double y1, double x2, double y2);
    /// The image stretched into the rectangle; a null image draws nothing.
    void stretchDraw(const QImage &image, double x1, double y1, double x2, double y2);

    /// Prints the memo's lines from `first`, as many as fit above the bottom margin (at
    /// least one at the top of a page), each at the memo's left limit; returns the lines
    /// printed. After a printed line the position is on the next line at the left margin;
    /// when none fits it stays where it was.
    int printMemo(const ReportMemo &memo, int first = 0);

    /// Centimetres to device units along one axis.
    double device(double cm) const { return cm * m_unit; }

private:
    friend class ReportMemo;
    void printPiece(const QString &text, int stop);
    void applyFont();
    double ascent() const;
    double descent() const;
    QPointF devicePoint(double x, double y) const { return {device(x), device(y)}; }

    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    QSizeF m_page;
    QMarginsF m_margins;
    double m_unit; // device units per centimetre
    QPointF m_pos;
    QFont m_font;
    FontMeasure m_metrics; // of m_font on the device
    QList<TabStop> m_tabs;
    int m_nextTab = 0;
};

/// Rich text laid out between two horizontal limits of a canvas, measured in lines before
/// it is printed. Its tabs stay tabs; its other control characters print as blanks.
class ReportMemo
{
public:
    /// Takes a copy of `document` (rich text as read from a note) laid out for `canvas`;
    /// text without a font of its own takes the canvas's current font.
    ReportMemo(
        const ReportCanvas &canvas, const QTextDocument &document, double left, double right);
    /// Plain text in the canvas's current font.
    ReportMemo(const ReportCanvas &canvas, const QString &plain, double left, double right);
    ~ReportMemo();

    int lineCount() const;
    double left() const { return m_left; }

private:
    friend class ReportCanvas;
    struct Line
    {
        double top; // device units inside the document
        double height;
        double ascent;
        int block;
        int line; // inside its block
    };
    void layOut(const ReportCanvas &canvas);

    std::unique_ptr<QTextDocument> m_document;
    double m_left;
    double m_right;
    QList<Line> m_lines;
};

} // namespace vellix::report
