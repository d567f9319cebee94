#include "main/mapview/map_view_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_fixture.h"

namespace {

// The vector operators live beside Vec3, which argument lookup does not search.
using qor_app::operator+;
using qor_app::operator-;
using qor_app::operator*;
using mapview_test::flatScene;
using mapview_test::ridgeScene;
using qor_app::MapPolygonTrigger;
using qor_app::MapScene;
using qor_app::MapViewState;
using qor_app::Vec3;
using qor_app::ViewPoint;
using qor_app::ViewSize;

constexpr ViewSize kView{800, 600};

TEST(MapViewStateTest, StartsWithTogglesOnLookingUpTheMap) {
    MapViewState state;
    EXPECT_TRUE(state.showModels());
    EXPECT_TRUE(state.showMarkers());
    EXPECT_TRUE(state.showWater());
    EXPECT_EQ(state.target, (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(state.yaw, -1.5707963f);
    EXPECT_FLOAT_EQ(state.pitch, 0.85f);
    EXPECT_FLOAT_EQ(state.distance, 1000);
    EXPECT_FLOAT_EQ(state.fovY, 0.8f);
    // The eye stands on the -y side of the target.
    EXPECT_NEAR(state.eye()[0], 0, 1e-3);
    EXPECT_LT(state.eye()[1], 0);
    EXPECT_GT(state.eye()[2], 0);
}

TEST(MapViewStateTest, TogglesNotifyOnlyOnAChange) {
    MapViewState state;
    int models = 0;
    int markers = 0;
    int water = 0;
    QObject::connect(&state, &MapViewState::showModelsChanged, [&] { ++models; });
    QObject::connect(&state, &MapViewState::showMarkersChanged, [&] { ++markers; });
    QObject::connect(&state, &MapViewState::showWaterChanged, [&] { ++water; });
    state.setShowModels(true);
    state.setShowModels(false);
    state.setShowMarkers(false);
    state.setShowMarkers(false);
    state.setShowWater(false);
    state.setShowWater(true);
    EXPECT_EQ(models, 1);
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(water, 2);
}

TEST(MapViewStateTest, FramingCases) {
    struct Row {
        const char* name;
        MapScene scene;
        bool top;
        Vec3 target;
        float pitch;
        float distance;
    };
    MapScene square = flatScene(110, 110, 0, 16);
    square.playable = {0, 0, 1000, 1000};
    MapScene bordered = flatScene(12, 12, 1, 8);
    bordered.playable = {0, 0, 0, 0};
    MapScene tiny = flatScene(1, 1, 0, 0);
    tiny.playable = {5, 5, 5, 9};  // empty: x1 <= x0
    const Row rows[] = {
        {.name = "top",
         .scene = square,
         .top = true,
         .target = {500, 500, 10},
         .pitch = 1.5f,
         .distance = 1241.7f},
        {.name = "oblique",
         .scene = square,
         .top = false,
         .target = {500, 500, 10},
         .pitch = 0.85f,
         .distance = 1360.0f},
        // The grid without its border: 12 - 1 - 2 samples of 10 units.
        {.name = "empty playable",
         .scene = bordered,
         .top = false,
         .target = {45, 45, 5},
         .pitch = 0.85f,
         .distance = 1.15f * 45 / 0.42279324f},
        // A 1 x 1 grid frames a 10-unit square; its height is 0 (too few samples).
        {.name = "one sample",
         .scene = tiny,
         .top = false,
         .target = {5, 5, 0},
         .pitch = 0.85f,
         .distance = 1.15f * 5 / 0.42279324f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MapViewState state;
        state.yaw = 2;
        state.frame(row.scene, row.top);
        EXPECT_NEAR(state.target[0], row.target[0], 1e-3);
        EXPECT_NEAR(state.target[1], row.target[1], 1e-3);
        EXPECT_NEAR(state.target[2], row.target[2], 1e-3);
        EXPECT_FLOAT_EQ(state.yaw, -1.5707963f);
        EXPECT_FLOAT_EQ(state.pitch, row.pitch);
        EXPECT_NEAR(state.distance, row.distance, 0.1);
    }
}

TEST(MapViewStateTest, FramingAPolygonTriggerUsesItsCentreAndAMinimumSide) {
    const MapScene scene = flatScene(50, 50, 0, 16);
    MapViewState state;
    MapPolygonTrigger small;
    small.bounds = {100, 200, 120, 210};
    state.frame(small, scene);
    EXPECT_NEAR(state.target[0], 110, 1e-3);
    EXPECT_NEAR(state.target[1], 205, 1e-3);
    EXPECT_NEAR(state.target[2], 10, 1e-3);
    EXPECT_FLOAT_EQ(state.pitch, 1.1f);
    EXPECT_NEAR(state.distance, 113.5, 0.1);

    MapPolygonTrigger huge;
    huge.bounds = {0, 0, 100000, 10};
    state.frame(huge, scene);
    EXPECT_FLOAT_EQ(state.distance, 30000);
}

TEST(MapViewStateTest, RotateAndZoomStayInTheirRanges) {
    MapViewState state;
    state.rotate(100, -10000);
    EXPECT_FLOAT_EQ(state.pitch, 0.15f);
    EXPECT_FLOAT_EQ(state.yaw, -1.5707963f - 1);
    state.rotate(0, 10000);
    EXPECT_FLOAT_EQ(state.pitch, 1.53f);
    state.zoom(0.001f);
    EXPECT_FLOAT_EQ(state.distance, 40);
    state.zoom(1e6f);
    EXPECT_FLOAT_EQ(state.distance, 30000);
    state.zoom(0.5f);
    EXPECT_FLOAT_EQ(state.distance, 15000);
}

TEST(MapViewStateTest, PanMovesTheTargetAgainstTheDragAndTreatsAZeroHeightAsOne) {
    MapViewState a;
    a.pan(10, 0, 600);
    // Initial yaw: a drag to the right moves the target to -x, the map follows the mouse.
    const float s = 1000 * 2 * 0.42279324f / 600;
    EXPECT_NEAR(a.target[0], -10 * s, 1e-3);
    EXPECT_NEAR(a.target[1], 0, 1e-3);
    MapViewState b;
    b.pan(0, 10, 600);
    // A drag down the screen moves the target away from the eye (+y), stretched by 1/sin(pitch).
    EXPECT_NEAR(b.target[1], 10 * s / std::sin(0.85f), 1e-3);
    EXPECT_FLOAT_EQ(b.target[2], 0);
    MapViewState c;
    c.pitch = 0.15f;
    c.pan(0, 10, 600);
    EXPECT_NEAR(c.target[1], 10 * s / 0.35f, 1e-3);

    MapViewState zero;
    MapViewState one;
    zero.pan(3, 4, 0);
    one.pan(3, 4, 1);
    EXPECT_EQ(zero.target, one.target);
}

TEST(MapViewStateTest, RayAndViewPointRoundTrip) {
    MapScene scene = flatScene(201, 201, 0, 32);
    MapViewState state;
    state.frame(scene);
    const auto centre = state.viewPoint(state.target, kView);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 400, 1e-2);
    EXPECT_NEAR(centre->y, 300, 1e-2);
    const ViewPoint points[] = {{400, 300}, {200, 450}, {600, 200}, {123.5, 456.25}};
    for (const ViewPoint& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const auto ray = state.ray(p, kView);
        EXPECT_NEAR(std::hypot(ray.direction[0], ray.direction[1], ray.direction[2]), 1, 1e-5);
        const Vec3 far = ray.origin + ray.direction * 500.0f;
        const auto back = state.viewPoint(far, kView);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, p.x, 0.05);
        EXPECT_NEAR(back->y, p.y, 0.05);
        const auto ground = state.groundPoint(p, kView, scene);
        ASSERT_TRUE(ground);
        EXPECT_NEAR((*ground)[2], 20, 1e-3);
        const auto drawn = state.viewPoint(*ground, kView);
        ASSERT_TRUE(drawn);
        EXPECT_NEAR(drawn->x, p.x, 0.05);
        EXPECT_NEAR(drawn->y, p.y, 0.05);
    }
    // Behind the eye.
    const Vec3 behind = state.eye() + (state.eye() - state.target);
    EXPECT_FALSE(state.viewPoint(behind, kView));
}

TEST(MapViewStateTest, GroundPointMisses) {
    MapScene scene = flatScene(101, 101, 0, 16);
    MapViewState state;
    state.frame(scene);
    // The ground under the centre is the target.
    const auto hit = state.groundPoint({400, 300}, kView, scene);
    ASSERT_TRUE(hit);
    EXPECT_NEAR((*hit)[0], state.target[0], 0.05);
    EXPECT_NEAR((*hit)[1], state.target[1], 0.05);

    MapScene bare = scene;
    bare.heights = {};
    EXPECT_FALSE(state.groundPoint({400, 300}, kView, bare)) << "no heights";

    // Looking past the far edge of the grid: the ray meets the (clamped) ground off the map.
    MapViewState past;
    past.target = {500, 990, 10};
    past.pitch = 0.3f;
    past.distance = 200;
    EXPECT_FALSE(past.groundPoint({400, 150}, kView, scene)) << "over the edge";

    // At the top row with a flat pitch the ray rises: never meets the ground.
    MapViewState sky;
    sky.frame(scene);
    sky.pitch = 0.15f;
    EXPECT_FALSE(sky.groundPoint({400, 0}, kView, scene)) << "sky";
}

// A ray over a ridge meets the ground on the ridge's face and again behind
// it; past the map's edges the edge heights run on. The first place is what
// the pointer rests on, the one nearest a drawn point is where that point lies.
TEST(MapViewStateTest, GroundCrossingsInFrontOfBehindAndPastARidge) {
    // Level at 10 units, a ridge 50 units higher across y 400 to 440.
    const MapScene scene = ridgeScene(101, 101, 16, 40, 44, 80);
    MapViewState state;
    state.target = {500, 600, 10};
    state.pitch = MapViewState::kMinPitch;
    state.distance = 700;
    const Vec3 behind = state.target;
    const ViewPoint centre = *state.viewPoint(behind, kView);

    const std::optional<Vec3> first = state.groundCrossing(centre, kView, scene);
    ASSERT_TRUE(first);
    EXPECT_LT((*first)[1], 400.5f) << "the ridge's face hides the ground behind it";
    EXPECT_GT((*first)[2], 10.5f);
    EXPECT_EQ(first, state.groundPoint(centre, kView, scene)) << "on the map the first is the ground point";

    const std::optional<Vec3> found = state.groundCrossing(centre, kView, scene, behind);
    ASSERT_TRUE(found);
    EXPECT_NEAR((*found)[0], behind[0], 0.05);
    EXPECT_NEAR((*found)[1], behind[1], 0.5);
    // Near the ridge's face the face is nearer than where the ray comes out
    // behind the ridge, or the ground behind it.
    const std::optional<Vec3> front = state.groundCrossing(centre, kView, scene, *first + Vec3{0, 10, 0});
    ASSERT_TRUE(front);
    EXPECT_NEAR((*front)[1], (*first)[1], 0.5);

    // On the far slope, facing away from the eye, the ray comes out from under
    // the ground at the point.
    const Vec3 slope{480, 445, scene.groundHeight(480, 445)};
    ASSERT_GT(slope[2], 20);
    const ViewPoint onSlope = *state.viewPoint(slope, kView);
    const std::optional<Vec3> out = state.groundCrossing(onSlope, kView, scene, slope);
    ASSERT_TRUE(out);
    EXPECT_NEAR((*out)[0], slope[0], 0.05);
    EXPECT_NEAR((*out)[1], slope[1], 0.05);
    const std::optional<Vec3> beside =
        state.groundCrossing({onSlope.x, onSlope.y + 0.5}, kView, scene, slope);
    ASSERT_TRUE(beside);
    EXPECT_NEAR((*beside)[1], slope[1], 5) << "half a point off, still on that slope";

    // Past the far edge the ground runs on at the edge's height.
    const Vec3 past{500, 1150, 10};
    const ViewPoint beyond = *state.viewPoint(past, kView);
    EXPECT_FALSE(state.groundPoint(beyond, kView, scene));
    const std::optional<Vec3> off = state.groundCrossing(beyond, kView, scene, past);
    ASSERT_TRUE(off);
    EXPECT_NEAR((*off)[1], past[1], 1);

    // Into the sky, and without heights, nothing.
    EXPECT_FALSE(state.groundCrossing({400, 0}, kView, scene));
    MapScene bare = scene;
    bare.heights = {};
    EXPECT_FALSE(state.groundCrossing(centre, kView, bare, behind));
}

TEST(MapViewStateTest, ZoomAtTheCursorKeepsTheGroundUnderIt) {
    MapScene scene = flatScene(201, 201, 0, 40);
    MapViewState state;
    state.frame(scene);
    const ViewPoint at{600, 420};
    const auto before = state.groundPoint(at, kView, scene);
    ASSERT_TRUE(before);
    for (const float factor : {0.5f, 0.9f, 1.3f}) {
        SCOPED_TRACE(factor);
        const float distance = state.distance;
        state.zoom(factor, at, kView, scene);
        EXPECT_FLOAT_EQ(state.distance, distance * factor);
        const auto after = state.groundPoint(at, kView, scene);
        ASSERT_TRUE(after);
        EXPECT_NEAR((*after)[0], (*before)[0], 0.2);
        EXPECT_NEAR((*after)[1], (*before)[1], 0.2);
    }

    // Off the map: a plain zoom, target untouched.
    MapViewState off;
    off.frame(scene);
    off.pitch = 0.15f;
    const Vec3 target = off.target;
    const float distance = off.distance;
    off.zoom(0.5f, {400, 0}, kView, scene);
    EXPECT_EQ(off.target, target);
    EXPECT_FLOAT_EQ(off.distance, distance * 0.5f);
}

}  // namespace
