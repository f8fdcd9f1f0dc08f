/*
 * Holds the fixed tables and small decisions both query viewers share: grid columns, first-show
 * step lists, colours and pane minimums, notes rights and the texts of status panel 2. Every
 * function is pure: it picks between an online and a local answer from the viewer kind and the
 * values passed in, and changes no state. The tables are static arrays handed out as spans.
 */
#include "query/QueryFrame.h"

#include "data/LoginState.h"
#include "query/QueryTexts.h"

using namespace Qt::StringLiterals;

namespace vellix::query::frame {

namespace {

// The widths are counted in characters. The Selected column comes first in every document and page
// grid, and the result models treat column 0 as the check box.
constexpr GridColumn DocumentColumns[] {{"Selected", "Select", 8}, {"DocumentNumber", "Doc #", 8},
    {"FileDrawer", "File Drawer", 30}, {"FileName", "File Name", 30},
    {"FileDocument", "Document", 35}, {"PageCount", "Pages", 9}};
constexpr GridColumn OnlinePageColumns[] {
    {"Selected", "Select", 8}, {"PageNumber", "Page #", 10}, {"TiffName", "Tiff", 7}};
// The local page grid differs from the online one only in the TIFF column's title and width.
constexpr GridColumn LocalPageColumns[] {
    {"Selected", "Select", 8}, {"PageNumber", "Page #", 10}, {"TiffName", "TiffName", 6}};
constexpr GridColumn ManifestColumns[] {
    {"ManifestNumber", "Manifest~Number", 10}, {"TotalDocs", "Total~Docs", 10}};

// The online viewer hides Full Page and creates its notes window during the first showing, and
// checks its menu items with their handlers detached.
constexpr FirstShowStep OnlineFirstShow[] {FirstShowStep::ApplySettings,
    FirstShowStep::UpdateThumbnailTab, FirstShowStep::RestoreCursorAndFocusPane,
    FirstShowStep::HideFullPage, FirstShowStep::ApplyNotesRights, FirstShowStep::CreateNotesWindow,
    FirstShowStep::CheckMenuItems, FirstShowStep::FocusDrawer};
// The local viewer made its notes window at creation and keeps the Full Page tab.
constexpr FirstShowStep LocalFirstShow[] {FirstShowStep::FillDatabaseBox,
    FirstShowStep::ApplySettings, FirstShowStep::UpdateThumbnailTab,
    FirstShowStep::RestoreCursorAndFocusPane, FirstShowStep::ChooseOfflineDatabase,
    FirstShowStep::OpenLookups, FirstShowStep::FocusDrawer};

const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);

} // namespace

int searchTopPaneMinimum(ViewerKind kind)
{
    // The online search pane keeps a taller top pane (170 px) than the local one (55 px).
    return kind == ViewerKind::Online ? 170 : 55;
}

QColor panelColour()
{
    return QColor(231, 230, 217);
}

QColor alternateRowColour()
{
    return QColor(198, 215, 210);
}

std::span<const GridColumn> documentColumns()
{
    return DocumentColumns;
}

std::span<const GridColumn> pageColumns(ViewerKind kind)
{
    if (kind == ViewerKind::Online)
        return OnlinePageColumns;
    return LocalPageColumns;
}

std::span<const GridColumn> manifestColumns()
{
    return ManifestColumns;
}

std::array<QString, 3> criteriaLabels(ViewerKind kind)
{
    if (kind == ViewerKind::Online)
        return {u"&File Drawer"_s, u"File &Name"_s, u"&Document Name"_s};
    return {u"File &Drawer"_s, u"&File Name"_s, u"D&ocument Name"_s};
}

QString exitHint(ViewerKind kind)
{
    return kind == ViewerKind::Online ? u"Click to Exit OnLine Query"_s
                                      : u"Click to Exit OffLine Query"_s;
}

QString pageGridHint(ViewerKind kind)
{
    return kind == ViewerKind::Online ? u"Right-Click To Add/Edit Page Notes"_s : QString();
}

NotesRights notesRights(ViewerKind kind, int securityLevel, bool showNotes)
{
    NotesRights rights;
    // The local viewer ignores the security level entirely: the switches are always enabled, and
    // the check mark follows the Show Notes setting.
    if (kind == ViewerKind::Local) {
        // The local notes window is placed at creation but shown only from the Notes item.
        rights.switchesEnabled = true;
        rights.checked = showNotes;
        return rights;
    }
    const int level = normalizedSecurityLevel(securityLevel);
    // The level is normalised first. For example, level 1 with Show Notes on gives enabled,
    // checked, visible and in front; level 2 gives the same without in front; level 3 gives all
    // false.
    rights.switchesEnabled = level < 3;
    rights.checked = level < 3 && showNotes;
    rights.windowVisible = rights.checked;
    rights.windowToFront = rights.windowVisible && level == 1;
    return rights;
}

StatusLine onlineActivationStatus(const QString &loginUserName)
{
    return {texts::loggedIn(loginUserName), Green};
}

StatusLine localActivationStatus(const QString &offlineFileStatus)
{
    return {texts::offLineQuery(offlineFileStatus), Green};
}

StatusLine localClosingStatus(bool logoffEnabled, const QString &userNameBoxText)
{
    // Log Off being enabled counts as logged in, which gives the user's name in green; otherwise
    // the text says not logged in, in red.
    if (logoffEnabled)
        return {texts::loggedIn(userNameBoxText), Green};
    return {texts::notLoggedIn(), Red};
}

std::span<const FirstShowStep> firstShowSteps(ViewerKind kind)
{
    if (kind == ViewerKind::Online)
        return OnlineFirstShow;
    return LocalFirstShow;
}

bool pressesThumbnailUpdate(ViewerKind kind, bool thumbnailsChecked)
{
    // The local viewer always presses Update, whatever the thumbnails setting says.
    return kind == ViewerKind::Local || thumbnailsChecked;
}

} // namespace vellix::query::frame
