/*
 * Publishes objects and links of small built maps into a temporary store and compares the rows
 * with what the document holds. A test builds a MapSpec, openDocument turns it into bytes and
 * parses them back, and writeAll hands the objects to a publisher one by one. The finder supplies
 * templates from ObjectInfo entries held in memory, while the models registry lives in the
 * fixture, so a publisher created later in a test works on the same registry. Object ids count
 * from 1 in the order of the spec, which the expected rows rely on.
 */
#include "core/editor/publish/map_object_publisher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/store/rows.h"
#include "core/store/store_state.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"

using namespace qor_editor;

namespace {

std::unique_ptr<MapDocument> openDocument(const qor_test::MapSpec& spec) {
    MapFile file;
    std::string error;
    // A function that returns a value cannot use ASSERT, so a failed parse is reported here and
    // the test goes on with whatever the file holds.
    EXPECT_TRUE(parseMap(qor_test::buildMap(spec), file, error)) << error;
    return std::make_unique<MapDocument>(std::move(file));
}

// The member order matters: the store's path is made from dir and state is built on store.
// Destruction runs the other way round, so the store is gone before the folder that holds its
// file.
struct StoreFixture {
    qor_test::TempDir dir;
    Storage store = makeStorage((dir / "state.sqlite").string());
    StoreState state{store};

    StoreFixture() {
        // The store is opened before state writes its first row to it.
        openStore(store);
        state.setMapState("maps/sample.map", "ready", "");
    }
};

// Fields not named here, such as z and angle, keep the defaults of MapObject.
MapObject objectOf(std::string templateName, float x, float y, int32_t flags = 0,
                   std::vector<DictValue> properties = {}) {
    MapObject object;
    object.templateName = std::move(templateName);
    object.x = x;
    object.y = y;
    object.flags = flags;
    object.properties = std::move(properties);
    return object;
}

class MapObjectPublisherTest : public ::testing::Test {
protected:
    void SetUp() override {
        crusader.name = "AmericaTankCrusader";
        crusader.model = "AVCrusader";
        crusader.scale = 1.5f;
        crusader.colorTint = std::array<float, 3>{0.5f, 0.25f, 1.0f};
        // The copy keeps the model name and drops scale and tint, so the two templates differ in
        // nothing but values that belong to the object row. EqualDrawingsShareOneModel builds on
        // that.
        paladin = crusader;
        paladin.name = "AmericaTankPaladin";
        paladin.scale.reset();
        paladin.colorTint.reset();
        // Crusader answers to its exact name and to the lower-case one, which lets a test tell
        // this lookup from the map layer's exact match. The pointers lead to fixture members, so
        // they hold as long as the test runs.
        finder.game = [this](std::string_view name) -> const ObjectInfo* {
            if (name == "AmericaTankCrusader" || name == "americatankcrusader") {
                return &crusader;
            }
            return name == "AmericaTankPaladin" ? &paladin : nullptr;
        };
    }

    std::vector<MapPropertyRow> propertiesOf(int64_t id) {
        return fixture.store.getAll<MapPropertyRow>(sql::Query(sql::eq("object_id", id)).orderBy("id"));
    }

    // Publishes the whole document in its object order and adds to queued the number of calls that
    // returned true, that is, asked for a loading job. The third argument is true for these first
    // writes; the tests pass false when they publish an id again.
    void writeAll(const MapDocument& document, bool gameOpen = true) {
        MapObjectPublisher publisher(fixture.store, models, finder);
        for (const MapDocument::Object& record : document.objects) {
            queued += publisher.writeObject(&document, record.id, true, gameOpen) ? 1 : 0;
        }
    }

    StoreFixture fixture;
    ObjectInfo crusader;
    ObjectInfo paladin;
    ObjectFinder finder;
    MapModelRegistry models;
    int queued = 0;
};

}  // namespace

// Waypoints in real maps carry no flags; the sample's 0x104 would make them road points.
qor_test::MapSpec plainWaypoints() {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.objects[1].flags = 0;
    spec.objects[2].flags = 0;
    return spec;
}

