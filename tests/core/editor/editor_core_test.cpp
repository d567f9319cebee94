/*
 * Drives an EditorCore through its text commands and checks what it leaves in its SQLite store. A
 * command is a name and its arguments joined by tabs. An empty reply from send means the line was
 * taken, and a reply starting with "error:" is the refusal's code. Some commands take effect
 * inside send, while others queue a job that runs in a later update, so the tests look at the
 * store or the job count on both sides of that call. Results are read through the core's own
 * accessors and through StoreFile, a second connection that sees committed rows alone.
 */
#include "core/editor/editor_core.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "core/qsl/catalogue.h"
#include "fixtures/fake_game_builder.h"
#include "fixtures/temp_dir.h"

namespace {

using namespace qor_editor;

// Reads the store file the way the app does: a connection of its own.
class StoreFile {
public:
    // Read-only and without the create flag, so a path the core did not write stays missing
    // instead of turning into an empty database.
    explicit StoreFile(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~StoreFile() { sqlite3_close(db_); }
    std::string text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string out = "<none>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            // The text belongs to the statement and goes with sqlite3_finalize, so it is copied
            // into the string first.
            const unsigned char* value = sqlite3_column_text(stmt, 0);
            out = value ? reinterpret_cast<const char*>(value) : "<null>";
        }
        // After a failed prepare the statement is still null, which sqlite3_finalize accepts.
        sqlite3_finalize(stmt);
        return out;
    }
    int64_t number(const std::string& sql) { return std::stoll(text(sql)); }

private:
    sqlite3* db_ = nullptr;
};

// The expected revisions rise from one table to the next: 1 for status, 2 for model and something
// above 2 for play. A change in the order of the start-up writes shows up here.
TEST(EditorCore, StartUpWritesTheIdleRows) {
    qor_test::TempDir dir;
    std::string path = (dir / "editor.sqlite").string();
    {
        EditorCore core(path);
        EXPECT_EQ(core.pendingJobCount(), 0u);
    }
    // The core is destroyed by now, so these are the rows a closed editor leaves behind.
    StoreFile store(path);
    EXPECT_EQ(store.text("SELECT state FROM status WHERE id = 1"), "idle");
    EXPECT_EQ(store.number("SELECT revision FROM status WHERE id = 1"), 1);
    EXPECT_EQ(store.text("SELECT state FROM model WHERE id = 1"), "idle");
    EXPECT_EQ(store.number("SELECT revision FROM model WHERE id = 1"), 2);
    EXPECT_EQ(store.text("SELECT state FROM map WHERE id = 1"), "idle");
    EXPECT_EQ(store.text("SELECT path FROM map WHERE id = 1"), "");
    EXPECT_EQ(store.number("SELECT time_of_day FROM map WHERE id = 1"), 2);
    EXPECT_EQ(store.text("SELECT faction FROM play WHERE id = 1"), "FactionAmerica");
    EXPECT_EQ(store.text("SELECT color FROM play WHERE id = 1"), "Random");
    EXPECT_EQ(store.number("SELECT ai_count FROM play WHERE id = 1"), 1);
    EXPECT_EQ(store.text("SELECT ai_difficulty FROM play WHERE id = 1"), "medium");
    EXPECT_EQ(store.text("SELECT state FROM play WHERE id = 1"), "idle");
    EXPECT_GT(store.number("SELECT revision FROM play WHERE id = 1"),
              store.number("SELECT revision FROM model WHERE id = 1"));
}

