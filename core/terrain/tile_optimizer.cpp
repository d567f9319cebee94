/*
 * Rebuilds the texture tables in a copy of the terrain and moves the copy back only when every
 * limit is kept. It first notes which old class each cell, blend tile and cliff info uses, because
 * those answers depend on the old tables. Then it empties the tables and walks the cells, adding
 * classes and blend tiles as they are met. Cliff tiles are moved to the new numbering last, and
 * the limits are judged at the end.
 */
#include "core/terrain/tile_optimizer.h"

#include <algorithm>
#include <limits>

#include "core/terrain/texture_limits.h"
#include "core/terrain/texture_painter.h"

namespace qor_editor {

namespace {

// Remembers a cliff tile by its distance from the start of its class, as the start moves. Tile
// indexes count four to a source tile: index 70 in a class whose first tile is 16 has offset 70 -
// 64 = 6, and becomes 22 if the class now starts at 4.
struct CliffRebase {
    size_t info;
    int32_t oldClass;
    int64_t offset;
};

}  // namespace

bool TileOptimizer::optimize(MapTerrain& terrain, const std::vector<GlobalTextureClass>& palette) {
    std::optional<TextureLimit> refusal;
    return optimize(terrain, palette, refusal);
}

bool TileOptimizer::optimize(MapTerrain& terrain, const std::vector<GlobalTextureClass>& palette,
                             std::optional<TextureLimit>& refusal) {
    // Cleared first, so that false with an empty refusal means there was nothing to optimize, and
    // false with a value means a limit.
    refusal.reset();
    if (terrain.textureClasses.empty() || terrain.blendTileVersion == 0) {
        return false;
    }
    MapTerrain t = terrain;
    const std::vector<MapTextureClass> oldClasses = t.textureClasses;
    const std::vector<MapBlendTile> oldBlendTiles = t.blendTiles;
    const std::vector<int16_t> oldBlend = t.blendTileIndexes;
    const std::vector<int16_t> oldExtra = t.extraBlendIndexes;
    TexturePainter painter(t, true);

    // A tile that belongs to no class counts as class 0, which exists because an empty class list
    // has already returned.
    auto classOf = [&](int32_t tile) { return std::max(0, painter.textureClassOfTile(tile)); };
    std::vector<int32_t> tileClass(t.tileIndexes.size());
    for (size_t i = 0; i < t.tileIndexes.size(); ++i) {
        tileClass[i] = classOf(t.tileIndexes[i]);
    }
    std::vector<int32_t> blendClass(oldBlendTiles.size(), 0);
    // Entry 0 is the reserved one that stands for no blend, so it has no class to look up.
    for (size_t i = 1; i < oldBlendTiles.size(); ++i) {
        blendClass[i] = classOf(oldBlendTiles[i].blendIndex);
    }
    std::vector<CliffRebase> cliffs;
    for (size_t i = 1; i < t.cliffInfos.size(); ++i) {
        // Unlike cells, a cliff info whose tile is in no class is not moved to class 0; it is left
        // out and keeps its index.
        const int32_t c = painter.textureClassOfTile(t.cliffInfos[i].tileIndex);
        if (c >= 0) {
            cliffs.push_back({i, c,
                              int64_t{t.cliffInfos[i].tileIndex} -
                                  4 * int64_t{oldClasses.at(static_cast<size_t>(c)).firstTile}});
        }
    }

    // All lookups by old tile number must be done before this point.
    t.textureClasses.clear();
    t.bitmapTileCount = 0;
    if (!t.blendTiles.empty()) {
        t.blendTiles.resize(1);
    }
    std::vector<int32_t> newOf(oldClasses.size(), -1);
    std::optional<TextureLimit> full;
    // Gives the new number of an old class, appending the class on its first use, so the order of
    // calls is the new order: if the first cell uses old class 3, that becomes class 0. Tile count
    // and width come from the palette entry of the same name, or from the map when the palette has
    // none.
    auto newClass = [&](int32_t old) {
        int32_t& number = newOf.at(static_cast<size_t>(old));
        if (number != -1) {
            return number;
        }
        const MapTextureClass& source = oldClasses[static_cast<size_t>(old)];
        MapTextureClass made;
        made.firstTile = t.bitmapTileCount;
        made.numTiles = source.numTiles;
        made.width = source.width;
        for (const GlobalTextureClass& g : palette) {
            if (g.name == source.name) {
                made.numTiles = g.numTiles;
                made.width = g.width;
                break;
            }
        }
        made.keptValue = 0;
        made.name = source.name;
        // A limit does not stop the walk. value_or keeps the first one met, and the finished copy
        // is then dropped.
        if (t.textureClasses.size() >= static_cast<size_t>(maxTextureClasses)) {
            full = full.value_or(TextureLimit::textureClasses);
        }
        const int64_t tiles = int64_t{t.bitmapTileCount} + made.numTiles;
        if (tiles > maxSourceTiles) {
            full = full.value_or(TextureLimit::sourceTiles);
        }
        t.bitmapTileCount = static_cast<int32_t>(std::clamp<int64_t>(
            tiles, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        number = static_cast<int32_t>(t.textureClasses.size());
        t.textureClasses.push_back(made);
        return number;
    };

    for (int32_t x = 0; x < t.width; ++x) {
        for (int32_t y = 0; y < t.height; ++y) {
            const auto cell = static_cast<size_t>(painter.cellOf(x, y));
            const int32_t base = painter.tileIndexForClass(x, y, newClass(tileClass.at(cell)));
            t.tileIndexes.at(cell) = static_cast<int16_t>(base);

            // Indexes are stored signed but mean unsigned numbers: a stored -25536 is entry 40000.
            const int32_t b = static_cast<uint16_t>(oldBlend.at(cell));
            const int32_t e = static_cast<uint16_t>(oldExtra.at(cell));
            int32_t blend = 0;
            int32_t blendTile = 0;
            if (b != 0) {
                MapBlendTile copy = oldBlendTiles.at(static_cast<size_t>(b));
                // Bit 2 of inverted is cleared when the cell has no extra blend, so 3 becomes 1.
                if (e == 0) {
                    copy.inverted &= static_cast<uint8_t>(~2);
                }
                copy.blendIndex =
                    painter.tileIndexForClass(x, y, newClass(blendClass.at(static_cast<size_t>(b))));
                // A blend that would lay the base tile over itself is dropped. Its class was added
                // by the call above all the same.
                if (copy.blendIndex != base) {
                    blend = std::max(0, painter.findOrCreateBlendTile(copy));
                    blendTile = copy.blendIndex;
                }
            }
            int32_t extra = 0;
            // An extra blend is kept only on top of a kept blend, and only if its tile differs
            // from both others. When the blend was dropped, the extra's class is not even looked
            // up.
            if (e != 0 && blend != 0) {
                MapBlendTile copy = oldBlendTiles.at(static_cast<size_t>(e));
                copy.blendIndex =
                    painter.tileIndexForClass(x, y, newClass(blendClass.at(static_cast<size_t>(e))));
                if (copy.blendIndex != base && copy.blendIndex != blendTile) {
                    extra = std::max(0, painter.findOrCreateBlendTile(copy));
                }
            }
            t.blendTileIndexes.at(cell) = static_cast<int16_t>(blend);
            t.extraBlendIndexes.at(cell) = static_cast<int16_t>(extra);
        }
    }

    for (const CliffRebase& c : cliffs) {
        // A class that no cell or blend uses any more has no new place, so its cliff tiles keep
        // their old index.
        const int32_t number = newOf.at(static_cast<size_t>(c.oldClass));
        if (number != -1) {
            t.cliffInfos[c.info].tileIndex = static_cast<int32_t>(
                c.offset + 4 * int64_t{t.textureClasses[static_cast<size_t>(number)].firstTile});
        }
    }

    if (full) {
        refusal = full;
        return false;
    }
    if (painter.blendTilesFull()) {
        refusal = TextureLimit::blendTiles;
        return false;
    }
    if (!TextureAtlasFit::fits(t.textureClasses)) {
        refusal = TextureLimit::atlasSpace;
        return false;
    }
    // The blend tables were rebuilt, so their old out-of-range values are gone.
    t.repairs.erase(std::remove_if(t.repairs.begin(), t.repairs.end(),
                                   [](const TerrainIndexRepair& r) {
                                       // The cells' cliff info indexes are not rewritten here, so
                                       // repairs noted for them still apply.
                                       return r.kind != TerrainCellLayer::cliffInfoIndex;
                                   }),
                    t.repairs.end());
    terrain = std::move(t);
    return true;
}

}  // namespace qor_editor
