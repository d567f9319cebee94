/*
 * Tests how the properties of an open map are turned into store rows: one row of properties, the
 * world info entries and the entries of map.str. Each test builds a map in memory, parses it into
 * a document, passes it to the publisher with the sources it needs, and reads the rows back. The
 * sources hold pointers to the string table and the map's layer, so these must live through the
 * publish call. The map row has to be there first, as file names are taken from it and the
 * properties revision is written to it.
 */
#include "core/editor/publish/map_properties_publisher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/store/rows.h"
#include "fixtures/csf_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"

using namespace qor_editor;

namespace {

// Goes through the real map bytes and parser, so the document is like one read from a file. A
// parse error is recorded as a failure, but the function still returns a document.
std::unique_ptr<MapDocument> openDocument(const qor_test::MapSpec& spec) {
    MapFile file;
    std::string error;
    EXPECT_TRUE(parseMap(qor_test::buildMap(spec), file, error)) << error;
    return std::make_unique<MapDocument>(std::move(file));
}

// The name follows the pattern that marks a start position. For n = 2 it gives "Player_2_Start",
// waypoint id 102 and x = 20.
MapObject startWaypoint(int n) {
    MapObject object;
    object.templateName = "*Waypoints/Waypoint";
    object.x = 10.0f * static_cast<float>(n);
    object.properties = {{"waypointID", int32_t{100 + n}},
                         {"waypointName", AsciiText{"Player_" + std::to_string(n) + "_Start"}}};
    return object;
}

qor_test::MapSpec specWith(std::vector<DictValue> worldInfo, std::vector<int> starts) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.worldInfo = std::move(worldInfo);
    // Dropping the other objects also drops any start position of the sample map, so only the
    // given numbers are counted.
    spec.objects.resize(1);  // the tank only
    for (const int n : starts) {
        spec.objects.push_back(startWaypoint(n));
    }
    return spec;
}

class MapPropertiesPublisherTest : public ::testing::Test {
protected:
    void SetUp() override {
        openStore(store);
        // Creates the map row with its path, from which "Hills.map" is taken when there is no
        // usable map name.
        state.setMapState("/maps/Hills/Hills.map", "ready", "");
        ASSERT_TRUE(table.read(qor_test::buildCsf({qor_test::csfLabel("MAP:Game", u"Game Name")})));
        sources.strings = &table;
    }

    // Without a row the fallback has id 0, so a check for id 1 also proves that something was
    // published.
    MapPropertiesRow properties() { return store.get<MapPropertiesRow>(1).value_or(MapPropertiesRow{0}); }

    qor_test::TempDir dir;
    // The order of the members matters: the store needs the folder, the state needs the store and
    // the publisher needs the state.
    Storage store = makeStorage((dir / "state.sqlite").string());
    StoreState state{store};
    StringTable table;
    MapPropertiesSources sources;
    MapPropertiesPublisher publisher{state};
};

}  // namespace

TEST_F(MapPropertiesPublisherTest, NameAndStartPositions) {
    MapLayer layer;
    layer.load(std::nullopt, "MAP:Own\n\"Own Hills\"\nEND\n");
    sources.layer = &layer;
    struct Case {
        const char* name;
        std::vector<DictValue> worldInfo;
        std::vector<int> starts;
        const char* mapName;
        const char* listName;
        const char* source;
        int32_t startPositions;
    };
    // The starts are counted from 1 up to the first gap, in whatever order they stand: {2, 1}
    // gives 2, and {1, 2, 4} also gives 2. The count is added to the name only from 2 on. Labels
    // match without regard to case, but the key mapName has to match exactly.
    const Case cases[] = {
        {"no mapName", {{"weather", int32_t{1}}}, {}, "", "Hills.map", "file", 0},
        {"mapName not text", {{"mapName", int32_t{4}}}, {1, 2}, "", "Hills.map (2)", "file", 2},
        {"label in the game table",
         {{"mapName", AsciiText{"MAP:Game"}}},
         {1, 2, 3},
         "MAP:Game",
         "Game Name (3)",
         "game",
         3},
        {"label in map.str",
         {{"mapName", AsciiText{"map:own"}}},
         {2, 1},
         "map:own",
         "Own Hills (2)",
         "map.str",
         2},
        {"label nowhere; starts 1, 2 and 4",
         {{"mapName", AsciiText{"MAP:Gone"}}},
         {1, 2, 4},
         "MAP:Gone",
         "MISSING: 'MAP:Gone' (2)",
         "missing",
         2},
        {"mapName matched with case", {{"MapName", AsciiText{"MAP:Game"}}}, {1}, "", "Hills.map", "file", 1},
    };
    for (const Case& c : cases) {
        const auto document = openDocument(specWith(c.worldInfo, c.starts));
        // Taken before each publish, so the revision written to the map row must be a new one in
        // every case.
        const int64_t before = state.revisionCounter();
        publisher.publish(document.get(), sources);
        const MapPropertiesRow row = properties();
        EXPECT_EQ(row.id, 1) << c.name;
        EXPECT_EQ(row.map_name, c.mapName) << c.name;
        EXPECT_EQ(row.list_name, c.listName) << c.name;
        EXPECT_EQ(row.list_name_source, c.source) << c.name;
        EXPECT_EQ(row.start_positions, c.startPositions) << c.name;
        // purple depends only on whether map_name holds text: it is true for "MAP:Gone" even
        // though no table has that label.
        EXPECT_EQ(row.purple, std::string(c.mapName).size() > 0) << c.name;
        EXPECT_GT(store.get<MapRow>(1)->properties_revision, before) << c.name;
    }
}

