/*
 * Checks how a CSF string file is turned into a table from label to UTF-8 text. The tests build
 * the file's bytes in memory, read them into a fresh table and look labels up. Many of them then
 * damage or cut those bytes at known offsets to pin down what the reader returns and which labels
 * survive. The last test reads a real game file and is skipped when there is none.
 */
#include "core/gamedata/string_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/csf_builder.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

using namespace std::string_literals;
using qor_test::buildCsf;
using qor_test::csfLabel;
using qor_test::CsfLabel;
using qor_test::CsfString;

std::string text(const StringTable& table, std::string_view label) {
    const std::string* found = table.find(label);
    return found ? *found : "<none>";
}

TEST(StringTable, LooksUpWithCaseFoldedLabels) {
    StringTable table;
    ASSERT_TRUE(table.read(buildCsf({
        csfLabel("OBJECT:Tank", u"Crusader"),
        csfLabel("object:tank", u"second spelling"),
        csfLabel("GUI:Ok", u"OK"),
        csfLabel("Caf\xC3\x89:Name", u"non-ASCII labels fold only A-Z"),
    })));
    // Four labels give three entries: the first two fold to the same key, and the first text is
    // the one that stays.
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(text(table, "OBJECT:TANK"), "Crusader");
    EXPECT_EQ(text(table, "object:tank"), "Crusader");
    EXPECT_EQ(text(table, "gui:ok"), "OK");
    EXPECT_EQ(text(table, "GUI:OK "), "<none>");
    EXPECT_EQ(text(table, "CAF\xC3\x89:NAME"), "non-ASCII labels fold only A-Z");
    // These bytes are the small form of the accented letter. Folding leaves bytes outside A-Z
    // alone, so this is a different key from the one stored above.
    EXPECT_EQ(text(table, "caf\xC3\xA9:name"), "<none>");
    EXPECT_EQ(lowerLabel("MiXeD:Case_9\xC3\x89"), "mixed:case_9\xC3\x89");
}

TEST(StringTable, DecodesUnitsToUtf8OneByOne) {
    struct Row {
        const char* name;
        std::u16string units;
        std::string utf8;
    };
    // Each 16-bit unit is encoded by itself. U+1F600 is the pair D83D DE00 and becomes two
    // three-byte forms, six bytes in all, where standard UTF-8 would use four. The zero unit needs
    // the s suffix on both sides, since a plain literal would end at the zero.
    const Row rows[] = {
        {"ASCII", u"Ai", "Ai"},
        {"two-byte form", u"\u00e9", "\xC3\xA9"},
        {"three-byte form", u"\u20ac", "\xE2\x82\xAC"},
        {"largest unit", u"\uffff", "\xEF\xBF\xBF"},
        {"surrogates stay apart", u"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80"},
        {"zero unit", u"a"s + char16_t(0) + u"b", "a\0b"s},
        {"empty", u"", ""},
    };
    for (const Row& row : rows) {
        StringTable table;
        ASSERT_TRUE(table.read(buildCsf({csfLabel("L", row.units)}))) << row.name;
        EXPECT_EQ(text(table, "l"), row.utf8) << row.name;
    }
}

TEST(StringTable, KeepsTheFirstStringAndSkipsWideExtras) {
    StringTable table;
    ASSERT_TRUE(table.read(buildCsf({
        CsfLabel{"Two", {CsfString{u"first", false, {}}, CsfString{u"second", false, {}}}},
        CsfLabel{"Wide", {CsfString{u"spoken", true, "speech_file.wav"}, CsfString{u"after", true, ""}}},
        CsfLabel{"None", {}},
        csfLabel("Last", u"still read"),
    })));
    EXPECT_EQ(text(table, "two"), "first");
    EXPECT_EQ(text(table, "wide"), "spoken");
    // A label without strings gets no entry, which is why four labels leave a size of three. The
    // label after it must still be found, so the reader has to step over it exactly.
    EXPECT_EQ(text(table, "none"), "<none>");
    EXPECT_EQ(text(table, "last"), "still read");
    EXPECT_EQ(table.size(), 3u);
}

TEST(StringTable, HonoursTheHeaderSkip) {
    StringTable table;
    ASSERT_TRUE(table.read(buildCsf({csfLabel("A", u"x")}, {.labelCount = {}, .skip = 5})));
    EXPECT_EQ(text(table, "a"), "x");
}

TEST(StringTable, ReadReplacesTheWholeTable) {
    StringTable table;
    ASSERT_TRUE(table.read(buildCsf({csfLabel("Old", u"old")})));
    ASSERT_TRUE(table.read(buildCsf({csfLabel("New", u"new")})));
    EXPECT_EQ(text(table, "old"), "<none>");
    // A failed read also clears the table: the label "New" from the read before does not survive.
    EXPECT_FALSE(table.read("garbage"));
    EXPECT_TRUE(table.empty());
}

