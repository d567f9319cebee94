// What the scripted checks rely on in the game they run on, read back through
// the editor core as the app would see it. Runs on the folder the writer made
// (its path in QOR_SCENARIO_GAME), or writes a fresh one when that is unset.

#include "scenario_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/editor/editor_core.h"
#include "core/editor/opened_map_core.h"
#include "core/gamedata/game_files.h"
#include "core/terrain/terrain_atlas.h"
#include "core/terrain/terrain_chunks.h"
#include "fixtures/temp_dir.h"
#include "fixtures/settle_core.h"

namespace {

using qor_scenario::ScenarioGame;

using editor_test::storeText;

class ScenarioGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        workDir = new qor_test::TempDir;
        if (const char* given = std::getenv("QOR_SCENARIO_GAME"); given && *given) {
            game = new ScenarioGame(qor_scenario::scenarioGameAt(given));
        } else {
            game = new ScenarioGame(qor_scenario::writeScenarioGame(*workDir / "game"));
        }
    }
    static void TearDownTestSuite() {
        delete game;
        delete workDir;
    }

    void SetUp() override { openGame(game->zeroHour); }

    // A core of its own on a fresh store with the game of that Zero Hour folder.
    void openGame(const std::filesystem::path& zeroHour) {
        core.reset();
        storePath = (*workDir / ("store-" + std::to_string(++stores) + ".sqlite")).string();
        core = std::make_unique<qor_editor::EditorCore>(storePath);
        ASSERT_EQ(core->send("game.open\t" + zeroHour.string() + "\t" + game->base.string()), "");
        settle();
        ASSERT_EQ(query("SELECT state FROM status"), "ready") << query("SELECT message FROM status");
    }

    void settle() {
        qor_test::settleCore(*core);
    }
    std::string query(const std::string& sql) { return storeText(storePath, sql); }

    void openMap(const std::filesystem::path& map) {
        ASSERT_EQ(core->send("map.open\t" + map.string()), "");
        settle();
        ASSERT_EQ(query("SELECT state FROM map"), "ready") << query("SELECT message FROM map");
    }

    // Every map of the game, .map and .qormap alike, in path order.
    static std::vector<std::filesystem::path> everyMap() {
        std::vector<std::filesystem::path> maps;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(game->zeroHour / "Maps")) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".map" || extension == ".qormap")) {
                maps.push_back(entry.path());
            }
        }
        std::sort(maps.begin(), maps.end());
        return maps;
    }

    static inline qor_test::TempDir* workDir = nullptr;
    static inline ScenarioGame* game = nullptr;
    static inline int stores = 0;
    std::string storePath;
    std::unique_ptr<qor_editor::EditorCore> core;
};

TEST_F(ScenarioGameTest, TheGameHasWhatPlacementPlayAndTheObjectsScreenNeed) {
    EXPECT_EQ(query("SELECT model FROM objects WHERE name = 'ScenarioTank'"), "TANK");
    EXPECT_EQ(query("SELECT count(*) FROM objects WHERE name = 'ScenarioSoldier' AND side = 'China'"), "1");
    EXPECT_EQ(query("SELECT count(*) FROM factions WHERE name = 'FactionChina'"), "1");
    EXPECT_EQ(query("SELECT count(*) FROM player_colors WHERE name = 'ColorBlue'"), "1");
    // The main check picks the second plain type from the road pop-up.
    EXPECT_EQ(query("SELECT group_concat(name) FROM (SELECT name FROM road_types WHERE bridge = 0 ORDER BY id)"),
              std::string("ScenarioRoad,") + qor_scenario::kSecondRoadType);
    EXPECT_EQ(query("SELECT name FROM road_types WHERE bridge = 1"), "ScenarioBridge");
    EXPECT_EQ(query("SELECT count(*) FROM terrain_textures WHERE available = 1 AND name = 'TEGrass01'"), "1");
}

