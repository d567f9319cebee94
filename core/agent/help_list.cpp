/*
 * Builds the self-description served at GET / as two lists: the routes, spelled out by hand as
 * Endpoint records, and the core's command words, turned straight into JSON. The pair of
 * conversion functions gives Endpoint its JSON form and reads it back, with an empty query or body
 * left out on the way. Nothing is kept between calls, so each call builds its list anew.
 */
#include "core/agent/help_list.h"

#include "core/terrain/command_words.h"

namespace qor_editor::agent {

// The JSON library finds this and from_json by name and argument type, so both must stay in
// Endpoint's namespace. Keys keep insertion order, so the order of assignment here is the order
// shown.
void to_json(json& j, const Endpoint& v) {
    j = json::object();
    j["method"] = v.method;
    j["path"] = v.path;
    if (!v.query.empty()) {
        j["query"] = v.query;
    }
    if (!v.body.empty()) {
        j["body"] = v.body;
    }
}

// Method and path must be present, since at() throws otherwise. An absent query or body reads as
// empty, the same value that made to_json leave it out, so a round trip loses nothing.
void from_json(const json& j, Endpoint& v) {
    j.at("method").get_to(v.method);
    j.at("path").get_to(v.path);
    v.query = j.contains("query") ? j.at("query").get<std::string>() : std::string();
    v.body = j.contains("body") ? j.at("body").get<std::string>() : std::string();
}

std::vector<Endpoint> helpEndpoints() {
    const char* const search = "search=<text> (all)";
    // The four texts fill method, path, query and body by position. {"GET", "/state", "", ""}
    // therefore comes out with just a method and a path. Parentheses after a query parameter hold
    // its default.
    return {
        {"POST", "/command", "wait=none|work|models (work), timeout=<ms> (30000)",
         "one command line: a word that \"commands\" lists, then its arguments, tab separated; in an argument "
         "\\n is a line break, \\t a tab, \\\\ a backslash"},
        {"GET", "/wait", "until=work|models (work), timeout=<ms> (30000)", ""},
        {"GET", "/state", "", ""},
        {"GET", "/map/objects", "template=<name> (all)", ""},
        {"GET", "/map/objects/<id>", "", ""},
        {"GET", "/map/selection", "", ""},
        {"GET", "/map/players", "", ""},
        {"GET", "/map/layer", "", ""},
        {"GET", "/map/properties", "", ""},
        {"GET", "/map/strings", "", ""},
        {"GET", "/map/terrain", "",
         "the terrain model: sizes, boundaries, heights, texture classes, passability"},
        {"GET", "/map/terrain/at", "x=<x>&y=<y> (world units)",
         "one point: height, texture, indices, passability, the water area it is in"},
        {"GET", "/map/snapshot", "layers=water (all built)",
         "the map as structure: info and the water areas with their cells under water"},
        {"GET", "/map/polygons", search, ""},
        {"GET", "/map/polygons/<id>", "", ""},
        {"GET", "/map/scripts", search, ""},
        {"GET", "/map/scripts/<id>", "", ""},
        {"GET", "/map/triggers", "", ""},
        {"GET", "/map/triggers/<name>", "", ""},
        {"GET", "/map/triggers.qsl", "", ""},
        {"GET", "/map/cameos", "", "the images the open map's ModelCameo blocks define"},
        {"GET", "/map/cameos/<image>", "",
         "that ModelCameo block drawn from the game's models as the game draws it: size, model pixels, "
         "warnings, "
         "the picture as a base64 PNG"},
        {"GET", "/triggers/functions", search, ""},
        {"GET", "/maps", "search=<text>", ""},
        {"GET", "/templates", "search=<text>", ""},
        {"GET", "/terrain/textures", search,
         "Terrain.ini's types: name, class, RestrictConstruction, whether the game has the image, whether "
         "the open "
         "map could take it now (fits, refused_by); usage: how much of the engine's terrain texture and "
         "texture "
         "limits the open map takes"},
        {"GET", "/new_map", "",
         "what map.new starts with: the New dialog's defaults, the Default Water height, the sizes that fit "
         "the 16 "
         "MB .qormap transfer limit"},
    };
}

json helpCommands() {
    // Starting from an array makes an empty command table come out as [] rather than null.
    json list = json::array();
    for (const commands::CommandWordHelp& entry : commands::commandWords()) {
        json word = json::object();
        word["word"] = std::string(entry.word);
        if (!entry.arguments.empty()) {
            word["arguments"] = std::string(entry.arguments);
        }
        word["answers"] = std::string(entry.answers);
        list.push_back(std::move(word));
    }
    return list;
}

}  // namespace qor_editor::agent