TEST_F(MapPropertiesPublisherTest, FileNameFollowsTheSavedPath) {
    const auto document = openDocument(specWith({}, {}));
    publisher.publish(document.get(), sources);
    EXPECT_EQ(properties().list_name, "Hills.map");
    // The store row is changed directly, so the next publish must read it again instead of using a
    // remembered path.
    store.update<MapRow>({{"saved_path", "/home/u/Maps/Valley/Valley.qormap"}}, sql::eq("id", 1));
    publisher.publish(document.get(), sources);
    EXPECT_EQ(properties().list_name, "Valley.qormap");
    store.removeAll<MapRow>();
    publisher.publish(document.get(), sources);
    EXPECT_EQ(properties().list_name, "") << "no map row, no file name";
}

TEST_F(MapPropertiesPublisherTest, WorldInfoRowsInOrder) {
    const auto document = openDocument(qor_test::sampleMapSpec());
    publisher.publish(document.get(), sources);
    const auto rows = store.getAll<MapWorldInfoRow>(sql::Query().orderBy("id"));
    const std::vector<std::string> expected = {"0 mapName string Sample Map", "1 weather int 1",
                                               "2 compression int 0", "3 isMultiplayer bool false",
                                               "4 cameraMaxHeight real 420.5"};
    // Six rows are published but only five are compared as text; the last is checked just for its
    // type, so the loop runs over expected.
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(
            std::to_string(rows[i].position) + " " + rows[i].key + " " + rows[i].type + " " + rows[i].value,
            expected[i]);
    }
    EXPECT_EQ(rows[5].type, "unicode");
    EXPECT_EQ(properties().list_name, "MISSING: 'Sample Map'") << "one start position adds no count";
}

TEST_F(MapPropertiesPublisherTest, StringRowsWithTheirUsers) {
    MapLayer layer;
    // The labels differ in case on purpose, and the string text starts with a UTF-8 byte order
    // mark and has a comment between entries. None of this may change the labels found.
    layer.load(
        "Object MapTankA\n  DisplayName = map:tank\nEnd\n"
        "Object MapOther\n  DisplayName = MAP:Other\nEnd\n"
        "Object MapTankB\n  DisplayName = MAP:TANK\nEnd\n",
        "\xef\xbb\xbfMAP:Tank\n\"Big Tank\"\nEND\n\n// "
        "note\nMAP:Game\n\"Shadowed\"\nEND\nMAP:Free\n\"Free\"\nEND\n");
    ASSERT_EQ(layer.objects.size(), 3u);
    sources.layer = &layer;
    // Triggers are matched by the exact text label("MAP:Tank"): other case or a space inside the
    // brackets does not count, so only Shout is listed. The map name and DisplayName do match
    // without regard to case.
    sources.triggers = {{"Shout", "message.all(label(\"MAP:Tank\"))"},
                        {"Lower", "message.all(label(\"map:tank\"))"},
                        {"Spaced", "message.all(label( \"MAP:Tank\" ))"},
                        {"Other", "oil.show_income(label(\"MAP:Free\"))"}};
    const auto document = openDocument(specWith({{"mapName", AsciiText{"MAP:TANK"}}}, {}));
    publisher.publish(document.get(), sources);
    const auto rows = store.getAll<MapStringEntryRow>(sql::Query().orderBy("id"));
    struct Expected {
        int32_t position;
        const char* label;
        const char* text;
        bool gameLabel;
        const char* usedBy;
    };
    // MAP:Game is also in the game's table, which sets game_label, and nothing uses it, so its
    // used_by is empty.
    const Expected expected[] = {
        {0, "MAP:Tank", "Big Tank", false,
         "map name, DisplayName of MapTankA, DisplayName of MapTankB, trigger Shout"},
        {1, "MAP:Game", "Shadowed", true, ""},
        {2, "MAP:Free", "Free", false, "trigger Other"},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].position, expected[i].position) << expected[i].label;
        EXPECT_EQ(rows[i].label, expected[i].label);
        EXPECT_EQ(rows[i].text, expected[i].text) << expected[i].label;
        EXPECT_EQ(rows[i].game_label, expected[i].gameLabel) << expected[i].label;
        EXPECT_EQ(rows[i].used_by, expected[i].usedBy) << expected[i].label;
    }
    EXPECT_EQ(properties().list_name, "Big Tank");
}

TEST_F(MapPropertiesPublisherTest, NoMapEmptiesTheRowsAndKeepsTheRevision) {
    const auto document = openDocument(qor_test::sampleMapSpec());
    publisher.publish(document.get(), sources);
    const int64_t revision = store.get<MapRow>(1)->properties_revision;
    // A null document removes the rows of the earlier publish, while the revision in the map row
    // keeps its old value.
    publisher.publish(nullptr, sources);
    EXPECT_EQ(store.count("map_properties"), 0);
    EXPECT_EQ(store.count("map_world_info"), 0);
    EXPECT_EQ(store.count("map_strings"), 0);
    EXPECT_EQ(store.get<MapRow>(1)->properties_revision, revision);
}
