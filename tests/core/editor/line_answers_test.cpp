// Waited agent answers come from the work of their own line: a line's jobs,
// and the work they queue, are told apart from every other client's, so an
// answer carries its own refusal or failure and never another line's. A game
// open that found no game data is answered as failed, in the words of its
// status row.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "fixtures/texture_builder.h"
#include "fixtures/w3d_builder.h"
#include "opened_map_core.h"

namespace {

using qor_editor::agent::json;

struct Answer {
    std::string status;
    json body;
};

using agent_test::waitedCommand;

// Runs one statement on a connection of its own: "" or SQLite's error.
std::string storeExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 60000);
    char* error = nullptr;
    std::string out;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        out = error != nullptr ? error : "error";
    }
    sqlite3_free(error);
    sqlite3_close(db);
    return out;
}

Answer answerOf(const std::optional<std::string>& response) {
    return response ? Answer{response->substr(9, 3), json::parse(agent_test::responseBody(*response))}
                    : Answer{"none", json::object()};
}

// Work taken and then failed in its job: answered with the failure, as done
// (it ran), never in the words of the store.
void expectFailedWork(const Answer& answer) {
    EXPECT_EQ(answer.status, "409") << answer.body.dump();
    EXPECT_EQ(answer.body.value("ok", true), false);
    EXPECT_EQ(answer.body.value("done", false), true);
    EXPECT_EQ(answer.body.value("error", ""), "error:refused");
    EXPECT_FALSE(answer.body.contains("message")) << "not the store's refusal";
}

class LineAnswers : public editor_test::OpenedMapCore {
protected:
    void SetUp() override {
        OpenedMapCore::SetUp();
        // Models for the preview and a ground texture for new maps.
        qor_test::GameFolderBuilder game(dir / "Game");
        for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
            game.loose(file.path, file.bytes);
        }
        game.loose("art/w3d/broken.w3d", std::string(64, '\x7f'));
        game.loose("Art/Terrain/GrassLight.tga", qor_test::tgaFile(qor_test::makeImage(128, 128, {})));
        game.loose("Data/INI/Terrain.ini", "Terrain GrassLight\n  Texture = GrassLight.tga\n  Class = GRASS\nEnd\n");
        ASSERT_EQ(core->send("maps.user\t" + (dir / "User").string()), "");
        openGameAndMap();
        // Requests sent together are taken in one update however slow the
        // machine: a spent serve budget would leave the later ones for the
        // next update, after a short job of the first had ended.
        qor_editor::agent::AgentLimits limits;
        limits.serveBudget = std::chrono::hours(1);
        core->setAgentLimits(limits);
        ASSERT_EQ(core->send("agent.start\t0"), "");
    }

    std::string newMapFile(const std::string& name) { return (dir / "User" / name / (name + ".qormap")).string(); }

    // The first request alone, and the second once the first one's map is
    // opening: it takes the place of an open already under way.
    std::vector<Answer> askWhileTheFirstOpens(const std::string& first, const std::string& second) {
        agent_test::Client one(core->agentPort());
        one.send(first);
        std::optional<std::string> firstResponse;
        // A big new map is made on a thread first: its job only looks each update.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!core->opening() && !firstResponse && std::chrono::steady_clock::now() < limit) {
            core->update();
            one.pump();
            firstResponse = one.take();
        }
        EXPECT_TRUE(core->opening()) << "the first map opens over several updates";
        agent_test::Client two(core->agentPort());
        two.send(second);
        std::optional<std::string> secondResponse;
        for (int turn = 0; turn < 400 && (!firstResponse || !secondResponse); ++turn) {
            core->update();
            one.pump();
            two.pump();
            if (!firstResponse) {
                firstResponse = one.take();
            }
            if (!secondResponse) {
                secondResponse = two.take();
            }
        }
        return {answerOf(firstResponse), answerOf(secondResponse)};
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
            answers.push_back(answerOf(response));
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
         {"map.move\t1\t10\t60", "selection.set\t1"},
         {"edit.duplicate", "edit.duplicate", "edit.duplicate"},
         {object(tank, 30, 40), object(tank, 50, 20), object(tank, 70, 0)}},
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
        // A busy machine may bring the edit only once the game open has run,
        // when it is refused at once: then both are sent again.
        std::vector<Answer> answers;
        for (int attempt = 0; attempt < 20 && (answers.empty() || answers[1].status == "400"); ++attempt) {
            if (core->document() == nullptr) {
                ASSERT_EQ(core->send("map.open\t" + mapPath), "");
                settle();
            }
            answers = askTogether({waitedCommand("game.open\t" + (dir / "Game").string()), waitedCommand(edit)});
            ASSERT_EQ(answers.size(), 2u);
        }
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
        expectFailedWork(answer);
        const std::string why = query("SELECT message FROM status");
        EXPECT_EQ(query("SELECT state FROM status"), "error");
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(answer.body.value("note", ""), why);
        EXPECT_EQ(answer.body["state"]["status"].value("message", ""), why);
    }
    // The next game open that finds its game is done.
    const auto again = askTogether({waitedCommand("game.open\t" + (dir / "Game").string())});
    EXPECT_EQ(again[0].status, "200") << again[0].body.dump();
}

