// The headless modes' files: the private store folder and the durable
// writing of the pictures.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/temp_dir.h"
#include "main/shell/durable_file.h"
#include "main/shell/private_folder.h"

namespace qor_app {
namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which differs
// from every text the tests expect.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts the direct entries only. Beside a single target, a temporary left behind would make this
// 2 instead of 1.
std::size_t entries(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// Sets TMPDIR for one test and puts the old value back.
class TemporaryBase {
public:
    // The old value is copied before setenv, since the pointer from getenv may no longer hold
    // after the change. The variable belongs to the whole process, so two of these must not
    // overlap on different threads.
    explicit TemporaryBase(const std::string& path) {
        if (const char* old = std::getenv("TMPDIR")) {
            old_ = old;
            had_ = true;
        }
        ::setenv("TMPDIR", path.c_str(), 1);
    }
    ~TemporaryBase() {
        if (had_) {
            ::setenv("TMPDIR", old_.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

private:
    std::string old_;
    // Tells a TMPDIR that was unset from one set to an empty string; the first has to be removed
    // again, not set to "".
    bool had_ = false;
};

TEST(PrivateFolder, EachRunGetsItsOwnFolderWhichGoesWithEverythingInIt) {
    qor_test::TempDir base;
    // Even with a slash at the end of the base, the parent of the new folder must compare equal to
    // the base. Declared after the base folder, this is destroyed first, so TMPDIR is put back
    // before that folder goes.
    TemporaryBase tmp(base.path().string() + "/");
    std::string error;
    auto one = PrivateFolder::create("qor-editor-snapshot", error);
    auto two = PrivateFolder::create("qor-editor-snapshot", error);
    ASSERT_TRUE(one && two) << error;
    EXPECT_NE(one->path(), two->path());
    EXPECT_EQ(one->path().parent_path(), base.path());
    struct stat info {};
    ASSERT_EQ(::stat(one->path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);  // nobody else looks into the store

    std::filesystem::create_directories(one->path() / "inner");
    std::ofstream(one->path() / "inner" / "store.sqlite") << "x";
    // The path is copied out because reset() destroys the object that holds it.
    const auto gone = one->path();
    one.reset();
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(std::filesystem::exists(two->path()));
}

TEST(PrivateFolder, AMissingBaseIsAnError) {
    qor_test::TempDir base;
    TemporaryBase tmp((base.path() / "missing").string());
    std::string error;
    // Failure is an empty result plus a text; the search below expects that text to contain the
    // missing path.
    EXPECT_FALSE(PrivateFolder::create("qor-editor-snapshot", error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(DurableFile, ReplacesTheTargetWholeOrNotAtAll) {
    qor_test::TempDir dir;
    const auto target = dir.path() / "picture.png";
    std::ofstream(target) << "old";
    std::string error;

    {
        // Dropped before commit: the target stays and no temporary is left.
        auto file = DurableFile::create(target, error);
        ASSERT_TRUE(file) << error;
        // Four bytes are written and the scope ends without a commit, which is the case of a run
        // that stops halfway.
        file->write("half", 4);
    }
    EXPECT_EQ(contents(target), "old");
    // The one entry is the target itself.
    EXPECT_EQ(entries(dir.path()), 1u);

    ASSERT_TRUE(writeFileDurably(target, "new bytes", error)) << error;
    EXPECT_EQ(contents(target), "new bytes");
    EXPECT_EQ(entries(dir.path()), 1u);

    // The parent folder "no" does not exist, so there is nowhere to write.
    EXPECT_FALSE(writeFileDurably(dir.path() / "no" / "folder.png", "x", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

TEST(DurableFile, ALinkStandingAtTheTargetIsReplacedNotWrittenThrough) {
    qor_test::TempDir dir;
    const auto elsewhere = dir.path() / "elsewhere.txt";
    std::ofstream(elsewhere) << "keep";
    const auto target = dir.path() / "out.png";
    std::filesystem::create_symlink(elsewhere, target);
    std::string error;
    // The replacement must act on the link's own entry in the folder. Opening the target for
    // writing would follow the link and overwrite elsewhere.txt.
    ASSERT_TRUE(writeFileDurably(target, "picture", error)) << error;
    EXPECT_EQ(contents(elsewhere), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(contents(target), "picture");
}

}  // namespace
}  // namespace qor_app
