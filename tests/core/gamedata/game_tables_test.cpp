/*
 * Feeds short INI texts to the game table parsers and compares whole results, so a dropped, added
 * or reordered entry fails as surely as a wrong value. Each parser takes the full text, and the
 * tests share no state. Rules on duplicates, letter case and missing names differ from table to
 * table, so a change to common block reading has to be checked against all of them.
 */
#include "core/gamedata/game_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/ini_builder.h"

namespace {

using namespace qor_editor;

// Matches the path exactly. An unknown path records a failure and yields an empty text, so the
// caller goes on; ADD_FAILURE is used because FAIL can't stand in a function that returns a value.
std::string sampleText(const std::string& path) {
    for (const auto& [name, text] : qor_test::sampleGameIni()) {
        if (name == path) {
            return text;
        }
    }
    ADD_FAILURE() << "no sample file " << path;
    return {};
}

TEST(GameTables, TerrainTypes) {
    // Keys are lower-cased, so Grass and grass share one entry and the later b.tga wins. A block
    // without Texture adds nothing, a nameless one is stored under the empty key, and one cut off
    // by the end of the text still counts.
    auto map = parseTerrainTypes(
        "Terrain Grass\n  Texture = a.tga ; comment\n  Class = GrassClass\nEnd\n"
        "TERRAIN grass\n  texture = b.tga\nEnd\n"
        "Terrain NoTexture\n  Class = X\nEnd\n"
        "Terrain\n  Texture = empty.tga\nEnd\n"
        "Road Grass2\n  Texture = road.tga\nEnd\n"
        "terrain Last\n  Texture = last.tga");  // no End, no final line feed
    EXPECT_EQ(map, (std::map<std::string, std::string>{
                       {"", "empty.tga"}, {"grass", "b.tga"}, {"last", "last.tga"}}));

    TerrainType defaults{"", "default.tga", "DefaultClass", true, false};
    // Unlike the map, the list tells Grass from grass and skips the nameless block. A repeated
    // name updates its first entry in place: the third block adds class and restriction to Grass
    // but keeps a.tga and BlendEdges = no. Unset fields come from defaults.
    auto list = parseTerrainTypeList(
        "Terrain Grass\n  Texture = a.tga\n  BlendEdges = no\nEnd\n"
        "Terrain grass\n  RestrictConstruction = TRUE\nEnd\n"
        "Terrain Grass\n  Class = GrassClass\n  RestrictConstruction = 1\nEnd\n"
        "Terrain\n  Texture = skipped.tga\nEnd\n",
        defaults);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (TerrainType{"Grass", "a.tga", "GrassClass", false, true}));
    EXPECT_EQ(list[1], (TerrainType{"grass", "default.tga", "DefaultClass", true, true}));

    auto sample = parseTerrainTypeList(sampleText("Data/INI/Terrain.ini"), TerrainType{});
    ASSERT_EQ(sample.size(), 2u);
    EXPECT_EQ(sample[1], (TerrainType{"SampleRock", "SampleRock.tga", "RockClass", false, true}));
}

struct BlockCase {
    const char* name;
    std::string text;
    std::map<std::string, std::string> expect;
};

TEST(GameTables, BlockReaderRules) {
    // An End closes the current block without counting nesting: Inner's End finishes A with a.tga,
    // and lost.tga then lies outside. A stray End makes the reader pass over A up to its End,
    // leaving just B. The binary case passes its length because a plain literal would stop at the
    // leading zero byte.
    const BlockCase cases[] = {
        {"stray End swallows the next block",
         "End\nTerrain A\n  Texture = a.tga\nEnd\nTerrain B\n  Texture = b.tga\nEnd\n",
         {{"b", "b.tga"}}},
        {"nested block End closes the outer",
         "Terrain A\n  Inner\n    Texture = a.tga\n  End\n  Texture = lost.tga\nEnd\n",
         {{"a", "a.tga"}}},
        {"field line outside a block is ignored", "Texture = x\nTerrain A\nTexture=a\nEnd\n",
         {{"a", "a"}}},
        {"CRLF and comments", "Terrain A\r\n  Texture = a.tga // c\r\nend\r\n",
         {{"a", "a.tga"}}},
        {"ending word is not an End", "Terrain A\n  Ending\n  Texture = a\nEnd\n", {{"a", "a"}}},
        {"name keeps inner blanks", "Terrain  A B \n Texture = t\nEnd\n", {{"a b", "t"}}},
        {"empty text", "", {}},
        {"binary bytes", std::string("\0\xff\n=\n", 5), {}},
    };
    for (const BlockCase& c : cases) {
        EXPECT_EQ(parseTerrainTypes(c.text), c.expect) << c.name;
    }
}

