/*
 * Checks the map editor's texture tools from call to result: the tests build a small terrain, open
 * it as a document, run a paint, stroke, fill, blend or cliff edit, and compare the outcome
 * record, the terrain tables and the undo list with values worked out here. The fixtures build on
 * one another: flatTerrain sets the tables, plainTerrain lays "A" over them, and openTerrain wraps
 * the result in a MapDocument. Edits that must refuse go through expectRefusedUntouched. A stroke
 * needs its calls in order, begin, beginStroke, applyBrush, endStroke and commit, which
 * strokeAlong carries out. The last test runs the tools on real maps where a data folder has them.
 */
#include "core/document/texture_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/document/map_document.h"
#include "core/mapfile/cliff_rule.h"
#include "core/terrain/terrain_chunks.h"
#include "core/terrain/texture_limits.h"
#include "core/terrain/texture_painter.h"
#include "document_test_support.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of TextureOutcome and not in the unnamed one below. Without it a failed comparison would show
// the outcome as raw bytes instead of its note and flags.
void PrintTo(const TextureOutcome& outcome, std::ostream* out) {
    *out << "{" << outcome.changed << ", \"" << outcome.note << "\", " << outcome.error << "}";
}

namespace {

using document_test::stateOf;

// These count samples, and a cell needs a sample on each side, so cells run from 0 to 18 across
// and 0 to 14 down. The expected cells, indexes and world points in the tests are worked out from
// these three numbers; changing one means reworking them.
constexpr int32_t kWidth = 20;
constexpr int32_t kHeight = 16;
constexpr int32_t kBorder = 2;

// The tile a class shows at a cell: its source tile repeats every 2 x width
// cells, and the cell shows one quarter of it.
int16_t tileOf(const MapTextureClass& c, int32_t x, int32_t y) {
    // A width below 2 counts as 1, which also keeps the two remainders below from dividing by
    // zero.
    const int32_t w = c.width < 2 ? 1 : c.width;
    // Two cells share a source tile in each direction, hence the halving before the remainder. For
    // "B" (first tile 4, width 2) at cell (3, 3) this gives 4 + 1 + 2 * 1 = 7.
    const int32_t source = c.firstTile + (x / 2) % w + w * ((y / 2) % w);
    // The low two bits pick the quarter: bit 1 is the odd row, bit 0 the odd column. Source tile 7
    // at cell (3, 3) becomes 7 * 4 + 2 + 1 = 31.
    return static_cast<int16_t>(source * 4 + (y & 1) * 2 + (x & 1));
}

// Row-major index into the per-cell tables, valid only for maps kWidth wide: cell (5, 5) is 5 * 20
// + 5 = 105. The 72-wide map further down has to work out its own indexes.
std::size_t at(int32_t x, int32_t y) {
    return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
}

// Writes the base tile alone; blend, extra blend and cliff indexes and the repair records of the
// cell stay as they were, so a test can set those separately. A cell or class out of range throws
// through at().
void lay(MapTerrain& t, int32_t x, int32_t y, std::size_t textureClass) {
    t.tileIndexes.at(at(x, y)) = tileOf(t.textureClasses.at(textureClass), x, y);
}

// A flat map with border 2 and the classes "A", "B" and "C", no blends or
// cliff infos; its tiles are the builder's.
MapTerrain flatTerrain(int32_t width, int32_t height) {
    // The result still holds the builder's tables, so what follows replaces or empties each one
    // that a test counts, to start the lists and indexes from known values.
    MapTerrain t = qor_test::makeTerrain(width, height, kBorder);
    std::fill(t.heights.begin(), t.heights.end(), uint8_t{40});
    // The cliff flags are derived from the heights, so they are worked out again after the heights
    // have been levelled.
    CliffRule::initCliffFlagsFromHeights(t);
    // The classes take source tiles 0 to 3, 4 to 7 and 8 without a gap, which is why the tile
    // count set next is 9. A class added by an edit therefore starts at tile 9.
    t.textureClasses = {MapTextureClass{0, 4, 2, 0, "A"}, MapTextureClass{4, 4, 2, 0, "B"},
                        MapTextureClass{8, 1, 1, 0, "C"}};
    t.bitmapTileCount = 9;
    t.edgeTileCount = 0;
    t.edgeClasses.clear();
    t.blendTiles.clear();
    t.cliffInfos.clear();
    t.repairs.clear();
    // Index 0 stands for no blend and no stretched texture in these three layers, so zeroing them
    // also drops references into the lists emptied above.
    std::fill(t.blendTileIndexes.begin(), t.blendTileIndexes.end(), int16_t{0});
    std::fill(t.extraBlendIndexes.begin(), t.extraBlendIndexes.end(), int16_t{0});
    std::fill(t.cliffInfoIndexes.begin(), t.cliffInfoIndexes.end(), int16_t{0});
    return t;
}

// A flat 20 x 16 map with border 2 whose every cell shows "A"; the map also
// has "B" and "C" and no blends or cliff infos.
MapTerrain plainTerrain() {
    MapTerrain t = flatTerrain(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            lay(t, x, y, 0);
        }
    }
    return t;
}

// A blend version of 0 gives a document without BlendTileData, which the refusal tests rely on;
// the default of 8 gives one that can be edited.
std::unique_ptr<MapDocument> openTerrain(const MapTerrain& terrain, uint16_t blendVersion = 8) {
    qor_test::MapSpec spec;
    spec.terrain = terrain;
    spec.blendVersion = blendVersion;
    return document_test::openDocument(spec);
}

// The textures the game offers, as name, tile count, width in tiles and whether it is a blend
// edge. "A" to "C" match the fixture map, while "D", "Big" and "Huge" are not on it and so need a
// new class; "Huge" is 31 x 31 = 961 tiles, the size of the whole atlas.
TexturePalette palette(bool threeWay = false) {
    TexturePalette p;
    p.classes = {{"A", 4, 2, false}, {"B", 4, 2, false},    {"C", 1, 1, false},      {"D", 4, 2, false},
                 {"E", 4, 2, true},  {"Big", 16, 4, false}, {"Huge", 961, 31, false}};
    p.threeWayBlends = threeWay;
    return p;
}

// The middle of a cell in world units.
PolygonPoint middle(int32_t x, int32_t y) {
    // Cells are 10 world units wide and the world origin lies at the corner of cell (2, 2), after
    // the border. Cell (5, 5) gives (35, 35) and cell (0, 0) gives (-15, -15).
    return PolygonPoint{static_cast<float>((x - kBorder) * 10 + 5),
                        static_cast<float>((y - kBorder) * 10 + 5)};
}

// The class name of a tile, read the way the tables define it.
std::string tileName(const MapTerrain& t, int32_t tile) {
    // Drops the two quarter bits: tile 31 is source tile 7, which falls in the range 4 to 7 of
    // "B". A negative tile stays negative here and matches no class.
    const int32_t source = tile >> 2;
    for (const MapTextureClass& c : t.textureClasses) {
        // A class with a negative first tile has no tiles laid out, so it is passed over before
        // its range is tested. Where ranges overlap the earlier class wins, because the loop
        // returns at its first match.
        if (c.firstTile >= 0 && source >= c.firstTile && source < c.firstTile + c.numTiles) {
            return c.name;
        }
    }
    return "?";
}

std::string baseName(const MapTerrain& t, int32_t x, int32_t y) {
    return tileName(t, t.tileIndexes.at(at(x, y)));
}

