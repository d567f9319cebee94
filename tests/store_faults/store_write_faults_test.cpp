// Every store write refused in turn: each script runs once to count its
// writes, then again with the k-th write and every later one refused until
// room is given back, for k over the count. After each run every answer
// says what happened to its own line, and the map, its history, the files
// written and the store are those of a core given only the lines answered
// as done. QOR_WRITE_FAULTS picks the runs: unset, a sample of k for each
// script; "all", every k of every script; "<script>" or "<script>:<k>", one
// script, or one run to replay (QOR_WRITE_FAULTS_VIEWS=1 prints then what
// both cores show).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/map_builder.h"
#include "fixtures/real_terrain_game.h"
#include "fixtures/stored_terrain.h"
#include "fixtures/temp_dir.h"
#include "fixtures/write_faults.h"
#include "store_faults/fault_run.h"

namespace {

namespace fs = std::filesystem;
using namespace store_faults;

// Every k up to this is run by "all"; past it an even sample of kSampledPast.
constexpr int64_t kEveryKUpTo = 200;
constexpr int64_t kSampledPast = 50;
// The ks a default run takes of each script, spread over its writes.
#if defined(__SANITIZE_ADDRESS__)
constexpr int64_t kSampleFixture = 2;
constexpr int64_t kSampleReal = 0;
#else
constexpr int64_t kSampleFixture = 10;
constexpr int64_t kSampleReal = 2;
#endif
// An update that runs this long on its thread while the store refuses, and
// twice as long as any update of the script with room, holds the core far
// past its 40 ms slice (an edit of a whole map runs in one update anyway).
constexpr double kHeldUpdateMilliseconds = 250;
// How long a disk with a little room stays so once a line was refused: a
// kept map's rewrite and a refused stroke's edit state are judged over it.
constexpr int64_t kLittleRoomMilliseconds = 40000;
// The store's write calls of the core's small write (its editor row): a
// few pages, each a frame's header and its page, and a sync. A kept map
// waiting on a write the disk cannot hold costs no more than one a second.
constexpr int64_t kSmallWriteCalls = 16;
// How soon a kept map shows whole once there is room, on the core's clock.
constexpr int64_t kShownAgainMilliseconds = 5000;

const char* const kFaultedFolder = "faulted-run";

struct Selection {
    bool all = false;
    std::string script;  // empty: every script
    int64_t k = 0;       // 0: the script's ks
};

Selection selection(const char* variable = "QOR_WRITE_FAULTS") {
    Selection chosen;
    const char* value = std::getenv(variable);
    const std::string text = value != nullptr ? value : "";
    if (text == "all") {
        chosen.all = true;
    } else if (!text.empty()) {
        chosen.all = true;
        const std::size_t colon = text.rfind(':');
        chosen.script = text.substr(0, colon);
        if (colon != std::string::npos) {
            chosen.k = std::stoll(text.substr(colon + 1));
        }
    }
    return chosen;
}

// QOR_WRITE_FAULTS_SHARD="i/n" takes the i-th of n even shares of the scripts
// (ctest runs the shares side by side); unset, every script.
bool inShard(std::size_t index) {
    const char* value = std::getenv("QOR_WRITE_FAULTS_SHARD");
    const std::string text = value != nullptr ? value : "";
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        return true;
    }
    const std::size_t shard = std::stoul(text.substr(0, slash));
    const std::size_t shards = std::stoul(text.substr(slash + 1));
    return shards == 0 || index % shards == shard;
}

std::vector<int64_t> ksOf(int64_t total, const Selection& chosen, World world) {
    std::vector<int64_t> ks;
    if (chosen.k > 0) {
        return {chosen.k};
    }
    if (chosen.all) {
        for (int64_t k = 1; k <= std::min(total, kEveryKUpTo); ++k) {
            ks.push_back(k);
        }
        // Past it, a few writes short of a sample's count are each taken once.
        std::set<int64_t> past;
        for (int64_t i = 1; total > kEveryKUpTo && i <= kSampledPast; ++i) {
            past.insert(kEveryKUpTo + i * (total - kEveryKUpTo) / kSampledPast);
        }
        past.erase(kEveryKUpTo);
        ks.insert(ks.end(), past.begin(), past.end());
        return ks;
    }
    const int64_t samples = world != World::defcon6 ? kSampleFixture : kSampleReal;
    std::set<int64_t> spread;
    for (int64_t i = 0; i < samples; ++i) {
        spread.insert(1 + (2 * i + 1) * total / (2 * samples));  // the middles of equal parts
    }
    return {spread.begin(), spread.end()};
}

// The rooms a script is given, in bytes: from below the editor row's small
// write to past what the whole script grows the store by (or what the store
// holds, when that is more), each a quarter
// of the way (on a log scale) from the one before; a default run takes a
// sample spread over them.
std::vector<int64_t> roomsOf(int64_t grew, const Selection& chosen, World world) {
    if (chosen.k > 0) {
        return {chosen.k};
    }
    std::vector<int64_t> rooms;
    for (double room = 1024; room < 2.0 * static_cast<double>(grew) + 4096; room *= 1.4142135623730951) {
        rooms.push_back(static_cast<int64_t>(room));
    }
    if (chosen.all) {
        return rooms;
    }
    // A default run: a room for the small writes alone, one for a slice or
    // two, and one for a stroke's first drags or a map's rows but not its
    // terrain.
#if defined(__SANITIZE_ADDRESS__)
    const std::vector<int64_t> sample =
        world != World::defcon6 ? std::vector<int64_t>{65536, 524288} : std::vector<int64_t>{};
#else
    const std::vector<int64_t> sample = world != World::defcon6
                                            ? std::vector<int64_t>{46341, 131072, 524288, 1048576, 2097152}
                                            : std::vector<int64_t>{92682, 1048576};
#endif
    std::vector<int64_t> taken;
    for (int64_t room : sample) {
        if (room < grew) {
            taken.push_back(room);
        }
    }
    return taken;
}

std::string quickCheck(const std::string& storePath) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) {
        out = sqlite3_errmsg(db);
    }
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
        out += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// What an answer says, short, for a report.
std::string told(const Answer& answer) {
    std::string text = answer.status;
    for (const char* key : {"error", "message", "note", "object", "polygon_trigger"}) {
        if (answer.body.is_object() && answer.body.contains(key)) {
            text += std::string(" ") + key + "=" + answer.body[key].dump();
        }
    }
    return text;
}

// Why an answer is not one its line may have, or empty.
std::string answerFault(const Answer& answer) {
    if (!answer.body.is_object()) {
        return "no answer";
    }
    const json& body = answer.body;
    if (answer.status == "200") {
        if (body.value("ok", false) != true || body.value("done", false) != true || body.contains("error")) {
            return "answered 200 but not done: " + body.dump().substr(0, 300);
        }
        return "";
    }
    if (answer.status == "409") {
        if (body.value("ok", true) || !body.contains("error") ||
            (!body.contains("note") && !body.contains("message"))) {
            return "answered 409 without its reason";
        }
        if (body.contains("object") || body.contains("polygon_trigger")) {
            return "a refused line answered with an id: " + told(answer);
        }
        return "";
    }
    return "answered " + told(answer);
}

