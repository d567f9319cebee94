#pragma once

// The one class that draws a map with OpenGL 3.3 core: GPU copies of the
// scene and its models, the instance batches, frames drawn only when what
// they show changed, and offscreen pictures. Every call needs the renderer's
// GL context current on the calling (main) thread, including destruction.

#include <QImage>
#include <QObject>
#include <QThread>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/mapview/frame_key.h"
#include "main/mapview/map_picking.h"
#include "main/mapview/map_view_state.h"
#include "main/mapview/scene_uploads.h"
#include "main/shell/gl_api.h"
#include "main/shell/store/map_overlay.h"
#include "main/shell/store/map_scene.h"

namespace qor_app {

class GlTexture;
class MapUploadContext;
struct GpuModel;
struct SceneChecks;
struct RetiredObjects;
struct UploadedModels;
struct UploadedScene;

struct NameLabelFrame {
    std::int64_t id = 0;
    StartLabel::Rect frame;
    bool operator==(const NameLabelFrame&) const = default;
};

class MapRenderer {
public:
    // Null with the reason when the programs do not compile or link; the
    // shader failure is also logged.
    static std::unique_ptr<MapRenderer> create(MapViewState& state, std::string& error);
    ~MapRenderer();
    MapRenderer(const MapRenderer&) = delete;
    MapRenderer& operator=(const MapRenderer&) = delete;

    MapViewState& state() { return state_; }
    const MapScene& scene() const { return scene_; }
    const std::string& shownSceneKey() const { return uploads_.sceneKey(); }
    std::size_t loadedModelCount() const { return models_.size() + failedModels_.size(); }
    std::int64_t contentGeneration() const { return contentGeneration_; }
    int atlasUploads() const { return atlasUploads_; }
    // Frames encoded into a target so far (on screen and offscreen).
    int encodedFrames() const { return encodedFrames_; }

    const MapOverlay& overlay() const { return overlay_; }
    // A changed selection or move drag redraws the instances.
    void setOverlay(const MapOverlay& overlay);
    // Asked once per on-screen frame when set.
    std::function<MapOverlay()> overlaySource;

    // The labels of the last on-screen frame, in view points.
    const std::vector<StartLabel>& startLabels() const { return startLabels_; }
    const std::vector<NameLabelFrame>& polygonLabels() const { return polygonLabels_; }

    // The interactive path: a scene of a new key is checked on the upload
    // thread and merged by the event loop; the same key applies its changes
    // at once. Models and textures not yet handed over for the key follow.
    // The scene is taken over: once its chunks are on the GPU, their bytes
    // are let go, and the renderer's own scene keeps their slots, ids and
    // revisions only.
    void present(MapScene scene);
    void present(const std::vector<MapModelData>& models, const std::map<std::string, PreviewTexture>& textures);
    // Whether presenting a scene of this key uploads it whole (a key neither
    // on screen nor uploading), so that it needs every chunk's bytes.
    bool needsWholeScene(const std::string& key) const { return uploads_.needsWhole(key); }
    // Synchronous counterparts (headless pictures, tests).
    void show(const MapScene& scene);
    void add(const std::vector<MapModelData>& models, const std::map<std::string, PreviewTexture>& textures);
    // Waits for the upload thread and merges what it finished.
    void finishUploads();
    // Where the upload thread builds GPU objects. Without one it only checks
    // the index lists, and the objects are made when the results merge.
    void setUploadContext(std::unique_ptr<MapUploadContext> context);
    bool uploadsOffThread() const { return uploadContext_ != nullptr; }
    // Runs a merge of the upload thread's results with the renderer's
    // context current (the widget's context is current only while it paints).
    std::function<void(const std::function<void()>&)> contextScope;
    // Whether the next draw would encode (the overlay source is asked).
    bool needsFrame(ViewSize pixels);

    // Draws into the bound framebuffer when the frame key changed since the
    // last drawn frame; true when it drew. Pixels: the target's size; points:
    // the view's size in points (labels and view points).
    bool draw(GLuint framebuffer, ViewSize pixels, ViewSize points);
    // The current frame at width x height pixels, rows top first; never
    // touches the label lists or the on-screen frame key. Null image on failure.
    QImage renderImage(int width, int height);

    // What picking sees of the drawn map.
    std::vector<std::int64_t> pickHits(ViewPoint at, ViewSize size) const;
    std::optional<std::int64_t> pick(ViewPoint at, ViewSize size) const;
    std::vector<std::int64_t> objectsIn(ViewRect rect, ViewSize size) const;

    struct Impl;

private:
    explicit MapRenderer(MapViewState& state);

    void markChanged();
    void inContext(const std::function<void()>& work);
    void runUpload(std::function<void()> job);
    void mergeScene(const std::string& key, const MapScene& uploaded, const SceneChecks& checks,
                    std::shared_ptr<UploadedScene> built);
    void mergeModels(const std::string& key, const std::vector<MapModelData>& models,
                     const std::map<std::string, PreviewTexture>& textures,
                     const std::vector<std::vector<bool>>& drawable, std::shared_ptr<UploadedModels> built);
    void storeModel(const MapModelData& model, std::optional<GpuModel> built);
    void applyChanges(MapScene next);
    void installNew(const MapScene& scene, UploadedScene built);
    // Deletes GPU objects no longer drawn, with the context that made them.
    void retire(std::shared_ptr<RetiredObjects> objects);
    void uploadAtlas(const std::optional<PreviewTexture>& atlas);
    void rebuildBatches();
    void encode(ViewSize points, double scale, float aspect, bool recordLabels);
    // On the upload thread, its context current: draws what was just built
    // once into a tiny target, so the driver builds its code for the states
    // a frame draws them with there and not within the window's next frame.
    void warmUp(const UploadedScene* scene, const UploadedModels* models);
    PickSource pickSource() const;

    MapViewState& state_;
    std::unique_ptr<Impl> gpu_;
    SceneUploads uploads_;
    MapScene scene_;
    MapOverlay overlay_;
    std::set<std::int64_t> selectionSet_;
    std::map<std::int64_t, Box3> modelBounds_;
    std::set<std::int64_t> models_;
    std::set<std::int64_t> failedModels_;
    std::set<std::int64_t> uploadingModels_;
    std::set<std::string> uploadingTextures_;
    bool batchesDirty_ = true;
    std::pair<bool, bool> batchOptions_{true, true};
    std::int64_t contentGeneration_ = 0;
    int atlasUploads_ = 0;
    int encodedFrames_ = 0;
    FrameGate gate_;
    // Held while the GL programs are drawn with: by the upload thread's warm
    // up, and by a frame, which skips its turn when the warm up has it.
    std::mutex driverCode_;
    std::vector<StartLabel> startLabels_;
    std::vector<NameLabelFrame> polygonLabels_;
    // The upload thread's results come back through this object's event
    // queue; results still queued when the renderer goes are dropped with it.
    QObject receiver_;
    // The upload queue: one thread taking jobs in order through its worker's
    // event queue. uploadedTextures_ is touched on that thread only.
    QThread uploadThread_;
    QObject* uploadWorker_ = nullptr;
    std::unique_ptr<MapUploadContext> uploadContext_;
    std::map<std::string, std::shared_ptr<GlTexture>> uploadedTextures_;
};

}  // namespace qor_app
