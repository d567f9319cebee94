// A store the core cannot write, as the model meets it on a fake core: where
// the store could not take an open's end it goes on saying "loading", and
// only the core's own word (qor_editor_store_failure) ends the open.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake_core.h"
#include "fake_home.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_model.h"

namespace {

using qor_app::EditorModel;
using qor_app::StoreChanges;

const std::string kWhy = "cannot write the store /s/editor.sqlite: no space left on device";

// What the store shows of the map open before the tests' opens, with edits.
void showOldMap(StoreChanges& batch) {
    batch.mapPath = "/maps/Old.map";
    batch.map = StoreChanges::OpenedMap{};
    batch.map->state = "ready";
    batch.map->message = "64x64";
    batch.map->scene.key = "/maps/Old.map#1";
    batch.map->edit.edited = true;
}

// Batches reach the model as the app's publish hands them over.
class StoreFailure : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<EditorModel>();
        EditorModel* m = model.get();
        model->attachCore(std::make_unique<qor_app::CoreQueue>(
            nullptr,
            [m](StoreChanges batch) {
                auto shared = std::make_shared<StoreChanges>(std::move(batch));
                QMetaObject::invokeMethod(
                    m, [m, shared] { m->apply(std::move(*shared)); }, Qt::QueuedConnection);
            },
            core.calls()));
        StoreChanges batch;
        showOldMap(batch);
        model->apply(std::move(batch));
    }

    bool settles() { return shell_test::drain(*model->core()); }

    shell_test::FakeHome home;
    shell_test::FakeCore core;
    std::unique_ptr<EditorModel> model;
};

TEST_F(StoreFailure, AnOpenTakenThatFailsInItsOwnTurnEndsWithTheReasonAtOnce) {
    core.holdUpdates();  // the line is taken; its job fails in the update after it
    model->openMap("/maps/New.map");
    EXPECT_EQ(model->mapState(), "loading");
    core.setStoreFailure(kWhy);
    core.release();
    ASSERT_TRUE(shell_test::spinUntil([&] { return model->mapState() != "loading"; }));
    EXPECT_EQ(model->mapState(), "error");
    EXPECT_EQ(model->mapMessage(), "error: " + kWhy);
    EXPECT_FALSE(model->mapRequest().has_value());
    // As the error row would say: the core holds no map, the old one included.
    EXPECT_EQ(model->mapScene().key, "");
    EXPECT_FALSE(model->mapEdit().edited);
}

TEST_F(StoreFailure, AnOpenThatFailsInALaterTurnEndsWhenTheCoreSaysWhy) {
    model->openMap("/maps/New.map");
    ASSERT_TRUE(settles());
    ASSERT_EQ(model->mapState(), "loading");
    core.setStoreFailure(kWhy);
    model->core()->poll();
    ASSERT_TRUE(shell_test::spinUntil([&] { return model->mapState() != "loading"; }));
    EXPECT_EQ(model->mapState(), "error");
    EXPECT_EQ(model->mapMessage(), "error: " + kWhy);
}

// The store took some of the open's progress before it refused the rest,
// and the window reads that progress only after the core said why: the open
// has ended all the same, and its stale progress is not the message shown.
TEST_F(StoreFailure, ProgressReadAfterTheOpenEndedDoesNotStandForIt) {
    bool progressTaken = false;
    core.onRead = [&](qor_app::StoreReadMarks&, StoreChanges& batch) {
        if (progressTaken) {
            batch.mapPath = "/maps/New.map";
            batch.mapProgress = StoreChanges::MapProgress{.progress = 0.05, .message = "Terrain 0 of 225"};
        }
    };
    model->openMap("/maps/New.map");
    ASSERT_TRUE(settles());
    ASSERT_EQ(model->mapState(), "loading");
    core.setStoreFailure(kWhy);
    model->core()->poll();
    ASSERT_TRUE(shell_test::spinUntil([&] { return model->mapState() != "loading"; }));
    const std::string ended = model->mapMessage();
    ASSERT_EQ(ended, "error: " + kWhy);

    progressTaken = true;
    model->core()->poll();
    ASSERT_TRUE(settles());
    EXPECT_EQ(model->mapState(), "error");
    EXPECT_EQ(model->mapMessage(), ended);
}

