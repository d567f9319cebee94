/*
 * Turns mounted game folders into a list of object definitions, with warnings and one overall
 * error string. Control runs from mounting the index, through a walk over the visible object INI
 * keys, to parsing each text and resolving inheritance once at the end. A file that cannot be read
 * or parsed in part only adds warnings; a failed mount or the absence of object files sets the
 * error.
 */
#include "core/gamedata/game_data_scan.h"

#include <string_view>
#include <utility>

namespace qor_editor {

namespace {

constexpr const char* kNoObjectFiles = "no object INI files (Data/INI/Object) in the game folder";

}  // namespace

GameDataScan scanObjects(const GameFiles& files) {
    GameDataScan scan;
    scan.archiveCount = static_cast<uint32_t>(files.archives.size());
    if (files.files.empty()) {
        scan.error = kNoObjectFiles;
        return scan;
    }
    // Every object INI key lies below data/ini/, so the walk can start there
    // and stop at the first key past it without changing the key order.
    constexpr std::string_view kIniFolder = "data/ini/";
    bool matched = false;
    for (auto it = files.files.lower_bound(kIniFolder); it != files.files.end(); ++it) {
        const std::string& key = it->first;
        if (key.compare(0, kIniFolder.size(), kIniFolder) != 0) {
            break;
        }
        if (!isObjectIniPath(key)) {
            continue;
        }
        // Set before the read, so a game whose object files all fail to read yields warnings
        // rather than the claim that it has none.
        matched = true;
        std::string text;
        if (!files.read(key, text)) {
            scan.warnings.push_back(key + ": cannot read");
            continue;
        }
        ++scan.iniFileCount;
        ObjectParseResult parsed = parseObjects(text, key);
        for (std::string& line : parsed.errors) {
            scan.warnings.push_back(std::move(line));
        }
        for (ObjectInfo& object : parsed.objects) {
            scan.objects.push_back(std::move(object));
        }
    }
    if (!matched) {
        scan.error = kNoObjectFiles;
        return scan;
    }
    // Waits until the walk is over, so the objects of every parsed file are in the list, whichever
    // file came first.
    resolveInheritance(scan.objects);
    return scan;
}

GameDataScan scanGameData(const std::vector<std::filesystem::path>& roots, GameFiles& files) {
    std::vector<std::string> warnings;
    std::string error;
    if (!files.mount(roots, warnings, error)) {
        GameDataScan failed;
        failed.warnings = std::move(warnings);
        failed.error = std::move(error);
        return failed;
    }
    // The scan's warnings are appended to the mount's and the joined list is moved back, which
    // keeps them in the order the steps ran.
    GameDataScan scan = scanObjects(files);
    warnings.insert(warnings.end(), std::make_move_iterator(scan.warnings.begin()),
                    std::make_move_iterator(scan.warnings.end()));
    scan.warnings = std::move(warnings);
    return scan;
}

GameDataScan scanGameData(const std::filesystem::path& root) {
    GameFiles files;
    return scanGameData(std::vector<std::filesystem::path>{root}, files);
}

}  // namespace qor_editor
