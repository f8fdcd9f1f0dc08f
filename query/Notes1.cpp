/*
 * A floating tool window that shows the current page's note read-only from a NoteStore, with an
 * Edit button that opens a modal NoteEditor. Each read or open is numbered by m_request, and an
 * answer that comes after a newer request is dropped. On OK the editor stays open while save
 * writes over the page and text captured when it opened. Success closes it, Stale rereads the note
 * and keeps it open, and failure re-enables it. Opacity follows activation, and a 300 ms timer
 * after the user's moves keeps the window inside the main window.
 */
#include "query/Notes1.h"

#include "platform/ui/FindReplaceDialog.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RichTextEditor.h"
#include "platform/ui/RichTextView.h"
#include "query/QueryTexts.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMoveEvent>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace vellix::query {

namespace {

// Opacity while active, while not, and before the first activation, of 255.
constexpr double kActive = 1.0;
// The window's opacity levels as fractions of 255: fully opaque while active, 150 while inactive,
// and 100 before the first activation.
constexpr double kInactive = 150.0 / 255.0;
constexpr double kFirst = 100.0 / 255.0;

// The editor keeps itself open after OK until the note is stored: a failed save leaves the
// text as typed.
class NoteEditor : public ui::RichTextEditor
{
public:
    using ui::RichTextEditor::RichTextEditor;
    std::function<void()> onAccept;

    // The flag lets the next done() pass straight to QDialog::done, so closing after a stored save
    // does not start another save.
    void finish(int result)
    {
        m_finishing = true;
        QDialog::done(result);
    }

    // OK on changed text disables the editor and starts the save instead of closing. OK on
    // unchanged text, Cancel, or a call after finish closes at once, with nothing written.
    void done(int result) override
    {
        if (result == Accepted && !m_finishing && changed() && onAccept) {
            setEnabled(false);
            onAccept();
            return;
        }
        QDialog::done(result);
    }

private:
    bool m_finishing = false;
};

} // namespace

TNotes1::TNotes1(Deps deps, QWidget *owner)
    : QWidget(
        owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_deps(std::move(deps))
{
    setObjectName(u"Notes1"_s);
    setWindowTitle(u"User Page Notes"_s);
    setAccessibleName(u"User Page Notes"_s);
    resize(365, 312);
    setWindowOpacity(kFirst);
    m_view = new ui::RichTextView(this);
    m_view->setObjectName(u"re1"_s);
    m_view->setAccessibleName(u"Page note"_s);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit = new QPushButton(u"&Edit"_s, this);
    m_edit->setObjectName(u"bEdit"_s);
    m_edit->setAccessibleName(u"Edit"_s);
    // Edit stays off until a read of the shown page succeeds.
    m_edit->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_edit, 0, Qt::AlignCenter);
    setTabOrder(m_view, m_edit);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A new menu is built at each request and deleted when it closes, so its enabled states match
    // the moment it opens.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu *menu = re1Menu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_view->viewport()->mapToGlobal(at));
    });
    connect(m_edit, &QPushButton::clicked, this, &TNotes1::bEditClick);
    // Each user move or resize restarts the timer, so keepInside runs once, 300 ms after the last
    // one.
    m_moveStopped.setSingleShot(true);
    m_moveStopped.setInterval(300);
    connect(&m_moveStopped, &QTimer::timeout, this, &TNotes1::keepInside);
}

void TNotes1::showPage(std::optional<int> docImageId)
{
    // The new request number makes any read or open still pending for an earlier page drop its
    // answer. Without a store, m_page is empty and the window stays cleared.
    const quint64 request = ++m_request;
    m_page = m_deps.store ? docImageId : std::nullopt;
    m_edit->setEnabled(false);
    // The view is cleared first, so the earlier page's note is not shown while the read runs.
    shown({});
    if (!m_page)
        return;
    m_deps.store->read(*m_page, [this, request](Result<StoredNote> note) {
        if (request != m_request)
            return; // another page was asked for since
        if (!note.ok()) {
            m_deps.prompter.warning(note.text);
            return;
        }
        shown(note.value);
        m_edit->setEnabled(true);
    });
}

void TNotes1::shown(const StoredNote &note)
{
    // m_hasText comes from the shown document's emptiness, not from whether the stored text is
    // null.
    m_readText = note.text;
    m_view->setNote(note.text);
    m_hasText = !m_view->document()->isEmpty();
}

