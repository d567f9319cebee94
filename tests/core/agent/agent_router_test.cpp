/*
 * Tests the agent's router on a store of its own and a fake control. A request goes through the
 * parser into the router and comes back either as a finished Reply or as a PendingAnswer, which
 * the test hands to router.answer() with a time of its choosing, so deadlines need no sleeping.
 * Tests prepare the store by writing rows, and control.onCommand plays the part of what a command
 * writes while it runs. Many checks compare whole JSON texts, so the order of keys and the absence
 * of a key count as part of the answer.
 */
#include "core/agent/agent_router.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

#include "agent_test_util.h"
#include "core/agent/catalog_reader.h"
#include "core/agent/json_writer.h"
#include "core/agent/request_parser.h"
#include "core/agent/trigger_reader.h"
#include "core/terrain/command_words.h"

namespace agent = qor_editor::agent;
using agent::json;
using qor_editor::MapEditorRow;
using qor_editor::MapRow;
using qor_editor::StatusRow;
namespace sql = qor_editor::sql;

namespace {

using namespace std::chrono_literals;

struct RouterFixture : ::testing::Test {
    agent_test::Store store;
    agent_test::FakeControl control;
    agent::StoreStateReader state{store.storage};
    agent::StoreMapReader map{store.storage};
    agent::StoreCatalogReader catalog{store.storage};
    agent::StoreScriptReader scripts{store.storage};
    agent::StoreTriggerReader triggers{store.storage};
    agent::StoreTerrainReader terrain{store.storage};
    agent::AgentRouter router{control, state, map, catalog, scripts, triggers, terrain};
    // A fixed instant instead of the real time. Waiting tests add milliseconds to it to stand just
    // before, at or after a deadline.
    agent::Clock::time_point t0 = agent::Clock::time_point{} + 1000h;