TEST(GameTables, RoadTypes) {
    // Roads and bridges share one list in text order, with the flag true for a bridge. Duplicates
    // stay, unlike in the terrain list, and the nameless Road is dropped.
    auto roads = parseRoadTypes(
        "Road Asphalt\n  Texture = a.tga\nEnd\nbridge Wooden\nEnd\nRoad\nEnd\n"
        "Road Asphalt\nEnd\nTerrain T\nEnd\n");
    EXPECT_EQ(roads, (std::vector<RoadType>{{"Asphalt", false}, {"Wooden", true},
                                            {"Asphalt", false}}));
    EXPECT_EQ(parseRoadTypes(sampleText("Data/INI/Roads.ini")),
              (std::vector<RoadType>{{"SampleRoad", false}, {"SampleBridge", true}}));
}

TEST(GameTables, PlayableFactions) {
    // Yes counts in either letter case but True does not, which drops FactionC. The last of
    // repeated fields wins, so FactionD ends as No and FactionE gets side Y. A missing Side is
    // left empty.
    auto factions = parsePlayableFactions(
        "PlayerTemplate FactionA\n  Side = America\n  PlayableSide = Yes\nEnd\n"
        "PlayerTemplate FactionB\n  PlayableSide = Yes\nEnd\n"
        "PlayerTemplate FactionC\n  Side = China\n  PlayableSide = True\nEnd\n"
        "PlayerTemplate FactionD\n  PlayableSide = Yes\n  PlayableSide = No\nEnd\n"
        "PlayerTemplate FactionE\n  Side = X\n  Side = Y\n  PlayableSide = yes\nEnd\n");
    EXPECT_EQ(factions, (std::vector<Faction>{{"FactionA", "America"}, {"FactionB", ""},
                                              {"FactionE", "Y"}}));
    EXPECT_EQ(parsePlayableFactions(sampleText("Data/INI/PlayerTemplate.ini")),
              (std::vector<Faction>{{"FactionAmerica", "America"}}));
}

TEST(GameTables, ScriptNames) {
    // A block needs both names non-empty: the third lacks InternalName, and the fourth's UIName is
    // empty once its quotes are removed. A lone quote mark is kept as text, although it is both
    // first and last character.
    auto names = parseScriptNames(
        "ScriptAction A\n  InternalName = DO_IT\n  UIName = \"Do it\"\nEnd\n"
        "ScriptCondition\n  InternalName = \"IS\"\n  UIName = \"\nEnd\n"
        "ScriptAction\n  UIName = Lost\nEnd\n"
        "ScriptAction\n  InternalName = EMPTY\n  UIName = \"\"\nEnd\n");
    EXPECT_EQ(names, (std::vector<ScriptName>{{true, "DO_IT", "Do it"}, {false, "IS", "\""}}));
    EXPECT_EQ(parseScriptNames(sampleText("Data/Scripts/Scripts.ini")).size(), 2u);
}

