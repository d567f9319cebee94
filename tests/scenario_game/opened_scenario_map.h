#pragma once

// One map of the scenario game opened by an editor core of its own, for the
// tests that assert what a scenario's map holds. The game is the folder the
// writer made (its path in QOR_SCENARIO_GAME), or a fresh one when unset.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/editor/editor_core.h"
#include "core/editor/opened_map_core.h"
#include "fixtures/temp_dir.h"
#include "scenario_game.h"

namespace qor_scenario {

class OpenedScenarioMap {
public:
    OpenedScenarioMap() {
        if (const char* given = std::getenv("QOR_SCENARIO_GAME"); given && *given) {
            game = scenarioGameAt(given);
        } else {
            game = writeScenarioGame(dir / "game");
        }
        core = std::make_unique<qor_editor::EditorCore>(store());
    }

    // Opens the game and the map; the caller asserts the answer is "ready".
    std::string open(const std::filesystem::path& map) {
        if (!send("game.open\t" + game.zeroHour.string() + "\t" + game.base.string()) ||
            !send("map.open\t" + map.string())) {
            return "refused";
        }
        return query("SELECT state FROM map") == "ready" ? "ready" : query("SELECT message FROM map");
    }
    std::string query(const std::string& sql) const { return editor_test::storeText(store(), sql); }

    // One command line, run until the core has no job left; false when refused.
    bool send(const std::string& line) {
        if (!core->send(line).empty()) {
            return false;
        }
        for (int i = 0; i < 100000 && core->pendingJobCount() > 0; ++i) {
            core->update();
        }
        return true;
    }

    qor_test::TempDir dir;
    ScenarioGame game;

private:
    std::string store() const { return (dir / "store.sqlite").string(); }

    std::unique_ptr<qor_editor::EditorCore> core;
};

}  // namespace qor_scenario
