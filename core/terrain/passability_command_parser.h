#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "core/terrain/command_arguments.h"
#include "core/terrain/passability_command.h"

namespace qor_editor {

// The "terrain.*" words of the passability tool. Refusals are errors, never
// exceptions; the message is the word, ": " and the reason.
struct PassabilityCommandParser {
    // "terrain.tool" only when its arguments are exactly "passability".
    static bool handles(std::string_view word, const commands::CommandArguments& arguments);
    // "passable", "impassable", and "auto" only when allowed; case-sensitive.
    static std::optional<PassabilityMode> modeNamed(std::string_view text, bool allowAuto);
    static std::variant<PassabilityCommand, commands::Error> parse(
        std::string_view word, const commands::CommandArguments& arguments);
};

}  // namespace qor_editor
