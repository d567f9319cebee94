// What the map-layer editor computes before it shows or sends anything.

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cmath>

#include "main/objects/layer_values.h"
#include "main/objects/object_filter.h"

namespace qor_app {
namespace {

// Blanks go only from the two ends, and Unicode spaces such as U+00A0 and U+3000 count as blanks.
// A line feed at an end is kept, so "\nName\n" comes back whole. An entry of nothing but blanks
// must equal QString(); QString's == treats null and empty alike, so this does not tell the two
// apart.
TEST(LayerValues, EntriesLoseSpacesAndTabsButNotLineBreaks) {
    struct Case {
        const char* name;
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("1.5"), QStringLiteral("1.5")},
        {"spaces around", QStringLiteral("  1.5  "), QStringLiteral("1.5")},
        {"tabs", QStringLiteral("\t1.5\t"), QStringLiteral("1.5")},
        {"no-break and ideographic spaces", QStringLiteral("\u00a01.5\u3000"), QStringLiteral("1.5")},
        {"inner blanks stay", QStringLiteral(" a b "), QStringLiteral("a b")},
        {"line breaks stay", QStringLiteral("\nName\n"), QStringLiteral("\nName\n")},
        {"only blanks", QStringLiteral(" \t "), QString()},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimmedEntry(c.typed), c.kept) << c.name;
    }
}

TEST(LayerValues, NumbersAsTheFieldsShowThem) {
    struct Case {
        double value;
        const char* text;
    };
    // The switch to exponent form lies between 9999999, still written out in full, and 10000000,
    // which becomes "1e+07". Trailing zeros are dropped, so 2.0 gives "2". 1.1f widened to double
    // is about 1.10000002, so the text has to be rounded to few enough digits to hide that tail.
    // NaN has a text as well.
    const Case cases[] = {
        {150, "150"},
        {2.0, "2"},
        {1.25, "1.25"},
        {9999999, "9999999"},
        {10000000, "1e+07"},
        {12000000, "1.2e+07"},
        {12500000, "1.25e+07"},
        {static_cast<double>(1.1f), "1.1"},  // the 32-bit scale widened
        {7.5, "7.5"},
        {-3, "-3"},
        {std::nan(""), "nan"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number(c.value), c.text) << c.text;
    }
}

TEST(LayerValues, TintValuesSnapClampAndFormatWithAPoint) {
    // The step is 0.05: 1.23 / 0.05 is 24.6, which rounds to 25 steps or 1.25, while 1.224 / 0.05
    // is 24.48 and falls back to 24 steps or 1.2.
    EXPECT_DOUBLE_EQ(snappedTint(1.23), 1.25);
    EXPECT_DOUBLE_EQ(snappedTint(1.224), 1.2);
    EXPECT_DOUBLE_EQ(snappedTint(0.025), 0.05);  // halves away from zero
    EXPECT_DOUBLE_EQ(snappedTint(2.0), 2.0);
    // A typed value is bounded only from below. NaN compares false with every number, so a bare
    // comparison would not catch it; it has to come out as 0 too.
    EXPECT_DOUBLE_EQ(typedTint(-0.5), 0);
    EXPECT_DOUBLE_EQ(typedTint(0), 0);
    EXPECT_DOUBLE_EQ(typedTint(3.5), 3.5);  // no upper limit
    EXPECT_DOUBLE_EQ(typedTint(std::nan("")), 0);

    struct Case {
        Tint tint;
        Tint swatch;
    };
    // Each swatch channel is the tint times 0.7, capped at 1. In the last row 1 gives 0.7, 0.5
    // gives 0.35, and 3.5 would give 2.45 and is cut to 1. An untinted white therefore shows as
    // grey, which leaves room to show brighter tints.
    const Case swatches[] = {
        {{2, 2, 2}, {1, 1, 1}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1, 1, 1}, {0.7, 0.7, 0.7}},
        {{1, 0.5, 3.5}, {0.7, 0.35, 1}},
    };
    for (const Case& c : swatches) {
        Tint shown = swatchChannels(c.tint);
        // Products such as 0.5 * 0.7 are not exact in binary, hence a tolerance instead of
        // equality.
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(shown[i], c.swatch[i], 1e-12) << c.tint[0] << " " << c.tint[1] << " " << c.tint[2];
        }
    }

    // A comma locale for the process and for Qt: the line still carries points.
    const char* before = std::setlocale(LC_ALL, nullptr);
    // The name is copied because the string setlocale returns may be overwritten by the next
    // setlocale call.
    std::string saved = before ? before : "C";
    // Where the locale is not installed, setlocale returns null and changes nothing. The checks
    // below still run then, with only Qt's default locale switched.
    bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(tintArgument(1.25), "1.250");
    EXPECT_EQ(tintArgument(0.3), "0.300");
    // 0.3f widened is about 0.300000012; three fixed decimals round the tail away, so the float
    // and the double give the same argument.
    EXPECT_EQ(tintArgument(static_cast<double>(0.3f)), "0.300");
    EXPECT_EQ(tintArgument(3.5), "3.500");
    // Both locales belong to the whole process, so they are put back for the tests that run after
    // this one. The checks above are EXPECTs, which carry on after a failure, so these lines are
    // still reached.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
    if (!comma) {
        GTEST_LOG_(INFO) << "no de_DE locale here; only Qt's default locale was German";
    }
}

