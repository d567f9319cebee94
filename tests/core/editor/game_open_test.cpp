// "game.open" through the C interface only: send, update until no work is
// pending, then read the store file with SQLite as the app would.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/editor_core_c.h"
#include "fixtures/big_archive_builder.h"
#include "fixtures/csf_builder.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/settle_core.h"

namespace {

using qor_test::IniWriter;

// Runs one query on its own read-only connection and returns the first column of each row as text.
// A NULL becomes "<null>", so it can't pass for an empty string, and a query that fails to prepare
// yields a single "<sql error: ...>" row, so a misspelt column shows up in the failed comparison
// with SQLite's own message.
std::vector<std::string> column(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::vector<std::string> out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out.emplace_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
    } else {
        out.emplace_back(std::string("<sql error: ") + sqlite3_errmsg(db) + ">");
    }
    // Finalize comes before close, because sqlite3_close refuses a connection that still has a
    // statement. After a failed prepare stmt is null, which finalize accepts.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

std::string one(const std::string& path, const std::string& sql) {
    auto rows = column(path, sql);
    return rows.empty() ? "<none>" : rows.front();
}

// Drops the result of settleCoreC; the tests judge the outcome by the rows in the store instead.
void settle() { qor_test::settleCoreC(); }

// Each test gets a fresh core on its own store, plus two game folders on disk. No game is open
// after SetUp: a test picks the folders in its own "game.open" line, and leaves out Generals when
// it wants no base game. TearDown shuts the core down before the members, dir among them, are
// destroyed.
class GameOpen : public ::testing::Test {
protected:
    void SetUp() override {
        store = (dir / "editor.sqlite").string();
        ASSERT_EQ(qor_editor_initialize(store.c_str()), 1);

        qor_test::GameFolderBuilder zeroHour(dir / "ZeroHour");
        for (const auto& [relative, text] : qor_test::sampleGameIni()) {
            zeroHour.loose(relative, text);
        }
        // SampleRoad clashes on purpose with a road of the Zero Hour folder and differs in its
        // flag: the published "SampleRoad:0" shows which definition was kept. BaseOnlyRoad exists
        // only here.
        IniWriter baseRoads;
        baseRoads.road("SampleRoad", true).road("BaseOnlyRoad");
        // Same idea for factions: if the base definition won, FactionAmerica would be published
        // with the side "BaseSide" and not "America".
        IniWriter baseTemplates;
        baseTemplates.playerTemplate("FactionAmerica", "BaseSide", true).playerTemplate("FactionChina", "China", true);
        IniWriter defaultColors;
        defaultColors.multiplayerColor("Red", 255, 0, 0);
        zeroHour.loose("Data/INI/Default/Multiplayer.ini", defaultColors.text());
        // One map sits in a folder of its own and one directly under Maps. The first is listed by
        // its folder's name, "Hills"; the second falls back to "Maps/readme.map". The path column
        // holds both in lower case with forward slashes.
        zeroHour.archive("MapsZH.big", {{"Maps\\Hills\\Hills.map", "CkMp"}, {"Maps\\readme.map", "CkMp"}});
        zeroHour.loose("Data/English/generals.csf",
                       qor_test::buildCsf({qor_test::csfLabel("OBJECT:SampleTank", u"Sample Tank"),
                                           qor_test::csfLabel("CONTROLBAR:Build", u"Build it")}));

        qor_test::GameFolderBuilder base(dir / "Generals");
        base.loose("Data/INI/Roads.ini", baseRoads.text());
        base.loose("Data/INI/PlayerTemplate.ini", baseTemplates.text());
    }
    void TearDown() override { qor_editor_shutdown(); }

