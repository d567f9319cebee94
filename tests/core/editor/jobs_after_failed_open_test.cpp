// Jobs queued behind an open that then fails: their commands were taken, so
// they find no map when they run, change nothing and say so in the note.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "opened_map_core.h"

namespace {

using NoMapJobs = editor_test::OpenedMapCore;

TEST_F(NoMapJobs, RefuseInTheNoteAndLeaveTheMapTablesAlone) {
    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    settle();
    const std::string missing = (dir / "Maps" / "Missing" / "Missing.map").string();
    const std::filesystem::path saved = dir / "Saved.qormap";
    const std::string oilText =
        "trigger \"Oil\" {\\n  events {\\n    time.every(5)\\n  }\\n  actions {\\n    message.all(\"hi\")\\n  }\\n}\\n";

    struct Row {
        const char* name;
        std::string line;
        std::string note;
    };
    const std::vector<Row> rows = {
        {"save", "map.save\t" + saved.string(), "No map is open"},
        {"layer edit", "mapobj.override\tAmericaTankCrusader", "Open a map first: its objects are the map's own"},
        {"map.ini edit", "map.ini.set\tObject MapTank\\nEnd\\n", "Open a map first: its objects are the map's own"},
        {"trigger edit", "triggers.add\t\tOil", "Open a map first: triggers belong to a map"},
        {"trigger text", "triggers.set_text\tOil\t" + oilText, "Open a map first: triggers belong to a map"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string serial = query("SELECT note_serial FROM map_editor");
        ASSERT_EQ(core->send("map.open\t" + missing), "");
        // The open is still queued, so the command is taken.
        ASSERT_EQ(core->send(row.line), "");
        settle();
        EXPECT_EQ(query("SELECT state || '|' || message FROM map"), "error|no such map");
        EXPECT_NE(query("SELECT note_serial FROM map_editor"), serial) << "a new note";
        EXPECT_EQ(query("SELECT note_kind || '|' || note FROM map_editor"), "error|" + row.note);

        EXPECT_FALSE(std::filesystem::exists(saved));
        EXPECT_EQ(query("SELECT group_concat(layer, ',') FROM objects WHERE name = 'AmericaTankCrusader'"), "");
        EXPECT_EQ(query("SELECT count(*) FROM objects WHERE name = 'MapTank'"), "0");
        EXPECT_EQ(query("SELECT count(*) FROM map_objects"), "0");
        EXPECT_EQ(query("SELECT count(*) FROM map_triggers"), "0");
        EXPECT_EQ(core->mapLayer().objects.size(), 0u);
    }
    // The trigger screen waits on the apply row for a text it sent.
    EXPECT_EQ(query("SELECT trigger_name || '|' || ok || '|' || message FROM map_trigger_apply"),
              "Oil|0|Open a map first: triggers belong to a map");
}

}  // namespace
