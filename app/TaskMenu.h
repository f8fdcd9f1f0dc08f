#pragma once

#include "app/MainMenuRules.h"
#include "ui/TaskCaptions.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QAction;
class QKeySequence;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;

namespace vellix {

struct TaskWindows;

/// The main window's Tasks and Window menus and the task windows they open: one window of a
/// kind at a time, each an MDI child in the window colour with its task's caption, whose entry
/// stays disabled until the window is gone. The Window menu lists the open ones; the registry of
/// open task windows learns of the batch window.
class TaskMenu : public QObject
{
    Q_OBJECT
public:
    /// Makes a task's window; null when it could not be made (it says why itself).
    using Factory = std::function<QWidget *()>;

    /// Adds the two menus to bar; the task windows live in area.
    TaskMenu(QMenuBar *bar, QMdiArea *area, TaskWindows &windows, QObject *parent = nullptr);
    /// The windows still open stop giving their entries back (the menus go first).
    ~TaskMenu() override;

    QAction *action(mainmenu::MenuEntry entry) const;
    mainmenu::MenuStates states() const { return m_states; }
    void apply(const mainmenu::MenuStates &states);
    bool isEnabled(mainmenu::MenuEntry entry) const;
    /// An entry keeps its own enabled state while hidden (a hidden QAction reads disabled).
    void setEnabled(mainmenu::MenuEntry entry, bool enabled);
    void setVisible(mainmenu::MenuEntry entry, bool visible);

    void setFactory(ui::TaskKind kind, Factory factory);
    /// Opens the task's window from its factory unless one is open. False when the task has no
    /// factory (it is not part of the program yet).
    bool openTask(ui::TaskKind kind);
    /// Shows window as the task's MDI child, maximised, with the task's help page unless it
    /// names its own; its entry is disabled until it is gone.
    QMdiSubWindow *open(ui::TaskKind kind, QWidget *window);
    /// The task's open window; null when none is open.
    QWidget *window(ui::TaskKind kind) const;

    /// The entries the Window menu lists: "&1 Caption", ... in the order the windows opened.
    QStringList windowMenuEntries() const;
    /// Brings the window opened first to the front.
    void activateFirst();
    /// The window in front; null when none is open.
    QWidget *activeWindow() const;
    /// Asks every task window to close; false when one refused (work in progress).
    bool closeAll();

private:
    void addEntry(QMenu *menu, mainmenu::MenuEntry entry, const QString &text, const char *name,
        const QKeySequence &key);
    void rebuildWindowMenu();

    QPointer<QMdiArea> m_area;
    TaskWindows &m_windows;
    QMenu *m_windowMenu = nullptr;
    std::array<QAction *, mainmenu::MenuEntryCount> m_actions {};
    mainmenu::MenuStates m_states;
    std::array<QPointer<QMdiSubWindow>, ui::TaskKindCount> m_open {};
    std::array<Factory, ui::TaskKindCount> m_factories {};
};

} // namespace vellix
