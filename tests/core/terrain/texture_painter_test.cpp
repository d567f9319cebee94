/*
 * Checks the texture painter cell by cell: which tile of a class a cell gets, which class a tile
 * belongs to, how edges are blended, and which cells a brush visits. Painters edit the terrain
 * they are given, and the tests read its tile, blend and extra blend indexes directly. Those blend
 * indexes point into one shared list, where 0 means no blend, equal entries are reused and the
 * length is limited. Classes A, B and C start at tiles 0, 4 and 8, which the expected source
 * indexes are worked out from.
 */
#include "core/terrain/texture_painter.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <utility>

#include "core/terrain/texture_limits.h"
#include "texture_test_terrain.h"

namespace qor_editor {
namespace {

using texture_test::cell;
using texture_test::makeTerrain;

// Class letters of the cells as rows of text, "." for a blended cell.
std::string classMap(const MapTerrain& t) {
    // A copy, because the painter takes a terrain it may change and t is const. With false below,
    // a blended cell counts as having no class, which gives the dot.
    MapTerrain copy = t;
    TexturePainter p(copy, false);
    std::string out;
    for (int32_t y = 0; y < t.height; ++y) {
        for (int32_t x = 0; x < t.width; ++x) {
            const int32_t c = p.textureClass(x, y, false);
            out += c < 0 ? '.' : static_cast<char>('A' + c);
        }
        out += '\n';
    }
    return out;
}

MapTerrain paint(MapTerrain t, const std::vector<std::string>& rows) {
    TexturePainter p(t, false);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            p.setTileIndex(static_cast<int32_t>(x), static_cast<int32_t>(y), rows[y][x] - 'A');
        }
    }
    return t;
}

