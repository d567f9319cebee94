// Writing a .qormap over the user's symbolic link writes the file the link
// names, in that file's own folder, and leaves the link a link; a link that
// would make the write replace a file that is not the user's to replace is
// refused with the reason, and so is a folder that cannot be made.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "core/mapfile/qormap/map_content.h"
#include "core/mapfile/qormap/qor_map_reader.h"
#include "core/mapfile/qormap/qor_map_writer.h"
#include "fixtures/child_process.h"
#include "fixtures/file_times.h"
#include "fixtures/folder_entries.h"
#include "fixtures/temp_dir.h"
#include "tests/core/mapfile/qormap/sample_content.h"

namespace {

using namespace qor_map;
using qormap_test::sampleContent;

// The uid the refusals run as where the test runs as root, which writes
// anything anywhere.
constexpr uid_t kOtherUser = 65534;

// Gives the map bytes as text, or the reader's message in angle brackets, so a file that cannot be
// read shows up as a plain mismatch in the caller's comparison.
std::string chunkText(const std::filesystem::path& path) {
    auto read = QorMapReader().read(qor_test::readFile(path), ReadLimits{});
    if (auto* error = std::get_if<ReadError>(&read)) {
        return "<" + error->message + ">";
    }
    const MapContent& content = std::get<MapContent>(read);
    return std::string(content.chunks.bytes.begin(), content.chunks.bytes.end());
}

// The sample with its map bytes swapped for a short text, which tells one write from the next when
// read back through chunkText.
MapContent contentWithChunk(const std::string& text) {
    MapContent content = sampleContent();
    content.chunks.bytes.assign(text.begin(), text.end());
    return content;
}

// Follows links and keeps only the permission bits, so a regular file's 0100640 gives 0640. A
// failed stat gives 0, the same as a file with no permissions.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(QorMapLinkedFile, AWriteThroughTheUsersLinkReplacesTheLinkedFileBesideItself) {
    struct Case {
        const char* name;
        // The links from the Maps folder's entry on, each naming the next;
        // the last names the real file.
        std::vector<std::string> links;
        bool realExists;
    };
    // A relative link is resolved from its own folder: from Maps/Hills, ../../Shared/Real.qormap
    // climbs to the temp folder and then goes down into Shared.
    const Case cases[] = {
        {"relative link", {"../../Shared/Real.qormap"}, true},
        {"absolute link", {"<abs>"}, true},
        {"a link to a link", {"Hop.qormap", "../../Shared/Real.qormap"}, true},
        {"a link to a file not made yet", {"../../Shared/Real.qormap"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qor_test::TempDir dir;
        const auto maps = dir / "Maps" / "Hills";
        const auto shared = dir / "Shared";
        const auto real = shared / "Real.qormap";
        std::filesystem::create_directories(maps);
        std::filesystem::create_directories(shared);
        if (c.realExists) {
            // writeFile returns an error or nothing, so an empty optional is success.
            ASSERT_FALSE(QorMapWriter().writeFile(contentWithChunk("old"), real).has_value());
            ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
        }
        // A temporary a killed save of the real file left behind.
        dir.write("Shared/Real.qormap.1a2b.saving", "half a map");
        // The first write has to clear this leftover too, since the listing of Shared below admits
        // Real.qormap alone.
        qor_test::ageBy(shared / "Real.qormap.1a2b.saving", -3600);

        const auto path = maps / "Hills.qormap";
        std::vector<std::string> expectedMaps = {"Hills.qormap"};
        for (std::size_t i = 0; i < c.links.size(); ++i) {
            // The first link is the map's own entry and a later one is Hop.qormap. There is one
            // hop name, so a case can have two links at most; a third would find the name taken.
            const auto at = i == 0 ? path : maps / "Hop.qormap";
            // The temp folder's path is known only inside the loop, so the table holds a marker
            // for it.
            const std::string named = c.links[i] == "<abs>" ? real.string() : c.links[i];
            std::filesystem::create_symlink(named, at);
            if (i > 0) {
                expectedMaps.push_back("Hop.qormap");
            }
        }
        std::sort(expectedMaps.begin(), expectedMaps.end());
        // The link's raw text, not the resolved path, so turning a relative link into an absolute
        // one would be noticed.
        const std::string linkText = std::filesystem::read_symlink(path).string();
        // Held open, the old file keeps its inode and shows whether it was
        // written in place.
        const int old = c.realExists ? ::open(real.c_str(), O_RDONLY | O_CLOEXEC) : -1;

        // The second write meets the file left by the first. For the link to a file not made yet,
        // this covers creating the file and then replacing it.
        for (const std::string& text : {std::string("first"), std::string("second")}) {
            const auto failed = QorMapWriter().writeFile(contentWithChunk(text), path);
            ASSERT_FALSE(failed.has_value()) << failed->message;
            EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link was replaced";
            // With an error code, read_symlink returns an empty path instead of throwing if the
            // link has become a plain file, and the other checks still run.
            std::error_code unread;
            EXPECT_EQ(std::filesystem::read_symlink(path, unread).string(), linkText);
            EXPECT_EQ(chunkText(real), text) << "the linked file was not written";
            EXPECT_EQ(qor_test::entriesOf(maps), expectedMaps) << "something was left in the link's folder";
            EXPECT_EQ(qor_test::entriesOf(shared), std::vector<std::string>{"Real.qormap"})
                << "a temporary was left beside the linked file";
        }
        if (c.realExists) {
            EXPECT_EQ(modeOf(real), 0640u) << "the linked file's mode was not kept";
            struct stat before {};
            struct stat after {};
            ASSERT_EQ(::fstat(old, &before), 0);
            ASSERT_EQ(::stat(real.c_str(), &after), 0);
            // Without the open descriptor the old inode would be freed, and the second write could
            // be given the same number, making a rename look like a write in place.
            EXPECT_NE(after.st_ino, before.st_ino) << "written in place, not by a rename";
            ::close(old);
        }
    }
}

// The refusals run where permissions bind: as another user in a child where
// the test runs as root. Links and files meant to be that user's are given
// to them; the rest stay root's, which is another user's for the child.
TEST(QorMapLinkedFile, RefusedWritesSayWhyAndLeaveEverythingAsItWas) {
    qor_test::TempDir dir;
    const bool root = ::geteuid() == 0;
    // The child's user must be able to pass through the temp folder, or a case would stop there
    // and not at the condition it is about.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const auto maps = dir / "Maps";
    const auto own = dir / "Own";
    const auto closed = dir / "Closed";
    const auto theirs = dir / "Theirs";
    for (const auto& folder : {maps, own, closed, theirs}) {
        std::filesystem::create_directories(folder);
    }
    const auto readOnly = dir.write("Own/ReadOnly.qormap", "read-only map");
    const auto inClosed = dir.write("Closed/Kept.qormap", "map in a closed folder");
    const auto theirFile = dir.write("Theirs/Theirs.qormap", "another user's map");
    const auto plantedTarget = dir.write("Own/Planted.qormap", "map a planted link aims at");
    // Own stays writable, and a rename needs write permission only on the folder, so the refusal
    // has to come from a look at the file's own mode.
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    // Folder and file are open to everyone, which leaves ownership as the only ground for refusing
    // this write.
    ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(theirFile.c_str(), 0666), 0);
    std::filesystem::create_symlink(readOnly, maps / "ReadOnly.qormap");
    std::filesystem::create_symlink(inClosed, maps / "Kept.qormap");
    std::filesystem::create_symlink(theirFile, maps / "Theirs.qormap");
    std::filesystem::create_symlink(plantedTarget, maps / "Planted.qormap");
    // The link names itself, so resolving it can never end.
    std::filesystem::create_symlink("Loop.qormap", maps / "Loop.qormap");
    const auto closedMaps = dir / "Closed" / "Maps";
    std::filesystem::create_directories(closedMaps);
    if (root) {
        // Theirs and its file are left out and stay root's. Planted's target is handed over, so
        // only the link leading to it belongs to someone else.
        for (const auto& entry : {maps, own, closed, closedMaps, readOnly, inClosed, plantedTarget}) {
            ASSERT_EQ(::chown(entry.c_str(), kOtherUser, kOtherUser), 0) << entry;
        }
        // lchown changes the link itself, where chown would change the file it names.
        // Planted.qormap is missing here because its link has to stay root's.
        for (const char* link : {"ReadOnly.qormap", "Kept.qormap", "Theirs.qormap", "Loop.qormap"}) {
            ASSERT_EQ(::lchown((maps / link).c_str(), kOtherUser, kOtherUser), 0) << link;
        }
    }
    // Closed last: without root, nothing could be created inside these folders once they lose
    // write permission.
    ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(closedMaps.c_str(), 0555), 0);

