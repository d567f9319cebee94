#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "core/terrain/command_arguments.h"
#include "core/terrain/texture_command.h"

namespace qor_editor {

// The "terrain.*" words of the texture tools. Refusals are errors, never
// exceptions; the message is the word, ": " and the reason. Texture names
// are not checked here: the editor answers a name when it is used.
struct TextureCommandParser {
    // "terrain.tool" only when its arguments name a texture tool; the height
    // parser is asked first and takes its own tools.
    static bool handles(std::string_view word, const commands::CommandArguments& arguments);
    static std::variant<TextureCommand, commands::Error> parse(std::string_view word,
                                                               const commands::CommandArguments& arguments);
    // Exactly one of the five tool words, case included.
    static std::optional<TextureTool> textureToolNamed(std::string_view text);
    // Exactly two numbers "x,y", each of magnitude at most 81920.
    static std::optional<PolygonPoint> parsePoint(std::string_view text);
    // The same; `fault` tells a number past 81920 from a text of the wrong form.
    static std::optional<PolygonPoint> parsePoint(std::string_view text, commands::NumberFault& fault);
};

}  // namespace qor_editor
