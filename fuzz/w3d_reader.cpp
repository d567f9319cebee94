// Feeds arbitrary bytes to the W3D reader. It must never fail, and what it
// keeps must hold together: whole vertices, triangles within them, per-vertex
// lists of matching length, one count of per-pivot lists, and animations
// that pose at any frame.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/model/hierarchy_pose.h"
#include "core/model/w3d_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qor_model::W3dFile file = qor_model::parseW3d(bytes);
    for (const qor_model::W3dMesh& mesh : file.meshes) {
        size_t vertices = mesh.vertices.size() / 3;
        if (mesh.vertices.size() % 3 != 0 || mesh.normals.size() != vertices * 3 ||
            (!mesh.texcoords.empty() && mesh.texcoords.size() != vertices * 2) ||
            (!mesh.influences.empty() && mesh.influences.size() != vertices) || mesh.triangles.size() % 3 != 0) {
            __builtin_trap();
        }
        for (uint32_t index : mesh.triangles) {
            if (index >= vertices) {
                __builtin_trap();
            }
        }
        size_t triangles = mesh.triangles.size() / 3;
        if ((!mesh.triangleTextures.empty() && mesh.triangleTextures.size() != triangles) ||
            (!mesh.triangleShaders.empty() && mesh.triangleShaders.size() != triangles)) {
            __builtin_trap();
        }
    }
    for (const qor_model::W3dAnimation& animation : file.animations) {
        if (animation.frameCount > qor_model::kW3dMaxFrames || animation.frameRate == 0 ||
            animation.translations.size() != animation.rotations.size() ||
            animation.translations.size() != animation.visibility.size()) {
            __builtin_trap();
        }
        // Channels are laid out against the frame count known when they
        // are read, so a later header may leave lists of another length;
        // they keep their shape and posing must cope with them.
        for (size_t i = 0; i < animation.translations.size(); ++i) {
            if (animation.translations[i].size() % 3 != 0 || animation.rotations[i].size() % 4 != 0) {
                __builtin_trap();
            }
        }
        qor_model::W3dHierarchy skeleton;
        size_t pivots = std::min<size_t>(animation.translations.size() + 1, 256);
        for (size_t i = 0; i < pivots; ++i) {
            skeleton.pivots.push_back({"P", static_cast<int32_t>(i) - 1, {1, 0, 0}, {0, 0, 0, 1}});
        }
        std::vector<uint8_t> visible;
        for (uint32_t frame : {0u, animation.frameCount / 2, animation.frameCount + 5}) {
            if (qor_model::poseHierarchy(skeleton, &animation, frame, &visible).size() != pivots ||
                visible.size() != pivots) {
                __builtin_trap();
            }
        }
    }
    qor_model::peekW3dKind(bytes.substr(0, 64));
    return 0;
}
