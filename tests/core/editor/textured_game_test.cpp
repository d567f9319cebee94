// The editor core over a game with terrain textures: the texture swatch job
// when a run of it throws, and new maps when the user Maps folder changes
// while one is being made.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/editor/editor_core.h"
#include "core/editor/steady_clock.h"
#include "core/terrain/terrain_atlas.h"
#include "core/terrain/terrain_chunks.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/settle_core.h"
#include "fixtures/store_failure.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"
#include "opened_map_core.h"

namespace {

using namespace qor_editor;

qor_model::Image solidPicture(uint8_t red, uint8_t green, uint8_t blue, uint32_t side = 128) {
    qor_model::Image image = qor_test::makeImage(side, side, {});
    for (std::size_t at = 0; at < image.pixels.size(); at += 4) {
        image.pixels[at] = red;
        image.pixels[at + 1] = green;
        image.pixels[at + 2] = blue;
        image.pixels[at + 3] = 255;
    }
    return image;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TexturedGame : public ::testing::Test {
protected:
    void SetUp() override {
        storePath = (dir / "editor.sqlite").string();
        core = std::make_unique<EditorCore>(storePath);
    }

    // A game whose Terrain.ini names the textures, each a readable 128 x 128
    // picture but those given another side; red 40 for the first, 40 more
    // for each next one.
    void makeGame(const std::vector<std::string>& textures, const std::map<std::string, uint32_t>& sides = {}) {
        qor_test::GameFolderBuilder game(dir / "Game");
        qor_test::IniWriter ini;
        ini.object({.name = "AmericaTankCrusader", .model = "TANK"});
        game.loose("Data/INI/Object/Test.ini", ini.text());
        game.loose("Data/INI/PlayerTemplate.ini",
                   "PlayerTemplate FactionAmerica\n  Side = America\n  PlayableSide = Yes\nEnd\n");
        std::string terrainIni;
        uint8_t shade = 40;
        for (const std::string& name : textures) {
            terrainIni += "Terrain " + name + "\n  Texture = " + name + ".tga\n  Class = GRASS\nEnd\n";
            const auto side = sides.find(name);
            game.loose("Art/Terrain/" + name + ".tga",
                       qor_test::tgaFile(solidPicture(shade, 100, 200, side == sides.end() ? 128 : side->second)));
            shade = static_cast<uint8_t>(shade + 40);
        }
        game.loose("Data/INI/Terrain.ini", terrainIni);
    }

    void settle() { qor_test::settleCore(*core); }

    std::string query(const std::string& sql) { return editor_test::storeText(storePath, sql); }

    // Compares every stored chunk with the chunk built afresh from the open
    // map's terrain; answers how many rows it compared.
    int64_t compareStoredChunks() {
        GameFiles files;
        std::vector<std::string> warnings;
        std::string mountError;
        if (!files.mount({dir / "Game"}, warnings, mountError) || core->document() == nullptr) {
            ADD_FAILURE() << "no game or no map: " << mountError;
            return -1;
        }
        return compareStoredChunks(TerrainAtlasBuilder().build(core->document()->file.terrain, files).layout);
    }
    // The same with the chunks built for that atlas layout.
    int64_t compareStoredChunks(const TerrainAtlasLayout& layout) {
        if (core->document() == nullptr) {
            ADD_FAILURE() << "no map";
            return -1;
        }
        const MapTerrain& terrain = core->document()->file.terrain;
        sqlite3* db = nullptr;
        sqlite3_open_v2(storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT x, y, vertices, indices FROM map_terrain ORDER BY id", -1, &stmt, nullptr);
        int64_t compared = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            int32_t missing = 0;
            const TerrainChunk chunk =
                TerrainChunkBuilder().build(terrain, layout, sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1), missing);
            const auto* vertices = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 2));
            const auto* indices = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 3));
            EXPECT_EQ(sql::Blob(vertices, vertices + sqlite3_column_bytes(stmt, 2)), vertexBytes(chunk.vertices))
                << chunk.x << "," << chunk.y;
            EXPECT_EQ(sql::Blob(indices, indices + sqlite3_column_bytes(stmt, 3)), indexBytes(chunk.indices));
            ++compared;
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return compared;
    }

    // Each stored chunk's vertices and indices by its first cell, and the
    // atlas picture as its rows hold them.
    struct StoredTerrain {
        std::map<std::pair<int32_t, int32_t>, sql::Blob> chunks;
        sql::Blob atlas;
        int32_t atlasWidth = 0;
        int32_t atlasHeight = 0;
        bool operator==(const StoredTerrain&) const = default;
    };
    StoredTerrain storedTerrain() {
        StoredTerrain stored;
        sqlite3* db = nullptr;
        sqlite3_open_v2(storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT x, y, vertices || indices FROM map_terrain", -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 2));
            stored.chunks[{sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1)}] =
                sql::Blob(bytes, bytes + sqlite3_column_bytes(stmt, 2));
        }
        sqlite3_finalize(stmt);
        sqlite3_prepare_v2(db, "SELECT width, height, rgba FROM map_textures WHERE name = 'terrain'", -1, &stmt,
                           nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            stored.atlasWidth = sqlite3_column_int(stmt, 0);
            stored.atlasHeight = sqlite3_column_int(stmt, 1);
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, 2));
            stored.atlas = sql::Blob(bytes, bytes + sqlite3_column_bytes(stmt, 2));
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return stored;
    }

    // A game of those textures and a map of that many samples a side with
    // its sample ground, opened; false when either does not open.
    bool openedMap(const std::vector<std::string>& textures, const std::string& name, int32_t side) {
        makeGame(textures);
        if (core->send("game.open\t" + (dir / "Game").string()) != "") {
            return false;
        }
        settle();
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(side, side, 4);
        const std::string path =
            dir.write("Maps/" + name + "/" + name + ".map", qor_test::buildMap(spec)).string();
        if (core->send("map.open\t" + path) != "") {
            return false;
        }
        settle();
        return query("SELECT state FROM map") == "ready";
    }

    // A core on a clock that stands still (only bytes end a slice) over a
    // game whose TEWide picture the open's atlas has no room for, with a
    // 200 x 200 map open.
    bool openedWhereTheAtlasHasNoRoom(const std::string& name) {
        static ManualClock still;
        core.reset();
        core = std::make_unique<EditorCore>(storePath, still);
        makeGame({"TEDesert1", "TEGrass01", "TEWide"}, {{"TEWide", 512}});
        if (core->send("game.open\t" + (dir / "Game").string()) != "") {
            return false;
        }
        settle();
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(200, 200, 4);
        const std::string path = dir.write("Maps/" + name + "/" + name + ".map", qor_test::buildMap(spec)).string();
        if (core->send("map.open\t" + path) != "") {
            return false;
        }
        settle();
        return true;
    }

    void failWrites(const std::string& when) { qor_test::failStoreWrites(storePath, when); }
    void healWrites() { qor_test::healStoreWrites(storePath); }

    qor_test::TempDir dir;
    std::string storePath;
    std::unique_ptr<EditorCore> core;
};

