// A store that cannot take writes, as on a full disk: an open that fails ends
// with the reason instead of staying "loading" (told by the core itself where
// the store cannot take even the error row), commands say it was the store
// (not only "error:exception"), and once there is room again the editor
// works as before. The full disk is a file-size limit in a child process, so
// no real disk fills; the store's own refusal is a trigger that aborts writes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>

#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "core/editor/editor_core.h"
#include "core/editor_core_c.h"
#include "core/store/store_checkpointer.h"
#include "fixtures/child_process.h"
#include "fixtures/settle_core.h"
#include "fixtures/store_failure.h"
#include "fixtures/store_log.h"
#include "fixtures/stored_terrain.h"
#include "fixtures/texture_builder.h"
#include "agent_answers.h"
#include "fixtures/ticking_clock.h"
#include "fixtures/write_faults.h"
#include "opened_map_core.h"

namespace {

uint64_t fileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

void settleThroughFailures(qor_editor::EditorCore& core) {
    for (int i = 0; i < 1000 && core.pendingJobCount() > 0; ++i) {
        try {
            core.update();
        } catch (const std::exception&) {
            // qor_editor_update drops a failed job the same way.
        }
    }
}

// Updates, past failed jobs, until `shown` holds: a map kept through a
// refused open is written again only after the store's pause. Bounded by
// time only to stop a hang.
template <class Update, class Shown>
bool updateUntil(Update update, Shown shown) {
    const auto deadline = std::chrono::steady_clock::now() + qor_test::kSettleLimit;
    while (!shown()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        try {
            update();
        } catch (const std::exception&) {
            // qor_editor_update drops a failed job the same way.
        }
    }
    return true;
}

// The agent of a core whose server runs, asked over its socket while the
// core updates.
struct AgentAsker {
    explicit AgentAsker(qor_editor::EditorCore& core) : core(core), client(core.agentPort()) {}
    qor_editor::agent::json ask(const std::string& request) {
        client.send(request);
        auto response = agent_test::exchange(
            client, [&] { core.update(); }, 200);
        EXPECT_TRUE(response);
        return qor_editor::agent::json::parse(response ? agent_test::responseBody(*response) : "{}");
    }
    qor_editor::agent::json command(const std::string& line) {
        return ask("POST /command?wait=none HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
                   std::to_string(line.size()) + "\r\n\r\n" + line);
    }
    qor_editor::EditorCore& core;
    agent_test::Client client;
};

// The map's state and message in an answer's state.
std::string mapStateOf(const qor_editor::agent::json& body) {
    const auto map = body.value("state", qor_editor::agent::json::object())
                         .value("map", qor_editor::agent::json::object());
    return map.value("state", "") + "|" + map.value("message", "");
}

class FullDisk : public editor_test::OpenedMapCore {
protected:
    void SetUp() override {
        OpenedMapCore::SetUp();
        // Far more terrain than the limit below lets the store take.
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(250, 250, 4);
        bigMap = dir.write("Maps/Big/Big.map", qor_test::buildMap(spec)).string();
        core.reset();  // the child makes its own
    }
    // A core of its own in this process, with game data and a map open.
    void startAgentOnOpenMap() {
        core = std::make_unique<qor_editor::EditorCore>(storePath);
        openGameAndMap();
        ASSERT_EQ(core->send("agent.start\t0"), "");
        agent.emplace(*core);
    }
    std::string bigMap;
    std::optional<AgentAsker> agent;
    const std::string getState = "GET /state HTTP/1.1\r\nHost: localhost\r\n\r\n";
};

TEST_F(FullDisk, AnOpenThatFillsTheDiskFailsWithTheReasonAndWorksOnceThereIsRoom) {
    const std::string report = qor_test::runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        qor_editor::EditorCore child(storePath);
        auto q = [&](const std::string& sql) { return editor_test::storeText(storePath, sql); };
        std::string seen;
        child.send("game.open\t" + (dir / "Game").string());
        settleThroughFailures(child);

        // Room for a few pages beyond what the store's files hold now.
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t room = limit.rlim_cur;
        limit.rlim_cur = static_cast<rlim_t>(std::max(fileSize(storePath), fileSize(storePath + "-wal")) + 65536);
        ::setrlimit(RLIMIT_FSIZE, &limit);

        seen += "reply " + child.send("map.open\t" + bigMap) + "\n";
        settleThroughFailures(child);
        seen += "map " + q("SELECT state || '|' || message FROM map") + "\n";
        seen += std::string("document ") + (child.document() == nullptr && !child.opening() ? "none" : "kept") + "\n";
        // A command sent while the disk is still full.
        const std::string again = child.runCommand("map.open\t" + bigMap);
        seen += "again " + (again.empty() || again == "error:store_write" ? std::string("told") : again) + "\n";
        settleThroughFailures(child);
        seen += "map " + q("SELECT state FROM map") + "\n";

        limit.rlim_cur = room;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        seen += "reply " + child.send("map.open\t" + bigMap) + "\n";
        settleThroughFailures(child);
        seen += "map " + q("SELECT state FROM map") + "\n";
        return seen;
    });
    // A write that crosses the limit is cut short (SQLite's "full"); one that
    // starts at it fails with EFBIG. Either is the reason the system gave.
    const std::string prefix = "map error|error: cannot write the store " + storePath + ": ";
    const std::size_t at = report.find(prefix);
    ASSERT_NE(at, std::string::npos) << report;
    const std::string reason = report.substr(at + prefix.size(), report.find('\n', at) - at - prefix.size());
    EXPECT_TRUE(reason == "file too large" || reason == "no space left on device") << reason;
    EXPECT_EQ(report, "reply \n" + prefix + reason + "\ndocument none\nagain told\nmap error\nreply \nmap ready\n");
}

// The disk fills to its last page right after the open's "loading" row: the
// store takes no map row more, so readers of the store would wait on
// "loading" for as long as the disk stays full. The core keeps the map it
// held and says why itself, through the C interface the app polls, until the
// store shows that map again; the next open works once there is room.
TEST_F(FullDisk, AnOpenWhoseErrorRowTheStoreCannotTakeIsToldThroughTheInterface) {
    ASSERT_EQ(qor_editor_initialize(storePath.c_str()), 1);
    struct Shutdown {
        ~Shutdown() { qor_editor_shutdown(); }
    } shutdown;
    auto q = [&](const std::string& sql) { return editor_test::storeText(storePath, sql); };
    const std::string why = "cannot write the store " + storePath + ": the disk is full";
    ASSERT_STREQ(qor_editor_send(("game.open\t" + (dir / "Game").string()).c_str()), "");
    ASSERT_TRUE(qor_test::settleCoreC());
    ASSERT_STREQ(qor_editor_send(("map.open\t" + mapPath).c_str()), "");
    ASSERT_TRUE(qor_test::settleCoreC());
    ASSERT_EQ(q("SELECT state FROM map"), "ready");
    EXPECT_STREQ(qor_editor_store_failure(), "");

    for (const std::string& map : {bigMap, mapPath}) {
        SCOPED_TRACE(map);
        ASSERT_STREQ(qor_editor_send(("map.open\t" + map).c_str()), "");
        qor_test::failMapRowWrites(storePath);
        ASSERT_TRUE(qor_test::settleCoreC());
        EXPECT_EQ(q("SELECT state FROM map"), "loading") << "what the store still says";
        EXPECT_EQ(qor_editor_store_failure(), why);
        // Updates that try the row again, and a command meanwhile, keep it said.
        qor_editor_update();
        EXPECT_STREQ(qor_editor_send("play.ai\t2"), "");
        qor_editor_update();
        EXPECT_EQ(qor_editor_store_failure(), why);
        // The play row taken, the kept map's rewrite is tried once more, a
        // slice an update, until the store refuses its rows again.
        for (int update = 0; update < 50 && qor_editor_pending_work() > 0; ++update) {
            qor_editor_update();
        }
        EXPECT_EQ(qor_editor_pending_work(), 0) << "nothing queued that would end the open";
        EXPECT_EQ(qor_editor_store_failure(), why);

        qor_test::healStoreWrites(storePath);
        EXPECT_TRUE(updateUntil([] { qor_editor_update(); },
                                [&] { return q("SELECT state || '|' || path FROM map") == "ready|" + mapPath; }));
        EXPECT_STREQ(qor_editor_store_failure(), "") << "the store shows the kept map now";
        EXPECT_EQ(q("SELECT count(*) FROM map_terrain"), "1") << "the kept map's, not the half-open one's";
        EXPECT_EQ(q("SELECT note FROM map_editor"), map + " was not opened: " + why + ". Sample is back")
            << "the store's word gives way to what became of the open";
    }
    ASSERT_STREQ(qor_editor_send(("map.open\t" + bigMap).c_str()), "");
    ASSERT_TRUE(qor_test::settleCoreC());
    EXPECT_EQ(q("SELECT state FROM map"), "ready");
    EXPECT_STREQ(qor_editor_store_failure(), "");
}

