// "map.save" and "map.save_as" through the editor core, and the preview
// picture every saved map carries.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "core/editor/editor_core.h"
#include "core/editor/map_preview.h"
#include "core/mapfile/map_folder_conversion.h"
#include "core/mapfile/qormap/qor_map_reader.h"
#include "core/mapfile/qormap/qor_map_writer.h"
#include "core/qsl/catalogue.h"
#include "core/triggers/map_triggers.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/settle_core.h"
#include "fixtures/temp_dir.h"
#include "fixtures/w3d_builder.h"

namespace {

using namespace qor_editor;

// A read-only connection of the test's own to the store's file, so a test sees what the core has
// written there and not what it holds in memory. Copying is ruled out because the destructor
// closes the handle, and two owners would close it twice.
class StoreFile {
public:
    explicit StoreFile(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~StoreFile() { sqlite3_close(db_); }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Gives the first column of the first row as text. A failed statement, an empty result and a
    // NULL each come back as their own marker, so a failing comparison shows which of them
    // happened.
    std::string text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            return std::string("<sql error: ") + sqlite3_errmsg(db_) + ">";
        }
        std::string out = "<none>";
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            // SQLite owns this text and frees it with the statement, so it is copied into out
            // before the finalize.
            const unsigned char* value = sqlite3_column_text(stmt, 0);
            out = value ? reinterpret_cast<const char*>(value) : "<null>";
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

std::string readBytes(const std::filesystem::path& path) { return qor_test::readFile(path); }

// Fails the test but still returns, with empty content, because ASSERT cannot be used in a
// function that returns a value. The caller's own checks then run on the empty content.
qor_map::MapContent readQorMapFile(const std::filesystem::path& path) {
    auto read = qor_map::QorMapReader().read(readBytes(path), qor_map::ReadLimits{});
    if (auto* error = std::get_if<qor_map::ReadError>(&read)) {
        ADD_FAILURE() << path << " does not read back: " << error->message;
        return {};
    }
    return std::get<qor_map::MapContent>(std::move(read));
}

// The first row of that name, or nullptr. The pointer leads into the content passed in, so it
// holds only while that content lives and its rows stay as they are.
const qor_map::MapFileRow* fileRow(const qor_map::MapContent& content, const std::string& name) {
    for (const qor_map::MapFileRow& row : content.mapFiles) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

// Holds a save's file write until the test lets it go: at most a few seconds,
// so a save that waits for its write within its update shows up as a slow
// update instead of a hang.
struct WriteGate {
    // Guards the three flags below, which the test's thread and the writing thread share.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    // Set by the writer when it stopped waiting before release() was called. A test that reads it
    // as true knows that its checks did not run against a held write.
    bool timedOut = false;

    // Waits until the write has begun, at most five seconds. The flag is looked at before any
    // sleeping, so a writer that entered earlier is not missed.
    bool waitEntered() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return entered; });
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// The lambda keeps its own share of the gate, so the gate lives as long as the core holds this
// writer, even after the test's variable is gone.
MapFileWriter heldWriter(const std::shared_ptr<WriteGate>& gate) {
    return [gate](const qor_map::MapContent& content, const std::filesystem::path& path) {
        {
            // The lock ends with this block, before the real write starts. While wait_for sleeps
            // the mutex is free, which lets waitEntered() and release() take it.
            std::unique_lock lock(gate->mutex);
            gate->entered = true;
            gate->changed.notify_all();
            // wait_for returns the predicate's last value: true once released, false if three
            // seconds pass first. In both cases the file is written afterwards, so a save is
            // delayed but not lost.
            gate->timedOut = !gate->changed.wait_for(lock, std::chrono::seconds(3), [&] { return gate->released; });
        }
        return defaultMapFileWriter()(content, path);
    };
}

// The sample map has one start position, so the saves of it end with this text and a note of the
// kind "warning". openSample(true) adds the second start and the note becomes a plain "info".
constexpr const char* kStartWarning =
    "Warning: 1 start position (the waypoints Player_1_Start, Player_2_Start...): with fewer than two the map "
    "is not in the game's skirmish and multiplayer lists";

class MapSave : public ::testing::Test {
protected:
    // The game folder has to be complete before game.open reads it. AmericaTankCrusader and the
    // road TwoLane are named by commands in the tests below, so they must stay in these files.
    void SetUp() override {
        storePath = (dir / "editor.sqlite").string();
        core = std::make_unique<EditorCore>(storePath);
        qor_test::GameFolderBuilder game(dir / "Game");
        for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
            game.loose(file.path, file.bytes);
        }
        qor_test::IniWriter ini;
        ini.object({.name = "AmericaTankCrusader", .model = "TANK"});
        ini.object({.name = "TreePine01", .model = "SOLDIER"});
        game.loose("Data/INI/Object/Test.ini", ini.text());
        qor_test::IniWriter roads;
        roads.road("TwoLane");
        game.loose("Data/INI/Roads.ini", roads.text());
        ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
        settle();
    }

    // send() takes a line and leaves work queued, so a command's result is in the store only after
    // the core has been updated until it is idle. Tests that look at the time in between call
    // update() themselves.
    void settle() { qor_test::settleCore(*core); }

    // Opens a game map from outside the game folder; the fixture has one
    // start position unless asked for two.
    std::string openSample(bool twoStarts = false) {
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        if (twoStarts) {
            for (MapObject& object : spec.objects) {
                for (DictValue& value : object.properties) {
                    // Renaming "Waypoint 2" in place turns it into the second start position
                    // without adding an object, so object ids used by the tests stay the same.
                    if (value.name == "waypointName" && value.text() == "Waypoint 2") {
                        value = DictValue{"waypointName", AsciiText{"Player_2_Start"}};
                    }
                }
            }
        }
        const std::string path = dir.write("Work/Sample/Sample.map", qor_test::buildMap(spec)).string();
        EXPECT_EQ(core->send("map.open\t" + path), "");
        settle();
        StoreFile store(storePath);
        EXPECT_EQ(store.text("SELECT state FROM map"), "ready") << store.text("SELECT message FROM map");
        return path;
    }

    // Kind and text joined by a colon. With no note both are empty and the result is ": ", and an
    // error whose own text starts with "error: " reads "error: error: ...".
    std::string note() {
        StoreFile store(storePath);
        return store.text("SELECT note_kind || ': ' || note FROM map_editor");
    }
    std::string mapColumn(const std::string& column) {
        StoreFile store(storePath);
        return store.text("SELECT " + column + " FROM map");
    }

