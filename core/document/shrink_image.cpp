/*
 * Shrinks an RGBA picture by repeated halving, each pass feeding its result to the next, so sides
 * only ever divide by two and may end well below the limit.
 */
#include "core/document/shrink_image.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace qor_editor {

void halveByBoxes(const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* out) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (uint32_t y = 0; y < height / 2; ++y) {
        const uint8_t* top = rgba + static_cast<std::size_t>(2 * y) * stride;
        const uint8_t* bottom = top + stride;
        // x counts bytes, eight per pair of texels; an odd last column or row is left out, so 5 by
        // 3 becomes 2 by 1.
        for (std::size_t x = 0; x < static_cast<std::size_t>(width / 2) * 8; x += 8) {
            for (std::size_t c = 0; c < 4; ++c) {
                const uint32_t sum = top[x + c] + top[x + 4 + c] + bottom[x + c] + bottom[x + 4 + c];
                *out++ = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
}

qor_model::Image shrinkImage(qor_model::Image image, uint32_t maxSide) {
    // A limit of 256 takes 1000 by 300 to 250 by 75. The size check keeps halveByBoxes within the
    // buffer.
    while ((image.width > maxSide || image.height > maxSide) && image.width >= 2 && image.height >= 2 &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4) {
        const uint32_t width = image.width / 2;
        const uint32_t height = image.height / 2;
        std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        halveByBoxes(image.pixels.data(), image.width, image.height, pixels.data());
        image.width = width;
        image.height = height;
        image.pixels = std::move(pixels);
    }
    return image;
}

}  // namespace qor_editor
