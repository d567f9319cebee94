/*
 * Checks which sections readStoreChanges puts in a batch after the store has moved. Most cases
 * read once to bring the marks up to date, change the store by a core command or by direct SQL,
 * then read again and look at which optional sections are filled. The marks are the memory between
 * reads, so the order of reads matters: leaving one out lets earlier changes turn up in a later
 * batch. Direct SQL has to raise the matching revision itself where a section follows a revision,
 * often by 1000 to land well clear of the stored value.
 */
#include "main/shell/store/store_changes.h"

#include <gtest/gtest.h>

#include "core_store.h"
#include "fixtures/map_builder.h"

namespace store_test {
namespace {

using namespace qor_app;

// Keeps one set of marks for the whole test, so successive reads continue from each other.
// GoogleTest builds a new fixture object for each test, which gives every case fresh marks.
class StoreChangesRead : public CoreStore {
protected:
    StoreChanges read() { return readStoreChanges(*reader, marks); }

    // Reads and counts the statements the read prepared.
    StoreChanges readCounted(std::uint64_t& statements) {
        // The reader's counter is a running total, so the cost of one read is the difference
        // around it. A query made through the reader between the two lookups would be counted as
        // well.
        const std::uint64_t before = reader->statementCount();
        StoreChanges batch = read();
        statements = reader->statementCount() - before;
        return batch;
    }

    std::string wideMap() {
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        // The terrain is made large enough to be stored as more than one chunk, which the height
        // edit case needs and asserts.
        spec.terrain = qor_test::makeTerrain(70, 40, 2);
        return dir.write("Maps/Wide/Wide.map", qor_test::buildMap(spec)).string();
    }

    // The text goes into the statement as written and there is no WHERE clause, so it takes SQL
    // assignments and applies them to whatever the status table holds.
    void bumpStatus(const std::string& set) { exec("UPDATE status SET " + set); }

