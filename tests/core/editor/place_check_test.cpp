// A place, move or paste whose owner names no team of the map, or any word
// that would put a point off the map (a right click, a duplicate's copies, a
// polygon trigger's or water area's points, where a move by an offset takes
// them), is refused with a note that names it, through the C interface and
// the agent alike, and nothing is made; no owner, a team of the map and
// points on the map are taken as before.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "core/editor_core_c.h"
#include "agent_answers.h"
#include "opened_map_core.h"

namespace {

using qor_editor::agent::json;

struct PlaceRow {
    const char* name;
    std::string line;
    std::string note;                 // the refusal's; empty when the line is taken
    std::vector<std::string> before;  // sent and run first
};

const std::string kTank = "map.place\tAmericaTankCrusader\t";

// The sample map has cells of 10 units, 12 x 10 samples and a border of 2:
// the map reaches from -20 to 90 across and from -20 to 70 up. Its water
// area "Lake" (id 2) has the points 10,10 60,10 60,50 10,50.
const std::vector<PlaceRow>& placeRows() {
    static const std::vector<PlaceRow> rows = {
        {"an owner no team has", kTank + "10\t20\t0\tNoSuchTeam", "This map has no team NoSuchTeam"},
        {"a number for an owner", kTank + "10\t20\t0\t77", "This map has no team 77"},
        {"a zero for an owner", kTank + "10\t20\t0\t0", "This map has no team 0"},
        {"a point far off the map", kTank + "99999\t99999\t0\tteam",
         "The point 99999, 99999 is outside the map"},
        {"a point before the border", kTank + "-20.5\t0\t0\tteam", "The point -20.5, 0 is outside the map"},
        {"a point on the far edge", kTank + "90\t10\t0\tteam", "The point 90, 10 is outside the map"},
        {"a bad owner at a far point names the owner", kTank + "99999\t5\t0\tNoSuchTeam",
         "This map has no team NoSuchTeam"},
        {"a move far off the map", "map.move\t1\t99999\t5", "The point 99999, 5 is outside the map"},
        {"a move below the map", "map.move\t1\t10\t-25", "The point 10, -25 is outside the map"},
        {"a paste far off the map", "edit.paste\t99999\t5", "The point 99999, 5 is outside the map"},
        {"a paste before the border", "edit.paste\t-21\t0", "The point -21, 0 is outside the map"},
        {"no owner", kTank + "10\t20\t0\t", ""},
        {"the neutral team", kTank + "12\t20\t0\tteam", ""},
        {"a player's team", kTank + "14\t20\t0\tteamPlyrUSA", ""},
        {"the first corner of the border", kTank + "-20\t-20\t0\tteam", ""},
        {"the last cell", kTank + "89.5\t69.5\t0\tteam", ""},
        {"a move on the map", "map.move\t1\t5\t6", ""},
        {"a right click far off the map", "map.click_right\t99999\t5", "The point 99999, 5 is outside the map"},
        {"a right click on the far edge", "map.click_right\t10\t70", "The point 10, 70 is outside the map"},
        {"a duplicate whose copy lands off the map", "edit.duplicate", "The point 105, -10 is outside the map",
         {"map.move\t1\t85\t10", "selection.set\t1"}},
        {"a polygon trigger made off the map", "polygon.create\tFar\t0,0;99999,0;0,20",
         "The point 99999, 0 is outside the map"},
        {"a polygon trigger made before the border", "polygon.create\tNear\t-21,0;10,0;10,10",
         "The point -21, 0 is outside the map"},
        {"points far below the map", "polygon.points\t2\t0,0;20,0;20,-2000000000",
         "The point 20, -2000000000 is outside the map"},
        {"a polygon trigger moved far off the map", "polygon.move\t2\t99999\t0",
         "The point 100009, 10 is outside the map"},
        {"a polygon trigger moved onto the far edge", "polygon.move\t2\t30\t0",
         "The point 90, 10 is outside the map"},
        {"a point moved off the map", "polygon.move_point\t2\t0\t99999\t5",
         "The point 99999, 5 is outside the map"},
        {"a point inserted on the far edge", "polygon.insert_point\t2\t0\t5\t70",
         "The point 5, 70 is outside the map"},
        {"a water area far off the map", "water.area\tFar Pond\t40\trect:-2000000000,0,20,20",
         "The point -2000000000, 0 is outside the map"},
        {"a water fill off the map", "water.fill\t\t99999,5\t40", "The point 99999, 5 is outside the map"},
        {"a duplicate whose copy lands on the map", "edit.duplicate", "", {"map.move\t1\t60\t10", "selection.set\t1"}},
        {"a polygon trigger made on the map", "polygon.create\tCorner\t-20,-20;89,-20;89,69", ""},
        {"a polygon trigger moved to the last cell", "polygon.move\t2\t29\t19", ""},
        {"a point moved on the map", "polygon.move_point\t2\t0\t-20\t69", ""},
        {"a point inserted on the map", "polygon.insert_point\t2\t0\t5\t5", ""},
        {"a water area on the map", "water.area\tNear Pond\t40\trect:-20,-20,89,69", ""},
    };
    return rows;
}

using agent_test::waitedCommand;

class PlaceChecks : public editor_test::OpenedMapOnTheInterface {
protected:
    // Every object with its place, as the store shows them.
    std::string objects() {
        return query(
            "SELECT group_concat(id || ':' || x || ':' || y, ' ') FROM (SELECT * FROM map_objects ORDER BY "
            "id)");
    }
    // Every polygon trigger's points, as the store shows them.
    std::string polygons() {
        return query(
            "SELECT group_concat(trigger_id || ':' || x || ':' || y, ' ') FROM (SELECT * FROM map_polygon_points "
            "ORDER BY trigger_id, position)");
    }
    std::string mapState() { return objects() + " | " + polygons(); }

