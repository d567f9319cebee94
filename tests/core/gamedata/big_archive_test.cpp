/*
 * Checks how BIG archives are opened, indexed and read, and how path names are turned into lookup
 * keys. Well-formed archives come from a fixture, while broken ones are put together byte by byte
 * from a header, index records and data, so that one field at a time can be wrong. Opening either
 * yields an archive with its entries or fills in an error text, and reads then go through the file
 * handle the archive keeps. The last test runs the same calls over real game files and is skipped
 * when they are absent.
 */
#include "core/gamedata/big_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/big_archive_builder.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

using qor_test::BigFile;
using qor_test::BigMagic;

// Sixteen bytes: the magic, four bytes left at zero, then the entry count and the index end, both
// big-endian. Nothing is checked here, so a caller can pass a count or an index end that
// contradicts the bytes that follow.
std::string header(std::string_view magic, uint32_t count, uint32_t indexEnd) {
    std::string out(magic);
    out.append(4, '\0');
    qor_test::appendBigEndian32(out, count);
    qor_test::appendBigEndian32(out, indexEnd);
    return out;
}

// A record takes eight bytes for offset and size, then the name and its zero byte, so the name "a"
// makes ten bytes. Leaving out the zero byte lets a name run into whatever comes next.
std::string record(uint32_t offset, uint32_t size, std::string_view name, bool terminated = true) {
    std::string out;
    qor_test::appendBigEndian32(out, offset);
    qor_test::appendBigEndian32(out, size);
    out += name;
    if (terminated) {
        out.push_back('\0');
    }
    return out;
}

// A header and index followed by data bytes; index end is computed unless given.
std::string archiveBytes(uint32_t count, const std::string& index, const std::string& data,
                         std::string_view magic = "BIGF") {
    // The index end is counted from the start of the file and is also where the data begins. One
    // record named "a" gives 16 + 10 = 26.
    return header(magic, count, static_cast<uint32_t>(16 + index.size())) + index + data;
}

TEST(NormalizeArchivePath, LowersAsciiAndTurnsBackslashesOnly) {
    struct Row {
        const char* name;
        std::string in;
        std::string out;
    };
    // The punctuation row holds the neighbours of the letter ranges in ASCII, such as @ before A
    // and [ after Z, so a range test that is off by one shows up. In the row with bytes above 127,
    // the capital accented letter stays a capital, since only A to Z are lowered.
    const Row rows[] = {
        {"backslashes", "Art\\W3D\\ABC.W3D", "art/w3d/abc.w3d"},
        {"already normal", "art/w3d/abc.w3d", "art/w3d/abc.w3d"},
        {"nothing trimmed or collapsed", " Data//./X ", " data//./x "},
        {"bytes above 127 kept", "Data\\\xC3\x89t\xC3\xA9.INI", "data/\xC3\x89t\xC3\xA9.ini"},
        {"punctuation kept", "[@Z]_^`{", "[@z]_^`{"},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(normalizeArchivePath(row.in), row.out) << row.name;
    }
}

TEST(BigArchive, OpensBothMagicsAndReadsEntries) {
    qor_test::TempDir dir;
    // The first entry is long enough that offsets need more than one byte,
    // which a little-endian reading of the index would get wrong.
    const std::string big(70000, 'x');
    // The second and third names differ in case and slashes but give the same key, and the last
    // entry has no bytes at all.
    const std::vector<BigFile> files = {
        {"Data\\INI\\Object\\Foo.ini", big},
        {"Art\\W3D\\ABC.W3D", "model bytes"},
        {"art/w3d/abc.w3d", "same key"},
        {"Data\\Empty.txt", ""},
    };
    for (BigMagic magic : {BigMagic::Bigf, BigMagic::Big4}) {
        const char* label = magic == BigMagic::Bigf ? "BIGF" : "BIG4";
        auto path = qor_test::writeBigArchive(dir / (std::string(label) + ".big"), files, magic);
        std::string error;
        std::optional<BigArchive> archive = BigArchive::open(path, error);
        ASSERT_TRUE(archive) << label << ": " << error;
        EXPECT_EQ(archive->path, path);
        ASSERT_EQ(archive->entries.size(), 4u) << label;
        // The name stays as the archive spells it, and only the key is normalized.
        EXPECT_EQ(archive->entries[0].name, "Data\\INI\\Object\\Foo.ini");
        EXPECT_EQ(archive->entries[0].key, "data/ini/object/foo.ini");
        // Duplicate keys inside one archive are kept in index order.
        EXPECT_EQ(archive->entries[1].key, "art/w3d/abc.w3d");
        EXPECT_EQ(archive->entries[2].key, "art/w3d/abc.w3d");
        // The fixture lays the data out back to back, so the second offset lies exactly the first
        // entry's 70,000 bytes further on.
        EXPECT_EQ(archive->entries[1].offset, archive->entries[0].offset + 70000) << label;
        EXPECT_EQ(archive->entries[1].size, 11u);

        std::string out;
        ASSERT_TRUE(archive->read(archive->entries[0], out));
        EXPECT_EQ(out, big);
        // The same string is used again after holding 70,000 bytes, so a read must replace its
        // contents and not append to them.
        ASSERT_TRUE(archive->read(archive->entries[2], out));
        EXPECT_EQ(out, "same key");
        // An entry of size zero is a successful read that leaves the string empty, not a failure.
        ASSERT_TRUE(archive->read(archive->entries[3], out));
        EXPECT_EQ(out, "");
    }
}