// What a kept map's wait on its atlas cost past the small write, or empty.
std::string keptWaitFault(const KeptWait& wait) {
    if (wait.mostWrites <= kSmallWriteCalls && wait.writes <= kSmallWriteCalls * wait.seconds) {
        return "";
    }
    return "while the kept map waited " + std::to_string(wait.seconds) + " s on its atlas, the store took " +
           std::to_string(wait.writes) + " write calls, " + std::to_string(wait.mostWrites) +
           " in one update, where the small write takes at most " + std::to_string(kSmallWriteCalls) +
           " a second (thread CPU: " + std::to_string(static_cast<int64_t>(wait.spent)) +
           " ms in those seconds, the longest update " + std::to_string(static_cast<int64_t>(wait.longest)) +
           " ms)";
}

struct Outcome {
    std::vector<Answer> answers;
    Snapshot snapshot;
    std::string failure;  // of the run itself: the setup, its settling
    // What the store shows untruly once the core settled with room.
    std::string shownOnceSettled;
    std::string storePath;
    double longestUpdate = 0;  // thread CPU milliseconds, of the updates watched
};

// The wait line of a script: the core's clock goes on as the fault stands.
Answer timePassed(CoreRun& core, std::string& failure) {
    if (std::string shown = core.passTime(3000); !shown.empty() && failure.empty()) {
        failure = std::string(kWaitLine) + ": " + shown;
    }
    return Answer{kWaitLine, "200", json{{"ok", true}, {"done", true}}};
}

// The room line of a script: room is given back and the core settled; it
// answers as done.
Answer roomGiven(CoreRun& core, qor_test::RefusedStoreWrites* faults, std::string& failure) {
    if (faults != nullptr) {
        faults->giveRoom();
    }
    if (std::string settled = core.settle(); !settled.empty() && failure.empty()) {
        failure = std::string(kRoomLine) + ": " + settled;
    }
    return Answer{kRoomLine, "200", json{{"ok", true}, {"done", true}}};
}

class StoreWriteFaults : public ::testing::Test {
protected:
    // The fixture world: a game of five textures, the sample map on 120 x 120 cells.
    void makeFixtureWorld() {
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(120, 120, 4);
        makeBuiltWorld(
            World::fixture, "fixture",
            {{"TEDesert1", 128}, {"TEGrass01", 128}, {"TEGrass02", 256}, {"TESnow01", 64}, {"TERock01", 512}},
            spec);
    }

    // The sample map on 80 x 80 cells, its two texture classes of the
    // widest kind: its atlas is the most of it, as a campaign map's is.
    void makeWideAtlasWorld() {
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(80, 80, 4);
        for (qor_editor::MapTextureClass& textureClass : spec.terrain.textureClasses) {
            textureClass.width = 16;
        }
        makeBuiltWorld(World::wideAtlas, "wide", {{"TEDesert1", 1024}, {"TEGrass01", 1024}}, spec);
    }

    void makeBuiltWorld(World kind, const std::string& folder,
                        const std::map<std::string, uint32_t>& textures, const qor_test::MapSpec& spec) {
        WorldFiles& world = worlds[kind];
        world.world = kind;
        const fs::path root = dir / folder;
        qor_test::writeTexturedGame(root / "Game", textures);
        world.game = root / "Game";
        world.map = dir.write(folder + "/Maps/Sample/Sample.map", qor_test::buildMap(spec));
        world.qormap = root / "Base.qormap";
        world.setup = {"game.open\t{game}", "maps.user\t{dir}/UserMaps", "map.open\t{map}"};
        saveQormap(world);
    }

    // The fixture's game and a map of 400 tanks, each with a dictionary of
    // its own, opened after a map of 250 x 250 cells.
    void makeCrowdedWorld() {
        const WorldFiles& fixture = worlds.at(World::fixture);
        WorldFiles& world = worlds[World::crowded];
        world.world = World::crowded;
        const fs::path root = dir / "crowded";
        qor_test::MapSpec spec = qor_test::crowdedMapSpec();
        world.game = fixture.game;
        world.map = dir.write("crowded/Maps/Crowded/Crowded.map", qor_test::buildMap(spec));
        spec.objects.resize(1);
        spec.terrain = qor_test::makeTerrain(250, 250, 4);
        const fs::path before = dir.write("crowded/Maps/Before/Before.map", qor_test::buildMap(spec));
        world.qormap = root / "Base.qormap";
        world.setup = {"game.open\t{game}", "maps.user\t{dir}/UserMaps", "map.open\t" + before.string(),
                       "map.open\t{map}"};
        saveQormap(world);
    }

    // Defcon6 on the real INI tree, four textures it does not use painted
    // first: 15 texture classes; the game has pictures of a dozen more.
    bool makeDefcon6World() {
        const fs::path real = qor_test::realDataDir();
        const fs::path map = real / "maps" / "Defcon6" / "Defcon6.map";
        if (real.empty() || !fs::is_regular_file(map)) {
            return false;
        }
        WorldFiles& world = worlds[World::defcon6];
        world.world = World::defcon6;
        const fs::path root = dir / "defcon6";
        qor_editor::MapFile file;
        std::string error;
        EXPECT_TRUE(qor_test::readRealMap(map, file, error)) << error;
        world.game = root / "Game";
        EXPECT_EQ(qor_test::makeRealTerrainGame(world.game, real, file.terrain,
                                                {{"SandMediumType13d", 4},
                                                 {"DirtMediumType2", 4},
                                                 {"SandMediumType7Light", 4},
                                                 {"GrassMediumType13Leaves", 4},
                                                 {"desertD", 4},
                                                 {"desertA", 4},
                                                 {"desertB", 4},
                                                 {"desertC", 4},
                                                 {"AsphaltType1", 4},
                                                 {"AsphaltType2", 4},
                                                 {"AsphaltType3", 4},
                                                 {"Cobble02", 4},
                                                 {"Cobble04", 4},
                                                 {"SandType2", 4},
                                                 {"RocksType6", 4},
                                                 {"SandMediumType5", 4}}),
                  "");
        world.map = root / "Maps" / "Defcon6" / "Defcon6.map";
        fs::create_directories(world.map.parent_path());
        fs::copy_file(map, world.map);
        world.qormap = root / "Base.qormap";
        world.setup = {"game.open\t{game}",
                       "maps.user\t{dir}/UserMaps",
                       "map.open\t{map}",
                       "terrain.paint\tdisc:1340,3430,80\tSandMediumType13d\tnone",
                       "terrain.paint\tdisc:600,3000,80\tDirtMediumType2\tnone",
                       "terrain.paint\tdisc:4010,2090,200\tSandMediumType7Light\tnone",
                       "terrain.paint\tdisc:1840,2840,80\tGrassMediumType13Leaves\tnone"};
        saveQormap(world);
        return true;
    }

