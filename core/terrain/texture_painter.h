#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/mapfile/map_terrain.h"
#include "core/terrain/tool_states.h"

namespace qor_editor {

// Lays tiles and blends in a terrain's texture tables. Works on a terrain the
// caller owns and outlives the painter; opens no undo steps. Index tables are
// read with bounds checks, so tables shorter than width x height throw
// std::out_of_range instead of reading past them.
class TexturePainter {
public:
    TexturePainter(MapTerrain& terrain, bool threeWayBlends);
    TexturePainter(const TexturePainter&) = delete;
    TexturePainter& operator=(const TexturePainter&) = delete;

    // Rebuild after textureClasses changed.
    void refreshClasses();

    int64_t cellOf(int32_t x, int32_t y) const;
    int32_t textureClassOfTile(int32_t tile) const;
    int32_t textureClass(int32_t x, int32_t y, bool underBlends) const;
    int32_t tileIndexForClass(int32_t x, int32_t y, int32_t textureClass) const;

    void dropRepair(TerrainCellLayer layer, int64_t cell);
    void setBlendTileIndex(int64_t cell, int32_t value);
    void setExtraBlendTileIndex(int64_t cell, int32_t value);
    void setCliffInfoIndex(int64_t cell, int32_t value);

    void setTileIndex(int32_t x, int32_t y, int32_t textureClass);
    void setSingleTileIndex(int32_t x, int32_t y, int32_t textureClass);
    void neighbors(int32_t x, int32_t y, int32_t textureClass, int32_t& sides, int32_t& total) const;
    int32_t findOrCreateBlendTile(const MapBlendTile& blendTile);
    void blendSpecificTiles(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t baseTile,
                            int32_t blendTile, bool longDiagonal);
    void blendTile(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY);
    void blendToThisClass(int32_t x, int32_t y, int32_t textureClass);
    // regionMask is empty or one byte per cell; the grown region is marked in it.
    void autoBlendOut(int32_t x, int32_t y, std::vector<uint8_t>& regionMask);
    void autoBlendOut(int32_t x, int32_t y);

    MapTerrain& terrain() { return terrain_; }
    const MapTerrain& terrain() const { return terrain_; }
    bool threeWayBlends() const { return threeWayBlends_; }
    const std::vector<int32_t>& tileClasses() const { return tileClasses_; }
    bool blendTilesFull() const { return blendTilesFull_; }

private:
    bool inside(int32_t x, int32_t y) const;
    int32_t baseClass(int32_t x, int32_t y) const;

    MapTerrain& terrain_;
    bool threeWayBlends_;
    std::vector<int32_t> tileClasses_;
    bool blendTilesFull_ = false;
};

// Walks the cells under a round or square brush of `width` cells.
struct PaintBrush {
    static void forEachCell(const MapTerrain& terrain, BrushShape shape, int32_t width, int32_t x, int32_t y,
                            const std::function<void(int32_t, int32_t)>& visit);
    // Whether the brush centred on (x, y), which may lie off the map, visits
    // a cell of the height map (the last column and row of the tables are
    // no cells of it).
    static bool reaches(const MapTerrain& terrain, BrushShape shape, int32_t width, int32_t x, int32_t y);
};

}  // namespace qor_editor
