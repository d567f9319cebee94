// What the editor says of work the store or the disk refused, as the window
// reads it through the C interface and a program through GET /state: an
// open refused part way that ends once there is room names the map it did
// not open and the map that is back; while the store refuses, the state's
// note is the refusal the window shows; a kept map's counts are its own; and
// a new map whose file cannot be written is open, unsaved, and says so.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "agent_answers.h"
#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "core/editor_core_c.h"
#include "fixtures/settle_core.h"
#include "fixtures/store_failure.h"
#include "fixtures/texture_builder.h"
#include "opened_map_core.h"

namespace {

using editor_test::Answer;
using qor_editor::agent::json;

class RefusedWorkWords : public editor_test::OpenedMapCore {
protected:
    void SetUp() override {
        OpenedMapCore::SetUp();
        // A terrain type for new maps; the game opens with it.
        dir.write("Game/Art/Terrain/GrassLight.tga", qor_test::tgaFile(qor_test::makeImage(128, 128, {})));
        dir.write("Game/Data/INI/Terrain.ini",
                  "Terrain GrassLight\n  Texture = GrassLight.tga\n  Class = GRASS\nEnd\n");
        // Far more terrain than the sample: its open has slices for the store to refuse.
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(250, 250, 4);
        bigMap = dir.write("Maps/Big/Big.map", qor_test::buildMap(spec)).string();
        user = dir / "User";
        core.reset();  // the C interface's core holds the store
        ASSERT_EQ(qor_editor_initialize(storePath.c_str()), 1);
        started = true;
        for (const std::string& line :
             {"game.open\t" + (dir / "Game").string(), "maps.user\t" + user.string()}) {
            ASSERT_STREQ(qor_editor_send(line.c_str()), "") << line;
            ASSERT_TRUE(qor_test::settleCoreC());
        }
        ASSERT_STREQ(qor_editor_send("agent.start\t0"), "");
        client.emplace(static_cast<uint16_t>(qor_editor_agent_port()));
    }
    void TearDown() override {
        client.reset();
        if (started) {
            qor_editor_shutdown();
        }
    }

    // The sample map open again, its object 1 moved: edited.
    void openEditedSample() {
        ASSERT_EQ(command("map.open\t" + mapPath).status, "200");
        ASSERT_EQ(command("map.move\t1\t5\t6").status, "200");
        ASSERT_EQ(query("SELECT state || '|' || edited FROM map"), "ready|1");
    }
    Answer command(const std::string& line) {
        return editor_test::askAgent(*client, editor_test::waitedCommand(line));
    }
    json state() {
        return editor_test::askAgent(*client, "GET /state HTTP/1.1\r\nHost: localhost\r\n\r\n")
            .body.value("state", json());
    }
    // Updates, past failed jobs, until `done` holds; bounded by time only to stop a hang.
    static bool updateUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + qor_test::kSettleLimit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            qor_editor_update();
        }
        return true;
    }
    // The store shows the sample map again, whole, and says nothing of a refusal.
    bool sampleShownAgain() {
        return updateUntil([&] {
            return query("SELECT state || '|' || path FROM map") == "ready|" + mapPath &&
                   std::string(qor_editor_store_failure()).empty() && qor_editor_pending_work() == 0;
        });
    }
    std::string why() const { return "cannot write the store " + storePath + ": the disk is full"; }
    std::string refusedWord() const { return "error: " + why() + "|error"; }
    // The editor's note as GET /state says it, "note|kind"; the window,
    // which reads it through the C interface, says the same, serial and all.
    std::string saidNote() {
        const json editor = state()["editor"];
        const std::string shown = editor.value("note", "") + "|" + editor.value("note_kind", "");
        const char* kind = nullptr;
        int64_t serial = -1;
        const std::string note = qor_editor_note(&kind, &serial);
        EXPECT_EQ(note + "|" + kind, shown) << "the window's note";
        EXPECT_EQ(serial, editor.value("note_serial", int64_t{-2})) << "the window's note serial";
        return shown;
    }

    std::string bigMap;
    std::filesystem::path user;
    bool started = false;
    std::optional<agent_test::Client> client;
};

