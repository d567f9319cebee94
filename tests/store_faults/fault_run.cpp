/*
 * Runs an editor core on a store that may refuse writes and compares where it ends up with a
 * reference run. A CoreRun sets up its world by commands, then asks further ones over the core's
 * HTTP socket; the calling thread drives both ends, so the core's jobs go on as update is called.
 * The checks read the store through connections of their own and hold it against the core's
 * document and answers. A Snapshot gathers one run's views, rows, files and undo walk, and
 * differences lists where two of them part.
 */
#include "store_faults/fault_run.h"

#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "core/agent/socket_client.h"
#include "core/document/map_document.h"
#include "core/document/map_scene.h"
#include "core/editor/editor_core.h"
#include "core/editor/steady_clock.h"
#include "fixtures/store_log.h"

namespace store_faults {
namespace fs = std::filesystem;

namespace {

// Both limits are real time, read from the machine's clock, because the core's own clock leaps
// ahead during a run. The answer limit equals the 300000 ms timeout that ask puts in its request.
constexpr std::chrono::seconds kAnswerLimit{300};
constexpr std::chrono::seconds kSettleLimit{300};
// Undo steps walked at most, each way.
constexpr int kWalkSteps = 24;

// Content-Length counts the bytes of the body, so a GET with an empty body says 0 and the blank
// line ends the request.
std::string request(const std::string& method, const std::string& path, const std::string& body) {
    return method + " " + path +
           " HTTP/1.1\r\nHost: localhost\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

// Processor time of the calling thread alone: sleeping, and work done on other threads, do not
// count. 2 s and 500000000 ns give 2500.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The search goes on after the inserted text, so a `to` that contains `from` is not replaced again
// without end. `from` must not be empty, since an empty string is found at any position.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A view without its counters (revisions, the note's serial): they tell the
// view to read again, and a write the store refused and the core took back
// may move them.
std::string withoutRevisions(const std::string& text) {
    // Parsing without exceptions: text that is not JSON, such as an error message, comes back
    // unchanged and is compared as it stands.
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return text;
    }
    std::function<void(json&)> strip = [&](json& node) {
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end();) {
                const std::string& key = it.key();
                // The length test keeps the subtraction from wrapping and asks for a name ahead of
                // the suffix: "objects_revision" has 16 characters and is compared from the 7th
                // on, while a bare "_revision" of 9 stays.
                if ((key.size() > 9 && key.compare(key.size() - 9, 9, "_revision") == 0) ||
                    key == "revision" || key == "note_serial") {
                    // erase returns the entry after the removed one, so the iterator moves on by
                    // itself here and is stepped only in the other branch.
                    it = node.erase(it);
                } else {
                    strip(*it);
                    ++it;
                }
            }
        } else if (node.is_array()) {
            for (json& item : node) {
                strip(item);
            }
        }
    };
    strip(value);
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The size and a hash stand for the bytes, so snapshots stay small. std::hash promises equal
// results only within one run of the program, so a digest must not be stored and compared later.
std::string digest(const std::string& bytes) {
    return std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>{}(bytes));
}

}  // namespace

// A clock that moves a little at each reading, so that the core's slices,
// and with them its writes, come alike in every run of a script whatever
// the machine's speed (a k replays); the run leaps it past the core's
// pauses (its retry of a store that refused) instead of waiting them out.
struct CoreRun::Clock : qor_editor::SteadyClock {
    // Fifty readings make one millisecond of the core's time.
    static constexpr int64_t kTickNanoseconds = 20000;
    explicit Clock(bool live) : live(live) {}
    // A live clock is the system's, ahead by whatever was leapt. Otherwise the reading itself
    // moves the time on; the atomic addition returns the new value, so two threads reading at once
    // get different times. This is why `now` is mutable in a const method.
    int64_t nanoseconds() const override {
        if (live) {
            return now.load() + qor_editor::SteadyClock::system().nanoseconds();
        }
        return now += kTickNanoseconds;
    }
    // Returns at once: the sleep is added to the clock instead of being waited for, with a live
    // clock too.
    void sleepMilliseconds(int64_t ms) const override { now += ms * 1000000; }
    void leap(int64_t ms) { now += ms * 1000000; }
    const bool live;
    mutable std::atomic<int64_t> now{0};
};