// Object 1 has a known template and becomes a model with the template's scale and tint. The finder
// knows nothing about object 4, so it becomes a mark with model id 0, white color and scale 1.
TEST_F(MapObjectPublisherTest, WritesOneRowPerObject) {
    const auto document = openDocument(plainWaypoints());
    writeAll(*document);
    struct Case {
        int64_t id;
        const char* kind;
        double height;
        int64_t modelId;
        const char* owner;
        int32_t color;
        int32_t start;
        double scale;
        double tintG;
    };
    const Case cases[] = {
        {1, "model", 12.5, 1, "teamPlyrUSA", 0x3050ff, 0, 1.5, 0.25},
        {2, "waypoint", 0, 0, "", 0xE8302A, 1, 1.0, 1.0},
        {3, "waypoint", 0, 0, "", 0xFFFFFF, 0, 1.0, 1.0},
        {4, "mark", 3, 0, "", 0xFFFFFF, 0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        const auto row = fixture.store.get<MapObjectRow>(c.id);
        ASSERT_TRUE(row.has_value()) << c.id;
        const MapObject& object = document->find(c.id)->object;
        EXPECT_EQ(row->template_name, object.templateName) << c.id;
        EXPECT_EQ(row->kind, c.kind) << c.id;
        EXPECT_EQ(row->x, object.x) << c.id;
        EXPECT_EQ(row->y, object.y) << c.id;
        EXPECT_EQ(row->height, c.height) << c.id;
        // The height column is checked against fixed numbers, while z must be the ground under the
        // object plus the object's own z. Mixing up the two columns would show here on uneven
        // ground.
        EXPECT_EQ(row->z, groundHeight(document->file, object.x, object.y) + object.z) << c.id;
        EXPECT_EQ(row->angle, object.angle) << c.id;
        EXPECT_EQ(row->flags, object.flags) << c.id;
        EXPECT_EQ(row->model_id, c.modelId) << c.id;
        EXPECT_EQ(row->owner, c.owner) << c.id;
        EXPECT_EQ(row->color, c.color) << c.id;
        EXPECT_EQ(row->start, c.start) << c.id;
        EXPECT_EQ(row->scale, c.scale) << c.id;
        EXPECT_EQ(row->tint_g, c.tintG) << c.id;
    }
    const auto model = fixture.store.get<MapModelRow>(1);
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->name, "AVCrusader");
    // Publishing records the model and leaves it pending; its geometry comes from a later loading
    // job. The count below is 1 because object 1 alone draws a model.
    EXPECT_EQ(model->state, "pending");
    EXPECT_EQ(fixture.store.count("map_models"), 1);
}

// Values of different types are stored as text beside a type name: a bool as true, a real of 480
// without decimals, and a unicode string as UTF-8, where \xc3\xa4 is one letter.
TEST_F(MapObjectPublisherTest, PropertiesFollowTheDictionaryInOrder) {
    const auto document = openDocument(qor_test::sampleMapSpec());
    writeAll(*document);
    const auto rows = propertiesOf(1);
    struct Expected {
        const char* key;
        const char* type;
        const char* value;
    };
    const Expected expected[] = {
        {"originalOwner", "string", "teamPlyrUSA"}, {"objectInitialHealth", "int", "100"},
        {"objectEnabled", "bool", "true"},          {"objectMaxHPs", "real", "480"},
        {"objectName", "string", "Tank1"},          {"objectDisplayName", "unicode", "Panzer \xc3\xa4"},
    };
    // The loop below indexes expected by the row number, so a wrong count has to stop the test
    // first.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].key, expected[i].key) << i;
        EXPECT_EQ(rows[i].type, expected[i].type) << expected[i].key;
        EXPECT_EQ(rows[i].value, expected[i].value) << expected[i].key;
    }

    // Republishing an unchanged object replaces its properties instead of adding to them.
    MapObjectPublisher publisher(fixture.store, models, finder);
    publisher.writeObject(document.get(), 1, false, true);
    EXPECT_EQ(propertiesOf(1).size(), std::size(expected));
}

TEST_F(MapObjectPublisherTest, RemovedObjectLosesItsRows) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.objects.push_back(objectOf("Rock", 5, 5));
    const auto document = openDocument(spec);
    writeAll(*document);
    // The sample map has four objects, so the one pushed after them gets id 5.
    const int64_t rock = 5;
    ASSERT_TRUE(fixture.store.get<MapObjectRow>(rock).has_value());
    EXPECT_TRUE(propertiesOf(rock).empty()) << "an empty dictionary writes no property rows";

    // Removing changes the document alone. The rows go when writeObject is called for an id the
    // document no longer has.
    ASSERT_TRUE(document->remove(1));
    MapObjectPublisher publisher(fixture.store, models, finder);
    publisher.writeObject(document.get(), 1, false, true);
    EXPECT_FALSE(fixture.store.get<MapObjectRow>(1).has_value());
    EXPECT_TRUE(propertiesOf(1).empty());

    publisher.writeObject(nullptr, 2, false, true);
    EXPECT_FALSE(fixture.store.get<MapObjectRow>(2).has_value()) << "no document removes the row too";
    // Five objects were written, and ids 1 and 2 are gone; the other rows keep their ids.
    EXPECT_EQ(fixture.store.count("map_objects"), 3);
}

