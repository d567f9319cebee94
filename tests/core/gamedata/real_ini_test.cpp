// The game's own 1.04 INI tree through every reader, in LF and CRLF form.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/game_tables.h"
#include "core/gamedata/ini_document.h"
#include "core/gamedata/ini_text.h"
#include "core/gamedata/model_cameo_reader.h"
#include "core/gamedata/object_info.h"
#include "fixtures/temp_dir.h"

namespace {

using namespace qor_editor;
namespace fs = std::filesystem;

// Changes only A to Z, so the result does not depend on the locale and other bytes pass through
// unchanged.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Adds a carriage return only where a line feed lacks one, so text that already has CRLF ends is
// not doubled: "a\nb\r\n" becomes "a\r\nb\r\n". The extra sixteenth in reserve is a guess at the
// added bytes, not a limit.
std::string toCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

std::string toLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a carriage return directly before a line feed is dropped; one standing elsewhere is
        // content and stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += text[i];
    }
    return out;
}

// Loads the whole INI tree into memory before each test, keyed by the path the game would use.
// Tests take the text from this map and convert its line ends themselves, so the form the files
// have on disk does not matter.
class RealIni : public testing::Test {
protected:
    void SetUp() override {
        fs::path data = qor_test::realDataDir();
        // A skip in SetUp also keeps the test body from running, so the tests need not check for
        // the data again.
        if (data.empty() || !fs::is_directory(data / "ini" / "zh104")) {
            GTEST_SKIP() << "real game data is absent (../shared/realdata/ini/zh104)";
        }
        root_ = data / "ini" / "zh104";
        // The string table may be absent without skipping anything; the reader and the catalogue
        // test each check for it.
        csf_ = data / "csf" / "generals-english.csf";
        std::vector<fs::path> paths;
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            if (entry.is_regular_file()) {
                paths.push_back(entry.path());
            }
        }
        // Directory iteration has no fixed order. Sorting makes runs repeatable, also when two
        // paths differ only in case and the later one overwrites the earlier under their shared
        // key.
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            // Keys as the game file index gives them: "data/" + the lower-cased path.
            files_["data/" + lower(fs::relative(path, root_).generic_string())] =
                qor_test::readFile(path);
        }
        ASSERT_GT(files_.size(), 100u);
    }

    // Stands in for the game's file lookup: it fills out and returns true, or returns false and
    // leaves out alone when the key is unknown. The function holds a pointer to the fixture and
    // must not be used after the test ends.
    GameCatalog::FileReader reader(bool crlf) const {
        return [this, crlf](std::string_view key, std::string& out) {
            if (key == "data/english/generals.csf") {
                if (!fs::is_regular_file(csf_)) {
                    return false;
                }
                // The string table is binary, so it is handed over as it is in both modes;
                // converting line ends would change its bytes.
                out = qor_test::readFile(csf_);
                return true;
            }
            auto found = files_.find(std::string(key));
            if (found == files_.end()) {
                return false;
            }
            out = crlf ? toCrLf(found->second) : toLf(found->second);
            return true;
        };
    }

    // Returns a reference, so an unknown key needs a string that lives on: the static empty one.
    // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    const std::string& file(const std::string& key) const {
        static const std::string none;
        auto found = files_.find(key);
        EXPECT_NE(found, files_.end()) << key;
        return found == files_.end() ? none : found->second;
    }

    fs::path root_;
    fs::path csf_;
    std::map<std::string, std::string> files_;
};

TEST_F(RealIni, EveryFileRoundTripsThroughTheLineModel) {
    for (const auto& [key, text] : files_) {
        // Both forms must render back byte for byte, so the document has to keep each line's own
        // end and whether the last line has one.
        for (const std::string& variant : {toLf(text), toCrLf(text)}) {
            ini::Document doc = ini::Document::parse(variant);
            ASSERT_EQ(doc.render(), variant) << key;
        }
        ini::Document lf = ini::Document::parse(toLf(text));
        ini::Document crlf = ini::Document::parse(toCrLf(text));
        // The line end must not affect how a line is understood. A carriage return taken as part
        // of the text would show up here as a different kind or depth. The count is asserted first
        // because the loop indexes both documents.
        ASSERT_EQ(lf.lines.size(), crlf.lines.size()) << key;
        for (std::size_t i = 0; i < lf.lines.size(); ++i) {
            ASSERT_EQ(lf.lines[i].kind, crlf.lines[i].kind) << key << " line " << i + 1;
            ASSERT_EQ(lf.lines[i].depth, crlf.lines[i].depth) << key << " line " << i + 1;
        }
    }
}

