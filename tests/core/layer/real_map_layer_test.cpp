/*
 * Loads real map folders into a MapLayer and checks two things: that unedited files come back byte
 * for byte, and that two campaign maps read without error notes against the real game. The first
 * test needs no game data and goes over each folder that has a map.ini or map.str. The second
 * builds a RealGame, whose catalogue and objects the layer uses through the pointers from access.
 * Missing data leads to a skip, not a failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/ini_text.h"
#include "core/gamedata/object_info.h"
#include "core/layer/map_layer.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

namespace fs = std::filesystem;

// File names and keys are compared in lower case, so a file stored as Map.INI is still found. Only
// A to Z change.
std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return text;
}

// Keeps a missing file apart from an empty one: the first gives no value, the second an empty
// string. Binary mode matters because text mode may translate CR LF, and the byte comparison would
// then test the wrong content.
std::optional<std::string> readFile(const fs::path& path) {
    if (!fs::is_regular_file(path)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The real game's INI tree and string table, read from the test data folder.
struct RealGame {
    std::map<std::string, fs::path> files;  // normalized key -> path
    std::vector<ObjectInfo> objects;
    GameCatalog catalog;

    // Maps keys to paths first, then lets the catalogue and the object parser fetch the texts by
    // key. False means the tree is missing or gave no objects or no buttons, which the caller
    // turns into a skip.
    bool read(const fs::path& root) {
        fs::path ini = root / "ini" / "zh104" / "INI";
        if (!fs::is_directory(ini)) {
            return false;
        }
        for (const auto& entry : fs::recursive_directory_iterator(ini)) {
            if (entry.is_regular_file()) {
                files["data/ini/" + lower(fs::relative(entry.path(), ini).generic_string())] = entry.path();
            }
        }
        // Entered without a check that the file exists; if it does not, the reader below reports
        // it as not found.
        files["data/english/generals.csf"] = root / "csf" / "generals-english.csf";
        std::vector<std::string> warnings;
        // The catalogue asks for files by key. The callback returns true with the text in out, or
        // false when the key is unknown or the file cannot be found.
        catalog.read(
            [this](std::string_view key, std::string& out) {
                // The map is keyed by std::string with the default ordering, so the view has to be
                // turned into a string for the lookup.
                auto it = files.find(std::string(key));
                if (it == files.end()) {
                    return false;
                }
                std::optional<std::string> text = readFile(it->second);
                if (!text) {
                    return false;
                }
                out = std::move(*text);
                return true;
            },
            warnings);
        for (const auto& [key, path] : files) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (key.rfind("data/ini/object/", 0) == 0) {
                std::optional<std::string> text = readFile(path);
                ObjectParseResult parsed = parseObjects(*text, key);
                for (ObjectInfo& info : parsed.objects) {
                    objects.push_back(std::move(info));
                }
            }
        }
        // Needs the complete list, as an object may inherit from one in another file.
        resolveInheritance(objects);
        return !objects.empty() && !catalog.buttons.empty();
    }

    // The layer gets pointers into this object and a lambda that holds this, so the RealGame must
    // stay in place for as long as the layer is used. No game files are handed over here, just the
    // catalogue and the objects.
    MapLayer::Game access() const {
        MapLayer::Game game;
        game.catalog = &catalog;
        game.gameObjects = &objects;
        game.findObject = [this](std::string_view name) -> const ObjectInfo* {
            // The first object whose name matches in any letter case wins.
            for (const ObjectInfo& info : objects) {
                if (ini::equalsNoCase(info.name, name)) {
                    return &info;
                }
            }
            return nullptr;
        };
        return game;
    }
};

// One map's folder with its two texts, each without a value when the folder has no such file.
struct MapFolder {
    fs::path folder;
    std::optional<std::string> ini;
    std::optional<std::string> str;
};

// Looks at the folders below "maps" at any depth, but not at "maps" itself. Folders with neither
// file are left out.
std::vector<MapFolder> realMapFolders(const fs::path& root) {
    std::vector<MapFolder> out;
    for (const auto& entry : fs::recursive_directory_iterator(root / "maps")) {
        if (!entry.is_directory()) {
            continue;
        }
        MapFolder folder{entry.path(), std::nullopt, std::nullopt};
        for (const auto& file : fs::directory_iterator(entry.path())) {
            std::string name = lower(file.path().filename().string());
            if (name == "map.ini") {
                folder.ini = readFile(file.path());
            } else if (name == "map.str") {
                folder.str = readFile(file.path());
            }
        }
        if (folder.ini || folder.str) {
            out.push_back(std::move(folder));
        }
    }
    return out;
}

TEST(RealMapLayer, RealMapFilesComeBackByteForByte) {
    fs::path root = qor_test::realDataDir();
    if (root.empty()) {
        GTEST_SKIP() << "no real game data folder";
    }
    std::vector<MapFolder> folders = realMapFolders(root);
    // A data folder that exists but yields no map files is a failure, since the loop below would
    // otherwise pass without checking anything.
    ASSERT_FALSE(folders.empty());
    for (const MapFolder& folder : folders) {
        MapLayer layer;
        layer.load(folder.ini, folder.str);
        // The comparison is between optionals, so a missing file must stay missing and an empty
        // one must come back empty.
        EXPECT_EQ(layer.iniText(), folder.ini) << folder.folder;
        EXPECT_EQ(layer.stringsText(), folder.str) << folder.folder;
        for (const MapStrings::Part& part : layer.files.strings.parts) {
            if (!part.label.empty()) {
                // Only the presence is checked, not the text: if a file repeats a label, find
                // returns the first entry and not necessarily this part.
                ASSERT_NE(layer.files.strings.find(part.label), nullptr) << part.label;
            }
        }
    }
}

TEST(RealMapLayer, OfficialCampaignMapsReadCleanAgainstTheRealGame) {
    fs::path root = qor_test::realDataDir();
    if (root.empty()) {
        GTEST_SKIP() << "no real game data folder";
    }
    RealGame game;
    if (!game.read(root)) {
        GTEST_SKIP() << "the real INI tree is not in the test data folder";
    }
    // Counts the maps really loaded, so that a run which found neither map ends as skipped and not
    // as passed.
    int checked = 0;
    for (const char* name : {"MD_USA01", "MD_GLA03"}) {
        std::vector<MapFolder> folders = realMapFolders(root);
        // Points into the folders vector of this loop turn, which is why it is not kept beyond it.
        const MapFolder* found = nullptr;
        for (const MapFolder& folder : folders) {
            if (folder.folder.filename() == name) {
                found = &folder;
            }
        }
        if (found == nullptr || !found->ini) {
            continue;
        }
        ++checked;
        MapLayer layer;
        layer.setGame(game.access());
        layer.load(found->ini, found->str);
        EXPECT_FALSE(layer.objects.empty()) << name;
        for (const LayerNote& note : layer.notes) {
            // Warnings are allowed on these maps; an error note fails the test and prints its
            // text.
            EXPECT_NE(note.level, NoteLevel::error) << name << ": " << note.text;
        }
        EXPECT_EQ(layer.iniText(), found->ini) << name;
    }
    if (checked == 0) {
        GTEST_SKIP() << "no official campaign map with a map.ini in the test data folder";
    }
}

}  // namespace
}  // namespace qor_editor
