#pragma once

// Small preview models built in code for the renderer and export tests.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "main/shell/store/preview_model.h"

namespace qor_app_test {

// A column-major 4 x 4 translation.
inline std::array<float, 16> translation(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

inline qor_app::Bytes poseBytes(const std::vector<std::array<float, 16>>& matrices) {
    std::vector<std::uint8_t> bytes(matrices.size() * 64);
    for (std::size_t i = 0; i < matrices.size(); ++i) {
        std::memcpy(bytes.data() + i * 64, matrices[i].data(), 64);
    }
    return qor_app::Bytes(std::move(bytes));
}

// A flat square from (x0, y0) to (x1, y1) at height 0, every vertex on `bone`.
inline qor_app::PreviewPart square(std::string mesh, float x0, float y0, float x1, float y1, std::uint32_t bone) {
    std::vector<std::uint8_t> vertices;
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const auto& corner : corners) {
        const float record[8] = {corner[0], corner[1], 0, 0, 0, 1, 0, 0};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(record);
        vertices.insert(vertices.end(), bytes, bytes + sizeof record);
        const auto* b = reinterpret_cast<const std::uint8_t*>(&bone);
        vertices.insert(vertices.end(), b, b + 4);
    }
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    qor_app::PreviewPart part;
    part.mesh = std::move(mesh);
    part.bone = bone;
    part.vertices = qor_app::Bytes(std::move(vertices));
    part.indices = qor_app::Bytes(indices, sizeof indices);
    return part;
}

// Two bones and two frames: bone 1 moves between them, and a skinned square
// follows it. Bone 0 stands still.
inline qor_app::PreviewModel twoBoneModel() {
    qor_app::PreviewModel model;
    model.name = "TWOBONE";
    model.revision = 7;
    model.boneCount = 2;
    model.animation = "TWOBONE.WAVE";
    model.frameCount = 2;
    model.frameRate = 15;
    model.pose = poseBytes({translation(0, 0, 0), translation(0, 0, 0), translation(0, 0, 0),
                            translation(0.6f, 0.6f, 0)});
    model.visible = qor_app::Bytes(std::vector<std::uint8_t>{1, 1, 1, 1});
    qor_app::PreviewPart arm = square("ARM", -0.6f, -0.6f, -0.1f, -0.1f, 1);
    arm.skinned = true;
    model.parts = {arm};
    model.geometryKey = "TWOBONE#7";
    return model;
}

}  // namespace qor_app_test
