#pragma once

#include "ui/TaskCaptions.h"

#include <QString>

namespace vellix {

class TMainMenu;

/// Where the program keeps a task's module: beside the executable, "<name>.so".
QString taskModulePath(const QString &name);

/// Lets the main window open a task's window from a module (a shared library) that is loaded
/// when the task first opens, so that the task's libraries stay out of the program's start.
/// The module exports `QWidget *vellix_task_window(TMainMenu &)`, which makes the window (or
/// says why not and gives null). It takes the rest of the client from the program that loads
/// it, so that program exports all of it (CMake: vellix_hosts_task_modules). A module that
/// does not load is reported through the main window's prompter; the entry stays enabled.
void installTaskModule(TMainMenu &mainMenu, ui::TaskKind kind, const QString &path,
    const char *entry = "vellix_task_window");

/// Lets the main window show the OCR notice from the scan task's module, which exports
/// `void vellix_ocr_notice(TMainMenu &)`; the notice comes before the batch window, so the
/// module is loaded then.
void installOcrNoticeModule(TMainMenu &mainMenu, const QString &path);

} // namespace vellix
