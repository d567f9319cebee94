/*
 * Checks the unwrapping of compressed game data, which is an eight-byte wrapper followed by either
 * a RefPack or a zlib stream, and the RefPack decoder on its own. Small helpers build wrappers and
 * streams by hand, so that single bytes can be wrong, while fixture encoders produce the longer
 * valid ones. Data without a known wrapper is passed through unchanged and counts as success, so
 * the tests keep "not compressed" apart from "compressed but damaged". Each kind of damage is tied
 * to its own error text, and the last test unwraps real maps when they are present.
 */
#include "core/gamedata/compressed_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fixtures/refpack_encoder.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

using namespace std::string_literals;

// The wrapper stores its size with the lowest byte first, so 1000 becomes E8 03 00 00. The size
// inside a RefPack stream runs the other way round.
std::string littleEndian32(uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

// A RefPack stream with flags 0x10 and a 3-byte plain size, then commands.
std::string refPack(uint32_t size, std::string_view commands) {
    std::string out = "\x10\xFB"s;
    // The size goes in with its highest byte first, so 200 becomes 00 00 C8. Bits above the third
    // byte are dropped, which is why larger sizes need the streams with four-byte sizes that the
    // rows spell out by hand.
    out.push_back(static_cast<char>((size >> 16) & 0xFF));
    out.push_back(static_cast<char>((size >> 8) & 0xFF));
    out.push_back(static_cast<char>(size & 0xFF));
    return out + std::string(commands);
}

std::string earWrap(uint32_t size, std::string_view stream) {
    // The s suffix keeps the zero byte after EAR. As a plain C string the literal would end before
    // it and the wrapper would be one byte short.
    return "EAR\0"s + littleEndian32(size) + std::string(stream);
}

std::vector<std::pair<const char*, std::string>> samplePlains() {
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(70000, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random() & 0xFF);
    }
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "Object AmericaTank" + std::string(1, static_cast<char>('A' + i % 26)) +
                "\r\n  Side = America\r\n";
    }
    // Far repeats: a block of noise seen again 20,000 and 100,000 bytes later.
    std::string far = noise.substr(0, 20000) + noise.substr(0, 3000) + noise.substr(0, 80000 - 23000);
    // At this point 80,000 bytes are in place and the nearest earlier copy of these 2,000 starts
    // at 23,000, so a match has to reach 57,000 bytes back.
    far += noise.substr(0, 2000);
    // The samples pull in different directions: noise offers hardly anything to refer back to, the
    // long run is one byte repeated, and the shortest ones leave no room for a reference.
    return {
        {"empty", ""},
        {"one byte", "x"},
        {"three bytes", "abc"},
        {"short text", "CkMp\x01\x02\x03 hello hello hello"},
        {"long run", std::string(5000, 'z')},
        {"text", text},
        {"noise", noise},
        {"far repeats", far},
    };
}

TEST(CompressedData, RefPackAndZlibDecodeToTheExactBytes) {
    // The four combinations of the two header options: with or without a compressed size, and with
    // narrow or wide sizes.
    const qor_test::RefPackOptions forms[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& [name, plain] : samplePlains()) {
        for (const auto& form : forms) {
            std::string wrapped = qor_test::wrapRefPack(plain, form);
            ASSERT_TRUE(isCompressedGameData(wrapped)) << name;
            std::string out;
            std::string error;
            ASSERT_TRUE(decompressGameData(wrapped, out, error))
                << name << " size field " << form.compressedSizeField << " wide " << form.wideSizes << ": "
                << error;
            // Comparing inside EXPECT_TRUE keeps a failure from printing tens of thousands of
            // binary bytes.
            EXPECT_TRUE(out == plain) << name;
        }
        std::string out;
        std::string error;
        ASSERT_TRUE(decompressGameData(qor_test::wrapZlib(plain), out, error)) << name << ": " << error;
        EXPECT_TRUE(out == plain) << name;
    }
}

