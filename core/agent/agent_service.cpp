/*
 * Takes requests off the server's queue, runs them through parser and router, and sends each
 * answer to the connection it came from. An update calls serve(), then answer() once its jobs have
 * run. What the router can answer at once goes out within handle(); otherwise its PendingAnswer is
 * kept in waiting_ with the connection id, and each answer() asks the router again until a reply
 * comes or the client is gone.
 */
#include "core/agent/agent_service.h"

#include "core/store/storage.h"

namespace qor_editor::agent {

// The parameter is moved from first, so the server has to be given limits_, which is declared
// ahead of it.
AgentService::AgentService(std::uint16_t port, EditorControl& control, Storage& storage, AgentLimits limits)
    : limits_(std::move(limits)),
      server_(port, limits_),
      stateReader_(storage, &control),
      mapReader_(storage),
      catalogReader_(storage),
      scriptReader_(storage),
      triggerReader_(storage),
      terrainReader_(storage),
      router_(control, stateReader_, mapReader_, catalogReader_, scriptReader_, triggerReader_,
              terrainReader_) {}

void AgentService::serve() {
    const auto start = limits_.now();
    server_.poll();
    // A reply written while handling may let its connection's next request
    // join the queue; a client that pipelines many requests therefore shares
    // each update with the others, and what is left waits for the next one.
    for (std::size_t handled = 0; handled < limits_.requestsPerServe; ++handled) {
        // The budget counts from before the poll; the first request is exempt, so a slow poll
        // still lets one through.
        if (handled > 0 && limits_.now() - start >= limits_.serveBudget) {
            return;
        }
        auto request = server_.next();
        if (!request) {
            return;
        }
        handle(*request);
    }
}

void AgentService::handle(const HttpRequest& request) {
    auto parsed = parser_.parse(request.method, request.target, request.body);
    if (auto* refusal = std::get_if<Refusal>(&parsed)) {
        send(request.connection, router_.refuse(*refusal));
        return;
    }
    auto result = router_.route(std::get<Request>(parsed), limits_.now());
    if (auto* reply = std::get_if<Reply>(&result)) {
        send(request.connection, *reply);
        return;
    }
    // the connection stays busy until this answer is written
    waiting_.push_back({request.connection, std::move(std::get<PendingAnswer>(result))});
}

void AgentService::send(std::uint32_t connection, const Reply& reply) {
    server_.reply(connection, reply.status, reply.body);
}

void AgentService::answer() {
    if (waiting_.empty()) {
        return;
    }
    const auto now = limits_.now();
    for (std::size_t i = 0; i < waiting_.size();) {
        if (!server_.connected(waiting_[i].connection)) {
            // Must come before the erase, which takes away the entry holding the id.
            server_.release(waiting_[i].connection);
            waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        auto reply = router_.answer(waiting_[i].pending, now);
        if (!reply) {
            ++i;
            continue;
        }
        // Copied out because the erase destroys the entry; i stays, as the next entry has moved
        // into its place.
        const std::uint32_t connection = waiting_[i].connection;
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
        send(connection, *reply);
    }
}

}  // namespace qor_editor::agent