// The chunks stored with a revision after `revision`.
std::set<std::pair<int32_t, int32_t>> chunksAbove(const std::string& storePath, int64_t revision) {
    std::set<std::pair<int32_t, int32_t>> chunks;
    sqlite3* db = nullptr;
    sqlite3_open_v2(storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT x, y FROM map_terrain WHERE revision > ?", -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, revision);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        chunks.insert({sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1)});
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return chunks;
}

TEST_F(TexturedGame, ASwatchRunThatThrowsLeavesTheRestQueuedAndStampsAtTheEnd) {
    struct Row {
        const char* name;
        std::vector<std::string> textures;
        std::string failing;
    };
    const std::vector<Row> rows = {
        {"one of three", {"GrassLight", "RockDark", "SandPale"}, "RockDark"},
        {"the last of three", {"GrassLight", "RockDark", "SandPale"}, "SandPale"},
        {"the only one", {"GrassLight"}, "GrassLight"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(dir / "Game");
        makeGame(row.textures);
        ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
        core->update();
        ASSERT_EQ(query("SELECT state FROM status"), "ready");
        ASSERT_EQ(core->pendingJobCount(), 1u) << "the swatches wait";
        const std::string stamp = query("SELECT texture_swatch_revision FROM status");

        failWrites("BEFORE UPDATE ON terrain_textures WHEN OLD.name = '" + row.failing + "'");
        // A slow run (a sanitizer build on a busy machine) may end its slice
        // before the failing swatch: the update that reaches it throws.
        bool threw = false;
        for (int update = 0; update < 100 && !threw && core->pendingJobCount() > 0; ++update) {
            try {
                core->update();
            } catch (const std::exception&) {
                threw = true;
            }
        }
        EXPECT_TRUE(threw) << "the failing swatch's write throws out of the update";
        healWrites();
        // What the failed run rolled back, or a slice before it left, is read
        // by the next run; how much that is depends on where the slices ended.
        bool othersUnread = false;
        for (const std::string& texture : row.textures) {
            othersUnread = othersUnread ||
                           (texture != row.failing &&
                            query("SELECT color FROM terrain_textures WHERE name = '" + texture + "'") == "-1");
        }
        EXPECT_EQ(core->pendingJobCount(), othersUnread ? 1u : 0u) << "the others are read by the next run";
        settle();
        for (const std::string& texture : row.textures) {
            SCOPED_TRACE(texture);
            const std::string swatch =
                query("SELECT color || '|' || length(thumbnail) FROM terrain_textures WHERE name = '" + texture + "'");
            if (texture == row.failing) {
                EXPECT_EQ(swatch, "-1|0");
            } else {
                EXPECT_NE(swatch.substr(0, 3), "-1|");
                EXPECT_EQ(swatch.substr(swatch.find('|')), "|16384");
            }
        }
        EXPECT_NE(query("SELECT texture_swatch_revision FROM status"), stamp) << "the list's end is stamped";
    }
}

// A swatch run that the store refuses as a whole (its commit, or the stamp
// after the last swatch, as on a full disk) is no swatch's fault: none is
// given up, and instead of failing in every update for as long as the disk
// stays full, the job leaves the queue and is tried again after a pause,
// reading every swatch once there is room.
TEST_F(TexturedGame, ASwatchRunTheStoreRefusesAsAWholeWaitsWithoutSpinning) {
    static ManualClock clock;
    core.reset();
    core = std::make_unique<EditorCore>(storePath, clock);
    const std::vector<std::string> textures = {"GrassLight", "RockDark", "SandPale"};
    makeGame(textures);
    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    core->update();
    ASSERT_EQ(query("SELECT state FROM status"), "ready");
    ASSERT_EQ(core->pendingJobCount(), 1u) << "the swatches wait";
    const std::string stamp = query("SELECT texture_swatch_revision FROM status");

    // The clock stands still, so a run reads every swatch and comes to the stamp.
    failWrites("BEFORE UPDATE ON status");
    // How many of the updates threw (their swatch run failed), and how many
    // left a job queued.
    auto run = [&](int updates) {
        int threw = 0;
        int queued = 0;
        for (int update = 0; update < updates; ++update) {
            try {
                core->update();
            } catch (const std::exception&) {
                ++threw;
            }
            queued += core->pendingJobCount() > 0 ? 1 : 0;
        }
        return std::to_string(threw) + " threw, " + std::to_string(queued) + " queued";
    };
    EXPECT_EQ(run(50), "1 threw, 0 queued") << "one run fails; the updates after it do no work";
    clock.advanceMilliseconds(EditorCore::kStoreRetryMilliseconds - 1);
    EXPECT_EQ(run(10), "0 threw, 0 queued") << "no try before the pause is over";
    clock.advanceMilliseconds(1);
    EXPECT_EQ(run(10), "1 threw, 0 queued") << "then one, while the store still refuses";

    healWrites();
    clock.advanceMilliseconds(EditorCore::kStoreRetryMilliseconds);
    EXPECT_EQ(run(1), "0 threw, 0 queued");
    for (const std::string& texture : textures) {
        SCOPED_TRACE(texture);
        const std::string swatch = query(
            "SELECT color || '|' || length(thumbnail) FROM terrain_textures WHERE name = '" + texture + "'");
        EXPECT_NE(swatch.substr(0, 3), "-1|");
        EXPECT_EQ(swatch.substr(swatch.find('|')), "|16384");
    }
    EXPECT_NE(query("SELECT texture_swatch_revision FROM status"), stamp) << "the list's end is stamped";
}

TEST_F(TexturedGame, ANewMapIsWrittenWhereItsNameWasChecked) {
    makeGame({"GrassLight"});
    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    settle();
    const std::filesystem::path first = dir / "FirstMaps";
    const std::filesystem::path second = dir / "SecondMaps";
    std::filesystem::create_directories(first);
    const std::filesystem::path taken = dir.write("SecondMaps/Hills/Hills.qormap", "someone else's map");

    ASSERT_EQ(core->send("maps.user\t" + first.string()), "");
    ASSERT_EQ(core->send("map.new\tHills\t40\t40\t10\t10\tGrassLight\t2"), "");
    // Hills is taken in the second folder: the new map must not land there unasked.
    ASSERT_EQ(core->send("maps.user\t" + second.string()), "");
    settle();

    const std::string made = (first / "Hills" / "Hills.qormap").string();
    EXPECT_EQ(fileText(taken), "someone else's map");
    EXPECT_TRUE(std::filesystem::is_regular_file(made));
    EXPECT_EQ(query("SELECT path || '|' || state || '|' || saved_path FROM map"), made + "|ready|" + made);
    EXPECT_EQ(query("SELECT note_kind FROM map_editor"), "info") << query("SELECT note FROM map_editor");
}


// The render chunks (by first cell) within `reach` cells of a cell whose
// texture tables differ: 2 is what a cell's corners and normals reach.
std::set<std::pair<int32_t, int32_t>> chunksNear(const MapTerrain& before, const MapTerrain& after,
                                                 int32_t reach) {
    std::set<std::pair<int32_t, int32_t>> chunks;
    const int32_t w = after.width;
    const int32_t h = after.height;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const auto i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            if (before.tileIndexes[i] == after.tileIndexes[i] && before.blendTileIndexes[i] == after.blendTileIndexes[i] &&
                before.extraBlendIndexes[i] == after.extraBlendIndexes[i] &&
                before.cliffInfoIndexes[i] == after.cliffInfoIndexes[i]) {
                continue;
            }
            for (int32_t cy = std::max(y - reach, 0); cy < std::min(y + reach + 1, h - 1); ++cy) {
                for (int32_t cx = std::max(x - reach, 0); cx < std::min(x + reach + 1, w - 1); ++cx) {
                    chunks.insert({cx / 32 * 32, cy / 32 * 32});
                }
            }
        }
    }
    return chunks;
}

