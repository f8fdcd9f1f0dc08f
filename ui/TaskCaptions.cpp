/*
 * Maps each task kind to its menu and notice name, and to a window caption, which reuses that name
 * except for three kinds.
 */
#include "ui/TaskCaptions.h"

using namespace Qt::StringLiterals;

namespace vellix::ui {

QString taskName(TaskKind kind)
{
    switch (kind) {
    case TaskKind::ScanAndPost:
        return u"Scan And Post"_s;
    case TaskKind::ShippingManifests:
        return u"Shipping Manifests"_s;
    case TaskKind::OnlineViewer:
        return u"Document Viewer (online)"_s;
    case TaskKind::LocalViewer:
        return u"Document Viewer (local)"_s;
    case TaskKind::LocalUsers:
        return u"Local Users"_s;
    case TaskKind::AdditionalUsers:
        return u"Additional Users"_s;
    }
    // Reached only by a value outside the six listed kinds, since each case returns.
    return u"This task"_s;
}

QString taskCaption(TaskKind kind)
{
    switch (kind) {
    case TaskKind::ShippingManifests:
        return {};
    case TaskKind::OnlineViewer:
    // Both viewers share one caption, unlike their names.
    case TaskKind::LocalViewer:
        return u"Document Viewer"_s;
    default:
        return taskName(kind);
    }
}

} // namespace vellix::ui
