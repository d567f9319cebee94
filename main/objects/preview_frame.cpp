/*
 * Computes what a model preview draws, from the model data and the playback state, without keeping
 * any state of its own. Frame numbers pass through one clamp, so the frame key, the pose check and
 * part visibility agree on the frame meant. The part and texture checks return a message for the
 * first problem found, or nothing.
 */
#include "main/objects/preview_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "main/mapview/mesh_check.h"
#include "main/objects/preview_playback.h"
#include "main/shell/editor_command.h"

namespace qor_app {

namespace {

constexpr std::size_t kPoseMatrixBytes = 64;
// Byte offset in a vertex record at which previewPartProblem() reads the 32-bit bone index; it has
// to match the vertex layout.
constexpr std::size_t kVertexBoneOffset = 32;

Vec3 scaled(const Vec3& v, float k) { return {v[0] * k, v[1] * k, v[2] * k}; }

}  // namespace

PreviewFrameKey previewFrameKey(const PreviewModel& model, const PreviewPlayback& playback, int width,
                                int height) {
    PreviewFrameKey key;
    key.geometryKey = model.geometryKey;
    key.revision = model.revision;
    // The key takes the clamped frame, so playback positions that clamp to the same frame compare
    // equal and cause no redraw.
    key.frame = previewClampFrame(model, playback.frame(model.frameCount, model.frameRate));
    key.yaw = playback.yaw;
    key.pitch = playback.pitch;
    key.zoom = playback.zoom;
    key.scale = playback.scale;
    key.houseColor = playback.houseColor;
    key.tint = playback.tint;
    key.showHidden = playback.showHidden();
    key.width = width;
    key.height = height;
    return key;
}

Mat4 previewViewProjection(const PreviewModel& model, const PreviewPlayback& playback, float aspect) {
    const float s = playback.scale;
    const Vec3 target = scaled(model.boundsMin + model.boundsMax, 0.5f * s);
    // Half the scaled diagonal, with a floor so that empty bounds still give a camera distance
    // above zero. A diagonal of 10 at scale 1 and zoom 1 gives r = 5, d = 13 and a far plane at
    // 28; d - 3r is negative there, so the near plane falls back to 0.13.
    const float r = std::max(length(model.boundsMax - model.boundsMin) / 2 * s, 0.01f);
    const float d = r * 2.6f * playback.zoom;
    const float cp = std::cos(playback.pitch);
    const Vec3 eye = target + Vec3{cp * std::cos(playback.yaw), cp * std::sin(playback.yaw),
                                   std::sin(playback.pitch)} * d;
    const Mat4 view = mapLookAt(eye, target, {0, 0, 1});

    const float vertical = 1.0f / std::tan(0.375f);
    const float nearPlane = std::max(d - 3 * r, 0.01f * d);
    const float farPlane = d + 3 * r;
    Mat4 projection;
    projection.at(0, 0) = vertical / (aspect > 0 ? aspect : 1);
    projection.at(1, 1) = vertical;
    // With the -1 below putting the view distance in w, a point on the near plane gets depth 0 and
    // one on the far plane 1.
    projection.at(2, 2) = farPlane / (nearPlane - farPlane);
    projection.at(3, 2) = -1;
    projection.at(2, 3) = nearPlane * farPlane / (nearPlane - farPlane);
    return projection * view;
}

std::vector<float> previewGridPoints(const PreviewModel& model, float scale) {
    std::vector<float> points;
    if (scale == 1) {
        return points;
    }
    // A diagonal of 30 at scale 2 gives an extent of 36, hence 4 steps and a grid from -40 to 40.
    // The limits keep the half width between 20 and 150.
    const float extent = std::max(scale * length(model.boundsMax - model.boundsMin) * 0.6f, 20.0f);
    const float steps = std::min(std::ceil(extent / 10), 15.0f);
    // NaN bounds pass through the max and min above; without this test half would be NaN and the
    // loop would add no lines.
    const float half = 10 * (std::isfinite(steps) ? steps : 15.0f);
    for (float u = -half; u <= half + 0.01f; u += 10) {
        // Two lines for each u, one along y and one along x, both at z = 0.
        const float line[] = {u, -half, 0, u, half, 0, -half, u, 0, half, u, 0};
        points.insert(points.end(), std::begin(line), std::end(line));
    }
    return points;
}

std::vector<std::size_t> previewDrawOrder(const std::vector<PreviewPart>& parts) {
    std::vector<std::size_t> order;
    order.reserve(parts.size());
    // Blend values 0, 2, 1, 3 give the order 0, 2, 1, 3 of part indices: the parts below 2 first,
    // then the rest.
    for (int group = 0; group < 2; ++group) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if ((parts[i].blend >= 2) == (group == 1)) {
                order.push_back(i);
            }
        }
    }
    return order;
}

