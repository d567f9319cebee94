/*
 * Checks a wrapper that answers file questions from the mounted game files and remembers the paths
 * it was asked for. The fixture builds a small game folder with one loose file and one archive and
 * mounts it. The tests then call the wrapper and compare both its answers and its remembered
 * paths. Asking for a file leaves a record, while listing the models does not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamedata/game_files.h"
#include "core/model/model_files.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

class RecordingModelFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        qor_test::GameFolderBuilder(dir.path() / "game")
            .loose("Art/W3D/AVTank.w3d", "0123456789")
            .archive("W3D.big", {{"Art\\W3D\\AVTank_Skn.w3d", "skin"}, {"Art\\Textures\\AVTank.dds", "dds"}});
        std::vector<std::string> warnings;
        std::string error;
        ASSERT_TRUE(files.mount({dir.path() / "game"}, warnings, error)) << error;
    }

    std::vector<std::string> recorded(const qor_model::RecordingModelFiles& recording) {
        return {recording.paths().begin(), recording.paths().end()};
    }

    // dir is declared before files, so it is destroyed after it and the folder outlives the mount.
    qor_test::TempDir dir;
    GameFiles files;
};

TEST_F(RecordingModelFilesTest, RecordsEveryPathAskedForOnce) {
    qor_model::RecordingModelFiles recording(files);
    const qor_model::ModelFiles& source = recording;
    std::string out;
    EXPECT_TRUE(source.exists("art/w3d/avtank.w3d"));
    ASSERT_TRUE(source.read("art/w3d/avtank.w3d", out));
    EXPECT_EQ(out, "0123456789");
    ASSERT_TRUE(source.readPrefix("art/w3d/avtank_skn.w3d", 2, out));
    EXPECT_EQ(out, "sk");
    // Missing files are recorded too, and the answer is passed on unchanged.
    EXPECT_FALSE(source.exists("art/textures/avtank.tga"));
    EXPECT_TRUE(source.exists("art/textures/avtank.dds"));
    // Lookups expect lower-case paths, so this spelling fails, yet it is recorded as a path of its
    // own.
    EXPECT_FALSE(source.read("Art/W3D/AVTank.w3d", out));
    // Six calls leave five entries, because exists and read asked for the same path. Capitals sort
    // before small letters.
    EXPECT_EQ(recorded(recording), (std::vector<std::string>{"Art/W3D/AVTank.w3d", "art/textures/avtank.dds",
                                                             "art/textures/avtank.tga", "art/w3d/avtank.w3d",
                                                             "art/w3d/avtank_skn.w3d"}));
}

TEST_F(RecordingModelFilesTest, VisitingModelPathsRecordsNothing) {
    qor_model::RecordingModelFiles recording(files);
    std::vector<std::string> seen;
    recording.visitModelPaths([&](std::string_view path) { seen.emplace_back(path); });
    EXPECT_EQ(seen, (std::vector<std::string>{"art/w3d/avtank.w3d", "art/w3d/avtank_skn.w3d"}));
    EXPECT_TRUE(recording.paths().empty());
}

}  // namespace
}  // namespace qor_editor