// The performance scenario scrolls the map list and the object table for
// seconds; the plain game's lists fit their views, the negative control's
// ground, and stay short for the checks that pick a map from the list.
TEST_F(ScenarioGameTest, OnlyThePerformanceGameHasLongListsAndItOpensTheMainMap) {
    const int plainMaps = std::stoi(query("SELECT count(*) FROM maps"));
    const int plainObjects = std::stoi(query("SELECT count(*) FROM objects"));
    EXPECT_LT(plainMaps, 40);
    EXPECT_LT(plainObjects, 40);
    ASSERT_NO_FATAL_FAILURE(openGame(game->perfZeroHour));
    EXPECT_GE(std::stoi(query("SELECT count(*) FROM maps")), plainMaps + qor_scenario::kPerfMapCount);
    EXPECT_GE(qor_scenario::kPerfMapCount, 150);
    EXPECT_EQ(std::stoi(query("SELECT count(*) FROM objects")), plainObjects + qor_scenario::kPerfObjectCount);
    EXPECT_GE(qor_scenario::kPerfObjectCount, 2000);
    EXPECT_EQ(query("SELECT count(*) FROM objects WHERE name = 'PerfObject2000' AND side = 'America'"), "1");
    EXPECT_EQ(query("SELECT count(*) FROM maps WHERE path = 'maps/scenariomain/scenariomain.map'"), "1");
    openMap("maps/scenariomain/scenariomain.map");
}

TEST_F(ScenarioGameTest, TheBigMapHasAMapAfterItAmongTheMapsSharingItsLastFiveLetters) {
    std::string big = qor_scenario::kBigMapName;
    std::string tail = big.substr(big.size() - 5);
    std::string names = query("SELECT group_concat(name, ',') FROM (SELECT name FROM maps WHERE lower(name) LIKE '%" +
                              std::string("intro") + "%' ORDER BY id)");
    EXPECT_EQ(tail, "INTRO");
    EXPECT_EQ(names, std::string(qor_scenario::kBigMapName) + "," + qor_scenario::kNextMapName);
    // Bigger than every other map by far, so that opening it takes a while.
    EXPECT_GT(std::filesystem::file_size(game->bigMap), 100 * std::filesystem::file_size(game->nextMap));
}

TEST_F(ScenarioGameTest, TheMainMapHasTwoStartsAPathAndObjectsOfTheTemplate) {
    openMap(game->mainMap);
    EXPECT_EQ(query("SELECT count(*) FROM map_players WHERE start > 0"), "2");
    EXPECT_EQ(query("SELECT count(*) FROM map_objects WHERE template_name = 'ScenarioTank'"), "8");
    EXPECT_EQ(query("SELECT count(*) FROM map_objects WHERE kind = 'waypoint'"), "4");
}

// The start labels are drawn in the colour of the start's player and checked
// against the waypoint's name.
TEST_F(ScenarioGameTest, TheMainMapsStartWaypointsAreNamedAndInTheirOwnPlayersColours) {
    openMap(game->mainMap);
    EXPECT_EQ(query("SELECT group_concat(start) FROM (SELECT start FROM map_objects WHERE start > 0 "
                    "ORDER BY start)"),
              "1,2");
    EXPECT_EQ(query("SELECT count(DISTINCT color) FROM map_objects WHERE start > 0"), "2");
    EXPECT_EQ(query("SELECT count(*) FROM map_objects o JOIN map_players p ON p.start = o.start "
                    "WHERE o.start > 0 AND p.color = o.color"),
              "2");
    EXPECT_EQ(query("SELECT count(*) FROM map_objects o JOIN map_object_properties p ON p.object_id = o.id "
                    "WHERE o.start > 0 AND p.key = 'waypointName' AND "
                    "p.value = 'Player_' || o.start || '_Start'"),
              "2");
}

TEST_F(ScenarioGameTest, AColourfulTextureIsLeftForPaintingThatNoMapUses) {
    EXPECT_EQ(query("SELECT tiles FROM terrain_textures WHERE name = 'TESnow01' AND available = 1 AND blend_edges = 0"),
              "4");
    openMap(game->mainMap);
    EXPECT_EQ(query("SELECT count(*) FROM map_terrain_classes WHERE name = 'TESnow01'"), "0");
    EXPECT_NE(query("SELECT count(*) FROM map_terrain_classes WHERE edge = 0"), "0");
}

