#pragma once

// The map renderer's GL side, shared by its upload and frame files only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "main/mapview/map_gpu.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_shaders.h"

namespace qor_app {

struct GpuMesh {
    GlBuffer vertices;
    GlBuffer indices;
    GLsizei indexCount = 0;
};

struct GpuChunk {
    GpuMesh mesh;
    GlBuffer impassable;
    GLsizei impassableCount = 0;
};

struct GpuPart {
    GpuMesh mesh;
    std::shared_ptr<GlTexture> texture;
    int blend = 0;
    int houseColor = 0;
};

struct GpuModel {
    std::vector<GpuPart> parts;
};

struct GpuBatch {
    std::int64_t model = 0;
    GlBuffer instances;
    GLsizei count = 0;
};

// One drawn copy of a model or marker: 96 bytes.
struct Instance {
    float transform[16];
    float color[4];
    float tint[4];
};
static_assert(sizeof(Instance) == 96);

struct LabelTexture {
    std::shared_ptr<GlTexture> texture;
    double width = 0;
    double height = 0;
};

// Which index lists of a scene may be drawn, decided before upload.
struct SceneChecks {
    std::vector<bool> chunks;
    std::vector<bool> impassable;
    std::vector<bool> water;
};

struct MapRenderer::Impl {
    std::array<GlProgram, static_cast<int>(MapProgram::count)> programs;
    GLuint terrainVao = 0;
    GLuint pointVao = 0;
    GLuint modelVao = 0;
    GLuint emptyVao = 0;
    GLuint uniforms = 0;
    GLuint stream = 0;
    GLuint sampler = 0;
    GLuint terrainSampler = 0;
    GLuint labelSampler = 0;

    std::shared_ptr<GlTexture> atlas;
    std::shared_ptr<GlTexture> waterTexture;
    std::vector<std::optional<GpuChunk>> terrain;
    std::vector<GpuMesh> water;
    std::map<std::int64_t, GpuModel> models;
    std::map<std::string, std::shared_ptr<GlTexture>> modelTextures;
    std::vector<GpuBatch> batches;
    GlBuffer markerInstances;
    GLsizei markerCount = 0;
    std::optional<GpuMesh> marker;

    std::map<std::tuple<int, std::uint32_t, double>, LabelTexture> labelTextures;
    std::map<std::tuple<std::string, std::uint32_t, double>, LabelTexture> nameTextures;

    ~Impl();

    const GlProgram& program(MapProgram which) const { return programs[static_cast<int>(which)]; }
};

// What the upload thread builds of a scene and of models.
struct UploadedScene {
    std::shared_ptr<GlTexture> atlas;
    std::shared_ptr<GlTexture> waterTexture;
    std::vector<std::optional<GpuChunk>> terrain;
    std::vector<GpuMesh> water;
};

struct UploadedModels {
    std::map<std::string, std::shared_ptr<GlTexture>> textures;
    std::vector<std::optional<GpuModel>> models;  // parallel to the models handed over
};

// What a map that is no longer drawn had on the GPU.
struct RetiredObjects {
    UploadedScene scene;
    std::map<std::int64_t, GpuModel> models;
    std::map<std::string, std::shared_ptr<GlTexture>> textures;
};

// Logs and refuses a list that reaches past its vertices.
bool meshDrawable(const char* what, std::size_t at, const Bytes& vertices, std::size_t vertexSize,
                  const Bytes& indices);
SceneChecks checkScene(const MapScene& scene);
std::optional<GpuChunk> makeChunk(const TerrainChunk& chunk, bool drawable, bool impassableDrawable);
std::optional<GpuMesh> makeMesh(const Bytes& vertices, const Bytes& indices);
// uploaded(i), when given, runs once chunk i's buffers are made, so that a
// caller holding the only copy of its bytes can let them go at once.
UploadedScene uploadScene(const MapScene& scene, const SceneChecks& checks,
                          const std::function<void(std::size_t)>& uploaded = {});
std::vector<std::vector<bool>> checkModels(const std::vector<MapModelData>& models);
// None when the model cannot be drawn: not ready, or no part could be made.
std::optional<GpuModel> makeModel(const MapModelData& model, const std::vector<bool>& drawable,
                                  const std::map<std::string, std::shared_ptr<GlTexture>>& textures);

}  // namespace qor_app
