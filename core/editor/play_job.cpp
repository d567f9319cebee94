// Test play: "map.play" writes the open map as the scratch map __EditorTest
// into the user Maps folder and starts the game on it; the watcher reports
// its end, and the game's log brings back the trigger errors of the run.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "core/editor/editor_core.h"
#include "core/editor/game_app.h"
#include "core/editor/game_process.h"
#include "core/editor/publish/row_numbers.h"
#include "core/editor/publish/start_position_publisher.h"
#include "core/triggers/trigger_error_line_parser.h"

namespace qor_editor {

namespace {

constexpr std::string_view kScratchName = "__EditorTest";
// A runaway log cannot grow the core's memory past this many errors.
constexpr std::size_t kMaxPlayErrors = 1000;
// 250 ms between two looks at the log, and 3 s from an asked stop to a forced one.
constexpr int64_t kLogPollNanoseconds = 250000000;
constexpr int64_t kForcedStopNanoseconds = 3000000000;
// At 20 ms a poll, 150 polls give a game 3 s to end by itself, and 50 more give it 1 s after it
// was forced, 4 s in all.
constexpr int kStopPolls = 150;
constexpr int kKillPolls = 50;
constexpr int64_t kStopPollMilliseconds = 20;

using publish::decimal;

bool isRegularFile(const std::string& path) {
    // stat follows links, so a link to a log passes, while a folder, a device or a missing path
    // does not.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool startsWithError(std::string_view text) {
    return text.substr(0, 5) == "error";
}

}  // namespace

// Only queues the play; the faction, color and other settings are read from play when the job
// runs, so changes made until then count.
std::string EditorCore::accept(commands::PlayMap&&) {
    if (!hasMap()) {
        return refuse("error:no_map", "No map is open");
    }
    if (userMaps.empty()) {
        return refuse("error:no_user_maps", "Play needs the game's user Maps folder (maps.user)");
    }
    queueBeforeModelLoading(commands::PlayMap{});
    return {};
}

std::string EditorCore::accept(commands::ReadPlayLog&& command) {
    if (!hasMap()) {
        return refuse("error:no_map", "Open a map first: the errors are of its triggers");
    }
    if (!isRegularFile(command.path)) {
        return refuse("error:no_such_file", "No such file: " + command.path);
    }
    queueBeforeModelLoading(std::move(command));
    return {};
}

// The place in playerColorNames is the number the game gets. The match is exact, case included; an
// unknown name gives no number and runPlayMap then leaves the color argument out.
std::optional<int32_t> EditorCore::colorIndex(const std::string& name) const {
    for (std::size_t i = 0; i < playerColorNames.size(); ++i) {
        if (playerColorNames[i] == name) {
            return static_cast<int32_t>(i);
        }
    }
    return std::nullopt;
}

void EditorCore::runPlayMap() {
    if (!document_) {
        // The open this play waited for failed: a waiting answer must see a
        // failure, not a play taken.
        editor.setNote("No map is open", "error");
        store.transaction([&] {
            publishEditor();
            return true;
        });
        return;
    }
    const std::filesystem::path scratch = std::filesystem::path(userMaps) / kScratchName;
    const std::string mapPath = (scratch / (std::string(kScratchName) + ".qormap")).string();
    // What an earlier copy in the game's own format left would be listed
    // beside the new one; unlink leaves a folder of such a name alone.
    for (const std::string& old : {std::string(kScratchName) + ".map", std::string(kScratchName) + ".tga",
                                   std::string("map.ini"), std::string("map.str")}) {
        ::unlink((scratch / old).c_str());
    }

    // Empty as long as nothing has failed. Each later step runs only while it is empty, so the
    // first failure is the one reported.
    std::string outcome;
    if (triggerErrorCount > 0) {
        outcome = "error: the triggers have errors: " + decimal(triggerErrorCount) + "; fix them before Play";
    } else {
        outcome = writeMapFiles(mapPath);
    }
    const std::string app = play.app.empty() ? defaultGameApp() : play.app;
    const std::string program = programForApp(app);
    if (outcome.empty() && program.empty()) {
        outcome = "error: no game app at " + app + " (choose it in the Play settings)";
    }

    bool warned = false;
    if (outcome.empty()) {
        // play keeps a single pid, so the earlier game has to end before that pid is overwritten.
        if (play.state == "running") {
            stopRunningGame();
        }
        LaunchRequest request;
        request.program = program;
        request.arguments = {"-testMap",
                             mapPath,
                             "-testMapFaction",
                             play.faction,
                             "-testMapAI",
                             decimal(play.ai_count),
                             "-testMapAIDifficulty",
                             play.ai_difficulty,
                             "-testMapStart",
                             decimal(play.start_position)};
        if (const std::optional<int32_t> color = colorIndex(play.color)) {
            request.arguments.push_back("-testMapColor");
            request.arguments.push_back(decimal(*color));
        }
        // The place in gameFolders decides which variable a folder goes into, so the list must not
        // be sorted or reordered.
        if (!gameFolders.empty()) {
            request.environment.emplace_back("CNC_GENERALS_ZH_PATH", gameFolders[0].string());
        }
        if (gameFolders.size() > 1) {
            request.environment.emplace_back("CNC_GENERALS_PATH", gameFolders[1].string());
        }
        request.environment.emplace_back("VARNIX_USER_DATA_DIR",
                                         std::filesystem::path(userMaps).parent_path().string());
        request.output = (std::filesystem::path(storePath).parent_path() / "play.log").string();

        // Before the launch, so that the errors of the last run are gone when the new game writes
        // its first line.
        followPlayLog(request.output);
        const LaunchResult launched = launchProcess(request);
        play.command = program;
        // Tabs part the pieces, so a path with spaces in it can still be told from two arguments.
        for (const std::string& argument : request.arguments) {
            play.command += '\t';
            play.command += argument;
        }
        play.map_path = mapPath;
        play.log_path = request.output;
        if (launched.pid == 0) {
            outcome = "error: " + launched.error;
        } else {
            play.state = "running";
            play.pid = launched.pid;
            play.exit_code = 0;
            ++play.runs;
            const std::optional<MapRow> mapRow = store.get<MapRow>(1);
            play.message = "Playing " + (mapRow ? mapRow->name : std::string("the map")) + " in " +
                           std::filesystem::path(app).filename().string();
            const std::string warning = StartPositionPublisher::warning(document_.get());
            if (!warning.empty()) {
                play.message += ". " + warning + "; Play starts it as a mission";
                warned = true;
            }
        }
    }
    if (startsWithError(outcome)) {
        play.state = "error";
        play.message = outcome;
        play.pid = 0;
    }
    // The triggers are published too, because followPlayLog has emptied playErrors and the last
    // run's errors would stay on show. The note's level is read off the message, so a message of
    // success must not begin with "error".
    store.transaction([&] {
        writePlay();
        publishTriggers();
        editor.setNote(play.message, startsWithError(play.message) ? "error" : warned ? "warning" : "info");
        publishEditor();
        return true;
    });
}

void EditorCore::stopRunningGame() {
    // Blocks the core for at most 200 polls; the exit code is not kept, as
    // the new launch writes the row.
    stopProcess(play.pid, false);
    bool ended = false;
    // The first poll comes before any wait, so a game already gone costs no time.
    for (int i = 0; i < kStopPolls && !ended; ++i) {
        ended = pollProcess(play.pid).has_value();
        if (!ended) {
            clock.sleepMilliseconds(kStopPollMilliseconds);
        }
    }
    if (!ended) {
        stopProcess(play.pid, true);
        for (int i = 0; i < kKillPolls && !ended; ++i) {
            ended = pollProcess(play.pid).has_value();
            if (!ended) {
                clock.sleepMilliseconds(kStopPollMilliseconds);
            }
        }
    }
    // The time of an asked stop belonged to the old process; left in place, pollPlay would soon
    // force the new one to end.
    playStopTime.reset();
}

void EditorCore::pollPlay() {
    if (play.state != "running") {
        return;
    }
    // Has a value once the process has ended, and the exit is reported once, as the state then
    // leaves running.
    if (const std::optional<int32_t> code = pollProcess(play.pid)) {
        playStopTime.reset();
        play.state = "exited";
        play.exit_code = *code;
        play.message = "The game ended (exit code " + decimal(*code) + ")";
        play.pid = 0;
        store.transaction([&] {
            writePlay();
            return true;
        });
        return;
    }
    // The game was asked to stop more than 3 s ago and still runs. Clearing the time sends the
    // forced stop once; the state stays running until pollProcess gives the exit code.
    if (playStopTime && clock.nanoseconds() - *playStopTime > kForcedStopNanoseconds) {
        stopProcess(play.pid, true);
        playStopTime.reset();
    }
}

void EditorCore::followPlayLog(const std::string& path) {
    playLog.follow(path);
    playErrors.clear();
    // With no time of a last poll, the next readPlayLog goes ahead at once.
    lastPlayLogPoll.reset();
    playLogHasMore = false;
}

// Returns true only when the call added errors, which it has then published already;
// runReadPlayLog relies on that.
bool EditorCore::readPlayLog(bool force) {
    if (!playLog.following() || !document_) {
        return false;
    }
    const int64_t now = clock.nanoseconds();
    // A poll less than 250 ms after the last one is skipped, unless the caller forces it or the
    // last read left more behind: after a read at 0 ms, a call at 100 ms returns here and one at
    // 300 ms reads.
    if (!force && !playLogHasMore && lastPlayLogPoll && now - *lastPlayLogPoll < kLogPollNanoseconds) {
        return false;
    }
    lastPlayLogPoll = now;
    const std::size_t before = playErrors.size();
    const TriggerErrorLineParser parser;
    // While the game runs, a last line without its line feed may still grow.
    playLogHasMore = playLog.read(play.state != "running", [&](std::string_view line) {
        // Past the limit the lines are still read and dropped, so the place in the log moves on.
        if (line.size() < 13 || line.substr(0, 13) != "TRIGGER_ERROR" ||
            playErrors.size() >= kMaxPlayErrors) {
            return;
        }
        TriggerErrorLineResult parsed = parser.parse(line);
        if (auto* error = std::get_if<PlayTriggerError>(&parsed)) {
            playErrors.push_back(std::move(*error));
        }
    });
    if (playErrors.size() == before) {
        return false;
    }
    store.transaction([&] {
        publishTriggers();
        return true;
    });
    return true;
}

void EditorCore::runReadPlayLog(const commands::ReadPlayLog& job) {
    if (!document_) {
        return;
    }
    followPlayLog(job.path);
    const bool changed = readPlayLog(true);
    const std::size_t count = playErrors.size();
    const std::string note = "Read " + decimal(static_cast<int64_t>(count)) +
                             (count == 1 ? " trigger error" : " trigger errors") + " from " +
                             std::filesystem::path(job.path).filename().string();
    store.transaction([&] {
        // readPlayLog publishes only when it found errors. For a log with none the triggers must
        // be published here, or the errors that followPlayLog cleared would stay on show.
        if (!changed) {
            publishTriggers();
        }
        editor.setNote(note, "info");
        publishEditor();
        return true;
    });
}

}  // namespace qor_editor
