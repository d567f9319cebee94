#pragma once

#include <string_view>

#include "core/mapfile/script_model.h"

namespace qor_editor {

// The scripts of a whole chunk file whose top level holds a PlayerScriptsList
// (a script file, or a lone SidesList body wrapped as a file): the first such
// chunk is read leniently, as in a map. Only a broken file header or top-level
// chunk header throws ChunkError; everything inside the scripts is recorded.
MapScripts parseScriptLists(std::string_view fileBytes);

}  // namespace qor_editor