// Returns the first index with that name, or -1 when the map has no such class; tests use the -1
// to show that a class was taken away again.
int32_t classIndex(const MapTerrain& t, const std::string& name) {
    for (std::size_t i = 0; i < t.textureClasses.size(); ++i) {
        if (t.textureClasses[i].name == name) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

std::string cellCount(int64_t n) {
    return std::to_string(n) + (n == 1 ? " cell" : " cells");
}

// What a change note must say of the two terrains, counted here cell by cell.
std::string counts(const MapTerrain& before, const MapTerrain& after) {
    int64_t retextured = 0;
    int64_t blended = 0;
    for (std::size_t i = 0; i < after.tileIndexes.size(); ++i) {
        // The base tile is tested first, so a cell whose tile and blend both changed counts once,
        // as retextured. The comparison is of tile numbers and not of class names.
        if (after.tileIndexes[i] != before.tileIndexes[i]) {
            ++retextured;
        } else if (after.blendTileIndexes[i] != before.blendTileIndexes[i] ||
                   after.extraBlendIndexes[i] != before.extraBlendIndexes[i]) {
            ++blended;
        }
    }
    return cellCount(retextured) + " of another texture, " + std::to_string(blended) + " more blended";
}

// Entry 0 is reserved and draws nothing, so a list of n entries holds n - 1 blend tiles, and a
// list of none or one holds 0.
int64_t usedBlendTiles(const MapTerrain& t) {
    return t.blendTiles.size() < 2 ? 0 : static_cast<int64_t>(t.blendTiles.size()) - 1;
}

// A map whose blend-tile list is full of entries no cell uses, with a
// palette in which "A" is as wide as the whole atlas: optimizing such tables
// cannot succeed, so a blend that needs a new tile is refused for good.
struct FullBlendTiles {
    MapTerrain terrain;
    TexturePalette palette;
};

// With optimizable set the palette stays as it is and the unused entries can be dropped. Otherwise
// "A" grows to 961 tiles in the palette while "B" is still shown by one cell, so the two cannot
// share the 31 x 31 atlas.
FullBlendTiles fullBlendTiles(bool optimizable) {
    FullBlendTiles full{plainTerrain(), ::qor_editor::palette()};
    // Fills the list to its limit, so the next new blend tile would be one too many. No cell
    // refers to these entries, since plainTerrain leaves the blend indexes at 0.
    full.terrain.blendTiles.assign(maxBlendTiles, MapBlendTile{0, 1, 0, 0, 0, 0, 0, -1});
    // Entry 0 has to stay the blank reserved one, which leaves 16191 entries that count as blend
    // tiles.
    full.terrain.blendTiles[0] = MapBlendTile{};
    if (!optimizable) {
        full.palette.classes[0] = GlobalTextureClass{"A", 961, 31, false};
        lay(full.terrain, kWidth - 2, kHeight - 2, 1);  // B stays in use, so A leaves it no room
    }
    return full;
}

// Runs one edit that must refuse: the document is left exactly as it was.
void expectRefusedUntouched(MapDocument& doc, const std::string& what, const TextureOutcome& expected,
                            const std::function<TextureOutcome()>& edit) {
    // Names the row in each failure reported below, since the checks themselves sit in this shared
    // helper and would not tell which case failed.
    SCOPED_TRACE(what);
    // Both the state text and a copy of the terrain are taken before the edit runs; a copy and not
    // a reference, or the later comparison would hold the terrain against itself.
    const std::string before = stateOf(doc);
    const MapTerrain terrain = doc.file.terrain;
    EXPECT_EQ(edit(), expected);
    EXPECT_TRUE(stateOf(doc) == before) << "the document changed";
    EXPECT_EQ(doc.file.terrain, terrain);
    // Expects a freshly opened document, since a step recorded earlier would fail here as well.
    // The depth of 0 shows that the edit left no step open, also when it gave up half way.
    EXPECT_TRUE(doc.undoSteps.empty());
    EXPECT_EQ(doc.depth, 0);
}

// A stroke from press to release inside the step the map editor opens.
TextureOutcome strokeAlong(MapDocument& doc, const TextureToolState& state, const TexturePalette& p,
                           const HeightToolState& brush, const std::vector<PolygonPoint>& points,
                           TextureStroke& stroke) {
    // The step is opened before the press, so a class added by beginStroke belongs to the same
    // undo step as the tiles and blends that follow.
    doc.begin();
    TextureOutcome outcome = TextureEditor::beginStroke(doc, state, p, stroke);
    // A refused press skips the brush and the release, and its own outcome is what the caller gets
    // back.
    if (outcome.changed) {
        for (const PolygonPoint& point : points) {
            TextureEditor::applyBrush(doc, brush, stroke, point);
        }
        // The outcome of the release replaces that of the press, because only here are the edges
        // blended and the note with its counts made.
        outcome = TextureEditor::endStroke(doc, stroke, p);
    }
    // Runs on the refused path too, so the depth goes back to 0 whatever the outcome.
    doc.commit();
    return outcome;
}

HeightToolState squareBrush(int32_t width) {
    HeightToolState brush;
    brush.shape = BrushShape::square;
    brush.width = width;
    return brush;
}

// The two setting commands are taken by configure, which answers true; the four edits get false
// and leave the tool state as it was. A texture name is stored without asking the palette, so an
// unknown one is accepted here and only refused when it is used.
TEST(TextureEditor, SettingsAreTakenAndEditsAreLeftToRun) {
    struct Row {
        const char* name;
        TextureCommand command;
        bool setting;
        std::string texture;  // the tool state's texture afterwards
    };
    const Row rows[] = {
        {"tool", UseTextureTool{TextureTool::fill}, true, "old"},
        {"texture", SetTexture{"TEGrass01"}, true, "TEGrass01"},
        {"unknown texture", SetTexture{"not in any game"}, true, "not in any game"},
        {"paint", PaintTexture{ShapeDisc{0, 0, 50}, "A", true}, false, "old"},
        {"fill", FillTexture{{0, 0}, "A", false}, false, "old"},
        {"blend", BlendTextureEdges{{0, 0}}, false, "old"},
        {"cliff", AdjustCliffTexture{{0, 0}}, false, "old"},
    };
    for (const Row& row : rows) {
        TextureToolState state{"old"};
        EXPECT_EQ(TextureEditor::configure(row.command, state), row.setting) << row.name;
        EXPECT_EQ(state.texture, row.texture) << row.name;
        if (row.setting) {
            auto doc = openTerrain(plainTerrain());
            const std::string before = stateOf(*doc);
            // A second state starts from "old" again, so that a change made by configure above
            // cannot pass for one made by run.
            TextureToolState runState{"old"};
            EXPECT_EQ(TextureEditor::run(row.command, *doc, runState, palette()),
                      (TextureOutcome{true, "", false}))
                << row.name;
            EXPECT_EQ(runState.texture, row.texture) << row.name;
            EXPECT_TRUE(stateOf(*doc) == before) << row.name;
        }
    }
}

// The four notes differ in wording, so each shows which operation run handed the command to, with
// no need for four maps on which the edits would succeed.
TEST(TextureEditor, RunCarriesEachEditToItsOperation) {
    // On a map without BlendTileData every edit answers with its own refusal.
    struct Row {
        TextureCommand command;
        std::string note;
    };
    const Row rows[] = {
        {PaintTexture{ShapeDisc{0, 0, 50}, "A", true}, "The map has no BlendTileData: nothing to paint"},
        {FillTexture{{0, 0}, "A", false}, "The map has no BlendTileData: nothing to fill"},
        {BlendTextureEdges{{0, 0}}, "The map has no BlendTileData: nothing to blend"},
        {AdjustCliffTexture{{0, 0}}, "The map has no BlendTileData: no cliff texture to adjust"},
    };
    for (const Row& row : rows) {
        auto doc = openTerrain(plainTerrain(), 0);
        TextureToolState state;
        expectRefusedUntouched(*doc, row.note, TextureOutcome{false, row.note, true},
                               [&] { return TextureEditor::run(row.command, *doc, state, palette()); });
    }
}

// Most rows carry a second fault besides the one they expect, and the note tells which check came
// first: missing BlendTileData, then an empty name, then a point off the cells, then a texture the
// palette lacks or that is a blend edge.
TEST(TextureEditor, CommonRefusalsComeInTheirOrderAndChangeNothing) {
    using Edit = std::function<TextureOutcome(MapDocument&)>;
    const auto paint = [](std::string name) -> Edit {
        // The inner lambda copies the name, since the factory's parameter is gone by the time the
        // row runs. The same goes for the point and the name in the factories below.
        return [name](MapDocument& doc) {
            return TextureEditor::paint(doc, PaintTexture{ShapeDisc{50, 50, 30}, name, true}, palette());
        };
    };
    const auto stroke = [](std::string name) -> Edit {
        return [name](MapDocument& doc) {
            TextureStroke s;
            return strokeAlong(doc, TextureToolState{name}, palette(), squareBrush(3), {middle(5, 5)}, s);
        };
    };
    const auto fill = [](PolygonPoint point, std::string name) -> Edit {
        return [point, name](MapDocument& doc) {
            return TextureEditor::fill(doc, point, name, false, palette());
        };
    };
    const auto blend = [](PolygonPoint point) -> Edit {
        return [point](MapDocument& doc) { return TextureEditor::blend(doc, point, palette()); };
    };
    const auto cliff = [](PolygonPoint point) -> Edit {
        return [point](MapDocument& doc) { return TextureEditor::cliffTexture(doc, point); };
    };
    // Lies half a cell beyond the edge: -25 / 10 rounds down to -3, and the border of 2 makes it
    // cell -1.
    const PolygonPoint outside{-25, 40};
    // Column 19 has its middle at x = 175, past the last cell, which ends at 170.
    const PolygonPoint lastColumn = middle(kWidth - 1, 5);  // samples, but no cell
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        bool blendTileData;
        Edit edit;
        std::string note;
    };
    // "fill, no data" is given an outside point and an empty name and still answers about the
    // missing data; "fill, no name" has the same point and answers about the name. The point at
    // 1e30 is far beyond what a 32-bit cell number can hold, so it must be refused before it
    // becomes one.
    const Row rows[] = {
        {"paint, no data", false, paint("Nope"), "The map has no BlendTileData: nothing to paint"},
        {"stroke, no data", false, stroke(""), "The map has no BlendTileData: nothing to paint"},
        {"fill, no data", false, fill(outside, ""), "The map has no BlendTileData: nothing to fill"},
        {"blend, no data", false, blend(outside), "The map has no BlendTileData: nothing to blend"},
        {"cliff, no data", false, cliff(outside), "The map has no BlendTileData: no cliff texture to adjust"},
        {"stroke, no name", true, stroke(""), "Choose a texture to paint with first"},
        {"fill, no name", true, fill(outside, ""), "Choose a texture to fill with first"},
        {"fill, outside", true, fill(outside, "Nope"), "Fill: the point is outside the map's cells"},
        {"fill, last column", true, fill(lastColumn, "B"), "Fill: the point is outside the map's cells"},
        {"fill, no number", true, fill({nan, 5}, "B"), "Fill: the point is outside the map's cells"},
        {"blend, outside", true, blend(outside), "Blend: the point is outside the map's cells"},
        {"blend, far", true, blend({1e30f, 5}), "Blend: the point is outside the map's cells"},
        {"cliff, outside", true, cliff(middle(3, kHeight - 1)),
         "Cliff texture: the point is outside the map's cells"},
        {"paint, not in palette", true, paint("a"),
         "terrain.paint: the game has no image of a (Art/Terrain): it cannot be painted"},
        {"stroke, not in palette", true, stroke("Nope"),
         "The game has no image of Nope (Art/Terrain): it cannot be painted"},
        {"fill, not in palette", true, fill(middle(5, 5), "Nope"),
         "Fill: the game has no image of Nope (Art/Terrain): it cannot be painted"},
        {"paint, blend edges", true, paint("E"),
         "terrain.paint: E is a BlendEdges texture (a custom blend edge), not one to paint"},
        {"stroke, blend edges", true, stroke("E"),
         "E is a BlendEdges texture (a custom blend edge), not one to paint"},
        {"fill, blend edges", true, fill(middle(5, 5), "E"),
         "Fill: E is a BlendEdges texture (a custom blend edge), not one to paint"},
    };
    for (const Row& row : rows) {
        // Each row gets a document of its own, so a row that wrongly changed the map could not
        // spoil the ones after it.
        auto doc = openTerrain(plainTerrain(), row.blendTileData ? 8 : 0);
        expectRefusedUntouched(*doc, row.name, TextureOutcome{false, row.note, true},
                               [&] { return row.edit(*doc); });
    }
}

// A cell number is the coordinate divided by 10, rounded down, plus the border. Rounding towards
// zero instead would put -0.001 in cell 2 rather than 1. Infinite and huge coordinates have to
// give no cell and not an overflowing conversion.
TEST(TextureEditor, CellsAreTheMapsCellsUnderAWorldPoint) {
    const MapTerrain t = plainTerrain();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        PolygonPoint point;
        std::optional<TextureCell> cell;
    };
    const Row rows[] = {
        {{0, 0}, TextureCell{2, 2}},
        {{-0.001f, 0}, TextureCell{1, 2}},
        {{-20, -20}, TextureCell{0, 0}},
        {{-20.001f, 0}, std::nullopt},
        {{159.99f, 119.99f}, TextureCell{17, 13}},
        {{160, 0}, TextureCell{18, 2}},      // the last column of cells
        {{170, 0}, std::nullopt},            // the last column of samples
        {{0, 129.99f}, TextureCell{2, 14}},  // the last row of cells
        {{0, 130}, std::nullopt},
        {{inf, 0}, std::nullopt},
        {{0, -inf}, std::nullopt},
        {{3e38f, 3e38f}, std::nullopt},
        {{-3e38f, 0}, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TextureEditor::cellAt(t, row.point), row.cell) << row.point.x << "," << row.point.y;
    }
}

