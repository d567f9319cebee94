/*
 * Turns one agent request into a reply, or into a pending answer that is asked about again until
 * it settles. route() answers reads at once through the reply() overloads, which fetch from the
 * state, map, terrain, script, trigger and catalog sources. A command that was taken, or a wait,
 * gives a PendingAnswer instead, which goes to answer() with the current time until a reply comes
 * back: 200 when the work is done, 202 when the deadline came first, 409 when the work failed or
 * was refused. A command's baseline and the core's record of its line let that reply name what the
 * command itself did.
 */
#include "core/agent/agent_router.h"

#include <stdexcept>

#include "core/agent/help_list.h"
#include "core/agent/json_writer.h"
#include "core/store/sql/error.h"

namespace qor_editor::agent {

// "ok" is written as a constant, since a Failure has no such field. An unset message or note
// leaves its key out instead of writing null, which from_json relies on.
void to_json(json& j, const Failure& v) {
    j = json::object();
    j["ok"] = false;
    j["error"] = v.error;
    if (v.message) {
        j["message"] = *v.message;
    }
    if (v.note) {
        j["note"] = *v.note;
    }
}

// "error" must be there, or at() throws. A missing message or note clears the field, so a reused
// Failure keeps nothing old; a key that is present must hold a string, as null would throw.
void from_json(const json& j, Failure& v) {
    j.at("error").get_to(v.error);
    v.message =
        j.contains("message") ? std::optional<std::string>(j.at("message").get<std::string>()) : std::nullopt;
    v.note = j.contains("note") ? std::optional<std::string>(j.at("note").get<std::string>()) : std::nullopt;
}

// Names the same members as writeWaitAnswer, which writes the text clients get from
// answerWhenSettled. A member added to one belongs in the other and in from_json.
void to_json(json& j, const WaitAnswer& v) {
    j = json::object();
    j["ok"] = v.ok;
    j["done"] = v.done;
    if (v.error) {
        j["error"] = *v.error;
    }
    if (v.message) {
        j["message"] = *v.message;
    }
    if (v.note) {
        j["note"] = *v.note;
    }
    if (v.object) {
        j["object"] = *v.object;
    }
    if (v.polygon_trigger) {
        j["polygon_trigger"] = *v.polygon_trigger;
    }
    j["state"] = v.state;
}

void from_json(const json& j, WaitAnswer& v) {
    j.at("ok").get_to(v.ok);
    j.at("done").get_to(v.done);
    // The two helpers turn an absent key into an empty optional; ok, done and state are read with
    // at() and so must be present.
    auto text = [&](const char* key) {
        return j.contains(key) ? std::optional<std::string>(j.at(key).get<std::string>()) : std::nullopt;
    };
    auto number = [&](const char* key) {
        return j.contains(key) ? std::optional<std::int64_t>(j.at(key).get<std::int64_t>()) : std::nullopt;
    };
    v.error = text("error");
    v.message = text("message");
    v.note = text("note");
    v.object = number("object");
    v.polygon_trigger = number("polygon_trigger");
    j.at("state").get_to(v.state);
}

// The direct-to-text form of to_json for a Failure; textOf picks this overload. Both must keep the
// same keys.
void writeJson(JsonWriter& w, const Failure& v) {
    w.beginObject();
    w.field("ok", false);
    w.field("error", v.error);
    if (v.message) {
        w.field("message", *v.message);
    }
    if (v.note) {
        w.field("note", *v.note);
    }
    w.endObject();
}

namespace {

// The answer's members, then its state as writeState writes it.
template <class WriteState>
void writeWaitAnswer(JsonWriter& w, const WaitAnswer& v, WriteState writeState) {
    // The state comes through a callback because it has two sources: a record written member by
    // member, or text that answerWhenSettled has already produced.
    w.beginObject();
    w.field("ok", v.ok);
    w.field("done", v.done);
    if (v.error) {
        w.field("error", *v.error);
    }
    if (v.message) {
        w.field("message", *v.message);
    }
    if (v.note) {
        w.field("note", *v.note);
    }
    if (v.object) {
        w.field("object", *v.object);
    }
    if (v.polygon_trigger) {
        w.field("polygon_trigger", *v.polygon_trigger);
    }
    w.key("state");
    // The key is already out, so writeState must write exactly one JSON value here.
    writeState();
    w.endObject();
}

}  // namespace

void writeJson(JsonWriter& w, const WaitAnswer& v) {
    writeWaitAnswer(w, v, [&] { writeJson(w, v.state); });
}

namespace {

// Room for a whole state answer (about 1.5 KB with a map open), so its text
// is not regrown on the way.
constexpr std::size_t kAnswerReserve = 2048;
// Room for what a command's answer writes before its state (a note and ids).
constexpr std::size_t kAnswerHeadReserve = 256;

// Works for any record that has a writeJson overload. The text is built straight into one reserved
// string, without a json tree between.
template <class Record>
std::string textOf(const Record& record) {
    std::string out;
    out.reserve(kAnswerReserve);
    JsonWriter w(out);
    writeJson(w, record);
    return out;
}

}  // namespace

json success() {
    json j = json::object();
    j["ok"] = true;
    return j;
}

// error is the short code a program can test, such as "no_map"; message is the sentence for a
// reader. The note stays unset.
Reply failed(std::int32_t status, std::string error, std::string message) {
    return Reply{status, textOf(Failure{std::move(error), std::move(message), std::nullopt})};
}

namespace {

Reply internalError(const char* error, const std::exception& e) {
    return failed(500, error, e.what());
}

Reply ok(const json& body) {
    return Reply{200, jsonText(body)};
}

}  // namespace

Reply AgentRouter::refuse(const Refusal& refusal) const {
    return Reply{refusal.status, textOf(Failure{refusal.error, refusal.message, std::nullopt})};
}

EditorState AgentRouter::editorState() const {
    EditorState state = state_.editorState();
    // Replaces the count that came with the stored state by the core's live one; the state answers
    // below pass the same live count to their writer.
    state.pending_jobs = static_cast<std::int64_t>(control_.pendingJobCount());
    return state;
}

RouteResult AgentRouter::route(const Request& request, Clock::time_point now) {
    // json::exception derives from std::exception, so its handler must stand first, or JSON faults
    // would be reported as "internal_error".
    try {
        return dispatch(request, now);
    } catch (const json::exception& e) {
        return internalError("json_error", e);
    } catch (const std::exception& e) {
        return internalError("internal_error", e);
    }
}

// An empty result means ask again later. An exception becomes a 500 reply, which ends the wait
// instead of repeating the fault on each call.
std::optional<Reply> AgentRouter::answer(const PendingAnswer& pending, Clock::time_point now) {
    try {
        return answerWhenSettled(pending, now);
    } catch (const json::exception& e) {
        return internalError("json_error", e);
    } catch (const std::exception& e) {
        return internalError("internal_error", e);
    }
}

RouteResult AgentRouter::dispatch(const Request& request, Clock::time_point now) {
    // The branch is chosen at compile time, so a request type without a reply() overload fails to
    // build. Commands and waits get the time because their deadlines count from it. The return
    // type is spelled out because the branches return different types.
    return std::visit(
        [&](const auto& r) -> RouteResult {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, RunCommand>) {
                return runCommand(r, now);
            } else if constexpr (std::is_same_v<R, Wait>) {
                return wait(r, now);
            } else {
                return reply(r);
            }
        },
        request);
}

