/*
 * Checks the two start position commands, one that moves or places a single numbered start and one
 * that sets how many there are. StartPositionEditor::run takes either command with a document and
 * answers with an outcome holding a changed flag, a note, an error flag and the waypoint
 * concerned. The tests put starts on an empty square map, clear the undo list, run a command, and
 * compare the outcome, the positions and the undo steps. The count runs from 1 to the first
 * missing number, and much of what is checked follows from that.
 */
#include "core/document/start_position_editor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/document/map_document.h"
#include "document_test_support.h"

namespace qor_editor {

// GoogleTest finds this through the namespace of the outcome's type, so it has to stay outside the
// unnamed namespace below. Without it a failed comparison may print raw bytes in place of the
// fields.
void PrintTo(const StartPositionOutcome& outcome, std::ostream* out) {
    *out << "{" << outcome.changed << ", \"" << outcome.note << "\", " << outcome.error << ", " << outcome.waypoint
         << "}";
}

namespace {

using document_test::stateOf;

// 100 x 100 cells inside a border of 2: the playable area is 0 ... 1000.
std::unique_ptr<MapDocument> squareMap() {
    qor_test::MapSpec spec;
    spec.terrain = qor_test::makeTerrain(104, 104, 2);
    return document_test::openDocument(spec);
}

// Places start waypoints as the file would hold them, outside any step a test looks at.
void placeStarts(MapDocument& doc, const std::vector<std::array<float, 3>>& starts) {
    // The number shares a float array with the coordinates, so it is cast back for the name. An
    // ASSERT leaves this helper alone, not the calling test.
    for (const auto& [n, x, y] : starts) {
        ASSERT_NE(doc.placeNamedWaypoint(x, y, waypointName(static_cast<int32_t>(n))), 0);
    }
    // With the list emptied, a test can expect exactly its own steps, and undo can't go back past
    // the placed starts.
    doc.undoSteps.clear();
}

std::array<float, 2> at(const MapDocument& doc, int32_t n) {
    const MapDocument::Object* record = doc.find(doc.startWaypoint(n));
    if (record == nullptr) {
        // ASSERT macros can't be used in a function that returns a value. The result (-1, -1) is
        // off the playable area, so it matches no expected position either.
        ADD_FAILURE() << "no start position " << n;
        return {-1, -1};
    }
    return {record->object.x, record->object.y};
}

using Point = std::array<float, 2>;

TEST(StartPositionEditor, PlayableAreaIsTheFirstBoundaryOrTheGridInsideTheBorder) {
    auto doc = squareMap();
    EXPECT_EQ(StartPositionEditor::playable(*doc), (std::array<float, 4>{0, 0, 1000, 1000}));
    // Boundaries are in cells of 10 units, so {60, 40} gives 600 by 400. The second one is larger
    // and must be ignored.
    doc->file.terrain.boundaries = {{60, 40}, {100, 100}};
    EXPECT_EQ(StartPositionEditor::playable(*doc), (std::array<float, 4>{0, 0, 600, 400}));
    doc->file.terrain.boundaries.clear();
    // Without a boundary the grid decides: 104 samples less a border of 2 on both sides are 100
    // samples, which span 99 cells or 990 units.
    EXPECT_EQ(StartPositionEditor::playable(*doc), (std::array<float, 4>{0, 0, 990, 990}));
}

TEST(StartPositionEditor, MovingAndPlacingAreOneUndoStepEach) {
    auto doc = squareMap();
    placeStarts(*doc, {{1, 100, 100}, {2, 900, 900}});
    const int64_t first = doc->startWaypoint(1);
    document_test::expectOneStepRoundTrip(*doc, "move 1", [&] {
        // 1234.5 / 2 is 617.25, exact in a float, so both the note and the stored position can be
        // compared exactly. Moving keeps the waypoint, hence the same id in the outcome.
        const auto outcome = StartPositionEditor::run(SetStartPosition{1, 1234.5f / 2, 150}, *doc);
        EXPECT_EQ(outcome,
                  (StartPositionOutcome{true, "Start position 1 (Player_1_Start) moved to 617.25, 150", false, first}));
    });
    EXPECT_EQ(at(*doc, 1), (Point{617.25f, 150}));
    document_test::expectOneStepRoundTrip(*doc, "place 3", [&] {
        // A corner of the playable area, which counts as inside. The new id isn't known
        // beforehand, so it is read from the document after the run.
        const auto outcome = StartPositionEditor::run(SetStartPosition{3, 1000, 0}, *doc);
        EXPECT_TRUE(outcome.changed);
        EXPECT_FALSE(outcome.error);
        EXPECT_EQ(outcome.note, "Start position 3 (Player_3_Start) placed at 1000, 0");
        EXPECT_EQ(outcome.waypoint, doc->startWaypoint(3));
        EXPECT_NE(outcome.waypoint, 0);
    });
    EXPECT_EQ(doc->startPositions(), 3);
}

TEST(StartPositionEditor, RefusalsLeaveTheDocumentAsItWas) {
    auto doc = squareMap();
    placeStarts(*doc, {{1, 100, 100}, {2, 900, 900}});
    const std::string area = "A start position goes inside the playable area (x 0 to 1000, y 0 to 1000)";
    const std::string gap =
        "The game counts start positions from 1 up to the first one missing: this map has 2, so the next one is 3";
    struct Row {
        const char* what;
        SetStartPosition command;
        std::string note;
    };
    // Each row breaks one rule. Floats near 1000 are about 0.00006 apart, so 1000.001 really is
    // past the edge. Comparisons with NaN are false, so a check that merely looks for values below
    // or above the limits would let it through. Numbers 4 and 8 are at a valid spot, but with two
    // starts just 3 may be placed next.
    const std::vector<Row> rows = {
        {"past x1", {1, 1000.001f, 5}, area},
        {"past y1", {1, 5, 1000.001f}, area},
        {"below x0", {1, -0.001f, 5}, area},
        {"below y0", {3, 5, -1}, area},
        {"not a number", {1, std::numeric_limits<float>::quiet_NaN(), 5}, area},
        {"gap", {4, 10, 10}, gap},
        {"eight when two", {8, 10, 10}, gap},
    };
    const std::string before = stateOf(*doc);
    for (const Row& row : rows) {
        const auto outcome = StartPositionEditor::run(row.command, *doc);
        EXPECT_EQ(outcome, (StartPositionOutcome{false, row.note, true, 0})) << row.what;
        EXPECT_TRUE(stateOf(*doc) == before) << row.what;
        EXPECT_TRUE(doc->undoSteps.empty()) << row.what;
    }
    // The edges themselves are inside.
    EXPECT_TRUE(StartPositionEditor::run(SetStartPosition{2, 1000, 1000}, *doc).changed);
    EXPECT_TRUE(StartPositionEditor::run(SetStartPosition{2, 0, 0}, *doc).changed);
}

TEST(StartPositionEditor, NotesPrintSixSignificantDigits) {
    qor_test::MapSpec spec;
    spec.terrain = qor_test::makeTerrain(12, 10, 2);
    spec.terrain.boundaries = {{400000, 400000}};
    auto doc = document_test::openDocument(spec);
    // Boundary cells times 10 make an area of 4000000. Six digits can't hold 2000000, so it prints
    // as 2e+06, while 1234.5 fits as it is.
    const auto outcome = StartPositionEditor::run(SetStartPosition{1, 2000000, 1234.5f}, *doc);
    EXPECT_EQ(outcome.note, "Start position 1 (Player_1_Start) placed at 2e+06, 1234.5");
    // A float holds 4000001 exactly, so this is one unit past the edge although the note prints
    // the limit as 4e+06. Start 1 exists by now, so it is the area and not a gap that refuses
    // number 2.
    const auto refused = StartPositionEditor::run(SetStartPosition{2, 4000001, 0}, *doc);
    EXPECT_EQ(refused.note, "A start position goes inside the playable area (x 0 to 4e+06, y 0 to 4e+06)");
}

TEST(StartPositionEditor, CountAlreadyThereChangesNothing) {
    auto doc = squareMap();
    placeStarts(*doc, {{1, 100, 100}, {2, 900, 900}});
    const std::string before = stateOf(*doc);
    // Asking for the present count is no error, but it changes nothing and names no waypoint.
    EXPECT_EQ(StartPositionEditor::run(SetStartPositionCount{2}, *doc),
              (StartPositionOutcome{false, "The map has 2 start positions already", false, 0}));
    EXPECT_TRUE(stateOf(*doc) == before);
    EXPECT_TRUE(doc->undoSteps.empty());
}

TEST(StartPositionEditor, RaisingTheCountKeepsTheOldOnesAndRingsTheNew) {
    auto doc = squareMap();
    placeStarts(*doc, {{1, 100, 100}, {2, 900, 900}});
    document_test::expectOneStepRoundTrip(*doc, "2 to 4", [&] {
        const auto outcome = StartPositionEditor::run(SetStartPositionCount{4}, *doc);
        // Two starts are placed in one step, and the outcome names the last of them.
        EXPECT_EQ(outcome,
                  (StartPositionOutcome{true, "The map has 4 start positions now (it had 2)", false,
                                        doc->startWaypoint(4)}));
    });
    EXPECT_EQ(at(*doc, 1), (Point{100, 100}));
    EXPECT_EQ(at(*doc, 2), (Point{900, 900}));
    // The new starts lie on a circle of radius 350 around the middle (500, 500). At 45 degrees the
    // offset is 350 * 0.7071 = 247.49, so the coordinates round to 747 and 253.
    EXPECT_EQ(at(*doc, 3), (Point{747, 747}));
    EXPECT_EQ(at(*doc, 4), (Point{747, 253}));
    EXPECT_EQ(doc->startPositions(), 4);
}

TEST(StartPositionEditor, LoweringTheCountRemovesEveryHigherStart) {
    auto doc = squareMap();
    // Two waypoints of one name, and one past a gap.
    placeStarts(*doc, {{1, 100, 100}, {2, 900, 900}, {3, 500, 500}, {3, 510, 510}, {5, 50, 50}});
    document_test::expectOneStepRoundTrip(*doc, "to 0", [&] {
        // The count before is 3: the second waypoint named 3 adds nothing, and 5 lies behind the
        // missing 4. All five waypoints must go all the same.
        const auto outcome = StartPositionEditor::run(SetStartPositionCount{0}, *doc);
        EXPECT_EQ(outcome,
                  (StartPositionOutcome{true,
                                        "The map has 0 start positions now (it had 3); with fewer than two it is "
                                        "not in the game's skirmish and multiplayer lists",
                                        false, 0}));
    });
    // A zero for 3 shows that both waypoints of that name are gone, since one left over would be
    // found.
    for (int32_t n = 1; n <= 8; ++n) {
        EXPECT_EQ(doc->startWaypoint(n), 0) << n;
    }
    ASSERT_TRUE(doc->undo());
    document_test::expectOneStepRoundTrip(*doc, "to 1", [&] {
        const auto outcome = StartPositionEditor::run(SetStartPositionCount{1}, *doc);
        EXPECT_EQ(outcome.note,
                  "The map has 1 start position now (it had 3); with fewer than two it is not in the game's "
                  "skirmish and multiplayer lists");
        EXPECT_EQ(outcome.waypoint, 0) << "nothing placed";
    });
    EXPECT_EQ(at(*doc, 1), (Point{100, 100}));
    EXPECT_EQ(doc->startWaypoint(2), 0);
    EXPECT_EQ(doc->startWaypoint(3), 0);
    EXPECT_EQ(doc->startWaypoint(5), 0);
}

TEST(StartPositionEditor, AGapEndsTheCount) {
    auto doc = squareMap();
    placeStarts(*doc, {{1, 100, 100}, {3, 800, 800}});
    ASSERT_EQ(doc->startPositions(), 1);
    const int64_t third = doc->startWaypoint(3);
    const std::string initial = stateOf(*doc);

    // Start 3 can be moved although the count is 1, because the gap rule holds for placing a start
    // and not for one that exists.
    const auto moved = StartPositionEditor::run(SetStartPosition{3, 700, 600}, *doc);
    EXPECT_EQ(moved, (StartPositionOutcome{true, "Start position 3 (Player_3_Start) moved to 700, 600", false, third}));
    ASSERT_TRUE(doc->undo());

    const auto placed = StartPositionEditor::run(SetStartPosition{2, 300, 300}, *doc);
    EXPECT_EQ(placed.note, "Start position 2 (Player_2_Start) placed at 300, 300");
    // Filling the gap takes the count from 1 to 3 at once, as start 3 was there already.
    EXPECT_EQ(doc->startPositions(), 3);
    ASSERT_TRUE(doc->undo());
    EXPECT_TRUE(stateOf(*doc) == initial);

    // Setting the count to 2 has to place start 2 and also remove start 3, or the count would come
    // out as 3. Both belong to one step. The new start gets the same spot as the third of four in
    // the ring test.
    const auto counted = StartPositionEditor::run(SetStartPositionCount{2}, *doc);
    EXPECT_EQ(counted, (StartPositionOutcome{true, "The map has 2 start positions now (it had 1)", false,
                                             doc->startWaypoint(2)}));
    EXPECT_EQ(at(*doc, 1), (Point{100, 100}));
    EXPECT_EQ(at(*doc, 2), (Point{747, 747}));
    EXPECT_EQ(doc->startWaypoint(3), 0);
    EXPECT_EQ(doc->undoSteps.size(), 1u);
    ASSERT_TRUE(doc->undo());
    EXPECT_TRUE(stateOf(*doc) == initial);
}

}  // namespace
}  // namespace qor_editor
