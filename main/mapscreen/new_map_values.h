#pragma once

// What the New Map sheet works out from its texts and the core's defaults,
// apart from its widgets: the Sizes menu, the texts it sends, the target file
// and whether Create can be pressed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/shell/store/map_properties.h"
#include "main/shell/store/terrain_texture.h"

namespace qor_app::new_map {

// Spaces and tabs taken from both ends; nothing else.
std::string_view trimmedBlanks(std::string_view text);

// An optional sign, then decimal digits, the whole text; none past the range of int.
std::optional<int> wholeNumber(std::string_view text);

// The sizes of the Sizes menu for a border: the presets below the largest
// playable side, then that side itself; empty when no cell fits.
std::vector<int> sizes(const NewMapDefaults& defaults, int border);
// The same for the border field's text; a text that is not a whole number
// takes the defaults' border.
std::vector<int> menuSizes(const NewMapDefaults& defaults, std::string_view borderText);
// "256 × 256", the last entry with " (the largest)".
std::string sizeLabel(int size, bool largest);

// The shortest decimal text of the base height, with a point whatever the locale.
std::string baseHeightText(double value);
// The typed base height as sent: blanks trimmed, every "," a ".".
std::string sentBaseHeight(std::string_view typed);

// "GrassLight  (GRASS, no building)": the entry of the texture pop-up.
std::string textureTitle(const TerrainTextureItem& item);

// Maps/<name>/<name>.qormap, the name unchanged.
std::filesystem::path target(const std::filesystem::path& mapsFolder, const std::string& name);

// A name the sheet can send: one plain path component (so not blank), as the
// core requires of a map's folder and file.
bool nameCanBeSent(const std::string& name);
bool canCreate(const std::string& name, const std::string& texture);

}  // namespace qor_app::new_map
