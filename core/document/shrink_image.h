#pragma once

#include <cstdint>

#include "core/model/image.h"

namespace qor_editor {

// Halves a picture by 2 x 2 box averages (rounded) while a side exceeds the
// limit and both sides are at least 2.
qor_model::Image shrinkImage(qor_model::Image image, uint32_t maxSide);

}  // namespace qor_editor