    // Members go in reverse order, so the core ends first, while its store and the folder around
    // it still exist.
    qor_test::TempDir dir;
    std::string storePath;
    std::unique_ptr<EditorCore> core;
};

TEST_F(MapSave, EditedMapSavedToAPathReadsBackAsTheDocument) {
    openSample();
    ASSERT_EQ(core->send("map.place\tAmericaTankCrusader\t30\t40\t0\tteamPlyrUSA"), "");
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    settle();
    ASSERT_EQ(mapColumn("edited"), "1");
    // Taken before the save, so the file is compared with the document as it was when the command
    // was sent.
    const std::string expectedMap = core->document()->save();

    // The folder Out does not exist yet; the save has to make it.
    const std::string target = (dir / "Out" / "Edited.qormap").string();
    ASSERT_EQ(core->send("map.save\t" + target), "");
    settle();

    EXPECT_EQ(note(), std::string("warning: Saved ") + target + ". " + kStartWarning);
    EXPECT_EQ(mapColumn("saved_path"), target);
    EXPECT_EQ(mapColumn("save_conflict"), "");
    EXPECT_EQ(mapColumn("edited"), "0");
    EXPECT_EQ(mapColumn("edit_message"), std::string("Saved ") + target + ". " + kStartWarning);
    // Saving leaves the document's undo history alone.
    EXPECT_EQ(mapColumn("undo_count"), "2");

    const qor_map::MapContent content = readQorMapFile(target);
    EXPECT_EQ(std::string(content.chunks.bytes.begin(), content.chunks.bytes.end()), expectedMap);
    EXPECT_EQ(content.info.game, 1);
    const qor_map::MapFileRow* preview = fileRow(content, "preview.tga");
    ASSERT_NE(preview, nullptr);
    // 512 by 512 pixels of 4 bytes are 1048576; the 18 bytes of the header and the 26 of the
    // footer make 1048620.
    EXPECT_EQ(preview->bytes.size(), 1048620u);
    // No temporary file stays beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Out"), std::filesystem::directory_iterator()), 1);

    // An edit after the save makes the map edited again.
    ASSERT_EQ(core->send("map.move\t1\t7\t8"), "");
    settle();
    EXPECT_EQ(mapColumn("edited"), "1");

    // The saved file opens as this editor's own map, keeping its path.
    ASSERT_EQ(core->send("map.open\t" + target), "");
    settle();
    EXPECT_EQ(mapColumn("state"), "ready") << mapColumn("message");
    EXPECT_EQ(mapColumn("saved_path"), target);
    EXPECT_EQ(core->document()->save(), expectedMap);
}

TEST_F(MapSave, AQorMapKeepsItsLayerSideFilesAndTriggersButNotItsPicture) {
    const std::string map = qor_test::buildMap(qor_test::sampleMapSpec());
    qor_map::EaMapSources sources;
    sources.map = map;
    sources.mapIni = "Object AmericaTankCrusader\n  Scale = 3.0\nEnd\n";
    sources.soloIni = "[solo]\n";
    sources.mapStr = "MAP:Own\n\"Own name\"\nEND\n";
    // These bytes are no picture. The size check at the end shows that the save drew a new preview
    // instead of carrying the old row over.
    sources.preview = "an old picture";
    sources.readme = "read me";
    sources.assetUsage = "assets";
    qor_map::MapContent original = qor_map::EaMapConverter().convert(sources);
    // The triggers are compiled from text and written into the content by the same class the
    // editor uses, so the source file has a category, a variable and a trigger to keep.
    MapTriggers triggers(qsl::builtInFunctionTable());
    ASSERT_EQ(triggers.load("qsl 1\n\ncategory \"Base\"\n\nvariable integer v = 0\n\n"
                            "trigger \"Start\" category \"Base\" {\n  events {\n    map.init()\n  }\n"
                            "  actions {\n    message.all(\"Hello\")\n  }\n}\n"),
              "");
    triggers.writeContent(original);
    // Without this, the comparison of the triggers after the save could pass on two empty lists.
    ASSERT_FALSE(original.triggers.empty());
    auto bytes = qor_map::QorMapWriter().write(original);
    ASSERT_TRUE(std::holds_alternative<std::string>(bytes));
    const std::string source = dir.write("Mine/Own.qormap", std::get<std::string>(bytes)).string();
    ASSERT_EQ(core->send("map.open\t" + source), "");
    settle();
    ASSERT_EQ(mapColumn("state"), "ready") << mapColumn("message");

    const std::string target = (dir / "Copy.qormap").string();
    ASSERT_EQ(core->send("map.save\t" + target), "");
    settle();
    ASSERT_EQ(mapColumn("saved_path"), target) << note();
    const qor_map::MapContent saved = readQorMapFile(target);
    EXPECT_EQ(saved.mapIni, original.mapIni);
    EXPECT_EQ(saved.mapStrings, original.mapStrings);
    EXPECT_EQ(saved.triggerCategories, original.triggerCategories);
    EXPECT_EQ(saved.triggerVariables, original.triggerVariables);
    EXPECT_EQ(saved.triggers, original.triggers);
    // Each of these side files has to come through byte for byte; only the preview is made anew.
    for (const char* name : {"readme.txt", "assetusage.txt"}) {
        SCOPED_TRACE(name);
        const qor_map::MapFileRow* before = fileRow(original, name);
        const qor_map::MapFileRow* after = fileRow(saved, name);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->bytes, before->bytes);
    }
    const qor_map::MapFileRow* preview = fileRow(saved, "preview.tga");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->bytes.size(), 1048620u);
}

// The layer row follows the save too: an edited map.str counts as saved.
TEST_F(MapSave, ALayerEditCountsAsSavedInTheLayerRow) {
    openSample();
    ASSERT_EQ(core->send("map.str.set\tMAP:Own\tOwn name"), "");
    settle();
    // This connection stays open during the save. text() has finalized its statement by then, so
    // no read is left open that could stand in the way of the core's writing.
    StoreFile before(storePath);
    ASSERT_EQ(before.text("SELECT edited FROM layer"), "1") << note();

    const std::string target = (dir / "Layer.qormap").string();
    ASSERT_EQ(core->send("map.save\t" + target), "");
    settle();
    StoreFile after(storePath);
    // The layer and the map each have an edited flag of their own, and one save has to clear both.
    EXPECT_EQ(after.text("SELECT edited FROM layer"), "0") << note();
    EXPECT_EQ(after.text("SELECT edited FROM map"), "0");
}

TEST_F(MapSave, TwoStartPositionsSaveWithAnInfoNote) {
    openSample(true);
    const std::string target = (dir / "Two.qormap").string();
    ASSERT_EQ(core->send("map.save\t" + target), "");
    settle();
    EXPECT_EQ(note(), "info: Saved " + target);
}

