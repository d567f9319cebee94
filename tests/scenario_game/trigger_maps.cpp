// The map the trigger colours check opens: a .qormap whose triggers, category
// and variable are its own from the start (none of them new, so none purple)
// and whose object layer changes the scale of the placed template. It is made
// the way a map maker makes one: the editor core edits a plain map and saves
// it as a .qormap. Its twin without the object layer is the negative
// control's map: everything on the Triggers pane passes, the objects screen
// finds nothing the map changes.

#include <stdexcept>

#include "core/editor/editor_core.h"
#include "core/editor/opened_map_core.h"
#include "fixtures/map_builder.h"
#include "fixtures/settle_core.h"
#include "fixtures/temp_dir.h"
#include "scenario_game.h"

namespace qor_scenario {

namespace {

void sendOrThrow(qor_editor::EditorCore& core, const std::string& line) {
    std::string answer = core.send(line);
    if (!answer.empty()) {
        throw std::runtime_error("edited map: " + line + ": " + answer);
    }
    qor_test::settleCore(core);
}

}  // namespace

void writeEditedMap(const ScenarioGame& game, const std::filesystem::path& source,
                    const std::vector<std::string>& lines, const std::filesystem::path& target) {
    qor_test::TempDir work;
    std::filesystem::create_directories(target.parent_path());
    qor_editor::EditorCore core((work / "store.sqlite").string());
    sendOrThrow(core, "game.open\t" + game.zeroHour.string() + "\t" + game.base.string());
    sendOrThrow(core, "map.open\t" + source.string());
    for (const std::string& line : lines) {
        sendOrThrow(core, line);
    }
    // The core saves nothing into a game folder; the map is copied there.
    std::filesystem::path saved = work.path() / target.filename();
    sendOrThrow(core, "map.save\t" + saved.string());
    if (!std::filesystem::is_regular_file(saved)) {
        throw std::runtime_error("edited map: the core saved no " + saved.string() + ": " +
                                 editor_test::storeText((work / "store.sqlite").string(),
                                                        "SELECT state || ' ' || edit_message FROM map"));
    }
    std::filesystem::copy_file(saved, target, std::filesystem::copy_options::overwrite_existing);
}

std::filesystem::path triggerMapPath(const ScenarioGame& game) {
    return game.zeroHour / "Maps" / kTriggerMapName / (std::string(kTriggerMapName) + ".qormap");
}

std::filesystem::path triggerMapWithoutLayerPath(const ScenarioGame& game) {
    return game.zeroHour / "Maps" / kTriggerMapWithoutLayerName / (std::string(kTriggerMapWithoutLayerName) + ".qormap");
}

void writeTriggerMaps(const ScenarioGame& game) {
    qor_test::TempDir work;
    std::filesystem::path source = work / "source.map";
    writeScenarioMap(source, neutralMapSpec("Scenario Triggers", 48, 11));
    std::vector<std::string> triggers{"triggers.category.add\tEconomy",
                                      std::string("triggers.add\tEconomy\t") + kTriggerMapFirst, "triggers.add\t\tWin",
                                      "triggers.variable.add\tIncome\tinteger\t5"};
    writeEditedMap(game, source, triggers, triggerMapWithoutLayerPath(game));
    triggers.push_back(std::string("mapobj.override\t") + kPlacedTemplate);
    triggers.push_back(std::string("mapobj.set\t") + kPlacedTemplate + "\tscale\t2");
    writeEditedMap(game, source, triggers, triggerMapPath(game));
}

}  // namespace qor_scenario
