/*
 * Decodes a binary string table held in memory into a map from lower-cased label to UTF-8 text.
 * The reader makes one forward pass over the labels and their strings and checks each length
 * against the data before using it. Lookups lower-case the wanted label with the same function
 * that made the keys, so the two must stay in step.
 */
#include "core/gamedata/string_table.h"

#include <algorithm>
#include <cstdint>

namespace qor_editor {

namespace {

constexpr size_t kFileHeader = 24;
constexpr size_t kLabelHeader = 12;  // tag, string count, name length

// Does no bounds check, so four bytes at pos must already be known to exist. The bytes are read as
// unsigned so that values from 0x80 up are not sign-extended.
uint32_t littleEndian32(std::string_view s, size_t pos) {
    auto b = reinterpret_cast<const unsigned char*>(s.data() + pos);
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

// Each unit on its own: the game's tables hold no paired surrogates worth
// joining, and a lone half must still come out as something.
void appendUnit(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // Three bytes cover the rest of the 16-bit range: 0x20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::string lowerLabel(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool StringTable::read(std::string_view data) {
    entries_.clear();
    if (data.size() < kFileHeader || data.substr(0, 4) != " FSC") {
        return false;
    }
    const uint32_t labelCount = littleEndian32(data, 8);
    const uint32_t skip = littleEndian32(data, 16);
    // Added in 64 bits, so a huge skip cannot wrap round to a small offset.
    const uint64_t first = uint64_t{kFileHeader} + skip;
    if (first > data.size()) {
        return false;
    }
    // Every label needs at least its header: the count from the file is never
    // trusted beyond what the bytes could hold.
    entries_.reserve(std::min<uint64_t>(labelCount, (data.size() - first) / kLabelHeader));
    if (labelCount == 0) {
        return true;
    }
    // Comparing with the room left avoids a sum that could overflow: at pos 90 of 100 bytes,
    // length 10 fits and 11 does not.
    auto fits = [&](uint64_t pos, uint64_t length) {
        return pos <= data.size() && length <= data.size() - pos;
    };

    uint64_t pos = first;
    for (uint32_t label = 0; label < labelCount; ++label) {
        if (!fits(pos, kLabelHeader) || data.substr(pos, 4) != " LBL") {
            return true;
        }
        const uint32_t stringCount = littleEndian32(data, pos + 4);
        const uint32_t nameLength = littleEndian32(data, pos + 8);
        pos += kLabelHeader;
        if (!fits(pos, nameLength)) {
            return true;
        }
        std::string_view name = data.substr(pos, nameLength);
        pos += nameLength;

        for (uint32_t s = 0; s < stringCount; ++s) {
            if (!fits(pos, 8)) {
                return !entries_.empty();
            }
            std::string_view tag = data.substr(pos, 4);
            const bool wide = tag == "WRTS";
            if (!wide && tag != " RTS") {
                return !entries_.empty();
            }
            const uint64_t units = littleEndian32(data, pos + 4);
            const uint64_t unitsAt = pos + 8;
            if (!fits(unitsAt, units * 2)) {
                return !entries_.empty();
            }
            uint64_t next = unitsAt + units * 2;
            // A "WRTS" string has a second part after its text, a 4-byte length and that many
            // bytes, which is stepped over.
            if (wide) {
                if (!fits(next, 4)) {
                    return !entries_.empty();
                }
                const uint64_t extra = littleEndian32(data, next);
                if (!fits(next + 4, extra)) {
                    return !entries_.empty();
                }
                next += 4 + extra;
            }
            // Only a label's first string is stored, and the first of two equal labels wins. Later
            // strings are still walked, because pos must reach the next label.
            if (s == 0) {
                std::string key = lowerLabel(name);
                if (entries_.find(key) == entries_.end()) {
                    std::string text;
                    text.reserve(units);
                    for (uint64_t u = 0; u < units; ++u) {
                        const size_t at = static_cast<size_t>(unitsAt + u * 2);
                        uint32_t stored = static_cast<unsigned char>(data[at]) |
                                          (uint32_t{static_cast<unsigned char>(data[at + 1])} << 8);
                        // The text is stored with its bits inverted: 0xFFBE gives 0x0041, "A". The
                        // mask drops the upper 16 bits that the inversion sets.
                        appendUnit(text, ~stored & 0xFFFF);
                    }
                    entries_.emplace(std::move(key), std::move(text));
                }
            }
            pos = next;
        }
    }
    return true;
}

// The pointer refers into the table and is good only until the next read, which clears the
// entries.
const std::string* StringTable::find(std::string_view label) const {
    auto it = entries_.find(lowerLabel(label));
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace qor_editor