// The core keeps the map open before: the window shows it again, ready to
// edit, with the refusal as its message, from the store's rows the read after
// the refusal brings (here, with an edit the window had not yet shown).
TEST_F(StoreFailure, AnOpenTheStoreRefusesSaysWhyAndShowsTheMapTheCoreKept) {
    core.reply("map.open", "error:store_write");
    core.setStoreFailure(kWhy);
    core.onRead = [](qor_app::StoreReadMarks& marks, StoreChanges& batch) {
        if (marks.mapRevision == 1) {
            return;
        }
        marks.mapRevision = 1;
        showOldMap(batch);
        batch.map->edit.undoCount = 2;
    };
    const int externalOpens = model->externalMapOpens();
    for (int attempt = 0; attempt < 2; ++attempt) {  // the second finds the same reason already told
        SCOPED_TRACE(attempt);
        model->openMap("/maps/New.map");
        // The read after the refusal shows the kept map before the reply
        // arrives: the refusal's message comes last.
        const std::string refusal = "map.open: error:store_write: " + kWhy;
        ASSERT_TRUE(shell_test::spinUntil([&] { return model->mapMessage() == refusal; })) << model->mapMessage();
        EXPECT_FALSE(model->mapRequest().has_value());
        EXPECT_EQ(model->mapState(), "ready");
        EXPECT_TRUE(model->canEditMap());
        EXPECT_EQ(model->mapScene().key, "/maps/Old.map#1") << "the core still holds it";
        EXPECT_EQ(model->mapEdit().undoCount, 2);
        EXPECT_EQ(model->externalMapOpens(), externalOpens) << "the window's own map";
    }
    core.setStoreFailure("");
    model->core()->poll();
    ASSERT_TRUE(settles());
    EXPECT_EQ(model->mapMessage(), "64x64") << "the refusal goes once the store takes writes again";
}

// A refusal while the store shows no map (or no reader brings one): the
// window says the open failed, as before.
TEST_F(StoreFailure, AnOpenRefusedWithNoMapToShowEndsInTheRefusal) {
    core.reply("map.open", "error:no_game");
    model->openMap("/maps/New.map");
    ASSERT_TRUE(shell_test::spinUntil([&] { return model->mapState() != "loading"; }));
    EXPECT_EQ(model->mapState(), "error");
    EXPECT_EQ(model->mapMessage(), "map.open: error:no_game");
    EXPECT_FALSE(model->mapRequest().has_value());
}

// A store that refuses a write while no open is awaited (an edit the core
// took back) keeps the map as it is; the window says the store cannot be
// written until it takes a write again, then the map's own message shows.
TEST_F(StoreFailure, ARefusalWhileNoOpenIsAwaitedSaysWhyUntilTheStoreTakesWrites) {
    core.setStoreFailure(kWhy);
    model->core()->poll();
    ASSERT_TRUE(settles());
    EXPECT_EQ(model->mapState(), "ready");
    EXPECT_EQ(model->mapMessage(), "error: " + kWhy);
    EXPECT_EQ(model->mapScene().key, "/maps/Old.map#1");
    EXPECT_TRUE(model->canEditMap());

    core.setStoreFailure("");
    model->core()->poll();
    ASSERT_TRUE(settles());
    EXPECT_EQ(model->mapMessage(), "64x64");
}

// The editor row as the store shows it.
StoreChanges editorRow(std::int64_t noteSerial, const std::string& note, const std::string& kind) {
    StoreChanges batch;
    batch.mapPath = "/maps/Old.map";
    batch.editor = StoreChanges::Editor{};
    batch.editor->state.noteSerial = noteSerial;
    batch.editor->state.note = note;
    batch.editor->state.noteKind = kind;
    batch.editor->state.revision = noteSerial;
    return batch;
}

// The editor's note as the core says it, the words GET /state gives.
StoreChanges coreNote(const std::string& text, const std::string& kind, std::int64_t serial) {
    StoreChanges batch;
    batch.mapPath = "/maps/Old.map";
    batch.coreNote = StoreChanges::CoreNote{text, kind, serial};
    return batch;
}

// The store's word as the core gives it.
StoreChanges storeWord(const std::string& why) {
    StoreChanges batch;
    batch.mapPath = "/maps/Old.map";
    batch.storeFailure = why;
    return batch;
}

