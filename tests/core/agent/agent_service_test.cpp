#include "core/agent/agent_service.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <stdexcept>
#include <string>

#include "agent_test_util.h"
#include "core/agent/http_reader.h"

namespace agent = qor_editor::agent;

namespace {

// A plain blocking-free client on 127.0.0.1.
class Client {
public:
    explicit Client(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Client() { close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }
    // Queued and sent without blocking by pump(), so a large body cannot
    // stall the test while the server waits for its next turn.
    void send(std::string_view bytes) {
        outgoing_ += bytes;
        flush();
    }
    void flush() {
        while (!outgoing_.empty()) {
            auto n = ::send(fd_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0) {
                return;
            }
            outgoing_.erase(0, static_cast<std::size_t>(n));
        }
    }
    // Closes with a reset instead of an orderly end.
    void reset() {
        linger hard{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        close();
    }
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    // Reads what has arrived within a few milliseconds; false once the server closed.
    bool pump() {
        flush();
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0) {
            return true;
        }
        char buf[65536];
        auto n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        received_.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    // One whole response from the front of what was received, if there is one.
    std::optional<std::string> take() {
        auto end = received_.find("\r\n\r\n");
        if (end == std::string::npos) {
            return std::nullopt;
        }
        std::size_t length = 0;
        auto at = received_.find("Content-Length: ");
        if (at != std::string::npos && at < end) {
            const char* first = received_.data() + at + 16;
            std::from_chars(first, received_.data() + end, length);
        }
        if (received_.size() < end + 4 + length) {
            return std::nullopt;
        }
        std::string response = received_.substr(0, end + 4 + length);
        received_.erase(0, response.size());
        return response;
    }
    bool closed() const { return closed_; }
    const std::string& pending() const { return received_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string received_;
    std::string outgoing_;
};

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
        for (int i = 0; i < turns; ++i) {
            update();
            client.pump();
            if (auto response = client.take()) {
                return response;
            }
        }
        return std::nullopt;
    }
    static std::string body(const std::string& response) {
        return response.substr(response.find("\r\n\r\n") + 4);
    }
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
    }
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

TEST_F(ServiceFixture, TheThirtyThirdConnectionIsClosed) {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 32; ++i) {
        clients.push_back(std::make_unique<Client>(service.port()));
    }
    for (int i = 0; i < 20; ++i) {
        update();
    }
    Client extra(service.port());
    for (int i = 0; i < 200 && extra.pump(); ++i) {
        update();
    }
    EXPECT_TRUE(extra.closed());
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
