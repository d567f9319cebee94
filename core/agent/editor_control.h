#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor_editor::agent {

// How long a deferred agent answer waits for the core.
enum class Until { none = 0, work = 1, models = 2 };

// One cameo picture of the open map as the agent route hands it out.
struct MapCameo {
    std::string image;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t model_pixels = 0;
    std::vector<std::string> models;
    std::vector<std::string> warnings;
    std::string png_base64;
};

// The failure of work a taken command left to the core's jobs (a job the
// store refused, a save that wrote nothing): what a waited answer tells, as
// the core knows it, since the store may not have taken its note.
struct WorkFailure {
    std::uint64_t serial = 0;  // raised with each failure the core meets
    std::string error;         // "error:store_write", or "error:refused" for work refused in a note
    std::string message;       // the store's reason, when the store refused
    std::string note;          // the note the work left, when it left one
    // The work was dropped, or its outcome replaced, for a newer line's open:
    // what the answer shows is that line's, not this one's.
    bool superseded = false;
};

// What the work of one command line came to, its jobs' included, kept up to
// date by the core while they run: a waited answer is judged by its own
// line's work, never by a note or failure another line left meanwhile.
struct LineWork {
    // The last note the line's work set, as the core set it.
    bool noted = false;
    std::string note;
    std::string noteKind;
    // That note is the words `discarded` holds (the window was told too).
    bool noteSaysDiscarded = false;
    // The line's work failed (the store refused it, or it could not be done).
    std::optional<WorkFailure> failure;
    // The object and the polygon trigger the line's own edits made or changed
    // last: other lines change the map's last ids meanwhile.
    std::optional<std::int64_t> object;
    std::optional<std::int64_t> polygonTrigger;
    // An open that replaced a map with unsaved edits: the words that say so.
    std::string discarded;
};

// A map the core holds whose rows the store does not show yet (kept through
// an open the store refused): how GET /state reads it meanwhile.
struct KeptMap {
    std::string path;
    std::string name;
    std::string message;  // that it is kept, and until when
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t objectCount = 0;
    std::int32_t polygonCount = 0;
    std::int32_t modelCount = 0;
    std::int32_t modelsLoaded = 0;
    std::string savedPath;
    std::int64_t lastObject = 0;  // the object its last edit changed
};

// The edit state of the map the core holds: the store's map row shows it
// only once it takes the write that records it, and a write it refused (a
// stroke ended part way) may leave it behind for a while.
struct EditState {
    std::int32_t undoCount = 0;
    std::int32_t redoCount = 0;
    bool edited = false;
    bool operator==(const EditState&) const = default;
};

// The editor's note as every reader says it, where the core says it
// otherwise than the store's editor row: the row may lag the core's note
// while the store refuses writes, and a refusal of the store's stays said
// over the note it came over.
struct ShownNote {
    std::string note;
    std::string kind;
    std::int64_t serial = 0;
    bool operator==(const ShownNote&) const = default;
};

// What the agent server needs of the core; the core implements it.
class EditorControl {
public:
    virtual ~EditorControl() = default;
    virtual std::string runCommand(std::string_view line) = 0;
    virtual bool settled(Until until) const = 0;
    virtual std::size_t pendingJobCount() const = 0;
    virtual std::string triggerSetText() const = 0;
    virtual std::vector<std::string> mapCameoNames() = 0;
    virtual std::optional<MapCameo> mapCameo(std::string_view image, std::string& error) = 0;
    // Why the store could not take the writes of the last command line (a
    // full disk), for the answer: its note could not be stored either.
    virtual std::string storeFailure() const { return {}; }
    // A store failure met around a command line, in the words of storeFailure.
    virtual std::string describeStoreFailure(const std::exception& failure) const { return failure.what(); }
    // Why the last map open failed (or the game open that took the map with
    // it), while the store could not take its error row and so still shows
    // the map as it was; empty otherwise.
    virtual std::string unstoredOpenFailure() const { return {}; }
    virtual std::optional<KeptMap> keptMap() const { return std::nullopt; }
    // None while no map's open has ended (no map, or one still opening).
    virtual std::optional<EditState> editState() const { return std::nullopt; }
    // The work of the line runCommand ran last, which the core goes on
    // filling in as its jobs run; none from a core that does not follow it.
    virtual std::shared_ptr<const LineWork> lineWork() const { return nullptr; }
    // The note of the last refusal of a line, which the store may not hold.
    virtual std::string refusalNote() const { return {}; }
    // The note to say instead of the store's row, whose serial is
    // `storedSerial`; none while that row says it.
    virtual std::optional<ShownNote> noteOverStore(std::int64_t storedSerial) const {
        (void)storedSerial;
        return std::nullopt;
    }
    // Whether noteOverStore may give one now.
    virtual bool saysNoteOverStore() const { return false; }
};

}  // namespace qor_editor::agent
