// A texture brush stroke on a 710 x 710 map (529 render chunks) with 6,660
// objects, 847 of them waypoints in paths joined by 2,309 links (a large
// campaign map's shape): the release (the stroke's blending, its undo step
// and the chunks it republishes) until no job is pending, beside building
// all 529 chunks once (what a stroke cost when it rebuilt every chunk).
// Also the chunks the stroke republished and its longest single update
// (press, drags and release), beside the core's 40 ms slice; the same for
// the first stroke with a texture the map does not use yet, on that map, on
// the same map with the 48 texture classes of a campaign map (a 17 MB atlas)
// and on the real MD_GLA03 in a game of the real INI tree.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "core/editor/editor_core.h"
#include "core/terrain/terrain_atlas.h"
#include "core/terrain/terrain_chunks.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"
#include "campaign_textures.h"
#include "real_game.h"
#include "waypoint_paths.h"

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

// A game with two textures the small map uses and two it does not: one as
// small as they are (its place fits beside theirs in the atlas) and one of
// 512 x 512 pixels (the atlas must grow to hold it); with `campaign` also
// the 48 of a campaign map, which the map then uses in place of the two, and
// a new one of 256 x 256; a 710 x 710 map with 6,660 objects, 847 of
// them waypoints in paths, open.
struct StrokeWorld {
    explicit StrokeWorld(bool campaign = false) {
        qor_test::GameFolderBuilder game(dir / "Game");
        qor_test::IniWriter ini;
        ini.object({.name = "BenchTank", .model = "TANK"});
        game.loose("Data/INI/Object/Bench.ini", ini.text());
        std::string terrainIni;
        for (const auto& [name, side] : {std::pair<const char*, int>{"TEDesert1", 128},
                                         {"TEGrass01", 128}, {"TEGrass02", 128}, {"TERockWide", 512}}) {
            terrainIni += std::string("Terrain ") + name + "\n  Texture = " + name + ".tga\n  Class = GRASS\nEnd\n";
            game.loose(std::string("Art/Terrain/") + name + ".tga",
                       qor_test::tgaFile(qor_test::makeImage(side, side, {})));
        }
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(710, 710, 8);
        if (campaign) {
            qor_bench::addTerrainTexture(game, terrainIni, "TENew256", 256);
            qor_bench::useCampaignTextures(game, terrainIni, spec.terrain);
        }
        game.loose("Data/INI/Terrain.ini", terrainIni);
        for (int i = 0; i < 6660 - qor_bench::kPathWaypoints; ++i) {
            qor_editor::MapObject object;
            object.x = static_cast<float>(i % 80) * 80.0f;
            object.y = static_cast<float>(i / 80) * 80.0f;
            object.templateName = "BenchTank";
            spec.objects.push_back(object);
        }
        qor_bench::addWaypointPaths(spec);
        const std::string path = dir.write("Maps/Big/Big.map", qor_test::buildMap(spec)).string();
        store = (dir / "bench.sqlite").string();
        core = std::make_unique<qor_editor::EditorCore>(store);
        core->send("game.open\t" + (dir / "Game").string());
        settle(*core);
        core->send("map.open\t" + path);
        settle(*core);
        takeBrush();
    }

    // The real MD_GLA03 in a game of the real INI tree; no core when the
    // real data is absent.
    explicit StrokeWorld(qor_bench::RealGame& real) {
        const std::filesystem::path path = qor_bench::RealGame::map("MD_GLA03");
        if (!real.present() || path.empty()) {
            return;
        }
        store = (dir / "bench.sqlite").string();
        core = std::make_unique<qor_editor::EditorCore>(store);
        core->send("game.open\t" + real.root().string());
        settle(*core);
        core->send("map.open\t" + path.string());
        settle(*core);
        takeBrush();
    }

    // Measures the limit, every chunk of the map built once, and takes the
    // texture brush.
    void takeBrush() {
        const qor_editor::MapTerrain& terrain = core->document()->file.terrain;
        qor_editor::GameFiles noFiles;
        const qor_editor::TerrainAtlasLayout layout =
            qor_editor::TerrainAtlasBuilder().build(terrain, noFiles).layout;
        const auto start = std::chrono::steady_clock::now();
        int32_t missing = 0;
        for (int32_t y0 = 0; y0 < terrain.height - 1; y0 += 32) {
            for (int32_t x0 = 0; x0 < terrain.width - 1; x0 += 32) {
                benchmark::DoNotOptimize(qor_editor::TerrainChunkBuilder().build(terrain, layout, x0, y0, missing));
            }
        }
        allChunksMs = msSince(start);
        core->send("terrain.tool\tpaint");
        core->send("terrain.brush\tround\t40\t0");
        settle(*core);
    }

    qor_test::TempDir dir;
    std::string store;
    std::unique_ptr<qor_editor::EditorCore> core;
    double allChunksMs = 0;
};

StrokeWorld& strokeWorld() {
    static StrokeWorld world;
    return world;
}

// Runs the core's jobs to the end; the longest single update in ms.
double settleTimed(qor_editor::EditorCore& core) {
    double longest = 0;
    while (core.pendingJobCount() > 0) {
        const auto start = std::chrono::steady_clock::now();
        core.update();
        longest = std::max(longest, msSince(start));
    }
    return longest;
}

struct StrokeFigures {
    double releaseMs = 0;  // the release until no job is pending
    double releaseCpuMs = 0;
    double releaseCoreCpuMs = 0;
    double longestUpdateMs = 0;  // of the whole stroke, press to settled release
    int64_t republished = 0;     // chunk rows the whole stroke wrote

