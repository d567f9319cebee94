// "map.open" end to end through the editor core: the map is read, published
// in slices, its models loaded behind edits, and edits change the document.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/editor/editor_core.h"
#include "core/editor/map_parse_thread.h"
#include "core/mapfile/map_folder_conversion.h"
#include "core/mapfile/qormap/qor_map_writer.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"
#include "fixtures/ticking_clock.h"
#include "fixtures/w3d_builder.h"

namespace {

using namespace qor_editor;

// Reads the store file the way the app does: a connection of its own.
class StoreFile {
public:
    // Opened read-only, so a test can neither change the store nor create it by looking.
    explicit StoreFile(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~StoreFile() { sqlite3_close(db_); }
    // A copy would close the same connection a second time.
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Returns the first column of the result as text. An SQL error comes back as a row of its own
    // and NULL as "<null>", so a failed comparison prints the cause instead of an empty value.
    std::vector<std::string> column(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::string> out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            out.push_back(std::string("<sql error: ") + sqlite3_errmsg(db_) + ">");
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* value = sqlite3_column_text(stmt, 0);
            out.emplace_back(value ? reinterpret_cast<const char*>(value) : "<null>");
        }
        // SQLite does not close a connection that still has open statements, so the statement is
        // released before the destructor runs.
        sqlite3_finalize(stmt);
        return out;
    }
    std::string text(const std::string& sql) {
        std::vector<std::string> rows = column(sql);
        return rows.empty() ? "<none>" : rows.front();
    }
    // Empty text and the markers in angle brackets give -1, so a missing row or an SQL error
    // cannot pass for a count of 0. A fraction is cut off: "7.9" reads as 7.
    int64_t number(const std::string& sql) {
        const std::string value = text(sql);
        return value.empty() || value[0] == '<' ? -1 : std::stoll(value);
    }

private:
    sqlite3* db_ = nullptr;
};

using qor_test::TickingClock;

// While it lives, every commit the test's thread makes on a connection
// opened meanwhile moves the clock on by that much: SQLite's commit hook,
// set on each new connection by an automatic extension.
class SlowCommits {
public:
    // The creating thread is the one whose commits count. active_ is set before the extension is
    // registered, so the hook finds this object from the first connection on.
    SlowCommits(TickingClock& clock, int64_t ms) : clock_(clock), ms_(ms), thread_(std::this_thread::get_id()) {
        active_ = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&hookConnection));
    }
    // Cancelling affects new connections alone. One that is already hooked keeps calling
    // committing after this object is gone, and the null pointer makes that call do nothing. The
    // fixture's core outlives a SlowCommits declared in a test body, so this case does occur.
    ~SlowCommits() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&hookConnection));
        active_ = nullptr;
    }
    SlowCommits(const SlowCommits&) = delete;
    SlowCommits& operator=(const SlowCommits&) = delete;

private:
    // SQLite calls this while it opens a connection, and a result other than SQLITE_OK would make
    // that opening fail.
    static int hookConnection(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
        sqlite3_commit_hook(db, &committing, nullptr);
        return SQLITE_OK;
    }
    static int committing(void*) {
        // The store's own thread copies its log; only the core's commits count.
        SlowCommits* slow = active_;
        if (slow != nullptr && std::this_thread::get_id() == slow->thread_) {
            slow->clock_.advanceMilliseconds(slow->ms_);
        }
        // Zero lets the commit go through; another value would turn it into a rollback.
        return 0;
    }

    // The hook is registered with a null argument and finds its object here, so one SlowCommits at
    // a time can be in force. The pointer is atomic because commits on other threads read it too.
    static inline std::atomic<SlowCommits*> active_{nullptr};
    TickingClock& clock_;
    int64_t ms_;
    std::thread::id thread_;
};

// Puts a bar between rows, so "a" and "b" become "a|b". The bar depends on the text so far and not
// on the row number: an empty first row leaves no bar in front of the second.
std::string joined(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& row : rows) {
        out += (out.empty() ? "" : "|") + row;
    }
    return out;
}

// Drives a whole EditorCore through its text commands and judges the outcome by the store file and
// the document. A command returns at once and leaves its work as jobs, which advance when a test
// calls update or settle. Time comes from the ticking clock, so a test decides how much work fits
// into one update by choosing how far each reading moves it. SetUp writes a small game folder but
// does not open it; tests that need game data call openGame first.
class MapOpen : public ::testing::Test {
protected:
    void SetUp() override {
        storePath = (dir / "editor.sqlite").string();
        core = std::make_unique<EditorCore>(storePath, clock);
        qor_test::GameFolderBuilder game(dir / "Game");
        for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
            game.loose(file.path, file.bytes);
        }
        qor_test::IniWriter ini;
        // The crusader and the barracks share one model, which gives tests a drawing used twice.
        // BrokenThing names a model that is nowhere in the folder, for the loading failure.
        ini.object({.name = "AmericaTankCrusader", .model = "TANK"});
        ini.object({.name = "TreePine01", .model = "SOLDIER"});
        ini.object({.name = "BrokenThing", .model = "NOSUCHMODEL"});
        ini.object({.name = "AmericaBarracks", .model = "TANK"});
        game.loose("Data/INI/Object/Test.ini", ini.text());
        // This map lies inside the game folder, so it can be opened by its path within the game
        // instead of a full path.
        game.loose("Maps/Inside/Inside.map", qor_test::buildMap(qor_test::sampleMapSpec()));
    }

    // An empty reply means the command was accepted, and the result is known after settle. A
    // failed ASSERT leaves this helper but not the calling test, so the status message is printed
    // here.
    void openGame() {
        ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
        settle();
        StoreFile store(storePath);
        ASSERT_EQ(store.text("SELECT state FROM status"), "ready")
            << store.text("SELECT message FROM status");
    }

    // Runs updates until no job is left; returns how many it took.
    int settle() {
        int updates = 0;
        // The limit ends the loop if a job keeps itself alive, so that the checks after it fail
        // instead of the test hanging.
        while (core->pendingJobCount() > 0 && updates < 1000) {
            core->update();
            ++updates;
        }
        return updates;
    }

    // Builds the map's bytes, packs them in the given storage form and writes them below the
    // temporary folder. The full path comes back, ready for map.open.
    std::string writeMap(const std::string& relative, const qor_test::MapSpec& spec,
                         qor_test::MapStorage storage = qor_test::MapStorage::plain) {
        return dir.write(relative, qor_test::storeMap(qor_test::buildMap(spec), storage)).string();
    }

    // The reply tells whether the command was taken, not whether the map was read. A file that
    // fails gives an empty reply as well, and its reason shows up in the map row or in the note.
    std::string openMap(const std::string& path) {
        std::string reply = core->send("map.open\t" + path);
        settle();
        return reply;
    }

    // The core is declared last and so destroyed first, while the clock it reads and the folder
    // with its store still exist.
    qor_test::TempDir dir;
    TickingClock clock;
    std::string storePath;
    std::unique_ptr<EditorCore> core;
};

TEST_F(MapOpen, NeedsGameData) {
    const std::string path = writeMap("Maps/A/A.map", qor_test::sampleMapSpec());
    // The refusal comes in the reply itself: no job is queued and the map row stays idle.
    EXPECT_EQ(core->send("map.open\t" + path), "error:no_game");
    EXPECT_EQ(core->pendingJobCount(), 0u);
    StoreFile store(storePath);
    EXPECT_EQ(store.text("SELECT state FROM map"), "idle");
}