TEST_F(MapSave, RefusalsBeforeAnythingIsQueued) {
    struct Case {
        const char* name;
        bool withMap;
        bool withUserMaps;
        std::string line;
        std::string reply;
        std::string note;  // empty: the note is left as it was
    };
    // The rows without a map must come first, because a map opened for a later row stays open for
    // the rest. Each refusal has a reply word for the caller, and all but the first also leave a
    // note for the user.
    const Case cases[] = {
        {"save without a map", false, true, "map.save\tX.qormap", "error:no_map", ""},
        {"save as without a map", false, true, "map.save_as\tHills", "error:no_map", "error: No map is open"},
        {"save as without user maps", true, false, "map.save_as\tHills", "error:no_user_maps",
         "error: No user Maps folder to save into (maps.user)"},
        {"save as with a slash", true, true, "map.save_as\ta/b", "error:bad_argument",
         "error: A map name cannot have / \\ or : in it"},
        {"save as with only dots", true, true, "map.save_as\t..", "error:missing_argument",
         "error: Type a name for the map"},
        {"save as with a bad flag", true, true, "map.save_as\tHills\tforce", "error:bad_argument",
         "error: map.save_as: the second argument is \"replace\" or nothing"},
        {"save to a game map name", true, true, "map.save\tX.map", "error:bad_argument",
         "error: map.save writes an QOR map: the file name ends in .qormap (an EA .map is only opened, never "
         "written)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened once, at the first row that needs it; the rows before it run with no document at
        // all.
        if (c.withMap && core->document() == nullptr) {
            openSample();
        }
        // An empty argument takes the user Maps folder away again, which the row without user maps
        // needs.
        ASSERT_EQ(core->send(std::string("maps.user\t") + (c.withUserMaps ? (dir / "User").string() : "")), "");
        settle();
        const std::string before = note();
        EXPECT_EQ(core->send(c.line), c.reply);
        // The refusal comes from send() itself, before any job is queued, so reply and note can be
        // checked without settling.
        EXPECT_EQ(core->pendingJobCount(), 0u);
        EXPECT_EQ(note(), c.note.empty() ? before : c.note);
        // Naming the folder with maps.user does not create it, and neither does a refused save.
        EXPECT_FALSE(std::filesystem::exists(dir / "User"));
    }
}

// A NUL byte in an argument would cut the path or name at it once it reaches
// the file system: the line is refused whole, through the core and through
// the agent, and nothing is written or opened.
TEST_F(MapSave, AnArgumentHoldingANulByteIsRefusedBeforeAnythingRuns) {
    using namespace std::string_literals;
    const std::string mapPath = openSample();
    ASSERT_EQ(core->send("maps.user\t" + (dir / "User").string()), "");
    settle();
    ASSERT_EQ(core->send("agent.start\t0"), "");
    const std::string work = (dir / "Work").string();
    const std::string message = "An argument holds a NUL byte: a command's arguments are text";
    // The s suffix makes std::string literals that keep the bytes after the NUL; a plain literal
    // would end there and the test would send an ordinary path. In "\0evil" the escape stops at
    // the e, which is no octal digit. The second line has its NUL at the very end, where nothing
    // follows it.
    const std::string lines[] = {
        "map.save\t" + work + "/nul\0evil.qormap"s,
        "map.save\t" + work + "/Hills.qormap\0"s,
        "map.open\t" + mapPath + "\0evil.qormap"s,
        "map.save_as\tnul\0evil"s,
    };
    for (const std::string& line : lines) {
        // The trace is cut at the NUL so that it prints as readable text.
        SCOPED_TRACE(line.substr(0, line.find('\0')));
        EXPECT_EQ(core->send(line), "error:bad_argument");
        EXPECT_EQ(core->pendingJobCount(), 0u);
        EXPECT_EQ(note(), "error: " + message);
        settle();

        agent_test::Client client(core->agentPort());
        // Content-Length comes from size(), which counts the NUL and what follows it, so the agent
        // gets the same bytes that send() got above.
        client.send("POST /command?wait=none HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
                    std::to_string(line.size()) + "\r\n\r\n" + line);
        // The core is updated from this thread during the exchange, because the answer depends on
        // its update running while the client waits.
        auto response = agent_test::exchange(
            client, [&] { core->update(); }, 200);
        ASSERT_TRUE(response);
        // rfind with position 0 finds the text at the very start or not at all, so 0 means "begins
        // with".
        EXPECT_EQ(response->rfind("HTTP/1.1 400", 0), 0u) << *response;
        const auto body = qor_editor::agent::json::parse(agent_test::responseBody(*response));
        EXPECT_EQ(body.value("error", ""), "error:bad_argument") << body.dump();
        EXPECT_EQ(body.value("note", ""), message) << body.dump();
        EXPECT_EQ(core->pendingJobCount(), 0u);
        settle();

        // Collects each file that is not a .map. The one the sample was opened from is expected;
        // anything else came from a refused line, perhaps under a name cut at the NUL.
        std::vector<std::string> written;
        for (const char* folder : {"Work", "User"}) {
            if (std::filesystem::exists(dir / folder)) {
                for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / folder)) {
                    if (entry.is_regular_file() && entry.path().extension() != ".map") {
                        written.push_back(entry.path().string());
                    }
                }
            }
        }
        // The message is built only when the check fails, and then there is a first element to
        // print.
        EXPECT_TRUE(written.empty()) << written.front();
        EXPECT_EQ(mapColumn("path"), mapPath);
        EXPECT_EQ(mapColumn("state"), "ready");
    }
}

