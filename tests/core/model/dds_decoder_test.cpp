/*
 * Runs decodeDds over DDS bytes built in memory and compares exact pixel values. sampleExact draws
 * pictures that the block formats hold without loss, ddsFile encodes them, and decodeOk decodes
 * them and checks the buffer size. Other tests put ddsHeader in front of hand-made alpha and
 * colour blocks to pin down one mode, table or packing rule. The last two cover the error
 * contract: a refusal gives an exact message and leaves the image as it was, while a success
 * leaves the error text alone.
 */
#include "core/model/dds_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fixtures/texture_builder.h"

namespace {

using qor_model::Image;
using qor_test::DdsFormat;

constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kBlue = 0x0000FFFF;
constexpr uint32_t kClear = 0x00000000;

// Sixteen indices of one block, pixel k in bits 2k and 2k + 1.
uint32_t colourIndices(const std::array<uint8_t, 16>& index) {
    uint32_t v = 0;
    for (int k = 0; k < 16; ++k) {
        // For kEachIndexPerRow a row packs to binary 11 10 01 00, or 0xE4, so the block is
        // 0xE4E4E4E4. An index above 3 would spill into the next pixel's bits.
        v |= uint32_t{index[k]} << (2 * k);
    }
    return v;
}

// Indices 0, 1, 2, 3 across each row of the block.
const std::array<uint8_t, 16> kEachIndexPerRow = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};

Image decodeOk(const std::string& file) {
    Image image;
    std::string error;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do not
    // fit a function that returns an Image. After a failure the caller goes on with whatever the
    // image holds.
    EXPECT_TRUE(qor_model::decodeDds(file, image, error)) << error;
    EXPECT_EQ(image.pixels.size(), size_t{image.width} * image.height * 4);
    return image;
}

// The four colours of the first row of a 4x4 image.
std::array<uint32_t, 4> firstRow(const Image& image) {
    return {qor_test::pixelAt(image, 0, 0), qor_test::pixelAt(image, 1, 0), qor_test::pixelAt(image, 2, 0),
            qor_test::pixelAt(image, 3, 0)};
}

// What each format can carry exactly: DXT1 opaque or fully transparent
// pixels, DXT3 sixteen alpha levels, DXT5 two alphas per block.
enum class Alpha { Opaque, Punch, Nibble, TwoLevel };

// Builds a picture that survives encoding unchanged, so the tests can compare with ==. The alpha
// mode keeps the alpha values to those the matching format can store.
Image sampleExact(uint32_t width, uint32_t height, Alpha alphaMode) {
    // Two exact 5:6:5 colours per block, alternating by a pattern that
    // differs between blocks.
    const uint32_t palette[] = {qor_test::widen565(qor_test::rgb565(255, 0, 0)),
                                qor_test::widen565(qor_test::rgb565(0, 255, 0)),
                                qor_test::widen565(qor_test::rgb565(0x84, 0x41, 0xC6)),
                                qor_test::widen565(qor_test::rgb565(0x10, 0xF0, 0x38))};
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t block = (x / 4) + (y / 4);
            // Within a block the choice depends on the row: in block 0, rows 0 and 3 take the
            // second colour, rows 1 and 2 the first.
            bool second = ((x * 3 + y * 5 + block) % 3) == 0;
            uint32_t c = palette[(block + (second ? 1 : 0)) % 4];
            uint32_t alpha = 255;
            if (alphaMode == Alpha::Punch && (x + y) % 5 == 0) {
                // The colour is cleared along with the alpha, since the transparent entry of DXT1
                // decodes to all zeros and the comparison covers colour too.
                c = kClear;
                alpha = 0;
            } else if (alphaMode == Alpha::Nibble) {
                // A four-bit alpha n widens to n * 17, so 1 gives 17 and 15 gives 255; values in
                // between would not come back the same.
                alpha = 17 * ((x + 2 * y) % 16);
            } else if (alphaMode == Alpha::TwoLevel && second) {
                alpha = 40 + block;  // at most two alphas per block for DXT5
            }
            c = (c & 0xFFFFFF00) | alpha;
            for (int ch = 0; ch < 4; ++ch) {
                image.pixels[(size_t{y} * width + x) * 4 + ch] = static_cast<uint8_t>(c >> (24 - 8 * ch));
            }
        }
    }
    return image;
}

