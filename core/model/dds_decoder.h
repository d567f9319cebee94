#pragma once

#include <string>
#include <string_view>

#include "core/model/image.h"

namespace qor_model {

// Decodes the first level of a DXT1, DXT3 or DXT5 DDS file. On failure the
// result is false, `error` holds a short message and `image` is unchanged;
// on success `error` is not touched. Never throws for bad input.
bool decodeDds(std::string_view data, Image& image, std::string& error);

}  // namespace qor_model
