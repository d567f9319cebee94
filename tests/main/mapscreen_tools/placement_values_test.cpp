// What the placement bar and the tool rows compute without widgets: number
// texts (also under a decimal-comma locale), the option branch of a tool
// word, the picker's rows, the palette's class folders and the usage text.

#include "main/mapscreen/placement_values.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fixtures/comma_locale.h"
#include "main/mapscreen/template_filter.h"

namespace {

using qor_app::ToolBranch;

TEST(PlacementValues, NumberTextsKeepAPointInEveryLocale) {
    struct Case {
        double value;
        const char* tool;   // a field's text
        const char* angle;  // the angle line's argument
        const char* label;  // the stepper's label
    };
    // The three texts differ on purpose. 1234567.5 is cut to six significant digits in a field,
    // stays exact in the angle argument and is rounded in the label. Whole numbers get ".0" in the
    // argument alone. Halves go to the even neighbour in the label: 12.5 gives 12, 52.5 gives 52.
    const Case cases[] = {
        {40, "40", "40.0", "40\u00b0"},
        {0, "0", "0.0", "0\u00b0"},
        {-3, "-3", "-3.0", "-3\u00b0"},
        {12.5, "12.5", "12.5", "12\u00b0"},
        {1.875, "1.875", "1.875", "2\u00b0"},
        {0.625, "0.625", "0.625", "1\u00b0"},
        {159.375, "159.375", "159.375", "159\u00b0"},
        {-165, "-165", "-165.0", "-165\u00b0"},
        {52.5, "52.5", "52.5", "52\u00b0"},
        {1234567.5, "1.23457e+06", "1234567.5", "1234568\u00b0"},
    };
    // Declared before the loop so that it is in force for every conversion. A formatter that
    // follows the locale would write "12,5" here and fail.
    qor_test::CommaLocale comma;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(qor_app::toolNumber(c.value), c.tool);
        EXPECT_EQ(qor_app::angleArgument(c.value), c.angle);
        EXPECT_EQ(qor_app::angleLabel(c.value), c.label);
    }
}

TEST(PlacementValues, TheAngleStepStaysWithinAHalfTurn) {
    struct Case {
        double shown;
        int steps;
        double sent;
    };
    // One step is 15 degrees and the result stops at 180 either way instead of wrapping: 175 + 15
    // would be 190 and becomes 180. A value off the grid keeps its offset, so 52.5 goes to 37.5
    // and not to 45.
    const Case cases[] = {{0, 1, 15},       {175, 1, 180},    {180, 1, 180},  {-170, -1, -180},
                          {-180, -1, -180}, {52.5, -1, 37.5}, {-180, 1, -165}};
    for (const Case& c : cases) {
        // Compared exactly, which works because these values and the step have exact binary forms.
        EXPECT_EQ(qor_app::steppedAngle(c.shown, c.steps), c.sent) << c.shown << " by " << c.steps;
    }
}

TEST(PlacementValues, ToolWordsChooseTheirBranchAndTheirPickerSegment) {
    struct Case {
        const char* tool;
        ToolBranch branch;
        const char* shown;
    };
    // Words match whole and with their case. An unknown word takes the waypoint branch but keeps
    // its own text, so "Object" lights no other segment. "heights" is in that group too: it is the
    // segment that raise, ramp and smooth share, not a tool word itself.
    const Case cases[] = {
        {"object", ToolBranch::object, "object"},
        {"road", ToolBranch::road, "road"},
        {"bridge", ToolBranch::bridge, "bridge"},
        {"polygon", ToolBranch::polygon, "polygon"},
        {"water", ToolBranch::water, "water"},
        {"raise", ToolBranch::heights, "heights"},
        {"ramp", ToolBranch::heights, "heights"},
        {"smooth", ToolBranch::heights, "heights"},
        {"paint", ToolBranch::textures, "textures"},
        {"passability", ToolBranch::textures, "textures"},
        {"cliff_texture", ToolBranch::textures, "textures"},
        {"waypoint", ToolBranch::waypoint, "waypoint"},
        {"", ToolBranch::waypoint, ""},
        {"Object", ToolBranch::waypoint, "Object"},
        {"heights", ToolBranch::waypoint, "heights"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qor_app::toolBranch(c.tool), c.branch) << '"' << c.tool << '"';
        EXPECT_EQ(qor_app::shownToolWord(c.tool), c.shown) << '"' << c.tool << '"';
    }
}

