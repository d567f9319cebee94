#pragma once

#include <cstdint>
#include <string_view>

#include "core/model/w3d_file.h"

namespace qor_model {

// Frame counts above this are cut to it.
inline constexpr uint32_t kW3dMaxFrames = 100000;
// Channel lists are laid out over every frame of an animation, so a few bytes
// of channel can ask for megabytes; one file's channel lists never take more
// than this many bytes together. Real animations need well under 1 MiB.
inline constexpr uint64_t kW3dMaxChannelBytes = uint64_t{64} << 20;

// Reads a whole W3D file. Never fails and never throws for bad data: broken
// parts are skipped or cut and reported in the file's warnings.
W3dFile parseW3d(std::string_view bytes);

// What a file holds, from at most its first 64 bytes.
W3dKind peekW3dKind(std::string_view bytes);

// The blend mode of one 16-byte shader record (shorter records are allowed).
W3dBlend blendOfShader(std::string_view record);

}  // namespace qor_model