// A brush stroke across a big map, a fill and an edge blend republish only
// the chunks near the cells they changed, not every chunk under the box that
// holds the change; the chunks stored are what building them afresh gives.
TEST_F(TexturedGame, TextureEditsRebuildOnlyTheChunksTheyTouch) {
    ASSERT_TRUE(openedMap({"TEDesert1", "TEGrass01"}, "Paint", 200)) << query("SELECT message FROM map");
    const int64_t chunkCount = std::stoll(query("SELECT count(*) FROM map_terrain"));
    ASSERT_EQ(chunkCount, 49);

    struct Edit {
        const char* name;
        std::vector<std::string> lines;
    };
    std::vector<std::string> stroke = {"terrain.tool\tpaint", "terrain.texture\tTEGrass01",
                                       "terrain.brush\tround\t30\t0", "map.press\t50\t50\t\t\t10"};
    // A diagonal from corner to corner: its box holds every chunk.
    for (int step = 1; step <= 30; ++step) {
        stroke.push_back("map.drag\t" + std::to_string(50 + step * 60) + "\t" + std::to_string(50 + step * 60));
    }
    stroke.push_back("map.release\t");
    const std::vector<Edit> edits = {
        {"brush stroke", stroke},
        {"fill", {"terrain.fill\t55,1200\tTEGrass01"}},
        {"paint and edge blend", {"terrain.paint\tdisc:700,300,40\tTEDesert1\tnone", "terrain.blend\t700,300"}},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const MapTerrain before = core->document()->file.terrain;
        const int64_t revision = std::stoll(query("SELECT max(revision) FROM map_terrain"));
        for (const std::string& line : edit.lines) {
            ASSERT_EQ(core->send(line), "") << line;
            settle();
        }
        const MapTerrain& after = core->document()->file.terrain;
        // Every chunk near a changed cell; the edit notes its cells in small
        // patches, so a chunk a few cells further may come too, but no more.
        const std::set<std::pair<int32_t, int32_t>> needed = chunksNear(before, after, 2);
        const std::set<std::pair<int32_t, int32_t>> allowed = chunksNear(before, after, 6);
        ASSERT_FALSE(needed.empty()) << query("SELECT note FROM map_editor");
        ASSERT_LT(static_cast<int64_t>(allowed.size()), chunkCount / 2);
        const std::set<std::pair<int32_t, int32_t>> rebuilt = chunksAbove(storePath, revision);
        EXPECT_TRUE(std::includes(rebuilt.begin(), rebuilt.end(), needed.begin(), needed.end()));
        EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), rebuilt.begin(), rebuilt.end()))
            << rebuilt.size() << " chunks rebuilt, " << allowed.size() << " near the change";
    }

    // Every stored chunk is the chunk built afresh from the edited terrain.
    EXPECT_EQ(compareStoredChunks(), chunkCount);

    // Edits that rebuild many chunks at once (on threads beside the store's
    // writes): the whole ground raised, then that and every edit above undone.
    const std::pair<const char*, bool> steps[] = {{"terrain.height\trect:0,0,2000,2000\tset\t30", true},
                                                  {"map.undo", true},
                                                  {"map.undo", false},
                                                  {"map.undo", false},
                                                  {"map.undo", false},
                                                  {"map.undo", true}};  // the stroke's
    for (const auto& [line, many] : steps) {
        const int64_t revision = std::stoll(query("SELECT max(revision) FROM map_terrain"));
        ASSERT_EQ(core->send(line), "") << line;
        settle();
        EXPECT_TRUE(!many || chunksAbove(storePath, revision).size() >= 16u) << line;
        EXPECT_EQ(compareStoredChunks(), chunkCount) << line;
    }
    EXPECT_EQ(query("SELECT undo_count FROM map"), "0");
}

