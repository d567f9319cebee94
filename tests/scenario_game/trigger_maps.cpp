// The map the trigger colours check opens: a .qormap whose triggers, category
// and variable are its own from the start (none of them new, so none purple)
// and whose object layer changes the scale of the placed template. It is made
// the way a map maker makes one: the editor core edits a plain map and saves
// it as a .qormap.

#include <stdexcept>

#include "core/editor/editor_core.h"
#include "core/editor/opened_map_core.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"
#include "scenario_game.h"

namespace qor_scenario {

namespace {

void sendOrThrow(qor_editor::EditorCore& core, const std::string& line) {
    std::string answer = core.send(line);
    if (!answer.empty()) {
        throw std::runtime_error("trigger map: " + line + ": " + answer);
    }
    for (int i = 0; i < 100000 && core.pendingJobCount() > 0; ++i) {
        core.update();
    }
}

}  // namespace

std::filesystem::path triggerMapPath(const ScenarioGame& game) {
    return game.zeroHour / "Maps" / kTriggerMapName / (std::string(kTriggerMapName) + ".qormap");
}

void writeTriggerMaps(const ScenarioGame& game) {
    qor_test::TempDir work;
    std::filesystem::path source = work / "source.map";
    writeScenarioMap(source, neutralMapSpec("Scenario Triggers", 48, 11));
    std::filesystem::path target = triggerMapPath(game);
    std::filesystem::create_directories(target.parent_path());

    qor_editor::EditorCore core((work / "store.sqlite").string());
    sendOrThrow(core, "game.open\t" + game.zeroHour.string() + "\t" + game.base.string());
    sendOrThrow(core, "map.open\t" + source.string());
    sendOrThrow(core, "triggers.category.add\tEconomy");
    sendOrThrow(core, std::string("triggers.add\tEconomy\t") + kTriggerMapFirst);
    sendOrThrow(core, "triggers.add\t\tWin");
    sendOrThrow(core, "triggers.variable.add\tIncome\tinteger\t5");
    sendOrThrow(core, std::string("mapobj.override\t") + kPlacedTemplate);
    sendOrThrow(core, std::string("mapobj.set\t") + kPlacedTemplate + "\tscale\t2");
    // The core saves nothing into a game folder; the map is copied there.
    std::filesystem::path saved = work / (std::string(kTriggerMapName) + ".qormap");
    sendOrThrow(core, "map.save\t" + saved.string());
    if (!std::filesystem::is_regular_file(saved)) {
        throw std::runtime_error("trigger map: the core saved no " + saved.string() + ": " +
                                 editor_test::storeText((work / "store.sqlite").string(),
                                                        "SELECT state || ' ' || edit_message FROM map"));
    }
    std::filesystem::copy_file(saved, target, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace qor_scenario
