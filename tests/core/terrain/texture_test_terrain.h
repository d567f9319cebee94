#pragma once

#include <cstdint>
#include <string>

#include "core/mapfile/map_terrain.h"

namespace qor_editor::texture_test {

// A flat terrain with BlendTileData and three classes: "A" (tiles 0-3,
// width 2), "B" (tiles 4-7, width 2) and "C" (tile 8, width 1). Every cell
// starts as A.
inline MapTerrain makeTerrain(int32_t width, int32_t height) {
    MapTerrain t;
    t.width = width;
    t.height = height;
    t.blendTileVersion = 8;
    const auto cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    t.heights.assign(cells, 0);
    t.tileIndexes.assign(cells, 0);
    t.blendTileIndexes.assign(cells, 0);
    t.extraBlendIndexes.assign(cells, 0);
    t.cliffInfoIndexes.assign(cells, 0);
    t.textureClasses = {MapTextureClass{0, 4, 2, 0, "A"}, MapTextureClass{4, 4, 2, 0, "B"},
                        MapTextureClass{8, 1, 1, 0, "C"}};
    t.bitmapTileCount = 9;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            t.tileIndexes[static_cast<size_t>(y * width + x)] =
                static_cast<int16_t>(((x / 2) % 2 + 2 * ((y / 2) % 2)) * 4 + (y & 1) * 2 + (x & 1));
        }
    }
    return t;
}

inline size_t cell(const MapTerrain& t, int32_t x, int32_t y) {
    return static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x);
}

}  // namespace qor_editor::texture_test
