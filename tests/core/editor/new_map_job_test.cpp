// "map.new" through the editor core: its refusals, the made map saved into
// the user Maps folder and opened, and the new-map defaults and terrain
// textures written when a game opens.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "core/editor/editor_core.h"
#include "core/editor/new_map_thread.h"
#include "core/mapfile/qormap/qor_map_reader.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/settle_core.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"
#include "fixtures/w3d_builder.h"

namespace {

using namespace qor_editor;

class StoreFile {
public:
    explicit StoreFile(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~StoreFile() { sqlite3_close(db_); }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // The first row's columns joined by "|"; "<none>" without a row.
    std::string text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            return std::string("<sql error: ") + sqlite3_errmsg(db_) + ">";
        }
        std::string out = "<none>";
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            out.clear();
            for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
                const unsigned char* value = sqlite3_column_text(stmt, column);
                out += (column == 0 ? "" : "|") +
                       std::string(value ? reinterpret_cast<const char*>(value) : "<null>");
            }
        }
        sqlite3_finalize(stmt);
        return out;
    }
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            return {std::string("<sql error: ") + sqlite3_errmsg(db_) + ">"};
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
                const unsigned char* value = sqlite3_column_text(stmt, column);
                row += (column == 0 ? "" : "|") +
                       std::string(value ? reinterpret_cast<const char*>(value) : "<null>");
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// A header whose sizes are all the defaults read; the pixels are never needed there.
std::string targaHeaderOnly(uint16_t width, uint16_t height) {
    return qor_test::tgaHeader(2, width, height, 32, 8);
}

constexpr const char* kTerrainIni =
    "Terrain GrassLight\n  Texture = GrassLight.tga\n  Class = GRASS\n  BlendEdges = Yes\nEnd\n"
    "Terrain TinyRock\n  Texture = TinyRock.tga\n  Class = ROCK\nEnd\n"
    "Terrain NoPicture\n  Texture = Nowhere.tga\nEnd\n"
    "Terrain WideSand\n  Texture = WideSand.TGA\n  RestrictConstruction = No\nEnd\n"
    "Terrain BigSnow\n  Texture = BigSnow.tga\nEnd\n"
    "Terrain Colormapped\n  Texture = Colormapped.tga\nEnd\n";

// 128 x 192, every other row a little lighter, so the averages are exact.
qor_model::Image grassPicture() {
    qor_model::Image image = qor_test::makeImage(128, 192, {});
    for (uint32_t y = 0; y < image.height; ++y) {
        const uint8_t step = y % 2 == 0 ? 0 : 2;
        for (uint32_t x = 0; x < image.width; ++x) {
            uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            pixel[0] = static_cast<uint8_t>(32 + step);
            pixel[1] = static_cast<uint8_t>(64 + step);
            pixel[2] = static_cast<uint8_t>(96 + step);
            pixel[3] = 255;
        }
    }
    return image;
}

class NewMapJob : public ::testing::Test {
protected:
    void SetUp() override {
        storePath = (dir / "editor.sqlite").string();
        userMaps = dir / "UserMaps";
        std::filesystem::create_directories(userMaps);
        core = std::make_unique<EditorCore>(storePath);
        qor_test::GameFolderBuilder game(dir / "Game");
        for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
            game.loose(file.path, file.bytes);
        }
        qor_test::IniWriter ini;
        ini.object({.name = "AmericaTankCrusader", .model = "TANK"});
        game.loose("Data/INI/Object/Test.ini", ini.text());
        game.loose("Data/INI/Default/Terrain.ini",
                   "Terrain DefaultTerrain\n  Class = DEFAULT_CLASS\n  RestrictConstruction = Yes\nEnd\n");
        game.loose("Data/INI/Terrain.ini", kTerrainIni);
        game.loose("Data/INI/GameData.ini", "GameData\n  WaterPositionZ = 7.9\nEnd\n");
        game.loose("Data/INI/PlayerTemplate.ini",
                   "PlayerTemplate FactionAmerica\n  Side = America\n  PlayableSide = Yes\nEnd\n"
                   "PlayerTemplate FactionChina\n  Side = China\n  PlayableSide = Yes\nEnd\n"
                   "PlayerTemplate FactionCivilian\n  Side = Civilian\n  PlayableSide = No\nEnd\n");
        game.loose("Art/Terrain/GrassLight.tga", qor_test::tgaFile(grassPicture()));
        game.loose("Art/Terrain/TinyRock.tga", qor_test::tgaFile(qor_test::makeImage(32, 32, {})));
        game.loose("Art/Terrain/WideSand.tga", targaHeaderOnly(1024, 512));
        game.loose("Art/Terrain/BigSnow.tga", targaHeaderOnly(768, 768));
        game.loose("Art/Terrain/Colormapped.tga", qor_test::tgaHeader(2, 128, 128, 32, 8, 0, 1));
        ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
        settle();
        ASSERT_EQ(core->send("maps.user\t" + userMaps.string()), "");
        settle();
    }

    void settle() { qor_test::settleCore(*core); }
    std::string query(const std::string& sql) { return StoreFile(storePath).text(sql); }
    std::vector<std::string> queryRows(const std::string& sql) { return StoreFile(storePath).rows(sql); }
    std::string note() { return query("SELECT note_kind, note FROM map_editor"); }
    std::string mapRow() { return query("SELECT path, state, message FROM map"); }
    std::filesystem::path mapFile(const std::string& name) { return userMaps / name / (name + ".qormap"); }

    qor_test::TempDir dir;
    std::string storePath;
    std::filesystem::path userMaps;
    std::unique_ptr<EditorCore> core;
};

