/*
 * Changes terrain heights one brush application at a time, in integer arithmetic. A stroke starts
 * with begin, which copies the heights into HeightStroke; apply then visits the samples that size
 * allows around a centre, weighs them with blend and writes through TerrainHeightWriter. Plateau
 * and Smooth work from the copied heights, Raise and Lower from the current ones, and begin has to
 * run before the first apply on the same terrain. centerIndex and pointedIndex turn a world point
 * into a centre, the first clamped onto the map.
 */
#include "core/terrain/height_brush.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/terrain/terrain_error.h"
#include "core/terrain/terrain_height_writer.h"
#include "core/terrain/terrain_math.h"

namespace qor_editor {
namespace {

// Samples lie 10 world units apart. With border 0, world 17 gives floor(1.7) = 1 for an odd width
// and floor(2.2) = 2 for an even one; below the origin floor still goes down, so -3 gives -1 for
// an odd width.
double indexOnAxis(double world, int32_t width, int32_t border) {
    return (width % 2 != 0 ? std::floor(world / 10.0) : std::floor((world + 5.0) / 10.0)) + border;
}

int32_t centreOnAxis(double world, int32_t width, int32_t border, int32_t samples) {
    const double index = indexOnAxis(world, width, border);
    // Compared in double first: a point far off the map (or not a number)
    // lands on the nearest edge sample without an out-of-range conversion.
    if (samples <= 0 || !(index > 0)) {
        return 0;
    }
    if (index >= samples - 1) {
        return samples - 1;
    }
    return static_cast<int32_t>(index);
}

uint8_t clampByte(int64_t value) { return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255)); }

std::size_t flatIndex(const MapTerrain& terrain, int32_t x, int32_t y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(terrain.width) + static_cast<std::size_t>(x);
}

// The neighbour rule of the smoothing average: below 0 reads index 1, past
// the end reads the last.
int32_t neighbour(int32_t index, int32_t count) {
    if (index < 0) {
        return std::min(1, count - 1);
    }
    return std::min(index, count - 1);
}

void smoothApplication(MapTerrain& terrain, const HeightToolState& state, HeightStroke& stroke, int32_t cx,
                       int32_t cy, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    const int32_t r = std::clamp(state.smoothRadius, 1, 5);
    const int32_t side = 2 * r + 1;
    bool overflowed = false;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const int64_t w = BrushFalloff::blend(state.shape, cx, cy, x, y, state.width, 0);
            if (w < 1) {
                continue;
            }
            const std::size_t i = flatIndex(terrain, x, y);
            // At full weight a rate of 3 adds 15 per application: after 17 of them the amount is
            // 255, fully at the average, and the 18th goes past it and sets `overflowed`.
            const int64_t a = stroke.smoothAmounts[i] + w * state.smoothRate * 5 / kWholeWeight;
            overflowed = overflowed || a > 255;
            const int64_t m = std::clamp<int64_t>(a, 0, 255);
            stroke.smoothAmounts[i] = static_cast<uint8_t>(m);
            int64_t sum = 0;
            for (int32_t dy = -r; dy <= r; ++dy) {
                const int32_t ny = neighbour(y + dy, terrain.height);
                for (int32_t dx = -r; dx <= r; ++dx) {
                    // Reading the stroke's copy instead of the live heights keeps the result
                    // independent of the order in which samples are visited.
                    sum += stroke.startHeights[flatIndex(terrain, neighbour(x + dx, terrain.width), ny)];
                }
            }
            const int64_t average = sum / (side * side);
            const int64_t ref = stroke.startHeights[i];
            // Rounds the mix of `average` and `ref` to the nearest step: with average 20, ref 10
            // and m 51 the weighted sum is 3060, and floorDivide(6375, 510) gives 12.
            TerrainHeightWriter::setHeight(terrain, x, y,
                                           clampByte(floorDivide(2 * (average * m + (255 - m) * ref) + 255, 510)));
        }
    }
    // Once a sample has been pulled all the way, the stroke starts afresh
    // from the smoothed ground.
    if (overflowed) {
        // The reset covers the whole map, not just the brush. Both vectors change together,
        // because the amounts are measured from startHeights.
        std::fill(stroke.smoothAmounts.begin(), stroke.smoothAmounts.end(), uint8_t{0});
        stroke.startHeights = terrain.heights;
    }
}

}  // namespace