// The first paint with a texture the map does not use yet adds its class,
// and the atlas draws it in room it has free: the classes there keep their
// places, so the stroke republishes only the chunks near its cells, as a
// stroke with a texture the map has does. Its undo takes the class away and
// gives back the very rows of the open; its redo those of the paint. Every
// stored chunk is what building it for the published atlas gives, and the
// atlas shows each class's picture where the chunks look for it.
TEST_F(TexturedGame, AFirstPaintWithANewTextureRebuildsOnlyTheChunksNearIt) {
    ASSERT_TRUE(openedMap({"TEDesert1", "TEGrass01", "TEGrass02"}, "Paint", 200))
        << query("SELECT message FROM map");
    ASSERT_EQ(query("SELECT count(*) FROM map_terrain"), "49");
    const StoredTerrain opened = storedTerrain();
    const MapTerrain before = core->document()->file.terrain;
    ASSERT_EQ(before.textureClasses.size(), 2u);

    // Each step: the lines, the classes after it and the terrain it compares
    // with. An undo or redo puts back whole blocks of cells and rebuilds the
    // chunks near each block, as it does for any stroke.
    auto step = [&](const std::vector<std::string>& lines, std::size_t classes, const MapTerrain& from,
                    bool byBlocks) {
        const int64_t revision = std::stoll(query("SELECT max(revision) FROM map"));
        const std::string atlasRevision = query("SELECT atlas_revision FROM map");
        for (const std::string& line : lines) {
            ASSERT_EQ(core->send(line), "") << line;
            settle();
        }
        const MapTerrain& now = core->document()->file.terrain;
        ASSERT_EQ(now.textureClasses.size(), classes) << query("SELECT note FROM map_editor");
        EXPECT_NE(query("SELECT atlas_revision FROM map"), atlasRevision);
        const std::set<std::pair<int32_t, int32_t>> needed = chunksNear(from, now, 2);
        const std::set<std::pair<int32_t, int32_t>> allowed = chunksNear(from, now, 6);
        const std::set<std::pair<int32_t, int32_t>> rebuilt = chunksAbove(storePath, revision);
        ASSERT_FALSE(needed.empty());
        ASSERT_LT(allowed.size(), 12u);
        EXPECT_TRUE(std::includes(rebuilt.begin(), rebuilt.end(), needed.begin(), needed.end()));
        if (byBlocks) {
            EXPECT_LE(rebuilt.size(), 9u) << "the chunks around the stroke's one block";
        } else {
            EXPECT_TRUE(std::includes(allowed.begin(), allowed.end(), rebuilt.begin(), rebuilt.end()))
                << rebuilt.size() << " chunks rebuilt, " << allowed.size() << " near the change";
        }
        EXPECT_EQ(compareStoredChunks(core->terrainAtlasLayout()), 49);
        const StoredTerrain stored = storedTerrain();
        EXPECT_EQ(stored.atlasWidth, opened.atlasWidth);
        EXPECT_EQ(stored.atlasHeight, opened.atlasHeight);
        // The pictures are one colour each, red 40 a step from the first texture on.
        const std::vector<TerrainAtlasSlot>& slots = core->terrainAtlasLayout().slots;
        ASSERT_EQ(slots.size(), classes + 1);
        for (std::size_t i = 0; i < classes; ++i) {
            const std::size_t at =
                (static_cast<std::size_t>(slots[i].y + 10) * static_cast<std::size_t>(stored.atlasWidth) +
                 static_cast<std::size_t>(slots[i].x + 10)) * 4;
            ASSERT_LT(at + 2, stored.atlas.size());
            const std::string name = now.textureClasses[i].name;
            const int red = name == "TEDesert1" ? 40 : name == "TEGrass01" ? 80 : 120;
            EXPECT_EQ(stored.atlas[at], red) << name;
            EXPECT_EQ(stored.atlas[at + 2], 200) << name;
        }
    };

    SCOPED_TRACE("paint");
    step({"terrain.tool\tpaint", "terrain.texture\tTEGrass02", "terrain.brush\tround\t30\t0",
          "map.press\t300\t300\t\t\t10", "map.drag\t400\t350", "map.drag\t500\t380", "map.release\t"},
         3, before, false);
    const MapTerrain painted = core->document()->file.terrain;
    const StoredTerrain paintedRows = storedTerrain();
    {
        SCOPED_TRACE("undo");
        step({"map.undo"}, 2, painted, true);
        EXPECT_TRUE(storedTerrain() == opened) << "the rows of the open again";
    }
    {
        SCOPED_TRACE("redo");
        step({"map.redo"}, 3, before, true);
        EXPECT_TRUE(storedTerrain() == paintedRows) << "the rows of the paint again";
    }
}