    void saveQormap(const WorldFiles& world) {
        CoreRun run(world, dir / "made", "editor.sqlite");
        ASSERT_EQ(run.setupFailure(), "");
        const Answer saved = run.ask("map.save\t" + world.qormap.string());
        ASSERT_EQ(saved.status, "200") << told(saved);
        ASSERT_TRUE(fs::is_regular_file(world.qormap));
    }

    // A core of its own in the faulted folder, driven by `drive(core,
    // faults, outcome)`, which sends the lines and says whether the run's
    // longest watched update is held to the limit; then room is given back
    // and the core settled.
    template <typename Drive>
    Outcome faultedRun(const Script& script, Drive&& drive) {
        Outcome outcome;
        const fs::path runDir = dir / kFaultedFolder;
        fs::remove_all(runDir);
        qor_test::RefusedStoreWrites faults("/" + std::string(kFaultedFolder) + "/");
        CoreRun core(worlds.at(script.world), runDir, "editor.sqlite");
        outcome.storePath = core.storePath();
        if (!core.setupFailure().empty()) {
            outcome.failure = "the setup: " + core.setupFailure();
            return outcome;
        }
        const bool heldToLimit = drive(core, faults, outcome);
        const double held = core.longestWatched;
        // The watch is the drive's, over its own state: settling with room
        // is no wait on the store.
        core.watched = nullptr;
        faults.giveRoom();
        if (outcome.failure.empty()) {
            outcome.failure = core.settle();
        }
        outcome.shownOnceSettled = core.shownUntruly();
        outcome.longestUpdate = held;
        const double limit = std::max(kHeldUpdateMilliseconds, 2 * roomLongest[script.name]);
        if (outcome.failure.empty() && heldToLimit && held > limit) {
            outcome.failure = "an update ran " + std::to_string(static_cast<int64_t>(held)) +
                              " ms on its thread while the store refused writes, during " +
                              core.longestWatchedDuring;
        }
        outcome.snapshot = core.snapshot();
        return outcome;
    }

    // The script with the k-th store write on refused until room is given
    // (k 0: none), or with its line `fromLine` (from 1) sent, every write
    // from that line's (after + 1)-th on, then settled; its answers and what
    // the core holds.
    Outcome run(const Script& script, int64_t k, int64_t* writes = nullptr, std::size_t fromLine = 0,
                int64_t after = 0) {
        return faultedRun(script, [&](CoreRun& core, qor_test::RefusedStoreWrites& faults, Outcome& outcome) {
            faults.refuseFrom(k);
            const bool refused = k > 0 || fromLine > 0;
            // With room every update is watched: the script's own longest.
            core.watched = [&] { return !refused || faults.refusing(); };
            int64_t counted = 0;  // before the last room line
            for (std::size_t i = 0; i < script.lines.size(); ++i) {
                if (i + 1 == fromLine) {
                    faults.refuseFrom(after + 1);
                }
                if (script.lines[i] == kWaitLine) {
                    outcome.answers.push_back(timePassed(core, outcome.failure));
                    continue;
                }
                if (script.lines[i] == kRoomLine) {
                    counted += faults.counted();
                    outcome.answers.push_back(roomGiven(core, &faults, outcome.failure));
                    faults.refuseFrom(k);
                    continue;
                }
                outcome.answers.push_back(core.ask(script.lines[i]));
            }
            if (writes != nullptr) {
                *writes = counted + faults.counted();
            }
            return refused;
        });
    }

    // A core given only the lines answered as done, in their order. A stroke
    // refused after its press ends at its last drag the store took: the
    // reference is sent its first refused drag or release with every write
    // refused, and room given back after it. A refusal part way through that
    // line's writes rolls all of them back, so the two end alike.
    const Outcome& reference(const Script& script, const std::vector<bool>& done) {
        // `done`: the lines it is sent as they are.
        struct Sent {
            std::string line;
            bool refused;
        };
        std::vector<Sent> lines;
        bool strokeOpen = false;
        for (std::size_t i = 0; i < script.lines.size(); ++i) {
            const bool press = script.lines[i].rfind("map.press", 0) == 0;
            const bool strokeLine =
                script.lines[i].rfind("map.drag", 0) == 0 || script.lines[i].rfind("map.release", 0) == 0;
            if (done[i]) {
                lines.push_back({script.lines[i], false});
                strokeOpen = press || (strokeOpen && script.lines[i].rfind("map.release", 0) != 0);
            } else if (strokeLine && strokeOpen) {
                lines.push_back({script.lines[i], true});
                strokeOpen = false;
            }
        }
        std::string key;
        for (const Sent& sent : lines) {
            key += (sent.refused ? "refused " : "") + sent.line + "\n";
        }
        auto& cached = references[script.name];
        if (auto found = cached.find(key); found != cached.end()) {
            return found->second;
        }
        Outcome outcome;
        const std::string folder = "reference-run";
        const fs::path runDir = dir / folder;
        fs::remove_all(runDir);
        qor_test::RefusedStoreWrites faults("/" + folder + "/");
        CoreRun core(worlds.at(script.world), runDir, "editor.sqlite");
        outcome.failure = core.setupFailure();
        for (std::size_t i = 0; outcome.failure.empty() && i < lines.size(); ++i) {
            if (lines[i].line == kRoomLine || lines[i].line == kWaitLine) {
                outcome.answers.push_back(roomGiven(core, nullptr, outcome.failure));
                outcome.answers.back().line = lines[i].line;
                continue;
            }
            if (!lines[i].refused) {
                outcome.answers.push_back(core.ask(lines[i].line));
                continue;
            }
            faults.refuseFrom(1);
            const Answer refused = core.ask(lines[i].line);
            faults.giveRoom();
            if (refused.done()) {
                outcome.failure = "a stroke's line sent with every write refused was done: " + refused.line;
            }
        }
        if (outcome.failure.empty()) {
            outcome.failure = core.settle();
        }
        outcome.snapshot = core.snapshot();
        return cached.emplace(key, std::move(outcome)).first->second;
    }

    // Every way the run at k is not one the editor may have.
    std::vector<std::string> judge(const Script& script, int64_t k, std::size_t fromLine = 0,
                                   int64_t after = 0) {
        return judged(script, run(script, k, nullptr, fromLine, after));
    }