// A real disk with a little room left (a file-size limit), through the C
// interface the app uses: the other map's open takes the room and is
// refused part way, and the edited map stays, shown again whole once there
// is room, its undo working.
TEST_F(FullDisk, AMapKeptThroughARefusedOpenOnARealFullDiskIsShownOnceThereIsRoom) {
    const std::string report = qor_test::runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        if (qor_editor_initialize(storePath.c_str()) != 1) {
            return std::string("<no core>");
        }
        auto q = [&](const std::string& sql) { return editor_test::storeText(storePath, sql); };
        const std::string shown =
            "SELECT path || '|' || state || '|' || undo_count || '|' || edited || '|' || "
            "(SELECT x || ',' || y FROM map_objects WHERE id = 1) FROM map";
        std::string seen;
        qor_editor_send(("game.open\t" + (dir / "Game").string()).c_str());
        qor_test::settleCoreC();
        qor_editor_send(("map.open\t" + mapPath).c_str());
        qor_test::settleCoreC();
        const std::string opened = q(shown);
        qor_editor_send("map.move\t1\t5\t6");
        qor_test::settleCoreC();
        const std::string before = q(shown);
        seen += "before " + before + "\n";

        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t room = limit.rlim_cur;
        limit.rlim_cur = static_cast<rlim_t>(std::max(fileSize(storePath), fileSize(storePath + "-wal")) + 65536);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        seen += std::string("reply ") + qor_editor_send(("map.open\t" + bigMap).c_str()) + "\n";
        qor_test::settleCoreC();
        seen += std::string("told ") + (std::string(qor_editor_store_failure()).empty() ? "no" : "yes") + "\n";

        limit.rlim_cur = room;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        updateUntil([] { qor_editor_update(); }, [&] { return q(shown) == before; });
        qor_test::settleCoreC();
        seen += "after " + q(shown) + "\n";
        seen += std::string("undo ") + qor_editor_send("map.undo") + "\n";
        qor_test::settleCoreC();
        seen += std::string("undone ") + (q(shown) == opened ? "as opened" : q(shown)) + "\n";
        qor_editor_shutdown();
        return seen;
    });
    const std::string ready = "before " + mapPath + "|ready|1|1|5.0,6.0\n";
    EXPECT_EQ(report, ready + "reply \ntold yes\n" + "after " + mapPath + "|ready|1|1|5.0,6.0\n" + "undo \n" +
                          "undone as opened\n");
}

// An agent client is told what the window is told: GET /state, and the state
// in a command's answer, say the open failed and why while the store still
// holds its "loading" row, and the error row once the store takes it. With no
// map held before, there is no map to keep.
TEST_F(FullDisk, TheAgentsStateTellsAnOpenWhoseErrorRowTheStoreCannotTake) {
    core = std::make_unique<qor_editor::EditorCore>(storePath);
    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    settle();
    ASSERT_EQ(core->send("agent.start\t0"), "");
    agent.emplace(*core);
    auto ask = [&](const std::string& request) { return agent->ask(request); };
    auto command = [&](const std::string& line) { return agent->command(line); };
    const std::string failed = "error|error: cannot write the store " + storePath + ": the disk is full";

    ASSERT_EQ(command("map.open\t" + bigMap).value("ok", false), true);
    qor_test::failMapRowWrites(storePath);
    qor_test::settleCoreThroughFailures(*core);
    ASSERT_EQ(query("SELECT state FROM map"), "loading") << "what the store still says";
    EXPECT_EQ(mapStateOf(ask(getState)), failed);
    EXPECT_EQ(mapStateOf(command("play.ai\t2")), failed) << "a command's answer";
    EXPECT_EQ(mapStateOf(ask(getState)), failed) << "after the command";

    qor_test::healStoreWrites(storePath);
    core->update();
    ASSERT_EQ(query("SELECT state FROM map"), "error");
    EXPECT_EQ(mapStateOf(ask(getState)), failed) << "from the row the store took";
}

// A game open whose catalogue the store refuses after its "loading" status
// row is in: the catalogue drops the open map before it commits, so the store
// rolls back to that map "ready" while the core holds none. GET /state, GET
// /wait and a command's answer say what the core holds, and once there is
// room the store says it too.
TEST_F(FullDisk, AGameOpenTheStoreRefusesTellsTheMapItDropped) {
    ASSERT_NO_FATAL_FAILURE(startAgentOnOpenMap());
    auto ask = [&](const std::string& request) { return agent->ask(request); };
    auto command = [&](const std::string& line) { return agent->command(line); };
    const std::string getWait = "GET /wait HTTP/1.1\r\nHost: localhost\r\n\r\n";
    const std::string failed = "error|error: cannot write the store " + storePath + ": the disk is full";

    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    ASSERT_EQ(query("SELECT state FROM status"), "loading") << "the line was taken";
    qor_test::failMapRowWrites(storePath);
    qor_test::settleCoreThroughFailures(*core);
    ASSERT_EQ(query("SELECT state FROM map"), "ready") << "what the store still says";
    for (const auto& [what, seen] : {std::pair{"state", mapStateOf(ask(getState))},
                                     std::pair{"wait", mapStateOf(ask(getWait))},
                                     std::pair{"command", mapStateOf(command("play.ai\t2"))}}) {
        SCOPED_TRACE(what);
        if (core->document() != nullptr) {
            EXPECT_EQ(seen.substr(0, 6), "ready|");
        } else {
            EXPECT_EQ(seen, failed) << "the core holds no map";
        }
    }
    if (core->document() != nullptr) {
        EXPECT_EQ(core->send("map.delete\t1"), "") << "a map said ready takes edits";
    }

    qor_test::healStoreWrites(storePath);
    core->update();
    EXPECT_EQ(query("SELECT state || '|' || message FROM map"), failed) << "the store says it now";
    EXPECT_EQ(query("SELECT state FROM status"), "error");
    EXPECT_EQ(query("SELECT count(*) FROM map_objects"), "0") << "no rows of the dropped map stay";
    EXPECT_EQ(mapStateOf(ask(getState)), failed);
    EXPECT_EQ(core->send("map.delete\t1"), "error:no_map");

    openGameAndMap();
    EXPECT_EQ(mapStateOf(ask(getState)).substr(0, 6), "ready|");
}

// Game opens whose catalogues the store refuses, one failing each update
// and another always queued behind it: the core never settles, and every
// update leaves by its job's exception. A command's waiting answer and a GET
// /wait still come once their deadlines pass, as a 202 that is not done.
TEST_F(FullDisk, WaitingAnswersComeByTheirDeadlinesWhileJobsFailEveryUpdate) {
    ASSERT_NO_FATAL_FAILURE(startAgentOnOpenMap());
    qor_test::failMapRowWrites(storePath);
    const std::string line = "play.ai\t2";
    agent_test::Client commandClient(core->agentPort());
    agent_test::Client waitClient(core->agentPort());
    commandClient.send("POST /command?timeout=100 HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
                       std::to_string(line.size()) + "\r\n\r\n" + line);
    waitClient.send("GET /wait?timeout=100 HTTP/1.1\r\nHost: localhost\r\n\r\n");

    std::optional<std::string> commandAnswer;
    std::optional<std::string> waitAnswer;
    int failedUpdates = 0;
    // The limit only stops a hang: the answers are due 100 ms after the
    // update that takes the requests.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((!commandAnswer || !waitAnswer) && std::chrono::steady_clock::now() < giveUp) {
        while (core->pendingJobCount() < 2) {
            ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
        }
        try {
            core->update();
        } catch (const std::exception&) {
            ++failedUpdates;
        }
        commandClient.pump();
        waitClient.pump();
        commandAnswer = commandAnswer ? commandAnswer : commandClient.take();
        waitAnswer = waitAnswer ? waitAnswer : waitClient.take();
    }
    ASSERT_TRUE(commandAnswer) << failedUpdates << " updates failed";
    ASSERT_TRUE(waitAnswer) << failedUpdates << " updates failed";
    EXPECT_GT(failedUpdates, 0);
    EXPECT_EQ(core->playRow().ai_count, 2) << "the command was taken";
    for (const auto& [what, answer] :
         {std::pair{"command", *commandAnswer}, std::pair{"wait", *waitAnswer}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(answer.substr(9, 3), "202");
        const auto body = qor_editor::agent::json::parse(agent_test::responseBody(answer));
        EXPECT_EQ(body.value("done", true), false);
        EXPECT_GE(body["state"].value("pending_jobs", 0), 1);
    }
    qor_test::healStoreWrites(storePath);
}

// The core on a clock of its own, which moves only when the test says so.
class FullDiskOnItsClock : public FullDisk {
protected:
    void TearDown() override { core.reset(); }  // before the clock it reads goes
    qor_editor::ManualClock clock;
};

// A refused edit with no edit after it: while the store refuses, the core
// tries a small write of its own at most once a second, and the word that
// the store cannot be written (what qor_editor_store_failure gives) goes with
// the first try the store takes, with nothing queued.
TEST_F(FullDiskOnItsClock, TheStoresRefusalGoesOnceItTakesAWriteWithoutAnEdit) {
    core = std::make_unique<qor_editor::EditorCore>(storePath, clock);
    openGameAndMap();
    const std::string why = "cannot write the store " + storePath + ": the disk is full";
    qor_test::failEditStateWrites(storePath);
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    qor_test::settleCoreThroughFailures(*core);
    ASSERT_EQ(core->unshownStoreFailure(), why);
    const std::string editorRow = query("SELECT revision FROM map_editor");

    for (int second = 0; second < 3; ++second) {
        clock.advanceMilliseconds(1000);
        core->update();
        EXPECT_EQ(core->unshownStoreFailure(), why) << "a try the store refuses keeps the word";
    }
    qor_test::healStoreWrites(storePath);
    core->update();
    EXPECT_EQ(core->unshownStoreFailure(), why) << "no second try within the second";
    clock.advanceMilliseconds(999);
    core->update();
    EXPECT_EQ(core->unshownStoreFailure(), why);
    EXPECT_EQ(query("SELECT revision FROM map_editor"), editorRow) << "nothing written yet";
    clock.advanceMilliseconds(1);
    core->update();
    EXPECT_EQ(core->unshownStoreFailure(), "") << "the store took the try";
    EXPECT_NE(query("SELECT revision FROM map_editor"), editorRow) << "the try was a real write";
    EXPECT_EQ(core->pendingJobCount(), 0u);

    // Nothing more is tried once the store takes writes.
    const std::string taken = query("SELECT revision FROM map_editor");
    clock.advanceMilliseconds(5000);
    core->update();
    EXPECT_EQ(query("SELECT revision FROM map_editor"), taken);
}

