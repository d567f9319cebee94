/*
 * Unpacks game data that may be stored plain, zlib-compressed or RefPack-compressed.
 * decompressGameData looks at the 8-byte wrapper, copies unwrapped input as it is, and otherwise
 * sends the rest to zlib or to decodeRefPack. Declared sizes are checked against a cap before
 * memory is set aside for them, and the result must match the declared size exactly. decodeRefPack
 * builds its output from literals taken from the input and from copies of bytes it has already
 * produced.
 */
#include "core/gamedata/compressed_data.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace qor_editor {

namespace {

// 256 MiB. It limits both the size in the wrapper and the one inside the RefPack stream.
constexpr uint32_t kSizeCap = 0x10000000;

// The most any one input byte can become: a 4-byte RefPack command copies up
// to 1,028 bytes, and deflate reaches at most 1,032 bytes per input byte.
constexpr uint64_t kRefPackMaxRatio = 257;
constexpr uint64_t kDeflateMaxRatio = 1032;

// The cast to unsigned char matters where char is signed: 0xFB would otherwise widen to 0xFFFFFFFB
// and spoil the comparisons and shifts.
uint32_t byteAt(std::string_view s, size_t i) {
    return static_cast<unsigned char>(s[i]);
}

std::string decimal(uint64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

bool isCompressedGameData(std::string_view bytes) {
    // The minimum of 8 bytes also lets decompressGameData read the size field and skip the header
    // without checking the length again.
    if (bytes.size() < 8 || bytes[3] != '\0') {
        return false;
    }
    if (bytes[0] == 'E' && bytes[1] == 'A' && bytes[2] == 'R') {
        return true;
    }
    return bytes[0] == 'Z' && bytes[1] == 'L' && bytes[2] >= '1' && bytes[2] <= '9';
}

bool decompressGameData(std::string_view bytes, std::string& out, std::string& error) {
    if (!isCompressedGameData(bytes)) {
        out.assign(bytes);
        return true;
    }
    const uint32_t size =
        byteAt(bytes, 4) | (byteAt(bytes, 5) << 8) | (byteAt(bytes, 6) << 16) | (byteAt(bytes, 7) << 24);
    if (size > kSizeCap) {
        error = "implausible uncompressed size";
        return false;
    }
    std::string_view stream = bytes.substr(8);
    if (bytes[0] == 'Z') {
        // A size no deflate stream of this length can reach fails as damaged
        // data anyway; refusing it first spares the allocation.
        if (size > kDeflateMaxRatio * (uint64_t{stream.size()} + 1)) {
            error = "zlib: damaged data";
            return false;
        }
        out.assign(size, '\0');
        // uncompress takes length as the room available and returns the bytes written. A valid
        // stream can produce fewer than declared and still give Z_OK, so both are tested.
        uLongf length = size;
        int result =
            ::uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                         reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size()));
        if (result != Z_OK || length != size) {
            error = "zlib: damaged data";
            return false;
        }
        return true;
    }
    if (!decodeRefPack(stream, out, error)) {
        return false;
    }
    // A RefPack stream carries its own size, which decodeRefPack has enforced; the wrapper's size
    // must agree with it.
    if (out.size() != size) {
        error = "RefPack: size does not match the header";
        return false;
    }
    return true;
}

