/*
 * Maps are built in memory, either as bytes that go through parseMap or as a MapFile filled by
 * hand, and handed to buildMapScene together with the files of a temporary game folder. The checks
 * then read the resulting scene: terrain chunks, playable area, water look and picture, water
 * areas and notes. Data the scene cannot use is expected to end as a note and an empty part, not
 * as an exception. The last test leaves the scene aside and checks how start waypoints turn into
 * the teams and players offered for a map.
 */
#include "core/document/map_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/document/map_display.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"

namespace qor_editor {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// One game folder with the given loose files, mounted on its own.
struct Game {
    // Declared before files, so it is destroyed after it: the folder on disk outlives the mount
    // that reads from it.
    qor_test::TempDir dir;
    GameFiles files;

    // Paths in loose are relative to the game folder, and the second string of a pair is the raw
    // file content.
    explicit Game(const Files& loose = {}) {
        qor_test::GameFolderBuilder folder(dir / "ZeroHour");
        // Written for each game, so the folder holds a file even when loose is empty.
        folder.loose("Data/INI/Object/None.ini", "");
        for (const auto& [path, bytes] : loose) {
            folder.loose(path, bytes);
        }
        std::vector<std::string> warnings;
        std::string error;
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(files.mount({folder.root()}, warnings, error)) << error;
    }
};

// A parse error fails the test but still returns whatever the map holds, since a function with a
// return value cannot use ASSERT.
MapFile parsed(const std::string& bytes) {
    MapFile map;
    std::string error;
    EXPECT_TRUE(parseMap(bytes, map, error)) << error;
    return map;
}

// Lowest byte first: 300 is 0x12C and gives 2C 01 00 00. The cast to unsigned keeps the shift well
// defined for negative values, so -1 gives four FF bytes.
std::string le32(int32_t value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    }
    return out;
}

// A version 4 HeightMapData body: flat ground of the given size, one boundary.
std::string heightMapBody(int32_t width, int32_t height) {
    // The order is the format: size, a zero, the number of boundaries, then the one boundary,
    // which spans the full size.
    std::string body = le32(width) + le32(height) + le32(0) + le32(1) + le32(width) + le32(height);
    // The sample count has to match the bytes after it: 12 x 10 writes 120 and then 120 bytes of
    // 0x10.
    body += le32(width * height) + std::string(static_cast<std::size_t>(width * height), '\x10');
    return body;
}

// The whole note must be equal to text; a note that merely contains it does not count.
bool hasNote(const std::vector<std::string>& notes, std::string_view text) {
    return std::find(notes.begin(), notes.end(), text) != notes.end();
}

// For n = 3 the waypoint is named "Player_3_Start" and has the id 3.
MapObject startWaypoint(int32_t n) {
    MapObject object;
    object.templateName = "*Waypoints/Waypoint";
    object.properties = {{"waypointID", n},
                         {"waypointName", AsciiText{"Player_" + std::to_string(n) + "_Start"}}};
    return object;
}

// Two different pictures are named, so a test picks the outcome by supplying one, both or neither.
// The color gives R alone, which shows what G and B fall back to.
const char* kWaterIni =
    "WaterSet Evening\n  WaterTexture = Lake.tga\n  WaterRepeatCount = 20\nEnd\n"
    "WaterTransparency\n  StandingWaterTexture = Pond.tga\n  StandingWaterColor = R:0\nEnd\n";

