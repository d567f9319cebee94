// The app's store read of a whole 1024 x 1024 map as one change batch (every
// section, as after start-up or a map switch), beside stepping the same rows
// with bare SQLite statements that copy each column once (the limit), and the
// read that finds nothing changed, which runs on every idle poll; and the
// app's core-queue turns (an update and the read after it) while a big map
// opens.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_rows.h"
#include "bench/opened_map_store.h"
#include "main/shell/store/store_changes.h"

namespace {

qor_test::MapSpec bigMap() {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(1024, 1024, 16);
    for (int i = 0; i < 2000; ++i) {
        qor_editor::MapObject object;
        object.x = static_cast<float>(i % 100) * 90.0f;
        object.y = static_cast<float>(i / 100) * 90.0f;
        object.templateName = "BenchTank";
        object.properties = {{"originalOwner", qor_editor::AsciiText{"teamPlyrUSA"}}};
        spec.objects.push_back(object);
    }
    return spec;
}

using OpenedStore = qor_bench::OpenedMapStore;

OpenedStore& store() {
    static OpenedStore opened(bigMap());
    return opened;
}

void fullBatch(benchmark::State& state) {
    OpenedStore& s = store();
    std::size_t terrainBytes = 0;
    for (auto _ : state) {
        qor_app::StoreReadMarks marks;
        qor_app::StoreChanges batch = qor_app::readStoreChanges(*s.reader, marks);
        if (!batch.map) {
            state.SkipWithError("no opened map in the batch");
            break;
        }
        terrainBytes = 0;
        for (const qor_app::TerrainChunk& chunk : batch.map->scene.terrain) {
            terrainBytes += chunk.vertices.size() + chunk.indices.size();
        }
        benchmark::DoNotOptimize(batch);
    }
    state.counters["terrain_MiB"] = static_cast<double>(terrainBytes) / (1024.0 * 1024.0);
}
BENCHMARK(fullBatch)->Unit(benchmark::kMillisecond);

// The heavy statements of the full read, each column copied once.
void bareStatements(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((store().dir / "bench.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const char* const queries[] = {
        "SELECT path, revision, name, width, height, border, playable_x0, playable_y0, playable_x1, "
        "playable_y1, "
        "lighting, heights, water_r, water_g, water_b, water_a, water_repeat, terrain_revision, "
        "atlas_revision "
        "FROM map WHERE id = 1",
        "SELECT name, width, height, rgba FROM map_textures",
        "SELECT vertices, indices, id, revision, impassable_indices FROM map_terrain ORDER BY id",
        "SELECT vertices, indices FROM map_water ORDER BY id",
        "SELECT id, template_name, kind, x, y, z, angle, flags, model_id, owner, color, height, start, "
        "scale, tint_r, "
        "tint_g, tint_b FROM map_objects ORDER BY id",
        "SELECT kind, from_id, to_id FROM map_links ORDER BY id",
        "SELECT * FROM map_polygons ORDER BY position",
        "SELECT trigger_id, x, y, z FROM map_polygon_points ORDER BY trigger_id, position",
        "SELECT * FROM map_models WHERE state <> 'pending' ORDER BY id",
        "SELECT * FROM map_model_parts ORDER BY id",
        "SELECT * FROM map_model_textures ORDER BY id",
        "SELECT * FROM objects ORDER BY name COLLATE NOCASE",
        "SELECT * FROM terrain_textures ORDER BY id",
        "SELECT * FROM map_players ORDER BY neutral DESC, id",
        "SELECT * FROM map_script_players ORDER BY id",
        "SELECT * FROM map_scripts ORDER BY player_id, group_id, position",
        "SELECT * FROM map_trigger_lines ORDER BY trigger_id, position",
        "SELECT * FROM trigger_functions ORDER BY id",
        "SELECT * FROM editor_terms ORDER BY id",
    };
    const std::vector<std::string> statements(std::begin(queries), std::end(queries));
    std::vector<unsigned char> sink;
    for (auto _ : state) {
        std::size_t bytes = qor_bench::copyAllRows(db, statements, sink);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
}
BENCHMARK(bareStatements)->Unit(benchmark::kMillisecond);

void unchangedRead(benchmark::State& state) {
    OpenedStore& s = store();
    qor_app::StoreReadMarks marks;
    qor_app::readStoreChanges(*s.reader, marks);
    for (auto _ : state) {
        qor_app::StoreChanges batch = qor_app::readStoreChanges(*s.reader, marks);
        benchmark::DoNotOptimize(batch);
    }
}
BENCHMARK(unchangedRead)->Unit(benchmark::kMicrosecond);

// The app's core-queue turns while a 710 x 710 map with 6,660 objects opens:
// a turn is an update and the store read after it (the app's worker reads
// after an update once its last read is 100 ms old, and when no work is
// left; here after every update). As on the worker, a read stops once its
// turn is 40 ms old, and a ready map that it leaves unfinished is read on by
// the turns after it, which run no update. The longest turn is the open's
// last update with the first part of the read of the whole map behind it.
void openTurns710(benchmark::State& state) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(710, 710, 8);
    for (int i = 0; i < 6660; ++i) {
        qor_editor::MapObject object;
        object.x = static_cast<float>(i % 345) * 20.0f;
        object.y = static_cast<float>(i / 345) * 20.0f;
        object.templateName = "BenchTank";
        object.properties = {{"originalOwner", qor_editor::AsciiText{"teamPlyrUSA"}}};
        spec.objects.push_back(object);
    }
    qor_test::TempDir dir;
    qor_test::GameFolderBuilder game(dir / "Game");
    qor_test::IniWriter ini;
    ini.object({.name = "BenchTank", .model = "TANK"});
    game.loose("Data/INI/Object/Bench.ini", ini.text());
    const std::string path = dir.write("Maps/Big/Big.map", qor_test::buildMap(spec)).string();
    const std::string storePath = (dir / "bench.sqlite").string();
    qor_editor::EditorCore core(storePath);
    core.send("game.open\t" + (dir / "Game").string());
    while (core.pendingJobCount() > 0) {
        core.update();
    }
    std::unique_ptr<qor_app::StoreReader> reader = qor_app::StoreReader::open(storePath);
    qor_app::StoreReadMarks marks;
    qor_app::readStoreChanges(*reader, marks);
    using Clock = std::chrono::steady_clock;
    auto msSince = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    Clock::time_point turnBegan;
    marks.outOfTime = [&] { return msSince(turnBegan) >= 40.0; };
    double longestUpdate = 0;
    double longestTurn = 0;
    double readyRead = 0;
    double readyTurn = 0;
    double mapRead = 0;  // from the first read of the ready map until it is whole
    int mapReadTurns = 0;
    for (auto _ : state) {
        core.send("map.open\t" + path);
        bool ready = false;
        Clock::time_point readBegan;
        while (core.pendingJobCount() > 0 || marks.readingMap()) {
            turnBegan = Clock::now();
            double update = 0;
            if (!marks.readingMap()) {
                core.update();
                update = msSince(turnBegan);
            }
            const auto read = Clock::now();
            const bool readingBefore = marks.readingMap();
            qor_app::StoreChanges batch = qor_app::readStoreChanges(*reader, marks);
            const double reading = msSince(read);
            longestUpdate = std::max(longestUpdate, update);
            longestTurn = std::max(longestTurn, update + reading);
            if (!readingBefore && marks.readingMap()) {
                readBegan = read;
                mapReadTurns = 0;
            }
            if (readingBefore || marks.readingMap()) {
                ++mapReadTurns;
            }
            if (batch.map && batch.map->state == "ready") {
                ready = true;
                readyRead = std::max(readyRead, reading);
                readyTurn = std::max(readyTurn, update + reading);
                mapRead = std::max(mapRead, msSince(readingBefore ? readBegan : read));
            }
        }
        if (!ready) {
            state.SkipWithError("the map was never read ready");
            break;
        }
    }
    state.counters["longest_update_ms"] = longestUpdate;
    state.counters["longest_turn_ms"] = longestTurn;
    state.counters["longest_vs_slice"] = longestTurn / 40.0;
    state.counters["ready_turn_ms"] = readyTurn;
    state.counters["ready_read_ms"] = readyRead;
    state.counters["map_read_ms"] = mapRead;
    state.counters["map_read_turns"] = mapReadTurns;
}
BENCHMARK(openTurns710)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
