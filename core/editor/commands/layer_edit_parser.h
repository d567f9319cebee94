#pragma once

#include <string_view>
#include <variant>

#include "core/editor/commands/command.h"
#include "core/terrain/command_arguments.h"

namespace qor_editor::commands {

// Every word beginning "mapobj.": argument 0 is the object name. A word of
// that family that is no layer word is "error:unknown_command" with no
// message, but only once an object name is given.
std::variant<Command, Error> parseLayerEdit(std::string_view word, const CommandArguments& arguments);
// "map.str.set", "map.str.delete" and "map.ini.set".
std::variant<Command, Error> parseMapString(std::string_view word, const CommandArguments& arguments);

}  // namespace qor_editor::commands
