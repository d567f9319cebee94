// Rows of the open map that depend on more than the edit that changed them:
// the terrain tables after any terrain step, the users of a map string, and
// the object rows when a game opens over a map that overrides one.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/terrain/terrain_publisher.h"
#include "opened_map_core.h"

namespace {

using namespace qor_editor;

// Two upper-case digits a byte, the same form SQLite's hex() gives, so a blob from the document
// and one from the store can be compared as text.
std::string hexOf(const sql::Blob& bytes) {
    std::string out;
    // Room for two digits and the terminating NUL that snprintf adds.
    char digits[3];
    for (uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        out += digits;
    }
    return out;
}

// A short stand-in for a long text, so a failure prints two words, not two blobs.
std::string digestOf(const std::string& text) {
    // 64-bit FNV-1a: each byte is xored in before the multiplication, which wraps modulo 2^64, so
    // the order of the bytes counts as well as their values.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    // The length goes in front, so texts of different lengths differ here even if their hashes
    // were to meet.
    return std::to_string(text.size()) + ":" + std::to_string(hash);
}

class MapRows : public editor_test::OpenedMapCore {
protected:
    // An empty reply means the line was accepted, not that the edit worked, which is why the tests
    // also look at note_kind. A failed ASSERT here leaves run() alone: the calling test goes on
    // without the settle.
    void run(const std::string& line) {
        ASSERT_EQ(core->send(line), "") << line;
        settle();
    }

    // The terrain data row as the document's terrain makes it, and as the store holds it.
    std::string documentTerrain() {
        // The row is made afresh from the document and owes nothing to the store. Its fields are
        // joined in the same order and with the same bars as in storedTerrain(); a column added to
        // one has to be added to the other.
        const MapTerrainDataRow row = TerrainPublisher::dataRow(core->document()->file.terrain);
        return digestOf(std::to_string(row.rule_cliff_cells) + "|" + std::to_string(row.stored_cliff_cells) +
                        "|" + std::to_string(row.painted_cells) + "|" + hexOf(row.cell_cliff_state) + "|" +
                        hexOf(row.tile_indexes));
    }
    std::string storedTerrain() {
        return digestOf(query("SELECT rule_cliff_cells || '|' || stored_cliff_cells || '|' || painted_cells || '|' || "
                              "hex(cell_cliff_state) || '|' || hex(tile_indexes) FROM map_terrain_data"));
    }
};

TEST_F(MapRows, TerrainDataFollowsEveryTerrainStepAndItsUndoAndRedo) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.terrain = qor_test::makeTerrain(40, 40, 2);
    dir.write("Maps/Sample/Sample.map", qor_test::buildMap(spec));
    openGameAndMap();

