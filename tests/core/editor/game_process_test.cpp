// Starting, polling and stopping the game as a process group, and choosing
// the program of a game app; real processes, each ended within a second.

#include "core/editor/game_process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/editor/game_app.h"
#include "fixtures/fake_game_builder.h"
#include "fixtures/temp_dir.h"

namespace {

using namespace qor_editor;
namespace fs = std::filesystem;

// Polls every 5 ms until `look` gives a value; none after a minute, which
// only a fault or a machine far busier than any seen needs.
template <class Look>
auto pollFor(Look look) -> decltype(look()) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
        // An optional that holds exit code 0 still counts as found here, while a plain bool ends
        // the wait only when it is true.
        if (auto found = look()) {
            return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look past the limit, so a caller that waited in vain gets the look's own empty
    // value, nullopt or false, for its assertion to report.
    return look();
}

// The poll that sees the exit also reaps the child, so the code can be had once; asking again
// about the same pid gives 0.
std::optional<int32_t> waitForExit(int64_t pid) {
    return pollFor([pid] { return pollProcess(pid); });
}

std::optional<qor_test::FakeGameRecord> waitForRecord(const qor_test::FakeGame& game) {
    return pollFor([&game] { return game.record(); });
}

// Whether a process that is not this one's child ends.
bool childEnds(int64_t pid) {
    // waitpid answers only for a process's own children, so the game's child has to be watched
    // through the fixture instead.
    return pollFor([pid] { return qor_test::processEnded(pid); });
}

TEST(LaunchEnvironment, RequestPairsReplaceInheritedNamesAndComeLast) {
    // CNC_GENERALS_PATH and CNC_GENERALS_ZH_PATH share a beginning, "ODD" has no "=", and "A=B=C"
    // has one in its value: its name is A, up to the first "=".
    const std::vector<std::string> inherited = {"HOME=/home/u", "CNC_GENERALS_PATH=/old",       "ODD",
                                                "PATH=/bin",    "CNC_GENERALS_ZH_PATH=/zh-old", "A=B=C"};
    // The old CNC_GENERALS_ZH_PATH leaves its place and the new pairs go to the end in the
    // request's order; the entries that stay keep theirs.
    EXPECT_EQ(
        launchEnvironment(inherited, {{"CNC_GENERALS_ZH_PATH", "/zh"}, {"VARNIX_USER_DATA_DIR", "/data"}}),
        (std::vector<std::string>{"HOME=/home/u", "CNC_GENERALS_PATH=/old", "ODD", "PATH=/bin", "A=B=C",
                                  "CNC_GENERALS_ZH_PATH=/zh", "VARNIX_USER_DATA_DIR=/data"}));
    // An entry without "=" is its own name; names are compared exactly.
    EXPECT_EQ(launchEnvironment(inherited, {{"ODD", "1"}, {"home", "x"}, {"A", "D"}}),
              (std::vector<std::string>{"HOME=/home/u", "CNC_GENERALS_PATH=/old", "PATH=/bin",
                                        "CNC_GENERALS_ZH_PATH=/zh-old", "ODD=1", "home=x", "A=D"}));
}

TEST(GameProcess, StartsTheProgramWithItsArgumentsEnvironmentAndOutput) {
    qor_test::TempDir dir;
    qor_test::FakeGameSpec spec;
    spec.logLines = {"first", "second"};
    spec.exitAtOnce = true;
    // Not 0, since pollProcess also answers 0 for a pid that is no child.
    spec.exitCode = 3;
    const auto game = qor_test::FakeGame::program(dir / "game", spec);
    const std::string output = (dir / "play.log").string();
    dir.write("play.log", "left from the last run\n");
    ::setenv("QOR_TEST_INHERITED", "kept", 1);

    // The blank inside "a b" and the empty last argument would not survive a shell's word
    // splitting, so they show that arguments arrive one by one as given.
    LaunchRequest request{game.script().string(), {"-testMap", "a b", ""}, {{"EXTRA", "1"}}, output};
    const LaunchResult launched = launchProcess(request);
    ::unsetenv("QOR_TEST_INHERITED");
    ASSERT_GT(launched.pid, 0) << launched.error;
    EXPECT_EQ(launched.error, "");
    EXPECT_EQ(waitForExit(launched.pid), 3);
    EXPECT_EQ(pollProcess(launched.pid), 0) << "reaped already: no such child";

    const auto record = game.record();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, (std::vector<std::string>{game.script().string(), "-testMap", "a b", ""}));
    EXPECT_EQ(record->variable("EXTRA"), "1");
    // This name is not in the request, so it can reach the game only through this process's
    // environment at the time of the launch.
    EXPECT_EQ(record->variable("QOR_TEST_INHERITED"), "kept");
    EXPECT_EQ(qor_test::readFile(output), "first\nsecond\n") << "the output file is emptied first";
}