// The eyedropper goes by the base tile alone, and a tile outside the range of each laid class
// gives no name rather than a nearby one.
TEST(TextureEditor, EyedropperReadsTheBaseTilesClass) {
    MapTerrain t = plainTerrain();
    lay(t, 5, 5, 1);                   // B
    lay(t, 6, 5, 2);                   // C
    t.tileIndexes.at(at(7, 5)) = 400;  // source tile 100: no class
    // As a source tile this is -1, below the first tile of the map's laid classes.
    t.tileIndexes.at(at(8, 5)) = -4;
    // Has to be set before the two classes are added below: the insertion at the front moves the
    // others up by one, and index 1 would then be "A" instead of "B".
    t.blendTiles = {MapBlendTile{}, MapBlendTile{tileOf(t.textureClasses[1], 9, 5), 1, 0, 0, 0, 0, 0, -1}};
    t.blendTileIndexes.at(at(9, 5)) = 1;  // A under a blend of B
    // A later class over the same tiles, and one with no tiles of its own.
    t.textureClasses.push_back(MapTextureClass{0, 4, 2, 0, "Shadow"});
    // Its range would run from -1 to 398 if the negative first tile were taken at its word. It
    // stands first, so it would then claim the tiles 400 and -4 that must have no class, and the
    // others too.
    t.textureClasses.insert(t.textureClasses.begin(), MapTextureClass{-1, 400, 2, 0, "Unlaid"});
    auto doc = openTerrain(t);
    struct Row {
        PolygonPoint point;
        std::optional<std::string> name;
    };
    const Row rows[] = {
        {middle(4, 5), "A"},          {middle(5, 5), "B"},
        {middle(6, 5), "C"},          {middle(7, 5), std::nullopt},
        {middle(8, 5), std::nullopt}, {middle(9, 5), "A"},
        {{-21, 0}, std::nullopt},     {middle(kWidth - 1, 3), std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TextureEditor::textureAt(*doc, row.point), row.name) << row.point.x << "," << row.point.y;
    }
    // Without BlendTileData the answer is no texture, even for a cell that the fixture laid with
    // "A".
    auto bare = openTerrain(plainTerrain(), 0);
    EXPECT_EQ(TextureEditor::textureAt(*bare, middle(4, 5)), std::nullopt);
}

// The counts in the notes come from the map and not from the new texture, except that the atlas
// note counts the class to be added: 3 on the map make "4 texture classes". The blend tile note
// names no texture.
TEST(TextureEditor, LimitNotesNameTheLimitAndTheMapsCounts) {
    const MapTerrain t = plainTerrain();  // 3 classes, 9 tiles
    struct Row {
        std::optional<TextureLimit> limit;
        std::string note;
    };
    const Row rows[] = {
        {TextureLimit::sourceTiles,
         "Refused: with Big the map would pass the engine's limit of 1024 texture tiles (NUM_SOURCE_TILES); "
         "its 3 "
         "texture classes have 9. Fill with replace puts it in place of one of the map's textures"},
        {TextureLimit::textureClasses,
         "Refused: with Big the map would pass the engine's limit of 256 texture classes "
         "(NUM_TEXTURE_CLASSES). "
         "Fill with replace puts it in place of one of the map's textures"},
        {TextureLimit::atlasSpace,
         "Refused: with Big the map's 4 texture classes would not fit the engine's terrain texture (31 x 31 "
         "tiles, "
         "updateTileTexturePositions). Fill with replace puts it in place of one of the map's textures"},
        {TextureLimit::blendTiles,
         "Refused: the blends would pass the engine's limit of 16192 blend tiles (NUM_BLEND_TILES), even "
         "with the "
         "tables optimized"},
        {static_cast<TextureLimit>(7), "Refused: a limit of the engine"},
        {std::nullopt, "Refused: a limit of the engine"},
    };
    // The last two rows, a value outside the four limits and no limit at all, must still give a
    // usable sentence.
    for (const Row& row : rows) {
        EXPECT_EQ(TextureEditor::limitNote(row.limit, t, "Big"), row.note);
    }
}

// The note is built by comparing two terrains, so each row starts from the same map and changes
// only the copy. A class counts as added when its name was not on the map before, and blend tiles
// are mentioned only when their number differs.
TEST(TextureEditor, DescribeCountsCellsAddedClassesAndBlendTiles) {
    const MapTerrain before = plainTerrain();
    struct Row {
        const char* name;
        std::function<void(MapTerrain&)> change;
        std::string note;
    };
    const Row rows[] = {
        {"nothing", [](MapTerrain&) {}, "Label: 0 cells of another texture, 0 more blended"},
        {"one tile", [](MapTerrain& t) { lay(t, 3, 3, 1); },
         "Label: 1 cell of another texture, 0 more blended"},
        {"tiles and blends",
         [](MapTerrain& t) {
             lay(t, 3, 3, 1);
             t.blendTileIndexes.at(at(3, 3)) = 1;  // a retextured cell is not also counted as blended
             t.blendTileIndexes.at(at(4, 3)) = 1;
             t.extraBlendIndexes.at(at(5, 3)) = 2;
             t.cliffInfoIndexes.at(at(6, 3)) = 1;  // not counted
         },
         "Label: 1 cell of another texture, 2 more blended"},
        {"classes and blend tiles",
         [](MapTerrain& t) {
             t.textureClasses.push_back({9, 4, 2, 0, "D"});
             t.textureClasses.push_back({13, 16, 4, 0, "Big"});
             t.textureClasses.push_back({29, 1, 1, 0, "A"});  // a name the map had
             // The total is 9 + 4 + 16 + 1 = 30, and both added classes quote this final count and
             // not the one reached after each.
             t.bitmapTileCount = 30;
             t.blendTiles.assign(3, MapBlendTile{});
         },
         "Label: 0 cells of another texture, 0 more blended; texture class D added (4 tiles, 30 of 1024 "
         "used); "
         "texture class Big added (16 tiles, 30 of 1024 used); blend tiles 0 -> 2 of 16192"},
        // Lists of fewer than two entries hold no blend tile: no change to report.
        {"reserved entry only", [](MapTerrain& t) { t.blendTiles.assign(1, MapBlendTile{}); },
         "Label: 0 cells of another texture, 0 more blended"},
    };
    for (const Row& row : rows) {
        MapTerrain after = before;
        row.change(after);
        EXPECT_EQ(TextureEditor::describe("Label", before, after), row.note) << row.name;
    }
    // Here the order is turned round, so the list shrinks: 5 entries hold 4 blend tiles and an
    // empty list holds 0.
    MapTerrain many = before;
    many.blendTiles.assign(5, MapBlendTile{});
    EXPECT_EQ(TextureEditor::describe("X", many, before),
              "X: 0 cells of another texture, 0 more blended; blend tiles 4 -> 0 of 16192");
}

TEST(TextureEditor, ApplyWorkCopiesOnlyTheChangedCellsAndTables) {
    auto doc = openTerrain(plainTerrain());
    // Takes away what opening the document may have marked as changed, so that the rectangle
    // checked later comes from applyWork alone.
    doc->takeChangedTerrain();
    const MapTerrain before = doc->file.terrain;

    MapTerrain same = before;
    // The heights differ and nothing else does, yet the copy counts as equal, because heights do
    // not take part in the comparison or in the copying.
    same.heights.assign(same.heights.size(), 7);  // heights are never taken over
    TextureEditor::applyWork(*doc, same);
    EXPECT_TRUE(doc->undoSteps.empty()) << "an equal copy records no step";
    EXPECT_EQ(doc->file.terrain, before);

    MapTerrain finished = before;
    finished.heights.assign(finished.heights.size(), 7);
    lay(finished, 3, 4, 1);
    // Together with the tile at (3, 4) this spans the changed area. The rectangle expected below
    // is (3, 4) to (8, 10), whose far corner is one past the last changed cell (7, 9).
    finished.cliffInfoIndexes.at(at(7, 9)) = 1;
    finished.cliffInfos = {MapCliffInfo{}, MapCliffInfo{4, 0, 0, 0.25f, 0, 0.25f, 0.25f, 0, 0.25f, 1, 0}};
    document_test::expectOneStepRoundTrip(*doc, "cells and tables", [&] {
        TextureEditor::applyWork(*doc, finished);
        EXPECT_EQ(doc->takeChangedTerrain(), (TerrainRectangle{3, 4, 8, 10}));
    });
    // What the document should hold is the finished work with the old heights put back, as the
    // heights of 7 must not have come across.
    MapTerrain expected = finished;
    expected.heights = before.heights;
    EXPECT_EQ(doc->file.terrain, expected);

    // Tables alone are one step too.
    auto tablesOnly = openTerrain(plainTerrain());
    tablesOnly->takeChangedTerrain();
    // Only a name in the class table differs, so no cell index changes; a version of applyWork
    // that looked at the cells alone would miss the edit.
    MapTerrain renamed = tablesOnly->file.terrain;
    renamed.textureClasses[2].name = "C2";
    document_test::expectOneStepRoundTrip(*tablesOnly, "tables",
                                          [&] { TextureEditor::applyWork(*tablesOnly, renamed); });
    EXPECT_EQ(tablesOnly->file.terrain.textureClasses[2].name, "C2");
}

