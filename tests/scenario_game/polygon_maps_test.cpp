// What the polygon-trigger check relies on in its map, read back through the
// editor core: the first area is found by name without matching another
// row, its neighbours lie near the corners, and the middle is free.

#include <gtest/gtest.h>

#include <string>

#include "opened_scenario_map.h"

namespace {

struct PolygonMapCase {
    const char* map;
    std::string polygons;  // kind:name in the map's order
    bool newNameTaken;     // renaming another area to the new one's name is refused
};

class ScenarioPolygonMap : public testing::TestWithParam<PolygonMapCase> {};

// The negative control's map is the check's map with the new one's name taken.
INSTANTIATE_TEST_SUITE_P(
    Maps, ScenarioPolygonMap,
    testing::Values(PolygonMapCase{qor_scenario::kPolygonMapName,
                                   std::string("water:Lake,area:") + qor_scenario::kPolygonTarget + ",area:North Ridge", false},
                    PolygonMapCase{qor_scenario::kPolygonNameTakenMapName,
                                   std::string("water:Lake,area:") + qor_scenario::kPolygonTarget +
                                       ",area:North Ridge,area:" + qor_scenario::kPolygonNewName,
                                   true}));

TEST_P(ScenarioPolygonMap, HoldsAWaterAreaThenAreasAwayFromTheMiddle) {
    qor_scenario::OpenedScenarioMap opened;
    ASSERT_EQ(opened.open(qor_scenario::polygonMapPath(opened.game, GetParam().map)), "ready");
    auto query = [&opened](const std::string& sql) { return opened.query(sql); };

    EXPECT_EQ(query("SELECT group_concat(kind || ':' || name, ',') FROM (SELECT kind, name FROM map_polygons "
                    "ORDER BY position)"),
              GetParam().polygons);
    // The search for the target's name shows its row alone.
    EXPECT_EQ(query(std::string("SELECT count(*) FROM map_polygons WHERE instr(name, '") +
                    qor_scenario::kPolygonTarget + "') > 0"),
              "1");
    EXPECT_EQ(query("SELECT count(*) FROM (SELECT trigger_id FROM map_polygon_points GROUP BY trigger_id "
                    "HAVING count(*) < 3)"),
              "0");
    // The new one is drawn around the middle of the map: no point within 150 units of it.
    float middle = static_cast<float>(qor_scenario::kPolygonMapSide - 8) * 5.0f;
    EXPECT_EQ(query("SELECT count(*) FROM map_polygon_points WHERE abs(x - " + std::to_string(middle) +
                    ") < 150 AND abs(y - " + std::to_string(middle) + ") < 150"),
              "0");

    opened.send(std::string("polygon.rename\t2\t") + qor_scenario::kPolygonNewName);
    EXPECT_EQ(query("SELECT name FROM map_polygons WHERE trigger_id = 2"),
              GetParam().newNameTaken ? qor_scenario::kPolygonTarget : qor_scenario::kPolygonNewName);
}

}  // namespace
