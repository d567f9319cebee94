// The app's bridge to the core on a 1024 x 1024 map: one idle core-queue turn
// (update, pending work and the read that finds nothing changed, with the hop
// to the worker thread), and applying a whole map batch to the model on the
// main thread. Baselines in the same run: the one-row statements an idle read
// stands for, and stepping every row of the whole batch with bare statements.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <cstring>
#include <memory>
#include <semaphore>
#include <string>
#include <vector>

#include "bench/bare_rows.h"
#include "core/editor_core_c.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_model.h"

namespace {

// The core through its C interface, as the app runs it, with a big map open.
struct BigMapCore {
    BigMapCore() {
        storePath = (dir / "bench.sqlite").string();
        if (qor_editor_initialize(storePath.c_str()) == 0) {
            return;
        }
        qor_test::GameFolderBuilder game(dir / "Game");
        qor_test::IniWriter ini;
        ini.object({.name = "QueueTank", .model = "TANK"});
        game.loose("Data/INI/Object/Queue.ini", ini.text());
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(1024, 1024, 16);
        for (int row = 0; row < 40; ++row) {
            for (int column = 0; column < 50; ++column) {
                qor_editor::MapObject object;
                object.x = static_cast<float>(column) * 200.0f;
                object.y = static_cast<float>(row) * 250.0f;
                object.templateName = "QueueTank";
                spec.objects.push_back(object);
            }
        }
        std::string map = dir.write("Maps/Queue/Queue.map", qor_test::buildMap(spec)).string();
        run("game.open\t" + (dir / "Game").string());
        run("map.open\t" + map);
        ready = true;
    }
    ~BigMapCore() { qor_editor_shutdown(); }

    static void run(const std::string& line) {
        qor_editor_send(line.c_str());
        while (qor_editor_pending_work() > 0) {
            qor_editor_update();
        }
    }

    qor_test::TempDir dir;
    std::string storePath;
    bool ready = false;
};

BigMapCore& bigMap() {
    static BigMapCore core;
    return core;
}

void idleTurn(benchmark::State& state) {
    BigMapCore& core = bigMap();
    if (!core.ready) {
        state.SkipWithError("the core did not start");
        return;
    }
    // The worker says when each read of a turn is done; an idle turn always reads.
    std::binary_semaphore turned(0);
    qor_app::CoreCalls calls = qor_app::CoreCalls::editorCore();
    auto read = calls.readStore;
    calls.readStore = [read, &turned](const qor_app::StoreReader* reader, qor_app::StoreReadMarks& marks) {
        qor_app::StoreChanges batch = read(reader, marks);
        turned.release();
        return batch;
    };
    std::size_t published = 0;
    qor_app::CoreQueue queue(
        qor_app::StoreReader::open(core.storePath), [&](qor_app::StoreChanges) { ++published; }, calls);
    queue.poll();  // the first read publishes everything
    turned.acquire();
    for (auto _ : state) {
        queue.poll();
        turned.acquire();
    }
    state.counters["batches_after_first"] = static_cast<double>(published) - 1;
}
BENCHMARK(idleTurn)->Unit(benchmark::kMicrosecond);

// The one-row statements of a read that finds nothing changed, prepared each
// time as the reader does.
void bareIdleRows(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(bigMap().storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const char* const rows[] = {
        "SELECT state, message, game_dir, object_count, revision, map_list_revision, objects_revision, "
        "texture_swatch_revision FROM status WHERE id = 1",
        "SELECT state, message, game_dir, object_count, revision, map_list_revision, objects_revision, "
        "texture_swatch_revision FROM status WHERE id = 1",
        "SELECT path, name, state, message, revision, model_revision, models_loaded, model_count, "
        "object_revision, "
        "undo_count, redo_count, edited, last_object, edit_message, saved_path, progress, polygon_revision, "
        "terrain_revision, atlas_revision FROM map WHERE id = 1",
        "SELECT properties_revision FROM map WHERE id = 1",
        "SELECT revision FROM map_texture_usage WHERE id = 1",
        "SELECT trigger_revision FROM map WHERE id = 1",
        "SELECT serial FROM map_trigger_apply WHERE id = 1",
        "SELECT * FROM map_editor WHERE id = 1",
        "SELECT * FROM play WHERE id = 1",
        "SELECT name, state, message, revision FROM model WHERE id = 1",
    };
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const char* sql : rows) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW) {
                sum += sqlite3_column_int64(statement, 0);
            }
            sqlite3_finalize(statement);
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
}
BENCHMARK(bareIdleRows)->Unit(benchmark::kMicrosecond);

void applyWholeMap(benchmark::State& state) {
    BigMapCore& core = bigMap();
    auto reader = qor_app::StoreReader::open(core.storePath);
    if (!core.ready || !reader) {
        state.SkipWithError("no store");
        return;
    }
    qor_app::StoreReadMarks marks;
    const qor_app::StoreChanges whole = qor_app::readStoreChanges(*reader, marks);
    if (!whole.map || whole.map->scene.terrain.empty()) {
        state.SkipWithError("no opened map in the batch");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        qor_app::StoreChanges batch = whole;
        auto model = std::make_unique<qor_app::EditorModel>();
        state.ResumeTiming();
        model->apply(std::move(batch));
        benchmark::DoNotOptimize(model->mapScene().terrain.size());
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["chunks"] = static_cast<double>(whole.map->scene.terrain.size());
    state.counters["objects"] = static_cast<double>(whole.map->scene.objects.size());
}
BENCHMARK(applyWholeMap)->Unit(benchmark::kMillisecond);

// The same batch once more on a model that holds it: every comparable section
// is compared and found equal, the scene is replaced.
void applyWholeMapAgain(benchmark::State& state) {
    auto reader = qor_app::StoreReader::open(bigMap().storePath);
    if (!bigMap().ready || !reader) {
        state.SkipWithError("no store");
        return;
    }
    qor_app::StoreReadMarks marks;
    const qor_app::StoreChanges whole = qor_app::readStoreChanges(*reader, marks);
    qor_app::EditorModel model;
    model.apply(whole);
    for (auto _ : state) {
        state.PauseTiming();
        qor_app::StoreChanges batch = whole;
        state.ResumeTiming();
        model.apply(std::move(batch));
    }
}
BENCHMARK(applyWholeMapAgain)->Unit(benchmark::kMillisecond);

// Every row of the tables the whole batch comes from, each column copied once.
void bareWholeMapRows(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(bigMap().storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const char* const tables[] = {"status",
                                  "objects",
                                  "map",
                                  "map_textures",
                                  "map_terrain",
                                  "map_water",
                                  "map_objects",
                                  "map_links",
                                  "map_polygons",
                                  "map_polygon_points",
                                  "map_players",
                                  "map_editor",
                                  "map_selection",
                                  "map_warnings",
                                  "terrain_textures",
                                  "editor_terms",
                                  "map_models",
                                  "map_model_parts",
                                  "map_model_textures"};
    std::vector<std::string> statements;
    for (const char* table : tables) {
        statements.push_back(std::string("SELECT * FROM ") + table);
    }
    std::vector<unsigned char> sink;
    for (auto _ : state) {
        std::size_t bytes = qor_bench::copyAllRows(db, statements, sink);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
}
BENCHMARK(bareWholeMapRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The model and the queue are Qt objects; the batch is applied on this thread.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