TEST_F(MapOpen, EveryStoredFormOpensWithItsRows) {
    openGame();
    for (qor_test::MapStorage storage :
         {qor_test::MapStorage::plain, qor_test::MapStorage::refPack, qor_test::MapStorage::zlib}) {
        SCOPED_TRACE(qor_test::storageName(storage));
        const std::string path =
            writeMap(std::string("Maps/Sample_") + qor_test::storageName(storage) + "/Sample.map",
                     qor_test::sampleMapSpec(), storage);
        // The map row already says loading before the first update, so the command writes it
        // itself. The block below closes its connection before the jobs run.
        ASSERT_EQ(core->send("map.open\t" + path), "");
        {
            StoreFile store(storePath);
            EXPECT_EQ(store.text("SELECT state || '/' || message || '/' || path FROM map"),
                      "loading/Reading the map/" + path);
        }
        settle();
        StoreFile store(storePath);
        ASSERT_EQ(store.text("SELECT state FROM map"), "ready") << store.text("SELECT message FROM map");
        // \xC3\x97 is the UTF-8 form of the multiplication sign. The literal is split behind it
        // because a hex escape takes in the hex digits that follow, and the 10 would become part
        // of it.
        EXPECT_EQ(store.text("SELECT message FROM map"),
                  "12\xC3\x97"
                  "10, 4 objects, 2 models, 2 water areas, 3 warnings");
        EXPECT_EQ(store.text("SELECT name FROM map"), "Sample");
        // The fixture game has no Terrain.ini: the atlas draws placeholders.
        EXPECT_EQ(joined(store.column("SELECT text FROM map_warnings ORDER BY id")),
                  "Data/INI/Terrain.ini not found|terrain TEDesert1 is not in Terrain.ini|"
                  "terrain TEGrass01 is not in Terrain.ini");
        // Four bytes a pixel: the blob's length has to fit the stored width and height.
        EXPECT_EQ(store.text("SELECT name || ':' || (length(rgba) = width * height * 4) FROM map_textures"),
                  "terrain:1");
        // One chunk of 11 x 9 cells, four 56-byte corners and six indices each.
        EXPECT_EQ(store.text("SELECT x || ',' || y || ':' || length(vertices) || ':' || length(indices) "
                             "FROM map_terrain"),
                  "0,0:" + std::to_string(11 * 9 * 4 * 56) + ":" + std::to_string(11 * 9 * 6 * 4));
        // The terrain data and the texture usage are single rows for the whole map, unlike the
        // terrain chunks, which have a row each.
        EXPECT_EQ(store.number("SELECT count(*) FROM map_terrain_data"), 1);
        EXPECT_EQ(store.number("SELECT count(*) FROM map_texture_usage"), 1);
        EXPECT_EQ(store.text("SELECT width || 'x' || height || '+' || border FROM map"), "12x10+2");
        EXPECT_EQ(store.number("SELECT time_of_day FROM map"), 3);
        // One byte for each height point, 120 for the 12 by 10 map; the cells between the points
        // are fewer, 11 by 9.
        EXPECT_EQ(store.number("SELECT length(heights) FROM map"), 12 * 10);
        // 72 bytes of lighting are the 144 hex digits that the lighting test below expects.
        EXPECT_EQ(store.number("SELECT length(lighting) FROM map"), 72);
        EXPECT_EQ(store.text("SELECT progress FROM map"), "1.0");
        // A map opened from a .map file has no saved path yet; a .qormap outside the game folder
        // has one, as a later test shows.
        EXPECT_EQ(store.text("SELECT saved_path FROM map"), "");
        EXPECT_EQ(store.number("SELECT object_count FROM map"), 4);
        EXPECT_EQ(store.number("SELECT model_count FROM map"), 2);
        EXPECT_EQ(store.number("SELECT models_loaded FROM map"), 2);
        EXPECT_EQ(store.number("SELECT edited FROM map"), 0);

        EXPECT_EQ(joined(store.column("SELECT template_name || ':' || kind FROM map_objects ORDER BY id")),
                  // The sample's waypoints carry the road-end bit (0x104).
                  "AmericaTankCrusader:model|*Waypoints/Waypoint:road|*Waypoints/Waypoint:road|"
                  "TreePine01:model");
        EXPECT_EQ(store.number("SELECT count(*) FROM map_object_properties WHERE object_id = 1"), 6);
        EXPECT_EQ(
            joined(store.column("SELECT kind || ':' || from_id || '>' || to_id FROM map_links ORDER BY id")),
            "waypoint:2>3|waypoint:3>2");
        EXPECT_EQ(joined(store.column("SELECT name FROM map_polygons ORDER BY position")),
                  "Area A|Lake|River");
        EXPECT_EQ(joined(store.column("SELECT name || ':' || river FROM map_water ORDER BY id")),
                  "Lake:0|River:1");
        EXPECT_EQ(joined(store.column("SELECT name || ':' || team FROM map_players ORDER BY id")),
                  ":team|PlyrUSA:teamPlyrUSA");
        EXPECT_EQ(store.text("SELECT map_name FROM map_properties"), "Sample Map");
        EXPECT_EQ(store.number("SELECT count(*) FROM map_world_info"), 6);
        EXPECT_EQ(store.number("SELECT count(*) FROM map_script_players"), 2);
        EXPECT_EQ(store.text("SELECT team FROM map_editor"), "team");
        // The tank and the tree have two different drawings, so the four objects lead to two
        // models. Both are ready here because settle ran the loading jobs as well.
        EXPECT_EQ(
            joined(store.column("SELECT name || ':' || state || ':' || message FROM map_models ORDER BY id")),
            "TANK:ready:3 parts|SOLDIER:ready:2 parts");
        EXPECT_GT(store.number("SELECT count(*) FROM map_model_parts"), 0);
    }
}

