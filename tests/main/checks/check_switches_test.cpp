// What a check switch prepares before the window exists: the user defaults
// the screens start from, and the taken save name in the Maps folder, which
// must never reach outside that folder.

#include "main/checks/check_switches.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/temp_dir.h"

namespace {

using qor_app::CheckRequest;
using qor_app::kCheckSwitches;

// The request points into the switch table and does not copy the entry. An unknown name gives a
// null check, which callers must test before use.
CheckRequest requestFor(std::string_view name, std::vector<std::string> values) {
    for (const auto& check : kCheckSwitches) {
        if (check.name == name) {
            return CheckRequest{&check, std::move(values)};
        }
    }
    return {};
}

using Presets = std::vector<std::pair<std::string, std::string>>;

TEST(CheckSwitches, PresetsFollowEachSwitchInOrder) {
    struct Case {
        std::string_view name;
        Presets presets;
    };
    // Expected lists are compared in order, so a swapped pair fails. The first value becomes
    // lastGameDir and the second baseGameDir, though baseGameDir is listed first. The new map
    // switch alone starts in Objects, and the trigger switch alone also empties the selected
    // trigger.
    const Case cases[] = {
        {"--perf", {{"editorMode", "Maps"}, {"baseGameDir", "B"}, {"lastGameDir", "Z"}}},
        {"--ui-check", {{"editorMode", "Maps"}, {"mapPane", "Map"}, {"baseGameDir", "B"}, {"lastGameDir", "Z"}}},
        {"--ui-check-mapobjects", {{"editorMode", "Maps"}, {"baseGameDir", "B"}, {"lastGameDir", "Z"}}},
        {"--ui-check-triggers",
         {{"editorMode", "Maps"}, {"mapPane", "Map"}, {"selectedTrigger", ""}, {"baseGameDir", "B"},
          {"lastGameDir", "Z"}}},
        {"--ui-check-new-map",
         {{"editorMode", "Objects"}, {"mapPane", "Map"}, {"baseGameDir", "B"}, {"lastGameDir", "Z"}}},
    };
    for (const Case& c : cases) {
        // More values than the presets take: those after the second must not show up in any list.
        CheckRequest request = requestFor(c.name, {"Z", "B", "x", "y", "z", "w", "v"});
        ASSERT_NE(request.check, nullptr) << c.name;
        EXPECT_EQ(qor_app::checks::checkPresets(request), c.presets) << c.name;
    }
}

TEST(CheckSwitches, ANameBecomesAPathOnlyAsOnePathComponent) {
    struct Case {
        std::string_view name;
        bool accepted;
    };
    // Both kinds of slash and the colon are refused on every platform, as is any leading dot. The
    // name with a zero byte needs its length given, because a plain literal would end at that byte
    // and pass as a valid name.
    for (Case c : {Case{"Demo", true}, Case{"My Map 2", true}, Case{"", false}, Case{".", false}, Case{"..", false},
                   Case{".hidden", false}, Case{"a/b", false}, Case{"a\\b", false}, Case{"c:", false},
                   Case{"../Demo", false}, Case{std::string_view("a\0b", 3), false}, Case{"tab\there", false},
                   Case{"line\nbreak", false}}) {
        EXPECT_EQ(qor_app::checks::isOnePathComponent(c.name), c.accepted) << c.name;
    }
}

TEST(CheckSwitches, APriorRunsFoldersGoAndTheTakenNameHoldsAFileThatIsNoMap) {
    qor_test::TempDir dir;
    std::filesystem::path maps = dir / "Maps";
    dir.write("Maps/Demo/Demo.qormap", "old");
    dir.write("Maps/DemoTaken/old.txt", "old");
    dir.write("Maps/__EditorTest/__EditorTest.map", "old");
    dir.write("Maps/Other/Other.map", "keep");
    // One call clears three folders: the name itself, the name with Taken added, and __EditorTest.
    // Other folders stay.
    ASSERT_TRUE(qor_app::checks::prepareSaveFolders(maps, "Demo"));
    EXPECT_FALSE(std::filesystem::exists(maps / "Demo"));
    EXPECT_FALSE(std::filesystem::exists(maps / "__EditorTest"));
    EXPECT_FALSE(std::filesystem::exists(maps / "DemoTaken" / "old.txt"));
    // The taken folder is emptied and then given a file with the map extension whose content is no
    // map.
    EXPECT_EQ(qor_test::readFile(maps / "DemoTaken" / "DemoTaken.qormap"), "not a map");
    EXPECT_TRUE(std::filesystem::exists(maps / "Other" / "Other.map"));

    // Without a Maps folder yet, the taken name is made with its parents.
    qor_test::TempDir fresh;
    ASSERT_TRUE(qor_app::checks::prepareSaveFolders(fresh / "Maps", "Demo"));
    EXPECT_EQ(qor_test::readFile(fresh / "Maps" / "DemoTaken" / "DemoTaken.qormap"), "not a map");
}

TEST(CheckSwitches, ASaveNameThatIsNotOneComponentTouchesNothing) {
    qor_test::TempDir dir;
    std::filesystem::path maps = dir / "Maps";
    dir.write("Maps/keep.txt", "keep");
    dir.write("Outside/Outside.map", "keep");
    // Joining is what makes these dangerous: an absolute path such as /tmp replaces the folder it
    // is joined to, and two dots lead to the parent. A refusal must come before anything is
    // removed or written.
    for (std::string name : {"../Outside", "..", "", "/tmp", "a/b"}) {
        EXPECT_FALSE(qor_app::checks::prepareSaveFolders(maps, name)) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "Outside" / "Outside.map"));
    EXPECT_TRUE(std::filesystem::exists(maps / "keep.txt"));
    // The taken name would have been built from ../Outside, so a late refusal could leave this
    // folder beside Maps.
    EXPECT_FALSE(std::filesystem::exists(dir / "OutsideTaken"));
}

