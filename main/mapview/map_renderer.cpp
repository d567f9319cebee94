/*
 * Sets up the GL objects that frames share, runs the upload thread's lifetime and turns scene
 * objects into instance buffers. create builds the programs, buffers, samplers and marker mesh,
 * and gives up on the first program that fails. Changes to the overlay only mark the batches
 * stale; rebuildBatches later groups models by id and gathers the rest as markers. Picking and
 * batching go through the same PickSource, so a dragged object is hit where it is drawn. The
 * destructor empties the upload thread before it stops it.
 */
#include "main/mapview/map_renderer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>

#include <cmath>
#include <cstring>

#include "main/mapview/map_renderer_impl.h"
#include "main/mapview/map_upload_context.h"

namespace qor_app {

// Needs the renderer's context current. The glDelete calls ignore names that are 0.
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
    // Top, four corners at half height, then the foot. Faces don't share vertices, since each
    // corner carries its face's normal: 8 faces give 24 records. Face 0, 1, 2 yields a normal
    // along (24, 24, 16), pointing outwards; keep the corner order or the lighting flips.
    const Vec3 p[6] = {{0, 0, 12}, {4, 0, 6}, {0, 4, 6}, {-4, 0, 6}, {0, -4, 6}, {0, 0, 0}};
    const int faces[8][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {5, 2, 1}, {5, 3, 2}, {5, 4, 3}, {5, 1, 4}};
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    for (const auto& face : faces) {
        const Vec3 n = normalize(cross(p[face[1]] - p[face[0]], p[face[2]] - p[face[0]]));
        for (int corner : face) {
            // Nine floats, 36 bytes, the stride modelAttributes uses: position, normal, two more
            // values that it reads and one that it skips.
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

// The worker has no parent because Qt refuses to move a child object to another thread. Calls
// queued on it run one after another in the upload thread's event loop.
MapRenderer::MapRenderer(MapViewState& state) : state_(state), gpu_(std::make_unique<Impl>()) {
    uploadThread_.setObjectName(QStringLiteral("map uploads"));
    uploadWorker_ = new QObject;
    uploadWorker_->moveToThread(&uploadThread_);
    uploadThread_.start();
}

std::unique_ptr<MapRenderer> MapRenderer::create(MapViewState& state, std::string& error) {
    // From here on an early return runs the destructor, which stops the thread that the
    // constructor started.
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
    // Must equal the size of FrameUniforms, as encode fills the storage with glBufferSubData,
    // which can't enlarge it.
    glBufferData(GL_UNIFORM_BUFFER, 208, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    glGenBuffers(1, &gpu.stream);
    gpu.sampler = makeSampler(GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT);
    gpu.terrainSampler = makeSampler(GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE);
    // Stops at mip level 2, a quarter of the atlas's side, which limits how far neighbouring
    // pictures in it blend together.
    glSamplerParameterf(gpu.terrainSampler, GL_TEXTURE_MAX_LOD, 2.0f);
    // Labels are drawn texel for pixel at snapped positions, so no filtering is wanted.
    gpu.labelSampler = makeSampler(GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
    gpu.marker = markerMesh();
    return renderer;
}

MapRenderer::~MapRenderer() {
    // The upload thread lets its textures go with its own context current and
    // hands the context back, so it is destroyed on this thread.
    QThread* home = QThread::currentThread();
    // Queued behind the jobs already posted, so those finish first. The call blocks until it has
    // run, so destroying the renderer on the upload thread would deadlock.
    QMetaObject::invokeMethod(
        uploadWorker_,
        [this, home] {
            if (uploadContext_ && uploadContext_->makeCurrent()) {
                uploadedTextures_.clear();
                uploadContext_->doneCurrent();
            }
            // Covers a missing context or one that can't be made current; otherwise the map is
            // already empty.
            uploadedTextures_.clear();
            if (uploadContext_) {
                uploadContext_->moveToThread(home);
            }
        },
        Qt::BlockingQueuedConnection);
    uploadThread_.quit();
    uploadThread_.wait();
    // Deleting an object of another thread is allowed here only because that thread has ended.
    delete uploadWorker_;
}

// Both are needed: the flag rebuilds the instances, the counter changes the frame key so that a
// frame is drawn at all.
void MapRenderer::markChanged() {
    batchesDirty_ = true;
    ++contentGeneration_;
}

void MapRenderer::setOverlay(const MapOverlay& overlay) {
    // Compares before overlay_ is overwritten. Other overlay fields don't affect the instances, so
    // changing them leaves the batches alone.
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

void MapRenderer::rebuildBatches() {
    // The layer toggles live in the view state and change without markChanged, so they are
    // compared here.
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
        // Unpacks red, green and blue from the high byte down: 0xFF8000 becomes 1, 0.502, 0.
        const Vec4 own{((object.color >> 16) & 0xFF) / 255.0f, ((object.color >> 8) & 0xFF) / 255.0f,
                       (object.color & 0xFF) / 255.0f, 1};
        // Picking asks modelBounds_ instead of models_, so both must hold the same ids or hits
        // won't match the picture.
        if (object.kind == "model" && models_.count(object.modelId)) {
            if (options.first) {
                const float k = object.scale;
                // Column by column: scale and turn about z, then the position. pickHits undoes
                // this same turn.
                Instance instance{{k * c, k * s, 0, 0, -k * s, k * c, 0, 0, 0, 0, k, 0, x, y, z, 1},
                                  {own[0], own[1], own[2], 1},
                                  {object.tint[0], object.tint[1], object.tint[2], 1}};
                perModel[object.modelId].push_back(instance);
            }
            // A loaded model never falls back to a marker, even with models hidden.
            continue;
        }
        // Must stay in step with PickSource::pickable.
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
            // Red for a model that failed to load, light grey for one that is not there yet.
            color = failedModels_.count(object.modelId) ? Vec4{0.95f, 0.3f, 0.3f, 1} : Vec4{0.85f, 0.85f, 0.85f, 1};
        }
        markers.push_back(Instance{{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, z, 1},
                                   {color[0], color[1], color[2], color[3]},
                                   {1, 1, 1, 1}});
    }
    gpu.batches.clear();
    for (auto& [model, instances] : perModel) {
        GlBuffer buffer = GlBuffer::of(instances.data(), instances.size() * sizeof(Instance));
        // A model whose buffer could not be made is left out of the batches.
        if (buffer) {
            gpu.batches.push_back(GpuBatch{model, std::move(buffer), static_cast<GLsizei>(instances.size())});
        }
    }
    gpu.markerCount = static_cast<GLsizei>(markers.size());
    gpu.markerInstances = GlBuffer::of(markers.data(), markers.size() * sizeof(Instance));
}

}  // namespace qor_app
