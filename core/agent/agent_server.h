#pragma once

#include <uv.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/agent/agent_limits.h"
#include "core/agent/peer_owner.h"
#include "core/agent/request.h"

namespace qor_editor::agent {

// The agent's own small HTTP/1.1 server on 127.0.0.1: libuv gives the loop,
// the listener and the sockets; reading requests, the local-only rules and
// writing answers are done here. The loop is only ever run without waiting,
// from the thread that calls poll(), never from a thread of its own.
class AgentServer {
public:
    // Throws std::runtime_error when the loop or the listener cannot be made.
    explicit AgentServer(std::uint16_t port, AgentLimits limits = {});
    ~AgentServer();
    AgentServer(const AgentServer&) = delete;
    AgentServer& operator=(const AgentServer&) = delete;

    std::uint16_t port() const { return port_; }
    // Runs the loop without waiting, again while a pass brings events but no
    // whole request, then closes the connections past their deadline. Places
    // that free go to the clients waiting for one, in the order they came.
    void poll();
    std::optional<HttpRequest> next();
    bool connected(std::uint32_t id) const;
    // Writes one answer; on a keep-alive connection the next request it
    // already sent is taken at once, unless too much of its output is still
    // unsent. A closed connection drops the answer.
    void reply(std::uint32_t id, std::int32_t status, std::string_view body);
    // The service gives up the deferred answer of a connection that is gone,
    // so that its id may be given out again.
    void release(std::uint32_t id);
    // Answer bytes the sockets have not taken yet, over every connection,
    // closing ones included: what the server holds on the clients' behalf.
    std::size_t unsentBytes() const;

    // One accepted socket; freed by its close callback, never before.
    struct Handle {
        uv_tcp_t tcp;
        AgentServer* server = nullptr;
        std::uint32_t id = 0;
        std::size_t unsent = 0;  // bytes handed to uv_write and not yet written
        bool closing = false;    // being ended; counted in closing_
        bool lingering = false;  // closing, still reading: it closes once the client ends
        bool shutDown = false;   // our end has gone out
        bool ended = false;      // the client's end has come
        bool refused = false;    // a request that came while closing has been refused
    };

private:
    struct Connection {
        Handle* handle = nullptr;
        std::string buffer;
        bool busy = false;  // a request of it is with the service
        bool keepAlive = true;
        bool continueSent = false;
        bool peerDone = false;      // the client half-closed: answer what it sent, then close
        bool reading = true;        // off while its output is held, and after the client's end
        bool held = false;          // the next request waits for the client to read
        Clock::time_point since{};  // start of the wait the deadline measures
        Clock::time_point requestStart{};  // first byte of the request being received
        bool headDone = false;             // its head is whole; only body bytes are missing
        bool answered = false;             // an answer of it has gone out
    };

    static void onAccept(uv_stream_t* listener, int status);
    // Takes the connection libuv has accepted: refuses another user's, gives
    // it a place, or keeps it unread until one frees.
    void acceptOne();
    // Gives free places to the waiting client, then lets libuv go on accepting.
    void admit();
    void open(Handle* handle);
    bool full() const;
    static void onAlloc(uv_handle_t* handle, std::size_t suggested, uv_buf_t* buf);
    static void onRead(uv_stream_t* stream, ssize_t count, const uv_buf_t* buf);
    static void onWritten(uv_write_t* req, int status);
    static void onClosed(uv_handle_t* handle);
    static void closeSocket(Handle* handle);

    // Takes the connection's next request when it may; false once the
    // connection is gone (refused, or finished after the client's end).
    bool advance(std::uint32_t id, Connection& connection);
    // False when the request was refused and the connection closed.
    bool readRequest(std::uint32_t id, Connection& connection);
    void fail(std::uint32_t id, Connection& connection, std::int32_t status, const std::string& error);
    void write(Connection& connection, std::int32_t status, std::string_view body);
    // Sends head then body; what the socket does not take at once is queued.
    void send(Handle* handle, std::string_view head, std::string_view body);
    void setReading(Connection& connection, bool on);
    // Forgets the connection and closes its socket once what was written has
    // gone out. A lingering close goes on reading until the client ends, so
    // that a request it sent meanwhile finds an orderly end, not a reset.
    void close(std::uint32_t id, bool linger = false);
    // Sends the closing socket's end, its answers all written: a lingering one
    // then waits for its client's end, any other closes.
    void end(Handle* handle);
    // Forgets the connection and closes its socket at once, dropping unsent bytes.
    void drop(std::uint32_t id);
    // Takes the connection out of the table; its socket is the caller's to close.
    Handle* forget(std::uint32_t id);
    // Closes what has waited past the deadline: idle or half-sent connections
    // without a request in hand, and closing ones whose client does not read.
    void expire();
    // Closes the connection idle the longest among those that owe no answer
    // (no request with the service, nothing unsent, nothing half received or
    // still unread) and have been so for longer than their grace; false when
    // there is none. One within its grace is a client about to ask.
    bool evictIdle();

    AgentLimits limits_;
    PeerOwners peerOwners_;
    uv_loop_t loop_{};
    uv_tcp_t listener_{};
    std::uint16_t port_ = 0;
    std::uint32_t nextId_ = 1;
    int events_ = 0;
    std::size_t queuedWrites_ = 0;  // uv_write requests whose callback has not run
    std::unordered_map<std::uint32_t, Connection> connections_;
    // Ids of connections that went away while a request of theirs was with
    // the service: not given out again until its answer is dropped.
    std::unordered_set<std::uint32_t> owed_;
    // Sockets that wait for their last bytes to go out, and since when.
    std::unordered_map<Handle*, Clock::time_point> closing_;
    std::deque<HttpRequest> queue_;
    // While every place is taken the server stops accepting, so that nobody
    // is turned away: one client of this user's, accepted and not yet read,
    // waits here for a place; the next stays with libuv, which stops
    // watching the listener while it holds one, and the rest wait in the
    // listen backlog.
    Handle* waiting_ = nullptr;
    bool acceptHeld_ = false;      // libuv holds an accepted connection for us
    std::size_t acceptsLeft_ = 0;  // connections this poll may still take
    std::unique_ptr<char[]> readBuffer_;
};

}  // namespace qor_editor::agent
