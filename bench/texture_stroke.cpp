// A texture brush stroke on a 710 x 710 map (529 render chunks) with 6,000
// objects: the release (the stroke's blending, its undo step and the chunks
// it republishes) until no job is pending, beside building all 529 chunks
// once (what a stroke cost when it rebuilt every chunk). Also the chunks the
// stroke republished.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/editor/editor_core.h"
#include "core/terrain/terrain_atlas.h"
#include "core/terrain/terrain_chunks.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The process's CPU time in ms: the wall time also waits for the store's
// flushes to a disk other programs share.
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

void settle(qor_editor::EditorCore& core) {
    while (core.pendingJobCount() > 0) {
        core.update();
    }
}

int64_t chunksAbove(const std::string& store, int64_t revision) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*), max(revision) FROM map_terrain WHERE revision > ?", -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, revision);
    int64_t count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

int64_t topRevision(const std::string& store) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT max(revision) FROM map_terrain", -1, &stmt, nullptr);
    int64_t top = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return top;
}

void textureStroke710(benchmark::State& state) {
    qor_test::TempDir dir;
    qor_test::GameFolderBuilder game(dir / "Game");
    qor_test::IniWriter ini;
    ini.object({.name = "BenchTank", .model = "TANK"});
    game.loose("Data/INI/Object/Bench.ini", ini.text());
    std::string terrainIni;
    for (const char* name : {"TEDesert1", "TEGrass01"}) {
        terrainIni += std::string("Terrain ") + name + "\n  Texture = " + name + ".tga\n  Class = GRASS\nEnd\n";
        game.loose(std::string("Art/Terrain/") + name + ".tga", qor_test::tgaFile(qor_test::makeImage(128, 128, {})));
    }
    game.loose("Data/INI/Terrain.ini", terrainIni);
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(710, 710, 8);
    for (int i = 0; i < 6000; ++i) {
        qor_editor::MapObject object;
        object.x = static_cast<float>(i % 80) * 80.0f;
        object.y = static_cast<float>(i / 80) * 80.0f;
        object.templateName = "BenchTank";
        spec.objects.push_back(object);
    }
    const std::string path = dir.write("Maps/Big/Big.map", qor_test::buildMap(spec)).string();
    const std::string store = (dir / "bench.sqlite").string();
    qor_editor::EditorCore core(store);
    core.send("game.open\t" + (dir / "Game").string());
    settle(core);
    core.send("map.open\t" + path);
    settle(core);

    // The limit: every chunk of the map built once.
    const qor_editor::MapTerrain& terrain = core.document()->file.terrain;
    qor_editor::GameFiles noFiles;
    const qor_editor::TerrainAtlasLayout layout = qor_editor::TerrainAtlasBuilder().build(terrain, noFiles).layout;
    const auto start = std::chrono::steady_clock::now();
    int32_t missing = 0;
    for (int32_t y0 = 0; y0 < terrain.height - 1; y0 += 32) {
        for (int32_t x0 = 0; x0 < terrain.width - 1; x0 += 32) {
            benchmark::DoNotOptimize(qor_editor::TerrainChunkBuilder().build(terrain, layout, x0, y0, missing));
        }
    }
    const double allChunks = msSince(start);

    core.send("terrain.tool\tpaint");
    core.send("terrain.brush\tround\t40\t0");
    double release = 0;
    double releaseCpu = 0;
    double releaseCoreCpu = 0;
    int64_t republished = 0;
    int texture = 0;
    for (auto _ : state) {
        core.send(std::string("terrain.texture\t") + (texture++ % 2 == 0 ? "TEGrass01" : "TEDesert1"));
        settle(core);
        // About 1,200 cells: a 4-cell brush along 300 cells of a diagonal.
        core.send("map.press\t500\t500\t\t\t10");
        for (int step = 1; step <= 30; ++step) {
            core.send("map.drag\t" + std::to_string(500 + step * 100) + "\t" + std::to_string(500 + step * 100));
            settle(core);
        }
        const int64_t before = topRevision(store);
        const auto released = std::chrono::steady_clock::now();
        const double cpu = cpuMs();
        const double coreCpu = coreCpuMs();
        core.send("map.release\t");
        settle(core);
        release += msSince(released);
        releaseCpu += cpuMs() - cpu;
        releaseCoreCpu += coreCpuMs() - coreCpu;
        republished = chunksAbove(store, before);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["release_ms"] = release / n;
    state.counters["release_cpu_ms"] = releaseCpu / n;
    state.counters["release_core_cpu_ms"] = releaseCoreCpu / n;
    state.counters["all_chunks_ms"] = allChunks;
    state.counters["release_vs_all_chunks"] = release / n / allChunks;
    state.counters["chunks_republished"] = static_cast<double>(republished);
}
BENCHMARK(textureStroke710)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
