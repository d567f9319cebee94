#pragma once

#include <string>
#include <vector>

#include "core/agent/json_text.h"

namespace qor_editor::agent {

// One entry of the GET / self-description.
struct Endpoint {
    std::string method;
    std::string path;
    std::string query;
    std::string body;
};
void to_json(json& j, const Endpoint& v);
void from_json(const json& j, Endpoint& v);

// The fixed list of routes as GET / shows them; constants of their own, not
// derived from the parser's tables.
std::vector<Endpoint> helpEndpoints();

// The core's command words as GET / shows them: "word", "arguments" (left
// out when it takes none) and "answers", from the core's own table.
json helpCommands();

}  // namespace qor_editor::agent