TEST(DdsDecoder, DecodesExactPicturesOfEveryFormatAndSize) {
    struct Row {
        const char* name;
        DdsFormat format;
        uint32_t width;
        uint32_t height;
        Alpha alpha;
        uint32_t mipLevels;
    };
    // Sizes that are not multiples of 4 leave part of the edge blocks outside the picture. With
    // mipmaps, such as 16x8, 8x4, 4x2, 2x1 and 1x1 for five levels, the decoder must return the
    // first level alone.
    const Row rows[] = {
        {"dxt1 8x8 opaque", DdsFormat::Dxt1, 8, 8, Alpha::Opaque, 1},
        {"dxt1 8x8 transparent pixels", DdsFormat::Dxt1, 8, 8, Alpha::Punch, 1},
        {"dxt1 5x3 partial block", DdsFormat::Dxt1, 5, 3, Alpha::Punch, 1},
        {"dxt1 1x1", DdsFormat::Dxt1, 1, 1, Alpha::Opaque, 1},
        {"dxt1 with mipmaps", DdsFormat::Dxt1, 16, 8, Alpha::Punch, 5},
        {"dxt3 8x8", DdsFormat::Dxt3, 8, 8, Alpha::Nibble, 1},
        {"dxt3 6x7", DdsFormat::Dxt3, 6, 7, Alpha::Nibble, 1},
        {"dxt3 with mipmaps", DdsFormat::Dxt3, 12, 12, Alpha::Nibble, 4},
        {"dxt5 8x8", DdsFormat::Dxt5, 8, 8, Alpha::TwoLevel, 1},
        {"dxt5 7x9", DdsFormat::Dxt5, 7, 9, Alpha::TwoLevel, 1},
        {"dxt5 opaque", DdsFormat::Dxt5, 4, 4, Alpha::Opaque, 1},
        {"dxt5 with mipmaps", DdsFormat::Dxt5, 8, 16, Alpha::TwoLevel, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Image picture = sampleExact(row.width, row.height, row.alpha);
        Image decoded = decodeOk(qor_test::ddsFile(picture, row.format, row.mipLevels));
        EXPECT_EQ(decoded.width, row.width);
        EXPECT_EQ(decoded.height, row.height);
        EXPECT_TRUE(decoded == picture);
    }
}

// In DXT1 the order of the two stored colours selects the mode: c0 > c1 gives two blends in
// thirds, otherwise index 2 is the mean and index 3 is transparent. DXT3 and DXT5 use thirds
// whatever the order.
TEST(DdsDecoder, ColourBlockModes) {
    const uint16_t red = qor_test::rgb565(255, 0, 0);
    const uint16_t blue = qor_test::rgb565(0, 0, 255);
    const uint16_t grey = qor_test::rgb565(0x84, 0x82, 0x84);
    struct Row {
        const char* name;
        const char* code;
        uint16_t c0;
        uint16_t c1;
        std::array<uint32_t, 4> colours;  // what indices 0 to 3 decode to
    };
    // Index 2 in thirds is (2 * c0 + c1) / 3 per channel: for red over blue, 510 / 3 = 170 = 0xAA
    // and 255 / 3 = 85 = 0x55. The mean 255 / 2 is cut to 127 = 0x7F.
    const Row rows[] = {
        {"dxt1 c0 > c1 four colours", "DXT1", red, blue, {kRed, kBlue, 0xAA0055FF, 0x5500AAFF}},
        {"dxt1 c0 < c1 mean and transparent", "DXT1", blue, red, {kBlue, kRed, 0x7F007FFF, kClear}},
        {"dxt1 equal colours three-colour mode",
         "DXT1",
         grey,
         grey,
         {0x848284FF, 0x848284FF, 0x848284FF, kClear}},
        {"dxt3 c0 < c1 still four colours", "DXT3", blue, red, {kBlue, kRed, 0x5500AAFF, 0xAA0055FF}},
        {"dxt5 equal colours still four colours",
         "DXT5",
         grey,
         grey,
         {0x848284FF, 0x848284FF, 0x848284FF, 0x848284FF}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string file = qor_test::ddsHeader(4, 4, row.code);
        std::string code = row.code;
        // DXT3 and DXT5 blocks have their alpha half first, so it must be appended before the
        // colour half. Both halves used here decode to 255, matching the FF that ends the expected
        // colours.
        if (code == "DXT3") {
            file +=
                qor_test::dxt3AlphaBlock({15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15});
        } else if (code == "DXT5") {
            file += qor_test::dxt5AlphaBlock(255, 255, {});
        }
        file += qor_test::dxtColourBlock(row.c0, row.c1, colourIndices(kEachIndexPerRow));
        Image image = decodeOk(file);
        EXPECT_EQ(firstRow(image), row.colours);
        for (uint32_t y = 1; y < 4; ++y) {
            for (uint32_t x = 0; x < 4; ++x) {
                EXPECT_EQ(qor_test::pixelAt(image, x, y), row.colours[x]) << x << "," << y;
            }
        }
    }
}

TEST(DdsDecoder, Dxt3AlphaNibblesLowFirst) {
    std::array<uint8_t, 16> nibbles{};
    for (int k = 0; k < 16; ++k) {
        nibbles[k] = static_cast<uint8_t>(15 - k);
    }
    std::string file = qor_test::ddsHeader(4, 4, "DXT3");
    file += qor_test::dxt3AlphaBlock(nibbles);
    // A hand check of the packing: pixel 0 in the low nibble of byte 0.
    ASSERT_EQ(static_cast<uint8_t>(file[128]), 0xEF);
    file += qor_test::dxtColourBlock(qor_test::rgb565(255, 0, 0), 0, 0);
    Image image = decodeOk(file);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(image.pixels[k * 4 + 3], (15 - k) * 17) << "pixel " << k;
        EXPECT_EQ(image.pixels[k * 4 + 0], 255) << "pixel " << k;
    }
}

TEST(DdsDecoder, Dxt5AlphaTables) {
    struct Row {
        const char* name;
        uint8_t a0;
        uint8_t a1;
        std::array<uint8_t, 8> table;
    };
    // With a0 > a1, entries 2 to 7 step in sevenths: (6 * 200 + 10) / 7 = 172 after truncation.
    // Otherwise entries 2 to 5 step in fifths, (4 * 10 + 200) / 5 = 48, and entries 6 and 7 are 0
    // and 255. Equal ends fall in the second case.
    const Row rows[] = {
        {"eight steps", 200, 10, {200, 10, 172, 145, 118, 91, 64, 37}},
        {"six steps", 10, 200, {10, 200, 48, 86, 124, 162, 0, 255}},
        {"equal ends six steps", 90, 90, {90, 90, 90, 90, 90, 90, 0, 255}},
        {"full range eight steps", 255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
    };
    std::array<uint8_t, 16> indices{};
    for (int k = 0; k < 16; ++k) {
        indices[k] = static_cast<uint8_t>((k * 5) % 8);  // every index, scattered over the 48 bits
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string file = qor_test::ddsHeader(4, 4, "DXT5");
        file += qor_test::dxt5AlphaBlock(row.a0, row.a1, indices);
        // The first four pixels take index 1, blue; the twelve not listed are zero, which picks
        // black.
        file += qor_test::dxtColourBlock(0, qor_test::rgb565(0, 0, 255), colourIndices({1, 1, 1, 1}));
        Image image = decodeOk(file);
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(image.pixels[k * 4 + 3], row.table[indices[k]]) << "pixel " << k;
        }
        // The alpha block replaces the alpha only: colours still come from the colour block.
        EXPECT_EQ(image.pixels[4 * 4 + 0], 0);
        EXPECT_EQ(image.pixels[0 * 4 + 2], 255);
    }
}

TEST(DdsDecoder, PartialBlocksWriteOnlyInsidePixels) {
    // 5 x 3 DXT1 is two blocks side by side: exactly 16 bytes after the header.
    std::string file = qor_test::ddsHeader(5, 3, "DXT1");
    file += qor_test::dxtColourBlock(qor_test::rgb565(255, 0, 0), 0, 0);  // all red
    // With c0 < c1, index 1 is blue and index 3 transparent. Index 3 marks the pixels outside the
    // picture, so a decoder that wrote them, for instance x = 5 running on into the next row,
    // would leave a clear pixel where red is expected.
    file += qor_test::dxtColourBlock(0, qor_test::rgb565(0, 0, 255),
                                     colourIndices({1, 3, 3, 3, 1, 3, 3, 3, 1, 3, 3, 3, 3, 3, 3, 3}));
    ASSERT_EQ(file.size(), 128u + 16u);
    Image image = decodeOk(file);
    ASSERT_EQ(image.width, 5u);
    ASSERT_EQ(image.height, 3u);
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(qor_test::pixelAt(image, x, y), x < 4 ? kRed : kBlue) << x << "," << y;
        }
    }
}

