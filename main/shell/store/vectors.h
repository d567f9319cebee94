#pragma once

#include <array>

namespace qor_app {

// Small fixed vectors of 32-bit floats, compared by value.
using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

}  // namespace qor_app
