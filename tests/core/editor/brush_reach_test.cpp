// A press or drag of a brush (Raise, Lower, Plateau, Smooth, Paint,
// Passability) whose brush reaches no cell of the map, and a ramp end off
// the map, are refused with the note of a point off the map, through the C
// interface and the agent alike: the ground and its undo history stay as
// they were, and nothing is edited at the edge nearest the point. A brush
// hanging over the edge is taken. A coordinate too large for a float is out
// of range, not "not a number".

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "core/editor_core_c.h"
#include "fixtures/stored_terrain.h"
#include "agent_answers.h"
#include "opened_map_core.h"

namespace {

using agent_test::waitedCommand;
using qor_editor::agent::json;

// The tools whose press or drag takes a point of the ground, at the brush's
// defaults (round, 3 samples, a feather of 3) unless a row says otherwise.
// How far a brush reaches past the edge differs: a feathered one about 4
// samples, Smooth (no feather) and the cell brushes a sample, one a sample
// wide nothing beyond the last cell.
struct Tool {
    const char* name;
    std::vector<std::string> setup;
    bool brush;  // false: the ramp, whose ends must lie on the map
    bool hangs;  // a brush centred just past the right edge still reaches
    // The farthest x (at y 30) past the right and left edges from which the
    // brush still reaches, and the nearest beyond it.
    std::string lastRight, pastRight, lastLeft, pastLeft;
    // The brush goes over the way from the last point to a drag's, so a
    // drag from the map to any point reaches it.
    bool sweeps = false;
};

const std::string kDefaultBrush = "terrain.brush\tround\t30\t30";

const std::vector<Tool>& tools() {
    static const std::vector<Tool> rows = {
        {"raise", {"terrain.tool\traise", kDefaultBrush}, true, true, "129", "130", "-60", "-60.5"},
        {"lower", {"terrain.tool\tlower", kDefaultBrush}, true, true, "129", "130", "-60", "-60.5"},
        {"plateau", {"terrain.tool\tplateau", kDefaultBrush}, true, true, "129", "130", "-60", "-60.5", true},
        {"smooth", {"terrain.tool\tsmooth", kDefaultBrush}, true, true, "99", "100", "-30", "-30.5"},
        {"paint", {"terrain.tool\tpaint", "terrain.texture\tTEGrass01", kDefaultBrush}, true, true, "99", "100",
         "-30", "-30.5", true},
        {"passability", {"terrain.tool\tpassability", kDefaultBrush}, true, true, "99", "100", "-30", "-30.5",
         true},
        // A square a sample wide changes its centre sample alone: past the
        // last cell that is the last column of samples, which closes the
        // cell, while before the first there is none. A round brush a cell
        // wide paints its own cell alone.
        {"raise, a square one sample wide", {"terrain.tool\traise", "terrain.brush\tsquare\t10\t0"}, true, true,
         "99.5", "100", "-20", "-20.5"},
        {"paint, one cell wide", {"terrain.tool\tpaint", "terrain.texture\tTEGrass01", "terrain.brush\tround\t10\t0"},
         true, false, "89.5", "90", "-20", "-20.5", true},
        {"ramp", {"terrain.tool\tramp"}, false, false, "", "", "", ""},
    };
    return rows;
}

struct PointRow {
    std::string name;
    std::string x, y;
    std::string note;     // the refusal's; empty when taken
    bool parsed = false;  // refused as the line is read, whatever is queued
};

std::string offTheMap(const std::string& x, const std::string& y) {
    return "The point " + x + ", " + y + " is outside the map";
}

// The sample map has cells of 10 units, 12 x 10 samples and a border of 2:
// it reaches from -20 to 90 across and from -20 to 70 up.
std::vector<PointRow> pointsFor(const Tool& tool, const std::string& word) {
    auto hanging = [&](const std::string& name, const std::string& x) {
        return PointRow{name, x, "30", tool.hangs ? "" : offTheMap(x, "30")};
    };
    std::vector<PointRow> rows = {
        {"inside", "30", "30", ""},
        hanging("hanging over the edge", "95"),
        hanging("exactly one past the last cell", "90"),
        {"far off", "1e9", "1000", offTheMap("1000000000", "1000")},
        {"at 2^31", "2147483648", "30", offTheMap("2147483648", "30")},
        {"at -2^31", "30", "-2147483648", offTheMap("30", "-2147483648")},
        {"too large for a float", "1e308", "0", word + ": out of range", true},
        {"too large for a double", "30", "-1e400", word + ": out of range", true},
    };
    if (tool.brush) {
        rows.push_back({"the farthest right the brush reaches", tool.lastRight, "30", ""});
        rows.push_back(
            {"right, past the brush's reach", tool.pastRight, "30", offTheMap(tool.pastRight, "30")});
        rows.push_back({"the farthest left the brush reaches", tool.lastLeft, "30", ""});
        rows.push_back({"left, past the brush's reach", tool.pastLeft, "30", offTheMap(tool.pastLeft, "30")});
    }
    return rows;
}

// One line under test: a press at the point (its stroke dragged on the
// map), or a drag to it from a press on the map. A brush that sweeps from
// the press would reach the map on the way to any point, so its drag
// follows a press that took no point and is judged by its own point alone.
struct Case {
    std::string name;
    const Tool* tool;
    PointRow point;
    std::vector<std::string> before;  // run first
    std::string line;
    std::vector<std::string> after;  // end the stroke
};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (const Tool& tool : tools()) {
        for (const PointRow& point : pointsFor(tool, "map.press")) {
            all.push_back({std::string(tool.name) + ", a press " + point.name,
                           &tool,
                           point,
                           {},
                           "map.press\t" + point.x + "\t" + point.y,
                           {"map.drag\t60\t50", "map.release"}});
        }
        for (const PointRow& point : pointsFor(tool, "map.drag")) {
            all.push_back({std::string(tool.name) + ", a drag " + point.name,
                           &tool,
                           point,
                           {tool.sweeps ? "map.press\t\t" : "map.press\t30\t30"},
                           "map.drag\t" + point.x + "\t" + point.y,
                           {"map.release"}});
        }
    }
    return all;
}

