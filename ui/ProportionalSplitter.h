#pragma once

#include <QSplitter>

namespace vellix::ui {

/// A splitter of two panes that keeps the measured pane's share of its extent when the window
/// is resized, and never makes a pane smaller than its minimum. The measured ("first") pane is
/// the top or left one, or with Anchor::End the bottom or right one.
class ProportionalSplitter : public QSplitter
{
    Q_OBJECT
public:
    enum class Anchor { Start, End };

    /// minSecond 0: the other pane has no minimum.
    ProportionalSplitter(Qt::Orientation orientation, int minFirst, int minSecond,
        QWidget *parent = nullptr, Anchor anchor = Anchor::Start);

    /// Puts the two panes in, top or left one first, whichever of them is measured.
    void setPanes(QWidget *topOrLeft, QWidget *bottomOrRight);

    /// The measured pane is kept at least as large as its contents' minimum too, measured
    /// again at every layout (its contents may grow after the splitter was made).
    void keepFirstContentsWhole(bool keep);

    /// Gives the measured pane proportion x extent (rounded), kept within the panes' minimums.
    void setProportion(double proportion);
    /// The measured pane's size divided by the extent; 0.0 while the splitter has no extent.
    double proportion() const;
    /// The proportion the splitter keeps: the one set last or the user's last move, never one
    /// measured back from pixels (which a pane minimum may have moved).
    double keptProportion() const { return m_proportion; }
    /// The measured pane's size in pixels; 0 until laid out.
    int position() const;
    /// The width or height the two panes share; 0 until the splitter was laid out on screen.
    int extent() const;

    /// Where the divider goes for a proportion: rounded, then kept within the minimums (the
    /// first pane's minimum wins when the extent cannot hold both).
    static int positionFor(double proportion, int extent, int minFirst, int minSecond);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void apply();

    int measuredIndex() const { return m_anchor == Anchor::Start ? 0 : 1; }

    int firstMinimum() const;

    int m_minFirst;
    int m_minSecond;
    Anchor m_anchor;
    double m_proportion = 0.0;
    bool m_applying = false;
    bool m_laidOut = false;
    bool m_contentsWhole = false;
};

} // namespace vellix::ui
