/*
 * Feeds hand-built TGA files to the decoder and compares the resulting pixels, size and error
 * text. Most tests are tables: a row gives the header or packets and the expected result, and one
 * loop runs them under a trace with the row's name. The outcomes fall into three groups: success,
 * which leaves the error text alone; run-length data that ends early, which fails but keeps what
 * was decoded; and refusal, which leaves the image untouched.
 */
#include "core/model/tga_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/texture_builder.h"

namespace {

using qor_model::Image;
using qor_test::tgaHeader;
using qor_test::tgaPixel;

// What the short-data test expects in pixels the file did not reach.
constexpr uint32_t kWhite = 0xFFFFFFFF;
// Colours hold red in the top byte and alpha in the lowest, so kA has alpha 0x40. The bytes within
// a colour differ, which makes a swapped channel visible.
constexpr uint32_t kA = 0x10203040;
constexpr uint32_t kB = 0x50607080;
constexpr uint32_t kC = 0x90A0B0C0;
constexpr uint32_t kD = 0xD0E0F0FF;

// A run packet is a header with the high bit set and count - 1 in the low seven bits, then one
// pixel: a count of 4 gives 0x83. The count must be 1 to 128; 129 would wrap to 0x80, a run of
// one.
std::string runPacket(unsigned count, uint32_t rgba, uint8_t bits) {
    return std::string(1, static_cast<char>(0x80 | (count - 1))) + tgaPixel(rgba, bits);
}

// A raw packet has the high bit clear and is followed by all its pixels: three values give the
// header 0x02. It takes 1 to 128 values; with 129 the header would become 0x80 and read as a run.
std::string rawPacket(const std::vector<uint32_t>& values, uint8_t bits) {
    std::string out(1, static_cast<char>(values.size() - 1));
    for (uint32_t v : values) {
        out += tgaPixel(v, bits);
    }
    return out;
}

// A 5 x 3 picture with runs inside rows, across rows and single pixels.
Image samplePicture() {
    // In the order listed, kC continues from the first row into the second, and kB makes a run of
    // five from the end of the second row through the third.
    return qor_test::makeImage(5, 3,
                               {kB, kA, kA, kA, kC,  //
                                kC, kC, kD, kA, kB,  //
                                kB, kB, kB, kB, kD});
}

// Alpha is the fourth byte of a pixel. The image is taken by value, so the caller's picture keeps
// its own alpha.
Image opaque(Image image) {
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 255;
    }
    return image;
}

