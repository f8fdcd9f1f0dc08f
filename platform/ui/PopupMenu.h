#pragma once

#include <QPoint>

class QMenu;

namespace vellix::ui {

/// Pops the menu up at a screen point and announces it on the accessibility bus with its first
/// usable item current. A menu popped up at the mouse has no current item, so a screen reader
/// hears nothing and cannot read the items' check marks until an arrow key is pressed.
void popupMenu(QMenu *menu, const QPoint &globalPos);

/// Makes the first enabled, visible item of an open menu current, which the bus announces.
/// For menus run with exec(): call it queued before exec().
void focusFirstItem(QMenu *menu);

} // namespace vellix::ui
