// The map the terrain tool checks work on: a round basin with steep walls in
// the middle of a map of four by four render chunks, objects well away from
// the middle, and none of its textures the snow the painting steps lay down.

#include <algorithm>
#include <cmath>
#include <utility>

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

// Impassable where the ground is steep, as the game lays a map's cliffs.
void cliffFlagsFromHeights(qor_editor::MapTerrain& terrain) {
    terrain.cellCliffState.assign(
        static_cast<std::size_t>(terrain.height) * qor_editor::CliffRule::rowBytes(terrain), 0);
    qor_editor::CliffRule::initCliffFlagsFromHeights(terrain);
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

namespace {

// The basin map's spec; the maps beside it are this map with one thing changed.
qor_test::MapSpec basinSpec(const std::string& title, int width, int height) {
    qor_test::MapSpec spec;
    spec.terrain = qor_test::makeTerrain(width, height, kTerrainBorder, 25);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            spec.terrain.heights[static_cast<std::size_t>(y) * width + x] = basinHeight(x, y);
        }
    }
    // One texture on the basin and its wall, the other around it, so a fill
    // in the middle has a region to fill (tile index / 4 is the source tile:
    // 0-3 the desert, 4-7 the grass).
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool inside = std::hypot(x - kTerrainMiddle, y - kTerrainMiddle) < kBasinRadius + 4;
            spec.terrain.tileIndexes[static_cast<std::size_t>(y) * width + x] =
                static_cast<int16_t>((inside ? 16 : 0) + (x + 3 * y) % 16);
        }
    }
    cliffFlagsFromHeights(spec.terrain);
    spec.worldInfo = {{"mapName", AsciiText{title}}, {"isMultiplayer", true}, {"compression", int32_t{0}}};
    qor_test::MapSideSpec neutral;
    neutral.properties = {{"playerName", AsciiText{""}},
                          {"playerIsHuman", false},
                          {"playerDisplayName", UnicodeText{"Neutral"}},
                          {"playerFaction", AsciiText{""}},
                          {"playerColor", int32_t{0xffffff}}};
    spec.sides = {neutral};
    spec.teams = {{{"teamName", AsciiText{"team"}}, {"teamOwner", AsciiText{""}}, {"teamIsSingleton", true}}};
    // Corners of the playable area, far from the basin and the brush strokes.
    float spanX = static_cast<float>(width - 2 * kTerrainBorder) * 10.0f;
    float spanY = static_cast<float>(height - 2 * kTerrainBorder) * 10.0f;
    spec.objects = {
        placed("*Waypoints/Waypoint", spanX * 0.1f, spanY * 0.1f,
               {{"waypointID", int32_t{1}}, {"waypointName", AsciiText{"Player_1_Start"}}}, 0x100),
        placed("*Waypoints/Waypoint", spanX * 0.9f, spanY * 0.9f,
               {{"waypointID", int32_t{2}}, {"waypointName", AsciiText{"Player_2_Start"}}}, 0x100),
    };
    for (int i = 0; i < 4; ++i) {
        float x = spanX * (i % 2 == 0 ? 0.12f : 0.88f);
        float y = spanY * (i / 2 == 0 ? 0.88f : 0.12f);
        spec.objects.push_back(placed(kPlacedTemplate, x, y,
                                      {{"originalOwner", AsciiText{"team"}},
                                       {"objectInitialHealth", int32_t{100}},
                                       {"objectEnabled", true},
                                       {"objectName", AsciiText{"Terrain" + std::to_string(i + 1)}}}));
    }
    spec.links = {};
    // A pond and an area by the west and east edges, away from the basin the
    // water check draws and fills in.
    spec.polygons = {squarePolygon("Pond", 1, 20, 420, 80, 50, true),
                     squarePolygon("Meadow", 2, static_cast<int>(spanX) - 100, 420, 80, 50, false)};
    spec.extraChunks = {};
    return spec;
}

}  // namespace

