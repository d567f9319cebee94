#pragma once

// Where the map's polygon-name labels go when they would cover one another:
// a label keeps its place when it overlaps no label placed before it, else it
// moves down or up by its own height (plus a gap) to the first free place
// within a few steps, else it is dropped. Labels are placed in priority
// order, so the one that matters most never moves. Qt-free.

#include <cstddef>
#include <optional>
#include <vector>

namespace qor_app {

struct LabelBox {
    double x = 0;  // view points, y down
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const LabelBox&) const = default;
};

// True when the two boxes share area (touching edges do not count).
bool overlaps(const LabelBox& a, const LabelBox& b);

inline constexpr double kLabelGap = 2;      // points between a moved label and the one it avoids
inline constexpr int kLabelSteps = 2;       // moves tried in each direction before a label is dropped

// One entry per wanted box, in the same order: its place, or none when dropped.
// `wanted` is in priority order (first placed first).
std::vector<std::optional<LabelBox>> placeLabels(const std::vector<LabelBox>& wanted, double gap = kLabelGap,
                                                 int steps = kLabelSteps);

}  // namespace qor_app
