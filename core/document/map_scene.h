#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/document/map_display.h"
#include "core/gamedata/game_files.h"
#include "core/gamedata/game_tables.h"
#include "core/mapfile/map_file.h"
#include "core/model/image.h"
#include "core/terrain/terrain_atlas.h"
#include "core/terrain/terrain_chunks.h"

namespace qor_editor {

// What the map view draws of a whole map apart from its objects: the terrain
// atlas and render chunks, the water areas with their look, the playable
// rectangle. Made once per opening and handed on by move: the pictures and
// meshes are large, and a moved-from scene is left empty.
struct MapScene {
    qor_model::Image atlas;
    TerrainAtlasLayout layout;
    std::vector<TerrainChunk> chunks;  // up to 32 x 32 cells each, row by row
    std::vector<display::WaterArea> waterAreas;
    WaterLook water;
    qor_model::Image waterImage;  // at most 512 texels a side; 0 x 0 when none was read
    std::array<float, 4> playable{0.0f, 0.0f, 0.0f, 0.0f};  // x0, y0, x1, y1 in world units
    std::vector<std::array<float, 3>> tileColors;
    // Warnings for the user: the atlas's problems, then what could not be drawn.
    std::vector<std::string> notes;

    MapScene() = default;
    MapScene(MapScene&& other) noexcept;
    MapScene& operator=(MapScene&& other) noexcept;
    MapScene(const MapScene&) = delete;
    MapScene& operator=(const MapScene&) = delete;
};

// Builds the scene of a map from its terrain, its polygon triggers and the
// game's pictures. Needs no core and no store. Never fails on map content:
// what cannot be built stays empty and says so in `notes`.
MapScene buildMapScene(const MapFile& file, const GameFiles& files);

// The parts of buildMapScene, for an open that builds the scene step by step
// (the chunks one at a time, when they are stored): the atlas with its notes;
// the chunks' first cells, row by row; the notes of the chunks (false when the
// terrain cannot be drawn, then it has no chunks); the playable area and water.
void addSceneAtlas(MapScene& scene, const MapTerrain& terrain, const GameFiles& files);
// The same with an atlas built already (in steps).
void addSceneAtlas(MapScene& scene, TerrainAtlas atlas);
std::vector<std::array<int32_t, 2>> sceneChunkOrigins(const MapTerrain& terrain);
bool addSceneChunkNotes(MapScene& scene, const MapTerrain& terrain);
// The same in steps of `rows` rows of chunks (at least one): true once done,
// the notes then added; `failed` says the terrain draws no chunk.
struct SceneChunkCount {
    int32_t nextRow = 0;
    int32_t missing = 0;
    bool failed = false;
};
bool countSceneChunks(MapScene& scene, const MapTerrain& terrain, SceneChunkCount& count, int32_t rows);
void addSceneWater(MapScene& scene, const MapFile& file, const GameFiles& files);

}  // namespace qor_editor