namespace {

// The program a test play starts is chosen by the user in the app: a client of
// the agent naming it would have the editor run a program of its choosing.
constexpr std::string_view kGameProgramNote =
    "The game program of a test play is chosen in the app, not through the agent";

// The core's reply to a line whose writes the store could not take.
constexpr std::string_view kStoreWrite = "error:store_write";

// Compares the whole text before the first tab, or the whole line when it has none: "play.app" and
// "play.app\tx" match, "play.apple" does not.
bool choosesGameProgram(std::string_view line) {
    return line.substr(0, line.find('\t')) == "play.app";
}

}  // namespace

RouteResult AgentRouter::runCommand(const RunCommand& command, Clock::time_point now) {
    // Tested before anything runs, so a refused line leaves the editor untouched.
    if (choosesGameProgram(command.command)) {
        return Reply{400,
                     textOf(Failure{"error:agent_command", std::nullopt, std::string(kGameProgramNote)})};
    }
    std::string result;
    // Shared so that the pending answer can keep it after this call; it is handed on below only
    // when its read flag is set.
    auto after = std::make_shared<StateAfterCommand>();
    CommandBaseline baseline;
    try {
        // The command runs inside this call, which also yields the baseline that later tells the
        // command's changes from older ones. result is set by the callback, so it means something
        // only once this has returned.
        baseline = state_.baselineAround([&] { result = control_.runCommand(command.command); }, *after);
    } catch (const sql::Error& failure) {
        // The store refused what the line wrote as it ended (its commit):
        // a full disk is the editor's state, not a fault of the server.
        return Reply{409, textOf(Failure{std::string(kStoreWrite), control_.describeStoreFailure(failure),
                                         std::nullopt})};
    }
    // An empty result means the line was taken. Any other text is the error code itself and goes
    // out as "error".
    if (!result.empty()) {
        // Within this block the name means the state read after the refusal, not the shared record
        // above.
        const EditorState after = state_.editorState();
        Failure failure{result, std::nullopt, std::nullopt};
        // Compares serials, not texts, so a refusal that leaves the same words again still counts
        // as new: serial 7 before and 8 now gives the note. A note from refusalNote() below
        // replaces this one.
        if (after.editor && after.editor->note_serial != baseline.note_serial) {
            failure.note = after.editor->note;
        }
        // The refusal names its own reason, also when the store could not
        // take its note; the store's reason only when the store refused.
        if (std::string note = control_.refusalNote(); !note.empty()) {
            failure.note = std::move(note);
        }
        if (std::string why = control_.storeFailure(); !why.empty() && result == kStoreWrite) {
            failure.message = std::move(why);
        }
        // A store that cannot be written refuses as a taken command's failed
        // work does; the line itself was fine.
        return Reply{result == kStoreWrite ? 409 : 400, textOf(failure)};
    }
    PendingAnswer pending;
    // A timeout of 0 asks for no waiting: with Until::none and a deadline of now, the first call
    // of answer() replies 202 with done false, even if no job is left.
    pending.until = command.timeout == 0 ? Until::none : command.until;
    pending.deadline = now + std::chrono::milliseconds(command.timeout);
    pending.baseline = baseline;
    // Left empty when nothing was read; the answer then reads the editor's state afresh.
    if (after->read) {
        pending.after = std::move(after);
    }
    // Taken right after the run, while the line is still this command's. It may be null, and the
    // answer then falls back on comparing with the baseline.
    pending.line = control_.lineWork();
    return pending;
}