TEST_F(MapSave, SaveRightAfterOpenWaitsForTheOpen) {
    const std::string path = dir.write("Work/Early/Early.map", qor_test::buildMap(qor_test::sampleMapSpec())).string();
    // No settle between the two commands: the save is accepted while the map is still loading and
    // has to run after the open.
    ASSERT_EQ(core->send("map.open\t" + path), "");
    const std::string target = (dir / "Early.qormap").string();
    ASSERT_EQ(core->send("map.save\t" + target), "");
    settle();
    EXPECT_TRUE(std::filesystem::is_regular_file(target));
    EXPECT_EQ(mapColumn("saved_path"), target);

    // An open that fails keeps the map held: the save behind it writes that one.
    const std::string kept = (dir / "Kept.qormap").string();
    // Both lines are accepted, since a missing file shows up only when the open runs. The path
    // column still names Early.map afterwards, and the save goes to its new target.
    ASSERT_EQ(core->send("map.open\t" + (dir / "nothing.map").string()), "");
    ASSERT_EQ(core->send("map.save\t" + kept), "");
    settle();
    EXPECT_TRUE(std::filesystem::is_regular_file(kept));
    EXPECT_EQ(mapColumn("path") + "|" + mapColumn("saved_path"), path + "|" + kept);

    // With no map held, it has nothing to write.
    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    settle();
    const std::string missing = (dir / "Missing.qormap").string();
    ASSERT_EQ(core->send("map.open\t" + (dir / "nothing.map").string()), "");
    ASSERT_EQ(core->send("map.save\t" + missing), "");
    settle();
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(MapSave, SaveAsByNameConflictsUntilReplaced) {
    openSample();
    const std::filesystem::path user = dir / "User" / "Maps";
    ASSERT_EQ(core->send("maps.user\t" + user.string()), "");
    settle();
    // save_as puts the map in a folder of its own name: Hills becomes Hills/Hills.qormap below the
    // user Maps folder.
    const std::string target = (user / "Hills" / "Hills.qormap").string();
    dir.write("User/Maps/Hills/Hills.qormap", "someone else's map");
    // The text brings its own "error: ", and note() puts the kind in front of it, so the whole
    // note starts with the word twice, while edit_message has it once.
    const std::string conflict =
        "error: Hills already exists in the Maps folder; save again to replace it";

    ASSERT_EQ(core->send("map.save_as\tHills"), "");
    settle();
    EXPECT_EQ(note(), "error: " + conflict);
    // Holds the path that a replace would overwrite; it is emptied again by the save that
    // succeeds.
    EXPECT_EQ(mapColumn("save_conflict"), target);
    EXPECT_EQ(mapColumn("edit_message"), conflict);
    // The map came from a .map file and has not been saved, so a refused save must not give it a
    // path.
    EXPECT_EQ(mapColumn("saved_path"), "");
    EXPECT_EQ(readBytes(target), "someone else's map");

    // The second argument is what allows the overwrite; until then the other file has kept its
    // bytes.
    ASSERT_EQ(core->send("map.save_as\tHills\treplace"), "");
    settle();
    EXPECT_EQ(note(), "warning: Saved " + target + ". " + kStartWarning);
    EXPECT_EQ(mapColumn("save_conflict"), "");
    EXPECT_EQ(mapColumn("saved_path"), target);
    EXPECT_FALSE(readQorMapFile(target).chunks.bytes.empty());
    // The Maps folder was listed again with the new map in it.
    {
        StoreFile store(storePath);
        EXPECT_NE(store.text("SELECT count(*) FROM maps"), "0");
    }

    // Its own saved file never conflicts.
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    ASSERT_EQ(core->send("map.save_as\tHills"), "");
    settle();
    EXPECT_EQ(note(), "warning: Saved " + target + ". " + kStartWarning);
    EXPECT_EQ(mapColumn("edited"), "0");

    // A folder at the target counts as existing too.
    std::filesystem::create_directories(user / "Dune" / "Dune.qormap");
    ASSERT_EQ(core->send("map.save_as\tDune"), "");
    settle();
    EXPECT_EQ(note(), "error: error: Dune already exists in the Maps folder; save again to replace it");
    EXPECT_EQ(mapColumn("save_conflict"), (user / "Dune" / "Dune.qormap").string());
    // The conflict over Dune leaves the map tied to Hills, its last good save.
    EXPECT_EQ(mapColumn("saved_path"), target);
    EXPECT_TRUE(std::filesystem::is_directory(user / "Dune" / "Dune.qormap"));
}

TEST_F(MapSave, FailedWritesKeepTheOldFileAndTheSavedState) {
    openSample();
    const std::string good = (dir / "Good.qormap").string();
    ASSERT_EQ(core->send("map.save\t" + good), "");
    settle();
    ASSERT_EQ(mapColumn("saved_path"), good);
    // An edit after a good save gives both columns a value that a failed save could spoil:
    // saved_path must stay on Good.qormap and edited must stay 1.
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    settle();
    ASSERT_EQ(mapColumn("edited"), "1");

    // Three obstacles on disk: a file where a folder is needed, a folder with something in it
    // where the file should go, and an old file in a folder that is locked during each save.
    dir.write("Plain.txt", "a file, not a folder");
    std::filesystem::create_directories(dir / "Taken.qormap" / "inside");
    dir.write("Locked/Old.qormap", "old bytes");
    struct Case {
        const char* name;
        std::string target;
        std::string notePrefix;
        bool needsNonRoot;
    };
    // The first three are turned down by the file system, the last by the editor itself, which
    // does not save into the game folder.
    const Case cases[] = {
        {"below a file", (dir / "Plain.txt" / "X.qormap").string(), "error: error: cannot write ", false},
        {"over a folder", (dir / "Taken.qormap").string(), "error: error: cannot write ", false},
        {"read-only folder", (dir / "Locked" / "Old.qormap").string(), "error: error: cannot write ", true},
        {"inside the game", (dir / "Game" / "Maps" / "Mine.qormap").string(),
         "error: error: not saved, " + (dir / "Game" / "Maps" / "Mine.qormap").string() +
             " is inside the game folder",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && geteuid() == 0) {
            continue;  // root writes into read-only folders
        }
        ::chmod((dir / "Locked").c_str(), 0555);
        ASSERT_EQ(core->send("map.save\t" + c.target), "");
        settle();
        ::chmod((dir / "Locked").c_str(), 0755);
        // Compared up to the prefix only, as the path and the system's reason follow it. The
        // folder has its write permission back by now.
        EXPECT_EQ(note().rfind(c.notePrefix, 0), 0u) << note();
        EXPECT_EQ(mapColumn("saved_path"), good);
        EXPECT_EQ(mapColumn("edited"), "1");
        EXPECT_EQ(mapColumn("save_conflict"), "");
    }
    EXPECT_EQ(readBytes(dir / "Plain.txt"), "a file, not a folder");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Taken.qormap" / "inside"));
    EXPECT_EQ(readBytes(dir / "Locked" / "Old.qormap"), "old bytes");
    EXPECT_FALSE(std::filesystem::exists(dir / "Game" / "Maps" / "Mine.qormap"));
    // The name of the temporary beside this target; a write that cannot take the target's place
    // has to remove it again.
    EXPECT_FALSE(std::filesystem::exists(dir / "Taken.qormap.saving"));
    EXPECT_FALSE(readQorMapFile(good).chunks.bytes.empty());
}

// A save that fails tells nothing about whether the map differs from its
// file: an unedited map stays unedited and an edited one edited.
TEST_F(MapSave, AFailedSaveLeavesEditedAsItWas) {
    dir.write("Plain.txt", "a file, not a folder");
    std::filesystem::create_directories(dir / "Taken.qormap" / "inside");
    struct State {
        const char* name;
        std::vector<std::string> lines;  // sent after the open, each settled
        const char* edited;
    };
    // Two states with edited 0 and two with 1, each reached with and without a save, so a failed
    // save that set the flag to a fixed value would be caught in one of them.
    const State states[] = {
        {"just opened", {}, "0"},
        {"edited", {"map.move\t1\t5\t6"}, "1"},
        {"saved", {"map.move\t1\t5\t6", "map.save\t" + (dir / "Good.qormap").string()}, "0"},
        {"edited after its save", {"map.save\t" + (dir / "Good.qormap").string(), "map.move\t1\t5\t6"}, "1"},
    };
    const std::string targets[] = {(dir / "Plain.txt" / "X.qormap").string(), (dir / "Taken.qormap").string()};
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        // Writes and opens the sample again, so no state inherits edits or a saved path from the
        // one before.
        openSample();
        for (const std::string& line : state.lines) {
            ASSERT_EQ(core->send(line), "");
            settle();
        }
        ASSERT_EQ(mapColumn("edited"), state.edited);
        // The second failure follows straight on the first and must find the flag still as the
        // state left it.
        for (const std::string& target : targets) {
            SCOPED_TRACE(target);
            ASSERT_EQ(core->send("map.save\t" + target), "");
            settle();
            EXPECT_EQ(note().rfind("error: error: cannot write ", 0), 0u) << note();
            EXPECT_EQ(mapColumn("edited"), state.edited);
        }
    }
}

