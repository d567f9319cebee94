/*
 * Checks JSON text output, which is compact, keeps keys in insertion order and replaces invalid
 * UTF-8, and base64 encoding with its padding.
 */
#include "core/agent/json_text.h"

#include <gtest/gtest.h>

namespace agent = qor_editor::agent;

TEST(JsonText, CompactOrderedAndUtf8Safe) {
    agent::json j = agent::json::object();
    j["z"] = 1;
    j["a"] = std::string("caf\xC3\xA9");
    j["bad"] = std::string("x\xFFy");
    j["r"] = 0.5;
    EXPECT_EQ(agent::jsonText(j), "{\"z\":1,\"a\":\"caf\xC3\xA9\",\"bad\":\"x\xEF\xBF\xBDy\",\"r\":0.5}");
}

TEST(Base64, PadsToGroupsOfFour) {
    const agent::Base64Encoder b64;
    struct Row {
        std::string in;
        const char* out;
    };
    // The last row gives its length because a NUL would end the literal early. Its 24 bits split
    // into 63, 63, 56 and 0, which gives "//4A".
    const Row rows[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"foobar", "Zm9vYmFy"},
                        {std::string("\xFF\xFE\x00", 3), "//4A"}};
    for (const auto& row : rows) {
        EXPECT_EQ(b64.encode(row.in), row.out) << row.in;
    }
}
