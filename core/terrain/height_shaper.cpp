/*
 * Changes the heights of a MapTerrain inside a shape or under a grid of given heights, in
 * whole-number arithmetic on sixteenths of a world unit. Each edit turns its area into a rectangle
 * of samples, answers 0 when none is on the map, checks the size of the height array and then
 * visits the samples strictly inside that rectangle. New heights are clamped to 0..255 and go
 * through TerrainHeightWriter, not straight into the array. Nothing is kept between calls.
 */
#include "core/terrain/height_shaper.h"

#include <algorithm>
#include <limits>

#include "core/terrain/shape_distance.h"
#include "core/terrain/terrain_error.h"
#include "core/terrain/terrain_height_writer.h"
#include "core/terrain/terrain_math.h"

namespace qor_editor {
namespace {

constexpr int64_t kSample = 160;  // sixteenths between samples

uint8_t clampByte(int64_t value) { return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255)); }

int32_t clampIndex(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min() + 1,
                                                    std::numeric_limits<int32_t>::max() - 1));
}

// Takes a box in sixteenths and answers sample indexes with all four sides exclusive. The low side
// rounds up, by flooring the negated value, and the high side rounds down. With border 0, f 0 and
// x from 100 to 400, x0 is 1 and x1 is 2, and the answer runs from 0 to 3. Its low side can be -1
// and its high side the width, so neither is an index to read.
std::optional<TerrainRectangle> reachOfBox(const MapTerrain& terrain, int64_t minX, int64_t minY, int64_t maxX,
                                           int64_t maxY, int64_t f) {
    // Tested before the feather is added, which could widen an inverted box into one that seems to
    // hold samples.
    if (minX > maxX || minY > maxY) {
        return std::nullopt;
    }
    const int64_t x0 = std::max<int64_t>(0, terrain.border - floorDivide(-(minX - f), kSample));
    const int64_t x1 = std::min<int64_t>(int64_t{terrain.width} - 1, terrain.border + floorDivide(maxX + f, kSample));
    const int64_t y0 = std::max<int64_t>(0, terrain.border - floorDivide(-(minY - f), kSample));
    const int64_t y1 = std::min<int64_t>(int64_t{terrain.height} - 1, terrain.border + floorDivide(maxY + f, kSample));
    if (x1 < x0 || y1 < y0) {
        return std::nullopt;
    }
    return TerrainRectangle{clampIndex(x0 - 1), clampIndex(y0 - 1), clampIndex(x1 + 1), clampIndex(y1 + 1)};
}

std::size_t flatIndex(const MapTerrain& terrain, int32_t x, int32_t y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(terrain.width) + static_cast<std::size_t>(x);
}

// Has to run before the first flatIndex, which checks no bounds. Negative sizes count as 0.
void requireHeights(const MapTerrain& terrain) {
    const auto samples = static_cast<uint64_t>(std::max(terrain.width, 0)) *
                         static_cast<uint64_t>(std::max(terrain.height, 0));
    if (terrain.heights.size() < samples) {
        throw TerrainError("The height samples are fewer than the terrain's width and height");
    }
}

// A negative index, however far out, gives sample 1, or 0 when there is just one; past the high
// end the last sample is repeated.
int32_t neighbour(int32_t index, int32_t count) {
    if (index < 0) {
        return std::min(1, count - 1);
    }
    return std::min(index, count - 1);
}

}  // namespace

// The sample at index `border` lies at world 0: with a border of 10, sample 12 is at 320
// sixteenths, 20 world units, and samples before 10 are negative.
int64_t HeightShaper::sampleX(const MapTerrain& terrain, int32_t i) {
    return (int64_t{i} - terrain.border) * kSample;
}

int64_t HeightShaper::sampleY(const MapTerrain& terrain, int32_t j) {
    return (int64_t{j} - terrain.border) * kSample;
}

