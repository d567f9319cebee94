/*
 * Turns the method, target and body of one HTTP request into a typed request record, or into a
 * Refusal that carries a status, an error code and a message. RequestParser::parse splits the
 * target at the first "?", deals with /wait and /command itself, checks the method for the other
 * paths and hands them to queryRoute, the plain route table or prefixRoute. The query readers
 * share splitQuery and stop at the first parameter that is bad or unknown. Query keys are compared
 * as they arrive, still encoded; only filter values and names in the path go through decode. The
 * helpers keep no state from one request to the next.
 */
#include "core/agent/request_parser.h"

#include "core/gamedata/number_grammar.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qor_editor::agent {

namespace {

const char* const kNoSuchPath = "no such path: GET / lists them";
// Quoted in the layer refusals of readMapSnapshot, so it has to change together with the names
// accepted there.
const char* const kLayerList = "water, heights, passability, textures";

Refusal refusal(std::int32_t status, std::string error, std::string message) {
    return Refusal{status, std::move(error), std::move(message)};
}

// Each query reader ends here for a key it does not know, so a misspelt parameter is reported
// instead of being silently ignored.
Refusal unknownKey(std::string_view key) {
    return refusal(400, "bad_query", "unknown query parameter " + std::string(key));
}

// Both members are views into the query text and are valid only as long as that text. The value is
// still percent-encoded, and it is empty for "key" as well as for "key=".
struct QueryPart {
    std::string_view key;
    std::string_view value;
};

// Empty parts (from "&&" or a leading or trailing "&") are skipped.
std::vector<QueryPart> splitQuery(std::string_view query) {
    std::vector<QueryPart> parts;
    std::size_t start = 0;
    // When no "&" is left, end becomes query.size() and start becomes one more than that, which
    // ends the loop. An empty query makes one pass and yields no parts.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) {
            end = query.size();
        }
        std::string_view part = query.substr(start, end - start);
        if (!part.empty()) {
            // Only the first "=" separates, so "search=a=b" gives the key "search" and the value
            // "a=b".
            std::size_t eq = part.find('=');
            if (eq == std::string_view::npos) {
                parts.push_back({part, {}});
            } else {
                parts.push_back({part.substr(0, eq), part.substr(eq + 1)});
            }
        }
        start = end + 1;
    }
    return parts;
}

