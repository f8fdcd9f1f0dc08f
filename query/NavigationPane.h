#pragma once

#include <QWidget>

#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QToolButton;

namespace vellix::query {

enum class Edition;

/// The zoom boxes' limits and step, in percent.
inline constexpr double kZoomMinimum = 20;
inline constexpr double kZoomMaximum = 300;
inline constexpr double kZoomStep = 5;

/// The speed buttons of a navigation panel, in their order on it.
enum class NavCommand {
    ZoomIn,
    ZoomOut,
    FitWidth,
    First,
    Prior,
    Next,
    Last,
    Text,
    RotateRight,
    RotateLeft,
    Print,
    EMail,
};
inline constexpr int NavCommandCount = int(NavCommand::EMail) + 1;

/// The navigation panel beside a page view (`navPanel1` on "Search", `navPanel2` on "Full
/// Page"): the speed buttons, the zoom box (`seZoom`, `seZoom2`), the shown page's document,
/// page, file and document name; on "Search" the load's feedback (`lFeedBack`), online on
/// "Full Page" the Notes box (`cbNotes2`). Bound to the NavigationController.
class NavigationPane : public QWidget
{
    Q_OBJECT
public:
    /// tab: 1 "Search", 2 "Full Page".
    NavigationPane(int tab, Edition edition, QWidget *parent = nullptr);

    /// The command's button; none for E-Mail on "Full Page".
    QToolButton *button(NavCommand command) const { return m_buttons[size_t(command)]; }
    QDoubleSpinBox *zoomBox() const { return m_zoom; }
    /// Writes a zoom into the box without its change handler, limited to the box's range.
    void showZoom(double percent);
    /// The Notes box; none but online on "Full Page".
    QCheckBox *notesBox() const { return cbNotes2; }

    /// Document number, page number, file name and document name.
    void setPageValues(const std::array<QString, 4> &values);
    void setPageLabelsVisible(bool visible);
    /// The load's feedback line; only "Search" has one.
    void showFeedBack(const QString &text);
    void hideFeedBack();

signals:
    void zoomChanged(double percent);
    void notesClicked(bool on);

private:
    void addButtons(int tab);

    std::array<QToolButton *, NavCommandCount> m_buttons {};
    QDoubleSpinBox *m_zoom = nullptr;
    std::array<QLabel *, 4> m_pageLabels {};
    QLabel *lFeedBack = nullptr;
    QCheckBox *cbNotes2 = nullptr;
};

} // namespace vellix::query
