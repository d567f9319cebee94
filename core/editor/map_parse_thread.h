#pragma once

#include <chrono>
#include <cstddef>
#include <future>
#include <string>

#include "core/mapfile/map_file.h"

namespace qor_editor {

// A map file read into a MapFile, or why it cannot be.
struct ParsedMap {
    MapFile map;
    bool parsed = false;
    std::string message;
};

// parseMap, its chunk errors among the reasons.
ParsedMap parseMapBytes(const std::string& bytes);

// A big map's parse on a thread of its own (Timber Line's takes 30-40 ms, a
// whole slice), so the core's updates go on meanwhile. The thread reads only
// the bytes it was given.
class MapParseThread {
public:
    // Map files of more bytes than this (several ms of parsing: MD_USA01's
    // 394 KB take 12 ms) are parsed on the thread.
    static constexpr std::size_t kThreadBytes = std::size_t{256} << 10;

    void start(std::string bytes);
    bool running() const { return result_.valid(); }
    // Waits at most `limit`: an update loop looking again and again does not spin.
    bool readyWithin(std::chrono::milliseconds limit) const;
    ParsedMap take() { return result_.get(); }
    // Drops a parse under way without waiting for it here.
    void forget();

private:
    // std::async's futures: their end waits for the thread.
    std::future<ParsedMap> result_;
    std::future<ParsedMap> dropped_;
};

}  // namespace qor_editor