// A waited open whose file holds no map, or a model preview that cannot be
// made, failed: answered 409 with the reason, never done as if it worked.
// The map held before stays, its edit with it.
TEST_F(LineAnswers, AnOpenThatFailsIsAnsweredWithItsReasonAndKeepsTheMap) {
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    settle();
    std::string noise(5000, '\0');
    uint32_t seed = 12345;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    const std::string missing = (dir / "Maps" / "Tpyo" / "Tpyo.map").string();
    const std::string folder = (dir / "Maps").string();
    const std::string empty = dir.write("Maps/Empty/Empty.map", "").string();
    const std::string random = dir.write("Maps/Noise/Noise.map", noise).string();
    const std::string broken = dir.write("Maps/Broken/Broken.qormap", "SQLite format 3 but not really").string();
    struct Row {
        const char* name;
        std::string line;
        std::string note;  // how the answer's note begins
        bool model;        // the failure is the model preview's: its row says why
    };
    const std::vector<Row> rows = {
        {"a missing file", "map.open\t" + missing, "map.open: " + missing + ": no such map", false},
        {"a folder", "map.open\t" + folder, "map.open: " + folder + ": no such map", false},
        {"an empty file", "map.open\t" + empty, "map.open: " + empty + ": ", false},
        {"random bytes", "map.open\t" + random, "map.open: " + random + ": ", false},
        {"a broken qormap", "map.open\t" + broken,
         "map.open: " + broken + ": not an QOR map this editor reads: ", false},
        {"a model with no file", "model.open\tNOSUCHMODEL", "", true},
        {"an animation-only file", "model.open\tTANK_ANIM", "", true},
        {"a broken model file", "model.open\tBROKEN", "", true},
        {"an unknown animation", "model.animation\tNO_SUCH.ANIM", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.line.rfind("model.animation", 0) == 0) {
            ASSERT_EQ(askTogether({waitedCommand("model.open\tTANK")})[0].status, "200");
        }
        const auto answers = askTogether({waitedCommand(row.line)});
        ASSERT_EQ(answers.size(), 1u);
        const Answer& answer = answers[0];
        expectFailedWork(answer);
        const std::string note = answer.body.value("note", "");
        if (row.model) {
            const std::string why = query("SELECT message FROM model");
            EXPECT_FALSE(why.empty());
            EXPECT_EQ(note, why);
        } else {
            EXPECT_EQ(note.substr(0, row.note.size()), row.note) << note;
            EXPECT_NE(note.back(), ' ') << "a reason follows: " << note;
            EXPECT_EQ(query("SELECT note FROM map_editor"), note);
        }
        const json map = answer.body["state"].value("map", json::object());
        EXPECT_EQ(map.value("state", "") + "|" + map.value("path", "") + "|" + std::to_string(map.value("undo_count", 0)),
                  "ready|" + mapPath + "|1")
            << "the map held stays, with its edit";
        ASSERT_NE(core->document(), nullptr);
    }
}

