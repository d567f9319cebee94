// The inspector's, polygon panel's, play form's and save sheet's rules,
// without widgets.

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <numbers>

#include "fixtures/comma_locale.h"
#include "main/mapscreen/play_controls.h"
#include "main/mapscreen/polygon_list.h"
#include "main/mapscreen/save_as_sheet.h"
#include "main/mapscreen/shared_values.h"

namespace {

using qor_app::MapObjectItem;
using qor_app::MapObjectProperty;
using qor_app::MapPolygonTrigger;
using qor_app::PickerItem;
using qor_app::SharedValues;
using Lists = std::vector<std::vector<MapObjectProperty>>;

// Builds a scene object from the few fields these rules look at; the rest keep the defaults of
// MapObjectItem. The angle is in radians. The owner defaults to an empty string, so tests that do
// not care about teams get objects whose owners all agree.
MapObjectItem object(std::int64_t id, const char* templateName, const char* kind = "model", float angle = 0,
                     float height = 0, const char* owner = "") {
    MapObjectItem item;
    item.id = id;
    item.templateName = templateName;
    item.kind = kind;
    item.angle = angle;
    item.height = height;
    item.owner = owner;
    return item;
}

TEST(SharedValuesRules, AMixedSelectionSharesOnlyWhatEveryObjectHasAlike) {
    // The second argument holds one property list per object, in the same order as the objects.
    // The lists name their keys in different orders, so a value has to be matched by key and not
    // by its place in the list.
    const SharedValues values(
        {object(1, "Tank", "model", 0.5f, 2, "teamA"), object(2, "Tree", "model", 0.6f, 2, "teamB"),
         object(3, "Tank", "model", 0.5f, 2, "teamA")},
        Lists{{{"objectName", "string", "Bob"},
               {"objectScriptAttachment", "string", "Go"},
               {"objectEnabled", "bool", "true"},
               {"objectPowered", "bool", "true"},
               {"objectTargetable", "bool", "True"},
               {"objectUnsellable", "bool", "1"}},
              {{"objectScriptAttachment", "string", "Go"},
               {"objectName", "unicode", "Bob"},
               {"objectEnabled", "bool", "true"},
               {"objectPowered", "bool", "false"}},
              {{"objectEnabled", "bool", "true"},
               {"objectScriptAttachment", "string", "Go"},
               {"objectName", "string", "Bob"}}});
    EXPECT_EQ(values.header(), "3 objects");
    EXPECT_EQ(values.propertiesHeader(), "Properties of Tank");
    // The listing is not narrowed to what is shared: six is the length of the first object's list,
    // though just objectScriptAttachment and objectEnabled are alike in all three.
    EXPECT_EQ(values.properties().size(), 6u);
    // The angles 0.5, 0.6 and 0.5 differ, so the text is empty, while the common height 2 is
    // written with one decimal.
    EXPECT_EQ(values.angleText(), "");
    EXPECT_EQ(values.heightText(), "2.0");
    // An empty owner is also what an object without a team reports, so the disagreement needs its
    // own flag beside the empty text.
    EXPECT_TRUE(values.ownersDiffer());
    EXPECT_EQ(values.owner(), "");

    struct Row {
        const char* key;
        const char* shared;  // nullptr: nothing in common
        bool on;
    };
    const Row rows[] = {
        {"objectScriptAttachment", "Go", false},
        // Equal text of another type is not the same value.
        {"objectName", nullptr, false},
        {"objectEnabled", "true", true},
        {"objectPowered", nullptr, false},
        // Only the exact word "true" turns a switch on.
        {"objectTargetable", nullptr, false},
        {"objectUnsellable", nullptr, false},
        {"objectIndestructible", nullptr, false},
    };
    for (const Row& row : rows) {
        auto shared = values.shared(row.key);
        EXPECT_EQ(shared.has_value(), row.shared != nullptr) << row.key;
        // EXPECT_EQ lets the test go on after a mismatch, so both sides are checked again before
        // the optional is dereferenced and before a null pointer is compared as text.
        if (shared && row.shared) {
            EXPECT_EQ(shared->value, row.shared) << row.key;
        }
        EXPECT_EQ(values.flagOn(row.key), row.on) << row.key;
    }
    // A name differing only in type is sent as a plain string.
    EXPECT_EQ(values.nameType(), "string");
}

TEST(SharedValuesRules, OneObjectSharesItsOwnValues) {
    struct Row {
        const char* what;
        std::vector<MapObjectProperty> properties;
        std::string name;
        std::string nameType;
        bool targetableOn;
    };
    // With a single object every property it has is shared, so the "capital True" row tests the
    // spelling alone. In the mixed selection above, the same value already drops out because the
    // other two objects lack the key.
    const Row rows[] = {
        {"unicode name", {{"objectName", "unicode", "Ein Panzer"}}, "Ein Panzer", "unicode", false},
        {"plain name", {{"objectName", "string", "Tank1"}}, "Tank1", "string", false},
        {"no name", {}, "", "string", false},
        {"capital True", {{"objectTargetable", "bool", "True"}}, "", "string", false},
        {"true", {{"objectTargetable", "bool", "true"}}, "", "string", true},
    };
    for (const Row& row : rows) {
        // Even the "no name" row passes one list for the one object, an empty one. The name then
        // reads as empty text and its type falls back to "string".
        const SharedValues values({object(7, "Tank")}, Lists{row.properties});
        EXPECT_EQ(values.sharedValue("objectName"), row.name) << row.what;
        EXPECT_EQ(values.nameType(), row.nameType) << row.what;
        EXPECT_EQ(values.flagOn("objectTargetable"), row.targetableOn) << row.what;
        EXPECT_EQ(values.header(), "Tank") << row.what;
        EXPECT_EQ(values.propertiesHeader(), "Properties") << row.what;
    }
}

TEST(SharedValuesRules, AnglesInDegreesAndTheSingleObjectRows) {
    struct Row {
        float radians;
        const char* text;
    };
    // Radians are shown as degrees with one decimal and keep their sign: 1.25 * 180 / pi is 71.62,
    // written "71.6", and -0.5 gives -28.65, written "-28.6".
    for (const Row& row : {Row{std::numbers::pi_v<float> / 2, "90.0"}, Row{0, "0.0"}, Row{-0.5f, "-28.6"},
                           Row{1.25f, "71.6"}}) {
        // Two objects with the same angle are used, so the text has to pass the comparison between
        // objects as well as the conversion.
        const SharedValues values(
            {object(1, "T", "model", row.radians), object(2, "T", "model", row.radians)}, {});
        EXPECT_EQ(values.angleText(), row.text) << row.radians;
    }

    MapObjectItem start = object(4, "*Waypoints/Waypoint", "waypoint");
    start.start = 3;
    start.position = {20.25f, 30, 0};
    start.height = 1.5f;
    start.flags = 0x104;
    start.modelId = 9;
    const SharedValues one({start}, {});
    EXPECT_EQ(one.kindText(), "waypoint, Start 3");
    // 20.25 is exactly representable in binary, so it is a true tie and goes to the even digit,
    // "20.2" and not "20.3". The height is given relative to the ground; the third coordinate of
    // the position does not appear.
    EXPECT_EQ(one.positionText(), "20.2, 30.0 (ground + 1.5)");
    EXPECT_EQ(one.flagsText(), "0x104");
    EXPECT_EQ(
        one.startTooltip(),
        "Player_3_Start: whoever starts at start position 3 begins here and owns the objects of Start 3");
    // Makes a model entry with a fixed name, so the checks below vary just the id, the ready state
    // and the message.
    auto model = [](std::int64_t id, bool ready, const char* message) {
        qor_app::MapModelData data;
        data.id = id;
        data.name = "wp";
        data.ready = ready;
        data.message = message;
        return data;
    };
    // The entry is looked up by the object's modelId, here 9. A list holding just id 8 gives no
    // value, which differs from a model that was found but is not ready: that one shows its name
    // with the message in brackets.
    EXPECT_FALSE(one.modelText({model(8, true, "")}).has_value());
    EXPECT_EQ(one.modelText({model(9, true, "")}), "wp");
    EXPECT_EQ(one.modelText({model(9, false, "missing")}), "wp (missing)");
    EXPECT_EQ(SharedValues({object(5, "Tree")}, {}).kindText(), "model");
}

TEST(SharedValuesRules, OwnerItemsAndLinking) {
    const std::vector<qor_app::MapPlayer> players = {
        {.name = "PlyrUSA", .displayName = "USA", .team = "teamPlyrUSA"},
        {.name = "", .displayName = "", .team = "team", .neutral = true}};
    const SharedValues differ(
        {object(1, "A", "model", 0, 0, "teamPlyrUSA"), object(2, "B", "model", 0, 0, "team")}, {});
    auto items = differ.ownerItems(players);
    ASSERT_EQ(items.size(), 3u);
    // When the owners differ, an entry with an empty value is put before the players, which makes
    // three items from two players. It matches the empty owner() of such a selection.
    EXPECT_EQ(items[0], (PickerItem{"Several", ""}));
    EXPECT_EQ(items[1].value, "teamPlyrUSA");
    // The neutral player has neither name nor display name, so its label is the fixed word
    // "Neutral", while the value is still its team.
    EXPECT_EQ(items[2], (PickerItem{"Neutral", "team"}));

    // An owner that belongs to no listed player is added at the end under its own team name, so
    // the picker still has an item for the current value.
    const SharedValues stranger({object(1, "A", "model", 0, 0, "teamGone")}, {});
    items = stranger.ownerItems(players);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items.back(), (PickerItem{"teamGone", "teamGone"}));
    EXPECT_EQ(stranger.owner(), "teamGone");

