/*
 * Draws a map's terrain and water as a square RGBA picture and packs such pixels into a Targa
 * file. Drawing takes two passes over the same sample points: the first finds the lowest, highest
 * and mean height, the second colours each pixel against them. Only the second is split into bands
 * of rows over threads, which share the map and the first pass's results read-only and are joined
 * before the picture is returned. Terrain whose height grid does not match its size gives a plain
 * white picture.
 */
#include "core/editor/map_preview.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <system_error>
#include <thread>

namespace qor_editor {

namespace {

constexpr std::size_t kPixels = std::size_t{kMapPreviewSize} * kMapPreviewSize;
constexpr std::size_t kRowBytes = std::size_t{kMapPreviewSize} * 4;

using Colour = std::array<float, 3>;

float clampUnit(float value) { return std::clamp(value, 0.0f, 1.0f); }

// The height grid of the terrain, bilinear between samples; positions off
// the grid read its edge.
class HeightGrid {
public:
    // Keeps a reference to the heights, so the terrain must outlive the grid.
    explicit HeightGrid(const MapTerrain& terrain)
        : heights_(terrain.heights), width_(terrain.width), height_(terrain.height) {}

    float at(float x, float y) const {
        const float maxX = static_cast<float>(width_ - 1);
        const float maxY = static_cast<float>(height_ - 1);
        x = std::clamp(x, 0.0f, maxX);
        y = std::clamp(y, 0.0f, maxY);
        const float floorX = std::floor(x);
        const float floorY = std::floor(y);
        // On the last column the right neighbour is clamped back: with width 4 and x = 3, x0 and
        // x1 are both 3 and fx is 0, so nothing past the row is read.
        const int32_t x0 = clampColumn(static_cast<int64_t>(floorX));
        const int32_t x1 = clampColumn(static_cast<int64_t>(floorX) + 1);
        const int32_t y0 = clampRow(static_cast<int64_t>(floorY));
        const int32_t y1 = clampRow(static_cast<int64_t>(floorY) + 1);
        const float fx = x - floorX;
        const float fy = y - floorY;
        // Blends along x on both rows, then along y: samples 10 and 20 at fx = 0.25 give 12.5.
        const float low = sample(x0, y0) + (sample(x1, y0) - sample(x0, y0)) * fx;
        const float high = sample(x0, y1) + (sample(x1, y1) - sample(x0, y1)) * fx;
        return low + (high - low) * fy;
    }

    int32_t clampColumn(int64_t x) const { return static_cast<int32_t>(std::clamp<int64_t>(x, 0, width_ - 1)); }
    int32_t clampRow(int64_t y) const { return static_cast<int32_t>(std::clamp<int64_t>(y, 0, height_ - 1)); }

private:
    float sample(int32_t x, int32_t y) const {
        return static_cast<float>(heights_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                           static_cast<std::size_t>(x)]);
    }

