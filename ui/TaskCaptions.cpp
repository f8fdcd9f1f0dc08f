#include "ui/TaskCaptions.h"

namespace vellix::ui {

QString taskName(TaskKind kind)
{
    switch (kind) {
    case TaskKind::ScanAndPost:
        return QStringLiteral("Scan And Post");
    case TaskKind::ShippingManifests:
        return QStringLiteral("Shipping Manifests");
    case TaskKind::OnlineViewer:
        return QStringLiteral("Document Viewer (online)");
    case TaskKind::LocalViewer:
        return QStringLiteral("Document Viewer (local)");
    case TaskKind::LocalUsers:
        return QStringLiteral("Local Users");
    case TaskKind::AdditionalUsers:
        return QStringLiteral("Additional Users");
    }
    return QStringLiteral("This task");
}

QString taskCaption(TaskKind kind)
{
    switch (kind) {
    case TaskKind::ShippingManifests:
        return {};
    case TaskKind::OnlineViewer:
    case TaskKind::LocalViewer:
        return QStringLiteral("Document Viewer");
    default:
        return taskName(kind);
    }
}

} // namespace vellix::ui