// Unedited means as the map was last opened or saved: undoing back to that
// state reads unedited, and redoing reads edited again, for an object's step
// and for a layer's alike.
TEST_F(MapSave, UndoingBackToTheOpenedOrSavedStateReadsUnedited) {
    struct Case {
        const char* name;
        bool saveFirst;
        std::string edit;
    };
    const Case cases[] = {
        {"opened, an object moved", false, "map.move\t1\t5\t6"},
        {"opened, a map.str entry set", false, "map.str.set\tMAP:Own\tOwn name"},
        {"saved, an object moved", true, "map.move\t1\t7\t8"},
        {"saved, a map.str entry set", true, "map.str.set\tMAP:Own\tOwn name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSample();
        // The saved state is made to differ from the opened one: object 1 is moved to 5,6 and
        // saved there. The undo later has to stop at that state, with one step still on the
        // history, and read unedited. Comparing with an empty history would fail here.
        if (c.saveFirst) {
            ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
            ASSERT_EQ(core->send("map.save\t" + (dir / "Undo.qormap").string()), "");
            settle();
            ASSERT_EQ(mapColumn("saved_path"), (dir / "Undo.qormap").string()) << note();
        }
        ASSERT_EQ(mapColumn("edited"), "0");
        ASSERT_EQ(core->send(c.edit), "");
        settle();
        EXPECT_EQ(mapColumn("edited"), "1");
        // After a save the count goes from 1 to 2 with the edit and back to 1 with the undo. Its
        // change proves the undo did something; otherwise the edited check would say nothing about
        // it.
        const std::string undoCount = mapColumn("undo_count");
        ASSERT_EQ(core->send("map.undo"), "");
        settle();
        ASSERT_NE(mapColumn("undo_count"), undoCount) << "nothing was undone";
        EXPECT_EQ(mapColumn("edited"), "0");
        EXPECT_EQ(StoreFile(storePath).text("SELECT edited FROM layer"), "0");
        ASSERT_EQ(core->send("map.redo"), "");
        settle();
        EXPECT_EQ(mapColumn("edited"), "1");
    }
}

// A map name's folder and file are checked before anything is made; a save
// into folders it made that then fails takes them away again, and leaves a
// folder that was there before.
TEST_F(MapSave, ASaveThatFailsLeavesNoFolderItMade) {
    openSample();
    const std::filesystem::path user = dir / "User";
    std::filesystem::create_directories(user);
    ASSERT_EQ(core->send("maps.user\t" + user.string()), "");
    settle();
    // The suffix .qormap has 7 bytes, so a name of 248 makes a file name of 255, the usual limit
    // of a file system, and 249 would make 256. The check is made by send(), so no folder is
    // created for it.
    EXPECT_EQ(core->send("map.save_as\t" + std::string(249, 'n')), "error:bad_argument");
    EXPECT_EQ(core->pendingJobCount(), 0u);
    EXPECT_EQ(note(),
              "error: map.save_as: a map name is at most 248 bytes (the map's folder and its file, the name and "
              ".qormap, are named after it)");
    EXPECT_TRUE(std::filesystem::is_empty(user));

    // A file name too long for the folder: the folders on the way are new.
    const std::string tooLong = std::string(250, 'f') + ".qormap";
    ASSERT_EQ(core->send("map.save\t" + (user / "New" / "Deeper" / tooLong).string()), "");
    settle();
    EXPECT_EQ(note().rfind("error: error: cannot write ", 0), 0u) << note();
    // New and Deeper are both gone, while User, which was there before the save, remains.
    EXPECT_TRUE(std::filesystem::is_empty(user));

    // The same failure in a folder that already existed: being empty is no reason to remove it.
    std::filesystem::create_directories(user / "Old");
    ASSERT_EQ(core->send("map.save\t" + (user / "Old" / tooLong).string()), "");
    settle();
    EXPECT_EQ(note().rfind("error: error: cannot write ", 0), 0u) << note();
    EXPECT_TRUE(std::filesystem::is_directory(user / "Old"));
}

// A note of an earlier map (its save and the save's warning, a road begun on
// it, an edit of its layer or triggers and their undo) is not news of the map
// that opens next, and the road begun there is not begun on it; a tool's hint
// still fits the next map.
TEST_F(MapSave, ANoteOfAnEarlierMapGoesWhenAnotherMapOpens) {
    const std::string target = (dir / "Noted.qormap").string();
    // Written outside the Sample folder so that the path column can tell the two maps apart once
    // this one is open.
    const std::string other = dir.write("Work/Other/Other.map", qor_test::buildMap(qor_test::sampleMapSpec())).string();
    const std::string hint = "info: Press and drag on the ground; the whole stroke is one undo step";
    const std::string copied = "Copied AmericaTankCrusader as MyTank (this map only)";
    // The open's own news of an edited map it drops.
    const std::string discarded = "warning: Discarded the unsaved edits of Sample";
    struct Case {
        const char* name;
        bool twoStarts;
        std::vector<std::string> lines;
        std::string noteBefore;  // after the lines
        std::string noteAfter;   // once the other map is open
    };
    // A note of ": " is no note at all. The layer and trigger edits leave Sample unedited no
    // longer, so the open reports what it discarded; the undone edit and the begun road leave
    // nothing to discard. Two rows save to the same target: map.save overwrites an existing file
    // without the conflict that save_as reports.
    const Case cases[] = {
        {"saved with a warning", false, {"map.save\t" + target},
         "warning: Saved " + target + ". " + kStartWarning, ": "},
        {"saved", true, {"map.save\t" + target}, "info: Saved " + target, ": "},
        {"a road begun", false, {"placement.road\tTwoLane", "map.click_right\t10\t10"},
         "info: Right-click where the road ends", ": "},
        {"a layer edit", false, {"mapobj.copy\tAmericaTankCrusader\tMyTank"}, "info: " + copied, discarded},
        {"a layer edit undone", false, {"mapobj.copy\tAmericaTankCrusader\tMyTank", "map.undo"},
         "info: Undone: " + copied, ": "},
        {"a trigger edit", false, {"triggers.add\t\tWin"}, "info: Added the trigger \"Win\"", discarded},
        {"a tool's hint", false, {"terrain.tool\traise"}, hint, hint},
        {"a tool's hint after a save", false, {"map.save\t" + target, "terrain.tool\traise"}, hint, hint},
        {"a tool's hint after a road begun",
         false,
         {"placement.road\tTwoLane", "map.click_right\t10\t10", "terrain.tool\traise"},
         hint,
         hint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSample(c.twoStarts);
        for (const std::string& line : c.lines) {
            ASSERT_EQ(core->send(line), "");
            settle();
        }
        // The note has to be there before the other map opens, or its absence afterwards would
        // prove nothing.
        ASSERT_EQ(note(), c.noteBefore);
        ASSERT_EQ(core->send("map.open\t" + other), "");
        settle();
        ASSERT_EQ(mapColumn("path"), other);
        EXPECT_EQ(note(), c.noteAfter);
        // A start left over from Sample would make the next right-click on the new map end a road
        // that was begun elsewhere.
        EXPECT_EQ(StoreFile(storePath).text("SELECT road_start FROM map_editor"), "0");
    }
}

// A map in the Maps folder that is the user's link to a file elsewhere: each
// save writes that file and the link stays, and the file the save wrote is
// the map's own, so the next save through the link is not taken for another
// program's change.
TEST_F(MapSave, SavesThroughALinkWriteTheLinkedFileAndKeepTheLink) {
    openSample();
    const std::filesystem::path user = dir / "User";
    ASSERT_EQ(core->send("maps.user\t" + user.string()), "");
    const std::filesystem::path real = dir / "Shared" / "Real.qormap";
    ASSERT_EQ(core->send("map.save\t" + real.string()), "");
    settle();
    ASSERT_EQ(mapColumn("saved_path"), real.string()) << note();
    // Narrower than the usual mode of a new file, so the check of the mode below notices a save
    // that puts a fresh file in place without copying the permissions.
    ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
    const std::filesystem::path link = user / "Hills" / "Hills.qormap";
    std::filesystem::create_directories(link.parent_path());
    // The link is relative to its own folder: from User/Hills two steps up lead to the test
    // folder, and from there to Shared/Real.qormap.
    std::filesystem::create_symlink("../../Shared/Real.qormap", link);
    ASSERT_EQ(core->send("map.open\t" + link.string()), "");
    settle();
    // The map keeps the path it was opened by, the link's, and not that of the file behind it.
    ASSERT_EQ(mapColumn("saved_path"), link.string()) << mapColumn("message");

    struct Step {
        const char* name;
        std::string command;
    };
    // The third step passes no "replace", so it succeeds only if the file as the step before wrote
    // it is known to be the map's own.
    const Step steps[] = {
        {"map.save over the link", "map.save\t" + link.string()},
        {"map.save over the link again", "map.save\t" + link.string()},
        {"map.save_as of its own name", "map.save_as\tHills"},
        {"map.save_as with replace", "map.save_as\tHills\treplace"},
    };
    // x is 5, 6, 7 and 8 in turn, so each step saves a different map and a save that wrote nothing
    // would leave the bytes of the step before.
    int64_t x = 5;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_EQ(core->send("map.move\t1\t" + std::to_string(x++) + "\t6"), "");
        settle();
        const std::string expectedMap = core->document()->save();
        ASSERT_EQ(core->send(step.command), "");
        settle();
        EXPECT_EQ(note(), "warning: Saved " + link.string() + ". " + kStartWarning);
        EXPECT_EQ(mapColumn("saved_path"), link.string());
        EXPECT_EQ(mapColumn("edited"), "0");
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link was replaced by a file";
        const qor_map::MapContent content = readQorMapFile(real);
        // A plain comparison inside EXPECT_TRUE, so a failure prints the sentence below and not
        // two whole maps.
        EXPECT_TRUE(std::string(content.chunks.bytes.begin(), content.chunks.bytes.end()) == expectedMap)
            << "the linked file does not hold the saved map";
        struct stat info {};
        ASSERT_EQ(::stat(real.c_str(), &info), 0);
        // The mask keeps the permission bits and drops the file type, which st_mode holds as well.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(real.parent_path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "a temporary was left beside the linked file";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(link.parent_path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "a file was left beside the link";
    }
}

// Root makes folders in a read-only folder, so this needs another user; the
// writer's own test runs the case as one.
TEST_F(MapSave, SaveAsIntoAMapsFolderThatCannotBeWrittenSaysWhy) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    openSample();
    const std::filesystem::path user = dir / "User";
    std::filesystem::create_directories(user);
    ASSERT_EQ(core->send("maps.user\t" + user.string()), "");
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    settle();
    // Read while the folder can still be written; the failed save has to leave the same value
    // behind.
    const std::string savedBefore = mapColumn("saved_path");
    ::chmod(user.c_str(), 0555);
    ASSERT_EQ(core->send("map.save_as\tHills"), "");
    settle();
    ::chmod(user.c_str(), 0755);
    const std::string target = (user / "Hills" / "Hills.qormap").string();
    // Here the system's reason is compared as well, since the user needs it to see what to change.
    EXPECT_EQ(note(), "error: error: cannot write " + target + ": Permission denied");
    EXPECT_EQ(mapColumn("saved_path"), savedBefore);
    EXPECT_EQ(mapColumn("edited"), "1");
    // The map's own folder could not be made, so nothing of the attempt is on disk.
    EXPECT_FALSE(std::filesystem::exists(user / "Hills"));
}

