/*
 * Checks how a redraw is decided: FrameKey::of gathers the generation, overlay, view state and
 * view size into one key, and FrameGate compares a key with the one last handed to presented. A
 * gate that has been given no key, or has been told to forget, asks for a frame whatever the key.
 */
#include "main/mapview/frame_key.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using qor_app::FrameGate;
using qor_app::FrameKey;
using qor_app::MapOverlay;
using qor_app::MapViewState;
using qor_app::ViewSize;

TEST(FrameKeyTest, AFrameIsDrawnOnlyWhenWhatItShowsChanged) {
    MapViewState state;
    MapOverlay overlay;
    FrameGate gate;
    const ViewSize size{800, 600};
    const FrameKey first = FrameKey::of(1, overlay, state, size);
    EXPECT_TRUE(gate.needsFrame(first));
    gate.presented(first);
    EXPECT_FALSE(gate.needsFrame(FrameKey::of(1, overlay, state, size)));

    struct Row {
        const char* name;
        std::function<FrameKey(MapViewState&, MapOverlay&)> change;
    };
    // Each row departs from the inputs of the first key in one respect, so a failure names the
    // input that the key leaves out.
    const Row rows[] = {
        {"generation", [&](MapViewState& s, MapOverlay& o) { return FrameKey::of(2, o, s, size); }},
        {"size",
         [&](MapViewState& s, MapOverlay& o) {
             return FrameKey::of(1, o, s, {800, 601});
         }},
        {"overlay",
         [&](MapViewState& s, MapOverlay& o) {
             o.selection = {4};
             return FrameKey::of(1, o, s, size);
         }},
        {"toggle",
         [&](MapViewState& s, MapOverlay& o) {
             s.setShowWater(false);
             return FrameKey::of(1, o, s, size);
         }},
        {"target",
         [&](MapViewState& s, MapOverlay& o) {
             s.target[2] = 1;
             return FrameKey::of(1, o, s, size);
         }},
        {"yaw",
         [&](MapViewState& s, MapOverlay& o) {
             s.rotate(1, 0);
             return FrameKey::of(1, o, s, size);
         }},
        {"pitch",
         [&](MapViewState& s, MapOverlay& o) {
             s.rotate(0, 1);
             return FrameKey::of(1, o, s, size);
         }},
        {"distance",
         [&](MapViewState& s, MapOverlay& o) {
             s.zoom(0.5f);
             return FrameKey::of(1, o, s, size);
         }},
    };
    for (const Row& row : rows) {
        // A fresh state and overlay for each row keep the changes from adding up; otherwise a
        // later row could pass on an earlier row's change.
        MapViewState changed;
        MapOverlay changedOverlay;
        const FrameKey key = row.change(changed, changedOverlay);
        EXPECT_TRUE(gate.needsFrame(key)) << row.name;
        FrameGate again;
        again.presented(key);
        EXPECT_FALSE(again.needsFrame(key)) << row.name;
    }
    gate.forget();
    // The gate still held the first key, since nothing else was presented to it, so only forget
    // can make this true.
    EXPECT_TRUE(gate.needsFrame(first));
}

}  // namespace
