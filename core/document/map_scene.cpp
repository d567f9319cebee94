/*
 * Assembles a MapScene in a fixed order: atlas, then chunks, then water. The atlas must come first
 * because counting and building chunks both read scene.layout, which addSceneAtlas fills.
 * buildMapScene runs all steps at once, while countSceneChunks carries its progress in a
 * SceneChunkCount so that a caller can spread the count over several calls. Problems with the
 * atlas and the chunks are appended to scene.notes as the steps meet them.
 */
#include "core/document/map_scene.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/document/shrink_image.h"
#include "core/terrain/game_texture.h"
#include "core/terrain/terrain_error.h"

namespace qor_editor {

namespace {

// The longest int64_t, the most negative one, takes 20 characters, so 24 cannot run out and the
// error code needs no test.
std::string decimal(int64_t n) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    return std::string(buffer, end);
}

// The standing water texture, else the general one; the first that reads.
void readWaterImage(const GameFiles& files, MapScene& scene) {
    for (const std::string* name : {&scene.water.standingWaterTexture, &scene.water.waterTexture}) {
        if (name->empty()) {
            continue;
        }
        // The reader's message is dropped: when neither texture reads, waterImage stays empty and
        // no note is added.
        std::string unused;
        qor_model::Image image;
        if (readGameTexture(files, "art/textures/", *name, image, unused)) {
            scene.waterImage = shrinkImage(std::move(image), 512);
            return;
        }
    }
}

}  // namespace

MapScene::MapScene(MapScene&& other) noexcept { *this = std::move(other); }

MapScene& MapScene::operator=(MapScene&& other) noexcept {
    // exchange puts a fresh value into the source, which also resets plain numbers held in a
    // member; an ordinary move could leave those behind beside emptied data.
    atlas = std::exchange(other.atlas, {});
    layout = std::exchange(other.layout, {});
    chunks = std::exchange(other.chunks, {});
    waterAreas = std::exchange(other.waterAreas, {});
    water = std::move(other.water);
    waterImage = std::exchange(other.waterImage, {});
    playable = other.playable;
    tileColors = std::exchange(other.tileColors, {});
    notes = std::exchange(other.notes, {});
    return *this;
}

void addSceneAtlas(MapScene& scene, const MapTerrain& terrain, const GameFiles& files) {
    addSceneAtlas(scene, TerrainAtlasBuilder().build(terrain, files));
}

void addSceneAtlas(MapScene& scene, TerrainAtlas atlas) {
    scene.atlas = std::move(atlas.image);
    scene.layout = std::move(atlas.layout);
    scene.tileColors = std::move(atlas.tileColors);
    for (std::string& error : atlas.errors) {
        scene.notes.push_back(std::move(error));
    }
}

// Both loops stop before the last row and column, since a grid of n points has n - 1 cells. With a
// step of 32, a width of 65 gives x origins 0 and 32, and a width of 66 adds a third at 64 for the
// one cell left. Fewer than two points either way gives no chunk.
std::vector<std::array<int32_t, 2>> sceneChunkOrigins(const MapTerrain& terrain) {
    std::vector<std::array<int32_t, 2>> origins;
    if (terrain.width < 2 || terrain.height < 2) {
        return origins;
    }
    const int32_t step = TerrainChunkBuilder::chunkCells;
    for (int32_t y0 = 0; y0 < terrain.height - 1; y0 += step) {
        for (int32_t x0 = 0; x0 < terrain.width - 1; x0 += step) {
            origins.push_back({x0, y0});
        }
    }
    return origins;
}

// A terrain whose tables do not match its size gives no chunks and a note
// instead: the reader normally drops such tables, so this only guards a
// terrain that reached us another way.
bool addSceneChunkNotes(MapScene& scene, const MapTerrain& terrain) {
    SceneChunkCount count;
    // Asking for every row at once makes the first call finish the count.
    while (!countSceneChunks(scene, terrain, count, TerrainChunkBuilder::chunkRows(terrain))) {
    }
    return !count.failed;
}

// The same count must be passed to each call until one returns true. True also covers failure, so
// read count.failed before building chunks. A further call after success would add the note on
// missing tiles again.
bool countSceneChunks(MapScene& scene, const MapTerrain& terrain, SceneChunkCount& count, int32_t rows) {
    if (terrain.width < 2 || terrain.height < 2) {
        return true;
    }
    const int32_t total = TerrainChunkBuilder::chunkRows(terrain);
    // Raising rows to 1 makes each call advance, and the second bound stops at the last row: with
    // 5 rows in total, nextRow 4 and rows 2, one row is counted.
    const int32_t now = std::min(std::max(rows, 1), total - count.nextRow);
    try {
        count.missing += TerrainChunkBuilder::countMissing(terrain, scene.layout, count.nextRow, now);
    } catch (const TerrainError& failure) {
        scene.notes.push_back(std::string("The terrain is not drawn: ") + failure.what());
        count.failed = true;
        return true;
    }
    count.nextRow += now;
    if (count.nextRow < total) {
        return false;
    }
    if (count.missing > 0) {
        scene.notes.push_back(decimal(count.missing) + " cells use tiles of no texture class");
    }
    return true;
}

void addSceneWater(MapScene& scene, const MapFile& file, const GameFiles& files) {
    // Only the first boundary is used, at 10 world units per step: 100 by 80 gives a rectangle up
    // to (1000, 800). Without boundaries the rectangle stays all zeros.
    if (!file.terrain.boundaries.empty()) {
        const auto& [x, y] = file.terrain.boundaries.front();
        scene.playable = {0.0f, 0.0f, 10.0f * static_cast<float>(x), 10.0f * static_cast<float>(y)};
    }

    std::string waterIni;
    // This must run before readWaterImage, which takes the texture names from scene.water. If the
    // file cannot be read, the default look stays.
    if (files.read("data/ini/water.ini", waterIni)) {
        scene.water = parseWaterLook(waterIni, file.timeOfDay);
    }
    readWaterImage(files, scene);

    for (const MapPolygon& polygon : file.polygons) {
        if (std::optional<display::WaterArea> area = display::waterAreaOf(polygon)) {
            scene.waterAreas.push_back(std::move(*area));
        }
    }
}

MapScene buildMapScene(const MapFile& file, const GameFiles& files) {
    MapScene scene;
    addSceneAtlas(scene, file.terrain, files);
    if (addSceneChunkNotes(scene, file.terrain)) {
        // The tally collected here is not read, because addSceneChunkNotes has already reported
        // the missing tiles.
        int32_t missing = 0;
        for (const auto& [x0, y0] : sceneChunkOrigins(file.terrain)) {
            scene.chunks.push_back(TerrainChunkBuilder().build(file.terrain, scene.layout, x0, y0, missing));
        }
    }
    addSceneWater(scene, file, files);
    return scene;
}

}  // namespace qor_editor