// An open the store refuses part way keeps the edited map; once there is
// room the store shows it again with no line sent, and the note says which
// map was not opened or made, why, and that the map held is back. Meanwhile
// GET /state's note is the core's word that the window shows.
TEST_F(RefusedWorkWords, ARefusedOpenThatEndsByItselfSaysWhatWasNotOpenedAndThatTheMapIsBack) {
    struct Open {
        const char* label;
        std::string line;
        std::string told;  // the map not opened, as the note names it
    };
    const Open opens[] = {
        {"a game map", "map.open\t" + bigMap, bigMap + " was not opened"},
        {"a new map", "map.new\tFresh\t100\t100\t30\t10\tGrassLight\t2",
         (user / "Fresh" / "Fresh.qormap").string() + " was not made"},
    };
    for (const Open& open : opens) {
        SCOPED_TRACE(open.label);
        ASSERT_NO_FATAL_FAILURE(openEditedSample());
        qor_test::failStoreWrites(storePath, "BEFORE INSERT ON map_terrain");
        const Answer refused = command(open.line);
        EXPECT_EQ(refused.status + "|" + refused.body.value("error", ""), "409|error:store_write");
        ASSERT_EQ(qor_editor_pending_work(), 0);
        // The kept map's rewrite, tried again while GET /state is asked,
        // would write the editor's row before its ground: the row keeps
        // what it held at the refusal.
        qor_test::failStoreWrites(storePath, "BEFORE INSERT ON map_editor");
        qor_test::failStoreWrites(storePath, "BEFORE UPDATE ON map_editor");
        const json kept = state();
        EXPECT_EQ(kept["map"].value("path", ""), mapPath) << "the map kept";
        EXPECT_EQ(kept["editor"].value("note", "") + "|" + kept["editor"].value("note_kind", ""),
                  "error: " + why() + "|error")
            << "the core's word, which the store does not hold";
        EXPECT_NE(query("SELECT note FROM map_editor"), "error: " + why());

        qor_test::healStoreWrites(storePath);
        ASSERT_TRUE(sampleShownAgain());
        const std::string said = open.told + ": " + why() + ". Sample is back with its edits";
        const json back = state();
        EXPECT_EQ(back["editor"].value("note", "") + "|" + back["editor"].value("note_kind", ""),
                  said + "|error");
        EXPECT_EQ(query("SELECT note || '|' || note_kind FROM map_editor"), said + "|error")
            << "the row the window shows";
        EXPECT_EQ(back["map"].value("edited", false), true);
        EXPECT_FALSE(std::filesystem::exists(user / "Fresh")) << "nothing was made";
    }
}

// An edit the store cannot record is taken back, and the window says why
// from the core's word: GET /state's note says the same while the store
// refuses and after, until a later note, as the window keeps it.
TEST_F(RefusedWorkWords, TheStatesNoteIsTheStoresRefusalWhileTheStoreRefuses) {
    ASSERT_EQ(command("map.new\tPlain\t60\t60\t10\t10\tGrassLight\t2").status, "200");
    ASSERT_EQ(command("placement.object").status, "200");
    const json before = state();
    ASSERT_EQ(before["map"].value("path", ""), (user / "Plain" / "Plain.qormap").string());
    const std::string hint = before["editor"].value("note", "");

    qor_test::failEveryStoreWrite(storePath);
    for (const char* line :
         {"map.place\tAmericaTankCrusader\t100\t100\t0\t", "map.place\tAmericaTankCrusader\t120\t90\t0\t"}) {
        SCOPED_TRACE(line);
        const Answer refused = command(line);
        EXPECT_EQ(refused.status + "|" + refused.body.value("error", ""), "409|error:store_write");
        EXPECT_EQ(qor_editor_store_failure(), why()) << "what the window shows";
        const json now = state();
        EXPECT_EQ(now["editor"].value("note", "") + "|" + now["editor"].value("note_kind", ""),
                  "error: " + why() + "|error");
        EXPECT_EQ(now["editor"].value("note_serial", -1), before["editor"].value("note_serial", -2))
            << "no note of the core's own came";
        EXPECT_EQ(now["map"].value("object_count", -1), before["map"].value("object_count", -2))
            << "taken back";
    }

    // Once the store takes writes, the refusal stays the word, as the window
    // keeps it over the note the refused work left, until a note comes.
    qor_test::healStoreWrites(storePath);
    ASSERT_TRUE(updateUntil([] { return std::string(qor_editor_store_failure()).empty(); }));
    const json after = state();
    EXPECT_EQ(after["editor"].value("note", "") + "|" + after["editor"].value("note_kind", ""),
              "error: " + why() + "|error");
    EXPECT_EQ(query("SELECT note FROM map_editor"), hint)
        << "the note the store holds, as before the refusals";
    ASSERT_EQ(command("map.place\tAmericaTankCrusader\t100\t100\t0\t").status, "200");
    const json later = state();
    EXPECT_NE(later["editor"].value("note_serial", -1), after["editor"].value("note_serial", -1));
    EXPECT_EQ(later["editor"].value("note", ""), query("SELECT note FROM map_editor"))
        << "a later note is the word";
}