// The file is written beside the core's thread: the update that takes the
// content returns at once, later updates only look, and what was queued
// behind the save runs after it is published.
TEST_F(MapSave, AHeldWriteKeepsUpdatesShortAndTheEditsBehindItWaiting) {
    // Two start positions, so the note of a good save is "info: Saved ..." without the warning.
    openSample(true);
    dir.write("Plain.txt", "a file, not a folder");
    struct Case {
        const char* name;
        std::string target;
        bool written;
    };
    // Both cases run on one open map. The second starts from the redone edit of the first, so it
    // begins with edited at 1 and one step in the history, and has to keep both through the failed
    // write.
    const Case cases[] = {
        {"written", (dir / "Held" / "Held.qormap").string(), true},
        {"refused by the disk", (dir / "Plain.txt" / "X.qormap").string(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh gate for each case; the flags of the one before are already set and would let
        // the write through at once.
        auto gate = std::make_shared<WriteGate>();
        core->setMapFileWriter(heldWriter(gate));
        const std::string savedBefore = mapColumn("saved_path");
        const std::string editedBefore = mapColumn("edited");
        const std::string noteBefore = note();
        const int64_t undoBefore = std::stoll(mapColumn("undo_count"));
        const std::string expectedMap = core->document()->save();

        ASSERT_EQ(core->send("map.save\t" + c.target), "");
        // The gate holds the write for up to three seconds, so an update that waited for it would
        // go well past the one second allowed here.
        const auto start = std::chrono::steady_clock::now();
        core->update();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1))
            << "the update waited for the write";
        // From here on the write is known to be under way on its own thread and not merely queued.
        ASSERT_TRUE(gate->waitEntered());
        {
            std::lock_guard lock(gate->mutex);
            EXPECT_FALSE(gate->released);
        }

        // The x depends on the undo count, 11 in the first case and 12 in the second, so the
        // second move also changes the map.
        ASSERT_EQ(core->send("map.move\t1\t" + std::to_string(11 + undoBefore) + "\t12"), "");
        // Twenty updates while the write is held: none of them may publish the save or start the
        // move behind it.
        for (int i = 0; i < 20; ++i) {
            core->update();
        }
        EXPECT_GT(core->pendingJobCount(), 0u);
        EXPECT_EQ(mapColumn("saved_path"), savedBefore);
        EXPECT_EQ(mapColumn("edited"), editedBefore);
        EXPECT_EQ(std::stoll(mapColumn("undo_count")), undoBefore) << "the edit waits behind the save";
        EXPECT_EQ(note(), noteBefore);

        gate->release();
        // The save is published first, the edit still waiting behind it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Updates one at a time and stops at the first that changes the note, which is the one
        // that publishes the save. settle() would run the move as well, and the order of the two
        // could not be seen. The deadline ends the loop if the note does not change.
        while (note() == noteBefore && std::chrono::steady_clock::now() < deadline) {
            core->update();
        }
        // Read once the save is published, when the writer is through with the gate. False means
        // it was let go and did not give up by itself.
        EXPECT_FALSE(gate->timedOut);
        // Publishing the save adds no undo step, and the move is still waiting.
        EXPECT_EQ(std::stoll(mapColumn("undo_count")), undoBefore);
        EXPECT_GT(core->pendingJobCount(), 0u);
        if (c.written) {
            EXPECT_EQ(note(), "info: Saved " + c.target);
            EXPECT_EQ(mapColumn("saved_path"), c.target);
            EXPECT_EQ(mapColumn("edited"), "0");
            const qor_map::MapContent content = readQorMapFile(c.target);
            EXPECT_EQ(std::string(content.chunks.bytes.begin(), content.chunks.bytes.end()), expectedMap);
            EXPECT_NE(fileRow(content, "preview.tga"), nullptr);
        } else {
            EXPECT_EQ(note().rfind("error: error: cannot write ", 0), 0u) << note();
            EXPECT_EQ(mapColumn("saved_path"), savedBefore);
            EXPECT_EQ(mapColumn("edited"), editedBefore);
            EXPECT_EQ(readBytes(dir / "Plain.txt"), "a file, not a folder");
        }

        settle();
        // Now the move has run, and it counts as an edit made after the save although it was sent
        // during it.
        EXPECT_EQ(std::stoll(mapColumn("undo_count")), undoBefore + 1);
        EXPECT_EQ(mapColumn("edited"), "1");
        // Undoing the edit brings back the state the file was written from.
        ASSERT_EQ(core->send("map.undo"), "");
        settle();
        // With the file written, the undo returns to its content and reads unedited. After the
        // refused write the map still differs from the file of the first case, so it stays edited.
        EXPECT_EQ(mapColumn("edited"), c.written ? "0" : "1");
        ASSERT_EQ(core->send("map.redo"), "");
        settle();
    }
}