    // The script with its store's files let grow by `room` bytes more from
    // its first line on. Once its lines are answered, a run with a line
    // refused keeps the little room for kLittleRoomMilliseconds of the
    // core's clock, what the store and GET /state show judged each second,
    // before room is given back. `grew`: how much the files grew.
    Outcome runWithRoom(const Script& script, int64_t room, int64_t* grew = nullptr) {
        return faultedRun(script, [&](CoreRun& core, qor_test::RefusedStoreWrites& faults, Outcome& outcome) {
            faults.leaveRoom(room);
            bool refused = false;
            for (const std::string& line : script.lines) {
                if (line == kWaitLine) {
                    outcome.answers.push_back(timePassed(core, outcome.failure));
                    continue;
                }
                if (line == kRoomLine) {
                    outcome.answers.push_back(roomGiven(core, &faults, outcome.failure));
                    faults.leaveRoom(room);
                    continue;
                }
                outcome.answers.push_back(core.ask(line));
                refused = refused || !outcome.answers.back().done();
            }
            // The lines' own work may be long with room enough for it; while
            // the core only waits on the store, every update is short.
            bool waiting = false;
            core.watched = [&] { return waiting || room > (int64_t{1} << 40); };
            if (refused) {
                giveBackRoom(core, outcome);
                waiting = true;
                core.storeWrites = [&] { return faults.counted(); };
                core.storeRefusals = [&] { return faults.refused(); };
                if (outcome.failure.empty()) {
                    outcome.failure = core.passTime(kLittleRoomMilliseconds);
                }
                core.storeWrites = nullptr;
                core.storeRefusals = nullptr;
                waiting = false;
                if (outcome.failure.empty()) {
                    outcome.failure = keptWaitFault(core.keptWait);
                }
                giveBackRoom(core, outcome);
            }
            if (grew != nullptr) {
                // A log used again grows nothing: what the store holds is the
                // measure of a whole map's rewrite then.
                std::error_code error;
                const int64_t held = static_cast<int64_t>(fs::file_size(core.storePath(), error)) +
                                     static_cast<int64_t>(fs::file_size(core.storePath() + "-wal", error));
                *grew = std::max(room - faults.roomLeft(), error ? int64_t{0} : held);
            }
            return true;
        });
    }

    // A refused write gives back the room it took: once its lines were
    // answered, and again after the retries of the time with a little room.
    static void giveBackRoom(CoreRun& core, Outcome& outcome) {
        if (outcome.failure.empty()) {
            outcome.failure = core.roomGivenBack();
        }
    }

    // Every way a run is not one the editor may have.
    // `ownRefusals`: a line the core refused for a reason of its own (no
    // object of that id, as an earlier refused line made none) is sent to
    // the reference too, where it must be refused alike: its note is the
    // map's last word. (Where every write fails, its note is taken back.)
    std::vector<std::string> judged(const Script& script, const Outcome& got, bool ownRefusals = false) {
        if (!got.failure.empty()) {
            return {got.failure};
        }
        std::vector<std::string> faults;
        std::vector<bool> done;
        std::vector<bool> sent;
        for (std::size_t i = 0; i < got.answers.size(); ++i) {
            if (std::string fault = answerFault(got.answers[i]); !fault.empty()) {
                faults.push_back("line " + std::to_string(i + 1) + " (" + got.answers[i].line +
                                 "): " + fault);
            }
            done.push_back(got.answers[i].done());
            const json& body = got.answers[i].body;
            sent.push_back(done.back() ||
                           (ownRefusals && got.answers[i].status == "409" && body.is_object() &&
                            body.value("error", "") == "error:refused" && !body.contains("message")));
        }
        if (const std::string check = quickCheck(got.storePath); check != "ok") {
            faults.push_back("the store's quick_check: " + check);
        }
        if (!got.shownOnceSettled.empty()) {
            faults.push_back("once there was room: " + got.shownOnceSettled);
        }
        // A game open the store refused once it had begun takes the map with
        // it, as a failed open does: the core holds none, and the rows say
        // why. (One refused at its first rows keeps the map: compared below.)
        for (std::size_t i = 0; i < got.answers.size(); ++i) {
            if (got.answers[i].line.rfind("game.open", 0) == 0 && !done[i] &&
                got.answers[i].body.value("error", "") == "error:store_write" &&
                got.snapshot.views.at("save") == "no map") {
                if (std::string fault = gameOpenRefused(got); !fault.empty()) {
                    faults.push_back(fault);
                }
                return faults;
            }
        }
        const Outcome& expected = reference(script, sent);
        if (!expected.failure.empty()) {
            faults.push_back("the reference: " + expected.failure);
            return faults;
        }
        std::size_t j = 0;
        for (std::size_t i = 0; i < got.answers.size(); ++i) {
            if (!sent[i]) {
                continue;
            }
            const Answer& mine = got.answers[i];
            if (j >= expected.answers.size()) {
                faults.push_back("line " + std::to_string(i + 1) + " has no answer in the reference");
                break;
            }
            const Answer& theirs = expected.answers[j++];
            if (!done[i]) {
                if (theirs.done()) {
                    faults.push_back("line " + std::to_string(i + 1) + " (" + mine.line +
                                     ") was refused with " + told(mine) + ", but done in the reference");
                }
                continue;
            }
            if (theirs.status != "200") {
                faults.push_back(
                    "line " + std::to_string(i + 1) + " (" + mine.line +
                    ") was answered done, but fails in a core given only the lines answered done: " +
                    told(theirs));
            }
            for (const char* key : {"object", "polygon_trigger"}) {
                const std::string a = mine.body.contains(key) ? mine.body[key].dump() : "none";
                const std::string b = theirs.body.contains(key) ? theirs.body[key].dump() : "none";
                if (a != b) {
                    faults.push_back("line " + std::to_string(i + 1) + " (" + mine.line + ") answered " +
                                     key + " " + a + " where its own work made " + b);
                }
            }
        }
        if (std::getenv("QOR_WRITE_FAULTS_VIEWS") != nullptr) {
            for (const Answer& answer : expected.answers) {
                std::cout << "REF ANSWER " << answer.line << " -> " << told(answer) << "\n";
            }
            for (const auto& [name, text] : got.snapshot.views) {
                std::cout << "GOT " << name << " " << text.substr(0, 3000) << "\nREF " << name << " "
                          << expected.snapshot.views.at(name).substr(0, 3000) << "\n";
            }
        }
        for (std::string& difference :
             differences(got.snapshot, withShownAgainNote(got, done, expected.snapshot))) {
            faults.push_back(std::move(difference));
        }
        return faults;
    }

