// The map renderer's GPU copies of scenes and models: checked on the upload
// thread, built there when it has a context sharing the renderer's objects,
// merged on the main thread, dropped when their scene key is stale.

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>

#include <utility>

#include "core/editor/freed_memory.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_renderer_impl.h"
#include "main/mapview/map_upload_context.h"
#include "main/mapview/mesh_check.h"

namespace qor_app {

// An empty vertex or index list returns false without a warning, so a chunk with no impassable
// cells stays quiet. A list that meshProblem objects to is logged under `what` and its index `at`,
// then refused.
bool meshDrawable(const char* what, std::size_t at, const Bytes& vertices, std::size_t vertexSize,
                  const Bytes& indices) {
    if (vertices.empty() || indices.empty()) {
        return false;
    }
    if (const std::optional<std::string> problem = meshProblem(vertices, vertexSize, indices)) {
        qWarning("QOR Editor: %s %zu dropped: %s", what, at, problem->c_str());
        return false;
    }
    return true;
}

// Works on bytes alone and makes no GL objects, so it can run without a context. The results are
// parallel to scene.terrain and scene.water: entry i judges chunk or area i, which uploadScene
// relies on when it indexes them.
SceneChecks checkScene(const MapScene& scene) {
    SceneChecks checks;
    for (std::size_t i = 0; i < scene.terrain.size(); ++i) {
        const TerrainChunk& chunk = scene.terrain[i];
        const bool drawable = meshDrawable("terrain chunk", i, chunk.vertices, kTerrainVertexSize, chunk.indices);
        // The impassable list indexes the chunk's own vertices, so it can only be drawn when the
        // chunk itself can. The && also spares a second warning about the same bad vertices.
        checks.chunks.push_back(drawable);
        checks.impassable.push_back(drawable && meshDrawable("impassable cells of chunk", i, chunk.vertices,
                                                             kTerrainVertexSize, chunk.impassable));
    }
    for (std::size_t i = 0; i < scene.water.size(); ++i) {
        checks.water.push_back(
            meshDrawable("water area", i, scene.water[i].vertices, kWaterVertexSize, scene.water[i].indices));
    }
    return checks;
}

// Needs a current GL context. Returns nothing unless both buffers were made, so a GpuMesh from
// here can be drawn without checking its buffers again.
std::optional<GpuMesh> makeMesh(const Bytes& vertices, const Bytes& indices) {
    GpuMesh mesh;
    mesh.vertices = GlBuffer::of(vertices);
    mesh.indices = GlBuffer::of(indices);
    if (!mesh.vertices || !mesh.indices) {
        return std::nullopt;
    }
    // Indices take four bytes each: a 24-byte list gives a count of 6, which is two triangles if
    // drawn as a triangle list.
    mesh.indexCount = static_cast<GLsizei>(indices.size() / 4);
    return mesh;
}

// The flags come from meshDrawable and are not checked again here. Failing to make the mesh loses
// the chunk, while failing to make the impassable buffer loses only that list.
std::optional<GpuChunk> makeChunk(const TerrainChunk& chunk, bool drawable, bool impassableDrawable) {
    if (!drawable) {
        return std::nullopt;
    }
    std::optional<GpuMesh> mesh = makeMesh(chunk.vertices, chunk.indices);
    if (!mesh) {
        return std::nullopt;
    }
    GpuChunk made;
    made.mesh = std::move(*mesh);
    if (impassableDrawable) {
        made.impassable = GlBuffer::of(chunk.impassable);
        // A count of 0 goes with a missing buffer, so the count never promises indices that are
        // not on the GPU.
        made.impassableCount = made.impassable ? static_cast<GLsizei>(chunk.impassable.size() / 4) : 0;
    }
    return made;
}

// `checks` must have been made from a scene with the same chunks and water areas, as it is indexed
// by position. The callback may empty chunk i, as present() does, but must not resize
// scene.terrain while the loop walks it.
UploadedScene uploadScene(const MapScene& scene, const SceneChecks& checks,
                          const std::function<void(std::size_t)>& uploaded) {
    UploadedScene built;
    built.atlas = scene.atlas ? GlTexture::of(*scene.atlas, true) : nullptr;
    built.waterTexture = scene.waterTexture ? GlTexture::of(*scene.waterTexture, true) : nullptr;
    // Slot i always belongs to chunk i, drawable or not.
    for (std::size_t i = 0; i < scene.terrain.size(); ++i) {
        built.terrain.push_back(makeChunk(scene.terrain[i], checks.chunks[i], checks.impassable[i]));
        // Runs for refused chunks too, so their bytes are released as well.
        if (uploaded) {
            uploaded(i);
        }
    }
    // Unlike terrain, water is packed: if area 1 of 3 is refused, area 2 lands in slot 1.
    // Positions in built.water therefore cannot be matched to scene.water.
    for (std::size_t i = 0; i < scene.water.size(); ++i) {
        if (checks.water[i]) {
            if (std::optional<GpuMesh> mesh = makeMesh(scene.water[i].vertices, scene.water[i].indices)) {
                built.water.push_back(std::move(*mesh));
            }
        }
    }
    return built;
}

// Outer entries are parallel to the models and inner ones to each model's parts. Models that are
// not ready are checked too, which keeps the positions aligned.
std::vector<std::vector<bool>> checkModels(const std::vector<MapModelData>& models) {
    std::vector<std::vector<bool>> drawable;
    for (const MapModelData& model : models) {
        std::vector<bool> parts;
        for (std::size_t i = 0; i < model.parts.size(); ++i) {
            const MapModelPart& part = model.parts[i];
            parts.push_back(meshDrawable(("part of model " + model.name).c_str(), i, part.vertices,
                                         kModelVertexSize, part.indices));
        }
        drawable.push_back(std::move(parts));
    }
    return drawable;
}

// `drawable` is this model's inner list from checkModels, one flag per part. Parts that are
// refused or get no buffers are left out and the rest still make a model. With none left, the
// result is the same as for a model that is not ready.
std::optional<GpuModel> makeModel(const MapModelData& model, const std::vector<bool>& drawable,
                                  const std::map<std::string, std::shared_ptr<GlTexture>>& textures) {
    if (!model.ready) {
        return std::nullopt;
    }
    GpuModel built;
    for (std::size_t i = 0; i < model.parts.size(); ++i) {
        const MapModelPart& part = model.parts[i];
        if (!drawable[i]) {
            continue;
        }
        std::optional<GpuMesh> mesh = makeMesh(part.vertices, part.indices);
        if (!mesh) {
            continue;
        }
        GpuPart made;
        made.mesh = std::move(*mesh);
        const auto texture = textures.find(part.texture);
        // A texture name that was not uploaded leaves a null pointer and the part is kept.
        // Textures must therefore be in the map before the models that use them are made.
        made.texture = texture == textures.end() ? nullptr : texture->second;
        made.blend = part.blend;
        made.houseColor = part.houseColor;
        built.parts.push_back(std::move(made));
    }
    if (built.parts.empty()) {
        return std::nullopt;
    }
    return built;
}

// A null context is accepted: scenes and models are then still checked on the upload thread, but
// their GPU objects are made in the merge step.
void MapRenderer::setUploadContext(std::unique_ptr<MapUploadContext> context) {
    if (context) {
        // Qt lets an object be moved only from the thread it lives in, so this has to be called
        // there, before the upload thread uses the context.
        context->moveToThread(&uploadThread_);
    }
    uploadContext_ = std::move(context);
}

// Returns at once. Jobs run one at a time in the order they were queued, so models presented after
// a scene are built after it, and their merges are posted in that order too.
void MapRenderer::runUpload(std::function<void()> job) {
    QMetaObject::invokeMethod(uploadWorker_, std::move(job), Qt::QueuedConnection);
}

// Callers pass lambdas that hold their locals by reference, so contextScope has to run the work
// before it returns. Without a scope, the work uses whichever context is already current.
void MapRenderer::inContext(const std::function<void()>& work) {
    if (contextScope) {
        contextScope(work);
    } else {
        work();
    }
}

// The empty blocking job returns only after all jobs queued before it have run. Their merges are
// then waiting as posted events for receiver_, and sendPostedEvents delivers them now. Calling
// this on the upload thread would deadlock, as it would wait for itself.
void MapRenderer::finishUploads() {
    QMetaObject::invokeMethod(uploadWorker_, [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::sendPostedEvents(&receiver_);
}

// Needs a current context. An absent atlas clears the old one, and that counts as an upload too.
// installNew sets the count back to 0, so it covers atlas changes since the scene was installed.
void MapRenderer::uploadAtlas(const std::optional<PreviewTexture>& atlas) {
    gpu_->atlas = atlas ? GlTexture::of(*atlas, true) : nullptr;
    ++atlasUploads_;
    markChanged();
}

// Replaces everything held for the previous map. The old objects are moved into `retired` before
// the new ones take their places, because assigning over them would release them here instead of
// through retire().
void MapRenderer::installNew(const MapScene& scene, UploadedScene built) {
    Impl& gpu = *gpu_;
    scene_ = scene;
    // The chunks' bytes are not kept once their buffers exist. Later changes get them from the
    // next scene passed to applyChanges.
    scene_.dropTerrainBytes();
    auto retired = std::make_shared<RetiredObjects>();
    retired->scene = UploadedScene{std::move(gpu.atlas), std::move(gpu.waterTexture), std::move(gpu.terrain),
                                   std::move(gpu.water)};
    // std::exchange leaves an empty map behind for certain, where a plain move only promises some
    // valid state.
    retired->models = std::exchange(gpu.models, {});
    retired->textures = std::exchange(gpu.modelTextures, {});
    gpu.atlas = std::move(built.atlas);
    gpu.waterTexture = std::move(built.waterTexture);
    gpu.terrain = std::move(built.terrain);
    gpu.water = std::move(built.water);
    atlasUploads_ = 0;
    // Model ids are forgotten together with their GPU copies, including the failed ones, so the
    // same ids can be stored again for the new map.
    models_.clear();
    failedModels_.clear();
    modelBounds_.clear();
    retire(std::move(retired));
    markChanged();
}

// Takes a shared_ptr because a job is a std::function, which must be copyable, and the pointer can
// be copied without copying the GPU objects.
void MapRenderer::retire(std::shared_ptr<RetiredObjects> objects) {
    if (!uploadContext_) {
        objects.reset();  // made with this thread's context, which is current
        qor_editor::giveBackFreedMemory();
        return;
    }
    // The upload thread made them, and only its context releases their
    // storage: deleted by another context, a buffer waits for the next delete
    // in its own, and a 1000 x 1000 map's 250 MB stayed until the next map
    // had loaded beside them. Then the freed memory goes back to the system
    // (after a 1024 x 1024 map the app kept 250 MB until it ended); glibc's
    // trim walks every arena, 20-55 ms after a big map, off the main thread.
    runUpload([this, objects = std::move(objects)]() mutable {
        if (uploadContext_->makeCurrent()) {
            objects.reset();
            uploadContext_->doneCurrent();
        }
        qor_editor::giveBackFreedMemory();
    });
}

// Updates the installed scene in place, on the caller's thread and with its context current. Only
// what diffScenes reports is uploaded again; models and the view are left alone.
void MapRenderer::applyChanges(MapScene next) {
    Impl& gpu = *gpu_;
    const SceneDiff diff = diffScenes(scene_, next, gpu.terrain.size());
    if (diff.objects) {
        markChanged();
    }
    if (diff.water) {
        // Water is rebuilt whole, since its packed list has no slot that belongs to one area.
        gpu.water.clear();
        for (std::size_t i = 0; i < next.water.size(); ++i) {
            const WaterMesh& water = next.water[i];
            if (meshDrawable("water area", i, water.vertices, kWaterVertexSize, water.indices)) {
                if (std::optional<GpuMesh> mesh = makeMesh(water.vertices, water.indices)) {
                    gpu.water.push_back(std::move(*mesh));
                }
            }
        }
        markChanged();
    }
    // Chunks are replaced by slot, so both lists must have the same length. The revision test
    // skips the loop when the terrain did not change.
    if (next.terrainRevision != scene_.terrainRevision && gpu.terrain.size() == next.terrain.size()) {
        for (std::size_t i : diff.chunks) {
            const TerrainChunk& chunk = next.terrain[i];
            const bool drawable = meshDrawable("terrain chunk", i, chunk.vertices, kTerrainVertexSize, chunk.indices);
            const bool impassable = drawable && meshDrawable("impassable cells of chunk", i, chunk.vertices,
                                                             kTerrainVertexSize, chunk.impassable);
            // A chunk that is no longer drawable empties its slot instead of leaving the old mesh
            // on screen.
            gpu.terrain[i] = makeChunk(chunk, drawable, impassable);
        }
        markChanged();
    }
    if (diff.atlas) {
        uploadAtlas(next.atlas);
    }
    // Comes last: the diff and the revision test above compare against the old scene_, and the
    // uploads read bytes from `next` before they are dropped.
    scene_ = std::move(next);
    scene_.dropTerrainBytes();
}

// The direct way: checks, uploads and installs before it returns, without the upload thread. A
// scene with the key already shown is applied as a change; an empty key never matches, so it is
// always installed anew.
void MapRenderer::show(const MapScene& scene) {
    if (!uploads_.sceneKey().empty() && scene.key == uploads_.sceneKey()) {
        applyChanges(scene);
        uploads_.shown(scene.key);
        return;
    }
    installNew(scene, uploadScene(scene, checkScene(scene)));
    uploads_.shown(scene.key);
    // Ids and texture names noted for the previous map would otherwise make present() skip them as
    // already on their way.
    uploadingModels_.clear();
    uploadingTextures_.clear();
    state_.frame(scene_, false);
}

// The queued way for scenes. uploads_ decides whether the scene changes the shown map, waits, or
// starts an upload of its own. It is taken by value so that the job can own its bytes and release
// them.
void MapRenderer::present(MapScene scene) {
    if (scene.key.empty() && uploads_.sceneKey().empty() && uploads_.uploadKey().empty()) {
        // No map open yet: nothing to upload.
        show(scene);
        return;
    }
    switch (uploads_.present(scene)) {
    case SceneUploads::Present::Show: {
        // The key is copied first because the scene is moved away on the next line.
        const std::string key = scene.key;
        applyChanges(std::move(scene));
        uploads_.shown(key);
        return;
    }
    case SceneUploads::Present::Wait:
        return;
    case SceneUploads::Present::Upload:
        break;
    }
    uploadingModels_.clear();
    uploadingTextures_.clear();
    const std::string key = scene.key;
    runUpload([this, key, scene = std::move(scene)]() mutable {
        // Has to come before the upload, which empties the chunks: checked afterwards, each of
        // them would be refused as empty.
        SceneChecks checks = checkScene(scene);
        std::shared_ptr<UploadedScene> built;
        // With no usable context `built` stays null and the scene keeps its bytes, so mergeScene
        // can still upload from them.
        if (uploadContext_ && uploadContext_->makeCurrent()) {
            // Drops the previous map's textures while the context that made them is current. Later
            // model jobs then upload names afresh, even ones the previous map also used.
            uploadedTextures_.clear();
            // This copy is the last one of the chunks' bytes: each goes as
            // soon as its buffers hold it, so the meshes are not in memory
            // twice while the map uploads.
            built = std::make_shared<UploadedScene>(
                uploadScene(scene, checks, [&scene](std::size_t i) { scene.terrain[i] = TerrainChunk(); }));
            warmUp(built.get(), nullptr);
            // Complete before the main thread's context draws from them.
            glFinish();
            uploadContext_->doneCurrent();
        }
        QMetaObject::invokeMethod(
            &receiver_,
            [this, key, scene = std::move(scene), checks = std::move(checks),
             built = std::move(built)]() mutable {
                inContext([&] { mergeScene(key, scene, checks, std::move(built)); });
            },
            Qt::QueuedConnection);
    });
}

// Second half of present(), run through inContext. Needs a current context for the fallback
// upload, for applyChanges and for releasing stale objects.
void MapRenderer::mergeScene(const std::string& key, const MapScene& uploaded, const SceneChecks& checks,
                             std::shared_ptr<UploadedScene> built) {
    std::optional<SceneUploads::Merge> merge = uploads_.merge(key, uploaded);
    if (!merge) {
        return;  // stale: `built` goes here, with a context current
    }
    if (!built) {
        // Uses the checks already made on the upload thread, so the lists are not walked again and
        // warnings are not logged twice.
        built = std::make_shared<UploadedScene>(uploadScene(merge->uploaded, checks));
    }
    installNew(merge->uploaded, std::move(*built));
    // The newest scene of the key follows as a change of the installed one.
    if (merge->newer) {
        // Compared with the scene just installed, so only what changed during the upload is sent
        // to the GPU.
        applyChanges(std::move(*merge->newer));
    }
    // Framed once, after any newer scene is in place, so the view fits what is drawn.
    state_.frame(scene_, false);
}

// Puts each id in models_ or in failedModels_. Remembering failures keeps add() from trying a
// broken model on each call. Bounds are stored only for models that can be drawn.
void MapRenderer::storeModel(const MapModelData& model, std::optional<GpuModel> built) {
    if (built) {
        gpu_->models[model.id] = std::move(*built);
        models_.insert(model.id);
        modelBounds_[model.id] = Box3{model.boundsMin, model.boundsMax};
    } else {
        failedModels_.insert(model.id);
    }
    markChanged();
}

// The direct way for models, needing a current context. Textures go first because makeModel looks
// them up by name. Ids already stored or failed are skipped.
void MapRenderer::add(const std::vector<MapModelData>& models, const std::map<std::string, PreviewTexture>& textures) {
    Impl& gpu = *gpu_;
    for (const auto& [name, texture] : textures) {
        if (gpu.modelTextures.count(name) == 0) {
            if (std::shared_ptr<GlTexture> made = GlTexture::of(texture, true)) {
                gpu.modelTextures.emplace(name, std::move(made));
            }
        }
    }
    for (const MapModelData& model : models) {
        if (models_.count(model.id) == 0 && failedModels_.count(model.id) == 0) {
            // checkModels takes a list, so a list of one is passed and front() is that model's
            // flags, one per part.
            storeModel(model, makeModel(model, checkModels({model}).front(), gpu.modelTextures));
        }
    }
}

// The queued way for models. Only ids and textures not yet handed over for this map are sent to
// the upload thread.
void MapRenderer::present(const std::vector<MapModelData>& models,
                          const std::map<std::string, PreviewTexture>& textures) {
    std::vector<MapModelData> fresh;
    for (const MapModelData& model : models) {
        // insert().second is true only the first time an id is seen. With 7 already uploading, the
        // ids 7, 9, 9 leave a single 9 in `fresh`.
        if (uploadingModels_.insert(model.id).second) {
            fresh.push_back(model);
        }
    }
    if (fresh.empty()) {
        return;
    }
    std::map<std::string, PreviewTexture> newTextures;
    for (const auto& [name, texture] : textures) {
        if (uploadingTextures_.insert(name).second) {
            newTextures.emplace(name, texture);
        }
    }
    // The key travels with the job, so that the merge can tell whether these models still belong
    // to the current map.
    const std::string key = uploads_.uploadKey();
    runUpload([this, key, fresh = std::move(fresh), newTextures = std::move(newTextures)] {
        std::vector<std::vector<bool>> drawable = checkModels(fresh);
        std::shared_ptr<UploadedModels> built;
        if (uploadContext_ && uploadContext_->makeCurrent()) {
            built = std::make_shared<UploadedModels>();
            for (const auto& [name, texture] : newTextures) {
                // uploadedTextures_ outlives a single job, so a later model finds a texture that
                // came with an earlier batch. Only new textures go into built->textures for the
                // merge.
                if (uploadedTextures_.count(name) == 0) {
                    if (std::shared_ptr<GlTexture> made = GlTexture::of(texture, true)) {
                        uploadedTextures_.emplace(name, made);
                        built->textures.emplace(name, std::move(made));
                    }
                }
            }
            for (std::size_t i = 0; i < fresh.size(); ++i) {
                // An empty result is pushed too, which keeps built->models parallel to `fresh`.
                built->models.push_back(makeModel(fresh[i], drawable[i], uploadedTextures_));
            }
            warmUp(nullptr, built.get());
            glFinish();
            uploadContext_->doneCurrent();
        }
        QMetaObject::invokeMethod(
            &receiver_,
            [this, key, fresh, newTextures, drawable = std::move(drawable), built = std::move(built)]() mutable {
                inContext([&] { mergeModels(key, fresh, newTextures, drawable, std::move(built)); });
            },
            Qt::QueuedConnection);
    });
}

void MapRenderer::mergeModels(const std::string& key, const std::vector<MapModelData>& models,
                              const std::map<std::string, PreviewTexture>& textures,
                              const std::vector<std::vector<bool>>& drawable,
                              std::shared_ptr<UploadedModels> built) {
    // The models must belong to the newest upload and its scene must be installed already. If
    // another map has been presented since, the keys differ and the models are dropped.
    if (key != uploads_.uploadKey() || key != uploads_.sceneKey()) {
        return;
    }
    Impl& gpu = *gpu_;
    if (built) {
        for (auto& [name, texture] : built->textures) {
            // emplace leaves a texture already stored under that name in place.
            gpu.modelTextures.emplace(name, std::move(texture));
        }
        for (std::size_t i = 0; i < models.size(); ++i) {
            storeModel(models[i], std::move(built->models[i]));
        }
        return;
    }
    // Reached when the upload thread had no context: textures and then models are made here, with
    // the part flags that thread worked out.
    for (const auto& [name, texture] : textures) {
        if (gpu.modelTextures.count(name) == 0) {
            if (std::shared_ptr<GlTexture> made = GlTexture::of(texture, true)) {
                gpu.modelTextures.emplace(name, std::move(made));
            }
        }
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        storeModel(models[i], makeModel(models[i], drawable[i], gpu.modelTextures));
    }
}

}  // namespace qor_app
