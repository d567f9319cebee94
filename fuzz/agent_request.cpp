// Request reading of the agent server. The first byte picks the mode:
// below 3, the method for the route table, the bytes up to the first line
// feed are the target and the rest the body; from 3, the rest is a receive
// buffer for the HTTP layer, and a request it takes goes on to the table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/agent/http_reader.h"
#include "core/agent/request_parser.h"

namespace {

using namespace qor_editor::agent;

void route(Method method, std::string_view target, std::string_view body) {
    RequestParser parser;
    auto result = parser.parse(method, target, body);
    if (auto* refusal = std::get_if<Refusal>(&result)) {
        if (refusal->status < 400 || refusal->error.empty() || refusal->message.empty()) {
            __builtin_trap();
        }
    } else if (auto* command = std::get_if<RunCommand>(&std::get<Request>(result))) {
        // the command is a view into the body, never past it
        if (command->command.empty() || command->command.data() < body.data() ||
            command->command.data() + command->command.size() > body.data() + body.size()) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 6 < 3) {
        const Method method = static_cast<Method>(data[0] % 3);
        std::string_view target = rest;
        std::string_view body;
        if (auto nl = rest.find('\n'); nl != std::string_view::npos) {
            target = rest.substr(0, nl);
            body = rest.substr(nl + 1);
        }
        route(method, target, body);
        return 0;
    }
    HttpRead read = readHttpRequest(rest);
    switch (read.kind) {
        case HttpRead::Kind::failed:
            if (read.status < 400 || read.error.empty()) {
                __builtin_trap();
            }
            break;
        case HttpRead::Kind::incomplete:
            break;
        case HttpRead::Kind::complete:
            if (read.consumed > rest.size() || read.request.body.size() > kMaxBodyBytes ||
                read.request.target.empty() || read.request.target.front() != '/') {
                __builtin_trap();
            }
            route(read.request.method, read.request.target, read.request.body);
            break;
    }
    return 0;
}
