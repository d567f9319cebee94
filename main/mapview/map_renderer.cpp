#include "main/mapview/map_renderer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>

#include <cmath>
#include <cstring>

#include "main/mapview/map_renderer_impl.h"
#include "main/mapview/mesh_check.h"

namespace qor_app {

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

SceneChecks checkScene(const MapScene& scene) {
    SceneChecks checks;
    for (std::size_t i = 0; i < scene.terrain.size(); ++i) {
        const TerrainChunk& chunk = scene.terrain[i];
        const bool drawable = meshDrawable("terrain chunk", i, chunk.vertices, kTerrainVertexSize, chunk.indices);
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

std::optional<GpuMesh> makeMesh(const Bytes& vertices, const Bytes& indices) {
    GpuMesh mesh;
    mesh.vertices = GlBuffer::of(vertices);
    mesh.indices = GlBuffer::of(indices);
    if (!mesh.vertices || !mesh.indices) {
        return std::nullopt;
    }
    mesh.indexCount = static_cast<GLsizei>(indices.size() / 4);
    return mesh;
}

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
        made.impassableCount = made.impassable ? static_cast<GLsizei>(chunk.impassable.size() / 4) : 0;
    }
    return made;
}

MapRenderer::Impl::~Impl() {
    const GLuint vaos[] = {terrainVao, pointVao, modelVao, emptyVao};
    glDeleteVertexArrays(4, vaos);
    const GLuint buffers[] = {uniforms, stream};
    glDeleteBuffers(2, buffers);
    const GLuint samplers[] = {sampler, terrainSampler, labelSampler};
    glDeleteSamplers(3, samplers);
    for (const GlProgram& program : programs) {
        if (program.id) {
            glDeleteProgram(program.id);
        }
    }
}

namespace {

// The marker: an octahedron standing on the ground, 12 units high and 8
// wide, one flat-shaded triangle a face in the model vertex layout.
std::optional<GpuMesh> markerMesh() {
    const Vec3 p[6] = {{0, 0, 12}, {4, 0, 6}, {0, 4, 6}, {-4, 0, 6}, {0, -4, 6}, {0, 0, 0}};
    const int faces[8][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {5, 2, 1}, {5, 3, 2}, {5, 4, 3}, {5, 1, 4}};
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    for (const auto& face : faces) {
        const Vec3 n = normalize(cross(p[face[1]] - p[face[0]], p[face[2]] - p[face[0]]));
        for (int corner : face) {
            const float record[9] = {p[corner][0], p[corner][1], p[corner][2], n[0], n[1], n[2], 0, 0, 0};
            vertices.insert(vertices.end(), record, record + 9);
            indices.push_back(static_cast<std::uint32_t>(indices.size()));
        }
    }
    return makeMesh(Bytes(vertices.data(), vertices.size() * sizeof(float)),
                    Bytes(indices.data(), indices.size() * sizeof(std::uint32_t)));
}

GLuint makeSampler(GLint filter, GLint minFilter, GLint wrap) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
    return sampler;
}

}  // namespace

MapRenderer::MapRenderer(MapViewState& state) : state_(state), gpu_(std::make_unique<Impl>()) {
    uploadThread_.setMaxThreadCount(1);
}

