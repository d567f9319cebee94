/*
 * Checks the PNG and TGA bytes that ImageEncoder produces, both against literal bytes and by
 * reading them back. PNG output goes through pngChunks, which verifies the chunk layout and CRCs,
 * and then readPng, which unpacks the pixels with zlib, so the encoder is not judged by its own
 * code. TGA output goes back through decodeTga. The PNG data is expected in stored, uncompressed
 * deflate blocks, which makes file sizes predictable to the byte.
 */
#include "core/model/image_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/model/tga_decoder.h"
#include "fixtures/texture_builder.h"

namespace {

using qor_model::Image;
using qor_model::ImageEncoder;

// PNG stores its numbers high byte first. The casts keep a signed char such as 0xFA from spreading
// its sign over the upper bits.
uint32_t bigEndian32(const std::string& s, size_t at) {
    return (uint32_t{static_cast<uint8_t>(s[at])} << 24) | (uint32_t{static_cast<uint8_t>(s[at + 1])} << 16) |
           (uint32_t{static_cast<uint8_t>(s[at + 2])} << 8) | uint32_t{static_cast<uint8_t>(s[at + 3])};
}

struct Chunk {
    std::string type;
    std::string data;
};

// Splits a PNG into chunks, checking every CRC with zlib's own.
std::vector<Chunk> pngChunks(const std::string& png) {
    std::vector<Chunk> chunks;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    size_t pos = 8;
    // The length, type and CRC fields take 12 bytes, the size of a chunk without data. The check
    // inside the loop keeps a wrong length from sending the CRC past the end of the string.
    while (pos + 12 <= png.size()) {
        uint32_t length = bigEndian32(png, pos);
        if (pos + 12 + length > png.size()) {
            ADD_FAILURE() << "chunk overruns the file";
            break;
        }
        Chunk c{png.substr(pos + 4, 4), png.substr(pos + 8, length)};
        uLong crc = crc32(0L, Z_NULL, 0);
        // The CRC covers type and data but not the length field, so it starts at pos + 4 and runs
        // over length + 4 bytes.
        crc = crc32(crc, reinterpret_cast<const Bytef*>(png.data() + pos + 4), length + 4);
        EXPECT_EQ(bigEndian32(png, pos + 8 + length), static_cast<uint32_t>(crc)) << c.type;
        chunks.push_back(std::move(c));
        pos += 12 + length;
    }
    EXPECT_EQ(pos, png.size());
    return chunks;
}

// What a PNG reader recovers, through zlib's inflate rather than our writer's
// own idea of the stream.
Image readPng(const std::string& png) {
    std::vector<Chunk> chunks = pngChunks(png);
    Image image;
    if (chunks.size() != 3 || chunks[0].type != "IHDR" || chunks[1].type != "IDAT" ||
        chunks[2].type != "IEND") {
        ADD_FAILURE() << "unexpected chunk layout";
        return image;
    }
    const std::string& ihdr = chunks[0].data;
    EXPECT_EQ(ihdr.size(), 13u);
    image.width = bigEndian32(ihdr, 0);
    image.height = bigEndian32(ihdr, 4);
    // Bit depth 8 and colour type 6, which is RGBA, then zero for the compression, filter and
    // interlace methods.
    EXPECT_EQ(ihdr.substr(8), std::string("\x08\x06\0\0\0", 5));
    size_t rowBytes = size_t{image.width} * 4;
    // A row has one filter byte before its pixels. The spare byte at the end keeps the buffer
    // non-empty for an image of height 0.
    std::vector<uint8_t> raw(image.height * (1 + rowBytes) + 1);
    uLongf rawLength = raw.size();
    const std::string& idat = chunks[1].data;
    EXPECT_EQ(uncompress(raw.data(), &rawLength, reinterpret_cast<const Bytef*>(idat.data()), idat.size()),
              Z_OK);
    EXPECT_EQ(rawLength, image.height * (1 + rowBytes));
    for (uint32_t y = 0; y < image.height && (y + 1) * (1 + rowBytes) <= rawLength; ++y) {
        const uint8_t* row = raw.data() + y * (1 + rowBytes);
        EXPECT_EQ(row[0], 0) << "filter of row " << y;
        image.pixels.insert(image.pixels.end(), row + 1, row + 1 + rowBytes);
    }
    return image;
}

Image gradient(uint32_t width, uint32_t height) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t{width} * height * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        // The product i * 7 alone would repeat every 256 bytes; i / 13 shifts the pattern, so byte
        // 256 is 19 where byte 0 is 0.
        image.pixels[i] = static_cast<uint8_t>((i * 7 + i / 13) & 0xFF);
    }
    return image;
}

TEST(ImageEncoderPng, OnePixelFileByteForByte) {
    std::string png = ImageEncoder().png(qor_test::makeImage(1, 1, {0x0A141E28}));
    ASSERT_EQ(png.size(), 73u);
    // IDAT: zlib header, one final stored block of 5 bytes, Adler-32.
    std::string idat = png.substr(33, 8 + 2 + 5 + 5 + 4);
    EXPECT_EQ(bigEndian32(idat, 0), 16u);
    EXPECT_EQ(idat.substr(4, 4), "IDAT");
    // The block length 5 is followed by its complement 0xFFFA, then the filter byte and the pixel.
    // The low half of the Adler-32 is 1 + 0 + 10 + 20 + 30 + 40 = 101 = 0x65.
    EXPECT_EQ(idat.substr(8), std::string("\x78\x01\x01\x05\x00\xFA\xFF\x00\x0A\x14\x1E\x28", 12) +
                                  std::string("\x00\xCD\x00\x65", 4));
    EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
    EXPECT_TRUE(readPng(png) == qor_test::makeImage(1, 1, {0x0A141E28}));
}

