/*
 * Offers the editor core to C callers: one core is held for the whole process and each exported
 * function forwards to it or answers with a neutral value when there is none.
 * qor_editor_initialize must succeed before commands do anything, and qor_editor_shutdown empties
 * the slot so that it can run again. Texts copied here live in buffers at file level, so a
 * returned pointer is good until the function that filled that buffer runs again. Calls that run
 * commands, jobs or text checks catch std::exception, because a C caller cannot handle one. The
 * shared state has no lock, so calls must not overlap.
 */
#include "core/editor_core_c.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/editor/editor_core.h"
#include "core/editor/sqlite_pin.h"
#include "core/editor/store_location.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/highlighter.h"

namespace {

// Destroyed at normal process exit, which also ends a core still held.
std::unique_ptr<qor_editor::EditorCore> coreSlot;
std::string replyText;
// The problems of the last trigger text check; their messages are handed out.
std::vector<qor_editor::TriggerTextProblem> checkedProblems;
std::string startError;
// The accessors below have a buffer each instead of sharing replyText, so asking for one text does
// not overwrite another the caller still holds.
std::string storeFailureText;
std::string unstoredOpenFailureText;
std::string keptMapText;
std::string keptMapPath;
std::string workFailureText;
std::string noteText;
std::string noteKindText;
// Set only when the start failed with StoreInUse, so a caller can tell that case from other
// failures without reading the text.
bool storeInUse = false;

// Indexed by the kind number that qor_editor_trigger_tokens writes, so the order has to follow the
// highlighter's kinds: 0 is "keyword" and 13 is "error". A new kind needs its name at the same
// position.
const char* const kTokenKindNames[] = {
    "keyword", "type", "event",   "condition", "action",   "function",    "predefined_variable",
    "variable", "text", "number", "comment",   "operator", "punctuation", "error",
};

}  // namespace