// The palette's swatches are read behind every other job: the colour and a
// 64 x 64 picture of each readable texture, then the status row's stamp.
TEST_F(NewMapJob, TextureSwatchesAreReadAfterTheGameOpens) {
    EXPECT_EQ(query("SELECT length(thumbnail) FROM terrain_textures WHERE name = 'GrassLight'"), "16384");
    EXPECT_EQ(query("SELECT hex(substr(thumbnail, 1, 4)) || hex(substr(thumbnail, 257, 4)) FROM terrain_textures "
                    "WHERE name = 'GrassLight'"),
              "214161FF214161FF") << "the 2 x 2 box shrink blends each pair of rows";
    EXPECT_EQ(query("SELECT color || '|' || length(thumbnail) FROM terrain_textures WHERE name = 'WideSand'"),
              "-1|0") << "an unreadable picture keeps no colour";
    EXPECT_NE(query("SELECT texture_swatch_revision FROM status"), "0");
}

// Texture names of texture commands are checked before they are queued and
// take Terrain.ini's spelling.
TEST_F(NewMapJob, TextureCommandsTakeTerrainIniSpelling) {
    EXPECT_EQ(core->send("terrain.texture\tgrasslight"), "");
    settle();
    EXPECT_EQ(query("SELECT texture FROM map_editor"), "GrassLight");
    EXPECT_EQ(core->send("terrain.texture\tMoonDust"), "error:unknown_texture");
    EXPECT_EQ(note(), "error|No texture class MoonDust in Terrain.ini (GET /terrain/textures lists them)");
    EXPECT_EQ(core->pendingJobCount(), 0u);
}

TEST_F(NewMapJob, DefaultsAndTerrainTexturesFollowTheGame) {
    EXPECT_EQ(
        query("SELECT width, height, border, base_height, texture, start_positions, water_height, sides, "
              "largest_side, size_presets, transfer_limit FROM new_map WHERE id = 1"),
        "100|100|30|10.0|GrassLight|2|7|4|1024|100,150,200,250,300,400,500,600,800,1000|16777216");
    // Fields a type leaves out come from DefaultTerrain; the picture decides the tiles.
    const std::vector<std::string> expected = {
        "GrassLight|GrassLight.tga|GRASS|1|1|1|4|2|" + std::to_string(33 * 65536 + 65 * 256 + 97),
        "TinyRock|TinyRock.tga|ROCK|0|1|0|0|0|-1",
        "NoPicture|Nowhere.tga|DEFAULT_CLASS|0|1|0|0|0|-1",
        "WideSand|WideSand.TGA|DEFAULT_CLASS|0|0|1|64|8|-1",
        "BigSnow|BigSnow.tga|DEFAULT_CLASS|0|1|1|100|10|-1",
        "Colormapped|Colormapped.tga|DEFAULT_CLASS|0|1|0|0|0|-1",
    };
    EXPECT_EQ(queryRows("SELECT name, texture, terrain_class, blend_edges, restrict_construction, available, "
                        "tiles, tile_width, color FROM terrain_textures ORDER BY id"),
              expected);
    EXPECT_EQ(query("SELECT count(*) FROM terrain_textures WHERE help = ''"), "0");

    const TexturePalette& palette = core->mapEditor().texturePalette();
    ASSERT_EQ(palette.classes.size(), 3u);
    EXPECT_EQ(palette.classes[0], (GlobalTextureClass{"GrassLight", 4, 2, true}));
    EXPECT_EQ(palette.classes[1], (GlobalTextureClass{"WideSand", 64, 8, false}));
    EXPECT_EQ(palette.classes[2], (GlobalTextureClass{"BigSnow", 100, 10, false}));
    EXPECT_EQ(core->mapEditor().state().texture.texture, "GrassLight");
}

