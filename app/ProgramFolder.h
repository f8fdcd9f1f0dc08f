#pragma once

#include <QString>

namespace vellix {

// The folder that holds settings, tables, caches and reports: `--home DIR`, else the
// environment's VELLIX_HOME, else the executable's folder. Returned absolute and clean.
QString resolveProgramFolder(
    const QString &homeOption, const QString &envHome, const QString &executableFolder);

} // namespace vellix
