#pragma once

#include "app/ExtraUsersController.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace vellix {

namespace ui {
class RichTextView;
}

class ExtraUsersModel;
class Prompter;
class Tdm10;
struct LoginState;
struct TaskWindows;

// The additional-users window, an MDI child of the main window: lists the account's further
// users and adds, edits and deletes them. It emits closed() once when it closes, so the main
// window can enable its menu entry again. While the host works on a step the buttons are off
// and the window does not close.
class TExtraUsers : public QWidget
{
    Q_OBJECT
public:
    TExtraUsers(Tdm10 &dm10, const LoginState &state, const TaskWindows &windows,
        Prompter &prompter, QWidget *parent = nullptr);
    ~TExtraUsers() override;

    ExtraUsersController &controller() { return m_controller; }
    // Shows the controller's rows and current row again (after a reload or setRows()).
    void refreshList();

    QTableView *wwDBGrid1 = nullptr;
    QLabel *NotesHeader = nullptr;
    ui::RichTextView *NoteView = nullptr;
    QPushButton *bAdd = nullptr;
    QPushButton *bEdit = nullptr;
    QPushButton *bDelete = nullptr;
    QPushButton *bExit = nullptr;

signals:
    void closed();

public slots:
    void bAddClick();
    void bEditClick();
    void bDeleteClick();
    void bExitClick();
    // The window became active: an open page-notes window is hidden.
    void FormActivate();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormShow();
    void wwDBGrid1RowChanged();
    void applyRowRule();
    void setBusy(bool busy);
    void runEditDialog();
    void loadLayout();
    void saveLayout();

    Tdm10 &m_dm10;
    const LoginState &m_state;
    const TaskWindows &m_windows;
    Prompter &m_prompter;
    ExtraUsersController m_controller;
    ExtraUsersModel *m_model = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    bool m_shown = false;
    bool m_layoutRestored = false;
    bool m_refreshing = false;
    bool m_closeSignalled = false;
};

} // namespace vellix
