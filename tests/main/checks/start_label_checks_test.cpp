// What the main check concludes about the start labels and the zooms: a
// label must point at its own waypoint in its own colour, a hidden waypoint
// must have none, a map without start positions proves nothing, and a zoom
// keeps the ground under the cursor within its tolerance.

#include "main/checks/start_label_checks.h"

#include <gtest/gtest.h>

#include "fixtures/comma_locale.h"

namespace {

using namespace qor_app::checks;
using qor_app::StartLabel;

// A label of 40 x 20 points whose anchor is the bottom middle of its frame.
StartLabel labelAt(int start, std::int64_t object, std::uint32_t color, double x, double y) {
    // An anchor at (100, 100) gives a frame from (80, 80) to (120, 100), whose bottom middle is
    // the anchor again. The tests below break this relation on purpose by changing one side of it.
    return {start, object, color, {x, y}, {x - 20, y - 20, 40, 20}};
}

// The object id comes first here and the start number second, the reverse of labelAt's arguments:
// object 11 is start 1, object 12 is start 2.
const std::vector<StartWaypoint> kTwo = {{11, 1, 0xff0000, StartLabel::Point{100, 100}},
                                         {12, 2, 0x0000ff, StartLabel::Point{300, 200}}};

// Each case gives the verdict and the full report text, since a failure can show in either the
// distance, the list of wrong starts or the verdict alone.
TEST(StartLabelChecks, LabelsAreJudgedAgainstTheirOwnWaypoints) {
    // 0.4 points off in x, which is still accepted and sets the "at most 0.40 pt" of most texts
    // below.
    StartLabel one = labelAt(1, 11, 0xff0000, 100.4, 100);
    StartLabel two = labelAt(2, 12, 0x0000ff, 300, 200);
    // Copies of the good label with one side moved: offCentre shifts the frame and keeps the
    // anchor, lifted shifts the anchor and keeps the frame. Both must put start 2 on the wrong
    // list.
    StartLabel offCentre = two;
    offCentre.frame.x += 3;
    StartLabel lifted = two;
    lifted.anchor.y -= 2;
    StartLabel otherColor = labelAt(2, 12, 0x00ff00, 300, 200);
    // 1.5 points off its waypoint but otherwise consistent. The distance alone fails the verdict,
    // so the wrong list stays out of the text.
    StartLabel farOff = labelAt(2, 12, 0x0000ff, 301.5, 200);
    // The number in the text counts the labels found, not the waypoints, so the case with one
    // label missing spells out its own text with 1.
    const std::string counted = "framed: 2 start labels, each at its waypoint's projected point ";
    struct Case {
        const char* name;
        std::vector<StartWaypoint> waypoints;
        std::vector<StartLabel> labels;
        std::set<std::int64_t> hidden;
        bool passed;
        std::string text;
    } cases[] = {
        {"each at its point", kTwo, {one, two}, {}, true, counted + "(off by at most 0.40 pt)"},
        {"one too far off, no wrong list",
         kTwo,
         {one, farOff},
         {},
         false,
         counted + "(off by at most 1.50 pt)"},
        {"frame not centred on the anchor",
         kTwo,
         {one, offCentre},
         {},
         false,
         counted + "(off by at most 0.40 pt), wrong: [2]"},
        {"anchor above the frame's bottom",
         kTwo,
         {one, lifted},
         {},
         false,
         counted + "(off by at most 0.40 pt), wrong: [2]"},
        {"another start's colour",
         kTwo,
         {one, otherColor},
         {},
         false,
         counted + "(off by at most 0.40 pt), wrong: [2]"},
        {"a label missing",
         kTwo,
         {one},
         {},
         false,
         "framed: 1 start labels, each at its waypoint's projected point (off by at most 0.40 pt), wrong: "
         "[2]"},
        {"a label for a waypoint without one",
         {kTwo[0]},
         {one, two},
         {},
         false,
         counted + "(off by at most 0.40 pt)"},
        {"behind the camera and gone",
         {kTwo[0], {12, 2, 0x0000ff, std::nullopt}},
         {one},
         {12},
         true,
         "framed: 1 start labels, each at its waypoint's projected point (off by at most 0.40 pt), none for "
         "the "
         "waypoint behind the camera"},
        {"behind the camera but still labelled",
         {kTwo[0], {12, 2, 0x0000ff, std::nullopt}},
         {one, two},
         {12},
         false,
         counted + "(off by at most 0.40 pt), none for the waypoint behind the camera, wrong: [2]"},
        {"no start positions at all",
         {},
         {},
         {},
         false,
         "framed: 0 start labels, each at its waypoint's projected point (off by at most 0.00 pt)"},
    };
    // A waypoint without a projected point must also be in the hidden set and carry no label. An
    // empty map fails although nothing is wrong in it.
    for (const Case& c : cases) {
        Judgement judged = judgeLabels("framed", c.waypoints, c.labels, c.hidden);
        EXPECT_EQ(judged.passed, c.passed) << c.name;
        EXPECT_EQ(judged.text, c.text) << c.name;
    }
}

TEST(StartLabelChecks, CoverageCountsThePixelsOfTheLabelsColourInsideItsClippedFrame) {
    // 10 x 4 pixels, a stride of 12: the left half red, the right half blue,
    // the padding words white so that reading them would show.
    std::vector<std::uint32_t> pixels(12 * 4, 0xffffffff);
    // Rows start 12 words apart although only 10 are picture, so the index is y * 12 + x. Columns
    // 0 to 4 are red, 5 to 9 blue.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 10; ++x) {
            pixels[y * 12 + x] = x < 5 ? 0xffff0000 : 0xff0000ff;
        }
    }
    pixels[0] = 0xffe90000;  // 22 off in red: still the label's colour
    pixels[1] = 0xffe80000;  // 23 off: still
    pixels[2] = 0xffe70000;  // 24 off: not
    // Width, height and stride in that order. The view borrows the vector's memory, so pixels must
    // outlive it.
    PixelsView picture{pixels.data(), 10, 4, 12};
    // The colour is red without an alpha byte, while the pixels carry 0xff there, so the
    // comparison has to leave alpha out.
    auto frame = [](double x, double y, double w, double h) {
        return StartLabel{1, 1, 0xff0000, {x + w / 2, y + h}, {x, y, w, h}};
    };
    // One share comes back per frame, in the order of the frames.
    std::vector<double> shares =
        labelCoverage(picture, {frame(0, 0, 5, 4), frame(0, 0, 10, 4), frame(3.9, 1.5, 20, 20),
                                frame(12, 0, 4, 4), frame(2, 2, 0, 0)});
    ASSERT_EQ(shares.size(), 5u);
    // 5 x 4 is 20 pixels, less the one at column 2 that is too dark.
    EXPECT_DOUBLE_EQ(shares[0], 19.0 / 20.0);
    // The same 19 red pixels over a frame twice as wide, 40 pixels.
    EXPECT_DOUBLE_EQ(shares[1], 19.0 / 40.0);
    // Clipped to columns 3..9 and rows 1..3, bounds truncated.
    EXPECT_DOUBLE_EQ(shares[2], 6.0 / 21.0);
    // This frame starts at column 12, beyond the 10 picture columns, so nothing is left after
    // clipping.
    EXPECT_DOUBLE_EQ(shares[3], 0.0);
    // A frame without area gives 0 and not a division by zero.
    EXPECT_DOUBLE_EQ(shares[4], 0.0);
    // Without a picture there is no list at all, which differs from a list of zeros.
    EXPECT_TRUE(labelCoverage(PixelsView{}, {frame(0, 0, 5, 4)}).empty());
    EXPECT_TRUE(labelCoverage(picture, {}).empty());
}