TEST_F(FullDisk, ACommandTheStoreRefusesRepliesStoreWriteWithTheReason) {
    core = std::make_unique<qor_editor::EditorCore>(storePath);
    openGameAndMap();
    qor_test::failStoreWrites(storePath, "BEFORE INSERT ON map");
    // Through the agent's road, which used to answer only "error:exception".
    EXPECT_EQ(core->runCommand("map.open\t" + mapPath), "error:store_write");
    EXPECT_EQ(core->storeFailure(), "cannot write the store " + storePath + ": the disk is full");
    EXPECT_EQ(core->unshownStoreFailure(), core->storeFailure()) << "the app asks the core for it too";
    EXPECT_EQ(core->pendingJobCount(), 0u) << "nothing queued";
    qor_test::healStoreWrites(storePath);

    // A refusal whose note cannot be stored keeps its own code.
    qor_test::failStoreWrites(storePath, "BEFORE INSERT ON map_editor");
    EXPECT_EQ(core->send("map.place\tNoSuchThing\t1\t2\t0\tteam"), "error:unknown_template");
    EXPECT_EQ(core->storeFailure(), "cannot write the store " + storePath + ": the disk is full");
    qor_test::healStoreWrites(storePath);

    EXPECT_EQ(core->send("map.open\t" + mapPath), "");
    EXPECT_EQ(core->storeFailure(), "");
    EXPECT_EQ(core->unshownStoreFailure(), "");
    settle();
    EXPECT_EQ(query("SELECT state FROM map"), "ready");
}

}  // namespace

namespace {

// The disk is full before the open begins: no write at all reaches a file
// (a file-size limit of 0), so the open cannot even record that it loads.
// Through the C interface and through the agent (whose read of the state
// holds the store's transaction until the command's end) the open is refused
// with the reason, the map open before stays open and takes edits, and the
// agent's state shows that map as the core holds it.
TEST_F(FullDisk, AnOpenThatCannotStartKeepsTheOpenMapAndSaysWhy) {
    const std::string report = qor_test::runInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        if (qor_editor_initialize(storePath.c_str()) != 1) {
            return std::string("<no core>");
        }
        auto q = [&](const std::string& sql) { return editor_test::storeText(storePath, sql); };
        std::string seen;
        qor_editor_send(("game.open\t" + (dir / "Game").string()).c_str());
        qor_test::settleCoreC();
        qor_editor_send(("map.open\t" + mapPath).c_str());
        qor_test::settleCoreC();
        qor_editor_send("agent.start\t0");
        agent_test::Client client(qor_editor_agent_port());
        auto ask = [&](const std::string& request) {
            client.send(request);
            auto response = agent_test::exchange(client, [] { qor_editor_update(); }, 200);
            return response.value_or("HTTP/1.1 000 none\r\n\r\n{}");
        };
        auto command = [&](const std::string& line) {
            return ask("POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
                       std::to_string(line.size()) + "\r\n\r\n" + line);
        };
        auto mapOf = [](const std::string& response) {
            const auto map = qor_editor::agent::json::parse(agent_test::responseBody(response))
                                 .value("state", qor_editor::agent::json::object())
                                 .value("map", qor_editor::agent::json::object());
            return map.value("state", "") + "|" + map.value("path", "");
        };
        const std::string getState = "GET /state HTTP/1.1\r\nHost: localhost\r\n\r\n";
        seen += "before " + mapOf(ask(getState)) + "|" + q("SELECT count(*) FROM map_objects WHERE id = 1") + "\n";

        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t room = limit.rlim_cur;
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);

        seen += std::string("c ") + qor_editor_send(("map.open\t" + bigMap).c_str());
        seen += std::string("|") + qor_editor_store_failure() + "\n";
        const std::string answer = command("map.open\t" + bigMap);
        const auto body = qor_editor::agent::json::parse(agent_test::responseBody(answer));
        seen += "agent " + answer.substr(9, 3) + "|" + body.value("error", "") + "|" +
                body.value("message", "") + "\n";
        seen += "jobs " + std::to_string(qor_editor_pending_work()) + "\n";
        seen += "state " + mapOf(ask(getState)) + "\n";
        seen += std::string("delete ") + qor_editor_send("map.delete\t1") + "\n";

        limit.rlim_cur = room;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        for (int i = 0; i < 1000 && q("SELECT count(*) FROM map_objects WHERE id = 1") != "0"; ++i) {
            qor_editor_update();  // the edit stays in the map; its rows follow once there is room
        }
        seen += "after " + mapOf(ask(getState)) + "|" + q("SELECT count(*) FROM map_objects WHERE id = 1") + "\n";
        qor_editor_shutdown();
        return seen;
    });
    // A write that starts past the limit fails with EFBIG; the system's reason.
    const std::string why = "cannot write the store " + storePath + ": file too large";
    const std::string ready = "ready|" + mapPath;
    EXPECT_EQ(report, "before " + ready + "|1\n" + "c error:store_write|" + why + "\n" +
                          "agent 409|error:store_write|" + why + "\n" + "jobs 0\n" + "state " + ready + "\n" +
                          "delete \n" + "after " + ready + "|0\n");
}

}  // namespace

namespace {

using editor_test::Answer;
using editor_test::askAgent;
using editor_test::waitedCommand;

int64_t objectCountOf(const qor_editor::agent::json& body) {
    return body.value("state", qor_editor::agent::json::object())
        .value("map", qor_editor::agent::json::object())
        .value("object_count", int64_t{-1});
}

}  // namespace

// A map edit, an undo and a layer edit the store cannot record are answered
// with the store's reason, never as done; the agent's state and the core's map
// agree on the map without them, before and after there is room again.
TEST_F(FullDisk, AnEditTheStoreCannotRecordIsAnsweredWithTheReasonAndNotShownAsMade) {
    ASSERT_NO_FATAL_FAILURE(startAgentOnOpenMap());
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    settle();
    const int64_t objects = objectCountOf(askAgent(*core, getState).body);
    ASSERT_GT(objects, 0);
    const std::string why = "cannot write the store " + storePath + ": the disk is full";
    const std::string mapBytes = core->document()->save();

    qor_test::failEditStateWrites(storePath);
    for (const char* line : {"map.delete\t1", "map.undo", "mapobj.override\tAmericaTankCrusader"}) {
        SCOPED_TRACE(line);
        const Answer answer = askAgent(*core, waitedCommand(line));
        EXPECT_EQ(answer.status, "409");
        EXPECT_EQ(answer.body.value("ok", true), false);
        EXPECT_EQ(answer.body.value("error", ""), "error:store_write");
        EXPECT_EQ(answer.body.value("message", ""), why);
        EXPECT_EQ(objectCountOf(answer.body), objects);
        EXPECT_EQ(objectCountOf(askAgent(*core, getState).body), objects);
        EXPECT_EQ(core->document()->save(), mapBytes) << "the core holds what the store shows";
    }
    qor_test::healStoreWrites(storePath);
    EXPECT_EQ(objectCountOf(askAgent(*core, getState).body), objects) << "nothing appears later";
    EXPECT_EQ(query("SELECT undo_count FROM map"), "1");
    // The map row, written again once there is room, names the object of the
    // last edit the store took, not one of the edits taken back.
    ASSERT_EQ(core->send("map.redo"), "");
    settle();
    EXPECT_EQ(query("SELECT last_object FROM map"), "1");
    EXPECT_EQ(askAgent(*core, getState).body["state"]["map"].value("last_object", -1), 1);

    const Answer again = askAgent(*core, waitedCommand("map.delete\t1"));
    EXPECT_EQ(again.status, "200");
    EXPECT_EQ(objectCountOf(again.body), objects - 1);
}

// A refusal names its own reason, also when the store cannot take its note.
TEST_F(FullDisk, ARefusalOnAFullStoreNamesItsOwnReason) {
    ASSERT_NO_FATAL_FAILURE(startAgentOnOpenMap());
    qor_test::failStoreWrites(storePath, "BEFORE INSERT ON map_editor");
    qor_test::failStoreWrites(storePath, "BEFORE UPDATE ON map_editor");
    const Answer answer = askAgent(*core, waitedCommand("map.save_as\tA/B"));
    EXPECT_EQ(answer.status, "400");
    EXPECT_EQ(answer.body.value("error", ""), "error:bad_argument");
    EXPECT_EQ(answer.body.value("note", ""), "A map name cannot have / \\ or : in it") << answer.body.dump();
    EXPECT_FALSE(answer.body.contains("message")) << "the store's reason is not the refusal's";
}

// Saves while the store refuses writes: one that cannot write its file either
// is answered with its own reason, never as done; one that wrote its file (to
// another disk) is shown saved once the store takes writes again.
TEST_F(FullDisk, ASaveIsAnsweredAndShownAsItEndedWhateverTheStoreTakes) {
    ASSERT_NO_FATAL_FAILURE(startAgentOnOpenMap());
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    settle();
    qor_test::failEditStateWrites(storePath);

    core->setMapFileWriter([](const qor_map::MapContent&, const std::filesystem::path&) {
        return std::optional<qor_map::WriteError>(qor_map::WriteError{"No space left on device"});
    });
    const std::string full = (dir / "Full" / "Full.qormap").string();
    const Answer refused = askAgent(*core, waitedCommand("map.save\t" + full));
    EXPECT_EQ(refused.status, "409");
    EXPECT_EQ(refused.body.value("error", ""), "error:refused");
    EXPECT_NE(refused.body.value("note", "").find("No space left on device"), std::string::npos)
        << refused.body.dump();
    EXPECT_FALSE(std::filesystem::exists(full));

    core->setMapFileWriter(qor_editor::defaultMapFileWriter());
    const std::string other = (dir / "Other" / "Other.qormap").string();
    const Answer saved = askAgent(*core, waitedCommand("map.save\t" + other));
    EXPECT_EQ(saved.status, "200") << saved.body.dump();
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(query("SELECT saved_path FROM map"), "") << "the store could not take it yet";

    qor_test::healStoreWrites(storePath);
    core->update();
    EXPECT_EQ(query("SELECT saved_path || '|' || edited FROM map"), other + "|0");
    EXPECT_EQ(query("SELECT substr(note, 1, " + std::to_string(other.size() + 6) + ") FROM map_editor"),
              "Saved " + other);
}

