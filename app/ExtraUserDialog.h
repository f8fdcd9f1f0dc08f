#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vellix {

namespace ui {
class RichTextView;
}

class ExtraUsersController;
struct ExtraUserRecord;
struct ExtraUserSaveOutcome;

// The edit dialog of one additional user over the edit copy. OK writes the boxes into the copy
// and lets the controller check and save it; a refused or failed save keeps the dialog open
// with the values typed. Cancel and closing the dialog drop the edit. While the host checks and
// writes, OK and Cancel are off and the dialog does not close.
class TExtraUserDialog : public QDialog
{
    Q_OBJECT
public:
    TExtraUserDialog(
        ExtraUsersController &controller, ExtraUserRecord &copy, QWidget *parent = nullptr);

    QLineEdit *Name = nullptr;
    QLineEdit *PWord = nullptr;
    QComboBox *SecurityLevel = nullptr;
    // The note as it will be saved, shown; EditNote opens the editor on it.
    ui::RichTextView *Note = nullptr;
    QPushButton *EditNote = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // Opens the note editor over the dialog (window-modal); its OK with a changed note
    // replaces the note shown. An unchanged note stays as stored, plain text too.
    void EditNoteClick();

    // True while the host checks and writes.
    bool isSaving() const { return m_saving; }

public slots:
    void accept() override;
    void reject() override;

private:
    void saved(ExtraUserSaveOutcome outcome);
    void setSaving(bool saving);

    ExtraUsersController &m_controller;
    ExtraUserRecord &m_copy;
    bool m_saving = false;
    QString m_note;
};

} // namespace vellix
