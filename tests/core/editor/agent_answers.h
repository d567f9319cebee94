#pragma once

// Waited agent commands on a core that serves its agent, asked over its
// socket while the core updates: an `EditorCore` of the test's own (past
// the jobs that fail, as qor_editor_update drops them), or the C
// interface's core.

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "core/editor/editor_core.h"
#include "core/editor_core_c.h"
#include "fixtures/settle_core.h"

namespace editor_test {

// The status and body of a request's answer over the agent's socket.
struct Answer {
    std::string status;
    qor_editor::agent::json body;
};
using AgentAnswer = Answer;

// Updates until the answer comes; the time limit only stops a hang.
template <typename Update>
Answer askAgentWith(agent_test::Client& client, const std::string& request, Update update) {
    client.send(request);
    const auto response = agent_test::exchangeWithin(client, update, qor_test::kSettleLimit);
    if (!response) {
        return {"none", qor_editor::agent::json::object()};
    }
    return {response->substr(9, 3), qor_editor::agent::json::parse(agent_test::responseBody(*response))};
}

inline Answer askAgent(qor_editor::EditorCore& core, const std::string& request) {
    agent_test::Client client(core.agentPort());
    return askAgentWith(client, request, [&] {
        try {
            core.update();
        } catch (const std::exception&) {
            // qor_editor_update drops a failed job the same way.
        }
    });
}

// The C interface's core.
inline Answer askAgent(agent_test::Client& client, const std::string& request) {
    return askAgentWith(client, request, [] { qor_editor_update(); });
}

using agent_test::waitedCommand;

// Two waited lines sent at once by two clients of the C interface's core, the
// second queued behind the first; their whole responses, empty when none
// came. A busy machine may bring the second only once the first has run,
// when it is refused at once (400): then both are sent again.
inline std::pair<std::string, std::string> sentBehind(const std::string& aheadLine, const std::string& line) {
    std::optional<std::string> first;
    std::optional<std::string> second;
    for (int attempt = 0; attempt < 20 && (!second || second->substr(9, 3) == "400"); ++attempt) {
        agent_test::Client ahead(static_cast<std::uint16_t>(qor_editor_agent_port()));
        agent_test::Client behind(static_cast<std::uint16_t>(qor_editor_agent_port()));
        ahead.send(waitedCommand(aheadLine));
        behind.send(waitedCommand(line));
        first.reset();
        second.reset();
        const auto deadline = std::chrono::steady_clock::now() + qor_test::kSettleLimit;
        while ((!first || !second) && std::chrono::steady_clock::now() < deadline) {
            qor_editor_update();
            ahead.pump();
            behind.pump();
            first = first ? first : ahead.take();
            second = second ? second : behind.take();
        }
        if (!first || !second) {
            return {};
        }
    }
    return {*first, *second};
}

}  // namespace editor_test
