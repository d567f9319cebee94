#pragma once

// One run of a script on a core of its own: the world it opens, the lines
// sent through the agent and their answers, and what the core then holds.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/agent/json_text.h"
#include "fixtures/store_tables.h"
#include "fixtures/stored_terrain.h"
#include "store_faults/fault_scripts.h"

namespace qor_editor {
class EditorCore;
}

namespace store_faults {

using qor_editor::agent::json;

// The files of a world, made once: its game folder, the map a run opens,
// a .qormap of that map, and the lines that set up each run (with room).
struct WorldFiles {
    World world;
    std::filesystem::path game;
    std::filesystem::path map;
    std::filesystem::path qormap;
    std::vector<std::string> setup;
};

struct Answer {
    std::string line;    // as sent, the braces filled in
    std::string status;  // "200", "409", ...; "none" when no answer came
    json body;
    bool done() const { return status == "200"; }
};

// What a core holds once its work is over, as the view and a script see it.
struct Snapshot {
    std::map<std::string, std::string> views;  // by name: the agent's GETs, the store's terrain, the save
    std::vector<std::string> undoWalk;         // the save bytes' digest after each undo, then each redo
    std::vector<std::string> files;            // what the run wrote in its folder, by relative path
    qor_test::StoredTerrain terrain;
    qor_test::StoreTables tables;  // every row of every table
};

class CoreRun {
public:
    CoreRun(const WorldFiles& world, std::filesystem::path dir, const std::string& storeName);
    ~CoreRun();
    CoreRun(const CoreRun&) = delete;
    CoreRun& operator=(const CoreRun&) = delete;

    const std::string& setupFailure() const { return setupFailure_; }
    const std::string& storePath() const { return storePath_; }
    // A waited POST /command of the line; updates the core until it comes.
    Answer ask(const std::string& line);
    // Updates until no work is pending and the store has taken its writes,
    // once its pause for a retry, if any, is over (the clock leaps it).
    std::string settle();
    // One update, and the thread's CPU milliseconds it took.
    double update();
    // Updates while `milliseconds` of the core's clock go by, a tenth of a
    // second an update; after each second, what the store and GET /state
    // show that they may not while writes are refused (empty: nothing).
    std::string passTime(int64_t milliseconds);
    // A "ready" map row whose chunks or atlas the store lacks, or GET
    // /state's edit state other than the core's: why, else empty.
    std::string shownUntruly();
    Snapshot snapshot();
    // The longest update (thread CPU milliseconds) while `watched` held.
    std::function<bool()> watched;
    double longestWatched = 0;
    std::string longestWatchedDuring;  // the line asked then, or "settling"

private:
    std::string fill(const std::string& line) const;
    // A line sent straight to the core, as the C interface sends it.
    std::string send(const std::string& line);
    std::string get(const std::string& path);

    std::filesystem::path dir_;
    std::string storePath_;
    const WorldFiles& world_;
    struct Clock;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<qor_editor::EditorCore> core_;
    std::string setupFailure_;
    std::string lastObject_ = "0";
    std::string lastPolygon_ = "0";
    std::string asking_ = "settling";
};

// Where two snapshots differ: the files, each leaf of each view (a few a
// view), the stored terrain, the store's rows, and the first step of the
// undo walk that does.
std::vector<std::string> differences(const Snapshot& got, const Snapshot& expected);

}  // namespace store_faults
