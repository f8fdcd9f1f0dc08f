#pragma once

#include <QDialog>
#include <QPrinter>

class QAction;
class QStatusBar;
class QTextEdit;
class QToolBar;

namespace vellix::ui {
class FindReplaceDialog;
}

namespace vellix::query {

/// The recognised text of a page, read-only: print, copy and find on flat buttons whose hints
/// show in the status bar, and cut, copy and find on the text's own menu. Escape closes it.
class OcrTextDialog : public QDialog
{
    Q_OBJECT
public:
    OcrTextDialog(const QStringList &lines, QWidget *parent = nullptr);

    QTextEdit *textEdit() const { return m_edit; }
    QStatusBar *statusBar() const { return m_status; }
    QAction *PrintAction = nullptr;
    QAction *CopyAction = nullptr;
    QAction *FindAction = nullptr;

    /// Prints the text, or its selection when the printer's range says so.
    void printTo(QPrinter &printer) const;
    /// The find dialog, made on first use.
    ui::FindReplaceDialog *findDialog();

protected:
    bool event(QEvent *event) override;

private:
    void showFind();
    void showMenu(const QPoint &at);

    QTextEdit *m_edit = nullptr;
    QToolBar *m_tools = nullptr;
    QStatusBar *m_status = nullptr;
    ui::FindReplaceDialog *m_find = nullptr;
    QPrinter m_printer;
};

} // namespace vellix::query
