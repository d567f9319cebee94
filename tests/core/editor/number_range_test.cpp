// A number past what its field holds is refused as out of range by every
// word that reads numbers, and text that is no number as not a number (or
// the word's own note of its form): through the C interface and the agent,
// on a core that updates, with nothing of the map changed.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "agent_answers.h"
#include "core/agent/json_text.h"
#include "core/agent/socket_client.h"
#include "core/editor_core_c.h"
#include "fixtures/settle_core.h"
#include "opened_map_core.h"

namespace {

using agent_test::waitedCommand;

// Every row of every table of the store, one text each, but the note a
// refusal leaves (and the revision that counts it).
std::vector<std::string> storeRows(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &list,
                       nullptr);
    while (sqlite3_step(list) == SQLITE_ROW) {
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    }
    sqlite3_finalize(list);
    std::vector<std::string> all;
    for (const std::string& table : tables) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &rows, nullptr) !=
            SQLITE_OK) {
            all.push_back(table + ": " + sqlite3_errmsg(db));
            continue;
        }
        while (sqlite3_step(rows) == SQLITE_ROW) {
            std::string row = table + ":";
            for (int column = 0; column < sqlite3_column_count(rows); ++column) {
                const std::string name = sqlite3_column_name(rows, column);
                if (table == "map_editor" && (name.rfind("note", 0) == 0 || name == "revision")) {
                    continue;
                }
                const unsigned char* value = sqlite3_column_text(rows, column);
                row += " " + name + "=" + (value ? reinterpret_cast<const char*>(value) : "null");
            }
            all.push_back(std::move(row));
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return all;
}

// The rows of `after` that `before` does not have, and the other way round.
std::string changedRows(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::string changes;
    for (const std::string& row : after) {
        if (std::find(before.begin(), before.end(), row) == before.end()) {
            changes += "+ " + row + "\n";
        }
    }
    for (const std::string& row : before) {
        if (std::find(after.begin(), after.end(), row) == after.end()) {
            changes += "- " + row + "\n";
        }
    }
    return changes;
}

struct Case {
    const char* word;
    std::string line;
    std::string note;
};

const std::string kAreaRange =
    ": coordinates are world units from -2147483648 to 2147483647 (a map keeps an area's points as whole "
    "32-bit "
    "numbers)";

std::string outOfRange(const std::string& word) {
    return word + ": out of range";
}

const std::vector<Case>& cases() {
    static const std::vector<Case> rows = {
        // Angles in degrees, turning what the map keeps as a float.
        {"edit.rotate", "edit.rotate\t1e39", outOfRange("edit.rotate")},
        {"selection.angle", "selection.angle\t-1e39", outOfRange("selection.angle")},
        {"placement.angle", "placement.angle\t1e39", outOfRange("placement.angle")},
        {"map.rotate", "map.rotate\t1\t1e39", outOfRange("map.rotate")},
        // Object ids past 64 bits.
        {"map.move", "map.move\t99999999999999999999\t1000\t1000", outOfRange("map.move")},
        {"map.delete", "map.delete\t-99999999999999999999", outOfRange("map.delete")},
        {"selection.set", "selection.set\t1,99999999999999999999", outOfRange("selection.set")},
        {"map.release", "map.release\t99999999999999999999", outOfRange("map.release")},
        {"map.click_right", "map.click_right\t10\t10\t\t1e39", outOfRange("map.click_right")},
        // Dictionary values past their type.
        {"selection.property", "selection.property\tmaxHP\tint\t2147483648",
         outOfRange("selection.property")},
        {"selection.property", "selection.property\tmaxHP\treal\t1e39", outOfRange("selection.property")},
        {"map.world_info.set", "map.world_info.set\tcompression\tint\t99999999999999999999",
         outOfRange("map.world_info.set")},
        // Shapes and points of the terrain tools, past 81920 world units.
        {"terrain.paint", "terrain.paint\tdisc:1e20,100,50\tdesertD", outOfRange("terrain.paint")},
        {"terrain.fill", "terrain.fill\t1e20,100\tdesertD", outOfRange("terrain.fill")},
        {"terrain.blend", "terrain.blend\t30,1e400", outOfRange("terrain.blend")},
        {"terrain.height", "terrain.height\tpolygon:0,0;90000,0;0,50\tset\t10", outOfRange("terrain.height")},
        {"terrain.smooth", "terrain.smooth\tpath:1e9;0,0;50,50\t0.5", outOfRange("terrain.smooth")},
        {"terrain.passability", "terrain.passability\trect:0,0,1e6,10\timpassable",
         outOfRange("terrain.passability")},
        {"terrain.ramp", "terrain.ramp\t0,0\t1e20,0\t20", outOfRange("terrain.ramp")},
        {"terrain.heights", "terrain.heights\t1e20,0\t10\t2\t2\t1,1,1,1", outOfRange("terrain.heights")},
        // Areas, whose points the file keeps as 32-bit numbers.
        {"polygon.create", "polygon.create\tPQ\t0,0;1e309,0;0,100", "polygon.create" + kAreaRange},
        {"water.fill", "water.fill\tW\t1e309,0\t10", "water.fill" + kAreaRange},
        {"polygon.move", "polygon.move\t99999999999\t1\t1", outOfRange("polygon.move")},
        {"polygon.move_point", "polygon.move_point\t1\t99999999999\t1\t1", outOfRange("polygon.move_point")},
        // The rest of the map's words.
        {"map.start", "map.start\t1\t1e39,0", outOfRange("map.start")},
        {"map.new", "map.new\tN\t99999999999\t100\t0\t0\tdesertD\t2", outOfRange("map.new")},
        {"mapobj.set", "mapobj.set\tAmericaTankCrusader\tmax_health\t1e39", outOfRange("mapobj.set")},
        {"mapobj.tint", "mapobj.tint\tAmericaTankCrusader\t1\t1e39\t1", outOfRange("mapobj.tint")},
        // Text that is no number is told before a number out of range.
        {"edit.rotate", "edit.rotate\t12px", "edit.rotate: not a number"},
        {"map.move", "map.move\t99999999999999999999\tx\t1000", "map.move: not a number"},
        {"selection.property", "selection.property\tmaxHP\tint\t7.5", "maxHP: \"7.5\" is not a number"},
        {"selection.set", "selection.set\t99999999999999999999,0", "selection.set: not a list of object ids"},
        {"terrain.paint", "terrain.paint\tdisc:1e20,x,50\tdesertD",
         "terrain.paint: the shape is disc:x,y,radius, rect:x0,y0,x1,y1, polygon:x,y;x,y;x,y... or "
         "path:width;x,y;x,y... (world units)"},
        {"terrain.paint", "terrain.paint\tdisc:1e20,100\tdesertD",
         "terrain.paint: the shape is disc:x,y,radius, rect:x0,y0,x1,y1, polygon:x,y;x,y;x,y... or "
         "path:width;x,y;x,y... (world units)"},
        {"polygon.create", "polygon.create\tPQ\t0,0;1e309,0;0,y",
         "polygon.create: points are x,y pairs separated by ; (\"100,200;300,200;300,400\")"},
    };
    return rows;
}