// An open that a later one takes the place of, before it ran or while it
// works, never shows the later one's state as its own outcome: its answer
// says it was replaced and is not done. The later one is answered as usual,
// and a new map replaced is not made.
TEST_F(LineAnswers, AnOpenALaterOneTakesThePlaceOfIsAnsweredAsReplaced) {
    qor_test::MapSpec big = qor_test::sampleMapSpec();
    big.terrain = qor_test::makeTerrain(250, 250, 4);
    const std::string bigMap = dir.write("Maps/Big/Big.map", qor_test::buildMap(big)).string();
    const std::string game = (dir / "Game").string();
    struct Row {
        const char* name;
        std::string first;
        std::string second;
        std::string target;  // what the first one opened
        bool whileItOpens;   // the second is sent once the first one's map opens
    };
    const std::vector<Row> rows = {
        {"map.open then map.open", "map.open\t" + bigMap, "map.open\t" + mapPath, bigMap, false},
        {"map.open then game.open", "map.open\t" + bigMap, "game.open\t" + game, bigMap, false},
        {"game.open then game.open", "game.open\t" + game, "game.open\t" + game, game, false},
        {"map.open then map.new", "map.open\t" + bigMap, "map.new\tAfterOpen\t40\t40\t5\t0\tGrassLight\t2", bigMap,
         false},
        {"model.open then model.open", "model.open\tTANK", "model.open\tSOLDIER", "TANK", false},
        {"map.new then map.new", "map.new\tFirst\t40\t40\t5\t0\tGrassLight\t2",
         "map.new\tSecond\t40\t40\t5\t0\tGrassLight\t2", newMapFile("First"), false},
        {"map.open while it opens", "map.open\t" + bigMap, "map.open\t" + mapPath, bigMap, true},
        {"map.new while it opens", "map.new\tBigFirst\t250\t250\t5\t0\tGrassLight\t2",
         "map.new\tBigSecond\t40\t40\t5\t0\tGrassLight\t2", newMapFile("BigFirst"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto answers = row.whileItOpens ? askWhileTheFirstOpens(waitedCommand(row.first), waitedCommand(row.second))
                                              : askTogether({waitedCommand(row.first), waitedCommand(row.second)});
        ASSERT_EQ(answers.size(), 2u);
        const Answer& replaced = answers[0];
        EXPECT_EQ(replaced.status, "409") << replaced.body.dump();
        EXPECT_EQ(replaced.body.value("ok", true), false);
        EXPECT_EQ(replaced.body.value("done", true), false);
        EXPECT_EQ(replaced.body.value("error", ""), "error:superseded");
        EXPECT_EQ(replaced.body.value("note", ""), "Replaced by a later open: " + row.target);
        EXPECT_EQ(answers[1].status, "200") << answers[1].body.dump();
        EXPECT_EQ(answers[1].body.value("done", false), true);
        if (row.first.rfind("map.new", 0) == 0) {
            EXPECT_FALSE(std::filesystem::exists(row.target)) << "a new map replaced is not made";
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(row.target).parent_path()));
        }
    }
}