// Times outside the range are drawn to its nearest end: 0 uses the first set and 9 the fourth. A
// map without lighting gets a default whose terrain red is 0.4, whatever its time of day.
TEST_F(MapOpen, TheLightingFollowsTheTimeOfDay) {
    openGame();
    struct Row {
        const char* name;
        bool withLighting;
        int32_t timeOfDay;
        float terrainAmbientRed;
    };
    // The sample's terrain ambient red is 0.1 times the set's number.
    const Row rows[] = {
        {"morning", true, 1, 0.1f}, {"night", true, 4, 0.4f}, {"below", true, 0, 0.1f},
        {"above", true, 9, 0.4f},   {"none", false, 2, 0.4f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.withLighting = row.withLighting;
        spec.timeOfDay = row.timeOfDay;
        openMap(writeMap(std::string("Maps/Light_") + row.name + "/L.map", spec));
        StoreFile store(storePath);
        ASSERT_EQ(store.text("SELECT state FROM map"), "ready") << store.text("SELECT message FROM map");
        // The blob is read through hex because StoreFile builds its strings from C text, which
        // would end at the first zero byte.
        std::vector<std::string> blob = store.column("SELECT hex(lighting) FROM map");
        ASSERT_EQ(blob.size(), 1u);
        ASSERT_EQ(blob[0].size(), 144u);
        // The first float, little-endian.
        uint32_t word = 0;
        // The lowest byte comes first in the blob, so the loop starts at the fourth. For 0.1 the
        // digits CDCCCC3D become the word 0x3DCCCCCD.
        for (int i = 3; i >= 0; --i) {
            word = word << 8 | static_cast<uint32_t>(std::stoul(blob[0].substr(i * 2, 2), nullptr, 16));
        }
        float value = 0;
        // Copying the bits turns the word into a float without a numeric conversion.
        std::memcpy(&value, &word, sizeof value);
        EXPECT_FLOAT_EQ(value, row.terrainAmbientRed);
    }
}

// A file that cannot be read as a map takes no map's place: the map the
// core held stays, whole and ready, and the note says which file failed and
// why. With no map held the open ends in an error row and no map.
TEST_F(MapOpen, FailuresKeepTheMapHeldOrLeaveAnErrorRow) {
    openGame();
    const std::string good = writeMap("Maps/Good/Good.map", qor_test::sampleMapSpec());
    struct Row {
        const char* name;
        std::string path;
        std::string message;  // the start of the map row's message
    };
    // The rows cover a path that leads nowhere, one that leads to a folder, and contents that
    // break at different depths. An empty expected message means that the test asks for some
    // reason without fixing its words.
    const std::string missing = (dir / "Maps" / "Nowhere" / "Nowhere.map").string();
    const std::string folder = (dir / "Maps").string();
    const std::string garbage = dir.write("Maps/Garbage/Garbage.map", "this is no map at all").string();
    const std::string empty = dir.write("Maps/Empty/Empty.map", "").string();
    const std::string badQor = dir.write("Maps/Bad/Bad.qormap", "SQLite format 3 but not really").string();
    // Big enough to be read on a thread of its own.
    const std::string bigGarbage =
        dir.write("Maps/BigGarbage/BigGarbage.map", std::string(300 << 10, 'x')).string();
    // 300 << 10 is 307200 bytes. The text is the start of an SQLite file, and nothing but zeros
    // follows it, so the file fails in the reading and not by its first bytes.
    const std::string bigBadQor =
        dir.write("Maps/BigBad/BigBad.qormap", "SQLite format 3" + std::string(300 << 10, '\0')).string();
    // The first 200 bytes of a valid map: it begins correctly and breaks off in the middle.
    const std::string truncated =
        dir.write("Maps/Cut/Cut.map", qor_test::buildMap(qor_test::sampleMapSpec()).substr(0, 200)).string();
    const Row rows[] = {
        {"missing file", missing, "no such map"},
        {"a folder", folder, "no such map"},
        {"not a map", garbage, ""},
        {"empty file", empty, ""},
        {"truncated map", truncated, ""},
        {"broken qormap", badQor, "not an QOR map this editor reads: "},
        {"big file that is not a map", bigGarbage, ""},
        {"big broken qormap", bigBadQor, "not an QOR map this editor reads: "},
    };
    // The tables that hold rows of the open map. Their counts must stay the same when a failed
    // open leaves the old map in place, and be zero when no map was held.
    const char* tables[] = {"map_objects", "map_object_properties", "map_models", "map_players", "map_links",
                            "map_polygons", "map_water", "map_properties", "map_world_info",
                            "map_script_players", "map_terrain", "map_textures", "map_terrain_data",
                            "map_texture_usage", "map_warnings"};
    // Names each table beside its count, so a mismatch shows which table changed.
    auto rowCounts = [&] {
        StoreFile store(storePath);
        std::string counts;
        for (const char* table : tables) {
            counts += std::string(table) + " " +
                      std::to_string(store.number(std::string("SELECT count(*) FROM ") + table)) + "\n";
        }
        return counts;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each round opens the good map anew, since the second half of the round before dropped
        // it.
        ASSERT_EQ(openMap(good), "");
        // The move leaves one undo step. If the failed open had quietly read the good map again,
        // that step would be missing.
        ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
        settle();
        ASSERT_NE(core->document(), nullptr);
        const std::string shown = rowCounts();
        // Even a hopeless path is accepted; the failure arrives while the jobs run.
        EXPECT_EQ(openMap(row.path), "");
        ASSERT_NE(core->document(), nullptr) << "the map held stays";
        EXPECT_EQ(core->document()->undoSteps.size(), 1u) << "with its edit";
        StoreFile store(storePath);
        EXPECT_EQ(store.text("SELECT state || '|' || path || '|' || undo_count || '|' || edited FROM map"),
                  "ready|" + good + "|1|1");
        EXPECT_EQ(rowCounts(), shown);
        const std::string note = store.text("SELECT note_kind || '|' || note FROM map_editor");
        // The note names the command and the file before the reason, and the row's message is
        // compared as the start of that reason.
        const std::string said = "error|map.open: " + row.path + ": " + row.message;
        EXPECT_EQ(note.substr(0, said.size()), said) << note;
        // Something must follow the last colon, which is the check that counts for rows with an
        // empty expected message.
        EXPECT_GT(note.size(), std::string("error|map.open: " + row.path + ": ").size()) << note;

        // No map held: the open ends as it always did.
        ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
        settle();
        ASSERT_EQ(core->document(), nullptr);
        EXPECT_EQ(openMap(row.path), "");
        EXPECT_EQ(core->document(), nullptr);
        // The connection opened above is still in use. Its statements run outside a transaction,
        // so each sees what the core has committed by then.
        EXPECT_EQ(store.text("SELECT state FROM map"), "error");
        EXPECT_EQ(store.text("SELECT path FROM map"), row.path);
        const std::string message = store.text("SELECT message FROM map");
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(message.substr(0, row.message.size()), row.message) << message;
        for (const char* table : tables) {
            EXPECT_EQ(store.number(std::string("SELECT count(*) FROM ") + table), 0) << table;
        }
        // No half-read map is left behind to edit: the command is refused in its reply.
        EXPECT_EQ(core->send("map.place\tAmericaTankCrusader\t10\t10\t0\tteam"), "error:no_map");
    }
}

// The path row keeps the path as it was typed, while the name follows the spelling in the game
// folder: INSIDE.MAP still gives Inside.
TEST_F(MapOpen, AMapInTheGameFilesIsFoundWhateverTheCaseAndSeparators) {
    openGame();
    struct Row {
        std::string line;  // as the command line carries it: "\\" is one backslash
        std::string path;
    };
    const Row rows[] = {{"Maps/Inside/Inside.map", "Maps/Inside/Inside.map"},
                        {"maps\\\\inside\\\\INSIDE.MAP", "maps\\inside\\INSIDE.MAP"}};
    for (const Row& row : rows) {
        const std::string& path = row.path;
        SCOPED_TRACE(path);
        ASSERT_EQ(openMap(row.line), "");
        StoreFile store(storePath);
        ASSERT_EQ(store.text("SELECT state FROM map"), "ready") << store.text("SELECT message FROM map");
        EXPECT_EQ(store.text("SELECT name FROM map"), "Inside");
        EXPECT_EQ(store.text("SELECT path FROM map"), path);
    }
}

TEST_F(MapOpen, TheLayerFilesBesideAGameMapAreLoadedWhateverTheirCase) {
    openGame();
    const std::string path = writeMap("Maps/Layered/Layered.map", qor_test::sampleMapSpec());
    // The three side files differ in case from map.ini, map.str and readme.txt, so a lookup by
    // exact name would miss them on a file system that tells case apart.
    dir.write("Maps/Layered/MAP.INI", "Object AmericaTankCrusader\n  Scale = 2.0\nEnd\n");
    dir.write("Maps/Layered/Map.Str", "MAP:Name\n\"Layered\"\nEND\n");
    dir.write("Maps/Layered/ReadMe.txt", "read me");
    openMap(path);
    ASSERT_NE(core->document(), nullptr);
    EXPECT_TRUE(core->mapLayer().hasIni);
    EXPECT_TRUE(core->mapLayer().hasStrings);
    EXPECT_EQ(core->mapSideFiles().readme, std::optional<std::string>("read me"));
    // A side file that does not exist is nullopt, which keeps it apart from an empty one.
    EXPECT_EQ(core->mapSideFiles().soloIni, std::nullopt);
    StoreFile store(storePath);
    // The tank draws with the map's own definition.
    EXPECT_EQ(store.text("SELECT scale FROM map_objects WHERE template_name = 'AmericaTankCrusader'"), "2.0");
    EXPECT_EQ(store.text("SELECT label FROM map_strings"), "MAP:Name");
    EXPECT_EQ(store.text("SELECT layer FROM objects WHERE name = 'AmericaTankCrusader'"), "override");
    EXPECT_EQ(store.number("SELECT object_count FROM layer"), 1);
    // A map without a layer of its own gives the game's definition back.
    openMap(writeMap("Maps/Plain/Plain.map", qor_test::sampleMapSpec()));
    // The store row of the object returns to the game's definition, so opening a map has to undo
    // the layer of the map before it in the objects table too.
    EXPECT_EQ(store.text("SELECT layer FROM objects WHERE name = 'AmericaTankCrusader'"), "");
    EXPECT_EQ(store.number("SELECT object_count FROM layer"), 0);
}

TEST_F(MapOpen, TheAgentSeesTheOpenMapsCameos) {
    openGame();
    // Game data alone gives no cameo names; they come from the map.ini beside the map.
    EXPECT_TRUE(core->mapCameoNames().empty());
    const std::string path = writeMap("Maps/Cameo/Cameo.map", qor_test::sampleMapSpec());
    dir.write("Maps/Cameo/map.ini", "ModelCameo TankPicture\n  Model TANK\nEnd\n");
    openMap(path);
    EXPECT_EQ(core->mapCameoNames(), (std::vector<std::string>{"TankPicture"}));
    std::string error;
    const std::optional<agent::MapCameo> cameo = core->mapCameo("TankPicture", error);
    ASSERT_TRUE(cameo.has_value()) << error;
    // The cameo lists the models that use the picture and reports how many pixels the model
    // covers. A picture nobody defines gives nullopt and a reason in error.
    EXPECT_EQ(cameo->models, (std::vector<std::string>{"TANK"}));
    EXPECT_GT(cameo->model_pixels, 0u);
    EXPECT_FALSE(core->mapCameo("NoSuchPicture", error).has_value());
    EXPECT_FALSE(error.empty());
    // Another map opens without them: the cameos go with the map.
    openMap(writeMap("Maps/Plain/Plain.map", qor_test::sampleMapSpec()));
    EXPECT_TRUE(core->mapCameoNames().empty());
    EXPECT_FALSE(core->mapCameo("TankPicture", error).has_value());
}

// A template defined in the map's own layer can be placed like one of the game's. An unknown name
// is refused in the reply and explained in the note before an update has run.
TEST_F(MapOpen, TheMapsOwnObjectsCanBePlaced) {
    openGame();
    const std::string path = writeMap("Maps/Own/Own.map", qor_test::sampleMapSpec());
    dir.write("Maps/Own/map.ini",
              "Object OwnTank\n  Draw = W3DModelDraw ModuleTag_Draw\n"
              "    DefaultConditionState\n      Model = TANK\n    End\n  End\nEnd\n");
    openMap(path);
    ASSERT_NE(core->mapLayer().effective("OwnTank"), nullptr);
    EXPECT_EQ(core->send("map.place\tOwnTank\t10\t10\t0\tteam"), "");
    EXPECT_EQ(core->send("map.place\tNoSuchTank\t10\t10\t0\tteam"), "error:unknown_template");
    {
        StoreFile store(storePath);
        EXPECT_EQ(store.text("SELECT note FROM map_editor"), "No object NoSuchTank in this game");
    }
    settle();
    StoreFile store(storePath);
    // OwnTank draws the plain TANK model, as the crusader of the sample map does, so it gets model
    // 1 instead of a new one.
    EXPECT_EQ(store.text("SELECT kind || ':' || model_id FROM map_objects WHERE template_name = 'OwnTank'"),
              "model:1");
}

TEST_F(MapOpen, TheLastOfTwoOpensWins) {
    openGame();
    const std::string first = writeMap("Maps/First/First.map", qor_test::sampleMapSpec());
    const std::string second = writeMap("Maps/Second/Second.map", qor_test::sampleMapSpec());
    // Both commands are sent before an update runs. The first update must then already work for
    // the second path, and nothing of the first map may appear afterwards.
    EXPECT_EQ(core->send("map.open\t" + first), "");
    EXPECT_EQ(core->send("map.open\t" + second), "");
    core->update();
    {
        StoreFile store(storePath);
        EXPECT_EQ(store.text("SELECT path FROM map"), second);
    }
    settle();
    StoreFile store(storePath);
    EXPECT_EQ(store.text("SELECT state || ':' || name FROM map"), "ready:Second");
}

// A big map's file is parsed on a thread: the update that reads it only
// starts the parse, later ones look; a newer open forgets it, and the core
// can end while it runs.
TEST_F(MapOpen, ABigMapIsParsedOnAThreadWhileTheUpdatesGoOn) {
    openGame();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(400, 400, 2);
    const std::string big = writeMap("Maps/Huge/Huge.map", spec);
    // If the file were too small it would be parsed within the update, and the rest of the test
    // would no longer exercise the thread.
    ASSERT_GT(std::filesystem::file_size(big), MapParseThread::kThreadBytes);
    const std::string small = writeMap("Maps/Small/Small.map", qor_test::sampleMapSpec());
    // Opens a new connection for each look and closes it again; the text is returned by value, so
    // it outlives the connection.
    auto mapState = [&] { return StoreFile(storePath).text("SELECT state || ':' || name FROM map"); };

    ASSERT_EQ(core->send("map.open\t" + big), "");
    core->update();
    EXPECT_EQ(core->document(), nullptr) << "the first update only starts the parse";
    EXPECT_GT(core->pendingJobCount(), 0u);
    // The name is still empty because nothing of the file is known until the parse has ended.
    EXPECT_EQ(mapState(), "loading:");
    settle();
    EXPECT_EQ(mapState(), "ready:Huge");
    ASSERT_NE(core->document(), nullptr);
    EXPECT_EQ(core->document()->file.terrain.width, 400);

    // A parse is started and then overtaken by another open. The small map must win, and the big
    // one must still open normally afterwards.
    ASSERT_EQ(core->send("map.open\t" + big), "");
    core->update();
    ASSERT_EQ(core->send("map.open\t" + small), "");
    settle();
    EXPECT_EQ(mapState(), "ready:Small");
    ASSERT_EQ(core->send("map.open\t" + big), "");
    settle();
    EXPECT_EQ(mapState(), "ready:Huge");
    // 400 points make 399 cells, and chunks start every 32 cells: 0, 32 and so on up to 384, which
    // is 13 in each direction.
    EXPECT_EQ(StoreFile(storePath).number("SELECT count(*) FROM map_terrain"), 13 * 13);

    // A big .qormap's rows are unpacked on the thread too.
    const std::string own = (dir / "Maps" / "Own" / "Own.qormap").string();
    // The saved file is opened again only after the small map took its place, so that the document
    // checked below really comes from the file.
    ASSERT_EQ(core->send("map.save\t" + own), "");
    settle();
    ASSERT_GT(std::filesystem::file_size(own), MapParseThread::kThreadBytes);
    ASSERT_EQ(core->send("map.open\t" + small), "");
    settle();
    ASSERT_EQ(core->send("map.open\t" + own), "");
    core->update();
    EXPECT_EQ(mapState(), "loading:") << "the first update only starts the read";
    settle();
    EXPECT_EQ(mapState(), "ready:Own");
    ASSERT_NE(core->document(), nullptr);
    EXPECT_EQ(core->document()->file.terrain.width, 400);

    // Two opens in a row leave a parse under way when the core is destroyed. The test passes if
    // the end neither hangs nor crashes.
    ASSERT_EQ(core->send("map.open\t" + small), "");
    core->update();
    ASSERT_EQ(core->send("map.open\t" + big), "");
    core->update();
    core.reset();
}

TEST_F(MapOpen, OpensInSlicesWithProgressAndAPreviewRunsBetweenThem) {
    openGame();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // With the sample's four objects this makes 34, the total in the progress messages below.
    for (int i = 0; i < 30; ++i) {
        MapObject tree;
        tree.x = static_cast<float>(i);
        tree.y = 5;
        tree.templateName = "TreePine01";
        spec.objects.push_back(tree);
    }
    const std::string path = writeMap("Maps/Big/Big.map", spec);
    // Every reading of the clock is 12 ms on, the one after a commit too: a
    // slice runs two steps (a third would end past its 40 ms with the 12 ms
    // kept for its commit), and the parse counts as the first one of its
    // update's slice.
    clock.setStepMilliseconds(12);
    ASSERT_EQ(core->send("map.open\t" + path), "");
    // The scene's steps (the atlas a texture class at a time, the water, the
    // chunks' count and fingerprints, the chunk) come first, a few updates.
    int updates = 0;
    std::string message;
    // Runs at least one update and goes on while the message speaks of the terrain. It stops at
    // the first update that reports objects; the limit of ten guards against an open that gets
    // stuck.
    do {
        core->update();
        ++updates;
        StoreFile store(storePath);
        EXPECT_EQ(store.text("SELECT state FROM map"), "loading");
        EXPECT_NE(core->document(), nullptr);
        message = store.text("SELECT message FROM map");
    } while (message.rfind("Terrain ", 0) == 0 && updates < 10);
    ASSERT_EQ(message.rfind("Objects ", 0), 0u) << message;
    // The number starts behind the eight characters of "Objects ".
    const int objectsDone = std::stoi(message.substr(8));
    // Enough objects must be left for the updates below to find the open still running.
    ASSERT_LT(objectsDone, 34 - 3);
    EXPECT_TRUE(core->opening());
    // Edits wait for the open; a preview goes first.
    ASSERT_EQ(core->send("map.place\tTreePine01\t1\t2\t0\tteam"), "");
    ASSERT_EQ(core->send("model.open\tTANK"), "");
    // This update belongs to the preview: the model is ready, and the map's message is the same as
    // before.
    core->update();
    {
        StoreFile store(storePath);
        EXPECT_EQ(store.text("SELECT state FROM model"), "ready");
        EXPECT_EQ(store.text("SELECT message FROM map"), message);
    }
    core->update();
    {
        // Two object steps a slice.
        StoreFile store(storePath);
        EXPECT_EQ(store.text("SELECT message FROM map"), "Objects " + std::to_string(objectsDone + 2) + " of 34");
        // The parse counts for 0.05 and the terrain for 0.45, so the objects fill the upper half.
        // With 17 of the 34 done the progress is 0.05 + 0.45 + 0.25 = 0.75.
        EXPECT_NEAR(std::stod(store.text("SELECT progress FROM map")), 0.05 + 0.45 + 0.5 * (objectsDone + 2) / 34.0,
                    1e-9);
    }
    settle();
    StoreFile store(storePath);
    EXPECT_EQ(store.text("SELECT state FROM map"), "ready");
    // The placement ran after the open: one object more and one undo step.
    EXPECT_EQ(store.number("SELECT count(*) FROM map_objects"), 35);
    EXPECT_EQ(store.number("SELECT undo_count FROM map"), 1);
    EXPECT_EQ(store.number("SELECT object_count FROM map"), 35);
}

TEST_F(MapOpen, TheTerrainIsStoredChunkByChunk) {
    openGame();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // 70 by 40 points are 69 by 39 cells, so the last column of chunks is 5 cells wide and the
    // last row 7 cells high.
    spec.terrain = qor_test::makeTerrain(70, 40, 2);
    const std::string path = writeMap("Maps/Wide/Wide.map", spec);
    clock.setStepMilliseconds(12);
    ASSERT_EQ(core->send("map.open\t" + path), "");
    // Chunks start at cells 0, 32 and 64 across and 0 and 32 down: six. The
    // first updates parse and read the water (which ends the parse's slice),
    // build the atlas a texture class at a time, count the chunks' tiles,
    // take their fingerprints and plan their builds; from the sixth on two
    // steps a slice (12 ms each, and 12 ms kept for the commit), a chunk each.
    const char* expected[] = {"Terrain 0 of 6", "Terrain 0 of 6", "Terrain 0 of 6", "Terrain 0 of 6",
                              "Terrain 0 of 6", "Terrain 1 of 6", "Terrain 3 of 6", "Terrain 5 of 6",
                              "Objects 1 of 4"};
    for (const char* message : expected) {
        core->update();
        StoreFile store(storePath);
        EXPECT_EQ(store.text("SELECT message FROM map"), message);
    }
    settle();
    StoreFile store(storePath);
    ASSERT_EQ(store.text("SELECT state FROM map"), "ready");
    // The chunks are stored row by row, from left to right and then down.
    EXPECT_EQ(joined(store.column("SELECT x || ',' || y FROM map_terrain ORDER BY id")),
              "0,0|32,0|64,0|0,32|32,32|64,32");
    EXPECT_EQ(joined(store.column("SELECT name FROM map_water ORDER BY id")), "Lake|River");
}

// A big map opens in small steps, and the slice is tested before each one:
// with the clock 41 ms on at every reading each update runs exactly one step,
// so no update stores more than one chunk or one object, the scene is built
// by the steps (not in the parse's update), and the last step's parts come
// one per update. What is stored is what building the whole scene at once gives.
TEST_F(MapOpen, EveryStepOfABigOpenRunsInAnUpdateOfItsOwn) {
    openGame();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // 99 by 69 cells give four chunks across and three down, twelve in all.
    spec.terrain = qor_test::makeTerrain(100, 70, 4);
    for (int i = 0; i < 200; ++i) {
        MapObject tree;
        tree.x = static_cast<float>(i % 20) * 20.0f;
        tree.y = static_cast<float>(i / 20) * 20.0f;
        tree.templateName = "TreePine01";
        spec.objects.push_back(tree);
    }
    const std::string bytes = qor_test::buildMap(spec);
    const std::string path = dir.write("Maps/Steps/Steps.map", bytes).string();
    // One reading already uses up the 40 ms of a slice, so a second step never fits into an
    // update.
    clock.setStepMilliseconds(41);
    ASSERT_EQ(core->send("map.open\t" + path), "");

    // The store as it looks after one update. The test compares neighbouring snapshots to see what
    // a single update added.
    struct Seen {
        int64_t chunks, objects, textures, links, terrainData, usage, layerRevision;
        std::string state;
        bool opening;
    };
    std::vector<Seen> seen;
    // The layer's revision is not 0 at a known point, so its change is measured from the value
    // before the open.
    const int64_t layerBefore = StoreFile(storePath).number("SELECT revision FROM layer");
    for (int updates = 0; updates < 5000 && core->pendingJobCount() > 0; ++updates) {
        core->update();
        StoreFile store(storePath);
        seen.push_back({store.number("SELECT count(*) FROM map_terrain"),
                        store.number("SELECT count(*) FROM map_objects"),
                        store.number("SELECT count(*) FROM map_textures"),
                        store.number("SELECT count(*) FROM map_links"),
                        store.number("SELECT count(*) FROM map_terrain_data"),
                        store.number("SELECT count(*) FROM map_texture_usage"),
                        store.number("SELECT revision FROM layer"), store.text("SELECT state FROM map"),
                        core->opening()});
    }
    ASSERT_FALSE(seen.empty());
    ASSERT_EQ(seen.back().state, "ready");
    // The parse's update: the document, nothing of the scene yet.
    EXPECT_EQ(seen.front().chunks, 0);
    EXPECT_EQ(seen.front().textures, 0);
    EXPECT_EQ(seen.front().objects, 0);
    std::size_t texturesAt = 0;
    std::size_t linksAt = 0;
    std::size_t layerAt = 0;
    std::size_t terrainAt = 0;
    std::size_t usageAt = 0;
    std::size_t readyAt = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE("update " + std::to_string(i));
        const Seen& was = seen[i - 1];
        const Seen& is = seen[i];
        EXPECT_LE(is.chunks - was.chunks, 1);
        EXPECT_LE(is.objects - was.objects, 1);
        // The atlas counts as one however many texture rows it has, so an update may store a
        // chunk, an object or the atlas, but not two of them.
        EXPECT_LE((is.chunks - was.chunks) + (is.objects - was.objects) + (is.textures - was.textures > 0), 1);
        // Remembers the update in which a condition first became true. The value 0 means not seen
        // yet, which works because the loop starts at 1.
        auto first = [&](bool now, bool before, std::size_t& at) {
            if (now && !before && at == 0) {
                at = i;
            }
        };
        first(is.textures > 0, was.textures > 0, texturesAt);
        first(is.links > 0, was.links > 0, linksAt);
        first(is.layerRevision != layerBefore, was.layerRevision != layerBefore, layerAt);
        first(is.terrainData > 0, was.terrainData > 0, terrainAt);
        first(is.usage > 0, was.usage > 0, usageAt);
        first(is.state == "ready", was.state == "ready", readyAt);
    }
    EXPECT_GT(texturesAt, 1u);  // after the atlas and the chunk notes
    // The last parts have a fixed order: links, layer, terrain data, texture usage, and then the
    // map row that says ready. Whoever sees ready in the store can count on the rows before it.
    EXPECT_LT(linksAt, layerAt);
    EXPECT_LT(layerAt, terrainAt);
    EXPECT_LT(terrainAt, usageAt);
    EXPECT_LT(usageAt, readyAt);
    // The map row is the last step: the open ends with it (models load after).
    EXPECT_TRUE(seen[readyAt - 1].opening);
    EXPECT_FALSE(seen[readyAt].opening);

    // The rows equal those of the scene built whole from the same bytes.
    MapFile map;
    std::string error;
    ASSERT_TRUE(parseMap(bytes, map, error)) << error;
    // Empty GameFiles fit the comparison because the fixture game has no Terrain.ini either, so
    // both sides draw placeholders.
    const MapScene scene = buildMapScene(map, GameFiles{});
    StoreFile store(storePath);
    const std::vector<std::string> stored =
        store.column("SELECT x || ',' || y || ':' || hex(vertices) || ':' || hex(indices) || ':' || "
                     "hex(impassable_indices) FROM map_terrain ORDER BY id");
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(stored.size(), scene.chunks.size());
    // Writes upper-case digits because SQLite's hex() does; the byte 0x3D becomes "3D" on both
    // sides.
    auto hex = [](const sql::Blob& bytes) {
        static const char* digits = "0123456789ABCDEF";
        std::string out;
        for (uint8_t b : bytes) {
            out += digits[b >> 4];
            out += digits[b & 15];
        }
        return out;
    };
    for (std::size_t i = 0; i < scene.chunks.size(); ++i) {
        const TerrainChunk& chunk = scene.chunks[i];
        EXPECT_EQ(stored[i], std::to_string(chunk.x) + "," + std::to_string(chunk.y) + ":" +
                                 hex(vertexBytes(chunk.vertices)) + ":" + hex(indexBytes(chunk.indices)) + ":" +
                                 hex(indexBytes(chunk.impassableIndices)))
            << "chunk " << i;
    }
    // The parser's notes come first and those of the scene after them, in the order of the stored
    // warnings.
    std::vector<std::string> warnings = map.notes;
    warnings.insert(warnings.end(), scene.notes.begin(), scene.notes.end());
    EXPECT_EQ(store.column("SELECT text FROM map_warnings ORDER BY id"), warnings);
}