// The requested length is an upper limit: asking for more than the entry holds still succeeds and
// returns the whole entry.
TEST(BigArchive, ReadPrefixTakesAtMostTheEntry) {
    qor_test::TempDir dir;
    auto path = qor_test::writeBigArchive(dir / "a.big", {{"a", "abcdef"}, {"b", "ghij"}});
    std::string error;
    auto archive = BigArchive::open(path, error);
    ASSERT_TRUE(archive) << error;
    struct Row {
        uint32_t n;
        std::string expected;
    };
    // The entry read is the last one and holds four bytes, so taking 5 literally would run past
    // the end of the file. The largest 32-bit value must be cut down to 4 in the same way.
    const Row rows[] = {{0, ""}, {1, "g"}, {3, "ghi"}, {4, "ghij"}, {5, "ghij"}, {0xFFFFFFFFu, "ghij"}};
    for (const Row& row : rows) {
        // The old contents make the row with n = 0 meaningful: the string must come back empty,
        // not untouched.
        std::string out = "left over";
        ASSERT_TRUE(archive->readPrefix(archive->entries[1], row.n, out)) << "n=" << row.n;
        EXPECT_EQ(out, row.expected) << "n=" << row.n;
    }
}

// Most rows sit on one side of a limit, with a neighbour on the other side that opens, so both the
// check and its exact edge are held in place.
TEST(BigArchive, RejectsBrokenArchivesWithTheirError) {
    const std::string data = "0123456789";
    // This comes to 26. With the ten data bytes the file is 36 bytes long, so an entry at 26 of
    // size 10 ends exactly at its end and is accepted.
    const uint32_t dataAt16 = 16 + 8 + 2;  // data right after one record named "a"
    struct Row {
        const char* name;
        std::string bytes;
        std::string error;  // empty: opens
    };
    // An index end of 23 leaves seven bytes, one short of a record's offset and size. "Data\X.INI"
    // makes a record of 19 bytes, so its data starts at 35, the file ends at 45, and 11 bytes from
    // 35 reach 46. A name's zero byte must lie before the index end, so one found in the data does
    // not count. Entries may overlap each other and even the header: only the end of the file
    // bounds them.
    const Row rows[] = {
        {"empty file", "", "too short"},
        {"15 bytes", std::string("BIGF") + std::string(11, '\0'), "too short"},
        {"lower-case magic", header("bigf", 0, 16), "not a BIG archive"},
        {"other magic", header("BIG5", 0, 16), "not a BIG archive"},
        {"index end 15", header("BIGF", 0, 15), "bad index size"},
        {"index end past the file", header("BIGF", 0, 17), "bad index size"},
        {"index end far past the file", header("BIGF", 0, 0xFFFFFFFFu), "bad index size"},
        {"empty index, no entries", header("BIGF", 0, 16), ""},
        {"empty index, one entry", header("BIGF", 1, 16), "index ends early"},
        {"record header cut", header("BIGF", 1, 23) + std::string(7, '\0'), "index ends early"},
        {"count beyond records", archiveBytes(2, record(dataAt16, 1, "a"), data), "index ends early"},
        {"huge count", archiveBytes(0xFFFFFFFFu, record(dataAt16, 1, "a"), data), "index ends early"},
        {"name without zero byte", archiveBytes(1, record(0, 0, "Data\\X.ini", false), data),
         "unterminated file name"},
        {"zero byte only in the data", archiveBytes(1, record(0, 0, "ab", false), std::string(1, '\0')),
         "unterminated file name"},
        {"entry ends at the last byte", archiveBytes(1, record(dataAt16, 10, "a"), data), ""},
        {"entry one byte past the end", archiveBytes(1, record(16 + 8 + 11, 11, "Data\\X.INI"), data),
         "entry outside the archive: data/x.ini"},
        {"offset and size overflow 32 bits", archiveBytes(1, record(0xFFFFFFFFu, 0xFFFFFFFFu, "A"), data),
         "entry outside the archive: a"},
        {"bytes after the last record ignored", archiveBytes(1, record(0, 4, "a") + "junk", data), ""},
        {"overlapping entries accepted", archiveBytes(2, record(0, 16, "a") + record(8, 16, "b"), data), ""},
    };
    qor_test::TempDir dir;
    for (const Row& row : rows) {
        auto path = dir.write("case.big", row.bytes);
        std::string error;
        std::optional<BigArchive> archive = BigArchive::open(path, error);
        if (row.error.empty()) {
            EXPECT_TRUE(archive) << row.name << ": " << error;
        } else {
            EXPECT_FALSE(archive) << row.name;
            // The whole text is compared, including the entry's name, which appears in its
            // normalized form: "Data\X.INI" is reported as data/x.ini.
            EXPECT_EQ(error, row.error) << row.name;
        }
    }
}

