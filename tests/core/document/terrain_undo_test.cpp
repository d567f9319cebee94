/*
 * Checks how terrain edits are recorded, undone and marked for redrawing. TerrainBlockCopier
 * splits the grid into blocks of 32 by 32 samples and copies or restores one at a time;
 * changeTerrain copies the blocks under its rectangle before it runs the change, and commit keeps
 * those that ended up different. Texture tables are copied separately through changeTerrainTables.
 * Documents also gather a rectangle of changed samples that takeChangedTerrain hands over and
 * clears, so many tests call it once beforehand to see just the marks of the next action.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/document/map_document.h"
#include "core/mapfile/cliff_rule.h"
#include "document_test_support.h"

namespace qor_editor {
namespace {

using document_test::expectOneStepRoundTrip;
using document_test::openDocument;
using document_test::parsedMap;

std::unique_ptr<MapDocument> openWithTerrain(int32_t width, int32_t height) {
    // Built on the sample map so that the document also has an object, which the revert test moves
    // by its id 1.
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(width, height, 3, 7);
    return openDocument(spec);
}

// Raises every sample of the rectangle and flips a bit of its tiles, keeping the
// cliff bits in step with the heights.
void raiseAndPaint(MapTerrain& t, const TerrainRectangle& r, int step, int tileStep = 1) {
    for (int32_t y = r.y0; y < r.y1; ++y) {
        for (int32_t x = r.x0; x < r.x1; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * t.width + x;
            // The cast wraps at 256, so raising and then lowering by the same step gives the old
            // height: 254 + 4 is 2, and 2 - 4 is 254 again. The XOR on the tiles undoes itself in
            // the same way when repeated.
            t.heights[i] = static_cast<uint8_t>(t.heights[i] + step);
            if (!t.tileIndexes.empty()) {
                t.tileIndexes[i] = static_cast<int16_t>(t.tileIndexes[i] ^ tileStep);
            }
        }
    }
    // A cell takes its cliff bit from the heights at its corners, so the cells one column and row
    // before the rectangle change too, and the last row and column of samples start no cell. For
    // samples 40 to 44 these are cells 39 to 44, all in the block 32 to 63 that is copied.
    for (int32_t y = std::max(r.y0 - 1, 0); y < std::min(r.y1, t.height - 1); ++y) {
        for (int32_t x = std::max(r.x0 - 1, 0); x < std::min(r.x1, t.width - 1); ++x) {
            CliffRule::setCellCliffFlagFromHeights(t, x, y);
        }
    }
}

TEST(TerrainBlockCopier, BlocksCoverTheClampedRectangleRowByRow) {
    const MapTerrain wide = qor_test::makeTerrain(100, 70, 2);
    const MapTerrain square = qor_test::makeTerrain(64, 64, 2);
    struct Row {
        const char* name;
        const MapTerrain* terrain;
        TerrainRectangle rectangle;
        std::vector<std::pair<int32_t, int32_t>> blocks;
    };
    // Rectangles exclude their end, so 0 to 32 touches block 0 alone, and 96 to 100 lies in block
    // 96 / 32 = 3. Ends outside the terrain are clamped: -5 to 40 becomes 0 to 40, blocks 0 and 1.
    // The 100 by 70 terrain needs 4 by 3 blocks, the last ones partly filled.
    const Row rows[] = {
        {"last column only", &wide, {96, 0, 100, 10}, {{3, 0}}},
        {"negative start", &square, {-5, -5, 40, 40}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"whole wide terrain",
         &wide,
         {0, 0, 100, 70},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {"block boundary is exclusive", &square, {0, 0, 32, 32}, {{0, 0}}},
        {"empty", &square, {10, 10, 10, 20}, {}},
        {"outside", &square, {64, 0, 90, 10}, {}},
        {"reversed", &square, {20, 20, 10, 10}, {}},
    };
    const TerrainBlockCopier copier;
    for (const Row& row : rows) {
        std::vector<std::pair<int32_t, int32_t>> got;
        for (const TerrainBlock& block : copier.blocksCovering(*row.terrain, row.rectangle)) {
            got.emplace_back(block.x, block.y);
        }
        EXPECT_EQ(got, row.blocks) << row.name;
    }
}

TEST(TerrainBlockCopier, AnEdgeBlockHoldsItsSamplesAndItsOwnBytesOfTheBitRows) {
    const MapTerrain t = qor_test::makeTerrain(100, 70, 2);
    TerrainBlock block;
    // Columns 96 to 99, so the block holds 4 by 6 samples and not 32 by 32.
    block.x = 3;
    block.y = 2;  // rows 64 to 69
    const TerrainBlockCopier copier;
    copier.copy(t, block);
    ASSERT_EQ(block.heights.size(), 4u * 6u);
    ASSERT_EQ(block.tileIndexes.size(), 4u * 6u);
    ASSERT_EQ(block.cellCliffState.size(), 6u);  // byte 12 of each of the 6 rows
    for (int32_t r = 0; r < 6; ++r) {
        for (int32_t c = 0; c < 4; ++c) {
            EXPECT_EQ(block.heights[r * 4 + c], t.heights[(64 + r) * 100 + 96 + c]);
            EXPECT_EQ(block.cliffInfoIndexes[r * 4 + c], t.cliffInfoIndexes[(64 + r) * 100 + 96 + c]);
        }
        // A bit row of 100 cells takes 13 bytes. Block column 3 starts at byte 96 / 8 = 12, and
        // because 32 is a multiple of 8 no byte is shared between two blocks.
        EXPECT_EQ(block.cellCliffState[r], t.cellCliffState[(64 + r) * 13 + 12]);
    }

    // Restoring writes back exactly the block's samples and bytes.
    MapTerrain changed = t;
    // Each height and each byte is made to differ from the original, so a value that restore
    // misses and one it writes outside the block both show up in the comparison.
    for (uint8_t& h : changed.heights) {
        h = static_cast<uint8_t>(h ^ 0x5A);
    }
    for (uint8_t& b : changed.cellCliffState) {
        b = static_cast<uint8_t>(~b);
    }
    MapTerrain expected = changed;
    for (int32_t r = 64; r < 70; ++r) {
        for (int32_t c = 96; c < 100; ++c) {
            expected.heights[r * 100 + c] = t.heights[r * 100 + c];
        }
        expected.cellCliffState[r * 13 + 12] = t.cellCliffState[r * 13 + 12];
    }
    copier.restore(changed, block);
    EXPECT_TRUE(changed == expected);

    // A terrain without tile layers gives empty layer vectors.
    MapTerrain bare = t;
    bare.tileIndexes.clear();
    bare.blendTileIndexes.clear();
    bare.extraBlendIndexes.clear();
    bare.cliffInfoIndexes.clear();
    // The block still holds the 24 tile indexes of the earlier copy, so copying must clear a layer
    // that the terrain doesn't have.
    copier.copy(bare, block);
    EXPECT_TRUE(block.tileIndexes.empty());
    EXPECT_EQ(block.heights.size(), 24u);
}

TEST(TerrainBlockCopier, ALayerShorterThanItsGridIsRefusedNotOverread) {
    MapTerrain t = qor_test::makeTerrain(40, 40, 2);
    // A 40 by 40 grid needs 1600 heights. With 100 left, copying a full block would read past the
    // end of the vector, so it has to throw instead.
    t.heights.resize(100);
    TerrainBlock block;
    EXPECT_THROW(TerrainBlockCopier{}.copy(t, block), DocumentError);
}

TEST(TerrainUndo, BrushSizedChangeIsOneStepWithItsRectangle) {
    auto doc = openWithTerrain(100, 70);
    doc->takeChangedTerrain();
    const MapTerrain initial = doc->file.terrain;
    const TerrainRectangle brush{40, 40, 45, 46};
    expectOneStepRoundTrip(*doc, "brush", [&] {
        doc->changeTerrain(brush, [&](MapTerrain& t) { raiseAndPaint(t, brush, 3); });
        EXPECT_EQ(doc->takeChangedTerrain(), brush);
        EXPECT_TRUE(doc->terrainChanged);
    });
    const TerrainChange& change = *doc->undoSteps.back().terrain;
    // Samples 40 to 44 and 40 to 45 all fall in block (1, 1), which covers 32 to 63 both ways, so
    // one block is enough.
    ASSERT_EQ(change.before.size(), 1u);
    EXPECT_EQ(change.before[0].x, 1);
    EXPECT_EQ(change.before[0].y, 1);
    EXPECT_TRUE(change.texturesChanged);
    // Undo and redo mark the samples they put back, not the blocks they copy.
    EXPECT_EQ(doc->takeChangedTerrain(), brush);
    const MapTerrain edited = doc->file.terrain;
    doc->undo();
    EXPECT_TRUE(doc->file.terrain == initial);
    EXPECT_EQ(doc->takeChangedTerrain(), brush);
    // Edited means different from the opened map, so undoing the one step turns it off again.
    EXPECT_FALSE(doc->terrainEdited());
    doc->redo();
    EXPECT_TRUE(doc->file.terrain == edited);
    EXPECT_TRUE(doc->texturesEdited());
}

// What an undo marks is where its step changed the terrain, whichever
// layer, across block edges and at the bit rows' byte edges.
TEST(TerrainUndo, UndoMarksTheSamplesItsStepChanged) {
    struct Case {
        const char* name;
        TerrainRectangle edited;  // what the step copies
        std::function<void(MapTerrain&)> change;
        std::optional<TerrainRectangle> marked;
    };
    // Matches the width of 100 that the cases below are opened with.
    const auto at = [](int32_t x, int32_t y) { return static_cast<std::size_t>(y) * 100 + x; };
    // The mark is the smallest rectangle around the changed samples, with its end excluded: (30,
    // 31) and (33, 34) give 30, 31 to 34, 35, although they lie in different blocks. For the cliff
    // bit, byte 5 of a row holds cells 40 to 47, and its top bit 0x80 is cell 47.
    const Case cases[] = {
        {"one tile in a wide copy",
         {0, 0, 60, 60},
         [&](MapTerrain& t) { t.tileIndexes[at(20, 7)] ^= 1; },
         TerrainRectangle{20, 7, 21, 8}},
        {"heights across four blocks",
         {28, 28, 36, 36},
         [&](MapTerrain& t) {
             ++t.heights[at(30, 31)];
             ++t.heights[at(33, 34)];
         },
         TerrainRectangle{30, 31, 34, 35}},
        {"blend, extra blend and cliff info indexes",
         {60, 40, 70, 50},
         [&](MapTerrain& t) {
             ++t.blendTileIndexes[at(61, 41)];
             ++t.extraBlendIndexes[at(65, 45)];
             ++t.cliffInfoIndexes[at(68, 48)];
         },
         TerrainRectangle{61, 41, 69, 49}},
        {"a cliff bit at a byte's last cell",
         {40, 50, 48, 52},
         [&](MapTerrain& t) { t.cellCliffState[50 * CliffRule::rowBytes(t) + 5] ^= 0x80; },
         TerrainRectangle{47, 50, 48, 51}},
        {"the terrain's last column",
         {96, 60, 100, 70},
         [&](MapTerrain& t) { t.tileIndexes[at(99, 69)] ^= 2; },
         TerrainRectangle{99, 69, 100, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = openWithTerrain(100, 70);
        doc->begin();
        doc->changeTerrain(c.edited, c.change);
        doc->commit();
        // Drops the marks made by the edit itself, which would otherwise hide what undo marks.
        doc->takeChangedTerrain();
        doc->undo();
        EXPECT_EQ(doc->takeChangedTerrain(), c.marked);
        doc->redo();
        EXPECT_EQ(doc->takeChangedTerrain(), c.marked);
    }
}

TEST(TerrainUndo, WholeMapChangeRestoresEverySampleAndMarksTheWholeMap) {
    auto doc = openWithTerrain(100, 70);
    const MapTerrain initial = doc->file.terrain;
    const TerrainRectangle whole{0, 0, 100, 70};
    expectOneStepRoundTrip(*doc, "whole map", [&] {
        // Adding 1 changes each height, even where it wraps, so no block can be dropped and undo
        // marks the full grid.
        doc->changeTerrain(whole, [&](MapTerrain& t) { raiseAndPaint(t, whole, 1); });
    });
    EXPECT_EQ(doc->undoSteps.back().terrain->before.size(), 12u);
    doc->takeChangedTerrain();
    doc->undo();
    EXPECT_TRUE(doc->file.terrain == initial);
    EXPECT_EQ(doc->takeChangedTerrain(), whole);
}

TEST(TerrainUndo, OnlyChangedBlocksAreKeptAndRepaintsCopyOnce) {
    auto doc = openWithTerrain(100, 70);
    const MapTerrain initial = doc->file.terrain;
    doc->begin();
    // Painted over several times, once in a block that ends unchanged.
    for (int i = 0; i < 5; ++i) {
        doc->changeTerrain({10, 10, 12, 12}, [](MapTerrain& t) { ++t.heights[10 * 100 + 10]; });
    }
    doc->changeTerrain({70, 40, 72, 42}, [](MapTerrain& t) { t.heights[40 * 100 + 70] += 9; });
    // Takes back the 9 added in block (2, 1), so that block has a copy but no change at the end of
    // the step.
    doc->changeTerrain({70, 40, 72, 42}, [](MapTerrain& t) { t.heights[40 * 100 + 70] -= 9; });
    // Seven calls, but one copy for each of the two blocks. A block copied again on a later call
    // would hold heights from the middle of the step.
    EXPECT_EQ(doc->pending.terrain->before.size(), 2u);
    doc->commit();
    ASSERT_EQ(doc->undoSteps.size(), 1u);
    const TerrainChange& change = *doc->undoSteps[0].terrain;
    // Commit compares the copies with the terrain and drops the block that is the same again.
    ASSERT_EQ(change.before.size(), 1u);
    EXPECT_EQ(change.after.size(), 1u);
    EXPECT_FALSE(change.texturesChanged) << "heights alone";
    EXPECT_FALSE(doc->texturesEdited());
    EXPECT_TRUE(doc->terrainEdited());
    doc->undo();
    EXPECT_TRUE(doc->file.terrain == initial);
}

TEST(TerrainUndo, ChangedBackWithinAStepLeavesNoStep) {
    auto doc = openWithTerrain(64, 64);
    const TerrainRectangle r{5, 5, 20, 20};
    doc->begin();
    doc->changeTerrain(r, [&](MapTerrain& t) { raiseAndPaint(t, r, 4); });
    // The tiles flip back and the heights wrap back. The cliff bits are worked out anew from the
    // heights, so they match as long as those of the opened terrain did.
    doc->changeTerrain(r, [&](MapTerrain& t) { raiseAndPaint(t, r, -4); });
    doc->commit();
    EXPECT_TRUE(doc->undoSteps.empty());
    // An empty step must not count as a new revision, or the document would seem changed.
    EXPECT_EQ(doc->revision, 0u);
}

// A step that changed only the tables puts back no cells: which cells draw
// differently with other texture classes is the terrain view's to find, so
// the undo of a class marks no cells of its own.
TEST(TerrainUndo, TablesAreCopiedOncePerStepAndNewClassesMarkNoCellsOfTheirOwn) {
    auto doc = openWithTerrain(64, 64);
    const MapTerrain initial = doc->file.terrain;
    doc->takeChangedTerrain();
    expectOneStepRoundTrip(*doc, "add a class twice", [&] {
        doc->begin();
        // The class takes the tile count from before the second call raises it. Had the tables
        // been copied again on that call, undo would bring back a terrain that still has the new
        // class.
        doc->changeTerrainTables([](MapTerrain& t) {
            t.textureClasses.push_back({t.bitmapTileCount, 4, 2, 0, "New"});
        });
        doc->changeTerrainTables([](MapTerrain& t) { t.bitmapTileCount += 4; });
        doc->commit();
    });
    doc->takeChangedTerrain();
    doc->undo();
    EXPECT_TRUE(doc->file.terrain == initial) << "tables copied before the first change";
    EXPECT_FALSE(doc->takeChangedTerrain().has_value());
    EXPECT_FALSE(doc->texturesEdited());
    doc->redo();
    EXPECT_TRUE(doc->texturesEdited());

    // Blend tiles alone change no class: only the step's samples are marked.
    doc->takeChangedTerrain();
    doc->begin();
    doc->changeTerrainTables([](MapTerrain& t) { t.blendTiles.push_back(MapBlendTile{}); });
    doc->changeTerrain({3, 3, 4, 4}, [](MapTerrain& t) { ++t.blendTileIndexes[3 * 64 + 3]; });
    doc->commit();
    doc->takeChangedTerrain();
    doc->undo();
    // The added blend tile is a table change and marks nothing here; the rectangle is the one
    // sample whose index changed.
    EXPECT_EQ(doc->takeChangedTerrain(), (TerrainRectangle{3, 3, 4, 4}));
}

TEST(TerrainUndo, RevertOpenTerrainPutsBackTheOpenStepsTerrain) {
    auto doc = openWithTerrain(64, 64);
    const MapTerrain initial = doc->file.terrain;
    doc->takeChangedTerrain();
    doc->revertOpenTerrain();  // nothing open: nothing happens
    doc->begin();
    // An edit of an object in the same step, to show that reverting takes back the terrain and
    // nothing else.
    EXPECT_TRUE(doc->move(1, 5, 5));
    doc->changeTerrain({40, 2, 42, 4}, [](MapTerrain& t) { t.tileIndexes[2 * 64 + 40] = 3; });
    doc->changeTerrainTables([](MapTerrain& t) { t.edgeTileCount += 1; });
    doc->revertOpenTerrain();
    // Reverting doesn't close the step, so the caller still has to commit.
    EXPECT_EQ(doc->depth, 1);
    EXPECT_TRUE(doc->file.terrain == initial);
    EXPECT_FALSE(doc->pending.terrain.has_value());
    // Here whole blocks are marked, unlike on undo: the change at (40, 2) lies in block (1, 0),
    // which is columns 32 to 63 and rows 0 to 31.
    EXPECT_EQ(doc->takeChangedTerrain(), (TerrainRectangle{32, 0, 64, 32}));
    doc->commit();
    ASSERT_EQ(doc->undoSteps.size(), 1u) << "the move stays";
    EXPECT_FALSE(doc->undoSteps[0].terrain.has_value());
}

TEST(TerrainUndo, AFailingChangeIsStillRecordedAndUndoable) {
    auto doc = openWithTerrain(64, 64);
    const MapTerrain initial = doc->file.terrain;
    // No step is open, so changeTerrain opens its own. It must close it and keep the blocks even
    // when the function throws, so that the half-done change can be undone; the exception still
    // reaches the caller.
    EXPECT_THROW(doc->changeTerrain({0, 0, 10, 10},
                                    [](MapTerrain& t) {
                                        t.heights[5] = static_cast<uint8_t>(t.heights[5] + 1);
                                        throw std::runtime_error("brush failed");
                                    }),
                 std::runtime_error);
    EXPECT_EQ(doc->depth, 0);
    ASSERT_EQ(doc->undoSteps.size(), 1u);
    doc->undo();
    EXPECT_TRUE(doc->file.terrain == initial);

    // An empty rectangle copies and marks nothing, yet the function runs.
    doc->takeChangedTerrain();
    bool ran = false;
    // The rectangle lies wholly outside the 64 by 64 terrain, so clamping leaves nothing of it.
    doc->changeTerrain({100, 100, 120, 120}, [&](MapTerrain&) { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(doc->takeChangedTerrain().has_value());
}

TEST(TerrainUndo, SavedTerrainFollowsTheUndoStack) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(40, 36, 2, 3);
    const std::string bytes = qor_test::buildMap(spec);
    MapDocument doc(parsedMap(bytes));
    doc.changeTerrain({0, 0, 40, 36}, [](MapTerrain& t) { raiseAndPaint(t, {0, 0, 40, 36}, 2); });
    const MapTerrain edited = doc.file.terrain;
    // Reading the saved bytes back shows that the edited layers reach the file, not just the
    // document in memory.
    const MapFile reopened = parsedMap(doc.save());
    EXPECT_EQ(reopened.terrain.heights, edited.heights);
    EXPECT_EQ(reopened.terrain.tileIndexes, edited.tileIndexes);
    EXPECT_EQ(reopened.terrain.cellCliffState, edited.cellCliffState);
    doc.undo();
    EXPECT_EQ(doc.save(), bytes) << "with the terrain step undone the chunks are copied as read";
}

}  // namespace
}  // namespace qor_editor