// The open's first and last parts on a clock that stands still, so that
// only the bytes written and the steps that end their slice end one: the
// parse's update ends with the water, and the atlas is set up (a campaign
// map's takes 15-20 ms) in the next; the terrain rows (about 10 bytes a
// cell) are committed in an update of their own, after the one that works
// them out and before the one that writes the texture usage and the
// finished map row with its heights.
TEST_F(MapOpen, TheTerrainRowsOfAnOpensLastPartsAreAnUpdateOfTheirOwn) {
    openGame();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(100, 70, 4);
    const std::string path = writeMap("Maps/Last/Last.map", spec);
    // Time stands still, so a slice cannot run out. The updates are divided by the amount written
    // and by the steps that end their slice.
    clock.setStepMilliseconds(0);
    ASSERT_EQ(core->send("map.open\t" + path), "");
    struct Seen {
        int64_t textures, links, terrainData, usage;
        std::string state;
    };
    std::vector<Seen> seen;
    for (int updates = 0; updates < 1000 && core->pendingJobCount() > 0; ++updates) {
        core->update();
        StoreFile store(storePath);
        seen.push_back({store.number("SELECT count(*) FROM map_textures"),
                        store.number("SELECT count(*) FROM map_links"),
                        store.number("SELECT count(*) FROM map_terrain_data"),
                        store.number("SELECT count(*) FROM map_texture_usage"),
                        store.text("SELECT state FROM map")});
    }
    ASSERT_FALSE(seen.empty());
    ASSERT_EQ(seen.back().state, "ready");
    // Gives the number of updates when nothing matches. An event that never happens then counts as
    // later than all others, and the comparisons below notice it.
    auto firstWith = [&](auto has) {
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (has(seen[i])) {
                return i;
            }
        }
        return seen.size();
    };
    // Index 1 is the second update, the one right after the parse.
    EXPECT_EQ(firstWith([](const Seen& s) { return s.textures > 0; }), 1u) << "a small atlas is stored as it is made";
    const std::size_t links = firstWith([](const Seen& s) { return s.links > 0; });
    const std::size_t data = firstWith([](const Seen& s) { return s.terrainData > 0; });
    const std::size_t usage = firstWith([](const Seen& s) { return s.usage > 0; });
    const std::size_t ready = firstWith([](const Seen& s) { return s.state == "ready"; });
    EXPECT_LT(links, data) << "worked out in the links' update, written in the next";
    // The usage comes exactly one update after the terrain data, and the finished map row in the
    // same update as the usage.
    EXPECT_EQ(data + 1, usage);
    EXPECT_EQ(usage, ready);
}

