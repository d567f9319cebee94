/*
 * Checks the map file, an SQLite database image, from content to bytes and back, and how it is
 * saved to disk. Most tests start from sampleContent, change something, write it and compare what
 * readBack returns with what went in. Others look into the image itself, through header offsets or
 * an SQL connection, or run the content rules on the checker and the writer together. The last
 * group saves into temporary folders and compares the complete list of names left there, so that a
 * stray temporary or folder shows up. Throughout, writeFile returning no value means success.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "core/mapfile/qormap/map_content.h"
#include "core/mapfile/qormap/qor_map_reader.h"
#include "core/mapfile/qormap/qor_map_writer.h"
#include "core/mapfile/qormap/utf8.h"
#include "fixtures/file_times.h"
#include "fixtures/folder_entries.h"
#include "fixtures/temp_dir.h"
#include "tests/core/mapfile/qormap/sample_content.h"

namespace {

using namespace qor_map;
using qormap_test::alterImage;
using qormap_test::bytesOf;
using qormap_test::sampleContent;
using qormap_test::writeBytes;

// Reads four bytes with the highest first, as the SQLite header stores its numbers: 51 4F 52 4D
// gives 1364152909. The cast to an unsigned byte matters, since a plain char from 80 upwards may
// be negative and would set all the higher bits. The caller must make sure that at + 4 is within
// the string.
std::uint32_t bigEndianAt(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    }
    return v;
}

// A refused read is recorded as a failure and yields empty content, so the calling test goes on
// and its comparison normally fails as well. The message tells why the reader refused.
MapContent readBack(std::string bytes) {
    auto result = QorMapReader().read(std::move(bytes), ReadLimits{});
    if (auto* error = std::get_if<ReadError>(&result)) {
        ADD_FAILURE() << "read refused (" << error->kind << "): " << error->message;
        return {};
    }
    return std::get<MapContent>(result);
}

TEST(QorMapFile, WriteThenReadGivesEqualContentInEveryTable) {
    const MapContent content = sampleContent();
    MapContent back = readBack(writeBytes(content));
    // Comparing table by table names the one that differs; the comparison of the whole content at
    // the end also catches a field these lines leave out.
    EXPECT_EQ(back.info, content.info);
    EXPECT_EQ(back.chunks, content.chunks);
    EXPECT_EQ(back.mapIni, content.mapIni);
    EXPECT_EQ(back.mapStrings, content.mapStrings);
    EXPECT_EQ(back.mapFiles, content.mapFiles);
    EXPECT_EQ(back.triggerCategories, content.triggerCategories);
    EXPECT_EQ(back.triggerVariables, content.triggerVariables);
    EXPECT_EQ(back.triggers, content.triggers);
    EXPECT_EQ(back.predefinedInitials, content.predefinedInitials);
    EXPECT_EQ(back, content);
}

TEST(QorMapFile, SmallestContentAndBoundaryValuesRoundTrip) {
    MapContent smallest;
    // The id and the format version must be 1, and game 1 is the lowest accepted. All other tables
    // stay empty and must come back empty.
    smallest.info = {1, 1, 1, 0};
    EXPECT_EQ(readBack(writeBytes(smallest)), smallest);

    MapContent wide = smallest;
    wide.info.converter_version = INT64_MAX;
    // Positions may have gaps, so 0 can be followed by the largest 64-bit value. The label is
    // U+10FFFF, the last code point there is, and the text needs four bytes too.
    wide.mapStrings = {{0, "L", ""}, {INT64_MAX, "\xF4\x8F\xBF\xBF", "\xF0\x9F\x98\x80"}};
    wide.triggers = {{INT64_MAX - 1, "", "", true, true, ""}};
    EXPECT_EQ(readBack(writeBytes(wide)), wide);
}

TEST(QorMapFile, HeaderFieldsAreTheFormats) {
    const std::string bytes = writeBytes(sampleContent());
    // The checks below index into the header without a bounds test, so a shorter image has to stop
    // the test here.
    ASSERT_GE(bytes.size(), 100u);
    // The length is given because the signature's 16th byte is a zero, which a plain literal would
    // drop.
    EXPECT_EQ(bytes.substr(0, 16), std::string("SQLite format 3\0", 16));
    // Bytes 16 and 17 hold the page size: 0x1000 is 4096, the number the size checks below divide
    // by.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[16]), 0x10);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[17]), 0x00);
    // Both version bytes are 1 for the rollback journal; an image in WAL mode would have 2 here.
    EXPECT_EQ(bytes[18], 1);
    EXPECT_EQ(bytes[19], 1);
    EXPECT_EQ(bigEndianAt(bytes, 60), 1u);
    // The same four bytes are checked as a number and as letters, which also ties the number to
    // its byte order.
    EXPECT_EQ(bigEndianAt(bytes, 68), 1364152909u);
    EXPECT_EQ(bytes.substr(68, 4), "QORM");
    EXPECT_EQ(bytes.size() % 4096, 0u);
    // Vacuumed: no free pages (first freelist trunk page and count are zero).
    EXPECT_EQ(bigEndianAt(bytes, 32), 0u);
    EXPECT_EQ(bigEndianAt(bytes, 36), 0u);
    // The header's page count matches the image.
    EXPECT_EQ(bigEndianAt(bytes, 28), bytes.size() / 4096);
}

TEST(QorMapFile, SchemaIsNineTablesAndTheNameIndex) {
    const std::string image = writeBytes(sampleContent());
    // The image is loaded into a database in memory, so the schema can be queried without a file.
    qor_editor::sql::ConnectionSettings settings;
    settings.mode = qor_editor::sql::OpenMode::Memory;
    qor_editor::sql::Database db("", settings);
    db.deserialize(Bytes(image.begin(), image.end()));
    auto objects = db.select<std::string, std::string, std::string>(
        "sqlite_master", {"type", "name", "tbl_name"},
        qor_editor::sql::Query().orderBy("type").orderBy("name"));
    // The list is sorted by type and then name, so the single index comes before the tables and
    // table i stands at i + 1. The test has to stop on another count, because the lines below
    // index up to 9.
    ASSERT_EQ(objects.size(), 10u);
    EXPECT_EQ(std::get<0>(objects[0]), "index");
    EXPECT_EQ(std::get<2>(objects[0]), "map_files");
    const char* tables[] = {"map_chunks",  "map_files",           "map_info",           "map_ini",
                            "map_strings", "predefined_initials", "trigger_categories", "trigger_variables",
                            "triggers"};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(std::get<0>(objects[i + 1]), "table");
        EXPECT_EQ(std::get<1>(objects[i + 1]), tables[i]);
    }
}

TEST(QorMapFile, RowsStoredInAnyOrderReadInKeyOrder) {
    const MapContent content = sampleContent();
    // The three rows go in from last name to first. Vectors compare in order, so the result equals
    // the sample only if the reader sorts by name instead of relying on the stored order.
    std::string image =
        alterImage(writeBytes(content), {
                                            "DELETE FROM map_files",
                                            "INSERT INTO map_files VALUES ('readme.txt', X'72656164206D65')",
                                            "INSERT INTO map_files VALUES ('preview.tga', X'000002FF')",
                                            "INSERT INTO map_files VALUES ('assetusage.txt', X'')",
                                            "VACUUM",
                                        });
    EXPECT_EQ(readBack(image), content);
}

// One change to the sample content and the message it must lead to. The change is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct RuleCase {
    const char* name;
    void (*change)(MapContent&);
    const char* message;  // empty: accepted
};

// Each row starts from a fresh sample, so one row's change never reaches the next. Where a change
// breaks two rules, the expected message fixes which one is reported, and with it the order of the
// checks. File names are compared with case: "Map.ini" is unknown.
const RuleCase kRuleCases[] = {
    {"id not 1", [](MapContent& c) { c.info.id = 2; }, "map_info: the row's id is not 1"},
    {"format version", [](MapContent& c) { c.info.format_version = 2; }, "map_info: format_version 2, not 1"},
    {"game 0", [](MapContent& c) { c.info.game = 0; }, "map_info: unknown game 0"},
    {"game 3", [](MapContent& c) { c.info.game = 3; }, "map_info: unknown game 3"},
    {"game 1", [](MapContent& c) { c.info.game = 1; }, ""},
    {"negative converter", [](MapContent& c) { c.info.converter_version = -1; },
     "map_info: negative converter_version"},
    {"chunks id", [](MapContent& c) { c.chunks.id = 0; }, "map_chunks: the row's id is not 1"},
    {"positions with gaps",
     [](MapContent& c) {
         // Gaps are accepted; only the order counts.
         c.mapStrings = {{0, "a", ""}, {2, "b", ""}, {5, "c", ""}};
     },
     ""},
    {"repeated position",
     [](MapContent& c) {
         c.mapStrings = {{1, "a", ""}, {1, "b", ""}};
     },
     "map_strings: positions not strictly increasing from 0 (1 after 1)"},
    {"negative first position",
     [](MapContent& c) {
         // The first position is compared with -1, so 0 is the lowest that passes, and the message
         // names -1 as the one before.
         c.mapStrings = {{-1, "a", ""}};
     },
     "map_strings: positions not strictly increasing from 0 (-1 after -1)"},
    {"map_ini told before triggers",
     [](MapContent& c) {
         // Both tables now repeat position 0; the message must be the one for map_ini.
         c.triggers[1].position = 0;
         c.mapIni[1].position = 0;
     },
     "map_ini: positions not strictly increasing from 0 (0 after 0)"},
    {"predefined positions",
     [](MapContent& c) {
         // The sample already ends at position 4, so adding another 4 is a repeat.
         c.predefinedInitials.push_back({4, "x", "y"});
     },
     "predefined_initials: positions not strictly increasing from 0 (4 after 4)"},
    {"map.ini twice", [](MapContent& c) { c.mapIni[1].name = "map.ini"; },
     "map_ini: unknown or repeated file name"},
    {"other ini name", [](MapContent& c) { c.mapIni[1].name = "Map.ini"; },
     "map_ini: unknown or repeated file name"},
    {"solo.ini first",
     [](MapContent& c) {
         // The two ini files may come in either order, unlike the names in map_files, which must
         // be sorted.
         c.mapIni = {{0, "solo.ini", {}}, {1, "map.ini", {}}};
     },
     ""},
    {"files out of order",
     [](MapContent& c) {
         c.mapFiles = {{"readme.txt", {}}, {"preview.tga", {}}};
     },
     "map_files: names not strictly increasing"},
    {"file twice",
     [](MapContent& c) {
         // Strictly increasing also rules out duplicates, so a repeated name needs no message of
         // its own.
         c.mapFiles = {{"readme.txt", {}}, {"readme.txt", {}}};
     },
     "map_files: names not strictly increasing"},
    {"unknown file",
     [](MapContent& c) {
         // This name keeps the list sorted, so the unknown name is the only rule broken.
         c.mapFiles.push_back({"zzz.txt", {}});
     },
     "map_files: unknown file name"},
    {"empty label", [](MapContent& c) { c.mapStrings[1].label = ""; }, "map_strings: an empty label"},
    {"overlong label", [](MapContent& c) { c.mapStrings[0].label = "\xC0\xAF"; },
     "map_strings.label: not UTF-8 text without zero bytes"},
    {"surrogate label", [](MapContent& c) { c.mapStrings[0].label = "\xED\xA0\x80"; },
     "map_strings.label: not UTF-8 text without zero bytes"},
    {"label before text",
     [](MapContent& c) {
         // Both fields are invalid, and the label has to be reported first.
         c.mapStrings[0].label = "\xFF";
         c.mapStrings[0].text = "\xFF";
     },
     "map_strings.label: not UTF-8 text without zero bytes"},
    {"zero byte in text", [](MapContent& c) { c.mapStrings[0].text = std::string("a\0b", 3); },
     "map_strings.text: not UTF-8 text without zero bytes"},
    {"category name", [](MapContent& c) { c.triggerCategories[0].name = "\x80"; },
     "trigger_categories.name: not UTF-8 text without zero bytes"},
    {"variable initial value", [](MapContent& c) { c.triggerVariables[1].initial_value = "\xE2\x82"; },
     "trigger_variables.initial_value: not UTF-8 text without zero bytes"},
    {"trigger text", [](MapContent& c) { c.triggers[1].text = "\xF5\x80\x80\x80"; },
     "triggers.text: not UTF-8 text without zero bytes"},
    {"predefined value", [](MapContent& c) { c.predefinedInitials[0].value = std::string(1, '\0'); },
     "predefined_initials.value: not UTF-8 text without zero bytes"},
};

TEST(QorMapFile, ContentRulesRefuseWithTheFirstBrokenRule) {
    for (const auto& row : kRuleCases) {
        MapContent content = sampleContent();
        row.change(content);
        // Checker and writer get the same content: the writer must refuse exactly what the checker
        // refuses, with the same message behind "not written: ".
        auto problem = ContentChecker().check(content);
        auto written = QorMapWriter().write(content);
        // Accepted content must also get past the reader, so that a file the writer produces is
        // not refused on loading.
        if (*row.message == '\0') {
            EXPECT_FALSE(problem.has_value()) << row.name << ": " << problem.value_or("");
            ASSERT_TRUE(std::holds_alternative<std::string>(written)) << row.name;
            EXPECT_EQ(readBack(std::get<std::string>(written)), content) << row.name;
        } else {
            EXPECT_EQ(problem.value_or("(accepted)"), row.message) << row.name;
            // std::get throws on the wrong alternative, so the test has to stop before it.
            ASSERT_TRUE(std::holds_alternative<WriteError>(written)) << row.name;
            EXPECT_EQ(std::get<WriteError>(written).message, std::string("not written: ") + row.message)
                << row.name;
        }
    }
}

TEST(QorMapFile, Utf8HelpersFollowTheStandard) {
    // A sequence that is cut short but valid so far gives one U+FFFD for all its bytes.
    EXPECT_EQ(decodeUtf8("\xE2\x82"), U"\uFFFD");
    // After F0 the second byte must be 90 or higher, so F0 does not join with 80 and each gets its
    // own U+FFFD.
    EXPECT_EQ(decodeUtf8("\xF0\x80"), U"\uFFFD\uFFFD");
    EXPECT_EQ(decodeUtf8("\xC3\xA9"), U"\u00E9");
    // The broken sequence must not swallow the "b" behind it. The literal is split because b would
    // count as a hex digit.
    EXPECT_EQ(decodeUtf8("a\xE2\x82"
                         "b"),
              U"a\uFFFDb");
    // Surrogates are not allowed in UTF-8. A0 cannot follow ED, so none of the three bytes join
    // and three U+FFFD come out.
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(decodeUtf8("\xF4\x90\x80\x80"), U"\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(decodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");

    EXPECT_TRUE(isValidUtf8WithoutZero(""));
    EXPECT_TRUE(isValidUtf8WithoutZero("\xF4\x8F\xBF\xBF"));
    // One above U+10FFFF, which passes on the line before.
    EXPECT_FALSE(isValidUtf8WithoutZero("\xF4\x90\x80\x80"));
    // An overlong form: three bytes for a value that fits in one.
    EXPECT_FALSE(isValidUtf8WithoutZero("\xE0\x80\x80"));
    EXPECT_FALSE(isValidUtf8WithoutZero("\xC3"));
    EXPECT_FALSE(isValidUtf8WithoutZero("\xF8\x88\x80\x80\x80"));

    std::string out;
    // One code point for each encoded length, from one byte to four.
    for (char32_t c : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600'}) {
        appendUtf8CodePoint(out, c);
    }
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // The index is advanced by the call, here to 1, 3, 6 and then 10, the full length.
    std::size_t at = 0;
    EXPECT_EQ(nextUtf8CodePoint(out, at), U'A');
    EXPECT_EQ(nextUtf8CodePoint(out, at), U'\u00E9');
    EXPECT_EQ(nextUtf8CodePoint(out, at), U'\u20AC');
    EXPECT_EQ(nextUtf8CodePoint(out, at), U'\U0001F600');
    EXPECT_EQ(at, out.size());
    std::size_t cut = 0;
    nextUtf8CodePoint("\xE2\x82", cut);
    // The string has two bytes, yet the index ends at 3. A loop over a text therefore has to test
    // for less than the size; a test for equality could miss the end.
    EXPECT_EQ(cut, 3u);
}

TEST(QorMapFile, WriteFileReplacesTheTargetAndLeavesNoTemporary) {
    qor_test::TempDir dir;
    // Neither folder exists yet, so the first save has to create both. The second one meets an
    // existing file.
    const auto path = dir / "deep/er/Hills.qormap";
    MapContent content = sampleContent();
    ASSERT_FALSE(QorMapWriter().writeFile(content, path).has_value());
    content.mapStrings[0].text = "changed";
    ASSERT_FALSE(QorMapWriter().writeFile(content, path).has_value());
    EXPECT_EQ(readBack(qor_test::readFile(path)), content);
    EXPECT_FALSE(std::filesystem::exists(dir / "deep/er/Hills.qormap.saving"));
}

// Whatever stands in the folder under a name the writer might pick (a link
// to another file, a file of that name) is never written through or kept
// open: the temporary is the writer's own new file.
TEST(QorMapFile, WriteFileNeverWritesThroughWhatItFindsInTheFolder) {
    qor_test::TempDir dir;
    const auto victim = dir.write("elsewhere/victim.txt", "keep me");
    std::filesystem::create_directories(dir / "maps");
    // The name has no random part, so it is not among the stale temporaries that a save removes,
    // and the link must still be there afterwards.
    std::filesystem::create_symlink(victim, dir / "maps/Hills.qormap.saving");
    const auto path = dir / "maps/Hills.qormap";
    MapContent content = sampleContent();
    ASSERT_FALSE(QorMapWriter().writeFile(content, path).has_value());
    EXPECT_TRUE(qor_test::readFile(victim) == "keep me") << "written through the link";
    EXPECT_EQ(readBack(qor_test::readFile(path)), content);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "maps/Hills.qormap.saving"));
    // The complete listing catches a leftover under whatever name the writer picked.
    EXPECT_EQ(qor_test::entriesOf(dir / "maps"),
              (std::vector<std::string>{"Hills.qormap", "Hills.qormap.saving"}))
        << "a temporary was left behind";

    // Saved again over the first: still the only new entry is the map.
    content.mapStrings[0].text = "again";
    ASSERT_FALSE(QorMapWriter().writeFile(content, path).has_value());
    EXPECT_EQ(readBack(qor_test::readFile(path)), content);
    EXPECT_TRUE(qor_test::readFile(victim) == "keep me") << "written through the link";
    EXPECT_EQ(qor_test::entriesOf(dir / "maps"),
              (std::vector<std::string>{"Hills.qormap", "Hills.qormap.saving"}));
}

TEST(QorMapFile, WriteFileFailuresLeaveTheOldFileAndNothingElse) {
    qor_test::TempDir dir;
    const auto path = dir / "Hills.qormap";
    const MapContent content = sampleContent();
    ASSERT_FALSE(QorMapWriter().writeFile(content, path).has_value());
    // The raw bytes are kept, so that even a rewrite with equal content but different bytes would
    // be noticed.
    const std::string before = qor_test::readFile(path);

    MapContent bad = content;
    // Content that breaks a rule is refused, and the good file already at this path must stay as
    // it is.
    bad.info.game = 3;
    auto refused = QorMapWriter().writeFile(bad, path);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message, "not written: map_info: unknown game 3");
    EXPECT_EQ(qor_test::readFile(path), before);

    // A folder that cannot be made: a file stands where it should be.
    dir.write("blocker", "x");
    const auto blocked = dir / "blocker/Hills.qormap";
    auto failed = QorMapWriter().writeFile(content, blocked);
    ASSERT_TRUE(failed.has_value());
    // rfind with position 0 tests only the start of the message. What follows the path depends on
    // the system and is left open.
    EXPECT_EQ(failed->message.rfind("cannot write " + blocked.string() + ": ", 0), 0u) << failed->message;

    // A folder in the way of the rename: the temporary goes, the folder stays.
    std::filesystem::create_directories(dir / "taken.qormap/inside");
    // Unlike the failure before, this one comes late, when the new file is to take its final name,
    // so there is a temporary to clean up.
    auto notRenamed = QorMapWriter().writeFile(content, dir / "taken.qormap");
    ASSERT_TRUE(notRenamed.has_value());
    EXPECT_EQ(notRenamed->message.rfind("cannot write " + (dir / "taken.qormap").string() + ": ", 0), 0u)
        << notRenamed->message;
    EXPECT_FALSE(std::filesystem::exists(dir / "taken.qormap.saving"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.qormap/inside"));
    EXPECT_EQ(qor_test::entriesOf(dir.path()),
              (std::vector<std::string>{"Hills.qormap", "blocker", "taken.qormap"}))
        << "a temporary was left behind";
}

// A write that fails takes away the folders it made for its file and keeps
// those that were there; a file name too long for any folder fails after
// the folders are made, whoever runs the test.
TEST(QorMapFile, AFailedWriteTakesAwayTheFoldersItMadeOnly) {
    // 250 + 7 = 257 bytes, over the 255 that a folder entry can hold.
    const std::string tooLong = std::string(250, 'f') + ".qormap";
    struct Case {
        const char* what;
        std::filesystem::path folder;  // below the test's folder
        std::filesystem::path existing;
        std::vector<std::string> left;  // in the test's folder afterwards
    };
    const std::vector<Case> cases = {
        {"one new folder", "New", "", {}},
        {"new folders in a new folder", "New/Deeper/Deepest", "", {}},
        {"a new folder in one that was there", "Old/New", "Old", {"Old"}},
        {"a folder that was there", "Old", "Old", {"Old"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qor_test::TempDir dir;
        // An empty path means that nothing is there before the save.
        if (!c.existing.empty()) {
            std::filesystem::create_directories(dir.path() / c.existing);
        }
        const auto failed = QorMapWriter().writeFile(sampleContent(), dir.path() / c.folder / tooLong);
        ASSERT_TRUE(failed.has_value());
        EXPECT_EQ(failed->message.rfind("cannot write ", 0), 0u) << failed->message;
        EXPECT_EQ(qor_test::entriesOf(dir.path()), c.left);
        if (!c.existing.empty()) {
            // A folder that was there stays but must be empty again: in "Old/New", New has to be
            // gone while Old remains.
            EXPECT_TRUE(std::filesystem::is_empty(dir.path() / c.existing));
        }
    }
}

// A save killed midway leaves "<name>.<random>.saving" beside its target; the
// next save of that target takes such files away, and nothing else.
TEST(QorMapFile, ASaveTakesAwayOnlyStaleTemporariesOfItsOwnTarget) {
    qor_test::TempDir dir;
    const auto maps = dir / "maps";
    // The random part is lower-case hex of 1 to 16 digits. These names cover one digit, a few and
    // the full 16.
    const std::vector<std::string> stale = {"Hills.qormap.1a2b.saving",
                                            "Hills.qormap.ffffffffffffffff.saving", "Hills.qormap.0.saving"};
    const std::vector<std::string> kept = {
        "Hills.qormap.abcd.saving.bak",           // another name
        "Hills.qormap.1A2B.saving",               // not a name the writer gives
        "Hills.qormap.xyz.saving",                // not hex
        "Hills.qormap..saving",                   // no random part
        "Hills.qormap.11111111111111111.saving",  // longer than the writer's
        "Other.qormap.1a2b.saving",               // another map's
        "Hills.qormap.5.saving",                  // newer than the save: one still running
    };
    for (const std::string& name : stale) {
        dir.write("maps/" + name, "half a map");
        // The age is set after writing, since writing gives the file a fresh time. An hour back
        // makes it clearly older than the save.
        qor_test::ageBy(maps / name, -3600);
    }
    for (const std::string& name : kept) {
        dir.write("maps/" + name, "not ours to take");
        // All but one are as old as the stale files, so only their names can spare them. The one
        // with a matching name is an hour newer and is spared by its time alone.
        qor_test::ageBy(maps / name, name == "Hills.qormap.5.saving" ? 3600 : -3600);
    }
    // A link and a folder of the pattern are not regular files.
    const auto victim = dir.write("victim.txt", "keep");
    std::filesystem::create_symlink(victim, maps / "Hills.qormap.abc.saving");
    qor_test::ageBy(maps / "Hills.qormap.abc.saving", -3600);
    std::filesystem::create_directories(maps / "Hills.qormap.abcd.saving");
    qor_test::ageBy(maps / "Hills.qormap.abcd.saving", -3600);

    ASSERT_FALSE(QorMapWriter().writeFile(sampleContent(), maps / "Hills.qormap").has_value());
    // None of the stale names is added, so one that survives makes the lists differ. The map
    // itself, the link and the folder are.
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"Hills.qormap", "Hills.qormap.abc.saving", "Hills.qormap.abcd.saving"});
    // Brings the expected names into sorted order, since the comparison is position by position.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(qor_test::entriesOf(maps), expected);
    EXPECT_EQ(qor_test::readFile(victim), "keep");
}

// A map name may take up to 248 bytes, so "<name>.qormap" fills a folder
// entry (255 bytes): its temporary's name keeps a head of whole characters,
// and the next save still finds a stale one.
TEST(QorMapFile, ANameNearTheLongestSavesAndFindsItsStaleTemporaries) {
    const std::string euro = "\xE2\x82\xAC";
    struct Case {
        const char* what;
        std::string name;  // without ".qormap"
        std::string head;  // what its temporaries start with
    };
    // A temporary adds up to 24 bytes to the head: a dot, 16 hex digits and ".saving". That leaves
    // 255 - 24 = 231 for the head. In the second case 224 + 7 is exactly 231, so nothing is cut.
    // In the third the euro sign takes bytes 231 to 233, so the head stops before it, at 230.
    const std::vector<Case> cases = {
        {"248 bytes", std::string(248, 'a'), std::string(231, 'a')},
        {"225 bytes, the tail fits", std::string(224, 'b'), std::string(224, 'b') + ".qormap"},
        {"a character across the cut", std::string(230, 'c') + euro + std::string(15, 'c'),
         std::string(230, 'c')},
        {"two-byte characters",
         [] {
             // 124 characters of two bytes are 248 bytes. The limit of 231 is odd and would split
             // a character, so the head keeps 115 of them, or 230 bytes.
             std::string name;
             for (int i = 0; i < 124; ++i)
                 name += "\xC3\xA9";
             return name;
         }(),
         [] {
             std::string head;
             for (int i = 0; i < 115; ++i)
                 head += "\xC3\xA9";
             return head;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qor_test::TempDir dir;
        const std::string file = c.name + ".qormap";
        ASSERT_LE(file.size(), 255u);
        // Built from the expected head, so it is removed only if the writer shortens the name in
        // the same way when it looks for stale files.
        const std::string stale = c.head + ".1a2b.saving";
        ASSERT_LE(stale.size(), 255u);
        dir.write(stale, "half a map");
        qor_test::ageBy(dir / stale, -3600);
        const auto path = dir / file;
        const auto failed = QorMapWriter().writeFile(sampleContent(), path);
        ASSERT_FALSE(failed.has_value()) << failed->message;
        EXPECT_EQ(readBack(qor_test::readFile(path)), sampleContent());
        EXPECT_EQ(qor_test::entriesOf(dir.path()), std::vector<std::string>{file})
            << "a temporary was left behind";
    }
}

TEST(QorMapFile, WritingOverAFileKeepsItsMode) {
    qor_test::TempDir dir;
    const auto path = dir / "Hills.qormap";
    // The mask belongs to the whole process, so the old one is kept and put back at the end. With
    // 022, a new file's usual 0666 becomes 0644.
    const mode_t oldMask = ::umask(022);
    ASSERT_FALSE(QorMapWriter().writeFile(sampleContent(), path).has_value());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "a new file: the usual mode under the umask";
    // A save puts a new file in the old one's place, so the mode has to be carried over. 0600 and
    // 0640 must not widen to 0644, and 0664 has a group write bit that the mask would take away if
    // the mode were only given on creation.
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_FALSE(QorMapWriter().writeFile(sampleContent(), path).has_value());
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // st_mode also holds the file type; the mask leaves only the permission bits.
        EXPECT_EQ(info.st_mode & 0777, mode);
    }
    ::umask(oldMask);
}

}  // namespace