TEST_F(RealIni, EditsInPlaceKeepEveryOtherLine) {
    const std::string key = "data/ini/object/americavehicle.ini";
    for (const std::string& original : {toLf(file(key)), toCrLf(file(key))}) {
        ini::Document doc = ini::Document::parse(original);
        std::vector<std::size_t> blocks;
        // The positions are collected before any edit, since setField may insert a line and shift
        // what follows.
        doc.forEachBlock([&](std::size_t i) { blocks.push_back(i); });
        ASSERT_GT(blocks.size(), 10u);
        // Last block first: a line added to a block moves the blocks after it.
        for (auto i = blocks.rbegin(); i != blocks.rend(); ++i) {
            // A block with a BuildCost gets its value replaced, and one without gets a new line.
            // The number must be one that no block already has, because a line that stays equal
            // would be missing from the count at the end.
            doc.setField(*i, "BuildCost", "4321");
        }
        // Every block still reads, each with the new cost, and the lines that
        // were not edited are unchanged, line ends included.
        ObjectParseResult edited = parseObjects(doc.render(), key);
        EXPECT_TRUE(edited.errors.empty()) << testing::PrintToString(edited.errors);
        ObjectParseResult before = parseObjects(original, key);
        ASSERT_EQ(edited.objects.size(), before.objects.size());
        for (const ObjectInfo& object : edited.objects) {
            EXPECT_EQ(object.buildCost, 4321) << object.name;
        }
        ini::Document fresh = ini::Document::parse(original);
        std::size_t changed = 0;
        std::size_t added = 0;
        std::size_t j = 0;
        // Walks both documents side by side. j moves on every turn, but i only when the original
        // line is accounted for, so an inserted line is stepped over: if the line at j = 10 is
        // new, i waits and is compared with j = 11 on the next turn.
        for (std::size_t i = 0; i < fresh.lines.size(); ++j) {
            ASSERT_LT(j, doc.lines.size());
            const ini::Document::Line& was = fresh.lines[i];
            const ini::Document::Line& now = doc.lines[j];
            if (now.text == was.text) {
                EXPECT_EQ(now.lineEnd, was.lineEnd) << "line " << i + 1;
                ++i;
            } else if (fresh.key(i) == "BuildCost") {
                // Everything before the equals sign must be kept, so the edit leaves the
                // indentation and the spacing of the key alone.
                EXPECT_EQ(now.text.substr(0, now.text.find('=')),
                          was.text.substr(0, was.text.find('=')));
                EXPECT_EQ(doc.value(j), "4321");
                EXPECT_EQ(now.lineEnd, was.lineEnd);
                ++changed;
                ++i;
            } else {
                // A line that neither matches nor replaces an old cost can only be an inserted
                // one, and nothing but the new BuildCost may be inserted.
                EXPECT_EQ(ini::trim(now.text), "BuildCost = 4321") << "line " << i + 1;
                ++added;
            }
        }
        // Lines left over after the original ran out were added too. The total must be one per
        // block, which shows that no block was missed or edited twice.
        added += doc.lines.size() - j;
        EXPECT_EQ(changed + added, blocks.size());
    }
}

