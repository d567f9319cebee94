#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/agent/request.h"

namespace qor_editor::agent {

// The route table of the agent API: turns the method, target and body of one
// request into a request record or a refusal. Reads nothing but its
// arguments; whether a map or an id exists is decided later.
class RequestParser {
public:
    ParseResult parse(Method method, std::string_view target, std::string_view body) const;
};

// Percent-decoding; nothing when a "%" is not followed by two hex digits.
std::optional<std::string> decode(std::string_view text, bool plusAsSpace);

// A finite decimal real and nothing else, read the same in every locale.
std::optional<double> readAgentNumber(std::string_view text);

}  // namespace qor_editor::agent