std::int64_t previewClampFrame(const PreviewModel& model, std::int64_t frame) {
    // With 30 frames, -5 becomes 0 and 99 becomes 29. A frameCount of 0 counts as one frame, which
    // keeps the upper bound from falling below the lower.
    return std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(model.frameCount, 1) - 1);
}

bool previewPoseCovers(const PreviewModel& model, std::int64_t frame) {
    if (model.boneCount < 1 || model.pose.empty()) {
        return false;
    }
    const auto f = static_cast<std::uint64_t>(previewClampFrame(model, frame));
    const auto bones = static_cast<std::uint64_t>(model.boneCount);
    // In matrices, so the product cannot overflow for any blob that fits in memory.
    const std::uint64_t matrices = model.pose.size() / kPoseMatrixBytes;
    // With 10 bones and 1920 pose bytes there are 30 matrices, enough for frames 0 to 2.
    return bones <= matrices && f + 1 <= matrices / bones;
}

bool previewPartShown(const PreviewModel& model, const PreviewPart& part, std::int64_t frame, bool showHidden) {
    if (part.hidden && !showHidden) {
        return false;
    }
    if (part.skinned || part.bone < 0 || model.boneCount < 1) {
        return true;
    }
    const auto f = static_cast<std::uint64_t>(previewClampFrame(model, frame));
    const auto bones = static_cast<std::uint64_t>(model.boneCount);
    const auto bone = static_cast<std::uint64_t>(part.bone);
    // Tests by division that f * bones + bone fits in 64 bits. An unusable bone number leaves the
    // part shown.
    if (bone >= bones || f > (std::numeric_limits<std::uint64_t>::max() - bone) / bones) {
        return true;
    }
    // Visibility is stored frame by frame, one entry per bone: frame 2, bone 3 of 10 is entry 23.
    // A missing entry counts as visible.
    const std::uint64_t k = f * bones + bone;
    return k >= model.visible.size() || model.visible[k] != 0;
}

ModelPartFlags previewFlags(const PreviewPart& part, bool textured) {
    return modelPartFlags(part.blend, textured, part.houseColor);
}

std::optional<std::string> previewPartProblem(const PreviewPart& part, std::int64_t boneCount) {
    if (auto problem = meshProblem(part.vertices, kModelVertexSize, part.indices)) {
        return problem;
    }
    const std::uint8_t* data = part.vertices.data();
    // Relies on meshProblem() having rejected incomplete vertex records, as the step and the read
    // assume whole ones. memcpy avoids an unaligned read from the byte buffer.
    for (std::size_t at = 0; at < part.vertices.size(); at += kModelVertexSize) {
        std::uint32_t bone = 0;
        std::memcpy(&bone, data + at + kVertexBoneOffset, sizeof bone);
        if (static_cast<std::int64_t>(bone) >= boneCount) {
            return "vertex bone " + commandInteger(bone) + " past " + commandInteger(boneCount) + " bones";
        }
    }
    return std::nullopt;
}

std::optional<std::string> previewTextureProblem(const PreviewTexture& texture, std::int64_t maxSide) {
    // Must precede the size product, since a negative side would turn into a huge unsigned number.
    // A 256 x 128 texture then needs exactly 131072 bytes.
    if (texture.width < 1 || texture.height < 1 || texture.width > maxSide || texture.height > maxSide) {
        return "texture size " + commandInteger(texture.width) + " x " + commandInteger(texture.height);
    }
    const auto expected = static_cast<std::uint64_t>(texture.width) * static_cast<std::uint64_t>(texture.height) * 4;
    if (texture.rgba.size() != expected) {
        return "texture bytes " + commandInteger(static_cast<long long>(texture.rgba.size())) + " for " +
               commandInteger(texture.width) + " x " + commandInteger(texture.height);
    }
    return std::nullopt;
}

}  // namespace qor_app