    // Times add up over strokes; the longest update is the longest of them.
    void add(const StrokeFigures& more) {
        releaseMs += more.releaseMs;
        releaseCpuMs += more.releaseCpuMs;
        releaseCoreCpuMs += more.releaseCoreCpuMs;
        longestUpdateMs = std::max(longestUpdateMs, more.longestUpdateMs);
    }
};

// About 1,200 cells: a 4-cell brush along 300 cells of a diagonal.
StrokeFigures stroke(StrokeWorld& world) {
    qor_editor::EditorCore& core = *world.core;
    StrokeFigures figures;
    const int64_t before = topRevision(world.store);
    core.send("map.press\t500\t500\t\t\t10");
    figures.longestUpdateMs = settleTimed(core);
    for (int step = 1; step <= 30; ++step) {
        core.send("map.drag\t" + std::to_string(500 + step * 100) + "\t" + std::to_string(500 + step * 100));
        figures.longestUpdateMs = std::max(figures.longestUpdateMs, settleTimed(core));
    }
    const auto released = std::chrono::steady_clock::now();
    const double cpu = cpuMs();
    const double coreCpu = coreCpuMs();
    core.send("map.release\t");
    figures.longestUpdateMs = std::max(figures.longestUpdateMs, settleTimed(core));
    figures.releaseMs = msSince(released);
    figures.releaseCpuMs = cpuMs() - cpu;
    figures.releaseCoreCpuMs = coreCpuMs() - coreCpu;
    figures.republished = chunksAbove(world.store, before);
    return figures;
}

void report(benchmark::State& state, const StrokeFigures& sum, int64_t republished, double allChunksMs) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["release_ms"] = sum.releaseMs / n;
    state.counters["release_cpu_ms"] = sum.releaseCpuMs / n;
    state.counters["release_core_cpu_ms"] = sum.releaseCoreCpuMs / n;
    state.counters["all_chunks_ms"] = allChunksMs;
    state.counters["release_vs_all_chunks"] = sum.releaseMs / n / allChunksMs;
    state.counters["longest_update_ms"] = sum.longestUpdateMs;
    state.counters["longest_vs_slice"] = sum.longestUpdateMs / 40.0;
    state.counters["chunks_republished"] = static_cast<double>(republished);
}

// Strokes with the two textures the map uses, in turn.
void textureStroke710(benchmark::State& state) {
    StrokeWorld& world = strokeWorld();
    StrokeFigures sum;
    int64_t republished = 0;
    int texture = 0;
    for (auto _ : state) {
        world.core->send(std::string("terrain.texture\t") + (texture++ % 2 == 0 ? "TEGrass01" : "TEDesert1"));
        settle(*world.core);
        const StrokeFigures figures = stroke(world);
        sum.add(figures);
        republished = figures.republished;
    }
    report(state, sum, republished, world.allChunksMs);
}
BENCHMARK(textureStroke710)->Unit(benchmark::kMillisecond)->Iterations(2);

// The first stroke with a texture the map does not use yet: its press adds
// the texture's class and so draws the atlas again. Each iteration undoes
// its stroke afterwards (outside the figures; the undo's longest update is
// reported on its own), so the texture is new to the map again. An atlas
// that grew for a wide texture keeps its size after the undo, so that case
// opens a map of its own and runs once.
enum class StrokeMap { shared, own, campaign, realGla03 };

void firstStrokeWithNewTexture(benchmark::State& state, const std::string& texture, StrokeMap map) {
    static qor_bench::RealGame* realGame = nullptr;
    std::unique_ptr<StrokeWorld> own;
    if (map == StrokeMap::own || map == StrokeMap::campaign) {
        own = std::make_unique<StrokeWorld>(map == StrokeMap::campaign);
    } else if (map == StrokeMap::realGla03) {
        if (realGame == nullptr) {
            realGame = new qor_bench::RealGame;
        }
        own = std::make_unique<StrokeWorld>(*realGame);
        if (!own->core) {
            state.SkipWithError("no real game files (../shared/realdata)");
            return;
        }
    }
    StrokeWorld& world = own ? *own : strokeWorld();
    const int32_t atlasHeight = world.core->terrainAtlasLayout().height;
    StrokeFigures sum;
    int64_t republished = 0;
    double undoLongest = 0;
    int64_t undoRepublished = 0;
    int32_t paintedHeight = 0;
    for (auto _ : state) {
        world.core->send("terrain.texture\t" + texture);
        settle(*world.core);
        const StrokeFigures figures = stroke(world);
        sum.add(figures);
        republished = std::max(republished, figures.republished);
        state.PauseTiming();
        paintedHeight = world.core->terrainAtlasLayout().height;
        const int64_t before = topRevision(world.store);
        world.core->send("map.undo");
        undoLongest = std::max(undoLongest, settleTimed(*world.core));
        undoRepublished = std::max(undoRepublished, chunksAbove(world.store, before));
        state.ResumeTiming();
    }
    report(state, sum, republished, world.allChunksMs);
    state.counters["undo_longest_update_ms"] = undoLongest;
    state.counters["undo_chunks_republished"] = static_cast<double>(undoRepublished);
    state.counters["atlas_height"] = atlasHeight;
    state.counters["painted_atlas_height"] = paintedHeight;
}
BENCHMARK_CAPTURE(firstStrokeWithNewTexture, roomInAtlas, std::string("TEGrass02"), StrokeMap::shared)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(firstStrokeWithNewTexture, atlasGrows, std::string("TERockWide"), StrokeMap::own)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(firstStrokeWithNewTexture, campaignAtlas, std::string("TENew256"), StrokeMap::campaign)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(firstStrokeWithNewTexture, campaignAtlasGrows, std::string("TERockWide"),
                  StrokeMap::campaign)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(firstStrokeWithNewTexture, MD_GLA03, std::string("GrassMediumType5"), StrokeMap::realGla03)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
