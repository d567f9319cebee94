/*
 * Poses small skeletons with poseHierarchy and checks where the resulting matrices put known
 * points. The function returns one matrix per pivot, with its parents already applied, and fills
 * an optional list of visibility bytes in the same order. The larger cases take skeleton and
 * animation from the shared W3D fixtures through parsedFixture; the edge cases build theirs in
 * place.
 */
#include "core/model/hierarchy_pose.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "core/model/w3d_reader.h"
#include "fixtures/w3d_builder.h"

namespace {

using qor_model::Matrix4;

qor_model::W3dFile parsedFixture(std::string_view path) {
    for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
        if (file.path == path) {
            return qor_model::parseW3d(file.bytes);
        }
    }
    // A wrong path is recorded as a failure and an empty file returned, so the callers' at(0)
    // throws instead of reading a missing element.
    ADD_FAILURE() << "no fixture " << path;
    return {};
}

std::array<float, 3> apply(const Matrix4& m, std::array<float, 3> p) {
    // Matrices are column-major with the translation in elements 12 to 14. The bottom row is left
    // out here, which is why the first test checks element 15 on its own.
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12], m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

void expectNear(std::array<float, 3> got, std::array<float, 3> want, const std::string& what) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(got[k], want[k], 1e-5f) << what << " axis " << k;
    }
}

// The barrel's tip (1, 0, 0 in its own space) worked out by hand: the turret
// sits at (0, 0, 2) plus its animated x, the barrel one unit along the
// turret's x, turned 90 degrees about z at rest and by the animation inside.
TEST(HierarchyPose, PlacesPointsWhereAHandCalculationSays) {
    qor_model::W3dHierarchy skeleton = parsedFixture("art/w3d/tank_skl.w3d").hierarchies.at(0);
    qor_model::W3dAnimation move = parsedFixture("art/w3d/tank_anim.w3d").animations.at(0);
    struct Row {
        const char* what;
        const qor_model::W3dAnimation* animation;
        uint32_t frame;
        std::array<float, 3> turretOrigin;
        std::array<float, 3> barrelTip;
        uint8_t barrelVisible;
    };
    // In frame 1 the barrel's pivot is at (2, 0, 2), and 90 degrees at rest plus 180 makes 270, so
    // the tip points to -y and lands on (2, -1, 2). In frame 2 the total of 180 brings it from (3,
    // 0, 2) back to (2, 0, 2).
    const Row rows[] = {
        {"rest", nullptr, 0, {0, 0, 2}, {1, 1, 2}, 1},
        {"frame 0", &move, 0, {0, 0, 2}, {1, 1, 2}, 1},
        {"frame 1: barrel turned 180 more, hidden", &move, 1, {1, 0, 2}, {2, -1, 2}, 0},
        {"frame 2: barrel turned 90 more", &move, 2, {2, 0, 2}, {2, 0, 2}, 1},
        {"frame 500 poses the last frame", &move, 500, {3, 0, 2}, {4, 1, 2}, 1},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> visible;
        std::vector<Matrix4> pose = qor_model::poseHierarchy(skeleton, row.animation, row.frame, &visible);
        ASSERT_EQ(pose.size(), 3u) << row.what;
        EXPECT_EQ(pose[0], qor_model::identityMatrix()) << row.what;
        expectNear(apply(pose[1], {0, 0, 0}), row.turretOrigin, row.what);
        expectNear(apply(pose[2], {1, 0, 0}), row.barrelTip, row.what);
        EXPECT_EQ(visible, (std::vector<uint8_t>{1, 1, row.barrelVisible})) << row.what;
        EXPECT_EQ(pose[2][15], 1.0f) << row.what;
    }
}

