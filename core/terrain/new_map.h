#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/gamedata/game_tables.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/map_terrain.h"

namespace qor_editor {

// "map.new": sizes in cells of the playable area, the border on every side.
struct NewMap {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t border = 0;
    float baseHeight = 0;  // world units
    std::string texture;   // a TerrainType of Terrain.ini
    int32_t startPositions = 2;
    bool replace = false;
    // Filled by the core as it takes the command: the file whose absence it
    // checked, which the job then writes whatever the user Maps folder is by then.
    std::string path;

    bool operator==(const NewMap&) const = default;
};

inline constexpr int32_t kTimesOfDay = 4;  // morning, afternoon, evening, night
inline constexpr int32_t kLightsPerTime = 3;

using TimeOfDayLights = std::array<std::array<MapLight, kLightsPerTime>, kTimesOfDay>;

// The game's own defaults from GameData.ini, so a new map never inherits the
// lighting of whatever map was open before.
struct GameDataDefaults {
    int32_t timeOfDay = 2;  // 1 morning, 2 afternoon, 3 evening, 4 night
    int32_t weather = 0;    // 0 normal, 1 snowy
    float waterPositionZ = 0;
    bool use3WayTerrainBlends = true;
    TimeOfDayLights terrainLights{};
    TimeOfDayLights objectLights{};

    bool operator==(const GameDataDefaults&) const = default;
};

// What the core looked up for the builder.
struct NewMapGameData {
    GameDataDefaults defaults;
    std::vector<Faction> factions;  // playable ones, in file order
    MapTextureClass textureClass;
    std::string mapNameLabel;  // "MAP:..."

    bool operator==(const NewMapGameData&) const = default;
};

// A new map's whole height map, border included, is at most 1024 x 1024 samples.
struct NewMapSize {
    static constexpr int32_t kLargestSide = 1024;

    static bool fits(int32_t width, int32_t height, int32_t border);
    static int32_t largestPlayableSide(int32_t border);
    // Height samples, the four 16-bit tables and the cliff bit rows.
    static int64_t terrainBytes(int32_t width, int32_t height, int32_t border);
};

}  // namespace qor_editor
