/*
 * Publishes layers built from short map INI texts into a temporary SQLite store and compares the
 * rows found there with exact expected text. The rows are read back over a second connection, so a
 * test sees only what was committed. One publisher lives as long as its fixture, and later
 * publications are judged against earlier ones: names that left the layer go back to the game, and
 * an unchanged layer is not written again. The order of the publish calls within a test is
 * therefore part of what it checks.
 */
#include "core/editor/publish/layer_publisher.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "core/store/storage.h"
#include "fixtures/temp_dir.h"
#include "tests/core/layer/layer_edit_game.h"

namespace qor_editor {
namespace {

// Every row of a query, columns joined with "|", rows ended by "\n", read
// through a connection of its own as the app reads the store.
std::string rows(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Opened read-only and without the create flag, so reading never makes a missing store file.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        // The SQL error becomes the result, so a misspelt column cannot pass where a test expects
        // "" for no rows.
        out = std::string("<bad query: ") + sqlite3_errmsg(db) + ">";
    } else {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // SQLite turns numbers into text here, so a real 40 reads "40.0". The pointer is
                // null for an SQL NULL, which shows as "<null>" and stays distinct from an empty
                // string.
                const unsigned char* value = sqlite3_column_text(stmt, i);
                out += (i > 0 ? "|" : "") + std::string(value ? reinterpret_cast<const char*>(value) : "<null>");
            }
            out += "\n";
        }
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    // Finalizing the null left by a failed prepare does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// Member order matters: the directory comes before the store in it, and the store before the state
// that refers to it, so they are destroyed in the reverse order.
struct PublishFixture : layer_test::EditFixture {
    qor_test::TempDir dir;
    std::string path = (dir / "state.sqlite").string();
    Storage store = makeStorage(path);
    StoreState state{store};
    LayerPublisher publisher;

    explicit PublishFixture(std::string_view ini = "", std::optional<std::string_view> str = std::nullopt)
        : EditFixture(ini, str) {
        openStore(store);
        state.setStatus("ready", "", "", 0);
    }

    // The message counts as content: an unchanged layer is written again when one is given, and
    // skipped when it is empty.
    LayerPublisher::Outcome publish(std::string_view message = "") { return publisher.publish(state, layer, message); }

