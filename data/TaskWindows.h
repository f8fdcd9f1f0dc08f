#pragma once

#include <QPointer>

class QWidget;

namespace vellix {

/// The open task windows that must reach each other, as guarded pointers: an entry is null while
/// its window is closed. The main window owns one for the run; it records the windows it opens.
struct TaskWindows
{
    QPointer<QWidget> QueryWindow;
    QPointer<QWidget> NotesWindow;
    QPointer<QWidget> ScanWindow;
};

} // namespace vellix
