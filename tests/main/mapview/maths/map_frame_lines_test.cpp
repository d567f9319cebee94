/*
 * Checks the geometry laid over the map for one frame: brush rings, cell outlines, ramps,
 * polygons, drafts and links. Each function takes the scene and the overlay and returns lists of
 * points with a colour, without changing either. Lines are stored as separate segments, two points
 * each, and fills as triangles, three points each, which is why the expected sizes are multiples.
 * Gestures still in progress are applied while the lists are built, so the scene keeps its stored
 * points during a drag.
 */
#include "main/mapview/map_frame_lines.h"

#include <gtest/gtest.h>

#include <map>

#include "scene_fixture.h"

namespace {

using qor_app::BrushFeedback;
using qor_app::CellOutline;
using qor_app::LineList;
using qor_app::MapOverlay;
using qor_app::MapPolygonTrigger;
using qor_app::MapScene;
using qor_app::Vec2;
using qor_app::Vec3;
using qor_app::Vec4;

// A level map at 10 height steps: the ground lies at 6.25 everywhere.
MapScene levelScene() {
    // One height step is 0.625 units, so 10 steps give 6.25.
    return mapview_test::flatScene(21, 21, 0, 10);
}

TEST(FrameLines, BrushRingsSkipARadiusOfZeroAndFollowTheGround) {
    struct Row {
        const char* name;
        BrushFeedback brush;
        std::vector<std::size_t> segments;  // per ring drawn
        std::vector<float> alphas;
    } rows[] = {
        {"round with feather", {{50, 50}, 10, 5, false}, {48, 48}, {1, 0.45f}},
        {"no radius: only the outer ring", {{50, 50}, 0, 4, false}, {48}, {0.45f}},
        {"square, the feathered ring drawn again on it", {{50, 50}, 10, 0, true}, {4, 4}, {1, 0.45f}},
        {"nothing at all", {{50, 50}, 0, 0, false}, {}, {}},
    };
    const MapScene scene = levelScene();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MapOverlay overlay;
        overlay.brush = row.brush;
        const std::vector<LineList> rings = qor_app::brushRings(scene, overlay);
        ASSERT_EQ(rings.size(), row.segments.size());
        for (std::size_t i = 0; i < rings.size(); ++i) {
            EXPECT_EQ(rings[i].points.size(), 2 * row.segments[i]);
            EXPECT_FLOAT_EQ(rings[i].color[3], row.alphas[i]);
            for (const Vec3& p : rings[i].points) {
                // Rings lie one unit above the ground.
                EXPECT_FLOAT_EQ(p[2], 6.25f + 1);
            }
        }
    }
}

TEST(FrameLines, CellOutlinesTakeOnePointPerCellOfAnEdge) {
    struct Row {
        float width;
        bool round;
        std::size_t squareSegments;
        bool ring;
    } rows[] = {
        {5, false, 4, false},   // narrower than a cell: one point an edge
        {25, false, 8, false},  // two points an edge
        {40, true, 16, true},
    };
    const MapScene scene = levelScene();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        MapOverlay overlay;
        overlay.cells = CellOutline{{20, 20}, {20 + row.width, 20 + row.width}, row.round};
        const std::vector<LineList> lists = qor_app::cellOutline(scene, overlay);
        ASSERT_EQ(lists.size(), row.ring ? 2u : 1u);
        EXPECT_EQ(lists[0].points.size(), 2 * row.squareSegments);
        // For a round brush the square fades to 0.4 and a ring of 48 segments follows it as a
        // second list.
        EXPECT_FLOAT_EQ(lists[0].color[3], row.round ? 0.4f : 1.0f);
        if (row.ring) {
            EXPECT_EQ(lists[1].points.size(), 2u * 48);
        }
    }
}

TEST(FrameLines, ARampNeedsTwoPointsFurtherApartThanHalfAUnit) {
    const MapScene scene = levelScene();
    MapOverlay overlay;
    overlay.rampWidth = 20;
    // These points are 0.4 apart, too close to give the ramp a direction, so the list stays empty.
    overlay.ramp = std::vector<Vec2>{{10, 10}, {10.4f, 10}};
    EXPECT_TRUE(qor_app::rampLines(scene, overlay).points.empty());
    overlay.ramp = std::vector<Vec2>{{10, 10}, {50, 10}};
    const LineList ramp = qor_app::rampLines(scene, overlay);
    ASSERT_EQ(ramp.points.size(), 10u);  // the rectangle and the centre line
    // The sides lie half the width off the centre line.
    EXPECT_FLOAT_EQ(ramp.points[0][1], 0);
    // Points 0 and 4 start the two long sides. With the centre line at y = 10 and half of the
    // width 20, they lie at 0 and 20.
    EXPECT_FLOAT_EQ(ramp.points[4][1], 20);
}