// Lines sent while the map is kept, taken or refused for reasons of their
// own, do not hide the refused open's end: once the map is back, the note
// says which map was not opened, why, and that the map held is back with
// its edits, those the lines made while it was kept too.
TEST_F(RefusedWorkWords, ARefusedOpensEndIsSaidOnceItsMapIsBackWhateverLinesCameBetween) {
    struct Between {
        const char* label;
        bool edited;  // before the refused open
        std::vector<std::string> lines;
    };
    const Between cases[] = {
        {"a move", true, {"map.move\t1\t7\t8"}},
        {"a move, then a line refused for a reason of its own",
         true,
         {"map.move\t1\t7\t8", "map.move\t1\t-5000\t5"}},
        {"a tool chosen, with its hint", true, {"terrain.tool\traise"}},
        {"the first edit of the map", false, {"map.move\t1\t7\t8"}},
    };
    for (const Between& between : cases) {
        SCOPED_TRACE(between.label);
        if (between.edited) {
            ASSERT_NO_FATAL_FAILURE(openEditedSample());
        } else {
            ASSERT_EQ(command("map.open\t" + mapPath).status, "200");
            ASSERT_EQ(query("SELECT state || '|' || edited FROM map"), "ready|0");
        }
        qor_test::failStoreWrites(storePath, "BEFORE INSERT ON map_terrain");
        ASSERT_EQ(command("map.open\t" + bigMap).status, "409");
        EXPECT_EQ(saidNote(), refusedWord());
        for (const std::string& line : between.lines) {
            command(line);
        }
        ASSERT_EQ(state()["map"].value("path", ""), mapPath) << "still kept";

        qor_test::healStoreWrites(storePath);
        ASSERT_TRUE(sampleShownAgain());
        EXPECT_EQ(saidNote(), bigMap + " was not opened: " + why() + ". Sample is back with its edits|error");
        if (between.lines.front().starts_with("map.move")) {
            EXPECT_EQ(query("SELECT x || ',' || y FROM map_objects WHERE id = 1"), "7.0,8.0")
                << "the move made while kept";
        }
    }
}

