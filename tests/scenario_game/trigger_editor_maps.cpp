#include "trigger_editor_maps.h"

#include <string>

#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"

namespace qor_scenario {

std::filesystem::path triggerEditorMapPath(const ScenarioGame& game) {
    return game.zeroHour / "Maps" / kTriggerEditorMapName / (std::string(kTriggerEditorMapName) + ".map");
}

void writeTriggerEditorMaps(const ScenarioGame& game) {
    qor_test::IniWriter derrick;
    derrick.open(std::string("Object ") + kOilDerrickName)
        .field("EditorSorting", "SYSTEM")
        .field("KindOf", "STRUCTURE IMMOBILE")
        .open("Behavior = AutoDepositUpdate ModuleTag_Deposit")
        .field("DepositAmount", kOilDerrickIncome)
        .end()
        .end();
    qor_test::GameFolderBuilder(game.zeroHour).loose("Data/INI/Object/ScenarioTechBuildings.ini", derrick.text());
    writeScenarioMap(triggerEditorMapPath(game), neutralMapSpec("Scenario Trigger Editor", 40, 13));
}

}  // namespace qor_scenario
