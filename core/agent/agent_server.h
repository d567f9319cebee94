#pragma once

#include <uv.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/agent/request.h"

namespace qor_editor::agent {

// The agent's own small HTTP/1.1 server on 127.0.0.1: libuv gives the loop,
// the listener and the sockets; reading requests, the local-only rules and
// writing answers are done here. The loop is only ever run without waiting,
// from the thread that calls poll(), never from a thread of its own.
class AgentServer {
public:
    // Throws std::runtime_error when the loop or the listener cannot be made.
    explicit AgentServer(std::uint16_t port);
    ~AgentServer();
    AgentServer(const AgentServer&) = delete;
    AgentServer& operator=(const AgentServer&) = delete;

    std::uint16_t port() const { return port_; }
    void poll();
    std::optional<HttpRequest> next();
    bool connected(std::uint32_t id) const;
    // Writes one answer; on a keep-alive connection the next request it
    // already sent is taken at once. A closed connection drops the answer.
    void reply(std::uint32_t id, std::int32_t status, std::string_view body);

    // One accepted socket; freed by its close callback, never before.
    struct Handle {
        uv_tcp_t tcp;
        AgentServer* server = nullptr;
        std::uint32_t id = 0;
    };

private:
    struct Connection {
        Handle* handle = nullptr;
        std::string buffer;
        bool busy = false;
        bool keepAlive = true;
        bool continueSent = false;
    };

    static void onAccept(uv_stream_t* listener, int status);
    static void onAlloc(uv_handle_t* handle, std::size_t suggested, uv_buf_t* buf);
    static void onRead(uv_stream_t* stream, ssize_t count, const uv_buf_t* buf);

    void readRequest(std::uint32_t id, Connection& connection);
    void fail(std::uint32_t id, Connection& connection, std::int32_t status, const std::string& error);
    void write(Connection& connection, std::int32_t status, std::string_view body);
    void sendRaw(Handle* handle, std::string bytes);
    // Forgets the connection and closes its socket once what was written has gone out.
    void close(std::uint32_t id);

    uv_loop_t loop_{};
    uv_tcp_t listener_{};
    std::uint16_t port_ = 0;
    std::uint32_t nextId_ = 1;
    int events_ = 0;
    std::unordered_map<std::uint32_t, Connection> connections_;
    std::deque<HttpRequest> queue_;
    std::unique_ptr<char[]> readBuffer_;
};

}  // namespace qor_editor::agent
