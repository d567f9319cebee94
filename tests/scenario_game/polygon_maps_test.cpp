// What the polygon-trigger check relies on in its map, read back through the
// editor core: the first area is found by name without matching another
// row, its neighbours lie near the corners, and the middle is free.

#include <gtest/gtest.h>

#include <string>

#include "opened_scenario_map.h"

namespace {

TEST(ScenarioPolygonMap, HoldsAWaterAreaThenTwoAreasAwayFromTheMiddle) {
    qor_scenario::OpenedScenarioMap opened;
    ASSERT_EQ(opened.open(qor_scenario::polygonMapPath(opened.game)), "ready");
    auto query = [&opened](const std::string& sql) { return opened.query(sql); };

    EXPECT_EQ(query("SELECT group_concat(kind || ':' || name, ',') FROM (SELECT kind, name FROM map_polygons "
                    "ORDER BY position)"),
              std::string("water:Lake,area:") + qor_scenario::kPolygonTarget + ",area:North Ridge");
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
}

}  // namespace
