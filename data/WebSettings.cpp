/*
 * Reads web addresses from Vellix.ini in the program folder; a blank stored value falls back to
 * the key's built-in default.
 */
#include "data/WebSettings.h"

#include "platform/ini/IniFile.h"

namespace vellix::web {

QString webAddress(const QString &programFolder, const settings::IniKey &key)
{
    const IniFile ini(settings::settingsFilePath(programFolder));
    // Trimming first means a value of only spaces also counts as empty.
    const QString stored = settings::readText(ini, key).trimmed();
    return stored.isEmpty() ? QString::fromLatin1(key.readDefault) : stored;
}

QString siteAddress(const QString &programFolder)
{
    return webAddress(programFolder, keys::Site);
}

} // namespace vellix::web