TEST_F(NewMapJob, RefusalsReplyAndNoteAndLeaveTheMapRowAlone) {
    const std::string before = mapRow();
    qor_test::TempDir other;
    struct Case {
        const char* name;
        std::string line;
        std::string reply;
        std::string note;
    };
    const std::vector<Case> cases = {
        {"unknown texture", "map.new\tHills\t100\t100\t30\t10\tMud\t2", "error:unknown_texture",
         "error|map.new: no Mud in Terrain.ini (GET /terrain/textures lists them)"},
        {"existing map without replace", "map.new\tTaken\t100\t100\t30\t10\tgrasslight\t2",
         "error:map_exists",
         "error|A map named Taken is in the Maps folder already; send it again with replace to write over "
         "it"},
    };
    dir.write("UserMaps/Taken/Taken.qormap", "old");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(core->send(row.line), row.reply);
        EXPECT_EQ(note(), row.note);
        EXPECT_EQ(mapRow(), before);
        EXPECT_EQ(core->pendingJobCount(), 0u);
    }

    ASSERT_EQ(core->send("maps.user\t"), "");
    settle();
    EXPECT_EQ(core->send("map.new\tHills\t100\t100\t30\t10\tGrassLight\t2"), "error:no_user_maps");
    EXPECT_EQ(note(), "error|A new map is saved into the user Maps folder: there is none (maps.user)");
    EXPECT_EQ(mapRow(), before);

    // Without game data: the reply alone, the note stays.
    EditorCore bare((other / "bare.sqlite").string());
    EXPECT_EQ(bare.send("map.new\tHills\t100\t100\t30\t10\tGrassLight\t2"), "error:no_game");
    EXPECT_EQ(StoreFile((other / "bare.sqlite").string()).text("SELECT note FROM map_editor"), "");
}

TEST_F(NewMapJob, MadeMapIsOpenedAndSavedIntoTheUserMaps) {
    // Another letter case is taken and the map uses Terrain.ini's spelling.
    ASSERT_EQ(core->send("map.new\tmy new map 2\t64\t48\t10\t12.5\tgrasslight\t3"), "");
    const std::string path = mapFile("my new map 2").string();
    EXPECT_EQ(mapRow(), path + "|loading|Making the new map");
    EXPECT_TRUE(core->hasMap());
    settle();

    EXPECT_EQ(query("SELECT state FROM map"), "ready") << mapRow();
    EXPECT_EQ(query("SELECT saved_path, edited FROM map"), path + "|0");
    const std::string label =
        "New map my new map 2: 64 x 48 cells, border 10, 3 start positions, saved as " + path;
    EXPECT_EQ(note(), "info|" + label);
    EXPECT_NE(query("SELECT count(*) FROM map_terrain"), "0");
    ASSERT_NE(core->document(), nullptr);
    EXPECT_EQ(core->document()->file.terrain.width, 84);
    EXPECT_EQ(core->document()->file.terrain.height, 68);
    EXPECT_EQ(core->document()->startPositions(), 3);
    ASSERT_EQ(core->document()->file.terrain.textureClasses.size(), 1u);
    EXPECT_EQ(core->document()->file.terrain.textureClasses[0], (MapTextureClass{0, 4, 2, 0, "GrassLight"}));

    auto read = qor_map::QorMapReader().read(qor_test::readFile(path), qor_map::ReadLimits{});
    ASSERT_TRUE(std::holds_alternative<qor_map::MapContent>(read))
        << std::get<qor_map::ReadError>(read).message;
    const qor_map::MapContent& content = std::get<qor_map::MapContent>(read);
    EXPECT_EQ(std::string(content.chunks.bytes.begin(), content.chunks.bytes.end()),
              core->document()->save());
    ASSERT_EQ(content.mapStrings.size(), 1u);
    EXPECT_EQ(content.mapStrings[0].label, "MAP:MyNewMap2");
    EXPECT_EQ(content.mapStrings[0].text, "my new map 2");
    // The atomic write leaves nothing beside the map.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(userMaps / "my new map 2"),
                            std::filesystem::directory_iterator()),
              1);
}