TEST(HierarchyPose, TimeCodedAnimationPoses) {
    qor_model::W3dHierarchy skeleton = parsedFixture("art/w3d/tank_skl.w3d").hierarchies.at(0);
    qor_model::W3dAnimation spin = parsedFixture("art/w3d/tank_tc.w3d").animations.at(0);
    std::vector<uint8_t> visible;
    std::vector<Matrix4> pose = qor_model::poseHierarchy(skeleton, &spin, 3, &visible);
    // Turret raised by 3 more; barrel turned 180 inside its rest 90.
    expectNear(apply(pose[1], {0, 0, 0}), {0, 0, 5}, "turret");
    expectNear(apply(pose[2], {1, 0, 0}), {1, -1, 5}, "barrel");
    // The turret is hidden while the barrel below it stays visible: a pivot's flag is not passed
    // on to its children.
    EXPECT_EQ(visible, (std::vector<uint8_t>{1, 0, 1}));
}

TEST(HierarchyPose, EdgeSkeletons) {
    std::vector<uint8_t> visible{7, 7};
    EXPECT_TRUE(qor_model::poseHierarchy({}, nullptr, 0, &visible).empty());
    EXPECT_TRUE(visible.empty());

    // The root's stored parent, offset and rotation are all ignored, and a null visibility pointer
    // is accepted.
    qor_model::W3dHierarchy one{"ONE", {{"ROOT", 4, {5, 6, 7}, {0, 0, 1, 0}}}};
    EXPECT_EQ(qor_model::poseHierarchy(one, nullptr, 0, nullptr),
              (std::vector<Matrix4>{qor_model::identityMatrix()}));

    // Parents that do not come earlier are ignored: the pivot is a root.
    qor_model::W3dHierarchy loops{"L",
                                  {{"ROOT", -1, {}, {0, 0, 0, 1}},
                                   {"SELF", 1, {1, 0, 0}, {0, 0, 0, 1}},
                                   {"LATER", 3, {0, 2, 0}, {0, 0, 0, 1}},
                                   {"CHILD", 1, {0, 0, 3}, {0, 0, 0, 1}}}};
    // CHILD adds its own (0, 0, 3) to SELF's (1, 0, 0), so a pivot whose parent was ignored can
    // still be a parent itself.
    std::vector<Matrix4> pose = qor_model::poseHierarchy(loops, nullptr, 0, nullptr);
    expectNear(apply(pose[1], {0, 0, 0}), {1, 0, 0}, "self");
    expectNear(apply(pose[2], {0, 0, 0}), {0, 2, 0}, "later");
    expectNear(apply(pose[3], {0, 0, 0}), {1, 0, 3}, "child");

    // No frames means the rest pose and everything visible.
    qor_model::W3dAnimation empty;
    // There is one track per pivot but no sample in it, so a request for frame 3 must not index
    // into the tracks.
    empty.translations.assign(4, {});
    empty.rotations.assign(4, {});
    empty.visibility.assign(4, std::vector<uint8_t>{});
    visible.clear();
    EXPECT_EQ(qor_model::poseHierarchy(loops, &empty, 3, &visible), pose);
    EXPECT_EQ(visible, (std::vector<uint8_t>{1, 1, 1, 1}));
}

TEST(HierarchyPose, RotationWithoutTranslationKeepsTheRestOffset) {
    qor_model::W3dHierarchy skeleton{"S", {{"ROOT", -1, {}, {0, 0, 0, 1}}, {"B", 0, {2, 0, 0}, {0, 0, 0, 1}}}};
    qor_model::W3dAnimation a;
    a.frameCount = 1;
    // The quaternion (0, 0, h, h), in x, y, z, w order, is 90 degrees about z: sine and cosine of
    // the half angle are both sqrt(0.5).
    float h = std::sqrt(0.5f);
    a.rotations = {{}, {0, 0, h, h}};
    a.translations = {{}, {}};
    a.visibility = {{0}, {}};
    std::vector<uint8_t> visible;
    std::vector<Matrix4> pose = qor_model::poseHierarchy(skeleton, &a, 0, &visible);
    // The empty translation track falls back to the rest offset: (1, 0, 0) turns to (0, 1, 0),
    // then moves by (2, 0, 0) to (2, 1, 0).
    expectNear(apply(pose[1], {0, 0, 0}), {2, 0, 0}, "origin");
    expectNear(apply(pose[1], {1, 0, 0}), {2, 1, 0}, "turned");
    EXPECT_EQ(visible, (std::vector<uint8_t>{1, 1}));  // the root is always visible
}

}  // namespace
