#pragma once

#include <future>
#include <string>

#include "core/editor/map_parse_thread.h"
#include "core/terrain/new_map.h"

namespace qor_editor {

// A new map's file, made and parsed as an open parses it, or why it cannot
// be made.
struct BuiltNewMap {
    ParsedMap map;
    std::string error;
};

// NewMapBuilder's bytes, parsed; a writer's limit that throws (a string past
// its 16-bit length, a size the parser let through) becomes the error.
BuiltNewMap buildNewMap(const NewMap& job, const NewMapGameData& gameData);

// A big new map is made and parsed on a thread of its own (a 1024 x 1024
// map takes about 100 ms and its parse 20-40 ms more), so the core's updates
// go on meanwhile. The thread reads only the settings and game data it was
// given.
class NewMapThread {
public:
    // Maps of more cells than this (about 10 ms of work) are made on the thread.
    static constexpr int64_t kThreadCells = int64_t{1} << 17;
    static bool worthAThread(const NewMap& job);

    // Starts making `job`'s map, after a build still under way for another ends.
    void start(const NewMap& job, const NewMapGameData& gameData);
    // A build of this very job with this game data was started and not taken yet.
    bool buildsFor(const NewMap& job, const NewMapGameData& gameData) const {
        return result_.valid() && job_ == job && gameData_ == gameData;
    }
    bool ready() const;
    BuiltNewMap take();

private:
    NewMap job_;
    NewMapGameData gameData_;
    // std::async's future: its end waits for the thread.
    std::future<BuiltNewMap> result_;
};

}  // namespace qor_editor
