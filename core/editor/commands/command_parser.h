#pragma once

#include <string_view>
#include <variant>

#include "core/editor/commands/command.h"
#include "core/terrain/command_arguments.h"

namespace qor_editor::commands {

using ParseResult = std::variant<Command, Error>;

// A pure function of the line: it reads and changes no core state.
ParseResult parse(std::string_view line);

enum class MapFileFormat { Game = 0, Own = 1 };

// ".qormap" in any letter case is the own format; every other file is a game map.
MapFileFormat mapFileFormatOf(std::string_view path);

}  // namespace qor_editor::commands