    // The request as the parser reads it; the body must outlive the result.
    agent::RouteResult send(agent::Method method, std::string_view target, std::string_view body = {}) {
        auto parsed = agent::RequestParser().parse(method, target, body);
        // A request the parser turns down still becomes a reply through the router, so tests see
        // parse errors in the same form as other refusals.
        if (auto* refusal = std::get_if<agent::Refusal>(&parsed)) {
            return router.refuse(*refusal);
        }
        return router.route(std::get<agent::Request>(parsed), t0);
    }
    agent::Reply get(std::string_view target) {
        auto result = send(agent::Method::get, target);
        EXPECT_TRUE(std::holds_alternative<agent::Reply>(result)) << target;
        // EXPECT_TRUE does not stop the helper, so after a mismatch it returns an empty reply.
        // Taking the wrong alternative from the variant would throw and hide the message with the
        // target.
        return std::holds_alternative<agent::Reply>(result) ? std::get<agent::Reply>(result) : agent::Reply{};
    }
    agent::PendingAnswer pendingCommand(std::string_view target, const std::string& body) {
        auto result = send(agent::Method::post, target, body);
        EXPECT_TRUE(std::holds_alternative<agent::PendingAnswer>(result)) << body;
        return std::holds_alternative<agent::PendingAnswer>(result) ? std::get<agent::PendingAnswer>(result)
                                                                    : agent::PendingAnswer{};
    }
    // Replaces the whole editor row, so its other columns return to their defaults. Whether a note
    // counts as new is decided by its serial: a test for a new note has to raise it.
    void setNote(std::int64_t serial, std::string kind, std::string text) {
        MapEditorRow row;
        row.note_serial = serial;
        row.note_kind = std::move(kind);
        row.note = std::move(text);
        store.storage.replace(row);
    }
};

TEST_F(RouterFixture, StateWithOnlyTheStatusRow) {
    StatusRow status;
    status.state = "ready";
    status.message = "m";
    status.game_dir = "/g";
    status.object_count = 3;
    status.revision = 9;
    store.storage.replace(status);
    // The number of jobs comes from the control, not from a row, and is therefore in the answer
    // even when the store is nearly empty.
    control.jobs = 2;
    auto reply = get("/state");
    EXPECT_EQ(reply.status, 200);
    // The map, editor, model and play parts have no rows here, and the exact text shows that they
    // are left out rather than written as null.
    EXPECT_EQ(
        reply.body,
        R"({"ok":true,"state":{"status":{"state":"ready","message":"m","game_dir":"/g","object_count":3,)"
        R"("revision":9},"pending_jobs":2}})");
}

TEST_F(RouterFixture, StateShowsTheSelectedPolygonOnly) {
    MapEditorRow row;
    row.template_name = "Tank";
    row.polygon = 12;
    store.storage.replace(row);
    auto editor = json::parse(get("/state").body)["state"]["editor"];
    // The row holds polygon 12, but it is not marked as selected, so the answer gives null.
    // Setting polygon_selected below is all it takes to show the 12.
    EXPECT_TRUE(editor["polygon"].is_null());
    EXPECT_EQ(editor["template"], "Tank");
    EXPECT_FALSE(editor.contains("template_name"));
    row.polygon_selected = true;
    store.storage.replace(row);
    editor = json::parse(get("/state").body)["state"]["editor"];
    EXPECT_EQ(editor["polygon"], 12);
    // the record reads back from its own keys
    auto back = editor.get<agent::MapEditorState>();
    // Reading the JSON back has to use the key "template" for template_name, the same renaming as
    // in writing.
    EXPECT_EQ(back.polygon, 12);
    EXPECT_EQ(back.template_name, "Tank");

    MapRow map;
    map.path = "a.map";
    map.last_polygon = 4;
    store.storage.replace(map);
    auto stateJson = json::parse(get("/state").body)["state"];
    auto keys = std::vector<std::string>();
    for (auto it = stateJson.begin(); it != stateJson.end(); ++it) {
        keys.push_back(it.key());
    }
    // The map comes before the editor although its row was stored later: the order is fixed by the
    // answer, not by the writes.
    EXPECT_EQ(keys, (std::vector<std::string>{"map", "editor", "pending_jobs"}));
    // The count fails when a column is added to the map's part or dropped from it, which the
    // checks of single keys would not notice.
    EXPECT_EQ(stateJson["map"].size(), 21u);
    EXPECT_EQ(stateJson["map"]["last_polygon"], 4);
}

// The five parts are read together: each row that is there fills its part
// to its last column, whichever of the others are missing; a row with
// another id is no row.
TEST(StoreStateReader, EveryMixOfPresentRowsReadsEachPartWhole) {
    // Each row has a bit of its own, so the numbers 0 to 31 run through the 32 mixes of five rows.
    // For example, 5 is 1 + 4 and stores the status and editor rows.
    enum Part { kStatus = 1, kMap = 2, kEditor = 4, kModel = 8, kPlay = 16 };
    for (int present = 0; present < 32; ++present) {
        SCOPED_TRACE("rows present: " + std::to_string(present));
        agent_test::Store store;
        if (present & kStatus) {
            StatusRow row;
            row.state = "ready";
            row.revision = 11;
            store.storage.replace(row);
        }
        if (present & kMap) {
            MapRow row;
            // A two-byte UTF-8 letter and quotation marks make the path need care in writing; the
            // text comparison at the end of the loop covers both.
            row.path = "caf\xC3\xA9 \"x\".map";
            row.object_revision = 21;
            row.polygon_revision = 22;
            row.last_polygon = 23;
            row.last_object = 24;
            store.storage.replace(row);
        }
        if (present & kEditor) {
            MapEditorRow row;
            row.tool = "select";
            // The byte FF cannot occur in valid UTF-8. Both ways of writing the state have to deal
            // with it alike, and with the quotes and the line break.
            row.note = "bad \xFF byte, \"quoted\"\n";
            row.note_kind = "error";
            row.note_serial = 31;
            row.angle = 0.1;
            // Ties the selection to the play row's bit, so both cases occur among the mixes: with
            // 4 the polygon reads as 32, with 20 it reads as none.
            row.polygon_selected = present < 16;
            row.polygon = 32;
            row.passability_visible = true;
            store.storage.replace(row);
        }
        if (present & kModel) {
            qor_editor::ModelRow row;
            row.name = "tank";
            row.animation = "idle";
            store.storage.replace(row);
        }
        if (present & kPlay) {
            qor_editor::PlayRow row;
            row.state = "running";
            row.runs = 51;
            store.storage.replace(row);
        } else {
            qor_editor::PlayRow stray;
            // In the mixes without a play row, a row with id 2 is stored instead. A reader that
            // took the first row it found would report a play part here.
            stray.id = 2;
            stray.state = "stray";
            store.storage.replace(stray);
        }

        const agent::StoreStateReader reader(store.storage);
        const agent::EditorState state = reader.editorState();
        // These are assertions, not expectations, because the checks below compare the parts'
        // contents and rely on the right parts being there.
        ASSERT_EQ(state.status.has_value(), (present & kStatus) != 0);
        ASSERT_EQ(state.map.has_value(), (present & kMap) != 0);
        ASSERT_EQ(state.editor.has_value(), (present & kEditor) != 0);
        ASSERT_EQ(state.model.has_value(), (present & kModel) != 0);
        ASSERT_EQ(state.play.has_value(), (present & kPlay) != 0);
        if (state.status) {
            EXPECT_EQ(state.status->state, "ready");
            EXPECT_EQ(state.status->revision, 11);
        }
        if (state.map) {
            EXPECT_EQ(state.map->path, "caf\xC3\xA9 \"x\".map");
            EXPECT_EQ(state.map->last_polygon, 23);
        }
        if (state.editor) {
            EXPECT_EQ(state.editor->tool, "select");
            EXPECT_EQ(state.editor->polygon, present < 16 ? std::optional<std::int64_t>(32) : std::nullopt);
            EXPECT_TRUE(state.editor->passability_visible);
        }
        if (state.model) {
            EXPECT_EQ(state.model->name, "tank");
            EXPECT_EQ(state.model->animation, "idle");
        }
        if (state.play) {
            EXPECT_EQ(state.play->state, "running");
            EXPECT_EQ(state.play->runs, 51);
        }

        const agent::CommandBaseline baseline = reader.commandBaseline();
        // Without an editor or map row the baseline is 0, so a first note or a first revision
        // above 0 counts as a change.
        EXPECT_EQ(baseline.note_serial, (present & kEditor) ? 31 : 0);
        EXPECT_EQ(baseline.object_revision, (present & kMap) ? 21 : 0);
        EXPECT_EQ(baseline.polygon_revision, (present & kMap) ? 22 : 0);

        // Written straight from the row, an answer's state is byte for byte
        // the record's text, and its facts are the record's.
        std::string streamed;
        agent::StateFacts facts;
        // Starts with old content to show that the facts are written over even when there is no
        // editor row: the note then has to come out empty.
        facts.note = "left over";
        {
            // The block ends the writer's life before the streamed text is compared.
            agent::JsonWriter w(streamed);
            reader.writeEditorState(w, 5, &facts);
        }
        agent::EditorState counted = state;
        // The streamed version was given 5 jobs as an argument, so the record needs the same
        // number before the two texts can be equal.
        counted.pending_jobs = 5;
        EXPECT_EQ(streamed, agent::jsonText(json(counted)));
        EXPECT_EQ(facts.editor, state.editor.has_value());
        EXPECT_EQ(facts.note, state.editor ? state.editor->note : "");
        EXPECT_EQ(facts.note_kind, state.editor ? "error" : "");
        EXPECT_EQ(facts.note_serial, baseline.note_serial);
        EXPECT_EQ(facts.map, state.map.has_value());
        EXPECT_EQ(facts.object_revision, baseline.object_revision);
        EXPECT_EQ(facts.polygon_revision, baseline.polygon_revision);
        EXPECT_EQ(facts.last_polygon, (present & kMap) ? 23 : 0);
        EXPECT_EQ(facts.last_object, (present & kMap) ? 24 : 0);
    }
}

TEST_F(RouterFixture, RefusedCommandCarriesTheWholeReplyAndTheNewNote) {
    // Stored before the command runs, so this note is part of its baseline and must not appear in
    // the first refusal.
    setNote(1, "info", "old");
    control.reply = "error:no_map";
    auto result = send(agent::Method::post, "/command", "map.undo\n");
    ASSERT_TRUE(std::holds_alternative<agent::Reply>(result));
    EXPECT_EQ(std::get<agent::Reply>(result).status, 400);
    EXPECT_EQ(std::get<agent::Reply>(result).body, R"({"ok":false,"error":"error:no_map"})");
    // The body ended with a line break, but the control receives the bare command.
    EXPECT_EQ(control.lines, (std::vector<std::string>{"map.undo"}));

    // Serial 2 is above the baseline of 1, so this time the refusal carries the note.
    control.onCommand = [&](std::string_view) { setNote(2, "error", "no map is open"); };
    result = send(agent::Method::post, "/command", "map.undo");
    EXPECT_EQ(std::get<agent::Reply>(result).body,
              R"({"ok":false,"error":"error:no_map","note":"no map is open"})");
}

// The note cannot be stored either, so the reason travels in the answer; a
// full store refuses as a command's failed work does (409), never as a fault
// of the server, also where the store's refusal came as the line ended.
TEST_F(RouterFixture, ACommandTheStoreCouldNotTakeSaysWhyInItsMessage) {
    const std::string body =
        R"({"ok":false,"error":"error:store_write","message":"cannot write the store /s/editor.sqlite: no )"
        R"(space left on device"})";
    // The first way to fail: the command returns its refusal and the control supplies the reason
    // as text.
    control.reply = "error:store_write";
    control.storeFailureText = "cannot write the store /s/editor.sqlite: no space left on device";
    auto result = send(agent::Method::post, "/command", "map.open\t/m/A.map");
    EXPECT_EQ(std::get<agent::Reply>(result).status, 409);
    EXPECT_EQ(std::get<agent::Reply>(result).body, body);

    control.reply.clear();
    control.storeFailureText.clear();
    control.storeFailureOf = "cannot write the store /s/editor.sqlite: no space left on device";
    // The second way: the store's error is thrown out of the command. Other exceptions give a 500,
    // but this one has to end in the same 409 and the same body as above.
    control.onCommand = [](std::string_view) { throw sql::Error(13, "database or disk is full", "COMMIT"); };
    result = send(agent::Method::post, "/command", "map.open\t/m/A.map");
    ASSERT_TRUE(std::holds_alternative<agent::Reply>(result));
    EXPECT_EQ(std::get<agent::Reply>(result).status, 409);
    EXPECT_EQ(std::get<agent::Reply>(result).body, body);
}

