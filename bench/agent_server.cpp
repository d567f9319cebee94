// The agent server's cost on the wire: the round trip of GET /state and of
// POST /command through the real server inside the core's update, each
// beside a bare libuv loopback server that sends back the same answer bytes
// for the same request bytes, measured interleaved in the same run; the
// counter "vs_bare" is what the HTTP layer, the parser, the router and the
// store reads add to plain socket traffic. Then requests per second with 32
// clients kept busy at once, again beside the bare server. Last the cost of
// refusing: clients gone before the server can tell whose they were, as in a
// flood of connections from another user, beside the bare server's accept and
// close, with the machine's TCP tables small or holding thousands of sockets.
// Among them, counts of requests left unanswered by a crowd of clients, and the
// wait of a client while every place is held by connections that send nothing.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <uv.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "core/editor/editor_core.h"
#include "fixtures/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBusyClients = 32;
constexpr int kRequestsPerClient = 50;
// below the smallest listen backlog, so that no connect waits for the server
constexpr int kRefusedClients = 100;

const std::string kGetState = "GET /state HTTP/1.1\r\nHost: localhost\r\n\r\n";
// a play setting: parsed, one row written, answered in the same update
const std::string kPostCommand =
    "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 9\r\n\r\nplay.ai\t3";
// a session's second request: a command whose loss the client cannot retry
const std::string kUndo = "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 8\r\n\r\nmap.undo";

// The length of the whole HTTP response at the front of `bytes`, or 0.
std::size_t responseLength(const std::string& bytes) {
    const auto end = bytes.find("\r\n\r\n");
    if (end == std::string::npos) {
        return 0;
    }
    std::size_t body = 0;
    const auto at = bytes.find("Content-Length: ");
    if (at != std::string::npos && at < end) {
        std::from_chars(bytes.data() + at + 16, bytes.data() + end, body);
    }
    return bytes.size() >= end + 4 + body ? end + 4 + body : 0;
}

// A connected loopback socket with Nagle off, as an agent client's would be;
// -1 when the server is not there.
int connectLoopback(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A loopback client with Nagle off, as an agent client would be.
class Socket {
public:
    explicit Socket(std::uint16_t port) : fd_(connectLoopback(port)) {
        if (fd_ < 0) {
            throw std::runtime_error("cannot connect");
        }
    }
    ~Socket() { ::close(fd_); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                throw std::runtime_error("send failed");
            }
            sent += static_cast<std::size_t>(n);
        }
    }
    // One whole response. With a turn, reads without blocking and runs the
    // server between reads that find nothing; without, blocks (the server
    // runs on another thread).
    std::string receive(const std::function<void()>& turn = {}) {
        for (;;) {
            if (const std::size_t length = responseLength(received_)) {
                std::string response = received_.substr(0, length);
                received_.erase(0, length);
                return response;
            }
            char buf[65536];
            const auto n = ::recv(fd_, buf, sizeof buf, turn ? MSG_DONTWAIT : 0);
            if (n > 0) {
                received_.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0) {
                throw std::runtime_error("the server closed the connection");
            } else if (turn) {
                turn();
            } else {
                throw std::runtime_error("recv failed");
            }
        }
    }

private:
    int fd_ = -1;
    std::string received_;
};

