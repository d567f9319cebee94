/*
 * Checks the map routes by putting rows straight into the store, or values into the control, and
 * comparing the JSON that comes back. Rows are often inserted out of order or with misleading
 * values, so that sorting, filtering and derived fields show in the answer. Where the field order
 * matters the raw text or the key sequence is compared; elsewhere the parsed values are enough.
 * Tests ask before filling the store where the empty answer matters.
 */
#include <gtest/gtest.h>

#include "agent_test_util.h"
#include "core/agent/agent_router.h"
#include "core/agent/request_parser.h"

namespace agent = qor_editor::agent;
using agent::json;

namespace {

struct MapRoutes : agent_test::Routes {
    // Drops the status, so tests of a failing route call get() instead.
    json body(std::string_view target) { return json::parse(get(target).body); }

    void object(std::int64_t id, const char* templ) {
        qor_editor::MapObjectRow row;
        row.id = id;
        row.template_name = templ;
        row.kind = "model";
        row.x = 1.5;
        // The model id is set to a value that would stand out, and the exact text expected below
        // shows that it is not part of the answer.
        row.model_id = 99;
        store.storage.replace(row);
    }
    // The point count is stored apart from the points themselves, so a test can make the two
    // disagree.
    void polygon(std::int64_t triggerId, std::int32_t position, const char* name, const char* kind,
                 std::int32_t pointCount) {
        qor_editor::MapPolygonRow row;
        row.trigger_id = triggerId;
        row.position = position;
        row.name = name;
        row.kind = kind;
        row.point_count = pointCount;
        store.storage.insert(row);
    }
};

TEST_F(MapRoutes, ObjectsSelectionAndPlayers) {
    // Inserted as 9, 3, 5 and expected as 3, 5, 9, so the route sorts by id.
    object(9, "ABC");
    object(3, "abc");
    object(5, "ABC");
    auto all = body("/map/objects")["objects"];
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["id"], 3);
    EXPECT_EQ(all[2]["id"], 9);
    EXPECT_EQ(all[0].dump(),
              R"({"id":3,"template":"abc","kind":"model","x":1.5,"y":0.0,"z":0.0,"height":0.0,"angle":0.0,)"
              R"("owner":"","flags":0,"start":0})");
    // The template filter compares the whole name with its case: "ABC" finds 5 and 9 but not the
    // "abc" of object 3, and "AB" finds nothing.
    auto abc = body("/map/objects?template=ABC")["objects"];
    ASSERT_EQ(abc.size(), 2u);
    EXPECT_EQ(abc[0]["id"], 5);
    EXPECT_TRUE(body("/map/objects?template=AB")["objects"].empty());

    qor_editor::MapPropertyRow p;
    p.object_id = 5;
    p.key = "b";
    p.type = "int";
    p.value = "2";
    store.storage.insert(p);
    // Only the key changes between the two inserts. "b" goes in before "a" and must come out
    // first, so properties keep their stored order instead of being sorted.
    p.key = "a";
    store.storage.insert(p);
    auto detail = body("/map/objects/5")["object"];
    EXPECT_EQ(detail["properties"],
              json::parse(R"([{"key":"b","type":"int","value":"2"},{"key":"a","type":"int","value":"2"}])"));
    EXPECT_EQ(body("/map/objects/3")["object"]["properties"], json::array());
    auto missing = get("/map/objects/4");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, R"({"ok":false,"error":"no_object","message":"no map object with that id"})");

    // The selection keeps the order in which it was made. It is also not checked against the
    // objects: 77 has no row and is still listed.
    for (std::int64_t id : {9, 3, 77}) {
        qor_editor::MapSelectionRow s;
        s.object_id = id;
        store.storage.insert(s);
    }
    EXPECT_EQ(get("/map/selection").body, R"({"ok":true,"ids":[9,3,77]})");

    qor_editor::MapPlayerRow player;
    player.name = "player0";
    player.neutral = true;
    store.storage.insert(player);
    EXPECT_EQ(body("/map/players")["players"].dump(),
              R"([{"name":"player0","display_name":"","team":"","neutral":true,"start":0}])");
}

