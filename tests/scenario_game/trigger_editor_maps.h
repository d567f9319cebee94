#pragma once

// The map the trigger editor check opens: a plain map without triggers,
// categories or variables, in a game with one object that has an oil income,
// so a map may start that income at a value of its own.

#include <filesystem>

#include "scenario_game.h"

namespace qor_scenario {

inline constexpr const char* kTriggerEditorMapName = "ScenarioTriggerEditor";
inline constexpr const char* kOilDerrickName = "TechOilDerrick";
inline constexpr const char* kOilDerrickIncome = "200";

std::filesystem::path triggerEditorMapPath(const ScenarioGame& game);

// A map made for another game: one trigger, in no category, that names an
// object type this game lacks, so the map comes with one trigger error and
// nothing else of the kind. Its trigger goes to no category, so the check's
// own new triggers still land in the category it makes first.
inline constexpr const char* kForeignTriggerMapName = "ScenarioTriggerEditorForeign";
inline constexpr const char* kForeignTrigger = "Reinforcements";
inline constexpr const char* kForeignObjectType = "ModOilRig";
std::filesystem::path foreignTriggerMapPath(const ScenarioGame& game);

// The derrick beside the game's archive, and the maps.
void writeTriggerEditorMaps(const ScenarioGame& game);

}  // namespace qor_scenario