// The agent server inside a core of its own.
class AgentEnd {
public:
    AgentEnd() {
        if (!core_.send("agent.start\t0").empty()) {
            throw std::runtime_error("the agent server did not start");
        }
        port = core_.agentPort();
    }
    void turn() { core_.update(); }
    // The size of the store's write-ahead log now, in bytes.
    std::int64_t logBytes() const {
        struct stat info {};
        return ::stat(logPath_.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
    }

    std::uint16_t port = 0;

private:
    qor_test::TempDir dir_;
    qor_editor::EditorCore core_{(dir_ / "bench.sqlite").string()};
    std::string logPath_ = (dir_ / "bench.sqlite-wal").string();
};

// A libuv server that sends `answer` back for every request's worth of bytes
// it receives: no parsing and no routing, the same bytes on the wire, and the
// same write the agent server makes (try at once, queue the rest).
class BareEnd {
public:
    BareEnd(std::size_t requestSize, std::string answer)
        : requestSize_(requestSize), answer_(std::move(answer)) {
        uv_loop_init(&loop_);
        uv_tcp_init(&loop_, &listener_);
        listener_.data = this;
        sockaddr_in address{};
        uv_ip4_addr("127.0.0.1", 0, &address);
        sockaddr_storage bound{};
        int length = sizeof bound;
        if (uv_tcp_bind(&listener_, reinterpret_cast<const sockaddr*>(&address), 0) != 0 ||
            uv_listen(reinterpret_cast<uv_stream_t*>(&listener_), 128, onAccept) != 0 ||
            uv_tcp_getsockname(&listener_, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
            throw std::runtime_error("the bare server cannot listen");
        }
        port = ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    }
    ~BareEnd() {
        for (Peer* peer : peers_) {
            closePeer(peer);
        }
        uv_close(reinterpret_cast<uv_handle_t*>(&listener_), nullptr);
        while (uv_run(&loop_, UV_RUN_NOWAIT) != 0) {
        }
        uv_loop_close(&loop_);
    }
    BareEnd(const BareEnd&) = delete;
    BareEnd& operator=(const BareEnd&) = delete;

    void turn() { uv_run(&loop_, UV_RUN_NOWAIT); }

    std::uint16_t port = 0;

private:
    struct Peer {
        uv_tcp_t tcp{};
        BareEnd* server = nullptr;
        std::size_t pending = 0;
    };

    static void closePeer(Peer* peer) {
        auto* handle = reinterpret_cast<uv_handle_t*>(&peer->tcp);
        if (!uv_is_closing(handle)) {
            uv_close(handle, [](uv_handle_t* h) {
                auto* p = static_cast<Peer*>(h->data);
                p->server->peers_.erase(p);
                delete p;
            });
        }
    }
    static void onAccept(uv_stream_t* listener, int status) {
        if (status < 0) {
            return;
        }
        auto* server = static_cast<BareEnd*>(listener->data);
        auto* peer = new Peer;
        peer->server = server;
        uv_tcp_init(&server->loop_, &peer->tcp);
        peer->tcp.data = peer;
        server->peers_.insert(peer);
        auto* stream = reinterpret_cast<uv_stream_t*>(&peer->tcp);
        if (uv_accept(listener, stream) != 0 || uv_read_start(stream, onAlloc, onRead) != 0) {
            closePeer(peer);
        }
    }
    static void onAlloc(uv_handle_t* handle, std::size_t, uv_buf_t* buf) {
        BareEnd* server = static_cast<Peer*>(handle->data)->server;
        *buf = uv_buf_init(server->readBuffer_, sizeof server->readBuffer_);
    }
    static void onRead(uv_stream_t* stream, ssize_t count, const uv_buf_t*) {
        auto* peer = static_cast<Peer*>(stream->data);
        if (count < 0) {
            closePeer(peer);
            return;
        }
        BareEnd* server = peer->server;
        peer->pending += static_cast<std::size_t>(count);
        for (; peer->pending >= server->requestSize_; peer->pending -= server->requestSize_) {
            std::string& answer = server->answer_;
            uv_buf_t buf = uv_buf_init(answer.data(), static_cast<unsigned>(answer.size()));
            const int done = uv_try_write(stream, &buf, 1);
            const std::size_t from = done > 0 ? static_cast<std::size_t>(done) : 0;
            if (from < answer.size()) {
                auto* req = new uv_write_t;
                buf = uv_buf_init(answer.data() + from, static_cast<unsigned>(answer.size() - from));
                if (uv_write(req, stream, &buf, 1, [](uv_write_t* r, int) { delete r; }) != 0) {
                    delete req;
                }
            }
        }
    }

    uv_loop_t loop_{};
    uv_tcp_t listener_{};
    std::size_t requestSize_;
    std::string answer_;
    std::unordered_set<Peer*> peers_;
    char readBuffer_[65536];
};

// What the agent server answers to `request`: the bytes the bare server repeats.
std::string agentAnswer(AgentEnd& agent, const std::string& request) {
    Socket socket(agent.port);
    socket.send(request);
    return socket.receive([&] { agent.turn(); });
}

// One request and its whole answer, with the server run on this thread.
template <class End>
double roundTripSeconds(End& end, Socket& socket, const std::string& request) {
    const auto start = Clock::now();
    socket.send(request);
    benchmark::DoNotOptimize(socket.receive([&] { end.turn(); }));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void roundTrip(benchmark::State& state, const std::string& request) {
    AgentEnd agent;
    BareEnd bare(request.size(), agentAnswer(agent, request));
    Socket toAgent(agent.port);
    Socket toBare(bare.port);
    double agentSeconds = 0;
    double bareSeconds = 0;
    std::int64_t logPeak = 0;
    double worst = 0;
    for (auto _ : state) {
        const double took = roundTripSeconds(agent, toAgent, request);
        state.SetIterationTime(took);
        agentSeconds += took;
        worst = std::max(worst, took);
        bareSeconds += roundTripSeconds(bare, toBare, request);
        logPeak = std::max(logPeak, agent.logBytes());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    // Under a steady stream of commands the log must still stay bounded.
    state.counters["log_peak_mb"] = static_cast<double>(logPeak) / (1 << 20);
    state.counters["worst_us"] = worst * 1e6;
    state.counters["vs_bare"] = agentSeconds / bareSeconds;
}

void getState(benchmark::State& state) {
    roundTrip(state, kGetState);
}
BENCHMARK(getState)->UseManualTime()->Unit(benchmark::kMicrosecond);

void postCommand(benchmark::State& state) {
    roundTrip(state, kPostCommand);
}
BENCHMARK(postCommand)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 32 clients on threads of their own, each sending its next request as soon
// as its answer is in, while this thread runs the server; the seconds until
// every client has had all its answers.
template <class End>
double busyClientsSeconds(End& end, const std::string& request) {
    // connections closed before (the answer probe, the last batch) leave first
    for (int i = 0; i < 20; ++i) {
        end.turn();
    }
    std::atomic<int> finished{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    for (int c = 0; c < kBusyClients; ++c) {
        clients.emplace_back([&] {
            try {
                Socket socket(end.port);
                for (int i = 0; i < kRequestsPerClient; ++i) {
                    socket.send(request);
                    socket.receive();
                }
            } catch (const std::exception&) {
                failed = true;
            }
            ++finished;
        });
    }
    while (finished.load() < kBusyClients) {
        end.turn();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& client : clients) {
        client.join();
    }
    if (failed) {
        throw std::runtime_error("a busy client lost its connection");
    }
    return seconds;
}

void busyClients(benchmark::State& state) {
    AgentEnd agent;
    BareEnd bare(kGetState.size(), agentAnswer(agent, kGetState));
    double agentSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        const double took = busyClientsSeconds(agent, kGetState);
        state.SetIterationTime(took);
        agentSeconds += took;
        bareSeconds += busyClientsSeconds(bare, kGetState);
    }
    const double requests = static_cast<double>(state.iterations()) * kBusyClients * kRequestsPerClient;
    state.SetItemsProcessed(static_cast<std::int64_t>(requests));
    state.counters["bare_per_s"] = requests / bareSeconds;
    state.counters["vs_bare"] = agentSeconds / bareSeconds;
}
BENCHMARK(busyClients)->UseManualTime()->Unit(benchmark::kMillisecond);

// 50 clients, more than the server has places, each asking once a round
// within the same 100 ms, while the server is updated only every 40 to 100 ms
// as during a big map's open. Half keep their connection from round to
// round, as a client's session does: before asking again on it they look
// whether the server has ended it, and ask GET /state again on a new one when
// it ended before any answer (a request may cross an idle connection's end).
// With the argument 1 those sessions send POST /command "map.undo" on the same
// connection 0-5 ms after each GET's answer (or, half the time, 40-120 ms:
// a thread held by a loaded machine), and never send it again: a client
// cannot tell whether a command without an answer ran. The others connect for
// every request, and their threads may be held between connect and send, as a
// busy machine holds them. "resets" counts the requests that met a reset;
// "unanswered" those whose connection ended before their answer; "crossed"
// those sent on a kept connection that then ended without their answer,
// GET /state sent again included.
constexpr int kCrowdClients = 50;
constexpr int kCrowdRounds = 32;

enum class Outcome { answered, reset, ended };

class CrowdClient {
public:
    CrowdClient(std::uint16_t port, bool keepAlive, unsigned seed)
        : port_(port), keepAlive_(keepAlive), random_(seed) {}
    ~CrowdClient() { hangUp(); }
    CrowdClient(const CrowdClient&) = delete;
    CrowdClient& operator=(const CrowdClient&) = delete;

    // `again`: the request may be sent once more when its connection, used
    // before, ended without an answer.
    Outcome ask(const std::string& request, bool again) {
        if (fd_ >= 0 && endedByServer()) {
            hangUp();
        }
        const bool reused = fd_ >= 0;
        Outcome outcome = askOn(reused, request);
        if (outcome == Outcome::ended && reused) {
            ++crossed_;
        }
        if (outcome == Outcome::ended && reused && again) {
            // ended before any answer on a connection used before: ask anew
            outcome = askOn(false, request);
        }
        if (!keepAlive_ || outcome != Outcome::answered) {
            hangUp();
        }
        return outcome;
    }
    // Requests sent on a kept connection that ended without their answer.
    std::int64_t crossed() const { return crossed_; }

private:
    Outcome askOn(bool reused, const std::string& request) {
        if (!reused) {
            hangUp();
            fd_ = connectLoopback(port_);
            if (fd_ < 0) {
                return Outcome::ended;
            }
            timeval patience{30, 0};
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            std::this_thread::sleep_for(std::chrono::microseconds(random_() % 10000));
        }
        if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) < 0) {
            return errno == ECONNRESET || errno == EPIPE ? Outcome::reset : Outcome::ended;
        }
        std::string received;
        for (;;) {
            char buf[65536];
            const auto n = ::recv(fd_, buf, sizeof buf, 0);
            if (n > 0) {
                received.append(buf, static_cast<std::size_t>(n));
                if (responseLength(received) != 0) {
                    return Outcome::answered;
                }
                continue;
            }
            return n < 0 && (errno == ECONNRESET || errno == EPIPE) ? Outcome::reset : Outcome::ended;
        }
    }
    // What a client's connection pool looks at before it reuses a connection.
    bool endedByServer() const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) != 0;
    }
    void hangUp() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    std::uint16_t port_;
    bool keepAlive_;
    std::mt19937 random_;
    int fd_ = -1;
    std::int64_t crossed_ = 0;
};