// A made map is unedited as made: undoing back to it reads unedited. Its
// creation note is its own; the next map that opens clears it, and the next
// map made shows its own.
TEST_F(NewMapJob, AMadeMapReadsUneditedAsMadeAndItsNoteGoesWithIt) {
    auto creation = [&](const std::string& name) {
        return "info|New map " + name + ": 40 x 40 cells, border 5, 2 start positions, saved as " +
               mapFile(name).string();
    };
    ASSERT_EQ(core->send("map.new\tFirst\t40\t40\t5\t0\tGrassLight\t2"), "");
    settle();
    ASSERT_EQ(query("SELECT state FROM map"), "ready") << mapRow();
    EXPECT_EQ(note(), creation("First"));
    EXPECT_EQ(query("SELECT edited FROM map"), "0");
    struct Step {
        const char* line;
        const char* edited;
    };
    const Step steps[] = {{"map.move\t1\t5\t6", "1"}, {"map.undo", "0"}, {"map.redo", "1"}, {"map.undo", "0"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        const std::string undoCount = query("SELECT undo_count FROM map");
        ASSERT_EQ(core->send(step.line), "");
        settle();
        ASSERT_NE(query("SELECT undo_count FROM map"), undoCount) << "the step did nothing";
        EXPECT_EQ(query("SELECT edited FROM map"), step.edited);
    }

    ASSERT_EQ(core->send("map.new\tSecond\t40\t40\t5\t0\tGrassLight\t2"), "");
    settle();
    EXPECT_EQ(note(), creation("Second"));
    ASSERT_EQ(core->send("map.open\t" + mapFile("First").string()), "");
    settle();
    ASSERT_EQ(query("SELECT state FROM map"), "ready") << mapRow();
    EXPECT_EQ(note(), "|") << "the note of the map made before";
    ASSERT_EQ(core->send("map.new\tThird\t40\t40\t5\t0\tGrassLight\t2"), "");
    settle();
    EXPECT_EQ(note(), creation("Third"));
}

// A made map whose file cannot be written is on no disk: it reads edited, so
// switching maps still asks to save it.
TEST_F(NewMapJob, AMadeMapWhoseFileCannotBeWrittenReadsEdited) {
    const std::filesystem::path blocker = dir.write("NotAFolder", "a file where the Maps folder's parent should be");
    ASSERT_EQ(core->send("maps.user\t" + (blocker / "Maps").string()), "");
    settle();
    ASSERT_EQ(core->send("map.new\tLost\t40\t40\t5\t0\tGrassLight\t2"), "");
    settle();
    ASSERT_EQ(query("SELECT state FROM map"), "ready") << mapRow();
    EXPECT_EQ(note().rfind("error|", 0), 0u) << note();
    EXPECT_EQ(query("SELECT edited FROM map"), "1");
}

// A made map's open can end before its file is written (a slow disk, a busy
// machine): until its save has written the file, the map row names no saved
// file and reads edited, so nothing takes a file that is not there yet (or
// the old map a replace has yet to write over) for the map made.
TEST_F(NewMapJob, AMadeMapIsShownSavedOnlyOnceItsFileIsWritten) {
    auto held = std::make_shared<std::atomic<bool>>(true);
    core->setMapFileWriter([held](const qor_map::MapContent& content, const std::filesystem::path& path) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (held->load() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return defaultMapFileWriter()(content, path);
    });
    struct Release {
        std::shared_ptr<std::atomic<bool>> held;
        ~Release() { *held = false; }  // before the core joins the write
    } release{held};
    struct Case {
        const char* what;
        const char* line;
    };
    const Case cases[] = {
        {"written ahead", "map.new\tSlow\t40\t40\t5\t0\tGrassLight\t2"},
        {"written at its save's turn over the map there", "map.new\tSlow\t60\t50\t5\t0\tGrassLight\t4\treplace"},
    };
    const std::string path = mapFile("Slow").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *held = true;
        const std::string before = std::filesystem::exists(path) ? qor_test::readFile(path) : std::string();
        ASSERT_EQ(core->send(c.line), "");
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (query("SELECT state FROM map") != "ready" && std::chrono::steady_clock::now() < limit) {
            core->update();
        }
        ASSERT_EQ(query("SELECT state FROM map"), "ready") << mapRow();
        for (int i = 0; i < 20; ++i) {
            core->update();
        }
        ASSERT_GT(core->pendingJobCount(), 0u) << "the save waits for its file";
        EXPECT_EQ((std::filesystem::exists(path) ? qor_test::readFile(path) : std::string()), before)
            << "the write is held";
        EXPECT_EQ(query("SELECT saved_path, edited FROM map"), "|1");

        *held = false;
        settle();
        EXPECT_EQ(query("SELECT saved_path, edited FROM map"), path + "|0");
        EXPECT_EQ(qor_test::readFile(path).substr(0, 15), "SQLite format 3");
        EXPECT_NE(qor_test::readFile(path), before);
    }
}

