/*
 * Checks the map side of StoreReader: header, scene, terrain, objects, models, polygons, editor
 * state, play row and texture usage. Some tests call openGameAndMap so that the core fills the
 * tables, then compare the reader with plain SQL on the same database. Others empty the tables and
 * insert a few rows whose ids, order and gaps are chosen to expose sorting, filtering and default
 * values. Where a test updates the map row it opens the map first, since an UPDATE without a row
 * changes nothing and raises no error.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

#include "core_store.h"
#include "main/shell/store/store_reader.h"

namespace store_test {
namespace {

using namespace qor_app;

// Gives these tests a suite name of their own on the shared fixture.
class MapQueries : public CoreStore {};

TEST_F(MapQueries, HeaderAndSceneOfTheOpenedMap) {
    // Starts from a store without a map row, for which the header is absent and the scene empty,
    // before the core writes the real one.
    exec("DELETE FROM map");
    EXPECT_FALSE(reader->mapHeader().has_value());
    EXPECT_TRUE(reader->mapScene().isEmpty());
    openGameAndMap();

    const auto header = reader->mapHeader();
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->path, mapPath);
    EXPECT_EQ(header->state, "ready");
    // Revisions and counts are compared with the stored row, because their values depend on the
    // work the core did during opening.
    EXPECT_EQ(header->revision, queryInt("SELECT revision FROM map"));
    EXPECT_EQ(header->edit.objectRevision, queryInt("SELECT object_revision FROM map"));
    EXPECT_EQ(header->edit.terrainRevision, queryInt("SELECT terrain_revision FROM map"));
    EXPECT_EQ(header->modelCount, queryInt("SELECT model_count FROM map"));

    const MapScene scene = reader->mapScene();
    // The key joins path and revision, so a revision of 12 gives the path followed by #12. Opening
    // another map or raising the revision therefore changes the key.
    EXPECT_EQ(scene.key, mapPath + "#" + std::to_string(header->revision));
    EXPECT_EQ(scene.width, queryInt("SELECT width FROM map"));
    EXPECT_EQ(scene.height, queryInt("SELECT height FROM map"));
    EXPECT_EQ(scene.border, 2);
    // Heights form one flat list with width times height entries.
    EXPECT_EQ(scene.heights.size(), static_cast<std::size_t>(scene.width * scene.height));
    // The lighting blob holds 4-byte floats, so its length in bytes divided by 4 is the number of
    // values.
    EXPECT_EQ(scene.lighting.size(),
              static_cast<std::size_t>(queryInt("SELECT length(lighting) FROM map") / 4));
    EXPECT_EQ(scene.terrain.size(), static_cast<std::size_t>(queryInt("SELECT count(*) FROM map_terrain")));
    // Ids and revisions are lists parallel to terrain: one index addresses the same chunk in all
    // three, so their sizes must stay equal.
    EXPECT_EQ(scene.terrainIds.size(), scene.terrain.size());
    EXPECT_EQ(scene.terrainRevisions.size(), scene.terrain.size());
    ASSERT_FALSE(scene.terrain.empty());
    EXPECT_FALSE(scene.terrain.front().vertices.empty());
    // The scene and the header read the same row and must agree on these revisions, or a
    // comparison between them would report a change that never happened.
    EXPECT_EQ(scene.terrainRevision, header->edit.terrainRevision);
    EXPECT_EQ(scene.atlasRevision, header->edit.atlasRevision);
    EXPECT_TRUE(scene.atlas.has_value());
    // Only later merged sections set these two.
    EXPECT_EQ(scene.objectsRevision, -1);
    EXPECT_EQ(scene.polygonRevision, -1);
    // The scene has to contain exactly what the separate list methods return, in the same order,
    // so that one list can be read again on its own without a visible difference.
    EXPECT_EQ(scene.objects, reader->mapObjects());
    EXPECT_EQ(scene.links, reader->mapLinks());
    EXPECT_EQ(scene.polygonTriggers, reader->mapPolygonTriggers());
    const auto tank =
        std::ranges::find(scene.objects, std::string("AmericaTankCrusader"), &MapObjectItem::templateName);
    // Stops the test here if the object is missing, since the next lines dereference the iterator.
    ASSERT_NE(tank, scene.objects.end());
    EXPECT_FLOAT_EQ(tank->position[0], 55.5f);
    EXPECT_FLOAT_EQ(tank->position[1], 70.25f);
    EXPECT_FLOAT_EQ(tank->angle, 1.25f);
}

TEST_F(MapQueries, LightingBlobsGiveWholeFloatsOnly) {
    openGameAndMap();
    const float values[3] = {0.5f, -2.0f, 7.0f};
    // The last argument is a byte count. Ten bytes hold two whole floats, 8 bytes, and the 2 left
    // over are dropped; the third value never appears.
    execBlob("UPDATE map SET lighting = ?1", values, 10);
    EXPECT_EQ(reader->mapScene().lighting, (std::vector<float>{0.5f, -2.0f}));
    // Three bytes are less than one float. The result is an empty list, not the default lighting
    // that the scene has when there is no map table.
    execBlob("UPDATE map SET lighting = ?1", values, 3);
    EXPECT_TRUE(reader->mapScene().lighting.empty());
}

TEST_F(MapQueries, SceneTexturesTakeTheTerrainAndWaterRowsOnly) {
    openGameAndMap();
    exec("DELETE FROM map_textures");
    insertRow("map_textures",
              {{"name", "'terrain'"}, {"width", "1"}, {"height", "1"}, {"rgba", "x'01020304'"}});
    insertRow("map_textures",
              {{"name", "'water'"}, {"width", "2"}, {"height", "1"}, {"rgba", "x'0102030405060708'"}});
    insertRow("map_textures", {{"name", "'sky'"}, {"width", "9"}, {"height", "9"}});
    // A second terrain row with other bytes. The scene must take this later one, so the atlas
    // below is AABBCCDD and not 01020304.
    insertRow("map_textures",
              {{"name", "'terrain'"}, {"width", "1"}, {"height", "1"}, {"rgba", "x'AABBCCDD'"}});
    const MapScene scene = reader->mapScene();
    // Both optionals are dereferenced below, so the test has to stop if either is empty.
    ASSERT_TRUE(scene.atlas && scene.waterTexture);
    EXPECT_EQ(scene.atlas->rgba, Bytes(std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_EQ(scene.waterTexture->width, 2);
    // Two pixels by one at 4 bytes each make 8 bytes.
    EXPECT_EQ(scene.waterTexture->rgba.size(), 8u);
    // Reading the atlas alone must pick the same row as the full scene, including the choice
    // between two rows of one name.
    EXPECT_EQ(reader->terrainAtlas(), scene.atlas);
    exec("DELETE FROM map_textures");
    EXPECT_FALSE(reader->terrainAtlas().has_value());
}

TEST_F(MapQueries, WaterMeshesInRowOrder) {
    exec("DELETE FROM map_water");
    insertRow("map_water", {{"id", "2"}, {"vertices", "x'0203'"}, {"indices", "x'04'"}});
    // This row leaves out its indices, which read as an empty blob; its lower id puts it ahead of
    // the row inserted before it.
    insertRow("map_water", {{"id", "1"}, {"vertices", "x'01'"}});
    const auto water = reader->mapWater();
    ASSERT_EQ(water.size(), 2u);
    EXPECT_EQ(water[0].vertices.size(), 1u);
    EXPECT_TRUE(water[0].indices.empty());
    EXPECT_EQ(water[1].vertices, Bytes(std::vector<std::uint8_t>{2, 3}));
    // The scene takes its water from the same rows.
    EXPECT_EQ(reader->mapScene().water.size(), 2u);
}

TEST_F(MapQueries, TerrainChangesBringOnlyNewerChunksAndTheHeights) {
    openGameAndMap();
    const std::int64_t newest = queryInt("SELECT max(revision) FROM map_terrain");
    // The mark is exclusive: a chunk whose revision equals it is not returned. The heights come
    // along even when no chunk does.
    const auto none = reader->terrainChanges(newest);
    EXPECT_TRUE(none.chunks.empty());
    EXPECT_EQ(none.heights.size(), static_cast<std::size_t>(queryInt("SELECT length(heights) FROM map")));

    const std::int64_t firstId = queryInt("SELECT min(id) FROM map_terrain");
    // Lifts a single chunk above the old maximum, so exactly this one passes the same mark.
    exec("UPDATE map_terrain SET revision = " + std::to_string(newest + 10) +
         " WHERE id = " + std::to_string(firstId));
    const auto one = reader->terrainChanges(newest);
    ASSERT_EQ(one.chunks.size(), 1u);
    EXPECT_EQ(one.chunks[0].id, firstId);
    EXPECT_EQ(one.chunks[0].revision, newest + 10);
    EXPECT_FALSE(one.chunks[0].chunk.indices.empty());
    // The chunks have revisions of 0 or more, so a mark of -1 selects the whole terrain.
    EXPECT_EQ(reader->terrainChanges(-1).chunks.size(),
              static_cast<std::size_t>(queryInt("SELECT count(*) FROM map_terrain")));
}

TEST_F(MapQueries, PlayersListTheNeutralOnesFirstEachByRow) {
    exec("DELETE FROM map_players");
    // Ids 1 and 3 are ordinary players, 2 and 4 neutral ones. Neutral first and then by id gives
    // 2, 4, 1, 3.
    insertRow("map_players", {{"id", "1"}, {"name", "'PlyrA'"}, {"color", "-1"}, {"start", "2"}});
    insertRow("map_players", {{"id", "2"}, {"name", "'Civ'"}, {"neutral", "1"}});
    insertRow("map_players",
              {{"id", "3"}, {"name", "'PlyrB'"}, {"display_name", "'B'"}, {"team", "'teamB'"}});
    insertRow("map_players", {{"id", "4"}, {"name", "'Civ2'"}, {"neutral", "1"}});
    const auto players = reader->mapPlayers();
    ASSERT_EQ(players.size(), 4u);
    EXPECT_EQ(players[0].name, "Civ");
    EXPECT_EQ(players[1].name, "Civ2");
    EXPECT_TRUE(players[1].neutral);
    // The stored color -1 is taken as unsigned 32 bits and becomes 0xFFFFFFFF, while a row without
    // a color gives 0, as the next line shows.
    EXPECT_EQ(players[2], (MapPlayer{"PlyrA", "", "", 0xFFFFFFFFu, false, 2}));
    EXPECT_EQ(players[3], (MapPlayer{"PlyrB", "B", "teamB", 0, false, 0}));
}

TEST_F(MapQueries, ObjectColumnsMapFieldByField) {
    exec("DELETE FROM map_objects");
    // The id and the model id exceed 32 bits on purpose; both would be cut if any step on the way
    // used a plain int.
    insertRow("map_objects", {{"id", "9000000000"},
                              {"template_name", "'Tank'"},
                              {"kind", "'model'"},
                              {"x", "1.5"},
                              {"y", "2.5"},
                              {"z", "3.5"},
                              {"angle", "0.25"},
                              {"flags", "6"},
                              {"model_id", "8000000000"},
                              {"owner", "'teamA'"},
                              {"color", "-16777216"},
                              {"height", "4.5"},
                              {"start", "3"},
                              {"scale", "1.25"},
                              {"tint_r", "0.5"},
                              {"tint_g", "0.75"},
                              {"tint_b", "1"}});
    insertRow("map_objects", {{"id", "2"}, {"kind", "'waypoint'"}});
    const auto objects = reader->mapObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].id, 2);
    // The braces fill MapObjectItem in the order of its members, not of the columns: 4.5 is the
    // height and comes before the angle 0.25. The color -16777216 is 0xFF000000 when read as
    // unsigned 32 bits.
    EXPECT_EQ(objects[1], (MapObjectItem{9000000000,
                                         "Tank",
                                         "model",
                                         {1.5f, 2.5f, 3.5f},
                                         4.5f,
                                         0.25f,
                                         6,
                                         8000000000,
                                         "teamA",
                                         0xFF000000u,
                                         3,
                                         1.25f,
                                         {0.5f, 0.75f, 1.0f}}));
    exec("DELETE FROM map_links");
    // The road has the higher id and goes in first, so the expected list shows the order by id.
    // Its from_id needs 64 bits.
    insertRow("map_links", {{"id", "2"}, {"kind", "'road'"}, {"from_id", "5000000000"}, {"to_id", "6"}});
    insertRow("map_links", {{"id", "1"}, {"kind", "'waypoint'"}, {"from_id", "1"}, {"to_id", "2"}});
    EXPECT_EQ(reader->mapLinks(), (std::vector<MapLink>{{"waypoint", 1, 2}, {"road", 5000000000, 6}}));
}

TEST_F(MapQueries, EditorRowPointsOnlyWhenTheirFlagsAreSet) {
    // The UPDATE below relies on an existing row; without one it would change nothing and the
    // later checks would fail for an unclear reason.
    ASSERT_EQ(queryInt("SELECT count(*) FROM map_editor"), 1) << "the core publishes its editor row at start";
    // All three flags are 0 while their coordinates are filled, so the optionals have to follow
    // the flags and not the numbers. Several values lie beyond 32 bits or differ from plain 0 and
    // 1 for the same kind of check.
    exec(
        "UPDATE map_editor SET tool = 'ramp', pending = 0, pending_x = 4, pending_y = 5, road_start = 0, "
        "road_x = 1,"
        " ramp_active = 0, ramp_x0 = 1, ramp_y0 = 2, ramp_x1 = 3, ramp_y1 = 4, gesture = 'move', drag_dx = "
        "1.5,"
        " drag_dy = -2, selection_revision = 7000000000, note_serial = 6000000000, brush_shape = 'square',"
        " brush_width = 50, smooth_rate = 3, passability_visible = 2");
    auto row = reader->mapEditor();
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->state.tool, "ramp");
    EXPECT_FALSE(row->state.pending.has_value());
    EXPECT_FALSE(row->state.roadStart.has_value());
    EXPECT_FALSE(row->state.heights.ramp.has_value());
    EXPECT_EQ(row->gesture, (MapGesture{"move", {1.5f, -2.0f}}));
    EXPECT_EQ(row->state.selectionRevision, 7000000000);
    EXPECT_EQ(row->state.noteSerial, 6000000000);
    EXPECT_EQ(row->state.heights.brushShape, "square");
    EXPECT_EQ(row->state.heights.brushWidth, 50);
    EXPECT_EQ(row->state.heights.smoothRate, 3);
    // The column holds 2, so a flag is true for a value other than 1 too.
    EXPECT_TRUE(row->state.passabilityVisible);

    // Only the flags and road_y change here; the other coordinates are still those of the first
    // UPDATE. That is why the road starts at 1, 9 and the ramp runs from 1, 2 to 3, 4.
    exec("UPDATE map_editor SET pending = 1, road_start = 1, road_y = 9, ramp_active = 1");
    row = reader->mapEditor();
    EXPECT_EQ(row->state.pending, (Vec2{4, 5}));
    EXPECT_EQ(row->state.roadStart, (Vec2{1, 9}));
    EXPECT_EQ(row->state.heights.ramp, (std::vector<Vec2>{{1, 2}, {3, 4}}));

    exec("DELETE FROM map_editor");
    EXPECT_FALSE(reader->mapEditor().has_value());
}

TEST_F(MapQueries, SelectionInRowOrder) {
    exec("DELETE FROM map_selection");
    insertRow("map_selection", {{"id", "2"}, {"object_id", "30"}});
    insertRow("map_selection", {{"id", "1"}, {"object_id", "9000000001"}});
    // The order is that of the selection rows and not of the object ids, so the larger object id
    // comes first.
    EXPECT_EQ(reader->mapSelection(), (std::vector<std::int64_t>{9000000001, 30}));
}

TEST_F(MapQueries, ModelsReadFinishedOnesAboveTheMarkWithTheirParts) {
    exec("DELETE FROM map_models");
    exec("DELETE FROM map_model_parts");
    insertRow("map_models", {{"id", "5"}, {"name", "'a'"}, {"state", "'ready'"}});
    insertRow("map_models",
              {{"id", "6"}, {"name", "'b'"}, {"state", "'ready'"}, {"min_x", "-1"}, {"max_z", "4"}});
    insertRow("map_models", {{"id", "7"}, {"name", "'c'"}, {"state", "'pending'"}});
    insertRow("map_models", {{"id", "8"}, {"name", "'d'"}, {"state", "'failed'"}, {"message", "'no file'"}});
    insertRow("map_models", {{"id", "9"}, {"name", "'e'"}, {"state", "'pending'"}});
    // The part of model 8 has the lowest part id, so parts do not arrive in model order and each
    // must be attached by its model_id.
    insertRow("map_model_parts", {{"id", "1"}, {"model_id", "8"}, {"texture", "'t2'"}});
    insertRow("map_model_parts", {{"id", "2"},
                                  {"model_id", "6"},
                                  {"texture", "'t1'"},
                                  {"blend", "2"},
                                  {"house_color", "1"},
                                  {"indices", "x'00000000'"}});
    insertRow("map_model_parts", {{"id", "3"}, {"model_id", "7"}, {"texture", "'pending part'"}});
    insertRow("map_model_parts", {{"id", "4"}, {"model_id", "5"}, {"texture", "'below'"}});
    insertRow("map_model_parts", {{"id", "5"}, {"model_id", "6"}, {"texture", "'t3'"}});

    // The mark is exclusive and pending models are left out: 5 is not above it, 7 and 9 are
    // pending, so 6 and 8 remain. A failed model counts as finished and comes back with ready
    // false and its message.
    const auto models = reader->mapModels(5);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].id, 6);
    EXPECT_TRUE(models[0].ready);
    EXPECT_EQ(models[0].boundsMin, (Vec3{-1, 0, 0}));
    EXPECT_EQ(models[0].boundsMax, (Vec3{0, 0, 4}));
    // Model 6 owns the parts with ids 2 and 5, which keep that order although rows of other models
    // lie between them.
    ASSERT_EQ(models[0].parts.size(), 2u);
    EXPECT_EQ(models[0].parts[0].texture, "t1");
    EXPECT_EQ(models[0].parts[0].blend, 2);
    EXPECT_EQ(models[0].parts[0].houseColor, 1);
    EXPECT_EQ(models[0].parts[0].indices.size(), 4u);
    EXPECT_EQ(models[0].parts[1].texture, "t3");
    EXPECT_EQ(models[1].id, 8);
    EXPECT_FALSE(models[1].ready);
    EXPECT_EQ(models[1].message, "no file");
    ASSERT_EQ(models[1].parts.size(), 1u);  // the pending model's part in the range is not attached anywhere

    // Only pending models above the mark: nothing, and no parts query.
    const std::uint64_t before = reader->statementCount();
    EXPECT_TRUE(reader->mapModels(8).empty());
    EXPECT_EQ(reader->statementCount() - before, 1u);
}

TEST_F(MapQueries, ModelTexturesAboveTheMarkLaterNamesWin) {
    exec("DELETE FROM map_model_textures");
    auto none = reader->mapModelTextures(7);
    // With no rows the given mark comes back as last, so a caller can pass last into the next call
    // either way.
    EXPECT_EQ(none.last, 7);
    EXPECT_TRUE(none.textures.empty());
    // Its id equals the mark, so this row must not be read again.
    insertRow("map_model_textures", {{"id", "7"}, {"name", "'old'"}});
    insertRow("map_model_textures", {{"id", "8"}, {"name", "'a'"}, {"width", "1"}});
    insertRow("map_model_textures", {{"id", "9"}, {"name", "'a'"}, {"width", "2"}});
    insertRow("map_model_textures", {{"id", "10"}, {"name", "'b'"}, {"width", "3"}, {"height", "4"}});
    const auto some = reader->mapModelTextures(7);
    // The highest id that was read becomes the new mark, even though ids 8 and 9 share a name and
    // only two textures result.
    EXPECT_EQ(some.last, 10);
    ASSERT_EQ(some.textures.size(), 2u);
    EXPECT_EQ(some.textures.at("a").width, 2);
    EXPECT_EQ(some.textures.at("b").height, 4);
}

TEST_F(MapQueries, ObjectPropertiesAndWarnings) {
    exec("DELETE FROM map_object_properties");
    insertRow("map_object_properties", {{"id", "2"},
                                        {"object_id", "5"},
                                        {"key", "'objectName'"},
                                        {"type", "'ascii'"},
                                        {"value", "'Tank1'"}});
    insertRow("map_object_properties", {{"id", "1"},
                                        {"object_id", "5"},
                                        {"key", "'objectEnabled'"},
                                        {"type", "'bool'"},
                                        {"value", "'true'"}});
    insertRow("map_object_properties", {{"id", "3"}, {"object_id", "6"}, {"key", "'other'"}});
    // Only rows of object 5 are returned, ordered by id: objectEnabled has id 1 and precedes
    // objectName, which was inserted first.
    EXPECT_EQ(reader->mapObjectProperties(5),
              (std::vector<MapObjectProperty>{{"objectEnabled", "bool", "true"},
                                              {"objectName", "ascii", "Tank1"}}));
    EXPECT_TRUE(reader->mapObjectProperties(7).empty());
    exec("DELETE FROM map_warnings");
    insertRow("map_warnings", {{"id", "2"}, {"text", "'second'"}});
    insertRow("map_warnings", {{"id", "1"}, {"text", "'first'"}});
    EXPECT_EQ(reader->mapWarnings(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(MapQueries, PropertiesOfASelectionInOneStatement) {
    exec("DELETE FROM map_object_properties");
    struct Row {
        const char* id;
        const char* object;
        const char* key;
    };
    // Object 6 lies between the ids asked for and must not leak into them.
    for (const Row& row : {Row{"4", "9", "'late'"}, Row{"1", "3", "'first'"}, Row{"2", "6", "'between'"},
                           Row{"3", "3", "'second'"}, Row{"5", "12", "'outside'"}}) {
        insertRow("map_object_properties", {{"id", row.id},
                                            {"object_id", row.object},
                                            {"key", row.key},
                                            {"type", "'string'"},
                                            {"value", "'v'"}});
    }
    // Reduces a property list to its keys, because type and value are the same in every row of
    // this test.
    auto keys = [](const std::vector<MapObjectProperty>& list) {
        std::vector<std::string> result;
        for (const MapObjectProperty& property : list) {
            result.push_back(property.key);
        }
        return result;
    };
    // The ids are unsorted, name 3 twice and include 7, which has no rows. The answer must have
    // one list for each position: late, then first and second, then nothing, then first and second
    // again.
    const std::vector<std::int64_t> ids = {9, 3, 7, 3};
    std::uint64_t before = reader->statementCount();
    const auto lists = reader->mapObjectProperties(std::span<const std::int64_t>(ids));
    // The whole selection costs one statement, however many ids it has; a query for each id would
    // raise the count to four.
    EXPECT_EQ(reader->statementCount() - before, 1u);
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(keys(lists[0]), (std::vector<std::string>{"late"}));
    EXPECT_EQ(keys(lists[1]), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(lists[2].empty());
    EXPECT_EQ(lists[3], lists[1]);
    // Each list equals what the one-object read gives.
    EXPECT_EQ(lists[1], reader->mapObjectProperties(3));
    // No ids give no lists at all, in contrast to an unknown id, which gives one empty list.
    EXPECT_TRUE(reader->mapObjectProperties(std::span<const std::int64_t>()).empty());
}

TEST_F(MapQueries, PolygonTriggersWithTheirPointsInPositionOrder) {
    exec("DELETE FROM map_polygons");
    exec("DELETE FROM map_polygon_points");
    // The row id and trigger_id differ so that a mix-up shows: points refer to trigger_id, and
    // that is also the id the reader reports. The index bytes are little-endian 32-bit numbers, so
    // 01000000 is 1.
    insertRow("map_polygons", {{"id", "1"},
                               {"trigger_id", "40"},
                               {"position", "1"},
                               {"name", "'Lake'"},
                               {"kind", "'water'"},
                               {"water", "1"},
                               {"x0", "10"},
                               {"y0", "20"},
                               {"x1", "30"},
                               {"y1", "40"},
                               {"indices", "x'01000000020000000300000004'"}});
    insertRow("map_polygons", {{"id", "2"},
                               {"trigger_id", "41"},
                               {"position", "0"},
                               {"name", "'Bare'"},
                               {"kind", "'area'"},
                               {"added", "1"},
                               {"changed", "1"},
                               {"indices", "x'010203'"}});
    // The points are stored in the position order 2, 0, 1, so reading them by id would give a
    // different outline.
    insertRow("map_polygon_points",
              {{"id", "1"}, {"trigger_id", "40"}, {"position", "2"}, {"x", "30"}, {"y", "40"}, {"z", "5"}});
    insertRow("map_polygon_points",
              {{"id", "2"}, {"trigger_id", "40"}, {"position", "0"}, {"x", "10"}, {"y", "20"}});
    insertRow("map_polygon_points",
              {{"id", "3"}, {"trigger_id", "40"}, {"position", "1"}, {"x", "30"}, {"y", "20"}});
    // No polygon has trigger 99, so this point must not turn up in either list.
    insertRow("map_polygon_points", {{"id", "4"}, {"trigger_id", "99"}, {"position", "0"}, {"x", "1"}});
    const auto polygons = reader->mapPolygonTriggers();
    ASSERT_EQ(polygons.size(), 2u);
    // Position 0 belongs to the row with id 2, so the polygons are sorted by position and not by
    // id.
    EXPECT_EQ(polygons[0].name, "Bare");
    EXPECT_TRUE(polygons[0].points.empty());
    EXPECT_TRUE(polygons[0].indices.empty());  // 3 bytes hold no index
    EXPECT_TRUE(polygons[0].added && polygons[0].changed);
    EXPECT_EQ(polygons[1].id, 40);
    EXPECT_EQ(polygons[1].indices, (std::vector<std::uint32_t>{1, 2, 3}));  // 13 bytes: three whole indices
    EXPECT_EQ(polygons[1].points, (std::vector<Vec3>{{10, 20, 0}, {30, 20, 0}, {30, 40, 5}}));
    EXPECT_EQ(polygons[1].bounds, (Vec4{10, 20, 30, 40}));
    EXPECT_TRUE(polygons[1].water);
}

TEST_F(MapQueries, PolygonEditorStateAndTerms) {
    // The polygon number is set while its flag is 0, so 42 must stay hidden until the flag is
    // switched on further down.
    exec(
        "UPDATE map_editor SET polygon_selected = 0, polygon = 42, polygon_point = 2, water_mode = 'fill',"
        " water_height = 12, polygon_press_x = 1.5, polygons_shown = 1");
    exec("DELETE FROM map_polygon_draft");
    insertRow("map_polygon_draft", {{"id", "2"}, {"x", "3"}, {"y", "4"}});
    insertRow("map_polygon_draft", {{"id", "1"}, {"x", "1"}, {"y", "2"}});
    auto state = reader->polygonTriggerEditor();
    // The stored 42 does not count while polygon_selected is 0.
    EXPECT_FALSE(state.selected.has_value());
    EXPECT_TRUE(state.shown);
    EXPECT_EQ(state.point, 2);
    EXPECT_EQ(state.waterMode, "fill");
    EXPECT_EQ(state.waterHeight, 12);
    EXPECT_EQ(state.press, (Vec2{1.5f, 0}));
    EXPECT_EQ(state.draft, (std::vector<Vec2>{{1, 2}, {3, 4}}));
    exec("UPDATE map_editor SET polygon_selected = 1");
    EXPECT_EQ(reader->polygonTriggerEditor().selected, 42);

    exec("DELETE FROM map_editor");
    PolygonTriggerEditorState initial;
    // The draft has its own table, so its points survive the loss of the editor row while the
    // other fields fall back to their defaults.
    initial.draft = {{1, 2}, {3, 4}};
    EXPECT_EQ(reader->polygonTriggerEditor(), initial);

    exec("DELETE FROM polygon_trigger_terms");
    insertRow("polygon_trigger_terms",
              {{"id", "1"}, {"term", "'draw'"}, {"title", "'Draw'"}, {"help", "'old'"}});
    insertRow("polygon_trigger_terms",
              {{"id", "2"}, {"term", "'draw'"}, {"title", "'Draw'"}, {"help", "'new'"}});
    const auto terms = reader->polygonTriggerTerms();
    // Terms are keyed by the term column: two rows for draw collapse into one, and the help of the
    // later row stays.
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_EQ(terms.at("draw").help, "new");
}

TEST_F(MapQueries, PlayRowAndSaveConflict) {
    exec("DELETE FROM play");
    EXPECT_FALSE(reader->play().has_value());
    // The pid needs more than 32 bits and the exit code is negative, so both width and sign are
    // checked.
    insertRow("play", {{"id", "1"},
                       {"app", "'/Apps/Game'"},
                       {"faction", "'FactionChina'"},
                       {"color", "'ColorRed'"},
                       {"ai_count", "3"},
                       {"start_position", "0"},
                       {"state", "'running'"},
                       {"pid", "5000000000"},
                       {"exit_code", "-2"},
                       {"runs", "4"},
                       {"revision", "77"}});
    const auto play = reader->play();
    ASSERT_TRUE(play.has_value());
    EXPECT_EQ(play->app, "/Apps/Game");
    EXPECT_EQ(play->faction, "FactionChina");
    EXPECT_EQ(play->color, "ColorRed");
    EXPECT_EQ(play->aiCount, 3);
    // A start position of 0 is passed on as it is.
    EXPECT_EQ(play->startPosition, 0);
    EXPECT_EQ(play->state, "running");
    EXPECT_EQ(play->pid, 5000000000);
    EXPECT_EQ(play->exitCode, -2);
    EXPECT_EQ(play->runs, 4);
    EXPECT_EQ(play->revision, 77);

    exec("DELETE FROM map");
    EXPECT_EQ(reader->saveConflict(), "");  // no map row
    // Brings back the map row deleted above, which the UPDATE needs to have something to change.
    openGameAndMap();
    exec("UPDATE map SET save_conflict = '/maps/x.qormap'");
    EXPECT_EQ(reader->saveConflict(), "/maps/x.qormap");
}

TEST_F(MapQueries, TextureUsageRowAndRefusals) {
    exec("DELETE FROM map_texture_usage");
    exec("DELETE FROM map_texture_refusals");
    // Without a usage row the revision is -1 and the full read equals a default TextureUsage.
    EXPECT_EQ(reader->textureUsageRevision(), -1);
    EXPECT_EQ(reader->textureUsage(), TextureUsage());
    insertRow("map_texture_usage", {{"id", "1"}, {"revision", "57"}, {"atlas_percent", "43"}});
    insertRow("map_texture_refusals", {{"id", "1"}, {"name", "'A'"}, {"note", "'x'"}});
    insertRow("map_texture_refusals", {{"id", "2"}, {"name", "'B'"}, {"note", "'y'"}});
    insertRow("map_texture_refusals", {{"id", "3"}, {"name", "'A'"}, {"note", "'z'"}});
    EXPECT_EQ(reader->textureUsageRevision(), 57);
    // Refusals are keyed by name: A appears twice and keeps the note of its later row, z. The
    // third value is the text of a column the inserted row left out.
    EXPECT_EQ(reader->textureUsage(), (TextureUsage{57, 43, "", {{"A", "z"}, {"B", "y"}}}));
}

}  // namespace
}  // namespace store_test