class BrushReach : public editor_test::OpenedMapOnTheInterface {
protected:
    void writeGame() override {
        qor_test::writeTexturedGame(dir / "Game", {{"TEDesert1", 128}, {"TEGrass01", 128}});
    }

    // The ground as the store shows it: heights (in the chunks' vertices),
    // tiles and passability bits.
    std::string ground() {
        return query(
                   "SELECT group_concat(hex(vertices), '') FROM (SELECT vertices FROM map_terrain ORDER BY "
                   "y, x)") +
               "|" +
               query(
                   "SELECT hex(tile_indexes) || hex(blend_tile_indexes) || hex(cell_cliff_state) FROM "
                   "map_terrain_data");
    }
    std::string history() { return query("SELECT undo_count || ',' || redo_count FROM map"); }

    void send(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            ASSERT_STREQ(qor_editor_send(line.c_str()), "") << line;
        }
        ASSERT_TRUE(qor_test::settleCoreC());
    }
    // The tool chosen and the note cleared, so each case reads its own.
    void begin(const Case& row) {
        send(row.tool->setup);
        send({"note.clear"});
        send(row.before);
        undoCount = history();
    }
    // The stroke ended and every step it made undone, so the next case
    // starts from the map as it was opened.
    void finish(const Case& row) {
        send(row.after);
        for (int i = 0; i < 8 && history().rfind("0,", 0) != 0; ++i) {
            send({"map.undo"});
        }
        ASSERT_EQ(history().substr(0, 2), "0,") << "back to the opened map";
    }

    std::string undoCount;
};

