#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/hierarchy_pose.h"
#include "core/model/image.h"
#include "core/model/model_files.h"
#include "core/model/w3d_file.h"

namespace qor_model {

enum class HouseColorMode : uint32_t {
    None = 0,
    AlphaMask = 1,  // the player colour shows where the texture's alpha marks it
    Multiply = 2,   // the part's colour is multiplied by the player colour
};

// Packed as the renderers upload it: 36 bytes.
struct ModelVertex {
    std::array<float, 3> position{};
    std::array<float, 3> normal{};
    std::array<float, 2> uv{};
    uint32_t bone = 0;

    bool operator==(const ModelVertex&) const = default;
};
static_assert(sizeof(ModelVertex) == 36);

// All triangles of one mesh that share one texture and one shader.
struct ModelPart {
    std::string mesh;     // full name
    std::string texture;  // lower case, or empty
    uint32_t bone = 0;
    bool skinned = false;
    bool twoSided = false;
    bool hidden = false;
    W3dBlend blend = W3dBlend::Opaque;
    HouseColorMode houseColor = HouseColorMode::None;
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;
};

struct ModelAnimationInfo {
    std::string name;
    std::string file;
    uint32_t frameCount = 0;
    uint32_t frameRate = 0;
};

struct LoadedModel {
    std::string name;
    std::string message;  // empty when the model can be shown
    W3dHierarchy skeleton;
    std::vector<ModelPart> parts;
    std::map<std::string, Image> textures;
    std::vector<ModelAnimationInfo> animations;
    std::array<float, 3> boundsMin{0.0f, 0.0f, 0.0f};
    std::array<float, 3> boundsMax{0.0f, 0.0f, 0.0f};
    std::vector<std::string> warnings;
};

// Matrices and visibility frame by frame: bone b of frame f is entry
// f * boneCount + b.
struct ModelPose {
    uint32_t frameCount = 1;
    uint32_t frameRate = 30;
    std::vector<Matrix4> bones;
    std::vector<uint8_t> visible;
};

// A pose holds every frame at once, so it stops at this many matrices
// (64 MiB): a long animation of a big skeleton keeps its first frames.
inline constexpr uint64_t kMaxPoseMatrices = uint64_t{1} << 20;

// Turns a game model name into drawable parts, textures and bounds, and an
// animation of it into per-frame bone matrices. Reads every file through the
// source, which must outlive the loader. Never throws for bad game data.
class ModelLoader {
public:
    struct Hiding {
        std::string muzzleFlashes;     // names separated by spaces
        std::string hiddenSubObjects;  // names separated by spaces
    };

    explicit ModelLoader(const ModelFiles& files) : files_(files) {}
    ModelLoader(const ModelLoader&) = delete;
    ModelLoader& operator=(const ModelLoader&) = delete;

    LoadedModel load(std::string_view name, const Hiding& hiding, bool withAnimations);
    // message is set only when the name is not among the model's animations.
    ModelPose pose(const LoadedModel& model, std::string_view animationName, std::string& message);

    static std::string modelPath(std::string_view name);
    std::string findTexture(std::string_view textureName) const;
    // The cached parse of a game file; null when it is missing or unreadable.
    const W3dFile* parsedFile(const std::string& path);
    void indexAnimationFiles();

private:
    void addMeshParts(LoadedModel& model, const W3dMesh& mesh, uint32_t bone);
    void loadTextures(LoadedModel& model);
    void listAnimations(LoadedModel& model, const std::string& ownPath);

    const ModelFiles& files_;
    std::map<std::string, std::unique_ptr<W3dFile>, std::less<>> parsed_;
    bool animationsIndexed_ = false;
    std::multimap<std::string, std::string> animationFiles_;
};

}  // namespace qor_model
