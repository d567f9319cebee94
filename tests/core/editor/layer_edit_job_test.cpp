// Map layer words through the editor core on an opened map: queued behind
// the open, run as undoable layer steps, rolled back when refused, and
// published as the layer rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opened_map_core.h"

namespace {

using namespace qor_editor;

class LayerEdits : public editor_test::OpenedMapCore {
protected:
    // Runs one line to its end; the line itself must be taken.
    void run(const std::string& line) {
        ASSERT_EQ(core->send(line), "") << line;
        settle();
    }

    std::string note() { return query("SELECT note_kind || '|' || note FROM map_editor"); }
    std::string layerText() { return query("SELECT ini_text || '|' || strings_text FROM layer"); }
    // The sample map comes with neither map.ini nor map.str.
    const std::string opened = "|";
    std::string undoCount() { return query("SELECT undo_count FROM map"); }
    std::string objectLayer(const std::string& name) {
        return query("SELECT group_concat(layer, ',') FROM objects WHERE name = '" + name + "'");
    }
};

TEST_F(LayerEdits, NeedAMapOrAnOpenOnTheWay) {
    EXPECT_EQ(core->send("mapobj.override\tAmericaTankCrusader"), "error:no_map");
    EXPECT_EQ(note(), "error|Open a map first: its objects are the map's own");
    EXPECT_EQ(core->pendingJobCount(), 0u);
    EXPECT_EQ(core->send("map.ini.set\t"), "error:no_map");
    EXPECT_EQ(core->pendingJobCount(), 0u);

    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    settle();
    ASSERT_EQ(core->send("map.open\t" + mapPath), "");
    // The open is still queued: the edit waits behind it and runs on the opened map.
    EXPECT_EQ(core->send("mapobj.override\tAmericaTankCrusader"), "");
    settle();
    EXPECT_EQ(note(), "info|AmericaTankCrusader is edited for this map");
    EXPECT_EQ(objectLayer("AmericaTankCrusader"), "override");
    EXPECT_EQ(query("SELECT object_count || ':' || edited FROM layer"), "1:1");
    EXPECT_EQ(query("SELECT message FROM layer"), "AmericaTankCrusader is edited for this map");
}

TEST_F(LayerEdits, ACopyIsOneUndoStepThatUndoAndRedoBringBack) {
    openGameAndMap();
    const std::string steps = undoCount();
    const std::string message = "Copied AmericaTankCrusader as MyTank (this map only)";

    run("mapobj.copy\tAmericaTankCrusader\tMyTank");
    EXPECT_EQ(note(), "info|" + message);
    EXPECT_EQ(query("SELECT message FROM layer"), message);
    EXPECT_NE(query("SELECT ini_text FROM layer").find("MyTank"), std::string::npos) << layerText();
    EXPECT_EQ(objectLayer("MyTank"), "copy");
    EXPECT_EQ(objectLayer("AmericaTankCrusader"), "") << "the source stays the game's";
    EXPECT_EQ(std::stoi(undoCount()), std::stoi(steps) + 1);
    const std::string copied = layerText();

    run("map.undo");
    EXPECT_EQ(layerText(), opened);
    EXPECT_EQ(query("SELECT count(*) FROM objects WHERE name = 'MyTank'"), "0");
    EXPECT_EQ(objectLayer("AmericaTankCrusader"), "");
    EXPECT_EQ(note(), "info|Undone: " + message);
    EXPECT_EQ(query("SELECT message FROM layer"), "Undone: " + message);
    EXPECT_EQ(undoCount(), steps);

    run("map.redo");
    EXPECT_EQ(layerText(), copied);
    EXPECT_EQ(objectLayer("MyTank"), "copy");
    EXPECT_EQ(note(), "info|Redone: " + message);
    EXPECT_EQ(query("SELECT message FROM layer"), "Redone: " + message);
}

TEST_F(LayerEdits, TextEditsChangeTheFilesAndUndoInTurn) {
    openGameAndMap();

    run("map.str.set\tMAP:Hills\tBig\tHills");
    EXPECT_EQ(note(), "info|map.str: MAP:Hills added: \"Big\tHills\"");
    EXPECT_NE(query("SELECT strings_text FROM layer").find("Big\tHills"), std::string::npos) << layerText();
    const std::string withString = layerText();

    const std::string ini = "Object MapTank\n  MaxHealth = 5\nEnd\n";
    run("map.ini.set\tObject MapTank\\n  MaxHealth = 5\\nEnd\\n");
    EXPECT_EQ(query("SELECT ini_text FROM layer"), ini);
    EXPECT_EQ(objectLayer("MapTank"), "map");
    EXPECT_EQ(note().rfind("info|map.ini: ", 0), 0u) << note();

    run("map.undo");
    EXPECT_EQ(layerText(), withString);
    EXPECT_EQ(query("SELECT count(*) FROM objects WHERE name = 'MapTank'"), "0");
    run("map.undo");
    EXPECT_EQ(layerText(), opened);
    EXPECT_EQ(query("SELECT edited FROM layer"), "0");
}

// Each refusal: the note says why, the layer's files and the undo stack stay
// as they were, and the layer row still carries the note.
TEST_F(LayerEdits, ARefusalChangesNothing) {
    openGameAndMap();
    run("mapobj.override\tAmericaTankCrusader");
    run("map.str.set\tMAP:Hills\tBig");

    struct Row {
        const char* name;
        std::string line;
        std::string note;  // the whole note, or its start when it ends in "..."
    };
    const std::vector<Row> rows = {
        {"placed objects use it", "mapobj.delete\tAmericaTankCrusader",
         "error|error: 1 objects on the map are AmericaTankCrusader; delete them first"},
        {"no such string", "map.str.delete\tMAP:Nothing", "error|error: map.str has no MAP:Nothing"},
        {"the same text again", "map.str.set\tMAP:Hills\tBig",
         "error|error: map.str has MAP:Hills with this text already"},
        {"copy of an unknown object", "mapobj.copy\tNoSuchThing\tMyThing", "error|error: ..."},
        {"copy onto a taken name", "mapobj.copy\tAmericaTankCrusader\tAmericaTankCrusader",
         "error|error: ..."},
        {"scale of an unknown object", "mapobj.set\tNoSuchThing\tscale\t2", "error|error: ..."},
        {"button of an unknown object", "mapobj.button\tNoSuchThing\t3\t", "error|error: ..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string files = layerText();
        const std::string steps = undoCount();
        const std::string tank = objectLayer("AmericaTankCrusader");

        run(row.line);
        const std::string shown = note();
        const std::string wanted = row.note;
        if (wanted.size() > 3 && wanted.compare(wanted.size() - 3, 3, "...") == 0) {
            EXPECT_EQ(shown.rfind(wanted.substr(0, wanted.size() - 3), 0), 0u) << shown;
            EXPECT_GT(shown.size(), wanted.size()) << "the refusal says why";
        } else {
            EXPECT_EQ(shown, wanted);
        }
        EXPECT_EQ(layerText(), files);
        EXPECT_EQ(undoCount(), steps);
        EXPECT_EQ(objectLayer("AmericaTankCrusader"), tank);
        EXPECT_EQ("error|" + query("SELECT message FROM layer"), shown);
    }

    // The undo stack is the one the taken edits left: the string, then the override.
    run("map.undo");
    EXPECT_EQ(note(), "info|Undone: map.str: MAP:Hills added: \"Big\"");
    run("map.undo");
    EXPECT_EQ(objectLayer("AmericaTankCrusader"), "");
}

// A map opened over one that edits game objects for itself: the map held is
// kept aside while the other opens, and the game's objects stay the game's,
// for the new map's layer to read.
TEST_F(LayerEdits, AnotherMapOpenedOverAnEditedOneKeepsTheGamesObjects) {
    openGameAndMap();
    const std::string gameRows = query("SELECT count(*) FROM objects WHERE layer = ''");
    run("mapobj.override\tAmericaTankCrusader");
    ASSERT_EQ(objectLayer("AmericaTankCrusader"), "override");

    run("map.open\t" + mapPath);
    EXPECT_EQ(query("SELECT state FROM map"), "ready");
    EXPECT_EQ(objectLayer("AmericaTankCrusader"), "") << "the game's object again, not gone";
    EXPECT_EQ(query("SELECT count(*) FROM objects WHERE layer = ''"), gameRows);
    run("mapobj.override\tAmericaTankCrusader");
    EXPECT_EQ(note(), "info|AmericaTankCrusader is edited for this map");
    EXPECT_EQ(objectLayer("AmericaTankCrusader"), "override");
}

}  // namespace
