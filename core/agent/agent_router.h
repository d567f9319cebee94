#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/agent/agent_limits.h"
#include "core/agent/catalog_reader.h"
#include "core/agent/editor_control.h"
#include "core/agent/editor_state.h"
#include "core/agent/json_text.h"
#include "core/agent/map_reader.h"
#include "core/agent/request.h"
#include "core/agent/script_reader.h"
#include "core/agent/terrain_reader.h"
#include "core/agent/trigger_reader.h"

namespace qor_editor::agent {

// A finished answer: HTTP status and a JSON body made with jsonText.
struct Reply {
    std::int32_t status = 200;
    std::string body;
};

// A deferred answer: decided once the core has settled or the deadline passed.
struct PendingAnswer {
    Until until = Until::work;
    Clock::time_point deadline{};
    std::optional<CommandBaseline> baseline;  // only for a command
    // What the command's own commit left, for an answer decided before the
    // store changes again (only for a command; may be empty).
    std::shared_ptr<const StateAfterCommand> after;
    // What the command's own work came to, as the core follows it (only for
    // a command, from a core that follows it).
    std::shared_ptr<const LineWork> line;
};

using RouteResult = std::variant<Reply, PendingAnswer>;

// The body of every refusal and error answer.
struct Failure {
    std::string error;
    std::optional<std::string> message;
    std::optional<std::string> note;
};
void to_json(json& j, const Failure& v);
void from_json(const json& j, Failure& v);
// Byte for byte what jsonText(json(v)) gives, without the document.
void writeJson(JsonWriter& w, const Failure& v);

// The body of a taken command and of GET /wait.
struct WaitAnswer {
    bool ok = true;
    bool done = false;
    std::optional<std::string> error;
    // Why the work failed, when the store refused it.
    std::optional<std::string> message;
    std::optional<std::string> note;
    std::optional<std::int64_t> object;
    std::optional<std::int64_t> polygon_trigger;
    EditorState state;
};
void to_json(json& j, const WaitAnswer& v);
void from_json(const json& j, WaitAnswer& v);
void writeJson(JsonWriter& w, const WaitAnswer& v);

// Decides what a request means. Commands reach the core only through
// EditorControl::runCommand; everything shown is read from the store through
// the readers. Holds references only, and no state of its own.
class AgentRouter {
public:
    AgentRouter(EditorControl& control, StateReader& state, MapReader& map, CatalogReader& catalog,
                ScriptReader& scripts, TriggerReader& triggers, TerrainReader& terrain)
        : control_(control),
          state_(state),
          map_(map),
          catalog_(catalog),
          scripts_(scripts),
          triggers_(triggers),
          terrain_(terrain) {}

    RouteResult route(const Request& request, Clock::time_point now);
    Reply refuse(const Refusal& refusal) const;
    std::optional<Reply> answer(const PendingAnswer& pending, Clock::time_point now);
    EditorState editorState() const;

private:
    RouteResult dispatch(const Request& request, Clock::time_point now);
    RouteResult runCommand(const RunCommand& command, Clock::time_point now);
    PendingAnswer wait(const Wait& wait, Clock::time_point now) const;
    std::optional<Reply> answerWhenSettled(const PendingAnswer& pending, Clock::time_point now);

    Reply reply(const GetHelp&) const;
    Reply reply(const GetState&) const;
    Reply reply(const GetMapObjects& request) const;
    Reply reply(const GetMapObject& request) const;
    Reply reply(const GetSelection&) const;
    Reply reply(const GetPlayers&) const;
    Reply reply(const GetLayer&) const;
    Reply reply(const GetMapCameos&) const;
    Reply reply(const GetMapCameo& request) const;
    Reply reply(const GetMapProperties&) const;
    Reply reply(const GetMapStrings&) const;
    Reply reply(const GetPolygonTriggers& request) const;
    Reply reply(const GetPolygonTrigger& request) const;
    Reply reply(const GetTerrain&) const;
    Reply reply(const GetTerrainPoint&) const;
    Reply reply(const GetMapSnapshot&) const;
    Reply reply(const GetScripts& request) const;
    Reply reply(const GetScript& request) const;
    Reply reply(const GetTriggers&) const;
    Reply reply(const GetTrigger& request) const;
    Reply reply(const GetTriggerSet&) const;
    Reply reply(const GetTriggerFunctions& request) const;
    Reply reply(const GetMaps& request) const;
    Reply reply(const GetTemplates& request) const;
    Reply reply(const GetTerrainTextures& request) const;
    Reply reply(const GetNewMapDefaults&) const;

    EditorControl& control_;
    StateReader& state_;
    MapReader& map_;
    CatalogReader& catalog_;
    ScriptReader& scripts_;
    TriggerReader& triggers_;
    TerrainReader& terrain_;
};

json success();
Reply failed(std::int32_t status, std::string error, std::string message);

}  // namespace qor_editor::agent
