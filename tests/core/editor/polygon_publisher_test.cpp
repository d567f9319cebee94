/*
 * Publishes the polygons of a map document into an SQLite store and checks the rows read back from
 * it. The fixture links a store, its state and a publisher; a test edits the document in memory,
 * calls publish and then queries the polygon, point, water and map tables. Edits reach the tables
 * at the next publish, so every check follows one. The second argument of publish decides whether
 * the water rows are written again, and a null document stands for no map.
 */
#include "core/editor/publish/polygon_publisher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/store/rows.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"

using namespace qor_editor;

namespace {

// The spec is built into map bytes and parsed back, so the document holds what a file can carry. A
// failed parse is recorded by EXPECT and the function still returns a document, since ASSERT
// cannot be used where a value is returned.
std::unique_ptr<MapDocument> openDocument(const qor_test::MapSpec& spec) {
    MapFile file;
    std::string error;
    EXPECT_TRUE(parseMap(qor_test::buildMap(spec), file, error)) << error;
    return std::make_unique<MapDocument>(std::move(file));
}

// Joins four bytes to a word, lowest byte first, whatever the host's byte order: 3, 0, 0, 0 gives
// 3. One to three bytes left at the end are dropped without notice, so a caller that cares must
// check the blob's size too.
std::vector<uint32_t> words(const sql::Blob& blob) {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i + 4 <= blob.size(); i += 4) {
        // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would
        // be shifted into the sign bit.
        out.push_back(uint32_t{blob[i]} | uint32_t{blob[i + 1]} << 8 | uint32_t{blob[i + 2]} << 16 |
                      uint32_t{blob[i + 3]} << 24);
    }
    return out;
}

std::vector<float> floats(const sql::Blob& blob) {
    std::vector<float> out;
    for (const uint32_t word : words(blob)) {
        float value = 0;
        // Copies the bit pattern, so the word 0x41200000 becomes 10.0; a cast would convert the
        // number instead.
        std::memcpy(&value, &word, sizeof value);
        out.push_back(value);
    }
    return out;
}

class PolygonPublisherTest : public ::testing::Test {
protected:
    void SetUp() override {
        openStore(store);
        state.setMapState("maps/sample.map", "ready", "");
    }

    std::vector<MapPolygonRow> polygons() { return store.getAll<MapPolygonRow>(sql::Query().orderBy("id")); }
    // Dereferences the result unchecked, so the row with key 1 must exist.
    MapRow mapRow() { return *store.get<MapRow>(1); }

    // The order of these members matters: each is built from the one above it, and destruction
    // runs backwards, so the store is gone before the folder that holds its file.
    qor_test::TempDir dir;
    Storage store = makeStorage((dir / "state.sqlite").string());
    StoreState state{store};
    PolygonPublisher publisher{state};
};

}  // namespace

TEST_F(PolygonPublisherTest, PolygonRowsWithBoundsAndTriangles) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // Two points are too few for a triangle but still give bounds, with corners mixed from both: x
    // from -5 to 12, y from -3 to 8. The id 7 leaves a gap, so a trigger id cannot pass for a
    // position.
    spec.polygons.push_back({"Puddle", "", 7, true, false, 0, {{-5, 8, 1}, {12, -3, 1}}});
    const auto document = openDocument(spec);
    // A polygon without points does not survive a file round trip; put it in as opened.
    const MapPolygon empty{"Empty", "", 8, false, false, 0, {}};
    // Both lists get the same polygon, since the row is expected to be neither added nor changed.
    document->file.polygons.push_back(empty);
    document->openedPolygons.push_back(empty);
    publisher.publish(document.get(), true);

    struct Case {
        int64_t trigger;
        const char* kind;
        int32_t points;
        double x0, y0, x1, y1;
        std::vector<uint32_t> indices;
    };
    // In the document's order, as the loop uses one index for cases, rows and polygons. Four
    // points give two triangles that share the edge between points 1 and 3: 3, 0, 1 and 1, 2, 3.
    const Case cases[] = {
        {1, "area", 3, 0, 0, 100, 100, {0, 1, 2}},
        {2, "water", 4, 10, 10, 60, 50, {3, 0, 1, 1, 2, 3}},
        {3, "river", 4, 0, 20, 40, 30, {3, 0, 1, 1, 2, 3}},
        {7, "water", 2, -5, -3, 12, 8, {}},
        {8, "area", 0, 0, 0, 0, 0, {}},
    };
    const auto rows = polygons();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Case& c = cases[i];
        const MapPolygonRow& row = rows[i];
        const MapPolygon& polygon = document->file.polygons[i];
        EXPECT_EQ(row.trigger_id, c.trigger) << polygon.name;
        EXPECT_EQ(row.position, static_cast<int32_t>(i)) << polygon.name;
        EXPECT_EQ(row.name, polygon.name);
        EXPECT_EQ(row.layer, polygon.layerName) << polygon.name;
        EXPECT_EQ(row.kind, c.kind) << polygon.name;
        EXPECT_EQ(row.water, polygon.water) << polygon.name;
        EXPECT_EQ(row.river, polygon.river) << polygon.name;
        EXPECT_EQ(row.river_start, polygon.riverStart) << polygon.name;
        EXPECT_EQ(row.point_count, c.points) << polygon.name;
        EXPECT_FALSE(row.added) << polygon.name;
        EXPECT_FALSE(row.changed) << polygon.name;
        EXPECT_EQ(row.x0, c.x0) << polygon.name;
        EXPECT_EQ(row.y0, c.y0) << polygon.name;
        EXPECT_EQ(row.x1, c.x1) << polygon.name;
        EXPECT_EQ(row.y1, c.y1) << polygon.name;
        EXPECT_EQ(words(row.indices), c.indices) << polygon.name;
        // Catches stray bytes at the end, which words() would drop.
        EXPECT_EQ(row.indices.size(), c.indices.size() * 4) << polygon.name;
    }

    const auto points =
        store.getAll<MapPolygonPointRow>(sql::Query(sql::eq("trigger_id", 7)).orderBy("position"));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].position, 1);
    EXPECT_EQ(points[1].x, 12);
    EXPECT_EQ(points[1].y, -3);
    EXPECT_EQ(points[1].z, 1);
    // 3 + 4 + 4 + 2 + 0 points over the five polygons.
    EXPECT_EQ(store.count("map_polygon_points"), 13);

    // Only the lake and the river are water areas: the puddle has two points.
    const auto water = store.getAll<MapWaterRow>(sql::Query().orderBy("id"));
    ASSERT_EQ(water.size(), 2u);
    EXPECT_EQ(water[0].name, "Lake");
    EXPECT_FALSE(water[0].river);
    EXPECT_EQ(water[0].height, 30.0);
    // Three floats a corner, x, y and the water height, so four corners make twelve.
    EXPECT_EQ(floats(water[0].vertices),
              (std::vector<float>{10, 10, 30, 60, 10, 30, 60, 50, 30, 10, 50, 30}));
    EXPECT_EQ(words(water[0].indices), (std::vector<uint32_t>{3, 0, 1, 1, 2, 3}));
    EXPECT_EQ(water[1].name, "River");
    EXPECT_TRUE(water[1].river);

    const MapRow map = mapRow();
    EXPECT_EQ(map.polygon_count, 5);
    EXPECT_EQ(map.polygon_revision, state.revisionCounter());
    EXPECT_EQ(map.last_polygon, 0);
}