TEST(PlacementValues, TheToolRowsFollowTheWidth) {
    using Rows = std::vector<std::pair<int, int>>;
    // Each pair is a first index and the index after the last, over eight tools. With three per
    // row the last row is short: 6 to 8 holds two.
    EXPECT_EQ(qor_app::toolRows(8), (Rows{{0, 8}}));
    EXPECT_EQ(qor_app::toolRows(4), (Rows{{0, 4}, {4, 8}}));
    EXPECT_EQ(qor_app::toolRows(3), (Rows{{0, 3}, {3, 6}, {6, 8}}));
    EXPECT_EQ(qor_app::toolRows(2), (Rows{{0, 2}, {2, 4}, {4, 6}, {6, 8}}));

    // Maps a number of tools per row to the width that row needs.
    const std::map<int, double> widths{{8, 600}, {4, 320}, {3, 250}, {2, 180}};
    struct Case {
        double available;
        int perRow;
    };
    // The largest row that fits is chosen and an exact fit counts: 600 takes eight, 599.5 drops to
    // four. Below the smallest width, as with 10, the answer is still two, so the rows do not
    // become empty.
    const Case cases[] = {{900, 8}, {600, 8}, {599.5, 4}, {320, 4}, {319, 3}, {250, 3}, {249, 2}, {10, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(qor_app::toolsPerRow(c.available, widths), c.perRow) << c.available;
    }
    // The width would be ample for eight, but the map has no entry for eight, so four is the
    // answer.
    EXPECT_EQ(qor_app::toolsPerRow(10000, {{4, 300}}), 4) << "a missing width never fits";
}

TEST(PlacementValues, ClassFoldersKeepTheOrderOfFirstOccurrence) {
    std::vector<qor_app::TerrainTextureItem> textures(5);
    const char* names[] = {"A", "B", "C", "D", "E"};
    // The classes alternate and one is empty, so sorting the groups by name, or merging just
    // neighbours, would give another result.
    const char* classes[] = {"GRASS", "ROCK", "GRASS", "", "ROCK"};
    for (std::size_t i = 0; i < textures.size(); ++i) {
        textures[i].name = names[i];
        textures[i].terrainClass = classes[i];
    }
    auto groups = qor_app::textureClassGroups(textures);
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& [name, members] : groups) {
        std::string list;
        // The groups hold pointers to the textures and not copies, so the textures vector must
        // stay alive and unchanged while they are used.
        for (const auto* texture : members) {
            list += texture->name;
        }
        shown.emplace_back(name, list);
    }
    // ROCK comes before the group without a class because B stands before D, and inside a group
    // the textures keep their order.
    EXPECT_EQ(shown,
              (std::vector<std::pair<std::string, std::string>>{{"GRASS", "AC"}, {"ROCK", "BE"}, {"", "D"}}));
    EXPECT_TRUE(qor_app::textureClassGroups({}).empty());
}

TEST(PlacementValues, UsageTextAndHelpLookups) {
    EXPECT_EQ(qor_app::textureUsageText({}), "Terrain texture: no map open");
    EXPECT_EQ(
        qor_app::textureUsageText({.revision = 57, .atlasPercent = 43, .closestNote = "", .refusals = {}}),
        "Terrain texture: 43% used");
    // A revision of 0 does not by itself mean that no map is open, and a percentage above 100 is
    // shown as it is, not cut to 100.
    EXPECT_EQ(
        qor_app::textureUsageText({.revision = 0, .atlasPercent = 120, .closestNote = "", .refusals = {}}),
        "Terrain texture: 120% used");

    // The same word has two entries, one under the "terrain/" prefix and one plain. Each lookup
    // must find its own, and a word with no entry gives an empty text.
    std::map<std::string, qor_app::EditorTerm> terms{
        {"terrain/brush", {"terrain", "brush", "Brush", "texture brush"}},
        {"brush", {"terrain", "brush", "Brush", "height brush"}},
    };
    EXPECT_EQ(qor_app::terrainHelp(terms, "brush"), "texture brush");
    EXPECT_EQ(qor_app::termHelp(terms, "brush"), "height brush");
    EXPECT_EQ(qor_app::terrainHelp(terms, "texture_usage"), "");
    EXPECT_EQ(qor_app::termHelp(terms, "feather"), "");
}

TEST(TemplatePickerSearch, NamesThenSidesCaseIgnoredUntrimmed) {
    std::vector<qor_app::ObjectItem> objects(4);
    objects[0].name = "AmericaTankCrusader";
    objects[0].side = "America";
    objects[1].name = "ChinaTankOverlord";
    objects[1].side = "China";
    objects[2].name = "CivilianCar";
    objects[2].side = "Civilian";
    objects[3].name = "TreeAmerican";
    objects[3].side = "";
    struct Case {
        const char* search;
        std::vector<std::string> names;
    };
    // The text is looked for anywhere in the name or the side, with case ignored. "america" finds
    // TreeAmerican by its name although its side is empty, and lists AmericaTankCrusader once
    // although both of its texts match. The blank in " tank" counts as a character, so nothing
    // matches. The expected lists keep the order of the templates.
    const Case cases[] = {
        {"", {"AmericaTankCrusader", "ChinaTankOverlord", "CivilianCar", "TreeAmerican"}},
        {"america", {"AmericaTankCrusader", "TreeAmerican"}},
        {"CHINA", {"ChinaTankOverlord"}},
        {"tank", {"AmericaTankCrusader", "ChinaTankOverlord"}},
        {"civ", {"CivilianCar"}},
        {" tank", {}},
        {"zz", {}},
    };
    // One filter serves all the searches, so a result left over from the search before would show
    // in the next case.
    qor_app::TemplateFilter filter;
    filter.setTemplates(objects);
    for (const Case& c : cases) {
        std::vector<std::string> names;
        // The filter answers with row numbers, which name() turns back into template names for the
        // comparison.
        for (int row : filter.shown(QString::fromUtf8(c.search))) {
            names.push_back(filter.name(row));
        }
        EXPECT_EQ(names, c.names) << '"' << c.search << '"';
    }
}

}  // namespace