TEST_F(NewMapJob, MapNameLabels) {
    struct Case {
        std::string name;
        std::string label;
    };
    const std::vector<Case> cases = {
        {"--", "MAP:NewMap"},
        {"2 fast", "MAP:2Fast"},
        {"hills", "MAP:Hills"},
        {"a.b-cD", "MAP:ABCD"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(core->send("map.new\t" + row.name + "\t40\t40\t5\t0\tGrassLight\t2"), "");
        settle();
        auto read =
            qor_map::QorMapReader().read(qor_test::readFile(mapFile(row.name)), qor_map::ReadLimits{});
        ASSERT_TRUE(std::holds_alternative<qor_map::MapContent>(read)) << note();
        const qor_map::MapContent& content = std::get<qor_map::MapContent>(read);
        ASSERT_EQ(content.mapStrings.size(), 1u);
        EXPECT_EQ(content.mapStrings[0].label, row.label);
        EXPECT_EQ(content.mapStrings[0].text, row.name);
    }
}

TEST_F(NewMapJob, ReplaceWritesOverAnExistingMap) {
    ASSERT_EQ(core->send("map.new\tHills\t40\t40\t5\t0\tGrassLight\t2"), "");
    settle();
    const std::string first = qor_test::readFile(mapFile("Hills"));
    ASSERT_FALSE(first.empty()) << note();

    EXPECT_EQ(core->send("map.new\tHills\t60\t50\t5\t0\tGrassLight\t4"), "error:map_exists");
    EXPECT_EQ(qor_test::readFile(mapFile("Hills")), first);

    ASSERT_EQ(core->send("map.new\tHills\t60\t50\t5\t0\tGrassLight\t4\treplace"), "");
    settle();
    EXPECT_EQ(query("SELECT state, saved_path FROM map"), "ready|" + mapFile("Hills").string()) << note();
    EXPECT_NE(qor_test::readFile(mapFile("Hills")), first);
    ASSERT_NE(core->document(), nullptr);
    EXPECT_EQ(core->document()->file.terrain.width, 70);
    EXPECT_EQ(core->document()->startPositions(), 4);
}

// A map in the Maps folder that is the user's link to a file elsewhere: the
// new map is written to that file, whose mode stays, and the link stays.
TEST_F(NewMapJob, ReplaceOverALinkedMapWritesTheLinkedFile) {
    const std::filesystem::path real = dir / "Shared" / "Real.qormap";
    std::filesystem::create_directories(real.parent_path());
    { std::ofstream(real) << "an older map"; }
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    std::filesystem::create_directories(mapFile("Hills").parent_path());
    std::filesystem::create_symlink(real, mapFile("Hills"));

    ASSERT_EQ(core->send("map.new\tHills\t60\t50\t5\t0\tGrassLight\t4\treplace"), "");
    settle();
    EXPECT_EQ(query("SELECT state, saved_path FROM map"), "ready|" + mapFile("Hills").string()) << note();
    EXPECT_EQ(note().rfind("info|New map Hills: 60 x 50 cells", 0), 0u) << note();
    EXPECT_TRUE(std::filesystem::is_symlink(mapFile("Hills"))) << "the link was replaced by a file";
    auto read = qor_map::QorMapReader().read(qor_test::readFile(real), qor_map::ReadLimits{});
    ASSERT_TRUE(std::holds_alternative<qor_map::MapContent>(read)) << "the linked file was not written";
    ASSERT_NE(core->document(), nullptr);
    const qor_map::MapContent& content = std::get<qor_map::MapContent>(read);
    EXPECT_TRUE(std::string(content.chunks.bytes.begin(), content.chunks.bytes.end()) ==
                core->document()->save());
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The written file is the new map's own: a save through the link goes on.
    ASSERT_EQ(core->send("map.save\t" + mapFile("Hills").string()), "");
    settle();
    EXPECT_EQ(note().rfind("info|Saved " + mapFile("Hills").string(), 0), 0u) << note();
    EXPECT_TRUE(std::filesystem::is_symlink(mapFile("Hills")));
}

TEST_F(NewMapJob, OnlyTheLastOfSeveralMapRequestsIsMade) {
    const std::string mapOnDisk = (dir / "nowhere.map").string();
    ASSERT_EQ(core->send("map.new\tFirst\t40\t40\t5\t0\tGrassLight\t2"), "");
    ASSERT_EQ(core->send("map.new\tSecond\t40\t40\t5\t0\tGrassLight\t2"), "");
    settle();
    EXPECT_FALSE(std::filesystem::exists(mapFile("First")));
    EXPECT_TRUE(std::filesystem::exists(mapFile("Second")));

    // A new map behind an open drops the open; an open behind a new map drops the new map.
    ASSERT_EQ(core->send("map.open\t" + mapOnDisk), "");
    ASSERT_EQ(core->send("map.new\tThird\t40\t40\t5\t0\tGrassLight\t2"), "");
    settle();
    EXPECT_EQ(query("SELECT path, state FROM map"), mapFile("Third").string() + "|ready");
    ASSERT_EQ(core->send("map.new\tFourth\t40\t40\t5\t0\tGrassLight\t2"), "");
    ASSERT_EQ(core->send("map.open\t" + mapOnDisk), "");
    settle();
    EXPECT_FALSE(std::filesystem::exists(mapFile("Fourth")));
    // The open read no map: the one held stays.
    EXPECT_EQ(query("SELECT path, state FROM map"), mapFile("Third").string() + "|ready");
}

// A big map is made on a thread of its own: the core's updates go on
// meanwhile (each only looks), a newer request drops it, and what opens and
// is saved is the map asked for.
TEST_F(NewMapJob, ABigMapIsMadeOffTheCoresThreadWhileItsUpdatesGoOn) {
    // 400 x 400 samples with the border: past what is made in an update.
    const std::string big = "map.new\tWide\t380\t380\t10\t0\tGrassLight\t2";
    NewMap wide;
    wide.width = 380;
    wide.height = 380;
    wide.border = 10;
    ASSERT_TRUE(NewMapThread::worthAThread(wide));
    wide.width = wide.height = 40;
    ASSERT_FALSE(NewMapThread::worthAThread(wide));

    ASSERT_EQ(core->send(big), "");
    core->update();
    EXPECT_EQ(core->document(), nullptr) << "the first update only starts the thread";
    EXPECT_GT(core->pendingJobCount(), 0u);
    EXPECT_EQ(mapRow(), mapFile("Wide").string() + "|loading|Making the new map");
    settle();
    EXPECT_EQ(query("SELECT state FROM map"), "ready") << mapRow();
    ASSERT_NE(core->document(), nullptr);
    EXPECT_EQ(core->document()->file.terrain.width, 400);
    EXPECT_EQ(core->document()->startPositions(), 2);
    auto read = qor_map::QorMapReader().read(qor_test::readFile(mapFile("Wide").string()), qor_map::ReadLimits{});
    ASSERT_TRUE(std::holds_alternative<qor_map::MapContent>(read));
    const qor_map::MapContent& content = std::get<qor_map::MapContent>(read);
    EXPECT_EQ(std::string(content.chunks.bytes.begin(), content.chunks.bytes.end()), core->document()->save());

    // A newer request while one is being made: only the newer is made, and
    // the same request sent again is made again.
    ASSERT_EQ(core->send("map.new\tWider\t380\t380\t10\t0\tGrassLight\t2"), "");
    core->update();
    ASSERT_EQ(core->send("map.new\tSmall\t40\t40\t5\t0\tGrassLight\t2"), "");
    settle();
    EXPECT_EQ(query("SELECT path, state FROM map"), mapFile("Small").string() + "|ready");
    EXPECT_FALSE(std::filesystem::exists(mapFile("Wider")));
    ASSERT_EQ(core->send("map.new\tWider\t380\t380\t10\t0\tGrassLight\t2"), "");
    settle();
    EXPECT_EQ(query("SELECT path, state FROM map"), mapFile("Wider").string() + "|ready");
    EXPECT_TRUE(std::filesystem::exists(mapFile("Wider")));

    // The core can end while a map is being made.
    ASSERT_EQ(core->send("map.new\tWidest\t380\t380\t10\t0\tGrassLight\t2\treplace"), "");
    core->update();
    core.reset();
}

// The new map's file is begun on its own thread while the map opens, not
// after the whole open; it stands for the save only when nothing changed the
// map before the save's turn, else the map is written again as it is then.
TEST_F(NewMapJob, TheFileIsWrittenWhileTheMapOpensAndAgainAfterAnEditThatCameFirst) {
    auto writes = std::make_shared<std::atomic<int>>(0);
    core->setMapFileWriter([writes](const qor_map::MapContent& content, const std::filesystem::path& path) {
        ++*writes;
        return defaultMapFileWriter()(content, path);
    });
    auto savedContent = [&](const std::filesystem::path& file) {
        auto read = qor_map::QorMapReader().read(qor_test::readFile(file), qor_map::ReadLimits{});
        EXPECT_TRUE(std::holds_alternative<qor_map::MapContent>(read));
        return std::holds_alternative<qor_map::MapContent>(read) ? std::get<qor_map::MapContent>(read)
                                                                  : qor_map::MapContent{};
    };
    auto chunksOf = [](const qor_map::MapContent& content) {
        return std::string(content.chunks.bytes.begin(), content.chunks.bytes.end());
    };
    auto previewOf = [](const qor_map::MapContent& content) {
        for (const qor_map::MapFileRow& row : content.mapFiles) {
            if (row.name == "preview.tga") {
                return std::string(row.bytes.begin(), row.bytes.end());
            }
        }
        return std::string();
    };

    // 400 x 400 samples: the open takes many updates. Above the water, so
    // the preview shows the ground's colours.
    // Looked at between updates: when the write reaches its own thread is
    // up to the scheduler, when it is handed there is the open's.
    ASSERT_EQ(core->send("map.new\tWide\t380\t380\t10\t20\tGrassLight\t2"), "");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!core->savingAhead() && query("SELECT state FROM map") != "ready" &&
           std::chrono::steady_clock::now() < limit) {
        core->update();
    }
    ASSERT_TRUE(core->savingAhead()) << "the file is begun before the open ends";
    EXPECT_EQ(query("SELECT state FROM map"), "loading") << "the file is begun before the open ends";
    settle();
    EXPECT_EQ(writes->load(), 1);
    const std::string wide = mapFile("Wide").string();
    EXPECT_EQ(note(), "info|New map Wide: 380 x 380 cells, border 10, 2 start positions, saved as " + wide);
    EXPECT_EQ(query("SELECT saved_path, edited FROM map"), wide + "|0");
    const qor_map::MapContent early = savedContent(wide);
    EXPECT_TRUE(chunksOf(early) == core->document()->save()) << "the saved map is not the open one";
    // The same picture as a save made after the open, with the atlas's colours.
    const std::filesystem::path later = dir / "Later" / "Later.qormap";
    ASSERT_EQ(core->send("map.save\t" + later.string()), "");
    settle();
    ASSERT_EQ(writes->load(), 2);
    EXPECT_FALSE(previewOf(early).empty());
    EXPECT_TRUE(previewOf(early) == previewOf(savedContent(later))) << "the previews differ";

    // An edit sent while the last map was open runs before the new map's save.
    const std::size_t objectsBefore = core->document()->objects.size();
    *writes = 0;
    ASSERT_EQ(core->send("map.new\tSmall\t40\t40\t5\t0\tGrassLight\t2"), "");
    ASSERT_EQ(core->send("map.place\tAmericaTankCrusader\t30\t40\t0\t"), "");
    settle();
    EXPECT_EQ(writes->load(), 2) << "written ahead, then again with the edit";
    ASSERT_NE(core->document(), nullptr);
    EXPECT_EQ(core->document()->objects.size(), objectsBefore + 1) << note();
    EXPECT_TRUE(chunksOf(savedContent(mapFile("Small"))) == core->document()->save())
        << "the saved map is not the edited one";
    EXPECT_EQ(query("SELECT saved_path, edited FROM map"), mapFile("Small").string() + "|0");
    EXPECT_EQ(note().rfind("info|New map Small: 40 x 40 cells", 0), 0u) << note();
}

