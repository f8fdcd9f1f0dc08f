#pragma once

namespace vellix {

/// The main window's controls by their names in the window's design: what tests and
/// accessibility checks reach the window through, instead of its parts' members.
enum class MainControl {
    MdiClient, ///< the client area holding the task windows
    Image1, ///< logo
    fcLabel1, ///< slogan
    Panel1, ///< login panel
    Label4, ///< its title strip
    ebUserName,
    mePassword,
    cbSaveUserName,
    bLogin,
    bCancel,
    Label3, ///< the login boxes' hint
    fcStatusBar1,
    fcProgressBar1,
};

} // namespace vellix
