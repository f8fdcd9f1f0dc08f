#pragma once

#include "app/MainControls.h"

#include <QMdiArea>

class QLabel;

namespace vellix {

class LoginPanel;

/// The main window's client area: the task windows, and behind them the logo, the slogan and
/// the login panel, which it keeps centred as it changes size. A screen reader finds all of
/// them here, not only the task windows a plain MDI area tells it of.
class MainClientArea : public QMdiArea
{
    Q_OBJECT
public:
    explicit MainClientArea(QWidget *parent = nullptr);

    LoginPanel *loginPanel() const { return m_panel; }
    /// Logo, slogan and login panel drawn for a scale percent.
    void applyScale(int percent);
    /// The login panel centred, raise pixels above the middle.
    void placeLoginPanel(int raise);
    /// The login panel placed, shown over the task windows and the focus in its user-name box.
    void showLoginPanel(int raise);
    /// The controls on the area itself, then the task windows: what assistive technology lists.
    QWidgetList accessibleChildren() const;
    /// The area, its logo and slogan, and the login panel's controls by their design names.
    QWidget *control(MainControl which) const;

signals:
    void logoDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeLogo();

    QLabel *m_logo = nullptr; // Image1
    QLabel *m_slogan = nullptr; // fcLabel1
    LoginPanel *m_panel = nullptr; // Panel1
    int m_percent = 100;
};

} // namespace vellix
