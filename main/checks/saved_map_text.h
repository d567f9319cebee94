#pragma once

// What the object-layer check reads back from a saved map file: its map.ini
// and map.str texts through a read-only connection, and the lines of the
// map.ini it looks for.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor_app::checks {

// The lines the saved map.ini must hold, in the order they are checked; each
// is sought anywhere in the text (the blanks are part of them).
inline constexpr const char* kSavedIniLines[] = {
    "ObjectReskin AmericaInfantryColonelBurtonRed AmericaInfantryColonelBurton",
    "Object AmericaInfantryColonelBurtonRed",
    "  Scale = 2.0",
    "  ColorTint = R:1.0 G:0.3 B:0.3",
    "  BuildCost = 3000",
    "Weapon = TERTIARY GLAJarmenKellVehiclePilotSniperRifle",
    "CommandButton Command_GLAInfantryJarmenKellSnipeVehicleAttack_TERTIARY",
    "CommandButton Command_ConstructAmericaInfantryColonelBurtonRed",
    "CommandSet AmericaBarracksCommandSet",
    "5 = Command_ConstructAmericaInfantryColonelBurtonRed",
};

// The map.ini text of a map file (the last row's when there are several);
// none when the file is not there, cannot be opened read-only or has no row.
std::optional<std::string> readMapIni(const std::filesystem::path& file);
// The texts of the file's map.str rows in row order; empty when it cannot be read.
std::vector<std::string> readMapStrings(const std::filesystem::path& file);

// Lines split at every line break: line feed, carriage return, vertical tab,
// form feed, U+0085, U+2028 and U+2029, each ending a line on its own (so a
// CR LF pair leaves an empty line between them); an empty text is one line.
std::vector<std::string> iniLines(std::string_view text);
// The position of the first line beginning with the prefix, letter case counting.
std::optional<std::size_t> lineIndex(const std::vector<std::string>& lines, std::string_view prefix);

}  // namespace qor_app::checks
