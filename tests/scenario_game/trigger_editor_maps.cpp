/*
 * Writes the trigger editor check's two maps into the game's Maps folder, each in a folder of its
 * own name. The plain one is written directly; the foreign one starts as a plain map in a
 * temporary folder, and the editor core then adds its one trigger by commands and saves it as a
 * .qormap.
 */
#include "trigger_editor_maps.h"

#include <string>

#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"

namespace qor_scenario {

std::filesystem::path triggerEditorMapPath(const ScenarioGame& game) {
    return game.zeroHour / "Maps" / kTriggerEditorMapName / (std::string(kTriggerEditorMapName) + ".map");
}

std::filesystem::path foreignTriggerMapPath(const ScenarioGame& game) {
    return game.zeroHour / "Maps" / kForeignTriggerMapName / (std::string(kForeignTriggerMapName) + ".qormap");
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

    // The text as a command argument: its line breaks escaped.
    const std::string trigger = kForeignTrigger;
    const std::string text = "trigger \"" + trigger + "\" {\\n  events {\\n    time.every(5)\\n  }\\n  actions {\\n" +
                             "    oil.set_income(object_type(\"" + kForeignObjectType + "\"), 9)\\n  }\\n}\\n";
    qor_test::TempDir work;
    std::filesystem::path source = work / "source.map";
    writeScenarioMap(source, neutralMapSpec("Scenario Trigger Editor Foreign", 40, 13));
    // The first command's empty field between two tabs is the category, so the trigger joins none.
    // The second finds the trigger by its name, so the add has to come before it.
    writeEditedMap(game, source, {"triggers.add\t\t" + trigger, "triggers.set_text\t" + trigger + "\t" + text},
                   foreignTriggerMapPath(game));
}

}  // namespace qor_scenario
