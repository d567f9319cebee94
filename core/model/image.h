#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qor_model {

// The one picture type of the model code. Pixels are width * height * 4
// bytes: rows from the top down, each row left to right, each pixel R, G, B,
// A with straight (not premultiplied) alpha.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;

    bool operator==(const Image&) const = default;
    // Has every pixel its size asks for (a moved-from picture keeps its size
    // but not its pixels).
    bool whole() const { return pixels.size() == std::size_t{width} * std::size_t{height} * 4; }
};

}  // namespace qor_model
