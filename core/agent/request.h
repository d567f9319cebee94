#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/agent/editor_control.h"

namespace qor_editor::agent {

// Only the exact names "GET" and "POST" map to the first two.
enum class Method : std::int32_t { get = 0, post = 1, other = 2 };

// One complete request as the connection layer hands it on.
struct HttpRequest {
    std::uint32_t connection = 0;
    Method method = Method::other;
    std::string target;  // exactly as sent, not decoded
    std::string body;
};

enum class SnapshotLayer : std::int32_t { water = 0, heights = 1, passability = 2, textures = 3 };

struct RunCommand {
    std::string_view command;  // a view of the request body; valid while the request lives
    Until until = Until::work;
    std::int64_t timeout = 30000;
};
struct Wait {
    Until until = Until::work;
    std::int64_t timeout = 30000;
};
struct GetHelp {};
struct GetState {};
struct GetMapObjects {
    std::string templateFilter;
};
struct GetMapObject {
    std::int64_t id = 0;
};
struct GetSelection {};
struct GetPlayers {};
struct GetLayer {};
struct GetMapProperties {};
struct GetMapStrings {};
struct GetTerrain {};
struct GetTerrainPoint {
    double x = 0.0;
    double y = 0.0;
};
struct SnapshotRegion {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};
struct GetMapSnapshot {
    std::vector<SnapshotLayer> layers;
    std::optional<std::int32_t> grid;
    std::optional<SnapshotRegion> region;
};
struct GetPolygonTriggers {
    std::string search;
};
struct GetPolygonTrigger {
    std::int64_t id = 0;
};
struct GetScripts {
    std::string search;
};
struct GetScript {
    std::int64_t id = 0;
};
struct GetTriggers {};
struct GetTrigger {
    std::string name;
};
struct GetTriggerSet {};
struct GetTriggerFunctions {
    std::string search;
};
struct GetMaps {
    std::string search;
};
struct GetTemplates {
    std::string search;
};
struct GetTerrainTextures {
    std::string search;
};
struct GetNewMapDefaults {};
struct GetMapCameos {};
struct GetMapCameo {
    std::string image;
};

// The index of each alternative is part of the contract: keep the order.
using Request =
    std::variant<RunCommand, Wait, GetHelp, GetState, GetMapObjects, GetMapObject, GetSelection, GetPlayers,
                 GetLayer, GetMapProperties, GetMapStrings, GetTerrain, GetTerrainPoint, GetMapSnapshot,
                 GetPolygonTriggers, GetPolygonTrigger, GetScripts, GetScript, GetTriggers, GetTrigger,
                 GetTriggerSet, GetTriggerFunctions, GetMaps, GetTemplates, GetTerrainTextures,
                 GetNewMapDefaults, GetMapCameos, GetMapCameo>;

// Why a request is not taken: the status, the error code and a message that
// tells the client what to send instead.
struct Refusal {
    std::int32_t status = 400;
    std::string error;
    std::string message;
};

using ParseResult = std::variant<Request, Refusal>;

}  // namespace qor_editor::agent