TEST_F(ScenarioGameTest, TheBareMapLacksWhatTheMainScenarioNeeds) {
    openMap(game->bareMap);
    EXPECT_EQ(query("SELECT count(*) FROM map_objects"), "0");
    EXPECT_EQ(query("SELECT count(*) FROM map_players WHERE start > 0"), "0");
}

TEST_F(ScenarioGameTest, TheTerrainMapHasABasinWithSteepWallsOnSeveralChunksAndNoSnow) {
    using namespace qor_scenario;
    openMap(game->terrainMap);
    EXPECT_EQ(query("SELECT count(DISTINCT x) || ' ' || count(DISTINCT y) FROM map_terrain"), "4 4");
    std::string hex = query("SELECT hex(heights) FROM map");
    ASSERT_EQ(hex.size(), std::size_t{2} * kTerrainSide * kTerrainSide);
    auto height = [&hex](int x, int y) {
        return std::stoi(hex.substr(2 * (static_cast<std::size_t>(y) * kTerrainSide + x), 2), nullptr, 16);
    };
    EXPECT_EQ(height(kTerrainMiddle, kTerrainMiddle), 40);
    EXPECT_EQ(height(kTerrainMiddle + kBasinRadius + 1, kTerrainMiddle), 100);
    EXPECT_GT(height(kTerrainMiddle + kBasinRadius + 8, kTerrainMiddle), 40);
    // Steep cells (corners more than 15 bytes apart) on the wall, inside the playable area.
    int steep = 0;
    for (int y = kTerrainBorder + 4; y < kTerrainSide - kTerrainBorder - 4; ++y) {
        for (int x = kTerrainBorder + 4; x < kTerrainSide - kTerrainBorder - 4; ++x) {
            int corners[] = {height(x, y), height(x + 1, y), height(x, y + 1), height(x + 1, y + 1)};
            steep += *std::max_element(std::begin(corners), std::end(corners)) -
                             *std::min_element(std::begin(corners), std::end(corners)) >= 16
                         ? 1
                         : 0;
        }
    }
    EXPECT_GT(steep, 0);
    EXPECT_NE(query("SELECT stored_cliff_cells FROM map_terrain_data"), "0");
    EXPECT_EQ(query("SELECT count(*) FROM map_terrain_classes WHERE name = 'TESnow01'"), "0");
    EXPECT_EQ(query("SELECT count(*) FROM terrain_textures WHERE name = 'TESnow01' AND available = 1"), "1");
    // The basin is one texture (source tiles 4 to 7) and the ground around it another.
    std::string tiles = query("SELECT hex(tile_indexes) FROM map_terrain_data");
    ASSERT_EQ(tiles.size(), std::size_t{4} * kTerrainSide * kTerrainSide);
    auto sourceTile = [&tiles](int x, int y) {
        std::size_t at = 4 * (static_cast<std::size_t>(y) * kTerrainSide + x);
        return std::stoi(tiles.substr(at + 2, 2) + tiles.substr(at, 2), nullptr, 16) / 4;
    };
    for (int d = -kBasinRadius + 1; d < kBasinRadius; ++d) {
        EXPECT_GE(sourceTile(kTerrainMiddle + d, kTerrainMiddle), 4) << d;
        EXPECT_GE(sourceTile(kTerrainMiddle, kTerrainMiddle + d), 4) << d;
    }
    EXPECT_LT(sourceTile(kTerrainBorder + 2, kTerrainBorder + 2), 4);
    // One tank under the heights check's raise stroke (east of the middle),
    // no other object near the middle of the view.
    EXPECT_EQ(query("SELECT group_concat(template_name || ' ' || x || ' ' || y) FROM map_objects "
                    "WHERE abs(x - 460) < 300 AND abs(y - 460) < 300"),
              "ScenarioTank 490.0 460.0");
    // The palette refuses the big texture (the map's texture has no room for
    // it), not the one the painting steps lay down.
    EXPECT_EQ(query("SELECT group_concat(name || ' ' || texture_limit) FROM map_texture_refusals"),
              std::string(kBigTexture) + " atlas_space");
    // The old classes are the map's only warnings.
    EXPECT_EQ(query("SELECT count(*) || ' ' || sum(text LIKE 'terrain TEOldRock_ is not in Terrain.ini') "
                    "FROM map_warnings"),
              "9 9");
    EXPECT_NE(query("SELECT count(*) FROM map_objects WHERE template_name = 'ScenarioTank'"), "0");
    // A water area and an area for the water check to count, none of their
    // points within 300 units of the middle, where it draws and fills.
    EXPECT_EQ(query("SELECT group_concat(kind || ':' || name, ',') FROM (SELECT kind, name FROM map_polygons "
                    "ORDER BY position)"),
              "water:Pond,area:Meadow");
    EXPECT_EQ(query("SELECT count(*) FROM map_polygon_points WHERE abs(x - 460) < 300 AND abs(y - 460) < 300"), "0");
}

