/*
 * Builds the Tasks and Window menus over an MDI area and tracks each task entry's visibility and
 * enabled state. Every MenuEntry has one QAction, indexed by the entry's number, plus a parallel
 * record in m_states; apply, setEnabled and setVisible update both together. openTask makes a
 * window through the factory registered for its TaskKind and opens it maximised in the area. It
 * then disables the window's entry until the sub-window is destroyed. The Window menu is rebuilt
 * from the area's sub-windows each time it is about to show.
 */
#include "app/TaskMenu.h"

#include "app/HelpPages.h"
#include "data/TaskWindows.h"
#include "ui/WindowLook.h"

#include <QAction>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace vellix {

using mainmenu::MenuEntry;
using mainmenu::MenuStates;
using ui::TaskKind;

TaskMenu::TaskMenu(QMenuBar *bar, QMdiArea *area, TaskWindows &windows, QObject *parent)
    : QObject(parent)
    , m_area(area)
    , m_windows(windows)
{
    QMenu *tasks = bar->addMenu(u"&Tasks"_s);
    tasks->setObjectName(u"Tasks1"_s);
    addEntry(tasks, MenuEntry::CreateNewLocalDatabase, u"Create New Local Database"_s,
        "CreateNewLocalDatabase1", {});
    addEntry(tasks, MenuEntry::ScanAndPost, u"&Scan And Post"_s, "mScanAndUpload1",
        QKeySequence(Qt::Key_F2));
    addEntry(tasks, MenuEntry::ShippingManifests, u"Shipping &Manifests"_s, "ShippingManifests1",
        QKeySequence(Qt::Key_F3));
    addEntry(tasks, MenuEntry::OnlineViewer, u"Document Viewer (&online)"_s, "OnLineQuery1",
        QKeySequence(Qt::Key_F4));
    addEntry(tasks, MenuEntry::LocalViewer, u"Document Viewer (lo&cal)"_s, "OffLineQuery1",
        QKeySequence(Qt::Key_F5));
    addEntry(tasks, MenuEntry::LocalUsers, u"Local &Users"_s, "LocalUsers1", {});
    addEntry(tasks, MenuEntry::AdditionalUsers, u"&Additional Users"_s, "UserNames1", {});
    addEntry(tasks, MenuEntry::UpdateCustomerInfo, u"Update Customer &Info"_s,
        "UpdateCustomerInfo1", {});
    tasks->addSeparator();
    addEntry(tasks, MenuEntry::Login, u"&Login"_s, "Login1", {});
    addEntry(tasks, MenuEntry::Logoff, u"Log&off"_s, "Logoff1", {});

    m_windowMenu = bar->addMenu(u"&Window"_s);
    m_windowMenu->setObjectName(u"Window1"_s);
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TaskMenu::rebuildWindowMenu);
    // Runs only after every action exists, because apply reads the action of each MenuEntry up to
    // MenuEntryCount.
    apply(mainmenu::designMenuStates());
}

TaskMenu::~TaskMenu()
{
    // Each sub-window's destroyed lambda calls setEnabled on this menu, so it must be cut before
    // the menu itself goes.
    if (!m_area)
        return;
    // Closed windows awaiting deletion, too.
    for (QMdiSubWindow *sub : m_area->findChildren<QMdiSubWindow *>())
        disconnect(sub, nullptr, this, nullptr);
}

void TaskMenu::addEntry(
    QMenu *menu, MenuEntry entry, const QString &text, const char *name, const QKeySequence &key)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    if (!key.isEmpty())
        action->setShortcut(key);
    // action() and apply read the action back from this slot.
    m_actions[std::size_t(entry)] = action;
}

QAction *TaskMenu::action(MenuEntry entry) const
{
    return m_actions[std::size_t(entry)];
}

void TaskMenu::apply(const MenuStates &states)
{
    for (int i = 0; i < mainmenu::MenuEntryCount; ++i) {
        const MenuEntry e = MenuEntry(i);
        setVisible(e, states[e].visible);
        setEnabled(e, states[e].enabled);
    }
}

bool TaskMenu::isEnabled(MenuEntry entry) const
{
    return m_states[entry].enabled;
}

