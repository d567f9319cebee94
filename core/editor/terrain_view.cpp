// The terrain view after an edit: the render chunks near the changed cells,
// or the atlas and every chunk when the texture classes changed.

#include <algorithm>

#include "core/editor/editor_core.h"

namespace qor_editor {

void EditorCore::refreshTerrainView(const TerrainRectangle& rectangle) {
    if (!document_) {
        return;
    }
    const MapTerrain& terrain = document_->file.terrain;
    const int32_t width = terrain.width;
    const int32_t height = terrain.height;
    const int64_t revision = storeState.takeRevision();
    const int32_t step = TerrainChunkBuilder::chunkCells;
    // Two cells around the change: a cell's corners and normals reach that far.
    const int32_t xEnd = std::min(width - 1, rectangle.x1 + 2);
    const int32_t yEnd = std::min(height - 1, rectangle.y1 + 2);
    const int32_t xFirst = (std::max(rectangle.x0, 2) - 2) / step * step;
    const int32_t yFirst = (std::max(rectangle.y0, 2) - 2) / step * step;
    int32_t missing = 0;
    for (int32_t y0 = yFirst; y0 < yEnd; y0 += step) {
        for (int32_t x0 = xFirst; x0 < xEnd; x0 += step) {
            TerrainChunk chunk = TerrainChunkBuilder().build(terrain, atlasLayout, x0, y0, missing);
            store.update<MapTerrainRow>(
                {{"vertices", sql::Value(vertexBytes(chunk.vertices))},
                 {"indices", sql::Value(indexBytes(chunk.indices))},
                 {"impassable_indices", sql::Value(indexBytes(chunk.impassableIndices))},
                 {"revision", sql::Value(revision)}},
                sql::eq("x", sql::Value(static_cast<int64_t>(x0))) &&
                    sql::eq("y", sql::Value(static_cast<int64_t>(y0))));
        }
    }
    store.update<MapRow>({{"heights", sql::Value(sql::Blob(terrain.heights.begin(), terrain.heights.end()))},
                          {"terrain_revision", sql::Value(revision)}},
                         sql::eq("id", sql::Value(1)));

    // Objects within a cell of the change stand on ground that may have moved.
    const double xLow = (static_cast<double>(rectangle.x0) - terrain.border - 1) * 10.0;
    const double xHigh = (static_cast<double>(rectangle.x1) - terrain.border + 1) * 10.0;
    const double yLow = (static_cast<double>(rectangle.y0) - terrain.border - 1) * 10.0;
    const double yHigh = (static_cast<double>(rectangle.y1) - terrain.border + 1) * 10.0;
    std::vector<int64_t> standing;
    for (const MapDocument::Object& record : document_->objects) {
        const double x = record.object.x;
        const double y = record.object.y;
        if (record.id != 0 && !record.deleted && x >= xLow && x <= xHigh && y >= yLow && y <= yHigh) {
            standing.push_back(record.id);
        }
    }
    for (int64_t id : standing) {
        writeMapObject(id, false);
    }
    if (!standing.empty()) {
        store.update<MapRow>({{"object_revision", sql::Value(storeState.takeRevision())}},
                             sql::eq("id", sql::Value(1)));
    }
}

void EditorCore::rebuildTerrainAtlas() {
    if (!document_) {
        return;
    }
    const MapTerrain& terrain = document_->file.terrain;
    TerrainAtlas atlas = TerrainAtlasBuilder().build(terrain, gameFiles);
    store.update<MapTextureRow>(
        {{"width", sql::Value(static_cast<int64_t>(atlas.image.width))},
         {"height", sql::Value(static_cast<int64_t>(atlas.image.height))},
         {"rgba", sql::Value(sql::Blob(atlas.image.pixels.begin(), atlas.image.pixels.end()))}},
        sql::eq("name", sql::Value(std::string("terrain"))));
    atlasLayout = std::move(atlas.layout);
    tileColors = std::move(atlas.tileColors);
    atlasClasses = terrain.textureClasses;
    store.update<MapRow>({{"atlas_revision", sql::Value(storeState.takeRevision())}},
                         sql::eq("id", sql::Value(1)));
    document_->takeChangedTerrain();
    refreshTerrainView(TerrainRectangle{0, 0, terrain.width, terrain.height});
}

}  // namespace qor_editor
