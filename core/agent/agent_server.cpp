#include "core/agent/agent_server.h"

#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/agent/http_reader.h"
#include "core/agent/json_text.h"
#include "core/agent/peer_owner.h"

namespace qor_editor::agent {

namespace {

constexpr std::size_t kReadChunk = 65536;
// Clients wait in the backlog while every place is taken, so it holds many;
// the kernel lowers it to net.core.somaxconn.
constexpr int kListenBacklog = 4096;
// Ended connections that wait for their client's end hold no place, but each
// holds a socket: past this many the one ended longest ago is closed at once.
constexpr std::size_t kMaxLingering = kMaxConnections;

// libuv writes to sockets with plain writev, so a peer that reset the
// connection raises SIGPIPE, which by default ends the whole editor. The core
// is a library and must not change the process's signal handling, so SIGPIPE
// is blocked on this thread while libuv may write and a SIGPIPE raised
// meanwhile is taken off again; the write itself fails with EPIPE and is
// dropped. The server's own first write of an answer uses MSG_NOSIGNAL and
// needs no guard, so a turn with nothing queued costs no signal calls.
class SigpipeGuard {
public:
    SigpipeGuard() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
        sigset_t pending;
        sigpending(&pending);
        pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~SigpipeGuard() {
        if (!pendingBefore_) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const timespec zero{0, 0};
                while (sigtimedwait(&pipe_, nullptr, &zero) == -1 && errno == EINTR) {
                }
            }
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t pipe_;
    sigset_t saved_;
    bool pendingBefore_ = false;
};

struct WriteRequest {
    uv_write_t req;
    std::string bytes;
};

uv_stream_t* streamOf(AgentServer::Handle* handle) {
    return reinterpret_cast<uv_stream_t*>(&handle->tcp);
}

// Whether the client has sent bytes that the loop has not read yet: a
// connection taken in this pass looks idle until its request is read.
bool unreadBytes(AgentServer::Handle* handle) {
    uv_os_fd_t fd = -1;
    int waiting = 0;
    return uv_fileno(reinterpret_cast<uv_handle_t*>(&handle->tcp), &fd) == 0 &&
           ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0;
}

// The answer to a request that came on a connection the server was ending.
const std::string& closingRefusal() {
    static const std::string body = [] {
        json refusal = json::object();
        refusal["ok"] = false;
        refusal["error"] = "connection_closing";
        refusal["message"] =
            "the server was ending this connection: the request did not run; send it again on a new connection";
        return jsonText(refusal);
    }();
    return body;
}

}  // namespace

AgentServer::AgentServer(std::uint16_t port, AgentLimits limits)
    : limits_(std::move(limits)), nextId_(limits_.firstConnectionId), readBuffer_(new char[kReadChunk]) {
    if (uv_loop_init(&loop_) != 0) {
        throw std::runtime_error("cannot create the event loop");
    }
    const std::string listenError = "cannot listen on 127.0.0.1:" + std::to_string(port);
    sockaddr_in address{};
    uv_ip4_addr("127.0.0.1", port, &address);
    bool listening = uv_tcp_init(&loop_, &listener_) == 0;
    if (listening) {
        listener_.data = this;
        // libuv opens its sockets close-on-exec, so a started game does not inherit them
        listening = uv_tcp_bind(&listener_, reinterpret_cast<const sockaddr*>(&address), 0) == 0 &&
                    uv_listen(reinterpret_cast<uv_stream_t*>(&listener_), kListenBacklog, onAccept) == 0;
        sockaddr_storage bound{};
        int length = sizeof bound;
        if (listening && uv_tcp_getsockname(&listener_, reinterpret_cast<sockaddr*>(&bound), &length) == 0) {
            port_ = ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        } else {
            listening = false;
        }
        if (!listening) {
            uv_close(reinterpret_cast<uv_handle_t*>(&listener_), nullptr);
        }
    }
    if (!listening) {
        uv_run(&loop_, UV_RUN_NOWAIT);
        uv_loop_close(&loop_);
        throw std::runtime_error(listenError);
    }
}

AgentServer::~AgentServer() {
    SigpipeGuard guard;
    for (auto& [id, connection] : connections_) {
        closeSocket(connection.handle);
    }
    connections_.clear();
    if (waiting_ != nullptr) {
        closeSocket(std::exchange(waiting_, nullptr));
    }
    queue_.clear();
    owed_.clear();
    uv_close(reinterpret_cast<uv_handle_t*>(&listener_), nullptr);
    // connections already on their way out (being ended) close now too
    uv_walk(
        &loop_,
        [](uv_handle_t* handle, void*) {
            if (!uv_is_closing(handle)) {
                uv_close(handle, onClosed);
            }
        },
        nullptr);
    // Pending writes are cancelled by the closes; these runs deliver their
    // callbacks, which free what they own. Nothing here waits on the
    // network: only close and cancel callbacks are left.
    for (int pass = 0; pass < 16 && uv_loop_alive(&loop_); ++pass) {
        uv_run(&loop_, UV_RUN_NOWAIT);
    }
    uv_loop_close(&loop_);
    closing_.clear();
}

void AgentServer::onClosed(uv_handle_t* handle) {
    auto* closed = static_cast<Handle*>(handle->data);
    if (closed->closing) {
        closed->server->closing_.erase(closed);
    }
    delete closed;
}

void AgentServer::closeSocket(Handle* handle) {
    auto* h = reinterpret_cast<uv_handle_t*>(&handle->tcp);
    if (!uv_is_closing(h)) {
        uv_close(h, onClosed);
    }
}

void AgentServer::end(Handle* handle) {
    uv_os_fd_t fd = -1;
    handle->shutDown = uv_fileno(reinterpret_cast<uv_handle_t*>(&handle->tcp), &fd) == 0 &&
                       ::shutdown(fd, SHUT_WR) == 0;
    if (!handle->shutDown || !handle->lingering || handle->ended) {
        closeSocket(handle);
        return;
    }
    std::size_t lingering = 0;
    auto oldest = closing_.end();
    for (auto at = closing_.begin(); at != closing_.end(); ++at) {
        const Handle* other = at->first;
        if (other->shutDown && other->lingering &&
            !uv_is_closing(reinterpret_cast<const uv_handle_t*>(&other->tcp))) {
            ++lingering;
            if (oldest == closing_.end() || at->second < oldest->second) {
                oldest = at;
            }
        }
    }
    if (lingering > kMaxLingering) {
        Handle* dropped = oldest->first;
        closing_.erase(oldest);
        dropped->closing = false;
        closeSocket(dropped);
    }
}

void AgentServer::poll() {
    acceptsLeft_ = limits_.acceptsPerPoll;
    admit();
    for (int pass = 0; pass < 3; ++pass) {
        const int before = events_;
        std::optional<SigpipeGuard> guard;
        if (queuedWrites_ > 0) {
            // libuv goes on with the writes queued before
            guard.emplace();
        }
        uv_run(&loop_, UV_RUN_NOWAIT);
        admit();
        // A pass that brings a whole request ends it too: the request is
        // answered now, and whatever comes meanwhile waits for the next update.
        if (events_ == before || !queue_.empty()) {
            break;
        }
    }
    expire();
    admit();
}

std::optional<HttpRequest> AgentServer::next() {
    if (queue_.empty()) {
        return std::nullopt;
    }
    HttpRequest request = std::move(queue_.front());
    queue_.pop_front();
    return request;
}

bool AgentServer::connected(std::uint32_t id) const {
    return connections_.count(id) != 0;
}

void AgentServer::release(std::uint32_t id) {
    owed_.erase(id);
}

std::size_t AgentServer::unsentBytes() const {
    std::size_t total = 0;
    for (const auto& [id, connection] : connections_) {
        total += connection.handle->unsent;
    }
    for (const auto& [handle, since] : closing_) {
        total += handle->unsent;
    }
    return total;
}

bool AgentServer::full() const {
    // A socket still sending its last answer holds its place too, so that
    // clients that never read cannot pile up answers outside the limit; one
    // whose end has gone out only waits for its client's, and holds none.
    std::size_t sending = 0;
    for (const auto& [handle, since] : closing_) {
        sending += handle->unsent > 0 ? 1 : 0;
    }
    return connections_.size() + sending >= kMaxConnections;
}

void AgentServer::onAccept(uv_stream_t* listener, int status) {
    auto* server = static_cast<AgentServer*>(listener->data);
    ++server->events_;
    if (status < 0) {
        return;
    }
    if (server->waiting_ != nullptr || server->acceptsLeft_ == 0) {
        // Not taken, the connection stays with libuv, which then stops
        // watching the listener until admit() takes it.
        server->acceptHeld_ = true;
        return;
    }
    server->acceptOne();
}

void AgentServer::acceptOne() {
    --acceptsLeft_;
    auto* handle = new Handle;
    handle->server = this;
    if (uv_tcp_init(&loop_, &handle->tcp) != 0) {
        delete handle;
        acceptHeld_ = true;
        return;
    }
    handle->tcp.data = handle;
    if (uv_accept(reinterpret_cast<uv_stream_t*>(&listener_), streamOf(handle)) != 0) {
        closeSocket(handle);
        return;
    }
    // Only the user running the editor may drive it: another local user's
    // client could open, overwrite or drop that user's maps. Those are
    // refused also while every place is taken, so that they do not fill the
    // backlog ahead of the user's own clients.
    sockaddr_storage ours{};
    sockaddr_storage peer{};
    int oursLength = sizeof ours;
    int peerLength = sizeof peer;
    if (uv_tcp_getsockname(&handle->tcp, reinterpret_cast<sockaddr*>(&ours), &oursLength) != 0 ||
        uv_tcp_getpeername(&handle->tcp, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
        !peerOwners_.isOwnUser(reinterpret_cast<const sockaddr&>(ours),
                               reinterpret_cast<const sockaddr&>(peer))) {
        closeSocket(handle);
        return;
    }
    if (full()) {
        // places held past their deadline go to the newcomer
        expire();
    }
    if (full() && !evictIdle()) {
        // it waits, connected and unread, until a place frees
        waiting_ = handle;
        return;
    }
    open(handle);
}

void AgentServer::admit() {
    if (waiting_ != nullptr && (!full() || evictIdle())) {
        open(std::exchange(waiting_, nullptr));
        ++events_;
    }
    if (waiting_ == nullptr && acceptHeld_ && acceptsLeft_ > 0) {
        acceptHeld_ = false;
        acceptOne();
        ++events_;
    }
}

void AgentServer::open(Handle* handle) {
    // ids are unique among open connections and those whose answer is still
    // owed; 0 is never given out
    do {
        handle->id = nextId_++;
    } while (handle->id == 0 || connections_.count(handle->id) != 0 || owed_.count(handle->id) != 0);
    Connection connection;
    connection.handle = handle;
    connection.since = limits_.now();
    connections_.emplace(handle->id, std::move(connection));
    if (uv_read_start(streamOf(handle), onAlloc, onRead) != 0) {
        drop(handle->id);
    }
}

void AgentServer::onAlloc(uv_handle_t* handle, std::size_t, uv_buf_t* buf) {
    auto* server = static_cast<Handle*>(handle->data)->server;
    *buf = uv_buf_init(server->readBuffer_.get(), kReadChunk);
}

void AgentServer::onRead(uv_stream_t* stream, ssize_t count, const uv_buf_t* buf) {
    auto* handle = static_cast<Handle*>(stream->data);
    AgentServer* server = handle->server;
    ++server->events_;
    if (count < 0) {
        handle->ended = true;
    }
    if (handle->closing) {
        // A request that comes before the end has gone out is told that it
        // did not run, after the answers before it; what comes after the end
        // crossed it and is dropped. The socket closes with the client's end.
        if (count > 0 && !handle->shutDown && !handle->refused) {
            handle->refused = true;
            const std::string& body = closingRefusal();
            server->send(handle, responseHead(503, body.size(), false), body);
        }
        if (count < 0 && handle->shutDown) {
            closeSocket(handle);
        }
        return;
    }
    auto found = server->connections_.find(handle->id);
    if (found == server->connections_.end() || found->second.handle != handle) {
        return;
    }
    Connection& connection = found->second;
    if (count == UV_EOF) {
        // The client has sent all it will; it may still read. What it sent
        // whole is answered, then the connection closes.
        connection.peerDone = true;
        server->setReading(connection, false);
        server->advance(handle->id, connection);
        return;
    }
    if (count < 0) {
        // the socket failed or was reset: nobody is left to answer
        server->drop(handle->id);
        return;
    }
    if (count == 0) {
        return;
    }
    if (connection.buffer.size() + static_cast<std::size_t>(count) > kMaxBufferedBytes) {
        server->fail(handle->id, connection, 413, "too_large");
        return;
    }
    if (connection.buffer.empty() && !connection.busy) {
        // a new request begins: the deadlines now count its arrival
        connection.since = server->limits_.now();
        connection.requestStart = connection.since;
        connection.headDone = false;
    }
    connection.buffer.append(buf->base, static_cast<std::size_t>(count));
    server->advance(handle->id, connection);
}

void AgentServer::onWritten(uv_write_t* req, int status) {
    auto* handle = static_cast<Handle*>(req->handle->data);
    handle->unsent -= reinterpret_cast<WriteRequest*>(req)->bytes.size();
    delete reinterpret_cast<WriteRequest*>(req);
    AgentServer* server = handle->server;
    --server->queuedWrites_;
    ++server->events_;
    if (handle->closing) {
        if (status < 0) {
            closeSocket(handle);
        } else {
            server->closing_[handle] = server->limits_.now();
            if (handle->unsent == 0) {
                server->end(handle);
            }
        }
        return;
    }
    auto found = server->connections_.find(handle->id);
    if (found == server->connections_.end() || found->second.handle != handle) {
        return;
    }
    if (status < 0) {
        server->drop(handle->id);
        return;
    }
    // the client reads: it is not idle
    Connection& connection = found->second;
    connection.since = server->limits_.now();
    if (connection.held) {
        // what it sent ahead was not read while it was held
        connection.requestStart = connection.since;
        server->advance(handle->id, connection);
    }
}

void AgentServer::setReading(Connection& connection, bool on) {
    if (connection.reading == on) {
        return;
    }
    auto* stream = streamOf(connection.handle);
    if (on) {
        if (uv_read_start(stream, onAlloc, onRead) != 0) {
            return;
        }
    } else {
        uv_read_stop(stream);
    }
    connection.reading = on;
}

bool AgentServer::advance(std::uint32_t id, Connection& connection) {
    if (connection.busy) {
        return true;
    }
    // A client that sends requests without reading the answers gets no more
    // of them parsed, and is read no further, until it has caught up.
    connection.held = connection.handle->unsent > limits_.outputCap;
    if (connection.held) {
        setReading(connection, false);
        return true;
    }
    setReading(connection, !connection.peerDone);
    if (!readRequest(id, connection)) {
        return false;
    }
    if (!connection.busy && connection.peerDone) {
        // what is left after the client's end is no whole request
        close(id);
        return false;
    }
    return true;
}

bool AgentServer::readRequest(std::uint32_t id, Connection& connection) {
    HttpRead read = readHttpRequest(connection.buffer);
    switch (read.kind) {
        case HttpRead::Kind::failed:
            fail(id, connection, read.status, read.error);
            return false;
        case HttpRead::Kind::incomplete:
            connection.headDone = read.headComplete;
            if (read.expectContinue && !connection.continueSent) {
                connection.continueSent = true;
                send(connection.handle, "HTTP/1.1 100 Continue\r\n\r\n", {});
            }
            return true;
        case HttpRead::Kind::complete:
            break;
    }
    read.request.connection = id;
    connection.buffer.erase(0, read.consumed);
    connection.keepAlive = read.keepAlive;
    connection.continueSent = false;
    connection.headDone = false;
    connection.busy = true;
    queue_.push_back(std::move(read.request));
    return true;
}

void AgentServer::fail(std::uint32_t id, Connection& connection, std::int32_t status,
                       const std::string& error) {
    connection.keepAlive = false;
    json body = json::object();
    body["ok"] = false;
    body["error"] = error;
    write(connection, status, jsonText(body));
    close(id);
}

void AgentServer::write(Connection& connection, std::int32_t status, std::string_view body) {
    send(connection.handle, responseHead(status, body.size(), connection.keepAlive), body);
}

void AgentServer::send(Handle* handle, std::string_view head, std::string_view body) {
    const std::size_t total = head.size() + body.size();
    std::size_t done = 0;
    uv_os_fd_t fd = -1;
    if (handle->unsent == 0 && uv_fileno(reinterpret_cast<uv_handle_t*>(&handle->tcp), &fd) == 0) {
        // Nothing is queued before it, so what the socket takes now keeps the
        // order; only the rest is held until the client reads. Head and body
        // go in one call, without being copied together.
        iovec parts[2] = {{const_cast<char*>(head.data()), head.size()},
                          {const_cast<char*>(body.data()), body.size()}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = body.empty() ? 1 : 2;
        ssize_t written = -1;
        do {
            written = ::sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (written < 0 && errno == EINTR);
        if (written > 0) {
            done = static_cast<std::size_t>(written);
        }
    }
    if (done == total) {
        return;
    }
    auto* req = new WriteRequest;
    req->bytes.reserve(total - done);
    if (done < head.size()) {
        req->bytes.append(head.substr(done));
        req->bytes.append(body);
    } else {
        req->bytes.append(body.substr(done - head.size()));
    }
    uv_buf_t buf = uv_buf_init(req->bytes.data(), static_cast<unsigned>(req->bytes.size()));
    SigpipeGuard guard;
    if (uv_write(&req->req, streamOf(handle), &buf, 1, onWritten) != 0) {
        // the socket is gone; its read side reports it
        delete req;
        return;
    }
    ++queuedWrites_;
    handle->unsent += req->bytes.size();
}

AgentServer::Handle* AgentServer::forget(std::uint32_t id) {
    auto found = connections_.find(id);
    if (found == connections_.end()) {
        return nullptr;
    }
    Handle* handle = found->second.handle;
    if (found->second.busy) {
        // the service still holds a request of it: keep the id out of use
        owed_.insert(id);
    }
    connections_.erase(found);
    return handle;
}

void AgentServer::close(std::uint32_t id, bool linger) {
    Handle* handle = forget(id);
    if (handle == nullptr) {
        return;
    }
    // A socket closed with bytes unread sends a reset in place of its end.
    handle->lingering = linger && !handle->ended;
    if (handle->lingering) {
        uv_read_start(streamOf(handle), onAlloc, onRead);
    } else {
        uv_read_stop(streamOf(handle));
    }
    handle->closing = true;
    closing_[handle] = limits_.now();
    // The end goes out after the answers written before it, and at once when
    // they are all out: the client sees it before it sends another request.
    if (handle->unsent == 0) {
        end(handle);
    }
}

void AgentServer::drop(std::uint32_t id) {
    if (Handle* handle = forget(id)) {
        closeSocket(handle);
    }
}

void AgentServer::expire() {
    const auto now = limits_.now();
    std::vector<std::uint32_t> late;
    std::vector<std::uint32_t> idle;
    for (const auto& [id, connection] : connections_) {
        if (connection.busy) {
            continue;
        }
        // a held connection's bytes are not read yet, so its head is not judged
        const bool headPending = !connection.held && !connection.buffer.empty() && !connection.headDone;
        if (now - connection.since > limits_.requestDeadline ||
            (headPending && now - connection.requestStart > limits_.headDeadline)) {
            if (!connection.buffer.empty() || connection.held) {
                late.push_back(id);
            } else if (!unreadBytes(connection.handle)) {
                // one that sent nothing may still: it gets an orderly end
                idle.push_back(id);
            }
            // else its request has just come: it is read in the next pass
        }
    }
    for (std::uint32_t id : late) {
        drop(id);
    }
    for (std::uint32_t id : idle) {
        close(id, true);
    }
    std::vector<Handle*> stuck;
    for (const auto& [handle, since] : closing_) {
        if (now - since > limits_.requestDeadline) {
            stuck.push_back(handle);
        }
    }
    for (Handle* handle : stuck) {
        closing_.erase(handle);
        handle->closing = false;
        closeSocket(handle);
    }
}

bool AgentServer::evictIdle() {
    const auto now = limits_.now();
    const Connection* idlest = nullptr;
    std::uint32_t idlestId = 0;
    for (const auto& [id, connection] : connections_) {
        const auto grace = connection.answered ? limits_.idleGrace : limits_.askGrace;
        if (now - connection.since < grace || connection.busy || !connection.buffer.empty() ||
            connection.handle->unsent != 0 || unreadBytes(connection.handle)) {
            continue;
        }
        if (idlest == nullptr || connection.since < idlest->since) {
            idlest = &connection;
            idlestId = id;
        }
    }
    if (idlest == nullptr) {
        return false;
    }
    close(idlestId, true);
    return true;
}

void AgentServer::reply(std::uint32_t id, std::int32_t status, std::string_view body) {
    auto found = connections_.find(id);
    if (found == connections_.end()) {
        owed_.erase(id);
        return;
    }
    Connection& connection = found->second;
    write(connection, status, body);
    connection.busy = false;
    connection.answered = true;
    connection.since = limits_.now();
    // bytes the client sent ahead begin its next request only now
    connection.requestStart = connection.since;
    connection.headDone = false;
    if (connection.keepAlive) {
        advance(id, connection);
    } else {
        close(id);
    }
}

}  // namespace qor_editor::agent
