#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/gamedata/game_files.h"
#include "core/gamedata/object_info.h"

namespace qor_editor {

// What opening a game yields of its object definitions.
struct GameDataScan {
    std::vector<ObjectInfo> objects;
    std::vector<std::string> warnings;
    uint32_t archiveCount = 0;
    uint32_t iniFileCount = 0;
    std::string error;  // empty on success
};

// Mounts roots into files, then reads every visible object INI file; the
// mount's warnings come first.
GameDataScan scanGameData(const std::vector<std::filesystem::path>& roots, GameFiles& files);
// One folder over an index that lives only for the call.
GameDataScan scanGameData(const std::filesystem::path& root);

// Parses the visible object INI files in key order (so the default
// object.ini comes before data/ini/object/) and resolves inheritance.
// Shadowed versions are not parsed.
GameDataScan scanObjects(const GameFiles& files);

}  // namespace qor_editor
