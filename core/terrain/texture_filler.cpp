/*
 * Replaces one texture class with another in one of three ways. With replace, a texture the map
 * does not have yet takes over the old class's entry, and the tables are then optimized without
 * visiting cells here. With replace and a texture already on the map, every cell is scanned once.
 * Otherwise the fill spreads from the clicked cell over a work stack. In the last two, Filler
 * repaints cells of the old class and redirects blends of that class on the other cells it meets,
 * all through one TexturePainter that also remembers whether blend tiles ran out.
 */
#include "core/terrain/texture_filler.h"

#include "core/terrain/texture_painter.h"
#include "core/terrain/tile_optimizer.h"

namespace qor_editor {

namespace {

class Filler {
public:
    Filler(TexturePainter& painter, int32_t oldClass, int32_t newClass)
        : painter_(painter),
          terrain_(painter.terrain()),
          k_(oldClass),
          n_(newClass),
          repainted_(static_cast<size_t>(terrain_.width) * static_cast<size_t>(terrain_.height), 0) {}

    void repaint(int32_t x, int32_t y) {
        const int64_t cell = painter_.cellOf(x, y);
        // Read before setTileIndex and written back after it, so the blend over the cell survives
        // the change of its base tile.
        const int16_t blend = terrain_.blendTileIndexes.at(static_cast<size_t>(cell));
        painter_.setTileIndex(x, y, n_);
        painter_.setBlendTileIndex(cell, blend);
        // A cliff record holds coordinates for one texture class, so the link to it is dropped
        // with the old texture.
        painter_.setCliffInfoIndex(cell, 0);
        repainted_.at(static_cast<size_t>(cell)) = 1;
    }

    void fixEdge(int32_t x, int32_t y) {
        const int64_t cell = painter_.cellOf(x, y);
        const int16_t blend = terrain_.blendTileIndexes.at(static_cast<size_t>(cell));
        if (blend == 0) {
            return;
        }
        // Stored signed but read as unsigned: -32768 means record 32768. The record is copied
        // because other cells may share it; changing it in place would change their blends too.
        MapBlendTile copy = terrain_.blendTiles.at(static_cast<size_t>(static_cast<uint16_t>(blend)));
        if (painter_.textureClassOfTile(copy.blendIndex) != k_) {
            return;
        }
        // Asked for this cell's x and y, since the tile index depends on the cell's place as well
        // as on the class.
        copy.blendIndex = painter_.tileIndexForClass(x, y, n_);
        // On -1 the cell keeps its old blend and the fill carries on; blendTilesFull reports it at
        // the end.
        const int32_t index = painter_.findOrCreateBlendTile(copy);
        if (index != -1) {
            painter_.setBlendTileIndex(cell, index);
            painter_.setCliffInfoIndex(cell, 0);
        }
    }

    bool isOld(int32_t x, int32_t y) const { return painter_.textureClass(x, y, true) == k_; }

