#pragma once

// What the terrain checks read of the store and the scene to see what the
// core made of an edit: the textures and passability of a map cell, the
// impassable triangles of a render chunk, the ground under a world point.
// Plain values over a read-only store connection; no display, no widgets.
// Every query answers something for every input: a missing row or a short
// blob reads as empty ground, never out of bounds.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "main/shell/store/bytes.h"
#include "main/shell/store/map_scene.h"
#include "main/shell/store/terrain_texture.h"

namespace qor_app {
class StoreReader;
}

namespace qor_app::checks {

// A cell of the terrain grid, border included.
struct Cell {
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool operator==(const Cell&) const = default;
};

// A world point's cell: 10 world units a cell, world 0 the corner inside the border.
Cell cellAt(float x, float y, std::int64_t border);

struct CellTextures {
    std::string base;
    std::string blend;
    std::string extra;
    bool operator==(const CellTextures&) const = default;
};

// The textures the store holds for each cell: tile, blend and extra-blend
// indexes per sample and the map's texture classes, decoded on demand.
struct TextureCells {
    struct TextureClass {
        std::string name;
        std::int64_t firstTile = 0;
        std::int64_t tiles = 0;
        std::int64_t cells = 0;
    };

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t border = 0;
    Bytes tiles;
    Bytes blends;
    Bytes extraBlends;
    Bytes blendTiles;
    std::vector<TextureClass> classes;

    TextureCells() = default;
    explicit TextureCells(const StoreReader& reader);

    Cell cell(float x, float y) const { return cellAt(x, y, border); }
    // The class whose source tiles hold the index's tile (the index over four).
    std::string textureClass(std::int64_t tileIndex) const;
    // Empty names off the map and on the last sample column and row.
    CellTextures textures(std::int64_t x, std::int64_t y) const;
    // Cells of the box widened by the margin whose base is another texture
    // and whose blend or extra blend is this one.
    std::int64_t blendedCells(const std::string& texture, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                              std::int64_t y1, std::int64_t margin) const;
};

// The heights, passability bits and cliff-info indexes the store holds.
struct PassabilityCells {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t border = 0;
    Bytes heights;           // one byte (x 0.625 units) a sample
    Bytes bits;              // one bit a cell, 1 impassable, rows of (width + 7) / 8 bytes
    Bytes cliffInfoIndexes;  // one little-endian int16 a cell, width entries a row
    std::int64_t storedCliffCells = 0;

    PassabilityCells() = default;
    explicit PassabilityCells(const StoreReader& reader);

    Cell cell(float x, float y) const { return cellAt(x, y, border); }
    std::pair<float, float> middle(std::int64_t x, std::int64_t y) const;
    bool impassable(std::int64_t x, std::int64_t y) const;
    // The engine's rule: the four corners span more than 9.8 units.
    bool steep(std::int64_t x, std::int64_t y) const;
    std::int64_t cliffInfo(std::int64_t x, std::int64_t y) const;
    // Bits that differ, or -1 when the bit strings differ in length.
    std::int64_t changedBits(const PassabilityCells& other) const;
};

// The texture a check paints: of the paintable textures with tiles that the
// map does not use (and that are not `skip`), the one with the fewest tiles
// among those with 4 or more, else the one with the fewest; the first wins a tie.
std::optional<TerrainTextureItem> textureToPaint(const std::vector<TerrainTextureItem>& textures,
                                                 const std::set<std::string>& used, const std::string& skip = {});

// Impassable triangles the store lists for the 32-cell render chunk holding the cell.
std::int64_t chunkTriangles(const StoreReader& reader, std::int64_t x, std::int64_t y);

// The height of the sample nearest to the world point (clamped into the
// grid), exactly its byte times 0.625.
float groundSample(const MapScene& scene, float x, float y);

// Chunks whose revision is newer than `before`.
std::int64_t rebuiltChunks(const std::vector<std::int64_t>& revisions, std::int64_t before);

// Red minus the mean of green and blue, averaged over the 5 x 5 pixels around
// (x, y) that lie in the picture; pixels are blue, green, red, unused.
double redness(const std::uint8_t* pixels, int width, int height, std::int64_t bytesPerRow, double x, double y);

// No object within `radius` of the point in the ground plane (exactly at it is clear).
bool clearOfObjects(const std::vector<MapObjectItem>& objects, float x, float y, float radius);

// The cells of the playable rectangle kept `margin` cells from its edges,
// nearest to the centre cell first (by |dx| + |dy|, lower row then column on a tie).
std::vector<Cell> cellsByDistance(const PassabilityCells& cells, const Vec4& playable, Cell centre,
                                  std::int64_t margin);

}  // namespace qor_app::checks