void writeTerrainMaps(const ScenarioGame& game) {
    qor_test::MapSpec spec = basinSpec("Scenario Terrain", kTerrainSide, kTerrainSide);
    // A tank on the basin's floor, under the heights check's strokes: the
    // ground it stands on rises and comes back with it.
    float middle = static_cast<float>(kTerrainMiddle - kTerrainBorder) * 10.0f;
    spec.objects.push_back(placed(kPlacedTemplate, middle + kStrokeObjectOffset, middle,
                                  {{"originalOwner", AsciiText{"team"}},
                                   {"objectInitialHealth", int32_t{100}},
                                   {"objectEnabled", true},
                                   {"objectName", AsciiText{"Terrain5"}}}));
    // Classes of an older texture set, on no cell, fill the terrain texture
    // but for a strip four tiles wide: the small textures still fit beside
    // them, kBigTexture does not, and the palette marks it.
    for (int i = 0; i < 9; ++i) {
        spec.terrain.textureClasses.push_back(
            {spec.terrain.bitmapTileCount, 81, 9, 0, "TEOldRock" + std::to_string(i + 1)});
        spec.terrain.bitmapTileCount += 81;
    }
    writeScenarioMap(game.terrainMap, spec);

    // The negative controls' maps: each passes the first steps of its check
    // and fails a late one.
    auto controlPath = [&game](const char* name) {
        return game.zeroHour / "Maps" / name / (std::string(name) + ".map");
    };
    // Heights: a strip a few cells high; the raise and the plateau strokes
    // lie on it, the smoothing and the ramp below the middle miss it.
    qor_test::MapSpec strip = basinSpec("Scenario Terrain Strip", kStripWidth, kStripHeight);
    for (int y = 0; y < kStripHeight; ++y) {
        for (int x = 0; x < kStripWidth; ++x) {
            strip.terrain.heights[static_cast<std::size_t>(y) * kStripWidth + x] =
                static_cast<std::uint8_t>(70 + (x % 10 < 5 ? 0 : 2));
        }
    }
    cliffFlagsFromHeights(strip.terrain);
    strip.polygons = {};
    writeScenarioMap(controlPath(kStripMapName), strip);

    // Passability: every steep cell has a cliff info already.
    qor_test::MapSpec cliffs = basinSpec("Scenario Terrain Cliffs", kTerrainSide, kTerrainSide);
    for (int y = 0; y + 1 < kTerrainSide; ++y) {
        for (int x = 0; x + 1 < kTerrainSide; ++x) {
            int low = 255;
            int high = 0;
            for (auto [dx, dy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
                int h = cliffs.terrain.heights[static_cast<std::size_t>(y + dy) * kTerrainSide + x + dx];
                low = std::min(low, h);
                high = std::max(high, h);
            }
            if ((high - low) * 0.625 > 9.8) {
                cliffs.terrain.cliffInfoIndexes[static_cast<std::size_t>(y) * kTerrainSide + x] = 1;
            }
        }
    }
    writeScenarioMap(controlPath(kCliffsMapName), cliffs);

    // Textures: the two textures in a checkerboard, so a fill takes one cell.
    qor_test::MapSpec checkered = basinSpec("Scenario Terrain Checkered", kTerrainSide, kTerrainSide);
    for (int y = 0; y < kTerrainSide; ++y) {
        for (int x = 0; x < kTerrainSide; ++x) {
            checkered.terrain.tileIndexes[static_cast<std::size_t>(y) * kTerrainSide + x] =
                static_cast<int16_t>((x + y) % 2 == 0 ? 16 : 0);
        }
    }
    writeScenarioMap(controlPath(kCheckeredMapName), checkered);

    // Water: a mesa at the highest ground in the middle; water there is no
    // higher than the ground, so no fill can start on it.
    qor_test::MapSpec mesa = basinSpec("Scenario Terrain Mesa", kTerrainSide, kTerrainSide);
    for (int y = 0; y < kTerrainSide; ++y) {
        for (int x = 0; x < kTerrainSide; ++x) {
            if (std::hypot(x - kTerrainMiddle, y - kTerrainMiddle) < kBasinRadius + 4) {
                mesa.terrain.heights[static_cast<std::size_t>(y) * kTerrainSide + x] = 255;
            }
        }
    }
    cliffFlagsFromHeights(mesa.terrain);
    writeScenarioMap(controlPath(kMesaMapName), mesa);

    // Every paintable texture of the game already on the map: the textures
    // check finds nothing new to paint.
    qor_test::MapSpec all;
    all.terrain = qor_test::makeTerrain(32, 32, 4, 7);
    all.terrain.textureClasses.push_back({8, 4, 2, 0, "TESnow01"});
    all.terrain.textureClasses.push_back({12, 25, 5, 0, kBigTexture});
    all.terrain.bitmapTileCount = 37;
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