extern "C" {

int qor_editor_initialize(const char* db_path) {
    // A second start leaves the running core alone and returns 0; only the error text changes.
    if (coreSlot) {
        startError = "an editor core is already running in this process";
        return 0;
    }
    startError.clear();
    storeInUse = false;
    // Checked before the path is even chosen, so a start with the wrong library ends without
    // opening a store.
    std::string mismatch = qor_editor::pinnedSqliteMismatch();
    if (!mismatch.empty()) {
        startError = "wrong SQLite: " + mismatch;
        std::fprintf(stderr, "QOR Editor: %s\n", startError.c_str());
        return 0;
    }
    // Declared outside the try block because the StoreError handler puts it in its message.
    std::string path;
    try {
        // Null and the empty string both mean the default store. The lookup sits inside the try
        // block, so a failure to find it is reported like any other start error.
        path = (db_path && *db_path) ? std::string(db_path) : qor_editor::defaultStorePath();
        qor_editor::checkStoreFileOwner(path);
        coreSlot = std::make_unique<qor_editor::EditorCore>(path);
    } catch (const qor_editor::StoreInUse& failure) {
        // Caught ahead of the wider handlers, so that the flag is raised along with the text.
        startError = failure.what();
        storeInUse = true;
    } catch (const qor_editor::StoreError& failure) {
        startError = "cannot use the store " + path + ": " + failure.reason();
    } catch (const std::exception& failure) {
        startError = failure.what();
    }
    // The handlers fall through to here. The slot is assigned only after the constructor has
    // finished, so an empty slot means that one of the steps above threw.
    if (!coreSlot) {
        std::fprintf(stderr, "QOR Editor: %s\n", startError.c_str());
        return 0;
    }

    const char* agent = std::getenv("QOR_EDITOR_AGENT");
    if (agent == nullptr || *agent == '\0') {
        return 1;
    }
    std::string value = agent;
    if (value == "0" || value == "off") {
        return 1;
    }
    // "1" and "on" send the bare command; another value follows it after a tab, so 8123 becomes
    // agent.start, a tab and 8123. Unset, empty, "0" and "off" have already returned.
    std::string line = "agent.start";
    if (value != "1" && value != "on") {
        line += '\t';
        line += value;
    }
    try {
        std::string reply = coreSlot->send(line);
        // A reply with text is the command's complaint. It is only printed: the editor goes on
        // without the agent server and the start still counts as a success.
        if (!reply.empty()) {
            std::fprintf(stderr, "QOR Editor: QOR_EDITOR_AGENT=%s: %s\n", value.c_str(), reply.c_str());
        } else {
            std::fprintf(stderr, "QOR Editor: agent server on http://127.0.0.1:%u\n",
                         static_cast<unsigned>(coreSlot->agentPort()));
        }
    } catch (const std::exception& failure) {
        // Unlike a complaint in the reply, an exception undoes the whole start. Emptying the slot
        // keeps the result 0 true and lets a later call try again.
        coreSlot.reset();
        startError = failure.what();
        return 0;
    }
    return 1;
}

// Copied into the one reply buffer (never moved in), so a pointer handed out
// earlier reads the latest reply.
static const char* setReply(std::string_view reply) {
    // The floor of 256 gives short replies such as "error:not_initialized" room in the same
    // storage, so they are written in place.
    if (replyText.capacity() < 256) {
        replyText.reserve(256);
    }
    replyText.assign(reply);
    return replyText.c_str();
}

const char* qor_editor_send(const char* line) {
    if (!coreSlot) {
        return setReply("error:not_initialized");
    }
    if (line == nullptr) {
        return setReply("error:null_command");
    }
    try {
        return setReply(coreSlot->send(std::string_view(line, std::strlen(line))));
    } catch (const std::exception&) {
        // The exception's own words are not passed on; the caller learns only that the command
        // threw.
        return setReply("error:exception");
    }
}

void qor_editor_update(void) {
    if (!coreSlot) {
        return;
    }
    try {
        coreSlot->update();
    } catch (const std::exception&) {
        // The failed job is lost; the jobs behind it run in later updates.
    }
}

int qor_editor_pending_work(void) {
    return coreSlot ? static_cast<int>(coreSlot->pendingJobCount()) : 0;
}

const char* qor_editor_store_failure(void) {
    storeFailureText = coreSlot ? coreSlot->unshownStoreFailure() : std::string();
    return storeFailureText.c_str();
}

const char* qor_editor_unstored_open_failure(void) {
    unstoredOpenFailureText = coreSlot ? coreSlot->unstoredOpenFailure() : std::string();
    return unstoredOpenFailureText.c_str();
}

const char* qor_editor_kept_map(const char** path) {
    std::optional<qor_editor::agent::KeptMap> kept = coreSlot ? coreSlot->keptMap() : std::nullopt;
    keptMapText = kept ? kept->message : std::string();
    keptMapPath = kept ? kept->path : std::string();
    if (path != nullptr) {
        *path = keptMapPath.c_str();
    }
    return keptMapText.c_str();
}

// Returns 1 for an edited map, 0 for an unedited one and -1 when there is no edit state. In the
// last case both counts are written as 0, so they alone cannot tell "nothing to undo" from "no map
// state".
int qor_editor_edit_state(int32_t* undo_count, int32_t* redo_count) {
    std::optional<qor_editor::agent::EditState> edit = coreSlot ? coreSlot->editState() : std::nullopt;
    if (undo_count != nullptr) {
        *undo_count = edit ? edit->undoCount : 0;
    }
    if (redo_count != nullptr) {
        *redo_count = edit ? edit->redoCount : 0;
    }
    return edit ? (edit->edited ? 1 : 0) : -1;
}

const char* qor_editor_work_failure(uint64_t* serial) {
    qor_editor::agent::WorkFailure failure = coreSlot ? coreSlot->workFailure() : qor_editor::agent::WorkFailure{};
    // The || binds tighter than the ?:, so a note wins when there is one. With no note and the
    // message "disk full" the text is "error: disk full"; with both empty it stays empty, without
    // a bare "error: ".
    workFailureText = !failure.note.empty() || failure.message.empty() ? failure.note : "error: " + failure.message;
    if (serial != nullptr) {
        *serial = failure.serial;
    }
    return workFailureText.c_str();
}

// Lets a caller compare serials first and leave the note buffers, and the pointers into them,
// untouched.
int64_t qor_editor_note_serial(void) {
    return coreSlot ? coreSlot->noteSerial() : 0;
}

const char* qor_editor_note(const char** kind, int64_t* serial) {
    qor_editor::agent::ShownNote note = coreSlot ? coreSlot->shownNote() : qor_editor::agent::ShownNote{};
    // The strings are moved out of the local note into the buffers, as pointers into the local
    // would end with this call. The serial is a plain number and can still be read afterwards.
    noteText = std::move(note.note);
    noteKindText = std::move(note.kind);
    if (kind != nullptr) {
        *kind = noteKindText.c_str();
    }
    if (serial != nullptr) {
        *serial = note.serial;
    }
    return noteText.c_str();
}

const char* qor_editor_start_error(void) { return startError.c_str(); }

int qor_editor_store_in_use(void) { return storeInUse ? 1 : 0; }

const char* qor_editor_db_path(void) { return coreSlot ? coreSlot->path().c_str() : ""; }

// Harmless with an empty slot. The text buffers are not touched, so the last start error can still
// be read.
void qor_editor_shutdown(void) { coreSlot.reset(); }

int qor_editor_agent_port(void) { return coreSlot ? coreSlot->agentPort() : 0; }

void qor_editor_agent_loop_adopt(void* loop) {
    // libuv loops may be driven from whichever thread runs the core, so there
    // is nothing to adopt.
    (void)loop;
}

const char* qor_editor_get_version(void) { return "0.1.0"; }

const char* qor_editor_sqlite_version(void) { return "3.54.1"; }

// Works without a core. The text is length bytes long and needs no terminator. The result is the
// full token count even when fewer fit: 40 tokens with a capacity of 16 write 16 and return 40, so
// a call with a null out measures first. 0 stands for no tokens as well as for a failure.
int qor_editor_trigger_tokens(const char* text, int length, QorEditorTriggerToken* out, int capacity) {
    if (text == nullptr || length <= 0) {
        return 0;
    }
    try {
        qsl::Highlighter highlighter(qsl::builtInFunctionTable());
        std::vector<qsl::HighlightToken> tokens =
            highlighter.highlight(std::string_view(text, static_cast<std::size_t>(length)));
        if (out != nullptr && capacity > 0) {
            std::size_t n = std::min<std::size_t>(tokens.size(), static_cast<std::size_t>(capacity));
            for (std::size_t i = 0; i < n; ++i) {
                const qsl::HighlightToken& t = tokens[i];
                // Filled by position, so the order must match the struct's members. Offsets come
                // in three units because they differ: an é in UTF-8 is 2 bytes but 1 UTF-16 unit.
                out[i] = QorEditorTriggerToken{
                    static_cast<uint32_t>(t.kind),         static_cast<uint32_t>(t.byte_start),
                    static_cast<uint32_t>(t.byte_length),  static_cast<uint32_t>(t.utf16_start),
                    static_cast<uint32_t>(t.utf16_length), static_cast<uint32_t>(t.character_start),
                    static_cast<uint32_t>(t.character_length)};
            }
        }
        return static_cast<int>(tokens.size());
    } catch (const std::exception&) {
        return 0;
    }
}

const char* qor_editor_trigger_token_kind_name(int kind) {
    if (kind < 0 || kind >= static_cast<int>(sizeof(kTokenKindNames) / sizeof(kTokenKindNames[0]))) {
        return "";
    }
    return kTokenKindNames[kind];
}

// Returns -1 when no check took place and 0 when the check found no problems. As above, the count
// may exceed the capacity.
int qor_editor_check_trigger_text(const char* name, const char* text, QorEditorTriggerProblem* out, int capacity) {
    // Cleared before the arguments are looked at, so the message pointers of the previous call end
    // here even when this call returns -1.
    checkedProblems.clear();
    if (!coreSlot || name == nullptr || text == nullptr) {
        return -1;
    }
    try {
        auto problems = coreSlot->checkTriggerText(name, text);
        if (!problems) {
            return -1;
        }
        // Moved to file level before any pointer is taken; messages inside the local result would
        // be gone when the function returns.
        checkedProblems = std::move(*problems);
    } catch (const std::exception&) {
        checkedProblems.clear();
        return -1;
    }
    if (out != nullptr && capacity > 0) {
        const std::size_t n = std::min<std::size_t>(checkedProblems.size(), static_cast<std::size_t>(capacity));
        for (std::size_t i = 0; i < n; ++i) {
            const qor_editor::TriggerTextProblem& p = checkedProblems[i];
            out[i] = QorEditorTriggerProblem{p.line, p.column, p.length, p.message.c_str()};
        }
    }
    return static_cast<int>(checkedProblems.size());
}

}  // extern "C"