TEST_F(BrushReach, PointsThatNoBrushReachesAreRefusedThroughTheInterface) {
    const std::string opened = ground();
    for (const Case& row : cases()) {
        SCOPED_TRACE(row.name);
        begin(row);
        const std::string before = ground();
        const std::string reply = qor_editor_send(row.line.c_str());
        ASSERT_TRUE(qor_test::settleCoreC());
        if (row.point.note.empty()) {
            EXPECT_EQ(reply, "");
            EXPECT_NE(query("SELECT note_kind FROM map_editor"), "error")
                << query("SELECT note FROM map_editor");
            if (row.before.empty()) {
                // A press is one stroke, one undo step, whatever its drag does.
                send(row.after);
                EXPECT_NE(ground(), opened) << "the brush edited the ground under it";
                EXPECT_EQ(history(), "1,0");
            }
        } else {
            EXPECT_EQ(reply, "error:bad_argument");
            EXPECT_EQ(query("SELECT note FROM map_editor"), row.point.note);
            EXPECT_EQ(query("SELECT note_kind FROM map_editor"), "error");
            EXPECT_EQ(ground(), before) << "nothing edited at the edge";
            EXPECT_EQ(history(), undoCount) << "no undo step";
            if (row.before.empty()) {
                send(row.after);
                EXPECT_EQ(history(), undoCount) << "the refused press began no stroke";
                if (row.tool->brush) {
                    EXPECT_EQ(ground(), opened) << "and its drag and release edit nothing";
                }
            }
        }
        finish(row);
    }
}

TEST_F(BrushReach, PointsThatNoBrushReachesAreRefusedThroughTheAgent) {
    agent_test::Client client(static_cast<std::uint16_t>(qor_editor_agent_port()));
    for (const Case& row : cases()) {
        SCOPED_TRACE(row.name);
        begin(row);
        const std::string before = ground();
        const auto [status, body] = editor_test::askAgent(client, waitedCommand(row.line));
        if (row.point.note.empty()) {
            EXPECT_EQ(status, "200") << body.dump();
            EXPECT_EQ(body.value("ok", false), true);
        } else {
            EXPECT_EQ(status, "400") << body.dump();
            EXPECT_EQ(body.value("error", ""), "error:bad_argument");
            EXPECT_EQ(body.value("note", ""), row.point.note);
            EXPECT_EQ(ground(), before) << "nothing edited at the edge";
            EXPECT_EQ(history(), undoCount) << "no undo step";
        }
        finish(row);
    }
}

// Queued behind another edit, which may change the tool or the map first,
// a press or drag is checked at its turn: refused there with the same note,
// its answer says so, and the ground is as it was.
TEST_F(BrushReach, APointQueuedBehindAnEditIsCheckedAtItsTurn) {
    for (const Case& row : cases()) {
        if (row.point.note.empty() || row.point.parsed) {
            continue;
        }
        SCOPED_TRACE(row.name);
        begin(row);
        const std::string before = ground();
        ASSERT_STREQ(qor_editor_send("map.rotate\t1\t0.5"), "");
        EXPECT_STREQ(qor_editor_send(row.line.c_str()), "") << "the tool may change before its turn";
        ASSERT_TRUE(qor_test::settleCoreC());
        EXPECT_EQ(query("SELECT note FROM map_editor"), row.point.note);
        EXPECT_EQ(query("SELECT note_kind FROM map_editor"), "error");
        EXPECT_EQ(ground(), before);

        // Through the agent: a client's edit ahead of it, both at once.
        const auto [first, second] = editor_test::sentBehind("map.rotate	1	0.25", row.line);
        ASSERT_FALSE(first.empty() || second.empty());
        EXPECT_EQ(first.substr(9, 3), "200") << first;
        EXPECT_EQ(second.substr(9, 3), "409") << second;
        const json body = json::parse(agent_test::responseBody(second));
        EXPECT_EQ(body.value("error", ""), "error:refused");
        EXPECT_EQ(body.value("note", ""), row.point.note);
        EXPECT_EQ(ground(), before) << "nothing edited at the edge";
        finish(row);
    }
}

}  // namespace