TEST(GameProcess, ANewOutputFileIsMode0644AndALinkInItsPlaceIsRefused) {
    qor_test::TempDir dir;
    qor_test::FakeGameSpec spec;
    spec.exitAtOnce = true;
    const auto game = qor_test::FakeGame::program(dir / "game", spec);
    // With the common mask 022 a file asked for as 0666 would come out as 0644 too; mask 0 lets
    // the mode asked for show. The mask is process-wide, so it is put back before an assertion can
    // leave the test.
    const mode_t mask = ::umask(0);
    const LaunchResult launched = launchProcess({game.script().string(), {}, {}, (dir / "new.log").string()});
    ::umask(mask);
    ASSERT_GT(launched.pid, 0) << launched.error;
    waitForExit(launched.pid);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "new.log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    dir.write("target.txt", "precious");
    // Opening through the link would empty target.txt, which the last check would notice.
    fs::create_symlink(dir / "target.txt", dir / "linked.log");
    const LaunchResult refused =
        launchProcess({game.script().string(), {}, {}, (dir / "linked.log").string()});
    EXPECT_EQ(refused.pid, 0);
    EXPECT_EQ(refused.error.rfind("cannot start " + game.script().string() + ": ", 0), 0u) << refused.error;
    EXPECT_EQ(qor_test::readFile(dir / "target.txt"), "precious");
}

TEST(GameProcess, AProgramThatCannotStartSaysWhy) {
    qor_test::TempDir dir;
    const std::string missing = (dir / "no-such-game").string();
    const LaunchResult launched = launchProcess({missing, {}, {}, ""});
    EXPECT_EQ(launched.pid, 0);
    EXPECT_EQ(launched.error, "cannot start " + missing + ": No such file or directory");
}

TEST(GameProcess, StopEndsTheWholeGroupAndPollNamesTheSignal) {
    qor_test::TempDir dir;
    const auto game = qor_test::FakeGame::program(dir / "game", {});
    const LaunchResult launched = launchProcess({game.script().string(), {}, {}, ""});
    ASSERT_GT(launched.pid, 0) << launched.error;
    const auto record = waitForRecord(game);
    ASSERT_TRUE(record);
    // A pid of 0 would make getpgid below answer for this process instead.
    ASSERT_GT(record->childPid, 0);
    EXPECT_EQ(::getpgid(static_cast<pid_t>(launched.pid)), launched.pid) << "the leader of its own group";
    EXPECT_EQ(::getsid(static_cast<pid_t>(launched.pid)), launched.pid) << "and of its own session";
    EXPECT_EQ(::getpgid(static_cast<pid_t>(record->childPid)), launched.pid);
    EXPECT_EQ(pollProcess(launched.pid), std::nullopt) << "still running";
    EXPECT_TRUE(processRuns(launched.pid));

    stopProcess(launched.pid, false);
    // Death by a signal is reported the way a shell does it, as 128 plus the signal's number:
    // SIGTERM is 15, which gives 143.
    EXPECT_EQ(waitForExit(launched.pid), 128 + SIGTERM);
    EXPECT_FALSE(processRuns(launched.pid));
    EXPECT_TRUE(childEnds(record->childPid)) << "the game's child got the signal too";
}