TEST(FrameLines, PolygonsAreDrawnWhenShownWithTheirLabelsAndEdits) {
    MapScene scene = levelScene();
    MapPolygonTrigger area;
    area.id = 1;
    area.name = "Base";
    area.kind = "area";
    area.points = {{10, 10, 0}, {60, 10, 0}, {60, 60, 0}};
    area.indices = {0, 1, 2};
    area.bounds = {10, 10, 60, 60};
    // The lake copies the area's points and triangle indices, so its empty fill below comes from
    // its being water and not from a lack of triangles.
    MapPolygonTrigger lake = area;
    lake.id = 2;
    lake.name = "Lake";
    lake.kind = "water";
    lake.water = true;
    MapPolygonTrigger lone = area;
    lone.id = 3;
    lone.points = {{5, 5, 0}};
    scene.polygonTriggers = {area, lake, lone};

    MapOverlay overlay;
    // With only water switched on, the area is left out and the lake comes first in both lists.
    overlay.polygons.waterVisible = true;
    qor_app::PolygonFrame frame = qor_app::polygonFrame(scene, overlay);
    ASSERT_EQ(frame.names.size(), 1u);
    EXPECT_EQ(frame.names[0].text, "Lake (water)");
    EXPECT_TRUE(frame.shapes[0].fill.points.empty());  // only areas are filled

    // All shown: the polygon of one point is neither drawn nor labelled.
    overlay.polygons.visible = true;
    frame = qor_app::polygonFrame(scene, overlay);
    ASSERT_EQ(frame.shapes.size(), 2u);
    EXPECT_EQ(frame.names[0].text, "Base");
    EXPECT_EQ(frame.names[0].color, 0xFFC740u);
    EXPECT_EQ(frame.shapes[0].fill.points.size(), 3u);
    EXPECT_FLOAT_EQ(frame.shapes[0].fill.color[3], 0.18f);
    EXPECT_TRUE(frame.shapes[0].handles.points.empty());

    // The selected one is highlighted; an insert drag adds its point.
    overlay.polygons.selected = 1;
    overlay.polygons.point = 1;
    // The inserted point goes in at index 1, where the press plus the drag puts it: (30, 5) + (5,
    // 0) = (35, 5). The outline then closes over four points with four segments, and its third
    // entry, the start of the second segment, is the new point.
    overlay.polygons.press = {30, 5};
    overlay.gesture = {"polygon_insert", {5, 0}};
    frame = qor_app::polygonFrame(scene, overlay);
    EXPECT_EQ(frame.shapes[0].outline.color, (Vec4{1, 1, 1, 1}));
    EXPECT_EQ(frame.shapes[0].outline.points.size(), 2u * 4);
    EXPECT_EQ(frame.shapes[0].outline.points[2], (Vec3{35, 5, 6.25f + 1.5f}));
    EXPECT_EQ(frame.shapes[0].fill.points.size(), 6u);  // the fan over four points
    // A handle is three strokes, so six points, and the point being inserted gets one too.
    EXPECT_EQ(frame.shapes[0].handles.points.size(), 4u * 6);
}

// Maps keep the points of areas at height 0 whatever the ground: an area is
// drawn on the ground under each point, its handles too, while a water area
// and a river keep their stored height, the water's surface.
void expectAt(const Vec3& actual, const Vec3& expected) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(actual[k], expected[k], 1e-3f) << "coordinate " << k;
    }
}