// The rectangle holds the middles of 3 x 2 cells, columns 2 to 4 and rows 2 to 3. Laying a tile
// also clears what the cell had in the other layers, so the fixture puts a blend, an extra blend
// and a cliff index inside and one blend outside as a control.
TEST(TextureEditor, PaintWithoutBlendLaysTheClassWhereCellMiddlesAreInTheShape) {
    MapTerrain t = plainTerrain();
    t.blendTiles = {MapBlendTile{}, MapBlendTile{16, 1, 0, 0, 0, 0, 0, -1}};
    t.blendTileIndexes.at(at(3, 2)) = 1;  // inside the rectangle: cleared
    t.blendTileIndexes.at(at(8, 8)) = 1;  // outside: kept
    t.cliffInfos = {MapCliffInfo{}, MapCliffInfo{0, 0, 0, 0.25f, 0, 0.25f, 0.25f, 0, 0.25f, 0, 0}};
    t.cliffInfoIndexes.at(at(2, 3)) = 1;   // inside: no longer stretched
    t.extraBlendIndexes.at(at(4, 3)) = 1;  // inside: cleared
    auto doc = openTerrain(t);
    // The records are set after opening because flatTerrain empties the list. One belongs to a
    // painted cell and has to go with its old index, the other to a cell that is not touched.
    doc->file.terrain.repairs = {{TerrainCellLayer::blendIndex, at(3, 2), 99},
                                 {TerrainCellLayer::blendIndex, at(8, 8), 98}};
    const MapTerrain before = doc->file.terrain;
    TextureOutcome outcome;
    document_test::expectOneStepRoundTrip(*doc, "paint", [&] {
        // Middles at 5, 15, 25 across and 5, 15 down lie in the rectangle.
        outcome =
            TextureEditor::paint(*doc, PaintTexture{ShapeRectangle{0, 0, 30, 20}, "B", false}, palette());
    });
    // The cells that lose a blend are among the 6 that get a new tile, so they do not show up in
    // the blended count.
    EXPECT_EQ(outcome, (TextureOutcome{true, "Paint B: 6 cells of another texture, 0 more blended", false}));
    const MapTerrain& after = doc->file.terrain;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 3;
            EXPECT_EQ(after.tileIndexes[at(x, y)],
                      inside ? tileOf(after.textureClasses[1], x, y) : before.tileIndexes[at(x, y)])
                << x << "," << y;
        }
    }
    EXPECT_EQ(after.blendTileIndexes[at(3, 2)], 0);
    EXPECT_EQ(after.blendTileIndexes[at(8, 8)], 1);
    EXPECT_EQ(after.cliffInfoIndexes[at(2, 3)], 0);
    EXPECT_EQ(after.extraBlendIndexes[at(4, 3)], 0);
    // Paint without blending clears indexes only; the list keeps its entry, which cell (8, 8)
    // still uses.
    EXPECT_EQ(after.blendTiles, before.blendTiles);
    EXPECT_EQ(after.repairs, (std::vector<TerrainIndexRepair>{{TerrainCellLayer::blendIndex, at(8, 8), 98}}));
}

// The disc of radius 12 takes in the side neighbours, whose middles are 10 away, but not the
// diagonal ones at about 14.1. That gives a plus shape of five cells and with it edges and corners
// of several kinds to blend.
TEST(TextureEditor, PaintAddsTheClassAndBlendsTheEdgesOutward) {
    auto doc = openTerrain(plainTerrain());
    const MapTerrain before = doc->file.terrain;
    TextureOutcome outcome;
    // The middle of cell (9, 7) and its four side neighbours, not the diagonals.
    const PolygonPoint centre = middle(9, 7);
    document_test::expectOneStepRoundTrip(*doc, "paint", [&] {
        outcome =
            TextureEditor::paint(*doc, PaintTexture{ShapeDisc{centre.x, centre.y, 12}, "D", true}, palette());
    });
    const MapTerrain& after = doc->file.terrain;
    ASSERT_EQ(classIndex(after, "D"), 3);
    // The new class begins where the old tiles ended, at 9, and its 4 tiles bring the count to 13.
    EXPECT_EQ(after.textureClasses[3], (MapTextureClass{9, 4, 2, 0, "D"}));
    EXPECT_EQ(after.bitmapTileCount, 13);
    // Checked first because the expected note is built from the same number: were no edge blended,
    // the note alone would not say why it failed.
    ASSERT_GT(usedBlendTiles(after), 0);
    EXPECT_EQ(outcome,
              (TextureOutcome{true,
                              "Paint D: " + counts(before, after) +
                                  "; texture class D added (4 tiles, 13 of 1024 used); blend tiles 0 -> " +
                                  std::to_string(usedBlendTiles(after)) + " of 16192",
                              false}));
    const std::vector<std::pair<int32_t, int32_t>> painted = {{9, 7}, {8, 7}, {10, 7}, {9, 6}, {9, 8}};
    for (const auto& [x, y] : painted) {
        EXPECT_EQ(baseName(after, x, y), "D") << x << "," << y;
    }
    // Every cell around the painted ones shows D, as a blend or taken over;
    // cells further off are as they were.
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // Starts above the largest distance the 20 x 16 map allows. The distance is the
            // greater of the two coordinate differences, so a diagonal neighbour counts as 1.
            int32_t nearest = 99;
            for (const auto& [px, py] : painted) {
                nearest = std::min(nearest, std::max(std::abs(px - x), std::abs(py - y)));
            }
            const std::size_t i = at(x, y);
            // Nothing is asked of cells at distance 2: a neighbour that has been taken over may
            // itself need a blend around it, so both outcomes are allowed there.
            if (nearest == 1) {
                const int16_t b = after.blendTileIndexes[i];
                // Index 0 means no blend, so it is ruled out before the list is read; otherwise
                // the reserved entry would be looked up as if it were a tile.
                const bool blendedWithD =
                    b > 0 &&
                    tileName(after, after.blendTiles.at(static_cast<std::size_t>(b)).blendIndex) == "D";
                EXPECT_TRUE(blendedWithD || baseName(after, x, y) == "D") << x << "," << y;
            } else if (nearest > 2) {
                EXPECT_EQ(after.tileIndexes[i], before.tileIndexes[i]) << x << "," << y;
                EXPECT_EQ(after.blendTileIndexes[i], 0) << x << "," << y;
            }
        }
    }
}

// A cell that is blended already receives a second blend. With three-way blends on, the first
// stays and the new one goes into the extra layer; with them off, the new one takes the place of
// the first and the extra layer stays at 0.
TEST(TextureEditor, PaintBlendsThreeWayOnlyWhenTheGameDoes) {
    MapTerrain t = plainTerrain();
    // Cell (7, 7) shows a blend of C before B is painted beside it.
    t.blendTiles = {MapBlendTile{}, MapBlendTile{tileOf(t.textureClasses[2], 7, 7), 1, 0, 0, 0, 0, 0, -1}};
    t.blendTileIndexes.at(at(7, 7)) = 1;
    struct Row {
        bool threeWay;
        bool firstKept;
    };
    // The rectangle from 60 to 80 across holds the middles 65 and 75, which are columns 8 and 9.
    // Cell (7, 7) is therefore the unpainted neighbour on the left edge.
    for (const Row row : {Row{true, true}, Row{false, false}}) {
        auto doc = openTerrain(t);
        // The middles of cells 8 and 9 across and 6 to 8 down.
        const TextureOutcome outcome = TextureEditor::paint(
            *doc, PaintTexture{ShapeRectangle{60, 40, 80, 70}, "B", true}, palette(row.threeWay));
        ASSERT_TRUE(outcome.changed) << outcome.note;
        const MapTerrain& after = doc->file.terrain;
        const std::size_t i = at(7, 7);
        // Picks the layer in which the blend of B must be found, so the check of its name works
        // for both settings.
        const int16_t newBlend = row.firstKept ? after.extraBlendIndexes[i] : after.blendTileIndexes[i];
        ASSERT_GT(newBlend, 0) << "three-way " << row.threeWay;
        EXPECT_EQ(tileName(after, after.blendTiles.at(static_cast<std::size_t>(newBlend)).blendIndex), "B");
        EXPECT_EQ(after.blendTileIndexes[i] == 1, row.firstKept) << "three-way " << row.threeWay;
        if (!row.firstKept) {
            EXPECT_EQ(after.extraBlendIndexes[i], 0);
        }
    }
}

// Paint asks for the middle of a cell and not for mere overlap. The small disc at (10, 10) touches
// four cells, but their middles are about 7.1 away against a radius of 4; the thin rectangle ends
// at 4, just short of the middles at 5.
TEST(TextureEditor, PaintThatHoldsNoCellMiddleIsRefused) {
    const std::string note = "The shape holds the middle of no cell of the map: nothing painted";
    struct Row {
        const char* name;
        TerrainShape shape;
    };
    // The rectangle from 171 does reach x = 175, but column 19 has samples and no cell. The disc
    // at -40 reaches to -25, while the first middles are at -15.
    const Row rows[] = {
        {"small disc between middles", ShapeDisc{10, 10, 4}},
        {"thin rectangle", ShapeRectangle{0, 0, 100, 4}},
        {"wholly off the map", ShapeRectangle{1000, 1000, 2000, 2000}},
        {"beyond the last cell column", ShapeRectangle{171, 0, 300, 100}},
        {"left of the map", ShapeDisc{-40, 40, 15}},
    };
    for (const Row& row : rows) {
        auto doc = openTerrain(plainTerrain());
        expectRefusedUntouched(*doc, row.name, TextureOutcome{false, note, true}, [&] {
            return TextureEditor::paint(*doc, PaintTexture{row.shape, "B", true}, palette());
        });
    }
}