// A save whose file was written but whose rows the store refused is shown
// once the store takes them; an edit stored meanwhile stays the map's last
// word: the late rows carry its message, not the save's.
TEST_F(FullDisk, ASaveShownLateLeavesTheMessageOfAnEditStoredAfterIt) {
    ASSERT_NO_FATAL_FAILURE(startAgentOnOpenMap());
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    settle();
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
        qor_test::failStoreWrites(storePath, std::string("BEFORE ") + event + " ON layer");
    }
    const std::string other = (dir / "Other" / "Other.qormap").string();
    const Answer saved = askAgent(*core, waitedCommand("map.save\t" + other));
    ASSERT_EQ(saved.status, "200") << saved.body.dump();
    ASSERT_TRUE(std::filesystem::exists(other));
    const Answer undone = askAgent(*core, waitedCommand("map.undo"));
    ASSERT_EQ(undone.status, "200") << undone.body.dump();
    const std::string afterUndo = query("SELECT edit_message || '|' || undo_count FROM map");

    qor_test::healStoreWrites(storePath);
    core->update();  // the save's rows are tried again before any job
    EXPECT_EQ(query("SELECT edit_message || '|' || undo_count FROM map"), afterUndo);
    EXPECT_EQ(query("SELECT saved_path FROM map"), other) << "the save itself is shown";
}

// A game open whose work the store refuses is answered with the reason, not
// as done, though its line was taken.
TEST_F(FullDisk, AWaitedGameOpenTheStoreRefusesIsNotAnsweredAsDone) {
    ASSERT_NO_FATAL_FAILURE(startAgentOnOpenMap());
    qor_test::failMapRowWrites(storePath);
    const Answer answer = askAgent(*core, waitedCommand("game.open\t" + (dir / "Game").string()));
    EXPECT_EQ(answer.status, "409") << answer.body.dump();
    EXPECT_EQ(answer.body.value("error", ""), "error:store_write");
    EXPECT_EQ(answer.body.value("message", ""), "cannot write the store " + storePath + ": the disk is full");
}

namespace {

// What the store shows of the open map, table by table.
std::string shownMap(const std::string& storePath) {
    auto q = [&](const std::string& sql) { return editor_test::storeText(storePath, sql); };
    return "map " +
           q("SELECT path || '|' || name || '|' || state || '|' || undo_count || '|' || redo_count || '|' || "
             "edited || '|' || saved_path || '|' || object_count || '|' || width || 'x' || height || '|' || "
             "border || '|' || hex(lighting) || '|' || water_r || '|' || water_repeat || '|' || "
             "length(heights) || '|' || playable_x1 || '|' || time_of_day FROM map") +
           "\nterrain " +
           q("SELECT count(*) || '|' || sum(length(vertices)) || '|' || sum(length(indices)) || '|' || "
             "sum(length(impassable_indices)) FROM map_terrain") +
           "\ntextures " + q("SELECT group_concat(name || ':' || width || 'x' || height || ':' || length(rgba)) "
                             "FROM (SELECT * FROM map_textures ORDER BY id)") +
           "\nobjects " + q("SELECT group_concat(template_name || '@' || x || ',' || y || ',' || z, ';') "
                            "FROM (SELECT * FROM map_objects ORDER BY id)") +
           "\nmodels " + q("SELECT group_concat(name || ':' || state) FROM (SELECT * FROM map_models ORDER BY id)") +
           "\nrows " +
           q("SELECT (SELECT count(*) FROM map_players) || '|' || (SELECT count(*) FROM map_warnings) || '|' || "
             "(SELECT count(*) FROM map_water) || '|' || (SELECT count(*) FROM map_links) || '|' || "
             "(SELECT count(*) FROM map_polygons) || '|' || (SELECT count(*) FROM map_scripts) || '|' || "
             "(SELECT count(*) FROM map_terrain_data) || '|' || (SELECT count(*) FROM map_texture_usage) || '|' "
             "|| (SELECT count(*) FROM map_object_properties)") +
           "\n";
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FullDiskRefusedOpen;

struct RefusedOpen {
    const char* name;
    // The open to refuse; what it needs (a file) is made before the map it replaces opens.
    std::function<std::string(FullDiskRefusedOpen& test)> prepare;
};

void PrintTo(const RefusedOpen& open, std::ostream* out) { *out << open.name; }

class FullDiskRefusedOpen : public FullDisk, public ::testing::WithParamInterface<RefusedOpen> {
public:
    using FullDisk::bigMap;
    using FullDisk::core;
    using FullDisk::dir;
};

}  // namespace

// An open whose first transaction the store takes (it replaces every map
// table) and whose later slice it refuses, as a disk with a little room
// left does: the map the core held stays with its edits, its history and
// its saved state, and once there is room the store shows it whole again,
// ready, as before the open; undo, redo and save work on it.
TEST_P(FullDiskRefusedOpen, KeepsTheMapItWouldHaveReplaced) {
    // A terrain type for a new map; the game opens with it.
    dir.write("Game/Art/Terrain/GrassLight.tga", qor_test::tgaFile(qor_test::makeImage(128, 128, {})));
    dir.write("Game/Data/INI/Terrain.ini", "Terrain GrassLight\n  Texture = GrassLight.tga\n  Class = GRASS\nEnd\n");
    ASSERT_NO_FATAL_FAILURE(startAgentOnOpenMap());
    ASSERT_EQ(core->send("maps.user\t" + (dir / "User").string()), "");
    settle();
    const std::string open = GetParam().prepare(*this);
    ASSERT_EQ(core->send("map.open\t" + mapPath), "");
    settle();

    // Saved once, then edited again: the map reads edited, one undo from its saved state.
    const std::string saved = (dir / "Saved.qormap").string();
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    ASSERT_EQ(core->send("map.save\t" + saved), "");
    settle();
    ASSERT_EQ(core->send("map.move\t1\t7\t8"), "");
    settle();
    const std::string before = shownMap(storePath);
    ASSERT_NE(before.find("|2|0|1|" + saved + "|"), std::string::npos) << before;
    const Answer stateBefore = askAgent(*core, getState);

    // The first transaction fits; every chunk row after it is refused.
    qor_test::failStoreWrites(storePath, "BEFORE INSERT ON map_terrain");
    const Answer refused = askAgent(*core, waitedCommand(open));
    EXPECT_EQ(refused.status + "|" + refused.body.value("error", ""), "409|error:store_write");
    qor_test::settleCoreThroughFailures(*core);
    ASSERT_NE(core->document(), nullptr);
    EXPECT_EQ(core->document()->undoSteps.size(), 2u);
    EXPECT_FALSE(core->opening());

    // Meanwhile GET /state, and the state an answer carries, say which map
    // is kept, as the core holds it, and that it shows again once the store
    // takes writes; the store still shows the refused open.
    const auto mapBefore = stateBefore.body["state"]["map"];
    ASSERT_GT(mapBefore.value("polygon_count", 0), 0) << "the kept map has areas";
    ASSERT_GT(mapBefore.value("model_count", 0), 0) << "and models";
    const std::string keptText =
        mapBefore.value("name", "") + " is kept with its edits; it shows again once the store takes writes";
    for (const Answer& answer : {askAgent(*core, getState), askAgent(*core, waitedCommand("terrain.tool\tpaint"))}) {
        EXPECT_EQ(answer.status, "200") << answer.body.dump();
        EXPECT_EQ(mapStateOf(answer.body), "ready|" + keptText);
        const auto map = answer.body["state"]["map"];
        for (const char* key :
             {"path", "name", "width", "height", "object_count", "polygon_count", "model_count", "undo_count",
              "redo_count", "edited", "saved_path", "last_object"}) {
            EXPECT_EQ(map.value(key, qor_editor::agent::json()), mapBefore.value(key, qor_editor::agent::json()))
                << key;
        }
    }
    EXPECT_NE(shownMap(storePath), before);

    qor_test::healStoreWrites(storePath);
    EXPECT_TRUE(updateUntil([&] { core->update(); }, [&] { return query("SELECT state FROM map") == "ready"; }));
    settle();
    EXPECT_EQ(shownMap(storePath), before);
    const Answer stateAfter = askAgent(*core, getState);
    EXPECT_EQ(mapStateOf(stateAfter.body), mapStateOf(stateBefore.body));
    // The row names the object of its last edit again; the note set while
    // it was kept stays.
    EXPECT_EQ(stateAfter.body["state"]["map"].value("last_object", -1), 1);
    EXPECT_EQ(query("SELECT last_object || '|' || edit_message FROM map"),
              "1|" + stateBefore.body["state"]["map"].value("edit_message", std::string("?")));
    // What became of the refused open is said once the map is back, though
    // a line (the tool's choice) came while it was kept; the store and the
    // state say the same.
    const bool made = open.rfind("map.new", 0) == 0;
    const std::string target = made ? (dir / "User" / "Fresh" / "Fresh.qormap").string() : open.substr(open.find('\t') + 1);
    const std::string end = target + (made ? " was not made: " : " was not opened: ") + "cannot write the store " +
                            storePath + ": the disk is full. Sample is back with its edits";
    EXPECT_EQ(query("SELECT note FROM map_editor"), end);
    EXPECT_EQ(stateAfter.body["state"]["editor"].value("note", ""), end) << stateAfter.body.dump();
    EXPECT_EQ(stateAfter.body["state"]["editor"].value("note_kind", ""), "error");
    EXPECT_EQ(objectCountOf(stateAfter.body), objectCountOf(stateBefore.body));
    EXPECT_GT(objectCountOf(stateAfter.body), 0);

    // One undo is the saved state; the redo edits it again.
    ASSERT_EQ(core->send("map.undo"), "");
    settle();
    EXPECT_EQ(query("SELECT undo_count || '|' || redo_count || '|' || edited FROM map"), "1|1|0");
    ASSERT_EQ(core->send("map.redo"), "");
    settle();
    EXPECT_EQ(query("SELECT undo_count || '|' || redo_count || '|' || edited FROM map"), "2|0|1");
    ASSERT_EQ(core->send("map.undo"), "");
    const std::string again = (dir / "Again.qormap").string();
    ASSERT_EQ(core->send("map.save\t" + again), "");
    settle();
    EXPECT_EQ(query("SELECT state || '|' || saved_path FROM map"), "ready|" + again);
    EXPECT_EQ(fileBytes(again), fileBytes(saved)) << "the map saved is the one kept";
}

INSTANTIATE_TEST_SUITE_P(
    Opens, FullDiskRefusedOpen,
    ::testing::Values(RefusedOpen{"GameMap", [](FullDiskRefusedOpen& test) { return "map.open\t" + test.bigMap; }},
                      RefusedOpen{"QorMap",
                                  [](FullDiskRefusedOpen& test) {
                                      const std::string own = (test.dir / "Own.qormap").string();
                                      EXPECT_EQ(test.core->send("map.open\t" + test.bigMap), "");
                                      qor_test::settleCore(*test.core);
                                      EXPECT_EQ(test.core->send("map.save\t" + own), "");
                                      qor_test::settleCore(*test.core);
                                      return "map.open\t" + own;
                                  }},
                      RefusedOpen{"NewMap",
                                  [](FullDiskRefusedOpen&) {
                                      return std::string("map.new\tFresh\t100\t100\t30\t10\tGrassLight\t2");
                                  }}),
    [](const ::testing::TestParamInfo<RefusedOpen>& info) { return std::string(info.param.name); });

// Once a kept map shows again, the store's word that it could not gives way
// to what became of the refused open, not to the note the map had when it
// began: that note told of the map before the open.
TEST_F(FullDisk, AKeptMapShownAgainTellsOfTheOpenItOutlived) {
    ASSERT_NO_FATAL_FAILURE(startAgentOnOpenMap());
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    ASSERT_EQ(core->send("map.redo"), "");
    settle();
    const Answer before = askAgent(*core, getState);
    ASSERT_EQ(before.body["state"]["editor"].value("note", ""), "Nothing to redo");

    qor_test::failStoreWrites(storePath, "BEFORE INSERT ON map_terrain");
    const Answer refused = askAgent(*core, waitedCommand("map.open\t" + bigMap));
    EXPECT_EQ(refused.status + "|" + refused.body.value("error", ""), "409|error:store_write");
    qor_test::settleCoreThroughFailures(*core);

    qor_test::healStoreWrites(storePath);
    EXPECT_TRUE(updateUntil([&] { core->update(); }, [&] { return query("SELECT state FROM map") == "ready"; }));
    settle();
    const Answer after = askAgent(*core, getState);
    EXPECT_EQ(after.body["state"]["editor"].value("note", ""),
              bigMap + " was not opened: cannot write the store " + storePath +
                  ": the disk is full. Sample is back with its edits");
    EXPECT_EQ(after.body["state"]["editor"].value("note_kind", ""), "error");
    EXPECT_EQ(after.body["state"]["map"].value("last_object", -1), 1);
}

// A new map the store refuses at any of its commits is not made: the file
// its save wrote ahead goes, with the folder made for it, the map held stays
// with its edit, and the same map.new sent once there is room makes it. One
// whose own save the store refuses to record is made: its file stays and is
// shown as saved once there is room.
TEST_F(FullDisk, ANewMapTheStoreRefusesLeavesNoFileAndIsMadeWhenSentAgain) {
    dir.write("Game/Art/Terrain/GrassLight.tga", qor_test::tgaFile(qor_test::makeImage(128, 128, {})));
    dir.write("Game/Data/INI/Terrain.ini", "Terrain GrassLight\n  Texture = GrassLight.tga\n  Class = GRASS\nEnd\n");
    ASSERT_NO_FATAL_FAILURE(startAgentOnOpenMap());
    const std::filesystem::path user = dir / "User";
    ASSERT_EQ(core->send("maps.user\t" + user.string()), "");
    settle();
    struct Row {
        const char* commit;
        const char* refused;  // the trigger's event
        bool made;
    };
    const Row rows[] = {
        {"its first transaction", "BEFORE DELETE ON map_objects", false},
        {"its first transaction, its document made", "BEFORE INSERT ON map_players", false},
        {"a slice", "BEFORE INSERT ON map_terrain", false},
        {"its last step", "BEFORE INSERT ON map_terrain_data", false},
        {"its own save", "BEFORE UPDATE OF saved_path ON map", true},
    };
    int count = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.commit);
        const std::string name = "NM" + std::to_string(++count);
        const std::string line = "map.new\t" + name + "\t96\t96\t30\t10\tGrassLight\t2";
        const std::filesystem::path file = user / name / (name + ".qormap");
        ASSERT_EQ(core->send("map.open\t" + mapPath), "");
        settle();
        ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
        settle();

