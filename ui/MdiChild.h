#pragma once

#include <QMdiSubWindow>
#include <QWidget>

namespace vellix::ui {

// Closes a task window: its MDI frame when it has one (the frame asks the window first), else
// the window itself.
inline bool closeMdiChild(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return frame->close();
    return window->close();
}

} // namespace vellix::ui