TEST_F(RouterFixture, TakenCommandAnswersWithWhatChanged) {
    // The first five columns set the map up before and after the command, the last two are the ids
    // the answer should report. A map that is there beforehand has both revisions at 5.
    struct Row {
        const char* name;
        bool mapBefore;
        std::int64_t objectRevisionAfter;
        std::int64_t lastObject;
        std::int64_t polygonRevisionAfter;
        std::int64_t lastPolygon;
        std::optional<std::int64_t> object;
        std::optional<std::int64_t> polygon;
    };
    // An id is reported when its revision has moved and the id is not 0. An object revision going
    // from 5 to 6 with last object 7 reports 7; staying at 5 reports nothing. A polygon id may be
    // negative, as -2 shows. Where no map was open, the comparison starts from 0, so revision 1
    // reports the ids and revision 0 does not.
    const Row rows[] = {
        {"object added", true, 6, 7, 5, 3, 7, std::nullopt},
        {"revision unchanged", true, 5, 7, 5, 3, std::nullopt, std::nullopt},
        {"no last object", true, 6, 0, 5, 0, std::nullopt, std::nullopt},
        {"polygon changed", true, 5, 7, 6, -2, std::nullopt, -2},
        {"map appeared", false, 1, 1, 1, 1, 1, 1},
        {"map appeared at revision 0", false, 0, 1, 0, 1, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        // The previous case left its map behind, which would give the "map appeared" cases a
        // revision to start from.
        store.storage.removeAll<MapRow>();
        if (row.mapBefore) {
            MapRow map;
            map.object_revision = 5;
            map.polygon_revision = 5;
            store.storage.replace(map);
        }
        control.onCommand = [&](std::string_view) {
            MapRow map;
            map.object_revision = row.objectRevisionAfter;
            map.last_object = row.lastObject;
            map.polygon_revision = row.polygonRevisionAfter;
            map.last_polygon = row.lastPolygon;
            store.storage.replace(map);
        };
        auto pending = pendingCommand("/command", "edit");
        // A command without a wait parameter waits for the work to be done, not for models.
        EXPECT_EQ(pending.until, agent::Until::work) << row.name;
        auto reply = router.answer(pending, t0);
        ASSERT_TRUE(reply) << row.name;
        EXPECT_EQ(reply->status, 200) << row.name;
        auto answer = json::parse(reply->body).get<agent::WaitAnswer>();
        EXPECT_TRUE(answer.ok && answer.done) << row.name;
        EXPECT_EQ(answer.object, row.object) << row.name;
        EXPECT_EQ(answer.polygon_trigger, row.polygon) << row.name;
        EXPECT_FALSE(answer.note) << row.name;
    }
}

TEST_F(RouterFixture, NotesDecideBetween200And409) {
    setNote(4, "error", "stale error");
    // no new note: the old error does not count
    auto reply = router.answer(pendingCommand("/command", "a"), t0);
    // The stored note is an error with serial 4, which is also the baseline. Counted as the
    // command's own, it would have turned this into a 409.
    EXPECT_EQ(reply->status, 200);
    EXPECT_FALSE(json::parse(reply->body).contains("note"));

    control.onCommand = [&](std::string_view) { setNote(5, "info", "placed"); };
    reply = router.answer(pendingCommand("/command", "a"), t0);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(json::parse(reply->body)["note"], "placed");

    control.onCommand = [&](std::string_view) { setNote(6, "error", "cannot place"); };
    reply = router.answer(pendingCommand("/command", "a"), t0);
    // A new note of kind "error" turns a taken command into a 409. The command has still run to
    // its end, so done is true while ok is false.
    EXPECT_EQ(reply->status, 409);
    auto body = json::parse(reply->body);
    EXPECT_EQ(body["ok"], false);
    EXPECT_EQ(body["done"], true);
    EXPECT_EQ(body["error"], "error:refused");
    EXPECT_EQ(body["note"], "cannot place");
    // rfind() with position 0 can match just at the start, so this tests a prefix: the state has
    // to follow the note, whatever it contains.
    EXPECT_EQ(reply->body.rfind(
                  R"({"ok":false,"done":true,"error":"error:refused","note":"cannot place","state":)", 0),
              0u);

    // "Error" with a capital is not the kind "error", so the note is new but the answer stays 200.
    control.onCommand = [&](std::string_view) { setNote(7, "Error", "kind is case-sensitive"); };
    EXPECT_EQ(router.answer(pendingCommand("/command", "a"), t0)->status, 200);
}

// The command's baseline is read in the transaction its first write takes
// over: whatever that write's transaction does, the answer shows the store as
// it is afterwards, and no transaction is left open.
TEST_F(RouterFixture, ACommandsOwnTransactionDecidesWhatItsAnswerShows) {
    // commit is what the command's transaction returns, and fail makes it throw instead.
    // storedSerial is what has to be in the store afterwards.
    struct Case {
        const char* what;
        std::string reply;
        bool commit;
        bool fail;
        std::int32_t status;
        std::optional<std::string> note;
        std::int64_t storedSerial;
    };
    // Note 4 is there beforehand, and the command writes note 5. Committed, the answer shows
    // "placed" and the store holds 5. Rolled back or thrown, the store is back at 4 and the answer
    // has no note. A refusal does not undo the commit, so its 400 still carries the note.
    const Case cases[] = {
        {"committed", "", true, false, 200, "placed", 5},
        {"rolled back", "", false, false, 200, std::nullopt, 4},
        {"refused after its note was committed", "error:no_map", true, false, 400, "placed", 5},
        {"thrown while writing", "", true, true, 500, std::nullopt, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setNote(4, "info", "before");
        control.reply = c.reply;
        control.onCommand = [&](std::string_view) {
            store.storage.transaction([&] {
                setNote(5, "info", "placed");
                if (c.fail) {
                    throw std::runtime_error("disk gone");
                }
                return c.commit;
            });
        };
        auto result = send(agent::Method::post, "/command", "a");
        std::optional<agent::Reply> reply;
        // A refusal or an exception is answered at once, while a taken command has to be asked for
        // its answer. Both paths end in one reply, so the checks below serve the four cases.
        if (auto* pending = std::get_if<agent::PendingAnswer>(&result)) {
            reply = router.answer(*pending, t0);
        } else {
            reply = std::get<agent::Reply>(result);
        }
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        const auto body = json::parse(reply->body);
        EXPECT_EQ(body.contains("note") ? std::optional<std::string>(body["note"]) : std::nullopt, c.note);
        if (c.fail) {
            EXPECT_EQ(body["message"], "disk gone");
        }
        EXPECT_FALSE(store.storage.inTransaction());
        // another connection reads what the command left
        auto reader = qor_editor::makeStorage(store.storage.path(), {.mode = qor_editor::sql::OpenMode::ReadOnly});
        // A second connection sees committed data alone, so a transaction that was still open
        // would show here as the old serial.
        EXPECT_EQ(reader.get<MapEditorRow>(1)->note_serial, c.storedSerial);
    }
}

// A command's answer may come from what its own transaction read just before
// committing, but only while nothing has written the store since: the bytes
// are then those of a fresh read, and after any later write they are the
// fresh read's.
TEST_F(RouterFixture, ACommandsAnswerShowsTheStoreAsItIsWhenDecided) {
    // The two functions write at different moments: afterCommit while the command is still
    // running, beforeAnswer once it has returned but has not been answered.
    struct Case {
        const char* what;
        std::function<void()> afterCommit;  // inside the command, after its transaction
        std::function<void()> beforeAnswer;  // between the command and its answer (a job)
        std::int64_t serial;
    };
    // The command commits serial 5 in each case. A job that writes 7 before the answer makes 5 out
    // of date, so the state has to show 7. The write of 8 is rolled back, so 5 is right again,
    // whether it was kept or read anew.
    const Case cases[] = {
        {"nothing written since", {}, {}, 5},
        {"a second write in the command", [&] { setNote(6, "info", "second"); }, {}, 6},
        {"a job's write before the answer", {}, [&] { setNote(7, "info", "job"); }, 7},
        {"a write rolled back before the answer", {},
         [&] {
             store.storage.transaction([&] {
                 setNote(8, "info", "undone");
                 return false;
             });
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setNote(4, "info", "before");
        // The state is compared after the transaction has ended, so a later write in the same
        // command has to be noticed as well.
        control.onCommand = [&](std::string_view) {
            store.storage.transaction([&] {
                setNote(5, "info", "placed");
                return true;
            });
            if (c.afterCommit) {
                c.afterCommit();
            }
        };
        auto pending = pendingCommand("/command", "a");
        if (c.beforeAnswer) {
            c.beforeAnswer();
        }
        auto reply = router.answer(pending, t0);
        ASSERT_TRUE(reply);
        const auto body = json::parse(reply->body);
        EXPECT_EQ(body["state"]["editor"]["note_serial"], c.serial);
        // byte for byte what a fresh read of the store gives now
        agent::PendingAnswer fresh = pending;
        // Without what the command's transaction left in "after", the router has to read the
        // store. Equal bodies show that the shorter way changes nothing in the answer.
        fresh.after.reset();
        EXPECT_EQ(reply->body, router.answer(fresh, t0)->body);
    }
}

TEST_F(RouterFixture, ZeroTimeoutAnswers202WithoutResults) {
    control.onCommand = [&](std::string_view) { setNote(9, "error", "late"); };
    auto pending = pendingCommand("/command?wait=models&timeout=0", "a");
    // A timeout of 0 overrides wait=models: there is nothing to wait for, and the answer can be
    // given straight away.
    EXPECT_EQ(pending.until, agent::Until::none);
    auto reply = router.answer(pending, t0);
    ASSERT_TRUE(reply);
    // The command wrote an error note, yet the answer is neither 409 nor does it mention the note.
    // A 202 makes no statement about the outcome, though it still carries the state.
    EXPECT_EQ(reply->status, 202);
    auto body = json::parse(reply->body);
    EXPECT_EQ(body["ok"], true);
    EXPECT_EQ(body["done"], false);
    EXPECT_FALSE(body.contains("note"));
    EXPECT_TRUE(body["state"].contains("editor"));
}

TEST_F(RouterFixture, WaitsUntilSettledOrTheDeadline) {
    control.idle = false;
    auto result = send(agent::Method::get, "/wait?until=models&timeout=1000");
    auto pending = std::get<agent::PendingAnswer>(result);
    // A plain wait has no command behind it, so there is nothing to compare notes and revisions
    // with.
    EXPECT_FALSE(pending.baseline);
    // No value means that the request stays open and has to be asked again later.
    EXPECT_FALSE(router.answer(pending, t0));
    EXPECT_FALSE(router.answer(pending, t0 + 999ms));
    // The deadline itself counts as late: at 999 ms the wait goes on, at exactly 1000 ms it ends
    // with done false.
    auto late = router.answer(pending, t0 + 1000ms);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 202);
    EXPECT_EQ(json::parse(late->body)["done"], false);

    // settled counts even after the deadline: it is asked first
    control.idle = true;
    control.jobs = 0;
    auto settled = router.answer(pending, t0 + 5000ms);
    EXPECT_EQ(settled->status, 200);
    EXPECT_EQ(json::parse(settled->body)["done"], true);

    // until work settles while models are still loading
    control.idle = false;
    // /wait without a query waits for work, so the control not being idle does not hold it back.
    // The answer is a 200 although the state still reports 3 jobs.
    control.workDone = true;
    control.jobs = 3;
    auto work = std::get<agent::PendingAnswer>(send(agent::Method::get, "/wait"));
    auto reply = router.answer(work, t0);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(json::parse(reply->body)["state"]["pending_jobs"], 3);
}

// Stands for a store that can no longer be read. It replaces the one method that reads the state
// and throws from it.
class ThrowingState : public agent::StateReader {
public:
    agent::EditorState editorState() const override { throw std::runtime_error("disk gone"); }
};

TEST_F(RouterFixture, ExceptionsBecome500) {
    ThrowingState broken;
    // A second router with the broken reader; the control and the other readers are the fixture's
    // own.
    agent::AgentRouter bad{control, broken, map, catalog, scripts, triggers, terrain};
    auto result = bad.route(agent::GetState{}, t0);
    auto reply = std::get<agent::Reply>(result);
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, R"({"ok":false,"error":"internal_error","message":"disk gone"})");
    // Answering has to catch the exception as routing does. It gives a reply at once, because an
    // empty result would leave the request waiting.
    auto answer = bad.answer(agent::PendingAnswer{}, t0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 500);
}

TEST_F(RouterFixture, HelpListsTheRoutes) {
    auto body = json::parse(get("/").body);
    EXPECT_EQ(body["server"], "QOR Editor agent server");
    const auto& endpoints = body["endpoints"];
    // The list has a fixed order, which the indexes below depend on. A new route changes the count
    // and may shift them.
    ASSERT_EQ(endpoints.size(), 27u);
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        // The command route comes first and is the one POST in the list.
        EXPECT_EQ(endpoints[i]["method"], i == 0 ? "POST" : "GET") << i;
    }
    EXPECT_EQ(endpoints[2].dump(), R"({"method":"GET","path":"/state"})");
    EXPECT_EQ(endpoints[23]["query"], "search=<text>");
    // Keys that do not apply to a route are left out instead of being empty.
    EXPECT_FALSE(endpoints[23].contains("body"));
}

TEST_F(RouterFixture, HelpListsTheCommandWordsAfterTheRoutes) {
    auto body = json::parse(get("/").body);
    std::vector<std::string> keys;
    for (const auto& item : body.items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"ok", "server", "endpoints", "commands"}));
    EXPECT_NE(body["endpoints"][0]["body"].get<std::string>().find("a word that \"commands\" lists"),
              std::string::npos)
        << "the command route points at the list of words";
    const auto& words = body["commands"];
    // The expected count comes from the command table itself, so a new word does not break this
    // test but has to show up in the help.
    ASSERT_EQ(words.size(), qor_editor::commands::commandWords().size());
    // Looked up by word, so the checks do not depend on the order of the list.
    std::map<std::string, json> byWord;
    for (const auto& word : words) {
        byWord[word["word"].get<std::string>()] = word;
    }
    EXPECT_EQ(byWord["map.undo"].dump(),
              R"({"word":"map.undo","answers":"takes back the last edit of the open map"})")
        << "a word without arguments has no arguments key";
    EXPECT_EQ(byWord["map.place"]["arguments"], "<template> <x> <y> <angle> <owner>");
    for (const char* word : {"game.open", "map.open", "map.save", "terrain.paint", "triggers.set_text"}) {
        EXPECT_TRUE(byWord.count(word)) << word;
    }
}