        qor_test::failStoreWrites(storePath, row.refused);
        const Answer answer = askAgent(*core, waitedCommand(line));
        qor_test::settleCoreThroughFailures(*core);
        if (row.made) {
            EXPECT_EQ(answer.status, "200") << answer.body.dump();
            EXPECT_TRUE(std::filesystem::is_regular_file(file));
            qor_test::healStoreWrites(storePath);
            EXPECT_TRUE(updateUntil([&] { core->update(); },
                                    [&] { return query("SELECT saved_path FROM map") == file.string(); }));
            continue;
        }
        EXPECT_EQ(answer.status + "|" + answer.body.value("error", ""), "409|error:store_write")
            << answer.body.dump();
        EXPECT_EQ(answer.body.value("note", "").find("Discarded"), std::string::npos) << "the edits are kept";
        EXPECT_FALSE(std::filesystem::exists(file)) << "a map not made leaves no file";
        EXPECT_FALSE(std::filesystem::exists(user / name)) << "nor the folder made for it";
        ASSERT_NE(core->document(), nullptr);
        EXPECT_EQ(core->document()->undoSteps.size(), 1u) << "the map held stays, with its edit";

        qor_test::healStoreWrites(storePath);
        EXPECT_TRUE(updateUntil([&] { core->update(); },
                                [&] { return query("SELECT state || '|' || path FROM map") == "ready|" + mapPath; }));
        settle();
        const Answer again = askAgent(*core, waitedCommand(line));
        EXPECT_EQ(again.status, "200") << again.body.dump();
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_EQ(query("SELECT state || '|' || saved_path FROM map"), "ready|" + file.string());
    }
}

