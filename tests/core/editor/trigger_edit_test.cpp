// "triggers.*" through the editor core on an opened map: queued behind the
// open, run as undoable layer steps, checked and published.

#include <gtest/gtest.h>

#include <string>

#include "opened_map_core.h"

namespace {

using namespace qor_editor;

using TriggerEdits = editor_test::OpenedMapCore;

TEST_F(TriggerEdits, NeedAMapOrAnOpenOnTheWay) {
    EXPECT_EQ(core->send("triggers.category.add\tBase"), "error:no_map");
    EXPECT_EQ(query("SELECT note FROM map_editor"), "Open a map first: triggers belong to a map");
    EXPECT_EQ(core->pendingJobCount(), 0u);

    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    settle();
    ASSERT_EQ(core->send("map.open\t" + mapPath), "");
    // The open is still queued: the edit waits behind it.
    EXPECT_EQ(core->send("triggers.category.add\tBase"), "");
    settle();
    EXPECT_EQ(query("SELECT group_concat(name, '|') FROM map_trigger_categories"), "Base");
    EXPECT_EQ(query("SELECT note FROM map_editor"), "Added the category \"Base\"");
}

TEST_F(TriggerEdits, ATakenEditIsOneUndoStepAndARefusalChangesNothing) {
    openGameAndMap();
    ASSERT_EQ(core->send("triggers.add\t\tOil"), "");
    settle();
    EXPECT_EQ(query("SELECT group_concat(name, '|') FROM map_triggers"), "Oil");
    const std::string revision = query("SELECT trigger_revision FROM map");
    const std::string undoCount = query("SELECT undo_count FROM map");

    ASSERT_EQ(core->send("triggers.add\t\tOil"), "");
    settle();
    EXPECT_EQ(query("SELECT note_kind || ':' || substr(note, 1, 7) FROM map_editor"), "error:error: ");
    EXPECT_EQ(query("SELECT count(*) FROM map_triggers"), "1");
    EXPECT_EQ(query("SELECT undo_count FROM map"), undoCount) << "a refusal records no step";
    EXPECT_NE(query("SELECT trigger_revision FROM map"), revision) << "the triggers are republished all the same";

    ASSERT_EQ(core->send("map.undo"), "");
    settle();
    EXPECT_EQ(query("SELECT count(*) FROM map_triggers"), "0");
    ASSERT_EQ(core->send("map.redo"), "");
    settle();
    EXPECT_EQ(query("SELECT group_concat(name, '|') FROM map_triggers"), "Oil");
}

TEST_F(TriggerEdits, SetTextAnswersOnTheApplyRow) {
    openGameAndMap();
    ASSERT_EQ(core->send("triggers.add\t\tOil"), "");
    settle();

    // A text that does not parse is answered at once, with its position.
    const std::string broken = core->send("triggers.set_text\tOil\ttrigger \"Oil\" {\\n  events {\\n    time.every(\\n");
    EXPECT_EQ(broken.rfind("error:", 0), 0u) << broken;
    EXPECT_EQ(query("SELECT serial || ':' || trigger_name || ':' || ok FROM map_trigger_apply"), "1:Oil:0");
    EXPECT_NE(query("SELECT line FROM map_trigger_apply"), "0");

    const std::string good =
        "trigger \"Oil\" {\\n  events {\\n    time.every(5)\\n  }\\n  actions {\\n    message.all(\"hi\")\\n  }\\n}\\n";
    ASSERT_EQ(core->send("triggers.set_text\tOil\t" + good), "");
    settle();
    EXPECT_EQ(query("SELECT serial || ':' || ok || ':' || line || ':' || message FROM map_trigger_apply"), "2:1:0:");
    EXPECT_NE(query("SELECT text FROM map_triggers WHERE name = 'Oil'").find("time.every(5)"), std::string::npos);

    // Taken by the parser, refused by the editor: no such trigger.
    ASSERT_EQ(core->send("triggers.set_text\tGas\t" + good), "");
    settle();
    EXPECT_EQ(query("SELECT serial || ':' || trigger_name || ':' || ok || ':' || line || ':' || column FROM "
                    "map_trigger_apply"),
              "3:Gas:0:0:0");
    EXPECT_NE(query("SELECT message FROM map_trigger_apply"), "");
}

// The apply row names the trigger as the screen knows it, not as the
// command line had to escape it.
TEST_F(TriggerEdits, ARefusedTextNamesTheTriggerUnescaped) {
    openGameAndMap();
    const std::string broken = "trigger \"x\" {\\n  events {\\n    time.every(\\n";
    struct Row {
        const char* label;
        std::string escaped;
        std::string name;
    };
    const Row rows[] = {
        {"backslash", "A\\\\B", "A\\B"},
        {"line break", "North\\nGate", "North\nGate"},
        {"plain", "Oil", "Oil"},
    };
    for (const Row& row : rows) {
        const std::string reply = core->send("triggers.set_text\t" + row.escaped + "\t" + broken);
        EXPECT_EQ(reply.rfind("error:", 0), 0u) << row.label << ": " << reply;
        EXPECT_EQ(query("SELECT trigger_name FROM map_trigger_apply"), row.name) << row.label;
        EXPECT_EQ(query("SELECT ok FROM map_trigger_apply"), "0") << row.label;
    }
}

}  // namespace
