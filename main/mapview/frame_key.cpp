/*
 * Fills the key by position from the scene generation, overlay, view state and size, so the list
 * must follow FrameKey's member order.
 */
#include "main/mapview/frame_key.h"

namespace qor_app {

FrameKey FrameKey::of(std::int64_t generation, const MapOverlay& overlay, const MapViewState& state,
                      ViewSize size) {
    return {generation,   overlay,   state.showModels(), state.showMarkers(), state.showWater(),
            state.target, state.yaw, state.pitch,        state.distance,      size};
}

}  // namespace qor_app
