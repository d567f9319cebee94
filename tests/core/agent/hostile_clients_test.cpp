// The agent server against clients that pipeline without reading, hold half
// requests open, half-close, or break the rules: every case is followed by a
// plain client that must be answered in the next update.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "agent_test_util.h"
#include "core/agent/agent_service.h"
#include "core/agent/http_reader.h"
#include "core/editor/editor_core.h"
#include "core/store/rows_editor.h"
#include "socket_client.h"

namespace agent = qor_editor::agent;
using agent_test::Client;
using namespace std::chrono_literals;

namespace {

const char* const kGetState = "GET /state HTTP/1.1\r\nHost: localhost\r\n\r\n";
const std::string kStateBody = R"({"ok":true,"state":{"pending_jobs":0}})";
const std::string kClosingBody =
    R"({"ok":false,"error":"connection_closing","message":"the server was ending this connection: the request did not run; send it again on a new connection"})";

using agent_test::responseBody;

std::string command(std::string_view line, std::string_view query = "") {
    return "POST /command" + std::string(query) +
           " HTTP/1.1\r\nHost: localhost\r\nContent-Length: " + std::to_string(line.size()) + "\r\n\r\n" +
           std::string(line);
}

// The service on a clock that moves only when the test moves it, with a small
// output cap so that a few answers fill it.
struct HostileClients : ::testing::Test {
    static constexpr std::size_t kOutputCap = 256 * 1024;

    agent_test::Store store;
    agent_test::FakeControl control;
    agent::Clock::time_point now = agent::Clock::now();
    agent::AgentLimits limits = [this] {
        agent::AgentLimits l;
        l.outputCap = kOutputCap;
        l.clock = [this] { return now; };
        return l;
    }();
    std::unique_ptr<agent::AgentService> service;

    void SetUp() override { start(); }
    void start() { service = std::make_unique<agent::AgentService>(0, control, store.storage, limits); }