std::optional<TerrainRectangle> HeightShaper::reach(const MapTerrain& terrain, const TerrainShape& shape,
                                                    double feather) {
    int64_t minX = 0;
    int64_t minY = 0;
    int64_t maxX = 0;
    int64_t maxY = 0;
    ShapeDistance::bounds(shape, minX, minY, maxX, maxY);
    return reachOfBox(terrain, minX, minY, maxX, maxY, std::max<int64_t>(0, sixteenths(feather)));
}

int64_t HeightShaper::height(MapTerrain& terrain, const TerrainShape& shape, HeightMode mode, int32_t value,
                             double feather) {
    const auto rect = reach(terrain, shape, feather);
    if (!rect) {
        return 0;
    }
    requireHeights(terrain);
    const int64_t f = std::max<int64_t>(0, sixteenths(feather));
    const int64_t v = value;
    int64_t count = 0;
    for (int32_t y = rect->y0 + 1; y < rect->y1; ++y) {
        for (int32_t x = rect->x0 + 1; x < rect->x1; ++x) {
            const int64_t d = ShapeDistance::distance(shape, sampleX(terrain, x), sampleY(terrain, y));
            int64_t w = 65536;
            if (d >= 1) {
                // Without a feather f is 0 and a sample outside the shape leaves here, before the
                // division by f. With f 320 and d 80 the weight is 240 x 65536 / 320 = 49152,
                // three quarters.
                if (d >= f) {
                    continue;
                }
                w = (f - d) * 65536 / f;
                if (w < 1) {
                    continue;
                }
            }
            const int64_t h = terrain.heights[flatIndex(terrain, x, y)];
            // Adding 32768, half of 65536, rounds to the nearest step: from 10 toward 20 at a
            // weight of 49152 is 7.5, which becomes 8, so `set` gives 18.
            const int64_t toward = floorDivide(32768 + (v - h) * w, 65536);
            int64_t result = h;
            switch (mode) {
            case HeightMode::set:
                result = h + toward;
                break;
            case HeightMode::raise:
                result = h + floorDivide(32768 + w * v, 65536);
                break;
            case HeightMode::lower:
                result = h - floorDivide(32768 + w * v, 65536);
                break;
            case HeightMode::atLeast:
                result = std::max(h, h + toward);
                break;
            case HeightMode::atMost:
                result = std::min(h, h + toward);
                break;
            }
            TerrainHeightWriter::setHeight(terrain, x, y, clampByte(result));
            ++count;
        }
    }
    return count;
}

int64_t HeightShaper::smooth(MapTerrain& terrain, const TerrainShape& shape, int32_t strength, int32_t radius) {
    const auto rect = reach(terrain, shape, 0);
    if (!rect) {
        return 0;
    }
    requireHeights(terrain);
    // The averages read this copy; from the live heights, samples already smoothed would feed into
    // their neighbours and the result would depend on the visiting order.
    const std::vector<uint8_t> snapshot = terrain.heights;
    const int32_t r = std::clamp(radius, 1, 5);
    const int64_t s = std::clamp(strength, 0, 255);
    const int64_t side = 2 * r + 1;
    int64_t count = 0;
    for (int32_t y = rect->y0 + 1; y < rect->y1; ++y) {
        for (int32_t x = rect->x0 + 1; x < rect->x1; ++x) {
            if (ShapeDistance::distance(shape, sampleX(terrain, x), sampleY(terrain, y)) != 0) {
                continue;
            }
            int64_t sum = 0;
            for (int32_t dy = -r; dy <= r; ++dy) {
                const int32_t ny = neighbour(y + dy, terrain.height);
                for (int32_t dx = -r; dx <= r; ++dx) {
                    sum += snapshot[flatIndex(terrain, neighbour(x + dx, terrain.width), ny)];
                }
            }
            const int64_t average = sum / (side * side);
            const int64_t ref = snapshot[flatIndex(terrain, x, y)];
            // A blend in 510ths, where 255 is the half that rounds. Average 100, old height 50 and
            // strength 128 give 38555 / 510 = 75; strength 0 keeps the old height.
            TerrainHeightWriter::setHeight(terrain, x, y,
                                           clampByte(floorDivide(average * 2 * s + ref * (510 - 2 * s) + 255, 510)));
            ++count;
        }
    }
    return count;
}