// Crusader and Paladin share a model although their scale and tint differ, while hidden parts or
// extra pieces make a model of their own. The five objects therefore get the model ids 1, 1, 1, 2
// and 3.
TEST_F(MapObjectPublisherTest, EqualDrawingsShareOneModel) {
    qor_test::MapSpec spec;
    spec.objects = {objectOf("AmericaTankCrusader", 1, 1), objectOf("AmericaTankCrusader", 2, 2),
                    objectOf("AmericaTankPaladin", 3, 3)};
    ObjectInfo hidden = crusader;
    hidden.name = "HiddenTank";
    hidden.hiddenSubObjects = "Turret";
    ObjectInfo piece = crusader;
    piece.name = "PieceTank";
    piece.pieces = {ModelPiece{"AVTrack", "", {0.5f, 0.0f, 1.0f}, 2.0f}};
    spec.objects.push_back(objectOf("HiddenTank", 4, 4));
    spec.objects.push_back(objectOf("PieceTank", 5, 5));
    // The old lookup is copied before it is replaced. Calling finder.game from inside the new
    // lambda would call that lambda again without end.
    const auto game = finder.game;
    finder.game = [&](std::string_view name) -> const ObjectInfo* {
        if (name == "HiddenTank") {
            return &hidden;
        }
        return name == "PieceTank" ? &piece : game(name);
    };
    const auto document = openDocument(spec);
    writeAll(*document);

    std::vector<int64_t> ids;
    for (int64_t id = 1; id <= 5; ++id) {
        ids.push_back(fixture.store.get<MapObjectRow>(id)->model_id);
    }
    // Paladin draws exactly like Crusader, so it shares the model.
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 1, 1, 2, 3}));
    EXPECT_EQ(fixture.store.count("map_models"), 3);
    ASSERT_EQ(models.pending.size(), 3u);
    // Model ids count from 1 and the pending list from 0, so index 1 is model 2, the tank with the
    // hidden turret.
    EXPECT_EQ(models.pending[1].hiddenSubObjects, "Turret");
    EXPECT_EQ(models.pending[2].pieces, piece.pieces);
    EXPECT_EQ(queued, 1) << "only the first new model queues a loading job";
    EXPECT_TRUE(models.loadQueued);
    // Field 3 of the key spells out the pieces: after the semicolon come the piece's name, its
    // empty second field, its three numbers and the 2.0. Two templates that differ in one of these
    // must not share a model.
    EXPECT_EQ(modelKey(display::resolveObject(document->file, document->find(5)->object,
                                              [&](const std::string& n) { return finder.find(n); }))[3],
              "0.0,0.0,0.0;AVTrack||0.5,0.0,1.0|2.0");
}

// The template is found, so the model is recorded and waits in pending. With gameOpen false,
// writeObject returns false and loadQueued stays clear, leaving the job to be queued later.
TEST_F(MapObjectPublisherTest, WithoutGameDataModelsWaitUnqueued) {
    qor_test::MapSpec spec;
    spec.objects = {objectOf("AmericaTankCrusader", 1, 1)};
    const auto document = openDocument(spec);
    writeAll(*document, false);
    EXPECT_EQ(queued, 0);
    EXPECT_FALSE(models.loadQueued);
    EXPECT_EQ(models.pending.size(), 1u);
    EXPECT_EQ(fixture.store.get<MapModelRow>(1)->state, "pending");
}

TEST_F(MapObjectPublisherTest, MapLayerDefinitionComesFirst) {
    MapLayer layer;
    layer.load("Object AmericaTankCrusader\n  Scale = 3.0\nEnd\n", std::nullopt);
    // Without this check the comparison two lines down could pass with null on both sides.
    ASSERT_NE(layer.effective("AmericaTankCrusader"), nullptr);
    finder.layer = &layer;
    EXPECT_EQ(finder.find("AmericaTankCrusader"), layer.effective("AmericaTankCrusader"));
    EXPECT_EQ(finder.find("americatankcrusader"), &crusader) << "the layer matches exact names only";
    EXPECT_EQ(finder.find("Nothing"), nullptr);
}