TEST(StartLabelChecks, AZoomKeepsTheGroundWithinHalfAUnitOrTwoThousandthsOfTheDistance) {
    qor_app::Vec3 ground{500, 500, 20};
    // Moves the ground along x only, so the distance moved equals the argument. Sums such as 500 +
    // 2 and 500 + 0.5 are exact in float, which the cases on the very limit rely on.
    auto moved = [&ground](float by) { return qor_app::Vec3{ground[0] + by, ground[1], ground[2]}; };
    // The tolerance is the larger of 0.5 and 0.002 times the distance before the zoom: 2.0 at
    // 1000, and 0.5 at 100, where the product is just 0.2. The move must stay below it, so 2.0 at
    // 1000 fails.
    struct Case {
        const char* name;
        float before, after;
        std::optional<qor_app::Vec3> groundAfter;
        bool passed;
    } cases[] = {
        {"still", 1000, 770, moved(0.1f), true},
        {"within two thousandths of 1000", 1000, 770, moved(1.99f), true},
        {"exactly the tolerance", 1000, 770, moved(2.0f), false},
        {"half a unit near the ground", 100, 70, moved(0.49f), true},
        {"two thousandths of 100 is less than half a unit", 100, 70, moved(0.5f), false},
        {"the distance did not change", 1000, 1000, moved(0), false},
        {"no ground after", 1000, 770, std::nullopt, false},
    };
    for (const Case& c : cases) {
        ZoomSample sample{{240.0, 360.5}, c.before, c.after, ground, c.groundAfter};
        EXPECT_EQ(judgeZoom("a mouse wheel", sample).passed, c.passed) << c.name;
    }
    // The numbers are chosen to show the format: one decimal for the point and distances, two for
    // the move, none for the distance it is set against.
    ZoomSample sample{{240.0, 360.5}, 1000, 769.5f, ground, moved(0.25f)};
    EXPECT_EQ(
        judgeZoom("a mouse wheel", sample).text,
        "a mouse wheel zooms at (240.0, 360.5) (distance 1000.0 -> 769.5) around the ground under the cursor "
        "(it moved 0.25 of 1000)");
    // With no ground after the zoom the move is unknown, and the text says "?" instead of a
    // number.
    sample.groundAfter.reset();
    EXPECT_EQ(
        judgeZoom("a mouse wheel", sample).text,
        "a mouse wheel zooms at (240.0, 360.5) (distance 1000.0 -> 769.5) around the ground under the cursor "
        "(it moved ? of 1000)");
}

