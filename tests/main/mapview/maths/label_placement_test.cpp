// The rule that keeps polygon-name labels from piling up: in place when free,
// else a label height (plus the gap) down, up, two down, two up, else dropped;
// earlier labels keep their places.

#include "main/mapview/label_placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using qor_app::LabelBox;
using qor_app::placeLabels;

// Boxes are x, y, width, height, and the comparison is strict. The box at (9, 9) shares one unit
// square with a, while the one at x = 10 begins exactly where a ends and shares none. Swapping the
// arguments must not change the answer.
TEST(LabelPlacement, OverlapNeedsSharedArea) {
    const LabelBox a{0, 0, 10, 10};
    const struct {
        const char* name;
        LabelBox other;
        bool overlaps;
    } rows[] = {
        {"same box", {0, 0, 10, 10}, true},
        {"one point in", {9, 9, 10, 10}, true},
        {"touching right edge", {10, 0, 10, 10}, false},
        {"touching bottom edge", {0, 10, 10, 10}, false},
        {"far away", {50, 50, 5, 5}, false},
        {"inside", {2, 2, 3, 3}, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(qor_app::overlaps(a, row.other), row.overlaps) << row.name;
        EXPECT_EQ(qor_app::overlaps(row.other, a), row.overlaps) << row.name << " (swapped)";
    }
}

TEST(LabelPlacement, MovesAwayInStepsOfALabelAndDropsWhatFindsNoRoom) {
    using Placed = std::vector<std::optional<LabelBox>>;
    const LabelBox here{100, 100, 60, 20};
    auto at = [](double x, double y, double w = 60, double h = 20) { return std::optional<LabelBox>(LabelBox{x, y, w, h}); };
    // A step is the height 20 plus a gap of 2, so from y = 100 the tries are 122, 78, 144 and 56.
    // For the label wanted at 105, the place itself, 127 and 83 all meet the labels at 100 and
    // 122, and 149 is the first free one. Results keep the order and count of the input, with
    // nullopt for a dropped label.
    const struct {
        const char* name;
        std::vector<LabelBox> wanted;
        Placed placed;
    } rows[] = {
        {"nothing", {}, {}},
        {"apart stay", {here, {200, 100, 60, 20}}, {at(100, 100), at(200, 100)}},
        {"edge to edge stay", {here, {160, 100, 60, 20}}, {at(100, 100), at(160, 100)}},
        {"a second one moves down", {here, here}, {at(100, 100), at(100, 122)}},
        {"a third one moves up", {here, here, here}, {at(100, 100), at(100, 122), at(100, 78)}},
        {"five fit, the sixth is dropped",
         {here, here, here, here, here, here},
         {at(100, 100), at(100, 122), at(100, 78), at(100, 144), at(100, 56), std::nullopt}},
        {"half covered moves a whole step", {here, {130, 110, 60, 20}}, {at(100, 100), at(130, 132)}},
        {"down is taken by an earlier one, so up",
         {here, {100, 122, 60, 20}, here},
         {at(100, 100), at(100, 122), at(100, 78)}},
        {"one down and one up taken, so two down",
         {here, {100, 122, 60, 20}, {100, 105, 60, 20}},
         {at(100, 100), at(100, 122), at(100, 149)}},
        {"a dropped label takes no room", {here, here, here, here, here, here, {100, 170, 60, 20}},
         {at(100, 100), at(100, 122), at(100, 78), at(100, 144), at(100, 56), std::nullopt, at(100, 170)}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(placeLabels(row.wanted), row.placed) << row.name;
    }
    // No two placed labels share area, whatever comes in.
    std::vector<LabelBox> crowd;
    for (int i = 0; i < 30; ++i) {
        // The remainders by 5 and 3 give 15 different spots, each used twice, all within 28 by 10
        // units. With labels of 60 by 20 every pair collides at its wanted place, so the rule is
        // put under real pressure.
        crowd.push_back({100.0 + (i % 5) * 7, 100.0 + (i % 3) * 5, 60, 20});
    }
    const Placed placed = placeLabels(crowd);
    for (std::size_t a = 0; a < placed.size(); ++a) {
        for (std::size_t b = a + 1; b < placed.size(); ++b) {
            // Dropped labels are empty and have no box to compare.
            if (placed[a] && placed[b]) {
                EXPECT_FALSE(qor_app::overlaps(*placed[a], *placed[b])) << a << " and " << b;
            }
        }
    }
}

}  // namespace
