// Test play end to end: "map.play" through the C interface starts a fake
// game app (a shell script that records what it got and writes trigger
// errors into its log), the play row follows the process, "play.stop" ends
// it with its child, and the run errors reach the trigger rows. Processes
// are real; every wait is a short poll with a deadline.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "core/editor/editor_core.h"
#include "core/editor_core_c.h"
#include "fixtures/fake_game_builder.h"
#include "fixtures/settle_core.h"
#include "opened_map_core.h"

namespace {

using namespace qor_editor;
namespace fs = std::filesystem;

constexpr const char* kWinError =
    "TRIGGER_ERROR frame=12 trigger=\"Win\" path=actions/0 line=3 column=5 length=9 kind=division_by_zero "
    "message=\"x / 0\"";
constexpr const char* kLoseError =
    "TRIGGER_ERROR frame=40 trigger=\"Lose\" path=events/0 line=2 column=1 length=4 kind=out_of_range "
    "message=\"no such player\"";

// A trigger text with a type error: message.all takes a text.
constexpr const char* kBrokenTrigger =
    "trigger \"Win\" {\\n  events {\\n    time.every(5)\\n  }\\n  actions {\\n    message.all(5)\\n  "
    "}\\n}\\n";

// A small game with four player colours, a map beside it and an empty user
// Maps folder; the store in a folder of its own, where play.log goes.
struct PlayWorld {
    // The paths handed to commands are kept as strings. Nothing is sent to the core here, so a
    // fixture can start its own core on storePath afterwards.
    PlayWorld() {
        qor_test::GameFolderBuilder game(dir / "Game");
        qor_test::IniWriter ini;
        ini.object({.name = "AmericaTankCrusader", .model = "TANK", .maxHealth = 400.0});
        game.loose("Data/INI/Object/Test.ini", ini.text());
        // The order of the blocks matters: Gold is 0, Blue 1, Green 2 and Red 3, and the launch
        // test expects ColorRed to reach the game as "-testMapColor 3".
        game.loose("Data/INI/Multiplayer.ini",
                   "MultiplayerColor ColorGold\n  RGBColor = R:221 G:226 B:13\nEnd\n"
                   "MultiplayerColor ColorBlue\n  RGBColor = R:0 G:0 B:255\nEnd\n"
                   "MultiplayerColor ColorGreen\n  RGBColor = R:0 G:255 B:0\nEnd\n"
                   "MultiplayerColor ColorRed\n  RGBColor = R:255 G:0 B:0\nEnd\n");
        mapPath = dir.write("Maps/Sample/Sample.map", qor_test::buildMap(qor_test::sampleMapSpec())).string();
        // The user Maps folder sits in "Data", and the game is expected to get that parent folder
        // in its environment, not the Maps folder itself.
        fs::create_directories(userMaps());
        fs::create_directories(dir / "store");
        // The play log is expected beside this file, so moving the store also moves the play.log
        // path the tests compare.
        storePath = (dir / "store" / "editor.sqlite").string();
    }

    fs::path userMaps() const { return dir / "Data" / "Maps"; }
    fs::path scratch() const { return userMaps() / "__EditorTest"; }
    // Results are read from the store file by SQL and come back as text, which is why the tests
    // compare numbers as strings such as "0".
    std::string query(const std::string& sql) const { return editor_test::storeText(storePath, sql); }