// A first paint with a new texture, its undo and its redo change the stored
// atlas in place, only the cells they draw or clear: the big row is never
// written whole (a store that refuses whole writes of it takes them all the
// same), and what a reader of the store finds is, byte for byte, the atlas
// the core draws over next, the opened one again after the undo. Saved with
// the new texture and opened again, the map's atlas is the one built afresh.
// A first paint with a new texture the store cannot record is taken back
// with its atlas: the core takes the picture the store rolled back as its
// copy, and the next paint with a new texture draws over it what the store
// then holds.
TEST_F(TexturedGame, APaintWithANewTextureTheStoreRefusesLeavesTheStoredAtlasWhole) {
    ASSERT_TRUE(openedMap({"TEDesert1", "TEGrass01", "TEGrass02"}, "Refused", 120))
        << query("SELECT message FROM map");
    const StoredTerrain opened = storedTerrain();
    const std::string mapBytes = core->document()->save();
    const std::vector<std::string> stroke = {"map.press\t300\t300\t\t\t10", "map.drag\t400\t350",
                                             "map.release\t"};
    for (const char* line : {"terrain.tool\tpaint", "terrain.texture\tTEGrass02", "terrain.brush\tround\t30\t0"}) {
        ASSERT_EQ(core->send(line), "") << line;
        settle();
    }
    failWrites("BEFORE UPDATE ON map");
    for (const std::string& line : stroke) {
        ASSERT_EQ(core->send(line), "") << line;
        qor_test::settleCoreThroughFailures(*core);
    }
    EXPECT_EQ(core->document()->save(), mapBytes) << "taken back";
    EXPECT_EQ(core->document()->file.terrain.textureClasses.size(), 2u);
    EXPECT_TRUE(storedTerrain().atlas == opened.atlas);
    healWrites();

    for (const std::string& line : stroke) {
        ASSERT_EQ(core->send(line), "") << line;
        settle();
    }
    ASSERT_EQ(core->document()->file.terrain.textureClasses.size(), 3u);
    const StoredTerrain painted = storedTerrain();
    const qor_model::Image& atlas = core->terrainAtlasImage();
    EXPECT_EQ(painted.atlasWidth, static_cast<int32_t>(atlas.width));
    EXPECT_EQ(painted.atlasHeight, static_cast<int32_t>(atlas.height));
    EXPECT_TRUE(painted.atlas == atlas.pixels);
    EXPECT_EQ(compareStoredChunks(core->terrainAtlasLayout()), 16);
}

