// Only the user running the editor may drive it through the agent server:
// the owner of the client's socket is looked up in the kernel's TCP tables.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "agent_test_util.h"
#include "core/agent/agent_service.h"
#include "core/agent/peer_owner.h"
#include "socket_client.h"

namespace agent = qor_editor::agent;

namespace {

sockaddr_storage v4(const char* address, std::uint16_t port) {
    sockaddr_storage storage{};
    auto* in = reinterpret_cast<sockaddr_in*>(&storage);
    in->sin_family = AF_INET;
    in->sin_port = htons(port);
    inet_pton(AF_INET, address, &in->sin_addr);
    return storage;
}

sockaddr_storage v6(const char* address, std::uint16_t port) {
    sockaddr_storage storage{};
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(port);
    inet_pton(AF_INET6, address, &in6->sin6_addr);
    return storage;
}

const sockaddr& raw(const sockaddr_storage& storage) {
    return reinterpret_cast<const sockaddr&>(storage);
}

// As a little-endian kernel writes them: 127.0.0.1 is 0100007F, port 47800 is BAB8.
const char* const kTcp =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:BAB8 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 100 1 0\n"
    "   1: 0100007F:BAB8 0100007F:D431 01 00000000:00000000 00:00000000 00000000  1000        0 101 1 0\n"
    "   2: 0100007F:D431 0100007F:BAB8 01 00000000:00000000 00:00000000 00000000  1001        0 102 1 0\n"
    "   3: 0100007F:D432 0100007F:BAB8 06 00000000:00000000 03:00000000 00000000     0        0 0 3 0\n"
    "   4: 0100007F:D433 0100007F:BAB8 01 00000000:00000000 00:00000000 00000000  1000        0 104 1 0\n"
    "   5: 0100007F:D434 0100007F:BAB8 01 00000000:00000000 00:00000000 00000000  1000        0 105 1 0\n"
    "   6: 0100007F:D434 0100007F:BAB8 01 00000000:00000000 00:00000000 00000000  1002        0 106 1 0\n"
    "   7: 0100007F:D435 0100007F:BAB8 01 00000000:00000000 00:00000000 00000000  12x4        0 107 1 0\n"
    "   8: 0200007F:D436 0100007F:BAB8 01 00000000:00000000 00:00000000 00000000  1003        0 108 1 0\n"
    "   9: 0100007F:D436 0100007F:BAB8 01 00000000:00000000 00:00000000 00000000  1004        0 109 1 0\n"
    "  10: 0100007F:D437 0100007F:BAB8 05 00000000:00000000 03:00000000 00000000     0        0 0 3 0\n"
    "  11: 0100007F:D438 0100007F:BAB8 04 00000000:00000000 00:00000000 00000000  1000        0 0 1 0\n";

// An IPv6 client of the IPv4 server appears mapped, ::ffff:127.0.0.1.
const char* const kTcp6 =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue "
    "tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0000000000000000FFFF00000100007F:D441 0000000000000000FFFF00000100007F:BAB8 01 00000000:00000000 "
    "00:00000000 00000000  1005        0 200 1 0\n"
    "   1: 00000000000000000000000001000000:D442 00000000000000000000000001000000:BAB8 01 00000000:00000000 "
    "00:00000000 00000000  1006        0 201 1 0\n";

TEST(PeerOwner, FindsTheClientSocketInATable) {
    const auto server = v4("127.0.0.1", 47800);
    struct Row {
        const char* name;
        const char* table;
        sockaddr_storage ours;
        sockaddr_storage peer;
        std::optional<std::uint32_t> owner;
    };
    const Row rows[] = {
        {"the client's end, not the accepted one", kTcp, server, v4("127.0.0.1", 0xD431), 1001},
        {"another client", kTcp, server, v4("127.0.0.1", 0xD433), 1000},
        {"not listed", kTcp, server, v4("127.0.0.1", 0xD4FF), std::nullopt},
        {"only a closed socket's remains", kTcp, server, v4("127.0.0.1", 0xD432), std::nullopt},
        {"a time-wait entry still finishing", kTcp, server, v4("127.0.0.1", 0xD437), std::nullopt},
        {"a socket nobody holds any more", kTcp, server, v4("127.0.0.1", 0xD438), std::nullopt},
        {"two entries that disagree", kTcp, server, v4("127.0.0.1", 0xD434), std::nullopt},
        {"an owner that is no number", kTcp, server, v4("127.0.0.1", 0xD435), std::nullopt},
        {"the address decides, not only the port", kTcp, server, v4("127.0.0.1", 0xD436), 1004},
        {"a peer on 127.0.0.2", kTcp, server, v4("127.0.0.2", 0xD436), 1003},
        {"an IPv4 peer in the IPv6 table", kTcp6, server, v4("127.0.0.1", 0xD441), 1005},
        {"a mapped peer in the IPv6 table", kTcp6, v6("::ffff:127.0.0.1", 47800), v6("::ffff:127.0.0.1", 0xD441),
         1005},
        {"an IPv6 peer", kTcp6, v6("::1", 47800), v6("::1", 0xD442), 1006},
        {"not in the IPv6 table", kTcp6, server, v4("127.0.0.1", 0xD431), std::nullopt},
        {"an empty table", "", server, v4("127.0.0.1", 0xD431), std::nullopt},
        {"a header alone", "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid\n",
         server, v4("127.0.0.1", 0xD431), std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(agent::socketOwnerInTable(row.table, raw(row.ours), raw(row.peer)), row.owner) << row.name;
    }
}

// A client of this process and the end the listener accepted for it, with
// the accepted end's own and peer addresses.
struct LoopbackPair {
    int listener = -1;
    int client = -1;
    int accepted = -1;
    sockaddr_storage ours{};
    sockaddr_storage peer{};

    LoopbackPair() {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        auto bound = v4("127.0.0.1", 0);
        socklen_t length = sizeof bound;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&bound), sizeof(sockaddr_in)) != 0 ||
            ::listen(listener, 1) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
            return;
        }
        client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(client, reinterpret_cast<sockaddr*>(&bound), sizeof(sockaddr_in)) != 0) {
            return;
        }
        accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        length = sizeof ours;
        ::getsockname(accepted, reinterpret_cast<sockaddr*>(&ours), &length);
        length = sizeof peer;
        ::getpeername(accepted, reinterpret_cast<sockaddr*>(&peer), &length);
    }
    ~LoopbackPair() {
        for (int fd : {client, accepted, listener}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    LoopbackPair(const LoopbackPair&) = delete;
    LoopbackPair& operator=(const LoopbackPair&) = delete;

    bool ok() const { return accepted >= 0; }
    // Ends the client, with an orderly close or a reset, and waits until the
    // accepted end has seen it.
    bool endClient(bool reset) {
        if (reset) {
            linger hard{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        ::close(client);
        client = -1;
        pollfd p{accepted, POLLIN, 0};
        return ::poll(&p, 1, 10000) == 1;
    }
};

TEST(PeerOwner, ARealClientOfThisUserIsItsOwn) {
    // a listener and a client of this process: the kernel lists the client as ours
    LoopbackPair pair;
    ASSERT_TRUE(pair.ok());
    agent::PeerOwners owners;
    EXPECT_EQ(owners.owner(raw(pair.ours), raw(pair.peer)), std::optional<std::uint32_t>(::geteuid()));
    // the tables, read whole, say the same as the kernel's answer for the one socket
    EXPECT_EQ(owners.tableOwner(raw(pair.ours), raw(pair.peer)), std::optional<std::uint32_t>(::geteuid()));
    EXPECT_TRUE(owners.isOwnUser(raw(pair.ours), raw(pair.peer)));
    // a peer that no table lists cannot be told, so it is not ours
    EXPECT_FALSE(owners.isOwnUser(raw(pair.ours), raw(v4("127.0.0.1", 1))));
}

// A flood of clients gone before they are accepted must not cost a read of
// the machine's whole TCP tables each: once the kernel's diagnostics have
// answered, their answer stands, and it is the tables' answer too.
TEST(PeerOwner, TheTablesAreNotReadWhileTheKernelAnswers) {
    int tableReads = 0;
    agent::PeerOwners owners([&](const char* path) {
        ++tableReads;
        return agent::readProcTable(path);
    });
    agent::PeerOwners tablesOnly;
    enum class End { open, closed, reset, neverThere };
    struct Row {
        const char* name;
        End end;
        bool ours;
    };
    // the first row is the diagnostics' first answer
    const Row rows[] = {
        {"a client that is still connected", End::open, true},
        {"a client that closed before it was looked up", End::closed, false},
        {"a client that reset the connection", End::reset, false},
        {"a peer that was never there", End::neverThere, false},
    };
    for (const auto& row : rows) {
        LoopbackPair pair;
        ASSERT_TRUE(pair.ok()) << row.name;
        if (row.end == End::closed || row.end == End::reset) {
            ASSERT_TRUE(pair.endClient(row.end == End::reset)) << row.name;
        }
        const sockaddr_storage peer = row.end == End::neverThere ? v4("127.0.0.1", 1) : pair.peer;
        const auto expected = row.ours ? std::optional<std::uint32_t>(::geteuid()) : std::nullopt;
        EXPECT_EQ(owners.owner(raw(pair.ours), raw(peer)), expected) << row.name;
        EXPECT_EQ(tableReads, 0) << row.name << ": the tables were read";
        EXPECT_EQ(tablesOnly.tableOwner(raw(pair.ours), raw(peer)), expected)
            << row.name << ": the tables disagree";
    }
}

// What a client running as another user gets: nothing, then the end.
TEST(PeerOwner, AnotherUsersClientIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a socket of another user needs root; this test runs as uid " << ::geteuid();
    }
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t other = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t otherGroup = nobody != nullptr ? nobody->pw_gid : 65534;

    agent_test::Store store;
    agent_test::FakeControl control;
    agent::AgentService service(0, control, store.storage);
    const std::uint16_t port = service.port();

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // the child: become the other user, ask, and report what came back
        ::close(report[0]);
        char result = 'e';
        if (::setgid(otherGroup) == 0 && ::setuid(other) == 0) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            auto address = v4("127.0.0.1", port);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(sockaddr_in)) == 0) {
                const char request[] = "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 8\r\n\r\nmap.undo";
                ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
                pollfd p{fd, POLLIN, 0};
                result = 't';  // no answer and no end within the time
                if (::poll(&p, 1, 10000) == 1) {
                    char byte = 0;
                    const auto n = ::recv(fd, &byte, 1, 0);
                    result = n > 0 ? 'a' : 'c';  // an answer, or closed without one
                }
            }
        }
        (void)!::write(report[1], &result, 1);
        ::_exit(0);
    }
    ::close(report[1]);
    char result = 0;
    for (int turn = 0; turn < 5000 && result == 0; ++turn) {
        service.serve();
        service.answer();
        pollfd p{report[0], POLLIN, 0};
        if (::poll(&p, 1, 2) == 1 && ::read(report[0], &result, 1) != 1) {
            break;
        }
    }
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(result, 'c') << "e: the child could not become uid " << other << " or connect; a: it was answered; "
                           << "t: it was neither answered nor closed";
    EXPECT_TRUE(control.lines.empty()) << "another user's command reached the core";

    // this user's client is still served
    agent_test::Client own(port);
    own.send("GET /state HTTP/1.1\r\nHost: localhost\r\n\r\n");
    auto response = agent_test::exchange(
        own,
        [&] {
            service.serve();
            service.answer();
        },
        5);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->rfind("HTTP/1.1 200 OK", 0), 0u);
}

}  // namespace