    // One core update: serve, (the core's jobs), answer.
    void update() {
        service->serve();
        service->answer();
        ++updates;
    }
    int updates = 0;
    std::optional<std::string> exchange(Client& client, int turns) {
        return agent_test::exchange(
            client, [this] { update(); }, turns);
    }
    // A new client's GET /state, answered within the update that reads it.
    void plainClientIsServed(const char* when) {
        Client plain(service->port());
        ASSERT_TRUE(plain.connected()) << when;
        plain.send(kGetState);
        auto response = exchange(plain, 2);
        ASSERT_TRUE(response) << when;
        EXPECT_EQ(responseBody(*response), kStateBody) << when;
    }
    // Clients that each hold a place with a request that waits for the models.
    std::vector<std::unique_ptr<Client>> waitingClients(std::size_t count) {
        std::vector<std::unique_ptr<Client>> waiting;
        for (std::size_t i = 0; i < count; ++i) {
            waiting.push_back(std::make_unique<Client>(service->port()));
            waiting.back()->send("GET /wait?until=models&timeout=600000 HTTP/1.1\r\nHost: localhost\r\n\r\n");
            update();
        }
        return waiting;
    }
    // Updates with the clock moving 50 ms a turn until the client has a whole
    // answer or the clock has moved `bound`.
    std::optional<std::string> answerWithin(Client& client, agent::Clock::duration bound) {
        const auto until = now + bound;
        for (;;) {
            update();
            client.pump();
            if (auto response = client.take()) {
                return response;
            }
            if (now >= until || client.closed()) {
                return std::nullopt;
            }
            now += 50ms;
        }
    }
    // Pumps until the server has closed the client or the turns run out.
    bool closedByServer(Client& client, int turns = 50) {
        for (int i = 0; i < turns && client.pump(); ++i) {
            update();
        }
        return client.closed();
    }
};

TEST_F(HostileClients, PipelinedRequestsShareTheUpdates) {
    Client pipeliner(service->port());
    std::string requests;
    for (int i = 0; i < 1000; ++i) {
        requests += kGetState;
    }
    pipeliner.send(requests);

    std::size_t answered = 0;
    int drainedAt = updates;
    for (int turn = 0; turn < 200 && answered < 1000; ++turn) {
        update();
        pipeliner.drain();
        const std::size_t got = pipeliner.takeAll(
            [&](std::string_view response) { EXPECT_EQ(responseBody(response), kStateBody); });
        EXPECT_LE(got, limits.requestsPerServe * static_cast<std::size_t>(updates - drainedAt))
            << "one update handled too many requests";
        drainedAt = updates;
        answered += got;
        if (turn == 0) {
            // the pipeliner still has most of its requests to go
            EXPECT_LT(answered, 1000u);
            plainClientIsServed("beside the pipeliner");
        }
    }
    EXPECT_EQ(answered, 1000u);
    plainClientIsServed("after the pipeliner");
}

TEST_F(HostileClients, APipelinerThatDoesNotReadIsHeldWithinItsOutputCap) {
    // answers of 32 KiB, each command taking 1 ms of the update
    control.reply = "error:" + std::string(32 * 1024, 'x');
    control.onCommand = [this](std::string_view) { now += 1ms; };
    Client pipeliner(service->port(), 16 * 1024);
    std::string requests;
    for (int i = 0; i < 1000; ++i) {
        requests += command("x");
    }
    pipeliner.send(requests);
    const std::size_t answerBytes = agent::responseText(400, "", true).size() + control.reply.size() + 64;

    auto boundedUpdate = [&](const char* phase) {
        const auto before = now;
        update();
        EXPECT_LE(now - before, limits.serveBudget + 1ms) << phase << ": the update ran past its share";
        EXPECT_LE(service->server().unsentBytes(), kOutputCap + answerBytes) << phase;
    };
    for (int turn = 0; turn < 300; ++turn) {
        boundedUpdate("not reading");
    }
    const std::size_t held = control.lines.size();
    EXPECT_LT(held, 1000u) << "a client that reads nothing had all its requests handled";
    for (int turn = 0; turn < 10; ++turn) {
        boundedUpdate("still not reading");
    }
    EXPECT_EQ(control.lines.size(), held) << "its requests go on while it reads nothing";
    plainClientIsServed("beside the held pipeliner");

    std::size_t answered = 0;
    for (int turn = 0; turn < 5000 && answered < 1000; ++turn) {
        boundedUpdate("reading");
        pipeliner.drain();
        answered += pipeliner.takeAll(
            [](std::string_view response) { EXPECT_EQ(response.substr(0, 24), "HTTP/1.1 400 Bad Request"); });
    }
    EXPECT_EQ(answered, 1000u);
    EXPECT_EQ(control.lines.size(), 1000u);
    plainClientIsServed("after the pipeliner");
}

TEST_F(HostileClients, HalfSentRequestsLoseTheirPlacesAtTheDeadline) {
    std::vector<std::unique_ptr<Client>> holders;
    for (std::size_t i = 0; i < agent::kMaxConnections; ++i) {
        holders.push_back(std::make_unique<Client>(service->port()));
        // the blank line that would end the headers never comes
        holders.back()->send("GET /state HTTP/1.1\r\nHost: localhost\r\n");
    }
    for (int i = 0; i < 10; ++i) {
        update();
    }
    // the 33rd waits for a place: neither answered nor turned away
    Client newcomer(service->port());
    newcomer.send(kGetState);
    for (int i = 0; i < 5; ++i) {
        update();
        ASSERT_TRUE(newcomer.pump()) << "the 33rd connection was turned away";
    }
    now += limits.headDeadline - 1ms;
    for (int i = 0; i < 5; ++i) {
        update();
        ASSERT_TRUE(newcomer.pump()) << "turned away before the deadline";
    }
    EXPECT_TRUE(newcomer.pending().empty()) << "answered while every place was taken";
    now += 2ms;
    auto response = exchange(newcomer, 5);
    ASSERT_TRUE(response) << "the places freed at the deadline did not go to the one waiting";
    EXPECT_EQ(responseBody(*response), kStateBody);
    plainClientIsServed("after the deadline");
    for (auto& holder : holders) {
        EXPECT_TRUE(closedByServer(*holder, 5));
    }
}

// No client of the user is ever turned away: while every place is taken the
// newcomers wait in the listen backlog, and each is answered once the
// half-sent requests that hold the places are cut.
TEST_F(HostileClients, ClientsWaitForAPlaceInsteadOfBeingTurnedAway) {
    std::vector<std::unique_ptr<Client>> holders;
    for (std::size_t i = 0; i < agent::kMaxConnections; ++i) {
        holders.push_back(std::make_unique<Client>(service->port()));
        holders.back()->send("GET /state HTTP/1.1\r\nHost: localhost\r\n");
    }
    for (int i = 0; i < 5; ++i) {
        update();
    }
    // five clients one after another, then fifty at once
    std::vector<std::unique_ptr<Client>> clients;
    auto arrive = [&] {
        clients.push_back(std::make_unique<Client>(service->port()));
        ASSERT_TRUE(clients.back()->connected());
        clients.back()->send(kGetState);
    };
    for (int i = 0; i < 5; ++i) {
        arrive();
        for (int turn = 0; turn < 3; ++turn) {
            update();
        }
    }
    for (int i = 0; i < 50; ++i) {
        arrive();
    }
    for (int turn = 0; turn < 5; ++turn) {
        update();
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
        clients[i]->drain();
        ASSERT_FALSE(clients[i]->closed())
            << "client " << i << " was turned away while every place was taken";
        ASSERT_TRUE(clients[i]->pending().empty())
            << "client " << i << " was answered while every place was taken";
    }

    now += limits.headDeadline + 1ms;
    std::vector<bool> done(clients.size(), false);
    std::size_t answered = 0;
    std::size_t finished = 0;
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (finished < clients.size() && std::chrono::steady_clock::now() < giveUp) {
        // the clock moves, so that the answered ones make room once idle a moment
        now += 100ms;
        update();
        for (std::size_t i = 0; i < clients.size(); ++i) {
            if (done[i]) {
                continue;
            }
            clients[i]->drain();
            if (auto response = clients[i]->take()) {
                EXPECT_EQ(responseBody(*response), kStateBody) << "client " << i;
                ++answered;
            } else if (clients[i]->closed()) {
                ADD_FAILURE() << "client " << i << " was closed without an answer";
            } else {
                continue;
            }
            done[i] = true;
            ++finished;
        }
    }
    EXPECT_EQ(answered, clients.size());
    for (auto& holder : holders) {
        EXPECT_TRUE(closedByServer(*holder, 5));
    }
    plainClientIsServed("after the crowd");
}

// Each update takes only a few new connections, so a flood of connections to
// refuse (here clients gone before they are taken, whose owner nobody can
// tell) holds no update for long; the client behind them is served in turn.
TEST_F(HostileClients, AFloodOfConnectionsToRefuseIsTakenAFewAnUpdate) {
    limits.acceptsPerPoll = 4;
    start();
    constexpr int kGone = 40;
    for (int i = 0; i < kGone; ++i) {
        Client gone(service->port());
        ASSERT_TRUE(gone.connected());
    }
    Client plain(service->port());
    plain.send(kGetState);
    // the listen backlog hands the connections over in the order they came
    for (int i = 0; i < kGone / 4; ++i) {
        update();
        plain.drain();
        ASSERT_TRUE(plain.pending().empty())
            << "update " << i << " took more than its share of new connections";
    }
    auto response = exchange(plain, 5);
    ASSERT_TRUE(response);
    EXPECT_EQ(responseBody(*response), kStateBody);
    plainClientIsServed("after the flood");
}

TEST_F(HostileClients, TheDeadlineCountsFromTheRequestsFirstByte) {
    Client idle(service->port());
    Client slow(service->port());
    Client answered(service->port());
    for (int i = 0; i < 5; ++i) {
        update();
    }
    answered.send(kGetState);
    ASSERT_TRUE(exchange(answered, 2));
    now += limits.requestDeadline / 2;
    // a whole head at once, then a body that trickles in
    slow.send("POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 9\r\n\r\nplay");
    update();
    now += limits.requestDeadline / 2 + 1ms;
    // the idle one and the one answered before are past the deadline; the
    // slow one started its request half way
    update();
    EXPECT_TRUE(closedByServer(idle, 3));
    EXPECT_TRUE(closedByServer(answered, 3));
    slow.send(".ai");
    update();
    now += limits.requestDeadline / 2 - 2ms;
    slow.send("\t3");
    auto response = exchange(slow, 2);
    ASSERT_TRUE(response) << "closed before its request's deadline";
    EXPECT_EQ(response->rfind("HTTP/1.1 200 OK", 0), 0u) << *response;
    EXPECT_EQ(control.lines, std::vector<std::string>{"play.ai\t3"});
    plainClientIsServed("after the deadlines");
}

TEST_F(HostileClients, AHeadMustBeWholeSoonAfterItsFirstByte) {
    struct Row {
        const char* name;
        const char* bytes;  // sent right after connecting
        bool closedByHeadDeadline;
    };
    const Row rows[] = {
        {"the request line only", "GET /state HTTP/1.1\r\n", true},
        {"headers without the blank line", "GET /state HTTP/1.1\r\nHost: localhost\r\n", true},
        {"one byte", "G", true},
        {"nothing: idle", "", false},
        {"a whole head, the body missing",
         "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 9\r\n\r\npl", false},
    };
    for (const auto& row : rows) {
        Client client(service->port());
        client.send(row.bytes);
        for (int i = 0; i < 5; ++i) {
            update();
            ASSERT_TRUE(client.pump()) << row.name;
        }
        now += limits.headDeadline - 1ms;
        update();
        ASSERT_TRUE(client.pump()) << row.name << ": closed before the head's deadline";
        now += 2ms;
        update();
        EXPECT_EQ(closedByServer(client, 5), row.closedByHeadDeadline) << row.name;
        if (!row.closedByHeadDeadline) {
            // the whole deadline still holds for them
            now += limits.requestDeadline;
            EXPECT_TRUE(closedByServer(client, 5)) << row.name << ": kept past the deadline";
        }
    }
    EXPECT_TRUE(control.lines.empty());
    plainClientIsServed("after the slow heads");
}

TEST_F(HostileClients, HeadBytesSentAheadCountFromTheAnswerBeforeThem) {
    Client client(service->port());
    // a whole request and the start of the next in one packet
    client.send(std::string(kGetState) + "GET /state HTTP/1.1\r\n");
    now += limits.headDeadline * 3 / 4;
    auto first = exchange(client, 3);
    ASSERT_TRUE(first);
    now += limits.headDeadline * 3 / 4;
    update();
    ASSERT_TRUE(client.pump()) << "the next head's deadline counted from before the answer";
    client.send("Host: localhost\r\n\r\n");
    auto second = exchange(client, 3);
    ASSERT_TRUE(second);
    EXPECT_EQ(responseBody(*second), kStateBody);
}

TEST_F(HostileClients, TheLongestIdleConnectionMakesRoom) {
    control.idle = false;
    // the first two owe answers or are half way through a request: they keep
    // their places; the idle ones go, the longest idle first
    Client waiting(service->port());
    waiting.send("GET /wait?until=models&timeout=600000 HTTP/1.1\r\nHost: localhost\r\n\r\n");
    Client halfSent(service->port());
    halfSent.send("POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 9\r\n\r\npl");
    update();
    now += 1ms;
    std::vector<std::unique_ptr<Client>> idle;
    for (std::size_t i = 2; i < agent::kMaxConnections; ++i) {
        idle.push_back(std::make_unique<Client>(service->port()));
        // answered, it asks nothing more
        idle.back()->send(kGetState);
        ASSERT_TRUE(exchange(*idle.back(), 3));
        now += 1ms;
    }
    // the oldest idle client is answered now, so the second oldest is idle longest
    idle[0]->send(kGetState);
    ASSERT_TRUE(exchange(*idle[0], 3));
    for (int i = 0; i < 3; ++i) {
        update();
    }
    // answered a moment ago, they are all about to ask; after it, idle
    now += limits.idleGrace;

    // newcomers that stay connected, so that each needs a place of its own
    std::vector<std::unique_ptr<Client>> newcomers;
    for (std::size_t evicted : {1, 2}) {
        newcomers.push_back(std::make_unique<Client>(service->port()));
        newcomers.back()->send(kGetState);
        auto response = exchange(*newcomers.back(), 3);
        ASSERT_TRUE(response) << "newcomer " << newcomers.size() << " found no place";
        EXPECT_EQ(responseBody(*response), kStateBody);
        EXPECT_TRUE(closedByServer(*idle[evicted], 5)) << "idle client " << evicted << " kept its place";
    }
    for (std::size_t i : {std::size_t{0}, std::size_t{3}, idle.size() - 1}) {
        EXPECT_TRUE(idle[i]->pump()) << "idle client " << i << " lost its place out of turn";
    }
    EXPECT_TRUE(waiting.pump()) << "a connection that owes an answer lost its place";
    EXPECT_TRUE(halfSent.pump()) << "a request on its way lost its place";
    halfSent.send("ay.ai\t3");
    control.idle = true;
    auto answer = exchange(halfSent, 3);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->rfind("HTTP/1.1 200 OK", 0), 0u);
    ASSERT_TRUE(exchange(waiting, 3));
}