TEST_F(TexturedGame, APaintWithANewTextureWritesOnlyTheAtlasCellsItDraws) {
    ASSERT_TRUE(openedMap({"TEDesert1", "TEGrass01", "TEGrass02"}, "Cells", 120))
        << query("SELECT message FROM map");
    const StoredTerrain opened = storedTerrain();
    auto storeHoldsTheCoresAtlas = [&](const char* when) {
        const StoredTerrain stored = storedTerrain();
        const qor_model::Image& atlas = core->terrainAtlasImage();
        EXPECT_EQ(stored.atlasWidth, static_cast<int32_t>(atlas.width)) << when;
        EXPECT_EQ(stored.atlasHeight, static_cast<int32_t>(atlas.height)) << when;
        EXPECT_TRUE(stored.atlas == atlas.pixels) << when;
        EXPECT_EQ(compareStoredChunks(core->terrainAtlasLayout()), 16) << when;
    };
    storeHoldsTheCoresAtlas("opened");

    failWrites("BEFORE UPDATE OF rgba ON map_textures");
    std::string atlasRevision = query("SELECT atlas_revision FROM map");
    for (const char* line :
         {"terrain.tool\tpaint", "terrain.texture\tTEGrass02", "terrain.brush\tround\t30\t0",
          "map.press\t300\t300\t\t\t10", "map.drag\t400\t350", "map.release\t"}) {
        ASSERT_EQ(core->send(line), "") << line;
        settle();
    }
    ASSERT_EQ(core->document()->file.terrain.textureClasses.size(), 3u)
        << query("SELECT note FROM map_editor");
    EXPECT_EQ(core->storeFailure(), "");
    EXPECT_NE(query("SELECT atlas_revision FROM map"), atlasRevision) << "readers learn that it changed";
    storeHoldsTheCoresAtlas("painted");
    const StoredTerrain painted = storedTerrain();
    EXPECT_FALSE(painted.atlas == opened.atlas);

    for (const auto& [line, classes] :
         {std::pair<const char*, std::size_t>{"map.undo", 2}, {"map.redo", 3}}) {
        SCOPED_TRACE(line);
        atlasRevision = query("SELECT atlas_revision FROM map");
        ASSERT_EQ(core->send(line), "");
        settle();
        ASSERT_EQ(core->document()->file.terrain.textureClasses.size(), classes);
        EXPECT_EQ(core->storeFailure(), "");
        EXPECT_NE(query("SELECT atlas_revision FROM map"), atlasRevision);
        storeHoldsTheCoresAtlas(line);
        EXPECT_TRUE(storedTerrain().atlas == (classes == 2 ? opened.atlas : painted.atlas));
    }
    healWrites();

    const std::string saved = (dir / "Maps" / "Cells2" / "Cells2.qormap").string();
    ASSERT_EQ(core->send("map.save\t" + saved), "");
    settle();
    ASSERT_EQ(core->send("map.open\t" + saved), "");
    settle();
    ASSERT_EQ(query("SELECT state FROM map"), "ready") << query("SELECT message FROM map");
    ASSERT_EQ(core->document()->file.terrain.textureClasses.size(), 3u);
    storeHoldsTheCoresAtlas("saved and opened again");
    GameFiles files;
    std::vector<std::string> warnings;
    std::string mountError;
    ASSERT_TRUE(files.mount({dir / "Game"}, warnings, mountError)) << mountError;
    EXPECT_TRUE(TerrainAtlasBuilder().build(core->document()->file.terrain, files).image ==
                core->terrainAtlasImage());
}

