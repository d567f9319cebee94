// "triggers.*" through the editor core on an opened map: queued behind the
// open, run as undoable layer steps, checked and published.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "agent_answers.h"
#include "core/terrain/command_arguments.h"
#include "fixtures/store_failure.h"
#include "opened_map_core.h"

namespace {

using namespace qor_editor;

using TriggerEdits = editor_test::OpenedMapCore;

// The refusal comes from send itself, so the note can be read without settling and no job is left
// behind. Once a game is open, a map that is only on its way is enough for the same command to be
// taken.
TEST_F(TriggerEdits, NeedAMapOrAnOpenOnTheWay) {
    EXPECT_EQ(core->send("triggers.category.add\tBase"), "error:no_map");
    EXPECT_EQ(query("SELECT note FROM map_editor"), "Open a map first: triggers belong to a map");
    EXPECT_EQ(core->pendingJobCount(), 0u);

    // The game is settled before map.open is sent, but map.open is not settled before the edit,
    // which is what puts the edit behind a pending open.
    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    settle();
    ASSERT_EQ(core->send("map.open\t" + mapPath), "");
    // The open is still queued: the edit waits behind it.
    EXPECT_EQ(core->send("triggers.category.add\tBase"), "");
    settle();
    // Had the edit run before the open finished, there would have been no map to take the
    // category, so a lone "Base" shows that the queue kept its order.
    EXPECT_EQ(query("SELECT group_concat(name, '|') FROM map_trigger_categories"), "Base");
    EXPECT_EQ(query("SELECT note FROM map_editor"), "Added the category \"Base\"");
}

// The first add gives the baseline, the second add of the same name is the refusal, and the undo
// and redo then prove how many steps were recorded.
TEST_F(TriggerEdits, ATakenEditIsOneUndoStepAndARefusalChangesNothing) {
    openGameAndMap();
    ASSERT_EQ(core->send("triggers.add\t\tOil"), "");
    settle();
    EXPECT_EQ(query("SELECT group_concat(name, '|') FROM map_triggers"), "Oil");
    // Both values are read after the first add has settled, so a later difference can only come
    // from the refused add.
    const std::string revision = query("SELECT trigger_revision FROM map");
    const std::string undoCount = query("SELECT undo_count FROM map");

    // The answer is still empty, because a duplicate name is found only when the queued edit runs.
    // The refusal has to be read from the note after settling.
    ASSERT_EQ(core->send("triggers.add\t\tOil"), "");
    settle();
    // The first seven characters of the note are "error: " with its space, so kind and note joined
    // by a colon read "error:error: ".
    EXPECT_EQ(query("SELECT note_kind || ':' || substr(note, 1, 7) FROM map_editor"), "error:error: ");
    EXPECT_EQ(query("SELECT count(*) FROM map_triggers"), "1");
    EXPECT_EQ(query("SELECT undo_count FROM map"), undoCount) << "a refusal records no step";
    EXPECT_NE(query("SELECT trigger_revision FROM map"), revision) << "the triggers are republished all the same";

    // One undo must empty the list. If the refused add had recorded a step, this undo would take
    // back that one and "Oil" would still be there.
    ASSERT_EQ(core->send("map.undo"), "");
    settle();
    EXPECT_EQ(query("SELECT count(*) FROM map_triggers"), "0");
    ASSERT_EQ(core->send("map.redo"), "");
    settle();
    EXPECT_EQ(query("SELECT group_concat(name, '|') FROM map_triggers"), "Oil");
}

// The apply row carries a serial that grows by one with each answer, here 1, 2 and 3, so a reader
// can tell a new answer from the one before even when the rest of the row is alike.
TEST_F(TriggerEdits, SetTextAnswersOnTheApplyRow) {
    openGameAndMap();
    ASSERT_EQ(core->send("triggers.add\t\tOil"), "");
    settle();

    // A text that does not parse is answered at once, with its position.
    const std::string broken = core->send("triggers.set_text\tOil\ttrigger \"Oil\" {\\n  events {\\n    time.every(\\n");
    EXPECT_EQ(broken.rfind("error:", 0), 0u) << broken;
    // No settle comes before this query: a parse failure is written to the apply row during send,
    // without waiting for a job.
    EXPECT_EQ(query("SELECT serial || ':' || trigger_name || ':' || ok FROM map_trigger_apply"), "1:Oil:0");
    EXPECT_NE(query("SELECT line FROM map_trigger_apply"), "0");

    // The text travels in a one-line command, so its line breaks are written as a backslash and an
    // n, which the core turns back into real breaks.
    const std::string good =
        "trigger \"Oil\" {\\n  events {\\n    time.every(5)\\n  }\\n  actions {\\n    message.all(\"hi\")\\n  }\\n}\\n";
    ASSERT_EQ(core->send("triggers.set_text\tOil\t" + good), "");
    settle();
    EXPECT_EQ(query("SELECT serial || ':' || ok || ':' || line || ':' || message FROM map_trigger_apply"), "2:1:0:");
    EXPECT_NE(query("SELECT text FROM map_triggers WHERE name = 'Oil'").find("time.every(5)"), std::string::npos);

    // Taken by the parser, refused by the editor: no such trigger.
    ASSERT_EQ(core->send("triggers.set_text\tGas\t" + good), "");
    settle();
    // Line and column are both 0 because the text itself parsed: the refusal concerns the
    // trigger's name, and there is no place in the text to point at.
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
    // Each escaped value is what the command line carries, each name what it stands for. In the
    // first row the command holds two backslashes and the name one; in the second it holds a
    // backslash and an n, and the name a real line break.
    const Row rows[] = {
        {"backslash", "A\\\\B", "A\\B"},
        {"line break", "North\\nGate", "North\nGate"},
        {"plain", "Oil", "Oil"},
    };
    for (const Row& row : rows) {
        // These triggers need not exist, since the text fails to parse and is refused before any
        // lookup by name. For the same reason the row can be queried without settling.
        const std::string reply = core->send("triggers.set_text\t" + row.escaped + "\t" + broken);
        EXPECT_EQ(reply.rfind("error:", 0), 0u) << row.label << ": " << reply;
        EXPECT_EQ(query("SELECT trigger_name FROM map_trigger_apply"), row.name) << row.label;
        EXPECT_EQ(query("SELECT ok FROM map_trigger_apply"), "0") << row.label;
    }
}

// A draft checked before its Apply meets what the Apply then shows: the
// refusal on the apply row, else the trigger's published check errors, the
// map's string labels, objects and triggers judged alike.
TEST_F(TriggerEdits, ACheckedDraftMeetsWhatItsApplyShows) {
    // Each row restores the same triggers, checks the draft, makes sure nothing was stored,
    // applies the same draft and then compares the two lists of problems as one string.
    openGameAndMap();
    const std::string base =
        "qsl 1\n\ntrigger \"Oil\" {\n  events {\n    map.init()\n  }\n  actions {\n  }\n}\n\n"
        "trigger \"Gas\" {\n  events {\n    map.init()\n  }\n  actions {\n  }\n}\n";
    // The layout must match the core's own way of writing a trigger to the last space, because an
    // accepted draft is later compared with the stored text byte for byte.
    auto text = [](const std::string& name, const std::string& action) {
        return "trigger \"" + name + "\" {\n  events {\n    map.init()\n  }\n  actions {\n    " + action +
               "\n  }\n}\n";
    };
    struct Row {
        const char* label;
        std::string name;   // the trigger applied to
        std::string after;  // its name once applied
        std::string draft;
        std::size_t count;
        // An empty string matches any message, which suits the row that does not parse, where only
        // the number of problems is fixed here.
        const char* first;  // the start of the first problem's message
    };
    // The rows cover both places an answer can appear. Unknown labels and triggers do not stop an
    // apply and become published check errors, while a parse failure, a name already taken and a
    // missing trigger are refused on the apply row.
    const Row rows[] = {
        {"an unknown string label", "Oil", "Oil", text("Oil", "message.all(label(\"SCRIPT:TestString\"))"), 1,
         "no string label"},
        {"a clean text", "Oil", "Oil", text("Oil", "message.all(\"hi\")"), 0, ""},
        {"an unknown label and trigger", "Oil", "Oil",
         text("Oil", "message.all(label(\"SCRIPT:TestString\"))\n    trigger.enable(trigger(\"Nowhere\"), true)"), 2,
         "no string label"},
        {"a renamed trigger with an unknown label", "Oil", "Fuel",
         text("Fuel", "message.all(label(\"SCRIPT:TestString\"))"), 1, "no string label"},
        {"a text that does not parse", "Oil", "Oil", "trigger \"Oil\" {\n  events {\n    map.init(\n  }\n}\n", 1, ""},
        {"a name another trigger has", "Oil", "Oil", text("Gas", "message.all(\"hi\")"), 1, "There is a trigger"},
        {"a trigger the map lacks", "Coal", "Coal", text("Coal", "message.all(\"hi\")"), 1, "No trigger"},
    };
    for (const Row& row : rows) {
        // An earlier row may have rewritten "Oil" or renamed it to "Fuel", so each row first puts
        // the two base triggers back. Encoding lets the real line breaks of the text pass through
        // a one-line command.
        ASSERT_EQ(core->send("triggers.set_all_text\t" + commands::CommandArgumentCodec::encode(base)), "")
            << query("SELECT note FROM map_editor");
        settle();
        const std::string stored = query("SELECT group_concat(text, '|') FROM map_triggers");
        const auto checked = core->checkTriggerText(row.name, row.draft);
        ASSERT_TRUE(checked.has_value()) << row.label;
        std::string seen;
        for (const TriggerTextProblem& p : *checked) {
            // The same layout is built by the SQL below, "line:column:message|" for each problem,
            // so order, places and wording are compared together.
            seen += std::to_string(p.line) + ":" + std::to_string(p.column) + ":" + p.message + "|";
        }
        EXPECT_EQ(checked->size(), row.count) << row.label << ": " << seen;
        if (!checked->empty()) {
            EXPECT_EQ(checked->front().message.rfind(row.first, 0), 0u) << row.label << ": " << seen;
        }
        EXPECT_EQ(query("SELECT group_concat(text, '|') FROM map_triggers"), stored)
            << row.label << ": the check applied nothing";

        // The serial must move on before the row is read, or the answer of the previous round
        // could be taken for this one.
        const std::string before = query("SELECT serial FROM map_trigger_apply");
        // The reply is not checked because it differs by row: a draft that does not parse is
        // refused at once, the others are queued and answered after settling.
        core->send("triggers.set_text\t" + commands::CommandArgumentCodec::encode(row.name) + "\t" +
                   commands::CommandArgumentCodec::encode(row.draft));
        settle();
        ASSERT_NE(query("SELECT serial FROM map_trigger_apply"), before) << row.label;
        std::string shown;
        if (query("SELECT ok FROM map_trigger_apply") == "0") {
            shown = query("SELECT line || ':' || column || ':' || message || '|' FROM map_trigger_apply");
        } else {
            // Written as the core writes it, so the places compare too.
            EXPECT_EQ(query("SELECT text FROM map_triggers WHERE name = '" + row.after + "'"), row.draft) << row.label;
            // Over no rows group_concat gives null, which coalesce turns into the empty string
            // that a draft without problems yields. The inner ORDER BY feeds the errors in id
            // order, and the separator is empty because each piece already ends in a bar.
            shown = query(
                "SELECT coalesce(group_concat(line || ':' || column || ':' || message || '|', ''), '') FROM "
                "(SELECT e.* FROM map_trigger_errors e JOIN map_triggers t ON t.id = e.trigger_id "
                "WHERE t.name = '" + row.after + "' ORDER BY e.id)");
        }
        EXPECT_EQ(seen, shown) << row.label;
    }
}

// The layer reads edited only while map.ini or map.str differ from what was
// opened or saved: the triggers are the map's, not its object layer's, and
// a trigger edit redone, or kept beside a run the store refused, leaves
// both files as they were.
TEST_F(TriggerEdits, TheLayerReadsEditedOnlyWhenItsOwnFilesChanged) {
    openGameAndMap();
    // The edited flag is read through the agent's HTTP answer at the end of each row, so the agent
    // has to be running first.
    ASSERT_EQ(core->send("agent.start\t0"), "");
    struct Row {
        const char* label;
        std::vector<std::string> lines;
        bool refusedMove;  // then a map.move the store cannot record, taken back
        bool edited;
    };
    // The refused move is taken back, so it must not change the result either way: a trigger
    // beside it still reads unedited, a string beside it still reads edited. In the row with the
    // undo, the string is the last step and is the one undone, while the trigger stays.
    const Row rows[] = {
        {"a trigger added", {"triggers.add\t\tOil"}, false, false},
        {"undone", {"triggers.add\t\tOil", "map.undo"}, false, false},
        {"redone", {"triggers.add\t\tOil", "map.undo", "map.redo"}, false, false},
        {"beside a refused run", {"triggers.add\t\tOil"}, true, false},
        {"a string set", {"map.str.set\tMAP:Own\tOwn name"}, false, true},
        {"a string set and undone beside a trigger", {"triggers.add\t\tOil", "map.str.set\tMAP:Own\tOwn name",
                                                      "map.undo"}, false, false},
        {"a string set beside a refused run", {"map.str.set\tMAP:Own\tOwn name"}, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Opening the map again gives each row a fresh state to compare with, so the edits of the
        // row before do not count.
        ASSERT_EQ(core->send("map.open\t" + mapPath), "");
        settle();
        for (const std::string& line : row.lines) {
            ASSERT_EQ(core->send(line), "") << line;
            settle();
        }
        if (row.refusedMove) {
            qor_test::failEditStateWrites(storePath);
            ASSERT_EQ(core->send("map.move\t1\t5\t6"), "");
            // Send accepts the move, and the store fails only while the core settles. At least one
            // failure must be counted, or the row would pass without having tested a refusal.
            EXPECT_GE(qor_test::settleCoreThroughFailures(*core), 1) << "the store refused the run";
            // Writes must work again before the wait below, which ends only once the core reports
            // no failure. The time limit turns a failure that stays into a failed check instead of
            // an endless loop.
            qor_test::healStoreWrites(storePath);
            // The small write that ends the refusal comes once a second.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!core->unshownStoreFailure().empty() && std::chrono::steady_clock::now() < limit) {
                core->update();
            }
            ASSERT_EQ(core->unshownStoreFailure(), "");
            settle();
        }
        const auto answer = editor_test::askAgent(*core, "GET /map/layer HTTP/1.1\r\nHost: localhost\r\n\r\n");
        ASSERT_EQ(answer.status, "200") << answer.body.dump();
        // The fallback is the opposite of what is expected, so an answer without the field fails
        // instead of passing by default.
        EXPECT_EQ(answer.body["layer"].value("edited", !row.edited), row.edited) << answer.body.dump();
    }
}

// No map is opened here, so the result is empty altogether. That differs from an empty list, which
// means the draft was checked and has no problems.
TEST_F(TriggerEdits, NoDraftIsCheckedWithoutAMap) {
    EXPECT_FALSE(core->checkTriggerText("Oil", "trigger \"Oil\" {\n}\n").has_value());
}

}  // namespace
