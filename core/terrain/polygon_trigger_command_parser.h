#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "core/terrain/command_arguments.h"
#include "core/terrain/area_limits.h"
#include "core/terrain/polygon_trigger_command.h"

namespace qor_editor {

// The "polygon.*" words and "placement.polygon". Only the text is read here;
// ids, names and point counts are the editor's to judge.
struct PolygonTriggerCommandParser {
    static bool handles(std::string_view word);
    static std::variant<PolygonTriggerCommand, commands::Error> parse(
        std::string_view word, const commands::CommandArguments& arguments);
    // A signed 32-bit decimal: optional "-", digits, nothing else.
    static std::optional<int32_t> parseId(std::string_view text);
    // The same; `fault` tells a whole number past 32 bits from other text.
    static std::optional<int32_t> parseId(std::string_view text, commands::NumberFault& fault);
    // As parseId, 0 or more.
    static std::optional<int32_t> parseIndex(std::string_view text);
    static std::optional<int32_t> parseIndex(std::string_view text, commands::NumberFault& fault);
    // "x,y;x,y;..." with empty pieces skipped; none when any piece is bad.
    static std::optional<std::vector<PolygonPoint>> parsePoints(std::string_view text);
    // The same; `fault` tells a piece that is no x,y from a coordinate the
    // map file cannot hold (a bad piece wins).
    static std::optional<std::vector<PolygonPoint>> parsePoints(std::string_view text,
                                                                commands::NumberFault& fault);
};

}  // namespace qor_editor
