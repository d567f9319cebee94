// Request parsing of the agent server: first byte picks the method, the
// bytes up to the first line feed are the target, the rest is the body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/agent/request_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qor_editor::agent;
    if (size == 0) {
        return 0;
    }
    const Method method = static_cast<Method>(data[0] % 3);
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view target = rest;
    std::string_view body;
    if (auto nl = rest.find('\n'); nl != std::string_view::npos) {
        target = rest.substr(0, nl);
        body = rest.substr(nl + 1);
    }
    RequestParser parser;
    auto result = parser.parse(method, target, body);
    if (auto* refusal = std::get_if<Refusal>(&result)) {
        if (refusal->status < 400 || refusal->error.empty() || refusal->message.empty()) {
            __builtin_trap();
        }
    } else if (auto* command = std::get_if<RunCommand>(&std::get<Request>(result))) {
        // the command must be a view into the body, never past it
        if (command->command.data() < body.data() ||
            command->command.data() + command->command.size() > body.data() + body.size()) {
            __builtin_trap();
        }
    }
    return 0;
}
