// Waited agent answers come from the work of their own line: a line's jobs,
// and the work they queue, are told apart from every other client's, so an
// answer carries its own refusal or failure and never another line's. A game
// open that found no game data is answered as failed, in the words of its
// status row.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "opened_map_core.h"

namespace {

using qor_editor::agent::json;

struct Answer {
    std::string status;
    json body;
};

using agent_test::waitedCommand;

class LineAnswers : public editor_test::OpenedMapCore {
protected:
    void SetUp() override {
        OpenedMapCore::SetUp();
        openGameAndMap();
        ASSERT_EQ(core->send("agent.start\t0"), "");
    }

    // Each request on a client of its own, all sent before the core's next
    // update, so the core takes them in that update in this order; the
    // answers in the same order.
    std::vector<Answer> askTogether(const std::vector<std::string>& requests) {
        std::vector<std::unique_ptr<agent_test::Client>> clients;
        for (const std::string& request : requests) {
            clients.push_back(std::make_unique<agent_test::Client>(core->agentPort()));
            clients.back()->send(request);
        }
        std::vector<std::optional<std::string>> responses(requests.size());
        auto missing = [&] {
            for (const auto& response : responses) {
                if (!response) {
                    return true;
                }
            }
            return false;
        };
        for (int turn = 0; turn < 400 && missing(); ++turn) {
            core->update();
            for (std::size_t i = 0; i < clients.size(); ++i) {
                clients[i]->pump();
                if (!responses[i]) {
                    responses[i] = clients[i]->take();
                }
            }
        }
        std::vector<Answer> answers;
        for (const auto& response : responses) {
            answers.push_back(response ? Answer{response->substr(9, 3), json::parse(agent_test::responseBody(*response))}
                                       : Answer{"none", json::object()});
        }
        return answers;
    }
};

// Edits of three clients run in one batch, the middle one refused by the map
// (no such object): only its own answer says so, with its note; the others
// are done, whatever note the batch left last.
TEST_F(LineAnswers, EditsRunTogetherAreEachAnsweredWithTheirOwnOutcome) {
    const auto answers =
        askTogether({waitedCommand("map.move\t1\t5\t6"), waitedCommand("map.move\t999\t5\t6"),
                     waitedCommand("map.rotate\t1\t1.5")});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].status, "200") << answers[0].body.dump();
    EXPECT_EQ(answers[0].body.value("ok", false), true);
    EXPECT_EQ(answers[1].status, "409") << answers[1].body.dump();
    EXPECT_EQ(answers[1].body.value("error", ""), "error:refused");
    EXPECT_EQ(answers[1].body.value("note", ""), "No such object");
    EXPECT_EQ(answers[2].status, "200") << answers[2].body.dump();
    EXPECT_EQ(answers[2].body.value("ok", false), true);
    for (const Answer& answer : {answers[0], answers[2]}) {
        EXPECT_FALSE(answer.body.contains("error")) << answer.body.dump();
        EXPECT_NE(answer.body.value("note", ""), "No such object");
    }
}

// What one client's line made, as its answer must name it: an object of a
// template at a point, or a polygon trigger of a name; nothing when empty.
struct Made {
    std::string templateName;
    float x = 0;
    float y = 0;
};
struct OwnWork {
    std::optional<Made> object;
    std::string polygon;
};

struct MadeByEachRow {
    const char* name;
    std::vector<std::string> before;  // sent alone first, settled
    std::vector<std::string> lines;   // one client each, all at once
    std::vector<OwnWork> made;        // what each line made
};

