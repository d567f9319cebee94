// Where a popover opens beside its anchor: below (or above) when it fits,
// else on the other side, else where there is more room, and always whole
// inside the screen's free area.

#include "main/mapscreen/popover_placement.h"

#include <gtest/gtest.h>

namespace {

using qor_app::PopoverAlign;
using qor_app::PopoverSide;

// Each case gives an anchor, a size and a free area, and the exact rectangle expected.
// Neighbouring cases sit on both sides of a limit, so a change by one point in the fitting rule
// shows.
TEST(PopoverPlacement, StaysWholeInsideTheFreeArea) {
    const QRect screen(0, 0, 1600, 1000);
    const QRect small(0, 0, 1000, 600);
    // Starts at y 30, so a placement that measures the room above from 0 instead of from the
    // area's top is caught. With the anchor at 100 there are 70 points above, too few for a height
    // of 100.
    const QRect underPanel(0, 30, 1600, 970);  // a panel along the top edge
    // Does not start at x 0, so the right limit is 1600 + 1280 = 2880 and a popover 400 wide is
    // shifted to 2480.
    const QRect secondScreen(1600, 0, 1280, 800);
    struct Case {
        const char* name;
        QRect anchor;
        QSize size;
        QRect free;
        PopoverSide side;
        PopoverAlign align;
        int gap;
        QRect expected;
    };
    // The exact fit works out as 496 + 24 + 480 = 1000. One point lower gives 1001, so the popover
    // goes above, at 497 - 480 = 17. Centring with the gap gives 1500 + 50 - 220 = 1330, which the
    // right edge shifts to 1600 - 440 = 1160, at y 30 + 30 + 4 = 64. In the small area with the
    // anchor at 250, there are 326 points below and 250 above, so below wins and y moves up from
    // 274 to 600 - 480 = 120.
    const Case cases[] = {
        {"room below: under the anchor's left edge", {100, 300, 80, 24}, {356, 480}, screen, PopoverSide::below,
         PopoverAlign::leading, 0, {100, 324, 356, 480}},
        {"the screen ends below: above", {100, 900, 80, 24}, {356, 480}, screen, PopoverSide::below,
         PopoverAlign::leading, 0, {100, 420, 356, 480}},
        {"exactly fits below", {100, 496, 80, 24}, {356, 480}, screen, PopoverSide::below, PopoverAlign::leading, 0,
         {100, 520, 356, 480}},
        {"one point short below: above", {100, 497, 80, 24}, {356, 480}, screen, PopoverSide::below,
         PopoverAlign::leading, 0, {100, 17, 356, 480}},
        {"the right edge: shifted left", {1500, 100, 80, 24}, {400, 460}, screen, PopoverSide::below,
         PopoverAlign::leading, 0, {1200, 124, 400, 460}},
        {"centred near the left edge: shifted right", {10, 100, 40, 24}, {440, 300}, screen, PopoverSide::below,
         PopoverAlign::centre, 4, {0, 128, 440, 300}},
        {"centred at the top right, with a gap", {1500, 30, 100, 30}, {440, 500}, screen, PopoverSide::below,
         PopoverAlign::centre, 4, {1160, 64, 440, 500}},
        {"centred with room on both sides", {700, 100, 100, 30}, {440, 300}, screen, PopoverSide::below,
         PopoverAlign::centre, 0, {530, 130, 440, 300}},
        {"fits on neither side: the larger side, moved up to stay whole", {50, 250, 80, 24}, {356, 480}, small,
         PopoverSide::below, PopoverAlign::leading, 0, {50, 120, 356, 480}},
        {"fits on neither side: more room above", {50, 400, 80, 24}, {356, 480}, small, PopoverSide::below,
         PopoverAlign::leading, 0, {50, 0, 356, 480}},
        {"above preferred and room above", {500, 500, 20, 20}, {468, 200}, screen, PopoverSide::above,
         PopoverAlign::centre, 0, {276, 300, 468, 200}},
        {"above preferred, no room above: below", {500, 10, 20, 20}, {468, 200}, screen, PopoverSide::above,
         PopoverAlign::centre, 0, {276, 30, 468, 200}},
        {"above preferred, the panel takes the room above: below", {500, 100, 20, 20}, {468, 100}, underPanel,
         PopoverSide::above, PopoverAlign::centre, 0, {276, 120, 468, 100}},
        {"larger than the screen: cut to it", {100, 100, 20, 20}, {2000, 1200}, screen, PopoverSide::below,
         PopoverAlign::leading, 0, {0, 0, 1600, 1000}},
        {"on a second screen to the right", {2800, 700, 60, 24}, {400, 460}, secondScreen, PopoverSide::below,
         PopoverAlign::leading, 0, {2480, 240, 400, 460}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = qor_app::popoverGeometry(c.anchor, c.size, c.free, c.side, c.align, c.gap);
        EXPECT_EQ(placed, c.expected) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                      << placed.height();
        // Holds apart from the table: an expected rectangle that reached out of the free area
        // would pass the comparison and fail here.
        EXPECT_TRUE(c.free.contains(placed));
    }
}

}  // namespace
