#pragma once

namespace vellix {

class TMainMenu;

/// Lets the main window's Scan And Post entry open the batch window.
void installScanAndPost(TMainMenu &mainMenu);

} // namespace vellix