// A first paint whose texture the atlas has no room for makes the atlas
// taller, and every chunk's corners change: the edit's own update stores
// none, and the chunks follow over the next updates, a slice's bytes each
// (the clock stands still here, so only bytes end a slice). Until the last
// slice the map row's atlas and terrain revisions stay, so a reader that
// follows them draws the atlas it has with the chunks stored for it; the
// last slice publishes the taller atlas with both revisions. Edits sent
// meanwhile wait for it.
TEST_F(TexturedGame, AnAtlasThatGrowsForANewTextureStoresItsChunksOverSeveralUpdates) {
    ASSERT_TRUE(openedWhereTheAtlasHasNoRoom("Wide"));
    ASSERT_EQ(query("SELECT state FROM map"), "ready") << query("SELECT message FROM map");
    const StoredTerrain opened = storedTerrain();
    const std::string revisions = "SELECT atlas_revision || '/' || terrain_revision FROM map";
    const std::string shown = query(revisions);
    const int64_t terrainRevision = std::stoll(query("SELECT terrain_revision FROM map"));

    for (const std::string& line : {std::string("terrain.tool\tpaint"), std::string("terrain.texture\tTEWide"),
                                    std::string("terrain.brush\tround\t30\t0")}) {
        ASSERT_EQ(core->send(line), "") << line;
    }
    settle();
    ASSERT_EQ(core->send("map.press\t300\t300\t\t\t10"), "");
    core->update();
    ASSERT_EQ(core->document()->file.terrain.textureClasses.size(), 3u) << query("SELECT note FROM map_editor");
    ASSERT_TRUE(core->terrainViewSwitching());
    EXPECT_EQ(chunksAbove(storePath, terrainRevision).size(), 0u) << "the edit's own update stores no chunk";
    ASSERT_EQ(core->send("map.drag\t400\t350"), "");
    ASSERT_EQ(core->send("map.release\t"), "");
    const std::string undoCount = query("SELECT undo_count FROM map");

    std::size_t stored = 0;
    int slices = 0;
    for (int updates = 0; core->terrainViewSwitching() && updates < 500; ++updates) {
        core->update();
        const std::size_t now = chunksAbove(storePath, terrainRevision).size();
        EXPECT_GE(now, stored);
        slices += now > stored ? 1 : 0;
        stored = now;
        if (!core->terrainViewSwitching()) {
            break;
        }
        SCOPED_TRACE(std::to_string(stored) + " chunks stored");
        EXPECT_EQ(query(revisions), shown);
        const StoredTerrain partway = storedTerrain();
        EXPECT_EQ(partway.atlasHeight, opened.atlasHeight);
        EXPECT_TRUE(partway.atlas == opened.atlas) << "the atlas readers have";
        EXPECT_EQ(query("SELECT undo_count FROM map"), undoCount) << "the release waits";
    }
    ASSERT_FALSE(core->terrainViewSwitching());
    EXPECT_EQ(stored, 49u);
    EXPECT_GE(slices, 3) << "49 chunks of about 254 KB, 4 MiB a slice";
    EXPECT_NE(query("SELECT atlas_revision FROM map"), shown.substr(0, shown.find('/')));
    EXPECT_NE(query("SELECT terrain_revision FROM map"), shown.substr(shown.find('/') + 1));
    EXPECT_GE(std::stoll(query("SELECT terrain_revision FROM map")),
              std::stoll(query("SELECT max(revision) FROM map_terrain")));
    const StoredTerrain grown = storedTerrain();
    EXPECT_EQ(grown.atlasWidth, opened.atlasWidth);
    EXPECT_GT(grown.atlasHeight, opened.atlasHeight);
    EXPECT_EQ(compareStoredChunks(core->terrainAtlasLayout()), 49);
    const std::vector<TerrainAtlasSlot>& slots = core->terrainAtlasLayout().slots;
    ASSERT_EQ(slots.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t at = (static_cast<std::size_t>(slots[i].y + 10) * static_cast<std::size_t>(grown.atlasWidth) +
                                static_cast<std::size_t>(slots[i].x + 10)) * 4;
        ASSERT_LT(at, grown.atlas.size());
        EXPECT_EQ(grown.atlas[at], 40 + 40 * i) << core->document()->file.terrain.textureClasses[i].name;
    }

    // The edits sent meanwhile ran after it: the stroke is one undo step.
    settle();
    EXPECT_EQ(std::stoll(query("SELECT undo_count FROM map")), std::stoll(undoCount) + 1);
    EXPECT_EQ(compareStoredChunks(core->terrainAtlasLayout()), 49);
    ASSERT_EQ(core->send("map.undo"), "");
    settle();
    EXPECT_EQ(core->document()->file.terrain.textureClasses.size(), 2u);
    EXPECT_FALSE(core->terrainViewSwitching()) << "a class that goes leaves the taller atlas as it is";
    EXPECT_EQ(compareStoredChunks(core->terrainAtlasLayout()), 49);
}

