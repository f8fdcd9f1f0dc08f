#pragma once

#include "platform/ui/RichTextEditor.h"
#include "query/NoteStore.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QPushButton;

namespace vellix {
class Prompter;
namespace ui {
class FindReplaceDialog;
class RichTextView;
} // namespace ui
} // namespace vellix

namespace vellix::query {

/// The user page notes window floating over a query window: the shown page's note, read-only,
/// and Edit, which opens the note editor. A note is saved only over the text it was opened
/// with; when someone else changed it meanwhile nothing is written, the user is told, the window
/// shows the note as stored and the editor stays open with the typed text, so that a second OK
/// saves it over the stored note and Cancel keeps that one.
/// Without a store (the local window in the central edition) it stays empty.
class TNotes1 : public QWidget
{
    Q_OBJECT
public:
    struct Deps
    {
        NoteStore *store = nullptr;
        Prompter &prompter;
        QString userName;
        /// The window the notes window is kept inside of; null: the owner's top-level window.
        QWidget *mainWindow = nullptr;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    };

    TNotes1(Deps deps, QWidget *owner);

    /// Shows the note of the page the query window shows; no page empties the window and
    /// disables Edit.
    void showPage(std::optional<int> docImageId);
    /// Prepares the page's note row and opens the editor on it.
    void bEditClick();
    /// Keeps the window inside the main window, as when the user stops moving or sizing it.
    void keepInside();
    /// The note's context menu, new at each call (the caller owns it): Edit opens the editor,
    /// Copy and Find work on the note shown; the commands that change the note are there but
    /// off, since the note changes only in the editor.
    QMenu *re1Menu();

    bool hasText() const { return m_hasText; }
    QPushButton *editButton() const { return m_edit; }
    ui::RichTextView *view() const { return m_view; }
    /// The editor while it is open.
    ui::RichTextEditor *editor() const { return m_editor; }

    /// The stamp line for user at now: English names, "/" and ":" whatever the locale.
    static QString stampLine(const QString &user, const QDateTime &now);

signals:
    /// After the editor closed and what it saved is stored; hasText: the stored note holds text.
    void noteChanged(bool hasText);

protected:
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void shown(const StoredNote &note);
    void openEditor();
    void editorClosed(int result);
    void save(const QString &newText);
    void saved(Result<NoteSave> result);
    void stamp();
    void showFind();

    Deps m_deps;
    ui::RichTextView *m_view;
    QPushButton *m_edit;
    QPointer<ui::RichTextEditor> m_editor;
    ui::FindReplaceDialog *m_find = nullptr;
    std::optional<int> m_page;
    // The stored text last read for the shown page.
    QString m_readText;
    // The page and stored text the editor opened with: the save is made over them.
    int m_editPage = 0;
    QString m_editRead;
    bool m_hasText = false;
    bool m_activated = false;
    quint64 m_request = 0;
    QTimer m_moveStopped;
};

} // namespace vellix::query