// A client that has connected and not yet sent its request (its thread not
// run again yet) is about to ask, and keeps its place: closing it for a
// newcomer would reset the request it sends a moment later. Neither is
// turned away; the newcomer has the place of the first once that has been
// idle a moment after its answer.
TEST_F(HostileClients, AConnectionYetToAskKeepsItsPlace) {
    control.idle = false;
    std::vector<std::unique_ptr<Client>> waiting = waitingClients(agent::kMaxConnections - 1);
    Client starting(service->port());
    for (int i = 0; i < 3; ++i) {
        update();
    }
    Client newcomer(service->port());
    newcomer.send(kGetState);
    for (int i = 0; i < 5; ++i) {
        update();
        ASSERT_TRUE(newcomer.pump()) << "the newcomer was turned away";
    }
    EXPECT_TRUE(newcomer.pending().empty()) << "answered while every place was taken";

    starting.send(kGetState);
    auto response = exchange(starting, 5);
    ASSERT_TRUE(response) << "its place went to the newcomer before it could ask";
    EXPECT_EQ(responseBody(*response), kStateBody);
    now += limits.idleGrace;
    auto later = exchange(newcomer, 5);
    ASSERT_TRUE(later) << "the answered connection did not make room";
    EXPECT_EQ(responseBody(*later), kStateBody);
    for (auto& client : waiting) {
        EXPECT_TRUE(client->pump());
    }
}

