/*
 * Reads one HTTP request from the front of a receive buffer and composes the response text that
 * goes back. Parsing starts over from the first byte on each call and keeps no state, so the
 * caller holds the bytes and drops them only once a request is complete. The checks run in order,
 * from head size through request line and headers to body length, and the first that fails decides
 * the status.
 */
#include "core/agent/http_reader.h"

#include <charconv>

namespace qor_editor::agent {

namespace {

// Only kind, status and error are set. keepAlive stays at its default of true and consumed at 0,
// so neither says anything about a failed read.
HttpRead failed(std::int32_t status, const char* error) {
    HttpRead r;
    r.kind = HttpRead::Kind::failed;
    r.status = status;
    r.error = error;
    return r;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Only A to Z are folded, so 'H' (72) matches 'h' (104), while bytes from 128 up must be
    // identical whatever the locale.
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool localHost(std::string_view value) {
    if (value.empty()) {
        return false;
    }
    const auto colon = value.rfind(':');
    const auto bracket = value.rfind(']');
    // A colon starts a port only when it comes after any closing bracket. "[::1]:8080" is cut to
    // "[::1]", while in a bare "[::1]" the last colon lies inside the brackets and the value stays
    // whole.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        value = value.substr(0, colon);
    }
    return value == "127.0.0.1" || value == "[::1]" || equalNoCase(value, "localhost");
}

HttpRead readHttpRequest(std::string_view buffer) {
    const auto blank = buffer.find("\r\n\r\n");
    // A buffer without the blank line is merely incomplete until it outgrows the header limit. A
    // blank line found beyond the limit implies such a buffer too, so it ends in the same 431.
    if (blank == std::string_view::npos || blank > kMaxHeaderBytes) {
        if (buffer.size() > kMaxHeaderBytes) {
            return failed(431, "headers_too_large");
        }
        return HttpRead{};
    }
    const std::string_view head = buffer.substr(0, blank);
    const auto lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto lastSpace = requestLine.rfind(' ');
    // Equal positions mean a single space, so one of the three parts is missing.
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace) {
        return failed(400, "bad_request_line");
    }
    const std::string_view version = requestLine.substr(lastSpace + 1);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        return failed(505, "http_version");
    }
    // In "GET /state HTTP/1.1" the spaces are at 3 and 10, which gives 6 characters from position
    // 4.
    const std::string_view target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    if (target.empty() || target.front() != '/') {
        return failed(400, "bad_target");
    }
    const std::string_view method = requestLine.substr(0, firstSpace);
    // HTTP/1.1 connections persist by default and HTTP/1.0 ones do not; a Connection header may
    // override either below.
    bool keepAlive = version == "HTTP/1.1";
    std::uint64_t contentLength = 0;
    bool lengthSeen = false;
    bool hostSeen = false;
    bool expectContinue = false;

    // A head with no line break has no headers, so the loop is skipped.
    std::size_t pos = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        auto end = head.find("\r\n", pos);
        if (end == std::string_view::npos) {
            end = head.size();
        }
        const std::string_view line = head.substr(pos, end - pos);
        pos = end + 2;
        // The first colon splits the line, so "Host: localhost:8080" keeps its port in the value.
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            return failed(400, "bad_header");
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trim(line.substr(colon + 1));
        // Content-Length is the one way a body's end is found here; a chunked body would be
        // misread as the next request.
        if (equalNoCase(name, "Transfer-Encoding")) {
            return failed(501, "send_content_length");
        } else if (equalNoCase(name, "Content-Length")) {
            std::uint64_t n = 0;
            bool digits = !value.empty();
            for (char c : value) {
                digits = digits && c >= '0' && c <= '9';
            }
            if (!digits) {
                return failed(400, "bad_content_length");
            }
            // A number too big for 64 bits fails here with 400. One that fits but exceeds the body
            // limit, such as 2000000, gets 413 after the loop.
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n, 10);
            if (ec != std::errc() || ptr != value.data() + value.size()) {
                return failed(400, "bad_content_length");
            }
            // Two lengths that disagree leave the body's end in doubt; a peer
            // in front of us may have taken the other one.
            if (lengthSeen && n != contentLength) {
                return failed(400, "bad_content_length");
            }
            lengthSeen = true;
            contentLength = n;
        } else if (equalNoCase(name, "Connection")) {
            if (equalNoCase(value, "keep-alive")) {
                keepAlive = true;
            } else if (equalNoCase(value, "close")) {
                keepAlive = false;
            }
        } else if (equalNoCase(name, "Expect")) {
            expectContinue = equalNoCase(value, "100-continue");
        } else if (equalNoCase(name, "Origin")) {
            return failed(403, "browser_request");
        } else if (equalNoCase(name, "Host")) {
            // A browser sends the name from its URL, so a foreign name that resolves to this
            // machine is still refused.
            if (!localHost(value)) {
                return failed(403, "not_local_host");
            }
            hostSeen = true;
        }
    }
    // HTTP/1.0 may omit Host, but one that is sent has to pass the check above.
    if (!hostSeen && version == "HTTP/1.1") {
        return failed(400, "missing_host");
    }
    // Checked before the body is awaited, so an oversized request is refused as soon as its head
    // is whole.
    if (contentLength > kMaxBodyBytes) {
        return failed(413, "too_large");
    }
    // contentLength is at most 1 MiB here, so the sum cannot overflow
    const std::size_t total = blank + 4 + static_cast<std::size_t>(contentLength);
    // Each call made while body bytes are missing reports expectContinue again, so a caller that
    // answers it must remember having done so.
    if (buffer.size() < total) {
        HttpRead r;
        r.expectContinue = expectContinue;
        r.headComplete = true;
        return r;
    }
    HttpRead r;
    r.kind = HttpRead::Kind::complete;
    r.request.method = method == "GET" ? Method::get : method == "POST" ? Method::post : Method::other;
    r.request.target = std::string(target);
    r.request.body = std::string(buffer.substr(blank + 4, static_cast<std::size_t>(contentLength)));
    // With the blank line at 40 and a length of 10, the body starts at 44 and 54 bytes are
    // consumed. Anything after them belongs to the next request and stays with the caller.
    r.consumed = total;
    r.keepAlive = keepAlive;
    return r;
}

std::string_view reasonText(std::int32_t status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 202:
            return "Accepted";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 409:
            return "Conflict";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return status < 400 ? "OK" : "Error";
    }
}

namespace {

void appendNumber(std::string& out, long long value) {
    // A 64-bit number takes at most 20 characters with its sign, so the conversion cannot run out
    // of room.
    char digits[24];
    auto [ptr, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, ptr);
}

}  // namespace

// The caller must send exactly bodyLength bytes after this head, or a kept connection loses track
// of where the next response starts.
std::string responseHead(std::int32_t status, std::size_t bodyLength, bool keepAlive) {
    std::string out;
    out.reserve(192);
    out += "HTTP/1.1 ";
    appendNumber(out, status);
    out += ' ';
    out += reasonText(status);
    out += "\r\nContent-Type: application/json; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: ";
    appendNumber(out, static_cast<long long>(bodyLength));
    out += keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
    return out;
}

std::string responseText(std::int32_t status, std::string_view body, bool keepAlive) {
    std::string out = responseHead(status, body.size(), keepAlive);
    out += body;
    return out;
}

}  // namespace qor_editor::agent
