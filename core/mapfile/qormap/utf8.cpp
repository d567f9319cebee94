/*
 * Checks, decodes and encodes UTF-8 one sequence at a time, with no state kept between calls. The
 * validator refuses a text at its first bad byte or sequence, while the decoder replaces bad parts
 * and goes on. The stepping reader does no checking of its own, so a text has to pass the
 * validator before it is stepped through.
 */
#include "core/mapfile/qormap/utf8.h"

#include <cstdint>

namespace qor_map {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Plain char may be signed, and 0xE2 would then compare as negative and pass for ASCII in the
// tests on the lead byte.
std::uint8_t byteAt(std::string_view text, std::size_t i) {
    return static_cast<std::uint8_t>(text[i]);
}

}  // namespace

bool isValidUtf8WithoutZero(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const std::uint8_t lead = byteAt(text, i);
        if (lead == 0) {
            return false;
        }
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        // The lowest value that needs this sequence length; anything below it is an overlong form.
        char32_t smallest = 0;
        char32_t value = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            smallest = 0x80;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            smallest = 0x800;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            smallest = 0x10000;
            value = lead & 0x07;
        } else {
            return false;
        }
        // i < n holds here, so the subtraction cannot wrap, and the loop below stays inside the
        // text.
        if (length > n - i) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const std::uint8_t next = byteAt(text, i + k);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // E2 82 AC gives 0x02, then 0x82, then 0x20AC.
            value = (value << 6) | (next & 0x3F);
        }
        // C0 80 decodes to 0, below 0x80, so a zero hidden in two bytes fails as well. ED A0 80
        // gives the surrogate 0xD800.
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    // A code point uses up at least one byte, so the output never outgrows this.
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const std::uint8_t lead = byteAt(text, i);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t following = 0;
        // Bounds for the first continuation byte only. Narrowing them by lead byte rules out
        // overlong forms (E0, F0), surrogates (ED) and values above 0x10FFFF (F4) before the value
        // is complete.
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
        char32_t value = 0;
        // C0 and C1 could only start overlong forms, so they fall to the last branch with stray
        // continuation bytes and F5 to FF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            following = 2;
            value = lead & 0x0F;
            if (lead == 0xE0) {
                low = 0xA0;
            } else if (lead == 0xED) {
                high = 0x9F;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3;
            value = lead & 0x07;
            if (lead == 0xF0) {
                low = 0x90;
            } else if (lead == 0xF4) {
                high = 0x8F;
            }
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Only the lead and the valid continuation bytes before a bad one are
        // replaced: the bad byte starts the next sequence.
        std::size_t j = i + 1;
        bool whole = true;
        for (std::size_t k = 0; k < following; ++k) {
            if (j >= n) {
                whole = false;
                break;
            }
            const std::uint8_t next = byteAt(text, j);
            const std::uint8_t lo = k == 0 ? low : 0x80;
            const std::uint8_t hi = k == 0 ? high : 0xBF;
            if (next < lo || next > hi) {
                whole = false;
                break;
            }
            value = (value << 6) | (next & 0x3F);
            ++j;
        }
        out.push_back(whole ? value : kReplacement);
        // E2 82 41 gives one U+FFFD and then 'A'. j is at least i + 1, so the loop always moves
        // on.
        i = j;
    }
    return out;
}

void appendUtf8CodePoint(std::string& out, char32_t codePoint) {
    const auto c = static_cast<std::uint32_t>(codePoint);
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // 0x20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

char32_t nextUtf8CodePoint(std::string_view text, std::size_t& position) {
    // Validated text holds no zero, so a returned 0 can only mean the end.
    if (position >= text.size()) {
        ++position;
        return 0;
    }
    const std::uint8_t lead = byteAt(text, position);
    std::size_t length = 1;
    char32_t value = lead;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    }
    // The size test keeps reads inside a cut-off text, though position still moves by the full
    // length.
    for (std::size_t k = 1; k < length && position + k < text.size(); ++k) {
        value = (value << 6) | (byteAt(text, position + k) & 0x3F);
    }
    position += length;
    return value;
}

}  // namespace qor_map
