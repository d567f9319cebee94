// "game.open" on a generated game of 5,000 objects in an archive, beside
// merely reading the same bytes from disk (the limit), in one run.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/editor_core_c.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/temp_dir.h"

namespace {

// Two benchmarks share one generated game folder, built on the first call of game() and kept in a
// temporary directory until the process ends. The constructor packs the generated objects and the
// sample INI files into a single archive. openGame sends the open command to the editor core and
// runs updates until nothing is pending, while readTheSameBytes streams that archive into a
// string.
struct GeneratedGame {
    GeneratedGame() {
        qor_test::IniWriter objects;
        for (int i = 0; i < 5000; ++i) {
            qor_test::IniObject object;
            object.name = "BenchObject" + std::to_string(i);
            object.fields = {{"Side", "America"}, {"EditorSorting", "VEHICLE"}, {"BuildCost", "900"}};
            // The model names repeat after 50 objects: objects 0 and 50 both name AVBench0.
            object.model = "AVBench" + std::to_string(i % 50);
            object.maxHealth = 300;
            object.weapons = {"BenchGun"};
            objects.object(object);
        }
        std::vector<qor_test::BigFile> files;
        files.push_back({"Data\\INI\\Object\\Bench.ini", objects.text()});
        for (const auto& [path, text] : qor_test::sampleGameIni()) {
            // Sample files with "Object" anywhere in their path are left out, so the generated
            // objects stand in for them.
            if (path.find("Object") == std::string::npos) {
                std::string stored = path;
                for (char& c : stored) {
                    if (c == '/') {
                        c = '\\';
                    }
                }
                files.push_back({stored, text});
            }
        }
        qor_test::GameFolderBuilder(dir / "Game").archive("INIZH.big", files);
        archive = (dir / "Game" / "INIZH.big").string();
    }
    qor_test::TempDir dir;
    std::string archive;
};

GeneratedGame& game() {
    static GeneratedGame generated;
    return generated;
}

void openGame(benchmark::State& state) {
    qor_test::TempDir storeDir;
    qor_editor_initialize((storeDir / "bench.sqlite").c_str());
    // Calling game() here builds the folder before the timed loop starts.
    std::string line = "game.open\t" + (game().dir / "Game").string();
    for (auto _ : state) {
        qor_editor_send(line.c_str());
        // Draining the work inside the loop makes the time cover what the send leaves to later
        // updates.
        while (qor_editor_pending_work() > 0) {
            qor_editor_update();
        }
    }
    qor_editor_shutdown();
}
BENCHMARK(openGame)->Unit(benchmark::kMillisecond);

void readTheSameBytes(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(game().archive, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(readTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