// Separates what outlives a run from what does not: the faction and AI count are kept, while the
// launch's state, pid and message and the rows listing a game's content start afresh.
TEST(EditorCore, ASecondRunCarriesThePlaySettingsAndClearsTheGameLists) {
    qor_test::TempDir dir;
    std::string path = (dir / "editor.sqlite").string();
    {
        EditorCore core(path);
        EXPECT_EQ(core.send("play.faction\tFactionGLA"), "");
        EXPECT_EQ(core.send("play.ai\t3"), "");
    }
    {
        // A launch the earlier run left "running".
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // Asserted because the later checks expect empty tables: had the inserts failed, the zero
        // counts would pass without anything having been cleared.
        ASSERT_EQ(sqlite3_exec(db,
                               "UPDATE play SET state = 'running', pid = 4242, message = 'm', revision = 5000;"
                               "INSERT INTO road_types (name, bridge) VALUES ('Road', 0);"
                               "INSERT INTO maps (path, name, source, size) VALUES ('x', 'y', 'z', 1);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    {
        EditorCore core(path);
        EXPECT_EQ(core.playRow().faction, "FactionGLA");
        EXPECT_EQ(core.playRow().ai_count, 3);
        EXPECT_EQ(core.playRow().state, "idle");
        EXPECT_EQ(core.playRow().pid, 0);
        EXPECT_EQ(core.playRow().message, "");
    }
    StoreFile store(path);
    EXPECT_EQ(store.number("SELECT count(*) FROM road_types"), 0);
    EXPECT_EQ(store.number("SELECT count(*) FROM maps"), 0);
    EXPECT_EQ(store.text("SELECT state FROM play WHERE id = 1"), "idle");
}

// Each line must get its exact code, which also fixes the order of the checks: map.open without an
// argument answers missing_argument although no game is open either, so the argument is looked at
// before the game.
TEST(EditorCore, RefusalsWithoutGameOrMap) {
    qor_test::TempDir dir;
    EditorCore core((dir / "editor.sqlite").string());
    struct Row {
        const char* line;
        const char* reply;
    };
    const Row rows[] = {
        {"model.open\tAVTank", "error:no_game"},
        {"model.animation\tIdle", "error:no_game"},
        {"map.open\tx.map", "error:no_game"},
        {"map.save\tx.qormap", "error:no_map"},
        {"map.save_as\tHills", "error:no_map"},
        {"map.play", "error:no_map"},
        {"play.read_log\tplay.log", "error:no_map"},
        {"scripts.import\ta.scb", "error:no_map"},
        {"map.open", "error:missing_argument"},
        {"play.ai\t9", "error:bad_argument"},
    };
    // The line is streamed into the failure message, since the source position is the same for all
    // the rows.
    for (const Row& row : rows) {
        EXPECT_EQ(core.send(row.line), row.reply) << row.line;
    }
    EXPECT_EQ(core.pendingJobCount(), 0u);
}

// No update is called here: play settings reach the store within send itself, and the connection
// opened afterwards reads them while the core is still running.
TEST(EditorCore, PlaySettingsWriteThePlayRow) {
    qor_test::TempDir dir;
    std::string path = (dir / "editor.sqlite").string();
    EditorCore core(path);
    int64_t before = core.playRow().revision;
    EXPECT_EQ(core.send("play.difficulty\thard"), "");
    // Zero is a value the start position accepts, not a missing argument.
    EXPECT_EQ(core.send("play.start\t0"), "");
    EXPECT_EQ(core.send("play.color\tRandom"), "");
    const std::string program = qor_test::FakeGame::program(dir / "run", {}).app().string();
    EXPECT_EQ(core.send("play.app\t" + program), "");
    EXPECT_GT(core.playRow().revision, before);
    StoreFile store(path);
    EXPECT_EQ(store.text("SELECT ai_difficulty FROM play"), "hard");
    EXPECT_EQ(store.number("SELECT start_position FROM play"), 0);
    EXPECT_EQ(store.text("SELECT app_resolved FROM play"), program);
    // Without an argument the chosen program is dropped and the resolved path falls back to the
    // core's default. The reader opened earlier sees the change because each query begins a fresh
    // read.
    EXPECT_EQ(core.send("play.app"), "");
    EXPECT_EQ(store.text("SELECT app_resolved FROM play"), core.defaultGameApp());
}

// runCommand is the way in for lines that come from the agent, and it refuses those that would
// start or stop the agent's own server. The same stop through send is taken, even with no server
// running.
TEST(EditorCore, AgentCommandsThroughTheAgentAreRefused) {
    qor_test::TempDir dir;
    EditorCore core((dir / "editor.sqlite").string());
    EXPECT_EQ(core.runCommand("agent.start"), "error:agent_command");
    EXPECT_EQ(core.runCommand("agent.stop"), "error:agent_command");
    EXPECT_EQ(core.send("agent.stop"), "");
}

// Until::none holds even with a job waiting, while work and models do not hold until the queue has
// run. The folder does not exist, yet the line is taken and one update is enough to settle.
TEST(EditorCore, SettledFollowsTheQueue) {
    qor_test::TempDir dir;
    EditorCore core((dir / "editor.sqlite").string());
    EXPECT_TRUE(core.settled(agent::Until::models));
    EXPECT_EQ(core.send("game.open\t/nowhere"), "");
    EXPECT_TRUE(core.settled(agent::Until::none));
    EXPECT_FALSE(core.settled(agent::Until::work));
    EXPECT_FALSE(core.settled(agent::Until::models));
    core.update();
    EXPECT_TRUE(core.settled(agent::Until::models));
}

// SQLite opens a file without reading its header, so junk bytes are noticed at the first real
// access. The constructor has to get that far and throw, not hand back a core without a store.
TEST(EditorCore, ANonSqliteStoreFileIsAClearError) {
    qor_test::TempDir dir;
    auto path = dir.write("editor.sqlite", std::string(4096, 'x'));
    EXPECT_THROW(EditorCore core(path.string()), std::runtime_error);
}

// The app's path is built below the folder given first, and comes back empty when that folder is
// empty or the flag is false. The folder test looks at how the path ends, so a trailing slash is
// enough to make "/x/Generals/Maps/" fail.
TEST(DefaultGameApp, FollowsTheUserMapsFolder) {
    EXPECT_EQ(defaultGameApp("", false), "");
    EXPECT_EQ(defaultGameApp("/home/u", true), "/home/u/Varnix/Apps/Varnix.app");
    EXPECT_EQ(defaultGameApp("/home/u", false), "") << "no built-in Zero Hour app here";
    EXPECT_TRUE(isBaseGameUserMaps("/home/u/Documents/Command and Conquer Generals Data/Maps"));
    EXPECT_TRUE(isBaseGameUserMaps("/x/Generals/Maps"));
    EXPECT_FALSE(isBaseGameUserMaps("/x/Generals/Maps/"));
    EXPECT_FALSE(isBaseGameUserMaps("/x/Zero Hour/Maps"));
}

}  // namespace

namespace {

// The row count is compared with the built-in table's own size, so adding a function there needs
// no change here.
TEST(EditorCore, StartUpWritesTheTriggerFunctionCatalogue) {
    qor_test::TempDir dir;
    std::string path = (dir / "editor.sqlite").string();
    { qor_editor::EditorCore core(path); }
    StoreFile store(path);
    EXPECT_EQ(store.number("SELECT count(*) FROM trigger_functions"),
              static_cast<int64_t>(qsl::builtInFunctionTable().functions().size()));
    EXPECT_EQ(store.number("SELECT count(*) FROM map_trigger_apply"), 0);
    // The map and trigger terms come first; the tools' help follows them.
    EXPECT_EQ(store.text("SELECT group_concat(subject || '.' || term, ' ') FROM "
                         "(SELECT subject, term FROM editor_terms ORDER BY id LIMIT 6)"),
              "map.world_info map.map_name map.list_name map.map_str triggers.run_order new_map.size");
    EXPECT_EQ(store.text("SELECT title FROM editor_terms WHERE term = 'map_name'"), "Map name (mapName)");
}

}  // namespace

namespace {

// A job that throws must undo its own writes, leave the queue and still record the failure. The
// error row can stay only if it is written outside the transaction that is rolled back.
TEST(EditorCore, AThrowingJobIsRolledBackAndLeavesNoRowLoading) {
    qor_test::TempDir dir;
    std::string path = (dir / "editor.sqlite").string();
    dir.write("Game/Data/INI/Object/None.ini", "");
    qor_editor::EditorCore core(path);
    {
        // The catalogue's first write fails: the job throws mid-transaction.
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // Dropped through another connection while the core is running, so the core's start-up has
        // already succeeded and the failure falls inside the job.
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE warnings", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_EQ(core.send("game.open\t" + (dir / "Game").string()), "");
    // The exception reaches update's caller, and the failed job is gone from the queue afterwards,
    // so a later update does not run it again.
    EXPECT_THROW(core.update(), std::runtime_error);
    EXPECT_EQ(core.pendingJobCount(), 0u);
    StoreFile store(path);
    EXPECT_EQ(store.text("SELECT state FROM status"), "error");
    // rfind with position 0 is a test for the prefix; the rest of the message is left open.
    EXPECT_EQ(store.text("SELECT message FROM status").rfind("error: ", 0), 0u);
    // Rolled back: the model row the job had reset stays as it was.
    EXPECT_EQ(store.text("SELECT state FROM model"), "idle");
    EXPECT_FALSE(core.gameOpen());
}

}  // namespace

namespace {

// A new core must number its row above what an earlier run stored, here 7000. Starting again from
// 1 would look like an older state to a reader that compares revisions.
TEST(EditorCore, TheEditorRowIsPublishedAtStartAboveTheStoredRevision) {
    qor_test::TempDir dir;
    std::string path = (dir / "editor.sqlite").string();
    { qor_editor::EditorCore core(path); }
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE map_editor SET revision = 7000", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    { qor_editor::EditorCore core(path); }
    StoreFile store(path);
    EXPECT_GT(store.number("SELECT revision FROM map_editor"), 7000);
    EXPECT_EQ(store.text("SELECT tool FROM map_editor"), "object");
    EXPECT_EQ(store.text("SELECT water_mode FROM map_editor"), "area");
    EXPECT_EQ(store.number("SELECT water_height FROM map_editor"), 7);
    EXPECT_EQ(store.text("SELECT brush_shape FROM map_editor"), "round");
    // SQLite turns a real into text with its decimal part, so 30 is read as "30.0".
    EXPECT_EQ(store.text("SELECT brush_width FROM map_editor"), "30.0");
    EXPECT_EQ(store.text("SELECT height_target FROM map_editor"), "10.0");
    EXPECT_EQ(store.text("SELECT passability_mode FROM map_editor"), "impassable");
    EXPECT_EQ(store.text("SELECT note_kind FROM map_editor"), "");
}

// A refusal that carries a message is written to the editor row within send, with no update. The
// serial rises even when the text is the same, which lets a reader tell a repeated refusal from
// the one it has already shown.
TEST(EditorCore, ARefusalWithAMessageBecomesTheNote) {
    qor_test::TempDir dir;
    std::string path = (dir / "editor.sqlite").string();
    qor_editor::EditorCore core(path);
    StoreFile store(path);
    int64_t before = store.number("SELECT revision FROM map_editor");

    // No message: the code alone, the note untouched.
    EXPECT_EQ(core.send("map.open"), "error:missing_argument");
    EXPECT_EQ(store.number("SELECT revision FROM map_editor"), before);

    EXPECT_EQ(core.send("map.save_as\ta/b"), "error:bad_argument");
    EXPECT_EQ(store.text("SELECT note FROM map_editor"), "A map name cannot have / \\ or : in it");
    EXPECT_EQ(store.text("SELECT note_kind FROM map_editor"), "error");
    int64_t serial = store.number("SELECT note_serial FROM map_editor");
    int64_t revision = store.number("SELECT revision FROM map_editor");
    EXPECT_GT(revision, before);

    // The same text again is a new note.
    EXPECT_EQ(core.send("map.save_as\ta/b"), "error:bad_argument");
    EXPECT_GT(store.number("SELECT note_serial FROM map_editor"), serial);
    EXPECT_GT(store.number("SELECT revision FROM map_editor"), revision);

    EXPECT_EQ(core.send("map.play"), "error:no_map");
    EXPECT_EQ(store.text("SELECT note FROM map_editor"), "No map is open");
}

// A write would raise the revision, so an equal revision after two calls shows that both were
// skipped.
TEST(EditorCore, PublishingAnUnchangedEditorWritesNothing) {
    qor_test::TempDir dir;
    std::string path = (dir / "editor.sqlite").string();
    qor_editor::EditorCore core(path);
    StoreFile store(path);
    int64_t revision = store.number("SELECT revision FROM map_editor");
    core.publishEditor();
    core.publishEditor();
    EXPECT_EQ(store.number("SELECT revision FROM map_editor"), revision);
    EXPECT_EQ(store.number("SELECT count(*) FROM map_selection"), 0);
}

}  // namespace

namespace {

// Covers both halves of an edit line: what can be judged at once is refused by send and queues
// nothing, and what is accepted waits in the queue until update.
TEST(EditorCore, MapEditsThatNeedNoMapRunAsQueuedJobs) {
    qor_test::TempDir dir;
    std::string path = (dir / "editor.sqlite").string();
    qor_editor::EditorCore core(path);
    StoreFile store(path);

    EXPECT_EQ(core.send("map.move\t5\t1\t2"), "error:no_map");
    EXPECT_EQ(store.text("SELECT note FROM map_editor"), "No map is open");
    EXPECT_EQ(core.pendingJobCount(), 0u);

    // No game: every template and road type is unknown.
    EXPECT_EQ(core.send("placement.template\tTank"), "error:unknown_template");
    EXPECT_EQ(store.text("SELECT note FROM map_editor"), "No object Tank in this game");
    EXPECT_EQ(core.send("placement.road\tDirt"), "error:unknown_road");
    EXPECT_EQ(store.text("SELECT note FROM map_editor"), "No road Dirt in Roads.ini");
    EXPECT_EQ(core.send("placement.bridge\tDirt"), "error:unknown_road");
    EXPECT_EQ(store.text("SELECT note FROM map_editor"), "No bridge Dirt in Roads.ini");

    // Neither edit touches a map object, so they are accepted with no map open, unlike map.move
    // above.
    EXPECT_EQ(core.send("placement.waypoint"), "");
    EXPECT_EQ(core.send("placement.angle\t45"), "");
    EXPECT_EQ(core.pendingJobCount(), 2u);
    EXPECT_EQ(store.text("SELECT tool FROM map_editor"), "object") << "edits wait for the update";
    // Taken after the refusals, whose notes raise the revision too, so the later comparison
    // measures the queued edits alone.
    int64_t before = store.number("SELECT revision FROM map_editor");
    core.update();
    EXPECT_EQ(core.pendingJobCount(), 0u) << "consecutive edits run in one update";
    EXPECT_EQ(store.text("SELECT tool FROM map_editor"), "waypoint");
    EXPECT_EQ(store.text("SELECT angle FROM map_editor"), "45.0");
    EXPECT_GT(store.number("SELECT revision FROM map_editor"), before);
}

}  // namespace

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(EditorCore, TheAgentServerStartsStopsAndRefusesABusyPort) {
    qor_test::TempDir dir;
    qor_editor::EditorCore core((dir / "editor.sqlite").string());
    EXPECT_EQ(core.agentPort(), 0);
    // Port 0 lets the system pick a free port, so runs side by side do not collide; agentPort then
    // gives the number picked.
    ASSERT_EQ(core.send("agent.start\t0"), "");
    uint16_t port = core.agentPort();
    EXPECT_NE(port, 0);

    // A second core cannot take the same port; the failed start leaves no server.
    qor_test::TempDir other;
    qor_editor::EditorCore second((other / "editor.sqlite").string());
    // The second core gets a working server first. Its port reading 0 after the failed start
    // therefore shows that the old server was closed, not that there had been none.
    ASSERT_EQ(second.send("agent.start\t0"), "");
    EXPECT_EQ(second.send("agent.start\t" + std::to_string(port)), "error:agent_listen");
    EXPECT_EQ(second.agentPort(), 0);

    // The refused stop must also have no effect, hence the check that the port is still open
    // before send stops it.
    EXPECT_EQ(core.runCommand("agent.stop"), "error:agent_command");
    EXPECT_NE(core.agentPort(), 0);
    EXPECT_EQ(core.send("agent.stop"), "");
    EXPECT_EQ(core.agentPort(), 0);
}

// Client and server share this one thread: the request is answered only while update runs, so the
// loop alternates between updating and reading.
TEST(EditorCore, TheAgentIsServedInsideUpdate) {
    qor_test::TempDir dir;
    qor_editor::EditorCore core((dir / "editor.sqlite").string());
    ASSERT_EQ(core.send("agent.start\t0"), "");
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(core.agentPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connecting works before any update because the system completes the handshake for a
    // listening socket on its own.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = "GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    std::string answer;
    // Ends at the blank line that closes the headers, which is enough for the status. With 2 ms of
    // sleep in each empty turn, 400 turns give up after a little under a second at the least.
    for (int turn = 0; turn < 400 && answer.find("\r\n\r\n") == std::string::npos; ++turn) {
        core.update();
        char buffer[4096];
        // The read must not block: waiting here would keep update from running, and the answer
        // would not be sent.
        ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            answer.append(buffer, static_cast<std::size_t>(n));
        } else {
            ::usleep(2000);
        }
    }
    ::close(fd);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
}

}  // namespace
