/*
 * Stores script, group, hint and line rows, asks the script routes for them and checks the JSON
 * that comes back. SetUp builds one small tree that both tests share in shape: a player with a
 * group of two scripts and one loose script, and a second player with none. The first test covers
 * the whole tree and its search, the second the detail of one script or group. Both also convert
 * JSON back into the agent types, so writing and reading have to agree.
 */
#include <gtest/gtest.h>

#include "agent_test_util.h"
#include "core/agent/agent_router.h"
#include "core/agent/request_parser.h"

namespace agent = qor_editor::agent;
using agent::json;

namespace {

struct ScriptRoutes : agent_test::Routes {
    std::int64_t player = 0;
    std::int64_t group = 0;
    std::int64_t attack = 0;

    json tree(std::string_view target) { return json::parse(get(target).body)["scripts"]; }

    // A groupId of 0 puts the row directly under its player; any other value is the id of a group
    // row, which therefore has to be inserted first. Returns the id given by the store.
    std::int64_t script(const char* kind, const char* name, std::int64_t groupId, std::int32_t position,
                        std::int64_t playerId) {
        qor_editor::MapScriptRow row;
        row.player_id = playerId;
        row.group_id = groupId;
        row.kind = kind;
        row.name = name;
        row.position = position;
        row.search_text = name;
        // Lowers ASCII letters only: 'A' is 65 and 65 + 32 is 97, 'a'.
        for (char& c : row.search_text) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        return store.storage.insert(row);
    }

    void SetUp() override {
        qor_editor::MapScriptPlayerRow p;
        p.name = "Human";
        // Counts the three scripts below without their group. The row is reused for the second
        // player, which therefore also says 3 although it has no scripts.
        p.script_count = 3;
        player = store.storage.insert(p);
        p.name = "Empty";
        store.storage.insert(p);
        group = script("group", "Waves", 0, 0, player);
        attack = script("script", "Attack north", group, 0, player);
        script("script", "Retreat", group, 1, player);
        script("script", "Intro", 0, 1, player);
        qor_editor::MapScriptHintRow hint;
        hint.topic = "map";
        store.storage.insert(hint);
        hint.topic = "script";
        // No player inserted here supplies this id, so the script's detail has to find the hint by
        // script_id.
        hint.player_id = 77;
        hint.script_id = attack;
        store.storage.insert(hint);
    }
};

TEST_F(ScriptRoutes, TreeAndFilters) {
    auto all = tree("/map/scripts");
    // Two hints are stored, but the tree carries only the one about the map.
    ASSERT_EQ(all["hints"].size(), 1u);
    EXPECT_EQ(all["hints"][0]["topic"], "map");
    ASSERT_EQ(all["players"].size(), 2u);
    const auto& items = all["players"][0]["items"];
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["kind"], "group");
    EXPECT_EQ(items[0]["scripts"].size(), 2u);
    EXPECT_FALSE(items[0].contains("one_shot"));
    // Joining the keys in iteration order checks their names and their order in one comparison,
    // which a JSON type that sorts its keys would fail.
    auto keys = std::string();
    for (auto it = items[1].begin(); it != items[1].end(); ++it) {
        keys += it.key() + " ";
    }
    EXPECT_EQ(
        keys,
        "id kind name label active subroutine one_shot easy normal hard delay_seconds conditions or_blocks "
        "actions false_actions problems ");
    auto groupKeys = std::string();
    for (auto it = items[0].begin(); it != items[0].end(); ++it) {
        groupKeys += it.key() + " ";
    }
    EXPECT_EQ(groupKeys, "id kind name label active subroutine problems scripts ");

    // The group does not match but stays, because a script in it does; its other script is left
    // out. The player's count remains the stored 3, and a player without matches keeps an empty
    // list.
    auto north = tree("/map/scripts?search=NORTH");
    ASSERT_EQ(north["players"].size(), 2u);
    ASSERT_EQ(north["players"][0]["items"].size(), 1u);
    EXPECT_EQ(north["players"][0]["items"][0]["scripts"].size(), 1u);
    EXPECT_EQ(north["players"][0]["scripts"], 3);
    EXPECT_EQ(north["players"][1]["items"], json::array());

    // Here the group matches by its own name and its scripts do not, so it comes back with an
    // empty list.
    auto waves = tree("/map/scripts?search=waves");
    ASSERT_EQ(waves["players"][0]["items"].size(), 1u);
    EXPECT_EQ(waves["players"][0]["items"][0]["scripts"], json::array());

    auto back = all.get<agent::ScriptTree>();
    EXPECT_TRUE(std::holds_alternative<agent::ScriptGroup>(back.players[0].items[0]));
    EXPECT_TRUE(std::holds_alternative<agent::ScriptEntry>(back.players[0].items[1]));
}

TEST_F(ScriptRoutes, ScriptAndGroupDetail) {
    struct Line {
        const char* section;
        std::int32_t clause;
        std::int32_t position;
        const char* text;
    };
    // The rows go in out of order, so the answer has to sort them: clause 0 holds a then b, and
    // clause 1 holds c.
    for (auto line :
         {Line{"if", 1, 0, "c"}, Line{"if", 0, 1, "b"}, Line{"if", 0, 0, "a"}, Line{"then", 0, 0, "t"}}) {
        qor_editor::MapScriptLineRow row;
        row.script_id = attack;
        row.section = line.section;
        row.clause = line.clause;
        row.position = line.position;
        row.text = line.text;
        auto lineId = store.storage.insert(row);
        qor_editor::MapScriptPartRow part;
        part.line_id = lineId;
        part.text = "word";
        part.parameter_type = "hidden";
        store.storage.insert(part);
        // The same row is changed and inserted again as the line's second part, now a value.
        part.position = 1;
        part.value = true;
        part.text = "5";
        part.raw = "5";
        part.parameter_type = "Int";
        store.storage.insert(part);
    }
    auto detail = json::parse(get("/map/scripts/" + std::to_string(attack)).body)["script"];
    ASSERT_EQ(detail["if"].size(), 2u);
    EXPECT_EQ(detail["if"][0].size(), 2u);
    EXPECT_EQ(detail["if"][0][0]["text"], "a");
    EXPECT_EQ(detail["if"][1][0]["text"], "c");
    EXPECT_EQ(detail["then"].size(), 1u);
    EXPECT_EQ(detail["else"], json::array());
    EXPECT_FALSE(detail.contains("scripts"));
    // Comparing the dumped text also pins the key order and shows that a part that is no value
    // leaves out its parameter_type, here "hidden".
    EXPECT_EQ(
        detail["then"][0]["parts"].dump(),
        R"([{"text":"word","value":false},{"text":"5","value":true,"parameter_type":"Int","raw":"5"}])");
    ASSERT_EQ(detail["hints"].size(), 1u);
    EXPECT_EQ(detail["hints"][0]["topic"], "script");

    // A group's detail has scripts in place of the if, then and else sections, and Retreat comes
    // second by its position of 1.
    auto groupDetail = json::parse(get("/map/scripts/" + std::to_string(group)).body)["script"];
    EXPECT_FALSE(groupDetail.contains("if"));
    EXPECT_EQ(groupDetail["scripts"][1]["name"], "Retreat");
    EXPECT_TRUE(std::holds_alternative<agent::GroupMembers>(groupDetail.get<agent::ScriptDetail>().content));

    auto missing = get("/map/scripts/999");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body,
              R"({"ok":false,"error":"no_script","message":"no script or group with that id"})");
}

}  // namespace
