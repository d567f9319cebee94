#pragma once

// What one preview frame draws, worked out without a GPU: the camera, the
// ground grid, the order and visibility of the parts, and the checks a model
// must pass before its bytes reach the GPU.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/mapview/map_matrix.h"
#include "main/shell/model_shading.h"
#include "main/shell/store/preview_model.h"

namespace qor_app {

class PreviewPlayback;

// projection x view for the playback's orbit around the model's bounds;
// depth maps to 0..1 as the preview program expects.
Mat4 previewViewProjection(const PreviewModel& model, const PreviewPlayback& playback, float aspect);

// Line-list points (x, y, z triples) of the ground grid: 10-unit cells around
// the model's origin; none at scale 1, where the model needs no yardstick.
std::vector<float> previewGridPoints(const PreviewModel& model, float scale);

// Opaque and alpha-tested parts first, then the blended ones, each group in
// model order, so blended parts see the depth of everything solid.
std::vector<std::size_t> previewDrawOrder(const std::vector<PreviewPart>& parts);

// Everything a live preview frame depends on: two equal keys draw the same
// picture, so the view draws only when the key moved on.
struct PreviewFrameKey {
    std::string geometryKey;
    std::int64_t revision = -1;
    std::int64_t frame = 0;
    float yaw = 0;
    float pitch = 0;
    float zoom = 0;
    float scale = 0;
    Vec4 houseColor{};
    Vec3 tint{};
    bool showHidden = false;
    int width = 0;
    int height = 0;

    bool operator==(const PreviewFrameKey&) const = default;
};
PreviewFrameKey previewFrameKey(const PreviewModel& model, const PreviewPlayback& playback, int width,
                                int height);

// The animation frame actually drawn: clamped into the model's frames.
std::int64_t previewClampFrame(const PreviewModel& model, std::int64_t frame);

// Whether the pose holds the bones of that (clamped) frame; without it the
// frame shows only the clear colour.
bool previewPoseCovers(const PreviewModel& model, std::int64_t frame);

// Hidden sub-objects only with the switch; a rigid part also follows its
// bone's visibility in the frame (skinned parts never do).
bool previewPartShown(const PreviewModel& model, const PreviewPart& part, std::int64_t frame, bool showHidden);

// The shader's flag words of a part: textured, alpha test, lit, house colour.
ModelPartFlags previewFlags(const PreviewPart& part, bool textured);

// Why a part cannot be uploaded, or none: its vertex and index bytes must
// form whole records and triangles inside the vertices, and each vertex bone
// must lie below the model's bone count, since the GPU reads whatever an
// index or a bone points at.
std::optional<std::string> previewPartProblem(const PreviewPart& part, std::int64_t boneCount);

// Why a texture cannot be uploaded, or none: at least 1 x 1, no side past
// `maxSide`, and exactly width x height x 4 bytes.
std::optional<std::string> previewTextureProblem(const PreviewTexture& texture, std::int64_t maxSide);

}  // namespace qor_app