void TNotes1::bEditClick()
{
    // The guard also covers the menu's Edit. While the editor is open, or while an open is already
    // pending (Edit disabled), a second call does nothing.
    if (!m_page || m_editor || !m_edit->isEnabled())
        return;
    const quint64 request = ++m_request;
    m_edit->setEnabled(false);
    m_deps.store->open(*m_page, [this, request](Result<StoredNote> note) {
        if (request != m_request)
            return;
        // Edit comes back on whether or not the open succeeded, so the user can try again after a
        // warning.
        m_edit->setEnabled(true);
        if (!note.ok()) {
            m_deps.prompter.warning(note.text);
            return;
        }
        shown(note.value);
        openEditor();
    });
}

void TNotes1::openEditor()
{
    ui::RichTextEditor::Options options;
    options.caption = u"Vellix by Brackenvale Page Notes"_s;
    // The page and stored text are captured here. save compares against them, not against whatever
    // the window shows later.
    m_editPage = *m_page;
    m_editRead = m_readText;
    auto *editor = new NoteEditor(m_readText, m_deps.prompter, options, this);
    // Modal to the whole program: the query window cannot move to another page meanwhile.
    editor->setWindowModality(Qt::ApplicationModal);
    editor->setObjectName(u"NotesEditor"_s);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    auto *logName = new QAction(u"Log User Name and Date"_s, editor);
    logName->setObjectName(u"SpeedButton1"_s);
    logName->setToolTip(u"Log User Name and Date"_s);
    connect(logName, &QAction::triggered, this, &TNotes1::stamp);
    editor->addToolAction(logName);
    // An empty document is saved as a null QString, which the store takes as no text.
    editor->onAccept = [this, editor] {
        const bool empty = editor->textEdit()->document()->isEmpty();
        save(empty ? QString() : editor->note());
    };
    // On any close, OK or Cancel, editorClosed clears m_editor and emits noteChanged.
    // WA_DeleteOnClose then deletes the editor.
    connect(editor, &QDialog::finished, this, &TNotes1::editorClosed);
    m_editor = editor;
    editor->textEdit()->moveCursor(QTextCursor::End);
    editor->show();
}

void TNotes1::save(const QString &newText)
{
    // The page and text the editor opened with, whatever the window shows meanwhile.
    m_deps.store->save(m_editPage, m_editRead, newText, [this, newText](auto result) {
        // The save's answer carries no request number, so it is always handled. The window is
        // updated only when it still shows the edited page.
        if (result.ok() && result.value == NoteSave::Saved && m_page == m_editPage)
            shown({true, newText});
        saved(std::move(result));
    });
}

void TNotes1::saved(Result<NoteSave> result)
{
    // The editor may already be gone when the answer arrives, and then the pointer is null. This
    // is why each use below checks it.
    auto *editor = static_cast<NoteEditor *>(m_editor.data());
    if (!result.ok()) {
        m_deps.prompter.warning(result.text);
        if (editor)
            editor->setEnabled(true);
        return;
    }
    // Updating m_editRead to the text just reread makes the editor's next OK save over the note as
    // it is now stored.
    if (result.value == NoteSave::Stale) {
        // The typed text stays in the editor; its next save goes over the note as stored now,
        // which the user has been told of and can see in the window.
        m_deps.store->read(m_editPage, [this](Result<StoredNote> note) {
            if (note.ok()) {
                m_editRead = note.value.text;
                if (m_page == m_editPage)
                    shown(note.value);
            }
            // The user is told of the change even when the reread failed, and the warning follows
            // it.
            m_deps.prompter.information(texts::noteChangedMeanwhile());
            if (!note.ok())
                m_deps.prompter.warning(note.text);
            if (m_editor)
                m_editor->setEnabled(true);
        });
        return;
    }
    // finish passes Accepted to QDialog::done without running onAccept again.
    if (editor)
        editor->finish(QDialog::Accepted);
}

void TNotes1::editorClosed(int)
{
    m_editor = nullptr;
    emit noteChanged(m_hasText);
}

