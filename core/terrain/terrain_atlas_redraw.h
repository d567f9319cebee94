#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/gamedata/game_files.h"
#include "core/mapfile/map_terrain.h"
#include "core/model/image.h"
#include "core/terrain/terrain_atlas.h"

namespace qor_editor {

// The atlas as it was last drawn: the class table it was drawn for, its
// layout, its tile colours and its picture.
struct DrawnTerrainAtlas {
    const std::vector<MapTextureClass>& classes;
    const TerrainAtlasLayout& layout;
    const std::vector<std::array<float, 3>>& tileColors;
    qor_model::Image image;
};

struct TerrainAtlasRedraw {
    TerrainAtlas atlas;
    // One flag per source tile number, up to the longer of the two tile
    // tables: the tile now names another picture or place, or none where
    // it named one, so the cells that show it draw differently.
    std::vector<bool> movedTiles;
    // The atlas had to grow taller for a new class: the pictures there keep
    // their pixels, but every corner (a fraction of the atlas's height) moved.
    bool grew = false;
    // The slots whose cells (picture and border) were drawn or cleared: no
    // other pixel of the atlas changed.
    std::vector<TerrainAtlasSlot> redrawnSlots;
};

// The bytes of an atlas of that width (4 a pixel, row by row) that the cells
// of the slots take, a range for each row of each cell.
std::vector<std::pair<std::size_t, std::size_t>> atlasCellBytes(const std::vector<TerrainAtlasSlot>& slots,
                                                                int32_t width, int32_t height);

// The atlas of a terrain whose class table changed at its end only (a paint
// added a class, its undo took it away), drawn over the atlas drawn before
// without a new packing: every class the two tables share keeps its place
// and its tiles, a class that went leaves its cell empty, and a new class
// goes into room the picture has free. So the atlas keeps its size and every
// tile of those classes its corners, and only the cells that show a moved
// tile must be built again. A new class that finds no room makes the atlas
// taller (`grew`): no picture is read again, but every cell must be built
// again. Empty when none of that can be: the shared classes differ from the
// start of the table, a new or gone class shares tiles with a shared one, or
// the atlas would pass its greatest height; the atlas is then built anew.
std::optional<TerrainAtlasRedraw> redrawTerrainAtlas(const MapTerrain& terrain, const GameFiles& files,
                                                     DrawnTerrainAtlas drawn);

// The first cells (x, y) of the render chunks that show any of the flagged
// tiles (as a cell's tile, its blend or extra blend tile, or its cliff
// info's tile), row of chunks by row, or that name a blend tile or cliff info
// the terrain lacks (so their build reports it).
std::vector<std::array<int32_t, 2>> chunksShowingTiles(const MapTerrain& terrain,
                                                       const std::vector<bool>& tiles);

}  // namespace qor_editor
