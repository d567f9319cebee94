/*
 * Loads a game map folder and turns its files into the rows of a MapContent. EaMapFolder::read
 * chooses the files and holds their bytes, sources() offers views of them, and
 * EaMapConverter::convert copies from the views into rows. The EaMapFolder must therefore outlive
 * the conversion. File problems surface in read as MapFolderError; an absent side file is no
 * problem and simply stays unset through all three steps.
 */
#include "core/mapfile/map_folder_conversion.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <vector>

#include "core/gamedata/file_reader.h"
#include "core/mapfile/qormap/map_string_file.h"

namespace qor_map {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kConverterVersion = 2;

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Changes only A to Z and does not depend on the locale; other bytes, such as those of UTF-8
// letters, stay as they are.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string readFolderFile(const fs::path& path) {
    qor_editor::FileReader reader;
    if (!reader.open(path)) {
        throw MapFolderError("cannot read " + path.string() + ": not a regular file that can be opened");
    }
    // The size is tested before the read, so an oversized file never gets a buffer.
    if (reader.size() > kMaxMapFolderFileBytes) {
        throw MapFolderError("cannot read " + path.string() + ": larger than " +
                             std::to_string(kMaxMapFolderFileBytes) + " bytes");
    }
    std::string bytes;
    if (!reader.readAt(0, reader.size(), bytes)) {
        throw MapFolderError("cannot read " + path.string());
    }
    return bytes;
}

}  // namespace

MapContent EaMapConverter::convert(const EaMapSources& sources) const {
    MapContent content;
    content.info = MapInfoRow{1, kFormatVersion, sources.game, kConverterVersion};
    content.chunks = MapChunksRow{1, bytesOf(sources.map)};
    // Presence decides, not content: an empty file still makes a row, a missing one makes none.
    if (sources.mapIni) {
        content.mapIni.push_back(MapIniRow{0, "map.ini", bytesOf(*sources.mapIni)});
    }
    if (sources.soloIni) {
        // Taken from the rows so far to leave no gap: solo.ini is 1 after map.ini and 0 without
        // it.
        const auto position = static_cast<std::int64_t>(content.mapIni.size());
        content.mapIni.push_back(MapIniRow{position, "solo.ini", bytesOf(*sources.soloIni)});
    }
    if (sources.mapStr) {
        content.mapStrings = MapStringFile{}.parse(*sources.mapStr);
    }
    // In this order the names rise in byte order, as the file requires.
    if (sources.assetUsage) {
        content.mapFiles.push_back(MapFileRow{"assetusage.txt", bytesOf(*sources.assetUsage)});
    }
    if (sources.preview) {
        content.mapFiles.push_back(MapFileRow{"preview.tga", bytesOf(*sources.preview)});
    }
    if (sources.readme) {
        content.mapFiles.push_back(MapFileRow{"readme.txt", bytesOf(*sources.readme)});
    }
    return content;
}

EaMapFolder EaMapFolder::read(const fs::path& folder, std::int32_t game) {
    std::error_code ec;
    std::vector<fs::path> entries;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        throw MapFolderError("cannot list the map folder " + folder.string() + ": " + ec.message());
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            throw MapFolderError("cannot list the map folder " + folder.string() + ": " + ec.message());
        }
        entries.push_back(it->path());
    }
    // An iterator that fails to advance becomes the end iterator, so the loop stops as if finished
    // and the error has to be picked up here.
    if (ec) {
        throw MapFolderError("cannot list the map folder " + folder.string() + ": " + ec.message());
    }
    // Directory order is unspecified; sorting makes the choice between names that differ only in
    // case repeatable.
    std::sort(entries.begin(), entries.end());

    // Lower-case name -> entry; an exact lower-case name wins over a
    // differently cased twin, otherwise the first in sorted order.
    std::map<std::string, fs::path> byName;
    std::vector<fs::path> maps;
    for (const fs::path& entry : entries) {
        const std::string name = entry.filename().string();
        const std::string lower = lowerAscii(name);
        const auto found = byName.find(lower);
        // With "MAP.INI", "Map.ini" and "map.ini", the first is entered, the second ignored, and
        // the third replaces it.
        if (found == byName.end() || name == lower) {
            byName[lower] = entry;
        }
        // The length test leaves out a file called just ".map", which has no stem.
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".map") == 0) {
            maps.push_back(entry);
        }
    }

    std::string folderName = folder.filename().string();
    // A path with a trailing separator has an empty filename: "maps/Alpha/" yields "Alpha" through
    // its parent path.
    if (folderName.empty()) {
        folderName = folder.parent_path().filename().string();
    }
    fs::path mapPath;
    // The map named after the folder wins however many others there are. Without it a single .map
    // is accepted under any name, while several are an error because nothing tells them apart.
    if (const auto own = byName.find(lowerAscii(folderName) + ".map"); own != byName.end()) {
        mapPath = own->second;
    } else if (maps.size() == 1) {
        mapPath = maps.front();
    } else if (maps.empty()) {
        throw MapFolderError("the map folder " + folder.string() + " holds no .map file");
    } else {
        throw MapFolderError("the map folder " + folder.string() +
                             " holds several .map files and none named " + folderName + ".map");
    }

    EaMapFolder out;
    out.game = game;
    out.map = readFolderFile(mapPath);
    // Looks up a lower-case name. Absence gives nullopt, but a file that is listed and cannot be
    // read throws.
    auto side = [&](const std::string& name) -> std::optional<std::string> {
        const auto found = byName.find(name);
        if (found == byName.end()) {
            return std::nullopt;
        }
        return readFolderFile(found->second);
    };
    out.mapIni = side("map.ini");
    out.soloIni = side("solo.ini");
    out.mapStr = side("map.str");
    out.readme = side("readme.txt");
    out.assetUsage = side("assetusage.txt");
    out.preview = side("preview.tga");
    if (!out.preview) {
        const std::string stem = mapPath.filename().string();
        // The stem comes from the chosen map, not the folder: with "Beta.map" in folder "Alpha"
        // this looks for "beta.tga". The four characters cut off are the ".map" that both ways of
        // choosing guarantee.
        out.preview = side(lowerAscii(stem.substr(0, stem.size() - 4)) + ".tga");
    }
    return out;
}

EaMapSources EaMapFolder::sources() const {
    EaMapSources sources;
    sources.game = game;
    sources.map = map;
    auto view = [](const std::optional<std::string>& file) -> std::optional<std::string_view> {
        if (!file) {
            return std::nullopt;
        }
        // An empty file becomes an engaged, empty view, so it stays distinct from a missing one.
        return std::string_view(*file);
    };
    sources.mapIni = view(mapIni);
    sources.soloIni = view(soloIni);
    sources.mapStr = view(mapStr);
    sources.preview = view(preview);
    sources.readme = view(readme);
    sources.assetUsage = view(assetUsage);
    return sources;
}

}  // namespace qor_map
