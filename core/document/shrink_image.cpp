#include "core/document/shrink_image.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace qor_editor {

qor_model::Image shrinkImage(qor_model::Image image, uint32_t maxSide) {
    while ((image.width > maxSide || image.height > maxSide) && image.width >= 2 && image.height >= 2 &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4) {
        const uint32_t width = image.width / 2;
        const uint32_t height = image.height / 2;
        std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                for (uint32_t c = 0; c < 4; ++c) {
                    auto at = [&](uint32_t sx, uint32_t sy) -> uint32_t {
                        return image.pixels[(static_cast<std::size_t>(sy) * image.width + sx) * 4 + c];
                    };
                    const uint32_t sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                         at(2 * x + 1, 2 * y + 1);
                    pixels[(static_cast<std::size_t>(y) * width + x) * 4 + c] =
                        static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
        image.width = width;
        image.height = height;
        image.pixels = std::move(pixels);
    }
    return image;
}

}  // namespace qor_editor