    // A map kept through an open the store refused tells, once shown again,
    // which open was not made, why, and that it is back, and a line the store
    // refused leaves its refusal said: words a reference never sent that
    // line cannot have. Where the run's state holds exactly
    // those words, the reference's state is judged with them in place of
    // its own note; any other note is judged as it stands.
    static Snapshot withShownAgainNote(const Outcome& got, const std::vector<bool>& done, Snapshot expected) {
        const auto stateOf = [](const std::string& view) {
            return view.size() > 4 ? json::parse(view.substr(4), nullptr, false) : json();
        };
        json reference = stateOf(expected.views["/state"]);
        if (!reference.is_object() || !reference["state"]["map"].is_object()) {
            return expected;
        }
        // As the views write the run's folder.
        const std::string runDir = fs::path(got.storePath).parent_path().string();
        const auto inViews = [&](std::string text) {
            for (std::size_t at = text.find(runDir); at != std::string::npos; at = text.find(runDir, at)) {
                text.replace(at, runDir.size(), "{dir}");
            }
            return text;
        };
        json& map = reference["state"]["map"];
        const std::string back =
            ". " + map.value("name", "") + " is back" + (map.value("edited", false) ? " with its edits" : "");
        // The words of each open the store refused: the one whose refusal
        // put the map back may be followed by others refused as sent.
        std::vector<std::pair<std::string, std::string>> opens;  // what the note begins and ends with
        for (std::size_t i = 0; i < got.answers.size(); ++i) {
            const Answer& answer = got.answers[i];
            const bool made = answer.line.rfind("map.new\t", 0) == 0;
            if (done[i] || !(made || answer.line.rfind("map.open\t", 0) == 0) || !answer.body.is_object() ||
                answer.body.value("error", "") != "error:store_write") {
                continue;
            }
            const std::string argument = answer.line.substr(answer.line.find('\t') + 1);
            const std::string name = argument.substr(0, argument.find('\t'));
            // A new map's file lies in the user Maps folder the setup chose.
            const std::string target = made ? "/" + name + "/" + name + ".qormap" : inViews(argument);
            opens.emplace_back(made ? "" : target, target + (made ? " was not made: " : " was not opened: ") +
                                                       inViews(answer.body.value("message", "")) + back);
        }
        // A line the store refused: its refusal stays the state's word, as
        // the window keeps it, until a later note.
        for (std::size_t i = 0; i < got.answers.size(); ++i) {
            const Answer& answer = got.answers[i];
            if (!done[i] && answer.body.is_object() &&
                answer.body.value("error", "") == "error:store_write") {
                const std::string said = "error: " + inViews(answer.body.value("message", ""));
                opens.emplace_back(said, said);
            }
        }
        const auto told = [&](json state) {
            const std::string note = state.is_object() ? state["state"]["editor"].value("note", "") : "";
            if (state.is_object() && state["state"]["editor"].value("note_kind", "") != "error") {
                return std::string();
            }
            for (const auto& [begins, ends] : opens) {
                if (note.size() >= ends.size() && note.ends_with(ends) && note.rfind(begins, 0) == 0 &&
                    (!begins.empty() || note.size() > ends.size())) {
                    return note;
                }
            }
            return std::string();
        };
        // The state read last, and the one after the undo and redo walk.
        const auto takeNote = [&](const std::string& gotView, std::string& expectedView) {
            const std::string note = told(stateOf(gotView));
            json state = stateOf(expectedView);
            if (note.empty() || !state.is_object() || !state["state"].contains("editor")) {
                return;
            }
            state["state"]["editor"]["note"] = note;
            state["state"]["editor"]["note_kind"] = "error";
            expectedView =
                expectedView.substr(0, 4) + state.dump(-1, ' ', false, json::error_handler_t::replace);
        };
        if (const auto found = got.snapshot.views.find("/state"); found != got.snapshot.views.end()) {
            takeNote(found->second, expected.views["/state"]);
        }
        if (!got.snapshot.undoWalk.empty() && got.snapshot.undoWalk.size() == expected.undoWalk.size()) {
            takeNote(got.snapshot.undoWalk.back(), expected.undoWalk.back());
        }
        return expected;
    }

    // What a refused game open leaves without the map: the map and status
    // rows saying why; or, when the game's own rows were in and only work it
    // queued was refused (the swatches, read again after a pause), the game
    // ready with no map, as a game open leaves it.
    static std::string gameOpenRefused(const Outcome& got) {
        const std::map<std::string, std::string>& views = got.snapshot.views;
        const json state = json::parse(views.at("/state").substr(4), nullptr, false);
        const bool said =
            !state.is_discarded() && state["state"]["map"].value("state", "") == "error" &&
            state["state"]["status"].value("state", "") == "error" &&
            state["state"]["map"].value("message", "").find("cannot write the store") != std::string::npos;
        const bool opened = !state.is_discarded() && state["state"]["map"].value("state", "") == "idle" &&
                            state["state"]["status"].value("state", "") == "ready";
        if (!said && !opened) {
            return "after a game open the store refused, /state does not say why: " +
                   views.at("/state").substr(0, 400);
        }
        if (const std::string check = quickCheck(got.storePath); check != "ok") {
            return "the store's quick_check: " + check;
        }
        return "";
    }

    static std::string scriptText(const Script& script, const std::vector<Answer>& answers) {
        std::ostringstream out;
        for (std::size_t i = 0; i < script.lines.size(); ++i) {
            out << "    " << script.lines[i];
            if (i < answers.size()) {
                out << "  -> " << told(answers[i]);
            }
            out << "\n";
        }
        return out.str();
    }

    qor_test::TempDir dir;
    std::map<World, WorldFiles> worlds;
    std::map<std::string, std::map<std::string, Outcome>> references;
    std::map<std::string, double> roomLongest;  // by script: its longest update with room
};

// The known fault a failure shows, or null.
const KnownFault* knownFault(const std::string& script, const std::string& fault) {
    for (const KnownFault& known : knownFaults()) {
        const bool ofScript = std::string(known.script) == "*" || script == known.script ||
                              script.rfind(std::string(known.script) + "@", 0) == 0;
        if (ofScript && fault.find(known.shows) != std::string::npos) {
            return &known;
        }
    }
    return nullptr;
}

