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
// The derrick beside the game's archive, and the map.
void writeTriggerEditorMaps(const ScenarioGame& game);

}  // namespace qor_scenario
