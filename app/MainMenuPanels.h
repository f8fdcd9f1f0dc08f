#pragma once

#include "ui/StatusBar.h"

#include <QFrame>
#include <QPixmap>
#include <QStatusBar>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vellix {

/// The login panel of the main window: a red title strip, the user name and password boxes,
/// "Save User Name", Login and Cancel, and a word-wrapped hint docked at the bottom.
class LoginPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int DesignWidth = 445;
    static constexpr int DesignHeight = 269;
    static constexpr int DesignHintHeight = 110;

    explicit LoginPanel(QWidget *parent = nullptr);

    /// Lays the controls out for a scale percent; the panel takes its full height.
    void applyScale(int percent);
    int fullHeight() const { return m_fullHeight; }
    int hintHeight() const { return m_hintHeight; }
    /// Shows or hides the hint and sets the panel's height; the top stays where it is.
    void setLayoutState(bool hintVisible, int height);
    /// The title strip's text; an empty text restores the panel's own title.
    void setTitle(const QString &text);

    QLabel *Label4 = nullptr; // title strip
    QLabel *UserNameLabel = nullptr;
    QLabel *PasswordLabel = nullptr;
    QLineEdit *ebUserName = nullptr;
    QLineEdit *mePassword = nullptr;
    QCheckBox *cbSaveUserName = nullptr;
    QPushButton *bLogin = nullptr;
    QPushButton *bCancel = nullptr;
    QLabel *Label3 = nullptr; // hint

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeHint();

    int m_percent = 100;
    int m_fullHeight = DesignHeight;
    int m_hintHeight = DesignHintHeight;
};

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
    QProgressBar *fcProgressBar1 = nullptr;

private:
    QLabel *m_panels[4] = {};
    QStackedWidget *m_hintStack = nullptr;
};

/// The service's logo, drawn for a scale percent.
QPixmap drawLogo(int percent);

} // namespace vellix
