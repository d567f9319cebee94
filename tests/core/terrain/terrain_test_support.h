/*
 * Small helpers the terrain tests share: flatTerrain builds a consistent grid, and at and put
 * reach its height samples by column and row. changedSamples lists where two grids differ.
 * Coordinates here are sample indexes with the border included, not world units.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/mapfile/cliff_rule.h"
#include "core/mapfile/map_terrain.h"

namespace qor_editor::terrain_test {

// A flat terrain with sized passability rows, all clear.
inline MapTerrain flatTerrain(int32_t width, int32_t height, uint8_t value = 0, int32_t border = 0) {
    MapTerrain t;
    t.width = width;
    t.height = height;
    t.border = border;
    t.heights.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), value);
    // rowBytes reads the terrain, so the width must already be set. Without these bytes there
    // would be no cliff bits to set or clear.
    t.cellCliffState.assign(static_cast<std::size_t>(height) * static_cast<std::size_t>(CliffRule::rowBytes(t)),
                            0);
    return t;
}

inline uint8_t at(const MapTerrain& t, int x, int y) {
    // Rows lie one after another: in a grid 15 wide, sample (4, 2) is index 34. There is no range
    // check, so x and y must be inside.
    return t.heights[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)];
}

inline void put(MapTerrain& t, int x, int y, uint8_t value) {
    t.heights[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)] = value;
}

// The samples that differ from `before`, as "x,y" in row order.
inline std::vector<std::string> changedSamples(const MapTerrain& before, const MapTerrain& after) {
    // Compares heights and nothing else, over the size of the second terrain; the first must be as
    // large.
    std::vector<std::string> changed;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            if (at(before, x, y) != at(after, x, y)) {
                changed.push_back(std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    return changed;
}

}  // namespace qor_editor::terrain_test