    qor_test::TempDir dir;
    std::string mapPath;
    std::string storePath;
};

// Updates until done() holds or about three seconds have passed.
bool updateUntil(const std::function<void()>& update, const std::function<bool()>& done) {
    // 600 rounds of 5 ms give 3000 ms of sleep, plus the time of the updates themselves. The
    // update comes before the check, so a condition that already holds still costs one update.
    for (int i = 0; i < 600; ++i) {
        update();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The condition is not looked at again after the last sleep, so a change in those final 5 ms
    // counts as a timeout.
    return false;
}

// A game a failed test left running must not outlive it.
void killGame(const std::string& pid) {
    // Text that is no number, or an empty query result, becomes 0 here and ends up doing nothing.
    const long long id = std::atoll(pid.c_str());
    // The guard must stay: kill() with 0 would signal the test's own process group. The negative
    // id reaches the whole group of the game, so its child dies too, and waitpid then reaps the
    // game itself.
    if (id > 0) {
        ::kill(-static_cast<pid_t>(id), SIGKILL);
        ::waitpid(static_cast<pid_t>(id), nullptr, 0);
    }
}

// Drives the core through the C interface on the real clock. Commands go in by send(), updates
// carry them out, and results are read back from the store, so a check sees only what has been
// published there.
class MapPlay : public ::testing::Test {
protected:
    // The variables are removed from the test process itself, as a launched game could otherwise
    // inherit them. The launch test relies on CNC_GENERALS_PATH being absent.
    void SetUp() override {
        ::unsetenv("QOR_EDITOR_AGENT");
        ::unsetenv("CNC_GENERALS_PATH");
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_EQ(qor_editor_initialize(world.storePath.c_str()), 1);
    }
    void TearDown() override {
        // The pid is read before the core goes down. The row shows pid 0 once a game has ended, so
        // killGame does nothing after a play that finished normally.
        killGame(query("SELECT pid FROM play"));
        qor_editor_shutdown();
    }

    // The returned C string is copied at once. An empty reply means the command was taken, and a
    // refusal reads like "error:no_map".
    std::string send(const std::string& line) { return qor_editor_send(line.c_str()); }
    void settle() { qor_test::settleCoreC(); }
    bool updateUntil(const std::function<bool()>& done) {
        // The member hides the free function of the same name, so the leading :: is needed;
        // without it the call would look for a member taking two arguments.
        return ::updateUntil([] { qor_editor_update(); }, done);
    }
    std::string query(const std::string& sql) const { return world.query(sql); }

    // Brings the core to the state a play needs: game folder, user Maps folder, a ready map and
    // one trigger named Win without errors. An ASSERT that fails in here leaves only this helper,
    // and the calling test goes on.
    void openMapWithTrigger() {
        ASSERT_EQ(send("game.open\t" + (world.dir / "Game").string()), "");
        ASSERT_EQ(send("maps.user\t" + world.userMaps().string()), "");
        settle();
        // The trigger is added while the open is still queued; the settle that follows carries out
        // both in order.
        ASSERT_EQ(send("map.open\t" + world.mapPath), "");
        ASSERT_EQ(send("triggers.add\t\tWin"), "");
        settle();
        ASSERT_EQ(query("SELECT state FROM map"), "ready") << query("SELECT message FROM map");
        // A play is refused while triggers have errors, so the starting count must be 0 for the
        // launch tests to mean anything.
        ASSERT_EQ(query("SELECT trigger_errors FROM map"), "0");
    }

    // "map.play" and the one update that runs it: it goes ahead of any
    // model loading still queued.
    void play() {
        // The empty reply says only that the play was queued. A refusal found later, such as
        // trigger errors, shows up in the play row after the update.
        ASSERT_EQ(send("map.play"), "");
        qor_editor_update();
    }

    // A game that reports Win's error and runs until it is stopped, played
    // until it has started.
    qor_test::FakeGame playSleepingGame(qor_test::FakeGame (*make)(const fs::path&,
                                                                   const qor_test::FakeGameSpec&),
                                        const fs::path& app) {
        // The make argument chooses the form of the fake app, an app folder or a bare program, so
        // one helper serves both. Exit settings stay at their defaults, which leaves the game
        // running until something stops it.
        qor_test::FakeGameSpec spec;
        spec.logLines = {kWinError};
        qor_test::FakeGame game = make(app, spec);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns the game.
        EXPECT_EQ(send("play.app\t" + game.app().string()), "");
        play();
        EXPECT_EQ(query("SELECT state FROM play"), "running") << query("SELECT message FROM play");
        // "running" tells only that the process was launched. Waiting for the record makes sure
        // the script has got far enough to write down its child's pid, which callers read next.
        EXPECT_TRUE(updateUntil([&] { return game.record().has_value(); }));
        return game;
    }

    // GoogleTest builds a new fixture for each test, so every test gets its own folders and store.
    // The world is made before SetUp and destroyed after TearDown.
    PlayWorld world;
};

TEST_F(MapPlay, StartsTheGameOnTheScratchCopyAndReportsItsEnd) {
    openMapWithTrigger();
    // A copy in the game's own format from an earlier play would be listed
    // beside the new one.
    for (const char* old : {"__EditorTest.map", "__EditorTest.tga", "map.ini", "map.str"}) {
        world.dir.write(std::string("Data/Maps/__EditorTest/") + old, "old");
    }
    qor_test::FakeGameSpec spec;
    // Only kWinError may be counted. "TRIGGER_ERRORS" merely begins with the same word, and
    // "TRIGGER_ERROR broken" has the right word but none of the fields.
    spec.logLines = {"Game starts", kWinError, "TRIGGER_ERRORS frame=1", "TRIGGER_ERROR broken"};
    spec.lastLogText = kLoseError;  // its line feed never comes
    spec.exitAtOnce = true;
    spec.exitCode = 3;
    // The app is a folder, yet the command is expected to begin with game.script(), so the launch
    // has to find the program inside the folder.
    const auto game = qor_test::FakeGame::appWithInfoPlist(world.dir / "Fake.app", spec);
    ASSERT_EQ(send("play.app\t" + game.app().string()), "");
    ASSERT_EQ(send("play.faction\tFactionChina"), "");
    // The colour is given by name here and must come out as its index in Multiplayer.ini. No
    // difficulty is set, so the "medium" in the command is the default.
    ASSERT_EQ(send("play.color\tColorRed"), "");
    ASSERT_EQ(send("play.ai\t2"), "");
    ASSERT_EQ(send("play.start\t8"), "");

    play();
    // No update runs between the launch and the wait further down, so the row is read as the
    // launch left it, even if the script has already ended.
    EXPECT_EQ(query("SELECT state FROM play"), "running");
    EXPECT_EQ(query("SELECT runs FROM play"), "1");
    EXPECT_NE(query("SELECT pid FROM play"), "0");
    // The scratch copy carries the .qormap ending, while the old files around it, a .map among
    // them, must be gone after the launch.
    const std::string mapPath = (world.scratch() / "__EditorTest.qormap").string();
    EXPECT_TRUE(fs::is_regular_file(mapPath));
    for (const char* old : {"__EditorTest.map", "__EditorTest.tga", "map.ini", "map.str"}) {
        EXPECT_FALSE(fs::exists(world.scratch() / old)) << old;
    }
    const std::string message = query("SELECT message FROM play");
    EXPECT_EQ(message.rfind("Playing ", 0), 0u) << message;
    EXPECT_NE(message.find(" in Fake.app"), std::string::npos) << message;
    EXPECT_EQ(query("SELECT note FROM map_editor"), message);
    EXPECT_EQ(query("SELECT map_path FROM play"), mapPath);
    const std::string log = (world.dir / "store" / "play.log").string();
    EXPECT_EQ(query("SELECT log_path FROM play"), log);
    // The command column joins the arguments with tabs. The settings sent above give faction
    // FactionChina, AI count 2, start 8 and colour 3.
    EXPECT_EQ(
        query("SELECT command FROM play"),
        game.script().string() + "\t-testMap\t" + mapPath +
            "\t-testMapFaction\tFactionChina\t-testMapAI\t2\t-testMapAIDifficulty\tmedium\t-testMapStart\t8"
            "\t-testMapColor\t3");

    ASSERT_TRUE(updateUntil([&] { return query("SELECT state FROM play") == "exited"; }));
    // On the end the pid goes back to 0 while runs stays 1, because runs counts launches and not
    // games still alive.
    EXPECT_EQ(query("SELECT exit_code || ':' || pid || ':' || runs || ':' || message FROM play"),
              "3:0:1:The game ended (exit code 3)");

    const auto record = game.record();
    ASSERT_TRUE(record);
    // This is what the process really received, compared with the same list as the command column,
    // so a column that only looks right would be noticed.
    EXPECT_EQ(record->arguments,
              (std::vector<std::string>{game.script().string(), "-testMap", mapPath, "-testMapFaction",
                                        "FactionChina", "-testMapAI", "2", "-testMapAIDifficulty", "medium",
                                        "-testMapStart", "8", "-testMapColor", "3"}));
    EXPECT_EQ(record->variable("CNC_GENERALS_ZH_PATH"), (world.dir / "Game").string());
    EXPECT_EQ(record->variable("CNC_GENERALS_PATH"), std::nullopt) << "one game folder only";
    // The variable names the folder that holds Maps, one level above the path given to
    // "maps.user".
    EXPECT_EQ(record->variable("VARNIX_USER_DATA_DIR"), (world.dir / "Data").string());

    // The error of Win, and after the end the last line without its line
    // feed; the other lines are no errors.
    ASSERT_TRUE(updateUntil([&] { return query("SELECT count(*) FROM map_trigger_run_errors") == "2"; }))
        << query("SELECT count(*) FROM map_trigger_run_errors");
    // The inner query sorts by id, so the joined text shows Win before Lose in the order of the
    // log. Each part lists name, frame, kind, message, path, line, column and length.
    EXPECT_EQ(
        query("SELECT group_concat(trigger_name || ':' || frame || ':' || kind || ':' || message || ':' || "
              "line_path || ':' || line || ':' || column || ':' || length, '|') FROM "
              "(SELECT * FROM map_trigger_run_errors ORDER BY id)"),
        "Win:12:division_by_zero:x / 0:actions/0:3:5:9|Lose:40:out_of_range:no such player:events/0:2:1:4");
    EXPECT_EQ(query("SELECT failed FROM map_triggers WHERE name = 'Win'"), "1");
    // A nonzero trigger_id shows that the log's trigger name was matched to the trigger added to
    // the map.
    EXPECT_NE(query("SELECT trigger_id FROM map_trigger_run_errors WHERE trigger_name = 'Win'"), "0");
}

TEST_F(MapPlay, StopEndsTheGameAndItsChild) {
    openMapWithTrigger();
    const auto game = playSleepingGame(&qor_test::FakeGame::appWithRunScript, world.dir / "Fake.app");
    ASSERT_TRUE(game.record());
    // The child's pid is taken from the record while the game runs, because the play row knows
    // only the pid of the game itself.
    const int64_t child = game.record()->childPid;
    ASSERT_GT(child, 0);

    // The log is followed while the game runs.
    ASSERT_TRUE(
        updateUntil([&] { return query("SELECT failed FROM map_triggers WHERE name = 'Win'") == "1"; }));
    EXPECT_EQ(query("SELECT state FROM play"), "running");

    // The command is answered before the game has ended. The row changes only when a later update
    // notices the end.
    ASSERT_EQ(send("play.stop"), "");
    EXPECT_EQ(query("SELECT state FROM play"), "running") << "only the watcher reports the end";
    ASSERT_TRUE(updateUntil([&] { return query("SELECT state FROM play") == "exited"; }));
    // 143 is 128 + 15, the usual way to report a process ended by SIGTERM.
    EXPECT_EQ(query("SELECT exit_code || ':' || message FROM play"), "143:The game ended (exit code 143)");
    // The child is polled for, as it may end slightly later than the game whose exit the row
    // reports.
    EXPECT_TRUE(updateUntil([&] { return qor_test::processEnded(child); })) << "the child ends with the game";
    EXPECT_EQ(query("SELECT failed FROM map_triggers WHERE name = 'Win'"), "1")
        << "the last play's errors stay";

    // With nothing running a stop only writes the row again.
    const std::string before = query("SELECT revision FROM play");
    ASSERT_EQ(send("play.stop"), "");
    // The revision moves although nothing else does: state stays "exited" and runs stays 1.
    EXPECT_NE(query("SELECT revision FROM play"), before);
    EXPECT_EQ(query("SELECT state || ':' || runs FROM play"), "exited:1");
}

TEST_F(MapPlay, ASecondPlayStopsTheFirstGame) {
    openMapWithTrigger();
    const auto game = playSleepingGame(&qor_test::FakeGame::program, world.dir / "game");
    ASSERT_TRUE(game.record());
    // The first game's error must have arrived before the second launch, or the later check for 0
    // errors would pass without anything having been cleared.
    ASSERT_TRUE(updateUntil([&] { return query("SELECT count(*) FROM map_trigger_run_errors") == "1"; }));
    const std::string firstPid = query("SELECT pid FROM play");
    // The child's pid has to be read before clearRecord() drops the record it comes from.
    const int64_t firstChild = game.record()->childPid;
    game.clearRecord();

    play();
    EXPECT_EQ(query("SELECT state || ':' || runs FROM play"), "running:2");
    EXPECT_NE(query("SELECT pid FROM play"), firstPid);
    // Checked once and without polling: the launch itself has to wait for the first game to be
    // gone. Its child gets a polled check below, since only the game is waited for.
    EXPECT_TRUE(qor_test::processEnded(std::atoll(firstPid.c_str())))
        << "stopped and reaped before the launch";
    EXPECT_EQ(query("SELECT count(*) FROM map_trigger_run_errors"), "0")
        << "the earlier play's errors go with the new launch";
    EXPECT_TRUE(updateUntil([&] { return qor_test::processEnded(firstChild); }));
    // One error, not two: the list was emptied at the launch, and this is the line written by the
    // second game.
    ASSERT_TRUE(updateUntil([&] { return query("SELECT count(*) FROM map_trigger_run_errors") == "1"; }));
}

TEST_F(MapPlay, TriggerErrorsRefuseThePlay) {
    openMapWithTrigger();
    // kBrokenTrigger holds a backslash and an n where the text breaks its lines, so the whole
    // trigger travels as a single command line.
    ASSERT_EQ(send(std::string("triggers.set_text\tWin\t") + kBrokenTrigger), "");
    settle();
    ASSERT_EQ(query("SELECT trigger_errors FROM map"), "1");
    world.dir.write("Data/Maps/__EditorTest/__EditorTest.map", "old");
    // The app is a working one, so the only reason left for the refusal is the trigger error.
    const auto game = qor_test::FakeGame::program(world.dir / "game", {});
    ASSERT_EQ(send("play.app\t" + game.app().string()), "");

    play();
    // A refused play leaves pid at 0 and does not count as a run.
    EXPECT_EQ(query("SELECT state || ':' || pid || ':' || runs FROM play"), "error:0:0");
    EXPECT_EQ(query("SELECT message FROM play"), "error: the triggers have errors: 1; fix them before Play");
    // The first "error:" is the note kind joined by the query, and the second belongs to the
    // message itself.
    EXPECT_EQ(query("SELECT note_kind || ':' || note FROM map_editor"),
              "error:error: the triggers have errors: 1; fix them before Play");
    EXPECT_FALSE(fs::exists(world.scratch() / "__EditorTest.qormap"));
    EXPECT_FALSE(fs::exists(world.scratch() / "__EditorTest.map")) << "old copies go even when refused";
    EXPECT_FALSE(game.record());
}

TEST_F(MapPlay, ReadsAGivenLog) {
    openMapWithTrigger();
    // Of the four lines two count: "noise" is no error line, and "frame=x" holds no number.
    const std::string given = world.dir
                                  .write("logs/given.log", std::string("noise\n") + kWinError + "\n" +
                                                               "TRIGGER_ERROR frame=x\n" + kLoseError + "\n")
                                  .string();
    ASSERT_EQ(send("play.read_log\t" + given), "");
    settle();
    EXPECT_EQ(query("SELECT note_kind || ':' || note FROM map_editor"),
              "info:Read 2 trigger errors from given.log");
    EXPECT_EQ(query("SELECT count(*) FROM map_trigger_run_errors"), "2");
    EXPECT_EQ(query("SELECT failed FROM map_triggers WHERE name = 'Win'"), "1");

    // The only line has no line feed, yet it counts when a given file is read. The note then uses
    // the singular.
    const std::string one = world.dir.write("logs/one.log", std::string(kWinError)).string();
    ASSERT_EQ(send("play.read_log\t" + one), "");
    settle();
    EXPECT_EQ(query("SELECT note FROM map_editor"), "Read 1 trigger error from one.log");
    // A new read replaces the list: 1 error, not the 2 from given.log plus this one.
    EXPECT_EQ(query("SELECT count(*) FROM map_trigger_run_errors"), "1");

    const std::string none = world.dir.write("logs/none.log", "nothing\n").string();
    ASSERT_EQ(send("play.read_log\t" + none), "");
    settle();
    EXPECT_EQ(query("SELECT note FROM map_editor"), "Read 0 trigger errors from none.log");
    EXPECT_EQ(query("SELECT count(*) FROM map_trigger_run_errors"), "0")
        << "the emptied list reaches the store";
    // The failed mark is taken back once no error names the trigger any more.
    EXPECT_EQ(query("SELECT failed FROM map_triggers WHERE name = 'Win'"), "0");

    // A runaway log keeps only the first thousand.
    std::string many;
    // 1005 lines are five more than the limit of 1000 that the note has to report.
    for (int i = 0; i < 1005; ++i) {
        many += std::string(kWinError) + "\n";
    }
    const std::string runaway = world.dir.write("logs/many.log", many).string();
    ASSERT_EQ(send("play.read_log\t" + runaway), "");
    settle();
    EXPECT_EQ(query("SELECT note FROM map_editor"), "Read 1000 trigger errors from many.log");

    // A path that does not exist and a path that is a folder get the same refusal.
    for (const std::string& path :
         {(world.dir / "logs" / "missing.log").string(), (world.dir / "logs").string()}) {
        EXPECT_EQ(send("play.read_log\t" + path), "error:no_such_file") << path;
        EXPECT_EQ(query("SELECT note_kind || ':' || note FROM map_editor"), "error:No such file: " + path);
        // The refusal happens inside send(), so nothing may be left in the queue.
        EXPECT_EQ(qor_editor_pending_work(), 0);
    }
}

TEST_F(MapPlay, AGameAppThatCannotStartIsAnError) {
    openMapWithTrigger();
    const std::string missing = (world.dir / "NoSuch.app").string();
    world.dir.write("plain.txt", "no program");
    const std::string plain = (world.dir / "plain.txt").string();
    // One path does not exist, the other is a plain file that is not executable. Both are turned
    // down when chosen, before any play.
    for (const std::string& app : {missing, plain}) {
        EXPECT_EQ(send("play.app\t" + app), "error:no_such_file") << app;
        EXPECT_EQ(
            query("SELECT note_kind || ':' || note FROM map_editor"),
            "error:No game app at " + app + ": choose an executable program or an app folder holding one");
        EXPECT_EQ(query("SELECT app FROM play"), "") << "a refused app is not kept";
    }

    // A program that went away after it was chosen.
    auto game = qor_test::FakeGame::appWithRunScript(world.dir / "Gone.app", {});
    ASSERT_EQ(send("play.app\t" + game.app().string()), "");
    // The app passes the check in "play.app" and only then disappears, so the launch has to look
    // for it again.
    fs::remove_all(game.app());
    play();
    const std::string expected =
        "error: no game app at " + game.app().string() + " (choose it in the Play settings)";
    EXPECT_EQ(query("SELECT state || ':' || message FROM play"), "error:" + expected);
    EXPECT_EQ(query("SELECT note_kind || ':' || note FROM map_editor"), "error:" + expected);
    // The launch failed before a process existed, so it is not counted.
    EXPECT_EQ(query("SELECT runs FROM play"), "0");
}

TEST_F(MapPlay, WithNoAppChosenAPlaySaysToChooseOne) {
    openMapWithTrigger();
    ASSERT_EQ(send("play.app\t"), "");
    EXPECT_EQ(query("SELECT app || '|' || app_resolved FROM play"), "|") << "no built-in default app";
    // The play is still taken by send(); the missing app is reported only by the update that tries
    // to launch.
    play();
    const std::string expected = "error: no game app at  (choose it in the Play settings)";
    EXPECT_EQ(query("SELECT state || ':' || message FROM play"), "error:" + expected);
    EXPECT_EQ(query("SELECT runs FROM play"), "0");
}

TEST_F(MapPlay, AStoredAppThatIsGoneIsNotReloaded) {
    auto kept = qor_test::FakeGame::program(world.dir / "kept", {});
    ASSERT_EQ(send("play.app\t" + kept.app().string()), "");
    // Shutting down and initializing on the same store path acts as a restart of the editor, so
    // only stored settings can carry over.
    qor_editor_shutdown();
    ASSERT_EQ(qor_editor_initialize(world.storePath.c_str()), 1);
    EXPECT_EQ(query("SELECT app FROM play"), kept.app().string()) << "a program still there carries over";

    fs::remove(kept.app());
    qor_editor_shutdown();
    ASSERT_EQ(qor_editor_initialize(world.storePath.c_str()), 1);
    EXPECT_EQ(query("SELECT app FROM play"), "");
    EXPECT_NE(query("SELECT app_resolved FROM play"), kept.app().string()) << "the default app again";
}

TEST_F(MapPlay, PlayAfterAFailedOpenSaysNoMapIsOpen) {
    ASSERT_EQ(send("game.open\t" + (world.dir / "Game").string()), "");
    ASSERT_EQ(send("maps.user\t" + world.userMaps().string()), "");
    settle();
    const std::string broken = world.dir.write("Maps/Broken/Broken.map", "not a map at all").string();
    ASSERT_EQ(send("map.open\t" + broken), "");
    // At this moment the broken file has not been read yet, so a map still seems to be coming and
    // the play is queued behind the open.
    EXPECT_EQ(send("map.play"), "") << "taken while the open is on its way";
    settle();
    ASSERT_EQ(query("SELECT state FROM map"), "error");
    EXPECT_EQ(query("SELECT note_kind || ':' || note FROM map_editor"), "error:No map is open");
    // The play row stays "idle" here, unlike a play refused for trigger errors, which turns it to
    // "error".
    EXPECT_EQ(query("SELECT state || ':' || runs FROM play"), "idle:0");
}

TEST_F(MapPlay, RefusedBeforeAnythingIsQueued) {
    EXPECT_EQ(send("map.play"), "error:no_map");
    EXPECT_EQ(query("SELECT note FROM map_editor"), "No map is open");
    // The path names a file that exists, so the refusal can only come from the missing map.
    EXPECT_EQ(send("play.read_log\t" + world.mapPath), "error:no_map");
    EXPECT_EQ(query("SELECT note FROM map_editor"), "Open a map first: the errors are of its triggers");
    ASSERT_EQ(send("game.open\t" + (world.dir / "Game").string()), "");
    settle();
    ASSERT_EQ(send("map.open\t" + world.mapPath), "");
    EXPECT_EQ(send("map.play"), "error:no_user_maps");
    EXPECT_EQ(query("SELECT note FROM map_editor"), "Play needs the game's user Maps folder (maps.user)");
    // No update has run since "map.open", so the open is still waiting, and the refused play has
    // added nothing behind it.
    EXPECT_EQ(qor_editor_pending_work(), 1) << "only the open";
}

// The waits that depend on time, on the core's own clock: the forced stop
// three seconds after "play.stop", the stop before a new launch, and the
// throttled reads of the log.
class MapPlayClock : public ::testing::Test {
protected:
    // Time passes as told; a wait lets a little real time pass too, so a
    // real process has a moment to end between polls.
    class StepClock : public SteadyClock {
    public:
        // The clock moves only by the two methods below, so no limit can pass just because the
        // machine is slow.
        int64_t nanoseconds() const override { return now_; }
        // Advances the core's time by the full wait but spends only 1 ms of real time. The method
        // is const, so the members it changes have to be mutable.
        void sleepMilliseconds(int64_t ms) const override {
            now_ += ms * 1000000;
            ++sleeps;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Unlike a sleep, this step is not counted, so sleeps tells only how often the core itself
        // waited.
        void advanceMilliseconds(int64_t ms) { now_ += ms * 1000000; }
        mutable int sleeps = 0;

    private:
        mutable int64_t now_ = 0;
    };

    void SetUp() override {
        core = std::make_unique<EditorCore>(world.storePath, clock);
        ASSERT_EQ(core->send("game.open\t" + (world.dir / "Game").string()), "");
        ASSERT_EQ(core->send("maps.user\t" + world.userMaps().string()), "");
        settle();
        ASSERT_EQ(core->send("map.open\t" + world.mapPath), "");
        ASSERT_EQ(core->send("triggers.add\t\tWin"), "");
        settle();
        ASSERT_EQ(world.query("SELECT state FROM map"), "ready");
    }
    // The core is still alive here and is destroyed later with the fixture, so the pid is read
    // from a store in use.
    void TearDown() override { killGame(world.query("SELECT pid FROM play")); }

    void settle() { qor_test::settleCore(*core); }
    bool updateUntil(const std::function<bool()>& done) {
        return ::updateUntil([&] { core->update(); }, done);
    }
    std::string state() { return core->playRow().state; }

    PlayWorld world;
    StepClock clock;
    // Declared after world and clock, so it is destroyed before them and they outlive the core
    // that was built with them.
    std::unique_ptr<EditorCore> core;
};

TEST_F(MapPlayClock, AGameThatIgnoresStopIsKilledThreeSecondsLater) {
    qor_test::FakeGameSpec spec;
    spec.ignoreTerm = true;
    const auto game = qor_test::FakeGame::program(world.dir / "game", spec);
    ASSERT_EQ(core->send("play.app\t" + game.app().string()), "");
    ASSERT_EQ(core->send("map.play"), "");
    settle();
    ASSERT_EQ(state(), "running") << core->playRow().message;
    ASSERT_TRUE(updateUntil([&] { return game.record().has_value(); }));
    const int64_t child = game.record()->childPid;

    ASSERT_EQ(core->send("play.stop"), "");
    // Exactly 3000 ms after the stop, which is still within the limit; the kill needs more than
    // that.
    clock.advanceMilliseconds(3000);
    // Twenty updates 5 ms apart give about 100 ms of real time, enough for a kill sent too early
    // to show up as an end.
    for (int i = 0; i < 20; ++i) {
        core->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(state(), "running") << "three seconds are not more than three seconds";
    clock.advanceMilliseconds(1);
    ASSERT_TRUE(updateUntil([&] { return state() == "exited"; }));
    // 137 is 128 + 9, the code for SIGKILL, which proves that the game did not end by the earlier
    // SIGTERM.
    EXPECT_EQ(core->playRow().exit_code, 137);
    EXPECT_EQ(core->playRow().message, "The game ended (exit code 137)");
    EXPECT_TRUE(updateUntil([&] { return qor_test::processEnded(child); }));
}

TEST_F(MapPlayClock, ANewPlayKillsAnEarlierGameThatIgnoresTheStop) {
    qor_test::FakeGameSpec spec;
    spec.ignoreTerm = true;
    const auto game = qor_test::FakeGame::program(world.dir / "game", spec);
    ASSERT_EQ(core->send("play.app\t" + game.app().string()), "");
    ASSERT_EQ(core->send("map.play"), "");
    settle();
    // Waiting for the record lets the script get going before the second play tries to stop it.
    ASSERT_TRUE(updateUntil([&] { return game.record().has_value(); }));
    const int64_t first = core->playRow().pid;

    ASSERT_EQ(core->send("map.play"), "");
    settle();
    // 150 polls after SIGTERM, then SIGKILL and the polls until it is gone.
    EXPECT_GE(clock.sleeps, 150);
    // The upper bound leaves 50 polls after SIGKILL. Each lets 1 ms of real time pass, so the
    // process has a moment to go away.
    EXPECT_LE(clock.sleeps, 200);
    EXPECT_TRUE(qor_test::processEnded(first));
    EXPECT_EQ(state(), "running");
    EXPECT_EQ(core->playRow().runs, 2);
    EXPECT_NE(core->playRow().pid, first);
}

TEST_F(MapPlayClock, TheLogIsReadEveryQuarterSecond) {
    const std::string log = world.dir.write("given.log", "").string();
    // The command reads the file once and then keeps following it, which the rest of the test
    // depends on.
    ASSERT_EQ(core->send("play.read_log\t" + log), "");
    settle();
    ASSERT_EQ(core->playTriggerErrors().size(), 0u);

    world.dir.write("given.log", std::string(kWinError) + "\n");
    // 249 ms is one short of the interval and the next step makes it 250, so the read is due at
    // 250 ms itself and not only after it.
    clock.advanceMilliseconds(249);
    core->update();
    EXPECT_EQ(core->playTriggerErrors().size(), 0u) << "not yet";
    clock.advanceMilliseconds(1);
    core->update();
    EXPECT_EQ(core->playTriggerErrors().size(), 1u);
    EXPECT_EQ(world.query("SELECT count(*) FROM map_trigger_run_errors"), "1");

    // A file cut and written anew during a play is read from its start;
    // what it brings is added.
    const std::string shorter =
        "TRIGGER_ERROR frame=1 trigger=\"Lose\" path= line=0 column=0 length=0 kind=overflow "
        "message=\"\"\n";
    // The new text has to be shorter than what was already read, or the file would not look cut.
    // Its line also covers an empty path, an empty message and zeros for the place.
    ASSERT_LT(shorter.size(), std::string(kWinError).size());
    world.dir.write("given.log", shorter);
    clock.advanceMilliseconds(250);
    core->update();
    // One error from before the cut plus one from the new text: following adds to the list, while
    // a new "play.read_log" replaces it.
    EXPECT_EQ(core->playTriggerErrors().size(), 2u);

    // Closing the map stops the following.
    ASSERT_EQ(core->send("map.open\t" + world.mapPath), "");
    settle();
    // The given log still exists on disk, so the list is empty because opening a map cleared it,
    // even though it is the same map.
    EXPECT_EQ(core->playTriggerErrors().size(), 0u);
    EXPECT_EQ(world.query("SELECT count(*) FROM map_trigger_run_errors"), "0");
}

}  // namespace