// A core that goes, or a map that replaces the saved one, never cuts a write
// short: the open waits behind the save, and the core's end waits for it.
TEST_F(MapSave, AWriteRunningWhenTheCoreGoesFinishesItsFile) {
    openSample();
    const std::string other = dir.write("Work/Other/Other.map", qor_test::buildMap(qor_test::sampleMapSpec())).string();
    // Slow enough that the write is still running when the core is destroyed below. The lambda
    // captures nothing, so it does not depend on anything of the test while the core is going.
    core->setMapFileWriter([](const qor_map::MapContent& content, const std::filesystem::path& path) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return defaultMapFileWriter()(content, path);
    });
    const std::string expectedMap = core->document()->save();
    const std::string target = (dir / "Late" / "Late.qormap").string();
    ASSERT_EQ(core->send("map.save\t" + target), "");
    // This update hands the content to the writer, so the map is on its way to disk before the
    // open is sent.
    core->update();
    ASSERT_EQ(core->send("map.open\t" + other), "");
    core->update();
    EXPECT_EQ(mapColumn("state"), "loading") << "the open waits for the write";
    // Returns after the write has ended, so the file can be read right away. The open that was
    // still waiting is dropped with the core.
    core.reset();

    const qor_map::MapContent content = readQorMapFile(target);
    EXPECT_EQ(std::string(content.chunks.bytes.begin(), content.chunks.bytes.end()), expectedMap);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Late"),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file stays";
}