    struct Row {
        std::vector<MapObjectItem> objects;
        bool linkable;
    };
    // Linking needs exactly two objects and both must be waypoints; one, three, or a waypoint
    // paired with a model is refused.
    const Row rows[] = {
        {{object(1, "W", "waypoint"), object(2, "W", "waypoint")}, true},
        {{object(1, "W", "waypoint")}, false},
        {{object(1, "W", "waypoint"), object(2, "W", "waypoint"), object(3, "W", "waypoint")}, false},
        {{object(1, "W", "waypoint"), object(2, "T", "model")}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SharedValues(row.objects, {}).linkable(), row.linkable) << row.objects.size();
    }
}

TEST(SharedValuesRules, TheSelectionIsGatheredInSelectionOrderSkippingUnknownIds) {
    // Id 2 occurs twice, and the first object with that id is the one expected.
    const std::vector<MapObjectItem> scene = {object(1, "A"), object(2, "B"), object(3, "C"),
                                              object(2, "B2")};
    auto names = [](const std::vector<MapObjectItem>& objects) {
        std::string joined;
        for (const MapObjectItem& item : objects) {
            joined += item.templateName + " ";
        }
        return joined;
    };
    // The result follows the order of the ids asked for, not that of the scene: 3 gives C, 9 is
    // not in the scene and is skipped, 2 gives B.
    EXPECT_EQ(names(qor_app::gatherSelection({3, 9, 2}, scene)), "C B ");
    EXPECT_TRUE(qor_app::gatherSelection({8, 9}, scene).empty());
}

