/*
 * Derives the cliff bits of a terrain from its height samples. initCliffFlagsFromHeights runs the
 * single-cell rule over the grid, and that rule both returns its answer and stores it in
 * cellCliffState, one bit per cell in rows of whole bytes.
 */
#include "core/mapfile/cliff_rule.h"

#include <algorithm>

namespace qor_editor {

int32_t CliffRule::rowBytes(const MapTerrain& terrain) {
    // Rounds up to whole bytes: width 9 gives 16 / 8 = 2. The sum is 64-bit so that adding 7
    // cannot overflow.
    return static_cast<int32_t>((static_cast<int64_t>(terrain.width) + 7) / 8);
}

void CliffRule::initCliffFlagsFromHeights(MapTerrain& terrain) {
    if (terrain.width < 2 || terrain.height < 2) {
        return;
    }
    // Stops one short of the last row and column, whose cells lack far corners; their stored bits
    // are left as they were.
    for (int32_t y = 0; y <= terrain.height - 2; ++y) {
        for (int32_t x = 0; x <= terrain.width - 2; ++x) {
            setCellCliffFlagFromHeights(terrain, x, y);
        }
    }
}

bool CliffRule::setCellCliffFlagFromHeights(MapTerrain& terrain, int32_t x, int32_t y) {
    const int64_t width = terrain.width;
    const int64_t height = terrain.height;
    // Refuses cells outside the grid and a height array too short for it, before any sample is
    // read.
    if (x < 0 || y < 0 || x >= width || y >= height ||
        terrain.heights.size() < static_cast<uint64_t>(width * height)) {
        return false;
    }
    // The last column and row have no far corners; their own samples stand in,
    // so a query there never reads outside the grid.
    const int64_t x1 = std::min<int64_t>(x + 1, width - 1);
    const int64_t y1 = std::min<int64_t>(y + 1, height - 1);
    const uint8_t corners[4] = {terrain.heights[y * width + x], terrain.heights[y * width + x1],
                                terrain.heights[y1 * width + x], terrain.heights[y1 * width + x1]};
    const auto [lo, hi] = std::minmax_element(corners, corners + 4);
    const bool cliff = *hi * heightStep - *lo * heightStep > 9.8f;
    // With width 20 a row takes 3 bytes, so cell (10, 2) is in byte 2 * 3 + 1 = 7, at bit 2.
    const uint64_t at =
        static_cast<uint64_t>(y) * static_cast<uint64_t>(rowBytes(terrain)) + static_cast<uint64_t>(x / 8);
    // If the flag array is too short, nothing is stored but the answer is still returned.
    if (at < terrain.cellCliffState.size()) {
        const auto bit = static_cast<uint8_t>(1u << (x % 8));
        if (cliff) {
            terrain.cellCliffState[at] |= bit;
        } else {
            terrain.cellCliffState[at] &= static_cast<uint8_t>(~bit);
        }
    }
    return cliff;
}

}  // namespace qor_editor
