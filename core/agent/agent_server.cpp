#include "core/agent/agent_server.h"

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <stdexcept>

#include "core/agent/http_reader.h"
#include "core/agent/json_text.h"

namespace qor_editor::agent {

namespace {

constexpr std::size_t kReadChunk = 65536;

// libuv writes to sockets with plain writev, so a peer that reset the
// connection raises SIGPIPE, which by default ends the whole editor. The core
// is a library and must not change the process's signal handling, so SIGPIPE
// is blocked on this thread while the loop runs and a SIGPIPE raised meanwhile
// is taken off again; the write itself fails with EPIPE and is dropped.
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

void freeHandle(uv_handle_t* handle) {
    delete static_cast<AgentServer::Handle*>(handle->data);
}

void closeHandle(uv_handle_t* handle) {
    if (!uv_is_closing(handle)) {
        uv_close(handle, freeHandle);
    }
}

void onShutdown(uv_shutdown_t* req, int) {
    closeHandle(reinterpret_cast<uv_handle_t*>(req->handle));
    delete req;
}

void onWritten(uv_write_t* req, int) {
    delete reinterpret_cast<WriteRequest*>(req);
}

}  // namespace

AgentServer::AgentServer(std::uint16_t port) : readBuffer_(new char[kReadChunk]) {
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
                    uv_listen(reinterpret_cast<uv_stream_t*>(&listener_), 128, onAccept) == 0;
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
        closeHandle(reinterpret_cast<uv_handle_t*>(&connection.handle->tcp));
    }
    connections_.clear();
    queue_.clear();
    uv_close(reinterpret_cast<uv_handle_t*>(&listener_), nullptr);
    // connections already on their way out (a shutdown pending) close now too
    uv_walk(
        &loop_,
        [](uv_handle_t* handle, void*) {
            if (!uv_is_closing(handle)) {
                uv_close(handle, freeHandle);
            }
        },
        nullptr);
    // Pending writes and shutdowns are cancelled by the closes; these runs
    // deliver their callbacks, which free what they own. Nothing here waits
    // on the network: only close and cancel callbacks are left.
    for (int pass = 0; pass < 16 && uv_loop_alive(&loop_); ++pass) {
        uv_run(&loop_, UV_RUN_NOWAIT);
    }
    uv_loop_close(&loop_);
}

void AgentServer::poll() {
    SigpipeGuard guard;
    for (int pass = 0; pass < 3; ++pass) {
        const int before = events_;
        uv_run(&loop_, UV_RUN_NOWAIT);
        if (events_ == before) {
            break;
        }
    }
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

void AgentServer::onAccept(uv_stream_t* listener, int status) {
    auto* server = static_cast<AgentServer*>(listener->data);
    ++server->events_;
    if (status < 0) {
        return;
    }
    auto* handle = new Handle;
    handle->server = server;
    if (uv_tcp_init(&server->loop_, &handle->tcp) != 0) {
        delete handle;
        return;
    }
    handle->tcp.data = handle;
    if (uv_accept(listener, reinterpret_cast<uv_stream_t*>(&handle->tcp)) != 0 ||
        server->connections_.size() >= kMaxConnections) {
        closeHandle(reinterpret_cast<uv_handle_t*>(&handle->tcp));
        return;
    }
    // ids are unique among open connections; 0 is never given out
    do {
        handle->id = server->nextId_++;
    } while (handle->id == 0 || server->connections_.count(handle->id) != 0);
    Connection connection;
    connection.handle = handle;
    server->connections_.emplace(handle->id, std::move(connection));
    if (uv_read_start(reinterpret_cast<uv_stream_t*>(&handle->tcp), onAlloc, onRead) != 0) {
        server->close(handle->id);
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
    auto found = server->connections_.find(handle->id);
    if (found == server->connections_.end() || found->second.handle != handle) {
        return;
    }
    if (count < 0) {
        // the client closed or the socket failed: forget the connection
        server->connections_.erase(found);
        closeHandle(reinterpret_cast<uv_handle_t*>(stream));
        return;
    }
    if (count == 0) {
        return;
    }
    Connection& connection = found->second;
    if (connection.buffer.size() + static_cast<std::size_t>(count) > kMaxBufferedBytes) {
        server->fail(handle->id, connection, 413, "too_large");
        return;
    }
    connection.buffer.append(buf->base, static_cast<std::size_t>(count));
    if (!connection.busy) {
        server->readRequest(handle->id, connection);
    }
}

void AgentServer::readRequest(std::uint32_t id, Connection& connection) {
    HttpRead read = readHttpRequest(connection.buffer);
    switch (read.kind) {
        case HttpRead::Kind::failed:
            fail(id, connection, read.status, read.error);
            return;
        case HttpRead::Kind::incomplete:
            if (read.expectContinue && !connection.continueSent) {
                connection.continueSent = true;
                sendRaw(connection.handle, "HTTP/1.1 100 Continue\r\n\r\n");
            }
            return;
        case HttpRead::Kind::complete:
            break;
    }
    read.request.connection = id;
    connection.buffer.erase(0, read.consumed);
    connection.keepAlive = read.keepAlive;
    connection.continueSent = false;
    connection.busy = true;
    queue_.push_back(std::move(read.request));
}

void AgentServer::fail(std::uint32_t id, Connection& connection, std::int32_t status,
                       const std::string& error) {
    connection.busy = true;
    connection.keepAlive = false;
    json body = json::object();
    body["ok"] = false;
    body["error"] = error;
    write(connection, status, jsonText(body));
    close(id);
}

void AgentServer::write(Connection& connection, std::int32_t status, std::string_view body) {
    sendRaw(connection.handle, responseText(status, body, connection.keepAlive));
}

void AgentServer::sendRaw(Handle* handle, std::string bytes) {
    auto* req = new WriteRequest;
    req->bytes = std::move(bytes);
    uv_buf_t buf = uv_buf_init(req->bytes.data(), static_cast<unsigned>(req->bytes.size()));
    if (uv_write(&req->req, reinterpret_cast<uv_stream_t*>(&handle->tcp), &buf, 1, onWritten) != 0) {
        delete req;
    }
}

void AgentServer::close(std::uint32_t id) {
    auto found = connections_.find(id);
    if (found == connections_.end()) {
        return;
    }
    Handle* handle = found->second.handle;
    connections_.erase(found);
    uv_read_stop(reinterpret_cast<uv_stream_t*>(&handle->tcp));
    // a shutdown goes out after the writes queued before it
    auto* shutdown = new uv_shutdown_t;
    if (uv_shutdown(shutdown, reinterpret_cast<uv_stream_t*>(&handle->tcp), onShutdown) != 0) {
        delete shutdown;
        closeHandle(reinterpret_cast<uv_handle_t*>(&handle->tcp));
    }
}

void AgentServer::reply(std::uint32_t id, std::int32_t status, std::string_view body) {
    auto found = connections_.find(id);
    if (found == connections_.end()) {
        return;
    }
    SigpipeGuard guard;
    Connection& connection = found->second;
    write(connection, status, body);
    connection.busy = false;
    if (connection.keepAlive) {
        readRequest(id, connection);
    } else {
        close(id);
    }
}

}  // namespace qor_editor::agent