class NumberRange : public editor_test::OpenedMapOnTheInterface {
protected:
    // Object 1 chosen, so the words that change the selection have one.
    void SetUp() override {
        OpenedMapOnTheInterface::SetUp();
        ASSERT_STREQ(qor_editor_send("selection.set\t1"), "");
        ASSERT_TRUE(qor_test::settleCoreC());
    }
    std::string history() { return query("SELECT undo_count || ',' || redo_count FROM map"); }
    // A line that was taken after all is undone, so each row starts from the
    // map as it was opened.
    void undoAll() {
        for (int i = 0; i < 4 && history().rfind("0,", 0) != 0; ++i) {
            ASSERT_STREQ(qor_editor_send("map.undo"), "");
            ASSERT_TRUE(qor_test::settleCoreC());
        }
        ASSERT_EQ(history().substr(0, 2), "0,");
    }
    std::string objectOne() {
        return query("SELECT x || ',' || y || ',' || angle || ',' || height FROM map_objects WHERE id = 1");
    }
};

TEST_F(NumberRange, ANumberPastItsFieldIsOutOfRangeAndChangesNothing) {
    agent_test::Client client(static_cast<std::uint16_t>(qor_editor_agent_port()));
    const std::string object = objectOne();
    ASSERT_NE(object, "<none>");
    for (const Case& row : cases()) {
        SCOPED_TRACE(row.line);
        ASSERT_STREQ(qor_editor_send("note.clear"), "");
        ASSERT_TRUE(qor_test::settleCoreC());
        const std::vector<std::string> before = storeRows(storePath);
        const std::string steps = history();

        EXPECT_STREQ(qor_editor_send(row.line.c_str()), "error:bad_argument");
        ASSERT_TRUE(qor_test::settleCoreC());
        EXPECT_EQ(query("SELECT note || '|' || note_kind FROM map_editor"), row.note + "|error");

        const auto [status, body] = editor_test::askAgent(client, waitedCommand(row.line));
        EXPECT_EQ(status, "400") << body.dump();
        EXPECT_EQ(body.value("error", ""), "error:bad_argument");
        EXPECT_EQ(body.value("note", ""), row.note);

        ASSERT_TRUE(qor_test::settleCoreC());
        EXPECT_EQ(history(), steps) << "no undo step";
        EXPECT_EQ(objectOne(), object);
        EXPECT_EQ(changedRows(before, storeRows(storePath)), "") << "the store as it was";
        ASSERT_NO_FATAL_FAILURE(undoAll());
    }
}

}  // namespace
