#include "main/mapview/scene_uploads.h"

namespace qor_app {

SceneDiff diffScenes(const MapScene& shown, const MapScene& next, std::size_t slots) {
    SceneDiff diff;
    diff.objects = next.objectsRevision != shown.objectsRevision;
    diff.water = next.polygonRevision != shown.polygonRevision;
    if (next.terrainRevision != shown.terrainRevision && slots == next.terrain.size()) {
        for (std::size_t i = 0; i < slots; ++i) {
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

SceneUploads::Present SceneUploads::present(const MapScene& scene) {
    if (scene.key == sceneKey_ && uploadKey_ == sceneKey_) {
        return Present::Show;
    }
    pending_ = scene;
    if (scene.key == uploadKey_) {
        return Present::Wait;
    }
    uploadKey_ = scene.key;
    return Present::Upload;
}

std::optional<SceneUploads::Merge> SceneUploads::merge(const std::string& key, MapScene uploaded) {
    if (key != uploadKey_ || !pending_) {
        return std::nullopt;
    }
    Merge merge{std::move(uploaded), std::move(pending_)};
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
