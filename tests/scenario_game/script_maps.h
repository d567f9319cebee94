#pragma once

// The maps the scripts check walks: a campaign map with two players' scripts
// (groups, both script versions, sentences with parameters), a skirmish map
// whose only scripts belong to its FactionCivilian player, and a skirmish map
// without any scripts.

#include <filesystem>

#include "scenario_game.h"

namespace qor_scenario {

inline constexpr const char* kCampaignMapName = "ScenarioCampaign";
inline constexpr const char* kCampaignSearch = "Timer";
inline constexpr const char* kCivilianMapName = "ScenarioCivilian";
inline constexpr const char* kNoScriptsMapName = "ScenarioNoScripts";
// The civilian player's one script on the skirmish map.
inline constexpr const char* kCivilianScript = "CivilianRules";

std::filesystem::path scriptMapPath(const ScenarioGame& game, const char* name);
void writeScriptMaps(const ScenarioGame& game);

}  // namespace qor_scenario