TEST(CheckSwitches, ALinkInTheMapsFolderIsRemovedAsALinkAndItsTargetStays) {
    qor_test::TempDir dir;
    std::filesystem::path maps = dir / "Maps";
    dir.write("Elsewhere/precious.txt", "keep");
    std::filesystem::create_directories(maps);
    std::filesystem::create_directory_symlink(dir / "Elsewhere", maps / "Demo");
    ASSERT_TRUE(qor_app::checks::prepareSaveFolders(maps, "Demo"));
    // The status is taken of the link itself. A plain existence test follows links and would
    // answer for the target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(maps / "Demo")));
    EXPECT_EQ(qor_test::readFile(dir / "Elsewhere" / "precious.txt"), "keep");
}

TEST(CheckSwitches, AFileOfTheNameInTheMapsFolderIsTheUsersAndStays) {
    qor_test::TempDir dir;
    std::filesystem::path maps = dir / "Maps";
    dir.write("Maps/Demo", "the user's notes");
    dir.write("Maps/__EditorTest", "the user's too");
    qor_app::checks::prepareSaveFolders(maps, "Demo");
    // A plain file under the name is left alone and the call still returns true, so true does not
    // mean that the entry is gone.
    EXPECT_TRUE(qor_app::checks::removeMapsFolderEntry(maps, "Demo"));
    EXPECT_EQ(qor_test::readFile(maps / "Demo"), "the user's notes");
    EXPECT_EQ(qor_test::readFile(maps / "__EditorTest"), "the user's too");
}

TEST(CheckSwitches, TheProgramsRunnersCoverTheScenariosBuiltSoFar) {
    qor_app::CheckRunners runners = qor_app::checks::checkRunners();
    for (const char* name : {"--ui-check", "--perf", "--ui-check-triggers"}) {
        auto found = runners.find(name);
        // Stops before the iterator is used, as the end iterator must not be dereferenced. A
        // runner counts only when both its prepare and run steps are set.
        ASSERT_NE(found, runners.end()) << name;
        EXPECT_TRUE(found->second.prepare && found->second.run) << name;
    }
}

}  // namespace