TEST(LayerValues, MapIniTextAndItsLineCount) {
    struct Case {
        const char* name;
        LayerState layer;
        std::string text;
        long long lines;
    };
    // The count is the number of line feeds in iniText alone: "a\nb\nc" counts 2, and "a\n" counts
    // 1 although the joined text with map.str runs to six lines. The separator brings its own
    // leading line feed and appears only when stringsText is not empty.
    const Case cases[] = {
        {"no map.str: no separator", {.iniText = "a\nb\nc\n"}, "a\nb\nc\n", 3},
        {"last line without a line feed", {.iniText = "a\nb\nc"}, "a\nb\nc", 2},
        {"map.str behind its separator", {.iniText = "a\n", .stringsText = "MAP:X\n\"x\"\nEND\n"},
         "a\n\n; ---- map.str ----\nMAP:X\n\"x\"\nEND\n", 1},
        {"only map.str: the text starts with the line feed", {.stringsText = "S"}, "\n; ---- map.str ----\nS", 0},
        {"nothing", {}, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mapIniText(c.layer), c.text) << c.name;
        EXPECT_EQ(iniLineCount(c.layer.iniText), c.lines) << c.name;
    }
}

TEST(LayerValues, ButtonTitlesAndMapDisplayNames) {
    // An empty text falls back to the button's name. Otherwise every "&" is dropped, not just the
    // first.
    EXPECT_EQ(buttonTitle({.name = "Command_Fire", .text = ""}), "Command_Fire");
    EXPECT_EQ(buttonTitle({.name = "Command_Fire", .text = "&Fire &Now"}), "Fire Now");
    EXPECT_EQ(buttonTitle({.name = "B", .text = "Plain"}), "Plain");

    // The display text is handed out only when displayName starts with "MAP:", compared with case.
    // The text stays set in all three checks, so the label alone decides.
    ObjectItem item;
    item.displayText = "Tank of the map";
    item.displayName = "MAP:Tank";
    EXPECT_EQ(mapDisplayName(item), "Tank of the map");
    item.displayName = "map:Tank";  // the map's labels are upper case
    EXPECT_EQ(mapDisplayName(item), "");
    item.displayName = "OBJECT:Tank";
    EXPECT_EQ(mapDisplayName(item), "");

    EXPECT_EQ(slotTitle("PRIMARY"), QStringLiteral("Primary"));
    EXPECT_EQ(slotTitle("TERTIARY"), QStringLiteral("Tertiary"));
}

TEST(LayerValues, SlotCaptionsTitlesAndHiddenSlots) {
    // A slot's caption has three outcomes: a dash for an empty slot, the title without "&" for a
    // known button, and the raw name for a button missing from this map.
    std::map<std::string, ButtonItem> buttons{{"Command_Fire", {.name = "Command_Fire", .text = "&Fire"}}};
    EXPECT_EQ(slotCaption(std::nullopt, buttons), QStringLiteral("\u2014"));
    EXPECT_EQ(slotCaption(std::string("Command_Fire"), buttons), QStringLiteral("Fire"));
    EXPECT_EQ(slotCaption(std::string("Command_Unknown"), buttons), QStringLiteral("Command_Unknown"));

    // The menu title carries the raw button name, not the "Fire" that the caption shows.
    EXPECT_EQ(slotMenuTitle(5, std::string("Command_Fire")), QStringLiteral("Slot 5: Command_Fire"));
    EXPECT_EQ(slotMenuTitle(5, std::nullopt), QStringLiteral("Slot 5 (empty)"));
    // Slot 0 is no real slot; it stands for "no particular slot chosen".
    EXPECT_EQ(sheetSlotText(0), QStringLiteral("The next free slot"));
    EXPECT_EQ(sheetSlotText(5), QStringLiteral("Slot 5"));

    // The slots straddle the limit: 1 and 14 are shown in the game, while 16 and 18 must turn up
    // in the caption, in slot order.
    std::map<std::string, SlotButtons> sets{{"Set", {{1, "A"}, {14, "N"}, {16, "X"}, {18, "Y"}}}, {"Shown", {{3, "C"}}}};
    EXPECT_EQ(hiddenSlotsCaption(slotsOf(sets, "Set")),
              QStringLiteral("Not shown in the game (slots 15\u201318): 16: X, 18: Y"));
    EXPECT_EQ(hiddenSlotsCaption(slotsOf(sets, "Shown")), QString());
    // A set name that is not in the map gives a null pointer, and both hiddenSlotsCaption and
    // buttonIn accept null as a set without buttons.
    EXPECT_EQ(slotsOf(sets, ""), nullptr);
    EXPECT_EQ(hiddenSlotsCaption(slotsOf(sets, "Missing")), QString());
    EXPECT_EQ(buttonIn(slotsOf(sets, "Set"), 14), std::optional<std::string>("N"));
    EXPECT_EQ(buttonIn(slotsOf(sets, "Set"), 2), std::nullopt);
    EXPECT_EQ(buttonIn(nullptr, 1), std::nullopt);
}

