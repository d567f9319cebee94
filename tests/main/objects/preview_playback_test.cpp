// The preview's frame clock, pause and resume, the export camera and the
// orbit input, on a clock the test sets.

#include <gtest/gtest.h>

#include "main/objects/preview_playback.h"

namespace qor_app {
namespace {

// Drives a PreviewPlayback on a clock that reads the fixture's own `now`, so elapsed time is exact
// and nothing sleeps. The tests write the public start time and paused frame directly or move
// `now` forward, then read the frame back; camera, orbit and signal tests look at the fields and
// switches instead. `now` is declared before the playback, so it already holds 1000 when the
// playback that reads it is built.
struct Clocked : ::testing::Test {
    double now = 1000;
    PreviewPlayback playback{[this] { return now; }};
};

TEST_F(Clocked, FrameClock) {
    struct Case {
        const char* name;
        bool playing;
        double elapsed;
        std::int64_t pausedFrame;
        std::int64_t count;
        std::int64_t rate;
        std::int64_t frame;
    };
    // At 30 per second, 1.5 s is frame 45, which wraps in 30 frames to 15; at one per second, 12.9
    // s is frame 12, which wraps in 10 to 2. A paused frame does not wrap: 40 of 10 is held at 9.
    const Case cases[] = {
        {"one frame while playing", true, 5.5, 0, 1, 30, 0},
        {"no frames", true, 5.5, 0, 0, 30, 0},
        {"one frame while paused", false, 0, 4, 1, 30, 0},
        {"30 per second", true, 0.5, 0, 30, 30, 15},
        {"loops", true, 1.5, 0, 30, 30, 15},
        {"rate 0 is one per second", true, 3.2, 0, 10, 0, 3},
        {"rate 1 is one per second", true, 12.9, 0, 10, 1, 2},
        {"paused past the last frame", false, 0, 40, 10, 30, 9},
        {"paused", false, 0, 4, 10, 30, 4},
    };
    for (const Case& c : cases) {
        // One playback serves all cases, so each sets its inputs anew. The start time and paused
        // frame come after the switch, so that nothing the switch does to them survives.
        playback.setPlaying(c.playing);
        playback.startTime = now - c.elapsed;
        playback.pausedFrame = c.pausedFrame;
        EXPECT_EQ(playback.frame(c.count, c.rate), c.frame) << c.name;
    }
}

TEST_F(Clocked, ResumingGoesOnFromThePausedFrame) {
    playback.startTime = now - 7.0 / 30;
    playback.togglePlaying(30, 30);
    EXPECT_FALSE(playback.playing());
    EXPECT_EQ(playback.pausedFrame, 7);
    now += 5;
    EXPECT_EQ(playback.frame(30, 30), 7);
    playback.togglePlaying(30, 30);
    EXPECT_TRUE(playback.playing());
    // Exactly on a frame boundary, rounding could give 6 or 7. A nudge far shorter than a frame's
    // 0.033 s settles it.
    now += 0.0001;
    EXPECT_EQ(playback.frame(30, 30), 7);
    now += 1.0 / 30;
    EXPECT_EQ(playback.frame(30, 30), 8);
}

TEST_F(Clocked, RestartShowsFrameZero) {
    // Pauses first, since a playing clock would ignore the paused frame set next.
    playback.togglePlaying(10, 10);
    playback.pausedFrame = 6;
    playback.restart();
    EXPECT_EQ(playback.frame(10, 10), 0);
    EXPECT_EQ(playback.startTime, now);
}

TEST_F(Clocked, TheExportCameraKeepsTheViewButNotTheTemplate) {
    playback.yaw = 0.3f;
    playback.pitch = -0.2f;
    playback.zoom = 2.5f;
    playback.scale = 1.5f;
    playback.tint = {1, 0.5f, 0.5f};
    playback.houseColor = {1, 0, 0, 1};
    playback.setShowHidden(true);
    auto camera = playback.exportCamera();
    EXPECT_FALSE(camera->playing());
    EXPECT_TRUE(camera->showHidden());
    EXPECT_EQ(camera->yaw, 0.3f);
    EXPECT_EQ(camera->pitch, -0.2f);
    EXPECT_EQ(camera->zoom, 2.5f);
    EXPECT_EQ(camera->houseColor, (Vec4{1, 0, 0, 1}));
    EXPECT_EQ(camera->scale, 1);
    EXPECT_EQ(camera->tint, (Vec3{1, 1, 1}));
    EXPECT_EQ(camera->pausedFrame, 0);
}

TEST_F(Clocked, OrbitInput) {
    const float yaw = playback.yaw;
    playback.drag(100, 0);
    EXPECT_NEAR(playback.yaw, yaw - 1, 1e-5);
    playback.drag(0, -1000);  // far down raises the camera to its limit
    EXPECT_EQ(playback.pitch, 1.5f);
    playback.drag(0, 5000);
    EXPECT_EQ(playback.pitch, -1.5f);
    playback.scroll(50);
    EXPECT_FLOAT_EQ(playback.zoom, 0.5f);
    playback.scroll(10000);
    EXPECT_FLOAT_EQ(playback.zoom, 0.1f);
    playback.magnify(-200);
    EXPECT_FLOAT_EQ(playback.zoom, 10);
}

TEST_F(Clocked, OnlyTheSwitchesAreObserved) {
    int playing = 0, hidden = 0;
    QObject::connect(&playback, &PreviewPlayback::playingChanged, [&] { ++playing; });
    QObject::connect(&playback, &PreviewPlayback::showHiddenChanged, [&] { ++hidden; });
    playback.setPlaying(true);  // no change
    playback.setPlaying(false);
    playback.setShowHidden(true);
    playback.setShowHidden(true);
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(hidden, 1);
}

}  // namespace
}  // namespace qor_app
