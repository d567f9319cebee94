/*
 * Checks the step that cuts INI text into lines and sorts each into opener, field, End or blank.
 * forEachTextLine hands over the lines in order, and the Scanner remembers which blocks are open,
 * so a line's kind depends on those before it. Lines must therefore go in from the top, with a new
 * Scanner for each text. The small text helpers are tested on their own first.
 */
#include "core/gamedata/ini_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamedata/ini_text.h"

namespace {

using namespace qor_editor::ini;

// Starts with a new Scanner, so blocks left open by one text can't affect the next. Numbers begin
// at 1 because of the increment before the call.
std::vector<LineView> classifyAll(const std::string& text) {
    std::vector<LineView> views;
    Scanner scanner;
    std::int32_t number = 0;
    forEachTextLine(text, [&](std::string_view line, LineEnd end) {
        views.push_back(scanner.classify(line, ++number, end));
    });
    return views;
}

TEST(IniText, Helpers) {
    std::string_view key;
    std::string_view value;
    // Equals signs that follow the first are skipped, so the value is b and not "= b". Without an
    // equals sign the first word is the key and the rest the value. firstWord below splits at
    // blanks alone and keeps a=b whole.
    splitLine("A = = b", key, value);
    EXPECT_EQ(key, "A");
    EXPECT_EQ(value, "b");
    splitLine("Key=Value", key, value);
    EXPECT_EQ(key, "Key");
    EXPECT_EQ(value, "Value");
    splitLine("Draw W3DModelDraw ModuleTag", key, value);
    EXPECT_EQ(key, "Draw");
    EXPECT_EQ(value, "W3DModelDraw ModuleTag");
    // The earlier of the two comment marks cuts the line; a single slash is plain text.
    EXPECT_EQ(stripComment("a // b ; c"), "a ");
    EXPECT_EQ(stripComment("a ; b // c"), "a ");
    EXPECT_EQ(stripComment("a / b"), "a / b");
    EXPECT_EQ(trim(" \t\r\n x y \r"), "x y");
    EXPECT_EQ(trim("\vx"), "\vx");  // only space, tab, CR and LF are blanks
    EXPECT_EQ(firstWord("  a=b c"), "a=b");
    EXPECT_EQ(afterFirstWord("  a  b c "), "b c");
    EXPECT_EQ(afterFirstWord("a"), "");
    EXPECT_TRUE(equalsNoCase("ObJeCt", "object"));
    EXPECT_FALSE(equalsNoCase("Object", "Objects"));
    EXPECT_TRUE(isBlockType("WindowTransition"));
    EXPECT_FALSE(isBlockType("object"));
    EXPECT_EQ(fieldText("  ", "Speed", "7"), "  Speed = 7");
}

// The whole text is classified but one line is compared; the lines above it set up the open
// blocks. depth is the number of blocks around the line, and an End has the depth of the block it
// closes, so Object's End has 0.
struct ClassifyCase {
    const char* name;
    std::string text;
    std::size_t line;  // 0-based index of the line checked
    std::int32_t kind;
    std::int32_t depth;
    bool recovered;
    const char* key;
};

TEST(IniScanner, ClassifiesLines) {
    // What opens a block depends on the outermost block's type and the depth: Draw opens in Object
    // but not in Weapon, and Sound opens directly under FXList. Turret opens when it stands alone,
    // not as "Turret = 1". Inside an open block, recovery needs a known type in exact case at
    // column 0 without an equals sign; the three near misses after "recovery at column 0" each
    // break one condition and stay fields. At depth 0 even "Whatever = 3" opens.
    const ClassifyCase cases[] = {
        {"indented End with comment", "Object A\n  End ; done\n", 1, kEndLine, 0, false, "End"},
        {"Ending is a field", "Object A\n  Ending = 1\nEnd\n", 1, kFieldLine, 1, false, "Ending"},
        {"end in lower case", "Object A\nend\n", 1, kEndLine, 0, false, "end"},
        {"stray End", "End\n", 0, kEndLine, 0, true, "End"},
        {"recovery at column 0", "Object A\n  Side = X\nObject B\n", 2, kOpenerLine, 0, true,
         "Object"},
        {"Object = B is a field", "Object A\nObject = B\n", 1, kFieldLine, 1, false, "Object"},
        {"indented Object B is a field", "Object A\n  Object B\n", 1, kFieldLine, 1, false,
         "Object"},
        {"lower-case object does not recover", "Object A\nobject B\n", 1, kFieldLine, 1, false,
         "object"},
        {"Draw opens a module", "Object A\n  Draw = W3DModelDraw ModuleTag_01\n", 1, kOpenerLine,
         1, false, "Draw"},
        {"Turret alone opens", "Object A\n  Body = X\n    Turret\n", 2, kOpenerLine, 2, false,
         "Turret"},
        {"ChildObject modules open", "ChildObject C B\n  Body = ActiveBody M\n", 1,
         kOpenerLine, 1, false, "Body"},
        {"Turret = 1 is a field", "Object A\n  Turret = 1\n", 1, kFieldLine, 1, false, "Turret"},
        {"FXList child opens", "FXList F\n  Sound\n", 1, kOpenerLine, 1, false, "Sound"},
        {"FXList grandchild is a field", "FXList F\n  Sound\n    Name = x\n", 2, kFieldLine, 2,
         false, "Name"},
        {"OCL DeliveryDecal deeper", "ObjectCreationList O\n  CreateObject\n    DeliveryDecal\n",
         2, kOpenerLine, 2, false, "DeliveryDecal"},
        {"AIData SkillSet", "AIData\n  SideInfo America\n    SkillSet3\n", 2, kOpenerLine, 2,
         false, "SkillSet3"},
        {"AIData SkillSet too long", "AIData\n  SideInfo America\n    SkillSet10\n", 2,
         kFieldLine, 2, false, "SkillSet10"},
        {"Campaign Mission", "Campaign C\n  Mission M\n", 1, kOpenerLine, 1, false, "Mission"},
        {"WindowTransition deeper Window", "WindowTransition W\n  Window\n    Window\n", 2,
         kFieldLine, 2, false, "Window"},
        {"other type never opens", "Weapon W\n  Draw = X\n", 1, kFieldLine, 1, false, "Draw"},
        {"comment only", "Object A\n  ; Side = X\n", 1, kBlankLine, 1, false, ""},
        {"top-level line opens", "Whatever = 3\n", 0, kOpenerLine, 0, false, "Whatever"},
        {"lone CR stays text", "Object A\n\rSide = 1\n", 1, kFieldLine, 1, false, "Side"},
    };
    for (const ClassifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LineView> views = classifyAll(c.text);
        // Stops here if the line is absent, since the index below is unchecked.
        ASSERT_GT(views.size(), c.line);
        const LineView& view = views[c.line];
        EXPECT_EQ(view.kind, c.kind);
        EXPECT_EQ(view.depth, c.depth);
        EXPECT_EQ(view.recovered, c.recovered);
        EXPECT_EQ(view.key, c.key);
        EXPECT_EQ(view.line, static_cast<std::int32_t>(c.line + 1));
    }
}

TEST(IniScanner, SplitsLinesAndLineEnds) {
    std::vector<std::pair<std::string, LineEnd>> lines;
    // Lines break at a line feed, and a CR right before it belongs to the line end. The CR between
    // c and d has no line feed after it, so it stays in the text.
    forEachTextLine("a\r\nb\n\nc\rd", [&](std::string_view line, LineEnd end) {
        lines.emplace_back(std::string(line), end);
    });
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::make_pair(std::string("a"), LineEnd::CrLf));
    EXPECT_EQ(lines[1], std::make_pair(std::string("b"), LineEnd::Lf));
    EXPECT_EQ(lines[2], std::make_pair(std::string(""), LineEnd::Lf));
    EXPECT_EQ(lines[3], std::make_pair(std::string("c\rd"), LineEnd::None));
}

}  // namespace
