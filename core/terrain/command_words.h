#pragma once

#include <span>
#include <string_view>

namespace qor_editor::commands {

// One word the core's command parser takes: how its arguments are written
// (tab separated on the line; [x] optional, a|b one of the words) and what
// it does and answers.
struct CommandWordHelp {
    std::string_view word;
    std::string_view arguments;
    std::string_view answers;
};

// Every command word of the core, grouped by family. GET / lists it and the
// README's reference is made from it; a test holds it to the parser's words.
std::span<const CommandWordHelp> commandWords();

}  // namespace qor_editor::commands
