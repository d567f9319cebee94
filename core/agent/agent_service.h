#pragma once

#include <cstdint>
#include <vector>

#include "core/agent/agent_router.h"
#include "core/agent/agent_server.h"
#include "core/agent/catalog_reader.h"
#include "core/agent/editor_control.h"
#include "core/agent/editor_state.h"
#include "core/agent/map_reader.h"
#include "core/agent/request_parser.h"
#include "core/agent/script_reader.h"
#include "core/agent/terrain_reader.h"
#include "core/agent/trigger_reader.h"

namespace qor_editor {
class Storage;
}

namespace qor_editor::agent {

// One deferred answer and the connection it goes to.
struct WaitingRequest {
    std::uint32_t connection = 0;
    PendingAnswer pending;
};

// The agent server as the core holds it. It has no thread: the core's update
// calls serve(), runs its jobs, then calls answer(), all on one thread.
class AgentService {
public:
    // Throws std::runtime_error when it cannot listen on 127.0.0.1:port.
    AgentService(std::uint16_t port, EditorControl& control, Storage& storage, AgentLimits limits = {});
    AgentService(const AgentService&) = delete;
    AgentService& operator=(const AgentService&) = delete;

    std::uint16_t port() const { return server_.port(); }
    const AgentServer& server() const { return server_; }
    // Handles the requests that are complete, within the limits' count and
    // time budget; the rest wait for the next update.
    void serve();
    void handle(const HttpRequest& request);
    void send(std::uint32_t connection, const Reply& reply);
    void answer();

private:
    AgentLimits limits_;
    // Built in this order; the router refers to the readers.
    AgentServer server_;
    RequestParser parser_;
    StoreStateReader stateReader_;
    StoreMapReader mapReader_;
    StoreCatalogReader catalogReader_;
    StoreScriptReader scriptReader_;
    StoreTriggerReader triggerReader_;
    StoreTerrainReader terrainReader_;
    AgentRouter router_;
    std::vector<WaitingRequest> waiting_;
};

}  // namespace qor_editor::agent