// The three ways to lay a texture, paint, stroke and fill, must give the same refusal for the same
// limit. Each map is built so that the limit under test is the one reported.
TEST(TextureEditor, EngineLimitsRefuseANewClassEverywhere) {
    // 256 classes: 3 of the fixture and 253 of one tile each (262 tiles).
    MapTerrain full = plainTerrain();
    for (int32_t i = 0; i < 253; ++i) {
        full.textureClasses.push_back(MapTextureClass{9 + i, 1, 1, 0, "Extra" + std::to_string(i)});
    }
    // 9 + 253 = 262 tiles, so "D" would need 266 and fails on the class count alone. "Huge" would
    // need 1223 and also a 257th class, which shows that the tile limit is looked at first.
    full.bitmapTileCount = 262;
    // A map whose one wide class leaves the atlas no room for another.
    MapTerrain wide = plainTerrain();
    // "W" is 4 wide and "Wider" is 28 x 28: side by side they need 32 of the 31 columns, while 20
    // + 784 = 804 tiles and 3 classes keep within the other two limits.
    wide.textureClasses = {MapTextureClass{0, 4, 2, 0, "A"}, MapTextureClass{4, 16, 4, 0, "W"}};
    wide.bitmapTileCount = 20;
    TexturePalette widePalette = palette();
    widePalette.classes.push_back({"W", 16, 4, false});
    widePalette.classes.push_back({"Wider", 784, 28, false});
    const std::string classesNote =
        "Refused: with D the map would pass the engine's limit of 256 texture classes (NUM_TEXTURE_CLASSES). "
        "Fill "
        "with replace puts it in place of one of the map's textures";
    const std::string tilesNote =
        "Refused: with Huge the map would pass the engine's limit of 1024 texture tiles (NUM_SOURCE_TILES); "
        "its 256 "
        "texture classes have 262. Fill with replace puts it in place of one of the map's textures";
    const std::string atlasNote =
        "Refused: with Wider the map's 3 texture classes would not fit the engine's terrain texture (31 x 31 "
        "tiles, "
        "updateTileTexturePositions). Fill with replace puts it in place of one of the map's textures";
    struct Row {
        const char* name;
        const MapTerrain* terrain;
        const TexturePalette* palette;
        std::string texture;
        std::string note;
    };
    const TexturePalette standard = palette();
    const Row rows[] = {
        {"classes", &full, &standard, "D", classesNote},
        {"tiles before classes", &full, &standard, "Huge", tilesNote},
        {"atlas", &wide, &widePalette, "Wider", atlasNote},
    };
    // Each block opens its own document, as expectRefusedUntouched wants one with no steps, and
    // the braces let the name doc be used again.
    for (const Row& row : rows) {
        const TextureOutcome expected{false, row.note, true};
        {
            auto doc = openTerrain(*row.terrain);
            expectRefusedUntouched(*doc, std::string(row.name) + " paint", expected, [&] {
                return TextureEditor::paint(*doc, PaintTexture{ShapeDisc{50, 50, 20}, row.texture, true},
                                            *row.palette);
            });
        }
        {
            auto doc = openTerrain(*row.terrain);
            TextureStroke stroke;
            expectRefusedUntouched(*doc, std::string(row.name) + " stroke", expected, [&] {
                return strokeAlong(*doc, TextureToolState{row.texture}, *row.palette, squareBrush(3),
                                   {middle(5, 5)}, stroke);
            });
        }
        {
            auto doc = openTerrain(*row.terrain);
            expectRefusedUntouched(*doc, std::string(row.name) + " fill", expected, [&] {
                return TextureEditor::fill(*doc, middle(5, 5), row.texture, false, *row.palette);
            });
        }
    }
    // A class the map has costs nothing, even at the limit.
    auto doc = openTerrain(full);
    // The disc of radius 2 around (55, 55) holds only the middle of cell (7, 7), so exactly one
    // cell is laid and no table grows.
    const TextureOutcome outcome =
        TextureEditor::paint(*doc, PaintTexture{ShapeDisc{55, 55, 2}, "B", false}, standard);
    EXPECT_EQ(outcome, (TextureOutcome{true, "Paint B: 1 cell of another texture, 0 more blended", false}));
}

// The first try meets a full list; the entries no cell uses are then dropped and the edit goes
// through. The caller sees one undo step and one outcome, with no trace of the failed try.
TEST(TextureEditor, BlendTileOverflowIsTriedOnceMoreOnOptimizedTables) {
    const FullBlendTiles freeable = fullBlendTiles(true);
    auto doc = openTerrain(freeable.terrain);
    TextureOutcome outcome;
    document_test::expectOneStepRoundTrip(*doc, "paint", [&] {
        outcome =
            TextureEditor::paint(*doc, PaintTexture{ShapeDisc{55, 55, 12}, "B", true}, freeable.palette);
    });
    EXPECT_TRUE(outcome.changed);
    EXPECT_FALSE(outcome.error);
    const MapTerrain& after = doc->file.terrain;
    // The exact number depends on the edges blended, so the bound only has to lie far below the
    // 16191 entries that were there before.
    EXPECT_LT(after.blendTiles.size(), 64u) << "the unused blend tiles were dropped";
    // The count on the left is that of the document before the edit and not of the tables after
    // optimizing, so the drop shows up in the note.
    EXPECT_NE(
        outcome.note.find("; blend tiles 16191 -> " + std::to_string(usedBlendTiles(after)) + " of 16192"),
        std::string::npos)
        << outcome.note;
}

// When optimizing does not help either, the four edits that can need a blend tile give the same
// note and take back what they had done. For the stroke this includes the tiles laid under the
// brush before the release refused.
TEST(TextureEditor, BlendTileOverflowThatOptimizingCannotFreeIsRefused) {
    const FullBlendTiles stuck = fullBlendTiles(false);
    const TextureOutcome expected{
        false, TextureEditor::limitNote(TextureLimit::blendTiles, stuck.terrain, ""), true};
    // Three cells of "B" in a row, as the region the fill repaints and whose edges the blend tool
    // works on.
    const auto bRow = [](MapTerrain& t) {
        for (int32_t x = 9; x <= 11; ++x) {
            lay(t, x, 7, 1);
        }
    };
    struct Row {
        const char* name;
        std::function<void(MapTerrain&)> prepare;
        std::function<TextureOutcome(MapDocument&)> edit;
    };
    const Row rows[] = {
        {"paint", [](MapTerrain&) {},
         [&](MapDocument& doc) {
             return TextureEditor::paint(doc, PaintTexture{ShapeDisc{55, 55, 12}, "B", true}, stuck.palette);
         }},
        {"stroke", [](MapTerrain&) {},
         [&](MapDocument& doc) {
             TextureStroke stroke;
             return strokeAlong(doc, TextureToolState{"B"}, stuck.palette, squareBrush(3),
                                {middle(7, 7), middle(9, 7)}, stroke);
         }},
        {"fill",
         [&](MapTerrain& t) {
             // A neighbour blended with B needs a new blend tile for the new class.
             bRow(t);
             // The fill does not blend edges of its own here. The neighbour's blend shows the old
             // class, though, and following the region to "C" takes an entry that the full list
             // has no room for.
             t.blendTileIndexes.at(at(12, 7)) = 1;
             t.blendTiles[1] = MapBlendTile{tileOf(t.textureClasses[1], 12, 7), 1, 0, 0, 0, 0, 0, -1};
         },
         [&](MapDocument& doc) {
             return TextureEditor::fill(doc, middle(10, 7), "C", false, stuck.palette);
         }},
        {"blend", bRow,
         [&](MapDocument& doc) { return TextureEditor::blend(doc, middle(10, 7), stuck.palette); }},
    };
    for (const Row& row : rows) {
        // A copy, so what one row prepares is not there for the next.
        MapTerrain t = stuck.terrain;
        row.prepare(t);
        auto doc = openTerrain(t);
        expectRefusedUntouched(*doc, row.name, expected, [&] { return row.edit(*doc); });
    }
}

// Runs the stroke call by call instead of through strokeAlong, to look at the document between
// press and release.
TEST(TextureEditor, StrokeIsOneUndoStepWithItsBlends) {
    auto doc = openTerrain(plainTerrain());
    const std::string initial = stateOf(*doc);
    const TexturePalette p = palette();
    const HeightToolState brush = squareBrush(1);
    TextureStroke stroke;
    doc->begin();
    ASSERT_EQ(TextureEditor::beginStroke(*doc, TextureToolState{"D"}, p, stroke),
              (TextureOutcome{true, "", false}));
    // The class has to exist before the first brush step, since the tiles are laid during the
    // stroke and need its tile numbers.
    ASSERT_EQ(classIndex(doc->file.terrain, "D"), 3) << "the class is added at the press";
    EXPECT_TRUE(TextureEditor::applyBrush(*doc, brush, stroke, middle(5, 5)));
    EXPECT_FALSE(TextureEditor::applyBrush(*doc, brush, stroke, middle(5, 5))) << "the centre did not move";
    // 30 world units in steps of 5: no cell on the way is skipped.
    EXPECT_TRUE(TextureEditor::applyBrush(*doc, brush, stroke, middle(8, 5)));
    // Back over the same cells: painted once each.
    EXPECT_TRUE(TextureEditor::applyBrush(*doc, brush, stroke, middle(5, 5)));
    const uint64_t w = kWidth;
    // The cells are row-major indexes, here 105 to 108, each listed once although the brush passed
    // over them twice.
    EXPECT_EQ(stroke.cells, (std::vector<uint64_t>{5 * w + 5, 5 * w + 6, 5 * w + 7, 5 * w + 8}));
    for (int32_t x = 5; x <= 8; ++x) {
        EXPECT_EQ(baseName(doc->file.terrain, x, 5), "D") << "laid at once, cell " << x;
    }
    // Taken after the brush and before the release, since the note counts what blending changed
    // and not the cells the brush laid. The added class is absent from the note for the same
    // reason.
    const MapTerrain painted = doc->file.terrain;
    const TextureOutcome outcome = TextureEditor::endStroke(*doc, stroke, p);
    doc->commit();
    const MapTerrain& after = doc->file.terrain;
    EXPECT_EQ(outcome,
              (TextureOutcome{true,
                              "Paint D (4 cells under the brush), edges blended: " + counts(painted, after) +
                                  "; blend tiles 0 -> " + std::to_string(usedBlendTiles(after)) + " of 16192",
                              false}));
    EXPECT_GT(usedBlendTiles(after), 0);
    EXPECT_NE(after.blendTileIndexes[at(4, 5)], 0) << "the edge next to the stroke is blended";
    // Press, brush steps and release were all made inside one begin and commit, so a single undo
    // has to bring back the tables too, including the class list.
    ASSERT_EQ(doc->undoSteps.size(), 1u);
    const std::string expected = stateOf(*doc);
    ASSERT_TRUE(doc->undo());
    EXPECT_TRUE(stateOf(*doc) == initial) << "undo takes back the tiles, the blends and the class";
    EXPECT_EQ(classIndex(doc->file.terrain, "D"), -1);
    ASSERT_TRUE(doc->redo());
    EXPECT_TRUE(stateOf(*doc) == expected);
}

// The blend at a stroke's release as it ran before each region was grown
// once: every painted cell of the class grew its region and blended its
// edges, whether an earlier cell's region held it or not.
void blendFromEveryPaintedCell(MapTerrain& terrain, const std::string& name, const std::vector<uint64_t>& cells,
                               bool threeWayBlends) {
    const int32_t k = classIndex(terrain, name);
    TexturePainter painter(terrain, threeWayBlends);
    // One mask serves the whole loop, sized to the terrain at hand and not to kWidth * kHeight.
    std::vector<uint8_t> regionMask(terrain.tileIndexes.size(), 0);
    const auto width = static_cast<uint64_t>(terrain.width);
    for (const uint64_t cell : cells) {
        const auto x = static_cast<int32_t>(cell % width);
        const auto y = static_cast<int32_t>(cell / width);
        // Blending can take over cells, so one that was painted may show another class by the time
        // its turn comes; such a cell is left out.
        if (painter.textureClass(x, y, false) == k) {
            painter.autoBlendOut(x, y, regionMask);
        }
    }
}

