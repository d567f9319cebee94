/*
 * Checks how presses on the map become edits of polygon triggers, using a small map of nested
 * squares. A press goes through grab, which records the press and the hit point in a
 * PolygonTriggerState and answers with the kind of grab; release takes that kind and a drag offset
 * and makes the change through PolygonTriggerEditor. The same state carries the selection and the
 * draft points, so the tests set it up before a call and read it afterwards. Undo works on the
 * document alone, which is why prune has to follow it.
 */
#include "core/document/polygon_trigger_mouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document/map_document.h"
#include "core/document/polygon_trigger_editor.h"
#include "document_test_support.h"

namespace qor_editor {
namespace {

using document_test::openDocument;
using document_test::stateOf;

// A square (0,0)-(100,100) with id 1, a small square inside it with id 2,
// and a water area with id 3 over the small one, on a map from -20 to 310
// each way.
qor_test::MapSpec squaresSpec() {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // With 10 units to a cell and a border of 2, the 34 samples run from -2 * 10 = -20 to (34 - 1
    // - 2) * 10 = 310. The draft and prune tests put points at up to 300, so a smaller grid would
    // leave them off the map.
    spec.terrain = qor_test::makeTerrain(34, 34, 2);
    spec.polygons = {
        {"Big", "", 1, false, false, 0, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}},
        {"Small", "", 2, false, false, 0, {{40, 40, 0}, {60, 40, 0}, {60, 60, 0}, {40, 60, 0}}},
        {"Pond", "", 3, true, false, 0, {{30, 30, 5}, {70, 30, 5}, {70, 70, 5}, {30, 70, 5}}},
        {"Line", "", 4, false, false, 0, {{0, 0, 0}, {10, 10, 0}}},
    };
    return spec;
}

// GoogleTest builds a new fixture for each TEST_F, so document, editor and state start fresh and
// no test sees another's edits.
struct PolygonTriggerMouseTest : ::testing::Test {
    std::unique_ptr<MapDocument> doc = openDocument(squaresSpec());
    PolygonTriggerEditor editor;
    PolygonTriggerState state;
};

TEST_F(PolygonTriggerMouseTest, GrabTakesAPointThenAnEdgeThenTheInside) {
    struct Row {
        const char* name;
        PolygonPoint press;
        float radius;
        PolygonTriggerGrab grab;
        int32_t point;  // the state's point after the grab
    };
    // Points are tried before edges, and edges before the inside. At (50, 50) with radius 50 the
    // corners are 70.7 away and out of reach, while the four edges are exactly 50 away: the limit
    // is inclusive and the last edge wins. A new point on the edge that starts at point i takes
    // index i + 1, so the closing edge from point 3 gives 4, the end of the list.
    const Row rows[] = {
        {"nearest point", {97, 2}, 10, PolygonTriggerGrab::point, 1},
        {"two points equally near: the later", {50, 0}, 50, PolygonTriggerGrab::point, 1},
        {"an edge: the index the new point takes", {50, 3}, 10, PolygonTriggerGrab::insert, 1},
        {"the closing edge appends", {2, 50}, 10, PolygonTriggerGrab::insert, 4},
        {"two edges equally near: the later", {50, 50}, 50, PolygonTriggerGrab::insert, 4},
        {"inside, away from the outline", {50, 50}, 10, PolygonTriggerGrab::move, -1},
        {"outside", {150, 50}, 10, PolygonTriggerGrab::none, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Grab writes to the state, so each row sets it again. The square has points 0 to 3, so a
        // 7 still there after a miss shows that grab left the index alone.
        state.selected = 1;
        state.point = 7;
        EXPECT_EQ(PolygonTriggerMouse::grab(*doc, state, row.press, row.radius), row.grab);
        EXPECT_EQ(state.point, row.point);
        EXPECT_EQ(state.press, row.press) << "the press is kept for the release";
    }
}

TEST_F(PolygonTriggerMouseTest, OnlyTheSelectedPolygonTriggerWithPointsCanBeGrabbed) {
    // No selection at all, and an id that no polygon trigger on the map has. The press at (50, 50)
    // lies inside three areas, so it is the selection that makes the grab fail.
    const std::optional<int32_t> selections[] = {std::nullopt, 99};
    for (const std::optional<int32_t>& selected : selections) {
        state.selected = selected;
        state.press = PolygonPoint{1, 2};
        EXPECT_EQ(PolygonTriggerMouse::grab(*doc, state, PolygonPoint{50, 50}, 10), PolygonTriggerGrab::none);
        EXPECT_EQ(state.press, (PolygonPoint{1, 2})) << "the state is not touched";
    }
}

TEST_F(PolygonTriggerMouseTest, ReleaseMakesTheChangeOfTheGrab) {
    state.selected = 1;
    const std::string before = stateOf(*doc);

    // A grab of the whole square without a drag is no change and no note.
    ASSERT_EQ(PolygonTriggerMouse::grab(*doc, state, PolygonPoint{50, 50}, 10), PolygonTriggerGrab::move);
    // The last argument is how far the drag went, not where it ended, and is zero here. The
    // outcome's first flag is true even so; the empty undo list is what shows that no step was
    // made.
    PolygonTriggerOutcome outcome =
        PolygonTriggerMouse::release(editor, *doc, state, PolygonTriggerGrab::move, PolygonPoint{});
    EXPECT_EQ(outcome, (PolygonTriggerOutcome{true, "", false}));
    EXPECT_EQ(stateOf(*doc), before);
    EXPECT_TRUE(doc->undoSteps.empty());

    // A click on an edge adds a point where the press was.
    ASSERT_EQ(PolygonTriggerMouse::grab(*doc, state, PolygonPoint{100, 30}, 10), PolygonTriggerGrab::insert);
    outcome = PolygonTriggerMouse::release(editor, *doc, state, PolygonTriggerGrab::insert, PolygonPoint{});
    EXPECT_TRUE(outcome.changed);
    ASSERT_EQ(doc->findPolygon(1)->points.size(), 5u);
    // The press is on the edge from point 1 to point 2, so the new point gets index 2. The height
    // is compared with itself, which leaves z open.
    EXPECT_EQ(doc->findPolygon(1)->points[2], (MapPolygonPoint{100, 30, doc->findPolygon(1)->points[2].z}));

    // A point dragged moves from where it is stored.
    ASSERT_EQ(PolygonTriggerMouse::grab(*doc, state, PolygonPoint{1, 99}, 10), PolygonTriggerGrab::point);
    outcome =
        PolygonTriggerMouse::release(editor, *doc, state, PolygonTriggerGrab::point, PolygonPoint{-10, 5});
    EXPECT_TRUE(outcome.changed);
    // The insert pushed the corner (0, 100) from index 3 to 4. The offset (-10, 5) is added to the
    // stored corner and gives (-10, 105); added to the press at (1, 99) it would give (-9, 104).
    EXPECT_EQ(doc->findPolygon(1)->points[4].x, -10);
    EXPECT_EQ(doc->findPolygon(1)->points[4].y, 105);

    // A point index the map no longer has is not used.
    state.point = 40;
    const std::size_t steps = doc->undoSteps.size();
    EXPECT_EQ(
        PolygonTriggerMouse::release(editor, *doc, state, PolygonTriggerGrab::point, PolygonPoint{1, 1}),
        PolygonTriggerOutcome{});
    EXPECT_EQ(doc->undoSteps.size(), steps);

    // Nothing selected, or the selection gone: nothing happens.
    state.selected = 99;
    EXPECT_EQ(PolygonTriggerMouse::release(editor, *doc, state, PolygonTriggerGrab::move, PolygonPoint{5, 5}),
              PolygonTriggerOutcome{});
    EXPECT_EQ(doc->undoSteps.size(), steps);
}

TEST_F(PolygonTriggerMouseTest, DraftPointsAreAddedRefusedAndClosed) {
    EXPECT_EQ(PolygonTriggerMouse::addDraftPoint(editor, *doc, state, PolygonPoint{200, 200}, 10).note,
              "Point 1: right-click the next one");
    // This press is about 0.7 from the last draft point, well within the radius of 10. It is
    // refused with an error, and the draft keeps its one point.
    const PolygonTriggerOutcome near =
        PolygonTriggerMouse::addDraftPoint(editor, *doc, state, PolygonPoint{200.5f, 200.5f}, 10);
    EXPECT_EQ(near,
              (PolygonTriggerOutcome{false, "That is the last point: right-click somewhere else", true}));
    EXPECT_EQ(state.draft.size(), 1u);
    PolygonTriggerMouse::addDraftPoint(editor, *doc, state, PolygonPoint{300, 200}, 10);
    // With two points the first point is no close yet: it is a new point.
    EXPECT_EQ(PolygonTriggerMouse::addDraftPoint(editor, *doc, state, PolygonPoint{300, 300}, 10).note,
              "Point 3: right-click the next one, or the first point (or Close) to make the polygon trigger");
    EXPECT_EQ(state.draft[1], (PolygonPoint{300, 200})) << "kept unrounded";

    const std::size_t polygons = doc->file.polygons.size();
    // (205, 195) is about 7.1 from the first draft point, within the radius, so with three points
    // drawn it closes the shape. The press itself is not added: the polygon trigger has 3 points,
    // not 4.
    const PolygonTriggerOutcome closed =
        PolygonTriggerMouse::addDraftPoint(editor, *doc, state, PolygonPoint{205, 195}, 10);
    EXPECT_TRUE(closed.changed) << closed.note;
    EXPECT_TRUE(state.draft.empty());
    ASSERT_EQ(doc->file.polygons.size(), polygons + 1);
    EXPECT_EQ(doc->file.polygons.back().points.size(), 3u);
}

TEST_F(PolygonTriggerMouseTest, DeleteSelectedTakesThePointOrTheWholePolygonTrigger) {
    EXPECT_EQ(PolygonTriggerMouse::deleteSelected(editor, *doc, state), PolygonTriggerOutcome{});

    state.selected = 1;
    state.point = 2;
    EXPECT_TRUE(PolygonTriggerMouse::deleteSelected(editor, *doc, state).changed);
    EXPECT_EQ(doc->findPolygon(1)->points.size(), 3u);
    EXPECT_EQ(state.point, -1);

    // Points 0 to 2 are left, so 3 is stale. It has to end in an error and not fall through to
    // removing the whole polygon trigger, which is what -1 asks for.
    state.point = 3;  // past the end now
    const PolygonTriggerOutcome stale = PolygonTriggerMouse::deleteSelected(editor, *doc, state);
    EXPECT_TRUE(stale.error);
    EXPECT_EQ(stale.note, "Polygon trigger 'Big' has no point 3");

    state.point = -1;
    EXPECT_TRUE(PolygonTriggerMouse::deleteSelected(editor, *doc, state).changed);
    EXPECT_EQ(doc->findPolygon(1), nullptr);
    EXPECT_FALSE(state.selected.has_value());
}

TEST_F(PolygonTriggerMouseTest, AClickFindsTheSmallestPolygonTriggerAroundIt) {
    struct Row {
        const char* name;
        PolygonPoint point;
        bool waterOnly;
        std::optional<int32_t> found;
    };
    // The areas are 10000 for the big square, 1600 for the pond and 400 for the small square, and
    // the smallest one around the click wins. The line would win at (5, 5.5) if its two points
    // counted as an area, so the answer there must be 1 and not 4.
    const Row rows[] = {
        {"inside all three", {50, 50}, false, 2},
        {"only water areas", {50, 50}, true, 3},
        {"inside the big one and the pond", {35, 35}, false, 3},
        {"inside the big one only", {10, 80}, false, 1},
        {"a line has no inside", {5, 5.5f}, false, 1},
        {"outside", {150, 50}, false, std::nullopt},
        {"outside the water", {10, 80}, true, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PolygonTriggerMouse::polygonAt(*doc, row.point, row.waterOnly), row.found) << row.name;
    }
}

TEST_F(PolygonTriggerMouseTest, PruneDropsWhatTheMapNoLongerHas) {
    const PolygonTriggerOutcome created =
        editor.create(*doc, state, "New", {{200, 200}, {300, 200}, {300, 300}}, std::nullopt);
    ASSERT_TRUE(created.changed);
    ASSERT_TRUE(state.selected.has_value());
    state.point = 2;
    PolygonTriggerMouse::prune(*doc, state);
    EXPECT_EQ(state.point, 2) << "a valid selection stays";
    state.point = 3;
    PolygonTriggerMouse::prune(*doc, state);
    EXPECT_TRUE(state.selected.has_value());
    EXPECT_EQ(state.point, -1) << "a point past the end is dropped";

    // Undoing the creation leaves the state with the id of a polygon trigger that is gone, until
    // prune compares the state with the document again.
    ASSERT_TRUE(doc->undo());
    PolygonTriggerMouse::prune(*doc, state);
    EXPECT_FALSE(state.selected.has_value()) << "the undone polygon trigger is gone";
}

}  // namespace
}  // namespace qor_editor