// An open through the agent that drops a map with unsaved edits says so in
// its answer; one over a map as saved says nothing of the kind.
TEST_F(LineAnswers, AnOpenOverUnsavedEditsSaysItDiscardedThem) {
    const std::string other = dir.write("Maps/Other/Other.map", qor_test::buildMap(qor_test::sampleMapSpec())).string();
    const std::string discarded = "Discarded the unsaved edits of Sample";
    struct Row {
        const char* name;
        std::string line;
        std::string ownNote;  // the start of the open's own note, if it leaves one
    };
    const std::vector<Row> rows = {
        {"map.open", "map.open\t" + other, ""},
        {"map.new", "map.new\tFresh@\t40\t40\t5\t0\tGrassLight\t2", "New map FreshEdited: "},
        {"game.open", "game.open\t" + (dir / "Game").string(), ""},
    };
    for (const Row& row : rows) {
        for (const bool edited : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (edited ? ", edited" : ", as saved"));
            ASSERT_EQ(core->send("map.open\t" + mapPath), "");
            settle();
            if (edited) {
                ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
                ASSERT_EQ(core->send("map.str.set\tMAP:Own\tOwn name"), "");
                settle();
                ASSERT_NE(query("SELECT note FROM map_editor"), "") << "a note shows before the open";
            }
            std::string line = row.line;
            if (const std::size_t at = line.find('@'); at != std::string::npos) {
                line.replace(at, 1, edited ? "Edited" : "Clean");
            }
            const auto answers = askTogether({waitedCommand(line)});
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0].status, "200") << answers[0].body.dump();
            const std::string note = answers[0].body.value("note", "");
            if (edited && row.ownNote.empty()) {
                // The edit's note showed before the open, which clears it.
                EXPECT_EQ(note, discarded);
            } else if (edited) {
                EXPECT_EQ(note.rfind(row.ownNote, 0), 0u) << note;
                ASSERT_GE(note.size(), discarded.size() + 2) << note;
                EXPECT_EQ(note.substr(note.size() - discarded.size() - 2), ". " + discarded) << note;
            }
            if (edited) {
                EXPECT_EQ(note.find(discarded), note.size() - discarded.size()) << "said once: " << note;
                if (std::string(row.name) != "map.new") {
                    EXPECT_EQ(query("SELECT note_kind || '|' || note FROM map_editor"), "warning|" + discarded)
                        << "the window and GET /state are told too";
                }
            } else {
                EXPECT_EQ(note.find("Discarded"), std::string::npos) << note;
            }
        }
    }
}

// The store's map row is what the core published, which may lag or lead the
// map it holds (an open's rows come over several updates): the map whose
// edits go is named from the core, whatever that row says by then.
TEST_F(LineAnswers, TheDiscardedEditsAreNamedAfterTheMapHeldNotTheStoresRow) {
    const std::string other =
        dir.write("Maps/Other/Other.map", qor_test::buildMap(qor_test::sampleMapSpec())).string();
    const std::vector<std::pair<const char*, std::string>> lines = {
        {"map.open", "map.open\t" + other},
        {"map.new", "map.new\tFresh\t40\t40\t5\t0\tGrassLight\t2\treplace"},
        {"game.open", "game.open\t" + (dir / "Game").string()},
    };
    for (const auto& [word, line] : lines) {
        // A map put back after an open that was refused is still the one held.
        for (const bool putBack : {false, true}) {
            SCOPED_TRACE(std::string(word) + (putBack ? ", after a refused open" : ""));
            ASSERT_EQ(core->send("map.open\t" + mapPath), "");
            settle();
            ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
            settle();
            if (putBack) {
                ASSERT_EQ(core->send("map.open\t" + (dir / "Maps" / "Missing.map").string()), "");
                settle();
                ASSERT_EQ(query("SELECT state || ' ' || name FROM map"), "ready Sample");
            }
            ASSERT_EQ(storeExec(storePath, "UPDATE map SET name = 'Other' WHERE id = 1"), "");
            const auto answers = askTogether({waitedCommand(line)});
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0].status, "200") << answers[0].body.dump();
            const std::string note = answers[0].body.value("note", "");
            const std::string discarded = "Discarded the unsaved edits of Sample";
            EXPECT_TRUE(note.ends_with(discarded)) << note;
            if (std::string(word) == "map.open") {
                EXPECT_EQ(query("SELECT note FROM map_editor"), discarded) << "the window is told the same";
            }
        }
    }
}

}  // namespace