TEST(StartLabelChecks, ReportTextsAreTheSameUnderACommaLocale) {
    // Made first and kept to the end of the test, so each text below is formed with it in place. A
    // comma in a number would make the comparison fail.
    qor_test::CommaLocale comma;
    EXPECT_EQ(quotedList({"Start 1", "Start 2"}), "[\"Start 1\", \"Start 2\"]");
    EXPECT_EQ(quotedList({}), "[]");
    EXPECT_EQ(numberList(std::vector<int>{1, 3}), "[1, 3]");
    // The top byte is dropped, as the next line shows with 0xff there, and the six digits keep
    // their leading zeros.
    EXPECT_EQ(colorText(0x00a1b2c3), "#A1B2C3");
    EXPECT_EQ(colorText(0xff000001), "#000001");
    // Shares are written as whole percents: 0.954 becomes 95%.
    EXPECT_EQ(percentList({0.954, 1.0, 0}), "[\"95%\", \"100%\", \"0%\"]");
    // A whole number keeps one decimal, and others take just the digits they need.
    EXPECT_EQ(shortestText(1000.0), "1000.0");
    EXPECT_EQ(shortestText(360.25), "360.25");
    EXPECT_EQ(shortestText(-2.5), "-2.5");
    EXPECT_EQ(vectorText({1.5f, -2, 30}), "(1.5, -2.0, 30.0)");
}

}  // namespace