TEST_F(MapObjectPublisherTest, LinksOfWaypointsRoadsAndBridges) {
    qor_test::MapSpec spec = plainWaypoints();
    // Links name waypoint ids, not object ids: waypoint 1 is object 2 and waypoint 2 is object 3.
    // The pair 2, 9 has no second end and yields no row.
    spec.links = {{1, 2}, {2, 9}, {2, 1}};
    // A road or bridge link joins a start point to the end point that follows it: 0x2 then 0x4 for
    // roads, 0x10 then 0x20 for bridges. Object 9 is followed by a rock, so it stays alone.
    spec.objects.push_back(objectOf("Road", 0, 0, 0x2));       // 5
    spec.objects.push_back(objectOf("Road", 10, 0, 0x4));      // 6
    spec.objects.push_back(objectOf("Bridge", 0, 10, 0x10));   // 7
    spec.objects.push_back(objectOf("Bridge", 10, 10, 0x20));  // 8
    spec.objects.push_back(objectOf("Road", 0, 20, 0x2));      // 9: followed by no end point
    spec.objects.push_back(objectOf("Rock", 5, 5));            // 10
    const auto document = openDocument(spec);
    MapObjectPublisher publisher(fixture.store, models, finder);
    publisher.writeLinks(document.get());
    std::vector<std::string> links;
    for (const MapLinkRow& row : fixture.store.getAll<MapLinkRow>(sql::Query().orderBy("id"))) {
        links.push_back(row.kind + " " + std::to_string(row.from_id) + "-" + std::to_string(row.to_id));
    }
    EXPECT_EQ(links, (std::vector<std::string>{"waypoint 2-3", "waypoint 3-2", "road 5-6", "bridge 7-8"}));

    // Writing links replaces the whole table, so without a document it ends up empty.
    publisher.writeLinks(nullptr);
    EXPECT_EQ(fixture.store.count("map_links"), 0);
}

// Link ends resolve to the first live object whose "waypointID" is that
// integer, whatever edits, undo and redo did to the objects before.
TEST_F(MapObjectPublisherTest, WaypointLinksFollowObjectEdits) {
    qor_test::MapSpec spec = plainWaypoints();  // 2: waypoint 1, 3: waypoint 2
    spec.links = {{1, 2}, {2, 1}, {1, 3}};
    spec.objects.push_back(objectOf("*Waypoints/Waypoint", 5, 5, 0, {{"waypointID", int32_t{2}}}));      // 5
    // This id is text, not an integer, so the link from 1 to 3 has no end until an object with the
    // integer 3 is added below.
    spec.objects.push_back(objectOf("*Waypoints/Waypoint", 6, 6, 0, {{"waypointID", AsciiText{"3"}}}));  // 6
    const auto document = openDocument(spec);
    MapObjectPublisher publisher(fixture.store, models, finder);
    // Publishes the links anew at each call, so the result shows the document as it is at that
    // moment.
    auto rows = [&] {
        publisher.writeLinks(document.get());
        std::vector<std::string> links;
        for (const MapLinkRow& row : fixture.store.getAll<MapLinkRow>(sql::Query().orderBy("id"))) {
            links.push_back(std::to_string(row.from_id) + "-" + std::to_string(row.to_id));
        }
        return links;
    };
    using Links = std::vector<std::string>;
    EXPECT_EQ(rows(), (Links{"2-3", "3-2"})) << "the first of two with one id; a text id is none";

    ASSERT_TRUE(document->setProperty(3, {"waypointID", int32_t{9}}));
    EXPECT_EQ(rows(), (Links{"2-5", "5-2"})) << "the id moved away: the next object with it";
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(rows(), (Links{"2-3", "3-2"}));

    ASSERT_TRUE(document->remove(3));  // 5 holds waypoint 2 too: the links stay, now its
    EXPECT_EQ(rows(), (Links{"2-5", "5-2"}));
    MapObject added = objectOf("*Waypoints/Waypoint", 7, 7, 0, {{"waypointID", int32_t{3}}});
    const int64_t id = document->add(added);
    ASSERT_NE(id, 0);
    // The new object is the first with the integer id 3, so the third link of the spec appears,
    // after the two older ones.
    EXPECT_EQ(rows(), (Links{"2-5", "5-2", "2-" + std::to_string(id)}));
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(rows(), (Links{"2-5", "5-2"}));
    // The first undo took back the added waypoint. This one brings object 3 back in front of
    // object 5, and the links return to it.
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(rows(), (Links{"2-3", "3-2"}));
    ASSERT_TRUE(document->redo());
    EXPECT_EQ(rows(), (Links{"2-5", "5-2"}));
    ASSERT_TRUE(document->remove(5));  // the last holder of waypoint 2 takes them
    EXPECT_EQ(rows(), Links{});
}