    const std::vector<uint8_t>& heights_;
    int32_t width_;
    int32_t height_;
};

// Even-odd rule over the points' x and y.
bool insidePolygon(const std::vector<MapPolygonPoint>& points, float wx, float wy) {
    bool inside = false;
    // For an empty list this wraps round, but the loop then never runs and the point counts as
    // outside.
    std::size_t previous = points.size() - 1;
    for (std::size_t j = 0; j < points.size(); previous = j++) {
        const float xj = static_cast<float>(points[j].x);
        const float yj = static_cast<float>(points[j].y);
        const float xp = static_cast<float>(points[previous].x);
        const float yp = static_cast<float>(points[previous].y);
        // The first test passes only when the edge's ends lie on different sides of wy, so yp - yj
        // is never zero in the division. For an edge from (0, 0) to (10, 10) and wy = 4 the
        // crossing is at x = 4: wx = 3 flips the state, wx = 5 does not.
        if ((wy < yj) != (wy < yp) && xj + (wy - yj) * (xp - xj) / (yp - yj) > wx) {
            inside = !inside;
        }
    }
    return inside;
}

// A channel as a byte; a NaN from a degenerate band reads as 0.
uint8_t channelByte(float value) {
    // Only a NaN differs from itself. It is caught before the cast, since converting a NaN to an
    // integer is undefined.
    if (!(value == value)) {
        return 0;
    }
    return static_cast<uint8_t>(std::round(255.0f * clampUnit(value)));
}

// Rows 0 to kMapPreviewSize - 1 in bands of about equal height, one band on
// this thread and one on each other thread it can start (all on this one
// when it can start none).
template <class Draw>
void drawInBands(Draw& draw, int threads) {
    const uint32_t bands = static_cast<uint32_t>(std::clamp(threads, 1, 8));
    // Rounded up so the bands cover every row: 3 bands of 512 rows give 171, 171 and a last one of
    // 170.
    const uint32_t rows = (kMapPreviewSize + bands - 1) / bands;
    std::vector<std::thread> others;
    uint32_t first = rows;
    for (; first < kMapPreviewSize; first += rows) {
        const uint32_t end = std::min(first + rows, kMapPreviewSize);
        try {
            others.emplace_back([&draw, first, end] { draw(first, end); });
        } catch (const std::system_error&) {
            // first still names the band that failed to start, so the caller's thread draws from
            // there to the end below.
            break;
        }
    }
    draw(0, std::min(rows, kMapPreviewSize));
    if (first < kMapPreviewSize) {
        draw(first, kMapPreviewSize);  // the bands no thread took
    }
    // The threads hold a reference to draw, and through it to the caller's locals, so none may
    // outlive this call.
    for (std::thread& thread : others) {
        thread.join();
    }
}

}  // namespace

std::vector<uint8_t> renderMapPreview(const MapFile& map, const std::vector<std::array<float, 3>>& tileColors) {
    return renderMapPreview(map, tileColors, kPreviewThreads);
}

