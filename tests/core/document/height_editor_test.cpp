/*
 * Pins down what height edits do to the terrain, its cliff bits, the reported note and the undo
 * list. A brush stroke runs through beginStroke, applyBrush and endStroke on one HeightStroke, and
 * the test itself calls begin() and commit() when the stroke is to become an undo step; area edits
 * and ramps record their own. Two scales run through the expected numbers: samples lie 10 world
 * units apart, and 16 height steps make 10 world units, so one step is 0.625.
 */
#include "core/document/height_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "core/document/map_document.h"
#include "core/mapfile/cliff_rule.h"
#include "core/terrain/terrain_error.h"
#include "document_test_support.h"

namespace qor_editor {

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// HeightOutcome. Moved into the unnamed namespace below, it would no longer be found and failures
// would lose their readable text.
void PrintTo(const HeightOutcome& outcome, std::ostream* out) {
    *out << "{" << outcome.changed << ", \"" << outcome.note << "\", " << outcome.error << "}";
}

namespace {

// A 12 x 10 map with border 2 on flat ground of 10 steps and clear bits.
std::unique_ptr<MapDocument> flatMap(uint8_t ground = 10) {
    qor_test::MapSpec spec;
    spec.terrain.heights.assign(spec.terrain.heights.size(), ground);
    // The cliff bits are stored apart from the heights, so they are derived only once the heights
    // are final. Otherwise the first edit could report passability changes that it did not cause.
    CliffRule::initCliffFlagsFromHeights(spec.terrain);
    return document_test::openDocument(spec);
}

// Heights are stored row by row. Nothing checks the range here, so x and y must lie on the map.
uint8_t sample(const MapDocument& doc, int x, int y) {
    const MapTerrain& t = doc.file.terrain;
    return t.heights[static_cast<std::size_t>(y * t.width + x)];
}

HeightToolState hardBrush(BrushShape shape, int32_t width) {
    HeightToolState state;
    state.shape = shape;
    state.width = width;
    // With no feather a sample gets either the full weight or none, which keeps the expected
    // heights exact. The other settings keep their defaults, among them a strength of 3 steps.
    state.feather = 0;
    return state;
}

// World point of sample (x, y) on the border-2 map.
PolygonPoint worldOf(int x, int y) { return PolygonPoint{(x - 2) * 10.0f, (y - 2) * 10.0f}; }

TEST(HeightEditor, RaiseStrokeRepeatsEverySixtyMillisecondsAndIsOneStep) {
    auto doc = flatMap();
    const MapTerrain before = doc->file.terrain;
    const HeightToolState state = hardBrush(BrushShape::round, 3);
    HeightStroke stroke;
    // Both applications fall between begin() and commit(), which is why the whole stroke can be
    // undone at once.
    doc->begin();
    HeightEditor::beginStroke(*doc, HeightTool::raise, stroke);
    EXPECT_TRUE(HeightEditor::applyBrush(*doc, state, stroke, worldOf(6, 6), 1000));
    EXPECT_FALSE(HeightEditor::applyBrush(*doc, state, stroke, worldOf(6, 6), 1030)) << "30 ms later";
    // A refused application must not move the clock. Had 1030 been stored, the call at 1060 would
    // be only 30 ms later and would be refused too, and a steady run of mouse moves could hold the
    // brush still.
    EXPECT_EQ(stroke.lastTime, 1000);
    EXPECT_TRUE(HeightEditor::applyBrush(*doc, state, stroke, worldOf(6, 6), 1060));
    const HeightOutcome outcome = HeightEditor::endStroke(*doc, stroke);
    doc->commit();
    // Two applications of 3 steps give 6 steps, or 3.75 world units. A brush of width 3 weighs
    // around (6.5, 6.5) with a radius of 1.5: the four nearest samples are 0.71 away, while (5, 6)
    // is 1.58 away and stays at 10.
    EXPECT_EQ(outcome, (HeightOutcome{true, "Raise: 4 samples changed (+3.75 world units)", false}));
    EXPECT_EQ(sample(*doc, 6, 6), 16);
    EXPECT_EQ(sample(*doc, 7, 7), 16);
    EXPECT_EQ(sample(*doc, 5, 6), 10);
    EXPECT_EQ(stroke.touched, (TerrainRectangle{4, 4, 8, 8}));
    ASSERT_EQ(doc->undoSteps.size(), 1u);
    const MapTerrain after = doc->file.terrain;
    doc->undo();
    EXPECT_EQ(doc->file.terrain, before);
    doc->redo();
    EXPECT_EQ(doc->file.terrain, after);
}

// A brush over the edge raises what lies under it, not the edge nearest to
// the pointer; one that weighs no sample of the map raises nothing.
TEST(HeightEditor, ABrushOverTheEdgeRaisesWhatLiesUnderIt) {
    struct Row {
        const char* name;
        PolygonPoint point;
        std::vector<std::pair<int, int>> raised;
    };
    // The weighing point lies half a sample past the centre. For a centre at x = -1 it is -0.5, so
    // column 0 is near enough; at -2 it is -1.5, which puts the nearest samples 1.58 away, beyond
    // the radius of 1.5. At the far edge, centre 11 still reaches column 11 and centre 12 does
    // not.
    const Row rows[] = {
        {"on the map", worldOf(6, 6), {{6, 6}, {7, 6}, {6, 7}, {7, 7}}},
        {"its centre a sample before the first", worldOf(-1, 5), {{0, 5}, {0, 6}}},
        {"its centre on the last sample", worldOf(11, 5), {{11, 5}, {11, 6}}},
        {"its centre two samples before the first", worldOf(-2, 5), {}},
        {"its centre a sample past the last", worldOf(12, 5), {}},
        {"far off", PolygonPoint{1e9f, 1000}, {}},
        {"at minus two to the 31st", PolygonPoint{-2147483648.0f, 30}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto doc = flatMap();
        HeightStroke stroke;
        doc->begin();
        HeightEditor::beginStroke(*doc, HeightTool::raise, stroke);
        // The return value tells whether the brush weighed a sample of the map, so it has to be
        // false exactly where the list of raised samples is empty.
        EXPECT_EQ(
            HeightEditor::applyBrush(*doc, hardBrush(BrushShape::round, 3), stroke, row.point, std::nullopt),
            !row.raised.empty());
        doc->commit();
        const MapTerrain& t = doc->file.terrain;
        // The whole map is scanned, not just the listed samples, so that a brush pulled back onto
        // the nearest edge would show up as an unexpected 13.
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                const bool raised =
                    std::find(row.raised.begin(), row.raised.end(), std::make_pair(x, y)) != row.raised.end();
                EXPECT_EQ(sample(*doc, x, y), raised ? 13 : 10) << x << ", " << y;
            }
        }
    }
}

TEST(HeightEditor, WithoutTimesEveryApplicationCounts) {
    auto doc = flatMap();
    const HeightToolState state = hardBrush(BrushShape::square, 1);
    HeightStroke stroke;
    HeightEditor::beginStroke(*doc, HeightTool::lower, stroke);
    for (int i = 0; i < 3; ++i) {
        // An empty time switches off the 60 ms limit. All three applications at the same point
        // count, taking 3 steps each: 10 - 9 = 1.
        EXPECT_TRUE(HeightEditor::applyBrush(*doc, state, stroke, worldOf(5, 5), std::nullopt));
    }
    EXPECT_EQ(sample(*doc, 5, 5), 1);
    EXPECT_EQ(HeightEditor::endStroke(*doc, stroke).note, "Lower: 1 sample changed (-5.625 world units)");
}

TEST(HeightEditor, PlateauSkipsTheSameCentreAndUnionsTheTouchedArea) {
    auto doc = flatMap(20);
    HeightToolState state = hardBrush(BrushShape::square, 1);
    state.target = 16;
    HeightStroke stroke;
    HeightEditor::beginStroke(*doc, HeightTool::plateau, stroke);
    EXPECT_TRUE(HeightEditor::applyBrush(*doc, state, stroke, worldOf(4, 4), 0));
    // Half a second has passed, so the repeat limit is not what refuses this call. Plateau skips
    // it because the centre has not moved.
    EXPECT_FALSE(HeightEditor::applyBrush(*doc, state, stroke, worldOf(4, 4), 500));
    EXPECT_TRUE(HeightEditor::applyBrush(*doc, state, stroke, worldOf(7, 5), 1000));
    // Plateau of width 1 visits 3 x 3 samples: reach from c - 2 to c + 2.
    EXPECT_EQ(stroke.touched, (TerrainRectangle{2, 2, 9, 7}));
    EXPECT_EQ(sample(*doc, 4, 4), 16);
    EXPECT_EQ(sample(*doc, 8, 6), 16);
    EXPECT_EQ(sample(*doc, 3, 4), 20) << "no weight: plateau keeps the ground";
    // The centres between (4, 4) and (7, 5), (5, 4) and (6, 5), are applied
    // too: 2 x 2 samples each, 11 in all.
    EXPECT_EQ(sample(*doc, 6, 6), 16);
    // Rows 4, 5 and 6 hold 3, 5 and 3 changed samples, since the 2 x 2 blocks overlap. Each goes
    // from 20 to 16 steps, and 4 steps are 2.5 world units.
    EXPECT_EQ(HeightEditor::endStroke(*doc, stroke).note, "Plateau: 11 samples changed (-2.5 world units)");
}

// A flat map at 5 world units, one Plateau drag at 10 of width 9 (feather 3)
// whose mouse moves come 60 world units apart, as a quick hand gives them:
// the band the full weight reaches is 10 all along, the feather lies between,
// and across the band the ground only falls away from its middle.
TEST(HeightEditor, APlateauDragLevelsAWholeBandWhateverTheMouseSpeed) {
    qor_test::MapSpec spec;
    spec.terrain = qor_test::makeTerrain(60, 30, 2);
    spec.terrain.heights.assign(spec.terrain.heights.size(), 8);
    CliffRule::initCliffFlagsFromHeights(spec.terrain);
    auto doc = document_test::openDocument(spec);
    HeightToolState state;
    state.shape = BrushShape::round;
    state.width = 9;
    state.feather = 3;
    state.target = 16;
    HeightStroke stroke;
    doc->begin();
    HeightEditor::beginStroke(*doc, HeightTool::plateau, stroke);
    // The mouse stops are 6 samples apart. Discs at the stops alone would, midway between two of
    // them, carry the full weight only about 3.4 samples to each side (the root of 4.5 squared
    // less 3 squared), so the band is level only if the centres between are applied as well.
    for (float x = 50; x <= 470; x += 60) {
        HeightEditor::applyBrush(*doc, state, stroke, PolygonPoint{x, 130}, std::nullopt);
    }
    HeightEditor::endStroke(*doc, stroke);
    doc->commit();
    // Odd widths weigh around (c + 0.5): the band's middle runs between
    // sample rows 15 and 16, along columns 7 to 49; the full weight reaches
    // rows 11 to 20 (4.5 samples each way), the feather rows 21 and 22.
    const int cy = 13 + 2;
    // Columns near the ends are left out because the brush is round there. Column 12 is 4.5
    // samples past the first weighing point at 7.5, and column 45 is 4.5 short of the last at
    // 49.5.
    for (int x = 12; x <= 45; ++x) {
        SCOPED_TRACE("column " + std::to_string(x));
        for (int y = cy - 4; y <= cy + 5; ++y) {
            EXPECT_EQ(sample(*doc, x, y), 16) << "row " << y << " is inside the full weight";
        }
        // Starting from the plateau height makes the first feather row obey the same rule: each
        // row is at most as high as the one before it, which a ripple from overlapping
        // applications would break.
        int previous = 16;
        for (int y = cy + 6; y <= cy + 9; ++y) {
            const int h = sample(*doc, x, y);
            EXPECT_GE(h, 8);
            EXPECT_LE(h, previous) << "row " << y << ": no ripple across the band";
            previous = h;
        }
        EXPECT_GT(sample(*doc, x, cy + 6), 8) << "the feather lies between";
        EXPECT_LT(sample(*doc, x, cy + 6), 16);
        EXPECT_EQ(sample(*doc, x, cy + 8), 8) << "beyond the feather";
    }
    ASSERT_EQ(doc->undoSteps.size(), 1u);
}

// Smooth at its defaults (width 3, rate 2, radius 1) takes 10/255 of the way
// to the average per application: on a 5-unit step the first pass changes
// nothing and only the sixth of a held brush moves a sample one step.
TEST(HeightEditor, SmoothMovesTenTwoHundredFiftyFifthsAnApplicationAtItsDefaults) {
    qor_test::MapSpec spec;
    spec.terrain.heights.assign(spec.terrain.heights.size(), 8);
    const int width = spec.terrain.width;
    for (int y = 0; y < spec.terrain.height; ++y) {
        // The edge of the step lies between columns 5 and 6, so the sample watched below has one
        // low column and two high ones in its neighbourhood.
        for (int x = 6; x < width; ++x) {
            spec.terrain.heights[static_cast<std::size_t>(y * width + x)] = 16;
        }
    }
    CliffRule::initCliffFlagsFromHeights(spec.terrain);
    auto doc = document_test::openDocument(spec);
    const HeightToolState state;  // the defaults
    HeightStroke stroke;
    HeightEditor::beginStroke(*doc, HeightTool::smooth, stroke);
    // Sample (6, 5) averages 3 x 8 + 6 x 16 over 9: 13; a step of 3 to go.
    std::vector<int> seen;
    // The weight builds up against a fixed reference. If each application started from the rounded
    // height instead, it would move 3 x 10 / 255, about 0.12 of a step, and round back to 16 every
    // time.
    for (int i = 0; i < 6; ++i) {
        HeightEditor::applyBrush(*doc, state, stroke, worldOf(6, 5), std::nullopt);
        seen.push_back(sample(*doc, 6, 5));
    }
    // m = 10 i: 16 + (13 - 16) m / 255, rounded half up.
    EXPECT_EQ(seen, (std::vector<int>{16, 16, 16, 16, 15, 15}));
}

TEST(HeightEditor, AMapWithoutHeightsTakesNoApplication) {
    auto doc = flatMap();
    doc->file.terrain.heights.clear();
    HeightStroke stroke;
    HeightEditor::beginStroke(*doc, HeightTool::raise, stroke);
    EXPECT_FALSE(HeightEditor::applyBrush(*doc, HeightToolState{}, stroke, worldOf(5, 5), 0));
    // With no application taken, ending the stroke yields the default outcome and no note. The
    // next test shows the other case, where an application was taken but left the ground alone.
    EXPECT_EQ(HeightEditor::endStroke(*doc, stroke), HeightOutcome{});
}

TEST(HeightEditor, AStrokeThatChangedNothingStillReports) {
    auto doc = flatMap();
    HeightStroke stroke;
    HeightEditor::beginStroke(*doc, HeightTool::smooth, stroke);
    EXPECT_TRUE(HeightEditor::applyBrush(*doc, HeightToolState{}, stroke, worldOf(5, 5), 0));
    // The first value is true even though no height moved: it says that the edit was carried out,
    // not that the ground differs. Callers that need to know about real changes have to look
    // elsewhere, such as at the undo list.
    EXPECT_EQ(HeightEditor::endStroke(*doc, stroke), (HeightOutcome{true, "Smooth: the ground did not change", false}));
    EXPECT_TRUE(doc->undoSteps.empty());
}

TEST(HeightEditor, SmoothNotesAgainstTheStrokesOwnStart) {
    // Six applications at rate 10 renew the reference; the note still counts
    // from the ground at the press.
    auto doc = flatMap(0);
    doc->file.terrain.heights[static_cast<std::size_t>(5 * 12 + 5)] = 90;
    HeightToolState state = hardBrush(BrushShape::square, 1);
    state.smoothRate = 10;
    HeightStroke stroke;
    HeightEditor::beginStroke(*doc, HeightTool::smooth, stroke);
    for (int i = 0; i < 6; ++i) {
        HeightEditor::applyBrush(*doc, state, stroke, worldOf(5, 5), std::nullopt);
    }
    EXPECT_EQ(sample(*doc, 5, 5), 10);
    // The sample of 90 has eight neighbours at 0, so its average is 90 / 9 = 10. It drops 80
    // steps, which is 50 world units.
    EXPECT_EQ(HeightEditor::endStroke(*doc, stroke).note, "Smooth: 1 sample changed (-50 world units)");
}

TEST(HeightEditor, DescribeNotes) {
    MapTerrain before;
    before.width = 4;
    before.height = 4;
    before.heights.assign(16, 10);
    // One byte per row is enough for the bits of a map 4 samples wide, so bit x of byte 0 is cell
    // x of row 0.
    before.cellCliffState.assign(4, 0);
    struct Row {
        const char* name;
        std::vector<std::pair<int, int>> raised;  // sample, steps
        std::vector<int> cliffCells;              // x of cells in row 0 set now
        std::vector<int> clearedCells;            // x of cells in row 0 set before, clear now
        TerrainRectangle rect;
        const char* note;
    };
    // Samples are given as y * 4 + x. Sample 15 is (3, 3), which the exclusive bounds of {0, 0, 3,
    // 3} leave out, and the rectangle from -5 to 40 shows that the bounds are clipped to the map.
    // When the smallest and largest change are equal the note gives one number, otherwise a range.
    const Row rows[] = {
        {"nothing", {}, {}, {}, {0, 0, 4, 4}, "Tool: the ground did not change"},
        {"one sample", {{5, 1}}, {}, {}, {0, 0, 4, 4}, "Tool: 1 sample changed (+0.625 world units)"},
        {"range", {{5, 3}, {6, -1}, {9, 2}}, {}, {}, {-5, -5, 40, 40},
         "Tool: 3 samples changed (-0.625 to +1.875 world units)"},
        {"outside the rect", {{15, 3}}, {}, {}, {0, 0, 3, 3}, "Tool: the ground did not change"},
        {"one cliff", {{5, 16}}, {0}, {}, {0, 0, 4, 4},
         "Tool: 1 sample changed (+10 world units); passability by the engine's rule: 1 cell became "
         "impassable (cliff), 0 passable"},
        {"bits only", {}, {0, 1}, {2}, {0, 0, 4, 4},
         "Tool: the ground did not change; passability by the engine's rule: 2 cells became impassable "
         "(cliff), 1 passable"},
    };
    for (const Row& row : rows) {
        MapTerrain now = before;
        std::vector<uint8_t> beforeBits = before.cellCliffState;
        for (auto [index, steps] : row.raised) {
            now.heights[static_cast<std::size_t>(index)] = static_cast<uint8_t>(10 + steps);
        }
        for (int x : row.cliffCells) {
            now.cellCliffState[0] |= static_cast<uint8_t>(1 << x);
        }
        for (int x : row.clearedCells) {
            // A cleared cell is set only in the earlier bits, because now was copied with all bits
            // clear. describe() compares the two sets as given, so bits can change here with no
            // change in height.
            beforeBits[0] |= static_cast<uint8_t>(1 << x);
        }
        EXPECT_EQ(HeightEditor::describe("Tool", now, before.heights, beforeBits, row.rect), row.note) << row.name;
    }
}

TEST(HeightEditor, AreaEditsAreOneUndoStepWithTheirNote) {
    struct Row {
        const char* name;
        std::function<HeightOutcome(MapDocument&)> edit;
        const char* note;
    };
    // The map has border 2: world (0, 0) is sample (2, 2).
    const Row rows[] = {
        {"height", [](MapDocument& doc) {
             // World (30, 30) is sample (5, 5), and a radius of 10 takes in that sample and its
             // four direct neighbours. A height of 5 world units is 8 steps, 2 below the ground.
             return HeightEditor::shapeHeight(doc, ShapeHeight{ShapeDisc{30, 30, 10}, HeightMode::set, 5, 0});
         },
         "Height: 5 samples changed (-1.25 world units)"},
        {"smooth", [](MapDocument& doc) {
             return HeightEditor::shapeSmooth(doc, ShapeSmooth{ShapeRectangle{0, 0, 50, 50}, 1, 1});
         },
         "Smooth: the ground did not change"},
        {"grid", [](MapDocument& doc) {
             return HeightEditor::gridHeights(doc, GridHeights{0, 0, 10, 2, 2, {10, 10, 10, 20}});
         },
         // Samples (2..3, 2..3) become 16, 16, 16 and 32 steps; the four cells
         // around (3, 3) span 16 steps or more.
         "Heights: 4 samples changed (+3.75 to +13.75 world units); passability by the engine's rule: 4 cells "
         "became impassable (cliff), 0 passable"},
        {"ramp", [](MapDocument& doc) {
             return HeightEditor::rampBetween(doc, RampTerrain{RampEnd{0, 0, 0.0f}, RampEnd{40, 0, 20.0f}, 20});
         },
         // x 10, 20, 30 at 8, 16, 24 steps.
         "Ramp: 3 samples changed (-1.25 to +8.75 world units)"},
    };
    for (const Row& row : rows) {
        auto doc = flatMap();
        const MapTerrain before = doc->file.terrain;
        // There is no begin() or commit() around the call, so the undo step counted below is the
        // edit's own.
        const HeightOutcome outcome = row.edit(*doc);
        EXPECT_EQ(outcome, (HeightOutcome{true, row.note, false})) << row.name;
        const MapTerrain after = doc->file.terrain;
        // An edit that leaves the terrain as it was, like smoothing flat ground, must not leave an
        // empty step on the undo list, although its outcome still reads as carried out.
        EXPECT_EQ(doc->undoSteps.size(), after == before ? 0u : 1u) << row.name;
        if (after != before) {
            doc->undo();
            EXPECT_EQ(doc->file.terrain, before) << row.name;
            doc->redo();
            EXPECT_EQ(doc->file.terrain, after) << row.name;
        }
    }
}

TEST(HeightEditor, AreasOffTheMapAreRefused) {
    struct Row {
        const char* name;
        std::function<HeightOutcome(MapDocument&)> edit;
        const char* note;
    };
    const Row rows[] = {
        {"shape", [](MapDocument& doc) {
             // The samples span world x from -20 to 90 and y from -20 to 70, so this disc is far
             // to the left of them.
             return HeightEditor::shapeHeight(doc, ShapeHeight{ShapeDisc{-500, 0, 10}, HeightMode::set, 5, 100});
         },
         "The shape is outside the map"},
        {"smooth", [](MapDocument& doc) {
             // This rectangle is within the map but falls between the samples at 0 and 10. A shape
             // that holds no sample is refused with the same words as one off the map.
             return HeightEditor::shapeSmooth(doc, ShapeSmooth{ShapeRectangle{1, 1, 9, 9}, 1, 1});
         },
         "The shape is outside the map"},
        {"grid", [](MapDocument& doc) {
             return HeightEditor::gridHeights(doc, GridHeights{1000, 0, 10, 2, 2, {1, 2, 3, 4}});
         },
         "The grid is outside the map"},
        {"ramp", [](MapDocument& doc) {
             return HeightEditor::rampBetween(doc, RampTerrain{RampEnd{500, 0}, RampEnd{600, 0}, 40});
         },
         "The ramp is outside the map"},
        {"ramp mouse", [](MapDocument& doc) {
             return HeightEditor::ramp(doc, HeightToolState{}, PolygonPoint{10, 10}, PolygonPoint{10, 10});
         },
         "Drag from one end of the ramp to the other: the ends are at the same point"},
    };
    for (const Row& row : rows) {
        auto doc = flatMap();
        const MapTerrain before = doc->file.terrain;
        // A refusal reverses both flags: nothing carried out, error set. The terrain and the undo
        // list have to stay untouched.
        EXPECT_EQ(row.edit(*doc), (HeightOutcome{false, row.note, true})) << row.name;
        EXPECT_EQ(doc->file.terrain, before) << row.name;
        EXPECT_TRUE(doc->undoSteps.empty()) << row.name;
    }
    // A map without heights has no sample for any shape to hold, so even a disc at the origin is
    // refused.
    auto bare = flatMap();
    bare->file.terrain.heights.clear();
    EXPECT_EQ(HeightEditor::shapeHeight(*bare, ShapeHeight{ShapeDisc{0, 0, 10}, HeightMode::set, 5, 0}),
              (HeightOutcome{false, "The shape is outside the map", true}));
}

TEST(HeightEditor, RampMouseToolUsesTheGroundAndTheStateWidth) {
    auto doc = flatMap();
    for (int y = 0; y < 10; ++y) {
        // Written directly into the terrain, so this column adds no undo step. It gives the far
        // end of the ramp its height, because the mouse tool reads both ends from the ground.
        doc->file.terrain.heights[static_cast<std::size_t>(y * 12 + 8)] = 70;
    }
    HeightToolState state;
    state.rampWidth = 20;
    // From sample (2, 4) at 10 steps to (8, 4) at 70: 10 more steps per sample.
    const HeightOutcome outcome = HeightEditor::ramp(*doc, state, worldOf(2, 4), worldOf(8, 4));
    EXPECT_TRUE(outcome.changed);
    // Three samples along, the ramp is at 10 + 3 x 10 = 40. Samples 3 to 7 rise by 10 to 50 steps,
    // which is the 6.25 to 31.25 in the note, and the ends already have their heights.
    EXPECT_EQ(sample(*doc, 5, 4), 40);
    EXPECT_EQ(sample(*doc, 5, 5), 10) << "a band of 20 reaches less than 10 to each side";
    // rfind with position 0 matches only at the start, so this fixes the height part of the note
    // and leaves open what follows it.
    EXPECT_EQ(outcome.note.rfind("Ramp: 5 samples changed (+6.25 to +31.25 world units)", 0), 0u) << outcome.note;
}

TEST(HeightEditor, ABrokenGridRecordChangesNothing) {
    auto doc = flatMap();
    const MapTerrain before = doc->file.terrain;
    // The record promises 2 x 2 heights but holds three. A malformed record throws, unlike one
    // that is merely off the map, and it has to do so before the first height is written.
    EXPECT_THROW(HeightEditor::gridHeights(*doc, GridHeights{0, 0, 10, 2, 2, {1, 2, 3}}), TerrainError);
    EXPECT_EQ(doc->file.terrain, before);
    EXPECT_TRUE(doc->undoSteps.empty());
}

TEST(HeightEditor, SettingsBecomeSamplesAndSteps) {
    struct Row {
        const char* name;
        HeightCommand command;
        HeightToolState expected;
    };
    auto with = [](auto change) {
        HeightToolState state;
        change(state);
        return state;
    };
    // Lengths are divided by 10 and heights by 0.625, with halves rounded up, then limited. 15
    // becomes 1.5 and so 2; 515 becomes 52 and is held at 51; a strength of 13.4375 is 21.5 steps
    // and is held at 21. Smoothing values and the ramp width are kept as given. Rows with a round
    // brush set no shape because round is the default, and choosing a tool leaves these settings
    // alone.
    const Row rows[] = {
        {"tool", UseHeightTool{HeightTool::smooth}, HeightToolState{}},
        {"square 40 15", SetHeightBrush{BrushShape::square, 40, 15},
         with([](HeightToolState& s) { s.shape = BrushShape::square, s.width = 4, s.feather = 2; })},
        {"round 514 204", SetHeightBrush{BrushShape::round, 514, 204},
         with([](HeightToolState& s) { s.width = 51, s.feather = 20; })},
        {"round 515 5", SetHeightBrush{BrushShape::round, 515, 5},
         with([](HeightToolState& s) { s.width = 51, s.feather = 1; })},
        {"round 5 0", SetHeightBrush{BrushShape::round, 5, 0},
         with([](HeightToolState& s) { s.width = 1, s.feather = 0; })},
        {"strength 1.875", SetHeightStrength{1.875f}, with([](HeightToolState& s) { s.strength = 3; })},
        {"strength 0.3125", SetHeightStrength{0.3125f}, with([](HeightToolState& s) { s.strength = 1; })},
        {"strength 13.4375", SetHeightStrength{13.4375f}, with([](HeightToolState& s) { s.strength = 21; })},
        {"target 10", SetHeightTarget{10}, with([](HeightToolState& s) { s.target = 16; })},
        {"target 159.375", SetHeightTarget{159.375f}, with([](HeightToolState& s) { s.target = 255; })},
        {"target 0.3125 rounds up", SetHeightTarget{0.3125f}, with([](HeightToolState& s) { s.target = 1; })},
        {"smoothing", SetSmoothing{7, 4}, with([](HeightToolState& s) { s.smoothRate = 7, s.smoothRadius = 4; })},
        {"ramp width", SetRampWidth{12.5f}, with([](HeightToolState& s) { s.rampWidth = 12.5f; })},
    };
    for (const Row& row : rows) {
        HeightToolState state;
        EXPECT_TRUE(HeightEditor::configure(row.command, state)) << row.name;
        EXPECT_EQ(state, row.expected) << row.name;
        auto doc = flatMap();
        // run() has to treat a setting just as configure() does, with an empty note and no undo
        // step, so a fresh state goes through it for comparison.
        HeightToolState ran;
        EXPECT_EQ(HeightEditor::run(row.command, *doc, ran), (HeightOutcome{true, "", false})) << row.name;
        EXPECT_EQ(ran, row.expected) << row.name;
        EXPECT_TRUE(doc->undoSteps.empty()) << row.name;
    }
}

TEST(HeightEditor, EditRecordsAreNotSettings) {
    const HeightCommand edits[] = {
        ShapeHeight{ShapeDisc{0, 0, 10}, HeightMode::set, 5, 0},
        ShapeSmooth{ShapeDisc{0, 0, 10}, 1, 1},
        RampTerrain{RampEnd{0, 0}, RampEnd{30, 0}, 20},
        GridHeights{0, 0, 10, 2, 2, {1, 2, 3, 4}},
    };
    for (const HeightCommand& edit : edits) {
        HeightToolState state;
        // False tells the caller that the record is an edit and not a setting. The state must not
        // be half changed when that happens.
        EXPECT_FALSE(HeightEditor::configure(edit, state)) << edit.index();
        EXPECT_EQ(state, HeightToolState{}) << edit.index();
    }
}

TEST(HeightEditor, RunCarriesOutTheEdits) {
    auto doc = flatMap();
    HeightToolState state;
    const HeightOutcome outcome =
        HeightEditor::run(ShapeHeight{ShapeDisc{0, 0, 0.5f}, HeightMode::raise, 6.25f, 0}, *doc, state);
    EXPECT_EQ(outcome, (HeightOutcome{true, "Height: 1 sample changed (+6.25 world units)", false}));
    EXPECT_EQ(sample(*doc, 2, 2), 20);
    EXPECT_EQ(HeightEditor::run(GridHeights{900, 900, 10, 2, 2, {1, 2, 3, 4}}, *doc, state),
              (HeightOutcome{false, "The grid is outside the map", true}));
    // The two new cliff cells are those that touch both the raised sample at 20 and its neighbour
    // at 0, one on each side of the ramp's row. Elsewhere the difference is 10 steps, short of the
    // 16 that make a cliff.
    EXPECT_EQ(HeightEditor::run(RampTerrain{RampEnd{0, 0, 0.0f}, RampEnd{30, 0, 0.0f}, 20}, *doc, state).note,
              // x 10 and 20 come down to 0 beside the raised sample of 20 steps.
              "Ramp: 2 samples changed (-6.25 world units); passability by the engine's rule: 2 cells became "
              "impassable (cliff), 0 passable");
    EXPECT_EQ(HeightEditor::run(ShapeSmooth{ShapeDisc{0, 0, 0.5f}, 0, 1}, *doc, state).note,
              "Smooth: the ground did not change");
    // Only the raise and the ramp count: the refused grid and the smoothing that changed nothing
    // added no step.
    EXPECT_EQ(doc->undoSteps.size(), 2u);
    EXPECT_EQ(state, HeightToolState{});
}

TEST(HeightEditor, BrushSamplesAndHeightSteps) {
    EXPECT_EQ(HeightEditor::brushSamples(14.9, 1, 51), 1);
    EXPECT_EQ(HeightEditor::brushSamples(15, 1, 51), 2);
    EXPECT_EQ(HeightEditor::brushSamples(-100, 0, 20), 0);
    // The limit has to be applied before the conversion to an integer, since converting a double
    // that does not fit is undefined.
    EXPECT_EQ(HeightEditor::brushSamples(1e300, 0, 20), 20);
    EXPECT_EQ(HeightEditor::heightSteps(0.3125, 0, 255), 1);
    // The height is first rounded to sixteenths: 0.3 becomes 5/16 = 0.3125, exactly half a step,
    // and rounds up to 1. 0.28 becomes 4/16 = 0.25, or 0.4 of a step, and rounds to 0. Dividing
    // 0.3 by 0.625 directly would give 0.48 and so 0.
    EXPECT_EQ(HeightEditor::heightSteps(0.3, 0, 255), 1);  // 5 sixteenths
    EXPECT_EQ(HeightEditor::heightSteps(0.28, 0, 255), 0);
    EXPECT_EQ(HeightEditor::heightSteps(-5, 0, 255), 0);
    EXPECT_EQ(HeightEditor::heightSteps(1000, 0, 255), 255);
}

}  // namespace
}  // namespace qor_editor