    qor_test::TempDir dir;
    std::string store;
};

TEST_F(GameOpen, PublishesTheCatalogueWithZeroHourFirst) {
    // Fields are separated by tabs: the command, the game folder, then an optional base game
    // folder.
    std::string line = "game.open\t" + (dir / "ZeroHour").string() + "\t" + (dir / "Generals").string();
    EXPECT_STREQ(qor_editor_send(line.c_str()), "");
    // No update has run yet, so the loading row is already in the store when send returns.
    EXPECT_EQ(one(store, "SELECT state FROM status"), "loading");
    EXPECT_EQ(one(store, "SELECT message FROM status"), "Reading game data");
    settle();

    EXPECT_EQ(one(store, "SELECT state FROM status"), "ready");
    EXPECT_EQ(one(store, "SELECT object_count FROM status"), "4");
    std::string message = one(store, "SELECT message FROM status");
    // rfind from position 0 is a prefix test; the rest of the message is left open.
    EXPECT_EQ(message.rfind("4 objects from ", 0), 0u) << message;

    EXPECT_EQ(column(store, "SELECT name FROM objects ORDER BY id"),
              (std::vector<std::string>{"SampleTree", "SampleTank", "SampleTankReskin", "SampleTankChild"}));
    EXPECT_EQ(one(store, "SELECT display_text FROM objects WHERE name = 'SampleTank'"), "Sample Tank");
    // SQLite renders a REAL as text with a decimal point, hence "60.0" and not "60".
    EXPECT_EQ(one(store, "SELECT damage_primary FROM objects WHERE name = 'SampleTank'"), "60.0");
    EXPECT_EQ(one(store, "SELECT damage_secondary FROM objects WHERE name = 'SampleTank'"), "-1.0");
    EXPECT_EQ(one(store, "SELECT build_time FROM objects WHERE name = 'SampleTree'"), "1.0");
    EXPECT_EQ(one(store, "SELECT layer FROM objects WHERE name = 'SampleTank'"), "");

    EXPECT_EQ(column(store, "SELECT slot || ':' || button FROM command_sets ORDER BY slot"),
              (std::vector<std::string>{"1:Command_SampleFire", "14:Command_ConstructSampleTank"}));
    EXPECT_EQ(one(store, "SELECT text FROM command_buttons WHERE name = 'Command_ConstructSampleTank'"), "Build it");
    EXPECT_EQ(column(store, "SELECT name FROM armors ORDER BY id"),
              (std::vector<std::string>{"TankArmor", "NoArmor"}));

    // Zero Hour's definition wins; types only the base game has follow.
    EXPECT_EQ(column(store, "SELECT name || ':' || bridge FROM road_types ORDER BY id"),
              (std::vector<std::string>{"SampleRoad:0", "SampleBridge:1", "BaseOnlyRoad:0"}));
    EXPECT_EQ(column(store, "SELECT name || ':' || side FROM factions ORDER BY id"),
              (std::vector<std::string>{"FactionAmerica:America", "FactionChina:China"}));
    // Both multiplayer files, duplicates included, counted across both.
    EXPECT_EQ(column(store, "SELECT idx || ':' || name FROM player_colors ORDER BY id"),
              (std::vector<std::string>{"0:Red", "1:Gold", "2:Red"}));

    EXPECT_EQ(column(store, "SELECT path || '|' || name || '|' || source FROM maps ORDER BY id"),
              (std::vector<std::string>{"maps/hills/hills.map|Hills|MapsZH.big",
                                        "maps/readme.map|Maps/readme.map|MapsZH.big"}));
    EXPECT_EQ(one(store, "SELECT state FROM model"), "idle");
    EXPECT_EQ(one(store, "SELECT state FROM map"), "idle");
}

// Both lines are sent with no update between them, so the second arrives while the first still
// waits. The bad folder goes first: its failure must not stop the good one.
TEST_F(GameOpen, ASecondOpenSupersedesAQueuedFirst) {
    std::string missing = "game.open\t" + (dir / "Nowhere").string();
    std::string real = "game.open\t" + (dir / "ZeroHour").string();
    EXPECT_STREQ(qor_editor_send(missing.c_str()), "");
    EXPECT_STREQ(qor_editor_send(real.c_str()), "");
    settle();
    // Both run (a game open is never dropped); the later one is what stays.
    EXPECT_EQ(one(store, "SELECT state FROM status"), "ready");
    EXPECT_EQ(one(store, "SELECT game_dir FROM status"), (dir / "ZeroHour").string());
}

// The good open comes first so that the tables hold rows; otherwise the zero counts below would
// prove nothing.
TEST_F(GameOpen, AFolderThatIsNotAGameIsAnErrorAndNothingHalfWritten) {
    std::string good = "game.open\t" + (dir / "ZeroHour").string();
    qor_editor_send(good.c_str());
    settle();
    ASSERT_EQ(one(store, "SELECT state FROM status"), "ready");

    std::string bad = "game.open\t" + (dir / "Nowhere").string();
    // The line is accepted although the folder doesn't exist: the failure appears only in the
    // status row, once the job has run.
    EXPECT_STREQ(qor_editor_send(bad.c_str()), "");
    settle();
    EXPECT_EQ(one(store, "SELECT state FROM status"), "error");
    EXPECT_EQ(one(store, "SELECT message FROM status"), "not a folder: " + (dir / "Nowhere").string());
    EXPECT_EQ(one(store, "SELECT object_count FROM status"), "0");
    EXPECT_EQ(one(store, "SELECT count(*) FROM objects"), "0");
    EXPECT_EQ(one(store, "SELECT count(*) FROM maps"), "0");
    EXPECT_EQ(one(store, "SELECT count(*) FROM road_types"), "0");
    // What the failed open does not rewrite keeps its rows.
    EXPECT_EQ(one(store, "SELECT count(*) FROM command_sets"), "2");
    // One faction, not two, since this game was opened without the base folder that adds
    // FactionChina.
    EXPECT_EQ(one(store, "SELECT count(*) FROM factions"), "1");
}

// Five files give three rows. The extension matches in any case (Alpha.QORMAP), a map takes its
// folder's name even when the file is called t.map, the folder spelt exactly __EditorTest is left
// out, and so is Loose.map, which has no folder of its own. The sizes 1 and 2 tell the two Alpha
// rows apart.
TEST_F(GameOpen, UserMapsAreListedAfterTheGameMaps) {
    auto maps = dir / "UserMaps";
    dir.write("UserMaps/Alpha/Alpha.QORMAP", "x");
    dir.write("UserMaps/Alpha/Alpha.map", "yy");
    dir.write("UserMaps/__EditorTest/__EditorTest.qormap", "z");
    dir.write("UserMaps/__editortest/t.map", "z");
    dir.write("UserMaps/Loose.map", "z");
    std::string user = "maps.user\t" + maps.string();
    EXPECT_STREQ(qor_editor_send(user.c_str()), "");
    std::string open = "game.open\t" + (dir / "ZeroHour").string();
    qor_editor_send(open.c_str());
    settle();
    auto rows = column(store, "SELECT name || '|' || source || '|' || size FROM maps WHERE source = 'User maps' ORDER BY id");
    EXPECT_EQ(rows, (std::vector<std::string>{"Alpha|User maps|1", "Alpha|User maps|2", "__editortest|User maps|1"}));

    // Sending the same folder again raises the revision by exactly one, though no file has
    // changed.
    std::string before = one(store, "SELECT map_list_revision FROM status");
    qor_editor_send(user.c_str());
    settle();
    EXPECT_EQ(std::stoi(one(store, "SELECT map_list_revision FROM status")), std::stoi(before) + 1);
}

}  // namespace