TEST(MapScene, TheSampleMapGivesItsGroundWaterAndPlayableArea) {
    const qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // Going through bytes means the scene is checked on what the reader really delivers, not on
    // the spec.
    const MapFile map = parsed(qor_test::buildMap(spec));
    // Pond.tga is supplied but Lake.tga is not, so the picture checked below can come from the
    // standing water alone.
    Game game({{"Data/INI/Water.ini", kWaterIni},
               {"Art/Textures/Pond.tga", qor_test::tgaFile(qor_test::makeImage(2, 1, {0x102030FF, 0x405060FF}))}});

    const MapScene scene = buildMapScene(map, game.files);

    // 12 x 10 samples are 11 x 9 cells: one chunk.
    ASSERT_EQ(scene.chunks.size(), 1u);
    EXPECT_EQ(scene.chunks[0].x, 0);
    EXPECT_EQ(scene.chunks[0].y, 0);
    EXPECT_GT(scene.atlas.width, 0u);
    // The layout has one slot more than the map has texture classes.
    EXPECT_EQ(scene.layout.slots.size(), map.terrain.textureClasses.size() + 1);
    // The game has none of the map's terrain pictures: each is a note, not a failure.
    EXPECT_FALSE(scene.notes.empty());

    const auto& boundary = spec.terrain.boundaries.front();
    // Boundaries count terrain steps and the scene uses world units, 10 to a step. The area starts
    // at the origin.
    EXPECT_EQ(scene.playable, (std::array<float, 4>{0.0f, 0.0f, 10.0f * static_cast<float>(boundary.first),
                                                    10.0f * static_cast<float>(boundary.second)}));

    // The name is taken from the ini file, whether or not the picture itself exists.
    EXPECT_EQ(scene.water.waterTexture, "Lake.tga");
    EXPECT_EQ(scene.water.waterRepeatCount, 20.0f);
    // "R:0" sets red alone; green and blue stay at 1.
    EXPECT_EQ(scene.water.standingWaterColor, (std::array<float, 3>{0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(scene.waterImage.width, 2u);
    // The second pixel tells a correct picture from one that is mirrored or filled with its first
    // pixel.
    EXPECT_EQ(qor_test::pixelAt(scene.waterImage, 1, 0), 0x405060FFu);

    // "Area A" is no water; the lake takes its first z everywhere, the river keeps its own.
    ASSERT_EQ(scene.waterAreas.size(), 2u);
    EXPECT_EQ(scene.waterAreas[0].name, "Lake");
    EXPECT_FALSE(scene.waterAreas[0].river);
    EXPECT_EQ(scene.waterAreas[0].height, 30.0f);
    // Three floats per point make 12 for the four corners. Four corners split into two triangles,
    // hence six indexes.
    EXPECT_EQ(scene.waterAreas[0].outline.size(), 12u);
    EXPECT_EQ(scene.waterAreas[0].triangles.size(), 6u);
    EXPECT_EQ(scene.waterAreas[1].name, "River");
    EXPECT_TRUE(scene.waterAreas[1].river);
    // Index 2 is the z of the first point.
    EXPECT_EQ(scene.waterAreas[1].outline[2], 25.0f);
}

TEST(MapScene, TheWaterPictureIsTheFirstThatReads) {
    // Wider than 512 on purpose: one halving turns 1024 x 2 into 512 x 1.
    const qor_model::Image wide = qor_test::makeImage(1024, 2, {});
    struct Row {
        const char* name;
        Files files;
        uint32_t width, height;  // of the water picture
    };
    // The rows walk down the order of choice: standing water picture, then water picture, then
    // none. A picture that is there but cannot be decoded is passed over like a missing one.
    const Row rows[] = {
        {"the standing water picture first",
         {{"Data/INI/Water.ini", kWaterIni},
          {"Art/Textures/Pond.tga", qor_test::tgaFile(qor_test::makeImage(2, 1, {}))},
          {"Art/Textures/Lake.tga", qor_test::tgaFile(wide)}},
         2, 1},
        {"the water picture when the standing one is missing, halved to 512",
         {{"Data/INI/Water.ini", kWaterIni}, {"Art/Textures/Lake.tga", qor_test::tgaFile(wide)}},
         512, 1},
        {"the water picture when the standing one does not decode",
         {{"Data/INI/Water.ini", kWaterIni},
          {"Art/Textures/Pond.dds", "not a picture"},
          {"Art/Textures/Lake.tga", qor_test::tgaFile(qor_test::makeImage(4, 4, {}))}},
         4, 4},
        {"none when neither reads", {{"Data/INI/Water.ini", kWaterIni}}, 0, 0},
        {"the default look without Water.ini", {}, 0, 0},
    };
    const MapFile map = parsed(qor_test::buildMap(qor_test::sampleMapSpec()));
    for (const Row& row : rows) {
        // A new folder for each row, so a picture from one row cannot satisfy the next.
        Game game(row.files);
        const MapScene scene = buildMapScene(map, game.files);
        EXPECT_EQ(scene.waterImage.width, row.width) << row.name;
        EXPECT_EQ(scene.waterImage.height, row.height) << row.name;
        // Four bytes per pixel. With no picture both sides are 0, so the pixels must be empty too.
        EXPECT_EQ(scene.waterImage.pixels.size(), std::size_t{4} * row.width * row.height) << row.name;
    }
    // Without Water.ini the look must equal a default-constructed one in all that its comparison
    // covers.
    Game bare;
    EXPECT_EQ(buildMapScene(map, bare.files).water, WaterLook{});
}

TEST(MapScene, ChunksCoverTheCellsRowByRow) {
    struct Row {
        int32_t width, height;
        std::vector<std::pair<int32_t, int32_t>> chunks;  // x, y of each
        std::array<float, 4> playable;
    };
    // A chunk spans 32 cells, and n samples make n - 1 cells. So 65 samples are 64 cells and two
    // chunks a side, while 66 leave one more cell and need a third. A single row or column of
    // samples has no cells and gives no chunks. x runs fastest in the list.
    const Row rows[] = {
        {1, 5, {}, {0, 0, 0, 0}},
        {5, 1, {}, {0, 0, 0, 0}},
        {65, 65, {{0, 0}, {32, 0}, {0, 32}, {32, 32}}, {0, 0, 0, 0}},
        {66, 66, {{0, 0}, {32, 0}, {64, 0}, {0, 32}, {32, 32}, {64, 32}, {0, 64}, {32, 64}, {64, 64}},
         {0, 0, 1000, 800}},
    };
    Game game;
    for (const Row& row : rows) {
        MapFile map;
        map.terrain.width = row.width;
        map.terrain.height = row.height;
        // The count must be width times height, or the scene refuses to draw the terrain.
        map.terrain.heights.assign(static_cast<std::size_t>(row.width * row.height), 0);
        // A nonzero width in the expected area marks the row that gets boundaries. The first one
        // decides: 100 and 80 become 1000 and 800, and {7, 7} has no effect.
        if (row.playable[2] != 0) {
            map.terrain.boundaries = {{100, 80}, {7, 7}};
        }
        const MapScene scene = buildMapScene(map, game.files);
        std::vector<std::pair<int32_t, int32_t>> at;
        for (const TerrainChunk& chunk : scene.chunks) {
            at.emplace_back(chunk.x, chunk.y);
        }
        EXPECT_EQ(at, row.chunks) << row.width << " x " << row.height;
        EXPECT_EQ(scene.playable, row.playable) << row.width << " x " << row.height;
        for (const std::string& note : scene.notes) {
            // These maps have heights but no tiles, which must not be reported as cells with bad
            // tiles.
            EXPECT_EQ(note.find("cells use tiles"), std::string::npos) << note;
        }
    }
}

// A second HeightMapData after the tiles resizes the terrain under them: the
// reader drops the tiles with a note, and the scene builds on what is left.
TEST(MapScene, AMapWhoseHeightAndTileDataDisagreeOpensWithAWarning) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // The sample is 12 x 10, so tables made for 120 samples now meet a terrain of 1440.
    spec.extraChunks.push_back({"HeightMapData", 4, heightMapBody(40, 36), 2});
    const MapFile map = parsed(qor_test::buildMap(spec));
    EXPECT_TRUE(hasNote(map.notes, "BlendTileData: tile data size does not match the height map"));
    EXPECT_EQ(map.terrain.width, 40);
    // Version 0 stands for a terrain without tile data.
    EXPECT_EQ(map.terrain.blendTileVersion, 0);
    EXPECT_TRUE(map.terrain.tileIndexes.empty());
    EXPECT_TRUE(map.terrain.cellCliffState.empty());

    Game game;
    const MapScene scene = buildMapScene(map, game.files);
    // Both 39 and 35 exceed one chunk of 32 cells but fit in two, which gives 2 x 2.
    EXPECT_EQ(scene.chunks.size(), 4u);  // 39 x 35 cells
    // The boundary comes from the second height map, 40 x 36, and not from the one it replaced.
    EXPECT_EQ(scene.playable, (std::array<float, 4>{0, 0, 400, 360}));
    EXPECT_EQ(scene.waterAreas.size(), 2u);

    // The same size again changes nothing: the tiles still fit.
    qor_test::MapSpec same = qor_test::sampleMapSpec();
    same.extraChunks.push_back({"HeightMapData", 4, heightMapBody(12, 10), 2});
    const MapFile kept = parsed(qor_test::buildMap(same));
    EXPECT_FALSE(hasNote(kept.notes, "BlendTileData: tile data size does not match the height map"));
    EXPECT_NE(kept.terrain.blendTileVersion, 0);
}

// Terrain that reached the scene another way than through the reader is
// never drawn out of bounds: it gives no chunks and says why.
TEST(MapScene, TablesOfAnotherSizeGiveANoteNotAFailure) {
    struct Row {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*damage)(MapTerrain&);
        const char* note;
    };
    // Tables that are too short and too long are both refused: the size must match the 120 samples
    // exactly.
    const Row rows[] = {
        {"too few heights", [](MapTerrain& t) { t.heights.resize(50); },
         "The terrain is not drawn: The terrain holds 50 heights for 120 samples"},
        {"a short tile table", [](MapTerrain& t) { t.tileIndexes.resize(7); },
         "The terrain is not drawn: The terrain's tile index table holds 7 entries for 120 samples"},
        {"a long cliff table", [](MapTerrain& t) { t.cliffInfoIndexes.resize(200); },
         "The terrain is not drawn: The terrain's cliff info index table holds 200 entries for 120 samples"},
    };
    Game game;
    for (const Row& row : rows) {
        MapFile map;
        map.terrain = qor_test::makeTerrain(12, 10, 2);
        // The terrain claims tile data, so its tile and cliff tables are held to the sample count
        // as well.
        map.terrain.blendTileVersion = 8;
        row.damage(map.terrain);
        // Declared outside the assertion, because the statement inside ASSERT_NO_THROW has a scope
        // of its own.
        MapScene scene;
        ASSERT_NO_THROW(scene = buildMapScene(map, game.files)) << row.name;
        EXPECT_TRUE(scene.chunks.empty()) << row.name;
        EXPECT_TRUE(hasNote(scene.notes, row.note)) << row.name;
    }
}

TEST(MapScene, AMovedSceneLeavesItsSourceEmpty) {
    Game game({{"Data/INI/Water.ini", kWaterIni},
               {"Art/Textures/Pond.tga", qor_test::tgaFile(qor_test::makeImage(2, 2, {}))}});
    MapScene source = buildMapScene(parsed(qor_test::buildMap(qor_test::sampleMapSpec())), game.files);
    // A source that was empty from the start would make the checks after the move meaningless.
    ASSERT_FALSE(source.chunks.empty());
    MapScene target;
    // Tests move assignment into an existing scene, not move construction.
    target = std::move(source);
    EXPECT_EQ(target.waterImage.width, 2u);
    EXPECT_EQ(target.chunks.size(), 1u);
    // A default move would copy the numbers and leave a width without pixels, so the size has to
    // be reset along with the data.
    EXPECT_EQ(source.atlas.width, 0u);
    EXPECT_TRUE(source.atlas.pixels.empty());
    EXPECT_EQ(source.waterImage.width, 0u);
    EXPECT_TRUE(source.chunks.empty());
    EXPECT_TRUE(source.waterAreas.empty());
    EXPECT_TRUE(source.tileColors.empty());
    EXPECT_TRUE(source.notes.empty());
    EXPECT_TRUE(source.layout.slots.empty());
    EXPECT_EQ(source.playable, target.playable);  // plain values are copied
}

TEST(MapScene, StartPositionsPlayersAndTeamsOfAWholeMap) {
    struct Row {
        const char* name;
        std::vector<int32_t> starts;
        int32_t count;
        std::vector<std::string> addedTeams;
    };
    // The count runs from 1 up to the first missing number: {1, 2, 4} gives 2, and {2, 3} gives 0.
    // The order of the waypoints in the map does not matter. Start teams appear from a count of
    // two on, so a single start adds none.
    const Row rows[] = {
        {"no start waypoints", {}, 0, {}},
        {"only the first", {1}, 1, {}},
        {"a gap ends the count", {1, 2, 4}, 2, {"teamStart1", "teamStart2"}},
        {"no first, no count", {2, 3}, 0, {}},
        {"all eight, in any order", {8, 3, 5, 1, 2, 7, 4, 6}, 8,
         {"teamStart1", "teamStart2", "teamStart3", "teamStart4", "teamStart5", "teamStart6", "teamStart7",
          "teamStart8"}},
    };
    const MapFile sample = parsed(qor_test::buildMap(qor_test::sampleMapSpec()));
    for (const Row& row : rows) {
        MapFile map;
        // Sides and teams are taken over but not the objects, so the sample's own start waypoint
        // does not add to the count.
        map.sides = sample.sides;
        map.teams = sample.teams;
        // One start team is already in the map, which shows that it is not listed a second time.
        map.teams.push_back({{"teamName", AsciiText{"teamStart2"}}, {"teamOwner", AsciiText{""}}});
        for (int32_t n : row.starts) {
            map.objects.push_back(startWaypoint(n));
        }
        EXPECT_EQ(display::mapStartPositions(map), row.count) << row.name;

        // The map's own teams come first in map order, and the added start teams follow by number.
        std::vector<std::string> teams = {"team", "teamPlyrUSA", "teamStart2"};
        std::vector<std::string> startPlayers;
        for (const std::string& team : row.addedTeams) {
            if (team != "teamStart2") {  // the map has that team already
                teams.push_back(team);
                startPlayers.push_back(team);
            }
        }
        EXPECT_EQ(display::mapTeams(map), teams) << row.name;

        const std::vector<display::MapPlayer> players = display::mapPlayers(map);
        // Two players come from the sample's sides. A start team that the map already has brings
        // no further player.
        ASSERT_EQ(players.size(), 2 + startPlayers.size()) << row.name;
        EXPECT_TRUE(players[0].neutral) << row.name;
        EXPECT_EQ(players[1].name, "PlyrUSA") << row.name;
        EXPECT_EQ(players[1].color, 0x3050FFu) << row.name;
        for (std::size_t i = 0; i < startPlayers.size(); ++i) {
            const display::MapPlayer& player = players[2 + i];
            EXPECT_EQ(player.team, startPlayers[i]) << row.name;
            // Ties the name to the number: a player with start 3 must be called "Start3".
            EXPECT_EQ("team" + player.name, "teamStart" + std::to_string(player.start)) << row.name;
            EXPECT_EQ(player.color, display::startPositionColor(player.start)) << row.name;
        }
    }
    // The sample itself: one start position, so no start entries.
    EXPECT_EQ(display::mapStartPositions(sample), 1);
    EXPECT_EQ(display::mapTeams(sample), (std::vector<std::string>{"team", "teamPlyrUSA"}));
    EXPECT_EQ(display::mapPlayers(sample).size(), 2u);
}

}  // namespace
}  // namespace qor_editor