TEST_F(NewMapJob, JobFailuresClearTheOpenMapAndLeaveError) {
    ASSERT_EQ(core->send("map.new\tHills\t40\t40\t5\t0\tGrassLight\t2"), "");
    settle();
    ASSERT_NE(core->document(), nullptr);

    struct Case {
        const char* what;
        std::string name;
        std::string texture;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no picture", "A", "NoPicture", "map.new: the texture NoPicture has no Targa image in Art/Terrain"},
        {"colour-mapped picture", "B", "colormapped",
         "map.new: the texture Colormapped has no Targa image in Art/Terrain"},
        {"picture under one tile", "C", "TinyRock",
         "map.new: the texture TinyRock is smaller than one tile (64 x 64 pixels)"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(core->send("map.new\t" + row.name + "\t40\t40\t5\t0\t" + row.texture + "\t2"), "");
        settle();
        EXPECT_EQ(query("SELECT state, message FROM map"), "error|" + row.message);
        EXPECT_EQ(query("SELECT path = '" + mapFile(row.name).string() + "' FROM map"), "1");
        EXPECT_EQ(note(), "error|" + row.message);
        EXPECT_EQ(core->document(), nullptr);
        EXPECT_EQ(query("SELECT count(*) FROM map_terrain"), "0");
        std::error_code error;
        EXPECT_FALSE(std::filesystem::exists(mapFile(row.name), error));
    }
    // The map made before is kept on disk.
    EXPECT_TRUE(std::filesystem::exists(mapFile("Hills")));

    // A name longer than its file (and the map's 16-bit counted name label)
    // can hold is refused before any job is queued.
    EXPECT_EQ(core->send("map.new\t" + std::string(70000, 'n') + "\t40\t40\t5\t0\tGrassLight\t2"),
              "error:bad_argument");
    EXPECT_EQ(core->pendingJobCount(), 0u);
    EXPECT_EQ(note().rfind("error|map.new: a map name is at most 248 bytes", 0), 0u) << note();
}

TEST(NewMapDefaults, HiddenTerrainIniCopiesAddOnlyNewTypesOverTheBuiltInTemplate) {
    qor_test::TempDir dir;
    const std::string storePath = (dir / "editor.sqlite").string();
    qor_test::GameFolderBuilder game(dir / "ZeroHour");
    for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
        game.loose(file.path, file.bytes);
    }
    qor_test::IniWriter ini;
    ini.object({.name = "AmericaTankCrusader", .model = "TANK"});
    game.loose("Data/INI/Object/Test.ini", ini.text());
    game.loose("Data/INI/Terrain.ini", "Terrain Grass\n  Texture = A.tga\nEnd\n");
    qor_test::GameFolderBuilder base(dir / "Generals");
    base.loose(
        "Data/INI/Terrain.ini",
        "Terrain GRASS\n  Texture = B.tga\n  Class = GRASS\nEnd\nTerrain OnlyBase\n  Texture = C.tga\nEnd\n");

    EditorCore core(storePath);
    ASSERT_EQ(core.send("game.open\t" + (dir / "ZeroHour").string() + "\t" + (dir / "Generals").string()),
              "");
    for (int updates = 0; core.pendingJobCount() > 0 && updates < 100; ++updates) {
        core.update();
    }
    StoreFile store(storePath);
    ASSERT_EQ(store.text("SELECT state FROM status"), "ready");
    // The first definition of a name holds, whatever its letter case; no
    // picture is there, so nothing is offered.
    EXPECT_EQ(store.rows("SELECT name, texture, terrain_class, available FROM terrain_textures ORDER BY id"),
              (std::vector<std::string>{"Grass|A.tga|NONE|0", "OnlyBase|C.tga|NONE|0"}));
    EXPECT_EQ(store.text("SELECT texture, water_height, sides FROM new_map"), "|0|2");
    EXPECT_TRUE(core.mapEditor().texturePalette().classes.empty());
}

}  // namespace
