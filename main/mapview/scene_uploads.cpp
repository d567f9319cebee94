/*
 * Compares scenes by revision and follows one upload at a time: present records its key and a
 * waiting scene, merge pairs the results with that scene, and once both keys agree later scenes of
 * the key show directly. A different key takes the upload's place, and results under the old key
 * then merge to none.
 */
#include "main/mapview/scene_uploads.h"

namespace qor_app {

SceneDiff diffScenes(const MapScene& shown, const MapScene& next, std::size_t slots) {
    SceneDiff diff;
    diff.objects = next.objectsRevision != shown.objectsRevision;
    diff.water = next.polygonRevision != shown.polygonRevision;
    if (next.terrainRevision != shown.terrainRevision && slots == next.terrain.size()) {
        for (std::size_t i = 0; i < slots; ++i) {
            // A slot without a revision on either side counts as changed.
            const bool same = i < shown.terrainRevisions.size() && i < next.terrainRevisions.size() &&
                              next.terrainRevisions[i] == shown.terrainRevisions[i];
            if (!same) {
                diff.chunks.push_back(i);
            }
        }
    }
    diff.atlas = next.atlasRevision != shown.atlasRevision;
    return diff;
}

namespace {

bool holdsNoBytes(const TerrainChunk& chunk) {
    return chunk.vertices.empty() && chunk.indices.empty() && chunk.impassable.empty();
}

}  // namespace

SceneUploads::Present SceneUploads::present(const MapScene& scene) {
    // Both keys must agree: with A on screen and B uploading, a return to A starts a new upload.
    if (scene.key == sceneKey_ && uploadKey_ == sceneKey_) {
        return Present::Show;
    }
    if (scene.key == uploadKey_) {
        MapScene waiting = scene;
        for (std::size_t i = 0; i < waiting.terrain.size() && i < waiting.terrainRevisions.size(); ++i) {
            const std::int64_t revision = waiting.terrainRevisions[i];
            if (i < uploadRevisions_.size() && revision == uploadRevisions_[i]) {
                // The upload already carries this revision's bytes.
                waiting.terrain[i] = TerrainChunk();
            } else if (holdsNoBytes(waiting.terrain[i]) && pending_ && i < pending_->terrain.size() &&
                       i < pending_->terrainRevisions.size() && pending_->terrainRevisions[i] == revision) {
                waiting.terrain[i] = pending_->terrain[i];
            }
        }
        pending_ = std::move(waiting);
        return Present::Wait;
    }
    uploadKey_ = scene.key;
    uploadRevisions_ = scene.terrainRevisions;
    pending_ = scene;
    // The uploaded scene brings the terrain bytes, so the waiting copy goes without.
    pending_->dropTerrainBytes();
    return Present::Upload;
}

bool SceneUploads::needsWhole(const std::string& key) const {
    // The negation of present's first two tests; the two must change together.
    return !(key == sceneKey_ && uploadKey_ == sceneKey_) && key != uploadKey_;
}

std::optional<SceneUploads::Merge> SceneUploads::merge(const std::string& key, MapScene uploaded) {
    if (key != uploadKey_ || !pending_) {
        return std::nullopt;
    }
    Merge merge{std::move(uploaded), std::move(pending_)};
    // A moved-from optional still holds a value; the reset makes a second merge of this key return
    // none.
    pending_.reset();
    sceneKey_ = key;
    return merge;
}

void SceneUploads::shown(const std::string& key) {
    sceneKey_ = key;
    uploadKey_ = key;
    pending_.reset();
}

}  // namespace qor_app
