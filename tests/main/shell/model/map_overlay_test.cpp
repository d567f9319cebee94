/*
 * Checks what the model offers for drawing over the map: selection, drafts, brush, ramp and cell
 * outline. A test sets the editing state and the pointer's ground point, then reads mapOverlay(),
 * which reflects the values set last. The tool decides which parts are filled in; brush and cells
 * also need a ground point, the ramp does not. Pointer moves change the overlay without a signal.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "main/shell/editor_model.h"
#include "signal_counter.h"

namespace {

using qor_app::CellOutline;
using qor_app::EditorModel;
using qor_app::Vec2;

// Replaces the whole editing state, so anything but tool, width and shape falls back to its
// default. The ground point is kept apart from it and survives the call.
void setTool(EditorModel& model, const std::string& tool, double width = 30,
             const std::string& shape = "round") {
    qor_app::MapEditorState state;
    state.tool = tool;
    state.heights.brushWidth = width;
    state.heights.brushShape = shape;
    model.setMapEditor(state);
}

TEST(MapOverlay, TheObjectToolCopiesTheEditingStateAndDrawsNoBrush) {
    EditorModel model;
    // No tool is set, so the default one applies; it draws no brush although the pointer is on the
    // ground.
    qor_app::MapEditorState state;
    state.roadStart = Vec2{1, 2};
    state.pending = Vec2{3, 4};
    state.passabilityVisible = true;
    model.setMapEditor(state);
    model.setMapSelection({9, 4});
    qor_app::PolygonTriggerEditorState polygons;
    polygons.draft = {{1, 1}, {2, 2}};
    model.setPolygonTriggerEditor(polygons);
    model.setCursorGround(Vec2{50, 50});

    qor_app::MapOverlay overlay = model.mapOverlay();
    // The selection keeps the order it was given in; it is not sorted.
    EXPECT_EQ(overlay.selection, (std::vector<std::int64_t>{9, 4}));
    EXPECT_EQ(overlay.roadStart, std::optional<Vec2>(Vec2{1, 2}));
    EXPECT_EQ(overlay.pending, std::optional<Vec2>(Vec2{3, 4}));
    EXPECT_EQ(overlay.polygons, polygons);
    EXPECT_TRUE(overlay.passability);
    EXPECT_FALSE(overlay.brush.has_value());
    EXPECT_FALSE(overlay.ramp.has_value());
    EXPECT_EQ(overlay.rampWidth, 0.0f);
    EXPECT_FALSE(overlay.cells.has_value());
}

TEST(MapOverlay, HeightToolsDrawTheBrushUnderThePointer) {
    EditorModel model;
    setTool(model, "raise");
    model.setCursorGround(Vec2{105, 42});
    auto brush = model.mapOverlay().brush;
    ASSERT_TRUE(brush.has_value());
    // The width is a diameter: 30 gives a radius of 15. The centre is the exact ground point, not
    // snapped to a cell.
    EXPECT_EQ(*brush,
              (qor_app::BrushFeedback{.center = {105, 42}, .radius = 15, .feather = 30, .square = false}));

    // No new ground point is needed, since the one set above still counts.
    setTool(model, "lower", 30, "square");
    ASSERT_TRUE(model.mapOverlay().brush.has_value());
    EXPECT_TRUE(model.mapOverlay().brush->square);

    model.setCursorGround(std::nullopt);
    EXPECT_FALSE(model.mapOverlay().brush.has_value()) << "no pointer on the ground, no brush";
}

TEST(MapOverlay, TheRampToolShowsItsRampWithOrWithoutAPointer) {
    EditorModel model;
    qor_app::MapEditorState state;
    state.tool = "ramp";
    state.heights.ramp = std::vector<Vec2>{{0, 0}, {40, 10}};
    model.setMapEditor(state);
    model.setCursorGround(Vec2{5, 5});
    auto overlay = model.mapOverlay();
    EXPECT_FALSE(overlay.brush.has_value());
    EXPECT_EQ(overlay.ramp, state.heights.ramp);
    EXPECT_EQ(overlay.rampWidth, 40.0f);
    // The ramp comes from its stored points, so losing the pointer takes nothing away.
    model.setCursorGround(std::nullopt);
    overlay = model.mapOverlay();
    EXPECT_EQ(overlay.ramp, state.heights.ramp);
    EXPECT_EQ(overlay.rampWidth, 40.0f);
}

struct CellCase {
    const char* tool;
    double width;
    const char* shape;
    std::optional<CellOutline> cells;  // at the point (12, 27)
};

TEST(MapOverlay, TextureToolsOutlineTheCellsTheyWouldTouch) {
    // The width divided by 10 and rounded gives the cells per side. An odd count centres on the
    // cell under the point: 3 cells around cell (1, 2) span 0 to 30 and 10 to 40. An even count
    // centres on the nearest grid corner: 44 gives 4 cells around (10, 30), so -10 to 30 and 10 to
    // 50. Tools that touch one cell ignore the width, and a width that is not finite gives no
    // outline.
    const CellCase cases[] = {
        // 30 / 10 = 3 cells; round asked but 3 or fewer are drawn square.
        {"paint", 30, "round", CellOutline{{0, 10}, {30, 40}, false}},
        {"paint", 50, "square", CellOutline{{-10, 0}, {40, 50}, false}},
        {"paint", 45, "round", CellOutline{{-10, 0}, {40, 50}, true}},  // 4.5 rounds away from zero
        {"paint", 44, "round", CellOutline{{-10, 10}, {30, 50}, true}},
        {"paint", 4, "round", CellOutline{{10, 20}, {20, 30}, false}},  // 0 cells count as 1
        {"passability", 50, "round", CellOutline{{-10, 0}, {40, 50}, true}},
        {"fill", 50, "round", CellOutline{{10, 20}, {20, 30}, false}},
        {"eyedropper", 200, "square", CellOutline{{10, 20}, {20, 30}, false}},
        {"blend", 80, "round", CellOutline{{10, 20}, {20, 30}, false}},
        {"cliff_texture", 10, "round", CellOutline{{10, 20}, {20, 30}, false}},
        {"smooth", 50, "round", std::nullopt},
        {"paint", std::numeric_limits<double>::infinity(), "round", std::nullopt},
        {"paint", std::numeric_limits<double>::quiet_NaN(), "round", std::nullopt},
    };
    for (const auto& c : cases) {
        EditorModel model;
        setTool(model, c.tool, c.width, c.shape);
        model.setCursorGround(Vec2{12, 27});
        EXPECT_EQ(model.mapOverlay().cells, c.cells) << c.tool << " width " << c.width << " " << c.shape;
        model.setCursorGround(std::nullopt);
        EXPECT_FALSE(model.mapOverlay().cells.has_value()) << c.tool << ": no pointer, no cells";
    }
}

TEST(MapOverlay, PointerMovesChangeTheOverlayButNotifyNothing) {
    EditorModel model;
    setTool(model, "raise");
    // Attached after setTool, so the signals of the setup are not counted.
    shell_test::SignalCounter counter(&model);
    model.setCursorGround(Vec2{1, 1});
    auto first = model.mapOverlay();
    model.setCursorGround(Vec2{2, 2});
    EXPECT_NE(model.mapOverlay(), first);
    EXPECT_EQ(counter.total(), 0);
    // Shows that the counter does hear signals, which gives the zero above its meaning.
    model.setMapSelection({1});
    EXPECT_EQ(counter.count("mapSelectionChanged"), 1);
}

}  // namespace
