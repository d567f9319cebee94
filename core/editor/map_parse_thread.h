#pragma once

#include <chrono>
#include <cstddef>
#include <future>
#include <optional>
#include <string>

#include "core/editor/file_identity.h"
#include "core/layer/layer_types.h"
#include "core/mapfile/map_file.h"

namespace qor_editor {

// What an open hands to the map parser and publisher; moved, never shared.
struct MapSources {
    std::string path;
    std::string name;
    // The map's chunk file; for a .qormap read from its file, the whole
    // file until readMapSources unpacks it.
    std::string mapBytes;
    bool isQorMap = false;
    // A new map's own file: written, on a thread of its own, as soon as the
    // open knows the preview's colours rather than after the whole open.
    std::string saveAheadTo;
    std::optional<std::string> mapIni;
    std::optional<std::string> mapStr;
    MapSideFiles sideFiles;
    std::string triggerText;
    // The file as it was when read, for a .qormap read from disk.
    std::optional<FileIdentity> fileIdentity;
};

// A map file read into a MapFile, or why it cannot be.
struct ParsedMap {
    MapFile map;
    bool parsed = false;
    std::string message;
};

// parseMap, its chunk errors among the reasons.
ParsedMap parseMapBytes(const std::string& bytes);

// A map's sources as read, with its parse.
struct ReadMap {
    MapSources sources;
    ParsedMap parsed;
};

// A map file as its open reads it: a .qormap's rows unpacked into the map's
// chunk bytes, its layer texts, side files and trigger text, then the map
// parsed. Reads nothing but `sources`, so it runs on any thread.
ReadMap readMapSources(MapSources sources);

// A big map's read on a thread of its own (a 1024 x 1024 .qormap's takes
// 55-70 ms, Timber Line's parse 30-40 ms: a whole slice), so the core's
// updates go on meanwhile.
class MapParseThread {
public:
    // Map files of more bytes than this (several ms of parsing: MD_USA01's
    // 394 KB take 12 ms) are read on the thread.
    static constexpr std::size_t kThreadBytes = std::size_t{256} << 10;

    void start(MapSources sources);
    // A read of this path is under way and not taken yet.
    bool readsFor(const std::string& path) const { return result_.valid() && path_ == path; }
    // Waits at most `limit`: an update loop looking again and again does not spin.
    bool readyWithin(std::chrono::milliseconds limit) const;
    ReadMap take() { return result_.get(); }
    // Drops a read under way without waiting for it here.
    void forget();

private:
    std::string path_;
    // std::async's futures: their end waits for the thread.
    std::future<ReadMap> result_;
    std::future<ReadMap> dropped_;
};

}  // namespace qor_editor
