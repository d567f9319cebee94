#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/mapfile/map_terrain.h"

namespace qor_editor {

class TexturePainter;

struct CliffUv {
    float u = 0;
    float v = 0;
    bool operator==(const CliffUv&) const = default;
};

// Working copy of one cliff info; corners 0..3 are samples (x, y), (x + 1, y),
// (x + 1, y + 1), (x, y + 1). Texture space: 1.0 is 2048 pixels, a cell 1/64,
// a height step 1/1024; v grows negative upwards.
struct CliffCorners {
    int32_t tile = 0;
    std::array<CliffUv, 4> uv{};
    bool diagonalTurned = false;
    bool mismatched = false;
    bool operator==(const CliffCorners&) const = default;
};

// A cell waiting in the cliff walk.
struct ProcessNode {
    int32_t x = 0;
    int32_t y = 0;
    int32_t value = 0;
};

// Stretches texture coordinates over steep cells so a texture runs down a
// cliff instead of smearing. Made for one operation over the painter's terrain.
class CliffTextureMapper {
public:
    CliffTextureMapper(MapTerrain& terrain, TexturePainter& painter);
    CliffTextureMapper(const CliffTextureMapper&) = delete;
    CliffTextureMapper& operator=(const CliffTextureMapper&) = delete;

    bool cliffInfosFull() const { return cliffInfosFull_; }
    int64_t cellOf(int32_t x, int32_t y) const;
    CliffCorners cornersOf(int32_t index) const;
    // 0 (no stretching) when the list is at the engine's limit.
    int32_t addCliffInfo(const CliffCorners& corners);
    static bool usMatch(float a, float b);

    bool adjust(int32_t x, int32_t y);
    // The corners a steep cell would get from its own heights alone.
    CliffCorners stretchedCorners(int32_t x, int32_t y, float g) const;
    void updateForAdjacentCliffs(int32_t x, int32_t y, const std::vector<uint8_t>& visited,
                                 CliffCorners& corners);
    static bool adjustForTiling(CliffCorners& corners, float w);
    // visited empty: fit to neighbours of the same class only.
    void updateFlatCell(int32_t x, int32_t y, int32_t textureClass, const std::vector<uint8_t>& visited);

private:
    bool onCells(int32_t x, int32_t y) const;
    int32_t height(int32_t x, int32_t y) const;
    bool steep(int32_t x, int32_t y) const;
    int32_t cliffIndexAt(int32_t x, int32_t y) const;

    MapTerrain& terrain_;
    TexturePainter& painter_;
    bool cliffInfosFull_ = false;
};

}  // namespace qor_editor