TEST_F(RouterFixture, TriggerSetAndRoutesNotServed) {
    // The trigger text is supplied by the control; the store has no map at this point, and the
    // route answers all the same.
    control.triggerText = "trigger A {\n}\n";
    EXPECT_EQ(get("/map/triggers.qsl").body, R"({"ok":true,"text":"trigger A {\n}\n"})");
    EXPECT_EQ(get("/map/terrain/at?x=1&y=2").body,
              R"({"ok":false,"error":"no_map","message":"no map is open"})");
    EXPECT_EQ(get("/map/snapshot").status, 404);
    store.storage.replace(MapRow{});
    store.storage.replace(qor_editor::MapTerrainDataRow{});
    // a map of no samples has no cell to hold the point
    auto reply = get("/map/terrain/at?x=1&y=2");
    // With the two rows stored, the same request gets another error: no longer no_map, but
    // outside_map.
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(json::parse(reply.body)["error"], "outside_map");
}

TEST_F(RouterFixture, TerrainSummary) {
    EXPECT_EQ(get("/map/terrain").status, 404);
    MapRow map;
    map.width = 3;
    map.height = 2;
    map.border = 1;
    store.storage.replace(map);
    EXPECT_EQ(get("/map/terrain").status, 404) << "the terrain data row is missing";
    qor_editor::MapTerrainDataRow data;
    data.blend_tile_version = 7;
    data.painted_cells = 4;
    store.storage.replace(data);
    auto empty = json::parse(get("/map/terrain").body)["terrain"];
    // The map row has no heights yet, so both limits are given as 0 instead of failing on an empty
    // list.
    EXPECT_EQ(empty["lowest_height"], 0.0);
    EXPECT_EQ(empty["highest_height"], 0.0);
    // The heights are stored as bytes and answered in units of 0.625. The lowest, 8, becomes 5.0
    // and the highest, 255, becomes 159.375.
    map.heights = {16, 8, 255, 40, 9, 10};
    store.storage.replace(map);
    // Stored out of order, with the edge class in the middle. The answer has to sort by position
    // and put the edge class into a list of its own, so "A" comes before "B" and "E" stands alone.
    for (auto [position, edge, name] : {std::tuple{1, false, "B"}, {0, true, "E"}, {0, false, "A"}}) {
        qor_editor::MapTerrainClassRow c;
        c.position = position;
        c.edge = edge;
        c.name = name;
        store.storage.insert(c);
    }
    // Position 1 is stored first, yet the boundary with x 10 at position 0 has to come first in
    // the answer.
    for (auto [position, x] : {std::pair{1, 20}, {0, 10}}) {
        qor_editor::MapTerrainBoundaryRow b;
        b.position = position;
        b.x = x;
        store.storage.insert(b);
    }
    auto terrain = json::parse(get("/map/terrain").body)["terrain"];
    EXPECT_EQ(terrain["lowest_height"], 5.0);
    EXPECT_EQ(terrain["highest_height"], 159.375);
    EXPECT_EQ(terrain["blend_tile_version"], 7);
    EXPECT_EQ(terrain["border"], 1);
    EXPECT_EQ(terrain["boundaries"].dump(), R"([{"x":10,"y":0},{"x":20,"y":0}])");
    EXPECT_EQ(terrain["texture_classes"][0]["name"], "A");
    EXPECT_EQ(terrain["texture_classes"][1]["name"], "B");
    EXPECT_EQ(terrain["edge_texture_classes"][0]["name"], "E");
    EXPECT_EQ(terrain["passability"].dump(),
              R"({"stored_cliff_cells":0,"rule_cliff_cells":0,"painted_cells":4})");
    EXPECT_EQ(terrain.size(), 16u);
}

