#pragma once

#include <QString>

// The texts of the shipping manifests, in one place.
namespace vellix::manifest::texts {

using namespace Qt::StringLiterals;

// Output dialog and report run
inline QString outputOptions()
{
    return u"Output Options"_s;
}
inline QString noPrinters()
{
    return u"No printers installed!"_s;
}
inline QString outputFolderUnusable(const QString &folder)
{
    return u"The PDF file cannot be written in the folder %1. Please choose another folder."_s.arg(
        folder);
}
inline QString reportStatus()
{
    return u"Report Status"_s;
}
inline QString generatingPage(int page)
{
    return u"Generating page %1"_s.arg(page);
}
inline QString printingPage(int page)
{
    return u"Printing page %1"_s.arg(page);
}
inline QString manifestPreview()
{
    return u"Manifest Preview"_s;
}
inline QString printerJobTitle()
{
    return u"Shipping Manifest"_s;
}

} // namespace vellix::manifest::texts
