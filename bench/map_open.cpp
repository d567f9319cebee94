// "map.open" until no job is pending, beside parsing the same bytes alone
// (the limit): a generated 256 x 256 map with 3,000 objects, a generated
// 710 x 710 map with 6,660 objects (529 chunks), the same with 847 of them
// waypoints in paths joined by 2,309 links (a large campaign map's shape),
// the same with the 48 texture classes of a campaign map (a 17 MB atlas),
// and the real maps MD_USA01, MD_GLA03 and Timber Line [SHW] in a game made
// of the real INI tree. The longest single update is reported too, beside the
// core's 40 ms slice: the open works in steps so that no update holds the
// editor up for long; so is the longest of each part of the open, by the
// message the map row shows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include "core/editor/editor_core.h"
#include "core/gamedata/compressed_data.h"
#include "core/mapfile/map_file.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/w3d_builder.h"
#include "campaign_textures.h"
#include "real_game.h"
#include "waypoint_paths.h"

namespace {

constexpr double kSliceMs = 40.0;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A fixture game with two model templates and generated maps beside it.
struct GeneratedGame {
    GeneratedGame() {
        qor_test::GameFolderBuilder game(dir / "Game");
        for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
            game.loose(file.path, file.bytes);
        }
        qor_test::IniWriter ini;
        ini.object({.name = "BenchTank", .model = "TANK"});
        ini.object({.name = "BenchSoldier", .model = "SOLDIER"});
        game.loose("Data/INI/Object/Bench.ini", ini.text());
        std::string terrainIni;
        campaignTerrain = qor_test::makeTerrain(710, 710, 8);
        qor_bench::useCampaignTextures(game, terrainIni, campaignTerrain);
        game.loose("Data/INI/Terrain.ini", terrainIni);
    }
    // A map of that many samples a side with that many objects in rows,
    // waypoint paths among them when asked for, the textures of a campaign
    // map (on 710 samples a side) when asked for.
    std::string writeMap(const std::string& name, int32_t side, int objects, std::string& bytes,
                         bool paths = false, bool campaignTextures = false) const {
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = campaignTextures ? campaignTerrain : qor_test::makeTerrain(side, side, 8);
        const int perRow = std::max(1, (side - 20) / 2);
        if (paths) {
            objects -= qor_bench::kPathWaypoints;
        }
        for (int i = 0; i < objects; ++i) {
            qor_editor::MapObject object;
            object.x = static_cast<float>(i % perRow) * 20.0f;
            object.y = static_cast<float>(i / perRow) * 20.0f;
            object.templateName = i % 2 == 0 ? "BenchTank" : "BenchSoldier";
            object.properties = {{"originalOwner", qor_editor::AsciiText{"teamPlyrUSA"}}};
            spec.objects.push_back(object);
        }
        if (paths) {
            qor_bench::addWaypointPaths(spec);
        }
        bytes = qor_test::buildMap(spec);
        return dir.write("Maps/" + name + "/" + name + ".map", bytes).string();
    }
    qor_test::TempDir dir;
    qor_editor::MapTerrain campaignTerrain;
};

GeneratedGame& generatedGame() {
    static GeneratedGame game;
    return game;
}

qor_bench::RealGame& realGame() {
    static qor_bench::RealGame game;
    return game;
}

// Best of five parses (after unpacking) of the map's file bytes, in ms.
double parseMs(const std::string& fileBytes) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::string plain;
        std::string error;
        qor_editor::MapFile map;
        if (qor_editor::decompressGameData(fileBytes, plain, error)) {
            benchmark::DoNotOptimize(qor_editor::parseMap(plain, map, error));
        }
        best = std::min(best, msSince(start));
    }
    return best;
}

// The map row's state and message as a reader of the store sees them
// between two updates.
class MapRowReader {
public:
    explicit MapRowReader(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_, "SELECT state, message FROM map WHERE id = 1", -1, &stmt_, nullptr);
    }
    ~MapRowReader() {
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }
    MapRowReader(const MapRowReader&) = delete;
    MapRowReader& operator=(const MapRowReader&) = delete;
    // "ready", or the open's progress message while it loads.
    std::string phase() {
        std::string phase;
        if (sqlite3_step(stmt_) == SQLITE_ROW) {
            const auto* state = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, 0));
            const auto* message = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, 1));
            phase = state != nullptr && std::string(state) == "ready" ? "ready"
                    : message != nullptr                              ? message
                                                                      : "";
        }
        sqlite3_reset(stmt_);
        return phase;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// The longest update of each part of the open, by the message the map row