    struct Case {
        const char* name;
        std::filesystem::path target;
        std::string message;
        bool needsRoot;  // another user's file or link takes root to make
    };
    // Builds the start of a message for a link that could be resolved, naming both ends, as in
    // "cannot write Maps/Kept.qormap (a link to Closed/Kept.qormap): " with full paths; the reason
    // follows. The planted link and the loop are refused before that and name the link alone.
    const auto linkTo = [](const std::filesystem::path& link, const std::filesystem::path& file) {
        return "cannot write " + link.string() + " (a link to " + file.string() + "): ";
    };
    const Case cases[] = {
        {"a link to a read-only file", maps / "ReadOnly.qormap",
         linkTo(maps / "ReadOnly.qormap", readOnly) + "Permission denied", false},
        {"a link into a folder the user cannot write", maps / "Kept.qormap",
         linkTo(maps / "Kept.qormap", inClosed) + "Permission denied", false},
        {"a link to another user's file", maps / "Theirs.qormap",
         linkTo(maps / "Theirs.qormap", theirFile) + "the file belongs to another user", true},
        {"another user's link", maps / "Planted.qormap",
         "cannot write " + (maps / "Planted.qormap").string() + ": the link " +
             (maps / "Planted.qormap").string() + " belongs to another user",
         true},
        {"a link to itself", maps / "Loop.qormap",
         "cannot write " + (maps / "Loop.qormap").string() + ": Too many levels of symbolic links", false},
        {"a map's folder in a Maps folder the user cannot write", closedMaps / "Hills" / "Hills.qormap",
         "cannot write " + (closedMaps / "Hills" / "Hills.qormap").string() + ": Permission denied", false},
    };
    // Must skip the same cases in the same order as the child does, since the two reports are
    // compared as one text.
    std::string expected;
    for (const Case& c : cases) {
        if (!c.needsRoot || root) {
            expected += std::string(c.name) + ": " + c.message + "\n";
        }
    }
    // Dropping root with setuid cannot be undone, so it happens in a child; the parent keeps the
    // rights it needs to restore the modes. The outcome comes back as text and is judged here.
    const std::string report = qor_test::runInChild([&] {
        // Carrying on as root would get past the permissions under test, so a failed drop becomes
        // the whole report.
        if (root && ::setuid(kOtherUser) != 0) {
            return std::string("<cannot drop root>");
        }
        std::string seen;
        for (const Case& c : cases) {
            if (c.needsRoot && !root) {
                continue;
            }
            const auto failed = QorMapWriter().writeFile(sampleContent(), c.target);
            seen += std::string(c.name) + ": " + (failed ? failed->message : std::string("<written>")) + "\n";
        }
        return seen;
    });
    EXPECT_EQ(report, expected);