// A slice of a grown atlas's chunks that the store refuses takes back the
// edit whose atlas grew, as a refusal in the edit's own update does, though
// the store took the edit's small rows: once the store takes writes again,
// every chunk is the map's without it, drawn with the atlas the store kept.
TEST_F(TexturedGame, AChunkSliceTheStoreRefusesTakesBackTheEditWhoseAtlasGrew) {
    ASSERT_TRUE(openedWhereTheAtlasHasNoRoom("Full"));
    const std::string atlasRevision = query("SELECT atlas_revision FROM map");
    const StoredTerrain opened = storedTerrain();
    for (const char* line : {"terrain.tool\tpaint", "terrain.texture\tTEWide", "terrain.brush\tround\t30\t0",
                             "map.press\t300\t300\t\t\t10", "map.release\t"}) {
        ASSERT_EQ(core->send(line), "") << line;
    }
    core->update();  // the press
    ASSERT_TRUE(core->terrainViewSwitching());
    failWrites("BEFORE UPDATE ON map_terrain");
    EXPECT_THROW(core->update(), std::exception);
    EXPECT_FALSE(core->terrainViewSwitching());
    EXPECT_EQ(core->workFailure().error, "error:store_write");
    EXPECT_EQ(core->document()->file.terrain.textureClasses.size(), 2u) << "taken back";
    healWrites();
    // The store's small write is tried at most once a second; the map's rows follow it.
    const auto deadline = std::chrono::steady_clock::now() + qor_test::kSettleLimit;
    while (query("SELECT count(*) FROM map_terrain_classes WHERE name = 'TEWide'") != "0" &&
           std::chrono::steady_clock::now() < deadline) {
        core->update();
    }
    settle();
    EXPECT_EQ(core->document()->file.terrain.textureClasses.size(), 2u);
    EXPECT_EQ(query("SELECT undo_count FROM map"), "0");
    EXPECT_EQ(query("SELECT count(*) FROM map_terrain_classes WHERE name = 'TEWide'"), "0");
    EXPECT_EQ(query("SELECT atlas_revision FROM map"), atlasRevision) << "the store kept its atlas";
    EXPECT_TRUE(storedTerrain().atlas == opened.atlas);
    EXPECT_EQ(compareStoredChunks(core->terrainAtlasLayout()), 49);
}

// A map opened over one of the same size writes over the chunk rows in
// place (the same rows, so unchanged chunks cost the store nothing); what is
// stored is always the chunks of the map now open, and a map of another
// size gets rows of its own.
TEST_F(TexturedGame, AnOpenWritesOverTheChunkRowsOfAMapOfTheSameSize) {
    makeGame({"TEDesert1", "TEGrass01"});
    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    settle();
    struct Opening {
        const char* name;
        int32_t width;
        int32_t height;
        uint8_t heightStep;  // 0: flat
        std::vector<std::string> edits;  // sent once the map is open
        bool sameRows;  // the rows of the map before
    };
    // A row left alone because the chunk's inputs are those it was built
    // from must still hold that chunk: after the same ground, and after an
    // edit of the same ground, whose rewritten rows the next open must not keep.
    const std::vector<Opening> openings = {
        {"first map", 100, 70, 0, {"terrain.paint\tdisc:300,300,40\tTEGrass01\tnone"}, false},
        {"same size, other ground, after an edit", 100, 70, 3, {}, true},
        {"same size again", 100, 70, 0, {}, true},
        {"the same ground again",
         100,
         70,
         0,
         {"terrain.paint\tdisc:300,300,40\tTEGrass01\tnone", "terrain.height\trect:100,100,400,300\tset\t30"},
         true},
        {"the same ground after its edits", 100, 70, 0, {}, true},
        {"another size", 140, 60, 5, {}, false},
        {"a map of many chunks, built ahead on other threads",
         300,
         240,
         2,
         {"terrain.height\trect:100,100,900,700\tset\t30"},
         false},
        {"the same many chunks after the edit: some left, some built ahead", 300, 240, 2, {}, true},
        {"the first size again", 100, 70, 1, {}, false},
    };
    std::vector<std::string> idsBefore;
    int serial = 0;
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(opening.width, opening.height, 4);
        for (std::size_t i = 0; i < spec.terrain.heights.size(); ++i) {
            spec.terrain.heights[i] = static_cast<uint8_t>((i * opening.heightStep) % 200);
        }
        const std::string name = "Open" + std::to_string(serial++);
        const std::string path = dir.write("Maps/" + name + "/" + name + ".map", qor_test::buildMap(spec)).string();
        ASSERT_EQ(core->send("map.open\t" + path), "");
        settle();
        ASSERT_EQ(query("SELECT state FROM map"), "ready") << query("SELECT message FROM map");
        const int64_t chunks = static_cast<int64_t>((opening.width - 1 + 31) / 32) * ((opening.height - 1 + 31) / 32);
        EXPECT_EQ(compareStoredChunks(), chunks);
        EXPECT_EQ(query("SELECT count(*) FROM map_terrain WHERE revision <> 0"), "0") << "an open stores no edit's mark";
        const std::string ids = query("SELECT group_concat(id) FROM (SELECT id FROM map_terrain ORDER BY id)");
        if (opening.sameRows) {
            EXPECT_EQ(ids, idsBefore.back());
        } else if (!idsBefore.empty()) {
            EXPECT_NE(ids, idsBefore.back());
        }
        idsBefore.push_back(ids);
        for (const std::string& line : opening.edits) {
            ASSERT_EQ(core->send(line), "") << line;
            settle();
        }
        if (!opening.edits.empty()) {
            EXPECT_NE(query("SELECT count(*) FROM map_terrain WHERE revision <> 0"), "0") << "the edit rewrote chunks";
        }
    }
}

}  // namespace
