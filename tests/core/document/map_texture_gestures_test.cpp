/*
 * Drives a MapEditor through press, drag, release and right-click commands on a small flat map and
 * checks what the texture tools, and one water fill, do to the document. The fixture owns both the
 * editor and the document and opens one on the other before a test body runs; a test then picks a
 * tool and its settings and sends gestures through editor.run. Results are read from the editor's
 * state (gesture, note, selection) and from the document (texture per cell, undo steps, step
 * depth). Comparing stateOf strings shows whether an edit or an undo changed the document.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/document/map_document.h"
#include "core/document/map_editor.h"
#include "core/mapfile/cliff_rule.h"
#include "document_test_support.h"

namespace qor_editor {
namespace {

using namespace qor_editor::commands;
using document_test::stateOf;

constexpr int32_t kWidth = 20;
constexpr int32_t kHeight = 16;
constexpr int32_t kBorder = 2;

// A flat 20 x 16 map (border 2) whose every cell shows "A"; the map also
// has "B".
std::unique_ptr<MapDocument> plainMap() {
    MapTerrain t = qor_test::makeTerrain(kWidth, kHeight, kBorder);
    std::fill(t.heights.begin(), t.heights.end(), uint8_t{40});
    CliffRule::initCliffFlagsFromHeights(t);
    // A holds tiles 0 to 3 and B tiles 4 to 7, hence the tile count of 8. The ranges must not
    // overlap, or a cell's tile would belong to two classes.
    t.textureClasses = {MapTextureClass{0, 4, 2, 0, "A"}, MapTextureClass{4, 4, 2, 0, "B"}};
    t.bitmapTileCount = 8;
    t.edgeTileCount = 0;
    t.edgeClasses.clear();
    // The blend and cliff lists are emptied, so the per-cell indexes into them are zeroed below; a
    // leftover index would point at an entry that is gone.
    t.blendTiles.clear();
    t.cliffInfos.clear();
    t.repairs.clear();
    std::fill(t.blendTileIndexes.begin(), t.blendTileIndexes.end(), int16_t{0});
    std::fill(t.extraBlendIndexes.begin(), t.extraBlendIndexes.end(), int16_t{0});
    std::fill(t.cliffInfoIndexes.begin(), t.cliffInfoIndexes.end(), int16_t{0});
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // A 2 x 2 block of cells shares one tile, and the low two bits pick the cell's quarter
            // of it. Cell (3, 2) gives (1 + 2 * 1) * 4 + 0 + 1 = 13: tile 3, quarter 1. The
            // largest value is 15, still tile 3, so no cell leaves A's range.
            t.tileIndexes.at(static_cast<std::size_t>(y * kWidth + x)) =
                static_cast<int16_t>(((x / 2) % 2 + 2 * ((y / 2) % 2)) * 4 + (y & 1) * 2 + (x & 1));
        }
    }
    qor_test::MapSpec spec;
    spec.terrain = t;
    return document_test::openDocument(spec);
}

TexturePalette palette() {
    TexturePalette p;
    // D is in the palette but not among the map's own classes.
    p.classes = {{"A", 4, 2, false}, {"B", 4, 2, false}, {"D", 4, 2, false}};
    return p;
}

// The middle of a cell in world units.
PolygonPoint cell(int32_t x, int32_t y) {
    // The border cells lie at negative coordinates: cell (5, 5) becomes (35, 35), while cell (0,
    // 0) becomes (-15, -15).
    return PolygonPoint{static_cast<float>((x - kBorder) * 10 + 5),
                        static_cast<float>((y - kBorder) * 10 + 5)};
}

MapEditor::Game testGame() {
    MapEditor::Game game;
    // Both callbacks are set because calling an empty std::function throws.
    game.roadKind = [](const std::string&) { return MapEditor::RoadKind::none; };
    game.defaultRoad = [](bool) { return std::string(); };
    return game;
}

struct MapTextureGesturesTest : ::testing::Test {
    MapEditor editor{testGame()};
    std::unique_ptr<MapDocument> doc = plainMap();

    // The editor gets a raw pointer, so the fixture's document has to stay in place for the whole
    // test.
    void SetUp() override { editor.open(doc.get(), {"team"}, "team", 0, 0); }
    // An empty point stands for a press that hits no ground; the result tells whether the editor
    // accepted the command.
    bool press(std::optional<PolygonPoint> point) { return editor.run(MapEdit{Press{point, {}, {}, 10}}); }
    bool drag(std::optional<PolygonPoint> point) { return editor.run(MapEdit{Drag{point}}); }
    bool release() { return editor.run(MapEdit{Release{}}); }
    const MapEditor::State& state() const { return editor.state(); }
    std::optional<std::string> textureAt(int32_t x, int32_t y) const {
        return TextureEditor::textureAt(*doc, cell(x, y));
    }
};

TEST_F(MapTextureGesturesTest, APaintStrokeIsOneUndoStep) {
    editor.setTexturePalette(palette(), "B");
    // The tools go by number here: 0 paints, 1 fills and 2 is the eyedropper.
    editor.useTextureTool(0);
    const std::string before = stateOf(*doc);
    ASSERT_TRUE(press(cell(5, 5)));
    EXPECT_EQ(state().gesture, "paint");
    EXPECT_TRUE(editor.strokeOpen());
    // A height edit is a map edit of its own; let in here, it would mix with the stroke's single
    // undo step.
    EXPECT_FALSE(editor.run(MapEdit{HeightEdit{RampTerrain{}}}));
    EXPECT_EQ(state().note, "Finish the stroke first");
    drag(cell(8, 5));
    drag(cell(11, 5));
    ASSERT_TRUE(release());
    EXPECT_FALSE(editor.strokeOpen());
    // Depth 0 means the step opened by the press has been closed again, so the three painted
    // points sit in one step.
    EXPECT_EQ(doc->depth, 0);
    ASSERT_EQ(doc->undoSteps.size(), 1u);
    EXPECT_EQ(textureAt(5, 5), "B");
    EXPECT_EQ(textureAt(11, 5), "B");
    // Seven rows below the stroke the old texture must survive, which shows that the brush stays
    // local.
    EXPECT_EQ(textureAt(5, 12), "A");
    EXPECT_EQ(state().noteKind, "info");
    EXPECT_FALSE(state().note.empty());
    const std::string painted = stateOf(*doc);

    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    EXPECT_EQ(stateOf(*doc), before);
    ASSERT_TRUE(editor.run(MapEdit{Redo{}}));
    EXPECT_EQ(stateOf(*doc), painted);
}

TEST_F(MapTextureGesturesTest, WhileAStrokeIsOpenSettingsAreTakenAndMapEditsRefused) {
    struct Row {
        const char* name;
        MapEdit edit;
        bool taken;
    };
    const Row rows[] = {
        {"texture choice", TextureEdit{SetTexture{"A"}}, true},
        {"brush strength", HeightEdit{SetHeightStrength{2}}, true},
        {"passability mode", PassabilityEdit{SetPassabilityMode{PassabilityMode::passable}}, true},
        {"passability overlay", PassabilityEdit{ShowPassability{true}}, true},
        {"height shape", HeightEdit{RampTerrain{}}, false},
        {"texture fill", TextureEdit{FillTexture{cell(3, 3), "B", false}}, false},
        {"texture blend", TextureEdit{BlendTextureEdges{cell(3, 3)}}, false},
        {"passability shape", PassabilityEdit{PaintPassability{}}, false},
        // Last: choosing another tool mid-stroke is a setting too.
        {"raise tool", HeightEdit{UseHeightTool{HeightTool::raise}}, true},
    };
    editor.setTexturePalette(palette(), "B");
    ASSERT_TRUE(editor.run(MapEdit{TextureEdit{UseTextureTool{TextureTool::paint}}}));
    EXPECT_EQ(state().tool, "paint");
    ASSERT_TRUE(press(cell(5, 5)));
    const std::string painting = stateOf(*doc);
    for (const Row& row : rows) {
        // Without this, the note of an earlier refused row could pass for this row's answer.
        editor.clearNote();
        EXPECT_EQ(editor.run(row.edit), row.taken) << row.name;
        if (!row.taken) {
            EXPECT_EQ(state().note, "Finish the stroke first") << row.name;
            EXPECT_EQ(state().noteKind, "error") << row.name;
        }
        // This holds for accepted rows too: a setting changes the editor, not the map.
        EXPECT_EQ(stateOf(*doc), painting) << row.name;
    }
    EXPECT_EQ(state().gesture, "paint") << "the stroke outlives the tool change";
    ASSERT_TRUE(release());
    EXPECT_FALSE(editor.strokeOpen());
    editor.clearNote();
    // The result is not checked, since a flat one-texture map may have no edges to blend; what
    // counts is that the stroke no longer blocks the edit.
    editor.run(MapEdit{TextureEdit{BlendTextureEdges{cell(3, 3)}}});
    EXPECT_NE(state().note, "Finish the stroke first") << "after the release map edits run again";
}

TEST_F(MapTextureGesturesTest, ARefusedPaintPressLeavesNoStrokeAndNoStep) {
    editor.setTexturePalette(palette(), "");
    editor.useTextureTool(0);
    const std::string before = stateOf(*doc);
    EXPECT_FALSE(press(cell(5, 5))) << "no texture chosen";
    EXPECT_EQ(state().noteKind, "error");
    EXPECT_FALSE(state().note.empty());
    EXPECT_FALSE(editor.strokeOpen());
    EXPECT_EQ(doc->depth, 0);
    // With no stroke open, drag and release have nothing to act on and are refused as well.
    EXPECT_FALSE(drag(cell(6, 5)));
    EXPECT_FALSE(release());
    EXPECT_EQ(stateOf(*doc), before);
    EXPECT_TRUE(doc->undoSteps.empty());
}

TEST_F(MapTextureGesturesTest, TheEyedropperTakesTheTextureUnderTheClick) {
    // B is chosen first so that the switch to A below can be seen.
    editor.setTexturePalette(palette(), "B");

    editor.useTextureTool(2);  // eyedropper
    EXPECT_FALSE(press(std::nullopt));
    EXPECT_EQ(state().note, "Click on the map's ground");
    EXPECT_EQ(state().noteKind, "error");
    EXPECT_FALSE(release()) << "a texture click does its work on the press";
    ASSERT_TRUE(press(cell(3, 3)));
    EXPECT_EQ(state().gesture, "texture");
    EXPECT_EQ(state().note, "Paint and Fill use A now");
    EXPECT_EQ(state().texture.texture, "A");
    EXPECT_FALSE(drag(cell(4, 4)));
    EXPECT_FALSE(release());
    // This point exists but lies far off the map, so it gets a different note from the missing
    // point above, and the choice of A stays.
    EXPECT_FALSE(press(PolygonPoint{-5000, -5000}));
    EXPECT_EQ(state().note, "No texture class there");
    EXPECT_EQ(state().texture.texture, "A");
}

TEST_F(MapTextureGesturesTest, AFillClickIsOneUndoStep) {
    editor.setTexturePalette(palette(), "B");
    editor.useTextureTool(1);
    const std::string before = stateOf(*doc);
    ASSERT_TRUE(press(cell(3, 3)));
    EXPECT_EQ(state().noteKind, "info");
    EXPECT_EQ(textureAt(3, 3), "B");
    // All cells start as A, so the region connected to (3, 3) reaches this far corner.
    EXPECT_EQ(textureAt(15, 12), "B") << "the whole connected region";
    // The fill was finished by the press, so the release is refused and adds no second step.
    EXPECT_FALSE(release());
    EXPECT_EQ(doc->undoSteps.size(), 1u);
    ASSERT_TRUE(editor.run(MapEdit{Undo{}}));
    EXPECT_EQ(stateOf(*doc), before);
}

// The flat map serves the water fill too: all of it lies under water above
// the ground's 25 world units.
TEST_F(MapTextureGesturesTest, AWaterFillRightClickTakesThePlaceOfTheObjectSelection) {
    const int64_t tree = doc->place("Tree", 30, 30, 0, "team", 0, 0, nullptr);
    ASSERT_TRUE(editor.run(MapEdit{WaterEdit{ChooseWaterToolMode{1}}}));
    ASSERT_TRUE(editor.run(MapEdit{WaterEdit{UseWaterTool{}}}));
    // The water must stand higher than the ground: 30 against 25 leaves a depth of 5, so the fill
    // can spread.
    ASSERT_TRUE(editor.run(MapEdit{WaterEdit{SetWaterToolHeight{30}}}));

    editor.select({tree});
    // Only x is out of range here. The refusal has to come before the selection is touched, as the
    // check on the tree below shows.
    EXPECT_FALSE(editor.run(MapEdit{RightClick{PolygonPoint{-500, 30}, {}, 10}}));
    EXPECT_EQ(state().noteKind, "error");
    EXPECT_EQ(state().note, "The point -500, 30 is outside the map");
    EXPECT_EQ(state().selection, (std::vector<int64_t>{tree})) << "a refused fill keeps the selection";

    const std::size_t polygons = doc->file.polygons.size();
    ASSERT_TRUE(editor.run(MapEdit{RightClick{PolygonPoint{30, 30}, {}, 10}})) << state().note;
    ASSERT_EQ(doc->file.polygons.size(), polygons + 1);
    EXPECT_TRUE(doc->file.polygons.back().water);
    EXPECT_EQ(state().polygons.selected, doc->file.polygons.back().id);
    EXPECT_TRUE(state().selection.empty()) << "the new water area takes the selection's place";
}

}  // namespace
}  // namespace qor_editor
