#pragma once

#include "RichTextLinks.h"

#include <QDialog>
#include <QPrinter>

#include <memory>

class QAction;
class QComboBox;
class QFontComboBox;
class QStatusBar;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

namespace vellix {
class Prompter;
}

namespace vellix::ui {

class FindReplaceDialog;
class SpellChecker;
class SpellDialog;
class SpellMarks;

/// The editor dialog of a stored note: a format bar (bold, italic, underline, font name, size,
/// colour, alignment), clipboard, find and replace, print, page setup and spell check. It offers
/// only what the note's rich text keeps; pasted text is reduced to that too.
///
/// OK saves: when the text is unchanged the stored note is given back as it was; when the
/// stored note held content the editor cannot keep, the user is asked before it is dropped (No
/// keeps the dialog open). A note that cannot be read is shown as its stored text, read-only,
/// and is never given back changed. Cancel and Escape drop the edit.
class RichTextEditor : public QDialog
{
    Q_OBJECT
public:
    struct Options
    {
        QString caption;
        /// The dictionary; null: the standard en_US one. Without a dictionary spell check is off.
        SpellChecker *spell = nullptr;
        /// Opens links clicked with Ctrl; empty: the desktop's handler.
        LinkOpener openLink;
    };

    RichTextEditor(
        const QString &stored, Prompter &prompter, Options options, QWidget *parent = nullptr);
    ~RichTextEditor() override;

    /// After OK: true when the note's text or formats changed, so the caller writes it.
    bool changed() const { return m_changed; }
    /// After OK: the note to store, the stored note itself when unchanged.
    const QString &note() const { return m_result; }
    /// True when the stored note could not be read and is shown read-only.
    bool isReadOnlyNote() const { return m_unreadable; }

    QTextEdit *textEdit() const { return m_edit; }
    QToolBar *toolBar() const { return m_tools; }
    /// The commands, for callers that add their own and for tests.
    QAction *SaveAction = nullptr;
    QAction *PrintAction = nullptr;
    QAction *PageSetupAction = nullptr;
    QAction *FindAction = nullptr;
    QAction *ReplaceAction = nullptr;
    QAction *SpellAction = nullptr;
    QAction *BoldAction = nullptr;
    QAction *ItalicAction = nullptr;
    QAction *UnderlineAction = nullptr;
    QAction *ColourAction = nullptr;
    QAction *AlignLeftAction = nullptr;
    QAction *AlignCentreAction = nullptr;
    QAction *AlignRightAction = nullptr;
    QAction *AlignJustifyAction = nullptr;
    QFontComboBox *FontName = nullptr;
    QComboBox *FontSize = nullptr;

    /// Adds a command to the end of the toolbar, with its text as accessible name.
    void addToolAction(QAction *action);
    /// Adds a line at the end in `format` (a stamp): one empty line before it when the last
    /// line is empty, two when it holds text; typing goes on in `after`.
    void appendStampLine(
        const QString &line, const QTextCharFormat &format, const QTextCharFormat &after);
    /// Sets the colour of the selection, or of what is typed next.
    void setTextColour(const QColor &colour);
    /// Prints the note on `printer`, or the selection when the printer's range says so.
    void printTo(QPrinter &printer) const;
    /// The printer that print and page setup share.
    QPrinter &printer() { return m_printer; }

    /// The find dialog, made on first use.
    FindReplaceDialog *findDialog();
    /// The spell check dialog while it is open, else null.
    SpellDialog *spellDialog() const { return m_spellDialog; }
    /// Starts the spell check: null when no dictionary is available.
    SpellDialog *startSpellCheck();

public slots:
    void accept() override;

protected:
    bool event(QEvent *event) override;

private:
    void buildCommands();
    void buildFormatBar();
    void buildFontBoxes();
    void buildLayout();
    QAction *addCommand(QToolBar *bar, const QString &text, const QKeySequence &keys,
        const QString &hint, void (RichTextEditor::*slot)());
    void mergeFormat(const QTextCharFormat &format);
    void showFormat(const QTextCharFormat &format);
    void showAlignment();
    void chooseColour();
    void print();
    void pageSetup();
    void showFind();
    void showReplace();
    void spellCheck();
    bool confirmDrop();

    Prompter &m_prompter;
    Options m_options;
    QString m_stored;
    QString m_initialWritten;
    bool m_unreadable = false;
    int m_losses = 0;
    bool m_changed = false;
    QString m_result;
    QTextEdit *m_edit = nullptr;
    QToolBar *m_tools = nullptr;
    QToolBar *m_format = nullptr;
    QStatusBar *m_status = nullptr;
    SpellChecker *m_spell = nullptr;
    SpellMarks *m_marks = nullptr;
    FindReplaceDialog *m_find = nullptr;
    SpellDialog *m_spellDialog = nullptr;
    QPrinter m_printer;
};

} // namespace vellix::ui
