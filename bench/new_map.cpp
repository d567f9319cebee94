// "map.new" of a 1024 x 1024 map (964 x 964 cells and the border of 30) and
// the reopen of the .qormap it saved, each until no job is pending, beside
// writing and parsing the same map's chunk file (the limit). Memory is the
// process's resident size: its peak during each (beside the 1024 x 1024
// terrain's own bytes) and what stays held once a small map replaces it,
// beside what a small map alone holds; and the longest single update of
// each, beside the core's 40 ms slice.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "bench/process_memory.h"
#include "core/document/new_map_writer.h"
#include "core/editor/editor_core.h"
#include "core/mapfile/map_file.h"
#include "core/terrain/new_map.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The process's CPU time in ms: on a shared machine the wall time mostly
// waits for the disk's flushes of other programs.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The CPU time of the core's own thread (this one): the store's checkpoints
// run on a thread of their own and count only in the process's figure.
double coreCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

using qor_bench::resetPeak;
using qor_bench::statusMb;

// Runs the core until no job is pending; the longest single update so far
// goes into `longest`.
void settle(qor_editor::EditorCore& core, double& longest) {
    while (core.pendingJobCount() > 0) {
        const auto step = std::chrono::steady_clock::now();
        core.update();
        longest = std::max(longest, msSince(step));
    }
}
void settle(qor_editor::EditorCore& core) {
    double ignored = 0;
    settle(core, ignored);
}

// "map.save" of the open map to its own file until no job is pending: the
// longest single update in ms, for the core's slice of 40 ms.
double longestSaveUpdate(qor_editor::EditorCore& core, const std::string& path) {
    core.send("map.save\t" + path);
    double longest = 0;
    settle(core, longest);
    return longest;
}

