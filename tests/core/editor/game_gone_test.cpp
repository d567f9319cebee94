// Work taken while a game was open that meets none when its turn comes: a
// model, animation, map or new map queued behind a game open that leaves no
// game (a folder without game data, or one the store refuses part way). It
// ends as its command would after the failed open, "error:no_game", and
// never runs on the game that is gone. The status row comes to say that no
// game is open once the store takes writes. And a game without terrain types
// says so, at its open and where a paint is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "core/editor_core_c.h"
#include "fixtures/child_process.h"
#include "fixtures/store_failure.h"
#include "fixtures/texture_builder.h"
#include "fixtures/w3d_builder.h"
#include "agent_answers.h"
#include "opened_map_core.h"

namespace {

using qor_editor::agent::json;

constexpr const char* kNoGame = "error: no game data: the game open before it failed";

class GameGone : public editor_test::OpenedMapCore {
protected:
    void SetUp() override {
        OpenedMapCore::SetUp();
        core.reset();  // the C interface makes its own
        qor_test::GameFolderBuilder game(dir / "Game");
        for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
            game.loose(file.path, file.bytes);
        }
        game.loose("Data/INI/Terrain.ini", "Terrain GrassLight\n  Texture = GrassLight.tga\nEnd\n");
        game.loose("Art/Terrain/GrassLight.tga", qor_test::tgaFile(qor_test::makeImage(128, 128, {})));
        std::filesystem::create_directories(dir / "Empty");
        std::filesystem::create_directories(dir / "UserMaps");
        gameFolder = (dir / "Game").string();
        emptyFolder = (dir / "Empty").string();
    }

    // A core of the C interface with the game and the map open, and the
    // user Maps folder set.
    bool startOnOpenMap() {
        return qor_editor_initialize(storePath.c_str()) == 1 &&
               std::string(qor_editor_send(("game.open\t" + gameFolder).c_str())).empty() &&
               qor_test::settleCoreC() &&
               std::string(qor_editor_send(("maps.user\t" + (dir / "UserMaps").string()).c_str())).empty() &&
               std::string(qor_editor_send(("map.open\t" + mapPath).c_str())).empty() &&
               qor_test::settleCoreC();
    }

    std::string gameFolder;
    std::string emptyFolder;
};

using editor_test::AgentAnswer;
using editor_test::askAgent;
using editor_test::waitedCommand;

const std::string kGetState = "GET /state HTTP/1.1\r\nHost: localhost\r\n\r\n";

struct QueuedLine {
    const char* name;
    std::string line;
};

std::vector<QueuedLine> linesNeedingAGame(const std::string& mapPath) {
    return {
        {"model", "model.open\tTANK"},
        {"animation", "model.animation\tTANK.TANK"},
        {"map", "map.open\t" + mapPath},
        {"new map", "map.new\tHills\t100\t100\t30\t10\tGrassLight\t2"},
    };
}

// Through the C interface, as the app sends them: the line is taken, the
// game open finds no game data, and the line's job then ends as "no game"
// (the process used to die in the model loader it reached).
TEST_F(GameGone, AJobQueuedBehindAGameOpenThatFindsNoGameEndsAsNoGame) {
    for (const QueuedLine& queued : linesNeedingAGame(mapPath)) {
        SCOPED_TRACE(queued.name);
        std::filesystem::remove_all(dir / "UserMaps" / "Hills");
        const std::string report = qor_test::runInChild([&] {
            if (!startOnOpenMap()) {
                return std::string("<no open map>");
            }
            std::string seen =
                std::string("replies ") + qor_editor_send(("game.open\t" + emptyFolder).c_str());
            seen += std::string("|") + qor_editor_send(queued.line.c_str()) + "\n";
            qor_editor_update();
            qor_editor_update();
            qor_test::settleCoreC();
            seen += "status " + query("SELECT state || '|' || game_dir || '|' || object_count FROM status") +
                    "\n";
            seen += "model " + query("SELECT state || '|' || message FROM model") + "\n";
            seen += "map " + query("SELECT state || '|' || message FROM map") + "\n";
            seen += "objects " + query("SELECT count(*) FROM map_objects") + "\n";
            seen += "note " + query("SELECT note FROM map_editor") + "\n";
            seen += std::string("again ") + qor_editor_send(queued.line.c_str()) + "\n";
            qor_editor_shutdown();
            return seen;
        });
        const bool model = queued.line.rfind("model.open", 0) == 0;
        const bool map = queued.line.rfind("map.", 0) == 0;
        const std::string expected =
            std::string("replies |\n") + "status error|" + emptyFolder + "|0\n" + "model " +
            (model ? std::string("error|") + kNoGame : std::string("idle|")) + "\n" + "map " +
            (map ? std::string("error|") + kNoGame : std::string("idle|")) + "\n" + "objects 0\n" + "note " +
            (map ? kNoGame : "") + "\n" + "again error:no_game\n";
        EXPECT_EQ(report, expected);
        EXPECT_FALSE(std::filesystem::exists(dir / "UserMaps" / "Hills")) << "no map made without a game";
    }
}