TEST(GameTables, PlayerColors) {
    // A missing component reads as 255, so Partial gets full blue and None is white. 300 clamps to
    // 255 and -5 to 0, but 1e300, too large for a float, gives 0 like inf, nan and x. Gold packs
    // 221, 226 and 13 into 0xDDE20D.
    auto colors = parsePlayerColors(
        "MultiplayerColor Gold\n  RGBColor = R:221 G:226 B:13\nEnd\n"
        "MultiplayerColor Partial\n  RGBColor = R:255 G:0\nEnd\n"
        "MultiplayerColor None\nEnd\n"
        "MultiplayerColor Last\n  RGBColor = R:1 G:1 B:1\n  RGBColor = R:0 G:128 B:0\nEnd\n"
        "MultiplayerColor Clamped\n  RGBColor = R:300 G:-5 B:1e300\nEnd\n"
        "MultiplayerColor Bad\n  RGBColor = R:inf G:nan B:x\nEnd\n"
        "MultiplayerColor\n  RGBColor = R:0 G:0 B:0\nEnd\n");
    EXPECT_EQ(colors, (std::vector<PlayerColor>{{"Gold", 0xDDE20D},
                                                {"Partial", 0xFF00FF},
                                                {"None", 0xFFFFFF},
                                                {"Last", 0x008000},
                                                {"Clamped", 0xFF0000},
                                                {"Bad", 0x000000}}));
    EXPECT_EQ(parsePlayerColors(sampleText("Data/INI/Multiplayer.ini")),
              (std::vector<PlayerColor>{{"Gold", 0xDDE20D}, {"Red", 0xFF0000}}));
}

TEST(GameTables, WaterLook) {
    const std::string text =
        "WaterSet Morning\n  WaterTexture = m.tga\n  DiffuseColor = R:255 G:0 B:51 A:128\nEnd\n"
        "WaterSet Afternoon\n  WaterTexture = a.tga\n  WaterRepeatCount = 24.5 tiles\nEnd\n"
        "WaterSet NIGHT\n  WaterTexture = n.tga\n  TransparentDiffuseColor = A:0\nEnd\n"
        "WaterTransparency\n  StandingWaterColor = G:0\n  StandingWaterTexture = s.tga\nEnd\n"
        "WaterSet Evening\n  WaterRepeatCount = many\nEnd\n";
    // The second argument picks the set: 1 Morning, 2 Afternoon, 3 Evening, 4 Night.
    // WaterTransparency applies to every time of day, hence s.tga here. Components are divided by
    // 255, so 51 gives 0.2, and missing ones stay 1. The repeat count is 32 if the set has none.
    WaterLook morning = parseWaterLook(text, 1);
    EXPECT_EQ(morning.waterTexture, "m.tga");
    EXPECT_EQ(morning.diffuseColor[0], 1.0f);
    EXPECT_EQ(morning.diffuseColor[1], 0.0f);
    EXPECT_FLOAT_EQ(morning.diffuseColor[2], 0.2f);
    EXPECT_FLOAT_EQ(morning.diffuseColor[3], 128.0f / 255.0f);
    EXPECT_EQ(morning.waterRepeatCount, 32.0f);
    EXPECT_EQ(morning.standingWaterTexture, "s.tga");
    EXPECT_EQ(morning.standingWaterColor, (std::array<float, 3>{1.0f, 0.0f, 1.0f}));
    // Numbers outside 1 to 4 fall back to Afternoon. Its count also shows that words after the
    // number are ignored.
    for (int time : {0, 2, 5, -1}) {
        WaterLook look = parseWaterLook(text, time);
        EXPECT_EQ(look.waterTexture, "a.tga") << time;
        EXPECT_EQ(look.waterRepeatCount, 24.5f) << time;
    }
    WaterLook night = parseWaterLook(text, 4);
    EXPECT_EQ(night.waterTexture, "n.tga");
    EXPECT_EQ(night.transparentDiffuseColor, (std::array<float, 4>{1, 1, 1, 0}));
    EXPECT_EQ(parseWaterLook(text, 3).waterRepeatCount, 0.0f);  // not a number reads as 0
    EXPECT_EQ(parseWaterLook("", 2), WaterLook{});

    WaterLook sample = parseWaterLook(sampleText("Data/INI/Water.ini"), 2);
    EXPECT_EQ(sample.waterTexture, "SampleWater.tga");
    EXPECT_EQ(sample.waterRepeatCount, 24.0f);
    EXPECT_EQ(sample.standingWaterTexture, "SampleStanding.tga");
}

}  // namespace