// Opens the core on its store and runs the world's setup lines one after the other, settling after
// each. The first line that is refused, or whose work fails, ends the setup and leaves its reason
// in setupFailure_, so a caller has to look there before using the run. The agent's socket is
// started last; ask and get need it.
CoreRun::CoreRun(const WorldFiles& world, fs::path dir, const std::string& storeName, bool live)
    : dir_(std::move(dir)),
      storePath_((dir_ / storeName).string()),
      world_(world),
      clock_(std::make_unique<Clock>(live)) {
    fs::create_directories(dir_ / "UserMaps");
    core_ = std::make_unique<qor_editor::EditorCore>(storePath_, *clock_);
    for (const std::string& line : world.setup) {
        if (std::string refused = send(fill(line)); !refused.empty()) {
            setupFailure_ = line + ": " + refused;
            return;
        }
        settle();
        // An accepted command can still fail in the jobs it started, and that shows only here,
        // once they have settled. A serial of 0 stands for no failure.
        if (core_->workFailure().serial != 0) {
            setupFailure_ = line + ": " + core_->workFailure().message;
            return;
        }
    }
    if (!core_->hasMap()) {
        setupFailure_ = "no map after the setup";
        return;
    }
    if (std::string refused = send("agent.start\t0"); !refused.empty()) {
        setupFailure_ = "agent.start: " + refused;
    }
}

// The core was given *clock_ and may still read it while it shuts down, so it has to go before the
// clock does.
CoreRun::~CoreRun() {
    core_.reset();
}

// Puts this run's paths and the latest object and polygon numbers into a script line, so one
// script serves runs in different folders. After an answer with "object": 12, "{object}" becomes
// 12.
std::string CoreRun::fill(const std::string& line) const {
    std::string text = line;
    text = replaced(text, "{dir}", dir_.string());
    text = replaced(text, "{map}", world_.map.string());
    text = replaced(text, "{qormap}", world_.qormap.string());
    text = replaced(text, "{game}", world_.game.string());
    text = replaced(text, "{object}", lastObject_);
    text = replaced(text, "{polygon}", lastPolygon_);
    return text;
}

// An empty answer means the command was accepted. An exception is turned into a non-empty text, so
// callers see it as one more refusal.
std::string CoreRun::send(const std::string& line) {
    try {
        return core_->send(line);
    } catch (const std::exception&) {
        return "error:exception";
    }
}

// Runs one slice of the core and returns the processor time it took. Besides the longest watched
// slice, it adds the slice's writes and time to second_, which passTime empties at the end of each
// of its seconds.
double CoreRun::update() {
    const double before = threadMilliseconds();
    // Asked before the slice runs, because the slice itself may end the state being watched.
    const bool watching = watched && watched();
    const int64_t writesBefore = storeWrites ? storeWrites() : 0;
    try {
        core_->update();
    } catch (const std::exception&) {
        // As the C interface does: the failed job is lost, the rest run later.
    }
    const double spent = threadMilliseconds() - before;
    // The command under way is kept with the longest time, so a slow slice can be traced to what
    // caused it.
    if (watching && spent > longestWatched) {
        longestWatched = spent;
        longestWatchedDuring = asking_;
    }
    if (storeWrites) {
        const int64_t writes = storeWrites() - writesBefore;
        second_.writes += writes;
        second_.mostWrites = std::max(second_.mostWrites, writes);
        second_.spent += spent;
        second_.longest = std::max(second_.longest, spent);
    }
    return spent;
}