// Sets no baseline, so the answer skips the part that reports notes, ids and failures: a plain
// wait ends in 200 or 202, not in 409.
PendingAnswer AgentRouter::wait(const Wait& request, Clock::time_point now) const {
    PendingAnswer pending;
    pending.until = request.until;
    pending.deadline = now + std::chrono::milliseconds(request.timeout);
    return pending;
}

std::optional<Reply> AgentRouter::answerWhenSettled(const PendingAnswer& pending, Clock::time_point now) {
    bool done = false;
    // Asked before the deadline is looked at, so work that has settled counts as done even when
    // the call comes late. Until::none does not count as done either way.
    if (control_.settled(pending.until)) {
        done = pending.until != Until::none;
    } else if (now < pending.deadline) {
        return std::nullopt;
    }
    // The state is read once, as text, with the few facts the answer compares.
    std::string state;
    state.reserve(kAnswerReserve);
    StateFacts facts;
    {
        JsonWriter stateWriter(state);
        const auto jobs = static_cast<std::int64_t>(control_.pendingJobCount());
        // The record kept from the command is tried first. Both calls write to the same buffer, so
        // the first must leave it untouched when it returns false, or the state would hold two
        // values.
        if (!pending.after || !state_.writeStateAfterCommand(stateWriter, jobs, *pending.after, &facts)) {
            state_.writeEditorState(stateWriter, jobs, &facts);
        }
    }
    WaitAnswer answer;
    answer.done = done;
    // Only a finished command can change this to 409 below; at the deadline the status stays 202.
    std::int32_t status = done ? 200 : 202;
    // Skipped at the deadline, as the work may still be running: such an answer carries the state
    // but no note, failure or ids.
    if (done && pending.baseline) {
        const auto& base = *pending.baseline;
        // The note the command's own work left: as the core followed it, else
        // the store's when its serial moved.
        std::optional<std::pair<std::string, std::string>> note;
        bool answersLineNote = false;  // the answer's note is the line's own
        // With a line record the serials are not consulted, even when the line left no note, so a
        // note that came from elsewhere is not credited to this command.
        if (pending.line) {
            if (pending.line->noted) {
                note.emplace(pending.line->note, pending.line->noteKind);
            }
        } else if (facts.editor && facts.note_serial != base.note_serial) {
            note.emplace(std::move(facts.note), std::move(facts.note_kind));
        }
        // A failure goes before the note: its own error, message and note are used, and the note
        // found above is dropped.
        if (pending.line && pending.line->failure) {
            // Work that failed is never answered as done: the store may have
            // taken none of it, its note included.
            const WorkFailure& failure = *pending.line->failure;
            answer.ok = false;
            answer.error = failure.error;
            // Dropped for a newer line: the state shown is that line's.
            answer.done = !failure.superseded;
            // Also for a superseded line, which thus answers 409 with done false.
            status = 409;
            if (!failure.message.empty()) {
                answer.message = failure.message;
            }
            if (!failure.note.empty()) {
                answer.note = failure.note;
            }
        } else if (note) {
            // The jobs have settled, yet a note of the kind "error" means the work was refused.
            // The note's text still goes out, as it holds the reason.
            if (note->second == "error") {
                answer.ok = false;
                answer.error = "error:refused";
                status = 409;
            }
            answer.note = std::move(note->first);
            // Stays false after a failure, whose note is not the line's, and for a note found
            // through the serial.
            answersLineNote = pending.line != nullptr;
        }
        if (pending.line && !pending.line->discarded.empty()) {
            // An open clears the note that showed before it: an empty note
            // has nothing to join.
            // The window's warning may be that same word: said once.
            const std::string& discarded = pending.line->discarded;
            const bool ownNote = answer.note && !answer.note->empty();
            // The flag speaks of the line's own note, so it counts only when that note is the one
            // being sent; after a failure the discarded text is still added.
            const bool said = ownNote && answersLineNote && pending.line->noteSaysDiscarded;
            if (!said) {
                // "Opened" and "two rows dropped" give "Opened. two rows dropped"; without a note,
                // or with an empty one, the second text stands alone.
                answer.note = ownNote ? *answer.note + ". " + discarded : discarded;
            }
        }
        if (pending.line) {
            // The map's last ids may be another line's.
            answer.object = pending.line->object;
            answer.polygon_trigger = pending.line->polygonTrigger;
        } else if (facts.map) {
            // Without a line record, the map's last id counts only if its revision moved since the
            // baseline. Revision 12 before, 13 now and last object 40 gives object 40; an
            // unchanged revision gives no id. Object ids must be at least 1.
            if (facts.object_revision != base.object_revision && facts.last_object >= 1) {
                answer.object = facts.last_object;
            }
            // The test is for nonzero, not for at least 1 as with objects, so a negative polygon
            // id is passed on.
            if (facts.polygon_revision != base.polygon_revision && facts.last_polygon != 0) {
                answer.polygon_trigger = facts.last_polygon;
            }
        }
    }
    Reply reply{status, {}};
    // The state's exact size plus room for the head: 1,500 bytes of state reserve 1,756.
    reply.body.reserve(state.size() + kAnswerHeadReserve);
    JsonWriter w(reply.body);
    // The state is JSON text already, so it goes in whole, without being parsed or built a second
    // time.
    writeWaitAnswer(w, answer, [&] { w.written(state); });
    return reply;
}