TEST(BigArchive, CannotOpenWhatIsNoRegularFile) {
    qor_test::TempDir dir;
    // A folder with the right extension must give the same error as a missing path, so the
    // extension alone decides nothing.
    std::filesystem::create_directories(dir / "folder.big");
    for (const auto& path : {dir / "missing.big", dir / "folder.big"}) {
        std::string error;
        EXPECT_FALSE(BigArchive::open(path, error)) << path;
        EXPECT_EQ(error, "cannot open") << path;
    }
}

TEST(BigArchive, FailedReadLeavesTheArchiveUsable) {
    qor_test::TempDir dir;
    auto path = qor_test::writeBigArchive(dir / "a.big", {{"first", "1234"}, {"second", "56789"}});
    std::string error;
    auto archive = BigArchive::open(path, error);
    ASSERT_TRUE(archive) << error;
    // The file shrinks under the open archive: the second entry is gone.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
    std::string out;
    // The index in memory still claims five bytes where two are left. A short read counts as a
    // failure, not as a shorter entry.
    EXPECT_FALSE(archive->read(archive->entries[1], out));
    // The earlier entry is read after the failure on purpose: an end-of-file state left behind in
    // the stream would make this read fail too.
    ASSERT_TRUE(archive->read(archive->entries[0], out));
    EXPECT_EQ(out, "1234");
}

TEST(BigArchive, MovesWithItsOpenFile) {
    qor_test::TempDir dir;
    auto path = qor_test::writeBigArchive(dir / "a.big", {{"a", "payload"}});
    std::string error;
    auto opened = BigArchive::open(path, error);
    ASSERT_TRUE(opened) << error;
    BigArchive moved = std::move(*opened);
    // With the path gone, the read below can only work through the handle that was moved, not by
    // opening the file again.
    std::filesystem::remove(path);  // the handle stays valid
    std::string out;
    ASSERT_TRUE(moved.read(moved.entries[0], out));
    EXPECT_EQ(out, "payload");
    // The optional still holds its moved-from archive, so it may be looked at. Its stream must be
    // closed, which leaves a single owner of the handle.
    EXPECT_FALSE(opened->stream.isOpen());
}

TEST(BigArchive, RealArchiveReadsCompletely) {
    std::filesystem::path real = qor_test::realDataDir();
    if (real.empty()) {
        GTEST_SKIP() << "real game files are not present";
    }
    size_t archives = 0;
    for (const auto& item : std::filesystem::directory_iterator(real / "big")) {
        if (item.path().extension() != ".big") {
            continue;
        }
        // The count is checked after the loop, because a folder without archives would otherwise
        // pass without testing anything.
        ++archives;
        std::string error;
        auto archive = BigArchive::open(item.path(), error);
        ASSERT_TRUE(archive) << item.path() << ": " << error;
        ASSERT_FALSE(archive->entries.empty()) << item.path();
        uint64_t total = 0;
        for (const BigEntry& entry : archive->entries) {
            std::string out;
            ASSERT_TRUE(archive->read(entry, out)) << entry.name;
            EXPECT_EQ(out.size(), entry.size) << entry.name;
            EXPECT_EQ(entry.key, normalizeArchivePath(entry.name));
            total += out.size();
        }
        // The entries together cannot exceed the file unless they share bytes. Opening does accept
        // overlapping entries, so this holds for the real archives and is not a rule of the
        // format.
        EXPECT_LE(total, std::filesystem::file_size(item.path()));
    }
    EXPECT_GT(archives, 0u) << "no .big files in " << (real / "big");
}

}  // namespace
}  // namespace qor_editor
