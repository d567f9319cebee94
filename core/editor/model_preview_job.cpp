// The model preview: "model.open" loads one model with its base pose into the
// model tables, "model.animation" poses it with a named animation.

#include <cstring>
#include <stdexcept>

#include "core/editor/editor_core.h"

namespace qor_editor {

namespace {

// Copies the raw memory of the elements, so T must be trivially copyable and the blob has this
// machine's byte order and struct layout. No count is stored: three 4-byte values give 12 bytes,
// and a reader has to know the element size to split them again.
template <class T>
sql::Blob bytesOf(const std::vector<T>& values) {
    sql::Blob blob(values.size() * sizeof(T));
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes.
    if (!blob.empty()) {
        std::memcpy(blob.data(), values.data(), blob.size());
    }
    return blob;
}

std::string count(uint64_t n) { return std::to_string(n); }

}  // namespace

// Loads into previewModel before touching the store, and runPlayAnimation later poses that same
// model without loading it again. A load failure is not thrown here: it arrives as a non-empty
// previewModel.message, which each later step tests.
void EditorCore::runOpenModel(const commands::OpenModel& job) {
    requireGame();
    qor_model::ModelLoader::Hiding hiding{job.muzzleFlashes, job.hiddenSubObjects};
    previewModel = modelLoader->load(job.model, hiding, true);
    qor_model::ModelPose pose;
    // After a failed load the pose stays default-built; the transaction returns before reading it.
    if (previewModel.message.empty()) {
        std::string unused;
        pose = modelLoader->pose(previewModel, "", unused);
    }

    // Clearing and refilling share one transaction, so the parts, bones, textures and animations
    // of two models are never stored side by side.
    store.transaction([&] {
        store.removeAll<ModelPartRow>();
        store.removeAll<ModelBoneRow>();
        store.removeAll<ModelTextureRow>();
        store.removeAll<ModelAnimationRow>();
        // A failed load still empties the four tables, so no rows of the previous model remain
        // beside the error state.
        if (!previewModel.message.empty()) {
            setModelState(job.model, "error", previewModel.message);
            return true;
        }
        for (const qor_model::ModelPart& part : previewModel.parts) {
            store.insert(ModelPartRow{0, part.mesh, part.texture, static_cast<int32_t>(part.bone), part.skinned,
                                      part.twoSided, part.hidden, static_cast<int32_t>(part.blend),
                                      static_cast<int32_t>(part.houseColor), bytesOf(part.vertices),
                                      bytesOf(part.indices)});
        }
        const auto& pivots = previewModel.skeleton.pivots;
        for (std::size_t i = 0; i < pivots.size(); ++i) {
            // The position in the skeleton is written as a column of its own, so bone numbering
            // does not hang on the order rows are read back.
            store.insert(ModelBoneRow{0, static_cast<int32_t>(i), pivots[i].name, pivots[i].parent});
        }
        for (const auto& [name, image] : previewModel.textures) {  // name order
            store.insert(ModelTextureRow{0, name, static_cast<int32_t>(image.width),
                                         static_cast<int32_t>(image.height), bytesOf(image.pixels)});
        }
        for (const qor_model::ModelAnimationInfo& animation : previewModel.animations) {
            store.insert(ModelAnimationRow{0, animation.name, static_cast<int32_t>(animation.frameCount),
                                           static_cast<int32_t>(animation.frameRate)});
        }

        ModelRow row;
        row.id = 1;
        row.name = job.model;
        row.state = "ready";
        // Two parts, five bones, one animation and no warnings read "2 parts, 5 bones, 1
        // animations, 0 warnings".
        row.message = count(previewModel.parts.size()) + " parts, " + count(pivots.size()) + " bones, " +
                      count(previewModel.animations.size()) + " animations, " +
                      count(previewModel.warnings.size()) + " warnings";
        row.revision = storeState.takeRevision();
        row.bone_count = static_cast<int32_t>(pivots.size());
        row.frame_count = static_cast<int32_t>(pose.frameCount);
        row.frame_rate = static_cast<int32_t>(pose.frameRate);
        row.pose = bytesOf(pose.bones);
        row.visible = bytesOf(pose.visible);
        row.min_x = previewModel.boundsMin[0];
        row.min_y = previewModel.boundsMin[1];
        row.min_z = previewModel.boundsMin[2];
        row.max_x = previewModel.boundsMax[0];
        row.max_y = previewModel.boundsMax[1];
        row.max_z = previewModel.boundsMax[2];
        // Replaces the whole row, and animation is not set above, so the name last played on an
        // earlier model does not carry over.
        store.replace(row);
        return true;
    });
    if (!previewModel.message.empty()) {
        // Not loaded: failed work, in the words of its row.
        noteWorkFailure(std::runtime_error(previewModel.message), previewModel.message);
    }
}

// Poses the loaded model and updates only the pose columns of its row; the part, bone and texture
// rows stay as runOpenModel wrote them.
void EditorCore::runPlayAnimation(const std::string& name) {
    requireGame();
    auto row = store.get<ModelRow>(1);
    if (!row || row->state != "ready") {
        return;
    }
    // The row comes from the store and the model from memory, so both are checked. A model without
    // parts is not posed, even if its row says "ready".
    if (!previewModel.message.empty() || previewModel.parts.empty()) {
        return;
    }
    std::string message;
    qor_model::ModelPose pose = modelLoader->pose(previewModel, name, message);
    // A non-empty message means the pose failed, and the row then gets an empty animation name.
    std::string animation = message.empty() ? name : std::string();
    if (message.empty()) {
        message = row->message;
    }
    store.transaction([&] {
        store.update<ModelRow>({{"animation", sql::Value(animation)},
                                {"message", sql::Value(message)},
                                {"frame_count", sql::Value(static_cast<int64_t>(pose.frameCount))},
                                {"frame_rate", sql::Value(static_cast<int64_t>(pose.frameRate))},
                                {"pose", sql::Value(bytesOf(pose.bones))},
                                {"visible", sql::Value(bytesOf(pose.visible))},
                                {"revision", sql::Value(storeState.takeRevision())}},
                               sql::eq("id", sql::Value(1)));
        return true;
    });
    // An empty name also leaves animation empty, but nothing was asked for by name, so it is not
    // reported as failed work.
    if (animation.empty() && !name.empty()) {
        // The model has no such animation: the row says why.
        noteWorkFailure(std::runtime_error(message), message);
    }
}

}  // namespace qor_editor
