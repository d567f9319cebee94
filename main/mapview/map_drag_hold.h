#pragma once

#include <vector>

#include "main/shell/store/vectors.h"

namespace qor_app {

// The drag offset limited so that every point it carries stays on the map:
// on each axis from the map's near edge to the last whole unit inside its far
// edge (the far edges close the last cells but belong to none, and areas keep
// whole-number points). `extent` is the map's (x0, y0, x1, y1). A point that
// already lies off the map does not hold the others back on that side.
Vec2 holdOnTheMap(const Vec4& extent, const std::vector<Vec2>& carried, Vec2 offset);

}  // namespace qor_app