// Commits take time too, here 10 ms each beside 1 ms a look at the clock: a
// slice keeps what the open's last commits took for its own, so that each
// update of the open, its commit with it, ends within the 40 ms slice and
// two looks outside it (the play log's before it, the test's after it). The
// first slice knows the open's first commit already.
TEST_F(MapOpen, EveryUpdateOfAnOpenEndsWithItsCommitWithinTheSlice) {
    // The hook reaches connections opened while SlowCommits lives, so the core from SetUp has to
    // go and a new one opens the same store.
    core.reset();
    SlowCommits slow(clock, 10);
    core = std::make_unique<EditorCore>(storePath, clock);
    openGame();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(100, 70, 4);
    for (int i = 0; i < 300; ++i) {
        MapObject tree;
        tree.x = static_cast<float>(i % 20) * 20.0f;
        tree.y = static_cast<float>(i / 20) * 20.0f;
        tree.templateName = "TreePine01";
        spec.objects.push_back(tree);
    }
    const std::string path = writeMap("Maps/Commits/Commits.map", spec);
    clock.setStepMilliseconds(1);
    ASSERT_EQ(core->send("map.open\t" + path), "");
    std::vector<int64_t> took;
    std::string state;
    // Stops as soon as the map is ready, so the loading of its models is not measured.
    while (state != "ready" && took.size() < 1000) {
        const int64_t before = clock.nanoseconds();
        core->update();
        // The clock counts in nanoseconds and the limit is in milliseconds.
        took.push_back((clock.nanoseconds() - before) / 1000000);
        state = StoreFile(storePath).text("SELECT state FROM map");
    }
    ASSERT_EQ(state, "ready");
    EXPECT_GT(took.size(), 8u) << "300 object steps take several slices";
    for (std::size_t i = 0; i < took.size(); ++i) {
        // 40 ms for the slice and 1 ms for each of the two looks outside it make 42.
        EXPECT_LE(took[i], 42) << "update " << i;
    }
}

