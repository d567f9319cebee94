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

// The seconds a kept map's rewrite waited on its atlas once the store had
// refused it (the store holding all its chunks and not its atlas as the
// second began and as it ended), and what the core spent in them: the
// store's write calls on its thread, the most of them one update made, and
// its thread CPU milliseconds, all and of its longest update.
struct KeptWait {
    int64_t seconds = 0;
    int64_t writes = 0;
    int64_t mostWrites = 0;
    double spent = 0;
    double longest = 0;
};

class CoreRun {
public:
    // `live`: the core's clock is the real one (with the leaps of settle()),
    // as the app's core thread, which updates all the time, sees it.
    CoreRun(const WorldFiles& world, std::filesystem::path dir, const std::string& storeName,
            bool live = false);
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
    // With `storeWrites` and `storeRefusals`, the seconds a kept map waited
    // on its atlas are added to `keptWait`.
    std::string passTime(int64_t milliseconds);
    // A "ready" map row whose chunks or atlas the store lacks, or GET
    // /state's edit state other than the core's: why, else empty.
    std::string shownUntruly();
    // After a refused write: updates until the store's files hold no more
    // than the store does (its log nothing past its last commit, and
    // nothing once the store's file holds all of it), for a few seconds at
    // most; why they did not, else empty.
    std::string roomGivenBack();
    // A map is kept through a refused open, and the store holds all its
    // chunks and not its atlas: its rewrite is at its biggest write.
    bool keptWithoutItsAtlas();
    bool keepsAMap() const;
    // The bytes of the atlas the store holds, or -1.
    int64_t storedAtlasBytes() const;
    // The rows a table of the store holds, as a reader sees them, or -1.
    int64_t storedRows(const std::string& table) const;
    // The first column of a query of the store's tables, as a reader sees them, or -1.
    int64_t storedNumber(const std::string& query) const;
    // Updates, a few real milliseconds apart, until the store's log is at
    // most `bytes` long: the store cuts it once idle a moment. False when
    // that did not come within the settling limit.
    bool waitForTheLogCut(int64_t bytes);
    // Updates all the time, as the app's core thread does, until `done`
    // holds (true) or `milliseconds` of real time went by (false).
    bool runLive(int64_t milliseconds, const std::function<bool()>& done);
    // The store shows the core's map whole: its row "ready" with every
    // chunk and the atlas's pixels, no map kept, and the row's undo count,
    // edit message and texture classes the core's; why not, else empty.
    std::string mapNotWhole();
    // The log holds nothing past its last commit, and nothing once the
    // store's file holds all of it: what it holds past that, else empty.
    std::string logKeeps();
    Snapshot snapshot();
    // The longest update (thread CPU milliseconds) while `watched` held.
    std::function<bool()> watched;
    double longestWatched = 0;
    std::string longestWatchedDuring;  // the line asked then, or "settling"
    // The store's write calls so far, and those it refused (a test's count of them).
    std::function<int64_t()> storeWrites;
    std::function<int64_t()> storeRefusals;
    KeptWait keptWait;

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
    // Of the updates since the second began: their write calls, the most of one, their CPU, the longest.
    KeptWait second_;
};

// Where two snapshots differ: the files, each leaf of each view (a few a
// view), the stored terrain, the store's rows, and the first step of the
// undo walk that does.
std::vector<std::string> differences(const Snapshot& got, const Snapshot& expected);

}  // namespace store_faults