    void runBefore(const PlaceRow& row) {
        for (const std::string& line : row.before) {
            ASSERT_STREQ(qor_editor_send(line.c_str()), "") << line;
        }
        ASSERT_TRUE(qor_test::settleCoreC());
    }
};

TEST_F(PlaceChecks, BadOwnersAndPointsAreRefusedThroughTheInterface) {
    for (const PlaceRow& row : placeRows()) {
        SCOPED_TRACE(row.name);
        runBefore(row);
        const std::string before = mapState();
        const std::string reply = qor_editor_send(row.line.c_str());
        ASSERT_TRUE(qor_test::settleCoreC());
        if (row.note.empty()) {
            EXPECT_EQ(reply, "");
            EXPECT_NE(mapState(), before) << "taken";
            EXPECT_NE(query("SELECT note_kind FROM map_editor"), "error")
                << query("SELECT note FROM map_editor");
        } else {
            EXPECT_EQ(reply, "error:bad_argument");
            EXPECT_EQ(query("SELECT note FROM map_editor"), row.note);
            EXPECT_EQ(query("SELECT note_kind FROM map_editor"), "error");
            EXPECT_EQ(mapState(), before) << "nothing made or moved";
        }
    }
}

TEST_F(PlaceChecks, BadOwnersAndPointsAreRefusedThroughTheAgent) {
    agent_test::Client client(static_cast<std::uint16_t>(qor_editor_agent_port()));
    for (const PlaceRow& row : placeRows()) {
        SCOPED_TRACE(row.name);
        runBefore(row);
        const std::string before = mapState();
        const auto [status, body] = editor_test::askAgent(client, waitedCommand(row.line));
        if (row.note.empty()) {
            EXPECT_EQ(status, "200") << body.dump();
            EXPECT_EQ(body.value("ok", false), true);
            EXPECT_NE(mapState(), before) << "taken";
        } else {
            EXPECT_EQ(status, "400") << body.dump();
            EXPECT_EQ(body.value("error", ""), "error:bad_argument");
            EXPECT_EQ(body.value("note", ""), row.note);
            EXPECT_EQ(mapState(), before) << "nothing made or moved";
        }
    }
}

// Queued behind another edit, which may change the map's teams, a place is
// checked when its turn comes: refused there with the same note, its answer
// says so, and nothing is made.
TEST_F(PlaceChecks, APlaceQueuedBehindAnEditIsCheckedAtItsTurn) {
    for (const PlaceRow& row : placeRows()) {
        if (row.note.empty()) {
            continue;
        }
        SCOPED_TRACE(row.name);
        runBefore(row);
        ASSERT_STREQ(qor_editor_send("map.rotate\t1\t0.5"), "");
        const std::string taken = qor_editor_send(row.line.c_str());
        EXPECT_EQ(taken, "") << "the map may change before its turn";
        ASSERT_TRUE(qor_test::settleCoreC());
        const std::string before = objects();
        const std::string polygonsBefore = polygons();
        EXPECT_EQ(query("SELECT note FROM map_editor"), row.note);
        EXPECT_EQ(query("SELECT note_kind FROM map_editor"), "error");

        // Through the agent: a client's edit ahead of it, both at once.
        const auto [first, second] = editor_test::sentBehind("map.rotate	1	0.25", row.line);
        ASSERT_FALSE(first.empty() || second.empty());
        EXPECT_EQ(first.substr(9, 3), "200") << first;
        EXPECT_EQ(second.substr(9, 3), "409") << second;
        const json body = json::parse(agent_test::responseBody(second));
        EXPECT_EQ(body.value("error", ""), "error:refused");
        EXPECT_EQ(body.value("note", ""), row.note);
        EXPECT_FALSE(body.contains("object")) << body.dump();
        const std::string after = objects();
        EXPECT_EQ(after.size(), before.size()) << "no object made: " << after;
        EXPECT_EQ(polygons(), polygonsBefore) << "no point put off the map";
    }
}

}  // namespace
