#include <gtest/gtest.h>

#include "agent_test_util.h"
#include "core/agent/agent_router.h"
#include "core/agent/request_parser.h"

namespace agent = qor_editor::agent;
using agent::json;

namespace {

struct MapRoutes : ::testing::Test {
    agent_test::Store store;
    agent_test::FakeControl control;
    agent::StoreStateReader state{store.storage};
    agent::StoreMapReader map{store.storage};
    agent::StoreCatalogReader catalog{store.storage};
    agent::StoreTriggerReader triggers{store.storage};
    agent::AgentRouter router{control, state, map, catalog, triggers};

    agent::Reply get(std::string_view target) {
        auto parsed = agent::RequestParser().parse(agent::Method::get, target, {});
        if (auto* refusal = std::get_if<agent::Refusal>(&parsed)) {
            return router.refuse(*refusal);
        }
        return std::get<agent::Reply>(router.route(std::get<agent::Request>(parsed), agent::Clock::now()));
    }
    json body(std::string_view target) { return json::parse(get(target).body); }

    void object(std::int64_t id, const char* templ) {
        qor_editor::MapObjectRow row;
        row.id = id;
        row.template_name = templ;
        row.kind = "model";
        row.x = 1.5;
        row.model_id = 99;
        store.storage.replace(row);
    }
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
    p.key = "a";
    store.storage.insert(p);
    auto detail = body("/map/objects/5")["object"];
    EXPECT_EQ(detail["properties"], json::parse(R"([{"key":"b","type":"int","value":"2"},{"key":"a","type":"int","value":"2"}])"));
    EXPECT_EQ(body("/map/objects/3")["object"]["properties"], json::array());
    auto missing = get("/map/objects/4");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, R"({"ok":false,"error":"no_object","message":"no map object with that id"})");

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
    polygon(12, 1, "LAKESIDE", "area", 5);
    polygon(-3, 0, "Big lake 2", "water", 0);
    polygon(40, 2, "Plain", "water", 0);
    polygon(41, 3, "\xC3\x89tang", "area", 0);
    for (int i = 0; i < 2; ++i) {
        qor_editor::MapPolygonPointRow point;
        point.trigger_id = 12;
        point.position = 1 - i;
        point.x = i;
        point.y = 10;
        point.z = -1;
        store.storage.insert(point);
    }
    auto found = body("/map/polygons?search=LAKE")["polygon_triggers"];
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]["id"], -3);
    EXPECT_EQ(found[1]["points"], json::parse("[[1,10,-1],[0,10,-1]]"));
    EXPECT_EQ(found[1]["point_count"], 2);
    EXPECT_EQ(found[0]["point_count"], 0);
    EXPECT_TRUE(body("/map/polygons?search=water")["polygon_triggers"].empty());
    EXPECT_TRUE(body("/map/polygons?search=%C3%A9tang")["polygon_triggers"].empty());
    EXPECT_EQ(body("/map/polygons")["polygon_triggers"].size(), 4u);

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
    auto none = get("/map/properties");
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.body, R"({"ok":false,"error":"no_map","message":"no map is open"})");
    EXPECT_EQ(get("/map/strings").body, R"({"ok":true,"strings":[]})");

    qor_editor::MapPropertiesRow props;
    props.list_name = "Lake";
    props.start_positions = 2;
    store.storage.replace(props);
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
    EXPECT_EQ(properties.get<agent::MapProperties>().world_info.size(), 2u);

    qor_editor::MapStringEntryRow s;
    s.label = "MAP:Name";
    s.text = "Lake";
    s.game_label = true;
    store.storage.insert(s);
    EXPECT_EQ(get("/map/strings").body,
              R"({"ok":true,"strings":[{"label":"MAP:Name","text":"Lake","game_label":true,"used_by":""}]})");
}

}  // namespace
