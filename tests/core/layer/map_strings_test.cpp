/*
 * Checks how MapStrings cuts a map.str text into parts, which are labelled entries or the raw text
 * between them, and how render puts the same bytes back together. Edits go through set and remove,
 * which change one entry and leave the bytes of the others alone, and find looks a label up
 * without regard to letter case. Most tests compare whole rendered texts, because comments, line
 * ends and blanks written by hand have to survive an edit. The UTF-8 mark and the line end found
 * by parse steer what set writes later.
 */
#include "core/layer/map_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor_editor {
namespace {

// The UTF-8 byte order mark. It is a std::string so that literals can be joined to it with +.
const std::string kMark = "\xEF\xBB\xBF";

TEST(MapStrings, ParseAndRenderGiveTheInputBack) {
    struct Row {
        const char* name;
        std::string text;
    };
    // Malformed inputs are included on purpose: rendering must not repair anything that was merely
    // read. The stray bytes are built with a length because a string made from the bare pointer
    // would end at the leading zero byte.
    const Row rows[] = {
        {"empty", ""},
        {"mark only", kMark},
        {"mark and comments", kMark + "// c\n\nMAP:A\n\"a\"\nEND\n"},
        {"CR LF", "MAP:A\r\n\"a\"\r\nEND\r\n\r\nMAP:B\r\n\"b\"\r\nEND\r\n"},
        {"no final line end", "MAP:A\n\"a\"\nEND"},
        {"8-bit bytes", "MAP:A\n\"Gr\xFC\xDF\"\nEND\n"},
        {"quote over lines", "MAP:A\n\"one\nEND\ntwo\"\nEND\n"},
        {"missing END", "MAP:A\n\"a\"\n"},
        {"open quote at the end", "MAP:A\n\"a\\"},
        {"stray bytes", std::string("\0\x01\"\\\n\r\r\n  \t\n", 11)},
        {"only blank lines", "\n\n\r\n"},
    };
    for (const Row& row : rows) {
        MapStrings model = MapStrings::parse(row.text);
        EXPECT_EQ(model.render(), row.text) << row.name;
    }
}

TEST(MapStrings, ParseCutsEntriesAndOtherText) {
    MapStrings model = MapStrings::parse(kMark +
                                         "// notes\n"
                                         "\n"
                                         "MAP:Name // the map's name\n"
                                         "  \"Line one\tand\n"
                                         "END of nothing\"\n"
                                         "END\n"
                                         "\n"
                                         "map:Other\n"
                                         "\"Say \\\"hi\\\"\\n\\\\\"\n"
                                         "end\n"
                                         "MAP:Cut\n"
                                         "\"cut");
    // The five parts are the mark with the notes and blank line, the first entry, the blank line
    // after it, map:Other, and MAP:Cut. That MAP:Cut starts a part of its own shows that the
    // lower-case "end" closed the entry before it.
    ASSERT_EQ(model.parts.size(), 5u);
    EXPECT_TRUE(model.utf8);
    EXPECT_EQ(model.lineEnd, "\n");
    EXPECT_EQ(model.parts[0].label, "");
    EXPECT_EQ(model.parts[0].raw, kMark + "// notes\n\n");
    // The whole line is the label, including what looks like a comment, which is why the lookup of
    // plain "MAP:Name" further down finds nothing.
    EXPECT_EQ(model.parts[1].label, "MAP:Name // the map's name");
    // Inside the quotes a raw tab and a line break each become one blank, and a line that begins
    // with END does not close the entry.
    EXPECT_EQ(model.parts[1].text, "Line one and END of nothing");
    EXPECT_EQ(model.parts[2].raw, "\n");
    EXPECT_EQ(model.parts[3].label, "map:Other");
    // The escapes are resolved: a backslash before a quote gives the quote, \n gives a line feed,
    // and a doubled backslash gives one.
    EXPECT_EQ(model.parts[3].text, "Say \"hi\"\n\\");
    EXPECT_EQ(model.parts[4].label, "MAP:Cut");
    // The input stops inside the quote, and the text up to that point still counts.
    EXPECT_EQ(model.parts[4].text, "cut");
    EXPECT_FALSE(model.empty());

    ASSERT_NE(model.find("MAP:OTHER"), nullptr);
    EXPECT_EQ(*model.find("MAP:OTHER"), "Say \"hi\"\n\\");
    EXPECT_EQ(model.find("MAP:Name"), nullptr);
    EXPECT_EQ(model.find(""), nullptr);
}

// The first line feed decides for the whole file: with a carriage return before it the line end is
// CR LF, otherwise LF. A file without any line feed, even one with a lone CR, falls back to LF.
TEST(MapStrings, LineEndComesFromTheFirstLineFeed) {
    struct Row {
        const char* name;
        std::string text;
        std::string lineEnd;
    };
    const Row rows[] = {
        {"CR LF first", "MAP:A\r\n\"a\"\nEND\n", "\r\n"},
        {"LF first, CR LF later", "MAP:A\n\"a\"\r\nEND\r\n", "\n"},
        {"no LF", "MAP:A", "\n"},
        {"LF at the start", "\nMAP:A\r\n", "\n"},
        {"CR alone", "MAP:A\r", "\n"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MapStrings::parse(row.text).lineEnd, row.lineEnd) << row.name;
    }
}

TEST(MapStrings, EmptyWhenNoPartHasALabel) {
    EXPECT_TRUE(MapStrings::parse("").empty());
    EXPECT_TRUE(MapStrings::parse(kMark).empty());
    MapStrings comments = MapStrings::parse("//\n\n  // more\n");
    EXPECT_TRUE(comments.empty());
    // Neighbouring lines without a label are gathered into one part, not one part per line.
    ASSERT_EQ(comments.parts.size(), 1u);
    // A label alone is enough to be an entry, even with no quoted text or END after it.
    EXPECT_FALSE(MapStrings::parse("MAP:A\n").empty());
}

// quote and readQuoted are inverses except for two characters: a raw tab is written as it is but
// read back as a blank, and a carriage return is dropped on writing, so "a\r\nb" comes back as
// "a\nb".
TEST(MapStrings, QuoteAndReadQuoted) {
    struct Row {
        const char* name;
        std::string text;
        std::string quoted;
        std::string readBack;
    };
    const Row rows[] = {
        {"plain", "Hello", "\"Hello\"", "Hello"},
        {"tab", "a\tb", "\"a\tb\"", "a b"},
        {"line break", "a\nb", "\"a\\nb\"", "a\nb"},
        {"carriage return", "a\r\nb", "\"a\\nb\"", "a\nb"},
        {"quote and backslash", "say \"x\" \\", "\"say \\\"x\\\" \\\\\"", "say \"x\" \\"},
        {"8-bit", "\xE4", "\"\xE4\"", "\xE4"},
        {"empty", "", "\"\"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MapStrings::quote(row.text), row.quoted) << row.name;
        EXPECT_EQ(MapStrings::readQuoted(row.quoted), row.readBack) << row.name;
    }
    EXPECT_EQ(MapStrings::readQuoted("no quote"), "");
    // Reading starts after the first quote, and here nothing follows it.
    EXPECT_EQ(MapStrings::readQuoted("end \""), "");
    // An escaped t gives a real tab, an unknown escape such as \q gives its letter, and CR LF
    // gives one blank. The next bare quote ends the text, so "rest" is not read.
    EXPECT_EQ(MapStrings::readQuoted("\"\\t\\q\r\n\"rest\""), "\tq ");
    EXPECT_EQ(MapStrings::readQuoted("\"dangling\\"), "dangling");
}

// Looks the label up in a freshly parsed rendering, so the check covers the bytes written and not
// just the model in memory. The result is a copy because the found text belongs to the local
// model.
std::string reread(const MapStrings& model, const std::string& label) {
    MapStrings again = MapStrings::parse(model.render());
    const std::string* text = again.find(label);
    return text == nullptr ? "<none>" : *text;
}

TEST(MapStrings, SetAppendsOrReplacesOnlyItsOwnEntry) {
    struct Row {
        const char* name;
        std::string before;
        std::string label;
        std::string text;
        std::string after;
    };
    // An appended entry is set off by a blank line when it follows another entry, but not after a
    // comment, and it uses the file's own line end. Replacing takes over the new spelling of the
    // label, as in "map:a", while setting an equal text leaves even odd spacing untouched.
    const Row rows[] = {
        {"empty file", "", "MAP:A", "a", "MAP:A\n\"a\"\nEND\n"},
        {"comments only", "// c\n", "MAP:A", "a", "// c\nMAP:A\n\"a\"\nEND\n"},
        {"after an entry", "MAP:A\n\"a\"\nEND\n", "MAP:B", "b", "MAP:A\n\"a\"\nEND\n\nMAP:B\n\"b\"\nEND\n"},
        {"last line without its end", "MAP:A\r\n\"a\"\r\nEND", "MAP:B", "b",
         "MAP:A\r\n\"a\"\r\nEND\r\n\r\nMAP:B\r\n\"b\"\r\nEND\r\n"},
        {"replace in the middle", "// top\nMAP:A\n  \"old\"\nEND\n// keep\nMAP:B\n\"b\"\nEND", "map:a", "new",
         "// top\nmap:a\n\"new\"\nEND\n// keep\nMAP:B\n\"b\"\nEND"},
        {"same text changes nothing", "MAP:A\n  \"a\"  \nEND\n", "MAP:A", "a", "MAP:A\n  \"a\"  \nEND\n"},
        {"tab kept", "", "MAP:T", "a\tb", "MAP:T\n\"a\tb\"\nEND\n"},
        {"entry missing its END is closed first", "MAP:A\n\"a\"", "MAP:B", "b",
         "MAP:A\n\"a\"\nEND\n\nMAP:B\n\"b\"\nEND\n"},
        {"open quote is closed first", "MAP:A\n\"a", "MAP:B", "b",
         "MAP:A\n\"a\n\"\nEND\n\nMAP:B\n\"b\"\nEND\n"},
    };
    for (const Row& row : rows) {
        MapStrings model = MapStrings::parse(row.before);
        model.set(row.label, row.text);
        EXPECT_EQ(model.render(), row.after) << row.name;
        // The model in memory keeps the tab exactly as set; it turns into a blank only when the
        // written text is read again.
        EXPECT_EQ(*model.find(row.label), row.text) << row.name;
        // What the edit wrote reads back the same, the tab aside.
        std::string expected = row.text;
        for (char& c : expected) {
            c = c == '\t' ? ' ' : c;
        }
        EXPECT_EQ(reread(model, row.label), expected) << row.name;
    }

    // Without the END written before the appended label, MAP:B would run into the unfinished
    // MAP:A, so both entries are checked.
    MapStrings cut = MapStrings::parse("MAP:A\n\"a\"");
    cut.set("MAP:B", "b");
    EXPECT_EQ(reread(cut, "MAP:A"), "a");
    EXPECT_EQ(*cut.find("MAP:A"), "a");
}

TEST(MapStrings, SetAddsTheByteOrderMarkOnlyToAnAllAsciiFile) {
    MapStrings ascii = MapStrings::parse("// c\nMAP:A\n\"a\"\nEND\n");
    ascii.set("MAP:B", "Gr\xC3\xBC\xC3\x9F");
    EXPECT_TRUE(ascii.isUtf8());
    ASSERT_FALSE(ascii.parts.empty());
    // The mark goes in as a part of its own at the front, and the old first part keeps its bytes.
    EXPECT_EQ(ascii.parts[0].raw, kMark);
    EXPECT_EQ(ascii.render(), kMark + "// c\nMAP:A\n\"a\"\nEND\n\nMAP:B\n\"Gr\xC3\xBC\xC3\x9F\"\nEND\n");

    // A byte above 127 in a file without the mark means an 8-bit text. Adding the mark would
    // change how the existing byte is read, so none is written.
    MapStrings latin = MapStrings::parse("MAP:A\n\"\xE4\"\nEND\n");
    latin.set("MAP:B", "\xF6");
    EXPECT_FALSE(latin.isUtf8());
    EXPECT_EQ(latin.render(), "MAP:A\n\"\xE4\"\nEND\n\nMAP:B\n\"\xF6\"\nEND\n");

    // A file that already starts with the mark does not get a second one.
    MapStrings marked = MapStrings::parse(kMark + "MAP:A\n\"a\"\nEND\n");
    marked.set("MAP:B", "\xC3\xA4");
    EXPECT_EQ(marked.render(), kMark + "MAP:A\n\"a\"\nEND\n\nMAP:B\n\"\xC3\xA4\"\nEND\n");
}

TEST(MapStrings, RemoveErasesTheFirstEntryOfTheLabel) {
    MapStrings model = MapStrings::parse("// c\nMAP:A\n\"one\"\nEND\n\nmap:a\n\"two\"\nEND\n");
    EXPECT_TRUE(model.remove("Map:A"));
    EXPECT_EQ(model.render(), "// c\n\nmap:a\n\"two\"\nEND\n");
    // With the first match gone, the second entry of the same label becomes the one that find
    // returns.
    EXPECT_EQ(*model.find("MAP:A"), "two");
    EXPECT_FALSE(model.remove("MAP:None"));
    EXPECT_FALSE(model.remove(""));

    // The blank line set wrote in front of an appended entry goes with it.
    MapStrings appended = MapStrings::parse("MAP:A\n\"a\"\nEND\n");
    appended.set("MAP:B", "b");
    EXPECT_TRUE(appended.remove("MAP:B"));
    EXPECT_EQ(appended.render(), "MAP:A\n\"a\"\nEND\n");
}

}  // namespace
}  // namespace qor_editor
