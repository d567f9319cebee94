/*
 * Checks which objects a click or a selection band picks. A click becomes a ray that is tested
 * against each visible object's box, and hits come back nearest first; a band instead tests one
 * projected point per object. The fixture projects world points to the screen with the same camera
 * and view size that picking uses, so tests can aim at a place in the world. Both ways of picking
 * follow the view toggles, and clicks also follow a move in progress.
 */
#include "main/mapview/map_picking.h"

#include <gtest/gtest.h>

#include <map>

#include "scene_fixture.h"

namespace {

using mapview_test::flatScene;
using qor_app::Box3;
using qor_app::MapObjectItem;
using qor_app::MapOverlay;
using qor_app::MapScene;
using qor_app::MapViewState;
using qor_app::PickSource;
using qor_app::Vec3;
using qor_app::ViewPoint;
using qor_app::ViewRect;
using qor_app::ViewSize;

constexpr ViewSize kView{800, 600};

MapObjectItem object(std::int64_t id, const char* kind, Vec3 position, std::int64_t model = 0) {
    MapObjectItem item;
    item.id = id;
    item.kind = kind;
    item.position = position;
    item.modelId = model;
    return item;
}

// A level map seen nearly from above, over (500, 500).
class PickingTest : public ::testing::Test {
protected:
    PickingTest() : scene(flatScene(101, 101, 0, 0)) {
        state.target = {500, 500, 0};
        state.pitch = 1.53f;
        state.distance = 600;
    }

    // Put together on each call, so changes a test makes to the members count from the next pick
    // on.
    PickSource source() const { return {scene, models, state, overlay}; }
    // The result is dereferenced without a check, so the point must be one the camera can see. It
    // holds only for the present camera: change the pitch first, then ask for points.
    ViewPoint at(Vec3 world) const { return *state.viewPoint(world, kView); }

    MapScene scene;
    std::map<std::int64_t, Box3> models;
    MapViewState state;
    MapOverlay overlay;
};

TEST_F(PickingTest, NearerBoxFirstAndEqualDistancesInSceneOrder) {
    models[7] = {{-10, -10, 0}, {10, 10, 100}};
    // Seen from above, the top of the 100 unit model is nearest, so 2 leads although it is second
    // in the scene. The waypoint and the mark are equally far away and keep their scene order.
    scene.objects = {object(1, "waypoint", {500, 500, 0}), object(2, "model", {500, 500, 0}, 7),
                     object(3, "mark", {500, 500, 0})};
    EXPECT_EQ(qor_app::pickHits(source(), at({500, 500, 0}), kView), (std::vector<std::int64_t>{2, 1, 3}));
    EXPECT_EQ(qor_app::pickFirst(source(), at({500, 500, 0}), kView), 2);
    EXPECT_FALSE(qor_app::pickFirst(source(), at({700, 700, 0}), kView)) << "empty ground";
}

TEST_F(PickingTest, ATinyModelGetsAFourUnitBox) {
    models[7] = {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}};
    const MapObjectItem tiny = object(1, "model", {500, 500, 0}, 7);
    const Box3 box = source().localBounds(tiny);
    // The model is 1 unit wide and is padded by 1.5 on every side to reach 4, so x runs from -2 to
    // 2 and z from -1.5 to 2.5. A click 1.8 off the centre therefore hits, well outside the model
    // itself.
    EXPECT_FLOAT_EQ(box.lo[0], -2);
    EXPECT_FLOAT_EQ(box.hi[0], 2);
    EXPECT_FLOAT_EQ(box.lo[2], -1.5f);
    EXPECT_FLOAT_EQ(box.hi[2], 2.5f);
    scene.objects = {tiny};
    EXPECT_EQ(qor_app::pickHits(source(), at({501.8f, 500, 0}), kView).size(), 1U);
    EXPECT_TRUE(qor_app::pickHits(source(), at({502.5f, 500, -1.5f}), kView).empty());
    // Scaled up, the pad shrinks to nothing.
    MapObjectItem big = tiny;
    big.scale = 10;
    const Box3 scaled = source().localBounds(big);
    // At scale 10 the model is 10 units wide, above the minimum, and the bounds already include
    // the scale.
    EXPECT_FLOAT_EQ(scaled.lo[0], -5);
    EXPECT_FLOAT_EQ(scaled.hi[2], 10);
}