QMenu *TNotes1::re1Menu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(u"re1Menu"_s);
    menu->setAccessibleName(u"Page note commands"_s);
    auto add = [menu](const QString &text, bool enabled) {
        QAction *action = menu->addAction(text);
        action->setEnabled(enabled);
        return action;
    };
    // Edit is offered only when the button is on and no editor is open, the same conditions
    // bEditClick checks.
    const bool editable = m_edit->isEnabled() && !m_editor;
    connect(add(u"&Edit"_s, editable), &QAction::triggered, this, &TNotes1::bEditClick);
    menu->addSeparator();
    // Cut, Paste, the formatting commands, Replace and Spell Check are added with no handler and
    // stay disabled.
    add(u"Cu&t"_s, false);
    connect(add(u"&Copy"_s, m_view->textCursor().hasSelection()), &QAction::triggered, m_view,
        &QTextEdit::copy);
    add(u"&Paste"_s, false);
    menu->addSeparator();
    for (const QString &text :
        {u"&Bold"_s, u"&Italic"_s, u"&Underline"_s, u"&Font..."_s, u"P&aragraph..."_s})
        add(text, false);
    menu->addSeparator();
    // Find is offered only when the note has some text.
    connect(add(u"&Find..."_s, !m_view->document()->isEmpty()), &QAction::triggered, this,
        &TNotes1::showFind);
    add(u"R&eplace..."_s, false);
    add(u"&Spell Check"_s, false);
    return menu;
}

void TNotes1::showFind()
{
    // The find dialog is made once, kept as a child, and reused with replacing turned off.
    if (!m_find)
        m_find = new ui::FindReplaceDialog(*m_view, this);
    m_find->setReplacing(false);
    m_find->show();
    m_find->raise();
    m_find->FindText->setFocus();
}

QString TNotes1::stampLine(const QString &user, const QDateTime &now)
{
    // The C locale gives English three-letter day names and an am/pm 12-hour clock whatever the
    // system locale, with "/" and ":" written as given.
    const QLocale english = QLocale::c();
    return u"- Note added by: "_s + user + u" on "_s
        + english.toString(now.date(), u"ddd, MM/dd/yyyy"_s) + u" at "_s
        + english.toString(now.time(), u"hh:mm ap"_s);
}

void TNotes1::stamp()
{
    if (!m_editor)
        return;
    QTextCharFormat format;
    format.setFontFamilies({u"Tahoma"_s});
    format.setFontPointSize(8);
    // after copies the base font before the stamp's styling is added, so it is plain black Tahoma
    // 8. The stamp itself is red, bold, italic and underlined.
    QTextCharFormat after = format;
    after.setForeground(Qt::black);
    format.setFontWeight(QFont::Bold);
    format.setFontItalic(true);
    format.setFontUnderline(true);
    format.setForeground(QColor(255, 0, 0));
    m_editor->appendStampLine(stampLine(m_deps.userName, m_deps.now()), format, after);
}

void TNotes1::keepInside()
{
    QWidget *mainWindow = m_deps.mainWindow;
    // Without a main window in deps, the owner's top-level window is used. With neither, nothing
    // is checked.
    if (!mainWindow && parentWidget())
        mainWindow = parentWidget()->window();
    if (!mainWindow)
        return;
    const QRect main = mainWindow->frameGeometry();
    QRect place = frameGeometry();
    if (main.contains(place))
        return;
    m_deps.prompter.information(u"Cannot Reposition Screen Off Main Form.."_s);
    // Each outside edge is pulled in, right and bottom first, then left and top. A window wider or
    // taller than the main window therefore ends up against its left or top edge. For example,
    // with the main window at x 0, width 1000 (right edge 999), a window at x 900, width 300 is
    // moved to x 700.
    if (place.right() > main.right())
        place.moveRight(main.right());
    if (place.bottom() > main.bottom())
        place.moveBottom(main.bottom());
    if (place.left() < main.left())
        place.moveLeft(main.left());
    if (place.top() < main.top())
        place.moveTop(main.top());
    move(place.topLeft());
}

void TNotes1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        // m_activated stays true after the first activation, so later inactive states use
        // kInactive rather than kFirst.
        m_activated = m_activated || isActiveWindow();
        setWindowOpacity(isActiveWindow() ? kActive : (m_activated ? kInactive : kFirst));
    }
    QWidget::changeEvent(event);
}

// The user's moves and sizes come from the window system; ours are not checked.
void TNotes1::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The move() in keepInside is not spontaneous, so it does not restart the timer and cannot
    // loop.
    if (event->spontaneous() && isVisible())
        m_moveStopped.start();
}

void TNotes1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->spontaneous() && isVisible())
        m_moveStopped.start();
}

} // namespace vellix::query