// Sends a command over the socket and runs the core on this same thread until the answer comes; a
// blocking read would wait forever, as nothing else would call update. With no answer within the
// limit the status stays "none" and the body an empty object.
Answer CoreRun::ask(const std::string& line) {
    Answer answer{fill(line), "none", json::object()};
    asking_ = answer.line;
    agent_test::Client client(core_->agentPort());
    client.send(request("POST", "/command?timeout=300000", answer.line));
    const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
    for (int turn = 1; std::chrono::steady_clock::now() < deadline; ++turn) {
        update();
        // A look at the socket waits a few milliseconds: while work is
        // pending the answer rarely comes, so only every few updates.
        if (core_->pendingJobCount() > 0 && turn % 8 != 0) {
            continue;
        }
        client.pump();
        if (auto response = client.take()) {
            // The status line begins "HTTP/1.1 200": eight characters and a space, then the three
            // digits at 9 to 11.
            answer.status = response->substr(9, 3);
            // A body that is not JSON becomes a discarded value, which is no object, so the last
            // object and polygon are left as they were.
            answer.body = json::parse(agent_test::responseBody(*response), nullptr, false);
            break;
        }
    }
    // Slices run from here on are no longer charged to this command in longestWatchedDuring.
    asking_ = "settling";
    if (answer.body.is_object()) {
        if (answer.body.contains("object")) {
            lastObject_ = answer.body["object"].dump();
        }
        if (answer.body.contains("polygon_trigger")) {
            lastPolygon_ = answer.body["polygon_trigger"].dump();
        }
    }
    return answer;
}

// Updates the core until its work is done, including work that waits for a retry of the store. An
// empty queue is not enough, since a refused write may come back after a pause: two rounds in a
// row must leap over that pause and find no job. Returns an empty text, or the reason when the
// time runs out.
std::string CoreRun::settle() {
    const auto deadline = std::chrono::steady_clock::now() + kSettleLimit;
    int quietRounds = 0;
    while (quietRounds < 2) {
        if (std::chrono::steady_clock::now() > deadline) {
            return "the core's work did not end within " + std::to_string(kSettleLimit.count()) + " s";
        }
        update();
        if (core_->pendingJobCount() > 0) {
            quietRounds = 0;
            continue;
        }
        // Past any pause before a retry; a few updates show whether work comes of it.
        clock_->leap(qor_editor::EditorCore::kStoreRetryMilliseconds + 100);
        bool quiet = true;
        for (int i = 0; i < 3 && quiet; ++i) {
            update();
            quiet = core_->pendingJobCount() == 0;
        }
        // A round in which work turned up starts the count over, since that work may be refused
        // and put off again.
        quietRounds = quiet ? quietRounds + 1 : 0;
    }
    return "";
}

// Lets the core's clock pass in steps of 100 ms with an update after each, and looks at the store
// after each full second. 2500 ms make 25 updates and looks at 1000 and 2000; the last half second
// is run but not looked at. Returns the first untrue thing shown, though the time still passes to
// its end.
std::string CoreRun::passTime(int64_t milliseconds) {
    constexpr int64_t kStep = 100;
    std::string fault;
    // The atlas is known not to fit once the store refused a write while
    // the map waited on it (the chunks the store shows may still be a
    // refused open's).
    bool waitedOnAtlas = storeWrites && keptWithoutItsAtlas();
    int64_t refusedBefore = storeRefusals ? storeRefusals() : 0;
    bool atlasRefused = false;
    // Drops what updates before this call have added, so the first second counts its own work.
    second_ = KeptWait{};
    for (int64_t passed = kStep; passed <= milliseconds; passed += kStep) {
        clock_->leap(kStep);
        update();
        if (passed % 1000 != 0) {
            continue;
        }
        // Later faults are not looked for, so the text names the moment things first went wrong.
        // The look asks GET /state and so runs updates too, which count in this second.
        if (fault.empty()) {
            if (std::string shown = shownUntruly(); !shown.empty()) {
                fault = "after " + std::to_string(passed / 1000) + " s of a little room: " + shown;
            }
        }
        if (storeWrites) {
            const bool waitsOnAtlas = keptWithoutItsAtlas();
            const int64_t refused = storeRefusals ? storeRefusals() : 0;
            // A second counts for keptWait when the map waited on its atlas at both its ends and a
            // refusal was already noted in an earlier one. If the store first refuses during
            // second 3, that second only sets atlasRefused below, and second 4 is the first one
            // added.
            if (waitedOnAtlas && waitsOnAtlas && atlasRefused) {
                keptWait.seconds += 1;
                keptWait.writes += second_.writes;
                keptWait.mostWrites = std::max(keptWait.mostWrites, second_.mostWrites);
                keptWait.spent += second_.spent;
                keptWait.longest = std::max(keptWait.longest, second_.longest);
            }
            // Once noted, the refusal holds for as long as the map waits on its atlas; when the
            // wait ends it is forgotten, and a later wait needs a refusal of its own.
            atlasRefused = waitsOnAtlas && (atlasRefused || (waitedOnAtlas && refused > refusedBefore));
            waitedOnAtlas = waitsOnAtlas;
            refusedBefore = refused;
            second_ = KeptWait{};
        }
    }
    return fault;
}

