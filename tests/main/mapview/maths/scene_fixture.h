#pragma once

#include <cstdint>
#include <vector>

#include "main/shell/store/map_scene.h"

namespace mapview_test {

// A level map of width x height samples, every sample the given height byte
// (x 0.625 world units); the playable area is the grid inside the border.
inline qor_app::MapScene flatScene(int width, int height, int border, std::uint8_t level) {
    qor_app::MapScene scene;
    scene.key = "flat#1";
    scene.width = width;
    scene.height = height;
    scene.border = border;
    scene.heights =
        qor_app::Bytes(std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, level));
    scene.playable = {0, 0, static_cast<float>((width - 1 - 2 * border) * 10),
                      static_cast<float>((height - 1 - 2 * border) * 10)};
    return scene;
}

// A level map with a ridge across it: the sample rows from `first` to `last`
// stand `rise` height bytes above the rest.
inline qor_app::MapScene ridgeScene(int width, int height, std::uint8_t level, int first, int last,
                                    std::uint8_t rise) {
    qor_app::MapScene scene = flatScene(width, height, 0, level);
    std::vector<std::uint8_t> heights(static_cast<std::size_t>(width) * height, level);
    for (int row = first; row <= last; ++row) {
        for (int column = 0; column < width; ++column) {
            heights[static_cast<std::size_t>(row) * width + column] = static_cast<std::uint8_t>(level + rise);
        }
    }
    scene.heights = qor_app::Bytes(std::move(heights));
    return scene;
}

}  // namespace mapview_test