TEST(DdsDecoder, RefusesBadFilesAndLeavesTheImage) {
    const std::string good = qor_test::ddsFile(sampleExact(8, 4, Alpha::TwoLevel), DdsFormat::Dxt5);
    // Patches a little-endian 32-bit field in a copy, so the shared good file stays intact. A DDS
    // file has its height at byte 12, its width at 16 and the pixel format flags at 80.
    auto withU32 = [](std::string file, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
        return file;
    };
    auto dxt1Blocks = [](uint32_t w, uint32_t h) {
        return std::string(size_t{(w + 3) / 4} * ((h + 3) / 4) * 8, '\0');
    };
    struct Row {
        const char* name;
        std::string data;
        std::string message;
    };
    // 8193 is the first size past the limit. Width 4294967295 must be refused before rounding up
    // to blocks, because adding 3 in 32 bits wraps it to 2. The zero-code row builds its text by
    // count, as a plain literal would end at the first zero.
    const Row rows[] = {
        {"empty", "", "not a DDS file"},
        {"127 bytes with the mark", good.substr(0, 127), "not a DDS file"},
        {"wrong mark", "DDS_" + good.substr(4), "not a DDS file"},
        {"png file", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\0'), "not a DDS file"},
        {"width 0", withU32(good, 16, 0), "bad DDS size"},
        {"height 0", withU32(good, 12, 0), "bad DDS size"},
        {"width 8193", withU32(good, 16, 8193), "bad DDS size"},
        {"height 8193", withU32(good, 12, 8193), "bad DDS size"},
        {"width 4294967295", withU32(good, 16, 0xFFFFFFFF), "bad DDS size"},
        {"uncompressed", qor_test::ddsFile(sampleExact(4, 4, Alpha::Opaque), DdsFormat::Uncompressed),
         "uncompressed DDS is not supported"},
        {"four-cc flag cleared", withU32(good, 80, 0x40), "uncompressed DDS is not supported"},
        {"dx10", qor_test::ddsHeader(4, 4, "DX10") + std::string(200, '\0'),
         "DDS format DX10 is not supported"},
        {"lower case code", qor_test::ddsHeader(4, 4, "dxt1") + std::string(8, '\0'),
         "DDS format dxt1 is not supported"},
        {"zero code", qor_test::ddsHeader(4, 4, std::string(4, '\0')) + std::string(8, '\0'),
         "DDS format " + std::string(4, '\0') + " is not supported"},
        {"dxt2", qor_test::ddsHeader(4, 4, "DXT2") + std::string(16, '\0'),
         "DDS format DXT2 is not supported"},
        {"one byte short", good.substr(0, good.size() - 1), "DDS data is short"},
        {"header only", good.substr(0, 128), "DDS data is short"},
        {"5x3 dxt1 one block", qor_test::ddsHeader(5, 3, "DXT1") + std::string(15, '\0'),
         "DDS data is short"},
        {"8192 square claims with no blocks", qor_test::ddsHeader(8192, 8192, "DXT5") + std::string(64, '\0'),
         "DDS data is short"},
        {"8192 square dxt1 short of the last block",
         qor_test::ddsHeader(8192, 8192, "DXT1") + dxt1Blocks(8192, 8192).substr(1), "DDS data is short"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The one-pixel image and the preset error text are markers: the text has to be replaced
        // by the exact message, and the image must still equal its copy.
        Image image = qor_test::makeImage(1, 1, {0x01020304});
        const Image before = image;
        std::string error = "untouched";
        EXPECT_FALSE(qor_model::decodeDds(row.data, image, error));
        EXPECT_EQ(error, row.message);
        EXPECT_TRUE(image == before);
    }
}

TEST(DdsDecoder, ExactLengthDecodesAndSuccessLeavesErrorAlone) {
    // 8192 / 4 = 2048 blocks of 8 bytes are exactly what the largest accepted width needs at this
    // height. Callers have to go by the return value, since success does not clear the error text.
    std::string file = qor_test::ddsHeader(8192, 4, "DXT1") + std::string(2048 * 8, '\0');
    Image image;
    std::string error = "kept";
    ASSERT_TRUE(qor_model::decodeDds(file, image, error));
    EXPECT_EQ(error, "kept");
    EXPECT_EQ(image.width, 8192u);
    EXPECT_EQ(image.height, 4u);
    // Zero colours with c0 == c1 and index 0: opaque black everywhere.
    EXPECT_EQ(qor_test::pixelAt(image, 8191, 3), 0x000000FFu);
}

}  // namespace
