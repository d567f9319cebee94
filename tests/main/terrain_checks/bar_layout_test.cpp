// When the water check counts a placement-bar control as shown whole: inside
// the visible map column, as wide as it must be, and under no other control.
// The layouts below are the bar's own faults: a tool picker laid over Undo and
// Redo passes on x extents alone.

#include "main/checks/bar_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using qor_app::checks::BarControl;
using qor_app::checks::judgeShownWhole;

// The map column the cases are laid out in: x from 0 to 1000, y from 0 to 700.
const QRectF kVisible(0, 0, 1000, 700);

// One layout and the verdict expected for its first control. The required value is the least width
// that control may have; the other controls matter only as possible covers.
struct Case {
    const char* name;
    std::vector<BarControl> controls;  // the first one is judged
    double required;
    bool inside;
    bool wideEnough;
    // An index into controls, so a value of 0 would still mean covered; only an empty optional
    // means uncovered.
    std::optional<std::size_t> coveredBy;
};

const std::vector<Case> kCases = {
    {.name = "alone in the column",
     .controls = {{"placement.undo", {600, 10, 40, 24}}},
     .required = 40, .inside = true, .wideEnough = true, .coveredBy = std::nullopt},
    {.name = "the tool picker drawn over Undo (inside on x, as the old judgement saw it)",
     .controls = {{"placement.undo", {600, 10, 40, 24}}, {"the tool Textures", {560, 8, 90, 28}}},
     .required = 40, .inside = true, .wideEnough = true, .coveredBy = 1},
    {.name = "half of Save As under the picker's last segment",
     .controls = {{"placement.saveAs", {700, 10, 80, 24}}, {"placement.redo", {650, 10, 40, 24}},
                  {"the tool Heights", {640, 10, 100, 24}}},
     .required = 80, .inside = true, .wideEnough = true, .coveredBy = 2},
    {.name = "neighbours that touch, segments of one picker",
     .controls = {{"the tool Road", {100, 10, 80, 24}}, {"the tool Waypoint", {20, 10, 80, 24}},
                  {"the tool Bridge", {180, 10, 80, 24}}},
     .required = 80, .inside = true, .wideEnough = true, .coveredBy = std::nullopt},
    {.name = "sharing half a point is touching",
     .controls = {{"placement.redo", {100, 10, 40, 24}}, {"placement.undo", {60.5, 10, 40, 24}}},
     .required = 40, .inside = true, .wideEnough = true, .coveredBy = std::nullopt},
    {.name = "a control on the next line, level with it on x",
     .controls = {{"placement.undo", {600, 40, 40, 24}}, {"the tool Object", {560, 10, 200, 24}}},
     .required = 40, .inside = true, .wideEnough = true, .coveredBy = std::nullopt},
    {.name = "one point over the line below",
     .controls = {{"placement.undo", {600, 40, 40, 24}}, {"the tool Object", {560, 10, 200, 31}}},
     .required = 40, .inside = true, .wideEnough = true, .coveredBy = 1},
    {.name = "past the right edge of the column",
     .controls = {{"placement.saveAs", {950, 10, 80, 24}}},
     .required = 80, .inside = false, .wideEnough = true, .coveredBy = std::nullopt},
    {.name = "half a point past the left edge is allowed",
     .controls = {{"the tool Object", {-0.5, 10, 80, 24}}},
     .required = 80, .inside = true, .wideEnough = true, .coveredBy = std::nullopt},
    {.name = "narrower than it was in the full window",
     .controls = {{"placement.saveAs", {700, 10, 60, 24}}},
     .required = 80, .inside = true, .wideEnough = false, .coveredBy = std::nullopt},
    {.name = "the first of several covering controls is named",
     .controls = {{"placement.undo", {600, 10, 40, 24}}, {"placement.note", {0, 40, 300, 20}},
                  {"the tool Water", {590, 12, 20, 20}}, {"the tool Heights", {610, 12, 20, 20}}},
     .required = 40, .inside = true, .wideEnough = true, .coveredBy = 2},
};

// Each part is compared on its own before ok, so a failure shows which of the three went wrong and
// the case name tells the layout. The parts are independent: Save As at x 950 with a width of 80
// ends at 1030, outside the column, and is still wide enough.
TEST(BarLayout, ShownWholeIsInsideWideEnoughAndUncovered) {
    for (const Case& c : kCases) {
        auto judged = judgeShownWhole(c.controls, 0, kVisible, c.required);
        EXPECT_EQ(judged.inside, c.inside) << c.name;
        EXPECT_EQ(judged.wideEnough, c.wideEnough) << c.name;
        EXPECT_EQ(judged.coveredBy, c.coveredBy) << c.name;
        EXPECT_EQ(judged.ok(), c.inside && c.wideEnough && !c.coveredBy) << c.name;
    }
}

TEST(BarLayout, ACoveredControlCoversTheOtherToo) {
    // Both sides of one overlap fail, so the report names it from each.
    const std::vector<BarControl> controls = {{"the tool Textures", {560, 8, 90, 28}},
                                              {"placement.undo", {600, 10, 40, 24}}};
    EXPECT_EQ(judgeShownWhole(controls, 0, kVisible, 90).coveredBy, std::optional<std::size_t>(1));
    EXPECT_EQ(judgeShownWhole(controls, 1, kVisible, 40).coveredBy, std::optional<std::size_t>(0));
    // Index 2 is one past the two controls, and the judgement must then fail rather than report a
    // whole control.
    EXPECT_FALSE(judgeShownWhole(controls, 2, kVisible, 40).ok()) << "no such control";
}

}  // namespace