TEST_F(MapSave, GameOfTheFileFollowsTheUserMapsFolder) {
    openSample();
    struct Case {
        const char* folder;
        int64_t game;
    };
    // The game number follows from the path of the user Maps folder; these folders do not exist on
    // disk. The first path gives 1 and the other two give 2.
    const Case cases[] = {
        {"Data/Command and Conquer Generals Zero Hour Data/Maps", 1},
        {"Data/Command and Conquer Generals Data/Maps", 2},
        {"Data/Generals/Maps", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ASSERT_EQ(core->send("maps.user\t" + (dir / c.folder).string()), "");
        const std::string target = (dir / "Games.qormap").string();
        // No settle after maps.user: the save has to use the folder named just before it. The
        // three cases write one target, so each read sees the file of its own save.
        ASSERT_EQ(core->send("map.save\t" + target), "");
        settle();
        EXPECT_EQ(readQorMapFile(target).info.game, c.game);
    }
}

// --- the preview picture ----------------------------------------------------

MapFile flatMap(int32_t width, int32_t height, int32_t border, uint8_t ground, int16_t entry) {
    // A map with one height and one tile entry throughout, so whatever varies in its picture comes
    // from what a test adds to it. The border is passed separately and is part of width and
    // height.
    MapFile map;
    map.terrain.width = width;
    map.terrain.height = height;
    map.terrain.border = border;
    // Widened before multiplying, so the product is computed in size_t and not in 32 bits.
    map.terrain.heights.assign(static_cast<std::size_t>(width) * height, ground);
    map.terrain.tileIndexes.assign(static_cast<std::size_t>(width) * height, entry);
    return map;
}

std::array<uint8_t, 4> pixelAt(const std::vector<uint8_t>& picture, uint32_t row, uint32_t column) {
    // Rows lie one after the other with 4 bytes a pixel: row 1, column 2 starts at (512 + 2) * 4 =
    // 2056.
    const std::size_t at = (std::size_t{row} * kMapPreviewSize + column) * 4;
    return {picture[at], picture[at + 1], picture[at + 2], picture[at + 3]};
}

TEST(MapPreview, TargaHeaderPixelsAndFooter) {
    // One byte more than the 2 by 1 picture needs. The ninth must not reach the file: 18 for the
    // header, 8 for the pixels and 26 for the footer are 52.
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::string tga = encodeTga(2, 1, pixels);
    ASSERT_EQ(tga.size(), 52u);
    // The length is given because the text is full of NULs and would otherwise end at the first.
    // In a Targa header byte 2 with value 2 is uncompressed true colour, width and height follow
    // at 12 and 14, and 0x20 is 32 bits a pixel.
    const std::string header("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\x20\0", 18);
    EXPECT_EQ(tga.substr(0, 18), header);
    // Targa stores blue first, so red and blue change places and alpha stays: 1,2,3,4 becomes
    // 3,2,1,4.
    EXPECT_EQ(tga.substr(18, 8), std::string("\3\2\1\4\7\6\5\x08", 8));
    // Two empty 4-byte offsets, then the signature with its dot and closing NUL, 18 bytes.
    EXPECT_EQ(tga.substr(26), std::string(8, '\0') + std::string("TRUEVISION-XFILE.\0", 18));

    // Sizes keep their low 16 bits, little-endian.
    const std::string wide = encodeTga(0x10203, 0x405, {});
    EXPECT_EQ(wide.substr(12, 4), std::string("\3\2\5\4", 4));
    EXPECT_EQ(wide.size(), 44u);
}

TEST(MapPreview, PicturesOfSimpleMaps) {
    // The expected bytes are these values times 255, rounded: 0.2, 0.4 and 0.6 give 51, 102 and
    // 153, and 0.5 gives 127.5, so 128. A tile entry is four times its colour's index: 0 picks the
    // first, 4 the second, and 8 lies past the end.
    const std::vector<std::array<float, 3>> colours = {{0.2f, 0.4f, 0.6f}, {1.0f, 0.0f, 0.5f}};
    struct Case {
        const char* name;
        MapFile map;
        std::array<uint8_t, 4> corner;  // pixel (0, 0)
        std::array<uint8_t, 4> middle;  // pixel (256, 256)
    };
    // Ground at height 0 under a surface at 5, and an area that covers both pixels the cases look
    // at.
    MapFile lake = flatMap(20, 20, 2, 0, 4);
    MapPolygon area;
    area.name = "Lake";
    area.water = true;
    area.points = {{0, 0, 5}, {160, 0, 5}, {160, 160, 5}, {0, 160, 5}};
    lake.polygons.push_back(area);
    // Lowering the first point alone is enough to make the area dry, as the water's height is
    // taken from it; the average of the four would still be 3.5, above the ground. The wet copy
    // added behind it covers the same place and must not be asked.
    MapFile dryLake = lake;
    dryLake.polygons.front().points[0].z = -1;
    dryLake.polygons.push_back(lake.polygons.front());
    MapFile river = lake;
    river.polygons.front().river = true;
    MapFile notWater = lake;
    notWater.polygons.front().water = false;
    // Flat ground shows its plain colour at height 0 and at 200 alike. In the last case the
    // borders take 12 of 8 cells, which leaves less than nothing in between, and the picture is
    // still filled.
    Case cases[] = {
        {"no heights", MapFile{}, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {"flat ground shows its tile", flatMap(20, 20, 2, 0, 4), {255, 0, 128, 255}, {255, 0, 128, 255}},
        {"high flat ground too", flatMap(20, 20, 2, 200, 0), {51, 102, 153, 255}, {51, 102, 153, 255}},
        {"negative tile is black", flatMap(20, 20, 2, 0, -4), {0, 0, 0, 255}, {0, 0, 0, 255}},
        {"tile beyond the colours is black", flatMap(20, 20, 2, 0, 8), {0, 0, 0, 255}, {0, 0, 0, 255}},
        {"water below its surface", lake, {140, 140, 255, 255}, {140, 140, 255, 255}},
        {"a river is water", river, {140, 140, 255, 255}, {140, 140, 255, 255}},
        {"a polygon without the water flag", notWater, {255, 0, 128, 255}, {255, 0, 128, 255}},
        {"the first water area decides", dryLake, {255, 0, 128, 255}, {255, 0, 128, 255}},
        {"border wider than the map", flatMap(8, 8, 6, 0, 4), {255, 0, 128, 255}, {255, 0, 128, 255}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> picture = renderMapPreview(c.map, colours);
        ASSERT_EQ(picture.size(), 1048576u);
        EXPECT_EQ(pixelAt(picture, 0, 0), c.corner);
        EXPECT_EQ(pixelAt(picture, 256, 256), c.middle);
        // The last pixel of the picture; its alpha shows that drawing reached the far corner.
        EXPECT_EQ(pixelAt(picture, 511, 511)[3], 255);
    }
}

TEST(MapPreview, SlopesAndHeightsShadeTheGround) {
    // Ground rising towards high x: its slope faces away from the light.
    MapFile ramp = flatMap(20, 20, 2, 0, 0);
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            // The highest value is 19 * 10 = 190, which still fits in a byte.
            ramp.terrain.heights[static_cast<std::size_t>(y) * 20 + x] = static_cast<uint8_t>(x * 10);
        }
    }
    // One grey for the whole map, so differences between pixels come from the shading.
    const std::vector<std::array<float, 3>> grey = {{0.5f, 0.5f, 0.5f}};
    const std::vector<uint8_t> picture = renderMapPreview(ramp, grey);
    const auto low = pixelAt(picture, 256, 10);
    const auto high = pixelAt(picture, 256, 500);
    // Along one row: grey throughout, darker at the low end than at the high end.
    EXPECT_EQ(low[0], low[1]);
    EXPECT_EQ(high[0], high[2]);
    // The ground climbs by 10 at each step, so the slope is alike at both places and the
    // difference comes from the height.
    EXPECT_LT(low[0], high[0]);
    // Drawn again, the same picture: nothing but the arguments is read.
    EXPECT_EQ(renderMapPreview(ramp, grey), picture);
}

// The shading pass is drawn in bands of rows on several threads: on rough
// ground with tiles, a lake and land inside it, any number of bands gives
// the picture the caller's thread alone draws, byte for byte.
TEST(MapPreview, BandsOnOtherThreadsDrawTheSamePicture) {
    MapFile map = flatMap(300, 220, 20, 0, 0);
    for (std::size_t i = 0; i < map.terrain.heights.size(); ++i) {
        // Rough but repeatable ground, below 200 so that it fits a byte; i / 300 is the row. For i
        // = 301: 11137 + 11 = 11148, and the remainder by 200 is 148.
        map.terrain.heights[i] = static_cast<uint8_t>((i * 37 + i / 300 * 11) % 200);
        // Entries run from 0 to 50, and a quarter of each, rounded down, is 0 to 12, one of the 13
        // colours made below.
        map.terrain.tileIndexes[i] = static_cast<int16_t>((i % 13) * 4 + (i % 3));
    }
    MapPolygon lake;
    lake.name = "Lake";
    lake.water = true;
    lake.points = {{100, 100, 60}, {1800, 150, 60}, {1500, 1600, 60}, {200, 1400, 60}};
    map.polygons.push_back(lake);
    std::vector<std::array<float, 3>> colours;
    for (int i = 0; i < 13; ++i) {
        // The parts stay between 0 and 1: at i = 12 red is 0.6 and blue 0.16.
        colours.push_back({0.05f * static_cast<float>(i), 0.5f, 1.0f - 0.07f * static_cast<float>(i)});
    }
    const std::vector<uint8_t> alone = renderMapPreview(map, colours, 1);
    // 512 rows do not divide evenly by 3 or 7, so bands of unequal height are covered too, where a
    // row could be left out or drawn twice.
    for (int threads : {2, 3, kPreviewThreads, 7}) {
        // Compared inside EXPECT_TRUE so that a difference does not print a million bytes.
        EXPECT_TRUE(renderMapPreview(map, colours, threads) == alone) << threads << " bands";
    }
    // The call without a thread count, as the other tests make it, has to give the same picture.
    EXPECT_TRUE(renderMapPreview(map, colours) == alone);
}

}  // namespace
