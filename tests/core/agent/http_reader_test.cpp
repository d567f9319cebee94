/*
 * Checks the agent's HTTP reader and response writer on literal byte strings, with no socket
 * involved. A read ends as complete, incomplete or failed: a failed one is judged by its status
 * and error word, a complete one by the request, the keep-alive choice and the count of bytes
 * consumed. A buffer holding several requests is read one at a time, the next read starting at the
 * consumed offset. The host check and the response text are tested separately at the end.
 */
#include "core/agent/http_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace agent = qor_editor::agent;
using Kind = agent::HttpRead::Kind;

namespace {

// A complete request without a body, 46 bytes long, so a read of it at the front of a longer
// buffer has to report 46 consumed.
const std::string kGetState = "GET /state HTTP/1.1\r\nHost: 127.0.0.1:47800\r\n\r\n";

TEST(HttpReader, RefusesWhatTheLayerDoesNotTake) {
    struct Row {
        const char* name;
        std::string bytes;
        int status;
        const char* error;
    };
    // The rows also fix which fault is reported first: "version small" has no Host either, yet
    // answers 505. With two spaces the target begins with a space, so it lacks its leading slash.
    // A space before the colon makes the name "Host ", which does not count as Host. Two differing
    // lengths are refused even though the last one fits the body.
    const Row rows[] = {
        {"no space", "GET\r\n\r\n", 400, "bad_request_line"},
        {"one space", "GET /state\r\nHost: localhost\r\n\r\n", 400, "bad_request_line"},
        {"empty line first", "\r\nGET /state HTTP/1.1\r\nHost: localhost\r\n\r\n", 400, "bad_request_line"},
        {"version", "GET /state HTTP/2.0\r\nHost: localhost\r\n\r\n", 505, "http_version"},
        {"version small", "GET /state http/1.1\r\n\r\n", 505, "http_version"},
        {"target no slash", "GET state HTTP/1.1\r\nHost: localhost\r\n\r\n", 400, "bad_target"},
        {"two spaces", "GET  /state HTTP/1.1\r\nHost: localhost\r\n\r\n", 400, "bad_target"},
        {"header no colon", "GET / HTTP/1.1\r\nHost localhost\r\n\r\n", 400, "bad_header"},
        {"chunked", "POST /command HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n", 501,
         "send_content_length"},
        {"plus length", "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: +3\r\n\r\nabc", 400,
         "bad_content_length"},
        {"letter length", "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 3a\r\n\r\nabc", 400,
         "bad_content_length"},
        {"empty length", "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length:\r\n\r\n", 400,
         "bad_content_length"},
        {"two lengths",
         "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 9\r\nContent-Length: 3\r\n\r\nabc",
         400, "bad_content_length"},
        {"huge length",
         "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400,
         "bad_content_length"},
        {"origin", "GET /state HTTP/1.1\r\nHost: localhost\r\nOrigin: http://127.0.0.1\r\n\r\n", 403,
         "browser_request"},
        {"other host", "GET /state HTTP/1.1\r\nHost: example.com\r\n\r\n", 403, "not_local_host"},
        {"host 127.0.0.2", "GET /state HTTP/1.1\r\nHost: 127.0.0.2\r\n\r\n", 403, "not_local_host"},
        {"no host", "GET /state HTTP/1.1\r\n\r\n", 400, "missing_host"},
        {"space before colon", "GET /state HTTP/1.1\r\nHost : localhost\r\n\r\n", 400, "missing_host"},
        {"body too large", "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1048577\r\n\r\n",
         413, "too_large"},
        {"headers too large", "GET /state HTTP/1.1\r\nHost: localhost\r\nX: " + std::string(16400, 'a'), 431,
         "headers_too_large"},
        {"bare line feeds", "GET /state HTTP/1.1\nHost: localhost\n\n" + std::string(16400, '\n'), 431,
         "headers_too_large"},
    };
    // The two oversized header rows never contain a CRLF blank line. They must fail once the limit
    // is passed, because answering incomplete would let a peer grow the buffer without end.
    for (const auto& row : rows) {
        auto read = agent::readHttpRequest(row.bytes);
        ASSERT_EQ(read.kind, Kind::failed) << row.name;
        EXPECT_EQ(read.status, row.status) << row.name;
        EXPECT_EQ(read.error, row.error) << row.name;
    }
}

// The first read must stop at byte 46 and leave the POST untouched, since its bytes are the start
// of the next read.
TEST(HttpReader, TakesOneRequestFromTheFront) {
    std::string two =
        kGetState + "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 8\r\n\r\nmap.undo";
    auto first = agent::readHttpRequest(two);
    ASSERT_EQ(first.kind, Kind::complete);
    EXPECT_EQ(first.request.method, agent::Method::get);
    EXPECT_EQ(first.request.target, "/state");
    EXPECT_TRUE(first.request.body.empty());
    EXPECT_TRUE(first.keepAlive);
    EXPECT_EQ(first.consumed, kGetState.size());
    auto second = agent::readHttpRequest(std::string_view(two).substr(first.consumed));
    ASSERT_EQ(second.kind, Kind::complete);
    EXPECT_EQ(second.request.method, agent::Method::post);
    EXPECT_EQ(second.request.body, "map.undo");

    // every prefix of a good request is only incomplete, never an error
    for (std::size_t n = 0; n < two.size() - first.consumed; ++n) {
        // The second request is 62 bytes of head and 8 of body, so n runs from 0 to 69. The cut
        // falls inside the request line, the headers, the blank line and the body in turn, and an
        // empty buffer counts as incomplete too.
        auto part = agent::readHttpRequest(std::string_view(two).substr(first.consumed, n));
        EXPECT_EQ(part.kind, Kind::incomplete) << n;
    }
}

TEST(HttpReader, ReadsVersionsHeadersAndMethods) {
    // HTTP/1.0 is taken without a Host and closes by default. The next request shows that
    // keep-alive has to be asked for there, and that header name and value match in any case.
    auto old = agent::readHttpRequest("GET /state HTTP/1.0\r\n\r\n");
    ASSERT_EQ(old.kind, Kind::complete);
    EXPECT_FALSE(old.keepAlive);
    auto alive = agent::readHttpRequest("GET /state HTTP/1.0\r\nconnection: Keep-Alive\r\n\r\n");
    EXPECT_TRUE(alive.keepAlive);
    // HTTP/1.1 keeps the connection open by default, as the test above shows, so here only the
    // Connection header can turn it off.
    auto closing =
        agent::readHttpRequest("GET /state HTTP/1.1\r\nHost: LOCALHOST\r\nConnection: close\r\n\r\n");
    ASSERT_EQ(closing.kind, Kind::complete);
    EXPECT_FALSE(closing.keepAlive);
    // The target runs from the first space to the last one, so it may hold a space itself. Methods
    // are case-sensitive: "get" is read as other, not as get, and is still a complete request.
    auto v6 = agent::readHttpRequest("get /a b HTTP/1.1\r\nHost: [::1]:47800\r\n\r\n");
    ASSERT_EQ(v6.kind, Kind::complete);
    EXPECT_EQ(v6.request.method, agent::Method::other);
    EXPECT_EQ(v6.request.target, "/a b");
    // leading zeros, and the same length given twice in two spellings
    auto zeros = agent::readHttpRequest(
        "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 3\r\nContent-Length:  0003 "
        "\r\n\r\nabcdef");
    // Both lengths come to 3 once zeros and surrounding blanks are dropped, so they agree. Only
    // three of the six bytes belong to the body.
    ASSERT_EQ(zeros.kind, Kind::complete);
    EXPECT_EQ(zeros.request.body, "abc");
}

TEST(HttpReader, HeaderAndBodyLimitsAreExact) {
    // a header block whose blank line starts at 16384 is taken
    std::string head = "GET / HTTP/1.1\r\nHost: localhost\r\nX: ";
    // The fixed part is 36 bytes, so 16348 letters fill the block up to the limit. A limit below
    // 36 would wrap the unsigned subtraction.
    head += std::string(agent::kMaxHeaderBytes - head.size(), 'a');
    ASSERT_EQ(head.size(), agent::kMaxHeaderBytes);
    EXPECT_EQ(agent::readHttpRequest(head + "\r\n\r\n").kind, Kind::complete);
    // One more letter moves the blank line to 16385, the first refused position.
    auto over = agent::readHttpRequest(head + "a\r\n\r\n");
    EXPECT_EQ(over.kind, Kind::failed);
    EXPECT_EQ(over.status, 431);

    // The length in the header is a literal, so it must be changed together with kMaxBodyBytes. A
    // body of 1048577 bytes is refused in the table at the top.
    std::string body(agent::kMaxBodyBytes, 'b');
    auto big = agent::readHttpRequest(
        "POST /command HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1048576\r\n\r\n" + body);
    ASSERT_EQ(big.kind, Kind::complete);
    EXPECT_EQ(big.request.body.size(), agent::kMaxBodyBytes);
}

TEST(HttpReader, AsksForContinueOnlyWhileTheBodyIsMissing) {
    const std::string head =
        "POST /command HTTP/1.1\r\nHost: localhost\r\nExpect: 100-Continue\r\nContent-Length: 3\r\n\r\n";
    // One of three body bytes has arrived, so the sender may still be holding the rest back until
    // it is told to go on.
    auto waiting = agent::readHttpRequest(head + "a");
    EXPECT_EQ(waiting.kind, Kind::incomplete);
    EXPECT_TRUE(waiting.expectContinue);
    EXPECT_EQ(agent::readHttpRequest(head + "abc").kind, Kind::complete);
    // The body is missing here as well, so only the second Expect header can clear the flag: the
    // later value replaces the earlier one.
    auto cleared = agent::readHttpRequest(
        "POST /command HTTP/1.1\r\nHost: localhost\r\nExpect: 100-continue\r\nExpect: x\r\nContent-Length: "
        "3\r\n\r\n");
    EXPECT_FALSE(cleared.expectContinue);
}

TEST(HttpReader, LocalHostNames) {
    struct Row {
        const char* value;
        bool local;
    };
    // The whole name has to match, not a prefix or suffix of it. A port may be left empty after
    // the colon, but it cannot stand without a name, and the IPv6 form needs its brackets.
    const Row rows[] = {
        {"127.0.0.1", true},   {"127.0.0.1:47800", true},   {"LOCALHOST", true}, {"localhost:", true},
        {"[::1]", true},       {"[::1]:80", true},          {"", false},         {"127.0.0.2", false},
        {"::1", false},        {"localhost.", false},       {":80", false},      {"evil.localhost", false},
        {"xlocalhost", false}, {"localhost.evil:80", false}};
    for (const auto& row : rows) {
        EXPECT_EQ(agent::localHost(row.value), row.local) << row.value;
    }
}

TEST(HttpReader, WritesResponses) {
    EXPECT_EQ(
        agent::responseText(200, "{}", true),
        "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nCache-Control: no-store\r\n"
        "Content-Length: 2\r\nConnection: keep-alive\r\n\r\n{}");
    // The status line with its CRLF is exactly 46 characters long.
    EXPECT_EQ(agent::responseText(431, "", false).substr(0, 46),
              "HTTP/1.1 431 Request Header Fields Too Large\r\n");
    EXPECT_NE(agent::responseText(418, "", false).find("Connection: close\r\n\r\n"), std::string::npos);
    // 418 and 299 show the general phrases: "Error" for the one and "OK" for the other.
    EXPECT_EQ(agent::reasonText(418), "Error");
    EXPECT_EQ(agent::reasonText(299), "OK");
}

}  // namespace
