/*
 * Checks what StoreReader returns for raw column values, the status row, the object, model and
 * list queries, and a database that has none of the expected tables. Most tests empty a table,
 * write their own rows with exec and insertRow, then call one reader method and compare the result
 * with literals. The status test instead lets openGame change the store and compares the reader
 * with plain SQL on the same database. The tests change rows beneath a reader that is already
 * open, so a new value must show up in its next call.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>

#include "core_store.h"
#include "main/shell/store/store_reader.h"

namespace store_test {
namespace {

using namespace qor_app;

// Adds nothing to the fixture; it exists because TEST_F takes the suite name from the class.
class GameQueries : public CoreStore {};

TEST_F(GameQueries, ColumnReadersTurnNullIntoEmptyValues) {
    // The expectations sit inside the callback, so without this flag the test would pass even if
    // no row arrived.
    bool seen = false;
    // Columns count from 0. SQLite hands out a null pointer for a zero-length blob as well as for
    // NULL, so columns 1 and 2 both have to end up as an empty blob.
    reader->rows("SELECT NULL, NULL, zeroblob(0), x'0102', 'text', 4294967297, 2.5", [&](sqlite3_stmt* s) {
        seen = true;
        EXPECT_EQ(StoreReader::text(s, 0), "");
        EXPECT_TRUE(StoreReader::blob(s, 1).empty());
        EXPECT_TRUE(StoreReader::blob(s, 2).empty());
        EXPECT_EQ(StoreReader::integer64(s, 0), 0);
        EXPECT_EQ(StoreReader::blob(s, 3).size(), 2u);
        EXPECT_EQ(StoreReader::text(s, 4), "text");
        // 4294967297 is 2^32 + 1; a read through 32 bits would give 1.
        EXPECT_EQ(StoreReader::integer64(s, 5), 4294967297);
        EXPECT_EQ(StoreReader::real32(s, 6), 2.5f);
        EXPECT_TRUE(StoreReader::flag(s, 5));
        EXPECT_FALSE(StoreReader::flag(s, 0));
    });
    EXPECT_TRUE(seen);
    // A statement that does not prepare gives no rows and no error.
    bool called = false;
    reader->rows("SELECT nothing FROM nowhere", [&](sqlite3_stmt*) { called = true; });
    EXPECT_FALSE(called);
    // Bound values stay values, whatever text they would make.
    std::int64_t bound = 0;
    reader->rows("SELECT ?1 + ?2", {40, 2}, [&](sqlite3_stmt* s) { bound = StoreReader::integer64(s, 0); });
    EXPECT_EQ(bound, 42);
}

TEST_F(GameQueries, StatusFollowsTheCore) {
    // This snapshot is taken before openGame, because the later check needs an earlier revision to
    // compare with. A status row exists even without an open game.
    const auto before = reader->status();
    ASSERT_TRUE(before.has_value());
    EXPECT_GE(before->revision, 0);
    EXPECT_NE(*before, CoreStatus());
    openGame();
    const auto after = reader->status();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->state, "ready");
    EXPECT_EQ(after->gameDir, (dir / "Game").string());
    EXPECT_GE(after->objectCount, 1);
    EXPECT_GT(after->revision, before->revision);
    // The expected revisions come from SQL on the same row, as their numbers depend on what the
    // core did while opening the game.
    EXPECT_EQ(after->objectsRevision, queryInt("SELECT objects_revision FROM status"));
    EXPECT_EQ(after->textureSwatchRevision, queryInt("SELECT texture_swatch_revision FROM status"));
    const auto objects = reader->objects();
    ASSERT_FALSE(objects.empty());
    const auto tank = std::ranges::find(objects, std::string("AmericaTankCrusader"), &ObjectItem::name);
    ASSERT_NE(tank, objects.end());
    EXPECT_EQ(tank->model, queryText("SELECT model FROM objects WHERE name = 'AmericaTankCrusader'"));
    EXPECT_DOUBLE_EQ(tank->maxHealth, 400.0);
}

TEST_F(GameQueries, ObjectRowsMapTheirListsAndOrderIgnoringCase) {
    exec("DELETE FROM objects");
    // Values are SQL literals, not plain strings: text carries its own single quotes, numbers
    // none, and x'..' makes a blob. Columns left out take the default of the table.
    insertRow("objects", {{"id", "1"}, {"name", "'b'"}});
    insertRow("objects", {{"id", "2"},
                          {"name", "'A'"},
                          {"map_changed", "'  build_cost armor  armor '"},
                          {"changed_slots", "'3 x 12  -4 +5 1x'"},
                          {"damage_primary", "-1"},
                          {"damage_secondary", "0"},
                          {"damage_tertiary", "12.5"},
                          {"weapon_primary", "'Gun'"},
                          {"scale", "0.5"},
                          {"tint_r", "0.25"},
                          {"line", "17"},
                          {"build_cost", "800"},
                          {"build_time", "7.5"}});
    insertRow("objects", {{"id", "3"}, {"name", "'c'"}});
    const auto objects = reader->objects();
    ASSERT_EQ(objects.size(), 3u);
    // The rows went in as b, A, c, so the result follows the name and not the id.
    EXPECT_EQ(objects[0].name, "A");
    EXPECT_EQ(objects[1].name, "b");
    EXPECT_EQ(objects[2].name, "c");
    const ObjectItem& a = objects[0];
    // The repeated spaces produce no empty entry and the second armor folds into the first.
    EXPECT_EQ(a.mapChanged, (std::set<std::string>{"armor", "build_cost"}));
    // A word counts only if all of it is a number: x and 1x are dropped, 1x does not become 1, and
    // +5 is read as 5.
    EXPECT_EQ(a.changedSlots, (std::set<int>{-4, 3, 5, 12}));
    // The stored -1 means no damage value, while 0 is a real value and must stay distinct from it.
    EXPECT_FALSE(a.damages[0].has_value());
    EXPECT_EQ(a.damages[1], 0.0);
    EXPECT_EQ(a.damages[2], 12.5);
    EXPECT_EQ(a.weapons, (std::array<std::string, 3>{"Gun", "", ""}));
    EXPECT_EQ(a.scale, 0.5f);
    EXPECT_EQ(a.tint, (Vec3{0.25f, 0, 0}));
    EXPECT_EQ(a.line, 17);
    EXPECT_EQ(a.buildCost, 800);
    EXPECT_EQ(a.buildTime, 7.5);
}

TEST_F(GameQueries, PreviewModelReadsGeometryOnlyWhenAsked) {
    exec("DELETE FROM model");
    exec("DELETE FROM model_parts");
    exec("DELETE FROM model_textures");
    PreviewModel previous;
    previous.name = "Old";
    previous.revision = 3;
    previous.parts.push_back(PreviewPart{.mesh = "kept"});
    // Without a row the previous model comes back as it was.
    const PreviewModel same = reader->previewModel(false, previous);
    EXPECT_EQ(same.name, "Old");
    EXPECT_EQ(same.parts.size(), 1u);
    EXPECT_FALSE(reader->modelHeader().has_value());
    // Asking for geometry replaces parts and textures even when there is no model row. Name and
    // revision still come from the previous model, which makes the key Old#3.
    const PreviewModel bare = reader->previewModel(true, previous);
    EXPECT_TRUE(bare.parts.empty());
    EXPECT_TRUE(bare.textures.empty());
    EXPECT_EQ(bare.geometryKey, "Old#3");

    struct FrameCase {
        int stored;
        std::int64_t read;
    };
    // A stored frame count of 0 is raised to 1; larger counts pass through unchanged. The row of
    // the last case, with 40 frames, stays in the table and serves the checks after the loop.
    for (const FrameCase c : {FrameCase{0, 1}, {1, 1}, {2, 2}, {40, 40}}) {
        exec("DELETE FROM model");
        insertRow("model", {{"id", "1"},
                            {"name", "'Tank'"},
                            {"state", "'ready'"},
                            {"revision", "90"},
                            {"frame_count", std::to_string(c.stored)},
                            {"frame_rate", "15"},
                            {"bone_count", "2"},
                            {"min_x", "-3"},
                            {"max_y", "4"}});
        EXPECT_EQ(reader->previewModel(false, previous).frameCount, c.read) << c.stored;
    }
    // The part with id 2 is inserted first, so finding "first" at index 0 later shows that parts
    // are ordered by id.
    insertRow("model_parts", {{"id", "2"}, {"mesh", "'second'"}, {"skinned", "1"}, {"blend", "3"}});
    insertRow("model_parts", {{"id", "1"}, {"mesh", "'first'"}, {"hidden", "1"}, {"vertices", "x'00'"}});
    insertRow("model_textures", {{"id", "1"}, {"name", "'skin'"}, {"width", "1"}});
    insertRow("model_textures", {{"id", "2"}, {"name", "'skin'"}, {"width", "2"}});

    // Without geometry the header fields come from the new row, but the parts are still those of
    // the previous model, although model_parts now holds two others.
    const PreviewModel header = reader->previewModel(false, previous);
    EXPECT_EQ(header.name, "Tank");
    EXPECT_EQ(header.revision, 90);
    EXPECT_EQ(header.frameRate, 15);
    EXPECT_EQ(header.boneCount, 2);
    EXPECT_EQ(header.boundsMin, (Vec3{-3, 0, 0}));
    EXPECT_EQ(header.boundsMax, (Vec3{0, 4, 0}));
    ASSERT_EQ(header.parts.size(), 1u);  // carried over
    EXPECT_EQ(header.parts[0].mesh, "kept");

    const PreviewModel full = reader->previewModel(true, previous);
    ASSERT_EQ(full.parts.size(), 2u);
    EXPECT_EQ(full.parts[0].mesh, "first");
    EXPECT_TRUE(full.parts[0].hidden);
    EXPECT_TRUE(full.parts[1].skinned);
    EXPECT_EQ(full.parts[1].blend, 3);
    // Textures are keyed by name; of the two rows called skin, the one with the higher id wins.
    EXPECT_EQ(full.textures.at("skin").width, 2);
    EXPECT_EQ(full.geometryKey, "Tank#90");

    exec("DELETE FROM model_animations");
    insertRow("model_animations", {{"id", "1"}, {"name", "'walk'"}});
    insertRow("model_animations", {{"id", "2"}, {"name", "'idle'"}});
    // Names come back sorted: walk has the lower id but follows idle.
    EXPECT_EQ(reader->animationNames(), (std::vector<std::string>{"idle", "walk"}));
    EXPECT_EQ(reader->modelHeader(), (StoreReader::ModelHeader{"Tank", "ready", "", 90}));
}

TEST_F(GameQueries, ListsOfTheGame) {
    exec("DELETE FROM maps");
    insertRow("maps", {{"id", "1"}, {"path", "'/m/b.map'"}, {"name", "'beta'"}, {"source", "'user'"}});
    insertRow("maps", {{"id", "2"}, {"path", "'/m/a.map'"}, {"name", "'Alpha'"}, {"source", "'game'"}});
    EXPECT_EQ(reader->maps(),
              (std::vector<MapListItem>{{2, "/m/a.map", "Alpha", "game"}, {1, "/m/b.map", "beta", "user"}}));
    exec("DELETE FROM warnings");
    insertRow("warnings", {{"id", "2"}, {"text", "'w2'"}});
    insertRow("warnings", {{"id", "1"}, {"text", "'w1'"}});
    // Warnings follow the id, so w1 comes first although it was inserted last.
    EXPECT_EQ(reader->warnings(), (std::vector<std::string>{"w1", "w2"}));
    exec("DELETE FROM road_types");
    insertRow("road_types", {{"id", "2"}, {"name", "'Bridge'"}, {"bridge", "1"}});
    insertRow("road_types", {{"id", "1"}, {"name", "'Road'"}});
    EXPECT_EQ(reader->roadTypes(), (std::vector<RoadTypeItem>{{"Road", false}, {"Bridge", true}}));
    exec("DELETE FROM factions");
    insertRow("factions", {{"id", "1"}, {"name", "'FactionAmerica'"}, {"side", "'America'"}});
    EXPECT_EQ(reader->factions(), (std::vector<FactionItem>{{"FactionAmerica", "America"}}));
    exec("DELETE FROM player_colors");
    insertRow("player_colors", {{"id", "1"}, {"idx", "2"}, {"name", "'ColorRed'"}, {"rgb", "-1"}});
    insertRow("player_colors", {{"id", "2"}, {"idx", "1"}, {"name", "'ColorBlue'"}, {"rgb", "255"}});
    // Colors do not come in id order here: idx 1 belongs to id 2. The stored -1 becomes the
    // unsigned 32-bit value 0xFFFFFFFF.
    EXPECT_EQ(reader->playerColors(),
              (std::vector<PlayerColorItem>{{1, "ColorBlue", 255}, {2, "ColorRed", 0xFFFFFFFFu}}));
}

TEST_F(GameQueries, AStoreWithoutTablesGivesEmptyAnswers) {
    // An SQLite file that is not a store: every statement fails to prepare.
    const std::string other = (dir / "other.sqlite").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    // SQLite writes the database header only with the first change, so the table is what turns the
    // file into a real database.
    sqlite3_exec(db, "CREATE TABLE unrelated (x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    auto empty = StoreReader::open(other);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->status());
    EXPECT_TRUE(empty->objects().empty());
    EXPECT_FALSE(empty->mapHeader());
    EXPECT_TRUE(empty->mapScene().isEmpty());
    // An empty scene still carries 18 lighting floats, so code that reads the lighting finds
    // values without a map.
    EXPECT_EQ(empty->mapScene().lighting.size(), 18u);
    // With nothing to read, the mark passed in comes back, so a caller that stores last does not
    // fall back to an earlier position.
    EXPECT_EQ(empty->mapModelTextures(7).last, 7);
    // The revision reads answer -1 here, which keeps a missing row apart from a stored revision of
    // 0.
    EXPECT_EQ(empty->propertiesRevision(), -1);
    EXPECT_EQ(empty->textureUsageRevision(), -1);
    EXPECT_EQ(empty->triggerMarks(), (TriggerMarks{-1, 0}));
    EXPECT_EQ(empty->mapTriggers(), MapTriggers());
    EXPECT_EQ(empty->mapScripts(), MapScripts());
    EXPECT_EQ(empty->polygonTriggerEditor(), PolygonTriggerEditorState());
    EXPECT_FALSE(empty->newMapDefaults());
    EXPECT_FALSE(empty->play());
    EXPECT_EQ(empty->objectsData(), ObjectsData());
    // The counter also rises for statements that fail to prepare.
    EXPECT_GT(empty->statementCount(), 20u);
}

}  // namespace
}  // namespace store_test