Reply AgentRouter::reply(const GetHelp&) const {
    json body = success();
    body["server"] = "QOR Editor agent server";
    body["endpoints"] = helpEndpoints();
    body["commands"] = helpCommands();
    return ok(body);
}

Reply AgentRouter::reply(const GetState&) const {
    Reply reply;
    reply.body.reserve(kAnswerReserve);
    JsonWriter w(reply.body);
    w.beginObject();
    w.field("ok", true);
    w.key("state");
    // Written straight into the body. The null pointer says no facts are wanted, as a plain read
    // has no baseline to compare them with.
    state_.writeEditorState(w, static_cast<std::int64_t>(control_.pendingJobCount()), nullptr);
    w.endObject();
    return reply;
}

Reply AgentRouter::reply(const GetMapObjects& request) const {
    json body = success();
    // The filter is passed on as it came. No 404 is given here, unlike for a single object: an
    // empty list is still a good answer.
    body["objects"] = map_.mapObjects(request.templateFilter);
    return ok(body);
}

Reply AgentRouter::reply(const GetMapObject& request) const {
    auto detail = map_.mapObjectDetail(request.id);
    if (!detail) {
        return failed(404, "no_object", "no map object with that id");
    }
    json body = success();
    body["object"] = *detail;
    return ok(body);
}

