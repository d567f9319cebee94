#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/terrain_rectangle.h"
#include "core/terrain/terrain_shape.h"

namespace qor_editor {

enum class HeightMode : int32_t { set = 0, raise = 1, lower = 2, atLeast = 3, atMost = 4 };

// One end of a ramp; without z the ground's height there is used.
struct RampEnd {
    float x = 0;
    float y = 0;
    std::optional<float> z;  // world units, 0 to 159.375
    bool operator==(const RampEnd&) const = default;
};

struct ShapeHeight {
    TerrainShape shape;
    HeightMode mode = HeightMode::set;
    float value = 0;    // world units
    float feather = 0;  // world units
    bool operator==(const ShapeHeight&) const = default;
};

struct ShapeSmooth {
    TerrainShape shape;
    float strength = 0;  // 0 to 1
    int32_t radius = 1;  // samples
    bool operator==(const ShapeSmooth&) const = default;
};

// Heights in world units, row after row: value (c, r) is r * columns + c.
struct GridHeights {
    float x = 0;
    float y = 0;
    float spacing = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<float> values;
    bool operator==(const GridHeights&) const = default;
};

struct RampTerrain {
    RampEnd start;
    RampEnd end;
    float width = 0;  // world units
    bool operator==(const RampTerrain&) const = default;
};

// One-step height edits of an area, all in sixteenths of a world unit.
struct HeightShaper {
    static int64_t sampleX(const MapTerrain& terrain, int32_t i);
    static int64_t sampleY(const MapTerrain& terrain, int32_t j);
    // The samples within the shape's bounds widened by the feather, plus one
    // column and row on the low side; empty when none is on the map.
    static std::optional<TerrainRectangle> reach(const MapTerrain& terrain, const TerrainShape& shape,
                                                 double feather);
    // `value` in height steps, `feather` in world units; answers the samples written.
    static int64_t height(MapTerrain& terrain, const TerrainShape& shape, HeightMode mode, int32_t value,
                          double feather);
    // `strength` 0 to 255 of the way toward the average of the ground before the edit.
    static int64_t smooth(MapTerrain& terrain, const TerrainShape& shape, int32_t strength, int32_t radius);
    static std::optional<TerrainRectangle> gridReach(const MapTerrain& terrain, double x, double y, double spacing,
                                                     int32_t columns, int32_t rows);
    // Throws TerrainError, writing nothing, when `values` holds fewer than
    // columns x rows heights.
    static int64_t grid(MapTerrain& terrain, double x, double y, double spacing, int32_t columns, int32_t rows,
                        const std::vector<float>& values);
};

}  // namespace qor_editor
