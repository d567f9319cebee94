// What the main check's inspector steps rely on in the main map: a start
// position 1 whose player owns the team teamStart1 in a colour other than
// white, drawn the same on its start waypoint, and a player besides it for the
// first Owner pick.

#include <gtest/gtest.h>

#include "opened_scenario_map.h"

namespace {

TEST(InspectorPhaseMap, StartOneHasItsTeamAndAColourItsWaypointShares) {
    qor_scenario::OpenedScenarioMap opened;
    ASSERT_EQ(opened.open(opened.game.mainMap), "ready");
    EXPECT_EQ(opened.query("SELECT group_concat(team) FROM map_players WHERE start = 1"), "teamStart1");
    std::string color = opened.query("SELECT color FROM map_players WHERE start = 1");
    EXPECT_FALSE(color.empty());
    EXPECT_NE(color, "16777215");
    EXPECT_EQ(opened.query("SELECT group_concat(color) FROM map_objects WHERE start = 1"), color);
    EXPECT_NE(opened.query("SELECT count(*) FROM map_players WHERE team <> 'teamStart1'"), "0");
}

}  // namespace
