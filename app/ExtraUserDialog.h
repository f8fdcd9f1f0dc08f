#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vellix {

class ExtraUsersController;
struct ExtraUserRecord;

// The edit dialog of one additional user over the edit copy. OK writes the boxes into the copy
// and lets the controller check and save it; a refused or failed save keeps the dialog open
// with the values typed. Cancel and closing the dialog drop the edit.
class TExtraUserDialog : public QDialog
{
    Q_OBJECT
public:
    TExtraUserDialog(
        ExtraUsersController &controller, ExtraUserRecord &copy, QWidget *parent = nullptr);

    QLineEdit *Name = nullptr;
    QLineEdit *PWord = nullptr;
    QComboBox *SecurityLevel = nullptr;
    QPlainTextEdit *Note = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

public slots:
    void accept() override;

private:
    ExtraUsersController &m_controller;
    ExtraUserRecord &m_copy;
};

} // namespace vellix
