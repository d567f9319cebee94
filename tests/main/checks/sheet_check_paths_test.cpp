// What the new-map and map-properties checks may delete: only a folder
// directly inside the user Maps folder, named by one path component, and only
// a file given as an absolute .qormap path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/temp_dir.h"
#include "main/checks/check_switches.h"
#include "main/shell/editor_model.h"

namespace {

namespace fs = std::filesystem;
using qor_app::checks::isQorMapFilePath;
using qor_app::checks::removeMapsFolderEntry;

// Builds throwaway folder trees and checks which names and paths the deletion and overwrite rules
// accept. The removal tests look at the return value and at the disk, because a name can be
// accepted with nothing to remove. The path test judges strings alone and touches no file, and the
// last test compares the Maps folder derived from several spellings of one game folder.
void touch(const fs::path& file) {
    // An ofstream does not create folders, so the parents must exist first.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(SheetCheckPaths, TheMapFolderIsRemovedOnlyForOnePathComponentInsideMaps) {
    // The two flags differ for NotThere: the name is well formed and so accepted, but
    // UICheckNewMap stays.
    struct Case {
        const char* name;
        bool accepted;
        bool mapGone;
    };
    const Case cases[] = {
        {"UICheckNewMap", true, true}, {"..", false, false},
        {".", false, false},           {"", false, false},
        {"../Outside", false, false},  {"UICheckNewMap/..", false, false},
        {".hidden", false, false},     {"C:UICheckNewMap", false, false},
        {"NotThere", true, false},
    };
    // A new tree for each name keeps one removal from hiding the effect of the next.
    for (const Case& c : cases) {
        qor_test::TempDir root;
        fs::path maps = root.path() / "Maps";
        touch(maps / "UICheckNewMap" / "UICheckNewMap.qormap");
        // These two files lie beside Maps, where "../Outside" and ".." would lead. They must
        // survive in each case.
        touch(root.path() / "Outside" / "keep.txt");
        touch(root.path() / "keep.txt");
        EXPECT_EQ(removeMapsFolderEntry(maps, c.name), c.accepted) << c.name;
        EXPECT_EQ(!fs::exists(maps / "UICheckNewMap"), c.mapGone) << c.name;
        EXPECT_TRUE(fs::exists(root.path() / "Outside" / "keep.txt")) << c.name;
        EXPECT_TRUE(fs::exists(root.path() / "keep.txt")) << c.name;
        // Maps itself must stay, which matters for "", "." and "UICheckNewMap/..", as they resolve
        // to it.
        EXPECT_TRUE(fs::is_directory(maps)) << c.name;
    }
}

TEST(SheetCheckPaths, ALinkInTheMapsFolderGoesAsALinkAndWhatItPointsAtStays) {
    qor_test::TempDir root;
    fs::path maps = root.path() / "Maps";
    touch(root.path() / "Elsewhere" / "Elsewhere.qormap");
    fs::create_directories(maps);
    // The link's target lies outside Maps, so a removal that followed the link would delete a
    // foreign folder.
    fs::create_directory_symlink(root.path() / "Elsewhere", maps / "Linked");
    EXPECT_TRUE(removeMapsFolderEntry(maps, "Linked"));
    // symlink_status looks at the link itself. A plain exists would follow it and could not tell a
    // removed link from a dangling one.
    EXPECT_FALSE(fs::exists(fs::symlink_status(maps / "Linked")));
    EXPECT_TRUE(fs::exists(root.path() / "Elsewhere" / "Elsewhere.qormap"));
}

TEST(SheetCheckPaths, OnlyAnAbsoluteQorMapPathMayBeSavedOver) {
    struct Case {
        const char* path;
        bool accepted;
    };
    // The extension must be the last one and in lower case, and a name must stand before it:
    // "/tmp/reports/.qormap" is refused.
    const Case cases[] = {
        {"/tmp/reports/saved.qormap", true},
        {"/saved.qormap", true},
        {"saved.qormap", false},
        {"reports/saved.qormap", false},
        {"/tmp/reports/saved.map", false},
        {"/tmp/reports/saved.qormap.txt", false},
        {"/tmp/reports/", false},
        {"/tmp/reports/.qormap", false},
        {"/tmp/reports/saved.QORMAP", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isQorMapFilePath(c.path), c.accepted) << c.path;
    }
}

// The check finds the new map where the core makes it only when both take the
// same folder from the game folder, however the game folder is written.
TEST(SheetCheckPaths, TheUserMapsFolderDependsOnTheGameFolderNotOnHowItIsWritten) {
    qor_test::TempDir root;
    fs::path zh = root.path() / "ZeroHour";
    // The folder is given a file so that it looks like a game folder and not an empty one.
    touch(zh / "INIZH.big");
    fs::path maps = qor_app::EditorModel::userMapsFolder(zh.string());
    // A slash at the end and a "." in the middle name the same folder, so the result must be equal
    // as a path.
    EXPECT_EQ(qor_app::EditorModel::userMapsFolder(zh.string() + "/"), maps);
    EXPECT_EQ(qor_app::EditorModel::userMapsFolder((root.path() / "." / "ZeroHour").string()), maps);
    EXPECT_EQ(maps.filename(), "Maps");
    EXPECT_EQ(maps.parent_path().filename(), "GeneralsZH");
}

}  // namespace
