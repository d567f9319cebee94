#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace qor_editor::agent {

using json = nlohmann::ordered_json;

// The body text of an answer: compact, keys in insertion order, UTF-8 kept
// as it is, invalid UTF-8 replaced by U+FFFD rather than failing.
std::string jsonText(const json& value);

// Standard Base64 (RFC 4648), padded, no line breaks.
class Base64Encoder {
public:
    std::string encode(std::string_view bytes) const;
};

}  // namespace qor_editor::agent
