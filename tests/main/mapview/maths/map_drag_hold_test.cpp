#include "main/mapview/map_drag_hold.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qor_app::Vec2;

// A map from -20 to 370 on both axes: on the map up to 369, its far edges
// belonging to no cell.
constexpr qor_app::Vec4 kExtent{-20, -20, 370, 370};

TEST(DragHoldTest, TheOffsetStopsWhereAPointWouldLeaveTheMap) {
    struct Row {
        const char* what;
        std::vector<Vec2> carried;
        Vec2 offset;
        Vec2 held;
    };
    const Row rows[] = {
        {"inside", {{100, 100}}, {50, -30}, {50, -30}},
        {"past the far edges", {{100, 100}}, {400, 300}, {269, 269}},
        {"past the near edges", {{100, 100}}, {-500, -121}, {-120, -120}},
        {"onto the last unit", {{100, 100}}, {269, 0}, {269, 0}},
        {"the point nearest an edge holds them all", {{100, 100}, {300, 50}, {0, 360}}, {100, 30}, {69, 9}},
        {"each axis on its own", {{100, 100}, {300, 50}}, {-200, 400}, {-120, 269}},
        {"nothing carried", {}, {1000, -1000}, {1000, -1000}},
        // A point already past an edge stays free to come back, and holds
        // nothing back on that side.
        {"a point off the map", {{400, 100}, {100, 100}}, {-30, 0}, {-30, 0}},
        {"a point off the map going on", {{400, 100}}, {50, 0}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Vec2 held = qor_app::holdOnTheMap(kExtent, row.carried, row.offset);
        EXPECT_FLOAT_EQ(held[0], row.held[0]);
        EXPECT_FLOAT_EQ(held[1], row.held[1]);
    }
}

}  // namespace