namespace {

// What the store shows of its map's terrain, read as the window reads it.
struct StoredMapTerrain {
    std::string state;
    int64_t chunks = 0;
    int64_t emptyChunks = 0;
    // The -1 stays when the store has no terrain texture row, which tells that case from a row
    // with no pixels. Checks for "no atlas" test for 0 or less and take in both.
    int64_t atlasWidth = 0, atlasHeight = 0, atlasBytes = -1;
    // What the map row says of its edits, and the ground's texture classes
    // in order, then its edge classes.
    int64_t undoCount = -1;
    std::string editMessage;
    std::vector<std::string> textureClasses;
};

// Reads through a read-only connection of its own, so it sees what is committed and not what the
// core still holds. A store that cannot be opened gives the default values, whose empty state is
// not "ready".
StoredMapTerrain storedMapTerrain(const std::string& storePath) {
    StoredMapTerrain shown;
    sqlite3* db = nullptr;
    // SQLite may hand out a connection even when opening fails, so it is closed on that path too.
    if (sqlite3_open_v2(storePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return shown;
    }
    // A query that cannot be prepared, for example because its table is not there yet, calls `row`
    // for nothing and leaves the defaults; finalizing a null statement does nothing.
    auto each = [&](const char* query, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, query, -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                row(stmt);
            }
        }
        sqlite3_finalize(stmt);
    };
    // One read transaction: the rows of one commit.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    each("SELECT state FROM map WHERE id = 1", [&](sqlite3_stmt* stmt) {
        shown.state = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    });
    // Counts chunks whose vertices are empty or NULL. The sum over no rows is NULL, which coalesce
    // turns into 0; three rows of which one is NULL and one empty give 3 and 2.
    each("SELECT count(*), coalesce(sum(length(vertices) = 0 OR vertices IS NULL), 0) FROM map_terrain",
         [&](sqlite3_stmt* stmt) {
             shown.chunks = sqlite3_column_int64(stmt, 0);
             shown.emptyChunks = sqlite3_column_int64(stmt, 1);
         });
    each("SELECT undo_count, coalesce(edit_message, '') FROM map WHERE id = 1", [&](sqlite3_stmt* stmt) {
        shown.undoCount = sqlite3_column_int64(stmt, 0);
        shown.editMessage = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    });
    each("SELECT name FROM map_terrain_classes ORDER BY edge, position", [&](sqlite3_stmt* stmt) {
        shown.textureClasses.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    });
    each("SELECT width, height, length(rgba) FROM map_textures WHERE name = 'terrain'",
         [&](sqlite3_stmt* stmt) {
             shown.atlasWidth = sqlite3_column_int64(stmt, 0);
             shown.atlasHeight = sqlite3_column_int64(stmt, 1);
             shown.atlasBytes = sqlite3_column_int64(stmt, 2);
         });
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return shown;
}

}  // namespace

