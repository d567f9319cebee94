/*
 * Builds small maps with chosen start waypoints, publishes them into a store in a temporary folder
 * and reads the rows back. The publisher turns the waypoints into player rows, rewrites the
 * waypoints' object rows, updates the map's properties and gives the editor its list of teams. The
 * warning is tested apart, as it needs only the document.
 */
#include "core/editor/publish/start_position_publisher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/store/rows.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"

using namespace qor_editor;

namespace {

// An ASSERT cannot be used in a function that returns a value, so a failed parse is reported and
// the test goes on with whatever the file then holds.
std::unique_ptr<MapDocument> openDocument(const qor_test::MapSpec& spec) {
    MapFile file;
    std::string error;
    EXPECT_TRUE(parseMap(qor_test::buildMap(spec), file, error)) << error;
    return std::make_unique<MapDocument>(std::move(file));
}

// For n = 2 this gives the name Player_2_Start, waypoint id 102 and x = 20, so no two starts share
// a name, an id or a place.
MapObject startWaypoint(int n) {
    MapObject object;
    object.templateName = "*Waypoints/Waypoint";
    object.x = 10.0f * static_cast<float>(n);
    object.properties = {{"waypointID", int32_t{100 + n}},
                         {"waypointName", AsciiText{"Player_" + std::to_string(n) + "_Start"}}};
    return object;
}

// The sample's sides and teams, the tank, and start waypoints.
qor_test::MapSpec specWithStarts(std::vector<int> starts) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // Keeps the first object alone. The tank is then object 1, and the starts are objects 2, 3 and
    // so on in the order given, which the tests below rely on.
    spec.objects.resize(1);
    for (const int n : starts) {
        spec.objects.push_back(startWaypoint(n));
    }
    return spec;
}

class StartPositionPublisherTest : public ::testing::Test {
protected:
    void SetUp() override {
        openStore(store);
        state.setMapState("/maps/Hills/Hills.map", "ready", "");
    }

    // The publishers are built afresh on each call, so whatever a second publish knows of the
    // first comes from the fixture's members.
    void publish(const MapDocument* document) {
        MapObjectPublisher objects(store, models, finder);
        MapPropertiesPublisher properties(state);
        StartPositionPublisher(state, objects, properties).publish(document, editor, sources, true);
    }

    // Members are constructed in the order declared: the store's path needs the folder, and the
    // state needs the store.
    qor_test::TempDir dir;
    Storage store = makeStorage((dir / "state.sqlite").string());
    StoreState state{store};
    MapModelRegistry models;
    ObjectFinder finder;
    MapPropertiesSources sources;
    MapEditor editor{MapEditor::Game{}};
};

}  // namespace

TEST_F(StartPositionPublisherTest, WarningBelowTwoStartPositions) {
    struct Case {
        std::vector<int> starts;
        std::string warning;
    };
    const std::string tail =
        " (the waypoints Player_1_Start, Player_2_Start...): with fewer than two the map is not in the "
        "game's "
        "skirmish and multiplayer lists";
    // Starts count from Player_1_Start up to the first gap: {2} counts 0 and {1, 3} counts 1.
    // Their order in the map does not matter, as {3, 1, 2} shows.
    const Case cases[] = {
        {{}, "Warning: 0 start positions" + tail},
        {{2}, "Warning: 0 start positions" + tail},
        {{1}, "Warning: 1 start position" + tail},
        {{1, 3}, "Warning: 1 start position" + tail},
        {{1, 2}, ""},
        {{3, 1, 2}, ""},
    };
    for (const Case& c : cases) {
        const auto document = openDocument(specWithStarts(c.starts));
        EXPECT_EQ(StartPositionPublisher::warning(document.get()), c.warning) << c.starts.size();
    }
    EXPECT_EQ(StartPositionPublisher::warning(nullptr), "");
}

TEST_F(StartPositionPublisherTest, PlayersWaypointsAndProperties) {
    const auto document = openDocument(specWithStarts({1, 2}));
    publish(document.get());

    const auto players = store.getAll<MapPlayerRow>(sql::Query().orderBy("id"));
    struct Expected {
        const char* name;
        const char* displayName;
        const char* team;
        int32_t color;
        bool neutral;
        int32_t start;
    };
    // The map's own sides come first, with start 0, then one player for each start waypoint. A
    // team is "team" plus the player's name, so the nameless neutral side has plain "team".
    const Expected expected[] = {
        {"", "Neutral", "team", 0xFFFFFF, true, 0},
        {"PlyrUSA", "USA \xc3\xa9", "teamPlyrUSA", 0x3050ff, false, 0},
        {"Start1", "Start 1", "teamStart1", 0xE8302A, false, 1},
        {"Start2", "Start 2", "teamStart2", 0x2F6BFF, false, 2},
    };
    ASSERT_EQ(players.size(), std::size(expected));
    for (std::size_t i = 0; i < players.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(players[i].name, e.name) << i;
        EXPECT_EQ(players[i].display_name, e.displayName) << i;
        EXPECT_EQ(players[i].team, e.team) << i;
        EXPECT_EQ(players[i].color, e.color) << i;
        EXPECT_EQ(players[i].neutral, e.neutral) << i;
        EXPECT_EQ(players[i].start, e.start) << i;
    }
    EXPECT_EQ(editor.teams(), (std::vector<std::string>{"team", "teamPlyrUSA", "teamStart1", "teamStart2"}));

    // Only the start waypoints are rewritten, with their start colours.
    EXPECT_FALSE(store.get<MapObjectRow>(1).has_value());
    // Object 2 is Player_1_Start, and its colour is that of the player Start1 above.
    EXPECT_EQ(store.get<MapObjectRow>(2)->color, 0xE8302A);
    EXPECT_EQ(store.get<MapObjectRow>(3)->start, 2);
    EXPECT_EQ(store.get<MapPropertiesRow>(1)->start_positions, 2);
    EXPECT_EQ(store.get<MapPropertiesRow>(1)->list_name, "MISSING: 'Sample Map' (2)");
}

TEST_F(StartPositionPublisherTest, PlacementOwnerFallsBackToTheFirstPlayersTeam) {
    auto document = openDocument(specWithStarts({1, 2}));
    editor.open(document.get(), {"team", "teamPlyrUSA", "teamStart1", "teamStart2"}, "teamStart2", 0, 0);
    ASSERT_EQ(editor.state().team, "teamStart2");
    publish(document.get());
    EXPECT_EQ(editor.state().team, "teamStart2") << "still one of the map's teams";

    // Object 3 is Player_2_Start. With one start left, neither start player is published, so the
    // chosen team is gone and the owner becomes the first team. The player rows drop from four to
    // two, so old ones are removed, while start_positions still counts the one left.
    ASSERT_TRUE(document->remove(3));
    publish(document.get());
    EXPECT_EQ(editor.teams(), (std::vector<std::string>{"team", "teamPlyrUSA"}));
    EXPECT_EQ(editor.state().team, "team");
    EXPECT_EQ(store.count("map_players"), 2);
    EXPECT_EQ(store.get<MapPropertiesRow>(1)->start_positions, 1);
}

TEST_F(StartPositionPublisherTest, NoMapWritesNothing) {
    // A leftover row shows that publishing without a map does not clear the table either. The
    // revision is read after this insert, so that only the publish could change it.
    store.insert(MapPlayerRow{0, "Old", "Old", "teamOld", 1, false, 0});
    const int64_t revision = state.revisionCounter();
    publish(nullptr);
    EXPECT_EQ(store.count("map_players"), 1);
    EXPECT_EQ(state.revisionCounter(), revision);
}
