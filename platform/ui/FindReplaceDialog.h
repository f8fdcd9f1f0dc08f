#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace vellix::ui {

/// Find, and find and replace, in a text edit. Not modal: the text stays at hand. Replacing is
/// off while the edit is read-only.
class FindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FindReplaceDialog(QTextEdit &edit, QWidget *parent = nullptr);

    /// Shows the replace boxes or hides them.
    void setReplacing(bool replacing);

    /// Selects the next match after the selection, going round to the start once. False when
    /// the text holds none; the dialog then says so.
    bool findNext();
    /// Replaces the selected match and finds the next one.
    bool replace();
    /// Replaces every match; the count replaced. One step for undo.
    int replaceAll();

    QLineEdit *FindText = nullptr;
    QLineEdit *ReplaceText = nullptr;
    QCheckBox *MatchCase = nullptr;
    QCheckBox *WholeWords = nullptr;
    QLabel *Outcome = nullptr;

private:
    bool selectionMatches() const;
    int flags() const;
    void updateButtons();

    QTextEdit &m_edit;
    QLabel *m_replaceLabel = nullptr;
    QPushButton *m_findNext = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_replaceAll = nullptr;
};

} // namespace vellix::ui
