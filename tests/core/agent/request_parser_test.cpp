/*
 * Hands methods, targets and bodies straight to the request parser, with no server in between, and
 * checks the variant it returns: a Refusal, or a Request that is itself a variant with one
 * alternative per route. One table pins the status, error and message of refused requests, another
 * pins the position of each route's alternative. The remaining tests unwrap one alternative
 * through taken and compare its fields, which shows the defaults, the limits and how queries and
 * names are decoded. Each parse uses a new parser, so the order of the calls does not matter.
 */
#include "core/agent/request_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace agent = qor_editor::agent;
using agent::Method;

namespace {

// The parser is a temporary and gone once this returns, so a result can be read afterwards only if
// it does not point into the parser.
agent::ParseResult parse(Method method, std::string_view target, std::string_view body = {}) {
    return agent::RequestParser().parse(method, target, body);
}

// One request and the whole refusal expected for it. The pointers own nothing: what they point to,
// literals or oneCommand's buffer, has to outlive the table.
struct RefusalCase {
    const char* name;
    Method method;
    const char* target;
    const char* body;
    int status;
    const char* error;
    const char* message;
};

// The rows also fix which check comes first. An unknown path is 404 even with a query or an odd
// method, and only a known path gets as far as 405 or bad_query.
TEST(RequestParser, RefusesWithStatusErrorAndMessage) {
    // The backslashes are doubled for C++, so the message shows the two characters \n and not a
    // real line break. Three rows share this text.
    const std::string oneCommand =
        "one command per request, on one line: write a line break inside an argument as \\n (a tab as \\t, a "
        "backslash as \\\\)";
    // One line end is taken off the body before it is judged: "\r\n" leaves nothing and is
    // missing_command, while "map.undo\n\n" still holds a line feed and is one_command. A lone
    // "\r" does not count as a line end. Numeric limits are tried one step outside, such as 600001
    // for the timeout and 0 and 1025 for the grid. A region with an unreadable number gets the
    // short message; a wrong count or order, such as 10,0,5,100 with x0 above x1, gets the longer
    // one.
    const RefusalCase cases[] = {
        {"unknown path", Method::get, "/nothing", "", 404, "not_found", "no such path: GET / lists them"},
        {"trailing slash", Method::get, "/map/layer/", "", 404, "not_found",
         "no such path: GET / lists them"},
        {"state slash", Method::get, "/state/", "", 404, "not_found", "no such path: GET / lists them"},
        {"query on unknown", Method::get, "/nothing?a=1", "", 404, "not_found",
         "no such path: GET / lists them"},
        {"delete object", Method::other, "/map/objects/7", "", 405, "method_not_allowed", "use GET"},
        {"post state", Method::post, "/state", "", 405, "method_not_allowed", "use GET"},
        {"delete nothing", Method::other, "/nothing", "", 404, "not_found", "no such path: GET / lists them"},
        {"get command", Method::get, "/command", "", 405, "method_not_allowed", "use POST"},
        {"post wait", Method::post, "/wait", "", 405, "method_not_allowed", "use GET"},
        {"query on state", Method::get, "/state?x", "", 400, "bad_query", "this path takes no query"},
        {"query on object", Method::get, "/map/objects/7?a=b", "", 400, "bad_query",
         "this path takes no query"},
        {"capital key", Method::post, "/command?Wait=none", "map.undo", 400, "bad_query",
         "unknown query parameter Wait"},
        {"bad wait", Method::post, "/command?wait=all", "map.undo", 400, "bad_query",
         "wait is none, work or models"},
        {"until none", Method::get, "/wait?until=none", "", 400, "bad_query", "until is work or models"},
        {"timeout high", Method::get, "/wait?timeout=600001", "", 400, "bad_query",
         "timeout is a whole number of milliseconds, 0 to 600000"},
        {"timeout negative", Method::get, "/wait?timeout=-1", "", 400, "bad_query",
         "timeout is a whole number of milliseconds, 0 to 600000"},
        {"timeout fraction", Method::get, "/wait?timeout=1.5", "", 400, "bad_query",
         "timeout is a whole number of milliseconds, 0 to 600000"},
        {"timeout empty", Method::get, "/wait?timeout=", "", 400, "bad_query",
         "timeout is a whole number of milliseconds, 0 to 600000"},
        {"timeout huge", Method::get, "/wait?timeout=99999999999999999999999", "", 400, "bad_query",
         "timeout is a whole number of milliseconds, 0 to 600000"},
        {"empty body", Method::post, "/command", "", 400, "missing_command",
         "the body is one command line, e.g. map.undo"},
        {"only crlf", Method::post, "/command", "\r\n", 400, "missing_command",
         "the body is one command line, e.g. map.undo"},
        {"lone cr", Method::post, "/command", "map.undo\r", 400, "one_command", oneCommand.c_str()},
        {"two lf", Method::post, "/command", "map.undo\n\n", 400, "one_command", oneCommand.c_str()},
        {"inner lf", Method::post, "/command", "a\nb", 400, "one_command", oneCommand.c_str()},
        {"bad percent short", Method::get, "/maps?search=%2", "", 400, "bad_query",
         "bad percent encoding in search"},
        {"bad percent hex", Method::get, "/maps?search=%zz", "", 400, "bad_query",
         "bad percent encoding in search"},
        {"filter other key", Method::get, "/templates?name=a", "", 400, "bad_query",
         "unknown query parameter name"},
        {"object zero", Method::get, "/map/objects/0", "", 400, "bad_id",
         "an object id is a positive whole number (map_objects id)"},
        {"object negative", Method::get, "/map/objects/-4", "", 400, "bad_id",
         "an object id is a positive whole number (map_objects id)"},
        {"object bare", Method::get, "/map/objects/", "", 400, "bad_id",
         "an object id is a positive whole number (map_objects id)"},
        {"object plus", Method::get, "/map/objects/+4", "", 400, "bad_id",
         "an object id is a positive whole number (map_objects id)"},
        {"polygon word", Method::get, "/map/polygons/x", "", 400, "bad_id",
         "a polygon trigger id is a whole number (its id in the map)"},
        {"script zero", Method::get, "/map/scripts/0", "", 400, "bad_id",
         "a script id is a positive whole number (map_scripts id)"},
        {"trigger bare", Method::get, "/map/triggers/", "", 400, "bad_name",
         "a trigger's name, percent encoded"},
        {"trigger bad", Method::get, "/map/triggers/a%4", "", 400, "bad_name",
         "a trigger's name, percent encoded"},
        {"cameo bad", Method::get, "/map/cameos/%g0", "", 400, "bad_name",
         "an image's name, percent encoded"},
        {"point only x", Method::get, "/map/terrain/at?x=1", "", 400, "bad_query",
         "x and y are both needed: world units from the playable area's corner"},
        {"point bad x", Method::get, "/map/terrain/at?x=abc&y=1", "", 400, "bad_query",
         "x is a number of world units"},
        {"point empty y", Method::get, "/map/terrain/at?x=1&y=", "", 400, "bad_query",
         "y is a number of world units"},
        {"point inf", Method::get, "/map/terrain/at?x=inf&y=1", "", 400, "bad_query",
         "x is a number of world units"},
        {"point overflow", Method::get, "/map/terrain/at?x=1e999&y=1", "", 400, "bad_query",
         "x is a number of world units"},
        {"point z", Method::get, "/map/terrain/at?x=1&y=1&z=2", "", 400, "bad_query",
         "unknown query parameter z"},
        {"later layer", Method::get, "/map/snapshot?layers=objects", "", 400, "layer_not_built",
         "the objects layer comes with a later terrain phase; built so far: water, heights, passability, "
         "textures "
         "(the areas are at GET /map/polygons, the objects at GET /map/objects)"},
        {"capital layer", Method::get, "/map/snapshot?layers=Water", "", 400, "bad_query",
         "no layer Water: built so far: water, heights, passability, textures"},
        {"grid zero", Method::get, "/map/snapshot?grid=0", "", 400, "bad_query",
         "grid is a whole number of cells from 1 to 1024"},
        {"grid high", Method::get, "/map/snapshot?grid=1025", "", 400, "bad_query",
         "grid is a whole number of cells from 1 to 1024"},
        {"grid fraction", Method::get, "/map/snapshot?grid=2.5", "", 400, "bad_query",
         "grid is a whole number of cells from 1 to 1024"},
        {"region three", Method::get, "/map/snapshot?region=0,0,100", "", 400, "bad_query",
         "region is x0,y0,x1,y1 in world units, x0 < x1 and y0 < y1"},
        {"region order", Method::get, "/map/snapshot?region=10,0,5,100", "", 400, "bad_query",
         "region is x0,y0,x1,y1 in world units, x0 < x1 and y0 < y1"},
        {"region hole", Method::get, "/map/snapshot?region=0,,1,2", "", 400, "bad_query",
         "region is x0,y0,x1,y1 in world units"},
        {"region empty", Method::get, "/map/snapshot?region=", "", 400, "bad_query",
         "region is x0,y0,x1,y1 in world units"},
    };
    for (const auto& c : cases) {
        auto result = parse(c.method, c.target, c.body);
        auto* refusal = std::get_if<agent::Refusal>(&result);
        // This has to be an ASSERT, since the checks below dereference the pointer. It ends the
        // whole test, so rows after a wrongly accepted one are not tried.
        ASSERT_NE(refusal, nullptr) << c.name;
        EXPECT_EQ(refusal->status, c.status) << c.name;
        EXPECT_EQ(refusal->error, c.error) << c.name;
        EXPECT_EQ(refusal->message, c.message) << c.name;
    }
}

// Parses a request that must be accepted as alternative T and returns a copy of it. ASSERT macros
// cannot be used in a function that returns a value, so a failure is recorded with ADD_FAILURE and
// a default T goes back. The caller then runs on, and its own field checks may fail as a
// consequence of the first failure.
template <class T>
T taken(Method method, std::string_view target, std::string_view body = {}) {
    auto result = parse(method, target, body);
    // The refusal is ruled out first because std::get below would throw on it.
    if (auto* r = std::get_if<agent::Refusal>(&result)) {
        ADD_FAILURE() << target << " refused: " << r->error << " " << r->message;
        return T{};
    }
    auto& request = std::get<agent::Request>(result);
    if (!std::holds_alternative<T>(request)) {
        ADD_FAILURE() << target << " gave alternative " << request.index();
        return T{};
    }
    return std::get<T>(request);
}

// The numbers are zero-based positions in the Request variant, so adding an alternative anywhere
// but at the end, or reordering them, means renumbering these rows.
TEST(RequestParser, RoutesEveryPathToItsAlternative) {
    struct Row {
        const char* target;
        std::size_t index;
    };
    // An empty query, "/state?", counts as no query. The paths "/map/triggers", "/map/triggers/a"
    // and "/map/triggers.qsl" share a prefix but are three routes, so matching by prefix alone
    // would mix them up.
    const Row rows[] = {
        {"/wait", 1},
        {"/", 2},
        {"/state", 3},
        {"/state?", 3},
        {"/map/objects", 4},
        {"/map/objects/7", 5},
        {"/map/selection", 6},
        {"/map/players", 7},
        {"/map/layer", 8},
        {"/map/properties", 9},
        {"/map/strings", 10},
        {"/map/terrain", 11},
        {"/map/terrain/at?x=1&y=2", 12},
        {"/map/snapshot", 13},
        {"/map/polygons", 14},
        {"/map/polygons/-4", 15},
        {"/map/scripts", 16},
        {"/map/scripts/3", 17},
        {"/map/triggers", 18},
        {"/map/triggers/a", 19},
        {"/map/triggers.qsl", 20},
        {"/triggers/functions", 21},
        {"/maps", 22},
        {"/templates", 23},
        {"/terrain/textures", 24},
        {"/new_map", 25},
        {"/map/cameos", 26},
        {"/map/cameos/x.tga", 27},
    };
    for (const auto& row : rows) {
        auto result = parse(Method::get, row.target);
        auto* request = std::get_if<agent::Request>(&result);
        ASSERT_NE(request, nullptr) << row.target;
        EXPECT_EQ(request->index(), row.index) << row.target;
    }
    // Alternative 0 is reached by POST and needs a body, so it cannot be a row of the GET table.
    auto command = parse(Method::post, "/command", "map.undo");
    ASSERT_TRUE(std::holds_alternative<agent::Request>(command));
    EXPECT_EQ(std::get<agent::Request>(command).index(), 0u);
}

TEST(RequestParser, ReadsCommandsAndWaits) {
    // Without a query the command waits for work with a timeout of 30000, and the closing "\r\n"
    // is not part of the command.
    auto command = taken<agent::RunCommand>(Method::post, "/command", "map.undo\r\n");
    EXPECT_EQ(command.command, "map.undo");
    EXPECT_EQ(command.until, agent::Until::work);
    EXPECT_EQ(command.timeout, 30000);

    // Only the line end is removed; a tab inside the command stays. A timeout of 0 is the lowest
    // value allowed, not a missing one.
    command = taken<agent::RunCommand>(Method::post, "/command?wait=none&timeout=0", "a\tb\n");
    EXPECT_EQ(command.command, "a\tb");
    EXPECT_EQ(command.until, agent::Until::none);
    EXPECT_EQ(command.timeout, 0);

    // Empty pieces between ampersands are skipped, and of a repeated key the last value counts:
    // work, then models, gives models.
    command = taken<agent::RunCommand>(Method::post, "/command?&wait=work&&wait=models&", "x");
    EXPECT_EQ(command.until, agent::Until::models);

    // 600000 is the highest timeout accepted; the refusal table has 600001.
    auto wait = taken<agent::Wait>(Method::get, "/wait?until=models&timeout=600000");
    EXPECT_EQ(wait.until, agent::Until::models);
    EXPECT_EQ(wait.timeout, 600000);
    wait = taken<agent::Wait>(Method::get, "/wait?timeout=0");
    EXPECT_EQ(wait.until, agent::Until::work);
    EXPECT_EQ(wait.timeout, 0);
}

TEST(RequestParser, DecodesFiltersAndNames) {
    // In a query a plus sign means a space, and %21 is an exclamation mark.
    EXPECT_EQ(taken<agent::GetMaps>(Method::get, "/maps?search=a+b%21").search, "a b!");
    // The last value wins even when it is empty, and a key without an equals sign reads as an
    // empty value.
    EXPECT_EQ(taken<agent::GetMaps>(Method::get, "/maps?search=x&search=").search, "");
    EXPECT_EQ(taken<agent::GetMaps>(Method::get, "/maps?search").search, "");
    EXPECT_EQ(taken<agent::GetMapObjects>(Method::get, "/map/objects?template=Tank%20A").templateFilter,
              "Tank A");
    // In a path only percent codes are decoded, so the plus sign stays, unlike in a query.
    EXPECT_EQ(taken<agent::GetTrigger>(Method::get, "/map/triggers/a%20b+c").name, "a b+c");
    // The expected string is built by length, because a plain "\0" literal would be read as an
    // empty string.
    EXPECT_EQ(taken<agent::GetTrigger>(Method::get, "/map/triggers/%00").name, std::string(1, '\0'));
    // Everything after "/map/cameos/" is one name, slashes included. The two percent codes become
    // the two bytes of one UTF-8 letter.
    EXPECT_EQ(taken<agent::GetMapCameo>(Method::get, "/map/cameos/a/b%C3%A9").image, "a/b\xC3\xA9");
    // Polygon ids may be negative, whereas the refusal table rejects -4 as an object id.
    EXPECT_EQ(taken<agent::GetPolygonTrigger>(Method::get, "/map/polygons/-4").id, -4);
    // The largest 64-bit signed value must come through without overflow.
    EXPECT_EQ(taken<agent::GetMapObject>(Method::get, "/map/objects/9223372036854775807").id, INT64_MAX);
}

TEST(RequestParser, ReadsPointsAndSnapshots) {
    auto point = taken<agent::GetTerrainPoint>(Method::get, "/map/terrain/at?x=1e2&y=-3.5");
    EXPECT_EQ(point.x, 100.0);
    EXPECT_EQ(point.y, -3.5);
    // A leading plus and a bare point at either end are valid numbers. The second x replaces the
    // first, so x is 2 and not 0.5.
    point = taken<agent::GetTerrainPoint>(Method::get, "/map/terrain/at?x=+.5&y=7.&x=2");
    EXPECT_EQ(point.x, 2.0);
    EXPECT_EQ(point.y, 7.0);

    using L = agent::SnapshotLayer;
    // With no query all four layers are listed, and grid and region stay unset rather than getting
    // a default value.
    auto snap = taken<agent::GetMapSnapshot>(Method::get, "/map/snapshot");
    EXPECT_EQ(snap.layers, (std::vector<L>{L::water, L::heights, L::passability, L::textures}));
    EXPECT_FALSE(snap.grid);
    EXPECT_FALSE(snap.region);
    // The layers keep the order of the request, not that of the default list.
    snap = taken<agent::GetMapSnapshot>(Method::get, "/map/snapshot?layers=textures,water");
    EXPECT_EQ(snap.layers, (std::vector<L>{L::textures, L::water}));
    // Unlike other repeated keys, layers add up: water from the first and water from the second
    // give two entries. Empty names between commas are dropped, duplicates are not.
    snap = taken<agent::GetMapSnapshot>(Method::get, "/map/snapshot?layers=water&layers=,water,");
    EXPECT_EQ(snap.layers, (std::vector<L>{L::water, L::water}));
    // A layers key with no value means no layers, which differs from leaving the key out.
    snap = taken<agent::GetMapSnapshot>(Method::get, "/map/snapshot?layers=");
    EXPECT_TRUE(snap.layers.empty());
    // One comma after the fourth number is tolerated, while a hole between numbers is refused. The
    // third number is x1.
    snap = taken<agent::GetMapSnapshot>(Method::get, "/map/snapshot?grid=1024&region=0,0,100,100,");
    EXPECT_EQ(snap.grid, 1024);
    ASSERT_TRUE(snap.region);
    EXPECT_EQ(snap.region->x1, 100.0);
}

}  // namespace
