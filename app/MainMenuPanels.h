#pragma once

#include <QStatusBar>

class QLabel;
class QProgressBar;
class QStackedWidget;

namespace vellix {

/// The main window's status bar: two navy title panels (160 and 200 pixels), the status panel
/// and the hint panel, which can hold a progress bar in place of its text. The last two share
/// the rest of the width.
class MainStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit MainStatusBar(QWidget *parent = nullptr);

    void applyScale(int percent);
    void setPanelText(int panel, const QString &text);
    QString panelText(int panel) const;
    /// Panel 3 back to plain text in the given colour, without the progress bar.
    void resetHintPanel(const QColor &colour);
    /// Paints one panel's background; the title panels keep their own colours unless asked.
    void paintPanel(int panel, const QColor &colour);

    /// Puts the progress bar into panel 3 at a percentage.
    void showProgress(int percent);
    /// Takes the progress bar out of panel 3 again.
    void hideProgress();
    bool progressShown() const;
    QProgressBar *fcProgressBar1 = nullptr;

private:
    QLabel *m_panels[4] = {};
    QStackedWidget *m_hintStack = nullptr;
};

} // namespace vellix
