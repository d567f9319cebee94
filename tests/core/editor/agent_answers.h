#pragma once

// Waited agent commands on a core that serves its agent, asked over its
// socket while the core updates (past the jobs that fail, as
// qor_editor_update drops them).

#include <exception>
#include <string>

#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "core/editor/editor_core.h"

namespace editor_test {

// The status and body of a request's answer over the agent's socket.
struct Answer {
    std::string status;
    qor_editor::agent::json body;
};

inline Answer askAgent(qor_editor::EditorCore& core, const std::string& request) {
    agent_test::Client client(core.agentPort());
    client.send(request);
    const auto response = agent_test::exchange(client, [&] {
        try {
            core.update();
        } catch (const std::exception&) {
            // qor_editor_update drops a failed job the same way.
        }
    }, 400);
    if (!response) {
        return {"none", qor_editor::agent::json::object()};
    }
    return {response->substr(9, 3), qor_editor::agent::json::parse(agent_test::responseBody(*response))};
}

inline std::string waitedCommand(const std::string& line) {
    return "POST /command?timeout=5000 HTTP/1.1\r\nHost: localhost\r\nContent-Length: " +
           std::to_string(line.size()) + "\r\n\r\n" + line;
}

}  // namespace editor_test
