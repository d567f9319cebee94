/*
 * Runs a chain of edits on one real campaign map against the real game definitions, reads the
 * results back, then undoes them and expects the map's strings to be as before. RealGame registers
 * the INI tree as loose files, builds the catalogue and object list from it, and lends all three
 * to the MapLayer through access. The test skips itself when the data folder, the INI tree or the
 * map.ini is not there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/game_files.h"
#include "core/gamedata/ini_text.h"
#include "core/gamedata/model_cameo_reader.h"
#include "core/gamedata/object_info.h"
#include "core/layer/map_layer.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

namespace fs = std::filesystem;

// Lowers A to Z by arithmetic and leaves other bytes alone, so the result does not depend on the
// locale.
std::string lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return text;
}

// The real INI tree registered as loose game files, so that definitions
// can be read back from the files the game reads.
struct RealGame {
    GameFiles files;
    GameCatalog catalog;
    std::vector<ObjectInfo> objects;

    // Returns false when the tree is missing or yields no objects or no weapons, and the test then
    // skips. The files have to be registered first, because the catalogue and the objects are both
    // read through them.
    bool read(const fs::path& root) {
        fs::path ini = root / "ini" / "zh104" / "INI";
        if (!fs::is_directory(ini)) {
            return false;
        }
        for (const auto& entry : fs::recursive_directory_iterator(ini)) {
            if (entry.is_regular_file()) {
                // generic_string gives forward slashes on every platform. The key is lowered while
                // the source name keeps its case: Object/Tank.ini gets the key
                // "data/ini/object/tank.ini" and the name "Data/INI/Object/Tank.ini".
                std::string relative = fs::relative(entry.path(), ini).generic_string();
                GameFiles::Source source;
                source.path = entry.path();
                source.name = "Data/INI/" + relative;
                files.add("data/ini/" + lower(relative), source);
            }
        }
        std::vector<std::string> warnings;
        catalog.read(files, warnings);
        for (const auto& [key, source] : files.files) {
            std::string text;
            if (isObjectIniPath(key) && files.read(key, text)) {
                for (ObjectInfo& info : parseObjects(text, key).objects) {
                    objects.push_back(std::move(info));
                }
            }
        }
        // Runs after the loop has gathered the objects of all files, since a parent may stand in a
        // file read later than its child.
        resolveInheritance(objects);
        return !objects.empty() && !catalog.weapons.empty();
    }

    // Lends pointers to the members and a lambda that holds this. The RealGame therefore has to
    // outlive the layer, must not be moved, and must not change its object list while found
    // objects are in use.
    MapLayer::Game access() const {
        MapLayer::Game game;
        game.gameFiles = &files;
        game.catalog = &catalog;
        game.gameObjects = &objects;
        game.findObject = [this](std::string_view name) -> const ObjectInfo* {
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

// Joins the error notes into one text and passes over warnings. Comparing it with an empty string
// makes a failing check print the errors themselves.
std::string errorsOf(const MapLayer& layer) {
    std::string out;
    for (const LayerNote& note : layer.notes) {
        if (note.level == NoteLevel::error) {
            out += note.text + "\n";
        }
    }
    return out;
}

// Finds a file whatever its letter case on disk. The wanted name must be given in lower case, as
// only the names from the folder are lowered.
std::optional<std::string> fileIn(const fs::path& folder, std::string_view name) {
    // Iterating over a folder that does not exist would throw, so this is answered as no file.
    if (!fs::is_directory(folder)) {
        return std::nullopt;
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && lower(entry.path().filename().string()) == name) {
            return qor_test::readFile(entry.path());
        }
    }
    return std::nullopt;
}

TEST(RealLayerEdits, EditsOfARealTankOnARealCampaignMapStayReadable) {
    fs::path root = qor_test::realDataDir();
    if (root.empty()) {
        GTEST_SKIP() << "no real game data folder";
    }
    RealGame game;
    if (!game.read(root)) {
        GTEST_SKIP() << "the real INI tree is not in the test data folder";
    }
    fs::path folder = root / "maps" / "MD_USA01";
    std::optional<std::string> ini = fileIn(folder, "map.ini");
    if (!ini) {
        GTEST_SKIP() << "MD_USA01 has no map.ini in the test data folder";
    }
    // A missing map.str is no reason to skip: the absent value is loaded as it is and compared
    // again at the end.
    std::optional<std::string> str = fileIn(folder, "map.str");

    MapLayer layer;
    layer.setGame(game.access());
    layer.load(*ini, str);
    // The map has to be free of errors before the edits, or the later checks could not tell which
    // errors the edits caused.
    ASSERT_EQ(errorsOf(layer), "");
    const std::string tank = "AmericaTankCrusader";

    // The edit calls return an error text, and an empty one means success. Each is asserted
    // because the checks below build on the whole chain.
    ASSERT_EQ(layer.setMaxHealth(tank, 650.0f), "");
    ASSERT_EQ(layer.setWeaponDamage(tank, 0, 120.0f), "");
    ASSERT_EQ(layer.setArmor(tank, "HumanArmor"), "");
    ASSERT_EQ(layer.setBuildCost(tank, 1234), "");
    ASSERT_EQ(layer.setDisplayName(tank, "Heavy Crusader"), "");
    ASSERT_EQ(layer.setCameo(tank, 30.0f, 25.0f, 1.0f, "Water"), "");
    ASSERT_EQ(layer.copy(tank, "MyCrusader"), "");
    ASSERT_EQ(layer.setScale("MyCrusader", 1.5f), "");
    EXPECT_EQ(errorsOf(layer), "");

    const LayerObject* edited = layer.find(tank);
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->kind, LayerKind::override);
    EXPECT_EQ(edited->info.maxHealth, std::optional<float>(650.0f));
    EXPECT_EQ(edited->info.buildCost, std::optional<std::int32_t>(1234));
    EXPECT_EQ(edited->info.armor, std::optional<std::string>("HumanArmor"));
    EXPECT_EQ(edited->displayText, "Heavy Crusader");
    EXPECT_EQ(edited->info.buttonImage, tank + "Button");
    // Copied out of the object because the name is still needed after the revert, when the layer
    // no longer has an entry for the tank.
    const std::string copyName = edited->weapons[0].name;
    // A damage edit does not alter the game's weapon. The tank gets a weapon of its own, named
    // from the old weapon and the tank: CrusaderTankGun_AmericaTankCrusader.
    EXPECT_EQ(edited->weapons[0], (LayerObject::Weapon{"CrusaderTankGun_" + tank, 120.0f, true}));

    // The copy is the game's weapon under the new name with the one value changed.
    std::vector<std::string> original = layer.blockLines("Weapon", "CrusaderTankGun");
    std::vector<std::string> copied = layer.blockLines("Weapon", copyName);
    ASSERT_FALSE(original.empty());
    ASSERT_EQ(copied.size(), original.size());
    EXPECT_EQ(copied[0], "Weapon " + copyName);
    // Starts at 1, as the first line carries the name and was compared above.
    for (std::size_t i = 1; i < original.size(); ++i) {
        std::string_view key;
        std::string_view value;
        // Comment and outer blanks are taken off just to recognise the key. The other lines are
        // compared whole, so their spacing and comments must match too.
        ini::splitLine(ini::trim(ini::stripComment(original[i])), key, value);
        if (ini::equalsNoCase(key, "PrimaryDamage")) {
            EXPECT_NE(copied[i].find("120.0"), std::string::npos) << copied[i];
        } else {
            EXPECT_EQ(copied[i], original[i]);
        }
    }

    // The cameo requests are read from the text that would be written to map.ini, not from the
    // layer's objects. The one setCameo call has to leave a request for both the button and the
    // portrait image.
    std::string text = *layer.iniText();
    ModelCameoReader reader;
    for (const char* suffix : {"Button", "Portrait"}) {
        std::string error;
        std::optional<qor_model::CameoRequest> request = reader.read(text, tank + suffix, error);
        ASSERT_TRUE(request.has_value()) << error;
        ASSERT_FALSE(request->models.empty());
        EXPECT_EQ(request->models[0].name, edited->info.model);
    }
    ASSERT_NE(layer.find("MyCrusader"), nullptr);
    EXPECT_EQ(layer.find("MyCrusader")->info.scale, std::optional<float>(1.5f));

    // Deleting the copy and reverting the tank leave nothing of either.
    ASSERT_EQ(layer.remove("MyCrusader"), "");
    ASSERT_EQ(layer.revert(tank), "");
    EXPECT_EQ(errorsOf(layer), "");
    EXPECT_EQ(layer.find(tank), nullptr);
    // The weapon made for the damage edit has to go together with the object block that used it.
    EXPECT_FALSE(layer.files.ini.findBlock("Weapon", copyName).has_value());
    EXPECT_FALSE(layer.files.ini.findBlock("Object", tank).has_value());
    EXPECT_FALSE(layer.findObjectBlock("MyCrusader").has_value());
    // Equal to the loaded value, including the case of no map.str at all: the display name must
    // not leave an empty file behind.
    EXPECT_EQ(layer.stringsText(), str);
}

}  // namespace
}  // namespace qor_editor