// showed before it (as the loading panel shows it): the parse and first
// slice ("Reading the map"), the chunks ("Terrain"), the objects, the
// scripts with the open's last parts ("Scripts of player"), and the models
// that load once the map is ready; and the longest of the updates after the
// last scripts message, which run the open's last parts.
struct PhaseLongest {
    double parse = 0, terrain = 0, objects = 0, scripts = 0, models = 0, afterScripts = 0;

    void add(const std::vector<std::pair<std::string, double>>& updates) {
        std::string lastScripts;
        for (const auto& [phase, ms] : updates) {
            double& longest = phase == "ready"                            ? models
                              : phase.rfind("Terrain ", 0) == 0           ? terrain
                              : phase.rfind("Objects ", 0) == 0           ? objects
                              : phase.rfind("Scripts of player ", 0) == 0 ? scripts
                                                                          : parse;
            longest = std::max(longest, ms);
            if (phase.rfind("Scripts of player ", 0) == 0) {
                lastScripts = phase;
            }
        }
        for (const auto& [phase, ms] : updates) {
            if (!lastScripts.empty() && phase == lastScripts) {
                afterScripts = std::max(afterScripts, ms);
            }
        }
    }
};

// Opens the map once per iteration, updating until no job is left.
void openUntilSettled(benchmark::State& state, const std::filesystem::path& gameRoot, const std::string& path,
                      const std::string& fileBytes) {
    qor_test::TempDir storeDir;
    const std::string store = (storeDir / "bench.sqlite").string();
    qor_editor::EditorCore core(store);
    core.send("game.open\t" + gameRoot.string());
    while (core.pendingJobCount() > 0) {
        core.update();
    }
    MapRowReader mapRow(store);
    const double parse = parseMs(fileBytes);
    double longest = 0;
    double total = 0;
    int64_t updates = 0;
    PhaseLongest phases;
    for (auto _ : state) {
        const auto open = std::chrono::steady_clock::now();
        double reading = 0;  // the map row's reads between the updates
        std::vector<std::pair<std::string, double>> timed;
        core.send("map.open\t" + path);
        while (core.pendingJobCount() > 0) {
            const auto read = std::chrono::steady_clock::now();
            std::string phase = mapRow.phase();
            reading += msSince(read);
            const auto start = std::chrono::steady_clock::now();
            core.update();
            const double ms = msSince(start);
            longest = std::max(longest, ms);
            timed.emplace_back(std::move(phase), ms);
            ++updates;
        }
        total += msSince(open) - reading;
        phases.add(timed);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = total / n;
    state.counters["parse_ms"] = parse;
    state.counters["open_vs_parse"] = total / n / parse;
    state.counters["longest_update_ms"] = longest;
    state.counters["longest_vs_slice"] = longest / kSliceMs;
    state.counters["updates"] = static_cast<double>(updates) / n;
    state.counters["longest_parse_ms"] = phases.parse;
    state.counters["longest_terrain_ms"] = phases.terrain;
    state.counters["longest_objects_ms"] = phases.objects;
    state.counters["longest_scripts_ms"] = phases.scripts;
    state.counters["longest_after_scripts_ms"] = phases.afterScripts;
    state.counters["longest_models_ms"] = phases.models;
}

void openGenerated256(benchmark::State& state) {
    static std::string bytes;
    static const std::string path = generatedGame().writeMap("Bench", 256, 3000, bytes);
    openUntilSettled(state, generatedGame().dir / "Game", path, bytes);
}
BENCHMARK(openGenerated256)->Unit(benchmark::kMillisecond);

void openGenerated710(benchmark::State& state) {
    static std::string bytes;
    static const std::string path = generatedGame().writeMap("Big", 710, 6660, bytes);
    openUntilSettled(state, generatedGame().dir / "Game", path, bytes);
}
BENCHMARK(openGenerated710)->Unit(benchmark::kMillisecond);

void openGenerated710Paths(benchmark::State& state) {
    static std::string bytes;
    static const std::string path = generatedGame().writeMap("BigPaths", 710, 6660, bytes, true);
    openUntilSettled(state, generatedGame().dir / "Game", path, bytes);
}
BENCHMARK(openGenerated710Paths)->Unit(benchmark::kMillisecond);

void openGenerated710CampaignTextures(benchmark::State& state) {
    static std::string bytes;
    static const std::string path = generatedGame().writeMap("BigCampaign", 710, 6660, bytes, true, true);
    openUntilSettled(state, generatedGame().dir / "Game", path, bytes);
}
BENCHMARK(openGenerated710CampaignTextures)->Unit(benchmark::kMillisecond);

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One update past a failed job, as qor_editor_update drops it; its time in ms.
double timedUpdate(qor_editor::EditorCore& core) {
    const auto start = std::chrono::steady_clock::now();
    try {
        core.update();
    } catch (const std::exception&) {
        // the refused open's, or a refused rewrite's
    }
    return msSince(start);
}

// The core's CPU use per 30 s over 5 s of updates at the app's pace (about
// every 16 ms) with nothing sent; `longest` takes the longest update.
double idleCpuPer30s(qor_editor::EditorCore& core, double& longest) {
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    while (msSince(start) < 5000) {
        longest = std::max(longest, timedUpdate(core));
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return (cpuSeconds() - cpuStart) * 30.0 / (msSince(start) / 1000.0);
}

// The store file refuses what a trigger names, as a full disk refuses
// every write, until `heal`.
void refuseOnStore(const std::string& store, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(store.c_str(), &db);
    sqlite3_busy_timeout(db, 30000);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The 710 x 710 map open and edited, another map's open refused by a store
// that takes no write of the editor row (the core's small write, and the
// last of the map written whole): the core's CPU use while the map is kept
// and its longest update; then, once the store takes writes, the updates
// until the kept map shows again (the longest against the slice); and the
// CPU use with room after, the map shown.
void keptMap710(benchmark::State& state) {
    static std::string bytes;
    static const std::string path = generatedGame().writeMap("Big", 710, 6660, bytes);
    static std::string otherBytes;
    static const std::string other = generatedGame().writeMap("Bench", 256, 3000, otherBytes);
    double roomCpu = 0, keptCpu = 0, keptLongest = 0, backLongest = 0, backMs = 0;
    int64_t backUpdates = 0;
    for (auto _ : state) {
        qor_test::TempDir storeDir;
        const std::string store = (storeDir / "bench.sqlite").string();
        qor_editor::EditorCore core(store);
        for (const std::string& line :
             {"game.open\t" + (generatedGame().dir / "Game").string(), "map.open\t" + path, std::string("map.move\t1\t5\t6")}) {
            core.send(line);
            while (core.pendingJobCount() > 0) {
                core.update();
            }
        }
        MapRowReader mapRow(store);
        refuseOnStore(store, "CREATE TRIGGER bench_full BEFORE INSERT ON map_editor "
                             "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
        core.send("map.open\t" + other);
        for (int i = 0; i < 10000 && (core.opening() || core.pendingJobCount() > 0); ++i) {
            timedUpdate(core);
        }
        keptCpu += idleCpuPer30s(core, keptLongest);
        refuseOnStore(store, "DROP TRIGGER bench_full");
        const auto backStart = std::chrono::steady_clock::now();
        while (msSince(backStart) < 60000 && (mapRow.phase() != "ready" || core.pendingJobCount() > 0)) {
            backLongest = std::max(backLongest, timedUpdate(core));
            ++backUpdates;
        }
        backMs += msSince(backStart);
        double roomLongest = 0;
        roomCpu += idleCpuPer30s(core, roomLongest);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["room_cpu_s_per_30s"] = roomCpu / n;
    state.counters["kept_cpu_s_per_30s"] = keptCpu / n;
    state.counters["kept_longest_update_ms"] = keptLongest;
    state.counters["back_ms"] = backMs / n;
    state.counters["back_updates"] = static_cast<double>(backUpdates) / n;
    state.counters["back_longest_update_ms"] = backLongest;
    state.counters["back_longest_vs_slice"] = backLongest / kSliceMs;
}
BENCHMARK(keptMap710)->Unit(benchmark::kMillisecond)->Iterations(1);

void openRealMap(benchmark::State& state, const std::string& name) {
    const std::filesystem::path path = qor_bench::RealGame::map(name);
    if (!realGame().present() || path.empty()) {
        state.SkipWithError("no real game files (../shared/realdata)");
        return;
    }
    openUntilSettled(state, realGame().root(), path.string(), qor_test::readFile(path));
}
BENCHMARK_CAPTURE(openRealMap, MD_USA01, std::string("MD_USA01"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openRealMap, MD_GLA03, std::string("MD_GLA03"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openRealMap, TimberLine, std::string("Timber Line [SHW]"))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
