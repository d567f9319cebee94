/*
 * Puts the three objects into one loose INI file and generates the gunship's large grid model next
 * to it. Objects find their models by name, so the gunship's model name has to match the one the
 * generated files carry.
 */
#include "object_screen_objects.h"

#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/w3d_builder.h"

namespace qor_scenario {

void writeObjectScreenObjects(const ScenarioGame& game) {
    qor_test::IniWriter objects;
    objects.object({.name = kRangerName,
                    .fields = {{"Side", "America"}, {"EditorSorting", "INFANTRY"}, {"KindOf", "SELECTABLE INFANTRY"}},
                    .model = kRangerModel,
                    .maxHealth = 180});
    objects.object({.name = kGunshipName,
                    .fields = {{"Side", "America"}, {"EditorSorting", "VEHICLE"}, {"KindOf", "SELECTABLE AIRCRAFT"}},
                    .model = kGunshipModel,
                    .maxHealth = 900});
    objects.object({.name = kCannonName,
                    .fields = {{"Side", "America"}, {"EditorSorting", "SYSTEM"}, {"KindOf", "IMMOBILE"}},
                    .model = kCannonModel});
    qor_test::GameFolderBuilder zh(game.zeroHour);
    zh.loose("Data/INI/Object/ObjectScreenUnits.ini", objects.text());
    // Only the gunship's model is written here; the ranger and the cannon use models the game must
    // already have.
    for (const qor_test::FixtureFile& file : qor_test::w3dGridFiles(kGunshipTriangles)) {
        zh.loose(file.path, file.bytes);
    }
}

}  // namespace qor_scenario
