/*
 * Checks an editable line model of INI text. parse splits the text into lines, each with a kind, a
 * depth and its own line end, and render must give back the same bytes. Edits address lines by
 * 0-based index and shift the indexes behind them, so an index found earlier may be stale after an
 * insert or erase. After an edit the kinds and depths have to match what parsing the new text
 * would give.
 */
#include "core/gamedata/ini_document.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using qor_editor::ini::Document;
using qor_editor::ini::LineEnd;
using namespace qor_editor::ini;

TEST(IniDocument, RoundTripsCrLfWithoutFinalLineEnd) {
    const std::string text = "Object Tank\r\nBody = X\r\nEnd";
    Document doc = Document::parse(text);
    EXPECT_EQ(doc.render(), text);
    EXPECT_EQ(doc.lineEnd, LineEnd::CrLf);
    ASSERT_EQ(doc.lines.size(), 3u);
    EXPECT_EQ(doc.lines[2].lineEnd, LineEnd::None);
    EXPECT_EQ(doc.lines[0].kind, kOpenerLine);
    // This line leaves a module open, so the single End closes Body, at depth 1, and the Object
    // stays open to the end of the text.
    EXPECT_EQ(doc.lines[1].kind, kOpenerLine);  // Body opens a module
    EXPECT_EQ(doc.lines[2].kind, kEndLine);
    EXPECT_EQ(doc.lines[2].depth, 1);
}

TEST(IniDocument, RoundTripsAnyBytes) {
    const std::vector<std::string> texts = {
        "",
        "\n",
        "\r\n",
        "\r",
        "a\n\n",
        "a\r\r\n\rb",
        std::string("x\0y\n\0", 5),
        "End\nEnd\r\nObject A\n  Draw = D\n    End\nObject B\n",
        "Object A\n\tSide = ; c\n// x\nEnd   \n\n\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(Document::parse(text).render(), text);
    }
    // Random texts drawn from bytes that matter to the line model.
    std::mt19937 random(7);
    const std::string alphabet = "\r\n\t =;/ObjectEndDrawTurret\xff\x01";
    for (int round = 0; round < 500; ++round) {
        std::string text;
        std::size_t length = random() % 200;
        for (std::size_t i = 0; i < length; ++i) {
            text += alphabet[random() % alphabet.size()];
        }
        Document doc = Document::parse(text);
        ASSERT_EQ(doc.render(), text) << "round " << round;
        Document again = doc;
        // Classifying again from the stored lines must change nothing, or an edit would alter
        // lines it did not touch.
        again.reclassify();
        ASSERT_EQ(again, doc) << "round " << round;
    }
}

TEST(IniDocument, LineEndOfNewLines) {
    // New lines take the end of the document's first line, whatever the later ones use, and a line
    // feed when there is none. A final line feed closes its line and starts no further empty one.
    EXPECT_EQ(Document::parse("").lineEnd, LineEnd::Lf);
    EXPECT_EQ(Document::parse("a").lineEnd, LineEnd::Lf);
    EXPECT_EQ(Document::parse("a\r\nb\n").lineEnd, LineEnd::CrLf);
    EXPECT_EQ(Document::parse("a\nb\r\n").lineEnd, LineEnd::Lf);
    EXPECT_TRUE(Document::parse("").lines.empty());
    EXPECT_EQ(Document::parse("a\n\n").lines.size(), 2u);
}

TEST(IniDocument, Empty) {
    EXPECT_TRUE(Document::parse("").empty());
    EXPECT_TRUE(Document::parse("; only\n\n   // comments\r\n").empty());
    EXPECT_FALSE(Document::parse("; c\nObject A\n").empty());
}

TEST(IniDocument, KeysValuesAndLookups) {
    Document doc = Document::parse(
        "Object Tank Base ; c\n"
        "  Speed = 5\n"
        "  Draw = W3DModelDraw ModuleTag_01\n"
        "    Speed = 9\n"
        "  End\n"
        "  speed = 6\n"
        "End\n"
        "Object Tank\n"
        "End\n"
        "Object Jeep\n"
        "End\n");
    EXPECT_EQ(doc.key(0), "Object");
    EXPECT_EQ(doc.value(0), "Tank Base");
    EXPECT_EQ(doc.blockEnd(0), 6u);
    EXPECT_EQ(doc.blockEnd(2), 4u);
    EXPECT_EQ(doc.findChild(0, "SPEED"), std::optional<std::size_t>(5));
    EXPECT_EQ(doc.findChild(0, "Draw"), std::optional<std::size_t>(2));
    EXPECT_EQ(doc.findChild(2, "Speed"), std::optional<std::size_t>(3));
    EXPECT_EQ(doc.findChild(0, "Missing"), std::nullopt);
    EXPECT_EQ(doc.findBlock("Object", "Tank"), std::optional<std::size_t>(7));
    EXPECT_EQ(doc.findBlock("Object", "tank"), std::nullopt);
    EXPECT_EQ(doc.findBlock("object", "Jeep"), std::nullopt);
    std::vector<std::size_t> blocks;
    doc.forEachBlock([&](std::size_t i) { blocks.push_back(i); });
    EXPECT_EQ(blocks, (std::vector<std::size_t>{0, 7, 9}));
}