std::unique_ptr<MapRenderer> MapRenderer::create(MapViewState& state, std::string& error) {
    std::unique_ptr<MapRenderer> renderer(new MapRenderer(state));
    Impl& gpu = *renderer->gpu_;
    for (int i = 0; i < static_cast<int>(MapProgram::count); ++i) {
        std::optional<GlProgram> program = buildProgram(mapShaderSource(static_cast<MapProgram>(i)), error);
        if (!program) {
            qWarning("QOR Editor: map shaders failed: %s", error.c_str());
            return nullptr;
        }
        gpu.programs[i] = *program;
    }
    GLuint vaos[4] = {};
    glGenVertexArrays(4, vaos);
    gpu.terrainVao = vaos[0];
    gpu.pointVao = vaos[1];
    gpu.modelVao = vaos[2];
    gpu.emptyVao = vaos[3];
    glGenBuffers(1, &gpu.uniforms);
    glBindBuffer(GL_UNIFORM_BUFFER, gpu.uniforms);
    glBufferData(GL_UNIFORM_BUFFER, 208, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glGenBuffers(1, &gpu.stream);
    gpu.sampler = makeSampler(GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT);
    gpu.terrainSampler = makeSampler(GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE);
    glSamplerParameterf(gpu.terrainSampler, GL_TEXTURE_MAX_LOD, 2.0f);
    gpu.labelSampler = makeSampler(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
    gpu.marker = markerMesh();
    return renderer;
}

MapRenderer::~MapRenderer() {
    uploadThread_.waitForDone();
}

void MapRenderer::markChanged() {
    batchesDirty_ = true;
    ++contentGeneration_;
}

void MapRenderer::setOverlay(const MapOverlay& overlay) {
    if (overlay.selection != overlay_.selection || overlay.gesture.kind != overlay_.gesture.kind ||
        overlay.gesture.drag != overlay_.gesture.drag) {
        markChanged();
    }
    overlay_ = overlay;
    selectionSet_ = std::set<std::int64_t>(overlay_.selection.begin(), overlay_.selection.end());
}

PickSource MapRenderer::pickSource() const {
    return PickSource{scene_, modelBounds_, state_, overlay_};
}

std::vector<std::int64_t> MapRenderer::pickHits(ViewPoint at, ViewSize size) const {
    return qor_app::pickHits(pickSource(), at, size);
}

std::optional<std::int64_t> MapRenderer::pick(ViewPoint at, ViewSize size) const {
    return pickFirst(pickSource(), at, size);
}

std::vector<std::int64_t> MapRenderer::objectsIn(ViewRect rect, ViewSize size) const {
    return pickObjectsIn(pickSource(), rect, size);
}

void MapRenderer::uploadAtlas(const std::optional<PreviewTexture>& atlas) {
    gpu_->atlas = atlas ? GlTexture::of(*atlas, true) : nullptr;
    ++atlasUploads_;
    markChanged();
}

void MapRenderer::installNew(const MapScene& scene, const SceneChecks& checks) {
    Impl& gpu = *gpu_;
    scene_ = scene;
    gpu.atlas = scene.atlas ? GlTexture::of(*scene.atlas, true) : nullptr;
    gpu.waterTexture = scene.waterTexture ? GlTexture::of(*scene.waterTexture, true) : nullptr;
    gpu.terrain.clear();
    for (std::size_t i = 0; i < scene.terrain.size(); ++i) {
        gpu.terrain.push_back(makeChunk(scene.terrain[i], checks.chunks[i], checks.impassable[i]));
    }
    gpu.water.clear();
    for (std::size_t i = 0; i < scene.water.size(); ++i) {
        if (checks.water[i]) {
            if (std::optional<GpuMesh> mesh = makeMesh(scene.water[i].vertices, scene.water[i].indices)) {
                gpu.water.push_back(std::move(*mesh));
            }
        }
    }
    atlasUploads_ = 0;
    gpu.models.clear();
    gpu.modelTextures.clear();
    models_.clear();
    failedModels_.clear();
    modelBounds_.clear();
    markChanged();
}

void MapRenderer::applyChanges(const MapScene& next) {
    Impl& gpu = *gpu_;
    const SceneDiff diff = diffScenes(scene_, next, gpu.terrain.size());
    if (diff.objects) {
        markChanged();
    }
    if (diff.water) {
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
    if (next.terrainRevision != scene_.terrainRevision && gpu.terrain.size() == next.terrain.size()) {
        for (std::size_t i : diff.chunks) {
            const TerrainChunk& chunk = next.terrain[i];
            const bool drawable = meshDrawable("terrain chunk", i, chunk.vertices, kTerrainVertexSize, chunk.indices);
            const bool impassable = drawable && meshDrawable("impassable cells of chunk", i, chunk.vertices,
                                                             kTerrainVertexSize, chunk.impassable);
            gpu.terrain[i] = makeChunk(chunk, drawable, impassable);
        }
        markChanged();
    }
    if (diff.atlas) {
        uploadAtlas(next.atlas);
    }
    scene_ = next;
}

void MapRenderer::show(const MapScene& scene) {
    if (!uploads_.sceneKey().empty() && scene.key == uploads_.sceneKey()) {
        applyChanges(scene);
        uploads_.shown(scene.key);
        return;
    }
    installNew(scene, checkScene(scene));
    uploads_.shown(scene.key);
    uploadingModels_.clear();
    uploadingTextures_.clear();
    state_.frame(scene_, false);
}

void MapRenderer::present(const MapScene& scene) {
    if (scene.key.empty() && uploads_.sceneKey().empty() && uploads_.uploadKey().empty()) {
        // No map open yet: nothing to upload.
        show(scene);
        return;
    }
    switch (uploads_.present(scene)) {
    case SceneUploads::Present::Show:
        applyChanges(scene);
        uploads_.shown(scene.key);
        return;
    case SceneUploads::Present::Wait:
        return;
    case SceneUploads::Present::Upload:
        break;
    }
    uploadingModels_.clear();
    uploadingTextures_.clear();
    const std::string key = scene.key;
    uploadThread_.start([this, key, scene] {
        SceneChecks checks = checkScene(scene);
        QMetaObject::invokeMethod(
            &receiver_,
            [this, key, scene, checks = std::move(checks)] {
                inContext([&] { mergeScene(key, scene, checks); });
            },
            Qt::QueuedConnection);
    });
}

void MapRenderer::mergeScene(const std::string& key, const MapScene& uploaded, const SceneChecks& checks) {
    std::optional<SceneUploads::Merge> merge = uploads_.merge(key, uploaded);
    if (!merge) {
        return;
    }
    installNew(merge->uploaded, checks);
    // The newest scene of the key follows as a change of the installed one.
    if (merge->newer) {
        applyChanges(*merge->newer);
    }
    state_.frame(scene_, false);
}

namespace {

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

}  // namespace

void MapRenderer::buildModel(const MapModelData& model, const std::vector<bool>& drawable) {
    Impl& gpu = *gpu_;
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
        const auto texture = gpu.modelTextures.find(part.texture);
        made.texture = texture == gpu.modelTextures.end() ? nullptr : texture->second;
        made.blend = part.blend;
        made.houseColor = part.houseColor;
        built.parts.push_back(std::move(made));
    }
    if (model.ready && !built.parts.empty()) {
        gpu.models[model.id] = std::move(built);
        models_.insert(model.id);
        modelBounds_[model.id] = Box3{model.boundsMin, model.boundsMax};
    } else {
        failedModels_.insert(model.id);
    }
    markChanged();
}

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
            buildModel(model, checkModels({model}).front());
        }
    }
}

