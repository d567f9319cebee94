/*
 * Turns JSON values into answer text and raw bytes into Base64, both without keeping state.
 */
#include "core/agent/json_text.h"

namespace qor_editor::agent {

std::string jsonText(const json& value) {
    // An indent of -1 selects the compact form, and the replace handler keeps dump from throwing
    // on bad UTF-8.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Base64Encoder::encode(std::string_view bytes) const {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every started group of 3 bytes takes 4 characters, so 4 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The unsigned casts stop bytes from 128 up from spreading sign bits over their
        // neighbours. "Man" becomes "TWFu".
        const std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                                (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t left = bytes.size() - i;
    // Missing low bits count as zero: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (left == 1) {
        const std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (left == 2) {
        const std::uint32_t n =
            (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

}  // namespace qor_editor::agent
