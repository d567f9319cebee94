#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/mapfile/map_file.h"

namespace qor_editor {

// The preview a saved map carries is square, this many pixels a side.
inline constexpr uint32_t kMapPreviewSize = 512;

// A top view of the playable area as kMapPreviewSize squared RGBA pixels,
// row 0 at the low-y edge: ground shaded by slope and height and tinted by
// its tiles (one colour per source tile number), water areas in blue. Reads
// nothing but its arguments.
std::vector<uint8_t> renderMapPreview(const MapFile& map, const std::vector<std::array<float, 3>>& tileColors);
// The same picture, its shading pass drawn in this many bands of rows, each
// but the first on a thread of its own (1: all on the caller's thread).
std::vector<uint8_t> renderMapPreview(const MapFile& map, const std::vector<std::array<float, 3>>& tileColors,
                                      int threads);
inline constexpr int kPreviewThreads = 4;
// A copy of just the parts of the map the preview reads (the terrain's size,
// heights and tiles, the polygons), for drawing it away from the map.
MapFile mapPreviewSource(const MapFile& map);

// An uncompressed 32-bit Targa file, bottom row first, with the version 2
// footer. Every whole group of four RGBA bytes becomes one pixel.
std::string encodeTga(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels);

}  // namespace qor_editor
