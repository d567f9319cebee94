// The parts of a preview frame worked out without a GPU: grid, draw order,
// shader flags, visibility, and the checks before upload.

#include <gtest/gtest.h>

#include <cmath>

#include "main/objects/preview_frame.h"
#include "main/objects/preview_playback.h"
#include "preview_model_builder.h"

namespace qor_app {
namespace {

PreviewModel boxOfSide(float side) {
    PreviewModel model;
    const float h = side / std::sqrt(3.0f) / 2;  // a cube whose diagonal is `side`
    model.boundsMin = {-h, -h, -h};
    model.boundsMax = {h, h, h};
    return model;
}

// Relies on the first point starting at the negative end of the x axis; without points the
// half-width counts as 0, which is how the table states "no grid".
float gridHalf(const std::vector<float>& points) { return points.empty() ? 0 : -points[0]; }

TEST(PreviewFrame, GroundGrid) {
    struct Case {
        const char* name;
        float scale;
        float diagonal;
        float half;
    };
    const Case cases[] = {
        {"scale 1 has none", 1, 10, 0},
        {"small model at scale 1.2", 1.2f, 10, 20},
        {"large model is capped", 1.2f, 1000, 150},
        {"at least 20 units", 0.5f, 1, 20},
    };
    for (const Case& c : cases) {
        const auto points = previewGridPoints(boxOfSide(c.diagonal), c.scale);
        EXPECT_NEAR(gridHalf(points), c.half, 1e-3) << c.name;
        if (!points.empty()) {
            // Two lines of two points per step, from -half to +half by 10.
            const std::size_t steps = static_cast<std::size_t>(std::lround(2 * c.half / 10)) + 1;
            // Each point is three floats. A half-width of 20 gives 40 / 10 + 1 = 5 steps and 5 * 4
            // * 3 = 60 floats; the capped 150 gives 31 steps and 372 floats.
            EXPECT_EQ(points.size(), steps * 4 * 3) << c.name;
        }
    }
}

TEST(PreviewFrame, BlendedPartsComeAfterTheSolidOnesInModelOrder) {
    std::vector<PreviewPart> parts(5);
    const std::int64_t blends[] = {2, 0, 7, 1, 3};
    for (std::size_t i = 0; i < 5; ++i) {
        parts[i].blend = blends[i];
    }
    // Blends 0 and 1, at indices 1 and 3, count as solid. The rest keep their model order 0, 2, 4;
    // sorting them by blend value would give 0, 4, 2.
    EXPECT_EQ(previewDrawOrder(parts), (std::vector<std::size_t>{1, 3, 0, 2, 4}));
}

TEST(PreviewFrame, ShaderFlags) {
    struct Case {
        std::int64_t blend;
        std::int64_t house;
        bool textured;
        ModelPartFlags flags;
    };
    // Blends 1 and 2 are both alpha-tested and lit, 3 and 4 neither. The large house mode must be
    // checked before it is narrowed: cut to 32 bits, 5,000,000,000 would become 705,032,704
    // instead of 0.
    const Case cases[] = {
        {0, 0, true, {1, 0, 1, 0}},  {1, 1, false, {0, 1, 1, 1}}, {2, 2, true, {1, 1, 1, 2}},
        {3, 0, true, {1, 0, 0, 0}},  {4, 0, true, {1, 0, 0, 0}},
        {7, 0, false, {0, 0, 0, 0}},                 // unknown mode: not tested, unlit
        {0, 5'000'000'000, false, {0, 0, 1, 0}},      // a house mode past 32 bits is none
        {0, -1, false, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        PreviewPart part;
        part.blend = c.blend;
        part.houseColor = c.house;
        const ModelPartFlags got = previewFlags(part, c.textured);
        EXPECT_EQ(got.textured, c.flags.textured) << c.blend;
        EXPECT_EQ(got.alphaTest, c.flags.alphaTest) << c.blend;
        EXPECT_EQ(got.lit, c.flags.lit) << c.blend;
        EXPECT_EQ(got.houseColor, c.flags.houseColor) << c.house;
    }
}

TEST(PreviewFrame, Visibility) {
    PreviewModel model = qor_app_test::twoBoneModel();
    // One byte per bone, frame after frame: frame 1, bone 1 is byte 1 * 2 + 1 = 3, the only 0.
    model.visible = Bytes(std::vector<std::uint8_t>{1, 1, 1, 0});
    struct Case {
        const char* name;
        std::int64_t bone;
        bool skinned;
        bool hidden;
        bool showHidden;
        std::int64_t frame;
        bool shown;
    };
    // Frame 5 is clamped to the last frame, 1, and so reads the same 0 byte. A bone that has no
    // byte of its own counts as visible, so a bad index does not make a part vanish.
    const Case cases[] = {
        {"rigid, visible", 1, false, false, false, 0, true},
        {"rigid, bone invisible", 1, false, false, false, 1, false},
        {"rigid, frame clamped", 1, false, false, false, 5, false},
        {"skinned ignores the bone", 1, true, false, false, 1, true},
        {"hidden without the switch", 0, false, true, false, 0, false},
        {"hidden with the switch", 0, false, true, true, 0, true},
        {"bone outside the bytes", 7, false, false, false, 1, true},
        {"negative bone", -1, false, false, false, 1, true},
    };
    for (const Case& c : cases) {
        PreviewPart part;
        part.bone = c.bone;
        part.skinned = c.skinned;
        part.hidden = c.hidden;
        EXPECT_EQ(previewPartShown(model, part, c.frame, c.showHidden), c.shown) << c.name;
    }
}

TEST(PreviewFrame, PoseCoverage) {
    // The pose holds 2 frames of 2 bones at 64 bytes a matrix, 256 bytes in all.
    PreviewModel model = qor_app_test::twoBoneModel();
    EXPECT_TRUE(previewPoseCovers(model, 1));
    model.frameCount = 3;  // the pose holds two frames only
    EXPECT_TRUE(previewPoseCovers(model, 1));
    // Frame 2 would end at byte 3 * 2 * 64 = 384, past the 256 there are, so the stated frame
    // count alone is not enough.
    EXPECT_FALSE(previewPoseCovers(model, 2));
    // Even frame 0 would now need 64 trillion bytes, a size that does not fit in 32 bits.
    model.boneCount = 1'000'000'000'000;
    EXPECT_FALSE(previewPoseCovers(model, 0));
}

TEST(PreviewFrame, UploadChecks) {
    // Four vertices of 36 bytes each, eight floats and a 32-bit bone index, make 144 bytes; each
    // vertex names bone 1.
    const PreviewPart good = qor_app_test::square("Q", 0, 0, 1, 1, 1);
    EXPECT_EQ(previewPartProblem(good, 2), std::nullopt);
    // Bone indices start at 0, so bone 1 needs a model of at least two bones.
    EXPECT_EQ(previewPartProblem(good, 1), "vertex bone 1 past 1 bones");
    PreviewPart torn = good;
    // One byte short leaves 143, three whole records and 35 bytes over.
    torn.vertices = Bytes(good.vertices.data(), good.vertices.size() - 1);
    EXPECT_EQ(previewPartProblem(torn, 2), "vertex bytes 143 are not whole records of 36");

    struct Case {
        std::int64_t width, height;
        std::size_t bytes;
        bool ok;
    };
    // The bytes must be exactly width * height * 4, so 15 and 17 both fail for 2 x 2. The last two
    // rows have matching byte counts and fail on size alone: a width of 0, and 9000 over the limit
    // of 8192 passed below.
    const Case textures[] = {{2, 2, 16, true}, {2, 2, 15, false}, {2, 2, 17, false},
                             {0, 2, 0, false}, {9000, 1, 36000, false}};
    for (const Case& c : textures) {
        PreviewTexture texture{c.width, c.height, Bytes(std::vector<std::uint8_t>(c.bytes))};
        EXPECT_EQ(!previewTextureProblem(texture, 8192).has_value(), c.ok) << c.width << "x" << c.height;
    }
}

TEST(PreviewFrame, TheCameraFramesTheModel) {
    PreviewModel model = boxOfSide(10);
    // The playback gets a clock that stands at 0, so the view does not depend on when the test
    // runs.
    PreviewPlayback playback([] { return 0.0; });
    const Mat4 vp = previewViewProjection(model, playback, 4.0f / 3);
    // The centre projects to the middle of the picture, inside the depth range.
    const Vec4 centre = vp * Vec4{0, 0, 0, 1};
    // Dividing by the fourth component gives picture coordinates from -1 to 1, where 0 is the
    // middle. The box is centred on the origin, so its centre must land there.
    EXPECT_NEAR(centre[0] / centre[3], 0, 1e-5);
    EXPECT_NEAR(centre[1] / centre[3], 0, 1e-5);
    const float depth = centre[2] / centre[3];
    EXPECT_GT(depth, 0);
    EXPECT_LT(depth, 1);
    // A corner of the box stays in view.
    const Vec4 corner = vp * Vec4{model.boundsMax[0], model.boundsMax[1], model.boundsMax[2], 1};
    EXPECT_LT(std::fabs(corner[0] / corner[3]), 1);
    EXPECT_LT(std::fabs(corner[1] / corner[3]), 1);
}

}  // namespace
}  // namespace qor_app
