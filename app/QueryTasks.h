#pragma once

#include <QtGlobal>

class QWidget;

namespace vellix {

class TMainMenu;

/// Makes the online query window on the logged-in customer's host databases.
QWidget *openOnlineQuery(TMainMenu &mainMenu);
/// Makes the local query window on the local database or an offline database file.
QWidget *openLocalQuery(TMainMenu &mainMenu);

/// Lets the main window's two Document Viewer entries open the query windows, linked into the
/// program. The program itself loads them from the query task's module instead.
void installQueryWindows(TMainMenu &mainMenu);

} // namespace vellix

/// The query task module's entry points: openOnlineQuery and openLocalQuery.
extern "C" Q_DECL_EXPORT QWidget *vellix_online_query_window(vellix::TMainMenu &mainMenu);
extern "C" Q_DECL_EXPORT QWidget *vellix_local_query_window(vellix::TMainMenu &mainMenu);