TEST_F(RealIni, ObjectsReadWithoutAnError) {
    std::vector<ObjectInfo> objects;
    std::size_t fileCount = 0;
    for (const auto& [key, text] : files_) {
        // Takes the default object file and the .ini files below the object folder. rfind with
        // position 0 tests the start of the key, and the size check keeps the subtraction for the
        // ending from wrapping around. The keys are already lower case, so one spelling is enough.
        bool objectFile = key == "data/ini/default/object.ini" ||
                          (key.rfind("data/ini/object/", 0) == 0 && key.size() > 4 &&
                           key.compare(key.size() - 4, 4, ".ini") == 0);
        if (!objectFile) {
            continue;
        }
        ++fileCount;
        ObjectParseResult lf = parseObjects(toLf(text), key);
        ObjectParseResult crlf = parseObjects(toCrLf(text), key);
        EXPECT_TRUE(lf.errors.empty()) << testing::PrintToString(lf.errors);
        EXPECT_TRUE(crlf.errors.empty()) << testing::PrintToString(crlf.errors);
        // Both forms must give equal objects, so only one of the two lists is collected.
        ASSERT_EQ(lf.objects, crlf.objects) << key;
        objects.insert(objects.end(), lf.objects.begin(), lf.objects.end());
    }
    EXPECT_GT(fileCount, 40u);
    EXPECT_GT(objects.size(), 1500u);
    // Runs after the objects of all files are in one list, so a base is found whichever file holds
    // it.
    resolveInheritance(objects);

    // The pointers refer to elements of objects, so the vector must not grow or be reordered from
    // here on. For a repeated name, emplace keeps the first object.
    std::map<std::string, const ObjectInfo*> byName;
    for (const ObjectInfo& object : objects) {
        byName.emplace(object.name, &object);
    }
    // at() throws when the name is absent, and the test framework reports that as a failure.
    const ObjectInfo* crusader = byName.at("AmericaTankCrusader");
    EXPECT_EQ(crusader->side, "America");
    EXPECT_FALSE(crusader->model.empty());
    EXPECT_TRUE(crusader->buildCost.has_value());
    EXPECT_TRUE(crusader->maxHealth.has_value());
    ASSERT_TRUE(crusader->weapons.has_value());
    EXPECT_FALSE((*crusader->weapons)[0].empty());
    EXPECT_FALSE(crusader->commandSet.empty());
    std::size_t reskins = 0;
    for (const ObjectInfo& object : objects) {
        if (object.kind == "ObjectReskin") {
            ++reskins;
            EXPECT_FALSE(object.base.empty()) << object.name;
        }
    }
    EXPECT_GT(reskins, 100u);
}

TEST_F(RealIni, CatalogueReadsWithoutAWarning) {
    for (bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CRLF" : "LF");
        GameCatalog catalog;
        std::vector<std::string> warnings;
        // The return value tells whether the string table was read. Warnings must be empty either
        // way, so an absent table may show only in this result.
        bool strings = catalog.read(reader(crlf), warnings);
        EXPECT_TRUE(warnings.empty()) << testing::PrintToString(warnings);
        if (fs::is_regular_file(csf_)) {
            EXPECT_TRUE(strings);
        }
        EXPECT_GT(catalog.buttons.size(), 500u);
        EXPECT_GT(catalog.commandSets.size(), 300u);
        EXPECT_GT(catalog.weapons.size(), 300u);
        EXPECT_GT(catalog.armors.size(), 20u);
        EXPECT_GT(catalog.specialPowers.size(), 20u);
        EXPECT_GT(catalog.upgrades.size(), 20u);
        std::size_t slots = 0;
        for (const auto& [name, set] : catalog.commandSets) {
            // Only filled slots are counted. A reader that created the sets but lost their buttons
            // would pass the count of sets above and fail here.
            for (const std::string& slot : set.slots) {
                slots += slot.empty() ? 0 : 1;
            }
        }
        EXPECT_GT(slots, 1000u);
        std::size_t damaged = 0;
        for (const auto& [name, weapon] : catalog.weapons) {
            damaged += weapon.primaryDamage ? 1 : 0;
        }
        EXPECT_GT(damaged, 200u);
        // Reads one block back from its recorded source. The file name must be a key that the
        // reader accepts and the line must point at the header, otherwise the first line would not
        // start with CommandSet.
        const CommandSetInfo& set = catalog.commandSets.begin()->second;
        std::string setText;
        ASSERT_TRUE(reader(crlf)(set.source.file, setText));
        std::vector<std::string> lines = readBlockLines(setText, set.source.line);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front().rfind("CommandSet", 0), 0u);
        // Block lines come without their line end, also when the text has CRLF ends.
        EXPECT_EQ(lines.back().find('\r'), std::string::npos);
    }
}

