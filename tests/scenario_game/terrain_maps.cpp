// The map the terrain tool checks work on: a round basin with steep walls in
// the middle of a map of four by four render chunks, objects well away from
// the middle, and none of its textures the snow the painting steps lay down.

#include <cmath>

#include "core/mapfile/cliff_rule.h"
#include "fixtures/map_builder.h"
#include "scenario_game.h"

namespace qor_scenario {

namespace {

using qor_editor::AsciiText;
using qor_editor::MapObject;
using qor_editor::UnicodeText;

MapObject placed(const std::string& templateName, float x, float y, std::vector<qor_editor::DictValue> properties,
                 int32_t flags = 0) {
    MapObject object;
    object.x = x;
    object.y = y;
    object.flags = flags;
    object.templateName = templateName;
    object.properties = std::move(properties);
    return object;
}

}  // namespace

std::uint8_t basinHeight(int x, int y) {
    double r = std::hypot(x - kTerrainMiddle, y - kTerrainMiddle);
    if (r < kBasinRadius) {
        return 40;
    }
    if (r < kBasinRadius + 4) {
        return 100;  // 60 bytes above the floor: the wall's cells are steep
    }
    return static_cast<std::uint8_t>(70 + (x % 10 < 5 ? 0 : 2));
}

void writeTerrainMaps(const ScenarioGame& game) {
    qor_test::MapSpec spec;
    spec.terrain = qor_test::makeTerrain(kTerrainSide, kTerrainSide, kTerrainBorder, 25);
    for (int y = 0; y < kTerrainSide; ++y) {
        for (int x = 0; x < kTerrainSide; ++x) {
            spec.terrain.heights[static_cast<std::size_t>(y) * kTerrainSide + x] = basinHeight(x, y);
        }
    }
    // One texture on the basin and its wall, the other around it, so a fill
    // in the middle has a region to fill (tile index / 4 is the source tile:
    // 0-3 the desert, 4-7 the grass).
    for (int y = 0; y < kTerrainSide; ++y) {
        for (int x = 0; x < kTerrainSide; ++x) {
            bool inside = std::hypot(x - kTerrainMiddle, y - kTerrainMiddle) < kBasinRadius + 4;
            spec.terrain.tileIndexes[static_cast<std::size_t>(y) * kTerrainSide + x] =
                static_cast<int16_t>((inside ? 16 : 0) + (x + 3 * y) % 16);
        }
    }
    spec.terrain.cellCliffState.assign(
        static_cast<std::size_t>(kTerrainSide) * qor_editor::CliffRule::rowBytes(spec.terrain), 0);
    qor_editor::CliffRule::initCliffFlagsFromHeights(spec.terrain);
    spec.worldInfo = {{"mapName", AsciiText{"Scenario Terrain"}}, {"isMultiplayer", true},
                      {"compression", int32_t{0}}};
    qor_test::MapSideSpec neutral;
    neutral.properties = {{"playerName", AsciiText{""}},
                          {"playerIsHuman", false},
                          {"playerDisplayName", UnicodeText{"Neutral"}},
                          {"playerFaction", AsciiText{""}},
                          {"playerColor", int32_t{0xffffff}}};
    spec.sides = {neutral};
    spec.teams = {{{"teamName", AsciiText{"team"}}, {"teamOwner", AsciiText{""}}, {"teamIsSingleton", true}}};
    // Corners of the playable area, far from the basin and the brush strokes.
    float span = static_cast<float>(kTerrainSide - 2 * kTerrainBorder) * 10.0f;
    spec.objects = {
        placed("*Waypoints/Waypoint", span * 0.1f, span * 0.1f,
               {{"waypointID", int32_t{1}}, {"waypointName", AsciiText{"Player_1_Start"}}}, 0x100),
        placed("*Waypoints/Waypoint", span * 0.9f, span * 0.9f,
               {{"waypointID", int32_t{2}}, {"waypointName", AsciiText{"Player_2_Start"}}}, 0x100),
    };
    for (int i = 0; i < 4; ++i) {
        float x = span * (i % 2 == 0 ? 0.12f : 0.88f);
        float y = span * (i / 2 == 0 ? 0.88f : 0.12f);
        spec.objects.push_back(placed(kPlacedTemplate, x, y,
                                      {{"originalOwner", AsciiText{"team"}},
                                       {"objectInitialHealth", int32_t{100}},
                                       {"objectEnabled", true},
                                       {"objectName", AsciiText{"Terrain" + std::to_string(i + 1)}}}));
    }
    spec.links = {};
    // A pond and an area by the west and east edges, away from the basin the
    // water check draws and fills in.
    spec.polygons = {squarePolygon("Pond", 1, 20, 420, 80, 50, true), squarePolygon("Meadow", 2, 820, 420, 80, 50, false)};
    spec.extraChunks = {};
    writeScenarioMap(game.terrainMap, spec);

    // Every paintable texture of the game already on the map: the textures
    // check finds nothing new to paint.
    qor_test::MapSpec all;
    all.terrain = qor_test::makeTerrain(32, 32, 4, 7);
    all.terrain.textureClasses.push_back({8, 4, 2, 0, "TESnow01"});
    all.terrain.bitmapTileCount = 12;
    for (std::size_t i = 0; i < all.terrain.tileIndexes.size(); ++i) {
        all.terrain.tileIndexes[i] = static_cast<int16_t>(i % 48);
    }
    all.worldInfo = {{"mapName", AsciiText{"Scenario All Textures"}}, {"isMultiplayer", true},
                     {"compression", int32_t{0}}};
    all.withSides = false;
    all.objects = {};
    all.links = {};
    all.polygons = {};
    all.extraChunks = {};
    writeScenarioMap(game.allTexturesMap, all);
}

}  // namespace qor_scenario