    struct Row {
        const char* name;
        std::string line;
    };
    // The rows build on each other, since each ends on its redo. The last rectangle, up to 300,
    // covers the one up to 120 made impassable before it, so there is painted passability for the
    // rule to take back.
    const std::vector<Row> rows = {
        {"heights", "terrain.heights\t100,100\t10\t2\t2\t150,150,150,150"},
        {"shaped height", "terrain.height\tdisc:200,200,40\traise\t60"},
        {"passability", "terrain.passability\trect:0,0,120,120\timpassable"},
        {"passability by the rule", "terrain.passability\trect:0,0,300,300\tauto"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = documentTerrain();
        run(row.line);
        ASSERT_NE(query("SELECT note_kind FROM map_editor"), "error") << query("SELECT note FROM map_editor");
        const std::string after = documentTerrain();
        // Without a real change the comparisons with the store would also hold for a store that
        // was not updated.
        ASSERT_NE(after, before) << "the step changes the terrain rows";
        EXPECT_EQ(storedTerrain(), after);
        run("map.undo");
        EXPECT_EQ(documentTerrain(), before);
        EXPECT_EQ(storedTerrain(), before);
        run("map.redo");
        EXPECT_EQ(storedTerrain(), after);
    }
}

// The map row's counts line, which the status line shows, follows every edit
// and its undo: objects placed, pasted, waypoints, water areas.
TEST_F(MapRows, TheCountsLineFollowsEveryEditAndItsUndo) {
    openGameAndMap();
    // Finds the word and reads the number in front of it. In "X: 12 objects" the space before
    // "objects" is at 5, the one before the number at 2, so two characters from 3 on give 12. With
    // no earlier space rfind gives npos, and adding 1 wraps to 0, the start of the message.
    auto count = [&](const std::string& what) {
        const std::string message = query("SELECT message FROM map");
        const std::size_t at = message.find(" " + what);
        EXPECT_NE(at, std::string::npos) << message;
        const std::size_t from = message.rfind(' ', at - 1) + 1;
        return std::stoi(message.substr(from, at - from));
    };
    const int objects = count("objects");
    const int water = count("water areas");
    const std::string opened = query("SELECT message FROM map");
    struct Row {
        const char* name;
        std::vector<std::string> lines;
        // The change in the object count; -1 means the number is read from the note, because a
        // paste of everything selected depends on what the rows above it placed.
        int objects;
        int water;
    };
    const std::vector<Row> rows = {
        {"an object placed", {"placement.template\tAmericaTankCrusader", "map.click_right\t40\t30\t\t"}, 1, 0},
        {"a waypoint", {"placement.waypoint", "map.click_right\t60\t30\t\t"}, 1, 0},
        {"a paste", {"edit.select_all", "edit.copy", "edit.paste\t40\t30"}, -1, 0},
        {"a water area", {"water.area\tHarbour Pond\t40\trect:0,0,80,50"}, 0, 1},
    };
    int undos = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = count("objects");
        for (const std::string& line : row.lines) {
            run(line);
        }
        ASSERT_NE(query("SELECT note_kind FROM map_editor"), "error") << query("SELECT note FROM map_editor");
        // One undo a row, though a row sends up to three lines: choosing a template, selecting and
        // copying add no step of their own. The loop at the end relies on this to get back to the
        // opened map.
        ++undos;
        // A paste names how many it placed: "Pasted 3 objects".
        const int pasted = row.objects < 0 ? std::stoi(query("SELECT note FROM map_editor").substr(7)) : 0;
        // "Pasted " is seven characters, so the number starts at index 7 and stoi stops at the
        // space after it. A paste of nothing would make the next check hold without showing
        // anything; the other rows pass a plain 1.
        EXPECT_GT(row.objects < 0 ? pasted : 1, 0);
        EXPECT_EQ(count("objects"), before + (row.objects < 0 ? pasted : row.objects));
        // Measured against the count at opening, not the one before the row, so the water row has
        // to stay last.
        EXPECT_EQ(count("water areas"), water + (row.water > 0 ? 1 : 0));
    }
    for (int i = 0; i < undos; ++i) {
        run("map.undo");
    }
    EXPECT_EQ(count("objects"), objects);
    EXPECT_EQ(count("water areas"), water);
    EXPECT_EQ(query("SELECT message FROM map"), opened);
}

TEST_F(MapRows, WaypointLinkRowsFollowObjectAndLinkStepsAlone) {
    openGameAndMap();
    // The inner query puts the rows in id order before they are joined, and coalesce turns the
    // NULL of an empty table into an empty text.
    auto links = [&] {
        return query(
            "SELECT coalesce(group_concat(from_id || '>' || to_id, ' '), '') "
            "FROM (SELECT * FROM map_links ORDER BY id)");
    };
    // Rows deleted and written again with the same ends would look alike to links(); their ids can
    // tell the difference.
    auto rowIds = [&] {
        return query("SELECT group_concat(id, ' ') FROM (SELECT id FROM map_links ORDER BY id)");
    };
    const std::string opened = links();
    ASSERT_EQ(opened, "2>3 3>2");

    // Steps that leave objects and links alone keep the rows, ids and all.
    const std::string ids = rowIds();
    for (const char* line : {"terrain.heights\t10,10\t10\t2\t2\t150,150,150,150", "map.undo", "map.redo"}) {
        SCOPED_TRACE(line);
        run(line);
        ASSERT_NE(query("SELECT note_kind FROM map_editor"), "error") << query("SELECT note FROM map_editor");
        EXPECT_EQ(rowIds(), ids);
    }

    struct Row {
        const char* name;
        std::vector<std::string> lines;
        std::string links;
    };
    // Each row starts where the one before it ended, so the order matters. Waypoint 2 is an end of
    // both links, so changing its id empties the list, while the toggle with 2 and 3 selected
    // takes away one direction and leaves 3>2.
    const std::vector<Row> rows = {
        {"a waypoint id changed", {"selection.set\t2", "selection.property\twaypointID\tint\t5"}, ""},
        {"its undo", {"map.undo"}, opened},
        {"its redo", {"map.redo"}, ""},
        {"its undo again", {"map.undo"}, opened},
        {"a waypoint deleted", {"map.delete\t3"}, ""},
        {"the delete undone", {"map.undo"}, opened},
        {"a link toggled off", {"selection.set\t2,3", "waypoint.link"}, "3>2"},
        {"the toggle undone", {"map.undo"}, opened},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const std::string& line : row.lines) {
            run(line);
        }
        ASSERT_NE(query("SELECT note_kind FROM map_editor"), "error") << query("SELECT note FROM map_editor");
        EXPECT_EQ(links(), row.links);
    }
}

