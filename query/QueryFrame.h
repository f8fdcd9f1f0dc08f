#pragma once

#include "query/QuerySettings.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <array>
#include <span>

// What the two document viewers share as a frame, without widgets: layout figures, the rights
// by security level, the texts of status panel 2 and the order of the first showing.
namespace vellix::query::frame {

using settings::ViewerKind;

/// Pane minimums in pixels.
int searchTopPaneMinimum(ViewerKind kind);
inline constexpr int SearchBottomPaneMinimum = 140;
inline constexpr int NavigationPanelMinimum = 155;

/// The online viewer's size limits and help context.
inline constexpr QSize OnlineMinimumSize {986, 682};
inline constexpr QSize OnlineMaximumSize {1024, 768};
inline constexpr int OnlineHelpContext = 90;

/// Panels and grid titles; every other document row.
QColor panelColour();
QColor alternateRowColour();

/// A grid column: field, title ("~" breaks the title line), width in characters.
struct GridColumn
{
    const char *field;
    const char *title;
    int widthChars;
};
std::span<const GridColumn> documentColumns();
std::span<const GridColumn> pageColumns(ViewerKind kind);
/// The local viewer's File Info grid.
std::span<const GridColumn> manifestColumns();

/// Captions of the drawer, file and document labels, in that order.
std::array<QString, 3> criteriaLabels(ViewerKind kind);
QString exitHint(ViewerKind kind);
/// The page grid's hint; the local grid has none.
QString pageGridHint(ViewerKind kind);

/// What the security level allows the notes switches and the notes window at the first showing.
struct NotesRights
{
    bool switchesEnabled = false; ///< the Notes menu item and, online, the Notes check box
    bool checked = false; ///< the Notes menu item
    bool windowVisible = false;
    bool windowToFront = false;
};
/// Online, level 3 (and any level other than 1 and 2) disables the switches and keeps the notes
/// window hidden whatever Show says; the local viewer has no rights by level.
NotesRights notesRights(ViewerKind kind, int securityLevel, bool showNotes);

/// A text of status panel 2 with its colour.
struct StatusLine
{
    QString text;
    QColor colour;
    bool operator==(const StatusLine &) const = default;
};
/// At activation: the online viewer names the login, the local one its offline file's status
/// text (empty while no file was chosen).
StatusLine onlineActivationStatus(const QString &loginUserName);
StatusLine localActivationStatus(const QString &offlineFileStatus);
/// What the local viewer leaves behind at close: the login when Log Off is enabled.
StatusLine localClosingStatus(bool logoffEnabled, const QString &userNameBoxText);

/// The steps of the first showing; each viewer runs its own list once, in order.
enum class FirstShowStep {
    FillDatabaseBox, ///< the offline file's box
    ApplySettings, ///< splitters, zoom boxes, ThumbNails check mark
    UpdateThumbnailTab, ///< Thumbnail View made active and its Update pressed, then Search Info
    RestoreCursorAndFocusPane, ///< default cursor, pending messages, focus to the first pane
    HideFullPage,
    ApplyNotesRights,
    CreateNotesWindow,
    CheckMenuItems, ///< with the click handlers detached
    ChooseOfflineDatabase,
    OpenLookups,
    FocusDrawer,
};
std::span<const FirstShowStep> firstShowSteps(ViewerKind kind);
/// Whether UpdateThumbnailTab presses Update: online only with thumbnails on, local always.
bool pressesThumbnailUpdate(ViewerKind kind, bool thumbnailsChecked);

} // namespace vellix::query::frame