// Connections of the user's that send nothing hold every place: the one
// that then asks is answered within a moment, whether they are fresh (the
// longest silent makes room once it has had its moment to ask) or already
// ended at their deadline (an ended connection holds no place while it waits
// for its client's end).
TEST_F(HostileClients, SilentConnectionsDoNotKeepARequestWaiting) {
    struct Row {
        const char* name;
        agent::Clock::duration silentFor;  // before the newcomer asks
    };
    const Row rows[] = {
        {"just opened", 0ms},
        {"past their deadline", limits.requestDeadline + 1ms},
    };
    for (const auto& row : rows) {
        std::vector<std::unique_ptr<Client>> silent;
        for (std::size_t i = 0; i < agent::kMaxConnections; ++i) {
            silent.push_back(std::make_unique<Client>(service->port()));
        }
        for (int i = 0; i < 3; ++i) {
            update();
        }
        now += row.silentFor;
        update();
        Client newcomer(service->port());
        newcomer.send(kGetState);
        auto response = answerWithin(newcomer, 2s);
        ASSERT_TRUE(response) << row.name << ": not answered within 2 s";
        EXPECT_EQ(responseBody(*response), kStateBody) << row.name;
        for (auto& client : silent) {
            client->drain();
            EXPECT_FALSE(client->wasReset()) << row.name;
        }
    }
    plainClientIsServed("after the silent connections");
}

