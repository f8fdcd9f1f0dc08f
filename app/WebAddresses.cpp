#include "app/WebAddresses.h"

#include "platform/ini/IniFile.h"

namespace vellix::web {

namespace {

// A key left empty would give a link to nowhere: the default holds then.
QString address(const QString &programFolder, const settings::IniKey &key)
{
    const IniFile ini(settings::settingsFilePath(programFolder));
    const QString stored = settings::readText(ini, key).trimmed();
    return stored.isEmpty() ? QString::fromLatin1(key.readDefault) : stored;
}

} // namespace

QString siteAddress(const QString &programFolder)
{
    return address(programFolder, keys::Site);
}

QString agreementAddress(const QString &programFolder)
{
    return address(programFolder, keys::Agreement);
}

QString customerPageAddress(const QString &programFolder)
{
    return address(programFolder, keys::CustomerPage);
}

QString ocrEngineAddress(const QString &programFolder)
{
    return address(programFolder, keys::OcrEngine);
}

} // namespace vellix::web
