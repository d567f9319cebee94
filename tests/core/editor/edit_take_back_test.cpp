// Edits the store cannot record, as on a full disk: the core takes them back
// whole, so the map it holds, its history and its tools stay what the store
// shows; the work of the lines counts as failed with the store's reason, and
// the core says the store cannot be written until it takes a write again.

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "agent_answers.h"
#include "fixtures/store_failure.h"
#include "opened_map_core.h"

namespace {

// What of the core a take-back must leave as it was.
struct CoreView {
    std::string mapBytes;
    std::vector<uint8_t> heights;  // also while a stroke holds its step open
    std::size_t undo = 0;
    std::size_t redo = 0;
    std::string tool;
    std::vector<int64_t> selection;
    std::string triggerText;
    bool strokeOpen = false;

    bool operator==(const CoreView&) const = default;
};

class EditTakeBack : public editor_test::OpenedMapCore {
protected:
    CoreView view() const {
        const qor_editor::MapDocument& document = *core->document();
        return CoreView{document.save(),
                        document.file.terrain.heights,
                        document.undoSteps.size(),
                        document.redoSteps.size(),
                        core->mapEditor().state().tool,
                        core->mapEditor().state().selection,
                        core->triggerSetText(),
                        document.depth > 0};
    }
    void run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            ASSERT_EQ(core->send(line), "") << line;
        }
        settle();
    }
    // A core of its own over the store, on the opened map, sent these.
    void startOver(const std::vector<std::string>& lines) {
        core.reset();
        core = std::make_unique<qor_editor::EditorCore>(storePath);
        openGameAndMap();
        run(lines);
    }
    // Every write an edit makes goes through the map row, the editor row or
    // the terrain's chunks.
    void fillTheDisk() {
        qor_test::failStoreWrites(storePath, "BEFORE UPDATE ON map");
        qor_test::failStoreWrites(storePath, "BEFORE UPDATE ON map_terrain");
        qor_test::failStoreWrites(storePath, "BEFORE INSERT ON map_terrain");
        qor_test::failStoreWrites(storePath, "BEFORE INSERT ON map_editor");
        qor_test::failStoreWrites(storePath, "BEFORE UPDATE ON map_editor");
    }
    // A move the full store refuses, then room: the core's word that it
    // cannot write goes once the store takes a write.
    void refusedMoveThenRoom() {
        fillTheDisk();
        ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
        EXPECT_GE(qor_test::settleCoreThroughFailures(*core), 1);
        ASSERT_NE(core->unshownStoreFailure(), "");
        qor_test::healStoreWrites(storePath);
        const auto deadline = std::chrono::steady_clock::now() + qor_test::kSettleLimit;
        while (!core->unshownStoreFailure().empty() && std::chrono::steady_clock::now() < deadline) {
            core->update();
        }
        ASSERT_EQ(core->unshownStoreFailure(), "") << "the store's word goes once it takes a write";
    }
    std::string storeCounts() {
        return query("SELECT undo_count || ',' || redo_count || ',' || object_count || ',' || edited FROM map");
    }
    std::string coreCounts() {
        const qor_editor::MapDocument& document = *core->document();
        int64_t objects = 0;
        for (const auto& record : document.objects) {
            objects += record.id != 0 && !record.deleted ? 1 : 0;
        }
        return std::to_string(document.undoSteps.size()) + "," + std::to_string(document.redoSteps.size()) + "," +
               std::to_string(objects) + "," + query("SELECT edited FROM map");
    }
};

