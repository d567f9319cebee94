// The store is the user's alone (0600, its WAL files too), and a store the
// core cannot use is refused with the system's reason, through the C
// interface the app starts the core with.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/editor/editor_core.h"
#include "core/editor_core_c.h"
#include "fixtures/child_process.h"
#include "fixtures/temp_dir.h"

namespace {

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 07777;
}

TEST(StoreFiles, TheStoreAndItsWalFilesAreTheUsersAlone) {
    qor_test::TempDir dir;
    const std::string store = (dir / "editor.sqlite").string();
    const mode_t oldMask = ::umask(022);
    {
        qor_editor::EditorCore core(store);
        EXPECT_EQ(modeOf(store), 0600u);
        EXPECT_EQ(modeOf(store + "-wal"), 0600u);
        EXPECT_EQ(modeOf(store + "-shm"), 0600u);
    }
    // A store an earlier run left readable by others is closed down.
    ::chmod(store.c_str(), 0644);
    {
        qor_editor::EditorCore core(store);
        EXPECT_EQ(modeOf(store), 0600u);
    }
    ::umask(oldMask);
}

// What qor_editor_initialize said, run in a child that is not root (where
// the test runs as root) so that permissions bind.
std::string startErrorAsUser(const std::string& store, rlim_t fileSizeLimit = RLIM_INFINITY) {
    return qor_test::runInChild([&] {
        if (::geteuid() == 0 && ::setuid(65534) != 0) {
            return std::string("<cannot drop root>");
        }
        if (fileSizeLimit != RLIM_INFINITY) {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (qor_editor_initialize(store.c_str()) == 1) {
            return std::string("<started>");
        }
        return std::string(qor_editor_start_error());
    });
}

TEST(StoreFiles, ARefusedStoreSaysWhy) {
    qor_test::TempDir dir;
    // A folder the user may not write in.
    const auto closed = dir / "closed";
    std::filesystem::create_directories(closed);
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(closed.c_str(), 0555);
    const std::string inClosed = (closed / "editor.sqlite").string();
    EXPECT_EQ(startErrorAsUser(inClosed), "cannot lock the store " + inClosed + ": permission denied");

    // The user's own folder with a store the user made read-only.
    const auto own = dir / "own";
    std::filesystem::create_directories(own);
    const std::string readOnly = (own / "editor.sqlite").string();
    std::ofstream(readOnly) << "";
    ::chmod(readOnly.c_str(), 0400);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(readOnly.c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(startErrorAsUser(readOnly), "cannot use the store " + readOnly + ": permission denied");

    // A disk with no room for the store's first pages.
    const auto full = dir / "full";
    std::filesystem::create_directories(full);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(full.c_str(), 65534, 65534), 0);
    }
    const std::string onFullDisk = (full / "editor.sqlite").string();
    // A write cut short at the limit is SQLite's "full"; one that starts past
    // it fails with EFBIG. Either way the system's reason is given.
    const std::string why = startErrorAsUser(onFullDisk, 40000);
    EXPECT_TRUE(why == "cannot use the store " + onFullDisk + ": no space left on device" ||
                why == "cannot use the store " + onFullDisk + ": file too large")
        << why;
    ::chmod(closed.c_str(), 0755);
}

}  // namespace
