#include "core/agent/agent_service.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "agent_test_util.h"
#include "core/agent/http_reader.h"
#include "socket_client.h"

namespace agent = qor_editor::agent;

namespace {

using agent_test::Client;

struct ServiceFixture : ::testing::Test {
    agent_test::Store store;
    agent_test::FakeControl control;
    agent::AgentService service{0, control, store.storage};

    // One core update: serve, (the core's jobs), answer.
    void update() {
        service.serve();
        service.answer();
    }
    std::optional<std::string> exchange(Client& client, int turns = 200) {
        return agent_test::exchange(
            client, [this] { update(); }, turns);
    }
    static std::string body(const std::string& response) { return agent_test::responseBody(response); }
};

const char* const kGetState = "GET /state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

TEST_F(ServiceFixture, AnswersAPlainSocketClient) {
    ASSERT_NE(service.port(), 0);
    Client client(service.port());
    ASSERT_TRUE(client.connected());
    client.send(kGetState);
    auto response = exchange(client);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->rfind("HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n", 0), 0u);
    EXPECT_NE(response->find("Connection: keep-alive\r\n"), std::string::npos);
    EXPECT_EQ(body(*response), R"({"ok":true,"state":{"pending_jobs":0}})");

    // the same connection carries a command next
    client.send(
        "POST /command?wait=none HTTP/1.1\r\nHost: localhost:1\r\nContent-Length: 10\r\n\r\nmap.undo\r\n");
    response = exchange(client);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->rfind("HTTP/1.1 202 Accepted", 0), 0u);
    EXPECT_EQ(control.lines, (std::vector<std::string>{"map.undo"}));
}

TEST_F(ServiceFixture, ConstructionThrowsWhenThePortIsTaken) {
    EXPECT_THROW(agent::AgentService(service.port(), control, store.storage), std::runtime_error);
    try {
        agent::AgentServer second(service.port());
        FAIL() << "listened twice";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot listen on 127.0.0.1:" + std::to_string(service.port()));
    }
}

TEST_F(ServiceFixture, ConnectionLayerRefusalsClose) {
    struct Row {
        const char* name;
        std::string bytes;
        const char* head;
        const char* body;
    };
    const Row rows[] = {
        {"origin", "GET /state HTTP/1.1\r\nHost: localhost\r\nOrigin: x\r\n\r\n", "HTTP/1.1 403 Forbidden",
         R"({"ok":false,"error":"browser_request"})"},
        {"bad line", "\r\nGET /state HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request",
         R"({"ok":false,"error":"bad_request_line"})"},
        {"too large", "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1048577\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large", R"({"ok":false,"error":"too_large"})"},
        {"host under localhost", "GET /state HTTP/1.1\r\nHost: evil.localhost\r\n\r\n",
         "HTTP/1.1 403 Forbidden", R"({"ok":false,"error":"not_local_host"})"},
        {"host ending in localhost", "GET /state HTTP/1.1\r\nHost: xlocalhost:47800\r\n\r\n",
         "HTTP/1.1 403 Forbidden", R"({"ok":false,"error":"not_local_host"})"},
        {"two lengths",
         "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 8\r\nContent-Length: "
         "2\r\n\r\nmap.undo",
         "HTTP/1.1 400 Bad Request", R"({"ok":false,"error":"bad_content_length"})"},
    };
    for (const auto& row : rows) {
        Client client(service.port());
        client.send(row.bytes);
        auto response = exchange(client);
        ASSERT_TRUE(response) << row.name;
        EXPECT_EQ(response->rfind(row.head, 0), 0u) << row.name;
        EXPECT_NE(response->find("Connection: close\r\n"), std::string::npos) << row.name;
        EXPECT_EQ(body(*response), row.body) << row.name;
        for (int i = 0; i < 200 && client.pump(); ++i) {
            update();
        }
        EXPECT_TRUE(client.closed()) << row.name;
        // the next client is served at once
        Client next(service.port());
        next.send(kGetState);
        EXPECT_TRUE(exchange(next, 2)) << row.name;
    }
    EXPECT_TRUE(control.lines.empty());
}

TEST_F(ServiceFixture, ParserRefusalKeepsTheConnection) {
    Client client(service.port());
    client.send("GET /state/ HTTP/1.1\r\nHost: localhost\r\n\r\n");
    auto response = exchange(client);
    ASSERT_TRUE(response);
    EXPECT_EQ(body(*response),
              R"({"ok":false,"error":"not_found","message":"no such path: GET / lists them"})");
    client.send(kGetState);
    EXPECT_TRUE(exchange(client));
}

TEST_F(ServiceFixture, HoldsTheSecondRequestUntilTheFirstIsAnswered) {
    control.idle = false;
    Client client(service.port());
    client.send(std::string("GET /wait?until=models HTTP/1.1\r\nHost: localhost\r\n\r\n") +
                "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1\r\n\r\nx");
    for (int i = 0; i < 20; ++i) {
        update();
        client.pump();
    }
    EXPECT_FALSE(client.take());
    EXPECT_TRUE(control.lines.empty()) << "the second request was read before the first answer";
    control.idle = true;
    auto first = exchange(client);
    ASSERT_TRUE(first);
    EXPECT_NE(body(*first).find(R"("done":true)"), std::string::npos);
    auto second = exchange(client);
    ASSERT_TRUE(second);
    EXPECT_EQ(control.lines, (std::vector<std::string>{"x"}));
}