// Through the agent: the waited answer of a line whose job found no game is
// the reply the line gets after the failed open, never done, and the state
// shows no map opened without a game.
TEST_F(GameGone, TheAgentAnswersAJobThatFoundNoGameWithNoGame) {
    for (const QueuedLine& queued : linesNeedingAGame(mapPath)) {
        SCOPED_TRACE(queued.name);
        const std::string report = qor_test::runInChild([&] {
            if (!startOnOpenMap()) {
                return std::string("<no open map>");
            }
            qor_editor_send("agent.start\t0");
            agent_test::Client client(qor_editor_agent_port());
            // The window opens another game; a client of the agent asks at once.
            qor_editor_send(("game.open\t" + emptyFolder).c_str());
            const AgentAnswer answer = askAgent(client, waitedCommand(queued.line));
            const json map = answer.body.value("state", json::object()).value("map", json::object());
            const std::string seen = answer.status + "|" + answer.body.value("error", "") + "|" +
                                     answer.body.value("note", "") + "|" + map.value("state", "") + "|" +
                                     std::to_string(map.value("object_count", -1));
            qor_editor_shutdown();
            return seen;
        });
        const bool map = queued.line.rfind("map.", 0) == 0;
        EXPECT_EQ(report,
                  std::string("409|error:no_game|") + kNoGame + "|" + (map ? "error" : "idle") + "|0");
    }
}

// The store refuses a game open part way (a full disk), right after one that
// worked, with a model and maybe a map asked for behind it: the core holds no
// game then, and once the store takes writes again the status row says so,
// not "ready" with the game before; the jobs behind it met no game. With room
// a game open works again.
TEST_F(GameGone, AGameOpenTheStoreRefusesEndsWithAStatusRowOfNoGame) {
    qor_test::IniWriter ini;
    ini.object({.name = "Rifleman", .model = "SOLDIER"});
    ini.object({.name = "Ranger", .model = "SOLDIER"});
    const std::string cutShort = ini.text().substr(0, ini.text().size() * 3 / 4);
    qor_test::GameFolderBuilder(dir / "Cut").loose("Data/INI/Object/Cut.ini", cutShort);
    const std::string cutFolder = (dir / "Cut").string();
    const std::string full = "error: cannot write the store " + storePath + ": the disk is full";

    for (const std::vector<std::string>& behind :
         {std::vector<std::string>{"model.open\tTANK"}, {"model.open\tTANK", "map.open\t" + mapPath}}) {
        SCOPED_TRACE(behind.back());
        const std::string report = qor_test::runInChild([&] {
            if (!startOnOpenMap()) {
                return std::string("<no open map>");
            }
            qor_editor_send("agent.start\t0");
            agent_test::Client client(qor_editor_agent_port());
            std::string seen = std::string("replies ") + qor_editor_send(("game.open\t" + cutFolder).c_str());
            seen += std::string("|") + qor_editor_send(("game.open\t" + gameFolder).c_str());
            for (const std::string& line : behind) {
                seen += std::string("|") + qor_editor_send(line.c_str());
            }
            qor_editor_update();  // the folder cut short opens
            seen += "\nfirst " + query("SELECT state || '|' || game_dir FROM status") + "\n";

            for (const char* when :
                 {"BEFORE INSERT ON objects", "BEFORE INSERT ON status", "BEFORE INSERT ON model",
                  "BEFORE INSERT ON map", "BEFORE UPDATE ON map"}) {
                qor_test::failStoreWrites(storePath, when);
            }
            qor_test::settleCoreC();
            qor_editor_update();
            seen += std::string("full ") +
                    (std::string(qor_editor_store_failure()).empty() ? "unsaid" : "said") + "\n";

            qor_test::healStoreWrites(storePath);
            qor_editor_update();
            seen += "status " +
                    query(
                        "SELECT state || '|' || message || '|' || game_dir || '|' || object_count "
                        "FROM status") +
                    "\n";
            seen += "map " + query("SELECT state || '|' || message FROM map") + "\n";
            const json status = askAgent(client, kGetState)
                                    .body.value("state", json::object())
                                    .value("status", json::object());
            seen += "agent " + status.value("state", "") + "|" + status.value("game_dir", "") + "|" +
                    std::to_string(status.value("object_count", -1)) + "\n";
            const AgentAnswer model = askAgent(client, waitedCommand("model.open\tTANK"));
            seen += "model " + model.status + "|" + model.body.value("error", "") + "\n";

            qor_editor_send(("game.open\t" + gameFolder).c_str());
            qor_test::settleCoreC();
            qor_editor_send("model.open\tTANK");
            qor_test::settleCoreC();
            seen += "again " + query("SELECT state || '|' || game_dir FROM status") + "|" +
                    query("SELECT state FROM model") + "\n";
            qor_editor_shutdown();
            return seen;
        });
        const bool map = behind.size() > 1;
        EXPECT_EQ(report, "replies ||" + std::string(map ? "|" : "") + "\nfirst ready|" + cutFolder + "\n" +
                              "full said\n" + "status error|" + full + "|" + gameFolder + "|0\n" + "map " +
                              (map ? std::string("error|") + kNoGame : std::string("idle|")) + "\n" +
                              "agent error|" + gameFolder + "|0\n" + "model 400|error:no_game\n" +
                              "again ready|" + gameFolder + "|ready\n");
    }
}

