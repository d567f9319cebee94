#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace qor_editor::agent {

using Clock = std::chrono::steady_clock;

// What one client may hold of the agent server, and for how long. The server
// runs inside the core's update, so these bounds are what keeps the update
// short and the memory flat whatever a client sends or fails to read. Tests
// shrink them, or bring their own clock, instead of waiting.
struct AgentLimits {
    // A connection that has no request with the service is closed once this
    // long has passed since it was accepted, since its last answer went out,
    // since the client last read some of it, or since the first byte of the
    // request it is sending; a request in hand (queued or deferred) keeps it.
    std::chrono::milliseconds requestDeadline{10000};
    // A request's head (its request line and headers) must be whole this long
    // after its first byte came, or the connection is closed: a client that
    // trickles headers must not hold a place for the whole deadline.
    std::chrono::milliseconds headDeadline{2000};
    // While a client waits for a place, a connection that has sent nothing
    // since it was accepted keeps its own this long: its client may be held
    // between connect and send. Past it, it may be ended to make room.
    std::chrono::milliseconds askGrace{1000};
    // The same for a connection after an answer or after the client last
    // read: its client may be about to send the next request.
    std::chrono::milliseconds idleGrace{250};
    // Unsent answer bytes above which a connection's next request waits until
    // the client has read; one answer may go past it.
    std::size_t outputCap = std::size_t{4} << 20;
    // One serve() handles at most this many requests, and takes no further one
    // once the budget is spent: about half of the app's 20 ms update tick.
    std::size_t requestsPerServe = 64;
    std::chrono::microseconds serveBudget{8000};
    // One poll takes at most this many new connections; the rest wait in the
    // listen backlog. A flood of connections to refuse cannot hold the update
    // longer than refusing these few costs.
    std::size_t acceptsPerPoll = 512;
    // Where connection ids start; tests start near the top to see them wrap.
    std::uint32_t firstConnectionId = 1;
    // The steady clock; empty means Clock::now.
    std::function<Clock::time_point()> clock;

    Clock::time_point now() const { return clock ? clock() : Clock::now(); }
};

}  // namespace qor_editor::agent