TEST(FrameLines, AreasLieOnTheGroundUnderEachPointAndWaterAtItsStoredHeight) {
    // Ground rising along x: sample column i stands at 8 * i height steps.
    MapScene scene = levelScene();
    std::vector<std::uint8_t> heights(21 * 21);
    for (int row = 0; row < 21; ++row) {
        for (int column = 0; column < 21; ++column) {
            // The highest column, 20, holds 160, which still fits in a byte.
            heights[static_cast<std::size_t>(row) * 21 + column] = static_cast<std::uint8_t>(8 * column);
        }
    }
    scene.heights = qor_app::Bytes(heights);
    // Columns are 10 units apart, so x = 150 gives 15 * 8 * 0.625 = 75. The slope is even, so the
    // formula also holds between columns, as at x = 35 with 17.5.
    auto ground = [](float x) { return x / 10 * 8 * 0.625f; };
    MapPolygonTrigger area;
    area.id = 1;
    area.kind = "area";
    area.points = {{20, 20, 0}, {150, 20, 0}, {150, 120, 0}, {35, 120, 0}};
    area.indices = {0, 1, 2, 0, 2, 3};
    MapPolygonTrigger lake = area;
    lake.id = 2;
    lake.kind = "water";
    lake.water = true;
    lake.points = {{20, 20, 30}, {150, 20, 30}, {150, 120, 30}, {35, 120, 30}};
    MapPolygonTrigger river = lake;
    river.id = 3;
    river.kind = "river";
    river.river = true;
    struct Row {
        const char* name;
        MapPolygonTrigger polygon;
        bool onGround;
    } rows[] = {
        {"an area at height 0", area, true},
        {"a water area", lake, false},
        {"a river", river, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scene.polygonTriggers = {row.polygon};
        MapOverlay overlay;
        overlay.polygons.visible = true;
        overlay.polygons.selected = row.polygon.id;
        const qor_app::PolygonFrame frame = qor_app::polygonFrame(scene, overlay);
        ASSERT_EQ(frame.shapes.size(), 1u);
        const qor_app::PolygonShape& shape = frame.shapes[0];
        // Everything drawn for a polygon is lifted 1.5 over its surface. The height depends on x
        // alone, so the same function serves corners and fill points.
        auto expected = [&](const Vec3& p) { return (row.onGround ? ground(p[0]) : 30.0f) + 1.5f; };
        for (std::size_t i = 0; i < row.polygon.points.size(); ++i) {
            const Vec3& stored = row.polygon.points[i];
            const Vec3 drawn = qor_app::drawnPolygonPoint(scene, row.polygon, stored);
            EXPECT_FLOAT_EQ(drawn[0], stored[0]);
            EXPECT_FLOAT_EQ(drawn[1], stored[1]);
            // drawnPolygonPoint gives the surface itself, without the lift, and leaves x and y as
            // stored.
            EXPECT_NEAR(drawn[2], expected(stored) - 1.5f, 1e-3f) << "point " << i;
            // The outline's segment from point i, the cross of its handle.
            expectAt(shape.outline.points[2 * i], {stored[0], stored[1], expected(stored)});
            expectAt(shape.handles.points[6 * i + 4], {stored[0], stored[1], expected(stored)});
        }
        for (const Vec3& p : shape.fill.points) {
            EXPECT_NEAR(p[2], expected(p), 1e-3f);
        }
        // The area's two triangles give six points; water and rivers have no fill, so the loop
        // above has nothing to check for them.
        EXPECT_EQ(shape.fill.points.size(), row.onGround ? 6u : 0u);
    }

    // A dragged area point and an inserted one come to the ground where they go.
    scene.polygonTriggers = {area};
    MapOverlay overlay;
    overlay.polygons.selected = 1;
    overlay.polygons.point = 1;
    // The frame is built anew on each call from the overlay captured by reference, so every
    // gesture set below takes effect at the next call.
    auto outline = [&] { return qor_app::polygonFrame(scene, overlay).shapes[0].outline.points; };
    // Point 1 goes from (150, 20) to (110, 30), where the ground is at 55. Keeping the height of
    // its old place, 75, would leave it hanging in the air.
    overlay.gesture = {"polygon_point", {-40, 10}};
    expectAt(outline()[2], {110, 30, ground(110) + 1.5f});
    overlay.polygons.press = {80, 20};
    overlay.gesture = {"polygon_insert", {20, 0}};
    expectAt(outline()[2], {100, 20, ground(100) + 1.5f});
    // A moved area stays on the ground under each of its points.
    overlay.gesture = {"polygon_move", {30, 0}};
    expectAt(outline()[0], {50, 20, ground(50) + 1.5f});
}

TEST(FrameLines, ADraftIsAnOpenLineWithAMarkAtItsFirstPoint) {
    const MapScene scene = levelScene();
    MapOverlay overlay;
    overlay.polygons.draft = {{10, 10}};
    // A single point has no line yet, only the mark of two strokes, which is four points.
    EXPECT_EQ(qor_app::polygonFrame(scene, overlay).draft.points.size(), 4u);
    overlay.polygons.draft = {{10, 10}, {40, 10}, {40, 40}};
    const LineList draft = qor_app::polygonFrame(scene, overlay).draft;
    // Three points give two segments, as the draft is not closed, and the mark adds two more.
    ASSERT_EQ(draft.points.size(), 2u * 4);
    // The mark comes after the line, and its first stroke ends 14 units above the first draft
    // point.
    EXPECT_EQ(draft.points[5], (Vec3{10, 10, 6.25f + 1.5f + 14}));
}

TEST(FrameLines, LinksJoinTheirObjectsByKindAndSkipUnknownOnes) {
    MapScene scene = levelScene();
    qor_app::MapObjectItem a;
    a.id = 1;
    a.position = {10, 10, 6.25f};
    qor_app::MapObjectItem b = a;
    b.id = 2;
    b.position = {30, 10, 6.25f};
    scene.objects = {a, b};
    // The waypoint link names object 9, which is not in the scene, and the fence kind has no list
    // of its own, so neither leaves any points.
    scene.links = {{"road", 1, 2}, {"waypoint", 1, 9}, {"fence", 1, 2}};
    const std::map<std::int64_t, qor_app::Box3> models;
    qor_app::MapViewState state;
    const MapOverlay overlay;
    const std::vector<LineList> lists = qor_app::linkLines({scene, models, state, overlay});
    // All three lists are returned even when empty, so a list's index tells its kind; roads are at
    // 1.
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_TRUE(lists[0].points.empty());
    ASSERT_EQ(lists[1].points.size(), 2u);
    // Link ends stand 3 units above the position of their object.
    EXPECT_EQ(lists[1].points[1], (Vec3{30, 10, 6.25f + 3}));
    EXPECT_TRUE(lists[2].points.empty());
}

}  // namespace
