/*
 * Checks the display helpers that turn map data into what a view draws: triangle indices, water
 * areas, start positions, object kinds with colours, and the lists of players and teams. Cases
 * with many variants are rows in a table, so a failing row is reported by its name. The owner and
 * list tests share one hand-built map from filesWithTeams; the others pass points, polygons or
 * names straight to a helper.
 */
#include "core/document/map_display.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace qor_editor;
using namespace qor_editor::display;

namespace {

MapObject waypoint(std::string name, int32_t id = 1) {
    MapObject object;
    object.templateName = "*Waypoints/Waypoint";
    object.properties = {{"waypointID", id}, {"waypointName", AsciiText{std::move(name)}}};
    return object;
}

// One map holds the edge cases for both colours and lists. PlyrUSA's colour 0x7f3050ff carries a
// high byte that has to fall away, giving 0x3050ff; PlyrGLA's colour is text, so white stands in;
// Lonely owns no team; the fourth team has an owner but no name; teamStart2 already exists.
// Changing an entry here shifts the lists and counts expected below.
MapFile filesWithTeams() {
    MapFile file;
    file.sides = {MapSide{{{"playerName", AsciiText{""}}, {"playerDisplayName", UnicodeText{"Neutral"}}}, 0},
                  MapSide{{{"playerName", AsciiText{"PlyrUSA"}},
                           {"playerDisplayName", UnicodeText{"USA"}},
                           {"playerColor", int32_t{0x7f3050ff}}},
                          0},
                  MapSide{{{"playerName", AsciiText{"PlyrGLA"}}, {"playerColor", AsciiText{"red"}}}, 0},
                  MapSide{{{"playerName", AsciiText{"Lonely"}}}, 0}};
    file.teams = {{{"teamName", AsciiText{"team"}}, {"teamOwner", AsciiText{""}}},
                  {{"teamName", AsciiText{"teamPlyrUSA"}}, {"teamOwner", AsciiText{"PlyrUSA"}}},
                  {{"teamName", AsciiText{"teamPlyrGLA"}}, {"teamOwner", AsciiText{"PlyrGLA"}}},
                  {{"teamOwner", AsciiText{"Nobody"}}},
                  {{"teamName", AsciiText{"teamStart2"}}, {"teamOwner", AsciiText{""}}}};
    return file;
}

}  // namespace

TEST(MapDisplayTest, TriangulatesByEarClipping) {
    struct Case {
        const char* name;
        std::vector<std::array<float, 2>> points;
        std::vector<uint32_t> triangles;
    };
    // The order of the indices is part of the expectation. A clockwise triangle comes out as 2, 1,
    // 0, so its winding is turned to match the counter-clockwise one. In the square the ear at
    // corner 0 is cut first, giving 3, 0, 1, and the rest is 1, 2, 3. Four points on one line have
    // no ear, so a fan from point 0 takes over.
    const Case cases[] = {
        {"two points", {{0, 0}, {1, 0}}, {}},
        {"counter-clockwise triangle", {{0, 0}, {10, 0}, {0, 10}}, {0, 1, 2}},
        {"clockwise triangle", {{0, 0}, {0, 10}, {10, 0}}, {2, 1, 0}},
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {3, 0, 1, 1, 2, 3}},
        {"collinear points fall back to a fan", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {0, 1, 2, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(triangulatePolygon(c.points), c.triangles) << c.name;
    }
    // A concave outline still gives n - 2 triangles that avoid the notch.
    const std::vector<std::array<float, 2>> notch = {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}};
    // Five points make 5 - 2 = 3 triangles of three indices each, hence 9.
    EXPECT_EQ(triangulatePolygon(notch).size(), 9u);
}

TEST(MapDisplayTest, WaterAreaKeepsRiverHeightsPerPoint) {
    MapPolygon lake{"Lake", "", 2, true, false, 0, {{0, 0, 30}, {10, 0, 31}, {10, 10, 32}}};
    const auto area = waterAreaOf(lake);
    ASSERT_TRUE(area.has_value());
    // A flat water area takes the height of its first point for the whole outline: the points at
    // 31 and 32 come out at 30. With the river flag set below, each point keeps its own height.
    EXPECT_EQ(area->height, 30.0f);
    EXPECT_EQ(area->outline, (std::vector<float>{0, 0, 30, 10, 0, 30, 10, 10, 30}));
    EXPECT_EQ(area->triangles, (std::vector<uint32_t>{0, 1, 2}));

    lake.river = true;
    EXPECT_EQ(waterAreaOf(lake)->outline, (std::vector<float>{0, 0, 30, 10, 0, 31, 10, 10, 32}));

    lake.points.pop_back();
    EXPECT_FALSE(waterAreaOf(lake).has_value()) << "two points";
    MapPolygon area3{"Area", "", 1, false, false, 0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}};
    EXPECT_FALSE(waterAreaOf(area3).has_value()) << "no water flag";
}