TEST_F(MapOpen, AHeightEditRebuildsOnlyTheChunksNearIt) {
    openGame();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(70, 40, 2);
    openMap(writeMap("Maps/Edit/Edit.map", spec));
    std::string heightsBefore;
    {
        StoreFile store(storePath);
        ASSERT_EQ(store.text("SELECT state FROM map"), "ready");
        EXPECT_EQ(store.number("SELECT terrain_revision FROM map"), 0);
        heightsBefore = store.text("SELECT hex(heights) FROM map");
    }
    ASSERT_EQ(core->send("terrain.heights\t20,20\t10\t2\t2\t150,150,150,150"), "");
    settle();
    StoreFile store(storePath);
    // Checked first because a refused edit would leave the old heights, and its note then says
    // why.
    EXPECT_NE(store.text("SELECT hex(heights) FROM map"), heightsBefore)
        << store.text("SELECT note FROM map_editor");
    const int64_t revision = store.number("SELECT terrain_revision FROM map");
    EXPECT_GT(revision, 0);
    // A chunk carries the map's new revision only if it was built again. That is the case for the
    // first one, cells 0 to 31 in both directions; the other five keep the revision they had.
    EXPECT_EQ(joined(store.column("SELECT x || ',' || y || ':' || (revision = " + std::to_string(revision) +
                                  ") FROM map_terrain ORDER BY id")),
              "0,0:1|32,0:0|64,0:0|0,32:0|32,32:0|64,32:0");
    // The four heights of the command are undone together, as one step.
    EXPECT_EQ(store.number("SELECT undo_count FROM map"), 1);
}

TEST_F(MapOpen, GameDataOpenedDuringAnOpenDropsIt) {
    openGame();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    const std::string path = writeMap("Maps/Dropped/Dropped.map", spec);
    // At 25 ms a reading, one update cannot finish the open, which the check of opening() below
    // confirms.
    clock.setStepMilliseconds(25);
    ASSERT_EQ(core->send("map.open\t" + path), "");
    core->update();
    ASSERT_TRUE(core->opening());
    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    // The update that takes up the game data ends the open at once instead of finishing the map
    // first.
    core->update();
    EXPECT_FALSE(core->opening());
    settle();
    EXPECT_EQ(core->document(), nullptr);
    StoreFile store(storePath);
    // A dropped open is no failure: the row goes back to idle, not to error, and the objects
    // written so far are cleared.
    EXPECT_EQ(store.text("SELECT state FROM map"), "idle");
    EXPECT_EQ(store.number("SELECT count(*) FROM map_objects"), 0);
}

