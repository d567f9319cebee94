/*
 * Shapes the ground into a straight slope between two points, in integer sixteenths of a world
 * unit. An end without its own height takes the ground's, interpolated between samples. apply gets
 * a rectangle from reach, tests the samples inside it and writes through TerrainHeightWriter, so
 * cliff flags follow.
 */
#include "core/terrain/terrain_ramp.h"

#include <algorithm>
#include <cstdlib>

#include "core/terrain/terrain_error.h"
#include "core/terrain/terrain_height_writer.h"
#include "core/terrain/terrain_math.h"

namespace qor_editor {
namespace {

// Sample spacing in sixteenths, 10 world units. One step of a height byte is 10 sixteenths, hence
// the factors of 10 below.
constexpr int64_t kSample = 160;

ShapePath pathOf(const RampEnd& start, const RampEnd& end, double width) {
    return ShapePath{static_cast<float>(width), {PolygonPoint{start.x, start.y}, PolygonPoint{end.x, end.y}}};
}

int64_t heightAt(const MapTerrain& terrain, int64_t x, int64_t y) {
    return terrain.heights[static_cast<std::size_t>(y * terrain.width + x)];
}

int64_t endHeight(const MapTerrain& terrain, const RampEnd& end) {
    return end.z ? sixteenths(*end.z) : TerrainRamp::groundSixteenths(terrain, end.x, end.y);
}

}  // namespace

int64_t TerrainRamp::groundSixteenths(const MapTerrain& terrain, double x, double y) {
    const int64_t width = terrain.width;
    const int64_t height = terrain.height;
    if (terrain.heights.empty() || width <= 0 || height <= 0) {
        return 0;
    }
    if (terrain.heights.size() < static_cast<uint64_t>(width) * static_cast<uint64_t>(height)) {
        throw TerrainError("The height samples are fewer than the terrain's width and height");
    }
    const int64_t gx = std::clamp<int64_t>(sixteenths(x) + terrain.border * kSample, 0, (width - 1) * kSample);
    const int64_t gy = std::clamp<int64_t>(sixteenths(y) + terrain.border * kSample, 0, (height - 1) * kSample);
    // Held to the last cell, so a point on the far edge gets fx = 160, full weight on the last
    // sample.
    const int64_t i = std::min(gx / kSample, std::max<int64_t>(width, 2) - 2);
    const int64_t j = std::min(gy / kSample, std::max<int64_t>(height, 2) - 2);
    const int64_t i1 = std::min(i + 1, width - 1);
    const int64_t j1 = std::min(j + 1, height - 1);
    const int64_t fx = gx - i * kSample;
    const int64_t fy = gy - j * kSample;
    const int64_t top = (kSample - fx) * heightAt(terrain, i, j) + fx * heightAt(terrain, i1, j);
    const int64_t bottom = (kSample - fx) * heightAt(terrain, i, j1) + fx * heightAt(terrain, i1, j1);
    // Halfway between heights 10 and 20 on a row, top is 2400, and 2400 * 160 * 10 / 25600 gives
    // 150, which is height 15.
    return floorDivide((top * (kSample - fy) + bottom * fy) * 10, kSample * kSample);
}

std::optional<TerrainRectangle> TerrainRamp::reach(const MapTerrain& terrain, const RampEnd& start,
                                                   const RampEnd& end, double width) {
    if (start.x == end.x && start.y == end.y) {
        return std::nullopt;
    }
    return HeightShaper::reach(terrain, pathOf(start, end, width), 0);
}

int64_t TerrainRamp::apply(MapTerrain& terrain, const RampEnd& start, const RampEnd& end, double width) {
    const auto rect = reach(terrain, start, end, width);
    if (!rect) {
        return 0;
    }
    const int64_t ax = sixteenths(start.x);
    const int64_t ay = sixteenths(start.y);
    const int64_t dx = sixteenths(end.x) - ax;
    const int64_t dy = sixteenths(end.y) - ay;
    const int64_t e = dx * dx + dy * dy;
    const int64_t length = integerSquareRoot(e);
    // Ends that differ by less than a sixteenth can round to one point, and the divisions below
    // would then be by zero.
    if (length == 0) {
        return 0;
    }
    const int64_t half = sixteenths(width) / 2;
    // Both end heights are read before the loop, which may overwrite the ground they come from.
    const int64_t zA = endHeight(terrain, start);
    const int64_t zB = endHeight(terrain, end);
    int64_t count = 0;
    for (int32_t j = rect->y0 + 1; j < rect->y1; ++j) {
        for (int32_t i = rect->x0 + 1; i < rect->x1; ++i) {
            const int64_t px = HeightShaper::sampleX(terrain, i) - ax;
            const int64_t py = HeightShaper::sampleY(terrain, j) - ay;
            const int64_t m = px * dx + py * dy;
            // m / e is the share of the ramp covered; the cross product over length is the
            // distance from its centre line. Both limits are exclusive: width 40 gives half = 320,
            // so a sample two spacings off stays as it was.
            if (m <= 0 || m >= e || std::llabs(px * dy - py * dx) / length >= half) {
                continue;
            }
            // m < e keeps the product within 128 bits and the quotient within zB - zA.
            const __int128 rise = static_cast<__int128>(m) * (zB - zA);
            __int128 step = rise / e;
            if (rise % e != 0 && rise < 0) {
                --step;
            }
            // Between ends at 100 and 300, a sample halfway gets 200 and is stored as 20.
            const int64_t z = zA + static_cast<int64_t>(step);
            TerrainHeightWriter::setHeight(terrain, i, j, static_cast<uint8_t>(std::clamp<int64_t>(z / 10, 0, 255)));
            ++count;
        }
    }
    return count;
}

}  // namespace qor_editor
