#pragma once

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "core/terrain/command_arguments.h"
#include "core/terrain/area_limits.h"
#include "core/terrain/water_command.h"

namespace qor_editor {

// The water.* words, and terrain.tool when it names the water tool.
class WaterCommandParser {
public:
    static bool handles(std::string_view word);
    static std::variant<WaterCommand, commands::Error> parse(std::string_view word,
                                                             const commands::CommandArguments& arguments);

    static std::optional<PolygonPoint> parsePoint(std::string_view text);
    static std::optional<std::vector<PolygonPoint>> parseOutline(std::string_view text);
    // The same; `fault` tells a text of the wrong form from a coordinate the
    // map file cannot hold (the form is told first).
    static std::optional<PolygonPoint> parsePoint(std::string_view text, commands::NumberFault& fault);
    static std::optional<std::vector<PolygonPoint>> parseOutline(std::string_view text,
                                                                 commands::NumberFault& fault);
    static std::optional<float> parseHeight(std::string_view text);
};

}  // namespace qor_editor