// Commands store distances and lengths less their smallest value: one for a distance, and 3, 4 or
// 5 for the length in the two-, three- and four-byte forms. In 02 01 the low two bits give 2
// literals, the zero length bits mean 3, and 01 means distance 2. After "ab" the copy reads bytes
// it has just written, which gives "ababa". So copying has to go byte by byte from the front.
TEST(CompressedData, EveryRefPackCommandForm) {
    struct Row {
        const char* name;
        std::string stream;
        std::string expected;
    };
    // clang-format off
    const Row rows[] = {
        // 2-byte: 2 literals, distance 2, length 3 (overlap repeats the pattern).
        {"short reference", refPack(5, "\x02\x01" "ab" "\xFC"s), "ababa"},
        // 3-byte: 1 literal, distance 1, length 4.
        {"medium reference", refPack(5, "\x80\x40\x00" "x" "\xFC"s), "xxxxx"},
        // 4-byte: 3 literals, distance 3, length 5.
        {"long reference", refPack(8, "\xC3\x00\x02\x00" "abc" "\xFC"s), "abcabcab"},
        {"literal run", refPack(6, "\xE0" "wxyz" "\xFE" "!!"s), "wxyz!!"},
        {"longest literal run", refPack(112, "\xFB"s + std::string(112, 'q') + "\xFC"s), std::string(112, 'q')},
        {"end with three literals", refPack(3, "\xFF" "abc"s), "abc"},
        {"bytes after the end ignored", refPack(1, "\xFD" "a" "garbage"s), "a"},
        {"compressed size field skipped", "\x11\xFB\x00\x00\x09\x00\x00\x02\xFE" "hi"s, "hi"},
        {"four-byte sizes", "\x90\xFB\x00\x00\x00\x02\xFE" "hi"s, "hi"},
        {"four-byte sizes with compressed size", "\x91\xFB\xFF\xFF\xFF\xFF\x00\x00\x00\x02\xFE" "hi"s, "hi"},
        {"empty output", refPack(0, "\xFC"s), ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        std::string out;
        std::string error;
        // The streams go straight to the decoder without a wrapper, so the size in the stream's
        // own header is the only one that counts. The skipped compressed size may hold anything,
        // as the row with four FF bytes shows.
        ASSERT_TRUE(decodeRefPack(row.stream, out, error)) << row.name << ": " << error;
        EXPECT_EQ(out, row.expected) << row.name;
    }

    // Distance 65,540 (high bit set) and length 300, after 65,540 literals.
    std::string literals;
    for (int i = 0; i < 65540; ++i) {
        // The pattern repeats every 23 letters. Losing the high distance bit would turn 65,540
        // into 4, which lands on other letters and is noticed.
        literals.push_back(static_cast<char>('a' + i % 23));
    }
    std::string commands;
    for (size_t done = 0; done < literals.size();) {
        // A literal run holds a multiple of four, at most 112, so the mask drops the low two bits.
        // The 65,540 literals make 585 runs of 112 and one of 20. The total must stay a multiple
        // of four: with one to three bytes left over, the run would be 0 and the loop would not
        // end.
        size_t run = std::min<size_t>(112, (literals.size() - done) & ~size_t{3});
        // The run is stored as its count of fours less one: 112 gives 27 and the byte FB, 20 gives
        // 4 and the byte E4.
        commands.push_back(static_cast<char>(0xE0 | ((run - 4) >> 2)));
        commands += literals.substr(done, run);
        done += run;
    }
    const uint32_t d = 65540 - 1;
    const uint32_t l = 300 - 5;
    // Here d is 65,539, or 10003 in hex, and l is 295, or 127 in hex. Bit 16 of the distance lands
    // on 10 and the high part of the length on 04, so the command is D4 00 03 27. Its low two bits
    // are zero, so it brings no literals of its own.
    commands.push_back(static_cast<char>(0xC0 | ((d >> 12) & 0x10) | ((l >> 8) << 2)));
    commands.push_back(static_cast<char>((d >> 8) & 0xFF));
    commands.push_back(static_cast<char>(d & 0xFF));
    commands.push_back(static_cast<char>(l & 0xFF));
    commands += "\xFC"s;
    std::string out;
    std::string error;
    ASSERT_TRUE(decodeRefPack(refPack(65540 + 300, commands), out, error)) << error;
    // The distance equals all the output so far, so the copy starts at the very first byte.
    EXPECT_TRUE(out == literals + literals.substr(0, 300));
}

// Data that is not recognised as wrapped is no error. The rows each miss the wrapper by one
// detail, such as seven bytes where eight are needed, a digit outside 1 to 9, or a lower-case
// letter.
TEST(CompressedData, UnwrappedDataComesBackUnchanged) {
    const std::string rows[] = {
        "",
        "EAR\0xyz"s,              // seven bytes
        "ZL0\0\x05\0\0\0abc"s,    // digit 0
        "ZLA\0\x05\0\0\0abc"s,    // not a digit
        "EAR\x01\x05\0\0\0abc"s,  // no zero byte
        "CkMp plain map data",
        "zl5\0\x05\0\0\0abc"s,  // letters are case-sensitive
    };
    for (const std::string& bytes : rows) {
        EXPECT_FALSE(isCompressedGameData(bytes)) << bytes;
        // Old contents must be replaced even when the input is empty.
        std::string out = "junk";
        std::string error;
        ASSERT_TRUE(decompressGameData(bytes, out, error)) << bytes;
        EXPECT_EQ(out, bytes);
    }
    for (char digit = '1'; digit <= '9'; ++digit) {
        std::string wrapped = qor_test::wrapZlib("digit does not matter");
        // Only the digit in the wrapper changes while the stream stays the same, so any digit from
        // 1 to 9 must decode alike.
        wrapped[2] = digit;
        std::string out;
        std::string error;
        ASSERT_TRUE(decompressGameData(wrapped, out, error)) << digit << ": " << error;
        EXPECT_EQ(out, "digit does not matter");
    }
}

TEST(CompressedData, BrokenWrappedDataGivesItsError) {
    const std::string zlib = qor_test::wrapZlib("some plain map bytes, long enough to compress");
    std::string zlibShortSize = zlib;
    // Bytes 4 to 7 of the wrapper hold the plain size. The real text is longer than 10 bytes and
    // shorter than 1000, so one claim is too small and the other too large for the same intact
    // stream.
    zlibShortSize.replace(4, 4, littleEndian32(10));
    std::string zlibLongSize = zlib;
    zlibLongSize.replace(4, 4, littleEndian32(1000));
    // A zlib stream ends in a four-byte checksum, so taking off six bytes also cuts into the
    // compressed data before it.
    std::string zlibCut = zlib.substr(0, zlib.size() - 6);
    std::string zlibGarbage = "ZL5\0"s + littleEndian32(100) + "this is no deflate stream";
    // The claim lies just below the limit of 10000000 in hex, so the size check lets it through
    // and the failure has to come from inflating. Skipping eight bytes drops the old wrapper.
    std::string zlibHugeClaim = "ZL5\0"s + littleEndian32(0x0FFFFFFF) + zlib.substr(8);

    struct Row {
        const char* name;
        std::string bytes;
        std::string error;
    };
    // clang-format off
    const Row rows[] = {
        {"implausible size, RefPack", earWrap(0x10000001, refPack(0, "\xFC"s)), "implausible uncompressed size"},
        {"implausible size, zlib", "ZL9\0"s + littleEndian32(0x10000001) + "x", "implausible uncompressed size"},
        {"largest size is not implausible", earWrap(0x10000000, refPack(0, "\xFC"s)),
         "RefPack: size does not match the header"},
        {"RefPack size differs from the header", earWrap(4, refPack(3, "\xFF" "abc"s)),
         "RefPack: size does not match the header"},
        {"RefPack failure passed on", earWrap(5, refPack(5, "\xFC"s)), "RefPack: 0 of 5 bytes"},
        {"RefPack without stream", earWrap(0, ""), "RefPack: no header"},
        {"zlib inflates to less than the header", zlibLongSize, "zlib: damaged data"},
        {"zlib inflates to more than the header", zlibShortSize, "zlib: damaged data"},
        {"zlib stream cut", zlibCut, "zlib: damaged data"},
        {"zlib garbage", zlibGarbage, "zlib: damaged data"},
        {"zlib claims far more than it could hold", zlibHugeClaim, "zlib: damaged data"},
        {"zlib without stream", "ZL5\0"s + littleEndian32(3), "zlib: damaged data"},
    };
    // clang-format on
    for (const Row& row : rows) {
        std::string out;
        std::string error;
        // The size is judged before the stream is decoded, and the limit itself is still allowed:
        // one more is refused as implausible, while exactly the limit goes on and fails because
        // the stream's own size is 0. Messages of the RefPack decoder come through with their
        // wording unchanged.
        EXPECT_FALSE(decompressGameData(row.bytes, out, error)) << row.name;
        EXPECT_EQ(error, row.error) << row.name;
    }
}

// Input and output both bound each command. In 02 02 the distance is 3 with only two bytes
// written. In 02 01 two literals and a copy of three make 5 bytes where 4 are declared. In C3 00
// 02 60 three literals and a length of 101 pass the declared 100. Running out of bytes for a
// command, or overrunning with the end command's literals, reads "stream ends early" instead of
// "damaged stream".
TEST(CompressedData, BrokenRefPackStreamsGiveTheirError) {
    struct Row {
        const char* name;
        std::string stream;
        std::string error;
    };
    // clang-format off
    const Row rows[] = {
        {"nothing", "", "RefPack: no header"},
        {"one byte", "\x10", "RefPack: no header"},
        {"second byte not FB", "\x10\xFA\x00\x00\x00\xFC"s, "RefPack: bad header"},
        {"size cut", "\x10\xFB\x00\x00"s, "RefPack: no size"},
        {"compressed size but no plain size", "\x11\xFB\x00\x00\x05"s, "RefPack: no size"},
        {"four-byte size cut", "\x90\xFB\x00\x00\x05"s, "RefPack: no size"},
        {"implausible size", "\x90\xFB\x10\x00\x00\x01\xFC"s, "RefPack: implausible size"},
        {"end before all bytes", refPack(5, "\xFC"s), "RefPack: 0 of 5 bytes"},
        {"end after some bytes", refPack(200, "\xE0" "abcd" "\xFC"s), "RefPack: 4 of 200 bytes"},
        {"no end command", refPack(4, "\xE0" "abcd"s), "RefPack: stream ends early"},
        {"no commands at all", refPack(0, ""), "RefPack: stream ends early"},
        {"two-byte command cut", refPack(5, "\x00"s), "RefPack: stream ends early"},
        {"three-byte command cut", refPack(5, "\x80\x00"s), "RefPack: stream ends early"},
        {"four-byte command cut", refPack(5, "\xC0\x00\x00"s), "RefPack: stream ends early"},
        {"reference before the output", refPack(5, "\x02\x02" "ab" "\xFC"s), "RefPack: damaged stream"},
        {"reference with empty output", refPack(5, "\x00\x00\xFC"s), "RefPack: damaged stream"},
        {"literals past the input", refPack(5, "\x03\x00" "ab"s), "RefPack: damaged stream"},
        {"reference past the size", refPack(4, "\x02\x01" "ab" "\xFC"s), "RefPack: damaged stream"},
        {"long reference past the size", refPack(100, "\xC3\x00\x02\x60" "abc" "\xFC"s), "RefPack: damaged stream"},
        {"literal run past the input", refPack(8, "\xE1" "abcd"s), "RefPack: damaged stream"},
        {"literal run past the size", refPack(3, "\xE0" "abcd" "\xFC"s), "RefPack: damaged stream"},
        {"end literals past the input", refPack(3, "\xFF" "ab"s), "RefPack: stream ends early"},
        {"end literals past the size", refPack(1, "\xFE" "ab"s), "RefPack: stream ends early"},
        {"huge size, tiny stream", "\x90\xFB\x0F\xFF\xFF\xFF\xE0" "abcd"s, "RefPack: stream ends early"},
    };
    // clang-format on
    for (const Row& row : rows) {
        std::string out;
        std::string error;
        EXPECT_FALSE(decodeRefPack(row.stream, out, error)) << row.name;
        EXPECT_EQ(error, row.error) << row.name;
        // A failed decode may leave partial output behind, so only its size is bounded here, by
        // the largest size a header may declare.
        EXPECT_LE(out.size(), 0x10000000u) << row.name;
    }
}

TEST(CompressedData, TruncatedStreamsNeverSucceed) {
    std::string plain;
    for (int i = 0; i < 400; ++i) {
        // The text repeats every 63 bytes, so it offers matches as well as literals, and the cuts
        // can fall within different parts of the stream.
        plain += "terrain " + std::string(1, static_cast<char>('a' + i % 7));
    }
    const std::string wrapped = qor_test::wrapRefPack(plain);
    // Cuts start at 8 because a shorter piece lacks the whole wrapper and would count as
    // uncompressed data, which succeeds. At 8 the wrapper is complete and the stream is empty.
    for (size_t cut = 8; cut < wrapped.size(); ++cut) {
        std::string out;
        std::string error;
        EXPECT_FALSE(decompressGameData(std::string_view(wrapped).substr(0, cut), out, error))
            << "cut " << cut;
        EXPECT_FALSE(error.empty()) << "cut " << cut;
    }
}

TEST(CompressedData, RealMapsUnwrapIntoChunkFiles) {
    std::filesystem::path real = qor_test::realDataDir();
    if (real.empty()) {
        GTEST_SKIP() << "real game files are not present";
    }
    size_t compressed = 0;
    size_t plainMaps = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(real / "maps")) {
        // The extension is compared exactly, so a file ending in upper-case .MAP is passed over.
        if (!item.is_regular_file() || item.path().extension() != ".map") {
            continue;
        }
        std::string bytes = qor_test::readFile(item.path());
        std::string out;
        std::string error;
        // Every map goes through the same call, whether wrapped or not. Which of the two it was is
        // asked afterwards, to choose what the output has to look like.
        ASSERT_TRUE(decompressGameData(bytes, out, error)) << item.path() << ": " << error;
        if (isCompressedGameData(bytes)) {
            ++compressed;
            EXPECT_EQ(out.substr(0, 4), "CkMp") << item.path();
        } else {
            ++plainMaps;
            EXPECT_EQ(out, bytes) << item.path();
        }
    }
    // Both kinds must turn up, or one of the two branches above would have gone untested without
    // notice.
    EXPECT_GT(compressed, 0u);
    EXPECT_GT(plainMaps, 0u);
}

}  // namespace
}  // namespace qor_editor