TEST_F(ScenarioGameTest, TheBareMapIsASingleChunkForTheTerrainChecksNegativeControls) {
    openMap(game->bareMap);
    EXPECT_EQ(query("SELECT count(*) FROM map_terrain"), "1");
    EXPECT_EQ(query("SELECT count(*) FROM map_polygons"), "0");
}

// Each late negative control's map differs from the terrain map in the one
// thing that breaks its check's late step.
TEST_F(ScenarioGameTest, TheTerrainControlMapsBreakOneLateStepEach) {
    using namespace qor_scenario;
    auto mapAt = [](const char* name) { return game->zeroHour / "Maps" / name / (std::string(name) + ".map"); };

    openMap(mapAt(kStripMapName));
    EXPECT_EQ(query("SELECT width || ' x ' || height FROM map"),
              std::to_string(kStripWidth) + " x " + std::to_string(kStripHeight));
    EXPECT_GT(std::stoi(query("SELECT count(DISTINCT x) FROM map_terrain")), 1);

    openMap(mapAt(kCliffsMapName));
    EXPECT_NE(query("SELECT stored_cliff_cells FROM map_terrain_data"), "0");
    std::string hex = query("SELECT hex(heights) FROM map");
    std::string infos = query("SELECT hex(cliff_info_indexes) FROM map_terrain_data");
    ASSERT_EQ(hex.size(), std::size_t{2} * kTerrainSide * kTerrainSide);
    ASSERT_EQ(infos.size(), std::size_t{4} * kTerrainSide * kTerrainSide);
    auto height = [&hex](int x, int y) {
        return std::stoi(hex.substr(2 * (static_cast<std::size_t>(y) * kTerrainSide + x), 2), nullptr, 16);
    };
    int steep = 0;
    int bare = 0;
    for (int y = 0; y + 1 < kTerrainSide; ++y) {
        for (int x = 0; x + 1 < kTerrainSide; ++x) {
            int corners[] = {height(x, y), height(x + 1, y), height(x, y + 1), height(x + 1, y + 1)};
            if ((*std::max_element(std::begin(corners), std::end(corners)) -
                 *std::min_element(std::begin(corners), std::end(corners))) * 0.625 <= 9.8) {
                continue;
            }
            ++steep;
            bare += infos.substr(4 * (static_cast<std::size_t>(y) * kTerrainSide + x), 4) == "0000" ? 1 : 0;
        }
    }
    EXPECT_GT(steep, 0);
    EXPECT_EQ(bare, 0);

    openMap(mapAt(kCheckeredMapName));
    std::string tiles = query("SELECT hex(tile_indexes) FROM map_terrain_data");
    ASSERT_EQ(tiles.size(), std::size_t{4} * kTerrainSide * kTerrainSide);
    // Little-endian 16-bit tile indexes: no cell has a side neighbour of its own texture.
    auto source = [&tiles](int x, int y) {
        return std::stoi(tiles.substr(4 * (static_cast<std::size_t>(y) * kTerrainSide + x), 2), nullptr, 16) / 4;
    };
    int alike = 0;
    for (int y = 0; y + 1 < kTerrainSide; ++y) {
        for (int x = 0; x + 1 < kTerrainSide; ++x) {
            alike += (source(x, y) < 4) == (source(x + 1, y) < 4) || (source(x, y) < 4) == (source(x, y + 1) < 4);
        }
    }
    EXPECT_EQ(alike, 0);

    openMap(mapAt(kMesaMapName));
    hex = query("SELECT hex(heights) FROM map");
    ASSERT_EQ(hex.size(), std::size_t{2} * kTerrainSide * kTerrainSide);
    EXPECT_EQ(height(kTerrainMiddle, kTerrainMiddle), 255);
    EXPECT_EQ(height(kTerrainMiddle + kBasinRadius + 8, kTerrainMiddle), basinHeight(kTerrainMiddle + kBasinRadius + 8, kTerrainMiddle));
    EXPECT_NE(query("SELECT count(*) FROM map_polygons WHERE kind = 'water'"), "0");
}

