// The open map's scene as the model hands it to the map view's renderer:
// the chunk meshes are kept once, on the GPU, and read from the store again
// only for a renderer that has none of them.

#include <limits>

#include "main/shell/editor_model.h"

namespace qor_app {

MapScene EditorModel::handOverMapScene(bool whole) {
    if (whole && terrainHandedOver_) {
        readTerrainBytesAgain();
    }
    MapScene scene = mapScene_;
    mapScene_.dropTerrainBytes();
    terrainHandedOver_ = true;
    return scene;
}

void EditorModel::readTerrainBytesAgain() {
    terrainHandedOver_ = false;
    if (!reader_) {
        return;
    }
    const auto slotOf = mapScene_.terrainSlots();
    // A row the core rewrote since is newer than the slot's revision says;
    // the batch that brings it patches the same slot with the same bytes.
    StoreReader::TerrainChanges stored = reader_->terrainChanges(std::numeric_limits<std::int64_t>::min());
    for (StoreReader::TerrainChunkChange& row : stored.chunks) {
        if (const auto slot = slotOf.find(row.id); slot != slotOf.end() && slot->second < mapScene_.terrain.size()) {
            mapScene_.terrain[slot->second] = std::move(row.chunk);
        }
    }
}

}  // namespace qor_app