// Growing each region once gives the tiles, blends and chunks that growing
// it from every painted cell gave, also where the stroke's class covers most
// of the map (its region is then the whole of it) and where it meets cells
// blended already.
TEST(TextureEditor, StrokeBlendGrowsEachRegionOnceWithTheSameResult) {
    // Bigger than the usual fixture, so that a region is large and the map spans more than one
    // chunk. The helpers at and lay must not be used on it, as they count in rows of 20.
    constexpr int32_t w = 72;
    constexpr int32_t h = 40;
    MapTerrain start = flatTerrain(w, h);
    {
        // A on the left and right, a band of B between, its edges blended;
        // lone C cells inside A that A's region takes over.
        TexturePainter painter(start, true);
        // Columns 40 to 55 become "B" and the rest "A", which gives two separate regions of "A".
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                painter.setTileIndex(x, y, x >= 40 && x < 56 ? 1 : 0);
            }
        }
        painter.setTileIndex(10, 35, 2);
        painter.setTileIndex(33, 23, 2);
        // Starts from a cell inside the band, so both borders of "B" already carry blends when the
        // strokes are laid.
        painter.autoBlendOut(45, 5);
    }

    struct Stroke {
        const char* name;
        std::string texture;
        std::vector<std::pair<int32_t, int32_t>> cells;
    };
    // Goes column by column, x outside and y inside. The order matters only as the order in which
    // cells are painted, and the yardstick and the tested call get the same list.
    auto rows = [](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (int32_t x = x0; x <= x1; ++x) {
            for (int32_t y = y0; y <= y1; ++y) {
                cells.emplace_back(x, y);
            }
        }
        return cells;
    };
    // Joins a block at the left edge and the last rows with one at the right edge and the first
    // rows, so that growing a region has to stop at the map's bounds on all four sides.
    std::vector<std::pair<int32_t, int32_t>> corners = rows(0, 2, 30, 39);
    for (const auto& cell : rows(68, 71, 0, 4)) {
        corners.push_back(cell);
    }
    const std::vector<Stroke> strokes = {
        {"single cell", "B", {{20, 20}}},
        {"a line", "B", rows(5, 30, 12, 13)},
        {"a diagonal of C", "C", {{3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}}},
        {"across the texture border, the class of most of the map", "A", rows(30, 50, 25, 26)},
        {"across the border the other way", "B", rows(35, 60, 30, 31)},
        {"at the map's edges and corners", "C", corners},
    };
    // The atlas is laid out without game files: only the layout is wanted, not the images.
    GameFiles noFiles;
    for (const bool threeWay : {false, true}) {
        for (const Stroke& stroke : strokes) {
            SCOPED_TRACE(std::string(stroke.name) + (threeWay ? ", three-way blends" : ""));
            // Both results start from this one painted terrain, so a difference can only come from
            // the blending.
            MapTerrain painted = start;
            std::vector<uint64_t> cells;
            {
                TexturePainter painter(painted, threeWay);
                for (const auto& [x, y] : stroke.cells) {
                    painter.setTileIndex(x, y, classIndex(painted, stroke.texture));
                    cells.push_back(static_cast<uint64_t>(y) * w + static_cast<uint64_t>(x));
                }
            }
            MapTerrain expected = painted;
            blendFromEveryPaintedCell(expected, stroke.texture, cells, threeWay);
            MapTerrain blended = painted;
            ASSERT_TRUE(TextureEditor::blendPainted(blended, stroke.texture, cells, palette(threeWay)));
            // Guards against an empty success: if the yardstick changed nothing, the comparisons
            // below would hold without having tested the blend.
            ASSERT_NE(expected.blendTileIndexes, painted.blendTileIndexes) << "the stroke's edges are blended";
            // The layers are compared one by one before the whole terrain, so a failure names the
            // layer that differs.
            EXPECT_EQ(blended.tileIndexes, expected.tileIndexes);
            EXPECT_EQ(blended.blendTileIndexes, expected.blendTileIndexes);
            EXPECT_EQ(blended.extraBlendIndexes, expected.extraBlendIndexes);
            EXPECT_EQ(blended.cliffInfoIndexes, expected.cliffInfoIndexes);
            EXPECT_TRUE(blended.blendTiles == expected.blendTiles);
            EXPECT_TRUE(blended == expected);
            // The layout comes from the expected terrain and is used for both sides, so that the
            // chunks can differ only through the terrain they are built from.
            const TerrainAtlasLayout layout = TerrainAtlasBuilder().build(expected, noFiles).layout;
            // The bounds are one less than the map's size because there is one cell fewer than
            // samples in each direction.
            for (int32_t y0 = 0; y0 < h - 1; y0 += TerrainChunkBuilder::chunkCells) {
                for (int32_t x0 = 0; x0 < w - 1; x0 += TerrainChunkBuilder::chunkCells) {
                    int32_t missing = 0;
                    const TerrainChunk want = TerrainChunkBuilder().build(expected, layout, x0, y0, missing);
                    const TerrainChunk got = TerrainChunkBuilder().build(blended, layout, x0, y0, missing);
                    EXPECT_TRUE(vertexBytes(got.vertices) == vertexBytes(want.vertices)) << x0 << "," << y0;
                    EXPECT_TRUE(indexBytes(got.indices) == indexBytes(want.indices)) << x0 << "," << y0;
                }
            }
        }
    }
}

// A pointer that stays on one cell, or comes back over the same ones, must not list a cell twice,
// since the note quotes the length of the list.
TEST(TextureEditor, StrokeCountsEachCellOnceAndNamesOneCell) {
    auto doc = openTerrain(plainTerrain());
    TextureStroke stroke;
    const TextureOutcome outcome = strokeAlong(*doc, TextureToolState{"B"}, palette(), squareBrush(1),
                                               {middle(6, 6), middle(6, 6)}, stroke);
    EXPECT_TRUE(outcome.changed);
    // rfind with position 0 looks only at the start of the note, so this tests the beginning and
    // leaves the counts after it open.
    EXPECT_EQ(outcome.note.rfind("Paint B (1 cell under the brush), edges blended: ", 0), 0u) << outcome.note;
    // A round brush of width 3 covers 3 x 3 cells; two centres side by side
    // and back again cover 3 x 4.
    auto round = openTerrain(plainTerrain());
    HeightToolState brush;
    brush.shape = BrushShape::round;
    brush.width = 3;
    TextureStroke roundStroke;
    strokeAlong(*round, TextureToolState{"B"}, palette(), brush, {middle(6, 6), middle(7, 6), middle(6, 6)},
                roundStroke);
    // Sorted in a copy, because adjacent_find sees only neighbouring duplicates and the stroke's
    // own order should stay. The 12 below is 4 columns, 5 to 8, times 3 rows.
    std::vector<uint64_t> sorted = roundStroke.cells;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a cell listed twice";
    EXPECT_EQ(roundStroke.cells.size(), 12u);
}

// Laying a tile drops the cell's repair records; undo must bring them back
// whatever the brush width, or the next save writes 0 where the map held
// the value it was read with.
TEST(TextureEditor, StrokeUndoBringsBackTheRepairRecordsAtEveryWidth) {
    for (const int32_t width : {1, 2, 3, 5}) {
        SCOPED_TRACE("width " + std::to_string(width));
        auto doc = openTerrain(plainTerrain());
        // Three records belong to the painted cell, one for each index layer, and the fourth is at
        // (15, 12), out of reach of the widest brush used here.
        const std::vector<TerrainIndexRepair> repairs = {{TerrainCellLayer::blendIndex, at(6, 6), 99},
                                                         {TerrainCellLayer::extraBlendIndex, at(6, 6), 97},
                                                         {TerrainCellLayer::cliffInfoIndex, at(6, 6), 96},
                                                         {TerrainCellLayer::blendIndex, at(15, 12), 98}};
        // Set straight on the terrain after opening, so it is part of the starting state and not
        // an undo step.
        doc->file.terrain.repairs = repairs;
        const std::string initial = stateOf(*doc);
        // The saved bytes are kept next to the state text because the records matter when saving:
        // they hold the values that are written back for indexes the map could not use.
        const std::string saved = doc->save();
        TextureStroke stroke;
        ASSERT_TRUE(strokeAlong(*doc, TextureToolState{"B"}, palette(), squareBrush(width), {middle(6, 6)}, stroke)
                        .changed);
        ASSERT_EQ(doc->undoSteps.size(), 1u);
        EXPECT_EQ(doc->file.terrain.repairs,
                  (std::vector<TerrainIndexRepair>{{TerrainCellLayer::blendIndex, at(15, 12), 98}}))
            << "the painted cell's records go, the others stay";
        const std::string expected = stateOf(*doc);
        ASSERT_TRUE(doc->undo());
        EXPECT_EQ(doc->file.terrain.repairs, repairs);
        EXPECT_TRUE(doc->save() == saved) << "the saved file lost the values the map was read with";
        EXPECT_TRUE(stateOf(*doc) == initial);
        ASSERT_TRUE(doc->redo());
        EXPECT_TRUE(stateOf(*doc) == expected);
    }
}

// The press alone already adds a class, so a stroke that lays nothing has something to take back.
// The release does that and returns a blank outcome, and the commit after it finds no change to
// record.
TEST(TextureEditor, StrokeWithoutABrushStepLeavesNoStepAndNoClass) {
    auto doc = openTerrain(plainTerrain());
    const std::string initial = stateOf(*doc);
    TextureStroke stroke;
    doc->begin();
    ASSERT_TRUE(TextureEditor::beginStroke(*doc, TextureToolState{"D"}, palette(), stroke).changed);
    EXPECT_EQ(classIndex(doc->file.terrain, "D"), 3);
    // No ground under the pointer: nothing is laid.
    EXPECT_FALSE(TextureEditor::applyBrush(*doc, squareBrush(3), stroke,
                                           {std::numeric_limits<float>::quiet_NaN(), 5}));
    EXPECT_EQ(TextureEditor::endStroke(*doc, stroke, palette()), TextureOutcome{});
    EXPECT_EQ(classIndex(doc->file.terrain, "D"), -1) << "the class added at the press is gone";
    doc->commit();
    EXPECT_TRUE(doc->undoSteps.empty());
    EXPECT_TRUE(stateOf(*doc) == initial);
    // A stroke never begun lays nothing.
    TextureStroke unbegun;
    // The texture name is filled in, which shows that a name is not enough: only beginStroke makes
    // a stroke ready for the brush.
    unbegun.texture = "B";
    EXPECT_FALSE(TextureEditor::applyBrush(*doc, squareBrush(3), unbegun, middle(5, 5)));
    EXPECT_TRUE(stateOf(*doc) == initial);
}