void newMap1024(benchmark::State& state) {
    qor_test::TempDir dir;
    qor_test::GameFolderBuilder game(dir / "Game");
    qor_test::IniWriter ini;
    ini.object({.name = "BenchTank", .model = "TANK"});
    game.loose("Data/INI/Object/Bench.ini", ini.text());
    game.loose("Data/INI/Terrain.ini", "Terrain GrassLight\n  Texture = GrassLight.tga\n  Class = GRASS\nEnd\n");
    game.loose("Art/Terrain/GrassLight.tga", qor_test::tgaFile(qor_test::makeImage(256, 256, {0x406020ff})));
    std::filesystem::create_directories(dir / "UserMaps");

    qor_editor::EditorCore core((dir / "bench.sqlite").string());
    core.send("game.open\t" + (dir / "Game").string());
    settle(core);
    core.send("maps.user\t" + (dir / "UserMaps").string());
    settle(core);
    core.send("map.new\tSmall\t100\t100\t30\t10\tGrassLight\t2\treplace");
    settle(core);
    const double smallMb = statusMb("VmRSS");
    const std::string smallSaved = (dir / "UserMaps" / "Small" / "Small.qormap").string();
    double smallSave = 0;
    for (int i = 0; i < 3; ++i) {
        smallSave = std::max(smallSave, longestSaveUpdate(core, smallSaved));
    }

    // The limit: the chunk file of the same map written and read back.
    qor_editor::NewMap settings;
    settings.name = "Big";
    settings.width = 964;
    settings.height = 964;
    settings.border = 30;
    settings.baseHeight = 10;
    settings.texture = "GrassLight";
    settings.startPositions = 2;
    qor_editor::NewMapGameData data;
    data.textureClass = qor_editor::MapTextureClass{0, 16, 4, 0, "GrassLight"};
    data.mapNameLabel = "MAP:Big";
    double limit = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::string bytes = qor_editor::NewMapWriter::write(settings, data);
        qor_editor::MapFile file;
        std::string error;
        benchmark::DoNotOptimize(qor_editor::parseMap(bytes, file, error));
        limit = std::min(limit, msSince(start));
    }
    const double terrainMb =
        static_cast<double>(qor_editor::NewMapSize::terrainBytes(964, 964, 30)) / (1024.0 * 1024.0);

    std::vector<double> creates;  // each: the second follows the first with no pause
    double reopen = 0;
    double createCpu = 0;
    double reopenCpu = 0;
    double createCoreCpu = 0;
    double reopenCoreCpu = 0;
    double createPeak = 0;
    double reopenPeak = 0;
    double heldAfter = 0;
    double bigSave = 0;
    double bigLongest = 0;     // the longest update of the big map's create and reopen
    double switchLongest = 0;  // and of the small map replacing it
    const std::string saved = (dir / "UserMaps" / "Big" / "Big.qormap").string();
    for (auto _ : state) {
        resetPeak();
        auto start = std::chrono::steady_clock::now();
        double cpu = cpuMs();
        double coreCpu = coreCpuMs();
        core.send("map.new\tBig\t964\t964\t30\t10\tGrassLight\t2\treplace");
        settle(core, bigLongest);
        creates.push_back(msSince(start));
        createCpu += cpuMs() - cpu;
        createCoreCpu += coreCpuMs() - coreCpu;
        createPeak = std::max(createPeak, statusMb("VmHWM"));
        bigSave = std::max(bigSave, longestSaveUpdate(core, saved));

        resetPeak();
        start = std::chrono::steady_clock::now();
        cpu = cpuMs();
        coreCpu = coreCpuMs();
        core.send("map.open\t" + saved);
        settle(core, bigLongest);
        reopen += msSince(start);
        reopenCpu += cpuMs() - cpu;
        reopenCoreCpu += coreCpuMs() - coreCpu;
        reopenPeak = std::max(reopenPeak, statusMb("VmHWM"));

        core.send("map.new\tSmall\t100\t100\t30\t10\tGrassLight\t2\treplace");
        settle(core, switchLongest);
        heldAfter = statusMb("VmRSS");
    }
    const auto n = static_cast<double>(state.iterations());
    const double create = std::accumulate(creates.begin(), creates.end(), 0.0);
    state.counters["create_ms"] = create / n;
    // Back to back, the second create waits, in short turns, for the store's
    // log to be copied (the first one's 290 MiB) before it writes its own.
    state.counters["create_first_ms"] = creates.front();
    state.counters["create_back_to_back_ms"] = creates.back();
    state.counters["reopen_ms"] = reopen / n;
    state.counters["create_cpu_ms"] = createCpu / n;
    state.counters["reopen_cpu_ms"] = reopenCpu / n;
    state.counters["create_core_cpu_ms"] = createCoreCpu / n;
    state.counters["reopen_core_cpu_ms"] = reopenCoreCpu / n;
    state.counters["create_cpu_vs_write_parse"] = createCpu / n / limit;
    state.counters["create_core_cpu_vs_write_parse"] = createCoreCpu / n / limit;
    state.counters["create_vs_write_parse"] = create / n / limit;
    state.counters["reopen_vs_write_parse"] = reopen / n / limit;
    state.counters["create_peak_mb"] = createPeak;
    state.counters["reopen_peak_mb"] = reopenPeak;
    state.counters["peak_vs_terrain"] = std::max(createPeak, reopenPeak) / terrainMb;
    state.counters["small_mb"] = smallMb;
    state.counters["held_after_small_mb"] = heldAfter - smallMb;
    state.counters["slice_ms"] = 40;
    state.counters["save_longest_update_ms"] = bigSave;
    state.counters["small_save_longest_update_ms"] = smallSave;
    state.counters["save_longest_vs_slice"] = bigSave / 40;
    state.counters["switch_longest_update_ms"] = switchLongest;
    state.counters["switch_longest_vs_slice"] = switchLongest / 40.0;
    state.counters["big_longest_update_ms"] = bigLongest;
    state.counters["big_longest_vs_slice"] = bigLongest / 40.0;
}
BENCHMARK(newMap1024)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
