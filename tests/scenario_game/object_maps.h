#pragma once

// The game objects the object-layer check copies and edits: a game object
// with a model, two weapons and a command set, for the scenario's main map.

#include "scenario_game.h"

namespace qor_scenario {

inline constexpr const char* kLayerOriginal = "AmericaInfantryColonelBurton";
inline constexpr const char* kLayerOriginalSet = "AmericaInfantryColonelBurtonCommandSet";

void writeLayerObjects(const ScenarioGame& game);

}  // namespace qor_scenario