TEST(SharedValuesRules, NumbersAreWrittenAndSentWithAPointUnderACommaLocale) {
    qor_test::CommaLocale comma;
    // The default QLocale is shared by the whole process, so the last line of the test sets it
    // back to C for the tests that run afterwards.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(qor_app::withDecimalPoints("12,5"), "12.5");
    // Every comma is replaced, not just the first, and other text passes through: the function
    // does not check that its input is a number.
    EXPECT_EQ(qor_app::withDecimalPoints("1,2,3 x"), "1.2.3 x");
    // 12.25 is an exact tie and goes to the even digit, 12.2.
    EXPECT_EQ(qor_app::fixedDecimals(12.25, 1), "12.2");
    // The sign survives rounding to zero, so a small negative number reads "-0.0".
    EXPECT_EQ(qor_app::fixedDecimals(-0.04, 1), "-0.0");
    EXPECT_EQ(SharedValues({object(1, "T", "model", 0, 7.25f)}, {}).heightText(), "7.2");
    QLocale::setDefault(QLocale::c());
}

// The kind follows from the two flags, and river wins over water: a polygon with both set becomes
// "river". The point list stays empty until a test fills it.
MapPolygonTrigger polygon(std::int64_t id, const char* name, bool water, bool river = false) {
    MapPolygonTrigger p;
    p.id = id;
    p.name = name;
    p.water = water;
    p.river = river;
    p.kind = river ? "river" : water ? "water" : "area";
    return p;
}

