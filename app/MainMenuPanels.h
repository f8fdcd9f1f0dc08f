#pragma once

#include "app/MainControls.h"
#include "ui/StatusBar.h"

#include <QStatusBar>

class QLabel;
class QProgressBar;
class QStackedWidget;

namespace vellix {

/// The main window's status bar: two navy title panels (160 and 200 pixels), the status panel
/// and the hint panel, which can hold a progress bar in place of its text. The last two share
/// the rest of the width. The task windows talk to it as a ui::StatusBar.
class MainStatusBar : public QStatusBar, public ui::StatusBar
{
    Q_OBJECT
public:
    explicit MainStatusBar(QWidget *parent = nullptr);

    void applyScale(int percent);
    void setPanelText(int panel, const QString &text) override;
    QString panelText(int panel) const override;
    void resetHintPanel(const QColor &colour) override;
    /// The title panels keep their own colours unless asked.
    void paintPanel(int panel, const QColor &colour) override;
    void showProgress(int percent) override;
    void hideProgress() override;
    bool progressShown() const;
    /// The bar itself or its progress bar by design name; null for other controls.
    QWidget *control(MainControl which) const;

private:
    QProgressBar *fcProgressBar1 = nullptr;
    QLabel *m_panels[4] = {};
    QStackedWidget *m_hintStack = nullptr;
};

} // namespace vellix
