#pragma once

#include <cstdint>

#include "core/model/image.h"

namespace qor_editor {

// One halving step: the mean (rounded half up) of each 2 x 2 box of the
// width / 2 by height / 2 boxes at the top left, into `out`, which holds
// (width / 2) * (height / 2) RGBA texels.
void halveByBoxes(const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* out);

// Halves a picture by 2 x 2 box averages (rounded) while a side exceeds the
// limit and both sides are at least 2.
qor_model::Image shrinkImage(qor_model::Image image, uint32_t maxSide);

}  // namespace qor_editor
