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

}  // namespace mapview_test
