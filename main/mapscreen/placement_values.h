#pragma once

// What the placement bar and the tool rows compute themselves, apart from
// their widgets: number texts, the option branch of a tool word, the tool
// picker's rows, the palette's class folders and the usage text. Qt-free.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/shell/store/map_properties.h"
#include "main/shell/store/terrain_texture.h"

namespace qor_app {

// A whole value without a point ("40", "-3"), any other with "%g" ("12.5",
// "0.625"); always a point, whatever the process locale.
std::string toolNumber(double value);

// The shortest text that reads back as the same double, a whole number with
// one decimal ("15.0", "-165.0", "52.5").
std::string angleArgument(double degrees);
// "%.0f" and a degree sign.
std::string angleLabel(double degrees);

// One step of the angle stepper from the shown value, kept within -180 to 180.
double steppedAngle(double shown, int steps);

// The options line of a tool word; the first match wins.
enum class ToolBranch { object, road, bridge, polygon, water, heights, textures, waypoint };
ToolBranch toolBranch(const std::string& tool);

struct PlacementTool {
    const char* label;
    const char* word;
};
// Object, Waypoint, Road, Bridge, Polygon Trigger, Water, Heights, Textures.
const std::vector<PlacementTool>& placementTools();

// The word of the picker that shows the tool: its group word for a height or
// texture tool, the word itself otherwise.
std::string shownToolWord(const std::string& tool);

// The start indexes of the picker's rows for a row count (8, 4, 3 or 2).
std::vector<std::pair<int, int>> toolRows(int perRow);

// 8, 4, 3 or 2: the first whose stored width fits; a missing width never fits.
int toolsPerRow(double available, const std::map<int, double>& rowWidths);

// Classes in the order they first occur, each with its textures in list order.
using TextureClassGroup = std::pair<std::string, std::vector<const TerrainTextureItem*>>;
std::vector<TextureClassGroup> textureClassGroups(const std::vector<TerrainTextureItem>& textures);

// "Terrain texture: no map open" or "Terrain texture: N% used".
std::string textureUsageText(const TextureUsage& usage);

// The help of a term under "terrain/"; empty when the store has none.
std::string terrainHelp(const std::map<std::string, EditorTerm>& terms, std::string_view term);
// The help of a term by its bare word; empty when missing.
std::string termHelp(const std::map<std::string, EditorTerm>& terms, std::string_view term);

}  // namespace qor_app
