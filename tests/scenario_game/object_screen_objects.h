#pragma once

// The objects the main check's objects screen steps choose: a ranger with an
// animated model, and a gunship whose large model still loads when its
// cannon, whose small model is another one, is clicked.

#include "scenario_game.h"

namespace qor_scenario {

inline constexpr const char* kRangerName = "AmericaInfantryRanger";
inline constexpr const char* kGunshipName = "AmericaJetSpectreGunship";
inline constexpr const char* kCannonName = "SpectreGunshipGattlingCannon";
inline constexpr const char* kRangerModel = "TANK";
inline constexpr const char* kGunshipModel = "GRID";
inline constexpr const char* kCannonModel = "SOLDIER";
// Enough triangles that the gunship's model is still loading when the cannon
// is clicked a few milliseconds later, and few enough that reading it stays
// well within the main thread's pause limit.
inline constexpr unsigned kGunshipTriangles = 150000;

// Writes the three objects' INI and the gunship's model loose into Zero Hour.
void writeObjectScreenObjects(const ScenarioGame& game);

}  // namespace qor_scenario
