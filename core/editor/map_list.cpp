// The maps table: the game's own maps and the user's, rebuilt as a whole.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/editor/editor_core.h"

namespace qor_editor {

namespace {

// Fills the maps table from two sources: the game's keys under maps/ that end in .map, then map
// files exactly one folder deep below userMaps. listMaps only inserts, so the old rows have to be
// gone before it runs. relistMaps sees to that order, and raises the list's revision in the same
// transaction as the new rows.
bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The name of the folder holding the file; the whole path when none.
std::string folderName(const std::string& path) {
    // "maps/alpine/a.map" has slashes at 4 and 11, so it gives "alpine". With a single slash, as
    // in "maps/a.map", the whole path comes back.
    std::size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0) {
        return path;
    }
    std::size_t before = path.rfind('/', last - 1);
    if (before == std::string::npos) {
        return path;
    }
    return path.substr(before + 1, last - before - 1);
}

}  // namespace

void EditorCore::listMaps() {
    for (const auto& [key, source] : gameFiles.files) {
        if (key.rfind("maps/", 0) != 0 || !endsWith(key, ".map")) {
            continue;
        }
        store.insert(MapListRow{0, key, folderName(gameFiles.originalPath(key)), gameFiles.sourceOf(key), 0});
    }

    std::error_code ec;
    if (userMaps.empty() || !std::filesystem::is_directory(userMaps, ec)) {
        return;
    }
    std::vector<std::filesystem::path> found;
    std::filesystem::directory_iterator folders(userMaps, ec);
    if (ec) {
        return;  // a folder that cannot be opened lists nothing
    }
    for (const auto& folder : folders) {
        if (!std::filesystem::is_directory(folder.path(), ec) || folder.path().filename() == "__EditorTest") {
            continue;
        }
        std::filesystem::directory_iterator files(folder.path(), ec);
        if (ec) {
            continue;
        }
        for (const auto& file : files) {
            std::string extension = lowered(file.path().extension().string());
            // The extension is compared in lower case, so "A.MAP" is listed too, while the archive
            // keys above are matched as they are.
            if ((extension == ".map" || extension == ".qormap") &&
                std::filesystem::is_regular_file(file.path(), ec)) {
                found.push_back(file.path());
            }
        }
    }
    // Directory iteration has no set order; sorting keeps the rows in the same order from one
    // listing to the next.
    std::sort(found.begin(), found.end());
    for (const auto& path : found) {
        std::error_code sizeError;
        uintmax_t size = std::filesystem::file_size(path, sizeError);
        // A file whose size cannot be read keeps its row, with -1 as the size.
        int64_t stored = sizeError ? -1 : static_cast<int64_t>(size);
        store.insert(MapListRow{0, path.string(), path.parent_path().filename().string(), "User maps", stored});
    }
}

void EditorCore::relistMaps() {
    store.transaction([&] {
        store.removeAll<MapListRow>();
        listMaps();
        ++mapListSerial;
        store.update<StatusRow>({{"map_list_revision", sql::Value(mapListSerial)}}, sql::eq("id", sql::Value(1)));
        return true;
    });
}

}  // namespace qor_editor
