#pragma once

#include <string>

#include "core/model/image.h"

namespace qor_model {

// Writes an Image as a picture file. Nothing is compressed: the PNG's image
// data is a zlib stream of stored deflate blocks, the TGA is uncompressed
// 32-bit stored top row first. Outputs are byte strings that may hold zeros.
class ImageEncoder {
public:
    // Throws std::runtime_error when the pixels hold fewer than
    // width * height * 4 bytes (the rows would be read past their end).
    std::string png(const Image& image) const;
    // Writes every whole group of four pixel bytes, whatever the size says.
    std::string tga(const Image& image) const;
};

}  // namespace qor_model