    StoreReadMarks marks;
};

// Sections a read found, by name, for messages that say what was there.
std::string present(const StoreChanges& b) {
    std::string out;
    auto add = [&](bool has, const char* name) {
        if (has) {
            out += out.empty() ? name : std::string(" ") + name;
        }
    };
    // The order of these calls is the order of the names in the expected strings, which are
    // compared as plain text. Moving a call changes those strings, and a section missing here
    // would go unnoticed in them.
    add(b.status.has_value(), "status");
    add(b.game.has_value(), "game");
    add(b.objectsData.has_value(), "objectsData");
    add(b.maps.has_value(), "maps");
    add(b.map.has_value(), "map");
    add(b.mapProgress.has_value(), "mapProgress");
    add(b.mapEdit.has_value(), "mapEdit");
    add(b.mapObjects.has_value(), "mapObjects");
    add(b.polygonTriggers.has_value(), "polygonTriggers");
    add(b.terrain.has_value(), "terrain");
    add(b.terrainAtlas.has_value(), "terrainAtlas");
    add(b.terrainTextures.has_value(), "terrainTextures");
    add(b.textureUsage.has_value(), "textureUsage");
    add(b.polygonTriggerTerms.has_value(), "polygonTriggerTerms");
    add(b.mapModels.has_value(), "mapModels");
    add(b.editor.has_value(), "editor");
    add(b.play.has_value(), "play");
    add(b.triggers.has_value(), "triggers");
    add(b.mapProperties.has_value(), "mapProperties");
    add(b.editorTerms.has_value(), "editorTerms");
    add(b.model.has_value(), "model");
    return out;
}

TEST_F(StoreChangesRead, FirstReadOfAReadyGameAndMapBringsEverySection) {
    openGameAndMap();
    // The model row is added only if the store has none, so that the model section can be expected
    // in either case.
    if (!reader->modelHeader()) {
        insertRow("model", {{"id", "1"}, {"name", "'Tank'"}, {"state", "'idle'"}, {"revision", "1"}});
    }
    const StoreChanges batch = read();
    // mapEdit, terrain and terrainTextures are absent although nothing was read before: the edit
    // fields and the scene arrive inside map, and the palette inside game.
    EXPECT_EQ(present(batch),
              "status game objectsData map textureUsage polygonTriggerTerms mapModels editor play triggers "
              "mapProperties editorTerms model");
    EXPECT_EQ(batch.mapPath, mapPath);
    ASSERT_TRUE(batch.map && batch.editor && batch.game && batch.status);
    EXPECT_EQ(batch.map->state, "ready");
    EXPECT_FALSE(batch.map->scene.isEmpty());
    // The key joins the path and the map revision, so revision 3 of a map ends in "#3" and
    // reloading the same file gives a new key.
    EXPECT_EQ(batch.map->scene.key, mapPath + "#" + std::to_string(queryInt("SELECT revision FROM map")));
    EXPECT_FALSE(batch.map->players.empty());
    EXPECT_EQ(batch.map->edit, reader->mapHeader()->edit);
    EXPECT_TRUE(batch.editor->selection.has_value());
    EXPECT_EQ(batch.status->state, "ready");
    EXPECT_FALSE(batch.game->objects.empty());
    EXPECT_EQ(batch.game->terrainTextures, reader->terrainTextures());
    EXPECT_FALSE(batch.isEmpty());
    EXPECT_EQ(marks.mapRevision, queryInt("SELECT revision FROM map"));
}

TEST_F(StoreChangesRead, AnUnchangedStoreRunsOnlyTheOneRowQueries) {
    openGameAndMap();
    // This read fills the marks and its batch is dropped; the cost is measured on the next one,
    // which finds nothing new.
    read();
    std::uint64_t statements = 0;
    const StoreChanges batch = readCounted(statements);
    EXPECT_TRUE(batch.isEmpty()) << present(batch);
    EXPECT_EQ(batch.mapPath, mapPath);
    // Status twice, map header, properties, texture usage, trigger revision and
    // apply serial, map editor, play, model header.
    EXPECT_EQ(statements, 10u);
}

TEST_F(StoreChangesRead, WithoutAMapRowNoMapSectionIsRead) {
    exec("DELETE FROM map");
    read();
    std::uint64_t statements = 0;
    // The count is four lower than with a map, since properties, texture usage, trigger revision
    // and apply serial are not queried without a map row.
    const StoreChanges batch = readCounted(statements);
    EXPECT_EQ(batch.mapPath, "");
    EXPECT_TRUE(batch.isEmpty()) << present(batch);
    // Status twice, map header, map editor, play, model header.
    EXPECT_EQ(statements, 6u);
}

TEST_F(StoreChangesRead, AnObjectEditBringsTheObjectsAlone) {
    openGameAndMap();
    read();
    const std::int64_t tank =
        queryInt("SELECT id FROM map_objects WHERE template_name = 'AmericaTankCrusader'");
    run("map.move\t" + std::to_string(tank) + "\t5\t6");
    std::uint64_t statements = 0;
    const StoreChanges batch = readCounted(statements);
    ASSERT_TRUE(batch.mapEdit && batch.mapObjects) << present(batch);
    EXPECT_FALSE(batch.map || batch.terrain || batch.terrainAtlas || batch.polygonTriggers) << present(batch);
    // The section carries the same revision as the edit row in its batch, so the two describe the
    // same state of the map.
    EXPECT_EQ(batch.mapObjects->revision, batch.mapEdit->objectRevision);
    EXPECT_EQ(batch.mapEdit->undoCount, 1);
    const auto moved = std::ranges::find(batch.mapObjects->objects, tank, &MapObjectItem::id);
    ASSERT_NE(moved, batch.mapObjects->objects.end());
    EXPECT_FLOAT_EQ(moved->position[0], 5.0f);
    // The limit is loose on purpose of the check: an edit costs more than the ten statements of an
    // idle read, but must stay well below a full one.
    EXPECT_LT(statements, 20u);
    // An empty second batch shows that the first read moved the marks past the edit.
    EXPECT_TRUE(read().isEmpty());
}

TEST_F(StoreChangesRead, AHeightEditBringsOnlyTheRewrittenChunks) {
    openGame();
    openMap(wideMap());
    read();
    // This is the terrain revision before the edit. Chunks stored with a higher one are those
    // rewritten since, which the loop below checks.
    const std::int64_t seen = marks.mapEdit.terrainRevision;
    const std::int64_t chunks = queryInt("SELECT count(*) FROM map_terrain");
    // With a single chunk the later check for fewer chunks than the map holds could not pass.
    ASSERT_GT(chunks, 1);
    run("terrain.heights\t20,20\t10\t2\t2\t150,150,150,150");
    const StoreChanges batch = read();
    ASSERT_TRUE(batch.terrain && batch.mapEdit) << present(batch);
    // Objects follow the ground, so they may come too; the rest may not.
    EXPECT_FALSE(batch.map || batch.polygonTriggers || batch.terrainAtlas) << present(batch);
    EXPECT_EQ(batch.terrain->revision, batch.mapEdit->terrainRevision);
    EXPECT_GT(batch.terrain->revision, seen);
    // The heights come whole even when just some chunks do, so their size must match the full
    // stored blob.
    EXPECT_EQ(batch.terrain->heights.size(),
              static_cast<std::size_t>(queryInt("SELECT length(heights) FROM map")));
    ASSERT_FALSE(batch.terrain->chunks.empty());
    EXPECT_LT(static_cast<std::int64_t>(batch.terrain->chunks.size()), chunks);
    for (const auto& chunk : batch.terrain->chunks) {
        EXPECT_GT(chunk.revision, seen);
    }
    EXPECT_EQ(marks.mapEdit.terrainRevision, batch.terrain->revision);
}

TEST_F(StoreChangesRead, ANewMapRevisionIsADifferentMapReadWhole) {
    openGameAndMap();
    read();
    EXPECT_GT(marks.lastMapModel + marks.lastMapTexture + 1, 0);
    const std::int64_t first = marks.mapRevision;
    openMap(mapPath);  // a reload
    const StoreChanges batch = read();
    ASSERT_TRUE(batch.map) << present(batch);
    // The path is unchanged, so the higher revision is what tells the reload from the map already
    // read.
    EXPECT_GT(marks.mapRevision, first);
    EXPECT_EQ(batch.map->scene.key, mapPath + "#" + std::to_string(marks.mapRevision));
    EXPECT_FALSE(batch.map->scene.terrain.empty());
    EXPECT_FALSE(batch.mapEdit.has_value());  // the edit fields came with the map
    ASSERT_TRUE(batch.mapModels.has_value());
    // Models still pending are left out of the section, so the count to compare with skips them as
    // well.
    EXPECT_EQ(batch.mapModels->models.size(),
              static_cast<std::size_t>(queryInt("SELECT count(*) FROM map_models WHERE state <> 'pending'")));
}

TEST_F(StoreChangesRead, AMapInErrorGivesAnEmptyScene) {
    openGameAndMap();
    read();
    // Only the map row is changed here; the terrain and object rows of the opened map stay in the
    // store. The empty scene checked below therefore comes from the state and not from missing
    // rows.
    exec("UPDATE map SET state = 'error', message = 'broken', revision = revision + 1000");
    const StoreChanges batch = read();
    ASSERT_TRUE(batch.map) << present(batch);
    EXPECT_EQ(batch.map->state, "error");
    EXPECT_EQ(batch.map->message, "broken");
    EXPECT_TRUE(batch.map->scene.isEmpty());
    EXPECT_TRUE(batch.map->players.empty());
    EXPECT_TRUE(batch.map->warnings.empty());
    EXPECT_EQ(batch.map->scripts, MapScripts());
    EXPECT_FALSE(batch.polygonTriggerTerms || batch.editorTerms || batch.mapModels) << present(batch);
}

TEST_F(StoreChangesRead, LoadingProgressOnlyWhenItMoves) {
    openGameAndMap();
    read();
    // The map revision is left alone, so this is progress on the known map and not a different map
    // to read.
    exec("UPDATE map SET state = 'loading', progress = 0.25, message = 'Reading the map'");
    StoreChanges batch = read();
    ASSERT_TRUE(batch.mapProgress) << present(batch);
    EXPECT_EQ(batch.mapProgress->progress, 0.25);
    EXPECT_EQ(batch.mapProgress->message, "Reading the map");
    // The same progress and message a second time bring no section. The update that follows
    // changes the message alone, which is enough to bring it back.
    EXPECT_FALSE(read().mapProgress.has_value());
    exec("UPDATE map SET message = 'Loading models'");
    batch = read();
    ASSERT_TRUE(batch.mapProgress);
    EXPECT_EQ(batch.mapProgress->message, "Loading models");
    // An edit revision seen while not ready is recorded and not read.
    exec("UPDATE map SET object_revision = object_revision + 1000");
    batch = read();
    EXPECT_TRUE(batch.mapEdit.has_value());
    // The new object revision arrives in mapEdit, but the object list is held back because the map
    // is still loading.
    EXPECT_FALSE(batch.mapObjects.has_value());
}

TEST_F(StoreChangesRead, StatusStatesDecideTheGameData) {
    read();
    bumpStatus("state = 'loading', revision = revision + 1000");
    StoreChanges batch = read();
    EXPECT_EQ(present(batch), "status");
    // A recognisable name is planted in the kept preview, so that the reset by the new game data
    // can be seen.
    marks.preview.name = "kept";
    openGame();
    batch = read();
    ASSERT_TRUE(batch.game && batch.objectsData && batch.status) << present(batch);
    EXPECT_EQ(marks.preview.name, "") << "new game data resets the kept preview";

    // A map list change alone brings the maps.
    bumpStatus("map_list_revision = map_list_revision + 1000");
    batch = read();
    // The list revision is itself a field of the status value, so status comes along with maps.
    // The objects revision tested next brings its section without status.
    EXPECT_EQ(present(batch), "status maps");
    // An objects change alone brings the objects data.
    bumpStatus("objects_revision = objects_revision + 1000");
    batch = read();
    EXPECT_EQ(present(batch), "objectsData");
}

TEST_F(StoreChangesRead, ThePaletteRidesInTheGameDataWhenBothChange) {
    openGame();
    read();
    bumpStatus("texture_swatch_revision = texture_swatch_revision + 1000");
    StoreChanges batch = read();
    EXPECT_EQ(present(batch), "terrainTextures");
    // Both revisions move in a single statement, so one read sees them together.
    bumpStatus("texture_swatch_revision = texture_swatch_revision + 1000, revision = revision + 1000");
    batch = read();
    EXPECT_TRUE(batch.game.has_value());
    // The palette is already part of the game data, so a section of its own would bring it twice.
    EXPECT_FALSE(batch.terrainTextures.has_value());
}

TEST_F(StoreChangesRead, ThePreviewGeometryIsReadWhenAskedOrMissing) {
    exec("DELETE FROM model");
    exec("DELETE FROM model_parts");
    // The part row is written before the model row says ready, and both tables were emptied first,
    // so the part count of 1 checked below is exact.
    insertRow("model_parts", {{"id", "1"}, {"mesh", "'body'"}});
    insertRow("model", {{"id", "1"}, {"name", "'Tank'"}, {"state", "'ready'"}, {"revision", "10"}});
    StoreChanges batch = read();
    ASSERT_TRUE(batch.model && batch.model->preview) << present(batch);
    EXPECT_EQ(batch.model->preview->parts.size(), 1u);
    EXPECT_TRUE(batch.model->animations.has_value());

    // A new pose of the same model: the kept geometry is reused.
    exec("UPDATE model SET revision = 11, animation = 'walk'");
    // The stored part now differs from the kept one. Getting "body" back below proves that the
    // geometry came from the marks and not from the table.
    exec("UPDATE model_parts SET mesh = 'changed'");
    batch = read();
    ASSERT_TRUE(batch.model && batch.model->preview);
    EXPECT_EQ(batch.model->preview->animation, "walk");
    EXPECT_EQ(batch.model->preview->parts[0].mesh, "body");
    EXPECT_FALSE(batch.model->animations.has_value());

    // An accepted model.open asks for the geometry again.
    marks.geometryRequested = true;
    // The request does not bring the model section by itself in this case; the revision is raised
    // too. The read that serves the request clears the flag, so it counts once.
    exec("UPDATE model SET revision = 12");
    batch = read();
    EXPECT_EQ(batch.model->preview->parts[0].mesh, "changed");
    EXPECT_TRUE(batch.model->animations.has_value());
    EXPECT_FALSE(marks.geometryRequested);

    exec("UPDATE model SET revision = 13, state = 'loading'");
    batch = read();
    ASSERT_TRUE(batch.model);
    // A loading model has neither value. In the error state that follows both are present but
    // empty, so absent means not known yet and empty means nothing to show.
    EXPECT_FALSE(batch.model->preview || batch.model->animations);
    exec("UPDATE model SET revision = 14, state = 'error', message = 'no model'");
    batch = read();
    ASSERT_TRUE(batch.model && batch.model->preview && batch.model->animations);
    EXPECT_TRUE(batch.model->preview->parts.empty());
    EXPECT_TRUE(batch.model->animations->empty());
    EXPECT_EQ(batch.model->message, "no model");
    // The kept copy is emptied along with the published one, so the old parts do not linger in the
    // marks.
    EXPECT_TRUE(marks.preview.parts.empty());
}

TEST_F(StoreChangesRead, SelectionOnlyWhenItsRevisionMoves) {
    openGameAndMap();
    read();
    exec("UPDATE map_editor SET revision = revision + 1000, tool = 'raise'");
    StoreChanges batch = read();
    ASSERT_TRUE(batch.editor) << present(batch);
    EXPECT_EQ(batch.editor->state.tool, "raise");
    EXPECT_FALSE(batch.editor->selection.has_value());
    // Both revisions move: the editor row's own brings the editor section, and the selection
    // revision decides whether the list is read with it.
    exec("UPDATE map_editor SET revision = revision + 1, selection_revision = selection_revision + 1000");
    insertRow("map_selection", {{"id", "1"}, {"object_id", "77"}});
    batch = read();
    ASSERT_TRUE(batch.editor && batch.editor->selection);
    // The whole list is compared, so the case relies on nothing being selected in the freshly
    // opened map.
    EXPECT_EQ(*batch.editor->selection, (std::vector<std::int64_t>{77}));
}

TEST_F(StoreChangesRead, TriggersPropertiesUsageAndPlayFollowTheirMarks) {
    openGameAndMap();
    read();
    exec("UPDATE map SET trigger_revision = trigger_revision + 1000");
    // One name per batch shows that these marks are independent, and that each read settles its
    // change before the next update.
    EXPECT_EQ(present(read()), "triggers");
    exec("UPDATE map SET properties_revision = properties_revision + 1000");
    EXPECT_EQ(present(read()), "mapProperties");
    exec("UPDATE map_texture_usage SET revision = revision + 1000");
    EXPECT_EQ(present(read()), "textureUsage");
    exec("UPDATE play SET revision = revision + 1000, faction = 'FactionChina'");
    const StoreChanges batch = read();
    EXPECT_EQ(present(batch), "play");
    EXPECT_EQ(batch.play->faction, "FactionChina");
}

TEST_F(StoreChangesRead, TheTriggerSnapshotFollowsTheApplySerialAndIsEmptyUntilTheMapIsReady) {
    openGameAndMap();
    const StoreChanges first = read();
    ASSERT_TRUE(first.triggers.has_value());
    EXPECT_GE(first.triggers->revision, 0);

    // A new apply result alone brings a full read with it.
    exec("INSERT OR REPLACE INTO map_trigger_apply (id, serial, trigger_name, ok, line, column, length, message) "
         "VALUES (1, 7, 'Win', 0, 3, 5, 1, 'expected a name')");
    StoreChanges applied = read();
    EXPECT_EQ(present(applied), "triggers");
    ASSERT_TRUE(applied.triggers.has_value());
    EXPECT_EQ(applied.triggers->apply, (TriggerApplyItem{7, "Win", false, 3, 5, "expected a name"}));
    EXPECT_FALSE(read().triggers.has_value()) << "equal marks read nothing";

    // While the map loads, a change of the marks gives the empty snapshot.
    exec("UPDATE map SET state = 'loading', trigger_revision = trigger_revision + 1");
    StoreChanges loading = read();
    ASSERT_TRUE(loading.triggers.has_value());
    // The apply row with serial 7 is still in the store at this point, yet the snapshot equals a
    // default one.
    EXPECT_EQ(*loading.triggers, MapTriggers());
    exec("UPDATE map SET state = 'ready', trigger_revision = trigger_revision + 1");
    StoreChanges ready = read();
    ASSERT_TRUE(ready.triggers.has_value());
    // The serial returns without being written again, so loading emptied the published snapshot
    // and not the stored result.
    EXPECT_EQ(ready.triggers->apply.serial, 7);
}

}  // namespace
}  // namespace store_test