TEST_F(MapRoutes, PolygonTriggers) {
    // Positions run against insertion order, so -3 at position 0 has to come before 12 at position
    // 1.
    polygon(12, 1, "LAKESIDE", "area", 5);
    polygon(-3, 0, "Big lake 2", "water", 0);
    polygon(40, 2, "Plain", "water", 0);
    polygon(41, 3, "\xC3\x89tang", "area", 0);
    for (int i = 0; i < 2; ++i) {
        qor_editor::MapPolygonPointRow point;
        point.trigger_id = 12;
        // The first point inserted, with x 0, gets position 1 and the second, with x 1, gets
        // position 0. The answer therefore starts with x 1.
        point.position = 1 - i;
        point.x = i;
        point.y = 10;
        point.z = -1;
        store.storage.insert(point);
    }
    // The search ignores ASCII case and matches anywhere in the name, which finds "LAKESIDE" and
    // "Big lake 2".
    auto found = body("/map/polygons?search=LAKE")["polygon_triggers"];
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]["id"], -3);
    EXPECT_EQ(found[1]["points"], json::parse("[[1,10,-1],[0,10,-1]]"));
    // The row claims 5 points but only two are stored; the answer counts the stored ones.
    EXPECT_EQ(found[1]["point_count"], 2);
    EXPECT_EQ(found[0]["point_count"], 0);
    // "water" is the kind of two polygons but part of no name, so the kind is not searched.
    EXPECT_TRUE(body("/map/polygons?search=water")["polygon_triggers"].empty());
    // The query holds a small e with an acute accent and the name a capital one. Case is folded
    // for ASCII letters only, so they do not match.
    EXPECT_TRUE(body("/map/polygons?search=%C3%A9tang")["polygon_triggers"].empty());
    EXPECT_EQ(body("/map/polygons")["polygon_triggers"].size(), 4u);

    // Ids may be negative, so the path segment has to be read as a signed number.
    auto one = body("/map/polygons/-3")["polygon_trigger"];
    EXPECT_EQ(one["name"], "Big lake 2");
    EXPECT_EQ(one["points"], json::array());
    auto keys = std::string();
    for (auto it = one.begin(); it != one.end(); ++it) {
        keys += it.key() + " ";
    }
    EXPECT_EQ(keys, "id name kind water river river_start layer added changed point_count points ");
    auto missing = get("/map/polygons/1");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(json::parse(missing.body)["error"], "no_polygon_trigger");
}

TEST_F(MapRoutes, PropertiesAndStrings) {
    // Without a map the properties are an error, while the strings are simply an empty list.
    auto none = get("/map/properties");
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.body, R"({"ok":false,"error":"no_map","message":"no map is open"})");
    EXPECT_EQ(get("/map/strings").body, R"({"ok":true,"strings":[]})");

    qor_editor::MapPropertiesRow props;
    props.list_name = "Lake";
    props.start_positions = 2;
    store.storage.replace(props);
    // The second position is inserted first, so world_info must be sorted by position for "first"
    // to lead.
    for (int position : {1, 0}) {
        qor_editor::MapWorldInfoRow w;
        w.position = position;
        w.key = position == 0 ? "first" : "second";
        w.type = "string";
        store.storage.insert(w);
    }
    auto properties = body("/map/properties")["properties"];
    EXPECT_EQ(properties["map_name"], "");
    EXPECT_EQ(properties["purple"], false);
    EXPECT_EQ(properties["world_info"][0]["key"], "first");
    // The answer also has to convert back into the struct, so reading and writing must agree on
    // the field names.
    EXPECT_EQ(properties.get<agent::MapProperties>().world_info.size(), 2u);

    qor_editor::MapStringEntryRow s;
    s.label = "MAP:Name";
    s.text = "Lake";
    s.game_label = true;
    store.storage.insert(s);
    EXPECT_EQ(get("/map/strings").body,
              R"({"ok":true,"strings":[{"label":"MAP:Name","text":"Lake","game_label":true,"used_by":""}]})");
}

