#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/mapfile/data_chunk.h"
#include "core/mapfile/map_terrain.h"
#include "core/mapfile/script_model.h"

namespace qor_editor {

// Where one chunk lies in MapFile::bytes, header included.
struct MapChunkSpan {
    std::string name;
    uint16_t version = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const MapChunkSpan&) const = default;
};

struct MapObject {
    float x = 0;
    float y = 0;
    float z = 0;
    float angle = 0;
    int32_t flags = 0;
    std::string templateName;
    std::vector<DictValue> properties;
    std::size_t chunkIndex = 0;
    bool operator==(const MapObject&) const = default;
};

struct MapPolygonPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    bool operator==(const MapPolygonPoint&) const = default;
};

struct MapPolygon {
    std::string name;
    std::string layerName;
    int32_t id = 0;
    bool water = false;
    bool river = false;
    int32_t riverStart = 0;
    std::vector<MapPolygonPoint> points;
    bool operator==(const MapPolygon&) const = default;
};

struct MapSide {
    std::vector<DictValue> properties;
    int32_t buildListCount = 0;
    bool operator==(const MapSide&) const = default;
};

struct MapLight {
    float ambientRed = 0, ambientGreen = 0, ambientBlue = 0;
    float diffuseRed = 0, diffuseGreen = 0, diffuseBlue = 0;
    float directionX = 0, directionY = 0, directionZ = -1;
    bool operator==(const MapLight&) const = default;
};

using WaypointLink = std::pair<int32_t, int32_t>;

// A parsed game map. Besides the model it keeps the decompressed bytes and the
// spans of the chunks, so the writer can copy what nobody changed.
struct MapFile {
    MapTerrain terrain;
    std::vector<DictValue> worldInfo;
    std::vector<MapSide> sides;
    std::vector<std::vector<DictValue>> teams;
    MapScripts scripts;
    std::vector<MapObject> objects;
    std::vector<MapPolygon> polygons;
    uint16_t polygonsVersion = 0;
    std::vector<WaypointLink> links;
    bool hasLighting = false;
    int32_t timeOfDay = 2;
    std::array<MapLight, 4> terrainLights{};
    std::array<MapLight, 4> objectLights{};
    int32_t shadowColour = 0;
    std::vector<std::string> chunkNames;
    std::vector<std::string> notes;
    std::string bytes;
    std::size_t chunksStart = 0;
    std::map<uint32_t, std::string> names;
    std::vector<MapChunkSpan> chunks;
    std::vector<MapChunkSpan> objectChunks;
    uint16_t objectsVersion = 0;
};

// Parses a map file (plain or compressed). False with the reason in error; a
// broken container outside any chunk body throws ChunkError.
bool parseMap(std::string_view data, MapFile& map, std::string& error);

// Re-reads a lone SidesList chunk file (made with SingleChunkFile) into the
// sides, teams and scripts of map; everything else stays. Throws ChunkError.
void parseSidesList(std::string_view data, MapFile& map);

bool isPlausibleObjectHeight(float z);

float groundHeight(const MapFile& map, float x, float y);

}  // namespace qor_editor