// Keeps empty items, unlike splitQuery: "a,,b" gives three items, a trailing comma adds an empty
// last one, and an empty text gives one empty item. The callers decide what an empty item means:
// readMapSnapshot skips it among layers and refuses it inside a region.
std::vector<std::string_view> splitList(std::string_view text) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) {
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Decimal 64-bit signed: optional "-", digits, nothing else, within range.
std::optional<std::int64_t> readWhole(std::string_view text) {
    if (text.empty() || text.front() == '+') {
        return std::nullopt;
    }
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // ec reports text without digits and values outside 64 bits, such as 9223372036854775808. The
    // pointer check catches trailing characters: "12a" parses as 12 but stops before the "a".
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The value 0 to 15 of a hex digit in either case, or -1 for any other character. For example 'b'
// gives 98 - 97 + 10 = 11.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads the query of /wait and /command, which differ in the name of the key and in whether "none"
// is allowed. The caller fills until and timeout with defaults first; a parameter that is absent
// leaves its default alone, and a repeated one overwrites the earlier value. After a refusal the
// two may already be partly changed, so the caller must not use them.
std::optional<Refusal> readWaiting(std::string_view query, std::string_view key, bool noneAllowed,
                                   Until& until, std::int64_t& timeout) {
    for (const auto& part : splitQuery(query)) {
        if (part.key == key) {
            if (part.value == "models") {
                until = Until::models;
            } else if (part.value == "work") {
                until = Until::work;
            } else if (part.value == "none" && noneAllowed) {
                until = Until::none;
            } else {
                return refusal(
                    400, "bad_query",
                    std::string(key) + (noneAllowed ? " is none, work or models" : " is work or models"));
            }
        } else if (part.key == "timeout") {
            auto value = readWhole(part.value);
            if (!value || *value < 0 || *value > 600000) {
                return refusal(400, "bad_query", "timeout is a whole number of milliseconds, 0 to 600000");
            }
            timeout = *value;
        } else {
            return unknownKey(part.key);
        }
    }
    return std::nullopt;
}

// Reads a query that may hold only the one parameter key. An empty query gives an empty filter,
// and when the key is repeated the last value wins. "+" is decoded as a space here because the
// text comes from a query.
std::variant<std::string, Refusal> readFilter(std::string_view query, std::string_view key) {
    std::string filter;
    for (const auto& part : splitQuery(query)) {
        if (part.key != key) {
            return unknownKey(part.key);
        }
        auto decoded = decode(part.value, true);
        if (!decoded) {
            return refusal(400, "bad_query", "bad percent encoding in " + std::string(key));
        }
        filter = std::move(*decoded);
    }
    return filter;
}

// Builds the request record R from its single text filter. The filter goes to templateFilter for
// GetMapObjects and to search for the other types; if constexpr drops the branch not taken, so R
// needs only the member it really uses.
template <class R>
ParseResult filtered(std::string_view query, std::string_view key) {
    auto filter = readFilter(query, key);
    if (auto* r = std::get_if<Refusal>(&filter)) {
        return *r;
    }
    R request;
    if constexpr (std::is_same_v<R, GetMapObjects>) {
        request.templateFilter = std::move(std::get<std::string>(filter));
    } else {
        request.search = std::move(std::get<std::string>(filter));
    }
    return Request(std::move(request));
}

ParseResult readTerrainPoint(std::string_view query) {
    // Optionals keep "not given" apart from a coordinate of 0, which is valid. Both must be set by
    // the end of the loop, in either order; a repeated key overwrites the earlier value.
    std::optional<double> x;
    std::optional<double> y;
    for (const auto& part : splitQuery(query)) {
        if (part.key != "x" && part.key != "y") {
            return unknownKey(part.key);
        }
        auto value = readAgentNumber(part.value);
        if (!value) {
            return refusal(400, "bad_query", std::string(part.key) + " is a number of world units");
        }
        (part.key == "x" ? x : y) = *value;
    }
    if (!x || !y) {
        return refusal(400, "bad_query",
                       "x and y are both needed: world units from the playable area's corner");
    }
    return Request(GetTerrainPoint{*x, *y});
}

// Fills a GetMapSnapshot from layers, grid and region, each of them optional. Repeated layers
// parameters add up, whereas a repeated grid or region replaces the one before. Layers are kept in
// the order given, and a name given twice is stored twice.
ParseResult readMapSnapshot(std::string_view query) {
    GetMapSnapshot request;
    bool layersSeen = false;
    for (const auto& part : splitQuery(query)) {
        if (part.key == "layers") {
            // Set even when the list turns out empty, so "layers=" asks for no layers, while
            // leaving the parameter out selects the four built ones after the loop.
            layersSeen = true;
            for (auto name : splitList(part.value)) {
                if (name.empty()) {
                    continue;
                }
                if (name == "water") {
                    request.layers.push_back(SnapshotLayer::water);
                } else if (name == "heights") {
                    request.layers.push_back(SnapshotLayer::heights);
                } else if (name == "passability") {
                    request.layers.push_back(SnapshotLayer::passability);
                } else if (name == "textures") {
                    request.layers.push_back(SnapshotLayer::textures);
                } else if (name == "areas" || name == "starts" || name == "objects" || name == "players") {
                    return refusal(
                        400, "layer_not_built",
                        "the " + std::string(name) +
                            " layer comes with a later terrain phase; built so far: " + kLayerList +
                            " (the areas are at GET /map/polygons, the objects at GET /map/objects)");
                } else {
                    return refusal(400, "bad_query",
                                   "no layer " + std::string(name) + ": built so far: " + kLayerList);
                }
            }
        } else if (part.key == "grid") {
            auto value = readAgentNumber(part.value);
            // The range is checked before the cast, so the conversion to 32 bits cannot overflow.
            // The floor comparison refuses fractions: 64.5 has the floor 64 and fails.
            if (!value || *value < 1.0 || *value > 1024.0 || std::floor(*value) != *value) {
                return refusal(400, "bad_query", "grid is a whole number of cells from 1 to 1024");
            }
            request.grid = static_cast<std::int32_t>(*value);
        } else if (part.key == "region") {
            std::string_view text = part.value;
            // One trailing comma is forgiven, so "0,0,10,10," reads like "0,0,10,10". A lone ","
            // becomes empty and is refused just below.
            if (!text.empty() && text.back() == ',') {
                text.remove_suffix(1);
            }
            if (text.empty()) {
                return refusal(400, "bad_query", "region is x0,y0,x1,y1 in world units");
            }
            std::vector<double> numbers;
            for (auto item : splitList(text)) {
                auto value = readAgentNumber(item);
                if (!value) {
                    return refusal(400, "bad_query", "region is x0,y0,x1,y1 in world units");
                }
                numbers.push_back(*value);
            }
            // The count is tested first, because the comparisons index up to numbers[3]. Equal
            // corners are refused too, so an accepted region has a width and a height above zero.
            if (numbers.size() != 4 || !(numbers[0] < numbers[2]) || !(numbers[1] < numbers[3])) {
                return refusal(400, "bad_query", "region is x0,y0,x1,y1 in world units, x0 < x1 and y0 < y1");
            }
            request.region = SnapshotRegion{numbers[0], numbers[1], numbers[2], numbers[3]};
        } else {
            return unknownKey(part.key);
        }
    }
    if (!layersSeen) {
        request.layers = {SnapshotLayer::water, SnapshotLayer::heights, SnapshotLayer::passability,
                          SnapshotLayer::textures};
    }
    return Request(std::move(request));
}

// Accepts exactly one line of text, with or without its line ending. The command itself is not
// parsed here, and until and timeout are passed on as readWaiting left them.
ParseResult commandBody(std::string_view body, Until until, std::int64_t timeout) {
    const char* const missing = "the body is one command line, e.g. map.undo";
    if (body.empty()) {
        return refusal(400, "missing_command", missing);
    }
    // Strips one final "\n" or "\r\n", so "map.undo\r\n" becomes "map.undo". A "\r" with no "\n"
    // after it stays and is refused below, as is a second line ending.
    if (body.back() == '\n') {
        body.remove_suffix(1);
        if (!body.empty() && body.back() == '\r') {
            body.remove_suffix(1);
        }
    }
    // Checked again because a body that was only a line ending is empty by now.
    if (body.empty()) {
        return refusal(400, "missing_command", missing);
    }
    if (body.find_first_of("\r\n") != std::string_view::npos) {
        return refusal(400, "one_command",
                       "one command per request, on one line: write a line break inside an argument as \\n "
                       "(a tab as \\t, a backslash as \\\\)");
    }
    return Request(RunCommand{body, until, timeout});
}

// A path with no variable part, paired with the finished record that is returned for it.
struct PlainRoute {
    std::string_view path;
    Request request;
};

// Built on the first call and shared by all later ones; parse returns copies of the records. The
// array size must equal the number of entries: more would not compile, and fewer would leave
// entries with an empty path, which match an empty target.
const std::array<PlainRoute, 17>& plainRoutes() {
    static const std::array<PlainRoute, 17> routes{{
        {"/", GetHelp{}},
        {"/state", GetState{}},
        {"/map/selection", GetSelection{}},
        {"/map/players", GetPlayers{}},
        {"/map/layer", GetLayer{}},
        {"/map/properties", GetMapProperties{}},
        {"/map/strings", GetMapStrings{}},
        {"/map/terrain", GetTerrain{}},
        {"/map/triggers", GetTriggers{}},
        {"/map/triggers.qsl", GetTriggerSet{}},
        {"/new_map", GetNewMapDefaults{}},
        {"/map/cameos", GetMapCameos{}},
        // the routes with query parameters; without a query they give their defaults below
        {"/map/objects", GetMapObjects{}},
        {"/map/polygons", GetPolygonTriggers{}},
        {"/map/scripts", GetScripts{}},
        {"/map/terrain/at", GetTerrainPoint{}},
        {"/map/snapshot", GetMapSnapshot{}},
    }};
    return routes;
}

// Paths whose only parameter is "search" and which are not in plainRoutes. Each also needs its own
// branch in queryRoute.
constexpr std::array<std::string_view, 4> kSearchPaths{"/maps", "/templates", "/terrain/textures",
                                                       "/triggers/functions"};
constexpr std::array<std::string_view, 5> kPrefixes{"/map/objects/", "/map/polygons/", "/map/scripts/",
                                                    "/map/triggers/", "/map/cameos/"};

// Tells which paths may carry a query. parse calls queryRoute only when this returns true, so the
// two must list the same paths.
bool isQueryPath(std::string_view path) {
    for (auto p : kSearchPaths) {
        if (path == p) {
            return true;
        }
    }
    return path == "/map/objects" || path == "/map/polygons" || path == "/map/scripts" ||
           path == "/map/terrain/at" || path == "/map/snapshot";
}

bool isPlainPath(std::string_view path) {
    for (const auto& route : plainRoutes()) {
        if (route.path == path) {
            return true;
        }
    }
    return false;
}

// Returns the first matching prefix; the order does not matter because no entry of kPrefixes
// begins with another. The closing slash is part of each prefix, so "/map/triggers.qsl" does not
// match "/map/triggers/", while "/map/objects/" alone matches with nothing left over.
std::optional<std::string_view> prefixOf(std::string_view path) {
    for (auto p : kPrefixes) {
        if (path.size() >= p.size() && path.substr(0, p.size()) == p) {
            return p;
        }
    }
    return std::nullopt;
}

// Call it only for a path that isQueryPath accepts.
ParseResult queryRoute(std::string_view path, std::string_view query) {
    if (path == "/maps") {
        return filtered<GetMaps>(query, "search");
    }
    if (path == "/templates") {
        return filtered<GetTemplates>(query, "search");
    }
    if (path == "/terrain/textures") {
        return filtered<GetTerrainTextures>(query, "search");
    }
    if (path == "/triggers/functions") {
        return filtered<GetTriggerFunctions>(query, "search");
    }
    if (path == "/map/polygons") {
        return filtered<GetPolygonTriggers>(query, "search");
    }
    if (path == "/map/scripts") {
        return filtered<GetScripts>(query, "search");
    }
    if (path == "/map/objects") {
        return filtered<GetMapObjects>(query, "template");
    }
    if (path == "/map/terrain/at") {
        return readTerrainPoint(query);
    }
    // Reached for /map/snapshot, the one query path not tested above. A path added to isQueryPath
    // without a branch here would be read as a snapshot query.
    return readMapSnapshot(query);
}

// Reads rest, the text after the prefix, as an id or as a name. An id is taken as it stands,
// without percent-decoding, and an empty rest is refused for each prefix.
ParseResult prefixRoute(std::string_view prefix, std::string_view rest) {
    if (prefix == "/map/objects/" || prefix == "/map/scripts/") {
        auto id = readWhole(rest);
        if (!id || *id <= 0) {
            if (prefix == "/map/objects/") {
                return refusal(400, "bad_id", "an object id is a positive whole number (map_objects id)");
            }
            return refusal(400, "bad_id", "a script id is a positive whole number (map_scripts id)");
        }
        if (prefix == "/map/objects/") {
            return Request(GetMapObject{*id});
        }
        return Request(GetScript{*id});
    }
    if (prefix == "/map/polygons/") {
        // Unlike object and script ids, a polygon trigger id may be zero or negative.
        auto id = readWhole(rest);
        if (!id) {
            return refusal(400, "bad_id", "a polygon trigger id is a whole number (its id in the map)");
        }
        return Request(GetPolygonTrigger{*id});
    }
    // In a path "+" is an ordinary character, so it is not turned into a space. A "/" in the rest
    // is kept too: "/map/triggers/a/b" asks for the trigger "a/b".
    auto name = decode(rest, false);
    if (prefix == "/map/triggers/") {
        if (!name || name->empty()) {
            return refusal(400, "bad_name", "a trigger's name, percent encoded");
        }
        return Request(GetTrigger{std::move(*name)});
    }
    if (!name || name->empty()) {
        return refusal(400, "bad_name", "an image's name, percent encoded");
    }
    return Request(GetMapCameo{std::move(*name)});
}

}  // namespace

std::optional<std::string> decode(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // A "%" needs two characters after it; without this check a "%" near the end would
            // read past the text.
            if (text.size() - i < 3) {
                return std::nullopt;
            }
            int high = hexDigit(text[i + 1]);
            int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // Joins the two digits into one byte: "%41" gives 4 * 16 + 1 = 65, which is "A". The
            // bytes are not checked as UTF-8, and "%00" puts a zero byte in the string. The step
            // of 2 and the loop's own ++i together skip the three characters.
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plusAsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<double> readAgentNumber(std::string_view text) {
    // The one number grammar of command arguments.
    auto [value, ok] = qor_editor::commands::parseNumber(text);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

// Paths are compared exactly, so case and a trailing slash count. The order of the checks decides
// which refusal a request with several mistakes gets: an unknown path gives 404 with any method or
// query, and a known path gives 405 for the wrong method before its query is read.
ParseResult RequestParser::parse(Method method, std::string_view target, std::string_view body) const {
    std::string_view path = target;
    std::string_view query;
    // A "?" with nothing after it leaves the query empty and is treated like no query at all.
    if (auto mark = target.find('?'); mark != std::string_view::npos) {
        path = target.substr(0, mark);
        query = target.substr(mark + 1);
    }

    if (path == "/wait") {
        if (method != Method::get) {
            return refusal(405, "method_not_allowed", "use GET");
        }
        Wait wait;
        if (auto r = readWaiting(query, "until", false, wait.until, wait.timeout)) {
            return *r;
        }
        return Request(wait);
    }
    if (path == "/command") {
        if (method != Method::post) {
            return refusal(405, "method_not_allowed", "use POST");
        }
        // Without parameters a command waits for Until::work with a timeout of 30000 ms. The query
        // is read before the body, so a bad parameter is reported even when the command is missing
        // too.
        Until until = Until::work;
        std::int64_t timeout = 30000;
        if (auto r = readWaiting(query, "wait", true, until, timeout)) {
            return *r;
        }
        return commandBody(body, until, timeout);
    }

    const bool known = isPlainPath(path) || isQueryPath(path);
    const auto prefix = prefixOf(path);
    if (method != Method::get) {
        if (known || prefix) {
            return refusal(405, "method_not_allowed", "use GET");
        }
        return refusal(404, "not_found", kNoSuchPath);
    }
    // Query paths go this way with an empty query as well: /map/snapshot then gets its default
    // layers, and /map/terrain/at is refused because x and y are needed.
    if (isQueryPath(path)) {
        return queryRoute(path, query);
    }
    // From here on no path takes parameters. A path that exists is told so with a 400, and
    // "/map/objects/5?x=1" is refused in the same way.
    if (!query.empty()) {
        if (known || prefix) {
            return refusal(400, "bad_query", "this path takes no query");
        }
        return refusal(404, "not_found", kNoSuchPath);
    }
    for (const auto& route : plainRoutes()) {
        if (route.path == path) {
            return route.request;
        }
    }
    // Comes after the exact paths and cuts off the prefix, so "/map/objects/12" passes "12" on.
    if (prefix) {
        return prefixRoute(*prefix, path.substr(prefix->size()));
    }
    return refusal(404, "not_found", kNoSuchPath);
}

}  // namespace qor_editor::agent
