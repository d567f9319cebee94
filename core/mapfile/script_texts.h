#pragma once

#include <string>
#include <string_view>

#include "core/mapfile/script_model.h"

namespace qor_editor {

// The game's script strings are Latin-1; every byte becomes one character.
std::string scriptTextToUtf8(std::string_view text);

// One parameter as the Scripts screen shows it (UTF-8).
std::string scriptParameterText(const ScriptParameter& parameter);

// A whole condition or action as a sentence: template pieces and parameter
// texts alternating, or a plain description of a line without a template.
std::string scriptLineText(const ScriptLine& line, ScriptLineKind kind);

}  // namespace qor_editor
