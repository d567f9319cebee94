#pragma once

#include <string>
#include <string_view>

// Small byte-view helpers shared by every reader of the game's INI text.
// None of them allocates except fieldText.
namespace qor_editor::ini {

// Space, tab, carriage return or line feed; no other control byte.
bool isBlank(char c);

// Equal length and equal bytes after mapping A-Z to lower case.
bool equalsNoCase(std::string_view a, std::string_view b);

std::string_view trim(std::string_view s);

// Cut before the first ";" or "//", whichever comes first; no quoting rules.
std::string_view stripComment(std::string_view s);

// key: up to the first space, tab or "=" (s is expected trimmed). value: the
// rest trimmed, with any leading "=" signs removed one by one (A = = b gives b).
void splitLine(std::string_view s, std::string_view& key, std::string_view& value);

// The trimmed text up to its first space or tab ("=" does not end the word).
std::string_view firstWord(std::string_view s);

// The trimmed rest after the first word, empty when there is none.
std::string_view afterFirstWord(std::string_view s);

// One of the game's top-level block keywords, compared with case.
bool isBlockType(std::string_view word);

// The leading spaces and tabs of a line.
std::string_view leadingIndent(std::string_view s);

std::string fieldText(std::string_view indent, std::string_view key, std::string_view value);

}  // namespace qor_editor::ini
