/*
 * Feeds QorMapReader damaged, foreign and tampered files and checks that each is refused with the
 * expected kind and, where given, the exact message. Most inputs start from one sample image,
 * built once and shared, then changed either at a byte offset or through SQL. A table of such
 * inputs runs through a single loop; the other tests cover the limits at their exact edges, a real
 * WAL database, the input staying unchanged and flips across the first page. The expected kinds
 * also pin the order of the reader's checks, so moving a check can fail tests here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/mapfile/qormap/qor_map_reader.h"
#include "core/store/sql/database.h"
#include "fixtures/temp_dir.h"
#include "tests/core/mapfile/qormap/sample_content.h"

namespace {

using namespace qor_map;
using qormap_test::alterImage;
using qormap_test::sampleContent;
using qormap_test::writeBytes;

// Built on the first call and shared by the tests after that, so it is handed out as const; a case
// that changes bytes works on its own copy.
const std::string& goodImage() {
    static const std::string image = writeBytes(sampleContent());
    return image;
}

// Overwrites with.size() bytes from offset at in its own copy, so the length stays the same while
// the range lies inside the image. An offset beyond the end makes replace throw.
std::string patched(std::string bytes, std::size_t at, std::string_view with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

// Changes the sample through SQL, run in the order given, so a case can break the schema or a row
// without knowing where its bytes lie.
std::string altered(const std::vector<std::string>& statements) {
    return alterImage(goodImage(), statements);
}

// One refused input. The file is a function, so its image is built when the loop reaches the row
// and not while the table is made.
struct HostileCase {
    const char* name;
    std::function<std::string()> file;
    ReadLimits limits;
    ReadErrorKind kind;
    std::string message;  // empty: any message of the kind
};

std::vector<HostileCase> hostileCases() {
    // The sample reads under these default limits, so a refusal in these rows comes from the
    // change made to it.
    const ReadLimits normal{};
    // The offsets are those of SQLite's 100-byte header, whose numbers are big-endian. At 16 the
    // bytes 04 00 read as page size 1024, while 00 01 is SQLite's code for 65536 and is reported
    // as the raw 1. At 18 and 19 stand the write and read versions, where 2 means WAL; at 60 the
    // user version; at 68 the application id. A 99-byte file is one byte short of a header even
    // when its bytes are real, and 4097 bytes are one page and one byte.
    return {
        {"99 bytes", [] { return std::string(99, 'S'); }, normal, badHeader, "not an SQLite database"},
        {"99 bytes of a real header", [] { return goodImage().substr(0, 99); }, normal, badHeader,
         "not an SQLite database"},
        {"not SQLite", [] { return std::string(8192, 'x'); }, normal, badHeader, "not an SQLite database"},
        {"empty", [] { return std::string(); }, normal, badHeader, "not an SQLite database"},
        {"page size 1024", [] { return patched(goodImage(), 16, std::string("\x04\x00", 2)); }, normal,
         badHeader, "page size 1024, not 4096"},
        {"page size 65536", [] { return patched(goodImage(), 16, std::string("\x00\x01", 2)); }, normal,
         badHeader, "page size 1, not 4096"},
        {"4097 bytes", [] { return goodImage().substr(0, 4096) + "x"; }, normal, badHeader,
         "the file is not a whole number of pages"},
        {"WAL header bytes", [] { return patched(goodImage(), 18, "\x02\x02"); }, normal, badHeader,
         "not a rollback journal database (WAL or unknown)"},
        {"unknown read version", [] { return patched(goodImage(), 19, "\x03"); }, normal, badHeader,
         "not a rollback journal database (WAL or unknown)"},
        {"application id 0", [] { return patched(goodImage(), 68, std::string(4, '\0')); }, normal,
         foreignFile, "not an QOR map (application id 0)"},
        {"application id tested before version",
         [] { return patched(patched(goodImage(), 68, "\xFF\xFF\xFF\xFF"), 60, "\x00\x00\x00\x02"); }, normal,
         foreignFile, "not an QOR map (application id 4294967295)"},
        {"user version 2", [] { return patched(goodImage(), 60, std::string("\x00\x00\x00\x02", 4)); },
         normal, unsupportedVersion, "QOR map format version 2, this build reads 1"},
        {"over the file limit", [] { return goodImage(); }, ReadLimits{4095, 1000}, fileTooLarge, ""},
        {"garbage pages behind a good header",
         [] { return goodImage().substr(0, 100) + std::string(4096 * 3 - 100, '\xA5'); }, normal,
         sqliteFailure, ""},
        {"a page overwritten", [] { return patched(goodImage(), 4096 + 8, std::string(2000, '\x7F')); },
         normal, sqliteFailure, ""},
        {"cut to two pages", [] { return goodImage().substr(0, 8192); }, normal, sqliteFailure, ""},
        {"schema text SQLite cannot parse",
         [] {
             // SQLite refuses an UPDATE of sqlite_master unless writable_schema is on. The text
             // stops after the opening bracket, so the failure comes when SQLite parses the
             // schema.
             return altered(
                 {"PRAGMA writable_schema = ON",
                  "UPDATE sqlite_master SET sql = 'CREATE TABLE triggers (' WHERE name = 'triggers'"});
         },
         normal, sqliteFailure, ""},
        {"a column default written into the schema",
         [] {
             // Only the stored CREATE text changes; the rows stay. The replace depends on the
             // writer's exact spelling, quotes included: if that changes, nothing is replaced and
             // the case no longer tests a default.
             return altered({"PRAGMA writable_schema = ON",
                             "UPDATE sqlite_master SET sql = replace(sql, '\"name\" TEXT NOT NULL', "
                             "'\"name\" TEXT NOT NULL DEFAULT (hex(randomblob(8)))') WHERE name = "
                             "'trigger_categories'"});
         },
         normal, schemaMismatch, "the columns of the table trigger_categories are not the format's"},
        {"extra table", [] { return altered({"CREATE TABLE extra (x INTEGER)"}); }, normal, schemaMismatch,
         "the file has the table extra, which the format does not define"},
        {"extra index", [] { return altered({"CREATE INDEX by_label ON map_strings (label)"}); }, normal,
         schemaMismatch, "the file has the index by_label, which the format does not define"},
        {"planted view", [] { return altered({"CREATE VIEW peek AS SELECT * FROM map_strings"}); }, normal,
         schemaMismatch, "the file has the view peek, which the format does not define"},
        {"planted trigger",
         [] {
             // Valid SQL over two of the format's own tables, so SQLite has no complaint; the
             // reader must refuse it for being there at all.
             return altered(
                 {"CREATE TRIGGER wipe AFTER INSERT ON map_info BEGIN DELETE FROM map_strings; END"});
         },
         normal, schemaMismatch, "the file has the trigger wipe, which the format does not define"},
        {"a table swapped for a view",
         [] {
             // The view takes over the name of the dropped table. Both the missing table and the
             // foreign view could be reported, and the message pins that the view is.
             return altered({"DROP TABLE trigger_categories",
                             "CREATE VIEW trigger_categories AS SELECT 0 AS position, 'x' AS name"});
         },
         normal, schemaMismatch,
         "the file has the view trigger_categories, which the format does not define"},
        {"missing table", [] { return altered({"DROP TABLE triggers"}); }, normal, schemaMismatch,
         "the file has no table triggers"},
        {"extra column", [] { return altered({"ALTER TABLE triggers ADD COLUMN extra INTEGER"}); }, normal,
         schemaMismatch, "the columns of the table triggers are not the format's"},
        {"column declared BLOB",
         [] {
             // The table is made anew with text declared BLOB. It holds no rows, so the
             // declaration alone has to cause the refusal.
             return altered(
                 {"DROP TABLE map_strings",
                  "CREATE TABLE map_strings (position INTEGER PRIMARY KEY NOT NULL, label TEXT NOT NULL, "
                  "text BLOB NOT NULL)"});
         },
         normal, schemaMismatch, "the columns of the table map_strings are not the format's"},
        {"column that may be NULL",
         [] {
             // Here name lacks its NOT NULL; the missing constraint is refused even though no row
             // holds a NULL.
             return altered(
                 {"DROP TABLE trigger_categories",
                  "CREATE TABLE trigger_categories (position INTEGER PRIMARY KEY NOT NULL, name TEXT)"});
         },
         normal, schemaMismatch, "the columns of the table trigger_categories are not the format's"},
        {"text stored as a blob",
         [] { return altered({"UPDATE map_strings SET text = CAST(text AS BLOB)"}); }, normal, badContent,
         "a value of the wrong type"},
        {"blob stored as text", [] { return altered({"UPDATE map_chunks SET bytes = 'text'"}); }, normal,
         badContent, "a value of the wrong type"},
        {"game as text", [] { return altered({"UPDATE map_info SET game = 'two'"}); }, normal, badContent,
         "a value of the wrong type"},
        {"flag as a real", [] { return altered({"UPDATE triggers SET initially_on = 0.5"}); }, normal,
         badContent, "a value of the wrong type"},
        {"flag 2", [] { return altered({"UPDATE triggers SET enabled = 2 WHERE position = 1"}); }, normal,
         badContent, "triggers: a flag that is neither 0 nor 1"},
        {"two map_info rows", [] { return altered({"INSERT INTO map_info VALUES (2, 1, 1, 0)"}); }, normal,
         badContent, "map_info and map_chunks need exactly one row each"},
        {"no map_chunks row",
         [] {
             // DELETE by itself normally leaves the emptied pages in the file as free pages;
             // VACUUM rebuilds the file without them, leaving the empty table as the point of the
             // case.
             return altered({"DELETE FROM map_chunks", "VACUUM"});
         },
         normal, badContent, "map_info and map_chunks need exactly one row each"},
        {"map_info id 2", [] { return altered({"UPDATE map_info SET id = 2"}); }, normal, badContent,
         "map_info: the row's id is not 1"},
        {"unknown game", [] { return altered({"UPDATE map_info SET game = 7"}); }, normal, badContent,
         "map_info: unknown game 7"},
        {"invalid UTF-8 label",
         [] { return altered({"UPDATE map_strings SET label = CAST(X'C0AF' AS TEXT)"}); }, normal, badContent,
         "map_strings.label: not UTF-8 text without zero bytes"},
        {"zero byte in a trigger text",
         [] { return altered({"UPDATE triggers SET text = CAST(X'410042' AS TEXT) WHERE position = 0"}); },
         normal, badContent, "triggers.text: not UTF-8 text without zero bytes"},
        {"unknown side file", [] { return altered({"INSERT INTO map_files VALUES ('evil.exe', X'00')"}); },
         normal, badContent, "map_files: unknown file name"},
        {"value over the value limit", [] { return goodImage(); }, ReadLimits{67108864, 1000}, valueTooLarge,
         ""},
    };
}

TEST(QorMapHostile, EveryHostileFileIsRefusedWithItsReason) {
    for (const auto& row : hostileCases()) {
        std::string bytes = row.file();
        auto result = QorMapReader().read(bytes, row.limits);
        // Must be an ASSERT: std::get below would throw on an accepted file. It also ends the
        // loop, so later rows go unchecked after the first accepted one.
        ASSERT_TRUE(std::holds_alternative<ReadError>(result)) << row.name << ": accepted";
        const auto& error = std::get<ReadError>(result);
        EXPECT_EQ(error.kind, row.kind) << row.name << ": " << error.message;
        // The two limit kinds have empty messages in the table and are compared by kind alone
        // here; their texts are checked in the two tests that follow.
        if (!row.message.empty()) {
            EXPECT_EQ(error.message, row.message) << row.name;
        } else if (row.kind == sqliteFailure) {
            // The library's own refusal, not a fault of the reader.
            EXPECT_EQ(error.message.rfind("SQLite", 0), 0u) << row.name << ": " << error.message;
        }
    }
}

TEST(QorMapHostile, SizeLimitIsTestedFirstAndIsInclusive) {
    const std::string& image = goodImage();
    const std::uint64_t size = image.size();
    // Two things are wrong at once: the limit is one byte short and the first ten bytes are no
    // SQLite header. Getting fileTooLarge shows that the size is judged first.
    auto tooBig = QorMapReader().read(patched(image, 0, "Not SQLite"), ReadLimits{size - 1, 1 << 25});
    ASSERT_TRUE(std::holds_alternative<ReadError>(tooBig));
    EXPECT_EQ(std::get<ReadError>(tooBig).kind, fileTooLarge);
    EXPECT_EQ(std::get<ReadError>(tooBig).message,
              "the file is " + std::to_string(size) + " bytes, more than " + std::to_string(size - 1));

    // A limit equal to the size must pass, so the reader may refuse only what is larger.
    auto exact = QorMapReader().read(image, ReadLimits{size, 1 << 25});
    EXPECT_TRUE(std::holds_alternative<MapContent>(exact));
}

TEST(QorMapHostile, ValueLimitNamesTheLibrarysReason) {
    // The sample's largest value is 300004 bytes, five over this limit. Both numbers in this test
    // follow sampleContent() and must change with its map bytes. Only the start of the message is
    // compared, as the rest is the library's wording.
    auto result = QorMapReader().read(goodImage(), ReadLimits{67108864, 299999});
    ASSERT_TRUE(std::holds_alternative<ReadError>(result));
    EXPECT_EQ(std::get<ReadError>(result).kind, valueTooLarge);
    EXPECT_EQ(std::get<ReadError>(result).message.rfind("a value is too large: ", 0), 0u);
    // The largest value (the map bytes) exactly at the limit reads.
    auto exact = QorMapReader().read(goodImage(), ReadLimits{67108864, 300004});
    EXPECT_TRUE(std::holds_alternative<MapContent>(exact));
}

TEST(QorMapHostile, RealWalDatabaseIsRefusedBeforeSqliteOpensIt) {
    qor_test::TempDir dir;
    const auto path = (dir / "wal.qormap").string();
    {
        // The inner block ends the connection before the file is read back. WAL mode is kept in
        // the header, so the bytes still show it after the close.
        qor_editor::sql::Database db(path, {});
        db.openForever();
        db.execute("PRAGMA journal_mode = WAL");
        db.execute("PRAGMA application_id = 1364152909");
        db.execute("PRAGMA user_version = 1");
        // This one-column table would not pass as the format's map_info, whose rows take four
        // values; badHeader therefore shows that the header is judged before the schema.
        db.execute("CREATE TABLE map_info (id INTEGER PRIMARY KEY NOT NULL)");
    }
    std::string bytes = qor_test::readFile(path);
    // A partial page would also give badHeader, but for the file's length instead of its journal
    // mode.
    ASSERT_EQ(bytes.size() % 4096, 0u);
    auto result = QorMapReader().read(bytes, ReadLimits{});
    ASSERT_TRUE(std::holds_alternative<ReadError>(result));
    EXPECT_EQ(std::get<ReadError>(result).kind, badHeader);
    EXPECT_EQ(std::get<ReadError>(result).message, "not a rollback journal database (WAL or unknown)");
}

// A trigger planted by the file would fire on a write and a view would run
// on a select; reading neither writes nor selects from anything the file names.
TEST(QorMapHostile, ReadingLeavesTheBytesUntouched) {
    std::string image =
        altered({"CREATE TRIGGER wipe AFTER INSERT ON map_info BEGIN DELETE FROM map_strings; END"});
    const std::string copy = image;
    // The result is dropped on purpose: the table above checks this refusal, and here only the
    // bytes matter.
    QorMapReader().read(image, ReadLimits{});
    EXPECT_EQ(image, copy);
    EXPECT_TRUE(std::holds_alternative<MapContent>(QorMapReader().read(goodImage(), ReadLimits{})));
}

TEST(QorMapHostile, EveryByteFlipOfTheFirstPageIsHandled) {
    // Not a property of any one byte: no flip may crash or be taken silently
    // as a different map.
    const std::string& image = goodImage();
    const MapContent original = sampleContent();
    // Steps of 7 visit offsets 0, 7, 14 and so on up to 4095, 586 flips in all, each on a fresh
    // copy. XOR with a nonzero mask changes the byte whatever it held.
    for (std::size_t at = 0; at < 4096; at += 7) {
        std::string bytes = image;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        auto result = QorMapReader().read(bytes, ReadLimits{});
        // A refusal of any kind is fine here. A flip may also land on a byte that does not affect
        // the map, and then the content has to equal the sample in full.
        if (auto* content = std::get_if<MapContent>(&result)) {
            EXPECT_EQ(*content, original) << "byte " << at;
        }
    }
}

}  // namespace
