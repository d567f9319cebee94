#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/object_info.h"
#include "core/mapfile/map_file.h"

// What the map view shows of a map's objects, players, teams and water
// areas; plain functions of the map, needing no core and no store.
namespace qor_editor::display {

inline constexpr std::uint32_t kNoColor = 0xFFFFFF;

struct PlacedObject {
    std::string templateName;
    std::string kind;  // "road", "bridge", "waypoint", "model" or "mark"
    float x = 0, y = 0, z = 0;
    float angle = 0;
    std::int32_t flags = 0;
    std::string model;
    std::string muzzleFlashes;
    std::string hiddenSubObjects;
    std::optional<std::array<float, 3>> offset;
    std::vector<ModelPiece> pieces;
    std::string owner;
    std::uint32_t color = kNoColor;
    std::int32_t start = 0;
};

struct MapPlayer {
    std::string name;
    std::string displayName;
    std::string team;
    std::uint32_t color = kNoColor;
    bool neutral = false;
    std::int32_t start = 0;
};

struct WaterArea {
    std::string name;
    bool river = false;
    float height = 0;
    std::vector<float> outline;            // x, y, z per point
    std::vector<std::uint32_t> triangles;  // index triples
};

using ObjectLookup = std::function<const ObjectInfo*(const std::string&)>;

// Ear clipping in single precision; n - 2 counter-clockwise triangles for
// n >= 3 points, none for fewer.
std::vector<std::uint32_t> triangulatePolygon(const std::vector<std::array<float, 2>>& points);
std::optional<WaterArea> waterAreaOf(const MapPolygon& polygon);

PlacedObject resolveObject(const MapFile& file, const MapObject& object, const ObjectLookup& lookup);
// 1 to 8 for the waypoint Player_<n>_Start, else 0.
std::int32_t startPositionOf(const MapObject& object);
// 1 to 8 for "teamStart<n>", else 0.
std::int32_t startPositionOfTeam(std::string_view team);
std::uint32_t startPositionColor(std::int32_t start);

// The largest k such that the map's objects hold every start position 1 to
// k; 0 without start position 1.
std::int32_t mapStartPositions(const MapFile& file);

// The sides that have their team, then, for more than one start position, an
// entry for each start position whose team the map lacks.
std::vector<MapPlayer> mapPlayers(const MapFile& file, std::int32_t startPositions);
std::vector<MapPlayer> mapPlayers(const MapFile& file);
// The map's team names in order, then the missing start teams likewise.
std::vector<std::string> mapTeams(const MapFile& file, std::int32_t startPositions);
std::vector<std::string> mapTeams(const MapFile& file);

}  // namespace qor_editor::display
