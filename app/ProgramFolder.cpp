/*
 * Picks the program folder in order of precedence: the home option, then the environment value,
 * then the executable folder. An empty string counts as absent, and the chosen path is made
 * absolute against the current directory and cleaned.
 */
#include "app/ProgramFolder.h"

#include <QDir>

namespace vellix {

QString resolveProgramFolder(
    const QString &homeOption, const QString &envHome, const QString &executableFolder)
{
    QString chosen = executableFolder;
    if (!homeOption.isEmpty())
        chosen = homeOption;
    else if (!envHome.isEmpty())
        chosen = envHome;
    return QDir::cleanPath(QDir(chosen).absolutePath());
}

} // namespace vellix