TEST_F(ServiceFixture, ClosedClientDropsItsWaitingAnswer) {
    control.idle = false;
    {
        Client client(service.port());
        client.send("GET /wait?until=models HTTP/1.1\r\nHost: localhost\r\n\r\n");
        for (int i = 0; i < 20; ++i) {
            update();
        }
    }
    for (int i = 0; i < 20; ++i) {
        update();
    }
    // a fresh client is still served
    control.idle = true;
    Client other(service.port());
    other.send(kGetState);
    EXPECT_TRUE(exchange(other));
}

TEST_F(ServiceFixture, AnswerToAResetConnectionDoesNotRaiseSigpipe) {
    control.idle = false;
    Client client(service.port());
    client.send("GET /wait?until=models HTTP/1.1\r\nHost: localhost\r\n\r\n");
    for (int i = 0; i < 20; ++i) {
        update();
    }
    client.reset();
    // the reset arrives between two polls: the answer is written to a dead socket
    control.idle = true;
    for (int i = 0; i < 5; ++i) {
        service.answer();
        service.serve();
    }
    Client other(service.port());
    other.send(kGetState);
    EXPECT_TRUE(exchange(other));
}

TEST_F(ServiceFixture, ContinueOnceThenTheAnswer) {
    Client client(service.port());
    client.send(
        "POST /command HTTP/1.1\r\nHost: localhost\r\nExpect: 100-continue\r\nContent-Length: 8\r\n\r\n");
    auto interim = exchange(client);
    ASSERT_TRUE(interim);
    EXPECT_EQ(*interim, "HTTP/1.1 100 Continue\r\n\r\n");
    client.send("map.");
    for (int i = 0; i < 20; ++i) {
        update();
        client.pump();
    }
    EXPECT_TRUE(client.pending().empty());
    client.send("undo");
    auto response = exchange(client);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->rfind("HTTP/1.1 200 OK", 0), 0u);
}

TEST_F(ServiceFixture, Http10ClosesAfterItsAnswer) {
    Client client(service.port());
    client.send("GET / HTTP/1.0\r\n\r\n");
    auto response = exchange(client);
    ASSERT_TRUE(response);
    EXPECT_NE(response->find("Connection: close\r\n"), std::string::npos);
    for (int i = 0; i < 200 && client.pump(); ++i) {
        update();
    }
    EXPECT_TRUE(client.closed());
}

TEST_F(ServiceFixture, TheThirtyThirdConnectionTakesAnIdlePlace) {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 32; ++i) {
        clients.push_back(std::make_unique<Client>(service.port()));
        // answered, each is idle: none is still about to ask
        clients.back()->send(kGetState);
        ASSERT_TRUE(exchange(*clients.back()));
    }
    for (int i = 0; i < 20; ++i) {
        update();
    }
    Client extra(service.port());
    extra.send(kGetState);
    EXPECT_TRUE(exchange(extra));
    int closed = 0;
    for (auto& client : clients) {
        closed += client->pump() ? 0 : 1;
    }
    EXPECT_EQ(closed, 1) << "one idle connection gives its place up, and only one";
    clients.back()->send(kGetState);
    EXPECT_TRUE(exchange(*clients.back()));
}

TEST_F(ServiceFixture, BodyLimitsOverTheWire) {
    const std::string body(agent::kMaxBodyBytes, 'a');
    {
        Client client(service.port());
        client.send("POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1048576\r\n\r\n" + body);
        auto response = exchange(client, 2000);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->rfind("HTTP/1.1 200 OK", 0), 0u);
        ASSERT_EQ(control.lines.size(), 1u);
        EXPECT_EQ(control.lines[0].size(), agent::kMaxBodyBytes);
    }
    {
        // headers near their limit plus a whole 1 MiB body overflow the receive buffer
        std::string head = "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1048576\r\nX: ";
        head += std::string(agent::kMaxHeaderBytes - head.size(), 'h');
        Client client(service.port());
        client.send(head + "\r\n\r\n" + body);
        auto response = exchange(client, 2000);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->rfind("HTTP/1.1 413 Payload Too Large", 0), 0u);
        EXPECT_EQ(control.lines.size(), 1u);
    }
}

TEST(AgentService, StoppingDropsWaitingAnswersAndCloses) {
    agent_test::Store store;
    agent_test::FakeControl control;
    control.idle = false;
    auto service = std::make_unique<agent::AgentService>(0, control, store.storage);
    Client client(service->port());
    client.send("GET /wait?until=models HTTP/1.1\r\nHost: localhost\r\n\r\n");
    for (int i = 0; i < 20; ++i) {
        service->serve();
        service->answer();
        client.pump();
    }
    service.reset();
    for (int i = 0; i < 200 && client.pump(); ++i) {
    }
    EXPECT_TRUE(client.closed());
    EXPECT_TRUE(client.pending().empty());
}

}  // namespace
