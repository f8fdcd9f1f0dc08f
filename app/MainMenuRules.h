#pragma once

#include "platform/dbf/DbfTypes.h"
#include "ui/TaskCaptions.h"

#include <QString>

#include <array>

namespace vellix::mainmenu {

// The entries of the Tasks menu whose state the rules decide.
enum class MenuEntry {
    CreateNewLocalDatabase,
    ScanAndPost,
    ShippingManifests,
    OnlineViewer,
    LocalViewer,
    LocalUsers,
    AdditionalUsers,
    UpdateCustomerInfo,
    Login,
    Logoff,
};
inline constexpr int MenuEntryCount = int(MenuEntry::Logoff) + 1;

struct EntryState
{
    bool enabled = false;
    bool visible = true;
    bool operator==(const EntryState &) const = default;
};

/// The enabled and visible state of every Tasks entry.
class MenuStates
{
public:
    EntryState &operator[](MenuEntry e) { return m_states[std::size_t(e)]; }
    const EntryState &operator[](MenuEntry e) const { return m_states[std::size_t(e)]; }
    bool operator==(const MenuStates &) const = default;

private:
    std::array<EntryState, MenuEntryCount> m_states {};
};

/// Which optional entries the central edition shows (settings table switches).
struct FeatureSwitches
{
    bool upload = false; ///< Scan And Post
    bool manifests = false; ///< Shipping Manifests
    bool localDb = false; ///< Document Viewer (local)
    bool remoteDb = false; ///< Document Viewer (online)
    bool userNames = false; ///< Additional Users
};

/// The entries as the window is built: every entry disabled; Create New Local Database, Login
/// and Logoff hidden until the first showing, the others visible.
MenuStates designMenuStates();
/// The entries at the end of the window's creation, by edition and, when hideMenuItems, by
/// the edition's visibility rules.
MenuStates creationMenuStates(bool localEdition, bool hideMenuItems, const FeatureSwitches &sw);
/// The first showing makes Create New Local Database visible, and in the central edition Login
/// and Logoff.
void applyFirstShowing(MenuStates &states, bool localEdition);
/// The login panel's Cancel: Login back, Logoff and the login-gated entries off.
void applyLoginCancel(MenuStates &states);

MenuEntry menuEntryOf(ui::TaskKind kind);
/// Status text while a task's window is not part of the program yet.
QString taskNotAvailableText(ui::TaskKind kind);
/// A task's window could not be made because its module (path) did not load; why is the
/// loader's reason.
QString taskModuleFailedText(const QString &path, const QString &why);

/// A Window menu entry: an ampersand, the window's number, a space and its caption.
QString windowMenuEntry(int number, const QString &caption);
/// Text of the refused close for the first Window menu entry: the entry without its first two
/// characters (so a space and the caption), then the request to close it.
QString closeRefusalText(const QString &firstWindowMenuEntry);

QString appTitle(bool localEdition);
QString ocrStatus(bool ocrAvailable);
QString loginRequiredText();
QString logoffQuestion();
QString updateCustomerInfoText(const QString &supportPhone);

// The agreement rule: while SHOWLIC is set the agreement is due whenever OPENCNT is a multiple
// of 50; otherwise the count goes up by one, back to 1 when the field would overflow.
bool agreementDue(bool showLic, qint64 openCnt);
qint64 nextOpenCount(qint64 openCnt, qint64 maxOpenCnt);

// The login panel's hint label, docked at the panel's bottom.
enum class LoginBox { UserName, Password };
struct LoginPanelLayout
{
    bool hintVisible = false;
    int height = 0;
    bool operator==(const LoginPanelLayout &) const = default;
};
QString loginBoxHint(LoginBox box);
/// Entering a box: a hidden hint shows at full height; a showing one stays for the user name
/// box, still at full height, and hides for the password box, leaving the panel at full height
/// less the hint's height.
LoginPanelLayout enterLoginBox(LoginBox box, bool hintVisible, int fullHeight, int hintHeight);
LoginPanelLayout leaveLoginBox(int fullHeight, int hintHeight);

/// Why the start ends when the settings table cannot be used; the one place of these texts.
QString settingsTableFailureText(
    const QString &path, dbf::OpenResult result, const QString &detail);
QString settingsTableEmptyText(const QString &path);
/// Status text when settings of the start could not be written into the program folder.
QString settingsNotSavedText(const QString &programFolder);

} // namespace vellix::mainmenu
