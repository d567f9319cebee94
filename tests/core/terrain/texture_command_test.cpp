/*
 * Covers the text side of the texture tools. TextureCommandParser::handles decides whether a
 * command belongs to this parser, and parse turns its word and arguments into a TextureCommand or
 * into an Error with a code and a message. The tests run through tables of rows, and a failing row
 * is named by its own text. HeightCommandParser is asked about the same commands in the first
 * test, so that none is claimed by both. The refusals also fix the order of the checks: what is
 * missing first, then the shape or point, then the option after the texture class.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/terrain/height_command_parser.h"
#include "core/terrain/texture_command_parser.h"

namespace qor_editor {
namespace {

using commands::CommandArguments;
using commands::Error;

// Takes the list by value and moves it on, so the tables can pass their constant rows, which are
// copied once.
CommandArguments args(std::vector<std::string> values) {
    return CommandArguments(std::move(values));
}

// Puts brackets round each argument for the failure messages, so {"paint"} and {"paint", ""} can
// be told apart as [paint] and [paint][].
std::string joined(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& value : values) {
        text += "[" + value + "]";
    }
    return text;
}

TEST(TextureCommandParser, HandlesItsWordsAndOnlyItsTools) {
    struct Row {
        const char* word;
        std::vector<std::string> arguments;
        bool texture;  // this parser takes it
        bool height;   // the height parser, asked first, takes it
    };
    // For terrain.tool the argument decides which parser takes the command. The other texture
    // words are claimed on the word alone, even without arguments, so that parse can answer with a
    // proper refusal. Words and tool names must match exactly, case and underscore included.
    const Row rows[] = {
        {"terrain.tool", {"paint"}, true, false},
        {"terrain.tool", {"fill"}, true, false},
        {"terrain.tool", {"eyedropper"}, true, false},
        {"terrain.tool", {"blend"}, true, false},
        {"terrain.tool", {"cliff_texture"}, true, false},
        {"terrain.tool", {"raise"}, false, true},
        {"terrain.tool", {"smooth"}, false, true},
        // The joined text names no tool: neither parser takes it.
        {"terrain.tool", {"paint", "extra"}, false, false},
        {"terrain.tool", {"paint", ""}, false, false},
        {"terrain.tool", {"Paint"}, false, false},
        {"terrain.tool", {"cliff-texture"}, false, false},
        {"terrain.tool", {"passability"}, false, false},
        {"terrain.tool", {}, false, false},
        {"terrain.texture", {}, true, false},
        {"terrain.paint", {}, true, false},
        {"terrain.fill", {}, true, false},
        {"terrain.blend", {}, true, false},
        {"terrain.cliff_texture", {}, true, false},
        {"terrain.Paint", {}, false, false},
        {"terrain.brush", {}, false, true},
        {"terrain.textures", {}, false, false},
    };
    for (const Row& row : rows) {
        const std::string name = std::string(row.word) + joined(row.arguments);
        // Both parsers see the same row; no row expects true from both, since the two share the
        // word terrain.tool and must split it between them.
        EXPECT_EQ(TextureCommandParser::handles(row.word, args(row.arguments)), row.texture) << name;
        EXPECT_EQ(HeightCommandParser::handles(row.word, args(row.arguments)), row.height) << name;
    }
}

TEST(TextureCommandParser, ToolNamesAreExactAndRoundTrip) {
    // A tool added to the enum has to be added here by hand, or its name goes unchecked.
    for (const auto tool : {TextureTool::paint, TextureTool::fill, TextureTool::eyedropper,
                            TextureTool::blend, TextureTool::cliffTexture}) {
        const std::string_view name = textureToolName(tool);
        // textureToolNamed returns an optional, and an empty one is unequal to any tool, so a name
        // it doesn't know fails here as well.
        EXPECT_EQ(TextureCommandParser::textureToolNamed(name), tool) << name;
    }
    EXPECT_EQ(textureToolName(TextureTool::cliffTexture), "cliff_texture");
    // Fixes the number of the last tool: putting a new one in front of it would shift it to 5 and
    // fail here.
    EXPECT_EQ(static_cast<int>(TextureTool::cliffTexture), 4);
    // Nothing is trimmed or shortened: a space, a tab, capitals or the first half of a name give
    // no tool.
    for (const char* text : {"", "PAINT", " paint", "paint ", "fill\t", "cliff"}) {
        EXPECT_FALSE(TextureCommandParser::textureToolNamed(text).has_value()) << "[" << text << "]";
    }
}

TEST(TextureCommandParser, ReadsEachRecord) {
    struct Row {
        const char* word;
        std::vector<std::string> arguments;
        TextureCommand command;
    };
    // The option after the texture class may be left out. A missing or empty blend means auto, the
    // true in PaintTexture; a missing fill mode means none, the false in FillTexture. Several
    // arguments to terrain.texture are joined with tabs into one name, so "Odd" and "Name" give
    // "Odd\tName". Shapes arrive already put in order: rect:300,150,0,0 is stored as 0,0,300,150.
    // A point may carry a plus sign or an exponent.
    const Row rows[] = {
        {"terrain.tool", {"paint"}, UseTextureTool{TextureTool::paint}},
        {"terrain.tool", {"cliff_texture"}, UseTextureTool{TextureTool::cliffTexture}},
        {"terrain.texture", {"TEDesert1"}, SetTexture{"TEDesert1"}},
        // The whole text is the name, tabs included; it is not checked here.
        {"terrain.texture", {"Odd", "Name"}, SetTexture{"Odd\tName"}},
        {"terrain.texture", {"no such texture"}, SetTexture{"no such texture"}},
        {"terrain.paint",
         {"disc:100,200,50", "TEGrass01"},
         PaintTexture{ShapeDisc{100, 200, 50}, "TEGrass01", true}},
        {"terrain.paint",
         {"disc:100,200,50", "TEGrass01", "auto"},
         PaintTexture{ShapeDisc{100, 200, 50}, "TEGrass01", true}},
        {"terrain.paint",
         {"rect:300,150,0,0", "TEGrass01", "none"},
         PaintTexture{ShapeRectangle{0, 0, 300, 150}, "TEGrass01", false}},
        {"terrain.paint",
         {"path:40;0,0;200,0", "A", ""},
         PaintTexture{ShapePath{40, {{0, 0}, {200, 0}}}, "A", true}},
        {"terrain.fill", {"15,25", "TEGrass01"}, FillTexture{{15, 25}, "TEGrass01", false}},
        {"terrain.fill", {"-81920,81920", "B", "replace"}, FillTexture{{-81920, 81920}, "B", true}},
        {"terrain.fill", {"0.5,1e2", "B", "none"}, FillTexture{{0.5f, 100}, "B", false}},
        {"terrain.blend", {"10,20"}, BlendTextureEdges{{10, 20}}},
        {"terrain.cliff_texture", {"-3.5,+4"}, AdjustCliffTexture{{-3.5f, 4}}},
    };
    for (const Row& row : rows) {
        const std::string name = std::string(row.word) + joined(row.arguments);
        const auto parsed = TextureCommandParser::parse(row.word, args(row.arguments));
        // The Error is read in the failure message alone. That part runs when the assertion fails,
        // and then the variant does hold an Error; on success the same get would throw.
        ASSERT_TRUE(std::holds_alternative<TextureCommand>(parsed))
            << name << ": " << std::get<Error>(parsed).message;
        EXPECT_EQ(std::get<TextureCommand>(parsed), row.command) << name;
    }
}

TEST(TextureCommandParser, RefusalsCarryTheirCodeAndExactMessage) {
    // Three codes tell the refusals apart: an argument that is there but can't be used, one that
    // is left out or empty, and a word this parser doesn't know.
    const std::string bad = std::string(commands::kBadArgument);
    const std::string missing = std::string(commands::kMissingArgument);
    const std::string unknown = std::string(commands::kUnknownCommand);
    // The reasons several rows share. The rows put the command word and a colon in front, so a
    // change of wording in the parser is followed here once per reason.
    const std::string shape =
        "the shape is disc:x,y,radius, rect:x0,y0,x1,y1, polygon:x,y;x,y;x,y... or path:width;x,y;x,y... "
        "(world units)";
    const std::string blendReason = "the blend is auto (the edges blended outward, the default) or none";
    const std::string replaceReason =
        "the last argument is replace (every cell of that texture on the map) or none";
    const std::string point = "the point is x,y (world units)";
    struct Row {
        const char* word;
        std::vector<std::string> arguments;
        std::string code;
        std::string message;
    };
    // An empty texture class counts as missing, but an empty shape before a named class is a bad
    // argument. Where two things are wrong, the earlier check gives the message: disc:0,0 with the
    // blend "sometimes" complains about the shape, and the point 1,2,3 with "bogus" about the
    // point. An argument too many is refused even when empty, so "none" followed by "" fails
    // although an empty blend on its own means auto. 81920.5 reads as a number and is out of
    // range, while nan gets the message for a malformed point.
    const Row rows[] = {
        {"terrain.tool",
         {"paint", "x"},
         bad,
         "terrain.tool: the texture tools are paint, fill, eyedropper, blend and cliff_texture"},
        {"terrain.tool",
         {"raise"},
         bad,
         "terrain.tool: the texture tools are paint, fill, eyedropper, blend and cliff_texture"},
        {"terrain.texture",
         {},
         missing,
         "terrain.texture: missing the texture class (a Terrain.ini name, GET /terrain/textures lists them)"},
        {"terrain.texture",
         {""},
         missing,
         "terrain.texture: missing the texture class (a Terrain.ini name, GET /terrain/textures lists them)"},
        {"terrain.paint", {}, missing, "terrain.paint: missing shape and texture class"},
        {"terrain.paint", {"disc:0,0,50"}, missing, "terrain.paint: missing shape and texture class"},
        {"terrain.paint", {"disc:0,0,50", ""}, missing, "terrain.paint: missing shape and texture class"},
        // The missing check comes before the shape.
        {"terrain.paint", {"circle:0,0,5"}, missing, "terrain.paint: missing shape and texture class"},
        {"terrain.paint", {"circle:0,0,5", "A"}, bad, "terrain.paint: " + shape},
        {"terrain.paint", {"disc:0,0,0", "A"}, bad, "terrain.paint: " + shape},
        {"terrain.paint", {"", "A"}, bad, "terrain.paint: " + shape},
        // The shape comes before the blend.
        {"terrain.paint", {"disc:0,0", "A", "sometimes"}, bad, "terrain.paint: " + shape},
        {"terrain.paint", {"disc:0,0,5", "A", "sometimes"}, bad, "terrain.paint: " + blendReason},
        {"terrain.paint", {"disc:0,0,5", "A", "Auto"}, bad, "terrain.paint: " + blendReason},
        {"terrain.paint", {"disc:0,0,5", "A", "auto", "x"}, bad, "terrain.paint: " + blendReason},
        {"terrain.paint", {"disc:0,0,5", "A", "none", ""}, bad, "terrain.paint: " + blendReason},
        {"terrain.fill", {}, missing, "terrain.fill: missing point (x,y) and texture class"},
        {"terrain.fill", {"1,2"}, missing, "terrain.fill: missing point (x,y) and texture class"},
        {"terrain.fill", {"1,2", ""}, missing, "terrain.fill: missing point (x,y) and texture class"},
        {"terrain.fill", {"1,2,3", "A"}, bad, "terrain.fill: " + point},
        {"terrain.fill", {"1", "A"}, bad, "terrain.fill: " + point},
        {"terrain.fill", {"1,", "A"}, bad, "terrain.fill: " + point},
        {"terrain.fill", {"1, 2", "A"}, bad, "terrain.fill: " + point},
        {"terrain.fill", {"81920.5,0", "A"}, bad, "terrain.fill: out of range"},
        {"terrain.fill", {"nan,0", "A"}, bad, "terrain.fill: " + point},
        {"terrain.fill", {"1,2,3", "A", "bogus"}, bad, "terrain.fill: " + point},
        {"terrain.fill", {"1,2", "A", "bogus"}, bad, "terrain.fill: " + replaceReason},
        {"terrain.fill", {"1,2", "A", "Replace"}, bad, "terrain.fill: " + replaceReason},
        {"terrain.fill", {"1,2", "A", "replace", "none"}, bad, "terrain.fill: " + replaceReason},
        // No point is a bad argument, not a missing one.
        {"terrain.blend", {}, bad, "terrain.blend: " + point},
        {"terrain.blend", {"1,2", "3"}, bad, "terrain.blend: " + point},
        {"terrain.blend", {"1;2"}, bad, "terrain.blend: " + point},
        {"terrain.cliff_texture", {}, bad, "terrain.cliff_texture: " + point},
        {"terrain.cliff_texture", {"1,2,3"}, bad, "terrain.cliff_texture: " + point},
        {"terrain.cliff_texture", {"1,2", ""}, bad, "terrain.cliff_texture: " + point},
        {"terrain.brush", {"round", "40", "0"}, unknown, "terrain.brush: no such command"},
        {"terrain.textures", {}, unknown, "terrain.textures: no such command"},
    };
    for (const Row& row : rows) {
        const std::string name = std::string(row.word) + joined(row.arguments);
        const auto parsed = TextureCommandParser::parse(row.word, args(row.arguments));
        // Ends the test if the row was accepted, as the get below would throw on a variant that
        // holds a command.
        ASSERT_TRUE(std::holds_alternative<Error>(parsed)) << name;
        const Error& error = std::get<Error>(parsed);
        EXPECT_EQ(error.code, row.code) << name;
        // Compared whole, so the command word in front and the punctuation are part of what is
        // promised.
        EXPECT_EQ(error.message, row.message) << name;
    }
}

TEST(TextureCommandParser, PointsAreExactlyTwoBoundedNumbers) {
    struct Row {
        const char* text;
        std::optional<PolygonPoint> point;
    };
    // The limit itself is allowed, anything past it is not. parsePoint gives no reason, so a value
    // out of range and a malformed text both come back as nullopt. 1.25,-2e1 reads as (1.25, -20);
    // inf, hexadecimal, spaces and a trailing tab are refused, and so is a third piece, even an
    // empty one.
    const Row rows[] = {
        {"0,0", PolygonPoint{0, 0}},
        {"-81920,81920", PolygonPoint{-81920, 81920}},
        {"1.25,-2e1", PolygonPoint{1.25f, -20}},
        {"", std::nullopt},
        {",", std::nullopt},
        {"1,2,", std::nullopt},
        {",1,2", std::nullopt},
        {"1 ,2", std::nullopt},
        {"1,2,3", std::nullopt},
        {"81920.5,0", std::nullopt},
        {"0,-81921", std::nullopt},
        {"inf,0", std::nullopt},
        {"0x10,0", std::nullopt},
        {"1,2\t", std::nullopt},
    };
    for (const Row& row : rows) {
        // Compares optional with optional: two empty ones are equal, so the refused rows need no
        // branch of their own.
        EXPECT_EQ(TextureCommandParser::parsePoint(row.text), row.point) << "[" << row.text << "]";
    }
}

}  // namespace
}  // namespace qor_editor