std::vector<uint8_t> renderMapPreview(const MapFile& map, const std::vector<std::array<float, 3>>& tileColors,
                                      int threads) {
    std::vector<uint8_t> picture(kPixels * 4, 255);
    const MapTerrain& terrain = map.terrain;
    const int32_t W = terrain.width;
    const int32_t H = terrain.height;
    // A grid that does not hold W x H bytes is not drawn rather than read past.
    if (terrain.heights.empty() || W < 1 || H < 1 ||
        terrain.heights.size() != static_cast<std::size_t>(W) * static_cast<std::size_t>(H)) {
        return picture;
    }
    const HeightGrid grid(terrain);
    const float B = static_cast<float>(terrain.border);
    const float size = static_cast<float>(kMapPreviewSize);
    // Grid cells per pixel, without the border on either side. With W = 276 and a border of 10
    // this is 256 / 512 = 0.5, and the centre of column 0 falls at x = 10.25.
    const float sx = static_cast<float>(int64_t{W} - 2 * int64_t{terrain.border}) / size;
    const float sy = static_cast<float>(int64_t{H} - 2 * int64_t{terrain.border}) / size;

    float lo = 100.0f;
    float hi = 0.0f;
    float sum = 0.0f;
    // Must finish before any row is drawn, as each pixel is shaded by its distance from the mean.
    // The sample points are those of the drawing pass, so no height there falls outside lo to hi.
    for (uint32_t r = 0; r < kMapPreviewSize; ++r) {
        const float y = (static_cast<float>(r) + 0.5f) * sy + B;
        for (uint32_t c = 0; c < kMapPreviewSize; ++c) {
            const float x = (static_cast<float>(c) + 0.5f) * sx + B;
            const float h = grid.at(x, y);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
            sum += h;
        }
    }
    const float mean = sum / static_cast<float>(kPixels);
    const auto [minIt, maxIt] = std::minmax_element(terrain.heights.begin(), terrain.heights.end());
    const float minByte = static_cast<float>(*minIt);
    const float maxByte = static_cast<float>(*maxIt);

    // Keeps the divisors below from being zero. A flat map at height 50 has lo, hi and mean all
    // 50; they become 49.9 and 50.1, and every pixel gets t = 0.
    if (lo == mean) {
        lo = mean - 0.1f;
    }
    if (hi == mean) {
        hi = mean + 0.1f;
    }
    if (hi == lo) {
        hi = lo + 0.2f;
    }
    const float above = hi - mean;
    const float below = mean - lo;

    // Water is scaled by the extremes of the whole grid, border included, while land uses those of
    // the sampled points.
    const float loW = minByte == mean ? mean - 0.1f : minByte;
    float hiW = maxByte == mean ? mean + 0.1f : maxByte;
    if (hiW == loW) {
        hiW = loW + 0.2f;
    }

    const std::size_t entries = terrain.tileIndexes.size();
    // The colour of one grid cell, black where the cell has no entry, a negative one, or a tile
    // without a colour. The caller clamps cx and cy to the grid first.
    auto tileColour = [&](int32_t cx, int32_t cy) -> Colour {
        const std::size_t index = static_cast<std::size_t>(cy) * static_cast<std::size_t>(W) +
                                  static_cast<std::size_t>(cx);
        if (index >= entries) {
            return {0.0f, 0.0f, 0.0f};
        }
        const int16_t entry = terrain.tileIndexes[index];
        if (entry < 0) {
            return {0.0f, 0.0f, 0.0f};
        }
        // Four consecutive entries share one tile number: 12 to 15 all give tile 3.
        const std::size_t tile = static_cast<std::size_t>(entry >> 2);
        return tile < tileColors.size() ? tileColors[tile] : Colour{0.0f, 0.0f, 0.0f};
    };

    // Every pixel of this pass is worked out from the bands above and its own
    // place alone, so rows drawn on other threads give the very same bytes.
    auto drawRows = [&](uint32_t firstRow, uint32_t endRow) {
        for (uint32_t r = firstRow; r < endRow; ++r) {
            const float y = (static_cast<float>(r) + 0.5f) * sy + B;
            for (uint32_t c = 0; c < kMapPreviewSize; ++c) {
                const float x = (static_cast<float>(c) + 0.5f) * sx + B;
                // Polygon points are compared in units of ten per cell, counted from the inner
                // edge of the border.
                const float wx = (x - B) * 10.0f;
                const float wy = (y - B) * 10.0f;
                const float h = grid.at(x, y);
                const bool up = h >= mean;

                bool water = false;
                for (const MapPolygon& polygon : map.polygons) {
                    if (!polygon.water || polygon.points.size() < 3 ||
                        !insidePolygon(polygon.points, wx, wy)) {
                        continue;
                    }
                    // The first water area holding the point decides, land or water.
                    water = groundHeight(map, wx, wy) < static_cast<float>(polygon.points.front().z);
                    break;
                }

                Colour colour;
                if (water) {
                    if (up) {
                        // t runs from 0 at the mean to 1 at the highest byte, taking red and green
                        // from 0.55 to 0.685 under full blue.
                        const float t = (h - mean) / (hiW - mean);
                        colour[0] = colour[1] = clampUnit(0.55f + 0.135f * t);
                        colour[2] = 1.0f;
                    } else {
                        // Towards the lowest byte red and green fall to 0.22 and blue to 0.4.
                        const float t = (mean - h) / (mean - loW);
                        colour[0] = colour[1] = clampUnit(0.55f - 0.33f * t);
                        colour[2] = 1.0f - 0.6f * t;
                    }
                } else {
                    // A cell's colour is pure at its centre, hence the half-cell shift. At x =
                    // 10.25 the blend is a quarter of cell 9 and three quarters of cell 10. Off
                    // the grid's edge both columns clamp to the same cell.
                    const float fx0 = std::floor(x - 0.5f);
                    const float fy0 = std::floor(y - 0.5f);
                    const int32_t cx0 = grid.clampColumn(static_cast<int64_t>(fx0));
                    const int32_t cx1 = grid.clampColumn(static_cast<int64_t>(fx0) + 1);
                    const int32_t cy0 = grid.clampRow(static_cast<int64_t>(fy0));
                    const int32_t cy1 = grid.clampRow(static_cast<int64_t>(fy0) + 1);
                    const float wxBlend = (x - 0.5f) - fx0;
                    const float wyBlend = (y - 0.5f) - fy0;
                    const Colour c00 = tileColour(cx0, cy0);
                    const Colour c10 = tileColour(cx1, cy0);
                    const Colour c01 = tileColour(cx0, cy1);
                    const Colour c11 = tileColour(cx1, cy1);

                    // Height difference across one cell centred on the point, divided by the
                    // cell's ten units to give a slope.
                    const float gx = (grid.at(x + 0.5f, y) - grid.at(x - 0.5f, y)) * 0.625f / 10.0f;
                    const float gy = (grid.at(x, y + 0.5f) - grid.at(x, y - 0.5f)) * 0.625f / 10.0f;
                    // Dividing by 0.70710677 makes level ground exactly 1, leaving its colour
                    // unchanged. A gx of 0.625 with gy at 0 gives about 1.22; the clamp keeps
                    // steep slopes from going black or burning out.
                    const float light = std::clamp(((0.5f * gx - 0.5f * gy) + 0.70710677f) /
                                                       std::sqrt(gx * gx + gy * gy + 1.0f) / 0.70710677f,
                                                   0.55f, 1.35f);
                    const float t = up ? (h - mean) / above : (mean - h) / below;

                    for (std::size_t k = 0; k < 3; ++k) {
                        const float low = c00[k] + (c10[k] - c00[k]) * wxBlend;
                        const float high = c01[k] + (c11[k] - c01[k]) * wxBlend;
                        float channel = low + (high - low) * wyBlend;
                        // High ground moves up to 30% of the way to white and low ground loses up
                        // to 60%: at t = 1 a channel of 0.5 becomes 0.65 or 0.2.
                        channel = up ? channel + 0.3f * t * (1.0f - channel) : channel - 0.6f * t * channel;
                        // Clamped again after lighting, because light can exceed 1.
                        colour[k] = clampUnit(clampUnit(channel) * light);
                    }
                }

                // Each band writes only the bytes of its own rows in a buffer that is never
                // resized, so no lock is needed. Row 1, column 2 starts at byte 2048 + 8 = 2056.
                uint8_t* pixel = picture.data() + r * kRowBytes + std::size_t{c} * 4;
                pixel[0] = channelByte(colour[0]);
                pixel[1] = channelByte(colour[1]);
                pixel[2] = channelByte(colour[2]);
                pixel[3] = 255;
            }
        }
    };
    drawInBands(drawRows, threads);
    return picture;
}