void MapRenderer::present(const std::vector<MapModelData>& models,
                          const std::map<std::string, PreviewTexture>& textures) {
    std::vector<MapModelData> fresh;
    for (const MapModelData& model : models) {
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
    const std::string key = uploads_.uploadKey();
    uploadThread_.start([this, key, fresh = std::move(fresh), newTextures = std::move(newTextures)] {
        std::vector<std::vector<bool>> drawable = checkModels(fresh);
        QMetaObject::invokeMethod(
            &receiver_,
            [this, key, fresh, newTextures, drawable = std::move(drawable)] {
                inContext([&] { mergeModels(key, fresh, newTextures, drawable); });
            },
            Qt::QueuedConnection);
    });
}

void MapRenderer::mergeModels(const std::string& key, const std::vector<MapModelData>& models,
                              const std::map<std::string, PreviewTexture>& textures,
                              const std::vector<std::vector<bool>>& drawable) {
    if (key != uploads_.uploadKey() || key != uploads_.sceneKey()) {
        return;
    }
    Impl& gpu = *gpu_;
    for (const auto& [name, texture] : textures) {
        if (gpu.modelTextures.count(name) == 0) {
            if (std::shared_ptr<GlTexture> made = GlTexture::of(texture, true)) {
                gpu.modelTextures.emplace(name, std::move(made));
            }
        }
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        buildModel(models[i], drawable[i]);
    }
}

void MapRenderer::inContext(const std::function<void()>& work) {
    if (contextScope) {
        contextScope(work);
    } else {
        work();
    }
}

void MapRenderer::finishUploads() {
    uploadThread_.waitForDone();
    QCoreApplication::sendPostedEvents(&receiver_);
}

void MapRenderer::rebuildBatches() {
    const std::pair<bool, bool> options{state_.showModels(), state_.showMarkers()};
    if (!batchesDirty_ && batchOptions_ == options) {
        return;
    }
    batchesDirty_ = false;
    batchOptions_ = options;
    Impl& gpu = *gpu_;
    const PickSource source = pickSource();
    std::map<std::int64_t, std::vector<Instance>> perModel;
    std::vector<Instance> markers;
    for (const MapObjectItem& stored : scene_.objects) {
        const MapObjectItem object = source.displayed(stored);
        const auto [x, y, z] = object.position;
        const float c = std::cos(object.angle);
        const float s = std::sin(object.angle);
        const Vec4 own{((object.color >> 16) & 0xFF) / 255.0f, ((object.color >> 8) & 0xFF) / 255.0f,
                       (object.color & 0xFF) / 255.0f, 1};
        if (object.kind == "model" && models_.count(object.modelId)) {
            if (options.first) {
                const float k = object.scale;
                Instance instance{{k * c, k * s, 0, 0, -k * s, k * c, 0, 0, 0, 0, k, 0, x, y, z, 1},
                                  {own[0], own[1], own[2], 1},
                                  {object.tint[0], object.tint[1], object.tint[2], 1}};
                perModel[object.modelId].push_back(instance);
            }
            continue;
        }
        const bool marker = object.kind == "model" ? (options.first || options.second) : options.second;
        if (!marker) {
            continue;
        }
        Vec4 color{0.3f, 0.8f, 0.95f, 1};
        if (object.kind == "waypoint") {
            color = object.start >= 1 ? own : Vec4{1, 0.85f, 0.2f, 1};
        } else if (object.kind == "road") {
            color = {0.55f, 0.55f, 0.55f, 1};
        } else if (object.kind == "bridge") {
            color = {0.65f, 0.45f, 0.3f, 1};
        } else if (object.kind == "model") {
            color = failedModels_.count(object.modelId) ? Vec4{0.95f, 0.3f, 0.3f, 1} : Vec4{0.85f, 0.85f, 0.85f, 1};
        }
        markers.push_back(Instance{{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, z, 1},
                                   {color[0], color[1], color[2], color[3]},
                                   {1, 1, 1, 1}});
    }
    gpu.batches.clear();
    for (auto& [model, instances] : perModel) {
        GlBuffer buffer = GlBuffer::of(instances.data(), instances.size() * sizeof(Instance));
        if (buffer) {
            gpu.batches.push_back(GpuBatch{model, std::move(buffer), static_cast<GLsizei>(instances.size())});
        }
    }
    gpu.markerCount = static_cast<GLsizei>(markers.size());
    gpu.markerInstances = GlBuffer::of(markers.data(), markers.size() * sizeof(Instance));
}

}  // namespace qor_app
