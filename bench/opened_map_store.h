#pragma once

// The app store benchmarks' world: a game folder with one object template,
// a map built from the given spec beside it, the core with that map open and
// the app's store reader on the core's store.

#include <memory>
#include <string>

#include "core/editor/editor_core.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"
#include "main/shell/store/store_reader.h"

namespace qor_bench {

struct OpenedMapStore {
    explicit OpenedMapStore(const qor_test::MapSpec& spec) {
        qor_test::GameFolderBuilder game(dir / "Game");
        qor_test::IniWriter ini;
        ini.object({.name = "BenchTank", .model = "TANK"});
        game.loose("Data/INI/Object/Bench.ini", ini.text());
        const std::string path = dir.write("Maps/Bench/Bench.map", qor_test::buildMap(spec)).string();
        core = std::make_unique<qor_editor::EditorCore>((dir / "bench.sqlite").string());
        core->send("game.open\t" + (dir / "Game").string());
        settle();
        core->send("map.open\t" + path);
        settle();
        reader = qor_app::StoreReader::open((dir / "bench.sqlite").string());
    }
    // Runs the core's jobs to the end.
    void settle() {
        while (core->pendingJobCount() > 0) {
            core->update();
        }
    }

    qor_test::TempDir dir;
    std::unique_ptr<qor_editor::EditorCore> core;
    std::unique_ptr<qor_app::StoreReader> reader;
};

}  // namespace qor_bench
