#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The small tables the editor takes from the game's INI files. Each parse
// function reads the whole text of one file and never fails on content:
// lines it cannot use are skipped and blocks of other types ignored.
namespace qor_editor {

struct TerrainType {
    std::string name;
    std::string texture;
    std::string terrainClass;
    bool blendEdges = false;
    bool restrictConstruction = false;

    bool operator==(const TerrainType&) const = default;
};

struct RoadType {
    std::string name;
    bool bridge = false;

    bool operator==(const RoadType&) const = default;
};

struct Faction {
    std::string name;  // the PlayerTemplate's name
    std::string side;

    bool operator==(const Faction&) const = default;
};

struct ScriptName {
    bool action = false;  // false: a script condition
    std::string internalName;
    std::string uiName;

    bool operator==(const ScriptName&) const = default;
};

struct PlayerColor {
    std::string name;
    std::uint32_t rgb = 0xFFFFFF;  // 0xRRGGBB

    bool operator==(const PlayerColor&) const = default;
};

// The look of the water at one time of day; channels are 0 to 1.
struct WaterLook {
    std::string waterTexture;
    std::array<float, 4> diffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> transparentDiffuseColor{1.0f, 1.0f, 1.0f, 0.5f};
    float waterRepeatCount = 32.0f;
    std::string standingWaterTexture;
    std::array<float, 3> standingWaterColor{1.0f, 1.0f, 1.0f};

    bool operator==(const WaterLook&) const = default;
};

// Lower-cased terrain name -> texture file name.
std::map<std::string, std::string> parseTerrainTypes(std::string_view text);

// Terrain types in order of first appearance; a later block of a name
// updates the earlier entry, fields not given keep the defaults.
std::vector<TerrainType> parseTerrainTypeList(std::string_view text, const TerrainType& defaults);

std::vector<RoadType> parseRoadTypes(std::string_view text);
std::vector<Faction> parsePlayableFactions(std::string_view text);
std::vector<ScriptName> parseScriptNames(std::string_view text);
std::vector<PlayerColor> parsePlayerColors(std::string_view text);

// timeOfDay: 1 morning, 2 afternoon, 3 evening, 4 night; anything else is
// afternoon.
WaterLook parseWaterLook(std::string_view text, int timeOfDay);

}  // namespace qor_editor