TEST_F(MapOpen, EditsChangeTheDocumentAndThePublishedRows) {
    openGame();
    openMap(writeMap("Maps/Edit/Edit.map", qor_test::sampleMapSpec()));
    int64_t revision = 0;
    {
        StoreFile store(storePath);
        ASSERT_EQ(store.text("SELECT state FROM map"), "ready");
        // The revision is compared later as greater than this value, since the test does not fix
        // how far an edit moves it.
        revision = store.number("SELECT object_revision FROM map");
    }
    ASSERT_EQ(core->send("map.place\tAmericaTankCrusader\t30\t40\t0\tteamPlyrUSA"), "");
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    settle();
    {
        StoreFile store(storePath);
        EXPECT_EQ(store.number("SELECT count(*) FROM map_objects"), 5);
        EXPECT_EQ(store.text("SELECT x || ',' || y FROM map_objects WHERE id = 1"), "5.0,6.0");
        EXPECT_EQ(store.number("SELECT undo_count FROM map"), 2);
        EXPECT_EQ(store.number("SELECT redo_count FROM map"), 0);
        EXPECT_EQ(store.number("SELECT edited FROM map"), 1);
        EXPECT_EQ(store.number("SELECT object_count FROM map"), 5);
        // The move came after the placement, so the last object is 1 and not the new one with id
        // 5.
        EXPECT_EQ(store.number("SELECT last_object FROM map"), 1);
        EXPECT_GT(store.number("SELECT object_revision FROM map"), revision);
        // The new tank shares the loaded model.
        EXPECT_EQ(store.number("SELECT count(*) FROM map_models"), 2);
        EXPECT_EQ(store.number("SELECT model_id FROM map_objects WHERE id = 5"),
                  store.number("SELECT model_id FROM map_objects WHERE id = 1"));
    }
    // The undos run backwards: the first returns object 1 to its old place, the second removes the
    // placed tank. Both steps are then ready for redo.
    ASSERT_EQ(core->send("map.undo"), "");
    ASSERT_EQ(core->send("map.undo"), "");
    settle();
    StoreFile store(storePath);
    EXPECT_EQ(store.number("SELECT count(*) FROM map_objects"), 4);
    EXPECT_EQ(store.text("SELECT x || ',' || y FROM map_objects WHERE id = 1"), "55.5,70.25");
    EXPECT_EQ(store.number("SELECT undo_count FROM map"), 0);
    EXPECT_EQ(store.number("SELECT redo_count FROM map"), 2);
}

TEST_F(MapOpen, ModelsLoadOncePerDrawingAndReportFailures) {
    openGame();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    MapObject broken;
    broken.x = 10;
    broken.y = 10;
    broken.templateName = "BrokenThing";
    spec.objects.push_back(broken);
    // A second tank like the first one; it must not lead to another model row.
    spec.objects.push_back(spec.objects[0]);
    openMap(writeMap("Maps/Models/Models.map", spec));
    StoreFile store(storePath);
    ASSERT_EQ(store.text("SELECT state FROM map"), "ready") << store.text("SELECT message FROM map");
    // A model that cannot be loaded gets the state error in its own row. The map is ready all the
    // same, and the other models are not affected.
    EXPECT_EQ(joined(store.column("SELECT id || ':' || name || ':' || state FROM map_models ORDER BY id")),
              "1:TANK:ready|2:SOLDIER:ready|3:NOSUCHMODEL:error");
    EXPECT_NE(store.text("SELECT message FROM map_models WHERE id = 3"), "");
    EXPECT_EQ(store.number("SELECT count(*) FROM map_model_parts WHERE model_id = 3"), 0);
    // The count includes the failed model, so it reaches the number of models and the loading can
    // be seen to have ended.
    EXPECT_EQ(store.number("SELECT models_loaded FROM map"), 3);
    // Tank.tga is shared by two parts of the tank but stored once.
    EXPECT_EQ(store.number("SELECT count(*) FROM map_model_textures WHERE name = 'tank.tga'"), 1);
    // The bounds take in the posed parts.
    EXPECT_LT(store.number("SELECT min_z FROM map_models WHERE id = 1"),
              store.number("SELECT max_z FROM map_models WHERE id = 1") + 1);
}

TEST_F(MapOpen, HiddenModelsAndLargeTexturesAreStoredAsTheViewDrawsThem) {
    // A tank with every mesh hidden, and the tank's texture at 2048 x 1024.
    dir.write("Game/Data/INI/Object/Hidden.ini",
              "Object HiddenTank\n"
              "  Draw = W3DModelDraw ModuleTag_Draw\n"
              "    DefaultConditionState\n"
              "      Model = TANK\n"
              "      HideSubObject = HULL TURRET BARREL\n"
              "    End\n"
              "  End\n"
              "End\n");
    qor_model::Image large{2048, 1024, std::vector<uint8_t>(2048 * 1024 * 4, 0)};
    // Four bytes a pixel: red is 200 and alpha 255, the rest stays 0. As all pixels are equal,
    // scaling must not change the color.
    for (std::size_t i = 0; i < large.pixels.size(); i += 4) {
        large.pixels[i] = 200;
        large.pixels[i + 3] = 255;
    }
    qor_test::TgaOptions rle;
    rle.type = 10;
    dir.write("Game/art/textures/tank.tga", qor_test::tgaFile(large, rle));
    openGame();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    MapObject hidden;
    hidden.x = 30;
    hidden.y = 30;
    hidden.templateName = "HiddenTank";
    spec.objects.push_back(hidden);
    openMap(writeMap("Maps/Hidden/Hidden.map", spec));
    StoreFile store(storePath);
    ASSERT_EQ(store.text("SELECT state FROM map"), "ready") << store.text("SELECT message FROM map");
    // The third row has the same model name as the first but hides its parts, so it is a drawing
    // of its own. With nothing left to show it ends in an error.
    EXPECT_EQ(
        joined(store.column("SELECT name || ':' || state || ':' || message FROM map_models ORDER BY id")),
        "TANK:ready:3 parts|SOLDIER:ready:2 parts|TANK:error:nothing visible");
    EXPECT_EQ(store.text("SELECT min_x || ',' || max_x FROM map_models WHERE id = 3"), "0.0,0.0");
    // 2048 x 1024 is stored at a quarter of its size in each direction, so the proportions stay.
    EXPECT_EQ(store.text("SELECT width || 'x' || height || ':' || length(rgba) FROM map_model_textures "
                         "WHERE name = 'tank.tga'"),
              "512x256:" + std::to_string(512 * 256 * 4));
    // 200 is C8 and 255 is FF, the color written above.
    EXPECT_EQ(store.text("SELECT hex(substr(rgba, 1, 4)) FROM map_model_textures WHERE name = 'tank.tga'"),
              "C80000FF");
}

TEST_F(MapOpen, ANewOpenDropsTheModelLoadingOfTheOldMap) {
    openGame();
    // A reading of 50 ms is longer than a slice, so an update does a single step. The open can
    // then end while its models still wait to be loaded.
    clock.setStepMilliseconds(50);
    ASSERT_EQ(core->send("map.open\t" + writeMap("Maps/Old/Old.map", qor_test::sampleMapSpec())), "");
    // Stops when the open ends and not when the jobs do; settle would load the models as well, and
    // nothing would be left to drop.
    for (int i = 0; i < 100 && core->opening(); ++i) {
        core->update();
    }
    ASSERT_FALSE(core->opening());
    qor_test::MapSpec trees = qor_test::sampleMapSpec();
    // Keeps the tree alone, so the new map needs one model and not the tank of the old one.
    trees.objects = {trees.objects[3]};
    ASSERT_EQ(core->send("map.open\t" + writeMap("Maps/Trees/Trees.map", trees)), "");
    settle();
    StoreFile store(storePath);
    EXPECT_EQ(store.text("SELECT name FROM map"), "Trees");
    // The ids start again at 1 for the new map. A leftover job of the old one would show as a tank
    // or as parts of a second model.
    EXPECT_EQ(joined(store.column("SELECT id || ':' || name || ':' || state FROM map_models ORDER BY id")),
              "1:SOLDIER:ready");
    EXPECT_EQ(store.number("SELECT count(DISTINCT model_id) FROM map_model_parts"), 1);
    EXPECT_EQ(store.number("SELECT models_loaded FROM map"), 1);
}

