#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/shell/store/map_scene.h"

namespace qor_app {

// What a scene of the key on screen changes against the one shown, by
// revisions; the renderer rebuilds only these.
struct SceneDiff {
    bool objects = false;
    bool water = false;
    std::vector<std::size_t> chunks;  // terrain slots to rebuild
    bool atlas = false;

    bool any() const { return objects || water || !chunks.empty() || atlas; }
};

// Slots whose revision is unchanged keep their GPU chunk; when the slot count
// differs no slot is touched.
SceneDiff diffScenes(const MapScene& shown, const MapScene& next, std::size_t slots);

// The bookkeeping of scene uploads apart from the GPU: which key is on screen,
// which is uploading, and the newest scene waiting for that upload. A result
// of an older upload is installed whole with the scene it was built from; the
// newer scene then goes through the same-key path, so terrain or water built
// from an older scene never stays on screen under a newer one.
//
// The waiting scene keeps the bytes of those chunks only whose revision
// differs from the upload's (the ones its merge rebuilds), the upload itself
// holding the rest; a scene that arrives without a chunk's bytes (handed over
// before) takes them from the scene it replaces when the revision is the same.
class SceneUploads {
public:
    enum class Present { Show, Wait, Upload };

    // Show: same key on screen, apply the changes now. Wait: its upload is
    // running, the scene waits for it. Upload: start an upload of the scene.
    Present present(const MapScene& scene);
    // Whether present would start an upload of a scene of this key, which
    // then needs every chunk's bytes.
    bool needsWhole(const std::string& key) const;

    struct Merge {
        MapScene uploaded;              // install the results with this scene
        std::optional<MapScene> newer;  // then show this one
    };
    // None when the results are stale or nothing waits for them.
    std::optional<Merge> merge(const std::string& key, MapScene uploaded);
    // A scene shown synchronously (the headless picture): no upload pending.
    void shown(const std::string& key);

    const std::string& sceneKey() const { return sceneKey_; }
    const std::string& uploadKey() const { return uploadKey_; }

private:
    std::string sceneKey_;
    std::string uploadKey_;
    std::vector<std::int64_t> uploadRevisions_;  // the uploading scene's chunk revisions
    std::optional<MapScene> pending_;
};

}  // namespace qor_app
