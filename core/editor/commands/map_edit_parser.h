#pragma once

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "core/editor/commands/command.h"
#include "core/terrain/command_arguments.h"

namespace qor_editor::commands {

// The editing words of the open map. Each returns the command or the first
// failing check; a word it does not know is "error:unknown_command" with no
// message.
std::variant<Command, Error> parseEdit(std::string_view word, const CommandArguments& arguments);
// "map.world_info.set" and "map.world_info.unset".
std::variant<Command, Error> parseWorldInfo(std::string_view word, const CommandArguments& arguments);
// "selection.property".
std::variant<Command, Error> parseProperty(std::string_view word, const CommandArguments& arguments);

// Arguments name, type ("bool", "int", "real", "string", "unicode") and value.
std::variant<DictValue, Error> parseDictValue(std::string_view word, const CommandArguments& arguments);

// Both texts empty: no point. Otherwise both must be numbers that fit a
// float; false leaves the point cleared.
bool parsePoint(std::string_view x, std::string_view y, std::optional<PolygonPoint>& point);
// The same, saying why it is false: a text that is no number, or only a
// number too large for a float (1e308).
bool parsePoint(std::string_view x, std::string_view y, std::optional<PolygonPoint>& point,
                NumberFault& fault);
// Comma-separated "shift", "alt", "cmd"; empty items are skipped. False on
// any other item.
bool parseModifiers(std::string_view text, Modifiers& modifiers);
// Comma-separated object ids of at least 1, appended in order; empty items
// are skipped, duplicates kept.
bool parseIds(std::string_view text, std::vector<int64_t>& ids);
// The same, saying why it is false: an item that is no id of at least 1, or
// only a whole number past 64 bits.
bool parseIds(std::string_view text, std::vector<int64_t>& ids, NumberFault& fault);

}  // namespace qor_editor::commands
