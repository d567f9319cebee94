/*
 * Checks that real W3D model files parse without warnings, load and can be posed. The files are
 * exposed through an in-memory file set; every path is parsed directly first, and that result
 * decides what the loader must report for the same model. The test skips itself when there is no
 * real data folder or no model path in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/model_loader.h"
#include "core/model/w3d_reader.h"
#include "fixtures/memory_model_files.h"
#include "fixtures/temp_dir.h"

namespace {

// The real models as a game tree: "art/w3d/" + the lowered file name.
bool realModels(qor_test::MemoryModelFiles& files, std::vector<std::string>& paths) {
    std::filesystem::path root = qor_test::realDataDir();
    if (root.empty()) {
        return false;
    }
    files.addFolder(root / "w3d", "art/w3d/");
    files.visitModelPaths([&](std::string_view path) { paths.emplace_back(path); });
    return !paths.empty();
}

// Cuts the 8 characters of "art/w3d/" and the 4 of ".w3d": "art/w3d/tank.w3d" has 16 characters,
// so 4 are taken from position 8, "tank". Shorter paths than 12 characters would wrap the unsigned
// subtraction.
std::string stem(const std::string& path) {
    return path.substr(8, path.size() - 12);
}

TEST(ModelRealData, EveryModelFileReadsAndLoads) {
    qor_test::MemoryModelFiles files;
    std::vector<std::string> paths;
    if (!realModels(files, paths)) {
        GTEST_SKIP() << "real game files are absent";
    }
    qor_model::ModelLoader loader(files);
    size_t models = 0;
    size_t animations = 0;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::string bytes;
        ASSERT_TRUE(files.read(path, bytes));
        qor_model::W3dFile file = qor_model::parseW3d(bytes);
        // The message is evaluated only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(file.warnings.empty()) << file.warnings.front();
        EXPECT_EQ(file.meshes.size() + file.hierarchies.size() + file.hlods.size() + file.animations.size() > 0,
                  true);
        for (const qor_model::W3dAnimation& animation : file.animations) {
            EXPECT_GT(animation.frameCount, 0u);
            EXPECT_FALSE(animation.translations.empty());
            ++animations;
        }
        qor_model::LoadedModel model = loader.load(stem(path), {}, true);
        // Files with just a skeleton or animations have nothing to draw; the loader must say so,
        // and the checks below do not apply.
        if (file.meshes.empty()) {
            EXPECT_EQ(model.message, "the model has no meshes to show");
            continue;
        }
        ++models;
        EXPECT_EQ(model.message, "");
        EXPECT_FALSE(model.parts.empty());
        EXPECT_GT(model.skeleton.pivots.size(), 1u) << "skeleton " << model.skeleton.name;
        for (const std::string& warning : model.warnings) {
            // Textures live elsewhere, and real HLODs name bones and boxes
            // that are no meshes; nothing else may go wrong.
            bool expected = warning.rfind("texture ", 0) == 0 ||
                            warning.find(" sub-objects are not meshes or were not found") != std::string::npos;
            EXPECT_TRUE(expected) << warning;
        }
        EXPECT_FALSE(model.animations.empty());
        for (const qor_model::ModelAnimationInfo& info : model.animations) {
            std::string message;
            qor_model::ModelPose pose = loader.pose(model, info.name, message);
            EXPECT_EQ(message, "");
            EXPECT_EQ(pose.frameCount, info.frameCount);
            // Bones are stored for every frame and pivot: 10 frames of a 3-pivot skeleton give 30.
            EXPECT_EQ(pose.bones.size(), size_t{pose.frameCount} * model.skeleton.pivots.size());
        }
    }
    // Exact count of files with meshes, so it changes with the data set.
    EXPECT_EQ(models, 2u);
    EXPECT_GT(animations, 0u);
}

}  // namespace