// Ended connections whose clients never end hold no place, but each holds a
// socket: a stream of silent clients cannot make the server hold sockets
// without bound.
TEST_F(HostileClients, SocketsOfEndedConnectionsAreBounded) {
    auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    // what the first accept opens for good is not counted
    plainClientIsServed("before the silent clients");
    for (int i = 0; i < 3; ++i) {
        update();
    }
    const auto before = openFiles();
    constexpr std::size_t kSilent = 4 * agent::kMaxConnections;
    std::vector<std::unique_ptr<Client>> silent;
    for (std::size_t i = 0; i < kSilent; ++i) {
        silent.push_back(std::make_unique<Client>(service->port()));
    }
    std::ptrdiff_t most = 0;
    for (int turn = 0; turn < 80; ++turn) {
        now += 100ms;
        update();
        most = std::max(most, openFiles() - before - static_cast<std::ptrdiff_t>(kSilent));
    }
    // the places, as many ended ones, the one waiting for a place and the one libuv holds
    EXPECT_LE(most, static_cast<std::ptrdiff_t>(2 * agent::kMaxConnections + 2));
    std::size_t ended = 0;
    for (auto& client : silent) {
        client->drain();
        EXPECT_FALSE(client->wasReset());
        ended += client->closed() ? 1 : 0;
    }
    EXPECT_GT(ended, 2 * agent::kMaxConnections) << "the silent clients did not take their turns";
    plainClientIsServed("after the silent clients");
}