// The window says the editor's note as the core says it, whatever the
// store's editor row reads: the store's refusal over the note the refused
// work left, and a later note once the core says it. The refusal the fields
// follow ends once the core's note is no error, or another map opens.
TEST_F(StoreFailure, TheNoteIsTheCoresWhateverTheStoresRowReads) {
    const std::string why = "error: " + kWhy;
    model->apply(editorRow(5, "The save could not write its file", "error"));
    EXPECT_EQ(model->note().text, "The save could not write its file") << "the row, before the core says one";

    model->apply(storeWord(kWhy));
    model->apply(coreNote(why, "error", 5));
    EXPECT_EQ(model->note().text, why);
    EXPECT_EQ(model->note().kind, "error");
    EXPECT_TRUE(model->refusal().unrecorded);
    model->apply(storeWord(""));
    model->apply(editorRow(6, "", ""));
    EXPECT_EQ(model->mapMessage(), "64x64") << "the store's word goes";
    EXPECT_EQ(model->note().text, why) << "the core still says the refusal, over the row";
    EXPECT_FALSE(model->refusal().text.empty());

    // The row and the core's later note in one read.
    StoreChanges both = editorRow(7, "Press and drag on the ground", "info");
    both.coreNote = StoreChanges::CoreNote{"Press and drag on the ground", "info", 7};
    model->apply(std::move(both));
    EXPECT_EQ(model->note().text, "Press and drag on the ground");
    EXPECT_EQ(model->note().kind, "info");
    EXPECT_TRUE(model->refusal().text.empty()) << "the core no longer says it";

    // A stroke the take-back ended says so in the core's own words, which
    // the store's row does not hold; the refusal stays for the fields.
    model->apply(storeWord(kWhy));
    model->apply(coreNote("Raise: the rest of the stroke was not made", "error", 8));
    EXPECT_EQ(model->note().text, "Raise: the rest of the stroke was not made");
    EXPECT_FALSE(model->refusal().text.empty());
    StoreChanges another;
    showOldMap(another);
    another.mapPath = "/maps/Other.map";
    another.map->scene.key = "/maps/Other.map#1";
    model->apply(std::move(another));
    EXPECT_TRUE(model->refusal().text.empty()) << "the map before's refusal went with it";
}

// A game open that took the map with it, on a store that cannot take even
// the error row: the store still shows the map ready, the core holds none.
// The window says the core's word and shows no map, also after a read that
// brings the old map's rows again and after a refused open; once the store
// takes the error row, the rows say the same.
TEST_F(StoreFailure, AMapTheCoreDroppedNoLongerShowsReady) {
    bool rowsAgain = false;
    bool errorRow = false;
    core.onRead = [&](qor_app::StoreReadMarks& marks, StoreChanges& batch) {
        if (rowsAgain && marks.mapRevision < 2) {
            marks.mapRevision = 2;
            showOldMap(batch);
        } else if (errorRow && marks.mapRevision < 3) {
            marks.mapRevision = 3;
            batch.mapPath = "";
            batch.map = StoreChanges::OpenedMap{};
            batch.map->state = "error";
            batch.map->message = "error: " + kWhy;
        }
    };
    core.setStoreFailure(kWhy);
    core.setUnstoredOpenFailure(kWhy);
    model->core()->poll();
    ASSERT_TRUE(shell_test::spinUntil([&] { return model->mapState() != "ready"; }));
    auto showsNoMap = [&](const std::string& message) {
        EXPECT_EQ(model->mapState(), "error");
        EXPECT_EQ(model->mapMessage(), message);
        EXPECT_FALSE(model->canEditMap());
        EXPECT_EQ(model->mapScene().key, "");
    };
    showsNoMap("error: " + kWhy);

    rowsAgain = true;
    model->core()->poll();
    ASSERT_TRUE(settles());
    ASSERT_TRUE(settles());
    showsNoMap("error: " + kWhy);

    core.reply("map.open", "error:store_write");
    model->openMap("/maps/New.map");
    ASSERT_TRUE(shell_test::spinUntil([&] { return !model->mapRequest().has_value(); }));
    ASSERT_TRUE(settles());
    showsNoMap("map.open: error:store_write: " + kWhy);

    core.setStoreFailure("");
    core.setUnstoredOpenFailure("");
    errorRow = true;
    model->core()->poll();
    ASSERT_TRUE(settles());
    ASSERT_TRUE(settles());
    showsNoMap("error: " + kWhy);
}

}  // namespace
