/*
 * These functions hold the placement bar's rules apart from its widgets: number and angle texts,
 * the table of tools and its split into rows, and the grouping of textures. Tool words from the
 * model are sorted in two ways: toolBranch gives the kind of tool, shownToolWord the picker
 * segment to mark. Row ranges are indexes into placementTools, so the order of that table is the
 * order on screen.
 */
#include "main/mapscreen/placement_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "main/shell/store/map_scene.h"

namespace qor_app {

namespace {

bool isOneOf(const std::string& word, const std::vector<std::string>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Looked up with find, so a missing key gives an empty text and not an error.
std::string helpOf(const std::map<std::string, EditorTerm>& terms, const std::string& key) {
    auto found = terms.find(key);
    return found == terms.end() ? std::string() : found->second.help;
}

}  // namespace

std::string toolNumber(double value) {
    char buffer[64];
    bool whole = std::isfinite(value) && value == std::floor(value) &&
                 std::fabs(value) < 9.2e18;  // within a signed 64-bit integer
    // Whole values go through an integer because six significant digits would turn 1234567 into
    // "1.23457e+06"; it also makes negative zero "0". Fractions are cut to six digits, so
    // 0.1234567 reads "0.123457". Infinity and NaN fail the test above and never reach the cast,
    // which would be undefined for them.
    auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value))
                        : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string angleArgument(double degrees) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, degrees);
    std::string text(buffer, result.ptr);
    // Keeps the text recognizable as a fraction: 90 becomes "90.0", while 22.5 and 1e+20 stay as
    // they are.
    if (std::isfinite(degrees) && text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string angleLabel(double degrees) {
    double rounded = std::nearbyint(degrees);  // "%.0f" rounds half to even
    // A small negative angle keeps its sign, so -0.4 reads "-0" before the degree mark.
    if (rounded == 0) {
        rounded = std::signbit(degrees) ? -0.0 : 0.0;
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 0);
    return std::string(buffer, result.ptr) + "\u00b0";
}

double steppedAngle(double shown, int steps) {
    // The angle stops at the ends and does not wrap: one step up from 170 gives 180, not -175.
    return std::clamp(shown + 15.0 * steps, -180.0, 180.0);
}

ToolBranch toolBranch(const std::string& tool) {
    if (tool == "object") {
        return ToolBranch::object;
    }
    if (tool == "road") {
        return ToolBranch::road;
    }
    if (tool == "bridge") {
        return ToolBranch::bridge;
    }
    if (tool == "polygon") {
        return ToolBranch::polygon;
    }
    if (tool == "water") {
        return ToolBranch::water;
    }
    if (isOneOf(tool, HeightToolSettings::tools())) {
        return ToolBranch::heights;
    }
    if (isOneOf(tool, MapEditorState::textureTools())) {
        return ToolBranch::textures;
    }
    // Any word not matched above counts as a waypoint, so a new tool needs its own case before
    // this line.
    return ToolBranch::waypoint;
}

const std::vector<PlacementTool>& placementTools() {
    static const std::vector<PlacementTool> tools{
        {"Object", "object"},   {"Waypoint", "waypoint"},       {"Road", "road"},
        {"Bridge", "bridge"},   {"Polygon Trigger", "polygon"}, {"Water", "water"},
        {"Heights", "heights"}, {"Textures", "textures"},
    };
    return tools;
}

std::string shownToolWord(const std::string& tool) {
    if (isOneOf(tool, HeightToolSettings::tools())) {
        return "heights";
    }
    if (isOneOf(tool, MapEditorState::textureTools())) {
        return "textures";
    }
    return tool;
}

std::vector<std::pair<int, int>> toolRows(int perRow) {
    const int count = static_cast<int>(placementTools().size());
    // With a step of zero the loop below would never end. Each pair is a start and the index after
    // the last: 3 a row gives 0 to 3, 3 to 6 and 6 to 8.
    perRow = std::max(perRow, 1);
    std::vector<std::pair<int, int>> rows;
    for (int start = 0; start < count; start += perRow) {
        rows.emplace_back(start, std::min(start + perRow, count));
    }
    return rows;
}

int toolsPerRow(double available, const std::map<int, double>& rowWidths) {
    // The largest count comes first, so the fewest rows win. A count without a measured width is
    // passed over, and two a row is the answer however narrow the bar is.
    for (int count : {8, 4, 3}) {
        auto found = rowWidths.find(count);
        if (found != rowWidths.end() && available >= found->second) {
            return count;
        }
    }
    return 2;
}

// Groups stand in the order in which their class first appears. They point into the given vector,
// so it must outlive them and stay unchanged.
std::vector<TextureClassGroup> textureClassGroups(const std::vector<TerrainTextureItem>& textures) {
    std::vector<TextureClassGroup> groups;
    for (const TerrainTextureItem& texture : textures) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const TextureClassGroup& g) {
            return g.first == texture.terrainClass;
        });
        if (group == groups.end()) {
            groups.emplace_back(texture.terrainClass, std::vector<const TerrainTextureItem*>{});
            // Adding a group may move the vector's storage, so the iterator is taken anew.
            group = std::prev(groups.end());
        }
        group->second.push_back(&texture);
    }
    return groups;
}

std::string textureUsageText(const TextureUsage& usage) {
    // A negative revision stands for no open map, and the percentage is then not read.
    if (usage.revision < 0) {
        return "Terrain texture: no map open";
    }
    return "Terrain texture: " + std::to_string(usage.atlasPercent) + "% used";
}

std::string terrainHelp(const std::map<std::string, EditorTerm>& terms, std::string_view term) {
    return helpOf(terms, "terrain/" + std::string(term));
}

std::string termHelp(const std::map<std::string, EditorTerm>& terms, std::string_view term) {
    return helpOf(terms, std::string(term));
}

}  // namespace qor_app
