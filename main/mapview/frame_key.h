#pragma once

#include <cstdint>

#include "main/mapview/map_view_state.h"
#include "main/shell/store/map_overlay.h"

namespace qor_app {

// Everything a frame shows; a frame is encoded only when its key differs from
// the one last put on screen, so an idle map view costs no GPU work.
struct FrameKey {
    std::int64_t generation = 0;
    MapOverlay overlay;
    bool showModels = true;
    bool showMarkers = true;
    bool showWater = true;
    Vec3 target{0, 0, 0};
    float yaw = 0;
    float pitch = 0;
    float distance = 0;
    ViewSize size;

    static FrameKey of(std::int64_t generation, const MapOverlay& overlay, const MapViewState& state,
                       ViewSize size);
    bool operator==(const FrameKey&) const = default;
};

// The key of the frame on screen. A frame whose encoding could not start
// (no target to draw into) leaves it alone, so the next call tries again.
class FrameGate {
public:
    bool needsFrame(const FrameKey& key) const { return !hasPresented_ || !(presented_ == key); }
    void presented(const FrameKey& key) {
        presented_ = key;
        hasPresented_ = true;
    }
    void forget() { hasPresented_ = false; }

private:
    bool hasPresented_ = false;
    FrameKey presented_;
};

}  // namespace qor_app