void crowdedClients(benchmark::State& state) {
    const bool sessions = state.range(0) == 1;
    AgentEnd agent;
    std::int64_t resets = 0;
    std::int64_t unanswered = 0;
    std::int64_t crossed = 0;
    std::int64_t requests = 0;
    for (auto _ : state) {
        std::atomic<int> finished{0};
        std::atomic<std::int64_t> reset{0};
        std::atomic<std::int64_t> ended{0};
        std::atomic<std::int64_t> asked{0};
        std::atomic<std::int64_t> crossedNow{0};
        std::vector<std::thread> clients;
        std::barrier roundStart(kCrowdClients);
        const auto start = Clock::now();
        for (int c = 0; c < kCrowdClients; ++c) {
            clients.emplace_back([&, c] {
                const bool keepAlive = c % 2 == 0;
                CrowdClient client(agent.port, keepAlive, static_cast<unsigned>(c) * 7919u + 1u);
                std::mt19937 spread(static_cast<unsigned>(c) + 17u);
                auto count = [&](Outcome outcome) {
                    ++asked;
                    if (outcome == Outcome::reset) {
                        ++reset;
                    } else if (outcome == Outcome::ended) {
                        ++ended;
                    }
                };
                for (int round = 0; round < kCrowdRounds; ++round) {
                    // the crowd asks within an update or two, round after round
                    roundStart.arrive_and_wait();
                    std::this_thread::sleep_for(std::chrono::microseconds(spread() % 100000));
                    const Outcome first = client.ask(kGetState, true);
                    count(first);
                    if (sessions && keepAlive && first == Outcome::answered) {
                        // half the time the machine holds the thread past an update or two
                        const bool held = spread() % 2 == 0;
                        std::this_thread::sleep_for(std::chrono::microseconds(
                            held ? 40000 + spread() % 80001 : spread() % 5001));
                        count(client.ask(kUndo, false));
                    }
                }
                crossedNow += client.crossed();
                ++finished;
            });
        }
        std::mt19937 slow(1);
        while (finished.load() < kCrowdClients) {
            agent.turn();
            // the rest of a long update: a slice of the open
            std::this_thread::sleep_for(std::chrono::milliseconds(40 + slow() % 61));
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        for (auto& client : clients) {
            client.join();
        }
        resets += reset.load();
        unanswered += ended.load();
        crossed += crossedNow.load();
        requests += asked.load();
    }
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["resets"] = static_cast<double>(resets);
    state.counters["unanswered"] = static_cast<double>(unanswered);
    state.counters["crossed"] = static_cast<double>(crossed);
}
BENCHMARK(crowdedClients)->Arg(0)->Arg(1)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// 32 connections of the user's that send nothing hold every place; the
// seconds until a 33rd client's GET /state is answered while the server is
// updated every 20 ms, as the app updates it.
void silentPlaces(benchmark::State& state) {
    AgentEnd agent;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Socket>> silent;
        for (int i = 0; i < kBusyClients; ++i) {
            silent.push_back(std::make_unique<Socket>(agent.port));
        }
        for (int i = 0; i < 5; ++i) {
            agent.turn();
        }
        Socket newcomer(agent.port);
        const auto start = Clock::now();
        newcomer.send(kGetState);
        benchmark::DoNotOptimize(newcomer.receive([&] {
            agent.turn();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        silent.clear();
        // the silent ones' ends are read before the next round
        for (int i = 0; i < 20; ++i) {
            agent.turn();
        }
    }
}
BENCHMARK(silentPlaces)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Loopback connections held open for the run, so that the kernel's TCP tables
// list as many sockets as on a busy machine.
class IdleSockets {
public:
    explicit IdleSockets(int pairs) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4096) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("the idle sockets cannot listen");
        }
        for (int i = 0; i < pairs; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(client);
                throw std::runtime_error("an idle socket cannot connect");
            }
            fds_.push_back(client);
            fds_.push_back(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
        }
    }
    ~IdleSockets() {
        for (int fd : fds_) {
            ::close(fd);
        }
        ::close(listener_);
    }
    IdleSockets(const IdleSockets&) = delete;
    IdleSockets& operator=(const IdleSockets&) = delete;

private:
    int listener_ = -1;
    std::vector<int> fds_;
};