TEST(TexturePainter, TileOfAClassRepeatsEveryTwoWidthsOfCells) {
    MapTerrain t = makeTerrain(12, 4);
    t.textureClasses.push_back(MapTextureClass{8, 16, 4, 0, "W4"});
    t.textureClasses.push_back(MapTextureClass{30, 1, 0, 0, "W0"});
    t.textureClasses.push_back(MapTextureClass{-1, 4, 2, 0, "Neg"});
    t.bitmapTileCount = 31;
    TexturePainter p(t, false);
    struct Row {
        int32_t x, y, cls, tile;
    };
    // A tile covers 2 x 2 cells and has four indexes, so the index is 4 * tile, plus 2 for an odd
    // y and 1 for an odd x. For (3,3) in the class of width 4 starting at tile 8, the tile is 8 +
    // 4 + 1 = 13, giving 52 + 3 = 55; at x = 8 the pattern begins again. Width 0 behaves like a
    // single tile, and a negative first tile or a class outside the list gives 0.
    const Row rows[] = {
        {0, 0, 3, 32},  {1, 0, 3, 33},  {0, 1, 3, 34},
        {2, 0, 3, 36},  {8, 0, 3, 32},  {3, 3, 3, 32 + 4 * 5 + 3},
        {0, 0, 4, 120}, {5, 0, 4, 121}, {4, 3, 4, 122},
        {7, 7, 4, 123}, {0, 0, 5, 0},   {0, 0, 6, 0},
        {0, 0, -1, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(p.tileIndexForClass(r.x, r.y, r.cls), r.tile) << r.x << "," << r.y << " class " << r.cls;
    }
}

TEST(TexturePainter, ClassTableKeepsEarlierClassesAndSharesNames) {
    MapTerrain t = makeTerrain(2, 2);
    t.textureClasses = {MapTextureClass{0, 4, 2, 0, "A"}, MapTextureClass{2, 4, 2, 0, "B"},
                        MapTextureClass{6, 2, 1, 0, "A"}, MapTextureClass{-3, 10, 1, 0, "X"},
                        MapTextureClass{8, 0, 1, 0, "Y"}};
    t.bitmapTileCount = 10;
    TexturePainter p(t, false);
    // Tiles 2 and 3 are claimed by both A and B, and the earlier class keeps them. The second
    // class named A is entered as class 0, the index of the first. Tiles 8 and 9 have no class,
    // because X reaches only to tile 6 and Y has no tiles.
    EXPECT_EQ(p.tileClasses(), (std::vector<int32_t>{0, 0, 0, 0, 1, 1, 0, 0, -1, -1}));
    EXPECT_EQ(p.textureClassOfTile(-1), -1);
    // The argument is a cell's index, not a tile number: 19 / 4 is tile 4, of class 1, and 40 / 4
    // is tile 10, just past the table.
    EXPECT_EQ(p.textureClassOfTile(19), 1);
    EXPECT_EQ(p.textureClassOfTile(40), -1);

    // A damaged class from a file must not make the table huge.
    t.textureClasses.push_back(MapTextureClass{0, INT32_MAX, 1, 0, "Huge"});
    // The class table is cached, so a painter must be told when the classes change.
    p.refreshClasses();
    EXPECT_LE(p.tileClasses().size(), 65536u);
}

TEST(TexturePainter, TextureClassIgnoresBlendsOnlyWhenAsked) {
    MapTerrain t = makeTerrain(3, 3);
    t.blendTiles = {MapBlendTile{}, MapBlendTile{4}};
    t.blendTileIndexes[cell(t, 1, 1)] = 1;
    t.extraBlendIndexes[cell(t, 2, 1)] = 1;
    TexturePainter p(t, false);
    EXPECT_EQ(p.textureClass(1, 1, true), 0);
    EXPECT_EQ(p.textureClass(1, 1, false), -1);
    EXPECT_EQ(p.textureClass(2, 1, false), -1);
    EXPECT_EQ(p.textureClass(0, 1, false), 0);
    EXPECT_EQ(p.textureClass(3, 0, true), -1);
    EXPECT_EQ(p.textureClass(0, -1, true), -1);
}

TEST(TexturePainter, FindOrCreateBlendTile) {
    MapTerrain t = makeTerrain(2, 2);
    TexturePainter p(t, false);
    MapBlendTile b{5, 1, 0, 0, 0, 1, 0, -1};
    // The first real blend tile lands at 1, since index 0 in a cell means no blend. An equal tile
    // is found again instead of being added twice.
    EXPECT_EQ(p.findOrCreateBlendTile(b), 1);
    ASSERT_EQ(t.blendTiles.size(), 2u);
    EXPECT_EQ(t.blendTiles[0], (MapBlendTile{0, 0, 0, 0, 0, 0, 0, -1}));
    EXPECT_EQ(p.findOrCreateBlendTile(b), 1);
    EXPECT_EQ(t.blendTiles.size(), 2u);

    // 36 / 4 is tile 9, while the map's tiles are 0 to 8. A bad source is refused without setting
    // the full flag, which is kept for a list without room.
    MapBlendTile past{36, 1, 0, 0, 0, 0, 0, -1};  // source tile 9 == bitmapTileCount
    EXPECT_EQ(p.findOrCreateBlendTile(past), -1);
    EXPECT_EQ(p.findOrCreateBlendTile(MapBlendTile{-1}), -1);
    EXPECT_FALSE(p.blendTilesFull());

    // Leaves room for exactly one entry. Taking it does not raise the full flag; the next new
    // tile, which finds no room, does.
    t.blendTiles.resize(maxBlendTiles - 1);
    MapBlendTile other{6, 0, 1, 0, 0, 0, 0, -1};
    EXPECT_EQ(p.findOrCreateBlendTile(other), maxBlendTiles - 1);
    EXPECT_FALSE(p.blendTilesFull());
    MapBlendTile third{7, 0, 1, 0, 0, 0, 0, -1};
    EXPECT_EQ(p.findOrCreateBlendTile(third), -1);
    EXPECT_TRUE(p.blendTilesFull());
    EXPECT_EQ(t.blendTiles.size(), static_cast<size_t>(maxBlendTiles));
    EXPECT_EQ(p.findOrCreateBlendTile(other), maxBlendTiles - 1);  // found even when full
}

TEST(TexturePainter, SetTileIndexClearsTheCellsLayersAndTheirRepairs) {
    MapTerrain t = makeTerrain(3, 3);
    t.blendTiles = {MapBlendTile{}, MapBlendTile{4}};
    t.cliffInfos = {MapCliffInfo{}, MapCliffInfo{0}};
    const size_t c = cell(t, 1, 1);
    t.blendTileIndexes[c] = 1;
    t.extraBlendIndexes[c] = 1;
    t.cliffInfoIndexes[c] = 1;
    // Three repairs belong to the cell to be painted, one for each layer that painting clears, and
    // two belong to other cells. Only the first three may go, since the indexes they refer to are
    // overwritten.
    t.repairs = {{TerrainCellLayer::blendIndex, c, 77},
                 {TerrainCellLayer::extraBlendIndex, c, 78},
                 {TerrainCellLayer::cliffInfoIndex, c, 79},
                 {TerrainCellLayer::blendIndex, c + 1, 80},
                 {TerrainCellLayer::cliffInfoIndex, 0, 81}};
    TexturePainter p(t, false);
    p.setTileIndex(1, 1, 1);
    EXPECT_EQ(t.tileIndexes[c], 4 * 4 + 2 + 1);
    EXPECT_EQ(t.blendTileIndexes[c], 0);
    EXPECT_EQ(t.extraBlendIndexes[c], 0);
    EXPECT_EQ(t.cliffInfoIndexes[c], 0);
    EXPECT_EQ(t.repairs, (std::vector<TerrainIndexRepair>{{TerrainCellLayer::blendIndex, c + 1, 80},
                                                          {TerrainCellLayer::cliffInfoIndex, 0, 81}}));
    const MapTerrain before = t;
    p.setTileIndex(3, 0, 1);
    p.setTileIndex(-1, 0, 1);
    EXPECT_EQ(t, before);
}

TEST(TexturePainter, NeighborsClampAtTheEdge) {
    MapTerrain t = paint(makeTerrain(3, 3), {"BAA", "BAA", "AAA"});
    TexturePainter p(t, false);
    int32_t sides = 0;
    int32_t total = 0;
    // The missing left column is stood in for by column 0: (0,0) counts
    // twice and (0,1) counts itself.
    p.neighbors(0, 1, 1, sides, total);
    EXPECT_EQ(total, 3);  // (0,0) twice, (0,1) itself
    EXPECT_EQ(sides, 2);  // (0,1) standing in for its left, and (0,0)
    p.neighbors(1, 1, 1, sides, total);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(sides, 1);
    p.neighbors(1, 1, -1, sides, total);
    EXPECT_EQ(total, 0);
}

TEST(TexturePainter, BlendTileFlagsFollowTheSource) {
    struct Row {
        const char* name;
        int32_t sx, sy;
        MapBlendTile expected;
    };
    // Target (1,1) of A; B sources around it. B's tile at (1,1) is 4*4+3 = 19.
    const Row rows[] = {
        {"from the left", 0, 1, {19, 1, 0, 0, 0, 1, 0, -1}},
        {"from the right", 2, 1, {19, 1, 0, 0, 0, 0, 0, -1}},
        {"from above", 1, 0, {19, 0, 1, 0, 0, 1, 0, -1}},
        {"from below", 1, 2, {19, 0, 1, 0, 0, 0, 0, -1}},
        {"upper right corner", 2, 0, {19, 0, 0, 1, 0, 1, 0, -1}},
        {"lower left corner", 0, 2, {19, 0, 0, 0, 1, 0, 0, -1}},
    };
    for (const Row& row : rows) {
        MapTerrain t = paint(makeTerrain(3, 3), {"BBB", "BAB", "BBB"});
        TexturePainter p(t, false);
        const int16_t base = t.tileIndexes[cell(t, 1, 1)];
        p.blendTile(1, 1, row.sx, row.sy);
        const int16_t index = t.blendTileIndexes[cell(t, 1, 1)];
        ASSERT_GT(index, 0) << row.name;
        EXPECT_EQ(t.blendTiles[static_cast<size_t>(index)], row.expected) << row.name;
        EXPECT_EQ(t.tileIndexes[cell(t, 1, 1)], base) << row.name;
    }
}

TEST(TexturePainter, BlendFromTheSameTextureClearsTheBlends) {
    MapTerrain t = makeTerrain(3, 3);
    t.blendTiles = {MapBlendTile{}, MapBlendTile{4}};
    t.blendTileIndexes[cell(t, 1, 1)] = 1;
    t.extraBlendIndexes[cell(t, 1, 1)] = 1;
    TexturePainter p(t, false);
    // Both cells are A, so there is no edge to blend, and both layers are emptied instead.
    p.blendTile(1, 1, 0, 1);
    EXPECT_EQ(t.blendTileIndexes[cell(t, 1, 1)], 0);
    EXPECT_EQ(t.extraBlendIndexes[cell(t, 1, 1)], 0);
}

TEST(TexturePainter, SecondBlendReplacesOrStacksByThreeWaySetting) {
    for (bool threeWay : {false, true}) {
        MapTerrain t = paint(makeTerrain(3, 3), {"BCB", "BAB", "BBB"});
        // Without the three way setting the second texture takes the place of the first. With it,
        // the first blend stays and C goes to the extra layer. C's only tile is 8, so its index at
        // (1,1) is 4 * 8 + 3 = 35.
        TexturePainter p(t, threeWay);
        p.blendTile(1, 1, 0, 1);  // B from the left
        const int16_t first = t.blendTileIndexes[cell(t, 1, 1)];
        p.blendTile(1, 1, 1, 0);  // C from above
        const int16_t blend = t.blendTileIndexes[cell(t, 1, 1)];
        const int16_t extra = t.extraBlendIndexes[cell(t, 1, 1)];
        if (threeWay) {
            EXPECT_EQ(blend, first);
            ASSERT_GT(extra, 0);
            EXPECT_EQ(t.blendTiles[static_cast<size_t>(extra)], (MapBlendTile{35, 0, 1, 0, 0, 1, 0, -1}));
        } else {
            EXPECT_NE(blend, first);
            EXPECT_EQ(t.blendTiles[static_cast<size_t>(blend)], (MapBlendTile{35, 0, 1, 0, 0, 1, 0, -1}));
            EXPECT_EQ(extra, 0);
        }
    }
}

TEST(TexturePainter, CornerOverADiagonalTurningTheOtherWayChangesNothing) {
    MapTerrain t = paint(makeTerrain(3, 3), {"BBB", "BAB", "CBC"});
    TexturePainter p(t, true);
    // B from the upper right: right diagonal with bit 0 set, which does not turn.
    p.blendTile(1, 1, 2, 0);
    const MapTerrain before = t;
    // C from the lower right turns (right diagonal, bit 0 clear): refused.
    p.blendTile(1, 1, 2, 2);
    EXPECT_EQ(t, before);
    // C from the lower left does not clash with the first diagonal, so it is stacked in the extra
    // layer.
    p.blendTile(1, 1, 0, 2);
    EXPECT_NE(t.extraBlendIndexes[cell(t, 1, 1)], 0);
}

TEST(TexturePainter, SideBlendOverTurnedBlendSetsTheFlippedMark) {
    MapTerrain t = paint(makeTerrain(3, 3), {"BBB", "BAB", "CBB"});
    TexturePainter p(t, true);
    p.blendTile(1, 1, 2, 2);
    // B again from below: the existing blend lays that tile already.
    p.blendTile(1, 1, 1, 2);
    EXPECT_EQ(t.extraBlendIndexes[cell(t, 1, 1)], 0);
    MapTerrain u = paint(makeTerrain(3, 3), {"BCB", "BAB", "BBB"});
    TexturePainter q(u, true);
    q.blendTile(1, 1, 2, 2);  // B: a right diagonal that turns
    q.blendTile(1, 1, 1, 0);  // C above: vertical, with the flipped mark
    const int16_t extra = u.extraBlendIndexes[cell(u, 1, 1)];
    ASSERT_GT(extra, 0);
    // The inverted value is 3: 1 for a source above plus 2 for the flipped mark, which is there
    // because the blend underneath turns.
    EXPECT_EQ(u.blendTiles[static_cast<size_t>(extra)], (MapBlendTile{35, 0, 1, 0, 0, 3, 0, -1}));
}

TEST(TexturePainter, TurningCornerOverASideBlendFlipsTheFirstBlend) {
    MapTerrain t = paint(makeTerrain(3, 3), {"BBB", "BAB", "BBC"});
    TexturePainter p(t, true);
    p.blendTile(1, 1, 0, 1);  // B from the left: horizontal, inverted 1
    // Copied because the next call can grow the list. Here the blend already in place gets the
    // flipped mark, so its inverted value goes from 1 to 3, while the new corner blend is stored
    // without it.
    const MapBlendTile side = t.blendTiles[static_cast<size_t>(t.blendTileIndexes[cell(t, 1, 1)])];
    p.blendTile(1, 1, 2, 2);  // C from the lower right: a turning right diagonal
    MapBlendTile flipped = side;
    flipped.inverted |= 2;
    EXPECT_EQ(t.blendTiles.at(static_cast<size_t>(t.blendTileIndexes[cell(t, 1, 1)])), flipped);
    EXPECT_EQ(t.blendTiles.at(static_cast<size_t>(t.extraBlendIndexes[cell(t, 1, 1)])),
              (MapBlendTile{35, 0, 0, 1, 0, 0, 0, -1}));
}

TEST(TexturePainter, FullBlendListLeavesTheCellAsItWas) {
    MapTerrain t = paint(makeTerrain(3, 3), {"BBB", "BAB", "BBB"});
    t.blendTiles.resize(maxBlendTiles);
    const MapTerrain before = t;
    TexturePainter p(t, false);
    // With no room in the list, the blend must fail before any layer of the cell is changed.
    p.blendTile(1, 1, 0, 1);
    EXPECT_TRUE(p.blendTilesFull());
    EXPECT_EQ(t, before);
}

TEST(TexturePainter, AutoBlendOutFromACellOfNoClassDoesNothing) {
    MapTerrain t = paint(makeTerrain(3, 3), {"AAA", "ABA", "AAA"});
    t.tileIndexes[cell(t, 1, 1)] = 400;
    const MapTerrain before = t;
    TexturePainter p(t, false);
    p.autoBlendOut(1, 1);
    EXPECT_EQ(t, before);
}

TEST(TexturePainter, LongDiagonalBlendTurnsBackTowardsTheClass) {
    MapTerrain t = paint(makeTerrain(3, 3), {"AAA", "AAB", "ABA"});
    TexturePainter p(t, false);
    // Two neighboring sides of the class make one long diagonal. The flags are those of a corner
    // blend from the lower right, with the long mark set to 1 as well.
    p.blendToThisClass(1, 1, 1);
    const int16_t index = t.blendTileIndexes[cell(t, 1, 1)];
    ASSERT_GT(index, 0);
    // B right and below: source (0,0), long: right diagonal, inverted 0.
    EXPECT_EQ(t.blendTiles[static_cast<size_t>(index)], (MapBlendTile{19, 0, 0, 1, 0, 0, 1, -1}));

    MapTerrain u = paint(makeTerrain(3, 3), {"AAA", "BAB", "AAA"});
    TexturePainter q(u, false);
    q.blendToThisClass(1, 1, 1);
    const int16_t opposite = u.blendTileIndexes[cell(u, 1, 1)];
    ASSERT_GT(opposite, 0);
    EXPECT_EQ(u.blendTiles[static_cast<size_t>(opposite)], (MapBlendTile{19, 1, 0, 0, 0, 0, 1, -1}));

    MapTerrain v = paint(makeTerrain(3, 3), {"AAA", "BAB", "ABA"});
    const MapTerrain before = v;
    TexturePainter r(v, false);
    // A cell with the class on three sides gets no blend here; autoBlendOut takes such a cell over
    // instead, as the next test shows.
    r.blendToThisClass(1, 1, 1);  // three sides: left alone
    EXPECT_EQ(v, before);
}

TEST(TexturePainter, AutoBlendOutTakesOverAnEnclosedCellAndBlendsTheBorder) {
    MapTerrain t = paint(makeTerrain(5, 5), {"BBBBB", "BAAAB", "BABAB", "BBBBB", "BBBBB"});
    TexturePainter p(t, false);
    std::vector<uint8_t> region(25, 0);
    p.autoBlendOut(1, 1, region);
    // (2,2) has A on its left, right and upper side, so it is turned into A instead of being
    // blended. It then counts as part of the region and passes A on to (2,3).
    EXPECT_EQ(t.tileIndexes[cell(t, 2, 2)], p.tileIndexForClass(2, 2, 0));
    EXPECT_EQ(t.blendTileIndexes[cell(t, 2, 2)], 0);
    std::set<std::pair<int, int>> marked;
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            if (region[cell(t, x, y)] != 0) {
                marked.insert({x, y});
            }
        }
    }
    EXPECT_EQ(marked, (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}));
    EXPECT_EQ(classMap(t), ".....\n.AAA.\n.AAA.\n.....\nBBBBB\n");
    auto blendAt = [&](int32_t x, int32_t y) {
        return t.blendTiles.at(static_cast<size_t>(t.blendTileIndexes[cell(t, x, y)]));
    };
    // Each border cell gets A's tile for its own position and the flags of the side or corner
    // where A lies. The order matters for (2,3): its blend from above needs (2,2) to have become A
    // first.
    EXPECT_EQ(blendAt(0, 1), (MapBlendTile{p.tileIndexForClass(0, 1, 0), 1, 0, 0, 0, 0, 0, -1}));
    EXPECT_EQ(blendAt(0, 0), (MapBlendTile{p.tileIndexForClass(0, 0, 0), 0, 0, 1, 0, 0, 0, -1}));
    EXPECT_EQ(blendAt(2, 3), (MapBlendTile{p.tileIndexForClass(2, 3, 0), 0, 1, 0, 0, 1, 0, -1}));
    EXPECT_EQ(blendAt(4, 2), (MapBlendTile{p.tileIndexForClass(4, 2, 0), 1, 0, 0, 0, 1, 0, -1}));
}