namespace {

std::string readyWithoutItsTerrain(const std::function<std::string(const std::string&)>& query);

// A core on a clock that moves only when told, or by a step at each read.
class FullDiskOnATickingClock : public FullDisk {
protected:
    void TearDown() override { core.reset(); }
    // A map of many objects and chunks, open and edited.
    void openBigEditedMap(int32_t side = 250) {
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(side, side, 4);
        for (int i = 0; i < 600; ++i) {
            qor_editor::MapObject tank;
            tank.templateName = "AmericaTankCrusader";
            tank.x = static_cast<float>(100 + (i % 40) * 50);
            tank.y = static_cast<float>(100 + (i / 40) * 50);
            spec.objects.push_back(tank);
        }
        const std::string many = dir.write("Maps/Many/Many.map", qor_test::buildMap(spec)).string();
        core = std::make_unique<qor_editor::EditorCore>(storePath, clock);
        ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
        settle();
        ASSERT_EQ(core->send("map.open\t" + many), "");
        settle();
        ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
        settle();
        ASSERT_EQ(query("SELECT state FROM map"), "ready");
    }
    // One update past a failed job; the rows it changed in the store.
    int64_t rowsChangedByAnUpdate() {
        const int64_t before = core->storeRowChanges();
        try {
            core->update();
        } catch (const std::exception&) {
            // qor_editor_update drops a failed job the same way.
        }
        return core->storeRowChanges() - before;
    }
    // Updates the idle core until the store's log is cut to at most 1 MB;
    // whether it was, within the settle limit.
    bool logCutWhileIdle() {
        const auto deadline = std::chrono::steady_clock::now() + qor_test::kSettleLimit;
        while (fileSize(storePath + "-wal") > (uint64_t{1} << 20) &&
               std::chrono::steady_clock::now() < deadline) {
            core->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return fileSize(storePath + "-wal") <= (uint64_t{1} << 20);
    }
    // Seconds of the core's clock in tenths, no map row reading ready
    // without its terrain at any of them.
    void passSecondsShowingNoMapUntruly(int seconds) {
        for (int tenth = 0; tenth < 10 * seconds; ++tenth) {
            clock.advanceMilliseconds(100);
            rowsChangedByAnUpdate();
            EXPECT_EQ(readyWithoutItsTerrain([&](const std::string& sql) { return query(sql); }), "");
        }
    }
    // Updates 50 ms apart until the map reads ready and nothing is kept or
    // pending; how many it took, at most `most`.
    int updatesUntilWhole(int most) {
        int updates = 0;
        for (; updates < most &&
               (core->pendingJobCount() > 0 || core->keptMap() || query("SELECT state FROM map") != "ready");
             ++updates) {
            clock.advanceMilliseconds(50);
            rowsChangedByAnUpdate();
            EXPECT_EQ(readyWithoutItsTerrain([&](const std::string& sql) { return query(sql); }), "");
        }
        return updates;
    }
    qor_test::TickingClock clock;
};

}  // namespace

// A map kept through a refused open waits on a store that still refuses at
// the cost of the core's one small write a second: its whole rewrite is not
// tried until the store takes that write. Once it does, the map is written
// again over several updates, a slice each, and shows as it was.
TEST_F(FullDiskOnATickingClock, AKeptMapWaitsBehindTheSmallWriteAndIsWrittenAgainASliceAnUpdate) {
    ASSERT_NO_FATAL_FAILURE(openBigEditedMap());
    const std::string before = shownMap(storePath);
    ASSERT_EQ(core->send("map.open\t" + mapPath), "");
    qor_test::failEditStateWrites(storePath);
    qor_test::settleCoreThroughFailures(*core);
    ASSERT_NE(core->document(), nullptr) << "the map is kept";
    ASSERT_FALSE(core->opening());

    for (int second = 0; second < 5; ++second) {
        clock.advanceMilliseconds(1000);
        int64_t changed = 0;
        for (int update = 0; update < 20; ++update) {
            changed += rowsChangedByAnUpdate();
        }
        EXPECT_LE(changed, 4) << "second " << second << ": no more than the small write";
    }
    EXPECT_NE(core->unshownStoreFailure(), "");

    qor_test::healStoreWrites(storePath);
    clock.advanceMilliseconds(1000);
    clock.setStepMilliseconds(1);  // a slice of 40 ms holds a few dozen steps
    // The objects and the chunks as the store shows them after each update.
    std::set<std::string> partly;
    const std::string objects = query("SELECT count(*) FROM map_objects");
    const std::string chunks = query("SELECT count(*) FROM map_terrain");
    for (int update = 0; update < 2000 && (core->pendingJobCount() > 0 || query("SELECT state FROM map") != "ready" ||
                                            !core->unshownStoreFailure().empty());
         ++update) {
        rowsChangedByAnUpdate();
        const std::string shown = query("SELECT count(*) FROM map_objects") + " objects, " +
                                  query("SELECT count(*) FROM map_terrain WHERE length(vertices) > 0") + " chunks";
        if (shown != objects + " objects, " + chunks + " chunks") {
            partly.insert(shown);
        }
    }
    EXPECT_GE(partly.size(), 6u) << "written over several updates, not in one";
    EXPECT_EQ(shownMap(storePath), before);
}

namespace {

// What of the open map's terrain the store holds, when its row reads ready
// without all of it: the chunks with vertices and the atlas's bytes.
std::string readyWithoutItsTerrain(const std::function<std::string(const std::string&)>& query) {
    if (query("SELECT state FROM map") != "ready") {
        return "";
    }
    const std::string emptyChunks =
        query("SELECT count(*) FROM map_terrain WHERE vertices IS NULL OR length(vertices) = 0");
    const std::string atlas = query(
        "SELECT coalesce((SELECT CASE WHEN width * height * 4 = length(rgba) AND length(rgba) > 0 THEN 1 ELSE 0 "
        "END FROM map_textures WHERE name = 'terrain'), 0)");
    if (emptyChunks == "0" && atlas == "1") {
        return "";
    }
    return query("SELECT count(*) FROM map_terrain WHERE length(vertices) > 0") + " of " +
           query("SELECT count(*) FROM map_terrain") + " chunks with vertices, atlas " +
           query("SELECT coalesce((SELECT width || ' x ' || height || ', ' || length(rgba) || ' bytes' FROM "
                 "map_textures WHERE name = 'terrain'), 'none')");
}

}  // namespace

// On a disk with a little room the store takes the small writes of a kept
// map's rewrite and refuses its terrain: the map stays kept, and no map row
// reads ready while the store lacks its chunks or its atlas. Once there is
// room, it shows whole within a few seconds.
TEST_F(FullDiskOnATickingClock, AKeptMapOnADiskWithALittleRoomReadsReadyOnlyWithAllItsTerrain) {
    for (const int64_t room : {int64_t{96} << 10, int64_t{384} << 10, int64_t{1} << 20, int64_t{3} << 20}) {
        SCOPED_TRACE(std::to_string(room) + " bytes of room");
        ASSERT_NO_FATAL_FAILURE(openBigEditedMap());
        const std::string before = shownMap(storePath);
        qor_test::RefusedStoreWrites faults(std::filesystem::path(storePath).filename().string());
        faults.leaveRoom(room);
        // Too little room for even the open's first rows refuses it at once,
        // and the map stays as it was.
        const std::string reply = core->send("map.open\t" + bigMap);
        EXPECT_TRUE(reply.empty() || reply == "error:store_write") << reply;
        clock.setStepMilliseconds(1);
        std::string shownUntruly;
        for (int tenth = 0; tenth < 400 && shownUntruly.empty(); ++tenth) {
            clock.advanceMilliseconds(100);
            rowsChangedByAnUpdate();
            shownUntruly = readyWithoutItsTerrain([&](const std::string& sql) { return query(sql); });
        }
        EXPECT_EQ(shownUntruly, "") << "while the store refuses the terrain";
        const bool kept = core->keptMap().has_value();
        faults.giveRoom();
        int updates = 0;
        for (; updates < 200 && (core->pendingJobCount() > 0 || core->keptMap() ||
                                 query("SELECT state FROM map") != "ready");
             ++updates) {
            clock.advanceMilliseconds(50);
            rowsChangedByAnUpdate();
            EXPECT_EQ(readyWithoutItsTerrain([&](const std::string& sql) { return query(sql); }), "");
        }
        EXPECT_LT(updates, 200) << "shown again within a few seconds";
        if (kept) {
            EXPECT_EQ(shownMap(storePath), before) << "the kept map, whole";
        }
        core.reset();
        std::filesystem::remove(storePath);
        std::filesystem::remove(storePath + "-wal");
        std::filesystem::remove(storePath + "-shm");
    }
}

// A write the disk refuses gives back the room it took. Through the C
// interface the app uses, on a disk with a little room, an edit of the whole
// ground of a big map is refused; within a few seconds the store's files
// hold no more than the store does, the disk has the room it had before the
// edit, and the store takes the core's small write again, which ends the
// word that it cannot be written.
TEST_F(FullDisk, ARefusedWriteGivesBackTheRoomItTookAndASmallWriteFitsAgain) {
    const std::string report = qor_test::runInChild([&] {
        if (qor_editor_initialize(storePath.c_str()) != 1) {
            return std::string("<no core>");
        }
        // Updates until `holds`, for a few seconds at most.
        auto within = [&](const std::function<bool()>& holds) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!holds() && std::chrono::steady_clock::now() < deadline) {
                qor_editor_update();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return holds();
        };
        auto kept = [&] {
            const std::optional<qor_test::StoreLog> log = qor_test::readStoreLog(storePath);
            return log ? log->keptBytes() : int64_t{-1};
        };
        std::string seen;
        qor_editor_send(("game.open\t" + (dir / "Game").string()).c_str());
        qor_test::settleCoreC();
        qor_editor_send(("map.open\t" + bigMap).c_str());
        qor_test::settleCoreC();
        seen += "opened " + editor_test::storeText(storePath, "SELECT state FROM map") + "\n";
        // The log the open grew is cut first: the edit's frames written over
        // its file and copied over the store's pages would ask for no room.
        within([&] {
            std::error_code error;
            const auto bytes = std::filesystem::file_size(storePath + "-wal", error);
            return error || bytes <= (uintmax_t{1} << 20);
        });

        qor_test::RefusedStoreWrites faults(std::filesystem::path(storePath).filename().string());
        faults.leaveRoom(int64_t{256} << 10);
        const int64_t roomBefore = faults.roomLeft();
        qor_editor_send("terrain.height\tdisc:1250,1250,2000\traise\t40");
        // The refusal is told from the refused run on, until the store takes
        // the small write again, which may come before the work settles.
        bool told = false;
        const auto settled = std::chrono::steady_clock::now() + qor_test::kSettleLimit;
        do {
            qor_editor_update();
            told = told || !std::string(qor_editor_store_failure()).empty();
        } while (qor_editor_pending_work() > 0 && std::chrono::steady_clock::now() < settled);
        seen += std::string("told ") + (told ? "yes" : "no");
        const bool givenBack = within([&] { return kept() == 0 && faults.roomLeft() >= roomBefore; });
        seen += std::string("\ngiven back ");
        seen += givenBack
                    ? "yes\n"
                    : "no: " + std::to_string(kept()) + " bytes kept, " + std::to_string(faults.roomLeft()) +
                          " of " + std::to_string(roomBefore) + " bytes of room left\n";
        within([] { return std::string(qor_editor_store_failure()).empty(); });
        seen += std::string("still told ") + qor_editor_store_failure() + "\n";
        qor_editor_shutdown();
        return seen;
    });
    EXPECT_EQ(report, "opened ready\ntold yes\ngiven back yes\nstill told \n");
}

// A kept map whose atlas is more than the disk's room: its objects and
// chunks fit, its atlas does not. While the room stays so, the core waits on
// the store at the cost of its small write: the atlas, whose every try
// writes all the room there is to be refused, is not tried again and again.
// Once there is room, the map shows whole within a few seconds.
TEST_F(FullDiskOnATickingClock, AKeptMapWhoseAtlasTheDiskCannotHoldWaitsForRoom) {
    // Classes of the widest kind: an atlas of 16 MB beside 1.5 MB of chunks.
    qor_test::writeTexturedGame(dir / "Textured", {{"TEDesert1", 1024}, {"TEGrass01", 1024}});
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(80, 80, 4);
    for (qor_editor::MapTextureClass& textureClass : spec.terrain.textureClasses) {
        textureClass.width = 16;
    }
    const std::string kept = dir.write("Maps/Kept/Kept.map", qor_test::buildMap(spec)).string();
    core = std::make_unique<qor_editor::EditorCore>(storePath, clock);
    ASSERT_EQ(core->send("game.open\t" + (dir / "Textured").string()), "");
    settle();
    ASSERT_EQ(core->send("map.open\t" + kept), "");
    settle();
    ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
    settle();
    ASSERT_EQ(query("SELECT state FROM map"), "ready");
    const std::string before = shownMap(storePath);
    const int64_t atlas = std::stoll(query("SELECT length(rgba) FROM map_textures WHERE name = 'terrain'"));
    const std::string chunks = query("SELECT count(*) FROM map_terrain");
    ASSERT_GT(atlas, int64_t{12} << 20);
    ASSERT_LT(std::stoll(query("SELECT sum(length(vertices) + length(indices)) FROM map_terrain")),
              atlas / 8);
    // The log the atlas grew is cut first: a store that could write a new
    // atlas over the old one's pages of the log has the room for it.
    ASSERT_TRUE(logCutWhileIdle()) << "the store's log is cut when idle";

    // An open refused at its first slice keeps the map, with room for its
    // objects and chunks and a quarter of its atlas.
    qor_test::RefusedStoreWrites faults(std::filesystem::path(storePath).filename().string());
    ASSERT_EQ(core->send("map.open\t" + bigMap), "");
    faults.refuseFrom(1);
    for (int update = 0; update < 1000 && !core->keptMap(); ++update) {
        rowsChangedByAnUpdate();
    }
    ASSERT_TRUE(core->keptMap());
    faults.giveRoom();
    faults.leaveRoom(atlas / 4);
    clock.setStepMilliseconds(1);
    passSecondsShowingNoMapUntruly(20);
    ASSERT_TRUE(core->keptMap()) << "the atlas does not fit";
    ASSERT_EQ(query("SELECT count(*) FROM map_terrain WHERE length(vertices) > 0"), chunks)
        << "the chunks do, within 20 s";
    const int64_t writes = faults.counted();
    const int64_t refused = faults.refused();
    passSecondsShowingNoMapUntruly(10);
    EXPECT_LE(faults.counted() - writes, 100)
        << "the store's write calls in 10 s, " << faults.refused() - refused
        << " of them refused: no more than the small write's";
    EXPECT_TRUE(core->keptMap());

    faults.giveRoom();
    EXPECT_LT(updatesUntilWhole(100), 100) << "whole within 5 s of room";
    EXPECT_EQ(shownMap(storePath), before);
}

