// GIF export: the frame delays, the proposed file name, the formats, and a
// written file read back with giflib.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/gif_reader.h"
#include "fixtures/temp_dir.h"
#include "main/objects/gif_export.h"
#include "main/objects/preview_playback.h"
#include "preview_model_builder.h"

namespace qor_app {
namespace {

// GIF stores a delay in whole hundredths of a second, so a rate such as 30 fps has no exact delay.
// Rounding every frame alike would let the error grow; the expected rows spread it over
// neighbouring frames instead.
TEST(GifExport, FrameDelaysAddUpToTheAnimationsDuration) {
    struct Case {
        std::int64_t rate;
        std::vector<int> delays;
    };
    // Each delay is the difference of two rounded frame times. At 30 fps frames end at 3.33, 6.67
    // and 10 hundredths, rounded to 3, 7 and 10, which gives 3, 4, 3. At 40 fps 2.5 rounds up to
    // 3. At 60 fps that would give 2, 1, 2, but no delay goes below 2. Rate 0 gives the same
    // delays as 1 fps.
    const Case cases[] = {
        {30, {3, 4, 3, 3, 4, 3}}, {15, {7, 6, 7, 7, 6, 7}}, {60, {2, 2, 2, 2, 2, 2}},
        {40, {3, 2, 3, 2, 3, 2}}, {0, {100, 100, 100, 100, 100, 100}}, {1, {100, 100, 100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (std::int64_t i = 0; i < 6; ++i) {
            got.push_back(GifExport::frameDelay(i, c.rate));
        }
        EXPECT_EQ(got, c.delays) << c.rate << " fps";
    }
}

TEST(GifExport, SuggestedName) {
    struct Case {
        const char* object;
        const char* animation;
        const char* name;
    };
    // The "_" between object and animation appears only when both are non-empty. A dot, a blank
    // and a slash each become "_", while a hyphen stays.
    const Case cases[] = {
        {"Tank", "Idle", "Tank_Idle.gif"},
        {"Tank", "", "Tank.gif"},
        {"", "", ".gif"},
        {"", "Idle", "Idle.gif"},
        {"Tank.Mk 2", "Die/Fall", "Tank_Mk_2_Die_Fall.gif"},
        {"Panzer-\u00dcber", "\u8d70\u308b", "Panzer-\u00dcber_\u8d70\u308b.gif"},  // letters of any script stay
        {"a\U0001F600b", "", "a_b.gif"},  // one character outside the basic plane is one "_"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GifExport::suggestedName(c.object, c.animation), c.name) << c.object << " / " << c.animation;
    }
}

// Raw names match exactly, case included; anything else gives nullopt rather than a default
// format.
TEST(GifExport, Formats) {
    EXPECT_EQ(gifFormatFromRaw("square"), GifFormat::square);
    EXPECT_EQ(gifFormatFromRaw("wide"), GifFormat::wide);
    EXPECT_EQ(gifFormatFromRaw("Square"), std::nullopt);
    EXPECT_EQ(gifFormatFromRaw(""), std::nullopt);
    EXPECT_EQ(gifFormatTitle(GifFormat::square), "Square 800\u00d7800");
    EXPECT_EQ(gifFormatTitle(GifFormat::wide), "Wide 16:9 1280\u00d7720");
    EXPECT_EQ(gifFormatSize(GifFormat::wide).width, 1280);
    EXPECT_EQ(gifFormatSize(GifFormat::wide).height, 720);
}

TEST(GifExport, AWrittenGifReadsBackWithItsFramesDelaysAndLoop) {
    qor_test::TempDir dir;
    PreviewModel model = qor_app_test::twoBoneModel();
    model.frameCount = 3;
    model.frameRate = 30;
    // Three frames of two bones need six matrices. Taken frame by frame, the first bone stays put
    // and the second moves to 0, 0.3 and 0.6.
    model.pose = qor_app_test::poseBytes(
        {qor_app_test::translation(0, 0, 0), qor_app_test::translation(0, 0, 0), qor_app_test::translation(0, 0, 0),
         qor_app_test::translation(0.3f, 0, 0), qor_app_test::translation(0, 0, 0),
         qor_app_test::translation(0.6f, 0, 0)});
    // One visibility flag for each bone in each frame, so the size must follow frameCount: 3 × 2 =
    // 6.
    model.visible = Bytes(std::vector<std::uint8_t>(6, 1));
    PreviewPlayback playback;
    const auto camera = playback.exportCamera();
    const auto path = dir.path() / "two.gif";
    // An empty result means success; a failure carries a kind and a detail text.
    const auto failure = GifExport::write(model, *camera, GifFormat::wide, path);
    ASSERT_FALSE(failure) << failure->description() << " " << failure->detail;
    const qor_test::ReadGif read = qor_test::readGif(path);
    ASSERT_TRUE(read.read);
    EXPECT_EQ(read.width, 1280);
    EXPECT_EQ(read.height, 720);
    EXPECT_EQ(read.frames, 3);
    // The delays sum to 10 hundredths, the length of three frames at 30 fps.
    EXPECT_EQ(read.delays, (std::vector<int>{3, 4, 3}));
    EXPECT_EQ(read.localPalettes, (std::vector<bool>{true, true, true}));
    // In GIF's looping extension a count of 0 means repeating without end.
    EXPECT_EQ(read.loopCount, 0);
    // Only the GIF is left in the folder: the temporary went with the rename.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(GifExport, FailuresWriteNothing) {
    qor_test::TempDir dir;
    PreviewPlayback playback;
    PreviewModel still = qor_app_test::twoBoneModel();
    // A single frame counts as no animation, so the export is refused whatever the path.
    still.frameCount = 1;
    auto failure = GifExport::write(still, playback, GifFormat::square, dir.path() / "still.gif");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->description(), "the model has no animation to export");

    // This model passes the animation check, so the failure comes from the folder, which the
    // export does not create.
    failure = GifExport::write(qor_app_test::twoBoneModel(), playback, GifFormat::square,
                               dir.path() / "missing" / "folder.gif");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->description(), "the GIF file could not be written");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);

    // An existing file is kept as it was when the export cannot finish.
    const auto kept = dir.path() / "kept.gif";
    // The unnamed stream closes at the end of this statement, so "old" is on disk before the
    // export runs.
    std::ofstream(kept) << "old";
    failure = GifExport::write(still, playback, GifFormat::square, kept);
    ASSERT_TRUE(failure);
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

TEST(GifExport, FailureDescriptions) {
    using Kind = GifFailure::Kind;
    EXPECT_EQ((GifFailure{Kind::renderFailed, 12, {}}).description(), "frame 12 could not be rendered");
    // The detail stays out of the description, so a caller wanting it must read that field itself.
    EXPECT_EQ((GifFailure{Kind::writeFailed, 0, "disk full"}).description(), "the GIF file could not be written");
}

}  // namespace
}  // namespace qor_app