// A kept connection just answered is about to ask again: its next request,
// sent while a newcomer waits for a place, is answered, and the newcomer has
// its place once it has stayed idle for a moment.
TEST_F(HostileClients, AConnectionJustAnsweredKeepsItsPlaceForItsNextRequest) {
    control.idle = false;
    std::vector<std::unique_ptr<Client>> waiting = waitingClients(agent::kMaxConnections - 1);
    Client kept(service->port());
    kept.send(kGetState);
    ASSERT_TRUE(exchange(kept, 3));
    Client newcomer(service->port());
    newcomer.send(kGetState);
    for (int i = 0; i < 3; ++i) {
        update();
    }
    kept.send(command("map.undo"));
    auto response = exchange(kept, 5);
    ASSERT_TRUE(response) << "the kept connection's next request found no answer";
    EXPECT_EQ(response->rfind("HTTP/1.1 200 OK", 0), 0u) << *response;
    EXPECT_EQ(control.lines, std::vector<std::string>{"map.undo"});
    EXPECT_TRUE(newcomer.pump());
    EXPECT_TRUE(newcomer.pending().empty()) << "answered while every place was taken";

    auto later = answerWithin(newcomer, limits.idleGrace + 100ms);
    ASSERT_TRUE(later) << "the idle connection did not make room";
    EXPECT_EQ(responseBody(*later), kStateBody);
    EXPECT_TRUE(closedByServer(kept, 5));
    EXPECT_FALSE(kept.wasReset());
}

// A request read on a connection that is being ended, before its end has
// gone out, is refused with an answer saying it did not run, never dropped.
TEST_F(HostileClients, ARequestOnAConnectionBeingEndedIsRefusedNotLost) {
    limits.outputCap = std::size_t{64} << 20;
    start();
    // an answer too big for the sockets to take while the client reads nothing
    control.reply = "error:" + std::string(std::size_t{16} << 20, 'x');
    Client slow(service->port(), 16 * 1024);
    slow.send(command("first"));
    for (int i = 0; i < 50 && control.lines.empty(); ++i) {
        update();
    }
    ASSERT_EQ(control.lines.size(), 1u);
    ASSERT_GT(service->server().unsentBytes(), 0u);
    // idle past the deadline, its answer still going out: it is being ended
    now += limits.requestDeadline + 1ms;
    update();
    slow.send(command("second"));
    for (int i = 0; i < 5; ++i) {
        update();
    }

    std::vector<std::string> responses;
    for (int i = 0; i < 20000 && !slow.closed(); ++i) {
        update();
        slow.drain();
        while (auto response = slow.take()) {
            responses.push_back(std::move(*response));
        }
    }
    ASSERT_TRUE(slow.closed());
    EXPECT_FALSE(slow.wasReset());
    ASSERT_EQ(responses.size(), 2u) << "the second request found no answer";
    EXPECT_EQ(responses[0].rfind("HTTP/1.1 400 Bad Request", 0), 0u);
    EXPECT_EQ(responses[1].rfind("HTTP/1.1 503 Service Unavailable", 0), 0u) << responses[1];
    EXPECT_NE(responses[1].find("Connection: close\r\n"), std::string::npos);
    EXPECT_EQ(responseBody(responses[1]), kClosingBody);
    EXPECT_EQ(control.lines, std::vector<std::string>{"first"}) << "the refused request ran";
}

