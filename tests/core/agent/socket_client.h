#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace agent_test {

// A plain blocking-free client on 127.0.0.1.
class Client {
public:
    // A receive buffer size, when given, is set before connecting, so that
    // the kernel holds little of what the client does not read.
    explicit Client(std::uint16_t port, int receiveBuffer = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) {
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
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
                reset_ = reset_ || (n < 0 && (errno == ECONNRESET || errno == EPIPE));
                return;
            }
            outgoing_.erase(0, static_cast<std::size_t>(n));
        }
    }
    // Ends the sending side only; the client still reads.
    void halfClose() {
        flush();
        ::shutdown(fd_, SHUT_WR);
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
    // Reads everything that has already arrived, without waiting.
    void drain() {
        flush();
        char buf[65536];
        for (;;) {
            auto n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                // an end or a reset
                closed_ = true;
                reset_ = reset_ || (n < 0 && (errno == ECONNRESET || errno == EPIPE));
            }
            if (n <= 0) {
                return;
            }
            received_.append(buf, static_cast<std::size_t>(n));
        }
    }
    // One whole response from the front of what was received, if there is one.
    std::optional<std::string> take() {
        const std::size_t length = responseLength(0);
        if (length == 0) {
            return std::nullopt;
        }
        std::string response = received_.substr(0, length);
        received_.erase(0, length);
        return response;
    }
    // Takes every whole response received so far, each checked by `check`;
    // returns how many there were.
    template <class Check>
    std::size_t takeAll(Check check) {
        std::size_t at = 0;
        std::size_t count = 0;
        while (const std::size_t length = responseLength(at)) {
            check(std::string_view(received_).substr(at, length));
            at += length;
            ++count;
        }
        received_.erase(0, at);
        return count;
    }
    bool closed() const { return closed_; }
    // The connection ended in a reset, not an orderly end: a read or a send
    // failed on it.
    bool wasReset() const { return reset_; }
    const std::string& pending() const { return received_; }

private:
    // The length of the whole response that starts at `from`, or 0.
    std::size_t responseLength(std::size_t from) const {
        auto end = received_.find("\r\n\r\n", from);
        if (end == std::string::npos) {
            return 0;
        }
        std::size_t length = 0;
        auto at = received_.find("Content-Length: ", from);
        if (at != std::string::npos && at < end) {
            const char* first = received_.data() + at + 16;
            std::from_chars(first, received_.data() + end, length);
        }
        if (received_.size() < end + 4 + length) {
            return 0;
        }
        return end + 4 + length - from;
    }

    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    bool reset_ = false;
    std::string received_;
    std::string outgoing_;
};

// Runs the server's update and reads after each until a whole response has
// come, while `more` says to go on.
template <class Update, class More>
std::optional<std::string> exchangeWhile(Client& client, Update&& update, More&& more) {
    while (more()) {
        update();
        client.pump();
        if (auto response = client.take()) {
            return response;
        }
    }
    return std::nullopt;
}

// At most `turns` times.
template <class Update>
std::optional<std::string> exchange(Client& client, Update&& update, int turns) {
    int turn = 0;
    return exchangeWhile(client, update, [&] { return turn++ < turns; });
}

// Until `limit` has passed: for answers that wait on work, however long a
// busy machine takes.
template <class Update>
std::optional<std::string> exchangeWithin(Client& client, Update&& update, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    return exchangeWhile(client, update, [&] { return std::chrono::steady_clock::now() < deadline; });
}

// A POST /command of one line whose answer waits for its work: the limit
// only stops a hang, so a busy machine's slow work is still answered as done.
inline std::string waitedCommand(std::string_view line) {
    return "POST /command?timeout=300000 HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
           std::to_string(line.size()) + "\r\n\r\n" + std::string(line);
}

inline std::string responseBody(std::string_view response) {
    return std::string(response.substr(response.find("\r\n\r\n") + 4));
}

}  // namespace agent_test
