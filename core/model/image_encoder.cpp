/*
 * Builds PNG and TGA files in memory from an image's RGBA bytes. For PNG, filteredImage lays out
 * the rows, storedZlib wraps them without compressing, and appendChunk frames each part with its
 * length and checksum. TGA needs none of this: a fixed header is followed by the pixels in another
 * channel order.
 */
#include "core/model/image_encoder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace qor_model {

namespace {

constexpr size_t kMaxStoredBlock = 65535;

class Crc32 {
public:
    Crc32() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            }
            table_[n] = c;
        }
    }

    // Takes and returns the raw running value, so one checksum can span several pieces. The caller
    // starts with all bits set and inverts the end result, as appendChunk does.
    uint32_t update(uint32_t value, std::string_view bytes) const {
        for (unsigned char b : bytes) {
            value = table_[(value ^ b) & 0xFF] ^ (value >> 8);
        }
        return value;
    }

private:
    std::array<uint32_t, 256> table_{};
};

void appendU32BigEndian(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void appendU16LittleEndian(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// The length counts the data alone, while the checksum covers the type and the data.
void appendChunk(std::string& out, std::string_view type, std::string_view data, const Crc32& crc) {
    appendU32BigEndian(out, static_cast<uint32_t>(data.size()));
    out.append(type);
    out.append(data);
    uint32_t value = crc.update(0xFFFFFFFFu, type);
    value = crc.update(value, data);
    appendU32BigEndian(out, value ^ 0xFFFFFFFFu);
}

std::string filteredImage(const Image& image) {
    size_t rowBytes = static_cast<size_t>(image.width) * 4;
    std::string out;
    out.reserve(static_cast<size_t>(image.height) * (1 + rowBytes));
    const char* pixels = reinterpret_cast<const char*>(image.pixels.data());
    for (uint32_t y = 0; y < image.height; ++y) {
        // Each PNG row starts with a filter type; 0 means the bytes are stored as they are.
        out.push_back('\0');
        out.append(pixels + y * rowBytes, rowBytes);
    }
    return out;
}

std::string storedZlib(std::string_view raw) {
    std::string out;
    out.reserve(raw.size() + 6 + 5 * (raw.size() / kMaxStoredBlock + 1));
    out.push_back(static_cast<char>(0x78));
    out.push_back(static_cast<char>(0x01));
    size_t pos = 0;
    // Runs at least once, so empty input still gets the final block that a deflate stream must
    // have. 70000 bytes give a block of 65535 and a last one of 4465.
    do {
        size_t length = raw.size() - pos < kMaxStoredBlock ? raw.size() - pos : kMaxStoredBlock;
        bool last = pos + length == raw.size();
        out.push_back(last ? '\1' : '\0');
        appendU16LittleEndian(out, static_cast<uint32_t>(length));
        // A stored block repeats its length with all bits flipped, which lets a reader check it.
        appendU16LittleEndian(out, static_cast<uint32_t>(~length & 0xFFFF));
        out.append(raw.substr(pos, length));
        pos += length;
    } while (pos < raw.size());

    uint32_t a = 1;
    uint32_t b = 0;
    for (unsigned char byte : raw) {
        // Adler-32 of the raw bytes, not of the blocks. Reducing at each step keeps both sums
        // below 65521, so they fit in 16 bits each.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    appendU32BigEndian(out, (b << 16) | a);
    return out;
}

}  // namespace

std::string ImageEncoder::png(const Image& image) const {
    // Divides rather than multiplies, so no side can overflow the check.
    size_t wholePixels = image.pixels.size() / 4;
    // Spare pixel bytes pass, missing ones do not: 10 pixels at width 4 make 2 whole rows, too few
    // for height 3. The test for zero width guards the division.
    if (image.width != 0 && wholePixels / image.width < image.height) {
        throw std::runtime_error("image pixels do not match its size");
    }
    Crc32 crc;
    std::string out("\x89PNG\r\n\x1a\n", 8);

    std::string header;
    appendU32BigEndian(header, image.width);
    appendU32BigEndian(header, image.height);
    // 8 bits per channel, colour type 6 (RGBA), then default compression and filtering and no
    // interlacing.
    header.append({'\x08', '\x06', '\0', '\0', '\0'});
    appendChunk(out, "IHDR", header, crc);
    appendChunk(out, "IDAT", storedZlib(filteredImage(image)), crc);
    appendChunk(out, "IEND", {}, crc);
    return out;
}

std::string ImageEncoder::tga(const Image& image) const {
    size_t groups = image.pixels.size() / 4;
    std::string out;
    out.reserve(18 + groups * 4);
    out.append({'\0', '\0', '\2'});
    out.append(9, '\0');
    appendU16LittleEndian(out, image.width & 0xFFFF);
    appendU16LittleEndian(out, image.height & 0xFFFF);
    out.push_back(static_cast<char>(32));
    // 8 alpha bits plus the flag for top row first, which matches the row order of Image.
    out.push_back(static_cast<char>(0x28));
    const uint8_t* p = image.pixels.data();
    for (size_t i = 0; i < groups; ++i, p += 4) {
        // TGA stores blue first, so red and blue change places.
        out.push_back(static_cast<char>(p[2]));
        out.push_back(static_cast<char>(p[1]));
        out.push_back(static_cast<char>(p[0]));
        out.push_back(static_cast<char>(p[3]));
    }
    return out;
}

}  // namespace qor_model