    // Deleting entries needs write permission on their folder, so the modes are restored before
    // the temp folder is cleared.
    ASSERT_EQ(::chmod(closed.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(closedMaps.c_str(), 0755), 0);
    EXPECT_EQ(qor_test::readFile(readOnly), "read-only map");
    EXPECT_EQ(qor_test::readFile(inClosed), "map in a closed folder");
    EXPECT_EQ(qor_test::readFile(theirFile), "another user's map");
    EXPECT_EQ(qor_test::readFile(plantedTarget), "map a planted link aims at");
    for (const char* link :
         {"ReadOnly.qormap", "Kept.qormap", "Theirs.qormap", "Planted.qormap", "Loop.qormap"}) {
        EXPECT_TRUE(std::filesystem::is_symlink(maps / link)) << link;
    }
    // Whole listings are compared, so a temporary left by a refused write would show.
    EXPECT_EQ(qor_test::entriesOf(maps),
              (std::vector<std::string>{"Kept.qormap", "Loop.qormap", "Planted.qormap", "ReadOnly.qormap",
                                        "Theirs.qormap"}));
    EXPECT_EQ(qor_test::entriesOf(own), (std::vector<std::string>{"Planted.qormap", "ReadOnly.qormap"}));
    EXPECT_EQ(qor_test::entriesOf(theirs), std::vector<std::string>{"Theirs.qormap"});
    // Not even the Hills folder may have been made.
    EXPECT_EQ(qor_test::entriesOf(closedMaps), std::vector<std::string>{});
}

}  // namespace