TEST_F(ScenarioGameTest, TheAllTexturesMapLeavesNoPaintableTextureUnused) {
    openMap(game->allTexturesMap);
    EXPECT_EQ(query("SELECT count(*) FROM terrain_textures WHERE available = 1 AND blend_edges = 0 AND tiles > 0"
                    " AND name NOT IN (SELECT name FROM map_terrain_classes WHERE edge = 0)"),
              "0");
    EXPECT_EQ(query("SELECT count(*) FROM map_terrain_classes WHERE edge = 0 AND cells > 0"), "3");
}

// The map view lights terrain and models by the map's lights alone: a map
// without daylight is drawn black, and the checks that judge pictures would
// judge shadows.
TEST_F(ScenarioGameTest, EveryMapIsLitByDaylightFromAbove) {
    const std::vector<std::filesystem::path> maps = everyMap();
    ASSERT_NE(std::find(maps.begin(), maps.end(), game->mainMap), maps.end());
    ASSERT_NE(std::find(maps.begin(), maps.end(), qor_scenario::triggerMapPath(*game)), maps.end());
    for (const std::filesystem::path& map : maps) {
        SCOPED_TRACE(map.string());
        openMap(map);
        const std::string hex = query("SELECT hex(lighting) FROM map");
        // The terrain's light, then the objects': ambient, diffuse, direction.
        ASSERT_EQ(hex.size(), std::size_t{2} * 18 * 4);
        std::vector<float> values;
        for (std::size_t at = 0; at < hex.size(); at += 8) {
            std::uint32_t word = 0;
            for (int byte = 3; byte >= 0; --byte) {
                word = word << 8 | static_cast<std::uint32_t>(std::stoul(hex.substr(at + 2 * byte, 2), nullptr, 16));
            }
            float value = 0;
            std::memcpy(&value, &word, sizeof value);
            values.push_back(value);
        }
        for (const auto& [name, first] : {std::pair{"terrain", 0}, std::pair{"objects", 9}}) {
            SCOPED_TRACE(name);
            const float* light = values.data() + first;
            const float length = std::hypot(light[6], light[7], light[8]);
            ASSERT_GT(length, 0.0f);
            // How much of the diffuse light falls on flat ground.
            const float onGround = std::max(0.0f, -light[8] / length);
            EXPECT_GT(onGround, 0.2f) << "the light does not shine down on the ground";
            float brightest = 0;
            for (int channel = 0; channel < 3; ++channel) {
                brightest = std::max(brightest, light[channel] + light[3 + channel] * onGround);
            }
            EXPECT_GT(brightest, 0.5f) << "flat ground is drawn nearly black";
        }
    }
}