// An open refused part way on a disk with a little room leaves its slices in
// the store's log, which the store's file has no room to take: the kept map's
// first step, which takes those rows away, needs the log to grow and is
// refused however often it is tried. While the room stays so, the core waits
// at the cost of its small write, the log's old length counted as no room;
// once there is room, the map shows whole within a few seconds.
TEST_F(FullDiskOnATickingClock, AKeptMapWhoseFirstStepTheLogCannotTakeWaitsForRoom) {
    ASSERT_NO_FATAL_FAILURE(openBigEditedMap(100));
    const std::string before = shownMap(storePath);
    // A log far longer than the store's file needs, all copied, as many
    // edits of the same rows leave it (a reader's view keeps it from
    // beginning again meanwhile): the open's slices are written over it,
    // and it is full before they are, with more than the disk's room of
    // them still to be copied into a store's file that must grow for them.
    {
        sqlite3* reader = nullptr;
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(storePath.c_str(), &reader), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(storePath.c_str(), &writer), SQLITE_OK);
        sqlite3_busy_timeout(writer, qor_test::kStoreBusyMilliseconds);
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM map", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer, "CREATE TABLE test_pad(x BLOB); INSERT INTO test_pad VALUES (zeroblob(7000))",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(sqlite3_exec(writer, "UPDATE test_pad SET x = randomblob(7000)", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        ASSERT_EQ(sqlite3_exec(writer, "DROP TABLE test_pad", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
        sqlite3_close(writer);
    }
    std::optional<qor_test::StoreLog> log;
    const auto deadline = std::chrono::steady_clock::now() + qor_test::kSettleLimit;
    for (; (!log || !log->copied) && std::chrono::steady_clock::now() < deadline;
         log = qor_test::readStoreLog(storePath)) {
        qor_test::executeOnStore(storePath, "PRAGMA wal_checkpoint(PASSIVE)");
        core->update();
    }
    ASSERT_TRUE(log && log->copied);
    ASSERT_GT(log->fileBytes, int64_t{8} << 20);
    ASSERT_LT(log->fileBytes, qor_editor::StoreCheckpointer::kCutLogBytes);
    qor_test::RefusedStoreWrites faults(std::filesystem::path(storePath).filename().string());
    // The room runs out once the open has begun (an open whose rows the
    // room never holds is refused before it writes any).
    ASSERT_EQ(core->send("map.open\t" + bigMap), "");
    for (int update = 0; update < 2000 && !core->opening(); ++update) {
        rowsChangedByAnUpdate();
    }
    ASSERT_TRUE(core->opening());
    faults.leaveRoom(int64_t{256} << 10);
    clock.setStepMilliseconds(1);
    for (int update = 0; update < 2000 && (!core->keptMap() || core->opening()); ++update) {
        clock.advanceMilliseconds(10);
        rowsChangedByAnUpdate();
    }
    ASSERT_TRUE(core->keptMap()) << "the open is refused";
    passSecondsShowingNoMapUntruly(10);
    ASSERT_TRUE(core->keptMap()) << "the room does not hold it";
    const int64_t writes = faults.counted();
    const int64_t refused = faults.refused();
    const int64_t refusedHere = faults.refusedCounted();
    passSecondsShowingNoMapUntruly(10);
    EXPECT_LE(faults.counted() - writes, 100)
        << "the store's write calls in 10 s, " << faults.refused() - refused
        << " of them refused: no more than the small write's";
    EXPECT_EQ(faults.refusedCounted() - refusedHere, 0) << "no try of the map that the room cannot hold";
    EXPECT_TRUE(core->keptMap());

    faults.giveRoom();
    EXPECT_LT(updatesUntilWhole(200), 200) << "whole within 10 s of room";
    EXPECT_EQ(shownMap(storePath), before);
}

// A kept map's rows the store refuses while the disk shows room for them
// (a refusal the room does not explain) are tried again after pauses that
// lengthen up to 8 s, not every second, while the store takes the small
// write; once the store takes them, the map shows within such a pause.
TEST_F(FullDiskOnATickingClock, AKeptMapsRowsRefusedWithRoomForThemWaitLengtheningPauses) {
    ASSERT_NO_FATAL_FAILURE(openBigEditedMap());
    ASSERT_EQ(core->send("map.open\t" + mapPath), "");
    qor_test::failStoreWrites(storePath, "BEFORE INSERT ON map_terrain_data");
    clock.setStepMilliseconds(1);
    auto triesIn = [&](int seconds) {
        // An update that changes more than the small write's rows tries the map's.
        int tries = 0;
        for (int tenth = 0; tenth < 10 * seconds; ++tenth) {
            clock.advanceMilliseconds(100);
            tries += rowsChangedByAnUpdate() > 4 ? 1 : 0;
        }
        return tries;
    };
    triesIn(10);  // its objects, chunks and atlas are stored meanwhile
    ASSERT_TRUE(core->keptMap());
    ASSERT_NE(query("SELECT count(*) FROM map_textures WHERE name = 'terrain'"), "0") << "only its rows wait";
    const int tries = triesIn(60);
    EXPECT_GE(tries, 5);
    EXPECT_LE(tries, 10) << "tries in a minute";
    EXPECT_TRUE(core->keptMap());

    qor_test::healStoreWrites(storePath);
    int tenths = 0;
    for (; tenths < 100 && (core->keptMap() || query("SELECT state FROM map") != "ready"); ++tenths) {
        clock.advanceMilliseconds(100);
        rowsChangedByAnUpdate();
    }
    EXPECT_LT(tenths, 100) << "shown within 10 s of the store taking its rows";
}

// On a disk with a little room, an edit of the whole ground of a big map (its
// heights, or a paint with a texture the map does not use) is refused and
// taken back, and its ground waits to be written again. The room it took
// comes back and the store takes small writes: later lines that do not touch
// the ground (a tool, a selection, a move) are stored and answered so, not
// taken back with the ground they did not change. GET /state and the store
// agree with each answer.
TEST_F(FullDiskOnATickingClock, SmallEditsAfterARefusedGroundEditAreStoredAndAnsweredSo) {
    qor_test::writeTexturedGame(dir / "Textured", {{"TEDesert1", 128}, {"TEGrass01", 128}, {"TESnow01", 512}});
    struct Refused {
        const char* game;
        const char* line;
    };
    const Refused refusedEdits[] = {
        {"Game", "terrain.height\tdisc:1250,1250,2000\traise\t40"},
        {"Textured", "terrain.paint\tdisc:1250,1250,2000\tTESnow01\tnone"},
    };
    struct Line {
        const char* line;
        const char* stored;  // what the store shows of it
        const char* shown;
        // Its own write may be more than the disk's room: then it is
        // answered with the refusal, and the store shows it not.
        bool mayNotFit = false;
    };
    const Line lines[] = {
        {"terrain.tool\tpaint", "SELECT tool FROM map_editor", "paint"},
        {"selection.set\t1", "SELECT group_concat(object_id) FROM map_selection", "1"},
        {"map.move\t1\t300\t400", "SELECT x || ',' || y FROM map_objects WHERE id = 1", "300.0,400.0"},
        // An edit of a little ground writes its own chunks, not the waiting ones.
        {"terrain.height\tdisc:200,200,20\traise\t5", "SELECT undo_count FROM map", "2", true},
    };
    for (const Refused& refused : refusedEdits) {
        SCOPED_TRACE(refused.line);
        core = std::make_unique<qor_editor::EditorCore>(storePath, clock);
        ASSERT_EQ(core->send("game.open\t" + (dir / refused.game).string()), "");
        settle();
        ASSERT_EQ(core->send("map.open\t" + bigMap), "");
        settle();
        ASSERT_EQ(query("SELECT state FROM map"), "ready");
        ASSERT_EQ(core->send("agent.start\t0"), "");
        const std::string heightsQuery = "SELECT hex(heights) FROM map";
        const std::string classesQuery = "SELECT count(*) FROM map_terrain_classes";
        const std::string heights = query(heightsQuery);
        const std::string classes = query(classesQuery);
        const std::string editStateQuery = "SELECT undo_count || '|' || edit_message FROM map";
        const std::string editState = query(editStateQuery);
        // The log the open grew is cut first: the edit's frames written over
        // its file and copied over the store's pages would ask for no room.
        ASSERT_TRUE(logCutWhileIdle());

        qor_test::RefusedStoreWrites faults(std::filesystem::path(storePath).filename().string());
        faults.leaveRoom(int64_t{256} << 10);
        clock.setStepMilliseconds(1);
        const Answer answer = askAgent(*core, waitedCommand(refused.line));
        ASSERT_EQ(answer.status, "409") << answer.body.dump();
        EXPECT_EQ(answer.body.value("error", ""), "error:store_write");
        // The room comes back, and the store takes the core's small write.
        ASSERT_TRUE(updateUntil(
            [&] {
                clock.advanceMilliseconds(100);
                core->update();
            },
            [&] { return core->storeFailure().empty(); }));
        EXPECT_EQ(query(heightsQuery), heights) << "the ground as before the refused edit";
        EXPECT_EQ(query(classesQuery), classes) << "the store shows nothing of the refused edit";
        EXPECT_EQ(query(editStateQuery), editState);

        int undoSteps = 1;  // the move
        for (const Line& line : lines) {
            SCOPED_TRACE(line.line);
            const std::string before = query(line.stored);
            const Answer answer = askAgent(*core, waitedCommand(line.line));
            const bool made = answer.status == "200";
            if (line.mayNotFit && !made) {
                EXPECT_EQ(answer.status, "409") << answer.body.dump();
                EXPECT_EQ(answer.body.value("error", ""), "error:store_write");
            } else {
                EXPECT_EQ(answer.status, "200") << answer.body.dump();
            }
            undoSteps += made && line.stored == lines[3].stored ? 1 : 0;
            // A few seconds on: nothing the answer told is taken back later.
            for (int tenth = 0; tenth < 30; ++tenth) {
                clock.advanceMilliseconds(100);
                rowsChangedByAnUpdate();
            }
            EXPECT_EQ(query(line.stored), made ? line.shown : before) << "the store holds what the answer told";
        }
        const Answer state = askAgent(*core, getState);
        EXPECT_EQ(state.body["state"]["map"].value("undo_count", -1), undoSteps)
            << "the edits answered as made; the refused edit is not";
        EXPECT_EQ(query("SELECT undo_count FROM map"), std::to_string(undoSteps));

        // Once there is room, the ground waiting is written too.
        faults.giveRoom();
        for (int tenth = 0; tenth < 50; ++tenth) {
            clock.advanceMilliseconds(100);
            rowsChangedByAnUpdate();
        }
        EXPECT_EQ(core->storeFailure(), "");
        EXPECT_EQ(query("SELECT x || ',' || y FROM map_objects WHERE id = 1"), "300.0,400.0");
        EXPECT_EQ(query("SELECT tool FROM map_editor"), "paint");
        EXPECT_EQ(readyWithoutItsTerrain([&](const std::string& sql) { return query(sql); }), "");
        EXPECT_EQ(query(classesQuery), classes) << "the refused paint's class is not the map's";
        core.reset();
        std::filesystem::remove(storePath);
        std::filesystem::remove(storePath + "-wal");
        std::filesystem::remove(storePath + "-shm");
    }
}