TEST_F(PolygonPublisherTest, AddedAndChangedFollowTheOpenedMap) {
    const auto document = openDocument(qor_test::sampleMapSpec());
    // A copy, not a reference: it must outlive the growth of the list in addPolygon and keep the
    // opened points for the restore further down.
    MapPolygon lake = document->file.polygons[1];
    const int32_t added =
        document->addPolygon({"New", "", 0, false, false, 0, {{1, 1, 0}, {5, 1, 0}, {5, 5, 0}}});
    MapPolygon moved = lake;
    moved.points[0].x = 11;
    // Comes after addPolygon, so the lake and not the new polygon is the last one touched.
    ASSERT_TRUE(document->setPolygon(lake.id, moved));
    publisher.publish(document.get(), true);
    struct Case {
        const char* name;
        bool added;
        bool changed;
    };
    const Case cases[] = {
        {"Area A", false, false}, {"Lake", false, true}, {"River", false, false}, {"New", true, true}};
    auto rows = polygons();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, cases[i].name);
        EXPECT_EQ(rows[i].added, cases[i].added) << cases[i].name;
        EXPECT_EQ(rows[i].changed, cases[i].changed) << cases[i].name;
    }
    EXPECT_EQ(rows[3].trigger_id, added);
    EXPECT_EQ(mapRow().last_polygon, lake.id);
    EXPECT_EQ(mapRow().polygon_count, 4);

    // Read before the next publish, to show that restoring a polygon also raises the revision.
    const int64_t before = mapRow().polygon_revision;
    ASSERT_TRUE(document->setPolygon(lake.id, lake));
    publisher.publish(document.get(), true);
    rows = polygons();
    EXPECT_FALSE(rows[1].changed) << "moved back to the opened state";
    EXPECT_GT(mapRow().polygon_revision, before);

    ASSERT_TRUE(document->removePolygon(added));
    publisher.publish(document.get(), true);
    // The restored lake is still in the map, so 0 shows that last_polygon does not fall back to an
    // earlier edit.
    EXPECT_EQ(mapRow().last_polygon, 0) << "the touched polygon no longer exists";
    EXPECT_EQ(mapRow().polygon_count, 3);
}

TEST_F(PolygonPublisherTest, WaterRowsStayWithoutWithWater) {
    const auto document = openDocument(qor_test::sampleMapSpec());
    publisher.publish(document.get(), true);
    const auto water = store.getAll<MapWaterRow>(sql::Query().orderBy("id"));
    ASSERT_EQ(water.size(), 2u);
    document->removePolygon(2);
    // Polygon 2 is the lake, a water area, yet with false its water row stays while its polygon
    // row goes. A caller that changed water has to pass true.
    publisher.publish(document.get(), false);
    const auto kept = store.getAll<MapWaterRow>(sql::Query().orderBy("id"));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, water[0].id);
    EXPECT_EQ(polygons().size(), 2u);
}

TEST_F(PolygonPublisherTest, NoMapClearsRowsAndLeavesTheMapRow) {
    const auto document = openDocument(qor_test::sampleMapSpec());
    publisher.publish(document.get(), true);
    const MapRow before = mapRow();
    publisher.publish(nullptr, true);
    EXPECT_EQ(store.count("map_polygons"), 0);
    EXPECT_EQ(store.count("map_polygon_points"), 0);
    EXPECT_EQ(store.count("map_water"), 0);
    // The map row keeps its old figures: polygon_count still says 3 while map_polygons is empty.
    EXPECT_EQ(mapRow().polygon_revision, before.polygon_revision);
    EXPECT_EQ(mapRow().polygon_count, before.polygon_count);
}