TEST(PolygonListRules, TheWaterListingAndTheSearch) {
    const std::vector<MapPolygonTrigger> all = {polygon(1, "Area A", false), polygon(2, "North Lake", true),
                                                polygon(3, "River", true, true), polygon(4, "", false)};
    struct Row {
        bool visible;
        bool waterVisible;
        bool waterOnly;
        std::size_t count;
    };
    // The listing shrinks to water just when water is shown and the triggers are not, leaving
    // North Lake and River. With both off, all four polygons are listed, the same as with the
    // triggers on.
    for (const Row& row : {Row{false, true, true, 2}, Row{true, true, false, 4}, Row{false, false, false, 4},
                           Row{true, false, false, 4}}) {
        qor_app::PolygonTriggerEditorState editor;
        editor.visible = row.visible;
        editor.waterVisible = row.waterVisible;
        auto listing = qor_app::polygonListing(editor, all);
        EXPECT_EQ(listing.waterOnly, row.waterOnly) << row.visible << row.waterVisible;
        EXPECT_EQ(listing.listed.size(), row.count) << row.visible << row.waterVisible;
        EXPECT_EQ(listing.title(), row.waterOnly ? "Water areas" : "Polygon triggers");
        EXPECT_EQ(listing.helpTerm(), row.waterOnly ? "water" : "polygon_trigger");
    }

    qor_app::PolygonTriggerEditorState shownAll;
    shownAll.visible = true;
    const auto listed = qor_app::polygonListing(shownAll, all).listed;
    struct Search {
        const char* text;
        std::vector<std::int64_t> ids;
    };
    // The search text is trimmed and compared without regard to case, and it may match anywhere in
    // the name: "a" finds "Area A" and "North Lake" but not "River". Text that is blank after
    // trimming keeps the whole list in its order.
    const Search searches[] = {
        {" \tlake  ", {2}},
        {"LAKE", {2}},
        {"a", {1, 2}},
        {"", {1, 2, 3, 4}},
        {"   ", {1, 2, 3, 4}},
        // The shown "(no name)" is not the name.
        {"no name", {}},
    };
    for (const Search& search : searches) {
        std::vector<std::int64_t> ids;
        // The search hands back pointers to polygons, so their ids are collected to compare the
        // result by value.
        for (const MapPolygonTrigger* p : qor_app::shownPolygons(listed, QString::fromUtf8(search.text))) {
            ids.push_back(p->id);
        }
        EXPECT_EQ(ids, search.ids) << "\"" << search.text << "\"";
    }
}

