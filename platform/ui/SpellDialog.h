#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace vellix::ui {

class SpellMarks;

/// Walks the misspelt words of a text edit from the caret on: each is selected in the text,
/// with the dictionary's suggestions to change it to.
class SpellDialog : public QDialog
{
    Q_OBJECT
public:
    SpellDialog(QTextEdit &edit, SpellMarks &marks, QWidget *parent = nullptr);

    /// Selects the next misspelt word and lists its suggestions; false when none is left.
    bool next();
    /// Changes the selected word to the "Change to" text, then moves on.
    bool change();
    /// Passes over this occurrence, or every occurrence of the word in this note.
    bool ignore();
    bool ignoreAll();

    /// The misspelt word selected, empty when the walk is done.
    QString word() const { return m_word; }

    QLabel *Word = nullptr;
    QLineEdit *ChangeTo = nullptr;
    QListWidget *Suggestions = nullptr;

private:
    QTextEdit &m_edit;
    SpellMarks &m_marks;
    QString m_word;
    QPushButton *m_change = nullptr;
    QPushButton *m_ignore = nullptr;
    QPushButton *m_ignoreAll = nullptr;
};

} // namespace vellix::ui
