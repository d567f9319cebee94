// A brush drag that ends off the map edits what its brush sweeps on the map,
// up to the edge, through the agent and the C interface alike: Paint,
// Passability and Plateau apply their brush along the way from the last
// point, so the stretch from the last point on the map to the edge is theirs
// however far off the drag ends. The stroke stays one undo step, and a drag
// whose way reaches no cell is still refused with nothing edited.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "agent_answers.h"
#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "core/editor_core_c.h"
#include "fixtures/map_builder.h"
#include "fixtures/settle_core.h"
#include "fixtures/stored_terrain.h"
#include "opened_map_core.h"

namespace {

using qor_editor::agent::json;

// The brush tools that sweep, at a brush of 3 samples with a feather of 3,
// and what their brush leaves on a point it went over (the map has no
// TERock01 cells).
struct Tool {
    const char* name;
    std::vector<std::string> setup;
    const char* field;  // of GET /map/terrain/at's point
    json edited;
};

const std::vector<Tool>& tools() {
    static const std::vector<Tool> rows = {
        {"paint",
         {"terrain.tool\tpaint", "terrain.texture\tTERock01", "terrain.brush\tround\t30\t30"},
         "texture_class",
         "TERock01"},
        {"passability",
         {"terrain.tool\tpassability", "terrain.passability_mode\timpassable",
          "terrain.brush\tround\t30\t30"},
         "cliff",
         true},
        {"plateau",
         {"terrain.tool\tplateau", "terrain.target\t10", "terrain.brush\tround\t30\t30"},
         "ground_height",
         10.0},
    };
    return rows;
}

// The map is 40 x 30 samples with a border of 2: x from -20 to 370, y from
// -20 to 270. Each drag starts at (200, 130) and leaves the map over one
// edge; the points read lie on the drag, every 10 units from the edge's
// cells to the press.
struct Drag {
    const char* name;
    std::vector<std::string> lines;  // after the press
    std::vector<std::pair<int, int>> points;
    std::string further;  // a drag on, off the map: reaches nothing
    std::string furtherNote;
};

std::vector<std::pair<int, int>> row(int y, int fromX, int toX) {
    std::vector<std::pair<int, int>> points;
    for (int x = fromX; fromX <= toX ? x <= toX : x >= toX; x += fromX <= toX ? 10 : -10) {
        points.emplace_back(x, y);
    }
    return points;
}

std::vector<std::pair<int, int>> column(int x, int fromY, int toY) {
    std::vector<std::pair<int, int>> points;
    for (int y = fromY; fromY <= toY ? y <= toY : y >= toY; y += fromY <= toY ? 10 : -10) {
        points.emplace_back(x, y);
    }
    return points;
}

const std::vector<Drag>& drags() {
    static const std::vector<Drag> rows = {
        {"over the left edge",
         {"map.drag\t-600\t130"},
         row(130, -15, 195),
         "map.drag\t-700\t130",
         "The point -700, 130 is outside the map"},
        {"over the right edge",
         {"map.drag\t1000\t130"},
         row(130, 365, 205),
         "map.drag\t1100\t130",
         "The point 1100, 130 is outside the map"},
        {"over the bottom edge",
         {"map.drag\t200\t-500"},
         column(200, -15, 125),
         "map.drag\t200\t-600",
         "The point 200, -600 is outside the map"},
        {"over the top edge",
         {"map.drag\t200\t900"},
         column(200, 265, 135),
         "map.drag\t200\t1000",
         "The point 200, 1000 is outside the map"},
        {"far beyond any brush's reach",
         {"map.drag\t-1000000000\t130"},
         row(130, -15, 195),
         "map.drag\t-1000000000\t200",
         "The point -1000000000, 200 is outside the map"},
        // Back from far off: the way in sweeps the map from the edge on.
        {"back from far off",
         {"map.drag\t-1000000000\t130", "map.drag\t200\t230"},
         row(230, -15, 195),
         "",
         ""},
        // Far enough that the way's cut must be taken from its near end.
        {"back from as far off as a float goes",
         {"map.drag\t-1e30\t130", "map.drag\t200\t230"},
         row(230, -15, 195),
         "",
         ""},
    };
    return rows;
}

class DragOverTheEdge : public editor_test::OpenedMapOnTheInterface {
protected:
    void writeGame() override {
        qor_test::writeTexturedGame(dir / "Game", {{"TEDesert1", 128}, {"TEGrass01", 128}, {"TERock01", 128}});
    }

