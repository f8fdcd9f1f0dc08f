#pragma once

#include "data/SettingsKeys.h"

#include <array>

// The manifest window's keys in Vellix.ini.
namespace vellix::manifest::settings {

using vellix::settings::IniKey;
using vellix::settings::IniType;

/// Each splitter's position as a share of its extent. Pane1 is shared with the query windows,
/// each writing its own ratio.
namespace PaneSplitters {
inline constexpr IniKey Pane1
    = vellix::settings::withDefaults(vellix::settings::PaneSplitters::Pane1, "0.23", "0.23");
inline constexpr IniKey Pane2 {"PaneSplitters", "Pane2", IniType::Float, "0.57", "0.57"};
inline constexpr IniKey Pane4 {"PaneSplitters", "Pane4", IniType::Float, "0.37", "0.37"};
inline constexpr IniKey Pane5 {"PaneSplitters", "Pane5", IniType::Float, "0.36", "0.36"};
} // namespace PaneSplitters

/// In the order of the splitters: header above documents, documents above their notes, header
/// fields beside the header note, manifests above their documents.
inline constexpr std::array<const IniKey *, 4> SplitterKeys {
    &PaneSplitters::Pane1, &PaneSplitters::Pane2, &PaneSplitters::Pane4, &PaneSplitters::Pane5};

/// Sections of the grids' column layouts.
inline constexpr char ListGridSection[] = "ShippingManifestInProcess";
inline constexpr char ListDocumentsGridSection[] = "ShippingManifestDocsInProcess";
inline constexpr char InputDocumentsGridSection[] = "ShippingManifestDocuments";

} // namespace vellix::manifest::settings
