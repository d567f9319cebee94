#pragma once

// The game objects the object-layer check copies and edits: a soldier with a
// model, two weapons and a command set of its own; a second soldier whose
// command set holds a button firing his SECONDARY sniper rifle; and a
// barracks whose command set builds the first soldier in slot 3.

#include <filesystem>
#include <map>
#include <string>

#include "scenario_game.h"

namespace qor_scenario {

inline constexpr const char* kLayerOriginal = "AmericaInfantryColonelBurton";
inline constexpr const char* kLayerOriginalSet = "AmericaInfantryColonelBurtonCommandSet";
inline constexpr const char* kLayerSource = "GLAInfantryJarmenKell";
inline constexpr const char* kLayerSourceSet = "GLAInfantryJarmenKellCommandSet";
inline constexpr const char* kLayerAbility = "Command_GLAInfantryJarmenKellSnipeVehicleAttack";
inline constexpr const char* kLayerSniperRifle = "GLAJarmenKellVehiclePilotSniperRifle";
inline constexpr const char* kLayerBuilding = "AmericaBarracks";
inline constexpr const char* kLayerBuildingSet = "AmericaBarracksCommandSet";
inline constexpr const char* kLayerBuildButton = "Command_ConstructAmericaInfantryColonelBurton";
// A slot the original's own set leaves empty, where the copy takes the ability.
inline constexpr int kLayerAbilitySlot = 3;
// The barracks' slot that builds the original.
inline constexpr int kLayerBuildSlot = 3;

// The negative control's map: the main map with the barracks already the
// map's own, so there is no "Edit for This Map" to press.
inline constexpr const char* kLayerEditedMapName = "ScenarioBarracksEdited";
std::filesystem::path layerEditedMapPath(const ScenarioGame& game);

// The objects, loose beside the archive.
void writeLayerObjects(const ScenarioGame& game);
// Their buttons, sets and weapons, added to the game's single files of each
// (path spelled as on disk -> text) before they are archived.
void addLayerIni(std::map<std::string, std::string>& files);
// The negative control's map, made once the game folders are written.
void writeLayerMaps(const ScenarioGame& game);

}  // namespace qor_scenario
