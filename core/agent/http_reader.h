#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/agent/request.h"

namespace qor_editor::agent {

constexpr std::size_t kMaxConnections = 32;
constexpr std::size_t kMaxHeaderBytes = 16384;
constexpr std::uint64_t kMaxBodyBytes = 1048576;
constexpr std::size_t kMaxBufferedBytes = 1064960;

// What the front of one connection's receive buffer holds.
struct HttpRead {
    enum class Kind { incomplete, failed, complete };
    Kind kind = Kind::incomplete;
    // failed: the status and error code of the answer; the connection closes
    std::int32_t status = 0;
    std::string error;
    // incomplete: the headers asked for "100 Continue" and the body is not all here
    bool expectContinue = false;
    // incomplete: the head is whole and only the body is missing
    bool headComplete = false;
    // complete: the request (its connection id is the caller's), the bytes it took
    HttpRequest request;
    std::size_t consumed = 0;
    bool keepAlive = true;
};

// Reads at most one request from the front of the buffer. Pure: the
// connection layer calls it anew each time bytes arrive.
HttpRead readHttpRequest(std::string_view buffer);

// ASCII case-insensitive equality.
bool equalNoCase(std::string_view a, std::string_view b);
// Whether a Host value names this machine (port ignored).
bool localHost(std::string_view value);

std::string_view reasonText(std::int32_t status);
// One whole response: status line, fixed headers, the body.
std::string responseText(std::int32_t status, std::string_view body, bool keepAlive);
// The status line and headers of a response whose body has that many bytes.
std::string responseHead(std::int32_t status, std::size_t bodyLength, bool keepAlive);

}  // namespace qor_editor::agent
