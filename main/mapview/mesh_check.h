#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "main/shell/store/bytes.h"

namespace qor_app {

// Vertex record sizes of the meshes the renderer uploads.
inline constexpr std::size_t kTerrainVertexSize = 56;
inline constexpr std::size_t kModelVertexSize = 36;
inline constexpr std::size_t kWaterVertexSize = 12;

// Why a mesh cannot be drawn, or none when it can: the vertex bytes must be
// whole records and the index list whole triangles of 32-bit indices, each
// below the vertex count. The GPU reads whatever an index points at, so a list
// that reaches past its vertices is dropped before upload, never drawn.
std::optional<std::string> meshProblem(const Bytes& vertices, std::size_t vertexSize, const Bytes& indices);

}  // namespace qor_app
