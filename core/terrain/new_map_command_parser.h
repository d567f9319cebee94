#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "core/terrain/command_arguments.h"
#include "core/terrain/new_map.h"
#include "core/terrain/start_position_command.h"

namespace qor_editor {

inline constexpr std::string_view kNewMapWord = "map.new";

// "map.new", "map.start" and "map.starts". Only the form of the arguments is
// judged here; whether the texture exists is the new-map job's business.
struct NewMapCommandParser {
    static bool handles(std::string_view word);
    static std::variant<NewMap, commands::Error> parseNewMap(const commands::CommandArguments& arguments);
    static std::variant<StartPositionEdit, commands::Error> parseStartPositionEdit(
        std::string_view word, const commands::CommandArguments& arguments);
    // The whole text as a decimal integer: an optional "-", digits, in range.
    static std::optional<int32_t> parseWhole(std::string_view text);
    // The same; `fault` tells a whole number past 32 bits from other text.
    static std::optional<int32_t> parseWhole(std::string_view text, commands::NumberFault& fault);
};

}  // namespace qor_editor
