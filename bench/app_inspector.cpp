// The selection inspector's redraw with 1,000 selected objects (gathering
// them from the scene, one store statement for all their properties, the
// shared values and the widgets), beside the bare SQLite read of the same
// property rows, and beside reading them one statement per object.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// clang-format off
// The core's headers come before Qt's, whose "slots" keyword they use as a name.
#include "bench/bare_rows.h"
#include "bench/offscreen.h"
#include "core/editor/editor_core.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"

#include <QApplication>

#include "main/mapscreen/selection_inspector.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_model.h"
#include "main/shell/store/store_reader.h"
// clang-format on

namespace {

// Three ways of reading the properties of one selection are timed over a single shared store.
// SelectedStore builds a game and a map, lets the core load them into a SQLite file, then opens
// that file twice: through a StoreReader handed to the model, and as a bare connection. The
// inspector redraw and the per-object reads go through the model, the bare query through the other
// connection. All three rely on the same selected ids, so their times can be compared.
constexpr int kSelected = 1000;

struct SelectedStore {
    SelectedStore() {
        qor_test::GameFolderBuilder game(dir / "Game");
        qor_test::IniWriter ini;
        ini.object({.name = "BenchTank", .model = "TANK"});
        game.loose("Data/INI/Object/Bench.ini", ini.text());
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(256, 256, 16);
        // Twice as many objects as get selected, so the store also holds rows that the reads have
        // to leave out.
        for (int i = 0; i < 2 * kSelected; ++i) {
            qor_editor::MapObject object;
            // A grid 50 objects wide with a spacing of 40: object 1234 falls in column 34 and row
            // 24, at x = 1360, y = 960.
            object.x = static_cast<float>(i % 50) * 40.0f;
            object.y = static_cast<float>(i / 50) * 40.0f;
            object.angle = 0.5f;
            object.templateName = "BenchTank";
            // Four values are the same on every object and objectName differs on each, so the
            // selection has both shared and mixed properties.
            object.properties = {{"originalOwner", qor_editor::AsciiText{"teamPlyrUSA"}},
                                 {"objectInitialHealth", int32_t{100}},
                                 {"objectEnabled", true},
                                 {"objectName", qor_editor::AsciiText{"Tank" + std::to_string(i)}},
                                 {"objectScriptAttachment", qor_editor::AsciiText{"Go"}}};
            spec.objects.push_back(object);
        }
        const std::string path = dir.write("Maps/Bench/Bench.map", qor_test::buildMap(spec)).string();
        const std::string storePath = (dir / "bench.sqlite").string();
        core = std::make_unique<qor_editor::EditorCore>(storePath);
        core->send("game.open\t" + (dir / "Game").string());
        // The game has to be loaded before the map is opened, as its objects use a template the
        // game defines.
        settle();
        core->send("map.open\t" + path);
        settle();
        auto reader = qor_app::StoreReader::open(storePath);
        // The scene and the players are read before attachCore takes the reader over.
        model.setMapScene(reader->mapScene());
        model.setMapPlayers(reader->mapPlayers());
        model.attachCore(nullptr, std::move(reader));
        std::vector<std::int64_t> selection;
        for (const qor_app::MapObjectItem& object : model.mapScene().objects) {
            // Filtering by template keeps out objects the sample map may bring along; the first
            // 1,000 matches in scene order are taken.
            if (object.templateName == "BenchTank" && selection.size() < kSelected) {
                selection.push_back(object.id);
            }
        }
        // Copied before the selection is moved into the model; the two direct reads use this list.
        ids = selection;
        model.setMapSelection(std::move(selection));
        sqlite3_open_v2(storePath.c_str(), &bare, SQLITE_OPEN_READONLY, nullptr);
    }
    ~SelectedStore() { sqlite3_close(bare); }
    // Runs the core's jobs on the calling thread until none is pending, so what follows sees their
    // results in the store.
    void settle() {
        while (core->pendingJobCount() > 0) {
            core->update();
        }
    }

    // Declared first and so destroyed last: the folder outlives the core, the model's reader and
    // the bare connection, which use the store file inside it.
    qor_test::TempDir dir;
    std::unique_ptr<qor_editor::EditorCore> core;
    qor_app::EditorModel model;
    std::vector<std::int64_t> ids;
    sqlite3* bare = nullptr;
};

SelectedStore& store() {
    // Built on the first call, which each benchmark makes before its timed loop, so the setup is
    // in no measurement.
    static SelectedStore opened;
    return opened;
}

void inspectorRedraw(benchmark::State& state) {
    SelectedStore& s = store();
    qor_app::SelectionInspector inspector(s.model);
    for (auto _ : state) {
        inspector.refresh();
        benchmark::DoNotOptimize(inspector.values().properties().data());
    }
    // A smaller selection would make the redraw look fast, so a wrong count is reported as an
    // error instead of a time.
    if (inspector.values().objects().size() != kSelected) {
        state.SkipWithError("the selection did not reach the inspector");
    }
    state.counters["objects"] = static_cast<double>(inspector.values().objects().size());
}
BENCHMARK(inspectorRedraw)->Unit(benchmark::kMillisecond);

// The limit: the same rows stepped with bare SQLite, each value copied once.
void bareQuery(benchmark::State& state) {
    SelectedStore& s = store();
    // Both iterators are dereferenced below, so the selection must not be empty.
    const auto [low, high] = std::minmax_element(s.ids.begin(), s.ids.end());
    const std::vector<std::string> statements = {
        "SELECT object_id, key, type, value FROM map_object_properties WHERE object_id BETWEEN " +
        std::to_string(*low) + " AND " + std::to_string(*high) + " ORDER BY id"};
    std::vector<unsigned char> sink;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Assigned and not added up, so the KiB counter shows the size of one pass.
        bytes = qor_bench::copyAllRows(s.bare, statements, sink);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["KiB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(bareQuery)->Unit(benchmark::kMillisecond);

// What one statement per selected object costs, for comparison.
void perObjectReads(benchmark::State& state) {
    SelectedStore& s = store();
    const qor_app::StoreReader& reader = *s.model.reader();
    for (auto _ : state) {
        std::size_t rows = 0;
        // 1,000 separate reads per iteration, where the bare query needs one statement.
        for (std::int64_t id : s.ids) {
            rows += reader.mapObjectProperties(id).size();
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(perObjectReads)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Comes before QApplication because Qt chooses its platform plugin when the application is
    // constructed.
    qor_bench::drawOffscreenUnlessAsked();
    QApplication application(argc, argv);
    // QApplication has already removed the arguments it recognises, and the benchmark library
    // parses the rest.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