// An idle connection closed to make room, or at its deadline, reads on
// until its client ends: a request the client sent just then finds an
// orderly end, not a reset.
TEST_F(HostileClients, AnIdleConnectionClosedForRoomEndsWithoutAReset) {
    control.idle = false;
    std::vector<std::unique_ptr<Client>> waiting = waitingClients(agent::kMaxConnections - 1);
    Client keptAlive(service->port());
    keptAlive.send(kGetState);
    ASSERT_TRUE(exchange(keptAlive, 3));
    now += limits.idleGrace;
    Client newcomer(service->port());
    newcomer.send(kGetState);
    ASSERT_TRUE(exchange(newcomer, 5)) << "the newcomer found no place";
    // the kept-alive client asks again, twice, before it has seen its connection end
    keptAlive.send(kGetState);
    update();
    keptAlive.send(kGetState);
    for (int i = 0; i < 20 && !keptAlive.closed(); ++i) {
        update();
        keptAlive.drain();
    }
    ASSERT_TRUE(keptAlive.closed());
    EXPECT_FALSE(keptAlive.wasReset()) << "the connection ended in a reset";
}

TEST_F(HostileClients, NoPlaceIsFreedWhenEveryConnectionOwesAnAnswer) {
    control.idle = false;
    std::vector<std::unique_ptr<Client>> waiting = waitingClients(agent::kMaxConnections);
    for (int i = 0; i < 3; ++i) {
        update();
    }
    // the newcomer waits for a place instead
    Client newcomer(service->port());
    newcomer.send(kGetState);
    for (int i = 0; i < 10; ++i) {
        update();
        ASSERT_TRUE(newcomer.pump()) << "the newcomer was turned away";
    }
    EXPECT_TRUE(newcomer.pending().empty()) << "a connection that owes an answer was closed for it";
    for (auto& client : waiting) {
        EXPECT_TRUE(client->pump());
    }
    control.idle = true;
    for (auto& client : waiting) {
        ASSERT_TRUE(exchange(*client, 3));
    }
    // answered, the others are idle after a moment, and the longest idle makes room
    now += limits.idleGrace;
    auto response = exchange(newcomer, 5);
    ASSERT_TRUE(response);
    EXPECT_EQ(responseBody(*response), kStateBody);
}

TEST_F(HostileClients, ADeferredAnswerKeepsItsConnectionPastTheDeadline) {
    control.idle = false;
    Client waiting(service->port());
    waiting.send("GET /wait?until=models&timeout=600000 HTTP/1.1\r\nHost: localhost\r\n\r\n");
    for (int i = 0; i < 5; ++i) {
        update();
    }
    now += limits.requestDeadline * 3;
    for (int i = 0; i < 5; ++i) {
        update();
        ASSERT_TRUE(waiting.pump()) << "closed while its answer waited";
    }
    EXPECT_TRUE(waiting.pending().empty());
    control.idle = true;
    auto response = exchange(waiting, 2);
    ASSERT_TRUE(response);
    EXPECT_NE(responseBody(*response).find(R"("done":true)"), std::string::npos);
    plainClientIsServed("after the deferred answer");
}

TEST_F(HostileClients, HalfClosedClientsGetTheirAnswers) {
    struct Row {
        const char* name;
        std::string requests;
        bool deferred;
        int answers;
    };
    const Row rows[] = {
        {"one request", kGetState, false, 1},
        {"three pipelined", std::string(kGetState) + kGetState + kGetState, false, 3},
        {"a deferred answer", "GET /wait?until=models HTTP/1.1\r\nHost: localhost\r\n\r\n", true, 1},
        {"a request cut short", std::string(kGetState) + "GET /state HTTP/1.1\r\n", false, 1},
    };
    for (const auto& row : rows) {
        control.idle = !row.deferred;
        Client client(service->port());
        client.send(row.requests);
        client.halfClose();
        for (int i = 0; i < 5; ++i) {
            update();
        }
        control.idle = true;
        int answers = 0;
        for (int i = 0; i < 50 && answers < row.answers; ++i) {
            update();
            client.pump();
            while (auto response = client.take()) {
                EXPECT_EQ(response->rfind("HTTP/1.1 200 OK", 0), 0u) << row.name;
                ++answers;
            }
        }
        EXPECT_EQ(answers, row.answers) << row.name;
        EXPECT_TRUE(closedByServer(client)) << row.name << ": the connection ends after the answers";
        EXPECT_TRUE(client.pending().empty()) << row.name;
    }
    plainClientIsServed("after the half-closed clients");
}

