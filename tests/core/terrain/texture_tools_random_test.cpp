// Random small terrains through every texture operation: the tables must stay
// consistent (every index names an entry) and nothing may loop or crash.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "core/terrain/cliff_texture_mapper.h"
#include "core/terrain/texture_filler.h"
#include "core/terrain/texture_painter.h"
#include "core/terrain/tile_optimizer.h"
#include "texture_test_terrain.h"

namespace qor_editor {
namespace {

// Checks the size of the four per-cell arrays and that each stored blend, extra blend and cliff
// index lies inside its table. Tile indexes are checked for array size only, not for their values.
void expectConsistent(const MapTerrain& t, const std::string& where) {
    const auto cells = static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
    ASSERT_EQ(t.tileIndexes.size(), cells) << where;
    ASSERT_EQ(t.blendTileIndexes.size(), cells) << where;
    ASSERT_EQ(t.extraBlendIndexes.size(), cells) << where;
    ASSERT_EQ(t.cliffInfoIndexes.size(), cells) << where;
    for (size_t i = 0; i < cells; ++i) {
        // Tested before the cast below, which would turn -1 into a huge unsigned number and hide
        // the real value in the failure message.
        ASSERT_GE(t.blendTileIndexes[i], 0) << where;
        // Index 0 is accepted even when the table is empty: with no entries the bound is 1, so
        // only 0 passes, and with 5 entries 0 to 4 pass.
        ASSERT_LT(static_cast<size_t>(t.blendTileIndexes[i]), std::max<size_t>(1, t.blendTiles.size()))
            << where;
        ASSERT_GE(t.extraBlendIndexes[i], 0) << where;
        ASSERT_LT(static_cast<size_t>(t.extraBlendIndexes[i]), std::max<size_t>(1, t.blendTiles.size()))
            << where;
        ASSERT_GE(t.cliffInfoIndexes[i], 0) << where;
        ASSERT_LT(static_cast<size_t>(t.cliffInfoIndexes[i]), std::max<size_t>(1, t.cliffInfos.size()))
            << where;
    }
}

TEST(TextureToolsRandom, TablesStayConsistent) {
    std::mt19937 random(20261221);
    // A, B and C repeat the tile counts and widths of makeTerrain's classes, while D and E are new
    // to the map, so a fill can meet both cases.
    const std::vector<GlobalTextureClass> palette = {
        {"A", 4, 2, false}, {"B", 4, 2, false}, {"C", 1, 1, false}, {"D", 9, 3, false}, {"E", 16, 4, false}};
    // Gives 0 to n - 1; n must be above zero because it is the divisor.
    auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    for (int round = 0; round < 300; ++round) {
        const int32_t w = 2 + pick(9);
        const int32_t h = 2 + pick(9);
        MapTerrain t = texture_test::makeTerrain(w, h);
        for (uint8_t& height : t.heights) {
            // About three cells in four stay between 0 and 19 and the rest reach up to 255, which
            // puts steep steps beside nearly flat ground.
            height = static_cast<uint8_t>(pick(4) == 0 ? pick(256) : pick(20));
        }
        // One painter serves the whole round, while fill and optimize change the terrain without
        // going through it; hence the refreshClasses call after each of them.
        TexturePainter painter(t, pick(2) == 0);
        for (int step = 0; step < 30; ++step) {
            // Runs from -1 to w, one cell past each edge. Cases 0, 3 and 4 pass such coordinates
            // on as they are; the others skip them.
            const int32_t x = pick(w + 2) - 1;
            const int32_t y = pick(h + 2) - 1;
            const std::string where = "round " + std::to_string(round) + " step " + std::to_string(step);
            switch (pick(7)) {
                case 0:
                    painter.setSingleTileIndex(x, y, pick(3));
                    break;
                case 1:
                    if (x >= 0 && y >= 0 && x < w && y < h) {
                        // The source is the cell itself or a neighbour; at x = 0 a draw of -1 is
                        // clamped back to 0.
                        const int32_t sx = std::clamp(x + pick(3) - 1, 0, w - 1);
                        const int32_t sy = std::clamp(y + pick(3) - 1, 0, h - 1);
                        painter.blendTile(x, y, sx, sy);
                    }
                    break;
                case 2:
                    if (x >= 0 && y >= 0 && x < w && y < h) {
                        painter.autoBlendOut(x, y);
                    }
                    break;
                case 3: {
                    CliffTextureMapper mapper(t, painter);
                    mapper.adjust(x, y);
                    break;
                }
                case 4: {
                    std::optional<TextureLimit> limit;
                    TextureFiller::fill(t, x, y, palette[static_cast<size_t>(pick(5))], pick(2) == 0,
                                        pick(2) == 0, palette, limit);
                    painter.refreshClasses();
                    break;
                }
                case 5:
                    TileOptimizer::optimize(t, palette);
                    painter.refreshClasses();
                    break;
                default:
                    if (x >= 0 && y >= 0 && x < w && y < h) {
                        // The class argument runs from -1 to 2, so it includes a value that names
                        // no class.
                        painter.blendToThisClass(x, y, pick(4) - 1);
                    }
                    break;
            }
            expectConsistent(t, where);
            // A failed ASSERT leaves only expectConsistent, so without this check the loop would
            // go on with a broken terrain.
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

}  // namespace
}  // namespace qor_editor