TEST(IniDocument, BlockEndWithoutEnd) {
    Document doc = Document::parse("Object A\n  Side = X\nObject B\n  Side = Y\n");
    // Without an End the result is the index just behind the block, which can equal the number of
    // lines. A caller has to check it before using it as an index or taking it for an End line.
    EXPECT_EQ(doc.blockEnd(0), 2u);  // the recovered opener
    EXPECT_EQ(doc.blockEnd(2), 4u);  // runs to the end of the text
}

struct SetFieldCase {
    const char* name;
    std::string before;
    std::string key;
    std::string value;
    std::string after;
};

TEST(IniDocument, SetField) {
    // setField replaces the value of the last matching child and keeps indent, key spelling and
    // comment. "Speed =" becomes "Speed =7", as no blank is added after an existing equals sign,
    // while a line without one is rewritten with " = ". If no child matches, a line goes in before
    // the block's End, or after its last line if it has none.
    const SetFieldCase cases[] = {
        {"keeps comment", "Object A\n  Speed = 5 ; fast\nEnd\n", "Speed", "7",
         "Object A\n  Speed = 7 ; fast\nEnd\n"},
        {"keeps key spelling", "Object A\n\tsPeEd=5\nEnd\n", "Speed", "7",
         "Object A\n\tsPeEd=7\nEnd\n"},
        {"line without equals", "Object A\n    Speed 5\nEnd\n", "Speed", "7",
         "Object A\n    Speed = 7\nEnd\n"},
        {"line without equals with comment", "Object A\n  Speed 5  // x\nEnd\n", "Speed", "7",
         "Object A\n  Speed = 7  // x\nEnd\n"},
        {"empty value", "Object A\n  Speed =\nEnd\n", "Speed", "7",
         "Object A\n  Speed =7\nEnd\n"},
        {"inserted with first child's indent", "Object A\n\tSide = X\nEnd\n", "Speed", "7",
         "Object A\n\tSide = X\n\tSpeed = 7\nEnd\n"},
        {"inserted with two spaces", "Object A\nEnd\n", "Speed", "7",
         "Object A\n  Speed = 7\nEnd\n"},
        {"unindented first child gives two spaces", "Object A\nSide = X\nEnd\n", "Speed", "7",
         "Object A\nSide = X\n  Speed = 7\nEnd\n"},
        {"last of two wins", "Object A\n  Speed = 1\n  Speed = 2\nEnd\n", "Speed", "7",
         "Object A\n  Speed = 1\n  Speed = 7\nEnd\n"},
        {"block without End", "Object A\n  Side = X", "Speed", "7",
         "Object A\n  Side = X\n  Speed = 7\n"},
        {"CRLF kept", "Object A\r\n  Speed = 5\r\nEnd\r\n", "Cost", "1",
         "Object A\r\n  Speed = 5\r\n  Cost = 1\r\nEnd\r\n"},
    };
    for (const SetFieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc = Document::parse(c.before);
        doc.setField(0, c.key, c.value);
        EXPECT_EQ(doc.render(), c.after);
        // render shows text alone; this also compares the kinds, depths and line ends kept in the
        // model.
        EXPECT_EQ(doc, Document::parse(c.after));
    }
}

TEST(IniDocument, InsertAtEndGivesLastLineItsEnd) {
    Document doc = Document::parse("A");
    // Index 5 lies past the single line and means append. The old last line must first gain a line
    // end, or A and B would run together. Inserting before C leaves C without one.
    doc.insert(5, {"B"});
    EXPECT_EQ(doc.render(), "A\nB\n");
    Document crlf = Document::parse("A\r\nB");
    crlf.insert(2, {"C", "D"});
    EXPECT_EQ(crlf.render(), "A\r\nB\r\nC\r\nD\r\n");
    Document middle = Document::parse("A\nC");
    middle.insert(1, {"B"});
    EXPECT_EQ(middle.render(), "A\nB\nC");
    Document empty;
    empty.insert(0, {"Object X", "End"});
    EXPECT_EQ(empty.render(), "Object X\nEnd\n");
    EXPECT_EQ(empty.lines[0].kind, kOpenerLine);
    EXPECT_EQ(empty.lines[1].kind, kEndLine);
}