TEST_F(MapRows, AStringUsedInATriggerNamesIt) {
    openGameAndMap();
    run("map.str.set\tMAP:Hills\tBig");
    run("triggers.add\t\tOil");
    run("triggers.add\t\tGas");
    auto usersOfHills = [&] { return query("SELECT used_by FROM map_strings WHERE label = 'MAP:Hills'"); };
    EXPECT_EQ(usersOfHills(), "");

    // The line breaks are sent as a backslash and an n, which keeps the whole trigger within one
    // command line.
    const std::string uses = "trigger \"Oil\" {\\n  events {\\n    time.every(5)\\n  }\\n  actions {\\n"
                             "    message.all(label(\"MAP:Hills\"))\\n  }\\n}\\n";
    run("triggers.set_text\tOil\t" + uses);
    // The command is accepted even when its text does not compile; the outcome stands in
    // map_trigger_apply.
    ASSERT_EQ(query("SELECT ok FROM map_trigger_apply"), "1") << query("SELECT message FROM map_trigger_apply");
    EXPECT_EQ(usersOfHills(), "trigger Oil");

    // Another case of the label is another label.
    const std::string otherCase = "trigger \"Gas\" {\\n  events {\\n    time.every(5)\\n  }\\n  actions {\\n"
                                  "    message.all(label(\"map:hills\"))\\n  }\\n}\\n";
    run("triggers.set_text\tGas\t" + otherCase);
    ASSERT_EQ(query("SELECT ok FROM map_trigger_apply"), "1") << query("SELECT message FROM map_trigger_apply");
    EXPECT_EQ(usersOfHills(), "trigger Oil");

    // The first undo takes back the text of Gas, the second that of Oil; the one redo then
    // restores Oil's use of the string.
    run("map.undo");
    run("map.undo");
    EXPECT_EQ(usersOfHills(), "");
    run("map.redo");
    EXPECT_EQ(usersOfHills(), "trigger Oil");
}

TEST_F(MapRows, AGameOpenedOverAnOverridingMapLeavesOneRowAnObject) {
    openGameAndMap();
    run("map.ini.set\tObject AmericaTankCrusader\\n  MaxHealth = 5\\nEnd\\n"
        "Object MapTank\\n  MaxHealth = 5\\nEnd\\n");
    // A single "override" means the map's version took the place of the game's row; two rows would
    // be joined with a comma.
    ASSERT_EQ(query("SELECT group_concat(layer, ',') FROM objects WHERE name = 'AmericaTankCrusader'"), "override");
    ASSERT_EQ(query("SELECT group_concat(layer, ',') FROM objects WHERE name = 'MapTank'"), "map");

    run("game.open\t" + (dir / "Game").string());
    ASSERT_EQ(query("SELECT state FROM status"), "ready");
    EXPECT_EQ(query("SELECT group_concat(layer, ',') FROM objects WHERE name = 'AmericaTankCrusader'"), "");
    EXPECT_EQ(query("SELECT count(*) FROM objects WHERE name = 'MapTank'"), "0");
    // With the empty layer above, a count of 1 shows that the game's own object is back exactly
    // once and that nothing of the map's layer stayed.
    EXPECT_EQ(query("SELECT count(*) FROM objects"), "1");
    EXPECT_EQ(query("SELECT object_count FROM layer"), "0");
}

}  // namespace