// Three clients each make something at once: each answer names what its own
// line made, never the last thing the map shows, and a line that made none
// is answered with no id at all.
TEST_F(LineAnswers, EachAnswerNamesWhatItsOwnLineMade) {
    const std::string tank = "AmericaTankCrusader";
    const std::string waypoint = "*Waypoints/Waypoint";
    auto object = [](std::string templateName, float x, float y) {
        return OwnWork{Made{std::move(templateName), x, y}, ""};
    };
    auto polygon = [](std::string name) { return OwnWork{std::nullopt, std::move(name)}; };
    const MadeByEachRow rows[] = {
        {"map.place",
         {},
         {"map.place\t" + tank + "\t10\t20\t0\tteam", "map.place\t" + tank + "\t30\t20\t0\tteam",
          "map.place\t" + tank + "\t50\t20\t0\tteam"},
         {object(tank, 10, 20), object(tank, 30, 20), object(tank, 50, 20)}},
        {"edit.paste",
         {"selection.set\t1", "edit.copy"},
         {"edit.paste\t10\t20", "edit.paste\t30\t20", "edit.paste\t50\t20"},
         {object(tank, 10, 20), object(tank, 30, 20), object(tank, 50, 20)}},
        {"edit.duplicate",
         {"selection.set\t1"},
         {"edit.duplicate", "edit.duplicate", "edit.duplicate"},
         {object(tank, 75.5f, 50.25f), object(tank, 95.5f, 30.25f), object(tank, 115.5f, 10.25f)}},
        {"a waypoint placed by right-click",
         {"placement.waypoint", "selection.set"},
         {"map.click_right\t10\t15", "map.click_right\t30\t15", "map.click_right\t50\t15"},
         {object(waypoint, 10, 15), object(waypoint, 30, 15), object(waypoint, 50, 15)}},
        {"polygon.create",
         {},
         {"polygon.create\tFirst\t0,0;20,0;20,20", "polygon.create\tSecond\t30,0;50,0;50,20",
          "polygon.create\tThird\t60,0;80,0;80,20"},
         {polygon("First"), polygon("Second"), polygon("Third")}},
        {"polygon.insert_point",
         {},
         {"polygon.insert_point\t1\t0\t50\t5", "polygon.insert_point\t2\t0\t35\t12",
          "polygon.insert_point\t3\t0\t20\t22"},
         {polygon("Area A"), polygon("Lake"), polygon("River")}},
        {"polygon.move_point",
         {},
         {"polygon.move_point\t1\t0\t5\t5", "polygon.move_point\t2\t0\t12\t12",
          "polygon.move_point\t3\t0\t2\t22"},
         {polygon("Area A"), polygon("Lake"), polygon("River")}},
        {"water.area",
         {},
         {"water.area\tPond One\t20\trect:0,0,20,20", "water.area\tPond Two\t20\trect:30,0,50,20",
          "water.area\tPond Three\t20\trect:60,0,80,20"},
         {polygon("Pond One"), polygon("Pond Two"), polygon("Pond Three")}},
        {"a line that made nothing between two that did",
         {},
         {"map.place\t" + tank + "\t10\t20\t0\tteam", "map.world_info.set\tweather\tint\t2",
          "polygon.create\tLast\t60,0;80,0;80,20"},
         {object(tank, 10, 20), OwnWork{}, polygon("Last")}},
    };
    for (const MadeByEachRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(core->send("map.open\t" + mapPath), "");
        settle();
        for (const std::string& line : row.before) {
            ASSERT_EQ(core->send(line), "") << line;
        }
        settle();
        std::vector<std::string> requests;
        for (const std::string& line : row.lines) {
            requests.push_back(waitedCommand(line));
        }
        const auto answers = askTogether(requests);
        ASSERT_EQ(answers.size(), row.made.size());
        for (std::size_t i = 0; i < answers.size(); ++i) {
            SCOPED_TRACE(row.lines[i]);
            const json& body = answers[i].body;
            ASSERT_EQ(answers[i].status, "200") << body.dump();
            const OwnWork& made = row.made[i];
            if (made.object) {
                ASSERT_TRUE(body.contains("object")) << body.dump();
                const std::string id = std::to_string(body["object"].get<std::int64_t>());
                EXPECT_EQ(query("SELECT template_name FROM map_objects WHERE id = " + id),
                          made.object->templateName);
                EXPECT_NEAR(std::stod(query("SELECT x FROM map_objects WHERE id = " + id)), made.object->x,
                            0.01);
                EXPECT_NEAR(std::stod(query("SELECT y FROM map_objects WHERE id = " + id)), made.object->y,
                            0.01);
            } else {
                EXPECT_FALSE(body.contains("object")) << body.dump();
            }
            if (!made.polygon.empty()) {
                ASSERT_TRUE(body.contains("polygon_trigger")) << body.dump();
                const std::string id = std::to_string(body["polygon_trigger"].get<std::int64_t>());
                EXPECT_EQ(query("SELECT name FROM map_polygons WHERE trigger_id = " + id), made.polygon);
            } else {
                EXPECT_FALSE(body.contains("polygon_trigger")) << body.dump();
            }
        }
    }
}

// A game open that works takes the map with it; an edit another client sent
// behind it is refused, as no map is open then. The game open's answer is
// done: the refusal is the edit's, and only its answer carries it.
TEST_F(LineAnswers, AGameOpenThatWorksIsNotAnsweredWithAnotherClientsRefusal) {
    for (const char* edit : {"map.move\t1\t5\t6", "map.undo", "map.delete\t1"}) {
        SCOPED_TRACE(edit);
        if (core->document() == nullptr) {
            ASSERT_EQ(core->send("map.open\t" + mapPath), "");
            settle();
        }
        const auto answers =
            askTogether({waitedCommand("game.open\t" + (dir / "Game").string()), waitedCommand(edit)});
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0].status, "200") << answers[0].body.dump();
        EXPECT_EQ(answers[0].body.value("ok", false), true);
        EXPECT_FALSE(answers[0].body.contains("error"));
        EXPECT_NE(answers[0].body.value("note", ""), "No map is open");
        EXPECT_EQ(answers[0].body["state"]["status"].value("state", ""), "ready");
        EXPECT_EQ(answers[1].status, "409") << "taken while the map was open: " << answers[1].body.dump();
        EXPECT_EQ(answers[1].body.value("error", ""), "error:refused");
        EXPECT_EQ(answers[1].body.value("note", ""), "No map is open");
    }
}

// A game open of a folder without game data fails in its job: the status row
// says "error" and why, and the waited answer says the same, never done.
TEST_F(LineAnswers, AGameOpenOfAFolderWithoutGameDataIsAnsweredWithTheReason) {
    std::filesystem::create_directories(dir / "Empty");
    const std::string file = dir.write("NotAFolder.txt", "text").string();
    for (const std::string& folder : {(dir / "Missing").string(), (dir / "Empty").string(), file}) {
        SCOPED_TRACE(folder);
        const auto answers = askTogether({waitedCommand("game.open\t" + folder)});
        ASSERT_EQ(answers.size(), 1u);
        const Answer& answer = answers[0];
        EXPECT_EQ(answer.status, "409") << answer.body.dump();
        EXPECT_EQ(answer.body.value("ok", true), false);
        EXPECT_EQ(answer.body.value("done", false), true);
        EXPECT_EQ(answer.body.value("error", ""), "error:refused");
        const std::string why = query("SELECT message FROM status");
        EXPECT_EQ(query("SELECT state FROM status"), "error");
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(answer.body.value("note", ""), why);
        EXPECT_FALSE(answer.body.contains("message")) << "not the store's refusal";
        EXPECT_EQ(answer.body["state"]["status"].value("message", ""), why);
    }
    // The next game open that finds its game is done.
    const auto again = askTogether({waitedCommand("game.open\t" + (dir / "Game").string())});
    EXPECT_EQ(again[0].status, "200") << again[0].body.dump();
}

}  // namespace
