#pragma once

#include "data/SettingsKeys.h"

#include <QString>

namespace vellix::web {

/// The service's web addresses are installation settings (section [Web] of Vellix.ini), so a
/// new address needs no new build.
namespace keys {
inline constexpr settings::IniKey Site {
    "Web", "Site", settings::IniType::Text, nullptr, "https://brackenvale.example/"};
} // namespace keys

/// The address under key in the program folder's Vellix.ini; a key left empty gives the key's
/// default, never a link to nowhere.
QString webAddress(const QString &programFolder, const settings::IniKey &key);

/// The service's web site (logo, about box, the last line of an e-mail's text).
QString siteAddress(const QString &programFolder);

} // namespace vellix::web