TEST_F(HostileClients, ConnectionIdsAreNotReusedWhileAnAnswerWaits) {
    // start just below the top, so that the ids wrap within the test
    limits.firstConnectionId = 0xfffffffeu;
    start();
    control.idle = false;
    {
        Client gone(service->port());
        gone.send("GET /wait?until=models HTTP/1.1\r\nHost: localhost\r\n\r\n");
        for (int i = 0; i < 5; ++i) {
            update();
        }
        gone.reset();
    }
    // clients come and go while the answer of the one that left waits
    for (int i = 0; i < 5; ++i) {
        Client next(service->port());
        next.send(kGetState);
        auto response = exchange(next, 3);
        ASSERT_TRUE(response) << i;
        EXPECT_EQ(responseBody(*response), kStateBody) << i;
    }
    Client last(service->port());
    last.send(kGetState);
    control.idle = true;
    auto response = exchange(last, 3);
    ASSERT_TRUE(response);
    EXPECT_EQ(responseBody(*response), kStateBody) << "the waiting answer went to another client";
    for (int i = 0; i < 5; ++i) {
        update();
        last.pump();
    }
    EXPECT_TRUE(last.pending().empty()) << "a second answer reached the last client";
}

TEST_F(HostileClients, TheGameProgramIsNotChosenThroughTheAgent) {
    const char* const refused =
        R"({"ok":false,"error":"error:agent_command","note":"The game program of a test play is chosen in the app, not through the agent"})";
    for (const char* line : {"play.app\t/bin/sh", "play.app", "play.app\t\r\n"}) {
        Client client(service->port());
        client.send(command(line, "?wait=none"));
        auto response = exchange(client, 3);
        ASSERT_TRUE(response) << line;
        EXPECT_EQ(response->rfind("HTTP/1.1 400 Bad Request", 0), 0u) << line;
        EXPECT_EQ(responseBody(*response), refused) << line;
    }
    EXPECT_TRUE(control.lines.empty()) << "the line reached the core";
    plainClientIsServed("after the refusals");
}

TEST(AgentThroughTheCore, PlayAppIsRefusedAndNothingIsStored) {
    qor_test::TempDir dir;
    const std::string path = (dir / "editor.sqlite").string();
    qor_editor::EditorCore core(path);
    ASSERT_EQ(core.send("agent.start\t0"), "");
    auto storage = qor_editor::makeStorage(path);
    auto playRow = [&] {
        auto rows = storage.getAll<qor_editor::PlayRow>();
        return rows.empty() ? qor_editor::PlayRow{} : rows.front();
    };
    const qor_editor::PlayRow before = playRow();
    Client client(core.agentPort());
    auto exchange = [&](const std::string& request) {
        client.send(request);
        return agent_test::exchange(
            client, [&] { core.update(); }, 50);
    };
    auto response = exchange(command("play.app\t/bin/sh", "?wait=none"));
    ASSERT_TRUE(response);
    EXPECT_NE(responseBody(*response).find(R"("error":"error:agent_command")"), std::string::npos);
    // a play setting the agent may make goes through
    response = exchange(command("play.ai\t3"));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->rfind("HTTP/1.1 200 OK", 0), 0u) << *response;

    const qor_editor::PlayRow after = playRow();
    EXPECT_EQ(after.ai_count, 3);
    EXPECT_EQ(after.app, before.app);
    EXPECT_EQ(after.app_resolved, before.app_resolved);
    EXPECT_NE(after.app, "/bin/sh");
}

}  // namespace