// Looks for a claim that does not hold: a map row that reads ready must have its chunks and atlas
// whole, and GET /state must agree with the core's undo steps and edited flag. A map row in
// another state is no fault here, unlike in mapNotWhole. Returns an empty text when nothing is
// wrong.
std::string CoreRun::shownUntruly() {
    const StoredMapTerrain shown = storedMapTerrain(storePath_);
    const qor_editor::MapDocument* document = core_->document();
    std::string fault;
    if (shown.state == "ready" && document != nullptr) {
        const int64_t due =
            static_cast<int64_t>(qor_editor::sceneChunkOrigins(document->file.terrain).size());
        // Too many chunks are a fault as well as too few. With 16 due, 16 stored and one of them
        // empty, the text says 15 of 16.
        if (shown.chunks != due || shown.emptyChunks > 0) {
            fault = "the map row reads ready with " + std::to_string(shown.chunks - shown.emptyChunks) +
                    " of " + std::to_string(due) + " chunks stored";
        } else if (shown.atlasBytes != shown.atlasWidth * shown.atlasHeight * 4 || shown.atlasBytes <= 0) {
            fault = "the map row reads ready with a terrain atlas of " + std::to_string(shown.atlasWidth) +
                    " x " + std::to_string(shown.atlasHeight) + " and " + std::to_string(shown.atlasBytes) +
                    " bytes";
        }
    }
    // During an open, or with no map, the answer and the document need not speak of the same map,
    // so GET /state is not judged.
    if (!fault.empty() || document == nullptr || core_->opening()) {
        return fault;
    }
    const std::string state = get("/state");
    // The text from get is a status, a space and the body, so the body starts at 4. "no answer"
    // does not parse and is reported below as it stands.
    const json body = json::parse(state.size() > 4 ? state.substr(4) : "", nullptr, false);
    if (body.is_discarded() || !body.contains("state") || !body["state"].contains("map") ||
        !body["state"]["map"].is_object()) {
        return "GET /state: " + state.substr(0, 200);
    }
    const json& map = body["state"]["map"];
    // Read after the GET, because the updates made while waiting for it may have changed them.
    const int64_t undo = static_cast<int64_t>(document->undoSteps.size());
    const bool edited = core_->editState().value_or(qor_editor::agent::EditState{}).edited;
    // The fallback values are chosen to differ from the truth, -1 for the count and the opposite
    // flag, so a key absent from the answer counts as a fault.
    if (map.value("undo_count", int64_t{-1}) != undo || map.value("edited", !edited) != edited) {
        return "GET /state says undo_count " + map.value("undo_count", json()).dump() + ", edited " +
               map.value("edited", json()).dump() + " where the core holds " + std::to_string(undo) +
               " steps, " + (edited ? "edited" : "not edited");
    }
    return "";
}

