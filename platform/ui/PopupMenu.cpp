/*
 * Opens a menu at a screen point, then makes its first enabled, visible, non-separator item active
 * so there is a current item.
 */
#include "platform/ui/PopupMenu.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>

namespace vellix::ui {

void focusFirstItem(QMenu *menu)
{
    if (!menu->isVisible())
        return;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        menu->setActiveAction(action);
        return;
    }
}

void popupMenu(QMenu *menu, const QPoint &globalPos)
{
    menu->popup(globalPos);
    // This must follow popup(), because focusFirstItem does nothing while the menu is hidden.
    focusFirstItem(menu);
}

} // namespace vellix::ui
