#pragma once

#include "data/WebSettings.h"

#include <QString>

namespace vellix::web {

// More of the service's web addresses; the site's key and siteAddress() are in data/.
namespace keys {
inline constexpr settings::IniKey Agreement {
    "Web", "Agreement", settings::IniType::Text, nullptr, "https://brackenvale.example/agreement"};
inline constexpr settings::IniKey CustomerPage {"Web", "CustomerPage", settings::IniType::Text,
    nullptr, "https://brackenvale.example/customer"};
inline constexpr settings::IniKey OcrEngine {
    "Web", "OcrEngine", settings::IniType::Text, nullptr, "https://tesseract-ocr.github.io/"};
} // namespace keys

// The agreement's web page (Help, View License Agreement).
QString agreementAddress(const QString &programFolder);
// The customer page where updates are downloaded (update notice).
QString customerPageAddress(const QString &programFolder);
// The OCR engine's web page (the OCR notice's link).
QString ocrEngineAddress(const QString &programFolder);

} // namespace vellix::web