// The map view draws a cliff cell with the texture corners its cliff info
// names, placed in the atlas by the class's slot; corners outside that slot
// read the atlas's empty texels and draw the cell black.
TEST_F(ScenarioGameTest, EveryCliffCellSamplesItsOwnTexturePicture) {
    qor_editor::GameFiles files;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(files.mount({game->zeroHour, game->base}, warnings, error)) << error;
    const std::vector<std::filesystem::path> maps = everyMap();
    ASSERT_NE(std::find(maps.begin(), maps.end(), game->mainMap), maps.end());
    for (const std::filesystem::path& map : maps) {
        SCOPED_TRACE(map.string());
        openMap(map);
        ASSERT_NE(core->document(), nullptr);
        const qor_editor::MapTerrain& terrain = core->document()->file.terrain;
        const qor_editor::TerrainAtlasLayout layout =
            qor_editor::TerrainAtlasBuilder().build(terrain, files).layout;
        ASSERT_GT(layout.width, 0);
        ASSERT_GT(layout.height, 0);
        auto classOf = [&](int32_t tile) {
            const auto number = static_cast<std::size_t>(tile >> 2);
            return tile >= 0 && number < layout.tileClasses.size() ? layout.tileClasses[number] : -1;
        };
        int64_t mappedCells = 0;
        for (std::size_t cell = 0; cell < terrain.cliffInfoIndexes.size(); ++cell) {
            const int32_t info = terrain.cliffInfoIndexes[cell];
            if (info <= 0 || static_cast<std::size_t>(info) >= terrain.cliffInfos.size()) {
                continue;
            }
            // The cell's own tile and the tiles blended over it all take the cliff's corners
            // when they belong to the cliff tile's class.
            std::vector<int32_t> tiles{terrain.tileIndexes[cell]};
            for (const auto* layer : {&terrain.blendTileIndexes, &terrain.extraBlendIndexes}) {
                const int32_t blend = cell < layer->size() ? (*layer)[cell] : 0;
                if (blend > 0 && static_cast<std::size_t>(blend) < terrain.blendTiles.size()) {
                    tiles.push_back(terrain.blendTiles[static_cast<std::size_t>(blend)].blendIndex);
                }
            }
            for (const int32_t tile : tiles) {
                const int32_t c = classOf(tile);
                if (c < 0 || c != classOf(terrain.cliffInfos[static_cast<std::size_t>(info)].tileIndex)) {
                    continue;
                }
                ++mappedCells;
                int32_t missing = 0;
                std::array<std::array<float, 2>, 4> corners{};
                qor_editor::TerrainChunkBuilder::tileCorners(terrain, layout, missing,
                                                             static_cast<int64_t>(cell), tile, corners);
                const qor_editor::TerrainAtlasSlot& slot = layout.slots[static_cast<std::size_t>(c)];
                for (const auto& [u, v] : corners) {
                    const float x = u * static_cast<float>(layout.width);
                    const float y = v * static_cast<float>(layout.height);
                    EXPECT_TRUE(x >= static_cast<float>(slot.x) - 0.5f &&
                                x <= static_cast<float>(slot.x + slot.size) + 0.5f &&
                                y >= static_cast<float>(slot.y) - 0.5f &&
                                y <= static_cast<float>(slot.y + slot.size) + 0.5f)
                        << "cell " << cell << " with cliff info " << info << " samples texel (" << x << ", "
                        << y << "), outside its class's slot at (" << slot.x << ", " << slot.y << ") of side "
                        << slot.size;
                }
            }
        }
        if (map == game->mainMap) {
            EXPECT_GT(mappedCells, 0) << "the main map has no cell drawn with a cliff's corners";
        }
    }
}

TEST(ScenarioGameApps, TheGameAppsRunScriptsAreExecutable) {
    qor_test::TempDir dir;
    ScenarioGame game = qor_scenario::writeScenarioGame(dir / "game");
    for (const auto& app : {game.gameApp, game.quittingApp, game.ownFactionApp}) {
        struct stat info {};
        std::filesystem::path script = app / "Contents" / "MacOS" / "run.sh";
        ASSERT_EQ(::stat(script.c_str(), &info), 0) << script;
        EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR)) << script;
    }
}

TEST(ScenarioGameApps, TheGameNamesItsTestCopyInLowerCaseAndTheFaction) {
    qor_test::TempDir dir;
    ScenarioGame game = qor_scenario::writeScenarioGame(dir / "game");
    std::string command = (game.quittingApp / "Contents" / "MacOS" / "run.sh").string() +
                          " -testMap /maps/__EditorTest/__EditorTest.qormap -testMapFaction FactionChina -testMapAI 1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, read);
    }
    int status = ::pclose(pipe);
    EXPECT_NE(output.find("TEST_MAP start '/maps/__EditorTest/__editortest.qormap' faction=FactionChina\n"),
              std::string::npos)
        << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
}

}  // namespace
