#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/model/w3d_file.h"

namespace qor_model {

// Column-major 4 x 4: element 4 * column + row, translation in 12, 13, 14.
using Matrix4 = std::array<float, 16>;

Matrix4 identityMatrix();
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
// Rotation of a quaternion (x, y, z, w, used as stored) with a translation.
Matrix4 rigidMatrix(const std::array<float, 4>& rotation, const std::array<float, 3>& translation);

// The model-space transform of every pivot at one frame of an animation, or
// in the rest pose when animation is null. Parents must precede children; a
// pivot whose parent does not come earlier is posed as a root. When visible
// is given it receives one byte per pivot, 1 visible and 0 hidden.
std::vector<Matrix4> poseHierarchy(const W3dHierarchy& hierarchy, const W3dAnimation* animation, uint32_t frame,
                                   std::vector<uint8_t>* visible);

}  // namespace qor_model