// Without replace the fill spreads over sides only, which gives the 6 cells of the block. With
// replace it takes each cell of the clicked class, connected or not: 6 + 2 + 1 = 9. "C" is on the
// map already, so no class is added or swapped.
TEST(TextureEditor, FillRepaintsTheConnectedRegionOrEveryCellOfTheTexture) {
    MapTerrain t = plainTerrain();
    for (int32_t x = 10; x <= 12; ++x) {
        lay(t, x, 4, 1);
        lay(t, x, 5, 1);
    }
    lay(t, 15, 10, 1);  // a second region of B
    lay(t, 16, 10, 1);
    // Cell (13, 6) meets (12, 5) diagonally, so it tells a spread over four sides from one over
    // eight.
    lay(t, 13, 6, 1);  // touches the first only at a corner
    struct Row {
        const char* name;
        std::string texture;
        bool replace;
        TextureOutcome outcome;
        std::vector<std::pair<int32_t, int32_t>> retextured;
    };
    const std::vector<std::pair<int32_t, int32_t>> region = {{10, 4}, {11, 4}, {12, 4},
                                                             {10, 5}, {11, 5}, {12, 5}};
    std::vector<std::pair<int32_t, int32_t>> everyB = region;
    everyB.insert(everyB.end(), {{15, 10}, {16, 10}, {13, 6}});
    const Row rows[] = {
        {"flood", "C", false, {true, "Fill C: 6 cells of another texture, 0 more blended", false}, region},
        {"replace",
         "C",
         true,
         {true, "Fill (replace) C: 9 cells of another texture, 0 more blended", false},
         everyB},
    };
    for (const Row& row : rows) {
        auto doc = openTerrain(t);
        TextureOutcome outcome;
        document_test::expectOneStepRoundTrip(*doc, row.name, [&] {
            outcome = TextureEditor::fill(*doc, middle(11, 4), row.texture, row.replace, palette());
        });
        EXPECT_EQ(outcome, row.outcome) << row.name;
        for (const auto& [x, y] : row.retextured) {
            EXPECT_EQ(baseName(doc->file.terrain, x, y), row.texture) << row.name << " " << x << "," << y;
        }
        EXPECT_EQ(baseName(doc->file.terrain, 9, 4), "A") << row.name;
        if (!row.replace) {
            EXPECT_EQ(baseName(doc->file.terrain, 13, 6), "B") << "a flood does not cross a corner";
        }
    }
}

// The texture is not on the map, so the clicked class itself is exchanged. The note reports 0
// retextured cells because "D" takes over the source tiles 4 to 7 of "B": the tile numbers in the
// cells stay the same, only the class they belong to has changed.
TEST(TextureEditor, FillReplaceWithANewTextureSwapsTheClass) {
    MapTerrain t = plainTerrain();
    lay(t, 10, 4, 1);
    lay(t, 14, 12, 1);
    auto doc = openTerrain(t);
    TextureOutcome outcome;
    document_test::expectOneStepRoundTrip(
        *doc, "swap", [&] { outcome = TextureEditor::fill(*doc, middle(10, 4), "D", true, palette()); });
    // B takes D's name in place and the tables are re-laid: C, which no cell
    // shows, is dropped, so D ends at 8 tiles in all.
    EXPECT_EQ(outcome,
              (TextureOutcome{true,
                              "Fill (replace) D: 0 cells of another texture, 0 more blended; texture class "
                              "D added (4 tiles, 8 of 1024 used)",
                              false}));
    EXPECT_EQ(baseName(doc->file.terrain, 14, 12), "D");
    EXPECT_EQ(classIndex(doc->file.terrain, "B"), -1);
}

// Filling with the texture that is there already changes nothing but is no error, so its flag is
// false; the other answers are refusals. "Big" has 16 tiles against the 4 of "B", which rules out
// the swap before the tables are tried.
TEST(TextureEditor, FillAnswersItsOwnResults) {
    MapTerrain t = plainTerrain();
    lay(t, 10, 4, 1);
    t.tileIndexes.at(at(6, 6)) = 400;  // no class
    struct Row {
        const char* name;
        PolygonPoint point;
        std::string texture;
        bool replace;
        TextureOutcome outcome;
    };
    const Row rows[] = {
        {"already", middle(3, 3), "A", false, {false, "Fill: the region there is A already", false}},
        {"already, replace", middle(10, 4), "B", true, {false, "Fill: the region there is B already", false}},
        {"no class",
         middle(6, 6),
         "B",
         false,
         {false, "Fill: the cell there shows no texture class of the map", true}},
        {"replace too large",
         middle(10, 4),
         "Big",
         true,
         {false,
          "Fill with replace: Big is not on the map and has more tiles than the texture it would replace; "
          "VededEduziru swaps a texture only for one of no more tiles",
          true}},
    };
    for (const Row& row : rows) {
        auto doc = openTerrain(t);
        expectRefusedUntouched(*doc, row.name, row.outcome, [&] {
            return TextureEditor::fill(*doc, row.point, row.texture, row.replace, palette());
        });
    }
}

// A swap whose re-laid tables the optimizer refuses is refused too, and the
// map keeps the class it had.
TEST(TextureEditor, FillReplaceThatCannotReLayTheTablesIsRefused) {
    MapTerrain t = plainTerrain();
    lay(t, 10, 4, 1);  // B stays in use beside the swapped class
    struct Row {
        const char* name;
        int32_t gameATiles;
        int32_t gameBTiles;
        std::string texture;
        std::string note;
    };
    // In the first row "Huge" is no larger than the 961 tiles the palette gives "A", but fills the
    // atlas and leaves no place for "B". In the second, "D" with 4 tiles and "B" with 1024 come to
    // 1028, over the limit of 1024.
    const Row rows[] = {
        {"atlas", 961, 4, "Huge",
         "Fill with replace: Huge cannot take the place of A: the map's textures, re-laid, would not fit the "
         "engine's terrain texture (31 x 31 tiles, updateTileTexturePositions)"},
        {"source tiles", 4, 1024, "D",
         "Fill with replace: D cannot take the place of A: the map's textures, re-laid, would pass the engine's "
         "limit of 1024 texture tiles (NUM_SOURCE_TILES)"},
    };
    for (const Row& row : rows) {
        TexturePalette p = palette();
        // Only the palette changes and the map's own table still says 4 tiles, so these sizes are
        // the ones the swap and the new layout go by.
        p.classes[0].numTiles = row.gameATiles;
        p.classes[1].numTiles = row.gameBTiles;
        auto doc = openTerrain(t);
        expectRefusedUntouched(*doc, row.name, TextureOutcome{false, row.note, true},
                               [&] { return TextureEditor::fill(*doc, middle(3, 3), row.texture, true, p); });
        EXPECT_EQ(classIndex(doc->file.terrain, "A"), 0) << row.name;
    }
}

// A 3 x 3 block of "B" is clicked in its middle. Blends are laid outward, so the 16 cells around
// the block carry them and the 9 of the block stay as they were.
TEST(TextureEditor, BlendToolBlendsTheClickedRegionsEdges) {
    MapTerrain t = plainTerrain();
    for (int32_t x = 8; x <= 10; ++x) {
        for (int32_t y = 6; y <= 8; ++y) {
            lay(t, x, y, 1);
        }
    }
    auto doc = openTerrain(t);
    const MapTerrain before = doc->file.terrain;
    TextureOutcome outcome;
    document_test::expectOneStepRoundTrip(
        *doc, "blend", [&] { outcome = TextureEditor::blend(*doc, middle(9, 7), palette()); });
    const MapTerrain& after = doc->file.terrain;
    ASSERT_GT(usedBlendTiles(after), 0);
    EXPECT_EQ(outcome, (TextureOutcome{true,
                                       "Blend edges: " + counts(before, after) + "; blend tiles 0 -> " +
                                           std::to_string(usedBlendTiles(after)) + " of 16192",
                                       false}));
    // Covers the block and its ring, 5 x 5 cells; the ring is whatever lies on the outer line of
    // that square, corners included.
    for (int32_t x = 7; x <= 11; ++x) {
        for (int32_t y = 5; y <= 9; ++y) {
            const bool ring = x == 7 || x == 11 || y == 5 || y == 9;
            EXPECT_EQ(after.blendTileIndexes[at(x, y)] != 0, ring) << x << "," << y;
        }
    }
}

// The cell's base is "A" and its blend shows "B", so it is not clear which region is meant; the
// tool asks for another cell instead of choosing one.
TEST(TextureEditor, BlendToolRefusesABlendedCell) {
    MapTerrain t = plainTerrain();
    t.blendTiles = {MapBlendTile{}, MapBlendTile{tileOf(t.textureClasses[1], 5, 5), 1, 0, 0, 0, 0, 0, -1}};
    t.blendTileIndexes.at(at(5, 5)) = 1;
    auto doc = openTerrain(t);
    expectRefusedUntouched(
        *doc, "blended",
        TextureOutcome{false,
                       "Blend: the cell there is blended already; click a cell of the region whose "
                       "edges to blend (VededEduziru's Auto Edge Out starts from an unblended one)",
                       true},
        [&] { return TextureEditor::blend(*doc, middle(5, 5), palette()); });
}

// Heights that climb 10 world units from each column to the next: every
// cell is steep.
MapTerrain steepTerrain() {
    MapTerrain t = plainTerrain();
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // 16 height steps are 10 world units. At column 16 the product would be 256, more than
            // a byte holds, so columns 16 to 19 stop at 255 and lie level with one another; the
            // tests click cell (5, 5), well within the climb.
            t.heights[at(x, y)] = static_cast<uint8_t>(std::min(255, x * 16));
        }
    }
    // Has to follow the new heights, or the flags would still describe the flat map.
    CliffRule::initCliffFlagsFromHeights(t);
    return t;
}

