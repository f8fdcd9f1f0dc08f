#pragma once

#include "data/SettingsKeys.h"

#include <QString>

namespace vellix::web {

// The service's web addresses are installation settings (section [Web] of Vellix.ini), so a
// new address needs no new build.
namespace keys {
inline constexpr settings::IniKey Site {
    "Web", "Site", settings::IniType::Text, nullptr, "https://brackenvale.example/"};
inline constexpr settings::IniKey Agreement {
    "Web", "Agreement", settings::IniType::Text, nullptr, "https://brackenvale.example/agreement"};
inline constexpr settings::IniKey CustomerPage {"Web", "CustomerPage", settings::IniType::Text,
    nullptr, "https://brackenvale.example/customer"};
inline constexpr settings::IniKey OcrEngine {
    "Web", "OcrEngine", settings::IniType::Text, nullptr, "https://tesseract-ocr.github.io/"};
} // namespace keys

// The service's web site (logo, about box).
QString siteAddress(const QString &programFolder);
// The agreement's web page (Help, View License Agreement).
QString agreementAddress(const QString &programFolder);
// The customer page where updates are downloaded (update notice).
QString customerPageAddress(const QString &programFolder);
// The OCR engine's web page (the OCR notice's link).
QString ocrEngineAddress(const QString &programFolder);

} // namespace vellix::web
