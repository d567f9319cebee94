// Opening a game on a generated folder of 20,000 loose files and a 200 MiB
// archive: the time to index it and to read its object catalogue, beside the
// time to merely read every one of those bytes (the limit for anything that
// looks at them). The files are written once, so every figure is taken with
// a warm page cache; the ratios are what to compare between runs.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "core/gamedata/file_reader.h"
#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/game_data_scan.h"
#include "core/gamedata/game_files.h"
#include "fixtures/csf_builder.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Also the number of display strings written and the count readCatalogue expects back from its
// scan, so one change here carries through to all three. Names pad the index to five digits, which
// keeps them equally long up to 99,999.
constexpr int kObjectFiles = 16000;
constexpr int kLooseModels = 4000;  // with the object files: 20,000 loose files
// Multiplied by the entry count this gives the archive's payload: 131,072 bytes x 1,600 =
// 209,715,200 bytes, exactly 200 MiB.
constexpr size_t kArchiveEntry = 128 * 1024;
constexpr int kArchiveEntries = 1600;  // 200 MiB

// Decimal, zero-padded to width.
std::string number(int value, int width = 1) {
    // The longest int takes 11 characters, so the conversion always fits. to_chars writes no
    // terminating zero, hence the string is built from the two pointers.
    char buffer[16];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string digits(buffer, end);
    if (digits.size() < static_cast<size_t>(width)) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    }
    return digits;
}

// The padded index ties an object to the rest of the folder: object 37 is Bench_00037, its string
// label is OBJECT:Bench_00037 and its model AVBench_00037. The labels and model files made in
// GameFolder must keep the same prefix and padding. Every object shares the one command set.
std::string objectText(int i) {
    std::string name = number(i, 5);
    return "Object Bench_" + name +
           "\r\n"
           "  Side = America\r\n"
           "  EditorSorting = VEHICLE\r\n"
           "  KindOf = PRELOAD SELECTABLE VEHICLE SCORE\r\n"
           "  DisplayName = OBJECT:Bench_" +
           name +
           "\r\n"
           "  BuildCost = 900\r\n"
           "  BuildTime = 10.0\r\n"
           "  CommandSet = BenchCommandSet\r\n"
           "  Draw = W3DTankDraw ModuleTag_01\r\n"
           "    DefaultConditionState\r\n"
           "      Model = AVBench_" +
           name +
           "\r\n"
           "    End\r\n"
           "  End\r\n"
           "  Body = ActiveBody ModuleTag_02\r\n"
           "    MaxHealth = 480.0\r\n"
           "  End\r\n"
           "End\r\n";
}

// The generated game folder, made once for the whole run and removed after.
struct GameFolder {
    // Must stay the first member: root is initialised from it, and members are initialised in the
    // order they are declared.
    qor_test::TempDir dir;
    fs::path root = dir / "ZeroHour";
    std::vector<fs::path> looseFiles;
    fs::path archive;

    GameFolder() {
        qor_test::GameFolderBuilder game(root);
        for (int i = 0; i < kObjectFiles; ++i) {
            // 200 files to a directory: file 437 lands in Group002, and 16,000 files fill Group000
            // to Group079.
            std::string relative =
                "Data/INI/Object/Group" + number(i / 200, 3) + "/Bench" + number(i, 5) + ".ini";
            game.loose(relative, objectText(i));
            looseFiles.push_back(root / relative);
        }
        const std::string model(2048, 'w');
        for (int i = 0; i < kLooseModels; ++i) {
            std::string relative = "Art/W3D/Group" + number(i / 200, 3) + "/AVBench_" + number(i, 5) + ".w3d";
            game.loose(relative, model);
            looseFiles.push_back(root / relative);
        }

        std::string buttons;
        std::string sets = "CommandSet BenchCommandSet\r\n";
        std::string weapons;
        std::vector<qor_test::CsfLabel> labels;
        for (int i = 0; i < 500; ++i) {
            std::string n = number(i, 3);
            buttons += "CommandButton Command_Bench" + n +
                       "\r\n  Command = UNIT_BUILD\r\n  TextLabel = CONTROLBAR:Bench" + n + "\r\nEnd\r\n";
            weapons +=
                "Weapon BenchGun" + n + "\r\n  PrimaryDamage = 40.0\r\n  AttackRange = 150.0\r\nEnd\r\n";
            // All 500 buttons are defined, but only the first 12 get a slot in the shared set.
            // Slots count from 1 without padding while button names count from 000, so the first
            // line reads "1 = Command_Bench000".
            if (i < 12) {
                sets += "  " + number(i + 1) + " = Command_Bench" + n + "\r\n";
            }
        }
        // The set is a single block that grows across the loop, so it is closed only here.
        sets += "End\r\n";
        for (int i = 0; i < kObjectFiles; ++i) {
            labels.push_back(qor_test::csfLabel("OBJECT:Bench_" + number(i, 5), u"Bench object"));
        }

        std::vector<qor_test::BigFile> entries;
        entries.push_back({"Data\\INI\\CommandButton.ini", buttons});
        entries.push_back({"Data\\INI\\CommandSet.ini", sets});
        entries.push_back({"Data\\INI\\Weapon.ini", weapons});
        entries.push_back({"Data\\English\\generals.csf", qor_test::buildCsf(labels)});
        std::string data(kArchiveEntry, '\0');
        for (int i = 0; i < kArchiveEntries; ++i) {
            // Marks every 61st byte with a value that depends on the entry, so neighbouring
            // entries differ; the bytes between stay zero. The same positions are overwritten each
            // time, so nothing of the previous entry is left. The value wraps at 256, which makes
            // entries 0 and 256 equal.
            for (size_t b = 0; b < data.size(); b += 61) {
                data[b] = static_cast<char>(i + b);
            }
            entries.push_back({"Art\\W3D\\AVPacked_" + number(i, 5) + ".w3d", data});
        }
        game.archive("W3DZH.big", entries);
        archive = root / "W3DZH.big";
    }
};