TEST_F(MapRoutes, LayerWithAndWithoutItsRow) {
    // Without its row the layer leaves out the summary fields entirely instead of sending zeros;
    // the two lists are there either way.
    EXPECT_EQ(get("/map/layer").body, R"({"ok":true,"layer":{"objects":[],"notes":[]}})");

    qor_editor::LayerRow row;
    row.object_count = 2;
    row.error_count = 1;
    row.ini_text = "Object X\nEnd\n";
    store.storage.replace(row);
    // "Game" has an empty layer and must be left out of the answer, although it shares the command
    // set with "tank".
    for (auto [name, layer, set] :
         {std::tuple{"tank", "map", "TankSet"}, {"Tank", "override", "None"}, {"Game", "", "TankSet"}}) {
        qor_editor::ObjectRow o;
        o.name = name;
        o.layer = layer;
        o.command_set = set;
        o.scale = 2.0;
        o.tint_g = 0.5;
        store.storage.insert(o);
    }
    // Slot 3 is inserted before slot 1, and the buttons come back sorted by slot.
    for (auto [slot, button] : {std::pair{3, "C"}, {1, "A"}}) {
        qor_editor::CommandSetSlotRow b;
        b.set_name = "TankSet";
        b.slot = slot;
        b.button = button;
        store.storage.insert(b);
    }
    qor_editor::LayerWeaponRow w;
    w.object = "tank";
    w.slot = "PRIMARY";
    w.weapon = "Gun";
    store.storage.insert(w);
    // The same row is reused, so object and weapon carry over. has_damage decides whether damage
    // is written: PRIMARY has no such key, while SECONDARY sends a real 0.0.
    w.slot = "SECONDARY";
    w.has_damage = true;
    w.damage = 0.0;
    store.storage.insert(w);
    qor_editor::LayerNoteRow note;
    note.object = "tank";
    note.level = "error";
    note.text = "bad";
    store.storage.insert(note);

    auto layer = body("/map/layer")["layer"];
    auto keys = std::string();
    for (auto it = layer.begin(); it != layer.end(); ++it) {
        keys += it.key() + " ";
    }
    EXPECT_EQ(keys, "object_count errors warnings edited message map_ini map_str objects notes ");
    EXPECT_EQ(layer["errors"], 1);
    ASSERT_EQ(layer["objects"].size(), 2u);
    // Names sort by byte value, which puts "Tank" before "tank", and the two stay separate
    // objects.
    EXPECT_EQ(layer["objects"][0]["name"], "Tank");
    const auto& tank = layer["objects"][1];
    EXPECT_EQ(tank["tint"], json::parse("[0.0,0.5,0.0]"));
    EXPECT_EQ(tank["buttons"], json::parse(R"([{"slot":1,"button":"A"},{"slot":3,"button":"C"}])"));
    EXPECT_EQ(layer["objects"][0]["buttons"], json::array());
    EXPECT_EQ(tank["weapons"][0].dump(), R"({"slot":"PRIMARY","weapon":"Gun","map_weapon":false})");
    EXPECT_EQ(tank["weapons"][1]["damage"], 0.0);
    EXPECT_EQ(layer["notes"].dump(), R"([{"object":"tank","level":"error","text":"bad"}])");
    // Reading the layer back must keep the difference between absent and zero: the summary is set
    // because its fields were there, and the PRIMARY damage stays empty.
    auto back = layer.get<agent::Layer>();
    ASSERT_TRUE(back.summary);
    EXPECT_FALSE(back.objects[1].weapons[0].damage);
}

TEST_F(MapRoutes, Cameos) {
    EXPECT_EQ(get("/map/cameos").body, R"({"ok":true,"images":[]})");
    // The names are passed on as the control gives them, duplicates included.
    control.cameoNames = {"a.tga", "a.tga"};
    EXPECT_EQ(get("/map/cameos").body, R"({"ok":true,"images":["a.tga","a.tga"]})");
    // The path is decoded before the lookup, so the message shows a space in place of %20.
    auto missing = get("/map/cameos/b%20c.tga");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, R"({"ok":false,"error":"no_cameo","message":"no ModelCameo b c.tga"})");
    // The four image bytes encode to eight characters, the last two of them padding.
    control.cameo = agent::MapCameo{"a.tga", 2, 3, 4, {"m1"}, {}, agent::Base64Encoder().encode("\x89PNG")};
    EXPECT_EQ(get("/map/cameos/a.tga").body,
              R"({"ok":true,"cameo":{"image":"a.tga","width":2,"height":3,"model_pixels":4,"models":["m1"],)"
              R"("warnings":[],"png_base64":"iVBORw=="}})");
}

}  // namespace