std::string_view heightToolName(HeightTool tool) {
    switch (tool) {
    case HeightTool::raise:
        return "Raise";
    case HeightTool::lower:
        return "Lower";
    case HeightTool::plateau:
        return "Plateau";
    case HeightTool::smooth:
        return "Smooth";
    case HeightTool::ramp:
        return "Ramp";
    }
    return "Height";
}

void BrushFalloff::centerIndex(const MapTerrain& terrain, const PolygonPoint& point, int32_t width, int32_t& x,
                               int32_t& y) {
    x = centreOnAxis(point.x, width, terrain.border, terrain.width);
    y = centreOnAxis(point.y, width, terrain.border, terrain.height);
}

bool BrushFalloff::pointedIndex(const MapTerrain& terrain, const PolygonPoint& point, int32_t width,
                                int32_t& x, int32_t& y) {
    const double ix = indexOnAxis(point.x, width, terrain.border);
    const double iy = indexOnAxis(point.y, width, terrain.border);
    // Compared in double first, so the conversion below is always in range.
    if (!(ix >= -kFarthestCentre && ix <= static_cast<double>(terrain.width) + kFarthestCentre &&
          iy >= -kFarthestCentre && iy <= static_cast<double>(terrain.height) + kFarthestCentre)) {
        return false;
    }
    x = static_cast<int32_t>(ix);
    y = static_cast<int32_t>(iy);
    return true;
}

int32_t BrushFalloff::blend(BrushShape shape, int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t width,
                            int32_t feather) {
    // Half a width is width * 128 in 1/256 of a sample. An odd width shifts both offsets by 128,
    // which puts the centre between samples: the columns cx and cx + 1 then lie at 128 and -128.
    const int64_t half = int64_t{width} * 128;
    const int64_t odd = width % 2 != 0 ? 128 : 0;
    const int64_t dx = (int64_t{cx} - x) * 256 + odd;
    const int64_t dy = (int64_t{cy} - y) * 256 + odd;
    int64_t d = 0;
    if (shape == BrushShape::square) {
        d = std::max(std::llabs(dx), std::llabs(dy));
        if (d <= half) {
            return kWholeWeight;
        }
    } else {
        // The round edge has 13/256 of a sample of slack, yet the fall below is still measured
        // from `half`.
        d = integerSquareRoot(dx * dx + dy * dy);
        if (d <= half + 13) {
            return kWholeWeight;
        }
    }
    // A feather of 2 gives a fall of 512, so a sample 256 past the half width weighs (512 - 256) *
    // 65536 / 512 = 32768, half the whole. Testing the feather first keeps a zero fall out of the
    // division.
    const int64_t fall = int64_t{feather} * 256;
    if (feather >= 1 && d - half <= fall) {
        return static_cast<int32_t>((fall - (d - half)) * kWholeWeight / fall);
    }
    return 0;
}

// Replaces or clears all that an earlier stroke left, so one HeightStroke can serve again.
void HeightBrush::begin(const MapTerrain& terrain, HeightTool tool, HeightStroke& stroke) {
    stroke.tool = tool;
    stroke.startHeights = terrain.heights;
    stroke.startCliffBits = terrain.cellCliffState;
    if (tool == HeightTool::smooth) {
        stroke.smoothAmounts.assign(terrain.heights.size(), 0);
        stroke.smoothStart = terrain.heights;
    } else {
        stroke.smoothAmounts.clear();
        stroke.smoothStart.clear();
    }
    stroke.lastX.reset();
    stroke.lastY.reset();
    stroke.lastTime.reset();
    stroke.touched.reset();
}

int32_t HeightBrush::size(const HeightToolState& state, HeightTool tool) {
    switch (tool) {
    case HeightTool::plateau:
        return state.width + 2 * state.feather + 2;
    case HeightTool::smooth:
        return state.width;
    default:
        // Without a feather the count itself trims the brush: a square of width 3 has full weight
        // from cx - 1 to cx + 2, but a size of 3 visits only cx - 1 to cx + 1.
        return state.feather == 0 ? state.width : state.width + 2 * state.feather + 2;
    }
}

