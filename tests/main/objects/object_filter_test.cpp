/*
 * Checks how game objects are counted by side, filtered, searched and sorted, and how their values
 * become display text. The filter and sort tests build ObjectItem values in memory, pass them to
 * shownObjects with a side, a search text and a list of sort keys, and compare the names that come
 * back. Since shownObjects yields pointers to items, these tests keep their items in a named
 * vector that outlives the call. The other tests call the counting, column-click and text
 * functions directly on small literals.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "main/objects/object_filter.h"

namespace qor_app {
namespace {

ObjectItem item(std::string name, std::string side, std::string model = {}, std::string kindOf = {},
                int cost = 0, std::string layer = {}, std::string displayText = {}) {
    ObjectItem o;
    o.name = std::move(name);
    o.side = std::move(side);
    o.model = std::move(model);
    o.kindOf = std::move(kindOf);
    o.buildCost = cost;
    o.layer = std::move(layer);
    o.displayText = std::move(displayText);
    return o;
}

// Keeps the order of the pointers, so one comparison checks both which objects passed and how they
// were sorted.
std::vector<std::string> names(const std::vector<const ObjectItem*>& shown) {
    std::vector<std::string> out;
    for (const ObjectItem* o : shown) {
        out.push_back(o->name);
    }
    return out;
}

// A default key means name, ascending: a first click on the name head in ClickingColumnHeads turns
// it to false.
const std::vector<ObjectSortKey> kByName{ObjectSortKey{}};

// The rows already stand in plain name order, so each expected list under kByName is this list
// with rows left out. A new row changes the side counts and the full lists below.
std::vector<ObjectItem> sample() {
    return {
        item("AmericaTank", "America", "AVTank", "VEHICLE SELECTABLE", 900),
        item("ChinaTank", "China", "NVTank", "VEHICLE", 800, "override"),
        item("ChinaTruck", "China", "NVTruck", "VEHICLE", 0),
        item("GLABuggy", "GLA", "UVBuggy", "VEHICLE", 500),
        item("GLATunnel", "GLA", "UBTunnel", "STRUCTURE", 0, "copy"),
        item("Tree", "", "PTTree", "IMMOBILE"),
    };
}

TEST(ObjectSides, MostFirstTiesInTextOrderEmptySideIncluded) {
    auto sides = objectSides(sample());
    // China and GLA tie at 2 and fall back to text order; at 1, the empty side precedes America
    // because an empty string sorts first.
    std::vector<SideCount> expected{{"China", 2}, {"GLA", 2}, {"", 1}, {"America", 1}};
    EXPECT_EQ(sides, expected);
    // ChinaTank ("override") and GLATunnel ("copy") are the two rows with a layer.
    EXPECT_EQ(mapLayerCount(sample()), 2);
    EXPECT_TRUE(objectSides({}).empty());
}

TEST(ObjectFilter, SideTags) {
    auto objects = sample();
    struct Case {
        std::optional<std::string> side;
        std::vector<std::string> expected;
    };
    // An empty side and no side differ: "" picks the objects whose side is empty, here Tree, while
    // nullopt picks nothing.
    const Case cases[] = {
        {kAllSides, {"AmericaTank", "ChinaTank", "ChinaTruck", "GLABuggy", "GLATunnel", "Tree"}},
        {kMapLayer, {"ChinaTank", "GLATunnel"}},
        {std::string("China"), {"ChinaTank", "ChinaTruck"}},
        {std::string(""), {"Tree"}},
        {std::string("china"), {}},  // exact side names only
        {std::nullopt, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(shownObjects(objects, c.side, {}, kByName)), c.expected) << c.side.value_or("<none>");
    }
    // Nothing passes without a side, whatever the search.
    EXPECT_TRUE(shownObjects(objects, std::nullopt, QStringLiteral("Tank"), kByName).empty());
    // The tags never equal a side the game can give.
    EXPECT_EQ(kAllSides.size(), 4u);
    EXPECT_EQ(kMapLayer.size(), 4u);
    // A \x escape in C++ takes in every hex digit after it, so tag text starting with a letter
    // from a to f would merge into the control character. The length and first-character checks
    // notice such a merge.
    EXPECT_EQ(kAllSides[0], '\x01');
}

TEST(ObjectFilter, SearchNameModelOrKindOfIgnoringCase) {
    auto objects = sample();
    struct Case {
        const char* search;
        std::vector<std::string> expected;
    };
    // The search is one substring, neither trimmed nor split: "VEHICLE SEL" runs across the blank
    // in "VEHICLE SELECTABLE", and " Tank" finds nothing because no searched text has a blank
    // before "Tank".
    const Case cases[] = {
        {"tank", {"AmericaTank", "ChinaTank"}},  // names
        {"uv", {"GLABuggy"}},                      // model
        {"structure", {"GLATunnel"}},              // KindOf
        {" Tank", {}},                             // a leading blank counts
        {"VEHICLE SEL", {"AmericaTank"}},          // not split into words
        {"", {"AmericaTank", "ChinaTank", "ChinaTruck", "GLABuggy", "GLATunnel", "Tree"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(shownObjects(objects, kAllSides, QString::fromUtf8(c.search), kByName)), c.expected)
            << c.search;
    }
}

TEST(ObjectFilter, SearchMatchesCanonicalEquivalentsButKeepsAccents) {
    // The first name holds one code point, U+00E9, where the search below has two, e and U+0301,
    // so comparing raw code points would miss it.
    std::vector<ObjectItem> objects{item("Caf\u00e9Bunker", "GLA"), item("CafeBunker", "GLA")};
    // "e" followed by a combining acute is the same text as the precomposed letter.
    EXPECT_EQ(names(shownObjects(objects, kAllSides, QString::fromUtf8("cafe\u0301"), kByName)),
              std::vector<std::string>{"Caf\u00e9Bunker"});
    // Dropping accents to make the match above work would return both names here.
    EXPECT_EQ(names(shownObjects(objects, kAllSides, QStringLiteral("cafeb"), kByName)),
              std::vector<std::string>{"CafeBunker"});
}

TEST(ObjectSort, ColumnsAndTies) {
    // The default locale is set for the whole process and stays set after this test; pinning it
    // keeps the localized orders independent of the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The input order b, B, a equals none of the orders expected below, so a sort that did nothing
    // would fail each check.
    std::vector<ObjectItem> objects{
        item("b", "GLA", "Model10", {}, 300, {}, "Unit 10"),
        item("B", "america", "model9", {}, 0, "copy", "unit 9"),
        item("a", "China", "Model1", {}, 100, "override", "Unit 1"),
    };
    // Names in plain character order: upper case first.
    EXPECT_EQ(names(shownObjects(objects, kAllSides, {}, kByName)), (std::vector<std::string>{"B", "a", "b"}));
    // Localized: numbers within text in natural order, case ignored.
    EXPECT_EQ(names(shownObjects(objects, kAllSides, {}, {{ObjectColumn::nameInGame, true}})),
              (std::vector<std::string>{"a", "B", "b"}));
    // Natural order gives Model1, model9, Model10; plain character order would put Model10 before
    // model9.
    EXPECT_EQ(names(shownObjects(objects, kAllSides, {}, {{ObjectColumn::model, true}})),
              (std::vector<std::string>{"a", "B", "b"}));
    // Case is ignored for sides as well: america, China, GLA. In plain character order the
    // lower-case america would come last.
    EXPECT_EQ(names(shownObjects(objects, kAllSides, {}, {{ObjectColumn::side, true}})),
              (std::vector<std::string>{"B", "a", "b"}));
    // A cost of 0 sorts before every positive one.
    EXPECT_EQ(names(shownObjects(objects, kAllSides, {}, {{ObjectColumn::cost, true}})),
              (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_EQ(names(shownObjects(objects, kAllSides, {}, {{ObjectColumn::cost, false}})),
              (std::vector<std::string>{"b", "a", "B"}));
    // The second key breaks the first one's ties.
    std::vector<ObjectItem> tied{item("x", "GLA", {}, {}, 5), item("y", "GLA", {}, {}, 1), item("z", "China")};
    // China puts z first; x and y tie on GLA, and cost 1 before 5 puts y ahead of x.
    EXPECT_EQ(names(shownObjects(tied, kAllSides, {}, {{ObjectColumn::side, true}, {ObjectColumn::cost, true}})),
              (std::vector<std::string>{"z", "y", "x"}));
}

TEST(ObjectSort, ClickingColumnHeads) {
    std::vector<ObjectSortKey> order{ObjectSortKey{}};
    order = sortedBy(order, ObjectColumn::name);
    EXPECT_EQ(order, (std::vector<ObjectSortKey>{{ObjectColumn::name, false}}));
    // A click on a new column puts it first, ascending, and keeps the former key behind it as the
    // tie-breaker.
    order = sortedBy(order, ObjectColumn::cost);
    EXPECT_EQ(order, (std::vector<ObjectSortKey>{{ObjectColumn::cost, true}, {ObjectColumn::name, false}}));
    // Name moves from second place to the front without a duplicate and starts ascending again,
    // although it was descending before; only a click on the leading column flips the direction.
    order = sortedBy(order, ObjectColumn::name);
    EXPECT_EQ(order, (std::vector<ObjectSortKey>{{ObjectColumn::name, true}, {ObjectColumn::cost, true}}));
}

TEST(ObjectCells, CostBadgeAndTexts) {
    // A cost of 0 leaves the cell empty instead of showing "0".
    EXPECT_EQ(cellText(item("a", "", {}, {}, 0), ObjectColumn::cost), QString());
    EXPECT_EQ(cellText(item("a", "", {}, {}, 1200), ObjectColumn::cost), QStringLiteral("1200"));
    struct Case {
        const char* layer;
        const char* title;
    };
    // Only the first three layers have a badge; an unknown layer gives an empty title, as the
    // game's own does.
    const Case badges[] = {{"copy", "Map copy"}, {"override", "Map edit"}, {"map", "Map"},
                           {"game", ""},         {"", ""},                 {"other", ""}};
    for (const Case& c : badges) {
        EXPECT_EQ(layerBadgeTitle(c.layer), QString::fromUtf8(c.title)) << c.layer;
    }
}

TEST(GameValueTexts, NumbersTintAndNames) {
    struct Case {
        double value;
        const char* text;
    };
    // Six significant digits alone would turn 9999999 into 1e+07, so whole numbers of that size
    // keep their digits, while 12000000 takes the exponent form. Fractions are still rounded to
    // six digits, as 0.1234567 shows.
    const Case numbers[] = {{1.0, "1"},          {1.25, "1.25"},      {12000000.0, "1.2e+07"},
                            {9999999.0, "9999999"}, {-3.0, "-3"},     {0.0, "0"},
                            {10.5, "10.5"},      {0.1234567, "0.123457"}};
    for (const Case& c : numbers) {
        EXPECT_EQ(number(c.value), c.text) << c.value;
    }
    EXPECT_EQ(tintText({1, 1, 1}), "none");
    EXPECT_EQ(tintText({1, 0.3f, 0.3f}), "R 1.00  G 0.30  B 0.30");
    // Ampersands are dropped wherever they stand, also at the end, and an empty text becomes a
    // dash so that the value is not blank.
    EXPECT_EQ(gameText("&Tank"), QStringLiteral("Tank"));
    EXPECT_EQ(gameText("A&B&"), QStringLiteral("AB"));
    EXPECT_EQ(gameText(""), QStringLiteral("\u2014"));
}

}  // namespace
}  // namespace qor_app