TEST(PolygonListRules, DetailTexts) {
    MapPolygonTrigger lake = polygon(2, "", true);
    EXPECT_EQ(qor_app::polygonRowName(lake), "(no name)");
    // A polygon without points has no height to read, so the text falls back to "0". Once there
    // are points, the 30 of the first is shown and not the 31 of the second.
    EXPECT_EQ(qor_app::waterHeightText(lake), "0");
    lake.points = {{10, 10, 30}, {60, 10, 31}};
    EXPECT_EQ(qor_app::waterHeightText(lake), "30");
    // The index is printed as passed, counting from zero, so the second point is labelled 1.
    EXPECT_EQ(qor_app::pointRowText(1, lake.points[1]), "1:  60, 10, 31");
    struct Row {
        bool added;
        bool changed;
        const char* text;
    };
    // Added outranks changed: a polygon with both flags set is reported as added.
    for (const Row& row :
         {Row{true, true, "Added in this session"}, Row{false, true, "Changed in this session"},
          Row{false, false, "As the map has it"}}) {
        lake.added = row.added;
        lake.changed = row.changed;
        EXPECT_EQ(qor_app::polygonStateText(lake), row.text);
    }
}

TEST(PlayFormRules, ColoursOncePerNameAndStartPositionsZeroToEight) {
    const std::vector<qor_app::PlayerColorItem> colors = {{.index = 0, .name = "ColorGold", .rgb = 1},
                                                          {.index = 1, .name = "Color", .rgb = 2},
                                                          {.index = 2, .name = "ColorGold", .rgb = 3},
                                                          {.index = 3, .name = "Blue", .rgb = 4}};
    // The second "ColorGold" is dropped and the first keeps its place. Labels lose the "Color"
    // prefix, except for the name "Color" itself, which would be left empty; the value is the full
    // name in each case.
    EXPECT_EQ(qor_app::playColorItems(colors),
              (std::vector<PickerItem>{{"Gold", "ColorGold"}, {"Color", "Color"}, {"Blue", "Blue"}}));
    const auto starts = qor_app::playStartItems();
    // Nine items cover 0 to 8, so an item's index equals its start position, with 0 labelled
    // "Random".
    ASSERT_EQ(starts.size(), 9u);
    EXPECT_EQ(starts.front(), (PickerItem{"Random", "0"}));
    EXPECT_EQ(starts[3], (PickerItem{"3", "3"}));
    EXPECT_EQ(starts.back(), (PickerItem{"8", "8"}));

    struct Row {
        const char* state;
        std::int64_t runs;
        const char* text;
    };
    // The process id and exit code are set for every row, yet each appears in one state alone: 42
    // while running, 3 after the exit.
    for (const Row& row : {Row{"idle", 0, "Not played yet"}, Row{"running", 1, "Running (process 42)"},
                           Row{"exited", 1, "Ended (exit code 3)"}, Row{"error", 0, "Not started"}}) {
        qor_app::PlayState play;
        play.state = row.state;
        play.runs = row.runs;
        play.pid = 42;
        play.exitCode = 3;
        EXPECT_EQ(qor_app::playRunText(play), row.text) << row.state;
    }
}

TEST(SaveAsRules, OnlyOnePlainPathComponentCanBeSaved) {
    struct Row {
        const char* name;
        bool usable;
    };
    // Blanks around or inside a name are allowed, but a name of nothing but blanks is not. A dot
    // may stand inside, as in "Hills.v2", but not lead. Both slashes, the colon and control
    // characters such as tab and newline are refused, whatever the platform.
    const Row rows[] = {
        {"Tournament Island", true},
        {" Hills ", true},
        {"Hills.v2", true},
        {"", false},
        {" \t ", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:x", false},
        {"a\tb", false},
        {"a\nb", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(qor_app::saveAsNameUsable(row.name), row.usable) << "\"" << row.name << "\"";
    }
    // The name is used twice, for the folder and for the file in it. It is not trimmed, so the
    // leading blank of " Hills" stays in both.
    EXPECT_EQ(qor_app::saveAsTarget("/u/Maps", " Hills"),
              std::filesystem::path("/u/Maps/ Hills/ Hills.qormap"));
}

}  // namespace
