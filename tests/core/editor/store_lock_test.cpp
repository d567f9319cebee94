// One editor per store: a second core on a store that a live core holds is
// refused with the store and the holder named, in this process or another,
// and touches nothing; a lock left by a process that died is taken over.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/editor/editor_core.h"
#include "core/editor_core_c.h"
#include "core/store/store_lock.h"
#include "fixtures/child_process.h"
#include "fixtures/temp_dir.h"

namespace {

using qor_editor::EditorCore;
using qor_editor::StoreInUse;

std::string refusalOf(const std::string& store) {
    try {
        EditorCore second(store);
    } catch (const StoreInUse& refused) {
        return refused.what();
    }
    return "<not refused>";
}

std::string heldBy(pid_t pid) { return "is in use by another editor (process " + std::to_string(pid); }

// Size and modification time of the store's files: a refused core changes none.
std::string fileMarks(const std::string& store) {
    std::string marks;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat info {};
        if (::stat((store + suffix).c_str(), &info) == 0) {
            marks += std::to_string(info.st_size) + "@" + std::to_string(info.st_mtim.tv_sec) + "." +
                     std::to_string(info.st_mtim.tv_nsec) + " ";
        }
    }
    return marks;
}

// A core that lives in a child until the child goes.
std::string holdInChild(const std::string& store) {
    static std::unique_ptr<EditorCore> held;
    held = std::make_unique<EditorCore>(store);
    return "held";
}

TEST(StoreLock, ASecondCoreInThisProcessIsRefusedUntilTheFirstGoes) {
    qor_test::TempDir dir;
    const std::string store = (dir / "editor.sqlite").string();
    auto first = std::make_unique<EditorCore>(store);
    const std::string refusal = refusalOf(store);
    EXPECT_EQ(refusal.rfind("the store " + store + " " + heldBy(::getpid()), 0), 0u) << refusal;
    first.reset();
    EXPECT_NO_THROW(EditorCore again(store));
}

TEST(StoreLock, ACoreInAnotherProcessHoldsTheStoreAndTheRefusedOneWritesNothing) {
    qor_test::TempDir dir;
    const std::string store = (dir / "editor.sqlite").string();
    qor_test::WaitingChild holder([&] { return holdInChild(store); });
    ASSERT_EQ(holder.started(), "held");
    const std::string before = fileMarks(store);

    const std::string refusal = refusalOf(store);
    EXPECT_EQ(refusal.rfind("the store " + store + " " + heldBy(holder.pid()), 0), 0u) << refusal;
    EXPECT_EQ(fileMarks(store), before);

    // Through the C interface, as the app starts it.
    EXPECT_EQ(qor_editor_initialize(store.c_str()), 0);
    const std::string why = qor_editor_start_error();
    EXPECT_NE(why.find(store), std::string::npos) << why;
    EXPECT_NE(why.find(heldBy(holder.pid())), std::string::npos) << why;
    EXPECT_EQ(fileMarks(store), before);

    holder.release();
    ASSERT_EQ(qor_editor_initialize(store.c_str()), 1);
    EXPECT_STREQ(qor_editor_start_error(), "");
    qor_editor_shutdown();
}

TEST(StoreLock, ALockLeftByAProcessThatDiedIsTakenOver) {
    qor_test::TempDir dir;
    const std::string store = (dir / "editor.sqlite").string();
    const std::string lockFile = qor_editor::StoreLock::lockPathFor(store);
    qor_test::WaitingChild crashed([&] { return holdInChild(store); });
    ASSERT_EQ(crashed.started(), "held");
    const pid_t dead = crashed.pid();
    crashed.kill();
    ASSERT_EQ(qor_test::readFile(lockFile), std::to_string(dead) + "\n") << "the dead holder's lock file stays";

    auto core = std::make_unique<EditorCore>(store);
    EXPECT_EQ(qor_test::readFile(lockFile), std::to_string(::getpid()) + "\n");
    core.reset();

    // A lock file that names no process at all is taken over the same way.
    std::ofstream(lockFile, std::ios::trunc) << "not a pid";
    EXPECT_NO_THROW(EditorCore again(store));
}

TEST(StoreLock, ALinkInTheLockFilesPlaceIsNotFollowed) {
    qor_test::TempDir dir;
    const std::string store = (dir / "editor.sqlite").string();
    const std::string elsewhere = (dir / "elsewhere.txt").string();
    std::ofstream(elsewhere) << "keep";
    ASSERT_EQ(::symlink(elsewhere.c_str(), qor_editor::StoreLock::lockPathFor(store).c_str()), 0);
    try {
        EditorCore core(store);
        ADD_FAILURE() << "locked through a link";
    } catch (const std::runtime_error& refused) {
        EXPECT_EQ(std::string(refused.what()).rfind("cannot lock the store " + store + ": ", 0), 0u)
            << refused.what();
    }
    EXPECT_EQ(qor_test::readFile(elsewhere), "keep");
}

}  // namespace