void TaskMenu::setEnabled(MenuEntry entry, bool enabled)
{
    m_states[entry].enabled = enabled;
    action(entry)->setEnabled(enabled);
}

void TaskMenu::setVisible(MenuEntry entry, bool visible)
{
    m_states[entry].visible = visible;
    QAction *a = action(entry);
    a->setVisible(visible);
    // Reapplies the recorded enabled state after the visibility change, so the action keeps
    // matching m_states.
    a->setEnabled(m_states[entry].enabled);
}

void TaskMenu::setFactory(TaskKind kind, Factory factory)
{
    m_factories[std::size_t(kind)] = std::move(factory);
}

bool TaskMenu::openTask(TaskKind kind)
{
    if (window(kind))
        return true; // one window of a kind; its entry is disabled while it is open
    const Factory &factory = m_factories[std::size_t(kind)];
    // No factory is registered for this kind: false tells the caller the kind cannot open here.
    if (!factory)
        return false;
    // A factory may return nullptr; then nothing opens, the entry stays enabled and the call still
    // returns true.
    if (QWidget *made = factory())
        open(kind, made);
    return true;
}

QMdiSubWindow *TaskMenu::open(TaskKind kind, QWidget *window)
{
    // An empty caption keeps the window's own title.
    const QString caption = ui::taskCaption(kind);
    if (!caption.isEmpty())
        window->setWindowTitle(caption);
    ui::paintWindowColour(window);
    // A help context already on the window is kept; the kind's context is only a default.
    if (const auto context = help::taskContext(kind); context && !help::hasContext(window))
        help::setContext(window, *context);
    QMdiSubWindow *sub = m_area->addSubWindow(window);
    // Closing destroys the sub-window, which fires destroyed and re-enables the entry.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    const MenuEntry entry = mainmenu::menuEntryOf(kind);
    setEnabled(entry, false);
    // The window frees itself when it closes and gives its entry back.
    connect(sub, &QObject::destroyed, this, [this, entry] { setEnabled(entry, true); });
    m_open[std::size_t(kind)] = sub;
    // Only the scan window is also recorded in the shared TaskWindows.
    if (kind == TaskKind::ScanAndPost)
        m_windows.ScanWindow = window;
    sub->showMaximized();
    return sub;
}

QWidget *TaskMenu::window(TaskKind kind) const
{
    const QMdiSubWindow *sub = m_open[std::size_t(kind)];
    return sub ? sub->widget() : nullptr;
}

QStringList TaskMenu::windowMenuEntries() const
{
    QStringList entries;
    const QList<QMdiSubWindow *> subs = m_area->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = 0; i < subs.size(); ++i)
        entries << mainmenu::windowMenuEntry(int(i + 1), subs.at(i)->windowTitle());
    return entries;
}

void TaskMenu::activateFirst()
{
    const QList<QMdiSubWindow *> subs = m_area->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    m_area->setActiveSubWindow(subs.constFirst());
    subs.constFirst()->raise();
}

QWidget *TaskMenu::activeWindow() const
{
    const QMdiSubWindow *sub = m_area->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

bool TaskMenu::closeAll()
{
    m_area->closeAllSubWindows();
    // A window can refuse its close, as the sign-up window does while busy. One still visible
    // means a refusal, so the result is false.
    for (const QMdiSubWindow *sub : m_area->subWindowList()) {
        if (sub->isVisible())
            return false;
    }
    return true;
}

void TaskMenu::rebuildWindowMenu()
{
    m_windowMenu->clear();
    const QList<QMdiSubWindow *> subs = m_area->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    m_windowMenu->addSeparator();
    // The entries list the same sub-windows in the same creation order, numbered from 1, so
    // entries.at(i) labels subs.at(i).
    const QStringList entries = windowMenuEntries();
    for (qsizetype i = 0; i < subs.size(); ++i) {
        QAction *action = m_windowMenu->addAction(entries.at(i));
        action->setCheckable(true);
        action->setChecked(subs.at(i) == m_area->activeSubWindow());
        // The QPointer turns null if the sub-window is destroyed between building the menu and the
        // click.
        QPointer<QMdiSubWindow> sub = subs.at(i);
        connect(action, &QAction::triggered, this, [this, sub] {
            if (sub)
                m_area->setActiveSubWindow(sub);
        });
    }
}

} // namespace vellix