// Waits in real time, up to ten seconds, until the store's log keeps no bytes. A log that cannot
// be read is tried again rather than taken as empty, and the text returned tells what was last
// seen.
std::string CoreRun::roomGivenBack() {
    constexpr std::chrono::seconds kLimit{10};
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    std::string last = "the store's log could not be read";
    for (;;) {
        if (const std::optional<qor_test::StoreLog> log = qor_test::readStoreLog(storePath_)) {
            if (log->keptBytes() == 0) {
                return "";
            }
            last = log->describe();
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return "the room a refused write took was not given back within " +
                   std::to_string(kLimit.count()) + " s: " + last;
        }
        // The core's clock stands still meanwhile: no retry of the store
        // comes, and the log's own thread sees the writer idle.
        update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs the core for a stretch of real time until `done` holds. Nothing here leaps the core's
// clock, so its pauses pass at their true length only with a live clock.
bool CoreRun::runLive(int64_t milliseconds, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    auto looked = std::chrono::steady_clock::now();
    for (;;) {
        // One reading serves both tests below, so once the deadline is past `done` is asked a last
        // time before false is returned.
        const auto now = std::chrono::steady_clock::now();
        // A look at the store is a read of its own: a few times a second.
        if (now - looked >= std::chrono::milliseconds(100) || now > deadline) {
            looked = now;
            if (done()) {
                return true;
            }
            if (now > deadline) {
                return false;
            }
        }
        update();
        // The app's core thread waits a moment when it has nothing to do.
        if (core_->pendingJobCount() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

// Tells whether the store holds the core's map completely, returning an empty text if so. It runs
// no update, so the core should be settled first: a map still on its way into the store is
// reported as a fault.
std::string CoreRun::mapNotWhole() {
    const qor_editor::MapDocument* document = core_->document();
    if (document == nullptr) {
        return "the core holds no map";
    }
    if (keepsAMap()) {
        return "the map is kept, not yet in the store";
    }
    const StoredMapTerrain shown = storedMapTerrain(storePath_);
    const auto due = static_cast<int64_t>(qor_editor::sceneChunkOrigins(document->file.terrain).size());
    if (shown.state != "ready" || shown.chunks != due || shown.emptyChunks > 0 || shown.atlasBytes <= 0) {
        return "the store's map row reads \"" + shown.state + "\" with " +
               std::to_string(shown.chunks - shown.emptyChunks) + " of " + std::to_string(due) +
               " chunks and an atlas of " + std::to_string(shown.atlasBytes) + " bytes";
    }
    // A refused edit leaves nothing of itself: not its undo step, its words
    // nor a texture class it added.
    const auto undo = static_cast<int64_t>(document->undoSteps.size());
    if (shown.undoCount != undo || shown.editMessage != document->editMessage.text) {
        return "the store's map row says undo_count " + std::to_string(shown.undoCount) + " and \"" +
               shown.editMessage + "\" where the core holds " + std::to_string(undo) + " steps and \"" +
               document->editMessage.text + "\"";
    }
    // Ground classes first, then edge classes, each in the document's order, as the store's query
    // sorts them by edge and position. The lists must match in order as well as in names.
    std::vector<std::string> classes;
    for (const auto* list : {&document->file.terrain.textureClasses, &document->file.terrain.edgeClasses}) {
        for (const qor_editor::MapTextureClass& textureClass : *list) {
            classes.push_back(textureClass.name);
        }
    }
    if (shown.textureClasses != classes) {
        const auto listed = [](const std::vector<std::string>& names) {
            std::string text;
            for (const std::string& name : names) {
                text += (text.empty() ? "" : ", ") + name;
            }
            return text;
        };
        return "the store holds the texture classes " + listed(shown.textureClasses) +
               " where the core holds " + listed(classes);
    }
    return "";
}

// A single look without updates or waiting, where roomGivenBack gives the log time to shrink. An
// unreadable log is reported, not passed over.
std::string CoreRun::logKeeps() {
    const std::optional<qor_test::StoreLog> log = qor_test::readStoreLog(storePath_);
    if (!log) {
        return "the store's log could not be read";
    }
    return log->keptBytes() == 0 ? std::string() : log->describe();
}

bool CoreRun::keepsAMap() const {
    return core_->keptMap().has_value();
}

// True in one stage of a kept map: its chunks are all stored with their vertices, and the atlas
// row is absent or has no pixels. passTime uses it to pick the seconds it counts.
bool CoreRun::keptWithoutItsAtlas() {
    const qor_editor::MapDocument* document = core_->document();
    if (!keepsAMap() || document == nullptr) {
        return false;
    }
    const StoredMapTerrain shown = storedMapTerrain(storePath_);
    const auto due = static_cast<int64_t>(qor_editor::sceneChunkOrigins(document->file.terrain).size());
    return shown.chunks == due && shown.emptyChunks == 0 && shown.atlasBytes <= 0;
}

int64_t CoreRun::storedAtlasBytes() const {
    return storedMapTerrain(storePath_).atlasBytes;
}

// The name goes into the query inside double quotes, so it must hold none itself. An unknown table
// gives -1, which tells it from an empty one.
int64_t CoreRun::storedRows(const std::string& table) const {
    return storedNumber("SELECT count(*) FROM \"" + table + "\"");
}

// Returns the first column of the first row, or -1 when the store cannot be opened, the query
// fails or there is no row. A query whose own result may be -1 cannot be told from a failure.
int64_t CoreRun::storedNumber(const std::string& query) const {
    sqlite3* db = nullptr;
    int64_t rows = -1;
    if (sqlite3_open_v2(storePath_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            rows = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// Updates the core until the store's write-ahead log, which SQLite keeps beside the database with
// "-wal" added to its name, is no longer than `bytes`. Returns false when the settle limit passes
// first.
bool CoreRun::waitForTheLogCut(int64_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + kSettleLimit;
    std::error_code error;
    auto logBytes = [&] {
        // A log file that is not there sets the error and counts as 0 bytes, so it ends the wait.
        const auto size = fs::file_size(storePath_ + "-wal", error);
        return error ? int64_t{0} : static_cast<int64_t>(size);
    };
    while (logBytes() > bytes) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        update();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Returns the status, a space and the body, or "no answer". The run's folder is written back as
// "{dir}" and the counters are dropped, so answers of two runs in different folders can be
// compared as text.
std::string CoreRun::get(const std::string& path) {
    agent_test::Client client(core_->agentPort());
    client.send(request("GET", path, ""));
    const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        update();
        client.pump();
        if (auto response = client.take()) {
            return response->substr(9, 3) + " " +
                   withoutRevisions(replaced(agent_test::responseBody(*response), dir_.string(), "{dir}"));
        }
    }
    return "no answer";
}

// Takes the views, the store's rows and the files first and walks the undo steps last, because the
// walk changes the map and its store. Call it on a settled core, and at the end of a script: it
// may leave the map at another step than it found it.
Snapshot CoreRun::snapshot() {
    Snapshot shot;
    for (const char* path :
         {"/state", "/map/objects", "/map/layer", "/map/polygons", "/map/triggers",
          "/map/snapshot?layers=water", "/map/terrain", "/map/players", "/map/properties"}) {
        shot.views[path] = get(path);
    }
    shot.terrain = qor_test::storedTerrain(storePath_);
    // The chunks' texture coordinates and the atlas's pixels are compared
    // above by what is drawn, whatever the atlas's packing: one grown in
    // place by paints and one built afresh place the same textures apart.
    // The editor's note is judged in GET /state, with the words a map shown
    // again after a refused open has.
    std::set<std::string> apart = {"map_terrain.vertices", "map_textures.width", "map_textures.height",
                                   "map_textures.rgba"};
    apart.insert(qor_test::kEditorNote.begin(), qor_test::kEditorNote.end());
    // A model's number is the order it was asked for in, which a kept map
    // asking for its models again need not repeat; the rows are compared,
    // and the views compare which model each object draws.
    apart.insert({"map_models.id", "map_objects.model_id", "map_model_parts.model_id"});
    shot.tables = qor_test::storeTables(storePath_, dir_.string(), apart);
    const qor_editor::MapDocument* document = core_->document();
    shot.views["save"] = document != nullptr ? digest(document->save()) : "no map";
    // Names that begin with the store's file name are left out, which covers SQLite's log and
    // shared-memory files beside it; whether those exist at this moment says nothing about the
    // map.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        const std::string name = fs::relative(entry.path(), dir_).string();
        if (entry.is_regular_file() && name.rfind(fs::path(storePath_).filename().string(), 0) != 0) {
            shot.files.push_back(name);
        }
    }
    // The order in which a folder is listed is not fixed, so the names are sorted before they are
    // compared.
    std::sort(shot.files.begin(), shot.files.end());
    // The undo and redo walk, each step's map as a save would write it.
    if (document == nullptr) {
        return shot;
    }
    int undone = 0;
    // Walks back at most 24 steps: of 30 undo steps the latest 24 are compared. The document is
    // asked for anew each time, since undoing may change what the core holds.
    for (; undone < kWalkSteps && !core_->document()->undoSteps.empty(); ++undone) {
        send("map.undo");
        settle();
        shot.undoWalk.push_back("undo " + digest(core_->document()->save()));
    }
    // Allows one redo more than was undone, so a redo step left over from before the walk shows up
    // as an extra entry. After 3 undos and with none left over, the fourth turn finds the list
    // empty and ends.
    for (int i = 0; i < undone + 1 && !core_->document()->redoSteps.empty(); ++i) {
        send("map.redo");
        settle();
        shot.undoWalk.push_back("redo " + digest(core_->document()->save()));
    }
    shot.undoWalk.push_back(get("/state"));
    return shot;
}

namespace {

std::string clipped(const std::string& text) {
    return text.size() > 240 ? text.substr(0, 240) + "..." : text;
}

// Each leaf where two answers differ, by its path ("map.last_object"), at
// most `limit` of them.
void leafDifferences(const json& got, const json& expected, const std::string& path,
                     std::vector<std::string>& out, std::size_t limit) {
    // `out` is shared by the whole recursion, so differences found in one branch count against the
    // limit in the next.
    if (out.size() >= limit) {
        return;
    }
    if (got.is_object() && expected.is_object()) {
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const std::string at = path.empty() ? it.key() : path + "." + it.key();
            if (!got.contains(it.key())) {
                out.push_back(at + ": missing, the reference has " + clipped(it.value().dump()));
            } else {
                leafDifferences(got[it.key()], it.value(), at, out, limit);
            }
        }
        for (auto it = got.begin(); it != got.end(); ++it) {
            if (!expected.contains(it.key())) {
                out.push_back((path.empty() ? it.key() : path + "." + it.key()) + ": " +
                              clipped(it.value().dump()) + ", not in the reference");
            }
        }
        return;
    }
    // Arrays of equal length are compared item by item. With unequal lengths one inserted item
    // would make all later ones differ, so they fall through and are reported as one difference.
    if (got.is_array() && expected.is_array() && got.size() == expected.size()) {
        for (std::size_t i = 0; i < got.size(); ++i) {
            leafDifferences(got[i], expected[i], path + "[" + std::to_string(i) + "]", out, limit);
        }
        return;
    }
    if (got != expected) {
        out.push_back(path + ": " + clipped(got.dump(-1, ' ', false, json::error_handler_t::replace)) +
                      " where the reference has " +
                      clipped(expected.dump(-1, ' ', false, json::error_handler_t::replace)));
    }
}

// "200 {...}": the status and the parsed body.
std::pair<std::string, json> viewParts(const std::string& text) {
    // "200 {...}" gives "200" and the object. A text of four characters or fewer has no body and
    // gives a JSON null, which is not the discarded value of a failed parse.
    return {text.substr(0, 3), text.size() > 4 ? json::parse(text.substr(4), nullptr, false) : json()};
}

}  // namespace

// Lists where a run parts from the reference, in words for a test's message; an empty list means
// they agree. Views are taken by the reference's names, which snapshot fills alike for both runs.
std::vector<std::string> differences(const Snapshot& got, const Snapshot& expected) {
    constexpr std::size_t kPerView = 4;
    std::vector<std::string> out;
    if (got.files != expected.files) {
        std::ostringstream text;
        text << "the files written:";
        for (const std::string& file : got.files) {
            text << " " << file;
        }
        text << "; the reference wrote:";
        for (const std::string& file : expected.files) {
            text << " " << file;
        }
        out.push_back(text.str());
    }
    for (const auto& [name, text] : expected.views) {
        const auto found = got.views.find(name);
        const std::string other = found == got.views.end() ? "<missing>" : found->second;
        if (other == text) {
            continue;
        }
        const auto [status, body] = viewParts(other);
        const auto [expectedStatus, expectedBody] = viewParts(text);
        std::vector<std::string> leaves;
        // Going down to the leaves makes sense only for two JSON bodies with the same status. A
        // changed status or a digest that does not parse is shown whole, by the fallback below.
        if (status == expectedStatus && !body.is_discarded() && !expectedBody.is_discarded()) {
            leafDifferences(body, expectedBody, "", leaves, kPerView);
        }
        if (leaves.empty()) {
            leaves.push_back(clipped(other) + " where the reference has " + clipped(text));
        }
        for (const std::string& leaf : leaves) {
            out.push_back(name + " " + leaf);
        }
    }
    if (const std::string terrain = qor_test::differences(got.terrain, expected.terrain, qor_test::kDrawn);
        !terrain.empty()) {
        out.push_back("the stored terrain: " + terrain);
    }
    if (const std::string rows = qor_test::differences(got.tables, expected.tables); !rows.empty()) {
        out.push_back("the store's rows: " + rows);
    }
    // Runs to the end of the longer walk and fills the shorter with "<end>", so a lost or surplus
    // step is reported like a changed one.
    for (std::size_t i = 0; i < std::max(got.undoWalk.size(), expected.undoWalk.size()); ++i) {
        const std::string a = i < got.undoWalk.size() ? got.undoWalk[i] : "<end>";
        const std::string b = i < expected.undoWalk.size() ? expected.undoWalk[i] : "<end>";
        if (a != b) {
            std::vector<std::string> leaves;
            const auto [status, body] = viewParts(a);
            const auto [expectedStatus, expectedBody] = viewParts(b);
            // The digests of the steps begin with "undo" or "redo"; the closing GET /state is the
            // entry that can begin with "200 " and be compared leaf by leaf.
            if (a.rfind("200 ", 0) == 0 && b.rfind("200 ", 0) == 0) {
                leafDifferences(body, expectedBody, "", leaves, kPerView);
            }
            if (leaves.empty()) {
                leaves.push_back(clipped(a) + " where the reference has " + clipped(b));
            }
            for (const std::string& leaf : leaves) {
                out.push_back("the undo and redo walk, step " + std::to_string(i + 1) + ": " + leaf);
            }
            // Steps after the first that differs start from different maps, so reporting them
            // would add nothing.
            break;
        }
    }
    return out;
}

}  // namespace store_faults