bool decodeRefPack(std::string_view in, std::string& out, std::string& error) {
    if (in.size() < 2) {
        error = "RefPack: no header";
        return false;
    }
    const uint32_t flags = byteAt(in, 0);
    if (byteAt(in, 1) != 0xFB) {
        error = "RefPack: bad header";
        return false;
    }
    // Flag 0x80 widens the size fields from 3 to 4 bytes, and flag 0x01 puts another field,
    // skipped here, before the one that is read. Flags 0x81 give width 4 and pos 6.
    const size_t width = (flags & 0x80) ? 4 : 3;
    size_t pos = 2 + ((flags & 0x01) ? width : 0);
    if (in.size() < pos + width) {
        error = "RefPack: no size";
        return false;
    }
    uint64_t declared = 0;
    for (size_t i = 0; i < width; ++i) {
        // Big-endian, unlike the size in the wrapper.
        declared = (declared << 8) | byteAt(in, pos + i);
    }
    pos += width;
    if (declared > kSizeCap) {
        error = "RefPack: implausible size";
        return false;
    }
    const size_t total = static_cast<size_t>(declared);

    // The output grows only as it is produced; what is reserved up front is
    // bounded by what the remaining input could possibly expand to.
    out.clear();
    out.reserve(static_cast<size_t>(std::min<uint64_t>(declared, kRefPackMaxRatio * (in.size() - pos) + 3)));

    auto copyLiterals = [&](size_t count) {
        out.append(in.data() + pos, count);
        pos += count;
    };
    // distance counts back from the end of the output, so 1 means the last byte; distance 1 with
    // length 4 repeats that byte four times.
    auto copyBack = [&](size_t distance, size_t length) {
        size_t from = out.size() - distance;
        size_t to = out.size();
        out.resize(to + length);
        // Fetched after the resize, which may move the buffer.
        char* data = out.data();
        if (distance >= length) {
            std::memcpy(data + to, data + from, length);
        } else {
            // Overlap repeats the pattern, so this must go byte by byte.
            for (size_t i = 0; i < length; ++i) {
                data[to + i] = data[from + i];
            }
        }
    };

    while (pos < in.size()) {
        const uint32_t b0 = byteAt(in, pos);
        const size_t left = in.size() - pos;
        size_t literals = 0;
        size_t distance = 0;
        size_t length = 0;
        if (b0 <= 0xDF) {
            size_t commandLength = b0 < 0x80 ? 2 : (b0 < 0xC0 ? 3 : 4);
            if (left < commandLength) {
                error = "RefPack: stream ends early";
                return false;
            }
            const uint32_t b1 = byteAt(in, pos + 1);
            if (b0 < 0x80) {
                literals = b0 & 3;
                // Bytes 0x25 0x10 give 1 literal, distance 0x110 + 1 = 273 and length 1 + 3 = 4.
                // This form reaches back at most 1,024 bytes and copies 3 to 10.
                distance = (((b0 & 0x60) << 3) | b1) + 1;
                length = ((b0 >> 2) & 7) + 3;
            } else if (b0 < 0xC0) {
                const uint32_t b2 = byteAt(in, pos + 2);
                literals = b1 >> 6;
                // Reaches back up to 16,384 bytes and copies 4 to 67.
                distance = (((b1 & 0x3F) << 8) | b2) + 1;
                length = (b0 & 0x3F) + 4;
            } else {
                const uint32_t b2 = byteAt(in, pos + 2);
                const uint32_t b3 = byteAt(in, pos + 3);
                literals = b0 & 3;
                // Bit 0x10 of b0 becomes bit 16 of the distance, for a reach of 131,072 bytes.
                distance = (((b0 & 0x10) << 12) | (b1 << 8) | b2) + 1;
                length = ((((b0 >> 2) & 3) << 8) | b3) + 5;
            }
            pos += commandLength;
            const size_t produced = out.size();
            // The literals are written before the copy, so distance may reach into them. out never
            // grows past total, which keeps total - produced from wrapping.
            if (literals > in.size() - pos || distance > produced + literals ||
                literals + length > total - produced) {
                error = "RefPack: damaged stream";
                return false;
            }
            copyLiterals(literals);
            copyBack(distance, length);
        } else if (b0 <= 0xFB) {
            // Literals only, in steps of four: 0xE0 gives 4, 0xE2 gives 12 and 0xFB gives 112.
            literals = ((b0 & 0x1F) << 2) + 4;
            pos += 1;
            if (literals > in.size() - pos || literals > total - out.size()) {
                error = "RefPack: damaged stream";
                return false;
            }
            copyLiterals(literals);
        } else {
            // 0xFC to 0xFF end the stream with 0 to 3 last literals. This is the only way to
            // succeed; input after it is not looked at.
            literals = b0 & 3;
            pos += 1;
            if (literals > in.size() - pos || literals > total - out.size()) {
                error = "RefPack: stream ends early";
                return false;
            }
            copyLiterals(literals);
            if (out.size() == total) {
                return true;
            }
            error = "RefPack: " + decimal(out.size()) + " of " + decimal(total) + " bytes";
            return false;
        }
    }
    // Reached when input runs out without an end command, which fails even if all declared bytes
    // were produced.
    error = "RefPack: stream ends early";
    return false;
}

}  // namespace qor_editor