TEST(TexturePainter, BrokenTablesThrowInsteadOfReadingPast) {
    MapTerrain t = makeTerrain(3, 3);
    // The map has nine cells but now only four blend indexes, so the lookup for the last cell must
    // throw rather than read beyond the vector.
    t.blendTileIndexes.resize(4);
    TexturePainter p(t, false);
    EXPECT_THROW(p.textureClass(2, 2, false), std::out_of_range);
    MapTerrain u = paint(makeTerrain(3, 3), {"ABA", "AAA", "AAA"});
    u.blendTileIndexes[0] = 5;  // past the list
    TexturePainter q(u, true);
    // With the three way setting on, the blend already in the cell has to be looked up, and entry
    // 5 does not exist.
    EXPECT_THROW(q.blendTile(0, 0, 1, 0), std::out_of_range);
}

TEST(PaintBrush, VisitsTheCellsUnderTheBrush) {
    struct Row {
        const char* name;
        BrushShape shape;
        int32_t width, x, y;
        std::vector<std::pair<int, int>> cells;
    };
    // Cells come column by column, and that order is compared too. An even width reaches one cell
    // further left and up: width 2 at 3 covers 2 and 3, and width 4 covers 1 to 4. The round shape
    // of width 4 loses its four corners, leaving 16 - 4 = 12 cells. Cells outside the map are
    // skipped, so the square of 3 at (0,0) keeps only 4 of its 9.
    const Row rows[] = {
        {"round 1", BrushShape::round, 1, 3, 3, {{3, 3}}},
        {"round 2", BrushShape::round, 2, 3, 3, {{2, 2}, {2, 3}, {3, 2}, {3, 3}}},
        {"square 3",
         BrushShape::square,
         3,
         3,
         3,
         {{2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 3}, {4, 4}}},
        {"square 3 at the corner", BrushShape::square, 3, 0, 0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"round 4 drops corners",
         BrushShape::round,
         4,
         3,
         3,
         {{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 2}, {4, 3}}},
        {"width 0", BrushShape::square, 0, 3, 3, {}},
        {"outside", BrushShape::square, 1, 9, 3, {}},
    };
    const MapTerrain t = makeTerrain(8, 8);
    for (const Row& row : rows) {
        std::vector<std::pair<int, int>> seen;
        PaintBrush::forEachCell(t, row.shape, row.width, row.x, row.y,
                                [&](int32_t x, int32_t y) { seen.emplace_back(x, y); });
        EXPECT_EQ(seen, row.cells) << row.name;
    }
}

}  // namespace
}  // namespace qor_editor
