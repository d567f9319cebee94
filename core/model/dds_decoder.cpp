/*
 * Turns a block-compressed DDS picture held in memory into rows of RGBA bytes. decodeDds checks
 * the header, the format code and the data length first, then walks the 4 x 4 blocks left to right
 * and top to bottom, and decodeBlock writes each one straight into the image. Every check ends
 * before the image is resized, so a refused file leaves the caller's picture as it was.
 */
#include "core/model/dds_decoder.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qor_model {

namespace {

constexpr size_t kHeaderSize = 128;
constexpr uint32_t kMaxSide = 8192;
constexpr uint32_t kFourCcFlag = 4;

// Builds the value byte by byte, so the result depends on neither the alignment of p nor the byte
// order of the machine.
uint32_t readU32(const unsigned char* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint16_t readU16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

enum class Dxt { One, Three, Five };

using Palette = std::array<std::array<uint8_t, 4>, 4>;

// Copies the top bits of each channel into the low bits freed by the shift, so the full range is
// reached: 31 gives 248 | 7 = 255, 16 gives 128 | 4 = 132 and 0 stays 0.
std::array<uint8_t, 4> widen565(uint16_t c) {
    uint32_t r = (c >> 11) & 31;
    uint32_t g = (c >> 5) & 63;
    uint32_t b = c & 31;
    return {static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
            static_cast<uint8_t>((b << 3) | (b >> 2)), 255};
}

// DXT1 switches to three colours plus transparent black when c0 <= c1; the
// colour block of DXT3 and DXT5 always has four colours.
Palette colourPalette(const unsigned char* block, bool dxt1) {
    uint16_t c0 = readU16(block);
    uint16_t c1 = readU16(block + 2);
    Palette p{};
    p[0] = widen565(c0);
    p[1] = widen565(c1);
    if (dxt1 && c0 <= c1) {
        for (int ch = 0; ch < 3; ++ch) {
            p[2][ch] = static_cast<uint8_t>((p[0][ch] + p[1][ch]) / 2);
        }
        p[2][3] = 255;
        p[3] = {0, 0, 0, 0};
    } else {
        for (int ch = 0; ch < 3; ++ch) {
            p[2][ch] = static_cast<uint8_t>((2 * p[0][ch] + p[1][ch]) / 3);
            p[3][ch] = static_cast<uint8_t>((p[0][ch] + 2 * p[1][ch]) / 3);
        }
        p[2][3] = 255;
        p[3][3] = 255;
    }
    return p;
}

// The order of the two end values picks the mode. With 200 and 60 the six steps between run from
// (6 * 200 + 60) / 7 = 180 down to 80; with 50 and 100 there are four steps, 60 to 90, and the
// last two entries are fixed at 0 and 255.
std::array<uint8_t, 8> dxt5AlphaTable(uint8_t a0, uint8_t a1) {
    std::array<uint8_t, 8> t{};
    t[0] = a0;
    t[1] = a1;
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i) {
            t[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1) / 7);
        }
    } else {
        for (int i = 1; i <= 4; ++i) {
            t[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1) / 5);
        }
        t[6] = 0;
        t[7] = 255;
    }
    return t;
}

// Writes one block's 16 pixels, leaving out those past the right or bottom
// edge of the image.
void decodeBlock(const unsigned char* block, Dxt kind, uint8_t* pixels, uint32_t width, uint32_t height,
                 uint32_t x0, uint32_t y0) {
    // DXT3 and DXT5 put 8 bytes of alpha before the colour block; DXT1 has the colour block alone.
    const unsigned char* colour = kind == Dxt::One ? block : block + 8;
    Palette palette = colourPalette(colour, kind == Dxt::One);
    uint32_t indices = readU32(colour + 4);

    std::array<uint8_t, 16> alpha{};
    bool ownAlpha = kind != Dxt::One;
    if (kind == Dxt::Three) {
        for (int k = 0; k < 16; ++k) {
            uint8_t nibble = (k % 2 == 0) ? (block[k / 2] & 0x0F) : (block[k / 2] >> 4);
            // Spreads 4 bits over the whole byte range: 15 * 17 = 255, 8 * 17 = 136.
            alpha[k] = static_cast<uint8_t>(nibble * 17);
        }
    } else if (kind == Dxt::Five) {
        std::array<uint8_t, 8> table = dxt5AlphaTable(block[0], block[1]);
        // The 16 three-bit indices cross byte borders, so the six bytes are joined before they are
        // cut up: pixel 2 uses bits 6 to 8.
        uint64_t bits = 0;
        for (int i = 0; i < 6; ++i) {
            bits |= uint64_t{block[2 + i]} << (8 * i);
        }
        for (int k = 0; k < 16; ++k) {
            alpha[k] = table[(bits >> (3 * k)) & 7];
        }
    }

    for (int k = 0; k < 16; ++k) {
        uint32_t x = x0 + static_cast<uint32_t>(k % 4);
        uint32_t y = y0 + static_cast<uint32_t>(k / 4);
        if (x >= width || y >= height) {
            continue;
        }
        const std::array<uint8_t, 4>& c = palette[(indices >> (2 * k)) & 3];
        uint8_t* out = pixels + (static_cast<size_t>(y) * width + x) * 4;
        out[0] = c[0];
        out[1] = c[1];
        out[2] = c[2];
        out[3] = ownAlpha ? alpha[k] : c[3];
    }
}

}  // namespace

bool decodeDds(std::string_view data, Image& image, std::string& error) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (data.size() < kHeaderSize || data.substr(0, 4) != std::string_view("DDS ", 4)) {
        error = "not a DDS file";
        return false;
    }
    uint32_t height = readU32(bytes + 12);
    uint32_t width = readU32(bytes + 16);
    if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) {
        error = "bad DDS size";
        return false;
    }
    if ((readU32(bytes + 80) & kFourCcFlag) == 0) {
        error = "uncompressed DDS is not supported";
        return false;
    }
    std::string_view code = data.substr(84, 4);
    Dxt kind;
    if (code == "DXT1") {
        kind = Dxt::One;
    } else if (code == "DXT3") {
        kind = Dxt::Three;
    } else if (code == "DXT5") {
        kind = Dxt::Five;
    } else {
        error = "DDS format ";
        error.append(code);
        error += " is not supported";
        return false;
    }

    // Sides are capped at 8192, so these stay far below 64-bit limits; the
    // length check comes before the image is touched.
    uint64_t columns = (uint64_t{width} + 3) / 4;
    // A partial block at an edge is stored whole, so a 5 x 5 picture has 2 x 2 blocks, 32 bytes as
    // DXT1.
    uint64_t rows = (uint64_t{height} + 3) / 4;
    uint64_t blockSize = kind == Dxt::One ? 8 : 16;
    // The subtraction cannot wrap, because data shorter than the header was refused above. Bytes
    // past the first level are accepted and left unread.
    if (data.size() - kHeaderSize < columns * rows * blockSize) {
        error = "DDS data is short";
        return false;
    }

    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    const unsigned char* block = bytes + kHeaderSize;
    for (uint64_t by = 0; by < rows; ++by) {
        for (uint64_t bx = 0; bx < columns; ++bx) {
            decodeBlock(block, kind, image.pixels.data(), width, height, static_cast<uint32_t>(bx * 4),
                        static_cast<uint32_t>(by * 4));
            block += blockSize;
        }
    }
    return true;
}

}  // namespace qor_model