    // Thirteen columns in a fixed order. In
    // "AmericaTank|Object|override|AmericaTankSet|0|command_set|3|TankGun|40.0||-1.0||-1.0" the
    // cost is 0, the changed property is command_set at slot 3, and the empty names with -1.0 are
    // weapon slots holding nothing. The name goes into the SQL as it is, so it must not contain a
    // quote.
    std::string objects(const std::string& name) {
        return rows(path,
                    "SELECT name, definition, layer, command_set, build_cost, map_changed, changed_slots, weapon_primary, "
                    "damage_primary, weapon_secondary, damage_secondary, weapon_tertiary, damage_tertiary FROM objects "
                    "WHERE name = '" + name + "'");
    }
    std::string objectsRevision() { return rows(path, "SELECT objects_revision FROM status"); }
};

TEST(LayerPublisher, ObjectRowsTellWhatTheMapChanged) {
    // The object looked up need not be one the INI names, and an expected "" means the store has
    // no row for it.
    struct Row {
        const char* name;
        const char* ini;
        const char* object;
        const char* expected;
    };
    // Damage -1.0 also stands for a weapon that gives none, as MapGun shows. In that row the map's
    // WeaponSet replaces the game's whole set, so JeepGun and JeepRocket are gone too.
    const Row table[] = {
        {"an override whose only change is slot 3 of its set", "CommandSet AmericaTankSet\n  3 = Command_Stop\nEnd\n",
         "AmericaTank",
         "AmericaTank|Object|override|AmericaTankSet|0|command_set|3|TankGun|40.0||-1.0||-1.0\n"},
        {"an override of one field", "Object AmericaJeep\n  BuildCost = 5\nEnd\n", "AmericaJeep",
         "AmericaJeep|Object|override|JeepSet|5|build_cost||JeepGun|10.0|JeepRocket|30.0||-1.0\n"},
        {"a map weapon without PrimaryDamage",
         "Weapon MapGun\n  AttackRange = 5\nEnd\n\n"
         "Object AmericaJeep\n  WeaponSet\n    Conditions = None\n    Weapon = TERTIARY MapGun\n  End\nEnd\n",
         "AmericaJeep", "AmericaJeep|Object|override|JeepSet|0||||-1.0||-1.0|MapGun|-1.0\n"},
        {"a copy that changes nothing of its source", "ObjectReskin MyTank AmericaTank\nEnd\n", "MyTank",
         "MyTank|ObjectReskin|copy|AmericaTankSet|0|||TankGun|40.0||-1.0||-1.0\n"},
        {"a map-defined object lists every property and every filled slot",
         "Object MyThing\n  CommandSet = AmericaTankSet\nEnd\n", "MyThing",
         "MyThing|Object|map|AmericaTankSet|0|display_name scale tint build_cost build_time max_health armor "
         "command_set|1 2||-1.0||-1.0||-1.0\n"},
        {"a game object the map does not touch is not written", "Object MyThing\nEnd\n", "Rock", ""},
    };
    for (const Row& row : table) {
        // A fresh store and publisher for each row, so no row sees names published by the one
        // before.
        PublishFixture fixture(row.ini);
        ASSERT_EQ(fixture.errors(), "") << row.name;
        fixture.publish();
        EXPECT_EQ(fixture.objects(row.object), row.expected) << row.name;
    }
}

// A name leaves the layer view by being written once more as the game has
// it, or deleted when the game has none.
TEST(LayerPublisher, NamesThatLeaveTheLayerGoBackToTheGame) {
    PublishFixture fixture(
        "ObjectReskin MyTank AmericaTank\nEnd\n\nObject AmericaJeep\n  BuildCost = 5\nEnd\n\n"
        "CommandButton Command_New\n  Command = STOP\n  TextLabel = MAP:New\nEnd\n\n"
        "CommandButton Command_Stop\n  Command = STOP\n  TextLabel = MAP:New\nEnd\n\n"
        "CommandSet JeepSet\n  5 = Command_New\nEnd\n",
        std::string_view("MAP:New\n\"New one\"\nEND\n"));
    const std::string tankBefore = fixture.objects("AmericaTank");
    fixture.publish("first");
    EXPECT_EQ(fixture.objects("AmericaTank"), tankBefore) << "the copy's source is not touched";
    EXPECT_EQ(rows(fixture.path, "SELECT name, command, text_label, text, layer FROM command_buttons ORDER BY name"),
              "Command_New|STOP|MAP:New|New one|map\nCommand_Stop|STOP|MAP:New|New one|override\n");
    // The map sets only slot 5, yet slot 1 reads "override" too: the layer is marked on the whole
    // set.
    EXPECT_EQ(rows(fixture.path, "SELECT set_name, slot, button, layer FROM command_sets ORDER BY slot"),
              "JeepSet|1|Command_Stop|override\nJeepSet|5|Command_New|override\n");
    // Every weapon of a layer object is listed, even for the jeep, whose only change is its cost.
    EXPECT_EQ(rows(fixture.path, "SELECT object, slot, weapon, damage, has_damage, map_weapon FROM layer_weapons"),
              "MyTank|PRIMARY|TankGun|40.0|1|0\nAmericaJeep|PRIMARY|JeepGun|10.0|1|0\n"
              "AmericaJeep|SECONDARY|JeepRocket|30.0|1|0\n");

    // Clears the INI alone; the strings given to the fixture stay in the layer.
    ASSERT_EQ(fixture.layer.setIni(""), "");
    LayerPublisher::Outcome outcome = fixture.publish("cleared");
    EXPECT_TRUE(outcome.rowWritten);
    // Names that leave the layer are reported as well, both the deleted copy and the restored
    // override.
    EXPECT_EQ(outcome.objectNames, (std::set<std::string>{"AmericaJeep", "MyTank"}));
    EXPECT_EQ(fixture.objects("MyTank"), "") << "the game has no such object";
    // A restored object has an empty layer column, while buttons and sets restored below say
    // "game".
    EXPECT_EQ(fixture.objects("AmericaJeep"), "AmericaJeep|Object||JeepSet|0|||JeepGun|10.0|JeepRocket|30.0||-1.0\n");
    EXPECT_EQ(rows(fixture.path, "SELECT name, command, text, layer FROM command_buttons ORDER BY name"),
              "Command_Stop|STOP||game\n");
    EXPECT_EQ(rows(fixture.path, "SELECT set_name, slot, button, layer FROM command_sets ORDER BY slot"),
              "JeepSet|1|Command_Stop|game\n");
    EXPECT_EQ(rows(fixture.path, "SELECT count(*) FROM layer_weapons"), "0\n");

    // Written back as the game has them, the names are no longer the layer's.
    fixture.publish("again");
    EXPECT_EQ(rows(fixture.path, "SELECT name, layer FROM command_buttons ORDER BY name"), "Command_Stop|game\n");
    // map.str still holds its entry, so the layer is not empty: the row is written.
    LayerPublisher::Outcome quiet = fixture.publish("");
    EXPECT_TRUE(quiet.rowWritten);
    EXPECT_EQ(rows(fixture.path, "SELECT name, layer FROM command_buttons ORDER BY name"), "Command_Stop|game\n")
        << "a name the layer left is not deleted twice";
}

TEST(LayerPublisher, LayerRowAndItsSignal) {
    PublishFixture fixture;
    EXPECT_TRUE(fixture.publish().rowWritten) << "the first publication always writes the row";
    EXPECT_EQ(fixture.objectsRevision(), "1\n");
    // Kept to show that a skipped publication leaves the row's own revision alone, not just the
    // objects revision.
    const std::string first = rows(fixture.path, "SELECT revision FROM layer");

    EXPECT_FALSE(fixture.publish().rowWritten);
    EXPECT_EQ(fixture.objectsRevision(), "1\n");
    EXPECT_EQ(rows(fixture.path, "SELECT revision FROM layer"), first);

    EXPECT_TRUE(fixture.publish("Undone: x").rowWritten);
    EXPECT_EQ(fixture.objectsRevision(), "2\n");
    EXPECT_EQ(rows(fixture.path, "SELECT object_count, error_count, warning_count, edited, ini_text, strings_text, "
                                 "message FROM layer"),
              "0|0|0|0|||Undone: x\n");

    // A layer with a fault: its notes, counts and texts.
    ASSERT_EQ(fixture.layer.setIni("Object MyThing\n  CommandSet = NoSuchSet\nEnd\n"), "");
    // Asserted because notes[0] is read below, which needs at least one note.
    ASSERT_NE(fixture.layer.notes.size(), 0u);
    fixture.publish("edited");
    const std::string noteCount = rows(fixture.path, "SELECT count(*) FROM layer_notes");
    EXPECT_EQ(noteCount, std::to_string(fixture.layer.notes.size()) + "\n");
    // The lowest id must be the first note, so the rows keep the order of the layer's notes.
    EXPECT_EQ(rows(fixture.path, "SELECT object, level, text FROM layer_notes ORDER BY id LIMIT 1"),
              fixture.layer.notes[0].object + "|" + std::string(noteLevelName(fixture.layer.notes[0].level)) + "|" +
                  fixture.layer.notes[0].text + "\n");
    EXPECT_EQ(rows(fixture.path, "SELECT object_count, error_count + warning_count, edited, ini_text, message FROM layer"),
              "1|" + std::to_string(fixture.layer.notes.size()) +
                  "|1|Object MyThing\n  CommandSet = NoSuchSet\nEnd\n|edited\n");
    // New text and a new message in one publication raise the revision by one, from 2 to 3.
    EXPECT_EQ(fixture.objectsRevision(), "3\n");
    // Revisions come from the one core-wide counter.
    EXPECT_EQ(rows(fixture.path, "SELECT revision FROM layer"), std::to_string(fixture.state.revisionCounter()) + "\n");
}

}  // namespace
}  // namespace qor_editor
