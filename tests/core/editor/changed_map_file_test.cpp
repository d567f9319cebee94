// A save over the map's own .qormap that another program changed since the
// map was opened or saved is refused and says so; "replace" writes over it.
// Files the map never came from are written as before.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/editor/commands/command_parser.h"
#include "fixtures/temp_dir.h"
#include "opened_map_core.h"

namespace {

class ChangedMapFile : public editor_test::OpenedMapCore {
protected:
    // The sample map saved as a .qormap and opened from there.
    void openSavedQorMap() {
        openGameAndMap();
        qorPath = (dir / "Mine" / "Mine.qormap").string();
        run("map.save\t" + qorPath);
        ASSERT_EQ(query("SELECT saved_path FROM map"), qorPath) << note();
        run("map.open\t" + qorPath);
        ASSERT_EQ(query("SELECT state FROM map"), "ready") << query("SELECT message FROM map");
    }
    void run(const std::string& line) {
        ASSERT_EQ(core->send(line), "") << line << ": " << note();
        settle();
    }
    std::string note() { return query("SELECT note_kind || '|' || note FROM map_editor"); }
    // The sample map has one start position, so the note may carry a warning.
    bool saved(const std::string& path) {
        const std::string text = note();
        return text.rfind("error|", 0) != 0 && text.find("|Saved " + path) != std::string::npos;
    }
    // Another program's version of the file: other bytes, the same path.
    void otherProgramWrites(const std::string& path, const std::string& bytes, bool byRename) {
        if (byRename) {
            const std::string beside = path + ".other";
            std::ofstream(beside, std::ios::binary | std::ios::trunc) << bytes;
            std::filesystem::rename(beside, path);
        } else {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
    }
    std::string changedNote(const std::string& path) {
        return "error|error: not saved, " + path +
               " was changed by another program since this map was opened or saved; save again with replace "
               "to write over it";
    }

    std::string qorPath;
};

TEST_F(ChangedMapFile, ASaveOverTheOpenedFileChangedElsewhereIsRefusedUntilReplace) {
    struct Case {
        const char* name;
        bool byRename;
    };
    for (const Case& c : {Case{"rewritten in place", false}, Case{"replaced by a rename", true}}) {
        SCOPED_TRACE(c.name);
        openSavedQorMap();
        otherProgramWrites(qorPath, "the other program's map", c.byRename);

        EXPECT_EQ(core->send("map.save\t" + qorPath), "error:file_changed");
        EXPECT_EQ(note(), changedNote(qorPath));
        settle();
        EXPECT_EQ(qor_test::readFile(qorPath), "the other program's map") << "untouched";

        run("map.save\t" + qorPath + "\treplace");
        EXPECT_EQ(qor_test::readFile(qorPath).rfind("SQLite format 3", 0), 0u) << "written over";
        EXPECT_TRUE(saved(qorPath)) << note();
        // The file is this map's own again: the next save needs no replace.
        run("map.save\t" + qorPath);
        EXPECT_TRUE(saved(qorPath)) << note();
    }
}

TEST_F(ChangedMapFile, ASaveThatFindsTheFileChangedWhenItRunsIsRefusedInTheNote) {
    openSavedQorMap();
    // Taken while the file was as saved; changed before the job runs.
    ASSERT_EQ(core->send("map.save\t" + qorPath), "");
    otherProgramWrites(qorPath, "changed between the command and its job", false);
    settle();
    EXPECT_EQ(note(), changedNote(qorPath));
    EXPECT_EQ(query("SELECT save_conflict FROM map"), qorPath);
    EXPECT_EQ(qor_test::readFile(qorPath), "changed between the command and its job");
}

TEST_F(ChangedMapFile, UnchangedGoneAndOtherFilesAreWrittenAsBefore) {
    openSavedQorMap();
    // Saved twice: each save is the file's new version.
    run("map.save\t" + qorPath);
    EXPECT_TRUE(saved(qorPath)) << note();
    run("map.save\t" + qorPath);
    EXPECT_TRUE(saved(qorPath)) << note();

    // A file that is gone holds nothing to lose.
    std::filesystem::remove(qorPath);
    run("map.save\t" + qorPath);
    EXPECT_TRUE(saved(qorPath)) << note();

    // A file the map never came from is the save panel's business.
    const std::string other = (dir / "Other.qormap").string();
    otherProgramWrites(other, "someone's", false);
    run("map.save\t" + other);
    EXPECT_TRUE(saved(other)) << note();

    // Once the map was saved elsewhere, the first file is no longer its own.
    otherProgramWrites(qorPath, "changed after the map moved on", false);
    run("map.save\t" + qorPath);
    EXPECT_TRUE(saved(qorPath)) << note();
}

TEST_F(ChangedMapFile, SaveAsOverItsOwnChangedFileIsRefusedUntilReplace) {
    openGameAndMap();
    run("maps.user\t" + (dir / "UserMaps").string());
    run("map.save_as\tMine");
    const std::string target = (dir / "UserMaps" / "Mine" / "Mine.qormap").string();
    ASSERT_TRUE(saved(target)) << note();
    otherProgramWrites(target, "changed", false);

    run("map.save_as\tMine");
    EXPECT_EQ(note(), changedNote(target));
    EXPECT_EQ(qor_test::readFile(target), "changed");
    run("map.save_as\tMine\treplace");
    EXPECT_TRUE(saved(target)) << note();
}

TEST(SaveCommand, TakesReplaceAsItsOnlySecondArgument) {
    using qor_editor::commands::parse;
    auto taken = parse("map.save\t/m/A.qormap\treplace");
    ASSERT_TRUE(std::holds_alternative<qor_editor::Command>(taken));
    const auto& save = std::get<qor_editor::commands::SaveMap>(std::get<qor_editor::Command>(taken));
    EXPECT_TRUE(save.replace);
    auto plain = parse("map.save\t/m/A.qormap");
    EXPECT_FALSE(std::get<qor_editor::commands::SaveMap>(std::get<qor_editor::Command>(plain)).replace);

    auto refused = parse("map.save\t/m/A.qormap\tforce");
    ASSERT_TRUE(std::holds_alternative<qor_editor::commands::Error>(refused));
    const auto& error = std::get<qor_editor::commands::Error>(refused);
    EXPECT_EQ(error.code, "error:bad_argument");
    EXPECT_EQ(error.message,
              "map.save: the second argument is \"replace\" (write over a file that changed since the map was "
              "opened or saved) or nothing");
}

}  // namespace