// A paint with a texture the map does not use grows the atlas, and its chunks
// and atlas are stored over the next updates after its own run. When the
// store refuses the atlas, the paint is taken back, and the store shows
// nothing of it at any moment: not its class, its cells, its undo step nor
// its message, neither in the store's rows nor in GET /state, on a core
// updated all the time as the app's core thread does. Once the store takes
// writes again, the same paint is made, and the map reads ready with it whole.
TEST_F(FullDiskOnATickingClock, ARefusedNewTexturePaintLeavesNothingOfItselfInTheStore) {
    qor_test::writeTexturedGame(dir / "Textured",
                                {{"TEDesert1", 128}, {"TEGrass01", 128}, {"TESnow01", 512}});
    // An atlas with no room for one more class of that width.
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(200, 200, 4);
    const std::string full = dir.write("Maps/Full/Full.map", qor_test::buildMap(spec)).string();
    core = std::make_unique<qor_editor::EditorCore>(storePath, clock);
    ASSERT_EQ(core->send("game.open\t" + (dir / "Textured").string()), "");
    settle();
    ASSERT_EQ(core->send("map.open\t" + full), "");
    settle();
    ASSERT_EQ(core->send("agent.start\t0"), "");
    ASSERT_EQ(askAgent(*core, waitedCommand("map.move\t1\t300\t400")).status, "200");
    ASSERT_EQ(query("SELECT state FROM map"), "ready");
    // What the store shows of the map's edits and its ground's textures.
    auto edits = [&] {
        return query(
                   "SELECT undo_count || '|' || redo_count || '|' || edited || '|' || edit_message FROM "
                   "map") +
               "\nclasses " +
               query(
                   "SELECT group_concat(name, ',') FROM (SELECT name FROM map_terrain_classes "
                   "ORDER BY position)") +
               "\nusage " + query("SELECT texture_classes || '|' || atlas_slots FROM map_texture_usage");
    };
    auto stateEdits = [&] {
        const Answer state = askAgent(*core, getState);
        const auto map = state.body["state"]["map"];
        return std::to_string(map.value("undo_count", -1)) + "|" + map.value("edit_message", "");
    };
    const std::string before = edits();
    const std::string stateBefore = stateEdits();
    const std::string cellsBefore = query("SELECT hex(tile_indexes) FROM map_terrain_data");
    const std::string terrainRevision = query("SELECT terrain_revision FROM map");

    // The ground's new revision, which the paint's last slice writes with the
    // atlas, and any rewrite of the map's chunks with it, is refused; the
    // small writes are taken.
    qor_test::failStoreWrites(storePath, "BEFORE UPDATE OF terrain_revision ON map");
    clock.setStepMilliseconds(1);
    const std::string paint = "terrain.paint\tdisc:1000,1000,80\tTESnow01\tnone";
    const Answer refused = askAgent(*core, waitedCommand(paint));
    ASSERT_EQ(refused.status, "409") << refused.body.dump();
    ASSERT_GT(std::stoll(query("SELECT count(*) FROM map_terrain WHERE revision > " + terrainRevision)), 0)
        << "refused at its last slice, after its chunks were stored";
    EXPECT_EQ(refused.body.value("error", ""), "error:store_write");
    for (int tenth = 0; tenth < 30; ++tenth) {
        clock.advanceMilliseconds(100);
        rowsChangedByAnUpdate();
        ASSERT_EQ(edits(), before) << "after " << tenth << " tenths of a second";
    }
    EXPECT_EQ(stateEdits(), stateBefore);
    EXPECT_TRUE(query("SELECT hex(tile_indexes) FROM map_terrain_data") == cellsBefore)
        << "the cells as before";

    qor_test::healStoreWrites(storePath);
    const Answer made = askAgent(*core, waitedCommand(paint));
    EXPECT_EQ(made.status, "200") << made.body.dump();
    for (int tenth = 0; tenth < 30; ++tenth) {
        clock.advanceMilliseconds(100);
        rowsChangedByAnUpdate();
    }
    EXPECT_FALSE(query("SELECT hex(tile_indexes) FROM map_terrain_data") == cellsBefore)
        << "the cells painted";
    EXPECT_EQ(query("SELECT count(*) FROM map_terrain_classes WHERE name = 'TESnow01'"), "1");
    EXPECT_EQ(query("SELECT undo_count FROM map"), "2");
    EXPECT_EQ(stateEdits(), "2|" + query("SELECT edit_message FROM map"));
    EXPECT_EQ(core->storeFailure(), "");
    EXPECT_EQ(readyWithoutItsTerrain([&](const std::string& sql) { return query(sql); }), "");
}

// On a disk with a little room, more than one slice of the store's writes
// but far less than a whole map's chunks, a paint with a texture the map
// does not use is taken through the C interface on a core updated all the
// time: its chunks and atlas are stored over several updates, each slice
// once the store's log is copied and begins again, so the log never needs
// room for more than about one slice of them.
TEST_F(FullDisk, ANewTexturePaintOnADiskWithALittleRoomIsStoredASliceAtATime) {
    qor_test::writeTexturedGame(dir / "Textured",
                                {{"TEDesert1", 128}, {"TEGrass01", 128}, {"TESnow01", 512}});
    const std::string report = qor_test::runInChild([&] {
        if (qor_editor_initialize(storePath.c_str()) != 1) {
            return std::string("<no core>");
        }
        auto within = [&](const std::function<bool()>& holds) {
            const auto deadline = std::chrono::steady_clock::now() + qor_test::kSettleLimit;
            while (!holds() && std::chrono::steady_clock::now() < deadline) {
                qor_editor_update();
            }
            return holds();
        };
        auto query = [&](const std::string& sql) { return editor_test::storeText(storePath, sql); };
        std::string seen;
        qor_editor_send(("game.open\t" + (dir / "Textured").string()).c_str());
        qor_test::settleCoreC();
        qor_editor_send(("map.open\t" + bigMap).c_str());
        qor_test::settleCoreC();
        const int64_t chunks =
            std::stoll(query("SELECT sum(length(vertices) + length(indices) + length(impassable_indices)) "
                             "FROM map_terrain"));
        const int64_t atlas =
            std::stoll(query("SELECT length(rgba) FROM map_textures WHERE name = 'terrain'"));
        seen += std::string("many slices ") + (chunks > 3 * qor_editor::TimeSlice::kMaxBytes ? "yes" : "no") +
                "\n";
        // The log the open grew is cut first.
        within([&] {
            std::error_code error;
            const auto bytes = std::filesystem::file_size(storePath + "-wal", error);
            return error || bytes <= (uintmax_t{1} << 20);
        });

        qor_test::RefusedStoreWrites faults(std::filesystem::path(storePath).filename().string());
        faults.leaveRoom(std::max<int64_t>(2 * qor_editor::TimeSlice::kMaxBytes, 2 * atlas));
        qor_editor_send("terrain.paint\tdisc:1250,1250,80\tTESnow01\tnone");
        within([] { return qor_editor_pending_work() == 0; });
        seen += std::string("refused ") + (faults.refused() > 0 ? "yes" : "no") + "\n";
        seen += "store " + query("SELECT count(*) FROM map_terrain_classes WHERE name = 'TESnow01'") + " " +
                query("SELECT undo_count FROM map") + "\n";
        seen += std::string("told ") + qor_editor_store_failure() + "\n";
        qor_editor_shutdown();
        return seen;
    });
    EXPECT_EQ(report, "many slices yes\nrefused no\nstore 1 1\ntold \n");
}