    // A class found by name whose tiles still read as the old class would be
    // pushed forever; a cell is repainted once.
    bool repainted(int32_t x, int32_t y) const {
        return repainted_.at(static_cast<size_t>(painter_.cellOf(x, y))) != 0;
    }

private:
    TexturePainter& painter_;
    MapTerrain& terrain_;
    int32_t k_;
    int32_t n_;
    std::vector<uint8_t> repainted_;
};

}  // namespace

FillResult TextureFiller::fill(MapTerrain& terrain, int32_t x, int32_t y,
                               const GlobalTextureClass& globalClass, bool replace, bool threeWayBlends,
                               const std::vector<GlobalTextureClass>& palette,
                               std::optional<TextureLimit>& limit) {
    if (x < 0 || y < 0 || x >= terrain.width || y >= terrain.height || terrain.blendTileVersion == 0) {
        return FillResult::nothingToFill;
    }
    TexturePainter painter(terrain, threeWayBlends);
    const int32_t k = painter.textureClass(x, y, true);
    if (k == -1) {
        return FillResult::nothingToFill;
    }
    const int32_t p = TextureClassAllocator::find(terrain, globalClass.name);
    if (p == k) {
        return FillResult::alreadyThere;
    }
    // With replace a failed check is not final: the swap below reuses an existing class entry and
    // so needs no new one.
    if (const auto passed = TextureClassAllocator::check(terrain, globalClass); passed && !replace) {
        limit = passed;
        return FillResult::limited;
    }
    if (replace && p == -1) {
        MapTextureClass& old = terrain.textureClasses.at(static_cast<size_t>(k));
        // The palette's count is preferred to the one stored in the map, which serves only when
        // the old texture is not in the palette.
        int32_t oldTiles = old.numTiles;
        for (const GlobalTextureClass& g : palette) {
            if (g.name == old.name) {
                oldTiles = g.numTiles;
                break;
            }
        }
        // An old texture of 16 tiles cannot give way to one of 36, but 36 can give way to 16.
        if (oldTiles < globalClass.numTiles) {
            return FillResult::replaceTooLarge;
        }
        // old is a reference into the list, so the copy has to be taken before the fields change.
        const MapTextureClass kept = old;
        old.width = globalClass.width;
        old.name = globalClass.name;
        // The swap holds only with tables re-laid for the new texture; when
        // they cannot be, the class stays what it was.
        std::optional<TextureLimit> refusal;
        if (!TileOptimizer::optimize(terrain, palette, refusal)) {
            // Indexed afresh and not written through old, because optimize works on the same
            // terrain and the reference may no longer hold.
            terrain.textureClasses.at(static_cast<size_t>(k)) = kept;
            limit = refusal;
            return FillResult::limited;
        }
        return FillResult::filled;
    }
    std::optional<TextureLimit> allocated;
    const auto index = TextureClassAllocator::allocate(terrain, globalClass, allocated);
    if (!index) {
        limit = allocated;
        return FillResult::limited;
    }
    // The painter was built before allocate could add a class, so it must take in the class list
    // again before it is asked for tiles of the new one.
    painter.refreshClasses();
    Filler filler(painter, k, *index);

    if (replace) {
        // No neighbours are followed here: each cell is visited once, so the repainted marks are
        // not consulted.
        for (int32_t cx = 0; cx < terrain.width; ++cx) {
            for (int32_t cy = 0; cy < terrain.height; ++cy) {
                if (filler.isOld(cx, cy)) {
                    filler.repaint(cx, cy);
                } else {
                    filler.fixEdge(cx, cy);
                }
            }
        }
    } else {
        // An explicit stack, so a large region does not deepen the call stack. Cells are marked
        // when popped, so one pushed by two neighbours is repainted twice with the same result.
        std::vector<FillNode> stack{FillNode{x, y}};
        while (!stack.empty()) {
            const FillNode node = stack.back();
            stack.pop_back();
            filler.repaint(node.x, node.y);
            for (int32_t i = node.x - 1; i <= node.x + 1; ++i) {
                // The fill does not spread into the last column or row, though the clicked cell
                // may lie there. With a height of 50, a node at y 48 looks at rows 47 and 48, and
                // one at y 49 only at row 48.
                if (i < 0 || i >= terrain.width - 1) {
                    continue;
                }
                int32_t rows[3];
                int32_t count = 0;
                if (node.y >= 1) {
                    rows[count++] = node.y - 1;
                }
                if (node.y < terrain.height - 1) {
                    rows[count++] = node.y;
                }
                if (node.y + 1 < terrain.height - 1) {
                    rows[count++] = node.y + 1;
                }
                for (int32_t r = 0; r < count; ++r) {
                    const int32_t j = rows[r];
                    if (!filler.isOld(i, j)) {
                        // All eight neighbours get this, corners included, as a corner cell can
                        // also carry a blend of the old texture.
                        filler.fixEdge(i, j);
                        continue;
                    }
                    // Never across a corner: only the four sides spread the fill.
                    const bool side = (j == node.y) != (i == node.x);
                    // On a side exactly one coordinate matches; the node itself matches both and a
                    // corner neither, so they are not pushed.
                    if (side && !filler.repainted(i, j)) {
                        stack.push_back(FillNode{i, j});
                    }
                }
            }
        }
    }
    if (painter.blendTilesFull()) {
        limit = TextureLimit::blendTiles;
        return FillResult::limited;
    }
    return FillResult::filled;
}

}  // namespace qor_editor
