/*
 * Stores and reads one passability bit per cell, eight cells to a byte, and separately judges from
 * corner heights whether a cell is a cliff. Reads and writes both find their byte through one
 * bounds-checked helper, so cells off the map read as 0 and drop writes. The height rule never
 * touches the stored bits, so a caller that wants them to follow the heights has to copy the
 * answer over.
 */
#include "core/terrain/cliff_bits.h"

#include <algorithm>

#include "core/mapfile/cliff_rule.h"
#include "core/terrain/terrain_error.h"

namespace qor_editor {
namespace {

// The byte of cell (x, y), or -1 when the cell is outside or there are no rows.
int64_t byteOf(const std::vector<uint8_t>& rows, const MapTerrain& terrain, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= terrain.width || y >= terrain.height || rows.empty()) {
        return -1;
    }
    // With rows of 4 bytes, cell (10, 2) is in byte 2 * 4 + 10 / 8 = 9, at bit 10 % 8 = 2, the
    // lowest bit being the leftmost cell.
    const int64_t at = static_cast<int64_t>(y) * CliffRule::rowBytes(terrain) + x / 8;
    if (static_cast<uint64_t>(at) >= rows.size()) {
        throw TerrainError("The passability rows are shorter than the terrain");
    }
    return at;
}

}  // namespace

int CliffBits::cliffState(const MapTerrain& terrain, int32_t x, int32_t y) {
    return cliffStateIn(terrain.cellCliffState, terrain, x, y);
}

int CliffBits::cliffStateIn(const std::vector<uint8_t>& rows, const MapTerrain& terrain, int32_t x,
                            int32_t y) {
    const int64_t at = byteOf(rows, terrain, x, y);
    if (at < 0) {
        return 0;
    }
    return (rows[static_cast<std::size_t>(at)] >> (x % 8)) & 1;
}

void CliffBits::setCliffState(MapTerrain& terrain, int32_t x, int32_t y, bool impassable) {
    const int64_t at = byteOf(terrain.cellCliffState, terrain, x, y);
    if (at < 0) {
        return;
    }
    const auto bit = static_cast<uint8_t>(1u << (x % 8));
    uint8_t& byte = terrain.cellCliffState[static_cast<std::size_t>(at)];
    byte = impassable ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

bool CliffBits::isCliffFromHeights(const MapTerrain& terrain, int32_t x, int32_t y) {
    const int64_t width = terrain.width;
    const auto count = static_cast<int64_t>(terrain.heights.size());
    auto corner = [&](int64_t column, int64_t row) {
        // In the last column x + 1 lands on the first sample of the next row, since only the flat
        // index is checked.
        const int64_t at = row * width + column;
        return at < 0 || at >= count ? 0.0f : terrain.heights[static_cast<std::size_t>(at)] * heightStep;
    };
    const float corners[4] = {corner(x, y), corner(int64_t{x} + 1, y), corner(x, int64_t{y} + 1),
                              corner(int64_t{x} + 1, int64_t{y} + 1)};
    const auto [lo, hi] = std::minmax_element(corners, corners + 4);
    return *hi - *lo > 9.8f;
}

}  // namespace qor_editor