// Clients that connect and close at once wait in the listen backlog ahead of
// one plain client; the seconds of server turns until that client's answer is
// in. The agent server must refuse them all: their sockets are gone, so
// nobody can be told as their owner.
template <class End>
double refusedSeconds(End& end) {
    for (int i = 0; i < 20; ++i) {
        end.turn();
    }
    for (int i = 0; i < kRefusedClients; ++i) {
        Socket gone(end.port);
    }
    Socket plain(end.port);
    const auto start = Clock::now();
    plain.send(kGetState);
    benchmark::DoNotOptimize(plain.receive([&] { end.turn(); }));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void refusedConnections(benchmark::State& state) {
    IdleSockets busyMachine(static_cast<int>(state.range(0)));
    AgentEnd agent;
    BareEnd bare(kGetState.size(), agentAnswer(agent, kGetState));
    double agentSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        const double took = refusedSeconds(agent);
        state.SetIterationTime(took);
        agentSeconds += took;
        bareSeconds += refusedSeconds(bare);
    }
    const double refused = static_cast<double>(state.iterations()) * kRefusedClients;
    state.counters["us_per_refusal"] = agentSeconds / refused * 1e6;
    state.counters["bare_us"] = bareSeconds / refused * 1e6;
    state.counters["vs_bare"] = agentSeconds / bareSeconds;
}
// few iterations: each leaves its clients' sockets in the tables for a minute
BENCHMARK(refusedConnections)
    ->Arg(0)
    ->Arg(5000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
