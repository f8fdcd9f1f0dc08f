#pragma once

#include <QString>

namespace vellix::help {

/// The main window's help context.
inline constexpr int MainWindowContext = 10;

/// File name of a context's page ("10.html").
QString pageFileName(int contextId);

/// The page of a help context: looked for in the folder "help" of the program folder, then in
/// the one beside the executable. Empty when neither holds it.
QString pagePath(int contextId, const QString &programFolder);

/// Status text when a context has no page.
QString missingPageText(int contextId);

} // namespace vellix::help
