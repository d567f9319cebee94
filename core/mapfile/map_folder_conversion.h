#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/mapfile/qormap/map_content.h"

namespace qor_map {

// The files of a game map folder. The views point into buffers the caller
// keeps alive during the conversion.
struct EaMapSources {
    std::int32_t game = 1;  // 1 Zero Hour, 2 the base game Generals
    std::string_view map;
    std::optional<std::string_view> mapIni;
    std::optional<std::string_view> soloIni;
    std::optional<std::string_view> mapStr;
    std::optional<std::string_view> preview;
    std::optional<std::string_view> readme;
    std::optional<std::string_view> assetUsage;
};

// Turns a game map folder's files into the rows of a .qormap. The trigger
// tables stay empty for trigger editing to fill.
class EaMapConverter {
public:
    // Never fails; the result meets the content rules of those tables.
    MapContent convert(const EaMapSources& sources) const;
};

// A folder could not be read as a game map.
class MapFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Nothing in a game map folder comes near this; a larger file is refused
// rather than read.
inline constexpr std::uint64_t kMaxMapFolderFileBytes = std::uint64_t{64} << 20;

// The files of one game map folder as read from disk: the folder's own .map
// ("X/X.map", or the only .map in it), and the side files, whose names are
// matched ignoring ASCII case as the game does. The game's preview is
// "X.tga"; "preview.tga" is taken first when the folder has one. Only regular
// files are read, each at most kMaxMapFolderFileBytes.
struct EaMapFolder {
    std::int32_t game = 1;
    std::string map;
    std::optional<std::string> mapIni;
    std::optional<std::string> soloIni;
    std::optional<std::string> mapStr;
    std::optional<std::string> preview;
    std::optional<std::string> readme;
    std::optional<std::string> assetUsage;

    // Throws MapFolderError.
    static EaMapFolder read(const std::filesystem::path& folder, std::int32_t game);

    // Views into this object's buffers.
    EaMapSources sources() const;
};

}  // namespace qor_map