TEST(ImageEncoderPng, RoundTripsThroughInflate) {
    struct Row {
        const char* name;
        uint32_t width;
        uint32_t height;
        size_t storedBlocks;
    };
    // A stored block holds at most 65535 bytes. 255 rows of 1 + 4 * 64 bytes fill one exactly,
    // 65536 rows of just a filter byte need a second, and 200 * 801 = 160200 bytes need three.
    const Row rows[] = {
        {"3 x 2", 3, 2, 1},
        {"filtered image of exactly 65535 bytes", 64, 255, 1},
        {"filtered image of 65536 bytes", 0, 65536, 2},
        {"width 0", 0, 3, 1},
        {"height 0", 5, 0, 1},
        {"three blocks", 200, 200, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Image image = gradient(row.width, row.height);
        std::string png = ImageEncoder().png(image);
        size_t filtered = size_t{row.height} * (1 + 4 * size_t{row.width});
        // The fixed 63 bytes are 8 for the signature, 25 for IHDR, 12 around the IDAT data, 2 for
        // the zlib header, 4 for the Adler-32 and 12 for IEND. A stored block adds a header of 5.
        EXPECT_EQ(png.size(), 63 + filtered + 5 * row.storedBlocks);
        Image back = readPng(png);
        EXPECT_EQ(back.width, image.width);
        EXPECT_EQ(back.height, image.height);
        EXPECT_TRUE(back.pixels == image.pixels);
    }
}

TEST(ImageEncoderPng, EmptyImageStillHasItsStructure) {
    std::string png = ImageEncoder().png(qor_test::makeImage(7, 0, {}));
    std::vector<Chunk> chunks = pngChunks(png);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(bigEndian32(chunks[0].data, 0), 7u);
    EXPECT_EQ(bigEndian32(chunks[0].data, 4), 0u);
    // With no rows there is still one final block, of length 0, and the Adler-32 of no data is 1.
    EXPECT_EQ(chunks[1].data, std::string("\x78\x01\x01\x00\x00\xFF\xFF\x00\x00\x00\x01", 11));
}

TEST(ImageEncoderPng, RefusesPixelsShorterThanTheSize) {
    Image image = qor_test::makeImage(2, 2, {});
    image.pixels.resize(15);
    EXPECT_THROW(ImageEncoder().png(image), std::runtime_error);
    // In 32 bits this width times height wraps to 1 pixel, or 4 bytes, which the 15 present would
    // satisfy, so the size check has to hold up against overflow.
    image.width = 0xFFFFFFFF;
    image.height = 0xFFFFFFFF;
    EXPECT_THROW(ImageEncoder().png(image), std::runtime_error);
}

TEST(ImageEncoderTga, HeaderAndSwappedChannels) {
    std::string tga = ImageEncoder().tga(qor_test::makeImage(2, 1, {0x0A141E28, 0x01020304}));
    ASSERT_EQ(tga.size(), 18u + 8u);
    // Type 2 is uncompressed true colour. Width 2 and height 1 are little-endian, followed by 32
    // bits per pixel and the descriptor 0x28: 8 alpha bits and a top-left origin.
    EXPECT_EQ(tga.substr(0, 18), std::string("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\x20\x28", 18));
    EXPECT_EQ(tga.substr(18), std::string("\x1E\x14\x0A\x28\x03\x02\x01\x04", 8));
}

TEST(ImageEncoderTga, WideImageKeepsTheLow16BitsAndWholeGroupsOnly) {
    Image wide = gradient(70000, 1);
    std::string tga = ImageEncoder().tga(wide);
    // The 16-bit width field gets 70000 - 65536 = 4464, while the pixel data still holds all 70000
    // pixels.
    EXPECT_EQ(static_cast<uint8_t>(tga[12]) | (static_cast<uint8_t>(tga[13]) << 8), 70000 & 0xFFFF);
    EXPECT_EQ(tga.size(), 18u + 280000u);

    Image ragged = qor_test::makeImage(1, 1, {0x01020304});
    ragged.pixels.insert(ragged.pixels.end(), {9, 9, 9});
    // Seven bytes hold one whole group of four; the other three are dropped, giving 18 + 4.
    EXPECT_EQ(ImageEncoder().tga(ragged).size(), 22u);
}

TEST(ImageEncoderTga, RoundTripsThroughTheDecoder) {
    for (Image image : {qor_test::makeImage(1, 1, {0x0A141E28}), gradient(5, 3), gradient(64, 33)}) {
        SCOPED_TRACE(std::to_string(image.width) + " x " + std::to_string(image.height));
        Image back;
        std::string error;
        ASSERT_TRUE(qor_model::decodeTga(ImageEncoder().tga(image), back, error)) << error;
        EXPECT_TRUE(back == image);
    }
}

}  // namespace
