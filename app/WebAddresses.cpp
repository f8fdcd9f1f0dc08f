/*
 * Each address is read through webAddress() under its own key in the program folder's web
 * settings, so that folder's settings decide it.
 */
#include "app/WebAddresses.h"

namespace vellix::web {

QString agreementAddress(const QString &programFolder)
{
    return webAddress(programFolder, keys::Agreement);
}

QString customerPageAddress(const QString &programFolder)
{
    return webAddress(programFolder, keys::CustomerPage);
}

QString ocrEngineAddress(const QString &programFolder)
{
    return webAddress(programFolder, keys::OcrEngine);
}

} // namespace vellix::web