TEST(GameProcess, AGameThatIgnoresTermEndsOnlyWhenForced) {
    qor_test::TempDir dir;
    qor_test::FakeGameSpec spec;
    spec.ignoreTerm = true;
    const auto game = qor_test::FakeGame::program(dir / "game", spec);
    const LaunchResult launched = launchProcess({game.script().string(), {}, {}, ""});
    ASSERT_GT(launched.pid, 0) << launched.error;
    // Until the game is up, TERM could still end it by the default action, before it has arranged
    // to ignore the signal.
    ASSERT_TRUE(waitForRecord(game));
    stopProcess(launched.pid, false);
    // Without the pause, nullopt could merely mean that the signal had not taken effect yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pollProcess(launched.pid), std::nullopt);
    stopProcess(launched.pid, true);
    // SIGKILL cannot be ignored; 128 + 9 gives 137.
    EXPECT_EQ(waitForExit(launched.pid), 128 + SIGKILL);
    EXPECT_TRUE(childEnds(game.record()->childPid));
}

TEST(GameProcess, NothingIsAskedOfTheSystemForNoProcess) {
    // A failed launch gives pid 0. To waitpid, 0 and -5 would mean process groups, so a caller may
    // pass such values and must simply hear that nothing runs.
    EXPECT_EQ(pollProcess(0), 0);
    EXPECT_EQ(pollProcess(-5), 0);
    EXPECT_FALSE(processRuns(0));
    stopProcess(0, true);  // must not signal this process's own group
    // To kill, -1 means every process this user may signal.
    stopProcess(-1, true);
    SUCCEED();
}

TEST(ProgramForApp, TakesAnExecutableFileOrWhatAnAppFolderHolds) {
    qor_test::TempDir dir;
    const auto plain = qor_test::FakeGame::program(dir / "game", {});
    dir.write("notes.txt", "not a program");
    const auto withScript = qor_test::FakeGame::appWithRunScript(dir / "Script.app", {});
    const auto withPlist = qor_test::FakeGame::appWithInfoPlist(dir / "Plist.app", {}, "Zero Hour");
    // run.sh wins over the property list, while it may be executed.
    const auto both = qor_test::FakeGame::appWithInfoPlist(dir / "Both.app", {});
    // Adds run.sh to the app folder made just above, so that Both.app holds the two candidates at
    // once.
    qor_test::FakeGame::appWithRunScript(dir / "Both.app", {});
    const auto fallback = qor_test::FakeGame::appWithInfoPlist(dir / "Fallback.app", {});
    dir.write("Fallback.app/Contents/MacOS/run.sh", "#!/bin/sh\n");
    fs::create_directories(dir / "Empty.app");
    // From Contents/MacOS this name climbs to Escape.app/game, out of the folder that holds the
    // programs, so its row expects none.
    const auto escaping = qor_test::FakeGame::appWithInfoPlist(dir / "Escape.app", {}, "../../game");
    dir.write("Binary.app/Contents/Info.plist", std::string("bplist00\xd1\x01\x02", 11));
    // The row for the link expects the path through Linked.app, not the resolved one in
    // Script.app.
    fs::create_symlink(dir / "Script.app", dir / "Linked.app");

    struct Row {
        fs::path app;
        std::string program;
    };
    const Row rows[] = {
        {"", ""},
        {dir / "game", plain.script().string()},
        {dir / "notes.txt", ""},
        {dir / "missing", ""},
        {dir / "Script.app", withScript.script().string()},
        {dir / "Linked.app", (dir / "Linked.app" / "Contents" / "MacOS" / "run.sh").string()},
        {dir / "Plist.app", withPlist.script().string()},
        {dir / "Both.app", (dir / "Both.app" / "Contents" / "MacOS" / "run.sh").string()},
        {dir / "Fallback.app", fallback.script().string()},
        {dir / "Empty.app", ""},
        {dir / "Escape.app", ""},
        {dir / "Binary.app", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(programForApp(row.app.string()), row.program) << row.app;
    }
    (void)both;
    (void)escaping;
}

}  // namespace