TEST_F(MapOpen, EditsRunAheadOfModelLoading) {
    openGame();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    clock.setStepMilliseconds(50);
    ASSERT_EQ(core->send("map.open\t" + writeMap("Maps/Ahead/Ahead.map", spec)), "");
    // Each slice of the open runs one step; run until the map is ready.
    int updates = 0;
    // settle would go on until the models are loaded, so this loop stops at the first update that
    // reports ready.
    while (updates < 100) {
        core->update();
        ++updates;
        StoreFile store(storePath);
        if (store.text("SELECT state FROM map") == "ready") {
            break;
        }
    }
    {
        StoreFile store(storePath);
        ASSERT_EQ(store.text("SELECT state FROM map"), "ready");
        // The models are still to come at this point; without that the test could not show which
        // job goes first.
        EXPECT_EQ(store.number("SELECT models_loaded FROM map"), 0);
    }
    ASSERT_EQ(core->send("map.move\t1\t7\t8"), "");
    // One update, one job: the edit is published and the number of loaded models stays at 0.
    core->update();
    {
        StoreFile store(storePath);
        EXPECT_EQ(store.text("SELECT x FROM map_objects WHERE id = 1"), "7.0");
        EXPECT_EQ(store.number("SELECT models_loaded FROM map"), 0);
    }
    // With the edit out of the way, the loading goes on with one model in this update.
    core->update();
    {
        StoreFile store(storePath);
        EXPECT_EQ(store.number("SELECT models_loaded FROM map"), 1);
    }
    settle();
    StoreFile store(storePath);
    EXPECT_EQ(store.number("SELECT models_loaded FROM map"), 2);
}

// The bytes of a .qormap holding the sample map and its side texts; the
// trigger rows may be replaced.
std::string qorMapBytes(const std::vector<qor_map::TriggerRow>& triggers = {},
                        const std::vector<qor_map::TriggerVariableRow>& variables = {}) {
    const std::string map = qor_test::buildMap(qor_test::sampleMapSpec());
    qor_map::EaMapSources sources;
    sources.map = map;
    sources.mapIni = "Object AmericaTankCrusader\n  Scale = 3.0\nEnd\n";
    sources.mapStr = "MAP:Own\n\"Own name\"\nEND\n";
    sources.readme = "read me";
    qor_map::MapContent content = qor_map::EaMapConverter().convert(sources);
    // Replaces whatever the conversion put there, so a call without arguments gives a file without
    // triggers.
    content.triggers = triggers;
    content.triggerVariables = variables;
    auto written = qor_map::QorMapWriter().write(content);
    if (auto* error = std::get_if<qor_map::WriteError>(&written)) {
        // ASSERT cannot be used in a function that returns a string, so the failure is recorded by
        // hand and empty bytes are returned.
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<std::string>(written);
}

TEST_F(MapOpen, AQorMapBringsItsOwnLayerAndSavedPath) {
    openGame();
    struct Row {
        const char* name;
        std::string relative;
        std::string savedPath;  // "=" for the opened path
    };
    // A file outside the game folder is its own save target, so the opened path becomes the saved
    // one. Inside the game folder the saved path stays empty, as it does for a .map.
    const Row rows[] = {
        {"outside the game", "Mine/Own.qormap", "="},
        {"upper-case extension", "Mine/Upper.QORMAP", "="},
        {"inside the game folder", "Game/Maps/Own/Own.qormap", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.write(row.relative, qorMapBytes()).string();
        ASSERT_EQ(openMap(path), "");
        StoreFile store(storePath);
        ASSERT_EQ(store.text("SELECT state FROM map"), "ready") << store.text("SELECT message FROM map");
        EXPECT_EQ(store.text("SELECT saved_path FROM map"), row.savedPath == "=" ? path : row.savedPath);
        // The scale of 3.0 comes from the map.ini text inside the .qormap; no side files lie in
        // the folder.
        EXPECT_EQ(store.text("SELECT scale FROM map_objects WHERE id = 1"), "3.0");
        EXPECT_EQ(store.text("SELECT label || '=' || text FROM map_strings"), "MAP:Own=Own name");
        EXPECT_EQ(core->mapSideFiles().readme, std::optional<std::string>("read me"));
        EXPECT_TRUE(core->mapLayer().hasIni);
    }
}

TEST_F(MapOpen, ABrokenQorMapIsRefusedWithItsReason) {
    openGame();
    struct Row {
        const char* name;
        std::string relative;
        std::string bytes;
        std::string message;  // the start of the map row's message
    };
    // The bytes of a .qormap that opens; two of the rows below spoil them by a wrong extension or
    // by cutting them in half.
    const std::string good = qorMapBytes();
    const Row rows[] = {
        {"a .qormap named .map goes to the map parser", "Renamed/Renamed.map", good, ""},
        {"cut short", "Cut/Cut.qormap", good.substr(0, good.size() / 2),
         "not an QOR map this editor reads: "},
        {"a trigger row that does not parse", "Triggers/Triggers.qormap",
         qorMapBytes({{0, "start", "", true, true, "this is no trigger"}}),
         "the triggers of this QOR map cannot be read: "},
        // Each row reads on its own, but the set has no text that reads back
        // as it: opened, its triggers would be lost without a word.
        {"rows that are no one trigger text", "Unwritable/Unwritable.qormap",
         qorMapBytes({}, {{0, "two words", "integer", "0"}}),
         "the triggers of this QOR map cannot be read: the trigger set cannot be written as text: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Within the loop this name means the path of a map that opens, no longer the bytes from
        // above. Opening it each round makes sure a map is held when the bad file comes.
        const std::string good = writeMap("Maps/Good/Good.map", qor_test::sampleMapSpec());
        ASSERT_EQ(openMap(good), "");
        ASSERT_NE(core->document(), nullptr);
        const std::string path = dir.write(row.relative, row.bytes).string();
        StoreFile store(storePath);
        const int64_t objects = store.number("SELECT count(*) FROM map_objects");
        ASSERT_EQ(openMap(path), "");
        // The map held stays; the note says why the file did not open.
        EXPECT_EQ(store.text("SELECT state || '|' || path FROM map"), "ready|" + good);
        const std::string note = store.text("SELECT note FROM map_editor");
        const std::string said = "map.open: " + path + ": " + row.message;
        // The note must be longer than the expected start, so a reason has to follow even where
        // the row fixes none.
        EXPECT_GT(note.size(), said.size()) << note;
        EXPECT_EQ(note.substr(0, said.size()), said) << note;
        EXPECT_NE(core->document(), nullptr);
        EXPECT_EQ(store.number("SELECT count(*) FROM map_objects"), objects);
    }
}

// Runs where a folder with real game files is present and is skipped elsewhere. The game data
// still comes from the small fixture folder.
TEST_F(MapOpen, RealMapsOpen) {
    const std::filesystem::path real = qor_test::realDataDir();
    if (real.empty()) {
        GTEST_SKIP() << "no real game files (../shared/realdata)";
    }
    openGame();
    std::vector<std::filesystem::path> maps;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(real / "maps")) {
        if (entry.is_regular_file() && entry.path().extension() == ".map") {
            maps.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order, so sorting makes the sequence of opens the same on
    // each run.
    std::sort(maps.begin(), maps.end());
    ASSERT_GE(maps.size(), 5u);
    for (const std::filesystem::path& path : maps) {
        SCOPED_TRACE(path.string());
        openMap(path.string());
        StoreFile store(storePath);
        if (std::filesystem::file_size(path) == 0) {
            // An empty file is no map: a clear error, and nothing stays open.
            EXPECT_EQ(store.text("SELECT state FROM map"), "error");
            EXPECT_NE(store.text("SELECT message FROM map"), "");
            EXPECT_EQ(core->document(), nullptr);
            continue;
        }
        ASSERT_EQ(store.text("SELECT state FROM map"), "ready") << store.text("SELECT message FROM map");
        EXPECT_GT(store.number("SELECT count(*) FROM map_objects"), 0);
        // The number in the map row and the published rows are written separately and must agree.
        EXPECT_EQ(store.number("SELECT object_count FROM map"),
                  store.number("SELECT count(*) FROM map_objects"));
        EXPECT_GT(store.number("SELECT count(*) FROM map_terrain"), 0);
        EXPECT_GT(store.number("SELECT count(*) FROM map_script_players"), 0);
        // Without a document the expected number is -1, which no count can equal, so the check
        // fails instead of reading through a null pointer.
        EXPECT_EQ(store.number("SELECT count(*) FROM map_players"),
                  core->document() == nullptr
                      ? -1
                      : static_cast<int64_t>(
                            display::mapPlayers(core->document()->file, core->document()->startPositions())
                                .size()));
    }
}

}  // namespace
