/*
 * Turns clock time into frame numbers and input into camera values. While playing, startTime
 * decides the frame; while paused, pausedFrame does, and togglePlaying converts one into the
 * other. The input methods change plain fields without a signal, so whoever calls them has to ask
 * for a repaint.
 */
#include "main/objects/preview_playback.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qor_app {

namespace {

// A rate of 1 or less, zero included, counts as 1, so the division in togglePlaying stays defined.
double framesPerSecond(std::int64_t rate) { return rate > 1 ? static_cast<double>(rate) : 1.0; }

}  // namespace

double mediaClockNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// startTime is declared before clock_, so the clock is called before it is moved from.
PreviewPlayback::PreviewPlayback(MediaClock clock, QObject* parent)
    : QObject(parent), startTime(clock()), clock_(std::move(clock)) {}

void PreviewPlayback::setPlaying(bool on) {
    if (playing_ != on) {
        playing_ = on;
        emit playingChanged();
    }
}

void PreviewPlayback::setShowHidden(bool on) {
    if (showHidden_ != on) {
        showHidden_ = on;
        emit showHiddenChanged();
    }
}

std::int64_t PreviewPlayback::frame(std::int64_t count, std::int64_t rate) const {
    if (count < 2) {
        return 0;
    }
    if (playing_) {
        const double t = (clock_() - startTime) * framesPerSecond(rate);
        // A clock far from the start must not overflow the integer.
        if (!std::isfinite(t) || std::fabs(t) >= 9.0e18) {
            return 0;
        }
        // 1.5 seconds at 30 per second give t = 45, which is frame 5 of 20.
        return static_cast<std::int64_t>(std::trunc(t)) % count;
    }
    return std::min(pausedFrame, count - 1);
}

void PreviewPlayback::restart() {
    startTime = clock_();
    pausedFrame = 0;
}

void PreviewPlayback::togglePlaying(std::int64_t count, std::int64_t rate) {
    if (playing_) {
        pausedFrame = frame(count, rate);
    } else {
        // Paused at frame 12 with 24 per second, the start moves to half a second ago.
        startTime = clock_() - static_cast<double>(pausedFrame) / framesPerSecond(rate);
    }
    setPlaying(!playing_);
}

std::unique_ptr<PreviewPlayback> PreviewPlayback::exportCamera() const {
    auto camera = std::make_unique<PreviewPlayback>(clock_);
    camera->playing_ = false;
    camera->showHidden_ = showHidden_;
    camera->yaw = yaw;
    camera->pitch = pitch;
    camera->zoom = zoom;
    camera->houseColor = houseColor;
    return camera;
}

void PreviewPlayback::drag(double dxRight, double dyUp) {
    yaw -= static_cast<float>(dxRight * 0.01);
    // 1.5 stops just short of a quarter turn, about 1.571.
    pitch = std::clamp(pitch - static_cast<float>(dyUp * 0.01), -1.5f, 1.5f);
}

void PreviewPlayback::scroll(double deltaY) {
    // A delta of 10 multiplies zoom by 0.9; beyond 100 the factor is negative and the clamp gives
    // 0.1.
    zoom = std::clamp(zoom * static_cast<float>(1 - 0.01 * deltaY), 0.1f, 10.0f);
}

void PreviewPlayback::magnify(double magnification) {
    zoom = std::clamp(zoom * static_cast<float>(1 - magnification), 0.1f, 10.0f);
}

}  // namespace qor_app