std::optional<TerrainRectangle> HeightShaper::gridReach(const MapTerrain& terrain, double x, double y,
                                                        double spacing, int32_t columns, int32_t rows) {
    const double right = x + spacing * (columns - 1);
    const double bottom = y + spacing * (rows - 1);
    const int64_t x0 = sixteenths(x);
    const int64_t y0 = sixteenths(y);
    const int64_t x1 = sixteenths(right);
    const int64_t y1 = sixteenths(bottom);
    // Sorted because a negative spacing puts the far corner before the origin.
    return reachOfBox(terrain, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), 0);
}

int64_t HeightShaper::grid(MapTerrain& terrain, double x, double y, double spacing, int32_t columns, int32_t rows,
                           const std::vector<float>& values) {
    const auto rect = gridReach(terrain, x, y, spacing, columns, rows);
    if (!rect) {
        return 0;
    }
    if (columns < 1 || rows < 1 ||
        values.size() < static_cast<uint64_t>(columns) * static_cast<uint64_t>(rows)) {
        throw TerrainError("The grid holds fewer heights than its columns and rows");
    }
    const int64_t step = sixteenths(spacing);
    // `step` is a divisor below, so a spacing that converts to 0 has to end here.
    if (step <= 0) {
        return 0;
    }
    requireHeights(terrain);
    const int64_t originX = sixteenths(x);
    const int64_t originY = sixteenths(y);
    auto value = [&](int64_t c, int64_t r) {
        const int64_t column = std::clamp<int64_t>(c, 0, columns - 1);
        const int64_t row = std::clamp<int64_t>(r, 0, rows - 1);
        return static_cast<__int128>(sixteenths(values[static_cast<std::size_t>(row * columns + column)]));
    };
    int64_t count = 0;
    for (int32_t j = rect->y0 + 1; j < rect->y1; ++j) {
        for (int32_t i = rect->x0 + 1; i < rect->x1; ++i) {
            const int64_t px = sampleX(terrain, i);
            const int64_t py = sampleY(terrain, j);
            const int64_t c = (px - originX) / step;
            const int64_t r = (py - originY) / step;
            // Each pair of weights adds up to `step`: 80 past a column with a step of 320, ax is
            // 240 and bx 80, so the left height counts three quarters. Dividing by step x step
            // removes both weights.
            const __int128 ax = originX + (c + 1) * step - px;
            const __int128 bx = px - (originX + c * step);
            const __int128 ay = originY + (r + 1) * step - py;
            const __int128 by = py - (originY + r * step);
            const __int128 top = ax * value(c, r) + bx * value(c + 1, r);
            const __int128 bottom = ax * value(c, r + 1) + bx * value(c + 1, r + 1);
            const __int128 area = static_cast<__int128>(step) * step;
            __int128 numerator = top * ay + by * bottom;
            // Floor division in 128 bits; the result is clamped to a byte below.
            __int128 quotient = numerator / area;
            if (numerator % area != 0 && numerator < 0) {
                --quotient;
            }
            const int64_t bilinear = static_cast<int64_t>(
                std::clamp<__int128>(quotient, -(int64_t{1} << 40), int64_t{1} << 40));
            // A height step is 10 sixteenths and the 5 rounds to the nearest: 1 world unit is 16,
            // and 21 / 10 gives 2 steps.
            TerrainHeightWriter::setHeight(terrain, i, j, clampByte(floorDivide(bilinear + 5, 10)));
            ++count;
        }
    }
    return count;
}

}  // namespace qor_editor