TEST(LayerValues, ArmorEntriesLeadWithAnArmourTheGameLacks) {
    std::vector<std::string> armors{"NoArmor", "TankArmor"};
    using Entries = std::vector<std::pair<QString, std::string>>;
    ObjectItem item;
    item.armor = "";
    // Each entry pairs the shown label with the value to store, so the dash stands for an empty
    // string. It leads the list only while the object has no armour.
    EXPECT_EQ(armorEntries(item, armors),
              (Entries{{QStringLiteral("\u2014"), ""}, {QStringLiteral("NoArmor"), "NoArmor"},
                       {QStringLiteral("TankArmor"), "TankArmor"}}));
    // An armour already in the list adds no entry of its own, so it does not appear twice.
    item.armor = "TankArmor";
    EXPECT_EQ(armorEntries(item, armors),
              (Entries{{QStringLiteral("NoArmor"), "NoArmor"}, {QStringLiteral("TankArmor"), "TankArmor"}}));
    item.armor = "MapArmor";
    EXPECT_EQ(armorEntries(item, armors).front(), (std::pair<QString, std::string>{QStringLiteral("MapArmor"), "MapArmor"}));
}

TEST(LayerValues, SheetCandidates) {
    std::map<std::string, ButtonItem> buttons;
    // The numbers run from 1000 to 1599, all four digits long, so the map's string order is also
    // their numeric order. With the two buttons added below there are 602, well past the limit.
    for (int i = 0; i < 600; ++i) {
        std::string name = "Command_" + std::to_string(1000 + i);
        buttons[name] = {.name = name, .command = "UNIT_BUILD"};
    }
    buttons["Command_Fire"] = {.name = "Command_Fire", .text = "&Open &Fire"};
    buttons["command_lower"] = {.name = "command_lower", .text = ""};

    auto names = [](const std::vector<const ButtonItem*>& chosen) {
        std::vector<std::string> result;
        for (const ButtonItem* button : chosen) {
            result.push_back(button->name);
        }
        return result;
    };
    auto all = buttonChoices(buttons, {});
    // An ASSERT, because front() and back() below need a list that is not empty.
    ASSERT_EQ(all.size(), kButtonListLimit);
    EXPECT_EQ(all.front()->name, "Command_1000");
    EXPECT_EQ(all.back()->name, "Command_1499");  // the 501st and later are left out
    // The limit comes after the search, so every button can be reached.
    EXPECT_EQ(names(buttonChoices(buttons, QStringLiteral("1599"))), std::vector<std::string>{"Command_1599"});
    // By title, "&" marks ignored, case ignored; upper-case names before lower-case ones.
    EXPECT_EQ(names(buttonChoices(buttons, QStringLiteral("open fire"))), std::vector<std::string>{"Command_Fire"});
    EXPECT_EQ(names(buttonChoices(buttons, QStringLiteral("LOWER"))), std::vector<std::string>{"command_lower"});
    // The blank is searched for too: the title has one before "Fire", the name none.
    EXPECT_EQ(names(buttonChoices(buttons, QStringLiteral(" Fire"))), std::vector<std::string>{"Command_Fire"});
    // With its trailing blank this text is in neither "Command_Fire" nor "Open Fire".
    EXPECT_TRUE(buttonChoices(buttons, QStringLiteral("_Fire ")).empty());
    EXPECT_TRUE(buttonChoices(buttons, QStringLiteral("nothing like it")).empty());

    // An empty search matches everything. Otherwise one matching text out of those given is
    // enough, as the "Panzer" line shows.
    EXPECT_TRUE(matchesSearch({}, {QStringLiteral("x")}));
    EXPECT_TRUE(matchesSearch(QStringLiteral("TANK"), {QStringLiteral("SampleTank"), QString()}));
    EXPECT_TRUE(matchesSearch(QStringLiteral("panzer"), {QStringLiteral("SampleTank"), QStringLiteral("Panzer")}));
    EXPECT_FALSE(matchesSearch(QStringLiteral("Tank "), {QStringLiteral("SampleTank")}));  // used as typed

    struct Case {
        const char* name;
        int cost;
        const char* layer;
        const char* commandSet;
        bool build;
        bool ability;
    };
    // An object can be built if it costs something or if its layer is not empty, so only the free
    // game object drops out. As an ability source only the command set counts: the free game
    // object qualifies, the one with a cost and no set does not.
    const Case objects[] = {
        {"cost", 100, "", "", true, false},
        {"free game object", 0, "", "Set", false, true},
        {"free map copy", 0, "copy", "", true, false},
        {"free map edit", 0, "override", "", true, false},
        {"free map object", 0, "map", "Set", true, true},
    };
    for (const Case& c : objects) {
        ObjectItem item;
        item.buildCost = c.cost;
        item.layer = c.layer;
        item.commandSet = c.commandSet;
        EXPECT_EQ(buildChoice(item), c.build) << c.name;
        EXPECT_EQ(abilitySource(item), c.ability) << c.name;
    }
}

}  // namespace
}  // namespace qor_app