TEST(IniDocument, SetTextReclassifies) {
    Document doc = Document::parse("Object A\n  Side = X\nEnd\nObject B\nEnd\n");
    // With its End gone, Object A is still open when Object B comes at column 0, so B opens by
    // recovery and is marked so. The edited line keeps its line end.
    doc.setText(2, "; gone");
    EXPECT_EQ(doc.lines[2].kind, kBlankLine);
    EXPECT_EQ(doc.lines[3].kind, kOpenerLine);
    EXPECT_TRUE(doc.lines[3].recovered);
    EXPECT_EQ(doc.render(), "Object A\n  Side = X\n; gone\nObject B\nEnd\n");
}

TEST(IniDocument, RemoveField) {
    Document doc = Document::parse(
        "Object A\n  Speed = 1\n  Side = X\n  speed = 2\nEnd\n");
    // All direct matches go, in either letter case, and the count is returned.
    EXPECT_EQ(doc.removeField(0, "Speed"), 2u);
    EXPECT_EQ(doc.render(), "Object A\n  Side = X\nEnd\n");
    EXPECT_EQ(doc.removeField(0, "Speed"), 0u);
    // A nested block of that name stops the removal.
    Document nested = Document::parse(
        "Object A\n  Body = X\n  End\n  Draw = Y\n  End\nEnd\n");
    // Dropping just the Draw line would leave its End to close Object A, so nothing is removed.
    EXPECT_EQ(nested.removeField(0, "Draw"), 0u);
    EXPECT_EQ(nested.lines.size(), 6u);
}

TEST(IniDocument, EraseAndEraseBlock) {
    Document doc = Document::parse("Object A\nEnd\n\nObject B\nEnd\n; after\nObject C\nEnd\n");
    // The blank line after the block goes with it, but the comment after Object B stays, although
    // comments are classified as blank lines too.
    doc.eraseBlock(0);
    EXPECT_EQ(doc.render(), "Object B\nEnd\n; after\nObject C\nEnd\n");
    doc.eraseBlock(0);
    EXPECT_EQ(doc.render(), "; after\nObject C\nEnd\n");
    Document recovered = Document::parse("Object A\n  Side = X\nObject B\nEnd\n");
    recovered.eraseBlock(0);
    EXPECT_EQ(recovered.render(), "Object B\nEnd\n");
    // With Object A gone nothing is open before B, so the recovery mark must be cleared.
    EXPECT_FALSE(recovered.lines[0].recovered);
    Document open = Document::parse("X\nObject A\n  Side = Y\n");
    open.eraseBlock(1);
    EXPECT_EQ(open.render(), "X\n");
    Document lines = Document::parse("a\nb\nc\n");
    lines.erase(1, 99);
    EXPECT_EQ(lines.render(), "a\n");
    lines.erase(3, 4);
    EXPECT_EQ(lines.render(), "a\n");
}

TEST(IniDocument, IndexesPastTheEndChangeNothing) {
    // The document has two lines, so index 2 is the first invalid one. Edits ignore such indexes,
    // lookups return empty results, and blockEnd gives the line count.
    Document doc = Document::parse("Object A\nEnd\n");
    Document before = doc;
    doc.setField(7, "Speed", "1");
    doc.setText(2, "x");
    doc.eraseBlock(9);
    doc.erase(5, 1);
    EXPECT_EQ(doc.removeField(4, "Speed"), 0u);
    EXPECT_EQ(doc.key(3), "");
    EXPECT_EQ(doc.value(3), "");
    EXPECT_EQ(doc.blockEnd(3), 2u);
    EXPECT_EQ(doc.findChild(3, ""), std::nullopt);
    EXPECT_EQ(doc, before);
}

TEST(IniDocument, ChildIndent) {
    Document doc = Document::parse("  Object A\nEnd\nObject B\n\t\tSide = 1\nEnd\n");
    // A block without children gets its own indent plus two spaces; otherwise the first child's
    // indent is copied.
    EXPECT_EQ(doc.childIndent(0), "    ");
    EXPECT_EQ(doc.childIndent(2), "\t\t");
}

}  // namespace