// A map field that drawing comes to need must be copied here too, or the copy shows it at its
// default.
MapFile mapPreviewSource(const MapFile& map) {
    MapFile source;
    source.terrain.width = map.terrain.width;
    source.terrain.height = map.terrain.height;
    source.terrain.border = map.terrain.border;
    source.terrain.heights = map.terrain.heights;
    source.terrain.tileIndexes = map.terrain.tileIndexes;
    source.polygons = map.polygons;
    return source;
}

// Width and height go into the header as given and are not compared with the pixel count, so the
// caller must pass a matching pair. Each has 16 bits there.
std::string encodeTga(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels) {
    static constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";
    const std::size_t groups = pixels.size() / 4;
    std::string out;
    // An 18-byte header, the pixels, and a 26-byte footer: 8 bytes of offsets and an 18-byte
    // signature.
    out.reserve(18 + groups * 4 + 26);
    // A character list rather than a string literal, which would end at its first zero. The 2
    // marks an uncompressed true-colour image.
    out.append({'\0', '\0', '\2'});
    out.append(9, '\0');
    // Low byte first: 512 is written as 0x00, 0x02.
    out.push_back(static_cast<char>(width & 0xFF));
    out.push_back(static_cast<char>((width >> 8) & 0xFF));
    out.push_back(static_cast<char>(height & 0xFF));
    out.push_back(static_cast<char>((height >> 8) & 0xFF));
    out.push_back(static_cast<char>(32));
    // Descriptor 0: bottom-left origin, so the picture's low-y row 0 is the bottom.
    out.push_back('\0');
    const uint8_t* p = pixels.data();
    for (std::size_t i = 0; i < groups; ++i, p += 4) {
        // Targa stores blue first, so red and blue swap places.
        out.push_back(static_cast<char>(p[2]));
        out.push_back(static_cast<char>(p[1]));
        out.push_back(static_cast<char>(p[0]));
        out.push_back(static_cast<char>(p[3]));
    }
    // Two zero offsets: the file has no extension area and no developer area.
    out.append(8, '\0');
    out.append(kFooterSignature, sizeof kFooterSignature);  // with its terminating zero
    return out;
}

}  // namespace qor_editor