TEST_F(RouterFixture, CatalogueRoutes) {
    // Inserted with b.map before a.map, while the answer below starts with a.map: the list is
    // sorted, not given in the order of insertion.
    for (auto [path, name] : {std::pair{"Maps/b.map", "Desert Fury"},
                              {"Maps/a.map", "Plain"},
                              {"user/x.qormap", "desert_user"}}) {
        qor_editor::MapListRow row;
        row.path = path;
        row.name = name;
        row.source = "src";
        store.storage.insert(row);
    }
    auto maps = json::parse(get("/maps").body)["maps"];
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[0]["path"], "Maps/a.map");
    // The search ignores case: "DESERT" finds both "Desert Fury" and "desert_user".
    EXPECT_EQ(json::parse(get("/maps?search=DESERT").body)["maps"].size(), 2u);
    // %25 decodes to a percent sign. None of the three maps contains one, yet they are all found,
    // so the sign works as a wildcard.
    EXPECT_EQ(json::parse(get("/maps?search=%25").body)["maps"].size(), 3u);
    EXPECT_EQ(maps[0].dump(), R"({"path":"Maps/a.map","name":"Plain","source":"src"})");

    struct Tex {
        const char* name;
        std::int32_t color;
    };
    // The three colours cover the cases: 0xff00 is written as "#00ff00", 0 is a real black and
    // gives "#000000", and -1 means no colour and gives null.
    for (auto tex : {Tex{"Grass", 0xff00}, Tex{"Sand", 0}, Tex{"Rock", -1}}) {
        qor_editor::TerrainTextureRow row;
        row.name = tex.name;
        row.terrain_class = "Class";
        row.color = tex.color;
        store.storage.insert(row);
    }
    qor_editor::MapTerrainClassRow cls;
    cls.name = "Grass";
    cls.cells = 40;
    store.storage.insert(cls);
    // A second class row for the same texture, so that the cells have to be added up: 40 and 2
    // give the 42 expected below.
    cls.cells = 2;
    store.storage.insert(cls);
    cls.name = "Sand";
    // This row still has 2 cells, but it is an edge class, and those do not count: "Sand" is
    // expected to have 0.
    cls.edge = true;
    store.storage.insert(cls);
    qor_editor::MapTextureRefusalRow refusal;
    refusal.name = "Rock";
    refusal.texture_limit = "atlas";
    store.storage.insert(refusal);

    auto body = json::parse(get("/terrain/textures").body);
    ASSERT_EQ(body["textures"].size(), 3u);
    // No usage row is stored yet. The key is there with null, unlike the parts of /state, which
    // are left out.
    EXPECT_TRUE(body["usage"].is_null());
    EXPECT_EQ(body["textures"][0]["color"], "#00ff00");
    EXPECT_EQ(body["textures"][0]["map_cells"], 42);
    EXPECT_EQ(body["textures"][0]["fits"], true);
    EXPECT_TRUE(body["textures"][0]["refused_by"].is_null());
    EXPECT_EQ(body["textures"][1]["color"], "#000000");
    EXPECT_EQ(body["textures"][1]["map_cells"], 0);
    EXPECT_TRUE(body["textures"][2]["color"].is_null());
    EXPECT_EQ(body["textures"][2]["fits"], false);
    EXPECT_EQ(body["textures"][2]["refused_by"], "atlas");
    // Reading the record back turns null into -1 again, so no colour stays distinct from black.
    EXPECT_EQ(body["textures"][2].get<agent::TerrainTexture>().color, -1);
    EXPECT_EQ(body["textures"][0].get<agent::TerrainTexture>().color, 0xff00);

    qor_editor::MapTextureUsageRow usage;
    usage.atlas_percent = 12;
    store.storage.replace(usage);
    body = json::parse(get("/terrain/textures?search=sand").body);
    // The search narrows the textures to "Sand", again without regard to case; the usage still
    // describes the map and is not affected.
    EXPECT_EQ(body["textures"].size(), 1u);
    EXPECT_EQ(body["usage"]["atlas_percent"], 12);
    EXPECT_EQ(body["usage"].size(), 10u);
}

