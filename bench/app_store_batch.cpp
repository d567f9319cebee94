// The app's store read of a whole 1024 x 1024 map as one change batch (every
// section, as after start-up or a map switch), beside stepping the same rows
// with bare SQLite statements that copy each column once (the limit), and the
// read that finds nothing changed, which runs on every idle poll.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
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

}  // namespace

BENCHMARK_MAIN();