TEST_F(StoreWriteFaults, EveryWriteRefusedInTurnLeavesWhatTheAnswersSaid) {
    const Selection chosen = selection();
    makeFixtureWorld();
    makeCrowdedWorld();
    // Under the sanitizers a default run keeps to the fixture world.
    const bool wantReal = chosen.all || kSampleReal > 0;
    if (wantReal && !makeDefcon6World()) {
        std::cout << "no real game files (../shared/realdata): the Defcon6 scripts are skipped\n";
    }
    int runs = 0;
    std::vector<std::string> failures;
    int taken = 0;
    for (std::size_t index = 0; index < faultScripts().size(); ++index) {
        const Script& script = faultScripts()[index];
        if ((!chosen.script.empty() && script.name != chosen.script) || worlds.count(script.world) == 0 ||
            !inShard(index)) {
            continue;
        }
        ++taken;
        int64_t total = 0;
        const Outcome whole = run(script, 0, &total);
        ASSERT_EQ(whole.failure, "") << script.name;
        roomLongest[script.name] = whole.longestUpdate;
        for (std::size_t i = 0; i < whole.answers.size(); ++i) {
            ASSERT_EQ(whole.answers[i].status, "200") << script.name << " with room, line " << i + 1 << ":\n"
                                                      << scriptText(script, whole.answers);
        }
        const auto started = std::chrono::steady_clock::now();
        int failed = 0;
        int knownSeen = 0;
        const std::vector<int64_t> ks = ksOf(total, chosen, script.world);
        for (int64_t k : ks) {
            ++runs;
            const std::vector<std::string> faults = judge(script, k);
            if (faults.empty()) {
                continue;
            }
            // The first fault no known one explains, else the first known one.
            const KnownFault* known = nullptr;
            std::string fault;
            for (const std::string& each : faults) {
                const KnownFault* explained = knownFault(script.name, each);
                if (explained == nullptr) {
                    fault = each;
                    known = nullptr;
                    break;
                }
                if (known == nullptr) {
                    known = explained;
                    fault = each;
                }
            }
            ++failed;
            knownSeen += known != nullptr ? 1 : 0;
            std::ostringstream report;
            report << (known != nullptr ? "KNOWN " : "FAIL ") << script.name << ":" << k << " (of " << total
                   << " writes): " << fault;
            report << "\n  replay: QOR_WRITE_FAULTS=" << script.name << ":" << k << "\n";
            for (const std::string& each : faults) {
                if (each != fault) {
                    report << "  also: " << each << "\n";
                }
            }
            std::cout << report.str() << std::flush;
            if (known != nullptr) {
                report << "  known: " << known->why << "\n";
                std::cout << "  known: " << known->why << "\n";
            }
            if (known == nullptr && failures.size() < 20) {
                failures.push_back(report.str() + scriptText(script, run(script, k).answers));
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::cout << script.name << ": " << total << " writes, " << ks.size() << " runs, " << failed
                  << " failed (" << knownSeen << " known), " << static_cast<int64_t>(seconds) << " s\n"
                  << std::flush;

        references.erase(script.name);
    }
    EXPECT_TRUE(taken == 0 || runs > 0);
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
}

// A disk with a little room: small writes are taken while they fit, a big one
// is refused. For each room, what the answers said holds as above, and while
// the store refuses, no map row reads "ready" without its terrain and GET
// /state's edit state is the core's. QOR_WRITE_FAULTS_ROOM picks the runs as
// QOR_WRITE_FAULTS does, a room in bytes in place of k.
TEST_F(StoreWriteFaults, ALittleRoomTakesSmallWritesRefusesBigOnesAndShowsNoMapUntruly) {
    const Selection chosen = selection("QOR_WRITE_FAULTS_ROOM");
    makeFixtureWorld();
    makeCrowdedWorld();
    const bool wantReal = chosen.all || kSampleReal > 0;
    if (wantReal && !makeDefcon6World()) {
        std::cout << "no real game files (../shared/realdata): the Defcon6 scripts are skipped\n";
    }
    std::vector<std::string> failures;
    int runs = 0;
    int taken = 0;
    for (std::size_t index = 0; index < faultScripts().size(); ++index) {
        const Script& script = faultScripts()[index];
        if ((!chosen.script.empty() && script.name != chosen.script) || worlds.count(script.world) == 0 ||
            !inShard(index)) {
            continue;
        }
        ++taken;
        int64_t grew = 0;
        const Outcome whole = runWithRoom(script, int64_t{1} << 50, &grew);
        ASSERT_EQ(whole.failure, "") << script.name;
        roomLongest[script.name] = whole.longestUpdate;
        const auto started = std::chrono::steady_clock::now();
        const std::vector<int64_t> rooms = roomsOf(grew, chosen, script.world);
        int failed = 0;
        for (int64_t room : rooms) {
            ++runs;
            const Outcome got = runWithRoom(script, room);
            const std::vector<std::string> faults = judged(script, got, true);
            if (faults.empty()) {
                continue;
            }
            ++failed;
            if (const KnownFault* known = knownFault(script.name, faults.front())) {
                std::cout << "KNOWN " << script.name << " with " << room
                          << " bytes of room: " << faults.front() << "\n  known: " << known->why << "\n"
                          << std::flush;
                continue;
            }
            std::ostringstream report;
            report << "FAIL " << script.name << " with " << room << " bytes of room (of " << grew
                   << " grown or held): " << faults.front()
                   << "\n  replay: QOR_WRITE_FAULTS_ROOM=" << script.name << ":" << room
                   << " --gtest_filter='*ALittleRoom*'\n";
            for (std::size_t i = 1; i < faults.size(); ++i) {
                report << "  also: " << faults[i] << "\n";
            }
            std::cout << report.str() << std::flush;
            if (failures.size() < 20) {
                failures.push_back(report.str() + scriptText(script, got.answers));
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::cout << script.name << ": " << grew << " bytes grown or held, " << rooms.size() << " rooms, "
                  << failed << " failed, " << static_cast<int64_t>(seconds) << " s\n"
                  << std::flush;
        references.erase(script.name);
    }
    EXPECT_TRUE(taken == 0 || runs > 0);
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
}

// A kept map whose biggest write the disk cannot hold, as a campaign map's
// atlas with a few MB left: its objects and chunks fit, its atlas does not.
// While the room stays so, the core waits at the cost of its small write,
// its updates short (each try of the atlas writes all the room there is,
// to be refused). Once there is room, the map shows whole within a few
// seconds, as a core given only the lines answered done holds it.
TEST_F(StoreWriteFaults, AKeptMapWhoseAtlasDoesNotFitWaitsAtTheCostOfTheSmallWrite) {
    makeWideAtlasWorld();
    const Script script{"kept_wide_atlas", World::wideAtlas, {"map.move\t1\t300\t300", "map.open\t{qormap}"}};
    const Outcome got =
        faultedRun(script, [&](CoreRun& core, qor_test::RefusedStoreWrites& faults, Outcome& outcome) {
            const int64_t atlas = core.storedAtlasBytes();
            // The log the map's own atlas grew is cut first: room in the log's
            // file is room for a write.
            if (!core.waitForTheLogCut(int64_t{1} << 20)) {
                outcome.failure = "the store's log was not cut while the core was idle";
                return false;
            }
            faults.leaveRoom(atlas / 2);
            for (const std::string& line : script.lines) {
                outcome.answers.push_back(core.ask(line));
            }
            core.storeWrites = [&] { return faults.counted(); };
            core.storeRefusals = [&] { return faults.refused(); };
            outcome.failure = core.passTime(kLittleRoomMilliseconds);
            if (outcome.failure.empty() && core.keptWait.seconds == 0) {
                outcome.failure = "the kept map never waited on its atlas alone (the store's atlas: " +
                                  std::to_string(core.storedAtlasBytes()) + " bytes of " +
                                  std::to_string(atlas) + "): the case is not met";
            }
            if (outcome.failure.empty()) {
                outcome.failure = keptWaitFault(core.keptWait);
            }
            faults.giveRoom();
            for (int64_t passed = 0; outcome.failure.empty() && core.keepsAMap(); passed += 1000) {
                if (passed >= kShownAgainMilliseconds) {
                    outcome.failure = "the kept map was not shown within " +
                                      std::to_string(kShownAgainMilliseconds / 1000) + " s of room";
                } else {
                    outcome.failure = core.passTime(1000);
                }
            }
            core.storeWrites = nullptr;
            core.storeRefusals = nullptr;
            return false;
        });
    std::string faults;
    for (const std::string& fault : judged(script, got)) {
        faults += fault + "\n";
    }
    EXPECT_EQ(faults, "") << scriptText(script, got.answers);
    ASSERT_EQ(got.answers.size(), 2u);
    EXPECT_EQ(got.answers[1].status, "409") << "the open is refused: " << told(got.answers[1]);
}

// The store's write calls of its small write, and more.
constexpr int64_t kWordWritesAtMost = 4 * kSmallWriteCalls;

// An edit the store takes while a kept map's rewrite pauses after a refused
// slice: the rewrite has stored its first objects, the edit stores one it
// has not reached, and the later slice that reaches it writes it over.
// Slices are made to end where chosen: after a refusal the rewrite tries one
// object, and a refusal right after it pauses the rewrite again. Each row of
// the map is then stored once, as a core given only the lines answered done
// holds it.
TEST_F(StoreWriteFaults, AnEditBetweenAKeptMapsSlicesIsStoredOnce) {
    makeFixtureWorld();
    makeCrowdedWorld();
    const std::string lastObject = std::to_string(qor_test::crowdedMapSpec().objects.size());
    const Script script{"edit_between_kept_slices",
                        World::crowded,
                        {"map.move\t1\t450\t450", "map.new\tVast\t400\t400\t10\t10\tTEGrass01\t2",
                         "map.move\t" + lastObject + "\t500\t420", "map.move\t2\t520\t440"}};
    // The slices the rewrite stored before the edit comes: the first (the
    // one that empties the map's rows), or a few.
    for (const int slicesBefore : {1, 3}) {
        SCOPED_TRACE("edit after " + std::to_string(slicesBefore) + " slices");
        const Outcome got =
            faultedRun(script, [&](CoreRun& core, qor_test::RefusedStoreWrites& faults, Outcome& outcome) {
                // A tenth of a second of the core's clock an update, until `done` holds.
                const auto passUntil = [&](const std::string& what, const std::function<bool()>& done) {
                    for (int64_t passed = 0; outcome.failure.empty() && !done(); passed += 100) {
                        if (passed >= kLittleRoomMilliseconds) {
                            outcome.failure = what + " never came: the case is not met";
                        } else {
                            outcome.failure = core.passTime(100);
                        }
                    }
                    return outcome.failure.empty();
                };
                outcome.answers.push_back(core.ask(script.lines[0]));
                // The new map's first writes are taken, a later one refused.
                faults.refuseFrom(20);
                outcome.answers.push_back(core.ask(script.lines[1]));
                if (!core.keepsAMap()) {
                    outcome.failure = "the refused new map kept no map: the case is not met";
                    return false;
                }
                // Refused from its k-th write on, for k from the first: once
                // the store's word (its editor row) is taken before the
                // refusal, what is refused is the rewrite's first slice. With
                // room, the rewrite then tries one object.
                const auto wordRevision = [&] {
                    return core.storedNumber("SELECT max(revision) FROM map_editor");
                };
                bool firstSliceRefused = false;
                for (int64_t k = 1; !firstSliceRefused && k <= kWordWritesAtMost; ++k) {
                    const int64_t revision = wordRevision();
                    faults.refuseFrom(k);  // counts anew
                    if (!passUntil("a refused write", [&] { return faults.refused() > 0; })) {
                        return false;
                    }
                    firstSliceRefused = wordRevision() != revision;
                }
                if (!firstSliceRefused) {
                    outcome.failure = "the kept map's first slice was never refused: the case is not met";
                    return false;
                }
                faults.giveRoom();
                const int64_t total = core.storedRows("map_objects");
                if (!passUntil("the kept map's first object alone",
                               [&] { return core.storedRows("map_objects") < total; })) {
                    return false;
                }
                int64_t stored = core.storedRows("map_objects");
                for (int slice = 1; slice < slicesBefore; ++slice) {
                    // The next write, the rewrite's next slice, is refused: it pauses.
                    faults.refuseFrom(1);
                    if (!passUntil("a refused slice", [&] { return faults.refused() > 0; })) {
                        return false;
                    }
                    faults.giveRoom();
                    if (!passUntil("a slice of one object",
                                   [&] { return core.storedRows("map_objects") > stored; })) {
                        return false;
                    }
                    stored = core.storedRows("map_objects");
                }
                faults.refuseFrom(1);
                if (!passUntil("a refused slice", [&] { return faults.refused() > 0; })) {
                    return false;
                }
                faults.giveRoom();
                for (std::size_t i = 2; i < script.lines.size(); ++i) {
                    outcome.answers.push_back(core.ask(script.lines[i]));
                }
                // The edits' own rows at most: the rewrite has not gone on.
                if (!core.keepsAMap() || core.storedRows("map_objects") > stored + 2) {
                    outcome.failure =
                        "the kept map's rewrite went on before the edits came: the case is not met";
                }
                return false;
            });
        std::string faults;
        for (const std::string& fault : judged(script, got)) {
            faults += fault + "\n";
        }
        EXPECT_EQ(faults, "") << scriptText(script, got.answers);
    }
}

// A disk with some room left, a few MB to some tens of MB: more than the
// small writes and the kept map need, less than a big write (a new map far
// bigger than the room).
// The core updates all the time on the real clock, as the app's core thread
// does, and the lines come a second apart. Within 10 s of the refusal, with
// no room made, the store's files hold no more than they did (the disk has
// what it had, less a little) and the open map is whole in the store; once
// there is room, the store is that of a core given only the lines answered
// done. QOR_WRITE_FAULTS_SOME_ROOM="<case>" runs one case.
struct SomeRoomCase {
    const char* name;
    World world;
    int64_t room;
    std::vector<std::string> lines;
    // The room is left once the store's log is cut, as on a disk filled a
    // while after the map was opened: the copy of the setup's log would
    // need more room than is left.
    bool logCutFirst = false;
};

// What the store's files may keep of the room once a refusal gave it back:
// the log's header and a few small commits, the pages of the small rows.
constexpr int64_t kRoomKeptBytes = int64_t{3} << 20;
constexpr int64_t kRoomBackMilliseconds = 10000;

const std::vector<SomeRoomCase>& someRoomCases() {
    static const std::vector<SomeRoomCase> cases = {
        {"new_map_past_the_room",
         World::fixture,
         int64_t{24} << 20,
         {"map.move\t1\t450\t450", "map.new\tVast\t1000\t1000\t10\t10\tTEGrass01\t2",
          "map.move\t1\t500\t420"}},
        {"new_map_past_the_room@defcon6",
         World::defcon6,
         int64_t{32} << 20,
         {"map.move\t5\t2000\t2000", "map.new\tVast\t1000\t1000\t10\t10\tSandMediumType13d\t2",
          "map.move\t5\t2100\t2000"}},
        // Rows that might fit in the room and the held map's place, where the
        // store's log, not yet copied, needs the room first.
        {"new_map_part_way",
         World::fixture,
         int64_t{4} << 20,
         {"map.move\t1\t450\t450", "map.new\tWide\t150\t150\t10\t10\tTEGrass01\t2", "map.move\t1\t500\t420"}},
        // Paints with textures the map does not use: each adds a class, and
        // its chunks and atlas are stored over the next updates. One the
        // store refuses leaves nothing of itself (its class, its undo step,
        // its words) and gives back its room, and a later one that fits is
        // taken.
        {"new_textures_past_the_room",
         World::fixture,
         int64_t{2} << 20,
         {"map.move\t1\t450\t450", "terrain.paint\tdisc:300,300,80\tTERock01\tnone",
          "terrain.paint\tdisc:600,600,80\tTEGrass02\tnone", "terrain.paint\tdisc:900,900,80\tTESnow01\tnone",
          "map.move\t1\t500\t420"}},
        // The same where the store's log, not yet copied, needs more room
        // than is left: every slice would stay in it.
        {"new_textures_past_the_uncopied_log",
         World::fixture,
         int64_t{4} << 20,
         {"map.move\t1\t450\t450", "terrain.paint\tdisc:300,300,80\tTERock01\tnone",
          "terrain.paint\tdisc:600,600,80\tTEGrass02\tnone", "map.move\t1\t500\t420"}},
        // Defcon6 with 16 MB left takes the first few, then the store refuses one.
        {"new_textures_past_the_room@defcon6",
         World::defcon6,
         int64_t{16} << 20,
         {"map.move\t5\t2000\t2000", "terrain.paint\tdisc:800,800,80\tdesertD\tnone",
          "terrain.paint\tdisc:1600,800,80\tdesertA\tnone", "terrain.paint\tdisc:2400,800,80\tdesertB\tnone",
          "terrain.paint\tdisc:3200,800,80\tdesertC\tnone",
          "terrain.paint\tdisc:800,1600,80\tAsphaltType1\tnone",
          "terrain.paint\tdisc:1600,1600,80\tAsphaltType2\tnone",
          "terrain.paint\tdisc:2400,1600,80\tAsphaltType3\tnone",
          "terrain.paint\tdisc:3200,1600,80\tCobble02\tnone",
          "terrain.paint\tdisc:800,2400,80\tCobble04\tnone",
          "terrain.paint\tdisc:1600,2400,80\tSandType2\tnone",
          "terrain.paint\tdisc:2400,2400,80\tRocksType6\tnone",
          "terrain.paint\tdisc:3200,2400,80\tSandMediumType5\tnone", "map.move\t5\t2100\t2000"},
         true},
    };
    return cases;
}

TEST_F(StoreWriteFaults, SomeRoomLeftARefusedBigWriteGivesItBackAndTheMapComesBackByItself) {
    const char* only = std::getenv("QOR_WRITE_FAULTS_SOME_ROOM");
    const std::vector<SomeRoomCase>& cases = someRoomCases();
    const auto taken = [&](std::size_t index) {
        if (only != nullptr) {
            return cases[index].name == std::string(only);
        }
        return inShard(index);
    };
    // Each world is made once, for the cases of this share that use it.
    const auto made = [&](World world) {
        if (worlds.count(world) != 0) {
            return true;
        }
        if (world == World::fixture) {
            makeFixtureWorld();
        } else if (world == World::defcon6 && (only != nullptr || kSampleReal > 0) && !makeDefcon6World()) {
            std::cout << "no real game files (../shared/realdata): the Defcon6 cases are skipped\n";
        }
        return worlds.count(world) != 0;
    };
    std::vector<std::string> failures;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const SomeRoomCase& c = cases[index];
        if (!taken(index) || !made(c.world)) {
            continue;
        }
        const Script script{c.name, c.world, c.lines};
        Outcome outcome;
        const fs::path runDir = dir / kFaultedFolder;
        fs::remove_all(runDir);
        qor_test::RefusedStoreWrites faults("/" + std::string(kFaultedFolder) + "/");
        {
            CoreRun core(worlds.at(c.world), runDir, "editor.sqlite", true);
            outcome.storePath = core.storePath();
            outcome.failure = core.setupFailure().empty() ? "" : "the setup: " + core.setupFailure();
            if (outcome.failure.empty() && c.logCutFirst && !core.waitForTheLogCut(int64_t{1} << 20)) {
                outcome.failure = "the store's log was not cut while the core was idle";
            }
            faults.leaveRoom(c.room);
            bool refused = false;
            for (std::size_t i = 0; outcome.failure.empty() && i < c.lines.size(); ++i) {
                const int64_t roomBefore = faults.roomLeft();
                outcome.answers.push_back(core.ask(c.lines[i]));
                // A refusal of the editor's own (a line that names no object) takes no room.
                const json& body = outcome.answers.back().body;
                if (!body.is_object() || body.value("error", "") != "error:store_write") {
                    core.runLive(1000, [] { return false; });
                    continue;
                }
                refused = true;
                std::string room;
                std::string whole;
                const bool back = core.runLive(kRoomBackMilliseconds, [&] {
                    const int64_t left = faults.roomLeft();
                    room = left + kRoomKeptBytes < roomBefore
                               ? "the disk has " + std::to_string(left) + " bytes of the " +
                                     std::to_string(roomBefore) + " it had before the line"
                               : core.logKeeps();
                    whole = core.mapNotWhole();
                    return room.empty() && whole.empty();
                });
                if (!back) {
                    outcome.failure = "line " + std::to_string(i + 1) + " (" + c.lines[i] +
                                      ") refused with " + told(outcome.answers.back()) + ": after " +
                                      std::to_string(kRoomBackMilliseconds / 1000) +
                                      " s with no room made, " + (room.empty() ? "" : room + "; ") +
                                      (whole.empty() ? "" : whole);
                }
            }
            if (outcome.failure.empty() && !refused) {
                outcome.failure = "no line was refused: the case is not met";
            }
            faults.giveRoom();
            if (outcome.failure.empty()) {
                outcome.failure = core.settle();
            }
            outcome.shownOnceSettled = core.shownUntruly();
            outcome.snapshot = core.snapshot();
        }
        std::vector<std::string> faultsFound = judged(script, outcome);
        references.erase(script.name);
        std::cout << c.name << ": " << (faultsFound.empty() ? "passed" : "FAIL " + faultsFound.front())
                  << "\n"
                  << std::flush;
        if (!faultsFound.empty()) {
            std::ostringstream report;
            report << "FAIL " << c.name << " with " << c.room << " bytes of room: " << faultsFound.front()
                   << "\n  replay: QOR_WRITE_FAULTS_SOME_ROOM=" << c.name
                   << " --gtest_filter='*SomeRoomLeft*'\n";
            for (std::size_t i = 1; i < faultsFound.size(); ++i) {
                report << "  also: " << faultsFound[i] << "\n";
            }
            failures.push_back(report.str() + scriptText(script, outcome.answers));
        }
    }
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
}

// Faults the check found, each replayed with a line and the writes of it let
// through: a case that stays one however many writes the lines before make.
TEST_F(StoreWriteFaults, TheFaultsItFoundStayMended) {
    struct Found {
        const char* script;
        std::size_t line;  // from 1
        int64_t after;     // the writes of it let through before the refusal
        const char* showed;
    };
    const Found found[] = {
        {"saves", 2, 10, "a save refused part way took back the moved object's name from the map row"},
        {"opens", 2, 12, "a map kept through a refused open came back with its row naming no object"},
        {"opens", 4, 20,
         "a kept map shown again had no note, not one that tells what became of the refused open"},
        {"new_map", 2, 20, "a map kept through a refused map.new came back with its row naming no object"},
    };
    makeFixtureWorld();
    for (const Found& each : found) {
        const Script* script = nullptr;
        for (const Script& candidate : faultScripts()) {
            script = candidate.name == each.script ? &candidate : script;
        }
        ASSERT_NE(script, nullptr) << each.script;
        std::string faults;
        for (const std::string& fault : judge(*script, 0, each.line, each.after)) {
            faults += fault + "\n";
        }
        EXPECT_EQ(faults, "") << each.script << ", refused in line " << each.line << " after " << each.after
                              << " writes: " << each.showed;
    }
}

}  // namespace