TEST_F(RouterFixture, NewMapDefaults) {
    auto reply = get("/new_map");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, R"({"ok":false,"error":"no_game","message":"no game is open"})");
    qor_editor::NewMapRow row;
    row.width = 200;
    // The comma at the end adds no empty size: the list comes out as 100 and 150.
    row.size_presets = "100,150,";
    store.storage.replace(row);
    auto body = json::parse(get("/new_map").body);
    EXPECT_EQ(body["new_map"]["size_presets"], json::parse("[100,150]"));
    EXPECT_EQ(body["new_map"]["width"], 200);

    EXPECT_EQ(agent::readSizePresets(""), std::vector<std::int32_t>{});
    EXPECT_EQ(agent::readSizePresets("100, 150,200"), (std::vector<std::int32_t>{100, 150, 200}));
    // A space before a number and an empty text are accepted, but a gap in the middle is an error
    // instead of being skipped.
    EXPECT_THROW(agent::readSizePresets("100,,200"), std::runtime_error);
    // The same error raised inside a route: a stored list that cannot be read is answered with a
    // 500, not with a shortened list.
    row.size_presets = "1,x";
    store.storage.replace(row);
    reply = get("/new_map");
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(json::parse(reply.body)["error"], "internal_error");
}

TEST_F(RouterFixture, TriggerFunctionSearch) {
    struct Fn {
        const char* id;
        const char* name;
        const char* category;
        const char* help;
        const char* params;
    };
    // The three parameter texts test the splitting. An empty text gives no parameters, and "A,,B,"
    // gives three: the gap in the middle is kept as an empty name, while the comma at the end adds
    // nothing.
    for (auto fn :
         {Fn{"area.contains", "Area contains object", "Areas", "", "Area,Object"},
          Fn{"map.init", "Map starts", "Map", "secret word", ""}, Fn{"x.y", "Odd", "Misc", "", "A,,B,"}}) {
        qor_editor::TriggerFunctionRow row;
        row.function_id = fn.id;
        row.name = fn.name;
        row.category = fn.category;
        row.help = fn.help;
        row.parameter_types = fn.params;
        store.storage.insert(row);
    }
    auto all = json::parse(get("/triggers/functions").body)["functions"];
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["parameters"], json::parse(R"(["Area","Object"])"));
    EXPECT_EQ(all[1]["parameters"], json::array());
    EXPECT_EQ(all[2]["parameters"], json::parse(R"(["A","","B"])"));
    auto keys = std::string();
    for (auto it = all[0].begin(); it != all[0].end(); ++it) {
        keys += it.key() + " ";
    }
    // Joined into one text, the keys are checked for their order as well as for their presence.
    EXPECT_EQ(keys, "id kind category name phrase hint help parameters returns default ");

    auto found = json::parse(get("/triggers/functions?search=CONTAINS").body)["functions"];
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["id"], "area.contains");
    // joined by one space, a search may span two fields
    EXPECT_EQ(json::parse(get("/triggers/functions?search=object+areas").body)["functions"].size(), 1u);
    // "secret" occurs in a help text alone, so finding nothing shows that the search leaves help
    // texts out.
    EXPECT_EQ(json::parse(get("/triggers/functions?search=secret").body)["functions"].size(), 0u);
}

}  // namespace
