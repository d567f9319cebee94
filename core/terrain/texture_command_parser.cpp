/*
 * Turns a command word and its arguments into one TextureCommand, or into an Error that carries
 * the word and the reason. A caller asks handles whether the word belongs here and then calls
 * parse, which tests the words one by one and leaves the longer forms to parsePaint and parseFill.
 * One table gives both the name of a tool and the tool of a name, so the two directions cannot
 * drift apart. Nothing here touches a map: the result only describes what to do.
 */
#include "core/terrain/texture_command_parser.h"

#include <string>

namespace qor_editor {
namespace {

using commands::CommandArguments;
using commands::Error;
using Parsed = std::variant<TextureCommand, Error>;

constexpr std::string_view kPointReason = "the point is x,y (world units)";

struct ToolWord {
    std::string_view word;
    TextureTool tool;
};

// A new tool needs its row here: without one textureToolName answers an empty text and the word is
// not recognised. The refusal text for terrain.tool lists the words separately.
constexpr ToolWord kToolWords[] = {
    {"paint", TextureTool::paint},
    {"fill", TextureTool::fill},
    {"eyedropper", TextureTool::eyedropper},
    {"blend", TextureTool::blend},
    {"cliff_texture", TextureTool::cliffTexture},
};

Parsed parsePaint(std::string_view word, const CommandArguments& arguments) {
    // The size is tested first, so that arguments[1] is read only when it exists.
    if (arguments.size() < 2 || arguments[1].empty()) {
        return commands::missing(word, "shape and texture class");
    }
    commands::NumberFault fault = commands::NumberFault::none;
    auto shape = TerrainShapeParser::parse(arguments[0], fault);
    if (!shape) {
        return commands::numberRefusal(word, fault, kShapeReason);
    }
    // Everything after the texture is compared as one text, so "none" followed by another word is
    // refused and not cut short.
    const std::string blend = arguments.rest(2);
    if (!blend.empty() && blend != "auto" && blend != "none") {
        return commands::badArgument(word,
                                     "the blend is auto (the edges blended outward, the default) or none");
    }
    // Only "none" turns blending off; "auto" and a missing argument both give true.
    return PaintTexture{std::move(*shape), std::string(arguments[1]), blend != "none"};
}

Parsed parseFill(std::string_view word, const CommandArguments& arguments) {
    if (arguments.size() < 2 || arguments[1].empty()) {
        return commands::missing(word, "point (x,y) and texture class");
    }
    commands::NumberFault fault = commands::NumberFault::none;
    const auto point = TextureCommandParser::parsePoint(arguments[0], fault);
    if (!point) {
        return commands::numberRefusal(word, fault, kPointReason);
    }
    const std::string last = arguments.rest(2);
    if (!last.empty() && last != "replace" && last != "none") {
        return commands::badArgument(
            word, "the last argument is replace (every cell of that texture on the map) or none");
    }
    // Here a missing argument and "none" both mean false, so the fill stays local unless "replace"
    // is written out.
    return FillTexture{*point, std::string(arguments[1]), last == "replace"};
}

// The whole argument text is the point, so an extra argument makes it fail.
std::optional<PolygonPoint> wholePoint(const CommandArguments& arguments, commands::NumberFault& fault) {
    return TextureCommandParser::parsePoint(arguments.rest(0), fault);
}

}  // namespace

std::string_view textureToolName(TextureTool tool) {
    for (const ToolWord& entry : kToolWords) {
        if (entry.tool == tool) {
            return entry.word;
        }
    }
    // Reached only for a value that has no row in the table, such as one cast from a number
    // outside 0 to 4.
    return {};
}

std::optional<TextureTool> TextureCommandParser::textureToolNamed(std::string_view text) {
    for (const ToolWord& entry : kToolWords) {
        if (entry.word == text) {
            return entry.tool;
        }
    }
    return std::nullopt;
}

std::optional<PolygonPoint> TextureCommandParser::parsePoint(std::string_view text) {
    commands::NumberFault fault = commands::NumberFault::none;
    return parsePoint(text, fault);
}

std::optional<PolygonPoint> TextureCommandParser::parsePoint(std::string_view text,
                                                             commands::NumberFault& fault) {
    // Goes through the shapes' own point reader, so a clicked point and a polygon corner obey the
    // same form, limit and order of faults.
    return TerrainShapeParser::parsePoint(text, fault);
}

bool TextureCommandParser::handles(std::string_view word, const CommandArguments& arguments) {
    if (word == "terrain.tool") {
        // The word terrain.tool alone does not decide it, because the height tools use it too; an
        // unknown tool name answers false here.
        return textureToolNamed(arguments.rest(0)).has_value();
    }
    // These words must match the branches of parse: one listed only here would end in the unknown
    // command error.
    return word == "terrain.texture" || word == "terrain.paint" || word == "terrain.fill" ||
           word == "terrain.blend" || word == "terrain.cliff_texture";
}

std::variant<TextureCommand, commands::Error> TextureCommandParser::parse(std::string_view word,
                                                                          const CommandArguments& arguments) {
    if (word == "terrain.tool") {
        const auto tool = textureToolNamed(arguments.rest(0));
        // After a true answer from handles this cannot fail, as the lookup is the same; it answers
        // a caller who goes straight to parse.
        if (!tool) {
            return commands::badArgument(
                word, "the texture tools are paint, fill, eyedropper, blend and cliff_texture");
        }
        return UseTextureTool{*tool};
    }
    if (word == "terrain.texture") {
        // The whole argument text is the name, unlike paint and fill, which take the name from the
        // second argument alone.
        std::string name = arguments.rest(0);
        if (name.empty()) {
            return commands::missing(
                word, "the texture class (a Terrain.ini name, GET /terrain/textures lists them)");
        }
        return SetTexture{std::move(name)};
    }
    if (word == "terrain.paint") {
        return parsePaint(word, arguments);
    }
    if (word == "terrain.fill") {
        return parseFill(word, arguments);
    }
    if (word == "terrain.blend") {
        commands::NumberFault fault = commands::NumberFault::none;
        const auto point = wholePoint(arguments, fault);
        if (!point) {
            return commands::numberRefusal(word, fault, kPointReason);
        }
        return BlendTextureEdges{*point};
    }
    if (word == "terrain.cliff_texture") {
        commands::NumberFault fault = commands::NumberFault::none;
        const auto point = wholePoint(arguments, fault);
        if (!point) {
            return commands::numberRefusal(word, fault, kPointReason);
        }
        return AdjustCliffTexture{*point};
    }
    return commands::fail(std::string(commands::kUnknownCommand), std::string(word) + ": no such command");
}

}  // namespace qor_editor
