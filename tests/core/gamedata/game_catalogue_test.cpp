/*
 * Feeds GameCatalog::read small INI texts and a string table, mostly from an in-memory map and in
 * one test through a mounted GameFiles, then checks the buttons, command sets, weapons, name lists
 * and strings it gathers. Data goes from a key such as data/ini/weapon.ini through the reader
 * callback into the catalogue. Buttons and command sets carry a Source with file and line, which
 * readBlockLines can later use to fetch the definition's text again.
 */
#include "core/gamedata/game_catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/gamedata/game_files.h"
#include "fixtures/csf_builder.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/temp_dir.h"

namespace {

using namespace qor_editor;

// Folds ASCII capitals only and leaves slashes as they are, so a path with backslashes would not
// become a usable key here.
std::string lowerKey(std::string path) {
    for (char& c : path) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return path;
}

// The sample game's INI files by normalized key.
std::map<std::string, std::string> sampleFiles() {
    std::map<std::string, std::string> files;
    for (const auto& [path, text] : qor_test::sampleGameIni()) {
        files[lowerKey(path)] = text;
    }
    return files;
}

// The returned reader refers to the map instead of copying it, so the map must outlive the reader;
// here it is a local of the calling test. An unknown key leaves out untouched.
GameCatalog::FileReader readerOf(const std::map<std::string, std::string>& files) {
    return [&files](std::string_view key, std::string& out) {
        auto found = files.find(std::string(key));
        if (found == files.end()) {
            return false;
        }
        out = found->second;
        return true;
    };
}

TEST(GameCatalog, ReadsTheSampleGame) {
    auto files = sampleFiles();
    files["data/english/generals.csf"] =
        qor_test::buildCsf({qor_test::csfLabel("CONTROLBAR:Build", u"Build")});
    GameCatalog catalog;
    std::vector<std::string> warnings;
    EXPECT_TRUE(catalog.read(readerOf(files), warnings));
    EXPECT_TRUE(warnings.empty());

    ASSERT_EQ(catalog.buttons.size(), 2u);
    const ButtonInfo& fire = catalog.buttons.at("Command_SampleFire");
    EXPECT_EQ(fire.textLabel, "");  // the main file's definition replaced the default's whole
    EXPECT_EQ(fire.command, "FIRE_WEAPON");
    EXPECT_EQ(fire.source, (Source{"data/ini/commandbutton.ini", 1}));
    const ButtonInfo& build = catalog.buttons.at("Command_ConstructSampleTank");
    EXPECT_EQ(build.object, "SampleTank");
    EXPECT_EQ(build.upgrade, "");
    EXPECT_EQ(build.buttonImage, "SASample");
    EXPECT_EQ(build.descriptLabel, "CONTROLBAR:Tip");

    const CommandSetInfo& set = catalog.commandSets.at("SampleTankCommandSet");
    // Slot numbers in the INI start at 1 and the array at 0, so "14 = Command_ConstructSampleTank"
    // lands in slots[13].
    EXPECT_EQ(set.slots[0], "Command_SampleFire");
    EXPECT_EQ(set.slots[13], "Command_ConstructSampleTank");
    EXPECT_EQ(set.slots[1], "");
    EXPECT_EQ(set.source.file, "data/ini/commandset.ini");

    EXPECT_EQ(catalog.weapons.at("SampleGun").primaryDamage, 60.0f);
    EXPECT_EQ(catalog.weapons.at("SampleGun").secondaryDamage, 10.0f);
    // nullopt keeps a weapon without a usable damage value apart from one whose damage is really
    // 0.
    EXPECT_EQ(catalog.weapons.at("SampleMissile").secondaryDamage, std::nullopt);
    // Names stay in the order they were defined; sorting would put NoArmor first.
    EXPECT_EQ(catalog.armors, (std::vector<std::string>{"TankArmor", "NoArmor"}));
    EXPECT_EQ(catalog.upgrades, (std::vector<std::string>{"Upgrade_SampleArmor"}));
    EXPECT_EQ(catalog.specialPowers, (std::vector<std::string>{"SuperweaponSample"}));
    // The label was stored as CONTROLBAR:Build, so these two lookups show that case is ignored
    // both ways.
    ASSERT_NE(catalog.strings.find("controlbar:build"), nullptr);
    EXPECT_EQ(*catalog.strings.find("CONTROLBAR:BUILD"), "Build");
}

TEST(GameCatalog, MissingFilesAndStrings) {
    std::map<std::string, std::string> files = {
        {"data/ini/default/armor.ini", "Armor A\nEnd\n"},
        {"data/ini/armor.ini", "Armor A\nEnd\nArmor B\nEnd\n"},
        {"data/ini/weapon.ini", ""},
    };
    GameCatalog catalog;
    // Left over from before the read; it must be gone afterwards, which shows that read starts
    // from an empty list.
    catalog.armors.push_back("stale");
    std::vector<std::string> warnings;
    EXPECT_FALSE(catalog.read(readerOf(files), warnings));
    // The button files and the string table are absent too, yet only the command set file earns a
    // warning. The empty weapon.ini counts as readable.
    EXPECT_EQ(warnings, (std::vector<std::string>{"data/ini/commandset.ini: cannot read"}));
    // The default file is read before the main one and repeated names are kept: A from the
    // default, then A and B. Buttons differ, since there a later definition replaces the earlier
    // one.
    EXPECT_EQ(catalog.armors, (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_TRUE(catalog.buttons.empty());
    EXPECT_TRUE(catalog.weapons.empty());
}

struct LineCase {
    const char* name;
    std::string text;
    const char* expect;
};

TEST(GameCatalog, BlockRules) {
    std::map<std::string, std::string> files = {
        {"data/ini/commandbutton.ini",
         "commandbutton Lower\n  Command = X\nEnd\n"
         "CommandButton B\n  Object = None\n  Upgrade = none\n  SpecialPower = SP Extra\n"
         "  TextLabel = L ; c\nEnd\n"},
        {"data/ini/commandset.ini",
         "CommandSet S\n  1 = A\n  01 = B\n  0 = Z\n  19 = Z\n  1a = Z\n  +2 = Z\n  -3 = Z\n"
         "  18 = None\n  3 = C D\nEnd\n"},
        {"data/ini/weapon.ini",
         "Weapon W\n  PrimaryDamage = 50.0\n  SecondaryDamage = lots\nEnd\n"
         "Weapon N\n  PrimaryDamage = 1e39\n  SecondaryDamage = 2,5\nEnd\n"
         "Object O\n  Draw = W3DModelDraw D\n    PrimaryDamage = 9\n  End\nEnd\n"},
    };
    GameCatalog catalog;
    std::vector<std::string> warnings;
    catalog.read(readerOf(files), warnings);
    // Block keywords are case-sensitive, so "commandbutton" opens no button.
    EXPECT_EQ(catalog.buttons.count("Lower"), 0u);
    const ButtonInfo& b = catalog.buttons.at("B");
    // An object called None is kept as written, while the upgrade "none" is turned into an empty
    // name.
    EXPECT_EQ(b.object, "None");
    EXPECT_EQ(b.upgrade, "");
    // A name ends at the first blank, so "SP Extra" gives SP; for the label, the text from the
    // semicolon on is dropped as well.
    EXPECT_EQ(b.specialPower, "SP");
    EXPECT_EQ(b.textLabel, "L");
    const CommandSetInfo& s = catalog.commandSets.at("S");
    // "01" reads as 1 and comes after "1 = A", so the later line wins.
    EXPECT_EQ(s.slots[0], "B");
    // "+2" would have filled this slot if signs were accepted; keys must be plain digits from 1 to
    // 18.
    EXPECT_EQ(s.slots[1], "");
    EXPECT_EQ(s.slots[2], "C");
    EXPECT_EQ(s.slots[17], "None");
    // Indexes 3 to 16 stay empty, so the rejected keys 0, 19, 1a and -3 did not spill into a
    // neighbouring slot.
    for (std::size_t i = 3; i < 17; ++i) {
        EXPECT_EQ(s.slots[i], "") << i;
    }
    EXPECT_EQ(catalog.weapons.at("W").primaryDamage, 50.0f);
    EXPECT_EQ(catalog.weapons.at("W").secondaryDamage, std::nullopt);
    EXPECT_EQ(catalog.weapons.at("N").primaryDamage, std::nullopt);  // beyond float
    // "2,5" is refused as a whole instead of being read as 2.
    EXPECT_EQ(catalog.weapons.at("N").secondaryDamage, std::nullopt);
    // Only W and N count; the damage line inside the Object's Draw block creates no weapon.
    EXPECT_EQ(catalog.weapons.size(), 2u);
}

TEST(GameCatalog, NestedWeaponDamageIsIgnored) {
    WeaponInfo weapon;
    // "Weapon" opens no nested blocks, so depth 2 lines only come from callers
    // such as the map's own blocks; the reader still ignores them.
    ini::LineView nested{3, ini::kFieldLine, 2, "    PrimaryDamage = 9", "PrimaryDamage", "9",
                         ini::LineEnd::Lf, false};
    readWeaponLine(weapon, nested);
    EXPECT_EQ(weapon.primaryDamage, std::nullopt);
}

TEST(GameCatalog, ReadBlockLines) {
    const std::string text =
        "; head\nCommandSet A\n  1 = X\nEnd\nCommandSet B\n  1 = Y\nCommandSet C\nEnd\n";
    EXPECT_EQ(readBlockLines(text, 2),
              (std::vector<std::string>{"CommandSet A", "  1 = X", "End"}));
    EXPECT_EQ(readBlockLines(text, 5), (std::vector<std::string>{"CommandSet B", "  1 = Y"}));
    EXPECT_TRUE(readBlockLines(text, 3).empty());
    EXPECT_TRUE(readBlockLines(text, 99).empty());
    // Carriage returns are stripped, and an End without a final newline still closes the block.
    EXPECT_EQ(readBlockLines("Weapon W\r\n  A = 1\r\nEnd", 1),
              (std::vector<std::string>{"Weapon W", "  A = 1", "End"}));
}

TEST(GameCatalog, ReadsThroughGameFiles) {
    qor_test::TempDir dir;
    qor_test::GameFolderBuilder folder(dir / "Game");
    qor_test::writeSampleGameIni(folder.root());
    folder.archive("INIZH.big",
                   {{"Data\\English\\generals.csf",
                     qor_test::buildCsf({qor_test::csfLabel("OBJECT:SampleTank", u"Tank")})}});
    GameFiles files;
    std::vector<std::string> warnings;
    std::string error;
    ASSERT_TRUE(files.mount({folder.root()}, warnings, error)) << error;
    GameCatalog catalog;
    // The same warnings list went through mount, so the check below covers both steps.
    EXPECT_TRUE(catalog.read(files, warnings));
    EXPECT_TRUE(warnings.empty()) << testing::PrintToString(warnings);
    EXPECT_EQ(catalog.buttons.size(), 2u);
    EXPECT_EQ(catalog.commandSets.size(), 1u);
    EXPECT_EQ(catalog.weapons.size(), 2u);
    ASSERT_NE(catalog.strings.find("object:sampletank"), nullptr);

    const CommandSetInfo& set = catalog.commandSets.at("SampleTankCommandSet");
    EXPECT_EQ(readBlockLines(files, set.source),
              (std::vector<std::string>{"CommandSet SampleTankCommandSet",
                                        "  1 = Command_SampleFire",
                                        "  14 = Command_ConstructSampleTank", "End"}));
    EXPECT_TRUE(readBlockLines(files, Source{}).empty());
    EXPECT_TRUE(readBlockLines(files, Source{"data/ini/missing.ini", 1}).empty());
}

}  // namespace