TEST(MapDisplayTest, StartPositionsOfWaypointsAndTeams) {
    EXPECT_EQ(startPositionOf(waypoint("Player_1_Start")), 1);
    EXPECT_EQ(startPositionOf(waypoint("Player_8_Start")), 8);
    // Names match by exact case and with a number from 1 to 8; 0 means no start position.
    EXPECT_EQ(startPositionOf(waypoint("player_1_start")), 0);
    EXPECT_EQ(startPositionOf(waypoint("Player_9_Start")), 0);
    MapObject other = waypoint("Player_2_Start");
    other.templateName = "Waypoint";
    EXPECT_EQ(startPositionOf(other), 0);
    EXPECT_EQ(startPositionOfTeam("teamStart3"), 3);
    EXPECT_EQ(startPositionOfTeam("teamStart0"), 0);
    EXPECT_EQ(startPositionOfTeam("teamStart10"), 0);
    EXPECT_EQ(startPositionColor(1), 0xE8302Au);
    EXPECT_EQ(startPositionColor(9), 0xFFFFFFu);
}

TEST(MapDisplayTest, ResolvesKindAndOwnerColour) {
    const MapFile file = filesWithTeams();
    ObjectInfo tank;
    tank.name = "Tank";
    tank.model = "AVTank";
    tank.hiddenSubObjects = "Flag";
    // The lookup hands out the address of the local tank, so tank has to outlive it; nullptr means
    // an unknown template, which resolves to a mark.
    const ObjectLookup lookup = [&](const std::string& name) { return name == "Tank" ? &tank : nullptr; };
    struct Case {
        const char* name;
        std::string templateName;
        int32_t flags;
        std::vector<DictValue> properties;
        std::string kind;
        uint32_t color;
        int32_t start;
    };
    // The flags decide before the waypoint does: 0x2 makes a road even of an object with a
    // waypointID. An owner named teamStart3 supplies its start colour though the map has no such
    // team, but start stays 0 because the object is not a start waypoint. On Player_1_Start the
    // position's colour 0xE8302A wins over the owner's 0x3050ff.
    const Case cases[] = {
        {"owned model", "Tank", 0, {{"originalOwner", AsciiText{"teamPlyrUSA"}}}, "model", 0x3050ff, 0},
        {"owner without integer colour",
         "Tank",
         0,
         {{"originalOwner", AsciiText{"teamPlyrGLA"}}},
         "model",
         0xFFFFFF,
         0},
        {"start team not in the map",
         "Tank",
         0,
         {{"originalOwner", AsciiText{"teamStart3"}}},
         "model",
         0x2DB84A,
         0},
        {"unknown template", "Rock", 0, {}, "mark", 0xFFFFFF, 0},
        {"road beats waypoint",
         "*Waypoints/Waypoint",
         0x2,
         {{"waypointID", int32_t{4}}},
         "road",
         0xFFFFFF,
         0},
        {"bridge", "Bridge", 0x20, {}, "bridge", 0xFFFFFF, 0},
        {"start waypoint takes its colour",
         "*Waypoints/Waypoint",
         0,
         {{"waypointID", int32_t{1}},
          {"waypointName", AsciiText{"Player_1_Start"}},
          {"originalOwner", AsciiText{"teamPlyrUSA"}}},
         "waypoint",
         0xE8302A,
         1},
    };
    for (const Case& c : cases) {
        MapObject object;
        object.templateName = c.templateName;
        object.flags = c.flags;
        object.properties = c.properties;
        const PlacedObject placed = resolveObject(file, object, lookup);
        EXPECT_EQ(placed.kind, c.kind) << c.name;
        EXPECT_EQ(placed.color, c.color) << c.name;
        EXPECT_EQ(placed.start, c.start) << c.name;
        EXPECT_EQ(placed.model, c.kind == "model" ? "AVTank" : "") << c.name;
    }
}

TEST(MapDisplayTest, PlayersAndTeamsWithStartPositions) {
    const MapFile file = filesWithTeams();
    const auto players = mapPlayers(file, 3);
    std::vector<std::string> names;
    for (const MapPlayer& player : players) {
        names.push_back(player.name + "/" + player.team);
    }
    // "Lonely" has no team; start 2 has a team of its own already.
    EXPECT_EQ(names, (std::vector<std::string>{"/team", "PlyrUSA/teamPlyrUSA", "PlyrGLA/teamPlyrGLA",
                                               "Start1/teamStart1", "Start3/teamStart3"}));
    EXPECT_TRUE(players[0].neutral);
    EXPECT_EQ(players[1].color, 0x3050ffu);
    EXPECT_EQ(players[2].color, 0xFFFFFFu);
    EXPECT_EQ(players[3].displayName, "Start 1");
    EXPECT_EQ(players[4].start, 3);
    EXPECT_EQ(players[4].color, 0x2DB84Au);
    EXPECT_EQ(mapPlayers(file, 1).size(), 3u) << "one start position adds nothing";

    // The four named teams come first in file order, then the start teams still lacking: 1 and 3,
    // since teamStart2 is there. The nameless team is left out, so with a single start position 4
    // remain.
    EXPECT_EQ(mapTeams(file, 3), (std::vector<std::string>{"team", "teamPlyrUSA", "teamPlyrGLA", "teamStart2",
                                                           "teamStart1", "teamStart3"}));
    EXPECT_EQ(mapTeams(file, 1).size(), 4u);
}
