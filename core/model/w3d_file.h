#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qor_model {

// How a part is mixed into the picture; renderers use exactly these factors.
enum class W3dBlend : uint8_t {
    Opaque = 0,
    AlphaTest = 1,
    AlphaBlend = 2,      // source alpha, one minus source alpha
    Additive = 3,        // one, one
    Multiplicative = 4,  // zero, source colour
};

struct W3dMesh {
    std::string name;
    std::string container;
    uint32_t attributes = 0;
    std::vector<float> vertices;   // x, y, z per vertex
    std::vector<float> normals;    // x, y, z per vertex
    std::vector<float> texcoords;  // u, v per vertex
    std::vector<uint16_t> influences;
    std::vector<uint32_t> triangles;  // three vertex indexes each
    std::vector<std::string> textures;
    std::vector<uint32_t> triangleTextures;
    std::vector<W3dBlend> shaderBlends;
    std::vector<uint32_t> triangleShaders;

    std::string fullName() const;
};

struct W3dPivot {
    std::string name;
    int32_t parent = -1;
    std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
};

struct W3dHierarchy {
    std::string name;
    std::vector<W3dPivot> pivots;
};

struct W3dSubObject {
    uint32_t bone = 0;
    std::string name;  // a mesh's full name
};

struct W3dHlod {
    std::string name;
    std::string skeleton;
    std::vector<W3dSubObject> subObjects;
};

// Per-pivot channel lists are all equally long; an empty inner list means the
// pivot has no channel of that kind.
struct W3dAnimation {
    std::string name;
    std::string skeleton;
    uint32_t frameCount = 0;
    uint32_t frameRate = 30;
    std::vector<std::vector<float>> translations;  // frameCount * 3 each
    std::vector<std::vector<float>> rotations;     // frameCount * 4 each
    std::vector<std::vector<uint8_t>> visibility;  // frameCount each
};

struct W3dFile {
    std::vector<W3dMesh> meshes;
    std::vector<W3dHierarchy> hierarchies;
    std::vector<W3dHlod> hlods;
    std::vector<W3dAnimation> animations;
    std::vector<std::string> warnings;
};

struct W3dOtherFile {
    bool operator==(const W3dOtherFile&) const = default;
};
struct W3dMeshFile {
    bool operator==(const W3dMeshFile&) const = default;
};
struct W3dHierarchyFile {
    bool operator==(const W3dHierarchyFile&) const = default;
};
struct W3dAnimationFile {
    std::string skeleton;
    bool operator==(const W3dAnimationFile&) const = default;
};
struct W3dHlodFile {
    bool operator==(const W3dHlodFile&) const = default;
};
using W3dKind = std::variant<W3dOtherFile, W3dMeshFile, W3dHierarchyFile, W3dAnimationFile, W3dHlodFile>;

}  // namespace qor_model