    void SetUp() override {
        OpenedMapOnTheInterface::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(40, 30, 2);
        const std::string wide = dir.write("Maps/Wide/Wide.map", qor_test::buildMap(spec)).string();
        ASSERT_STREQ(qor_editor_send(("map.open\t" + wide).c_str()), "");
        ASSERT_TRUE(qor_test::settleCoreC());
        ASSERT_EQ(query("SELECT state || ' ' || width FROM map"), "ready 40");
        client = std::make_unique<agent_test::Client>(static_cast<std::uint16_t>(qor_editor_agent_port()));
    }

    json pointAt(int x, int y) {
        const auto [status, body] = editor_test::askAgent(
            *client, "GET /map/terrain/at?x=" + std::to_string(x) + "&y=" + std::to_string(y) +
                         " HTTP/1.1\r\nHost: localhost\r\n\r\n");
        EXPECT_EQ(status, "200") << body.dump();
        return body.value("point", json::object());
    }
    std::vector<json> read(const Tool& tool, const std::vector<std::pair<int, int>>& points) {
        std::vector<json> values;
        for (const auto& [x, y] : points) {
            values.push_back(pointAt(x, y).value(tool.field, json()));
        }
        return values;
    }
    std::string history() { return query("SELECT undo_count || ',' || redo_count FROM map"); }

    // One line through the agent (its status) or the C interface (its reply),
    // as "200", "400" ... either way.
    std::string send(bool agent, const std::string& line, std::string* note = nullptr) {
        if (agent) {
            const auto [status, body] = editor_test::askAgent(*client, agent_test::waitedCommand(line));
            if (note != nullptr) {
                *note = body.value("note", "");
            }
            return status;
        }
        const std::string reply = qor_editor_send(line.c_str());
        EXPECT_TRUE(qor_test::settleCoreC());
        if (note != nullptr) {
            *note = query("SELECT note FROM map_editor");
        }
        return reply.empty() ? "200" : reply == "error:bad_argument" ? "400" : reply;
    }

    std::unique_ptr<agent_test::Client> client;
};

TEST_F(DragOverTheEdge, TheBrushSweepsTheMapUpToTheEdgeThroughTheAgentAndTheInterface) {
    for (const bool agent : {true, false}) {
        for (const Tool& tool : tools()) {
            for (const Drag& drag : drags()) {
                SCOPED_TRACE(std::string(agent ? "agent, " : "C interface, ") + tool.name + ", a drag " +
                             drag.name);
                for (const std::string& line : tool.setup) {
                    ASSERT_EQ(send(agent, line), "200") << line;
                }
                const std::vector<json> before = read(tool, drag.points);
                int unedited = 0;
                for (const json& value : before) {
                    unedited += value != tool.edited ? 1 : 0;
                }
                ASSERT_GE(unedited, 10) << "the map shows whether the stretch was edited";

                ASSERT_EQ(send(agent, "map.press\t200\t130"), "200");
                for (const std::string& line : drag.lines) {
                    std::string note;
                    EXPECT_EQ(send(agent, line, &note), "200") << line << ": " << note;
                }
                if (!drag.further.empty()) {
                    const std::vector<json> swept = read(tool, drag.points);
                    std::string note;
                    EXPECT_EQ(send(agent, drag.further, &note), "400") << "its way reaches no cell";
                    EXPECT_EQ(note, drag.furtherNote);
                    EXPECT_EQ(read(tool, drag.points), swept) << "a refused drag edits nothing";
                }
                ASSERT_EQ(send(agent, "map.release"), "200");

                const std::vector<json> after = read(tool, drag.points);
                for (std::size_t i = 0; i < after.size(); ++i) {
                    EXPECT_EQ(after[i], tool.edited)
                        << "at " << drag.points[i].first << ", " << drag.points[i].second;
                }
                EXPECT_EQ(history(), "1,0") << "the stroke is one undo step";
                ASSERT_EQ(send(agent, "map.undo"), "200");
                EXPECT_EQ(read(tool, drag.points), before) << "its undo gives the ground back";
                ASSERT_EQ(history(), "0,1");
            }
        }
    }
}

}  // namespace
