#pragma once

#include <QString>

namespace vellix::ui {

/// The task windows the main window's Tasks menu opens, one of each kind at a time.
enum class TaskKind {
    ScanAndPost,
    ShippingManifests,
    OnlineViewer,
    LocalViewer,
    LocalUsers,
    AdditionalUsers,
};
inline constexpr int TaskKindCount = int(TaskKind::AdditionalUsers) + 1;

/// The task's name as its menu entry and its notices say it.
QString taskName(TaskKind kind);
/// The caption a task window gets from its menu entry; empty for the manifest window, which keeps
/// its own.
QString taskCaption(TaskKind kind);

} // namespace vellix::ui
