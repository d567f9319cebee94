#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/ini_document.h"

// Line-list helpers shared by the layer's edits of map.ini.
namespace qor_editor::layer_blocks {

// The place of a top-level block in map.ini's order of kinds, by its key
// (with case): 1 ObjectReskin, 2 Object, 3 CommandButton, 4 CommandSet, 0
// anything else.
int blockCategory(std::string_view key);

// The texts of the block opened at index: the opening line through the line
// blockEnd gives, that one only when it is an End.
std::vector<std::string> linesOf(const ini::Document& doc, std::size_t index);

// Every line followed by "\n".
std::string joinLines(const std::vector<std::string>& lines);

// The block's Body module, directly inside it or inside an AddModule or
// ReplaceModule wrapper; the last one in line order.
std::optional<std::size_t> bodyOf(const ini::Document& doc, std::size_t block);

// Appends the lines of every module of the block whose SpecialPowerTemplate
// names the power.
void powerModulesOf(const ini::Document& doc, std::size_t block, std::string_view power,
                    std::vector<std::vector<std::string>>& out);

// Moves the lines to a new indent: lines starting with the first line's
// indent keep what follows it, the others are trimmed.
std::vector<std::string> reindent(std::vector<std::string> lines, std::string_view indent);

// Every top-level block of the type and name, in file order.
std::vector<std::size_t> topBlocks(const ini::Document& doc, std::string_view type, std::string_view name);

// Whether a Command makes something: the buttons that build an object.
bool buildsObject(std::string_view command);

}  // namespace qor_editor::layer_blocks
