/*
 * Checks folder discovery against a throwaway home: the platform paths, the scan of the settings
 * text, the start-up game folder, the base game that goes with it, the user Maps folder and what
 * counts as an automated run. Tests that touch the disk build a FakeHome, arrange folders,
 * remembered keys or a settings file in it, then compare what EditorModel or game_folders returns.
 * The FakeHome has to come first, because its constructor redirects the environment the paths
 * derive from and clears the remembered folders. Table rows that use a home get a fresh one, so
 * nothing arranged for one row reaches the next.
 */
#include "main/shell/game_folders.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "fake_home.h"
#include "main/shell/editor_model.h"

namespace {

namespace folders = qor_app::game_folders;
using shell_test::FakeHome;

// Call this only after the FakeHome exists: its constructor removes both game folder keys, so a
// value stored earlier would be lost.
void remember(const char* key, const std::string& path) {
    qor_app::userDefaults()->setValue(QString::fromLatin1(key), QString::fromStdString(path));
}

// The path is spelt out instead of taken from folders::qorSettingsFile(), so a wrong answer there
// cannot hide itself by moving this file too.
void writeSettings(const FakeHome& home, const std::string& text) {
    home.dir.write(".config/QOR/Settings.ini", text);
}

TEST(GameFolders, ThePlatformFoldersLieBelowTheHomeAndItsXdgFolders) {
    FakeHome home;
    // The store follows XDG_DATA_HOME and the settings follow XDG_CONFIG_HOME, while the fallback
    // game folder hangs directly below HOME.
    EXPECT_EQ(folders::storeFile(), home.dir / ".local/share/QOR Editor/editor.sqlite");
    EXPECT_EQ(folders::qorSettingsFile(), home.dir / ".config/QOR/Settings.ini");
    EXPECT_EQ(folders::fallbackGameDir(), home.dir / "Varnix/GeneralsZH");
    EXPECT_EQ(qor_app::EditorModel::qorSettingsFile(), folders::qorSettingsFile());
}

// One settings text and the path the scan should give; nullopt means that no usable key was found.
struct SettingsCase {
    const char* name;
    const char* text;
    std::optional<std::string> path;
};

TEST(GameFolders, TheSettingsScanFindsZeroHourPathInGameData) {
    // Section and key compare without case and outer blanks are dropped, but blanks inside a value
    // stay, as in "/Games/Zero Hour". Only the first equals sign splits, so "/a=b" survives whole.
    // An empty value does not end the search. With a lone carriage return the header and the key
    // form one line, so the key is not found.
    const SettingsCase cases[] = {
        {"plain", "[GameData]\nZeroHourPath=/games/zh\n", "/games/zh"},
        {"mixed case, blanks everywhere", "  [ gAmEdAtA ]  \r\n   zerohourpath   =   /Games/Zero Hour  \r\n",
         "/Games/Zero Hour"},
        {"lower-case key, no blank", "[ GameData ]\nzerohourpath=/g\n", "/g"},
        {"empty value skipped for a later one", "[GameData]\nZeroHourPath=\nZeroHourPath = /later\n",
         "/later"},
        {"other section", "[Other]\nZeroHourPath=/no\n", std::nullopt},
        {"before any header", "ZeroHourPath=/no\n[GameData]\n", std::nullopt},
        {"a later header leaves the section", "[GameData]\n[Audio]\nZeroHourPath=/no\n", std::nullopt},
        {"back in the section", "[GameData]\n[Audio]\n[GameData]\nZeroHourPath=/yes", "/yes"},
        {"a line without equals", "[GameData]\nZeroHourPath\n", std::nullopt},
        {"first equals splits", "[GameData]\nZeroHourPath=/a=b\n", "/a=b"},
        {"a lone carriage return does not end a line", "[GameData]\rZeroHourPath=/no\n", std::nullopt},
        {"empty text", "", std::nullopt},
        {"a bracket alone is no header", "[\nZeroHourPath=/no\n", std::nullopt},
    };
    // The free function and the model's static one must agree on each row.
    for (const auto& c : cases) {
        EXPECT_EQ(folders::zeroHourPath(c.text), c.path) << c.name;
        EXPECT_EQ(qor_app::EditorModel::zeroHourPath(c.text), c.path) << c.name;
    }
}

// One row of the discovery table: what the fake home holds and which folder
// the start-up opens.
struct DiscoveryCase {
    const char* name;
    // Runs once the home exists, so it can create folders and store remembered paths.
    std::function<void(FakeHome&)> arrange;
    // A function, not a plain value, because the expected path contains the home's folder, which
    // is known only when the row runs.
    std::function<std::optional<std::string>(FakeHome&)> expected;
};

TEST(GameFolders, TheInitialGameFolderIsTheFirstSourceThatGivesOne) {
    // The rows fix the order: remembered folder, settings folder, fallback. The remembered and
    // fallback folders only have to exist, while the settings folder must also hold an archive.
    const DiscoveryCase cases[] = {
        {"nothing at all", [](FakeHome&) {}, [](FakeHome&) { return std::nullopt; }},
        {"remembered folder, even without archives",
         [](FakeHome& h) {
             // Both sources are usable here, so the result shows that the remembered one wins.
             remember(qor_app::kLastGameDirKey, h.folder("Remembered"));
             writeSettings(h, "[GameData]\nZeroHourPath=" + h.folder("FromSettings", {"INIZH.big"}) + "\n");
         },
         [](FakeHome& h) { return (h.dir / "Remembered").string(); }},
        {"a remembered folder that was removed is skipped",
         [](FakeHome& h) {
             // Joined by hand, because folder() would create it.
             remember(qor_app::kLastGameDirKey, (h.dir / "Gone").string());
             writeSettings(h, "[GameData]\nZeroHourPath=" + h.folder("FromSettings", {"INIZH.big"}) + "\n");
         },
         [](FakeHome& h) { return (h.dir / "FromSettings").string(); }},
        {"settings folder with upper-case archive names",
         [](FakeHome& h) {
             writeSettings(h, "[GameData]\nZeroHourPath=" + h.folder("Zh", {"W3DZH.BIG"}) + "\n");
         },
         [](FakeHome& h) { return (h.dir / "Zh").string(); }},
        {"settings folder without archives falls through to the fallback",
         [](FakeHome& h) {
             // The folder exists and is not empty; only the lack of an archive rules it out.
             writeSettings(h, "[GameData]\nZeroHourPath=" + h.folder("Empty", {"readme.txt"}) + "\n");
             h.folder("Varnix/GeneralsZH");
         },
         [](FakeHome& h) { return (h.dir / "Varnix/GeneralsZH").string(); }},
        {"settings folder that does not exist",
         [](FakeHome& h) {
             writeSettings(h, "[GameData]\nZeroHourPath=" + (h.dir / "Nowhere").string() + "\n");
         },
         [](FakeHome&) { return std::nullopt; }},
        {"fallback folder needs no archives", [](FakeHome& h) { h.folder("Varnix/GeneralsZH"); },
         [](FakeHome& h) { return (h.dir / "Varnix/GeneralsZH").string(); }},
        {"a settings file that is a folder is unreadable",
         [](FakeHome& h) { h.folder(".config/QOR/Settings.ini"); }, [](FakeHome&) { return std::nullopt; }},
    };
    for (const auto& c : cases) {
        FakeHome home;
        c.arrange(home);
        EXPECT_EQ(qor_app::EditorModel::initialGameDir(), c.expected(home)) << c.name;
    }
}

TEST(GameFolders, TheBaseGameIsTheChosenFolderOrTheFirstCandidateWithArchives) {
    // The game folder asked about is Games/ZH in each row. Its own INIZH.big does not make it a
    // base game, hence nullopt in the first row.
    const DiscoveryCase cases[] = {
        {"none", [](FakeHome& h) { h.folder("Games/ZH", {"INIZH.big"}); },
         [](FakeHome&) { return std::nullopt; }},
        {"inside the Zero Hour folder first",
         [](FakeHome& h) {
             h.folder("Games/ZH/ZH_Generals", {"INI.big"});
             h.folder("Games/Generals", {"INI.big"});
         },
         [](FakeHome& h) { return (h.dir / "Games/ZH/ZH_Generals").string(); }},
        {"a sibling Generals folder",
         [](FakeHome& h) {
             h.folder("Games/Generals", {"W3D.big"});
             h.folder("Games/Command and Conquer Generals", {"W3D.big"});
         },
         [](FakeHome& h) { return (h.dir / "Games/Generals").string(); }},
        {"the long sibling name, candidates without archives skipped",
         [](FakeHome& h) {
             h.folder("Games/Generals", {"notes.txt"});
             h.folder("Games/Command and Conquer Generals", {"W3D.big"});
         },
         [](FakeHome& h) { return (h.dir / "Games/Command and Conquer Generals").string(); }},
        {"the user's choice wins even without archives",
         [](FakeHome& h) {
             h.folder("Games/Generals", {"W3D.big"});
             // The chosen folder is empty, yet it beats a sibling that has an archive.
             remember(qor_app::kBaseGameDirKey, h.folder("Chosen"));
         },
         [](FakeHome& h) { return (h.dir / "Chosen").string(); }},
        {"a chosen folder that is gone is ignored",
         [](FakeHome& h) {
             h.folder("Games/Generals", {"W3D.big"});
             remember(qor_app::kBaseGameDirKey, (h.dir / "Gone").string());
         },
         [](FakeHome& h) { return (h.dir / "Games/Generals").string(); }},
    };
    for (const auto& c : cases) {
        FakeHome home;
        c.arrange(home);
        EXPECT_EQ(qor_app::EditorModel::baseGameDir((home.dir / "Games/ZH").string()), c.expected(home))
            << c.name;
    }
}

TEST(GameFolders, TheUserMapsFolderFollowsTheArchivesOfTheGameFolder) {
    struct Case {
        const char* name;
        // The rows are initialised in place as aggregates, which keeps the arrays behind these
        // lists alive as long as the table. Giving Case a constructor would break that.
        std::initializer_list<const char*> entries;
        const char* variant;
    };
    // The variant is "Generals" only when base archives stand without a Zero Hour one; W3D.big
    // beside INIZH.big still means Zero Hour, and so does a folder with no archives.
    const Case cases[] = {
        {"Zero Hour", {"INIZH.big", "W3D.big"}, "GeneralsZH"},
        {"base game", {"INI.big", "W3D.big"}, "Generals"},
        {"no archives", {"readme.txt"}, "GeneralsZH"},
        {"upper case", {"MAPSZH.BIG"}, "GeneralsZH"},
    };
    for (const auto& c : cases) {
        FakeHome home;
        std::string game = home.folder("Game", c.entries);
        EXPECT_EQ(qor_app::EditorModel::userMapsFolder(game),
                  home.dir / ".local/share/Varnix" / c.variant / "Maps")
            << c.name;
        EXPECT_FALSE(std::filesystem::exists(home.dir / ".local/share/Varnix")) << "not created here";
    }
    FakeHome home;
    EXPECT_EQ(qor_app::EditorModel::userMapsFolder((home.dir / "Missing").string()),
              home.dir / ".local/share/Varnix/GeneralsZH/Maps")
        << "an unreadable folder holds nothing";
}

TEST(GameFolders, ARunIsAutomatedByALongSwitchOrTheAgentAskedForExactly) {
    // Also unsets QOR_EDITOR_AGENT and restores it at the end, so the outer environment cannot
    // sway the first checks and the values set below do not leak.
    FakeHome home;
    EXPECT_FALSE(folders::isAutomated({"qor-editor"}));
    EXPECT_FALSE(folders::isAutomated({"qor-editor", "-x", "map.map"}));
    EXPECT_TRUE(folders::isAutomated({"qor-editor", "map.map", "--ui-check"}));
    // The first entry is the program's own name and is skipped, even when it starts with two
    // dashes.
    EXPECT_FALSE(folders::isAutomated({"--program-path-is-not-an-argument"}));
    ::setenv("QOR_EDITOR_AGENT", "1", 1);
    EXPECT_TRUE(folders::isAutomated({"qor-editor"}));
    ::setenv("QOR_EDITOR_AGENT", "on", 1);
    EXPECT_FALSE(folders::isAutomated({"qor-editor"}));
    ::setenv("QOR_EDITOR_AGENT", "47801", 1);
    EXPECT_FALSE(folders::isAutomated({"qor-editor"}));
}

}  // namespace
