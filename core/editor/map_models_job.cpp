// The open map's models: loaded one after the other in time slices behind
// the edits, each posed into its map_models, map_model_parts and
// map_model_textures rows.

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/document/shrink_image.h"
#include "core/editor/editor_core.h"

namespace qor_editor {

namespace {

// Works through mapModels.pending, turning each model into part, texture and model rows.
// runLoadMapModels takes models from modelCursor on, and poseIntoStore writes the parts of the
// model and of its pieces while ModelPosing gathers their count and bounds for the model's row.
// modelCursor and storedModelTextures outlive a slice, so the next run goes on where the last one
// stopped and does not store a texture twice. The job queues itself again while models are left,
// and resumeMapModels queues it once a retry time has passed.
constexpr uint32_t kMaxModelTextureSide = 512;

// The matrix is stored column by column: the x translation is m[12], from 3 * 4 + 0. Positions
// pass w = 1 to be moved by it, normals pass w = 0 to be turned only.
std::array<float, 4> transform(const qor_model::Matrix4& m, float x, float y, float z, float w) {
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row) {
        out[row] = m[0 * 4 + row] * x + m[1 * 4 + row] * y + m[2 * 4 + row] * z + m[3 * 4 + row] * w;
    }
    return out;
}

std::string partsText(uint64_t n) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, n).ptr;
    return std::string(buffer, end) + " parts";
}

}  // namespace

// What one model's posing shares across its pieces and with the run.
struct EditorCore::ModelPosing {
    TimeSlice& slice;
    uint64_t parts = 0;
    // The bounds start inside out, so the first vertex sets both ends. They mean nothing while
    // parts is 0.
    std::array<float, 3> min{1e30f, 1e30f, 1e30f};
    std::array<float, 3> max{-1e30f, -1e30f, -1e30f};
};

// Bakes the pose into copies of the vertices and adds to posing without resetting it, so calls for
// a model and its pieces build one common box and count.
void EditorCore::poseIntoStore(const qor_model::LoadedModel& model, const std::array<float, 3>& offset,
                               float scale, int64_t modelId, ModelPosing& posing) {
    std::string unused;
    const qor_model::ModelPose pose = modelLoader->pose(model, "", unused);
    const std::size_t boneCount = model.skeleton.pivots.size();
    for (const qor_model::ModelPart& part : model.parts) {
        if (part.hidden || part.vertices.empty()) {
            continue;
        }
        // Only unskinned parts follow their bone's visibility; a bone beyond the list counts as
        // visible.
        if (!part.skinned && part.bone < pose.visible.size() && pose.visible[part.bone] == 0) {
            continue;
        }
        sql::Blob vertices(part.vertices.size() * sizeof(qor_model::ModelVertex));
        for (std::size_t i = 0; i < part.vertices.size(); ++i) {
            qor_model::ModelVertex vertex = part.vertices[i];
            // A bone index out of range falls back to bone 0; with no bones in the pose at all,
            // the vertex stays untransformed.
            const std::size_t bone =
                vertex.bone < boneCount && vertex.bone < pose.bones.size() ? vertex.bone : 0;
            if (bone < pose.bones.size()) {
                const qor_model::Matrix4& m = pose.bones[bone];
                const auto p = transform(m, vertex.position[0], vertex.position[1], vertex.position[2], 1.0f);
                const auto n = transform(m, vertex.normal[0], vertex.normal[1], vertex.normal[2], 0.0f);
                vertex.position = {p[0], p[1], p[2]};
                vertex.normal = {n[0], n[1], n[2]};
            }
            // The bone's matrix is already applied, so the stored vertex must not point at it any
            // more.
            vertex.bone = 0;
            for (int axis = 0; axis < 3; ++axis) {
                // Scale comes before offset, so the offset itself is not scaled: 4 at scale 0.5
                // and offset 10 gives 12. The bounds take the final position.
                vertex.position[axis] = vertex.position[axis] * scale + offset[axis];
                posing.min[axis] = std::min(posing.min[axis], vertex.position[axis]);
                posing.max[axis] = std::max(posing.max[axis], vertex.position[axis]);
            }
            // The blob holds the struct's raw bytes, so a change to ModelVertex's layout changes
            // what the rows contain.
            std::memcpy(vertices.data() + i * sizeof vertex, &vertex, sizeof vertex);
        }
        sql::Blob indices(part.indices.size() * sizeof(uint32_t));
        if (!indices.empty()) {
            std::memcpy(indices.data(), part.indices.data(), indices.size());
        }
        // Measured before the insert below moves both blobs away.
        const int64_t written = static_cast<int64_t>(vertices.size() + indices.size());
        store.insert(MapModelPartRow{0, modelId, part.texture, static_cast<int32_t>(part.blend),
                                     static_cast<int32_t>(part.houseColor), part.twoSided,
                                     std::move(vertices), std::move(indices)});
        posing.slice.addBytes(written);
        ++posing.parts;

        // The set spans all models of the open map, so a texture they share is stored once, under
        // its name.
        if (part.texture.empty() || storedModelTextures.count(part.texture) != 0) {
            continue;
        }
        auto image = model.textures.find(part.texture);
        // A texture without an image is not marked as stored, so a later model that does bring the
        // image can still write it.
        if (image == model.textures.end()) {
            continue;
        }
        storedModelTextures.insert(part.texture);
        qor_model::Image shrunk = shrinkImage(image->second, kMaxModelTextureSide);
        posing.slice.addBytes(static_cast<int64_t>(shrunk.pixels.size()));
        store.insert(MapModelTextureRow{0, part.texture, static_cast<int32_t>(shrunk.width),
                                        static_cast<int32_t>(shrunk.height),
                                        sql::Blob(shrunk.pixels.begin(), shrunk.pixels.end())});
    }
}

