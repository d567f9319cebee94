#include "object_maps.h"

#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"

namespace qor_scenario {

void writeLayerObjects(const ScenarioGame& game) {
    qor_test::IniWriter objects;
    objects.object({.name = kLayerOriginal,
                    .fields = {{"Side", "America"},
                               {"EditorSorting", "INFANTRY"},
                               {"KindOf", "PRELOAD SELECTABLE INFANTRY CAN_ATTACK"},
                               {"DisplayName", "OBJECT:ScenarioSoldier"},
                               {"CommandSet", kLayerOriginalSet},
                               {"BuildCost", "1500"}},
                    .model = "SOLDIER",
                    .maxHealth = 200,
                    .weapons = {"SampleGun", "SampleMissile"}});
    qor_test::GameFolderBuilder zh(game.zeroHour);
    zh.loose("Data/INI/Object/LayerCheckUnits.ini", objects.text());
}

}  // namespace qor_scenario