// The offsets follow the layout the builder writes: a 24-byte header, with the label count at 8
// and the skip at 16, then the labels. A label is a tag, a string count at +4, a name length at +8
// and the name at +12. With the one-letter name "A" the string's tag is at 24 + 12 + 1 = 37 and
// its unit count at 41.
TEST(StringTable, BrokenFilesGiveTheirResult) {
    const std::string good = buildCsf({csfLabel("A", u"alpha"), csfLabel("B", u"beta")});
    const std::string three = buildCsf({csfLabel("A", u"alpha"), csfLabel("B", u"beta")}, {.labelCount = 3});
    std::string badStringTag = buildCsf({csfLabel("A", u"alpha")});
    badStringTag.replace(24 + 12 + 1, 4, "XRTS");
    std::string badSecondTag = good;
    // The search starts at 30 to pass the first label's tag at 24, so the tag of the second label
    // is the one replaced.
    badSecondTag.replace(badSecondTag.find(" LBL", 30), 4, " LBX");
    std::string hugeName = buildCsf({csfLabel("A", u"alpha")});
    hugeName.replace(24 + 8, 4, "\xFF\xFF\xFF\xFF"s);
    std::string hugeUnits = buildCsf({csfLabel("A", u"alpha")});
    // The bytes are little-endian, so this is 0x7FFFFFFF units, or 0xFFFFFFFE bytes, and adding an
    // offset to that in 32 bits would wrap.
    hugeUnits.replace(24 + 12 + 1 + 4, 4, "\xFF\xFF\xFF\x7F"s);
    std::string hugeExtra = buildCsf({CsfLabel{"A", {CsfString{u"alpha", true, "x"}}}});
    // The file ends with the extra's four-byte length and its single character, so the length
    // starts five bytes before the end.
    hugeExtra.replace(hugeExtra.size() - 5, 4, "\xFF\xFF\xFF\xFF"s);
    std::string hugeStrings = buildCsf({csfLabel("A", u"alpha")});
    hugeStrings.replace(24 + 4, 4, "\xFF\xFF\xFF\xFF"s);
    std::string hugeSkip = good;
    hugeSkip.replace(16, 4, "\xFF\xFF\xFF\xFF"s);
    std::string hugeCount = good.substr(0, 24);
    hugeCount.replace(8, 4, "\xFF\xFF\xFF\xFF"s);

    struct Row {
        const char* name;
        std::string bytes;
        bool result;
        std::vector<std::string> labels;  // present afterwards
    };
    // A bad header or skip fails. Damage in a label's own head or name just ends the reading with
    // success, even with nothing stored. Damage inside a string fails when no label has been
    // stored yet, and otherwise keeps the labels read so far.
    const Row rows[] = {
        {"23 bytes", good.substr(0, 23), false, {}},
        {"magic in the other byte order", "CSF "s + good.substr(4), false, {}},
        {"skip beyond the data", hugeSkip, false, {}},
        {"no labels", buildCsf({}), true, {}},
        {"header only, huge count", hugeCount, true, {}},
        {"count says 3, holds 2", three, true, {"a", "b"}},
        {"bad label tag stops reading", badSecondTag, true, {"a"}},
        {"name past the end", hugeName, true, {}},
        {"bad string tag, nothing read", badStringTag, false, {}},
        {"units past the end", hugeUnits, false, {}},
        {"wide extra past the end", hugeExtra, false, {}},
        {"string count past the data, first kept", hugeStrings, true, {"a"}},
        {"cut inside the second label's string", good.substr(0, good.size() - 3), true, {"a"}},
        {"cut inside the second label's header", good.substr(0, good.size() - 25), true, {"a"}},
    };
    for (const Row& row : rows) {
        StringTable table;
        EXPECT_EQ(table.read(row.bytes), row.result) << row.name;
        EXPECT_EQ(table.size(), row.labels.size()) << row.name;
        for (const std::string& label : row.labels) {
            EXPECT_NE(table.find(label), nullptr) << row.name << ": " << label;
        }
    }
}

TEST(StringTable, EveryTruncationKeepsAPrefixOfTheLabels) {
    std::vector<CsfLabel> labels;
    for (char c = 'A'; c <= 'F'; ++c) {
        labels.push_back(CsfLabel{std::string("LABEL:") + c, {CsfString{u"text", c % 2 == 0, "extra"}}});
    }
    const std::string bytes = buildCsf(labels);
    size_t previous = 0;
    // The loop includes bytes.size(), so its last round reads the whole file and leaves the full
    // count in previous.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        StringTable table;
        bool ok = table.read(std::string_view(bytes).substr(0, cut));
        // The first label's string starts at 24 + 12 + 7 = 43. Cuts from 24 to 42 end in the
        // header or the label's head and succeed with an empty table. From 43 on, success requires
        // a stored label, and the first string, 8 bytes of head and 4 units, is complete at 59.
        EXPECT_EQ(ok, cut >= 24 && (cut < 24 + 12 + 7 || table.size() > 0)) << "cut " << cut;
        EXPECT_GE(table.size(), previous) << "cut " << cut;
        previous = table.size();
    }
    EXPECT_EQ(previous, labels.size());
}

TEST(StringTable, RealStringTableReadsCompletely) {
    std::filesystem::path real = qor_test::realDataDir();
    if (real.empty()) {
        GTEST_SKIP() << "real game files are not present";
    }
    std::string bytes = qor_test::readFile(real / "csf/generals-english.csf");
    StringTable table;
    ASSERT_TRUE(table.read(bytes));
    // The header's label count (6,422 in the English 1.04 table) is read in full.
    const uint32_t declared =
        static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8) |
        (static_cast<unsigned char>(bytes[10]) << 16) | (static_cast<unsigned char>(bytes[11]) << 24);
    EXPECT_GT(table.size(), 6000u);
    // The table may hold fewer entries than declared, because repeated labels and labels without
    // strings add none.
    EXPECT_LE(table.size(), declared);
    EXPECT_EQ(text(table, "GUI:GameOptions"), "GAME OPTIONS");
    EXPECT_EQ(text(table, "gui:singleplayer"), "SOLO PLAY");
}

}  // namespace
}  // namespace qor_editor
