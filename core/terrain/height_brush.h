#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/terrain_rectangle.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

enum class HeightTool : int32_t { raise = 0, lower = 1, plateau = 2, smooth = 3, ramp = 4 };

// "Raise", "Lower", "Plateau", "Smooth" or "Ramp": the label of the notes.
std::string_view heightToolName(HeightTool tool);

// One brush stroke from press to release; the vectors are allocated once by
// HeightBrush::begin so an application allocates nothing.
struct HeightStroke {
    HeightTool tool = HeightTool::raise;
    // The heights when the stroke began; Smooth renews them (see smoothAmounts).
    std::vector<uint8_t> startHeights;
    std::vector<uint8_t> smoothStart;  // Smooth only, never renewed
    std::vector<uint8_t> startCliffBits;
    // Smooth only: how far each sample has been pulled toward its average, in 255ths.
    std::vector<uint8_t> smoothAmounts;
    std::optional<int32_t> lastX;
    std::optional<int32_t> lastY;
    std::optional<int64_t> lastTime;  // milliseconds
    std::optional<TerrainRectangle> touched;
};

struct HeightOutcome {
    bool changed = false;
    std::string note;
    bool error = false;  // the note is a refusal
    bool operator==(const HeightOutcome&) const = default;
};

// Whole brush weights are 65536 (16.16 fixed point); distances inside the
// brush are in 1/256 of a sample.
inline constexpr int32_t kWholeWeight = 65536;
// Samples off the map beyond which no brush centre is taken: well past the
// widest brush (51 samples and a feather of 20 on each side).
inline constexpr int32_t kFarthestCentre = 1024;

struct BrushFalloff {
    // The centre sample of a brush of `width` samples under a world point:
    // odd widths take the sample below the point, even widths the nearest.
    static void centerIndex(const MapTerrain& terrain, const PolygonPoint& point, int32_t width, int32_t& x,
                            int32_t& y);
    // The same centre where it lies, off the map too, so a brush that hangs
    // over the edge is applied under the pointer and not at the edge. False
    // for a point that is no finite number or so far off (kFarthestCentre
    // samples) that no brush could reach the map.
    static bool pointedIndex(const MapTerrain& terrain, const PolygonPoint& point, int32_t width, int32_t& x,
                             int32_t& y);
    // 0 to 65536. Odd widths are centred half a sample beyond (cx, cy),
    // even widths on it; full to half the width, then a straight fall over
    // the feather.
    static int32_t blend(BrushShape shape, int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t width,
                         int32_t feather);
};

struct HeightBrush {
    static void begin(const MapTerrain& terrain, HeightTool tool, HeightStroke& stroke);
    // Rows and columns an application visits around its centre.
    static int32_t size(const HeightToolState& state, HeightTool tool);
    // What an application may change, plus one column and row on the low
    // side for the cells whose corners change; not clipped.
    static TerrainRectangle reach(const HeightToolState& state, HeightTool tool, int32_t cx, int32_t cy);
    static void extent(const HeightToolState& state, HeightTool tool, int32_t& low, int32_t& high);
    // Whether an application centred on (cx, cy), which may lie off the map,
    // gives a sample of the map any weight.
    static bool reaches(const MapTerrain& terrain, const HeightToolState& state, HeightTool tool, int32_t cx,
                        int32_t cy);
    // Throws TerrainError when the stroke was begun on a terrain of another size.
    static void apply(MapTerrain& terrain, const HeightToolState& state, HeightStroke& stroke, int32_t cx,
                      int32_t cy);
};

// "%g" with "+" before a positive value: +1.875, -0.625, 0.
std::string signedWorldUnits(double value);

}  // namespace qor_editor
