#pragma once

// The agent of the C interface's core, asked over its socket while the core
// updates.

#include <string>

#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "core/editor_core_c.h"

namespace editor_test {

struct AgentAnswer {
    std::string status;
    qor_editor::agent::json body;
};

inline AgentAnswer askAgent(agent_test::Client& client, const std::string& request) {
    client.send(request);
    const auto response = agent_test::exchange(
        client, [] { qor_editor_update(); }, 400);
    if (!response) {
        return {"none", qor_editor::agent::json::object()};
    }
    return {response->substr(9, 3), qor_editor::agent::json::parse(agent_test::responseBody(*response))};
}

// A command whose answer waits for its work.
inline std::string waitedCommand(const std::string& line) {
    return "POST /command?timeout=5000 HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
           std::to_string(line.size()) + "\r\n\r\n" + line;
}

}  // namespace editor_test