TEST(TgaDecoder, DecodesEveryKindAndOrientation) {
    struct Row {
        const char* name;
        qor_test::TgaOptions options;
    };
    // The same picture goes through raw and run-length files, both row orders and both depths. The
    // last four rows put bytes before or after the pixels: an identification field moves the pixel
    // start, up to its one-byte maximum of 255, and a trailer must not be taken for pixels.
    const Row rows[] = {
        {"type 2, 32 bit, bottom-up", {.type = 2, .bits = 32}},
        {"type 2, 32 bit, top-down", {.type = 2, .bits = 32, .topDown = true}},
        {"type 2, 24 bit, bottom-up", {.type = 2, .bits = 24}},
        {"type 2, 24 bit, top-down", {.type = 2, .bits = 24, .topDown = true}},
        {"type 10, 32 bit, runs across rows", {.type = 10, .bits = 32}},
        {"type 10, 32 bit, top-down", {.type = 10, .bits = 32, .topDown = true}},
        {"type 10, 24 bit, runs within rows", {.type = 10, .bits = 24, .rleAcrossRows = false}},
        {"type 10, 24 bit, top-down, across rows", {.type = 10, .bits = 24, .topDown = true}},
        {"identification field", {.type = 2, .bits = 32, .id = "made by hand"}},
        {"identification field, rle", {.type = 10, .bits = 24, .id = std::string(255, 'x')}},
        {"footer after the pixels",
         {.type = 10,
          .bits = 32,
          .trailer = std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0')}},
        {"stray bytes after raw pixels", {.type = 2, .bits = 24, .trailer = "\x81\x01"}},
    };
    const Image picture = samplePicture();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string file = qor_test::tgaFile(picture, row.options);
        Image image;
        // A marker value: success must not clear or overwrite the caller's error text.
        std::string error = "kept";
        ASSERT_TRUE(qor_model::decodeTga(file, image, error)) << error;
        EXPECT_EQ(error, "kept");
        // 24-bit files carry no alpha, so the decoder has to fill in 255.
        const Image expected = row.options.bits == 24 ? opaque(picture) : picture;
        EXPECT_TRUE(image == expected);
    }
}

TEST(TgaDecoder, OriginBitChoosesWhereTheFirstPixelGoes) {
    // File order is kA, kB, then kC, kD. Read bottom-up, the first pair is the lower row, so the
    // picture from the top is kC, kD, kA, kB.
    const std::string pixels = tgaPixel(kA, 24) + tgaPixel(kB, 24) + tgaPixel(kC, 24) + tgaPixel(kD, 24);
    struct Row {
        const char* name;
        uint8_t descriptor;
        std::vector<uint32_t> expected;  // rows from the top
    };
    // Only bit 0x20 changes the result: 0x30 matches 0x20, and 0x10 matches 0. The | 0xFF is the
    // opaque alpha of 24-bit pixels.
    const Row rows[] = {
        {"descriptor 0 is bottom-up", 0x00, {kC | 0xFF, kD | 0xFF, kA | 0xFF, kB | 0xFF}},
        {"descriptor 0x20 is top-down", 0x20, {kA | 0xFF, kB | 0xFF, kC | 0xFF, kD | 0xFF}},
        {"right-to-left bit is ignored", 0x10, {kC | 0xFF, kD | 0xFF, kA | 0xFF, kB | 0xFF}},
        {"both bits", 0x30, {kA | 0xFF, kB | 0xFF, kC | 0xFF, kD | 0xFF}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Image image;
        std::string error;
        ASSERT_TRUE(qor_model::decodeTga(tgaHeader(2, 2, 2, 24, row.descriptor) + pixels, image, error))
            << error;
        std::vector<uint32_t> got;
        for (uint32_t y = 0; y < 2; ++y) {
            for (uint32_t x = 0; x < 2; ++x) {
                got.push_back(qor_test::pixelAt(image, x, y));
            }
        }
        EXPECT_EQ(got, row.expected);
    }
}

TEST(TgaDecoder, RunLengthPackets) {
    struct Row {
        const char* name;
        uint16_t width;
        uint16_t height;
        std::string packets;
        std::vector<uint32_t> expected;  // top-down file order (descriptor 0x28)
    };
    // Packets count pixels without regard to rows. In the first case a run of 4 fills a row of 3
    // and one pixel of the next. A packet that claims too much is cut at the picture's end: after
    // one raw pixel of a 2 x 2 picture, a run of 128 writes three.
    const Row rows[] = {
        {"run crosses the end of a row",
         3,
         2,
         runPacket(4, kA, 32) + rawPacket({kB, kC}, 32),
         {kA, kA, kA, kA, kB, kC}},
        {"raw packet crosses the end of a row",
         2,
         2,
         rawPacket({kA, kB, kC}, 32) + runPacket(1, kD, 32),
         {kA, kB, kC, kD}},
        {"run longer than the remaining pixels",
         2,
         2,
         rawPacket({kB}, 32) + runPacket(128, kC, 32),
         {kB, kC, kC, kC}},
        {"packets after the last pixel are not read", 1, 1, runPacket(1, kD, 32) + "\x05\x01", {kD}},
        {"raw packet longer than the remaining pixels", 1, 2, rawPacket({kA, kB, kC}, 32), {kA, kB}},
        {"single-pixel run", 2, 1, runPacket(1, kA, 32) + runPacket(1, kB, 32), {kA, kB}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Image image;
        std::string error;
        ASSERT_TRUE(
            qor_model::decodeTga(tgaHeader(10, row.width, row.height, 32, 0x28) + row.packets, image, error))
            << error;
        // Asserted before the loops, since pixelAt is then called with the row's coordinates.
        ASSERT_EQ(image.width, row.width);
        ASSERT_EQ(image.height, row.height);
        std::vector<uint32_t> got;
        for (uint32_t y = 0; y < row.height; ++y) {
            for (uint32_t x = 0; x < row.width; ++x) {
                got.push_back(qor_test::pixelAt(image, x, y));
            }
        }
        EXPECT_EQ(got, row.expected);
    }
}

TEST(TgaDecoder, ShortRunLengthDataKeepsTheDecodedPixels) {
    struct Row {
        const char* name;
        std::string packets;
        std::vector<uint32_t> expected;  // 2 x 2, bottom-up file (descriptor 0)
    };
    // Descriptor 0 fills the lower row first. In the first case 1 + 8 + 2 bytes hold the header,
    // two whole pixels and half of a third, so kA and kB land at the bottom and the upper row
    // stays white. In the last, a run of three fills the lower row and the upper left pixel, and
    // the final header has no value after it.
    const Row rows[] = {
        {"ends halfway through a raw packet",
         rawPacket({kA, kB, kC, kD}, 32).substr(0, 1 + 4 * 2 + 2),
         {kWhite, kWhite, kA, kB}},
        {"run packet whose value is cut",
         runPacket(2, kA, 32) + runPacket(2, kB, 32).substr(0, 3),
         {kWhite, kWhite, kA, kA}},
        {"ends after a packet header", runPacket(3, kC, 32) + "\x80", {kC, kWhite, kC, kC}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as a 1 x 1 picture, so the size checks below prove that the failed call still
        // replaced it with the 2 x 2 result.
        Image image = qor_test::makeImage(1, 1, {kA});
        std::string error;
        EXPECT_FALSE(qor_model::decodeTga(tgaHeader(10, 2, 2, 32, 0) + row.packets, image, error));
        EXPECT_EQ(error, "TGA data is short");
        ASSERT_EQ(image.width, 2u);
        ASSERT_EQ(image.height, 2u);
        ASSERT_EQ(image.pixels.size(), 16u);
        std::vector<uint32_t> got;
        for (uint32_t y = 0; y < 2; ++y) {
            for (uint32_t x = 0; x < 2; ++x) {
                got.push_back(qor_test::pixelAt(image, x, y));
            }
        }
        EXPECT_EQ(got, row.expected);
    }
}

TEST(TgaDecoder, RefusesBadFilesAndLeavesTheImage) {
    // Exactly the pixel data of a 2 x 2 24-bit picture, 12 bytes, so rows using it with that size
    // fail for their header and not for missing data.
    const std::string pixels24 = std::string(2 * 2 * 3, '\x11');
    struct Row {
        const char* name;
        std::string data;
        std::string message;
    };
    // The rows also fix the order of the checks: a file of type 3 with size 0 x 0 reports its
    // kind, not its size. 17 bytes is one less than the fixed header. The last row has one
    // 128-pixel run for 67,108,864 pixels, which would take 524,288 such packets, so it can be
    // refused without decoding.
    const Row rows[] = {
        {"empty", "", "not a TGA file"},
        {"17 bytes", tgaHeader(2, 1, 1, 24, 0).substr(0, 17), "not a TGA file"},
        {"16 bits", tgaHeader(2, 2, 2, 16, 0) + std::string(8, '\0'), "TGA kind is not supported"},
        {"8 bits", tgaHeader(2, 2, 2, 8, 0) + std::string(4, '\0'), "TGA kind is not supported"},
        {"0 bits", tgaHeader(2, 2, 2, 0, 0), "TGA kind is not supported"},
        {"type 1", tgaHeader(1, 2, 2, 24, 0) + pixels24, "TGA kind is not supported"},
        {"type 3", tgaHeader(3, 2, 2, 24, 0) + pixels24, "TGA kind is not supported"},
        {"type 9", tgaHeader(9, 2, 2, 24, 0) + pixels24, "TGA kind is not supported"},
        {"type 11", tgaHeader(11, 2, 2, 24, 0) + pixels24, "TGA kind is not supported"},
        {"type 0", tgaHeader(0, 2, 2, 24, 0) + pixels24, "TGA kind is not supported"},
        {"colour map with type 2", tgaHeader(2, 2, 2, 24, 0, 0, 1) + pixels24, "TGA kind is not supported"},
        {"kind checked before size", tgaHeader(3, 0, 0, 24, 0), "TGA kind is not supported"},
        {"zero width", tgaHeader(2, 0, 2, 24, 0) + pixels24, "bad TGA size"},
        {"zero height", tgaHeader(10, 2, 0, 32, 0) + pixels24, "bad TGA size"},
        {"width above 8192", tgaHeader(2, 8193, 1, 24, 0) + std::string(8193 * 3, '\0'), "bad TGA size"},
        {"65535 square header", tgaHeader(10, 65535, 65535, 32, 0) + "\xFF\1\2\3\4", "bad TGA size"},
        {"header only", tgaHeader(2, 2, 2, 24, 0), "TGA data is short"},
        {"one byte short", tgaHeader(2, 2, 2, 24, 0) + pixels24.substr(1), "TGA data is short"},
        {"identification field past the end", tgaHeader(2, 1, 1, 24, 0, 200).substr(0, 18) + "abc",
         "TGA data is short"},
        {"8192 square raw claims 100 bytes", tgaHeader(2, 8192, 8192, 32, 0) + std::string(100, '\0'),
         "TGA data is short"},
        {"8192 square rle claims one run", tgaHeader(10, 8192, 8192, 32, 0) + runPacket(128, kA, 32),
         "TGA data is short"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Image image = qor_test::makeImage(1, 1, {0x01020304});
        // A copy to compare with, because the decoder writes through the same image object.
        const Image before = image;
        std::string error = "untouched";
        EXPECT_FALSE(qor_model::decodeTga(row.data, image, error));
        EXPECT_EQ(error, row.message);
        // Short files are caught before the picture is allocated, so the
        // image stays as it was too.
        EXPECT_TRUE(image == before);
    }
}

TEST(TgaDecoder, LargestSideDecodes) {
    // 8192 x 2 from 128 run packets: small file, full-size picture.
    std::string file = tgaHeader(10, 8192, 2, 24, 0x20);
    // 128 runs of 128 pixels make 16384, which is 8192 x 2. Even packets are kB and odd ones kA,
    // so pixel 0 is kB, pixel 128 opens packet 1 with kA, and the last pixel belongs to packet
    // 127, also kA.
    for (int i = 0; i < 128; ++i) {
        file += runPacket(128, i % 2 ? kA : kB, 24);
    }
    Image image;
    std::string error;
    ASSERT_TRUE(qor_model::decodeTga(file, image, error)) << error;
    EXPECT_EQ(image.pixels.size(), 8192u * 2 * 4);
    EXPECT_EQ(qor_test::pixelAt(image, 0, 0), kB | 0xFF);
    EXPECT_EQ(qor_test::pixelAt(image, 128, 0), kA | 0xFF);
    EXPECT_EQ(qor_test::pixelAt(image, 8191, 1), kA | 0xFF);
}

}  // namespace
