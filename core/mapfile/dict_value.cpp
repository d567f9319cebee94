/*
 * Holds the conversions that the chunk reader and writer share: dictionary values to text, UTF-8
 * to UTF-16 and back, and numbers to bytes. The value functions branch on the variant index, which
 * is also the type number in the file. Both UTF directions treat each 16-bit unit alone, so
 * characters above U+FFFF come out as U+FFFD. The byte functions work by shifts, which gives
 * little-endian output on any host.
 */
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/mapfile/data_chunk.h"

namespace qor_editor {

// The view points into this entry and lasts no longer than its string. Other types give an empty
// view, the same as an empty text would.
std::string_view DictValue::text() const {
    if (const auto* ascii = std::get_if<AsciiText>(&value)) {
        return ascii->text;
    }
    if (const auto* unicode = std::get_if<UnicodeText>(&value)) {
        return unicode->text;
    }
    return {};
}

std::string formatChunkReal(float value) {
    // The longest float in this form has 39 digits before the point, so with sign, point and six
    // decimals it fits easily.
    char buffer[128];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string text(buffer, result.ptr);
    // 1.5 is first "1.500000" and ends as "1.5"; 2 goes through "2." to "2". The point stops the
    // loop, so "100.000000" keeps its whole zeros. Infinity and NaN have no point and pass
    // unchanged.
    if (text.find('.') != std::string::npos) {
        while (text.size() > 1 && text.back() == '0') {
            text.pop_back();
        }
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

std::string DictValue::toString() const {
    switch (value.index()) {
        case 0:
            return std::get<bool>(value) ? "true" : "false";
        case 1: {
            char buffer[16];
            auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<int32_t>(value));
            return std::string(buffer, result.ptr);
        }
        case 2:
            return formatChunkReal(std::get<float>(value));
        default:
            return std::string(text());
    }
}

// Compares case-sensitively and returns the first match. The pointer is into dict and is good only
// until the vector changes.
const DictValue* findDictValue(const std::vector<DictValue>& dict, std::string_view name) {
    for (const DictValue& entry : dict) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

const char* dictTypeName(const DictValue& value) {
    // Listed in the order of the variant's alternatives, since the index selects the name.
    static const char* const names[] = {"bool", "int", "real", "string", "unicode"};
    return names[value.value.index()];
}

std::u16string utf8ToUtf16Units(std::string_view utf8) {
    std::u16string units;
    units.reserve(utf8.size());
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            units.push_back(b);
            i += 1;
        } else if ((b & 0xE0) == 0xC0 && n - i >= 2) {
            const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
            // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            units.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (b1 & 0x3F)));
            i += 2;
        } else if ((b & 0xF0) == 0xE0 && n - i >= 3) {
            const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
            const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
            unsigned unit = ((b & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
            // A three-byte sequence can encode a surrogate value, which is no character by itself.
            if (unit >= 0xD800 && unit <= 0xDFFF) {
                unit = 0xFFFD;
            }
            units.push_back(static_cast<char16_t>(unit));
            i += 3;
        } else if ((b & 0xF8) == 0xF0) {
            // The whole four-byte sequence (or what is left of it) is one replacement.
            units.push_back(0xFFFD);
            // This may step past n when the sequence is cut short; the loop condition then ends
            // the scan.
            i += 4;
        } else {
            // Reached by a stray continuation byte or a two- or three-byte sequence cut off by the
            // end. Only one byte is consumed, so decoding resumes at the next.
            units.push_back(0xFFFD);
            i += 1;
        }
    }
    return units;
}

std::string utf16UnitsToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (char16_t u : units) {
        unsigned unit = u;
        // A surrogate pair therefore becomes two replacement characters, not one.
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD;
        }
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

namespace chunk_bytes {

void putU16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void putU32(std::string& out, uint32_t value) {
    char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                     static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
    out.append(bytes, 4);
}

void putI32(std::string& out, int32_t value) {
    putU32(out, static_cast<uint32_t>(value));
}

void putF32(std::string& out, float value) {
    uint32_t bits;
    static_assert(sizeof bits == sizeof value);
    // Copies the bit pattern without converting the number, so readReal gets back the identical
    // float.
    std::memcpy(&bits, &value, sizeof bits);
    putU32(out, bits);
}

uint32_t getU32(std::string_view bytes, std::size_t at) {
    // Testing at first keeps the subtraction from wrapping.
    if (at > bytes.size() || bytes.size() - at < 4) {
        throw std::out_of_range("u32 beyond the bytes");
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    // Each byte is widened to unsigned before shifting, as a byte of 0x80 or more shifted by 24
    // would not fit an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace chunk_bytes

}  // namespace qor_editor
