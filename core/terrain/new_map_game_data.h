#pragma once

#include <string_view>

#include "core/terrain/new_map.h"

namespace qor_editor {

class GameFiles;

// The defaults of GameData.ini that a new map takes: time of day, weather,
// the height of the default water and the lights. Unknown keys and words
// leave a field as it was; a missing or unreadable file is skipped.
struct GameDataReader {
    // The base file, then the game's own on top of it, field by field.
    static GameDataDefaults read(const GameFiles& files);
    static void readText(std::string_view text, GameDataDefaults& defaults);
};

}  // namespace qor_editor