// A game folder without terrain types opens with a warning that says so, and
// a texture command's refusal then says why no name is known; with terrain
// types the refusal points at the names as before. Through the C interface
// and the agent.
TEST_F(GameGone, AGameWithoutTerrainTypesSaysSoAtItsOpenAndWhereAPaintIsRefused) {
    qor_test::IniWriter ini;
    ini.object({.name = "AmericaTankCrusader", .model = "TANK"});
    qor_test::GameFolderBuilder(dir / "Bare").loose("Data/INI/Object/Test.ini", ini.text());
    const std::string noTypes = "no terrain types (Data/INI/Terrain.ini) in the game folder";
    struct Case {
        const char* name;
        std::string folder;
        std::string texture;  // one the game's terrain types lack
        std::string warnings;
        std::string paintNote;
        std::string newMapNote;
    };
    const std::vector<Case> cases = {
        {"no Terrain.ini", (dir / "Bare").string(), "GrassLight",
         "1 warnings|" + noTypes + ": no texture can be painted", "No texture class GrassLight: " + noTypes,
         "map.new: no GrassLight: " + noTypes},
        {"with terrain types", gameFolder, "MoonDust", "0 warnings|",
         "No texture class MoonDust in Terrain.ini (GET /terrain/textures lists them)",
         "map.new: no MoonDust in Terrain.ini (GET /terrain/textures lists them)"},
    };
    ASSERT_EQ(qor_editor_initialize(storePath.c_str()), 1);
    struct Shutdown {
        ~Shutdown() { qor_editor_shutdown(); }
    } shutdown;
    ASSERT_STREQ(qor_editor_send(("maps.user\t" + (dir / "UserMaps").string()).c_str()), "");
    ASSERT_STREQ(qor_editor_send("agent.start\t0"), "");
    agent_test::Client client(qor_editor_agent_port());
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ASSERT_STREQ(qor_editor_send(("game.open\t" + row.folder).c_str()), "");
        ASSERT_TRUE(qor_test::settleCoreC());
        ASSERT_STREQ(qor_editor_send(("map.open\t" + mapPath).c_str()), "");
        ASSERT_TRUE(qor_test::settleCoreC());
        const std::string message = query("SELECT message FROM status");
        EXPECT_EQ(
            message.substr(message.rfind(", ") + 2) + "|" +
                query(
                    "SELECT coalesce(group_concat(text, '/'), '') FROM warnings WHERE text LIKE '%terrain%'"),
            row.warnings);

        const std::string paint = "terrain.paint\tdisc:40,40,20\t" + row.texture + "\tnone";
        EXPECT_STREQ(qor_editor_send(paint.c_str()), "error:unknown_texture");
        EXPECT_EQ(query("SELECT note FROM map_editor"), row.paintNote);
        const AgentAnswer answer = askAgent(client, waitedCommand(paint));
        EXPECT_EQ(answer.status + "|" + answer.body.value("error", "") + "|" + answer.body.value("note", ""),
                  "400|error:unknown_texture|" + row.paintNote);
        const std::string newMap = "map.new\tHills\t100\t100\t30\t10\t" + row.texture + "\t2";
        EXPECT_STREQ(qor_editor_send(newMap.c_str()), "error:unknown_texture");
        EXPECT_EQ(query("SELECT note FROM map_editor"), row.newMapNote);
    }
}

}  // namespace
