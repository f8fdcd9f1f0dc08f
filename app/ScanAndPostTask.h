#pragma once

#include <QtGlobal>

class QWidget;

namespace vellix {

class TMainMenu;

/// Makes the batch window for the main window's Scan And Post entry; nullptr when it could not
/// be created (the reason was shown).
QWidget *openScanAndPost(TMainMenu &mainMenu);

/// Shows the OCR notice modally over the main window and keeps the choice of its box in
/// `HideOcrNotice`.
void showOcrNotice(TMainMenu &mainMenu);

/// Lets the main window's Scan And Post entry open the batch window, and show the OCR notice
/// before it, linked into the program.
/// The program itself loads the window from the scan task's module instead (installTaskModule),
/// whose entry point is vellix_task_window below.
void installScanAndPost(TMainMenu &mainMenu);

} // namespace vellix

/// The scan task module's entry point: openScanAndPost.
extern "C" Q_DECL_EXPORT QWidget *vellix_task_window(vellix::TMainMenu &mainMenu);
/// The scan task module's OCR notice: showOcrNotice.
extern "C" Q_DECL_EXPORT void vellix_ocr_notice(vellix::TMainMenu &mainMenu);
