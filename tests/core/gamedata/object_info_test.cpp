/*
 * Feeds short INI texts to the object parser and checks the fields, draw modules, weapon sets and
 * errors that come out. Most tests go through a helper that expects one object and no errors,
 * while broken input and inheritance call the parser directly. Parsing reads each object on its
 * own; values from a base appear only after resolveInheritance has run over the whole list. One
 * test drives the field reader line by line to check its overriding mode.
 */
#include "core/gamedata/object_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamedata/ini_scanner.h"
#include "core/gamedata/object_field_reader.h"
#include "fixtures/ini_builder.h"

namespace {

using qor_editor::ObjectInfo;
using qor_editor::parseObjects;

// Uses EXPECT because the ASSERT macros only work in functions returning void. With no object
// parsed it returns an empty ObjectInfo, so the caller's checks fail one by one instead of reading
// front() of an empty vector.
ObjectInfo parseOne(const std::string& text) {
    auto result = parseObjects(text, "data/ini/object/test.ini");
    EXPECT_TRUE(result.errors.empty()) << testing::PrintToString(result.errors);
    EXPECT_EQ(result.objects.size(), 1u);
    return result.objects.empty() ? ObjectInfo{} : result.objects.front();
}

TEST(ObjectInfo, ReadsTheObjectsOwnFields) {
    // The second KindOf line edits the first: SELECTABLE is taken out and CAN_ATTACK goes to the
    // end. Side keeps its whole value, while DisplayName keeps only its first word and the tint
    // ignores what follows its third part. Unknown fields pass without an error.
    ObjectInfo info = parseOne(
        "Object AmericaTank ; a comment\n"
        "  Side = America Extra\n"
        "  KindOf = SELECTABLE STRUCTURE\n"
        "  KindOf = +CAN_ATTACK -SELECTABLE\n"
        "  Buildable = Only_By_AI\n"
        "  EditorSorting = VEHICLE\n"
        "  DisplayName = OBJECT:Tank Trailing\n"
        "  CommandSet = TankCommandSet\n"
        "  ButtonImage = SATank\n"
        "  BuildCost = 1000;\n"
        "  BuildTime = 12.5%\n"
        "  Scale = 1.25\n"
        "  ColorTint = R:1 G:0.5 b:0.25 ignored\n"
        "  Unknown = 3\n"
        "End\n");
    EXPECT_EQ(info.name, "AmericaTank");
    EXPECT_EQ(info.kind, "Object");
    EXPECT_EQ(info.base, "");
    EXPECT_EQ(info.side, "America Extra");
    EXPECT_EQ(info.kindOf, "STRUCTURE CAN_ATTACK");
    EXPECT_EQ(info.buildable, "Only_By_AI");
    EXPECT_EQ(info.editorSorting, "VEHICLE");
    EXPECT_EQ(info.displayName, "OBJECT:Tank");
    EXPECT_EQ(info.commandSet, "TankCommandSet");
    EXPECT_EQ(info.buttonImage, "SATank");
    EXPECT_EQ(info.buildCost, 1000);
    EXPECT_EQ(info.buildTime, 12.5f);
    EXPECT_EQ(info.scale, 1.25f);
    ASSERT_TRUE(info.colorTint);
    EXPECT_EQ(*info.colorTint, (std::array<float, 3>{1.0f, 0.5f, 0.25f}));
    // The source line counts from 1 and names the object's header line.
    EXPECT_EQ(info.source, (qor_editor::Source{"data/ini/object/test.ini", 1}));
}

struct KindOfCase {
    const char* name;
    std::string before;
    std::string value;
    std::string after;
};

TEST(ObjectInfo, KindOfEdits) {
    // A signed word turns the line into an edit of the earlier list, and unsigned words in such a
    // line are dropped, so "+A B" gives "A". Words compare without case, but the spelling already
    // in the list stays: "+a" on "A" leaves "A". A line with no signs replaces the list as
    // written, double blanks included.
    const KindOfCase cases[] = {
        {"add and remove", "SELECTABLE STRUCTURE", "+CAN_ATTACK -SELECTABLE",
         "STRUCTURE CAN_ATTACK"},
        {"plain word ignored in an edit", "", "+A B", "A"},
        {"no duplicate, any case", "A", "+a", "A"},
        {"remove ignores case", "Alpha BETA", "-beta", "Alpha"},
        {"lone sign ignored", "A", "+ -", "A"},
        {"replace", "A B", "C  D", "C  D"},
    };
    for (const KindOfCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "Object X\n";
        // An empty list before the edit means no earlier KindOf line at all, not one with an empty
        // value.
        if (!c.before.empty()) {
            text += "  KindOf = " + c.before + "\n";
        }
        text += "  KindOf = " + c.value + "\nEnd\n";
        EXPECT_EQ(parseOne(text).kindOf, c.after);
    }
    // A KindOf line with nothing after the sign clears the earlier list; it is not skipped.
    EXPECT_EQ(parseOne("Object X\n  KindOf = A\n  KindOf =\nEnd\n").kindOf, "");
}

// Both fields are compared on each row, so a line for one must also leave the other unset.
struct NumberCase {
    const char* name;
    std::string line;
    std::optional<std::int32_t> buildCost;
    std::optional<float> buildTime;
};

TEST(ObjectInfo, NumbersOfFields) {
    // BuildCost takes a real number and cuts it toward zero, so -12.9 gives -12 and not -13. The
    // result must still fit: 3000000000 is above 2147483647 and leaves the field unset. Likewise
    // 1e39 is a valid double but too large for the float of BuildTime. A trailing ";" or "%" is
    // dropped, but a comma refuses the whole value.
    const NumberCase cases[] = {
        {"semicolon dropped", "BuildCost = 1000;", 1000, std::nullopt},
        {"truncated toward zero", "BuildCost = 12.9", 12, std::nullopt},
        {"negative truncated", "BuildCost = -12.9", -12, std::nullopt},
        {"percent dropped", "BuildTime = 12.5%", std::nullopt, 12.5f},
        {"exponent", "BuildTime = 1e1", std::nullopt, 10.0f},
        {"not a number", "BuildCost = ten", std::nullopt, std::nullopt},
        {"comma is not a point", "BuildTime = 1,5", std::nullopt, std::nullopt},
        {"inf refused", "BuildTime = inf", std::nullopt, std::nullopt},
        {"nan refused", "BuildCost = nan", std::nullopt, std::nullopt},
        {"beyond 32 bits refused", "BuildCost = 3000000000", std::nullopt, std::nullopt},
        {"beyond float refused", "BuildTime = 1e39", std::nullopt, std::nullopt},
        {"beyond double refused", "BuildTime = 1e999", std::nullopt, std::nullopt},
        {"hex refused", "BuildCost = 0x10", std::nullopt, std::nullopt},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectInfo info = parseOne("Object X\n  " + c.line + "\nEnd\n");
        EXPECT_EQ(info.buildCost, c.buildCost);
        EXPECT_EQ(info.buildTime, c.buildTime);
    }
    // A value that does not parse keeps the earlier one.
    EXPECT_EQ(parseOne("Object X\n  BuildCost = 5\n  BuildCost = x\nEnd\n").buildCost, 5);
}

TEST(ObjectInfo, WeaponAndArmorSets) {
    // Only the sets without a condition count. "None" as a condition marks the plain set, while
    // "None" as a weapon leaves that slot empty. The array holds three slots, so QUATERNARY is
    // ignored, and the PLAYER_UPGRADE set must not replace Gun with BetterGun.
    ObjectInfo info = parseOne(
        "Object X\n"
        "  WeaponSet\n"
        "    Conditions = None\n"
        "    Weapon = PRIMARY Gun\n"
        "    Weapon = SECONDARY None\n"
        "    Weapon = tertiary Rocket\n"
        "    Weapon = QUATERNARY Lost\n"
        "  End\n"
        "  WeaponSet\n"
        "    Conditions = PLAYER_UPGRADE\n"
        "    Weapon = PRIMARY BetterGun\n"
        "  End\n"
        "  ArmorSet\n"
        "    Armor = TankArmor\n"
        "  End\n"
        "  ArmorSet\n"
        "    Conditions = DAMAGED\n"
        "    Armor = Broken\n"
        "  End\n"
        "End\n");
    ASSERT_TRUE(info.weapons);
    EXPECT_EQ(*info.weapons, (std::array<std::string, 3>{"Gun", "", "Rocket"}));
    EXPECT_EQ(info.armor, "TankArmor");

    ObjectInfo upgradeOnly = parseOne(
        "Object X\n  WeaponSet\n    Conditions = VETERAN\n    Weapon = PRIMARY G\n  End\nEnd\n");
    // With only conditional sets the weapons stay unset, which differs from three empty names: an
    // unset field can still be filled from a base object.
    EXPECT_FALSE(upgradeOnly.weapons);
    ObjectInfo emptyConditions = parseOne(
        "Object X\n  WeaponSet\n    Conditions =\n    Weapon = PRIMARY G\n  End\nEnd\n");
    // A Conditions line with no words counts as no condition.
    ASSERT_TRUE(emptyConditions.weapons);
    EXPECT_EQ((*emptyConditions.weapons)[0], "G");
}

TEST(ObjectInfo, DrawModulesAndPieces) {
    // The first Draw module gives the object's own model, and later ones can become pieces.
    // Condition states stand both before and after the default state, so the result shows that the
    // default wins by its kind and not by its position.
    ObjectInfo info = parseOne(
        "Object X\n"
        "  Draw = W3DTankDraw ModuleTag_01\n"
        "    OkToChangeModelColor = Yes\n"
        "    ConditionState = DAMAGED\n"
        "      Model = DamagedModel\n"
        "      HideSubObject = DamagedOnly\n"
        "    End\n"
        "    DefaultConditionState\n"
        "      Model = MainModel\n"
        "      HideSubObject = Barrel01 Barrel02\n"
        "      WeaponMuzzleFlash = PRIMARY MuzzleFX01\n"
        "    End\n"
        "    ConditionState = REALLYDAMAGED\n"
        "      Model = Wreck\n"
        "    End\n"
        "    HideSubObject = Hatch\n"
        "    Offset = X:1 Y:2 Z:3\n"
        "  End\n"
        "  Draw = W3DModelDraw ModuleTag_02\n"
        "    DefaultConditionState\n"
        "      Model = Turret\n"
        "      HideSubObject = T1\n"
        "    End\n"
        "    Offset = X 4 Y 5 Z 6\n"
        "    ModelScale = 2.5x\n"
        "  End\n"
        "  Draw = W3DModelDraw ModuleTag_03\n"
        "    DefaultConditionState\n"
        "      Model = NoOffsetPiece\n"
        "    End\n"
        "  End\n"
        "  Body = ActiveBody ModuleTag_04\n"
        "    MaxHealth = 300.0\n"
        "  End\n"
        "  Behavior = AutoDepositUpdate ModuleTag_05\n"
        "    DepositAmount = 20\n"
        "  End\n"
        "End\n");
    EXPECT_EQ(info.model, "MainModel");
    // The default state's list and the module's own HideSubObject line are joined in file order,
    // and DamagedOnly from the damaged state stays out.
    EXPECT_EQ(info.hiddenSubObjects, "Barrel01 Barrel02 Hatch");
    // The slot word PRIMARY is dropped and only the effect name is kept.
    EXPECT_EQ(info.muzzleFlashes, "MuzzleFX01");
    ASSERT_TRUE(info.offset);
    EXPECT_EQ(*info.offset, (std::array<float, 3>{1, 2, 3}));
    // Three Draw modules give one piece: the first is the main model, and the third has no Offset,
    // which a piece needs.
    ASSERT_EQ(info.pieces.size(), 1u);
    EXPECT_EQ(info.pieces[0].model, "Turret");
    EXPECT_EQ(info.pieces[0].hiddenSubObjects, "T1");
    EXPECT_EQ(info.pieces[0].offset, (std::array<float, 3>{4, 5, 6}));
    // The number is read up to the first character that does not belong to it, so "2.5x" gives
    // 2.5.
    EXPECT_EQ(info.pieces[0].scale, 2.5f);
    EXPECT_EQ(info.maxHealth, 300.0f);
    EXPECT_EQ(info.depositAmount, 20);
}

TEST(ObjectInfo, AddModuleDrawAndModelNames) {
    // ModelName, set straight in the module, serves as the model just like Model. The Draw inside
    // AddModule sits one level deeper and must still be read as a piece.
    ObjectInfo info = parseOne(
        "Object X\n"
        "  Draw = W3DModelDraw A\n"
        "    ModelName = ByName\n"
        "  End\n"
        "  AddModule\n"
        "    Draw = W3DModelDraw B\n"
        "      Model = Extra\n"
        "      Offset = X:0 Y:0 Z:9\n"
        "    End\n"
        "  End\n"
        "  Behavior = AutoDepositUpdate C\n"
        "  End\n"
        "End\n");
    EXPECT_EQ(info.model, "ByName");
    ASSERT_EQ(info.pieces.size(), 1u);
    EXPECT_EQ(info.pieces[0].model, "Extra");
    EXPECT_EQ(info.depositAmount, 0);  // the module without an amount
}

TEST(ObjectInfo, OverridingReaderReplacesTheModel) {
    ObjectInfo info;
    info.name = "X";
    info.model = "Old";
    info.hiddenSubObjects = "H";
    info.pieces.push_back({"P", "", {1, 1, 1}, 1});
    // The true flag makes the reader override values already present. It writes into info
    // directly, so info must outlive the reader. Without the flag's effect, Old and the piece P
    // would survive next to the new ones.
    qor_editor::ObjectFieldReader reader(info, true);
    qor_editor::ini::Scanner scanner;
    const char* lines[] = {"Object X", "  Draw = W3DModelDraw D", "    Model = New", "  End",
                           "  Draw = W3DModelDraw E", "    Model = Piece",
                           "    Offset = X:1 Y:2 Z:3", "  End"};
    std::int32_t number = 0;
    // One scanner takes the lines in order, numbered from 1. The object's own End is never fed, so
    // info is checked while the object is still open.
    for (const char* line : lines) {
        qor_editor::ini::LineView view =
            scanner.classify(line, ++number, qor_editor::ini::LineEnd::Lf);
        reader.line(view);
    }
    EXPECT_EQ(info.model, "New");
    // The hidden parts belonged to the old model, so they go when a new model arrives, even though
    // the new module names none.
    EXPECT_EQ(info.hiddenSubObjects, "");
    ASSERT_EQ(info.pieces.size(), 1u);
    EXPECT_EQ(info.pieces[0].model, "Piece");
    // The last module's End has closed it, so no module is current although the object has not
    // ended.
    EXPECT_EQ(reader.module(), std::nullopt);
}

// The objects column names those that must still be read; an object that is never closed is not
// among them.
struct BrokenCase {
    const char* name;
    std::string text;
    std::vector<std::string> errors;
    std::vector<std::string> objects;
};

TEST(ObjectInfo, BrokenInputGivesErrorsAndKeepsTheRest) {
    // A new object header closes an open object with an error, numbered by the new header. When
    // the text ends inside an object, the number is one past the last line: four lines give 5,
    // with or without a final line feed. After an unexpected line, the lines up to its End or the
    // next object header are passed over silently, so a whole Weapon block gives one error. The
    // garbage text needs its length of 7 spelled out because it starts with a zero byte.
    const BrokenCase cases[] = {
        {"missing End before next object",
         "Object Foo\n  Side = A\nObject Bar\nEnd\n",
         {"p.ini:3: object Foo has no End"},
         {"Bar"}},
        {"End outside an object", "End\nObject A\nEnd\n", {"p.ini:1: End outside an object"}, {"A"}},
        {"file ends inside", "Object A\nEnd\nObject B\n  Side = X", {"p.ini:5: file ends inside object B"},
         {"A"}},
        {"file ends inside with final line feed", "Object B\n  Side = X\n",
         {"p.ini:3: file ends inside object B"}, {}},
        {"unexpected block", "Weapon W\n  Damage = 1\nEnd\nObject A\nEnd\n",
         {"p.ini:1: unexpected line outside an object: Weapon"}, {"A"}},
        {"lower-case object is not an object", "object A\nEnd\n",
         {"p.ini:1: unexpected line outside an object: object"}, {}},
        {"stray field at the top", "Side = X\nObject A\nEnd\n",
         {"p.ini:1: unexpected line outside an object: Side"}, {"A"}},
        {"empty text", "", {}, {}},
        {"binary garbage", std::string("\0\xff\r\r\n;;", 7), {"p.ini:1: unexpected line outside an object: " + std::string("\0\xff", 2)}, {}},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = parseObjects(c.text, "p.ini");
        EXPECT_EQ(result.errors, c.errors);
        std::vector<std::string> names;
        for (const ObjectInfo& info : result.objects) {
            names.push_back(info.name);
        }
        EXPECT_EQ(names, c.objects);
    }
}

TEST(ObjectInfo, InheritanceFromLaterBaseAndThroughChains) {
    // Reskin2 stands before its base and reaches Base through Reskin1, so neither file order nor
    // depth may matter. Loop1 and Loop2 name each other, Self names itself and Orphan names an
    // object that does not exist; resolving must still end and keep all of them in the list.
    auto result = parseObjects(
        "ObjectReskin Reskin2 Reskin1\n  DisplayName = OBJECT:R2\nEnd\n"
        "ObjectReskin Reskin1 Base\n  BuildCost = 5\nEnd\n"
        "Object Base\n  Side = America\n  BuildCost = 1\n  Draw = W3DModelDraw D\n"
        "    Model = BaseModel\n    Offset = X:1 Y:1 Z:1\n  End\n"
        "  Draw = W3DModelDraw E\n    Model = P\n    Offset = X:2 Y:2 Z:2\n  End\n"
        "  WeaponSet\n    Weapon = PRIMARY G\n  End\nEnd\n"
        "ChildObject OwnModel Base\n  Draw = W3DModelDraw D\n    Model = Other\n  End\nEnd\n"
        "ObjectReskin Loop1 Loop2\nEnd\nObjectReskin Loop2 Loop1\nEnd\n"
        "ObjectReskin Self Self\nEnd\n"
        "ObjectReskin Orphan Missing\nEnd\n",
        "p.ini");
    ASSERT_TRUE(result.errors.empty()) << testing::PrintToString(result.errors);
    // Works in place and keeps the order, which the indexes below rely on: 0 is Reskin2, 3 is
    // OwnModel and 7 is Orphan.
    qor_editor::resolveInheritance(result.objects);
    const ObjectInfo& reskin2 = result.objects[0];
    EXPECT_EQ(reskin2.displayName, "OBJECT:R2");
    EXPECT_EQ(reskin2.buildCost, 5);  // the nearest ancestor wins
    EXPECT_EQ(reskin2.side, "America");
    EXPECT_EQ(reskin2.model, "BaseModel");
    // The base's model, offset and pieces come over together, because Reskin2 and Reskin1 have no
    // model of their own.
    ASSERT_EQ(reskin2.pieces.size(), 1u);
    EXPECT_EQ(reskin2.offset, (std::array<float, 3>{1, 1, 1}));
    ASSERT_TRUE(reskin2.weapons);
    EXPECT_EQ((*reskin2.weapons)[0], "G");
    // The base name, kind and source line stay the object's own; they describe the declaration and
    // are not inherited.
    EXPECT_EQ(reskin2.base, "Reskin1");
    EXPECT_EQ(reskin2.kind, "ObjectReskin");
    EXPECT_EQ(reskin2.source.line, 1);
    const ObjectInfo& own = result.objects[3];
    EXPECT_EQ(own.model, "Other");
    EXPECT_TRUE(own.pieces.empty());  // another model keeps its own (no) pieces
    EXPECT_FALSE(own.offset);
    EXPECT_EQ(own.side, "America");
    EXPECT_EQ(result.objects[7].name, "Orphan");
}

TEST(ObjectInfo, SampleGameObjects) {
    std::string text;
    // If no sample has this path, the text stays empty. That parses without an error, so the count
    // of three objects below is what catches it.
    for (const auto& [path, content] : qor_test::sampleGameIni()) {
        if (path == "Data/INI/Object/SampleVehicle.ini") {
            text = content;
        }
    }
    auto result = parseObjects(text, "data/ini/object/samplevehicle.ini");
    ASSERT_TRUE(result.errors.empty());
    qor_editor::resolveInheritance(result.objects);
    ASSERT_EQ(result.objects.size(), 3u);
    const ObjectInfo& child = result.objects[2];
    EXPECT_EQ(child.kind, "ChildObject");
    EXPECT_EQ(child.buildCost, 1100);
    EXPECT_EQ(child.model, "AVSample2");
    EXPECT_EQ(child.displayName, "OBJECT:SampleReskin");
    EXPECT_EQ(child.maxHealth, 480.0f);
    EXPECT_EQ(child.armor, "TankArmor");
    EXPECT_EQ(child.kindOf, "CAN_ATTACK");  // its own edit list, applied to nothing
}

}  // namespace
