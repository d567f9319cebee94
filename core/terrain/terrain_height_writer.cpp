/*
 * Reads and writes single height samples and keeps the cliff flags of the cells around them in
 * step. Both calls pass over coordinates off the grid, then take a checked index, so a sample
 * missing from the heights throws before anything changes.
 */
#include "core/terrain/terrain_height_writer.h"

#include "core/mapfile/cliff_rule.h"
#include "core/terrain/terrain_error.h"

namespace qor_editor {
namespace {

bool inside(const MapTerrain& terrain, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < terrain.width && y < terrain.height;
}

std::size_t indexOf(const MapTerrain& terrain, int32_t x, int32_t y) {
    const auto at = static_cast<uint64_t>(y) * static_cast<uint64_t>(terrain.width) + static_cast<uint64_t>(x);
    if (at >= terrain.heights.size()) {
        throw TerrainError("The height samples are fewer than the terrain's width and height");
    }
    return static_cast<std::size_t>(at);
}

}  // namespace

uint8_t TerrainHeightWriter::height(const MapTerrain& terrain, int32_t x, int32_t y) {
    if (!inside(terrain, x, y)) {
        return 0;
    }
    return terrain.heights[indexOf(terrain, x, y)];
}

void TerrainHeightWriter::setHeight(MapTerrain& terrain, int32_t x, int32_t y, uint8_t value) {
    if (!inside(terrain, x, y)) {
        return;
    }
    // Stored before the loop, because the flags are worked out from the heights.
    terrain.heights[indexOf(terrain, x, y)] = value;
    // The cells that have this sample as a corner; only those of the grid.
    const int32_t cells[4][2] = {{x, y}, {x - 1, y}, {x, y - 1}, {x - 1, y - 1}};
    for (const auto& cell : cells) {
        // There is one cell fewer than samples each way: in 3 x 3 samples the middle one touches
        // four cells, a corner one.
        if (cell[0] >= 0 && cell[1] >= 0 && cell[0] <= terrain.width - 2 && cell[1] <= terrain.height - 2) {
            CliffRule::setCellCliffFlagFromHeights(terrain, cell[0], cell[1]);
        }
    }
}

}  // namespace qor_editor