TEST_F(PickingTest, TogglesDecideWhatCanBePicked) {
    models[7] = {{-10, -10, 0}, {10, 10, 20}};
    // Model 99 has no box in models, so object 2 stands for a model that failed to load. It can be
    // picked while either toggle is on.
    scene.objects = {object(1, "model", {500, 500, 0}, 7), object(2, "model", {600, 500, 0}, 99),
                     object(3, "waypoint", {400, 500, 0})};
    const ViewRect all{0, 0, 800, 600};
    struct Row {
        bool models;
        bool markers;
        std::vector<std::int64_t> ids;
    };
    const Row rows[] = {
        {true, true, {1, 2, 3}},
        {false, true, {2, 3}},  // an uploaded model is hidden; a failed one is still a marker
        {true, false, {1, 2}},
        {false, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.models << row.markers);
        state.setShowModels(row.models);
        state.setShowMarkers(row.markers);
        EXPECT_EQ(qor_app::pickObjectsIn(source(), all, kView), row.ids);
        std::vector<std::int64_t> hit;
        // One click on each object, 100 units apart so that none covers another; together the hits
        // must equal what the band finds.
        for (const MapObjectItem& item : scene.objects) {
            for (const std::int64_t id : qor_app::pickHits(source(), at(item.position), kView)) {
                hit.push_back(id);
            }
        }
        EXPECT_EQ(hit, row.ids);
    }
}

TEST(RayBoxTest, Slabs) {
    const Box3 box{{0, 0, 0}, {10, 10, 10}};
    struct Row {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        std::optional<float> distance;
    };
    // Directions have length 1, so the result is a distance. A ray lying on a face, as at y = 10,
    // counts as inside that slab. The slanted ray needs 8.33 to reach x = 0 but has left the z
    // slab at 6.25, so it misses.
    const Row rows[] = {
        {"straight in", {-5, 5, 5}, {1, 0, 0}, 5.0f},
        {"parallel, outside the y slab", {-5, 12, 5}, {1, 0, 0}, std::nullopt},
        {"parallel, inside the y slab", {-5, 10, 5}, {1, 0, 0}, 5.0f},
        {"parallel, inside, other axis misses", {-5, 5, 5}, {0.6f, 0, 0.8f}, std::nullopt},
        {"box behind the origin", {20, 5, 5}, {1, 0, 0}, std::nullopt},
        {"origin inside", {5, 5, 5}, {0, 0, -1}, 0.0f},
        {"diagonal", {-10, -10, 5}, {0.70710678f, 0.70710678f, 0}, 14.142136f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto t = qor_app::rayBoxDistance(row.origin, row.direction, box);
        ASSERT_EQ(t.has_value(), row.distance.has_value());
        if (t) {
            EXPECT_NEAR(*t, *row.distance, 1e-4);
        }
    }
}

TEST_F(PickingTest, AMovedSelectionIsPickedWhereItIsDrawn) {
    scene.objects = {object(1, "waypoint", {500, 500, 0}), object(2, "waypoint", {450, 450, 0})};
    scene.objects[0].height = 3;
    overlay.selection = {1};
    overlay.gesture = {"move", {100, 50}};
    EXPECT_TRUE(qor_app::pickHits(source(), at({500, 500, 0}), kView).empty());
    EXPECT_EQ(qor_app::pickHits(source(), at({600, 550, 3}), kView), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(qor_app::pickHits(source(), at({450, 450, 0}), kView), (std::vector<std::int64_t>{2}));
    const auto shown = qor_app::displayedObject(source(), 1);
    ASSERT_TRUE(shown);
    // The drag adds (100, 50) to the place, and z becomes the object's height 3 over ground at 0.
    EXPECT_EQ(shown->position, (Vec3{600, 550, 3}));
    EXPECT_FALSE(qor_app::displayedObject(source(), 5));
    // Only a move shifts the selection; a band with the same offset leaves the stored position as
    // it is.
    overlay.gesture = {"band", {100, 50}};
    EXPECT_EQ(qor_app::displayedObject(source(), 1)->position, (Vec3{500, 500, 0}));
}

TEST_F(PickingTest, BandTakesTheMidHeightPoint) {
    state.pitch = 0.6f;  // oblique, so foot and mid-height part on the screen
    scene.objects = {object(1, "waypoint", {500, 500, 0})};
    const ViewPoint foot = at({500, 500, 0});
    const ViewPoint mid = at({500, 500, 6.5f});
    // The narrow rectangles below reach 1 pixel above and below their point, so foot and middle
    // must be more than 2 apart for each to hold just one. The waypoint's middle is 6.5 units up.
    ASSERT_GT(foot.y - mid.y, 2);
    const ViewRect footOnly{foot.x - 5, foot.y - 1, 10, 2};
    EXPECT_TRUE(qor_app::pickObjectsIn(source(), footOnly, kView).empty());
    const ViewRect midOnly{mid.x - 5, mid.y - 1, 10, 2};
    EXPECT_EQ(qor_app::pickObjectsIn(source(), midOnly, kView), (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(qor_app::pickObjectsIn(source(), {mid.x, mid.y, 0, 0}, kView).empty()) << "empty rectangle";
    // The left and top edges are inside.
    EXPECT_EQ(qor_app::pickObjectsIn(source(), {mid.x, mid.y, 4, 4}, kView).size(), 1U);
}

}  // namespace