TEST_F(EditTakeBack, AnEditTheStoreCannotRecordIsTakenBackWhole) {
    struct Case {
        const char* name;
        std::vector<std::string> before;  // recorded while the store takes writes
        std::vector<std::string> refused;
    };
    const Case cases[] = {
        {"a move", {}, {"map.move\t1\t5\t6"}},
        {"a delete", {}, {"map.delete\t1"}},
        {"an undo", {"map.move\t1\t5\t6"}, {"map.undo"}},
        {"a redo", {"map.move\t1\t5\t6", "map.undo"}, {"map.redo"}},
        {"a new step keeps the redo step it would clear", {"map.move\t1\t5\t6", "map.undo"}, {"map.delete\t1"}},
        {"a waypoint placed with the mouse", {"placement.waypoint"}, {"map.press\t30\t40", "map.release"}},
        {"a whole height stroke", {"terrain.tool\tplateau"}, {"map.press\t30\t40", "map.drag\t90\t80", "map.release"}},
        {"a stroke pressed in the run", {"terrain.tool\tplateau"}, {"map.press\t30\t40", "map.drag\t90\t80"}},
        {"a layer edit", {}, {"mapobj.override\tAmericaTankCrusader"}},
        {"a trigger edit", {}, {"triggers.add\t\tOil"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver(c.before);
        const CoreView before = view();
        const std::string storedBefore = storeCounts();
        const uint64_t failures = core->workFailure().serial;

        fillTheDisk();
        for (const std::string& line : c.refused) {
            ASSERT_EQ(core->send(line), "") << "taken, to be run by a job: " << line;
        }
        EXPECT_GE(qor_test::settleCoreThroughFailures(*core), 1);
        EXPECT_TRUE(view() == before) << "the map, its history and its tools are as the store shows them";
        EXPECT_TRUE(core->mapLayer().objects.empty());
        EXPECT_GT(core->workFailure().serial, failures);
        EXPECT_EQ(core->workFailure().error, "error:store_write");
        EXPECT_EQ(core->workFailure().message, "cannot write the store " + storePath + ": the disk is full");
        EXPECT_EQ(core->unshownStoreFailure(), core->workFailure().message);

        qor_test::healStoreWrites(storePath);
        core->update();
        EXPECT_EQ(storeCounts(), storedBefore) << "nothing the store lacks is written later";
        EXPECT_EQ(coreCounts(), storedBefore);

        // The history still works: the next edit, its undo and redo.
        run({"map.move\t1\t7\t8"});
        EXPECT_EQ(core->unshownStoreFailure(), "") << "the store takes writes again";
        EXPECT_EQ(query("SELECT x || ',' || y FROM map_objects WHERE id = 1"), "7.0,8.0");
        run({"map.undo"});
        EXPECT_TRUE(view().mapBytes == before.mapBytes);
        EXPECT_EQ(storeCounts(), coreCounts());
        core.reset();
        qor_test::healStoreWrites(storePath);
    }
}

// A save that could not write its file, then an edit the store refuses:
// the store's refusal is the news after the save's failure, so once the
// store takes writes again neither the editor row nor GET /state tells of
// the failed save as if it had just failed: GET /state goes on saying the
// refusal until a later note, as the window does.
TEST_F(EditTakeBack, AFailureAnEditsRefusalReplacedIsNotToldAgainOnceThereIsRoom) {
    openGameAndMap();
    ASSERT_EQ(core->send("agent.start\t0"), "");
    // A file where the save's folder would go.
    const std::filesystem::path blocked = std::filesystem::path(storePath).parent_path() / "Blocked";
    { std::ofstream(blocked) << "not a folder"; }
    run({"map.save\t" + (blocked / "Deep" / "M1" / "M1.qormap").string()});
    ASSERT_EQ(query("SELECT note_kind FROM map_editor"), "error");
    ASSERT_NE(query("SELECT note FROM map_editor").find("M1.qormap"), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(refusedMoveThenRoom());
    EXPECT_EQ(query("SELECT note FROM map_editor").find("M1.qormap"), std::string::npos)
        << query("SELECT note FROM map_editor");
    const editor_test::Answer state =
        editor_test::askAgent(*core, "GET /state HTTP/1.1\r\nHost: localhost\r\n\r\n");
    ASSERT_EQ(state.status, "200");
    const auto editor = state.body.value("state", qor_editor::agent::json::object())
                            .value("editor", qor_editor::agent::json::object());
    // The store's refusal, as the window keeps saying it, is the state's word.
    EXPECT_EQ(editor.value("note", "<none>"), "error: cannot write the store " + storePath + ": the disk is full")
        << state.body.dump();
    EXPECT_EQ(core->mapEditor().state().noteKind, "") << core->mapEditor().state().note;
}

// A line the core refused for its own reason, then an edit the store
// refuses: that refusal is as true once there is room as when it was told,
// so the note the take-back brings back is it, as in a core never sent the
// refused edit.
TEST_F(EditTakeBack, ALinesOwnRefusalBeforeARefusedEditIsTheNoteOnceThereIsRoom) {
    openGameAndMap();
    core->send("map.move\t999\t5\t6");
    settle();
    const std::string refusal = core->mapEditor().state().note;
    ASSERT_EQ(core->mapEditor().state().noteKind, "error") << refusal;
    ASSERT_NE(refusal, "");

    ASSERT_NO_FATAL_FAILURE(refusedMoveThenRoom());
    EXPECT_EQ(core->mapEditor().state().note, refusal);
    EXPECT_EQ(query("SELECT note || '|' || note_kind FROM map_editor"), refusal + "|error");
}

// A refused run that made objects leaves the map as a map that never had
// them: the edits after it give the same ids, unique ids and names as in a
// core sent only the lines done, select what they made, and the store
// shows it.
TEST_F(EditTakeBack, EditsAfterARefusedRunThatMadeObjectsAreThoseOfACoreThatNeverHadIt) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> refused;
    };
    const Case cases[] = {
        {"a paste", {"selection.set\t1", "edit.copy"}, {"edit.paste"}},
        {"a duplicate", {"selection.set\t1"}, {"edit.duplicate"}},
        {"a place", {}, {"map.place\tAmericaTankCrusader\t30\t40\t0\t"}},
    };
    const std::vector<std::string> after = {"map.place\tAmericaTankCrusader\t50\t60\t0\t", "selection.set\t1",
                                            "edit.duplicate", "map.undo", "map.redo"};
    const std::string storedObjects =
        "SELECT group_concat(id || ':' || template_name || ':' || x || ':' || y) FROM (SELECT * FROM map_objects "
        "ORDER BY id)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver(c.before);
        run(after);
        const CoreView expected = view();
        const std::string expectedRows = query(storedObjects);
        ASSERT_EQ(expected.selection.size(), 1u);

        startOver(c.before);
        fillTheDisk();
        for (const std::string& line : c.refused) {
            ASSERT_EQ(core->send(line), "") << line;
        }
        EXPECT_GE(qor_test::settleCoreThroughFailures(*core), 1);
        qor_test::healStoreWrites(storePath);
        run(after);
        EXPECT_TRUE(view() == expected) << "the map, its history and its tools";
        EXPECT_EQ(view().selection, expected.selection);
        EXPECT_EQ(query(storedObjects), expectedRows);
        EXPECT_EQ(storeCounts(), coreCounts());
    }
    core.reset();
}

