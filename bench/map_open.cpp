// "map.open" of a generated 256 x 256 map with 3,000 objects, until its
// models are loaded, beside parsing the same bytes alone (the limit). The
// longest single update is reported too: the open works in slices so that
// no update holds the editor up for long.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/editor/editor_core.h"
#include "core/mapfile/map_file.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/w3d_builder.h"

namespace {

struct GeneratedMap {
    GeneratedMap() {
        qor_test::GameFolderBuilder game(dir / "Game");
        for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
            game.loose(file.path, file.bytes);
        }
        qor_test::IniWriter ini;
        ini.object({.name = "BenchTank", .model = "TANK"});
        ini.object({.name = "BenchSoldier", .model = "SOLDIER"});
        game.loose("Data/INI/Object/Bench.ini", ini.text());

        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(256, 256, 8);
        for (int i = 0; i < 3000; ++i) {
            qor_editor::MapObject object;
            object.x = static_cast<float>(i % 250) * 10.0f;
            object.y = static_cast<float>(i / 250) * 10.0f;
            object.templateName = i % 2 == 0 ? "BenchTank" : "BenchSoldier";
            object.properties = {{"originalOwner", qor_editor::AsciiText{"teamPlyrUSA"}}};
            spec.objects.push_back(object);
        }
        bytes = qor_test::buildMap(spec);
        path = dir.write("Maps/Bench/Bench.map", bytes).string();
    }
    qor_test::TempDir dir;
    std::string bytes;
    std::string path;
};

GeneratedMap& generated() {
    static GeneratedMap map;
    return map;
}

void openMap(benchmark::State& state) {
    qor_test::TempDir storeDir;
    qor_editor::EditorCore core((storeDir / "bench.sqlite").string());
    core.send("game.open\t" + (generated().dir / "Game").string());
    while (core.pendingJobCount() > 0) {
        core.update();
    }
    const std::string line = "map.open\t" + generated().path;
    double longest = 0;
    for (auto _ : state) {
        core.send(line);
        while (core.pendingJobCount() > 0) {
            const auto start = std::chrono::steady_clock::now();
            core.update();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            longest = std::max(longest, took.count());
        }
    }
    state.counters["longest_update_ms"] = longest;
}
BENCHMARK(openMap)->Unit(benchmark::kMillisecond);

void parseTheSameBytes(benchmark::State& state) {
    for (auto _ : state) {
        qor_editor::MapFile map;
        std::string error;
        benchmark::DoNotOptimize(qor_editor::parseMap(generated().bytes, map, error));
    }
}
BENCHMARK(parseTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