TEST(TextureEditor, CliffTextureStretchesTheSteepCellsAndCountsThem) {
    auto doc = openTerrain(steepTerrain());
    const MapTerrain before = doc->file.terrain;
    TextureOutcome outcome;
    document_test::expectOneStepRoundTrip(*doc, "cliff",
                                          [&] { outcome = TextureEditor::cliffTexture(*doc, middle(5, 5)); });
    const MapTerrain& after = doc->file.terrain;
    int64_t stretched = 0;
    // The indexes are all 0 before the edit, so each one that differs afterwards is a cell newly
    // stretched, and none can have stopped being so.
    for (std::size_t i = 0; i < after.cliffInfoIndexes.size(); ++i) {
        stretched += after.cliffInfoIndexes[i] != before.cliffInfoIndexes[i] ? 1 : 0;
    }
    ASSERT_GT(stretched, 0);
    EXPECT_EQ(outcome,
              (TextureOutcome{true,
                              "Cliff texture: " + cellCount(stretched) +
                                  " with stretched texture coordinates, 0 no longer stretched; cliff infos "
                                  "0 -> " +
                                  std::to_string(after.cliffInfos.size() - 1) + " of 32384",
                              false}));
    // The tool changes how a texture lies on the slope, so neither the tiles nor the ground may
    // move.
    EXPECT_EQ(after.tileIndexes, before.tileIndexes);
    EXPECT_EQ(after.heights, before.heights);
}

// Flat ground is an answer and not an error, since the click was valid and there was simply
// nothing to stretch. A cell without a class and a full list are refusals.
TEST(TextureEditor, CliffTextureAnswersFlatGroundNoClassAndAFullList) {
    MapTerrain noClass = steepTerrain();
    noClass.tileIndexes.at(at(5, 5)) = 400;
    MapTerrain full = steepTerrain();
    // No cell uses these entries, but the first new one would pass the limit of 32384, and the
    // tool refuses.
    full.cliffInfos.assign(maxCliffInfos, MapCliffInfo{});
    struct Row {
        const char* name;
        MapTerrain terrain;
        TextureOutcome outcome;
    };
    const Row rows[] = {
        {"flat",
         plainTerrain(),
         {false,
          "Cliff texture: no steep cell of that texture there (a cell is stretched when two of its corners "
          "are more "
          "than 7.5 world units apart)",
          false}},
        {"no class",
         noClass,
         {false, "Cliff texture: the cell there shows no texture class of the map", true}},
        {"full",
         full,
         {false,
          "Refused: the cliff texture would pass the engine's limit of 32384 cliff infos (NUM_CLIFF_INFO)",
          true}},
    };
    for (const Row& row : rows) {
        auto doc = openTerrain(row.terrain);
        expectRefusedUntouched(*doc, row.name, row.outcome,
                               [&] { return TextureEditor::cliffTexture(*doc, middle(5, 5)); });
    }
}

TEST(TextureEditor, ShortTablesThrowAndLeaveTheDocument) {
    auto doc = openTerrain(plainTerrain());
    // Leaves 80 entries, the first 4 rows. The paint at y = 80 and the cell (5, 10), with index
    // 205, both lie past the end, so reading them has to throw and not run over the table.
    doc->file.terrain.tileIndexes.resize(kWidth * 4);
    const MapTerrain before = doc->file.terrain;
    EXPECT_THROW(TextureEditor::paint(*doc, PaintTexture{ShapeDisc{60, 80, 12}, "B", true}, palette()),
                 std::out_of_range);
    EXPECT_THROW(TextureEditor::textureAt(*doc, middle(5, 10)), std::out_of_range);
    EXPECT_EQ(doc->file.terrain, before);
    EXPECT_TRUE(doc->undoSteps.empty());
    // Also after the exception no step may remain open, or later edits would be taken into it.
    EXPECT_EQ(doc->depth, 0);
}

// Every real map with BlendTileData: each tool's edit is one undo step or,
// refused, none; undoing them all gives the map as opened, and the edited
// map saves and reads back with the edited tables.
TEST(TextureEditorRealMaps, EditsAreOneStepEachAndUndoToTheMapAsOpened) {
    namespace fs = std::filesystem;
    const fs::path root = qor_test::realDataDir();
    std::vector<fs::path> maps;
    if (!root.empty() && fs::is_directory(root / "maps")) {
        for (const auto& entry : fs::recursive_directory_iterator(root / "maps")) {
            if (entry.is_regular_file() && entry.path().extension() == ".map") {
                maps.push_back(entry.path());
            }
        }
    }
    // Without the data folder the test is skipped and not failed, so the suite also runs where the
    // maps are not at hand.
    if (maps.empty()) {
        GTEST_SKIP() << "no real maps in the shared real data folder";
    }
    // Directory iteration has no fixed order; sorting makes runs and their failure traces
    // comparable.
    std::sort(maps.begin(), maps.end());
    int edited = 0;
    for (const fs::path& path : maps) {
        SCOPED_TRACE(path.filename().string());
        MapFile file;
        std::string error;
        try {
            if (!parseMap(qor_test::readFile(path), file, error)) {
                continue;
            }
        } catch (const std::exception&) {
            continue;  // the empty file; the reader's own tests cover it
        }
        // Maps without texture data would only answer with refusals, which other tests cover, and
        // the calls to front() and back() below need a class to be there.
        if (file.terrain.blendTileVersion == 0 || file.terrain.tileIndexes.empty() ||
            file.terrain.textureClasses.empty()) {
            continue;
        }
        MapDocument doc(std::move(file));
        const std::string initial = stateOf(doc);
        // A reference into the document, so it follows the edits. The two names below are copied
        // out for that reason: a fill may change the class list while they are still needed.
        const MapTerrain& t = doc.file.terrain;
        TexturePalette p;
        for (const MapTextureClass& c : t.textureClasses) {
            // Adds a name only once, as a map can list the same class name more than once.
            if (TextureEditor::globalClass(p, c.name) == nullptr) {
                p.classes.push_back({c.name, c.numTiles, c.width, false});
            }
        }
        p.classes.push_back({"NewToTheMap", 4, 2, false});
        p.threeWayBlends = true;
        const std::string first = t.textureClasses.front().name;
        const std::string last = t.textureClasses.back().name;
        const PolygonPoint centre{static_cast<float>((t.width / 2 - t.border) * 10 + 5),
                                  static_cast<float>((t.height / 2 - t.border) * 10 + 5)};
        // Four cells to the right of the centre and three cells down in y, so that most edits do
        // not start from the very cell the first paint was centred on.
        const PolygonPoint near{centre.x + 40, centre.y - 30};
        // The cliff tool is tried on the first steep cell: corners more than 12 steps apart.
        PolygonPoint steep = centre;
        // The condition on steep ends the outer loop once the inner one has found a cell. If the
        // map has no steep cell, the centre is clicked and the tool answers that there is nothing
        // to stretch.
        for (int32_t y = 0; y + 1 < t.height && steep == centre; ++y) {
            for (int32_t x = 0; x + 1 < t.width; ++x) {
                const auto h = [&](int32_t i, int32_t j) {
                    return int{t.heights[static_cast<std::size_t>(j) * static_cast<std::size_t>(t.width) +
                                         static_cast<std::size_t>(i)]};
                };
                const int spread = std::max({h(x, y), h(x + 1, y), h(x, y + 1), h(x + 1, y + 1)}) -
                                   std::min({h(x, y), h(x + 1, y), h(x, y + 1), h(x + 1, y + 1)});
                // 12 height steps are 7.5 world units, the limit that the cliff tool's own answer
                // gives.
                if (spread > 12) {
                    steep = PolygonPoint{static_cast<float>((x - t.border) * 10 + 5),
                                         static_cast<float>((y - t.border) * 10 + 5)};
                    break;
                }
            }
        }
        struct Edit {
            const char* name;
            std::function<TextureOutcome()> run;
        };
        const Edit edits[] = {
            {"paint",
             [&] {
                 return TextureEditor::paint(doc, PaintTexture{ShapeDisc{centre.x, centre.y, 60}, last, true},
                                             p);
             }},
            {"paint new, no blend",
             [&] {
                 return TextureEditor::paint(
                     doc,
                     PaintTexture{ShapeRectangle{near.x, near.y, near.x + 50, near.y + 30}, "NewToTheMap",
                                  false},
                     p);
             }},
            {"fill", [&] { return TextureEditor::fill(doc, near, first, false, p); }},
            {"blend", [&] { return TextureEditor::blend(doc, near, p); }},
            {"cliff", [&] { return TextureEditor::cliffTexture(doc, steep); }},
            {"stroke",
             [&] {
                 TextureStroke stroke;
                 return strokeAlong(doc, TextureToolState{first}, p, squareBrush(3),
                                    {centre, {centre.x + 30, centre.y}, {centre.x + 30, centre.y + 40}},
                                    stroke);
             }},
        };
        std::size_t steps = 0;
        for (const Edit& edit : edits) {
            const TextureOutcome outcome = edit.run();
            EXPECT_EQ(doc.depth, 0) << edit.name;
            // An error has to come with a reason; a note may be empty only when nothing was
            // refused.
            EXPECT_FALSE(outcome.note.empty() && outcome.error) << edit.name;
            if (outcome.error || !outcome.changed) {
                EXPECT_EQ(doc.undoSteps.size(), steps) << edit.name << ": " << outcome.note;
            } else {
                // At most one step more, since a changed outcome must not spread over several
                // steps.
                EXPECT_LE(doc.undoSteps.size(), steps + 1) << edit.name;
            }
            steps = doc.undoSteps.size();
        }
        EXPECT_GT(steps, 0u) << "no edit changed the map";
        // A copy, made like the saved text before the undo loop takes the edits back; the reread
        // map is held against it at the end.
        const MapTerrain after = doc.file.terrain;
        const std::string saved = doc.save();
        // Undo answers false once no step is left, which ends the loop; the body is empty on
        // purpose.
        while (doc.undo()) {
        }
        EXPECT_TRUE(stateOf(doc) == initial) << "undo did not give the map as opened";
        MapFile reread;
        ASSERT_TRUE(parseMap(saved, reread, error)) << error;
        EXPECT_EQ(reread.terrain.tileIndexes, after.tileIndexes);
        EXPECT_EQ(reread.terrain.blendTileIndexes, after.blendTileIndexes);
        EXPECT_EQ(reread.terrain.extraBlendIndexes, after.extraBlendIndexes);
        EXPECT_EQ(reread.terrain.cliffInfoIndexes, after.cliffInfoIndexes);
        EXPECT_EQ(reread.terrain.textureClasses, after.textureClasses);
        EXPECT_EQ(reread.terrain.blendTiles, after.blendTiles);
        ++edited;
    }
    // Fails when maps were found but none got as far as the edits, so a reader that turned them
    // all down could not pass unnoticed.
    EXPECT_GT(edited, 0) << "no real map with BlendTileData was edited";
}

}  // namespace
}  // namespace qor_editor