// A refusal of the store's stays said once the store takes writes again,
// with no line sent; the next line whose writes the store takes moves the
// note on, whether or not that line sets a note of its own.
TEST_F(RefusedWorkWords, AStoreRefusalStaysSaidUntilTheNextLineTheStoreTakes) {
    ASSERT_NO_FATAL_FAILURE(openEditedSample());
    struct Taken {
        const char* label;
        std::string line;
    };
    const Taken lines[] = {
        {"a move", "map.move\t1\t9\t9"},
        {"a placement", "map.place\tAmericaTankCrusader\t60\t50\t0\t"},
        {"a move again", "map.move\t1\t11\t11"},
    };
    for (const Taken& taken : lines) {
        SCOPED_TRACE(taken.label);
        qor_test::failEveryStoreWrite(storePath);
        const Answer refused = command("map.move\t1\t20\t20");
        EXPECT_EQ(refused.status + "|" + refused.body.value("error", ""), "409|error:store_write");
        EXPECT_EQ(saidNote(), refusedWord());

        qor_test::healStoreWrites(storePath);
        ASSERT_TRUE(updateUntil([] { return std::string(qor_editor_store_failure()).empty(); }));
        ASSERT_TRUE(qor_test::settleCoreC());
        EXPECT_EQ(saidNote(), refusedWord()) << "said with no line sent";

        const Answer answer = command(taken.line);
        ASSERT_EQ(answer.status, "200") << answer.body.dump();
        EXPECT_EQ(saidNote(), query("SELECT note || '|' || note_kind FROM map_editor"))
            << "the note moved on";
        EXPECT_NE(saidNote(), refusedWord());
    }
}

// A press the store refused leaves the editor's row to be stored by the next
// work the store takes. The drags and release of that press, coming once the
// store takes writes again but before the core's own write (as on a busy
// core), store that row, yet they do nothing: the refusal stays said until a
// line that does something.
TEST_F(RefusedWorkWords, TheDragsAndReleaseOfARefusedPressDoNotMoveTheRefusalOn) {
    ASSERT_NO_FATAL_FAILURE(openEditedSample());
    ASSERT_EQ(command("placement.object").status, "200");
    qor_test::failEveryStoreWrite(storePath);
    // A band begun on open ground: only the editor's row holds it.
    const Answer refused = command("map.press\t40\t40\t\t\t10");
    EXPECT_EQ(refused.status + "|" + refused.body.value("error", ""), "409|error:store_write");
    EXPECT_EQ(saidNote(), refusedWord());
    for (const char* line : {"map.drag\t42\t41", "map.drag\t44\t42", "map.drag\t46\t43"}) {
        command(line);
    }

    qor_test::healStoreWrites(storePath);
    for (const char* line : {"map.drag\t50\t45", "map.release"}) {
        const Answer answer = command(line);
        EXPECT_EQ(answer.status, "200") << line << ": " << answer.body.dump();
        EXPECT_EQ(saidNote(), refusedWord()) << line << " of the refused press";
    }
    ASSERT_TRUE(updateUntil([] { return std::string(qor_editor_store_failure()).empty(); }));
    ASSERT_TRUE(qor_test::settleCoreC());
    EXPECT_EQ(saidNote(), refusedWord());
    ASSERT_EQ(command("map.move\t1\t7\t7").status, "200");
    EXPECT_NE(saidNote(), refusedWord()) << "a line that does something moves it on";
}

// A stroke refused part way ends with its own word; a second stroke the
// store refuses is the news, so the store's refusal is said over that word,
// as long as the store refuses and once it takes writes again.
TEST_F(RefusedWorkWords, AStrokeRefusedAfterAnEndedOneSaysTheStoresRefusal) {
    ASSERT_NO_FATAL_FAILURE(openEditedSample());
    for (const char* line : {"terrain.tool\traise", "terrain.brush\tround\t10\t0",
                             "map.press\t40\t40\t\t\t10", "map.drag\t50\t45"}) {
        const Answer answer = command(line);
        ASSERT_EQ(answer.status, "200") << line << ": " << answer.body.dump();
    }
    qor_test::failEveryStoreWrite(storePath);
    // The drag's step may run with the release: either is the line refused.
    Answer ended = command("map.drag\t60\t50");
    const Answer release = command("map.release");
    if (ended.status == "200") {
        ended = release;
    }
    ASSERT_EQ(ended.status, "409") << ended.body.dump();
    const std::string end = ended.body.value("note", "");
    ASSERT_NE(end.find("the rest of the stroke was not made"), std::string::npos) << end;
    EXPECT_EQ(saidNote(), end + "|error") << "the stroke's own end";

    const Answer second = command("map.press\t45\t45\t\t\t10");
    EXPECT_EQ(second.status + "|" + second.body.value("error", ""), "409|error:store_write");
    EXPECT_EQ(saidNote(), refusedWord()) << "the second stroke's refusal";
    qor_test::healStoreWrites(storePath);
    ASSERT_TRUE(updateUntil([] { return std::string(qor_editor_store_failure()).empty(); }));
    ASSERT_TRUE(qor_test::settleCoreC());
    EXPECT_EQ(saidNote(), refusedWord());
}

