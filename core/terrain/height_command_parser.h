#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "core/terrain/command_arguments.h"
#include "core/terrain/height_command.h"

namespace qor_editor {

// Exactly "raise", "lower", "plateau", "smooth" or "ramp".
std::optional<HeightTool> heightToolNamed(std::string_view text);

// The "terrain.*" words of the height tools. Refusals are errors, never
// exceptions; the message is the word, ": " and the reason.
struct HeightCommandParser {
    // "terrain.tool" only when its arguments name a height tool; its other
    // tools belong to the texture and passability parsers.
    static bool handles(std::string_view word, const commands::CommandArguments& arguments);
    static std::variant<HeightCommand, commands::Error> parse(std::string_view word,
                                                              const commands::CommandArguments& arguments);
    // A height of 0 to 159.375 world units.
    static std::optional<float> parseHeight(std::string_view text);
    // x,y or x,y,z with z a height.
    static std::optional<RampEnd> parseRampEnd(std::string_view text);
    // The same; `fault` tells a coordinate past 81920 from an end of the wrong form.
    static std::optional<RampEnd> parseRampEnd(std::string_view text, commands::NumberFault& fault);
};

}  // namespace qor_editor