TEST_F(RealIni, GameTablesRead) {
    for (bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CRLF" : "LF");
        // Returns a new string that lives only until the end of the calling statement, so the
        // parsed tables must own their text and not point into it.
        auto text = [&](const std::string& key) {
            return crlf ? toCrLf(file(key)) : toLf(file(key));
        };
        auto terrain = parseTerrainTypes(text("data/ini/terrain.ini"));
        EXPECT_GT(terrain.size(), 50u);
        // The same file read as a list instead of a map, starting from an empty TerrainType as the
        // default. Each name in the list, put in lower case, must be a key of the map, which ties
        // the two readers together.
        auto list = parseTerrainTypeList(text("data/ini/terrain.ini"), TerrainType{});
        EXPECT_GT(list.size(), 50u);
        for (const TerrainType& type : list) {
            EXPECT_FALSE(type.texture.empty()) << type.name;
            EXPECT_EQ(terrain.count(lower(type.name)), 1u) << type.name;
        }
        auto roads = parseRoadTypes(text("data/ini/roads.ini"));
        EXPECT_GT(roads.size(), 10u);
        // Roads and bridges share one list and differ by a flag; at least one entry must have it
        // set.
        EXPECT_TRUE(std::any_of(roads.begin(), roads.end(),
                                [](const RoadType& road) { return road.bridge; }));
        auto factions = parsePlayableFactions(text("data/ini/playertemplate.ini"));
        std::set<std::string> sides;
        for (const Faction& faction : factions) {
            sides.insert(faction.side);
        }
        EXPECT_GE(factions.size(), 3u);
        EXPECT_EQ(sides.count("America"), 1u);
        EXPECT_EQ(sides.count("China"), 1u);
        EXPECT_EQ(sides.count("GLA"), 1u);
        auto colors = parsePlayerColors(text("data/ini/multiplayer.ini"));
        EXPECT_GE(colors.size(), 8u);
        // Equal colours would collapse in the set, so matching sizes mean that each player colour
        // is different.
        std::set<std::uint32_t> distinct;
        for (const PlayerColor& color : colors) {
            distinct.insert(color.rgb);
        }
        EXPECT_EQ(distinct.size(), colors.size());
        // Each of the four times of day, counted from 1, must find its own water set with both
        // textures filled.
        for (int time = 1; time <= 4; ++time) {
            WaterLook look = parseWaterLook(text("data/ini/water.ini"), time);
            EXPECT_FALSE(look.waterTexture.empty()) << time;
            EXPECT_FALSE(look.standingWaterTexture.empty()) << time;
        }
    }
}

// Does not use the fixture, because the maps lie in a folder of their own and may be present
// without the INI tree, or the other way round.
TEST(RealMapIni, MapIniFilesRoundTrip) {
    fs::path data = qor_test::realDataDir();
    if (data.empty() || !fs::is_directory(data / "maps")) {
        GTEST_SKIP() << "real game data is absent (../shared/realdata/maps)";
    }
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(data / "maps")) {
        // The name is compared in lower case, so Map.ini is found on file systems that tell the
        // two spellings apart.
        if (entry.is_regular_file() && lower(entry.path().filename().string()) == "map.ini") {
            paths.push_back(entry.path());
        }
    }
    std::sort(paths.begin(), paths.end());
    // A maps folder that holds no map.ini is a failure, not a skip, as the loop below would
    // otherwise pass without checking anything.
    ASSERT_FALSE(paths.empty());
    for (const fs::path& path : paths) {
        std::string text = qor_test::readFile(path);
        for (const std::string& variant : {toLf(text), toCrLf(text)}) {
            ini::Document doc = ini::Document::parse(variant);
            EXPECT_EQ(doc.render(), variant) << path;
            EXPECT_FALSE(doc.empty()) << path;
        }
        // The game's own maps define no cameo pictures of this editor.
        EXPECT_TRUE(ModelCameoReader().imageNames(text).empty()) << path;
    }
}

}  // namespace
