#pragma once

#include "app/LocalUsersController.h"

#include <QWidget>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;

namespace vellix {

class LocalUsersModel;

// The local users window, an MDI child of the main window: the users of the local edition and
// the databases each may open. It emits closed() once when it closes, so the main window can
// enable its Local Users entry again.
class TLocalUsers : public QWidget
{
    Q_OBJECT
public:
    TLocalUsers(const LoginState &state, SettingsTables &tables, Prompter &prompter,
        QWidget *parent = nullptr);
    ~TLocalUsers() override;

    LocalUsers &controller() { return m_controller; }
    // Shows the controller's users, current row and database list again.
    void refreshAll();

    // Panel1's top-left corner in a window of the given size: centred, 30 pixels above the
    // middle, cut toward zero and never outside the window's top-left corner.
    static QPoint panelPlacement(const QSize &window, const QSize &panel);

    QFrame *Panel1 = nullptr;
    QTableView *wwDBGrid2 = nullptr;
    QListWidget *CheckListBox1 = nullptr;
    QFrame *Panel2 = nullptr;
    QPushButton *bAdd = nullptr;
    QPushButton *bEdit = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *bExit = nullptr;
    QFrame *Panel3 = nullptr;
    QPushButton *bDbAdd = nullptr;

signals:
    void closed();

public slots:
    void bAddClick();
    void bEditClick();
    void Button3Click();
    void bDbAddClick();
    void bExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void wwDBGrid2RowChanged();
    void CheckListBox1ItemChanged(QListWidgetItem *item);
    void editInPlace(int row, const QString &name, const QString &password);
    void showUsers();
    void showDatabases();
    void enableButtons();
    void placePanel();

    LocalUsers m_controller;
    LocalUsersModel *m_model = nullptr;
    bool m_shown = false;
    bool m_refreshing = false;
    bool m_closeSignalled = false;
};

} // namespace vellix