void EditorCore::runLoadMapModels() {
    // The flag is dropped so that the job can be queued again later; the cursor keeps its place.
    if (!modelLoader) {
        mapModels.loadQueued = false;
        return;
    }
    TimeSlice slice(clock, sliceMilliseconds);
    store.transaction([&] {
        while (modelCursor < mapModels.pending.size()) {
            // Asked only between models: one model with all its pieces is a single step and is
            // never split over two slices.
            if (slice.shouldStop()) {
                break;
            }
            const PendingMapModel pending = mapModels.pending[modelCursor];
            ++modelCursor;
            MapModelRow row{pending.id, pending.model, "", "", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
            const qor_model::LoadedModel model =
                modelLoader->load(pending.model, {pending.muzzleFlashes, pending.hiddenSubObjects}, false);
            if (!model.message.empty()) {
                row.state = "error";
                row.message = model.message;
            } else {
                ModelPosing posing{slice};
                poseIntoStore(model, pending.offset, 1.0f, pending.id, posing);
                for (const ModelPiece& piece : pending.pieces) {
                    const qor_model::LoadedModel pieceModel =
                        modelLoader->load(piece.model, {std::string(), piece.hiddenSubObjects}, false);
                    // A piece that fails to load is left out without failing the model, which is
                    // still ready if anything else of it was visible.
                    if (pieceModel.message.empty()) {
                        poseIntoStore(pieceModel, piece.offset, piece.scale, pending.id, posing);
                    }
                }
                // Without a part the bounds are still the 1e30 start values, so they are copied
                // only here and stay 0 in an error row.
                if (posing.parts > 0) {
                    row.state = "ready";
                    row.message = partsText(posing.parts);
                    row.min_x = posing.min[0];
                    row.min_y = posing.min[1];
                    row.min_z = posing.min[2];
                    row.max_x = posing.max[0];
                    row.max_y = posing.max[1];
                    row.max_z = posing.max[2];
                } else {
                    row.state = "error";
                    row.message = "nothing visible";
                }
            }
            store.replace(row);
            slice.stepDone();
        }
        // Written with the slice's rows in one transaction, so the count matches them. It includes
        // models that ended in an error.
        store.update<MapRow>({{"models_loaded", sql::Value(static_cast<int64_t>(modelCursor))},
                              {"model_revision", sql::Value(storeState.takeRevision())}},
                             sql::eq("id", sql::Value(1)));
        return true;
    });
    mapModels.loadQueued = modelCursor < mapModels.pending.size();
    if (mapModels.loadQueued) {
        // Appended at the back, so jobs already waiting get their turn between two slices.
        jobs.append(LoadMapModels{});
    }
}

void EditorCore::resumeMapModels() {
    // A kept map half written loads its models once its rows are in.
    if (!modelsRetryAt_ || clock.milliseconds() < *modelsRetryAt_ || keptRewrite_) {
        return;
    }
    // Cleared before the check below, so one retry time leads to one attempt at most. While a kept
    // map is still being rewritten, the return above leaves the time set for a later call.
    modelsRetryAt_.reset();
    // Queued already by an edit since, or the map they were of has gone.
    if (!mapModels.loadQueued && modelLoader && modelCursor < mapModels.pending.size()) {
        // Flag and job are set together, which keeps a second load job from being queued beside
        // the first.
        mapModels.loadQueued = true;
        jobs.append(LoadMapModels{});
    }
}

}  // namespace qor_editor
