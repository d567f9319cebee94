#pragma once

// Command lines for the editor core: the word, then each argument after a TAB,
// every argument escaped so that a typed or pasted TAB or line break can never
// split it into more arguments or end the line.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor_app {

// Backslash -> "\\", TAB -> "\t", LF, CR and CR LF -> "\n"; nothing else changes.
std::string escapedArgument(std::string_view text);

// The word is written as it is, never escaped; an empty argument still takes its TAB.
std::string editorCommand(std::string_view word, std::span<const std::string> arguments);
std::string editorCommand(std::string_view word, std::initializer_list<std::string_view> arguments = {});

// "%.4f" in the C locale whatever the process locale, so a decimal comma never
// reaches the core.
std::string commandNumber(float value);

// Decimal integer text, locale-free.
std::string commandInteger(long long value);

}  // namespace qor_app