Reply AgentRouter::reply(const GetSelection&) const {
    json body = success();
    body["ids"] = map_.selection();
    return ok(body);
}

Reply AgentRouter::reply(const GetPlayers&) const {
    json body = success();
    body["players"] = map_.players();
    return ok(body);
}

Reply AgentRouter::reply(const GetLayer&) const {
    json body = success();
    body["layer"] = map_.layer();
    return ok(body);
}

Reply AgentRouter::reply(const GetMapCameos&) const {
    json body = success();
    body["images"] = control_.mapCameoNames();
    return ok(body);
}

Reply AgentRouter::reply(const GetMapCameo& request) const {
    std::string error;
    // error is filled by the call and sent as the message, so the code stays "no_cameo" while the
    // sentence gives the reason.
    auto cameo = control_.mapCameo(request.image, error);
    if (!cameo) {
        return failed(404, "no_cameo", error);
    }
    json body = success();
    body["cameo"] = *cameo;
    return ok(body);
}

Reply AgentRouter::reply(const GetMapProperties&) const {
    // An empty result is taken to mean that no map is open, so it becomes a 404 and not an empty
    // set of properties.
    auto properties = map_.mapProperties();
    if (!properties) {
        return failed(404, "no_map", "no map is open");
    }
    json body = success();
    body["properties"] = *properties;
    return ok(body);
}

Reply AgentRouter::reply(const GetMapStrings&) const {
    json body = success();
    body["strings"] = map_.mapStrings();
    return ok(body);
}

Reply AgentRouter::reply(const GetPolygonTriggers& request) const {
    json body = success();
    body["polygon_triggers"] = map_.polygonTriggers(request.search);
    return ok(body);
}

Reply AgentRouter::reply(const GetPolygonTrigger& request) const {
    auto trigger = map_.polygonTrigger(request.id);
    if (!trigger) {
        return failed(404, "no_polygon_trigger", "no polygon trigger with that id");
    }
    json body = success();
    body["polygon_trigger"] = *trigger;
    return ok(body);
}

Reply AgentRouter::reply(const GetTerrain&) const {
    auto summary = terrain_.terrainSummary();
    if (!summary) {
        return failed(404, "no_map", "no map is open");
    }
    json body = success();
    body["terrain"] = *summary;
    return ok(body);
}

