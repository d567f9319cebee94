/*
 * Exercises StoreState, which writes the single status, model and map rows and stamps each write
 * with a number from one rising revision counter. A start opens the store, seeds the counter from
 * the rows already there and then writes, so new revisions stay above the stored ones. The seeding
 * cases work on a real file that a previous run has filled; the rest use a memory database, where
 * the counter begins at 0. Rows are read back through Storage, so the tests compare what was
 * stored with what the counter in memory says.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/store/store_state.h"
#include "store_test_util.h"

namespace {

using namespace qor_editor;

struct SeedCase {
    const char* name;
    std::vector<std::string> rows;  // written into a store file before the start
    std::int64_t firstRevision;     // what the start's setStatus takes
};

// The first revision is one above the highest of status.revision, model.revision, map.revision and
// map.model_revision. In the second case these are 500, 700, 650 and 900, so the start takes 901.
// A deleted row contributes nothing, and with no rows at all the start takes 1.
const SeedCase kSeedCases[] = {
    {"new file", {}, 1},
    {"status, model and map rows",
     {"UPDATE \"status\" SET \"revision\" = 500", "UPDATE \"model\" SET \"revision\" = 700",
      "UPDATE \"map\" SET \"revision\" = 650, \"model_revision\" = 900"},
     901},
    {"no status or model row, a map row",
     {"DELETE FROM \"status\"", "DELETE FROM \"model\"",
      "UPDATE \"map\" SET \"revision\" = 30, \"model_revision\" = 40"},
     41},
    {"status row highest", {"UPDATE \"status\" SET \"revision\" = 77", "DELETE FROM \"map\""}, 78},
    {"model row highest", {"UPDATE \"model\" SET \"revision\" = 12", "DELETE FROM \"status\""}, 13},
    {"map revision above model_revision", {"UPDATE \"map\" SET \"revision\" = 60, \"model_revision\" = 50"}, 61},
    // Only the status, model and map rows count.
    {"other revisions are not consulted",
     {"UPDATE \"status\" SET \"revision\" = 5", "DELETE FROM \"model\"",
      "INSERT INTO \"play\" SELECT 1, '', '', '', '', 0, '', 0, '', '', '', '', '', 0, 0, 0, 9000",
      "UPDATE \"map\" SET \"revision\" = 0, \"model_revision\" = 0, \"object_revision\" = 8000, "
      "\"terrain_revision\" = 8000"},
     6},
};

// Runs the store's start: open, seed, then the two rows every start writes.
struct Start {
    // Must stay declared before state: members are initialised in declaration order, and state is
    // built on this storage.
    Storage storage;
    StoreState state{storage};

    explicit Start(const std::filesystem::path& path) : storage(makeStorage(path.string())) {
        openStore(storage);
        // Has to come before the two writes below, since each takes the next number; unseeded,
        // they would start again at 1 under the stored revisions.
        state.seedRevisionCounter();
        state.setStatus("idle", "", "", 0);
        state.setModelState("", "idle", "");
    }
};

TEST(StoreState, SeedingStartsAboveTheStoredRevisions) {
    for (const auto& c : kSeedCases) {
        SCOPED_TRACE(c.name);
        store_test::StoreFile file;
        if (!c.rows.empty()) {
            // A previous run: it left status, model and map rows behind.
            Start previous(file.path);
            // The start itself writes no map row, and without one the UPDATE statements on "map"
            // would match nothing and the case would prove nothing.
            previous.state.setMapState("", "idle", "");
        }
        file.exec(c.rows);
        Start start(file.path);
        EXPECT_EQ(start.storage.get<StatusRow>(1)->revision, c.firstRevision);
        // The start writes status first and model second, so the model row holds the next number
        // (902 after 901) and the counter rests there.
        EXPECT_EQ(start.storage.get<ModelRow>(1)->revision, c.firstRevision + 1);
        EXPECT_EQ(start.state.revisionCounter(), c.firstRevision + 1);
    }
}

TEST(StoreState, TakingARevisionAddsOne) {
    auto storage = makeStorage("", {.mode = sql::OpenMode::Memory});
    openStore(storage);
    StoreState state(storage);
    state.raiseRevisionCounter(10);
    state.raiseRevisionCounter(4);  // never lowers
    EXPECT_EQ(state.takeRevision(), 11);
    EXPECT_EQ(state.takeRevision(), 12);
    EXPECT_EQ(state.revisionCounter(), 12);
}

TEST(StoreState, FailedWriteStillUsesUpItsRevision) {
    auto storage = makeStorage("", {.mode = sql::OpenMode::Memory});
    openStore(storage);
    StoreState state(storage);
    // With its table gone the status write fails after its revision was taken: the counter stands
    // at 1, and the model write that follows gets 2, leaving a gap instead of a reused number.
    storage.execute("DROP TABLE \"status\"");
    EXPECT_THROW(state.setStatus("idle", "", "", 0), StoreError);
    EXPECT_EQ(state.revisionCounter(), 1);
    state.setModelState("", "idle", "");
    EXPECT_EQ(storage.get<ModelRow>(1)->revision, 2);
}

TEST(StoreState, SetStatusCarriesTheSerialsAndResetsTheObjectsSerial) {
    auto storage = makeStorage("", {.mode = sql::OpenMode::Memory});
    openStore(storage);
    StoreState state(storage);
    state.raiseMapListSerial();
    state.raiseMapListSerial();
    // Comes from the same counter as the row revisions. The two setStatus calls below take the
    // next two numbers, hence swatch + 2 at the end; raising the objects serial takes none of
    // them.
    std::int64_t swatch = state.takeTextureSwatchRevision();
    state.setStatus("ready", "Loaded", "/games/zh", 1234);

    // The object layer's publish updates the column on its own ...
    storage.update<StatusRow>({{"objects_revision", state.raiseObjectsSerial()}}, sql::eq("id", 1));
    EXPECT_EQ(storage.get<StatusRow>(1)->objects_revision, 1);
    // ... and the next status row write puts it back to 0.
    state.setStatus("loading", "", "/games/zh", 0);
    auto row = storage.get<StatusRow>(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->state, "loading");
    EXPECT_EQ(row->message, "");
    EXPECT_EQ(row->game_dir, "/games/zh");
    EXPECT_EQ(row->object_count, 0);
    EXPECT_EQ(row->revision, swatch + 2);
    EXPECT_EQ(row->map_list_revision, 2);
    EXPECT_EQ(row->objects_revision, 0);
    EXPECT_EQ(row->texture_swatch_revision, swatch);
    // Only the column went back to 0; the serial kept in memory still stands at 1.
    EXPECT_EQ(state.objectsSerial(), 1);
}

TEST(StoreState, SetModelStateClearsThePoseButKeepsTheModelLists) {
    auto storage = makeStorage("", {.mode = sql::OpenMode::Memory});
    openStore(storage);
    StoreState state(storage);
    // Columns are filled with values that differ from what setModelState leaves, so one that it
    // failed to reset would show.
    ModelRow shown;
    shown.name = "tank.w3d";
    shown.revision = 3;
    shown.bone_count = 5;
    shown.animation = "idle";
    shown.frame_count = 40;
    shown.frame_rate = 15;
    shown.pose = {1, 2, 3};
    shown.visible = {1};
    shown.min_x = -1;
    shown.max_z = 9;
    storage.replace(shown);
    storage.insert(ModelBoneRow{0, 0, "ROOT", -1});

    state.setModelState("other.w3d", "loading", "Reading");
    auto row = storage.get<ModelRow>(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "other.w3d");
    EXPECT_EQ(row->state, "loading");
    EXPECT_EQ(row->message, "Reading");
    // The counter was never seeded from the row stored above, so the write takes 1 although that
    // row held 3.
    EXPECT_EQ(row->revision, 1);
    EXPECT_EQ(row->bone_count, 0);
    EXPECT_EQ(row->animation, "");
    EXPECT_EQ(row->frame_count, 0);
    // The reset rate is 30, not 0, and the row above held 15 to tell the two apart.
    EXPECT_EQ(row->frame_rate, 30);
    EXPECT_TRUE(row->pose.empty());
    EXPECT_TRUE(row->visible.empty());
    for (double v : {row->min_x, row->min_y, row->min_z, row->max_x, row->max_y, row->max_z}) {
        EXPECT_EQ(v, 0.0);
    }
    // Bones have a table of their own, which a write of the model row does not touch.
    EXPECT_EQ(storage.count("model_bones"), 1);
}

TEST(StoreState, SetMapStateResetsEveryOtherColumn) {
    auto storage = makeStorage("", {.mode = sql::OpenMode::Memory});
    openStore(storage);
    StoreState state(storage);
    // A map row as the open-map steps and the edits leave it.
    MapRow open;
    open.path = "old.map";
    open.name = "Old";
    open.state = "ready";
    open.revision = 10;
    open.progress = 1.0;
    open.width = open.height = 130;
    open.border = 30;
    open.playable_x0 = open.playable_y0 = 300;
    open.playable_x1 = open.playable_y1 = 1000;
    open.time_of_day = 4;
    open.lighting = sql::Blob(72, 1);
    // One byte for each cell of the 130 x 130 map: 16,900.
    open.heights = sql::Blob(16900, 2);
    open.object_count = open.model_count = open.models_loaded = 9;
    open.water_r = open.water_g = open.water_b = open.water_a = 0.1;
    open.water_repeat = 8;
    open.undo_count = open.redo_count = 3;
    open.edited = true;
    open.last_object = 77;
    open.edit_message = "Moved";
    open.saved_path = "/maps/old.qormap";
    open.save_conflict = "/maps/x";
    open.trigger_errors = open.polygon_count = 2;
    open.last_polygon = 5;
    open.model_revision = open.object_revision = open.trigger_revision = open.polygon_revision = 11;
    open.properties_revision = open.terrain_revision = open.atlas_revision = 11;
    storage.replace(open);

    // Puts the counter above the 10 and 11 used in the old row, so the 21 expected below can only
    // be a newly taken revision.
    state.raiseRevisionCounter(20);
    state.setMapState("new.map", "loading", "Reading the map");
    auto row = storage.get<MapRow>(1);
    ASSERT_TRUE(row);
    // Columns not named here are expected at the defaults of MapRow, which is how a leftover of
    // the old map is caught.
    MapRow want;
    want.path = "new.map";
    want.state = "loading";
    want.message = "Reading the map";
    want.revision = 21;
    want.time_of_day = 2;
    want.water_r = want.water_g = want.water_b = 1.0;
    want.water_a = 0.5;
    want.water_repeat = 32.0;
    const auto& table = sql::tableFor<MapRow>();
    // Goes through the table's own member list, so a column added to MapRow is compared without a
    // change here. The members are of several types, hence the visit; the trace names the column
    // that differs.
    for (std::size_t i = 0; i < table.members().size(); ++i) {
        SCOPED_TRACE(table.columns()[i].name);
        std::visit([&](auto member) { EXPECT_EQ((*row).*member, want.*member); }, table.members()[i]);
    }
}

TEST(StoreState, WritersJoinTheCallersTransaction) {
    auto storage = makeStorage("", {.mode = sql::OpenMode::Memory});
    openStore(storage);
    StoreState state(storage);
    state.setStatus("idle", "", "", 0);
    {
        sql::Transaction tx(storage);
        state.setStatus("loading", "", "", 0);
        state.setMapState("a.map", "loading", "");
        // Leaving without commit: both writes go.
    }
    EXPECT_EQ(storage.get<StatusRow>(1)->state, "idle");
    // No map row existed before the transaction, so undoing it leaves none, not an empty one.
    EXPECT_FALSE(storage.get<MapRow>(1).has_value());
    // The counter does not go back: revisions are used up.
    EXPECT_EQ(state.revisionCounter(), 3);
}

}  // namespace
