#pragma once

#include <QRect>
#include <QString>

namespace vellix::query {

/// The values the query windows keep in the settings file, as read when a window is made.
struct QueryWindowSettings
{
    double pane1 = 0.0969;
    double pane3 = 0.7568;
    double imageZoom = 60.0;
    int thumbZoom = 100;
    int thumbRows = -1;
    bool thumbnails = true;
    bool showNotes = false;
    QRect notes {3, 380, 312, 365}; ///< left, top, width, height
    QRect editor {50, 50, 600, 350};
    bool highlightWords = true;

    bool operator==(const QueryWindowSettings &) const = default;
};

/// Reads the query windows' keys from the program folder's settings file; when the folder is
/// writable, the missing keys get their written defaults first (the local window writes the
/// zoom as a whole number).
QueryWindowSettings readQueryWindowSettings(
    const QString &programFolder, bool writable, bool integerZoomDefault);

/// Writes every key when any value differs from read; nothing otherwise or on a read-only
/// folder.
void saveQueryWindowSettings(const QString &programFolder, bool writable,
    const QueryWindowSettings &read, const QueryWindowSettings &now);

} // namespace vellix::query
