#pragma once

#include <string>
#include <string_view>

#include "core/model/image.h"

namespace qor_model {

// Decodes an uncompressed (type 2) or run-length (type 10) true-colour TGA
// of 24 or 32 bits. On failure the result is false and `error` holds a short
// message; header failures leave `image` unchanged. Pixel data that ends
// early gives "TGA data is short" with the decoded pixels in place and the
// rest opaque white. Never throws for bad input.
bool decodeTga(std::string_view data, Image& image, std::string& error);

}  // namespace qor_model
