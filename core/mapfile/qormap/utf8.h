#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qor_map {

// Well-formed UTF-8 as Unicode defines it (no overlong forms, no surrogates,
// nothing above U+10FFFF) and no zero byte. The empty string passes.
bool isValidUtf8WithoutZero(std::string_view text);

// Code points of the bytes; every ill-formed part becomes U+FFFD by the
// maximal-subpart rule, so decoding never fails.
std::u32string decodeUtf8(std::string_view text);

// The standard 1- to 4-byte form; the value is not checked.
void appendUtf8CodePoint(std::string& out, char32_t codePoint);

// The code point starting at `position`, moving it on by the sequence length
// even past the end. Continuation bytes are not checked: only for text that
// has passed isValidUtf8WithoutZero.
char32_t nextUtf8CodePoint(std::string_view text, std::size_t& position);

}  // namespace qor_map
