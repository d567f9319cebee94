/*
 * Copies square blocks of a terrain's per-sample layers out, writes them back, and finds where a
 * stored block differs from the terrain now. A block's x and y count blocks, not samples; boundsOf
 * turns them into a sample range cut to the grid, and copyRows and putRows move the rows after
 * checking that they fit. The tables that belong to the whole terrain travel separately and
 * complete. The copier holds no state, so a block must go back to a terrain of the size it came
 * from.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/document/document_error.h"
#include "core/document/terrain_change.h"
#include "core/mapfile/cliff_rule.h"

namespace qor_editor {

namespace {

// Sample range of one block, with xe and ye past the last. The fields are 64-bit so that products
// with the stride are too.
struct BlockBounds {
    int64_t xs = 0;
    int64_t xe = 0;
    int64_t ys = 0;
    int64_t ye = 0;
};

BlockBounds boundsOf(const MapTerrain& terrain, const TerrainBlock& block) {
    BlockBounds b;
    b.xs = int64_t{terrainBlockSize} * block.x;
    // Blocks at the right edge are cut: block 3 of a terrain 100 wide runs from 96 to 100, four
    // columns. A block wholly outside ends before it starts, which the row helpers treat as
    // nothing to copy.
    b.xe = std::min<int64_t>(terrain.width, b.xs + terrainBlockSize);
    b.ys = int64_t{terrainBlockSize} * block.y;
    b.ye = std::min<int64_t>(terrain.height, b.ys + terrainBlockSize);
    return b;
}

// Packs a window of a row-major layer into consecutive rows without gaps. The stride counts
// entries, not bytes, and T must be trivially copyable because the rows go through memcpy.
template <class T>
void copyRows(const std::vector<T>& source, int64_t stride, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
              std::vector<T>& destination) {
    // Cleared before the early return, so a reused block does not keep old data for a layer the
    // terrain lacks.
    destination.clear();
    if (source.empty() || x1 <= x0 || y1 <= y0) {
        return;
    }
    // Checking the last row is enough, since earlier rows end sooner: with stride 100, x1 = 100
    // and y1 = 64 the layer needs 63 * 100 + 100 = 6400 entries. The sign tests come first, so the
    // sum is not negative when it is cast.
    if (x0 < 0 || y0 < 0 || x1 > stride ||
        static_cast<uint64_t>((y1 - 1) * stride + x1) > static_cast<uint64_t>(source.size())) {
        throw DocumentError("a terrain layer is shorter than its grid");
    }
    const auto rowLength = static_cast<std::size_t>(x1 - x0);
    destination.resize(rowLength * static_cast<std::size_t>(y1 - y0));
    T* out = destination.data();
    for (int64_t y = y0; y < y1; ++y) {
        std::memcpy(out, source.data() + y * stride + x0, rowLength * sizeof(T));
        out += rowLength;
    }
}

// Writes a copied block back; a block that does not fit the terrain (it was
// taken from another grid) is refused rather than written out of place.
template <class T>
void putRows(std::vector<T>& target, int64_t stride, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
             const std::vector<T>& rows) {
    // An empty side means the layer was absent in the block or is absent in the terrain, and the
    // target stays as it is.
    if (rows.empty() || target.empty() || x1 <= x0 || y1 <= y0) {
        return;
    }
    const auto rowLength = static_cast<std::size_t>(x1 - x0);
    // The size must match exactly, because a block from a grid of another width packs its rows at
    // another length.
    if (x0 < 0 || y0 < 0 || x1 > stride || rows.size() != rowLength * static_cast<std::size_t>(y1 - y0) ||
        static_cast<uint64_t>((y1 - 1) * stride + x1) > static_cast<uint64_t>(target.size())) {
        throw DocumentError("a terrain block does not fit the terrain");
    }
    const T* in = rows.data();
    for (int64_t y = y0; y < y1; ++y) {
        std::memcpy(target.data() + y * stride + x0, in, rowLength * sizeof(T));
        in += rowLength;
    }
}

// Entries of a block's rows, x0 and y0 the first, x1 and y1 past the last.
struct EntryBox {
    // Starts inside out, so the first add sets all four sides. Each add widens both axes, so empty
    // needs to look at x alone.
    int64_t x0 = INT64_MAX;
    int64_t y0 = INT64_MAX;
    int64_t x1 = 0;
    int64_t y1 = 0;

    void add(int64_t x, int64_t y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
    }
    bool empty() const { return x1 <= x0; }
};

// Two copies of the same rows; false when they are not the same shape.
template <class T>
bool addDifferences(const std::vector<T>& a, const std::vector<T>& b, int64_t rowLength, EntryBox& box) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            // With rows of 32, entry 70 is column 6 of row 2.
            box.add(static_cast<int64_t>(i) % rowLength, static_cast<int64_t>(i) / rowLength);
        }
    }
    return true;
}

// Rows of cell bits, eight cells a byte with the first in the lowest bit.
bool addBitDifferences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int64_t rowBytes,
                       EntryBox& box) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // XOR leaves a 1 for each cell that differs. With 4 bytes a row, bit 3 of byte 5 is column
        // 1 * 8 + 3 = 11 of row 1.
        const unsigned differing = a[i] ^ b[i];
        for (int bit = 0; bit < 8; ++bit) {
            if (differing & (1u << bit)) {
                box.add(static_cast<int64_t>(i) % rowBytes * 8 + bit, static_cast<int64_t>(i) / rowBytes);
            }
        }
    }
    return true;
}

}  // namespace

std::vector<TerrainBlock> TerrainBlockCopier::blocksCovering(const MapTerrain& terrain,
                                                             const TerrainRectangle& rectangle) const {
    std::vector<TerrainBlock> blocks;
    const TerrainRectangle r = rectangle.clamped(terrain);
    if (r.empty()) {
        return blocks;
    }
    const int32_t bx0 = r.x0 / terrainBlockSize;
    // The ends are exclusive, so the last sample decides: a rectangle from 0 to 32 touches block 0
    // alone, one to 33 also block 1.
    const int32_t bx1 = (r.x1 - 1) / terrainBlockSize;
    const int32_t by0 = r.y0 / terrainBlockSize;
    const int32_t by1 = (r.y1 - 1) / terrainBlockSize;
    blocks.reserve(static_cast<std::size_t>(bx1 - bx0 + 1) * static_cast<std::size_t>(by1 - by0 + 1));
    for (int32_t by = by0; by <= by1; ++by) {
        for (int32_t bx = bx0; bx <= bx1; ++bx) {
            // Just the position is set here; the layers stay empty until copy fills them.
            TerrainBlock block;
            block.x = bx;
            block.y = by;
            blocks.push_back(std::move(block));
        }
    }
    return blocks;
}

void TerrainBlockCopier::copyOut(const std::vector<uint8_t>& source, int32_t stride, const BlockSpan& span,
                                 std::vector<uint8_t>& destination) const {
    copyRows(source, stride, span.x0, span.y0, span.x1, span.y1, destination);
}

void TerrainBlockCopier::copyOut(const std::vector<int16_t>& source, int32_t stride, const BlockSpan& span,
                                 std::vector<int16_t>& destination) const {
    copyRows(source, stride, span.x0, span.y0, span.x1, span.y1, destination);
}

void TerrainBlockCopier::copy(const MapTerrain& terrain, TerrainBlock& block) const {
    const BlockBounds b = boundsOf(terrain, block);
    const int64_t width = terrain.width;
    copyRows(terrain.heights, width, b.xs, b.ys, b.xe, b.ye, block.heights);
    copyRows(terrain.tileIndexes, width, b.xs, b.ys, b.xe, b.ye, block.tileIndexes);
    copyRows(terrain.blendTileIndexes, width, b.xs, b.ys, b.xe, b.ye, block.blendTileIndexes);
    copyRows(terrain.extraBlendIndexes, width, b.xs, b.ys, b.xe, b.ye, block.extraBlendIndexes);
    copyRows(terrain.cliffInfoIndexes, width, b.xs, b.ys, b.xe, b.ye, block.cliffInfoIndexes);
    // Cliff bits are copied as bytes, with the end rounded up: columns 96 to 100 are byte 12
    // alone, since (100 + 7) / 8 = 13 is the exclusive end.
    copyRows(terrain.cellCliffState, CliffRule::rowBytes(terrain), b.xs / 8, b.ys, (b.xe + 7) / 8, b.ye,
             block.cellCliffState);
}

// x and y are block numbers, as blocksCovering gives them: (1, 0) starts at sample column 32.
TerrainBlock TerrainBlockCopier::copyAt(const MapTerrain& terrain, int32_t x, int32_t y) const {
    TerrainBlock block;
    block.x = x;
    block.y = y;
    copy(terrain, block);
    return block;
}

void TerrainBlockCopier::restore(MapTerrain& terrain, const TerrainBlock& block) const {
    const BlockBounds b = boundsOf(terrain, block);
    // A block that starts below the last row has no samples to write.
    if (b.ys >= terrain.height) {
        return;
    }
    const int64_t width = terrain.width;
    if (b.xs != width) {
        putRows(terrain.heights, width, b.xs, b.ys, b.xe, b.ye, block.heights);
        putRows(terrain.tileIndexes, width, b.xs, b.ys, b.xe, b.ye, block.tileIndexes);
        putRows(terrain.blendTileIndexes, width, b.xs, b.ys, b.xe, b.ye, block.blendTileIndexes);
        putRows(terrain.extraBlendIndexes, width, b.xs, b.ys, b.xe, b.ye, block.extraBlendIndexes);
        putRows(terrain.cliffInfoIndexes, width, b.xs, b.ys, b.xe, b.ye, block.cliffInfoIndexes);
    }
    if (b.xs / 8 != (b.xe + 7) / 8) {
        putRows(terrain.cellCliffState, CliffRule::rowBytes(terrain), b.xs / 8, b.ys, (b.xe + 7) / 8, b.ye,
                block.cellCliffState);
    }
}

TerrainTables TerrainBlockCopier::copyTables(const MapTerrain& terrain) const {
    TerrainTables tables;
    tables.bitmapTileCount = terrain.bitmapTileCount;
    tables.edgeTileCount = terrain.edgeTileCount;
    tables.textureClasses = terrain.textureClasses;
    tables.edgeClasses = terrain.edgeClasses;
    tables.blendTiles = terrain.blendTiles;
    tables.cliffInfos = terrain.cliffInfos;
    tables.repairs = terrain.repairs;
    return tables;
}

// The reverse of copyTables, field for field; a table added to one must be added to the other, or
// undo loses it.
void TerrainBlockCopier::restoreTables(MapTerrain& terrain, const TerrainTables& tables) const {
    terrain.bitmapTileCount = tables.bitmapTileCount;
    terrain.edgeTileCount = tables.edgeTileCount;
    terrain.textureClasses = tables.textureClasses;
    terrain.edgeClasses = tables.edgeClasses;
    terrain.blendTiles = tables.blendTiles;
    terrain.cliffInfos = tables.cliffInfos;
    terrain.repairs = tables.repairs;
}

TerrainRectangle TerrainBlockCopier::rectangleOf(const MapTerrain& terrain, const TerrainBlock& block) const {
    TerrainRectangle r{block.x * terrainBlockSize, block.y * terrainBlockSize,
                       block.x * terrainBlockSize + terrainBlockSize,
                       block.y * terrainBlockSize + terrainBlockSize};
    return r.clamped(terrain);
}

// Takes a fresh copy of the same block and compares it layer by layer, gathering the differences
// of all layers into one box.
TerrainRectangle TerrainBlockCopier::differingFrom(const MapTerrain& terrain,
                                                   const TerrainBlock& block) const {
    TerrainBlock now;
    now.x = block.x;
    now.y = block.y;
    copy(terrain, now);
    const BlockBounds b = boundsOf(terrain, block);
    const int64_t rowLength = b.xe - b.xs;
    // Also keeps a row length of zero out of the divisions below.
    if (rowLength <= 0 || b.ye <= b.ys) {
        return {};
    }
    EntryBox box;
    // Blocks start on a multiple of 32, so the bit rows' first bit is the block's first column.
    const bool sameShape =
        addDifferences(now.heights, block.heights, rowLength, box) &&
        addDifferences(now.tileIndexes, block.tileIndexes, rowLength, box) &&
        addDifferences(now.blendTileIndexes, block.blendTileIndexes, rowLength, box) &&
        addDifferences(now.extraBlendIndexes, block.extraBlendIndexes, rowLength, box) &&
        addDifferences(now.cliffInfoIndexes, block.cliffInfoIndexes, rowLength, box) &&
        addBitDifferences(now.cellCliffState, block.cellCliffState, (b.xe + 7) / 8 - b.xs / 8, box);
    // The first layer of another size ends the comparison, so the box may be incomplete and is not
    // used.
    if (!sameShape) {
        return rectangleOf(terrain, block);
    }
    if (box.empty()) {
        return {};
    }
    // The box counts from the block's corner, so the block's start is added. The clamp matters for
    // the bit rows: at width 100 the last byte stands for columns 96 to 103, and a difference in
    // its spare bits must not reach past the terrain.
    const TerrainRectangle r{static_cast<int32_t>(b.xs + box.x0), static_cast<int32_t>(b.ys + box.y0),
                             static_cast<int32_t>(b.xs + box.x1), static_cast<int32_t>(b.ys + box.y1)};
    return r.clamped(terrain);
}

}  // namespace qor_editor