Reply AgentRouter::reply(const GetTerrainPoint& request) const {
    // Asked first because terrainPoint also gives an empty result for a point off the map; with
    // the order changed, a closed map would be reported as "outside_map".
    if (!terrain_.terrainSummary()) {
        return failed(404, "no_map", "no map is open");
    }
    auto point = terrain_.terrainPoint(request.x, request.y);
    if (!point) {
        return failed(404, "outside_map", "the point is outside the map (its border included)");
    }
    json body = success();
    body["point"] = *point;
    return ok(body);
}

Reply AgentRouter::reply(const GetMapSnapshot& request) const {
    // Declared outside the try so that it outlives it. Only SnapshotTooLarge is the client's fault
    // and becomes 400; other exceptions go on to route(), which answers 500.
    std::optional<MapSnapshot> snapshot;
    try {
        snapshot = terrain_.mapSnapshot(request);
    } catch (const SnapshotTooLarge& e) {
        return failed(400, "bad_query", e.what());
    }
    if (!snapshot) {
        return failed(404, "no_map", "no map is open");
    }
    json body = success();
    body["snapshot"] = *snapshot;
    return ok(body);
}

Reply AgentRouter::reply(const GetScripts& request) const {
    json body = success();
    body["scripts"] = scripts_.scriptTree(request.search);
    return ok(body);
}

Reply AgentRouter::reply(const GetScript& request) const {
    // One id space serves scripts and groups here, so the 404 speaks of both.
    auto detail = scripts_.scriptDetail(request.id);
    if (!detail) {
        return failed(404, "no_script", "no script or group with that id");
    }
    json body = success();
    body["script"] = *detail;
    return ok(body);
}

Reply AgentRouter::reply(const GetTriggers&) const {
    json body = success();
    // the overview's keys stand directly after "ok"
    json overview = triggers_.triggerOverview();
    // Moves each value out, leaving the overview spent. Its keys share the top level with "ok", so
    // a key of that name in it would overwrite the success flag.
    for (auto it = overview.begin(); it != overview.end(); ++it) {
        body[it.key()] = std::move(it.value());
    }
    return ok(body);
}

Reply AgentRouter::reply(const GetTrigger& request) const {
    auto detail = triggers_.triggerDetail(request.name);
    if (!detail) {
        return failed(404, "no_trigger", "no trigger with that name");
    }
    json body = success();
    body["trigger"] = *detail;
    return ok(body);
}

Reply AgentRouter::reply(const GetTriggerSet&) const {
    json body = success();
    body["text"] = control_.triggerSetText();
    return ok(body);
}

Reply AgentRouter::reply(const GetTriggerFunctions& request) const {
    json body = success();
    body["functions"] = triggers_.triggerFunctions(request.search);
    return ok(body);
}

Reply AgentRouter::reply(const GetMaps& request) const {
    json body = success();
    body["maps"] = catalog_.maps(request.search);
    return ok(body);
}

Reply AgentRouter::reply(const GetTemplates& request) const {
    json body = success();
    body["templates"] = catalog_.templates(request.search);
    return ok(body);
}

Reply AgentRouter::reply(const GetTerrainTextures& request) const {
    json body = success();
    body["textures"] = catalog_.terrainTextures(request.search);
    auto usage = catalog_.terrainTextureUsage();
    // Unlike the optional members of a failure, an absent usage is sent as null, so the key is
    // there in either case.
    body["usage"] = usage ? json(*usage) : json(nullptr);
    return ok(body);
}

Reply AgentRouter::reply(const GetNewMapDefaults&) const {
    // These defaults depend on an open game, not on an open map, hence a code of its own.
    auto defaults = catalog_.newMapDefaults();
    if (!defaults) {
        return failed(404, "no_game", "no game is open");
    }
    json body = success();
    body["new_map"] = *defaults;
    return ok(body);
}

}  // namespace qor_editor::agent
