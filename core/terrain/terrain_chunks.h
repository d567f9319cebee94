#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/mapfile/map_terrain.h"
#include "core/store/sql/value.h"
#include "core/terrain/terrain_atlas.h"

namespace qor_editor {

// One corner of a cell as the map view's vertex input reads it: 56 bytes,
// fourteen floats in this order. The layout is shared with the view's
// shaders; changing it breaks the drawn ground without any error.
struct TerrainVertex {
    std::array<float, 3> position{};
    std::array<float, 3> normal{};
    std::array<float, 2> uv{};
    std::array<float, 2> blendUv{};
    std::array<float, 2> extraUv{};
    std::array<float, 2> alpha{};
    bool operator==(const TerrainVertex&) const = default;
};
static_assert(sizeof(TerrainVertex) == 56, "the map view reads 56-byte vertices");

// The mesh of up to 32 x 32 cells starting at cell (x, y): four vertices per
// cell (corners (x, y), (x + 1, y), (x + 1, y + 1), (x, y + 1)) and six
// indices per cell; impassableIndices repeats the six of every impassable cell.
struct TerrainChunk {
    int32_t x = 0;
    int32_t y = 0;
    std::vector<TerrainVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> impassableIndices;
};

// Builds render chunks from the heights and the texture tables. A terrain
// whose tables do not match its width and height is refused with a
// TerrainError before anything is built.
class TerrainChunkBuilder {
public:
    static constexpr int32_t chunkCells = 32;

    // `missing` counts the tiles looked up whose class the atlas lacks.
    TerrainChunk build(const MapTerrain& terrain, const TerrainAtlasLayout& layout, int32_t x0, int32_t y0,
                       int32_t& missing) const;

    // What building every chunk of the terrain, row by row, would count in
    // `missing`, without building them; throws the TerrainError the first
    // such build would throw.
    static int32_t countMissing(const MapTerrain& terrain, const TerrainAtlasLayout& layout);
    // The same for `count` rows of chunks from the row of chunks `first` on,
    // so that a big terrain can be counted in steps.
    static int32_t countMissing(const MapTerrain& terrain, const TerrainAtlasLayout& layout, int32_t first,
                                int32_t count);
    // How many rows of chunks the terrain has.
    static int32_t chunkRows(const MapTerrain& terrain);

    static void addCell(const MapTerrain& terrain, const TerrainAtlasLayout& layout, int32_t& missing,
                        TerrainChunk& chunk, int32_t x, int32_t y);
    // The sample's height byte, x and y clamped into the grid; 0 without heights.
    static uint8_t height(const MapTerrain& terrain, int32_t x, int32_t y);
    // Atlas corners (u, v) of a tile index shown at a cell, in corner order;
    // true when a cliff info with a turned diagonal supplied them.
    static bool tileCorners(const MapTerrain& terrain, const TerrainAtlasLayout& layout, int32_t& missing,
                            int64_t cell, int32_t tile, std::array<std::array<float, 2>, 4>& corners);
    static void blendCorners(const MapBlendTile& blendTile, std::array<float, 4>& alphas, bool& flip);
    // Throws TerrainError when the terrain's tables cannot be read safely.
    static void checkTables(const MapTerrain& terrain);

    // What build() makes a chunk from, reduced to 64 bits, so that a stored
    // chunk whose inputs are unchanged need not be built and written again.
    // tablesFingerprint covers what every chunk reads (sizes, border, blend
    // tiles, cliff infos, texture classes, the atlas layout), fingerprint
    // the chunk's own cells and the samples around them. Whatever build()
    // comes to read must be added to one of the two. fingerprint throws
    // what build() would throw on tables that cannot be read.
    static uint64_t tablesFingerprint(const MapTerrain& terrain, const TerrainAtlasLayout& layout);
    static uint64_t fingerprint(const MapTerrain& terrain, int32_t x0, int32_t y0, uint64_t tables);
};

// The chunk's arrays as the store keeps them: little-endian, no header.
sql::Blob vertexBytes(const std::vector<TerrainVertex>& vertices);
sql::Blob indexBytes(const std::vector<uint32_t>& indices);

}  // namespace qor_editor
