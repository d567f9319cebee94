#pragma once

#include <string>

#include "core/terrain/new_map.h"

namespace qor_editor {

// Writes a new map, reads it back the way any map is opened, places its
// start positions on the default ring and gives the finished file's bytes.
// Nothing of the map open before takes part.
struct NewMapBuilder {
    // Empty bytes, with the reader's reason in `errorText`, when the written
    // file does not read back; `errorText` is cleared on success.
    static std::string build(const NewMap& map, const NewMapGameData& gameData, std::string& errorText);
};

}  // namespace qor_editor
