#pragma once

// The clock, orbit camera and switches of one model preview. The renderer
// reads the plain fields on every frame; only playing and showHidden are
// observed. Nothing here is written back to the core.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "main/shell/store/vectors.h"

namespace qor_app {

// Monotonic seconds; the preview's animation clock.
using MediaClock = std::function<double()>;
double mediaClockNow();

class PreviewPlayback : public QObject {
    Q_OBJECT
public:
    explicit PreviewPlayback(MediaClock clock = mediaClockNow, QObject* parent = nullptr);

    bool playing() const { return playing_; }
    void setPlaying(bool on);
    bool showHidden() const { return showHidden_; }
    void setShowHidden(bool on);

    double startTime = 0;
    std::int64_t pausedFrame = 0;
    float yaw = 2.3561945f;  // 3/4 pi
    float pitch = 0.45f;
    float zoom = 1;
    Vec4 houseColor{0.16f, 0.38f, 0.95f, 1};
    float scale = 1;
    Vec3 tint{1, 1, 1};
    // The model and animation the clock last started for, so that a renderer
    // made again (the detail is rebuilt) does not start them over.
    std::string shownName;
    std::string shownAnimation;

    // The frame to draw now of an animation of `count` frames at `rate` per
    // second; a still pose (count below 2) is always frame 0.
    std::int64_t frame(std::int64_t count, std::int64_t rate) const;
    // Frame 0 again, now.
    void restart();
    // Pause keeps the frame shown; resume goes on from it without a jump.
    void togglePlaying(std::int64_t count, std::int64_t rate);
    // A still camera for an export: the view and the hidden-parts switch of
    // this one, at scale 1 without tint, drawn by explicit frame numbers.
    std::unique_ptr<PreviewPlayback> exportCamera() const;

    // Orbit input in points; dyUp grows upward (a drag up lowers the camera).
    void drag(double dxRight, double dyUp);
    void scroll(double deltaY);
    void magnify(double magnification);

    double now() const { return clock_(); }

signals:
    void playingChanged();
    void showHiddenChanged();

private:
    MediaClock clock_;
    bool playing_ = true;
    bool showHidden_ = false;
};

}  // namespace qor_app
