#pragma once

// A fake game whose test play fails in its triggers: it prints the sample
// game log of the trigger editor check (two trigger errors and a line cut
// short between them) and ends, so a test play with it brings back the
// errors that check follows through the screens.

#include <filesystem>

#include "scenario_game.h"

namespace qor_scenario {

// QORTriggerErrors.app beside the other fake games.
std::filesystem::path triggerErrorsAppPath(const ScenarioGame& game);
void writeTriggerErrorsApp(const ScenarioGame& game);

}  // namespace qor_scenario