TerrainRectangle HeightBrush::reach(const HeightToolState& state, HeightTool tool, int32_t cx, int32_t cy) {
    const int32_t n = size(state, tool);
    const int32_t h = n / 2;
    // A size of 5 around cx 10 gives 7 to 13: apply visits 8 to 12, 13 is one past the last, and 7
    // is the extra low column.
    return TerrainRectangle{cx - h - 1, cy - h - 1, cx + n - h, cy + n - h};
}

void HeightBrush::extent(const HeightToolState& state, HeightTool tool, int32_t& low, int32_t& high) {
    const int32_t n = size(state, tool);
    low = n / 2;
    high = n - n / 2;
}

bool HeightBrush::reaches(const MapTerrain& terrain, const HeightToolState& state, HeightTool tool,
                          int32_t cx, int32_t cy) {
    if (tool == HeightTool::ramp) {
        return false;
    }
    // The samples apply visits, weighed as it weighs them.
    const int32_t n = size(state, tool);
    const int32_t feather = tool == HeightTool::smooth ? 0 : state.feather;
    // These bounds and the feather rule above have to stay in step with apply. For a centre far
    // off the map a range is empty and the answer is false.
    const int32_t x0 = std::max(0, cx - n / 2);
    const int32_t x1 = std::min(terrain.width, cx + n - n / 2);
    const int32_t y0 = std::max(0, cy - n / 2);
    const int32_t y1 = std::min(terrain.height, cy + n - n / 2);
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            if (BrushFalloff::blend(state.shape, cx, cy, x, y, state.width, feather) >= 1) {
                return true;
            }
        }
    }
    return false;
}

void HeightBrush::apply(MapTerrain& terrain, const HeightToolState& state, HeightStroke& stroke, int32_t cx,
                        int32_t cy) {
    const HeightTool tool = stroke.tool;
    if (tool == HeightTool::ramp) {
        stroke.lastX = cx;
        stroke.lastY = cy;
        return;
    }
    const std::size_t samples = static_cast<std::size_t>(std::max(terrain.width, 0)) *
                                static_cast<std::size_t>(std::max(terrain.height, 0));
    // Vectors larger than needed pass; one too small to index is refused before anything is
    // written.
    if (terrain.heights.size() < samples || stroke.startHeights.size() < samples ||
        (tool == HeightTool::smooth && stroke.smoothAmounts.size() < samples)) {
        throw TerrainError("The height stroke was begun on another terrain");
    }
    const int32_t n = size(state, tool);
    const int32_t x0 = std::max(0, cx - n / 2);
    const int32_t x1 = std::min(terrain.width, cx + n - n / 2);
    const int32_t y0 = std::max(0, cy - n / 2);
    const int32_t y1 = std::min(terrain.height, cy + n - n / 2);
    if (tool == HeightTool::smooth) {
        smoothApplication(terrain, state, stroke, cx, cy, x0, x1, y0, y1);
    } else {
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                const int64_t w = BrushFalloff::blend(state.shape, cx, cy, x, y, state.width, state.feather);
                const std::size_t i = flatIndex(terrain, x, y);
                const int64_t h = terrain.heights[i];
                int64_t value = h;
                if (tool == HeightTool::raise) {
                    // Adding 32768 before the floor rounds to the nearest step, halves upward:
                    // strength 3 at weight 32768 raises by 2, while Lower takes off 1.
                    value = h + floorDivide(state.strength * w + 32768, kWholeWeight);
                } else if (tool == HeightTool::lower) {
                    value = h + floorDivide(32768 - state.strength * w, kWholeWeight);
                } else {
                    // Plateau moves a sample only toward the target from where
                    // it stood at the press, so passing again undoes nothing.
                    const int64_t s = stroke.startHeights[i];
                    // With s 10, target 20 and weight 32768, t is 10 + 5 = 15; a sample already at
                    // 17 stays there, since max does not step back.
                    const int64_t t = s + floorDivide(32768 + (state.target - s) * w, kWholeWeight);
                    value = state.target > s ? std::max(h, t) : std::min(h, t);
                }
                TerrainHeightWriter::setHeight(terrain, x, y, clampByte(value));
            }
        }
    }
    stroke.lastX = cx;
    stroke.lastY = cy;
}

std::string signedWorldUnits(double value) {
    char buffer[64];
    // Six significant digits stay far below 64 characters, so the error code is not read.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    std::string text(buffer, result.ptr);
    if (value > 0) {
        text.insert(text.begin(), '+');
    }
    return text;
}

}  // namespace qor_editor