// Set by main, which owns the folder, because a benchmark function receives only its State. The
// benchmarks use it without a null check, so it has to be set before they run.
GameFolder* folder = nullptr;

// The limit: list the folder and read every byte of every file once.
void readAllBytes(benchmark::State& state) {
    std::string buffer;
    for (auto _ : state) {
        uint64_t total = 0;
        for (const auto& item : fs::recursive_directory_iterator(folder->root)) {
            if (!item.is_regular_file()) {
                continue;
            }
            qor_editor::FileReader file;
            if (!file.open(item.path()) || !file.readAt(0, file.size(), buffer)) {
                state.SkipWithError("cannot read a generated file");
                return;
            }
            total += buffer.size();
        }
        benchmark::DoNotOptimize(total);
        // Total restarts with each iteration, so the counter shows the size of one pass, not the
        // sum of five.
        state.counters["bytes"] = static_cast<double>(total);
    }
}

void indexGame(benchmark::State& state) {
    for (auto _ : state) {
        // Fresh in each iteration, so every mount starts from nothing; releasing the index is part
        // of the measured time too.
        qor_editor::GameFiles files;
        std::vector<std::string> warnings;
        std::string error;
        // A warning counts as failure, so an incomplete index cannot pass as a fast one.
        if (!files.mount({folder->root}, warnings, error) || !warnings.empty()) {
            state.SkipWithError("mount failed");
            return;
        }
        state.counters["files"] = static_cast<double>(files.files.size());
    }
}

// Everything the core reads of a game's objects once it is indexed: the
// object INI files and the catalogue (buttons, command sets, weapons,
// strings).
void readCatalogue(benchmark::State& state) {
    // Mounted ahead of the loop to keep indexing out of the figure; all iterations read through
    // this one index.
    qor_editor::GameFiles files;
    std::vector<std::string> warnings;
    std::string error;
    files.mount({folder->root}, warnings, error);
    for (auto _ : state) {
        qor_editor::GameDataScan scan = qor_editor::scanObjects(files);
        qor_editor::GameCatalog catalogue;
        std::vector<std::string> catalogueWarnings;
        // The exact object count guards against timing a scan that ended early without reporting
        // an error.
        if (!scan.error.empty() || scan.objects.size() != kObjectFiles ||
            !catalogue.read(files, catalogueWarnings)) {
            state.SkipWithError("catalogue read failed");
            return;
        }
        state.counters["objects"] = static_cast<double>(scan.objects.size());
    }
}

// Opening a game as the core does it: index, then catalogue.
void openGame(benchmark::State& state) {
    for (auto _ : state) {
        qor_editor::GameFiles files;
        // Fills files as well as returning the scan, so the catalogue can only be read after it.
        qor_editor::GameDataScan scan = qor_editor::scanGameData({folder->root}, files);
        qor_editor::GameCatalog catalogue;
        std::vector<std::string> warnings;
        if (!scan.error.empty() || !catalogue.read(files, warnings)) {
            state.SkipWithError("open failed");
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Goes to stderr, apart from the ratios printed on stdout. The product is taken before the
    // shift, which turns bytes into MiB.
    std::fprintf(stderr, "generating %d loose files and a %zu MiB archive...\n", kObjectFiles + kLooseModels,
                 kArchiveEntry * kArchiveEntries >> 20);
    auto game = std::make_unique<GameFolder>();
    folder = game.get();

    // Registered here to share one setup: wall-clock time, so waiting on the disk counts, and five
    // iterations each. The names are the keys looked up in the reporter's times below.
    for (auto* bench : {benchmark::RegisterBenchmark("readAllBytes", readAllBytes),
                        benchmark::RegisterBenchmark("indexGame", indexGame),
                        benchmark::RegisterBenchmark("readCatalogue", readCatalogue),
                        benchmark::RegisterBenchmark("openGame", openGame)}) {
        bench->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
    }
    qor_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto& t = reporter.times;
    // A filter on the command line can leave benchmarks out. Without the baseline no ratio is
    // printed, which also avoids dividing by zero; count is asked first because indexing a missing
    // name would insert it. With 250 ms for the baseline, 500 ms prints as 2.00 x.
    if (t.count("readAllBytes") && t["readAllBytes"] > 0) {
        for (const char* name : {"indexGame", "readCatalogue", "openGame"}) {
            if (t.count(name)) {
                std::printf("%-14s %8.1f ms = %5.2f x reading all bytes (%.1f ms)\n", name, t[name],
                            t[name] / t["readAllBytes"], t["readAllBytes"]);
            }
        }
    }
    game.reset();  // removes the generated folder
    benchmark::Shutdown();
    return 0;
}