// A stroke pressed while the store took writes, whose drag the store
// refuses: the stroke ends at what the store took, its press, as one undo
// step, and the release after it has nothing left to end.
TEST_F(EditTakeBack, AStrokeWhoseDragIsRefusedEndsWhereTheStoreTookIt) {
    openGameAndMap();
    run({"terrain.tool\tplateau", "terrain.target\t40"});
    const CoreView original = view();
    run({"map.press\t30\t40"});
    const CoreView pressed = view();
    ASSERT_TRUE(pressed.strokeOpen);
    ASSERT_TRUE(pressed.heights != original.heights) << "the press drew";
    fillTheDisk();
    ASSERT_EQ(core->send("map.drag\t90\t80"), "");
    EXPECT_THROW(core->update(), std::exception);
    EXPECT_FALSE(view().strokeOpen);
    EXPECT_TRUE(view().heights == pressed.heights) << "the refused drag drew nothing that stays";
    EXPECT_EQ(view().undo, 1u);
    qor_test::healStoreWrites(storePath);
    run({"map.release"});
    EXPECT_EQ(view().undo, 1u);
    EXPECT_EQ(storeCounts(), coreCounts());
    run({"map.undo"});
    EXPECT_TRUE(view().heights == original.heights && view().mapBytes == original.mapBytes);
    EXPECT_EQ(storeCounts(), coreCounts());
    run({"map.redo"});
    EXPECT_TRUE(view().heights == pressed.heights);
}

// A stroke pressed while the store took writes and released in a run the
// store refuses, with a new stroke pressed after it: the first ends at what
// the store took, its press, as one undo step, and the second goes. The
// store shows that map once it takes writes, with no edit after them.
TEST_F(EditTakeBack, AStrokeReleasedInARefusedRunEndsWhereTheStoreTookIt) {
    openGameAndMap();
    run({"terrain.tool\traise"});
    const CoreView original = view();
    run({"map.press\t30\t40"});
    const CoreView pressed = view();
    ASSERT_TRUE(pressed.heights != original.heights) << "the press raised the ground";
    fillTheDisk();
    for (const char* line : {"map.release", "map.press\t50\t50", "map.drag\t90\t20"}) {
        ASSERT_EQ(core->send(line), "") << line;
    }
    EXPECT_GE(qor_test::settleCoreThroughFailures(*core), 1);
    EXPECT_TRUE(view().heights == pressed.heights) << "the first stroke as the store took it";
    EXPECT_FALSE(view().strokeOpen);
    EXPECT_EQ(view().undo, 1u);
    qor_test::healStoreWrites(storePath);

    core->update();
    std::ostringstream heights;
    for (uint8_t height : core->document()->file.terrain.heights) {
        heights << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << int{height};
    }
    EXPECT_EQ(query("SELECT hex(heights) FROM map"), heights.str()) << "the store draws the map the core holds";
    EXPECT_EQ(storeCounts(), coreCounts());
    run({"map.undo"});
    EXPECT_TRUE(view().heights == original.heights && view().mapBytes == original.mapBytes);
    EXPECT_EQ(storeCounts(), coreCounts());
}

}  // namespace
