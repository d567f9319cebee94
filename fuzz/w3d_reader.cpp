// Feeds arbitrary bytes to the W3D reader. It must never fail, and what it
// keeps must hold together: whole vertices, triangles within them, per-vertex
// lists of matching length and per-pivot channel lists of one length.

#include <cstddef>
#include <cstdint>
#include <string_view>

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
        for (size_t i = 0; i < animation.translations.size(); ++i) {
            size_t frames = animation.frameCount;
            if ((!animation.translations[i].empty() && animation.translations[i].size() != frames * 3) ||
                (!animation.rotations[i].empty() && animation.rotations[i].size() != frames * 4) ||
                (!animation.visibility[i].empty() && animation.visibility[i].size() != frames)) {
                __builtin_trap();
            }
        }
    }
    qor_model::peekW3dKind(bytes.substr(0, 64));
    return 0;
}
