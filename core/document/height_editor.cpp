#include "core/document/height_editor.h"

#include <algorithm>

#include "core/document/map_document.h"
#include "core/terrain/cliff_bits.h"

namespace qor_editor {
namespace {

// Raise and Lower repeat at most this often while the mouse is held.
constexpr int64_t kRepeatMilliseconds = 60;

const MapTerrain& terrainOf(const MapDocument& document) { return document.file.terrain; }

std::string counted(int64_t count, std::string_view one) {
    std::string text = std::to_string(count) + " " + std::string(one);
    if (count != 1) {
        text += "s";
    }
    return text;
}

}  // namespace

void HeightEditor::beginStroke(const MapDocument& document, HeightTool tool, HeightStroke& stroke) {
    HeightBrush::begin(terrainOf(document), tool, stroke);
}

bool HeightEditor::applyBrush(MapDocument& document, const HeightToolState& state, HeightStroke& stroke,
                              const PolygonPoint& point, std::optional<int64_t> time) {
    const MapTerrain& terrain = terrainOf(document);
    if (terrain.heights.empty()) {
        return false;
    }
    const bool repeats = stroke.tool == HeightTool::raise || stroke.tool == HeightTool::lower;
    if (repeats && time && stroke.lastTime && *time - *stroke.lastTime < kRepeatMilliseconds) {
        return false;
    }
    int32_t cx = 0;
    int32_t cy = 0;
    BrushFalloff::centerIndex(terrain, point, state.width, cx, cy);
    if (stroke.tool == HeightTool::plateau && stroke.lastX == cx && stroke.lastY == cy) {
        return false;
    }
    if (time) {
        stroke.lastTime = time;
    }
    const TerrainRectangle rect = HeightBrush::reach(state, stroke.tool, cx, cy);
    document.changeTerrain(rect, [&](MapTerrain& changed) { HeightBrush::apply(changed, state, stroke, cx, cy); });
    if (!stroke.touched) {
        stroke.touched = rect;
    } else {
        TerrainRectangle& touched = *stroke.touched;
        touched.x0 = std::min(touched.x0, rect.x0);
        touched.y0 = std::min(touched.y0, rect.y0);
        touched.x1 = std::max(touched.x1, rect.x1);
        touched.y1 = std::max(touched.y1, rect.y1);
    }
    return true;
}

HeightOutcome HeightEditor::endStroke(const MapDocument& document, const HeightStroke& stroke) {
    if (!stroke.touched) {
        return {};
    }
    const std::vector<uint8_t>& before =
        stroke.tool == HeightTool::smooth ? stroke.smoothStart : stroke.startHeights;
    return HeightOutcome{true,
                         describe(heightToolName(stroke.tool), terrainOf(document), before, stroke.startCliffBits,
                                  *stroke.touched),
                         false};
}

std::string HeightEditor::describe(std::string_view name, const MapTerrain& terrain,
                                   const std::vector<uint8_t>& beforeHeights,
                                   const std::vector<uint8_t>& beforeCliffBits, const TerrainRectangle& rect) {
    const int32_t x0 = std::max(0, rect.x0);
    const int32_t x1 = std::min(terrain.width, rect.x1);
    const int32_t y0 = std::max(0, rect.y0);
    const int32_t y1 = std::min(terrain.height, rect.y1);
    int64_t samples = 0;
    int64_t smallest = 0;
    int64_t largest = 0;
    int64_t becameImpassable = 0;
    int64_t becamePassable = 0;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(terrain.width) + static_cast<std::size_t>(x);
            if (i < terrain.heights.size() && i < beforeHeights.size() && terrain.heights[i] != beforeHeights[i]) {
                const int64_t difference = int64_t{terrain.heights[i]} - beforeHeights[i];
                smallest = samples == 0 ? difference : std::min(smallest, difference);
                largest = samples == 0 ? difference : std::max(largest, difference);
                ++samples;
            }
            const int before = CliffBits::cliffStateIn(beforeCliffBits, terrain, x, y);
            const int now = CliffBits::cliffState(terrain, x, y);
            if (before == 1 && now == 0) {
                ++becamePassable;
            } else if (before == 0 && now == 1) {
                ++becameImpassable;
            }
        }
    }
    std::string note(name);
    if (samples == 0) {
        note += ": the ground did not change";
    } else {
        note += ": " + counted(samples, "sample") + " changed (" + signedWorldUnits(smallest * 0.625);
        if (largest != smallest) {
            note += " to " + signedWorldUnits(largest * 0.625);
        }
        note += " world units)";
    }
    if (becameImpassable > 0 || becamePassable > 0) {
        note += "; passability by the engine's rule: " + counted(becameImpassable, "cell") +
                " became impassable (cliff), " + std::to_string(becamePassable) + " passable";
    }
    return note;
}

}  // namespace qor_editor
