/*
 * Supplies the object-layer check with its units, buttons, command sets and rifle, and with a map
 * that already overrides the barracks. The pieces refer to each other by name only: an object
 * names its command set, a set names its buttons, and a button names an object to build or a
 * weapon slot to fire. The objects go straight to disk, while the rest is appended to texts the
 * caller holds.
 */
#include "object_maps.h"

#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"

namespace qor_scenario {

void writeLayerObjects(const ScenarioGame& game) {
    qor_test::IniWriter objects;
    // Primary and secondary weapons are both filled, so a rifle copied to this soldier's copy
    // lands in the TERTIARY slot, as the test expects.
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
    // The order of the weapons matters: the rifle is second, which makes it the SECONDARY weapon
    // that the ability's button fires.
    objects.object({.name = kLayerSource,
                    .fields = {{"Side", "GLA"},
                               {"EditorSorting", "INFANTRY"},
                               {"KindOf", "PRELOAD SELECTABLE INFANTRY CAN_ATTACK"},
                               {"CommandSet", kLayerSourceSet},
                               {"BuildCost", "1500"}},
                    .model = "SOLDIER",
                    .maxHealth = 180,
                    .weapons = {"SampleGun", kLayerSniperRifle}});
    objects.object({.name = kLayerBuilding,
                    .fields = {{"Side", "America"},
                               {"EditorSorting", "STRUCTURE"},
                               {"KindOf", "PRELOAD STRUCTURE SELECTABLE IMMOBILE"},
                               {"CommandSet", kLayerBuildingSet},
                               {"BuildCost", "500"}},
                    .model = "TANK",
                    .maxHealth = 1000});
    qor_test::GameFolderBuilder zh(game.zeroHour);
    zh.loose("Data/INI/Object/LayerCheckUnits.ini", objects.text());
}

void addLayerIni(std::map<std::string, std::string>& files) {
    qor_test::IniWriter buttons;
    // The button names a slot and no weapon, so what it fires depends on the object that uses it.
    buttons.commandButton(kLayerAbility, {{"Command", "FIRE_WEAPON"},
                                          {"WeaponSlot", "SECONDARY"},
                                          {"TextLabel", "CONTROLBAR:SnipeVehicle"}});
    buttons.commandButton(kLayerBuildButton, {{"Command", "UNIT_BUILD"},
                                              {"Object", kLayerOriginal},
                                              {"TextLabel", "CONTROLBAR:ConstructBurton"}});
    // Appending keeps the text already stored under this path, and creates the entry when there is
    // none.
    files["Data/INI/CommandButton.ini"] += buttons.text();

    qor_test::IniWriter sets;
    // Slot 1 only: the copy's ability goes to an empty slot.
    sets.commandSet(kLayerOriginalSet, {{1, "Command_SampleFire"}});
    // The ability sits in slot 2 here but goes to slot 3 on the copy, so the target slot cannot
    // simply be taken over from the source.
    sets.commandSet(kLayerSourceSet, {{1, "Command_SampleFire"}, {2, kLayerAbility}});
    // Slot 5 has to stay empty, because the check puts the copy's build button there.
    sets.commandSet(kLayerBuildingSet, {{kLayerBuildSlot, kLayerBuildButton}});
    files["Data/INI/CommandSet.ini"] += sets.text();

    qor_test::IniWriter weapons;
    weapons.weapon(kLayerSniperRifle, 100.0);
    files["Data/INI/Weapon.ini"] += weapons.text();
}

std::filesystem::path layerEditedMapPath(const ScenarioGame& game) {
    // Gives Maps/ScenarioBarracksEdited/ScenarioBarracksEdited.qormap below the Zero Hour folder.
    return game.zeroHour / "Maps" / kLayerEditedMapName / (std::string(kLayerEditedMapName) + ".qormap");
}

void writeLayerMaps(const ScenarioGame& game) {
    // The same override command is among the edits the test sends to the main map.
    writeEditedMap(game, game.mainMap, {std::string("mapobj.override\t") + kLayerBuilding}, layerEditedMapPath(game));
}

}  // namespace qor_scenario