// While a map is kept, every count GET /state gives of it is the kept map's
// own: its models loaded too, not the open's that took their rows.
TEST_F(RefusedWorkWords, AKeptMapsModelCountsAreItsOwn) {
    ASSERT_NO_FATAL_FAILURE(openEditedSample());
    ASSERT_TRUE(qor_test::settleCoreC());
    const json before = state()["map"];
    ASSERT_GT(before.value("model_count", 0), 0);
    ASSERT_EQ(before.value("models_loaded", -1), before.value("model_count", -2)) << "its models all loaded";

    qor_test::failStoreWrites(storePath, "BEFORE INSERT ON map_terrain");
    ASSERT_EQ(command("map.open\t" + bigMap).status, "409");
    const json kept = state()["map"];
    ASSERT_EQ(kept.value("path", ""), mapPath);
    for (const char* key :
         {"object_count", "model_count", "models_loaded", "polygon_count", "width", "height"}) {
        EXPECT_EQ(kept.value(key, json()), before.value(key, json())) << key;
    }
    qor_test::healStoreWrites(storePath);
    ASSERT_TRUE(sampleShownAgain());
    ASSERT_TRUE(qor_test::settleCoreC());
    EXPECT_EQ(state()["map"].value("models_loaded", -1), before.value("models_loaded", -2));
}

// The store takes writes, the user Maps folder does not take the new map's
// file: the map is made and open, edited with no file, and its answer, its
// note and the window's word say so, why, and that Save As can keep it,
// which it then does.
TEST_F(RefusedWorkWords, ANewMapWhoseFileCannotBeWrittenIsOpenAndSaysItIsNotSaved) {
    ASSERT_NO_FATAL_FAILURE(openEditedSample());
    // A file where the map's folder would be: the save cannot make the folder.
    std::filesystem::create_directories(user);
    dir.write("User/NM", "not a folder");
    const std::string target = (user / "NM" / "NM.qormap").string();

    const Answer made = command("map.new\tNM\t60\t60\t10\t10\tGrassLight\t2");
    EXPECT_EQ(made.status + "|" + made.body.value("error", ""), "409|error:refused") << made.body.dump();
    const json now = state();
    EXPECT_EQ(now["map"].value("path", "") + "|" + now["map"].value("state", ""), target + "|ready");
    EXPECT_EQ(now["map"].value("edited", false), true);
    EXPECT_EQ(now["map"].value("saved_path", "?"), "");
    const std::string note = now["editor"].value("note", "");
    const std::string opening = "error: New map NM is open but not saved: ";
    const std::string closing = ". Save As can keep it";
    ASSERT_EQ(note.rfind(opening, 0), 0u) << note;
    ASSERT_GT(note.size(), opening.size() + closing.size()) << note;
    EXPECT_TRUE(note.ends_with(closing)) << note;
    const std::string reason = note.substr(opening.size(), note.size() - opening.size() - closing.size());
    EXPECT_NE(reason.find(target), std::string::npos) << "the file it could not write: " << reason;
    EXPECT_EQ(now["editor"].value("note_kind", ""), "error");
    EXPECT_EQ(made.body.value("note", ""), note + ". Discarded the unsaved edits of Sample");
    EXPECT_EQ(query("SELECT note FROM map_editor"), note) << "the row the window shows";

    ASSERT_EQ(command("map.save_as\tNM Kept").status, "200");
    const std::string kept = (user / "NM Kept" / "NM Kept.qormap").string();
    EXPECT_EQ(query("SELECT saved_path || '|' || edited FROM map"), kept + "|0");
    EXPECT_TRUE(std::filesystem::is_regular_file(kept));
}

}  // namespace
