/*
 * Alters a store file with raw SQL, syncs it again and checks the reported results, the rows that
 * are left and the CREATE texts against those of a newly made file. The main test walks a table of
 * cases: each one gets its own file, brings it up to date with a first open, lets that storage go
 * out of scope, runs its SQL and then syncs. That order matters, since the SQL has to change a
 * finished store for the sync to find a difference. Smaller tests cover a repeated open, names
 * that differ in case, foreign tables and the values in kept rows.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/store/storage.h"
#include "store_test_util.h"

namespace {

using namespace qor_editor;
using sql::SyncResult;

// Spells the two columns as the current schema has them, so a table built from this text plus
// extra columns differs from the schema in those extra columns alone.
const char* kWarningsColumns = R"("id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "text" TEXT NOT NULL)";

// The extra text lands right behind the last column, so it has to start with its own comma:
// passing `, "old" TEXT NOT NULL` gives a table of three columns.
std::string warningsWith(const std::string& extra) {
    return std::string("CREATE TABLE \"warnings\" (") + kWarningsColumns + extra + ")";
}

// Fills only id and text, so it fits tables whose other columns are nullable or have a default.
// The first case declares "old" as NOT NULL without a default and therefore brings its own INSERT.
const char* kTwoWarnings = "INSERT INTO \"warnings\" (\"id\", \"text\") VALUES (1, 'a'), (2, 'b')";

struct SyncCase {
    const char* name;
    std::vector<std::string> setup;  // run on a store file that is up to date
    std::vector<std::pair<const char*, SyncResult>> changed;  // every other table and index is in sync
    // In the cases about an index this is the table which the schema puts that index on.
    const char* rowsTable;
    // Zero stands for a table that was made anew, but also for one that had no rows before the
    // sync, such as map_terrain.
    std::int64_t rowsAfter;
    bool keepsOwnSql = false;  // the file keeps its own CREATE text for that table
};

// The cases fix when rows survive. Surplus columns are removed and the rows stay, unless such a
// column is UNIQUE or carries an index of its own; then the table is made anew and ends empty. A
// missing column, another primary key, a lost NOT NULL or an added default also empties the table.
// A different declared type alone counts as in sync, so that file keeps its own CREATE text.
const SyncCase kCases[] = {
    {"extra column keeps the rows",
     {"DROP TABLE \"warnings\"", warningsWith(", \"old\" TEXT NOT NULL"),
      "INSERT INTO \"warnings\" (\"text\", \"old\") VALUES ('a', 'x'), ('b', 'y')"},
     {{"warnings", SyncResult::OldColumnsRemoved}}, "warnings", 2},
    {"two extra columns, one with a default, keep the rows",
     {"DROP TABLE \"warnings\"", warningsWith(", \"old\" INTEGER DEFAULT 3, \"older\" BLOB"), kTwoWarnings},
     {{"warnings", SyncResult::OldColumnsRemoved}}, "warnings", 2},
    {"missing column empties the table",
     {"DROP TABLE \"armors\"", "CREATE TABLE \"armors\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL)",
      "INSERT INTO \"armors\" DEFAULT VALUES"},
     {{"armors", SyncResult::DroppedAndRecreated}}, "armors", 0},
    {"changed key empties the table",
     {"DROP TABLE \"warnings\"",
      "CREATE TABLE \"warnings\" (\"id\" INTEGER NOT NULL, \"text\" TEXT PRIMARY KEY NOT NULL)", kTwoWarnings},
     {{"warnings", SyncResult::DroppedAndRecreated}}, "warnings", 0},
    {"nullable column empties the table",
     {"DROP TABLE \"warnings\"",
      "CREATE TABLE \"warnings\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, \"text\" TEXT)", kTwoWarnings},
     {{"warnings", SyncResult::DroppedAndRecreated}}, "warnings", 0},
    {"column with a default empties the table",
     {"DROP TABLE \"warnings\"",
      "CREATE TABLE \"warnings\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, \"text\" TEXT NOT NULL "
      "DEFAULT '')",
      kTwoWarnings},
     {{"warnings", SyncResult::DroppedAndRecreated}}, "warnings", 0},
    {"a different declared type alone is not a change",
     {"DROP TABLE \"warnings\"",
      "CREATE TABLE \"warnings\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, \"text\" BLOB NOT NULL)",
      kTwoWarnings},
     {},
     "warnings",
     2,
     true},
    {"extra column under an index of its own: the table is made anew",
     {"DROP TABLE \"warnings\"", warningsWith(", \"old\" TEXT NOT NULL DEFAULT ''"), kTwoWarnings,
      "CREATE INDEX \"warnings_old\" ON \"warnings\" (\"old\")"},
     {{"warnings", SyncResult::DroppedAndRecreated}}, "warnings", 0},
    {"extra unique column: the table is made anew",
     {"DROP TABLE \"warnings\"", warningsWith(", \"old\" TEXT UNIQUE"), kTwoWarnings},
     {{"warnings", SyncResult::DroppedAndRecreated}}, "warnings", 0},
    {"our index moved onto an extra column goes first, so the column can go and the rows stay",
     {"ALTER TABLE \"objects\" ADD COLUMN \"old\" TEXT NOT NULL DEFAULT ''", "DROP INDEX \"objects_name\"",
      "CREATE INDEX \"objects_name\" ON \"objects\" (\"old\")",
      "INSERT INTO \"objects\" SELECT 5, 'Tank', '', '', '', '', '', '', '', '', '', '', '', 0, '', '', '', 0, 1.0, "
      "1.0, 1.0, 1.0, 1.0, 0.0, '', '', '', '', '', '', -1.0, -1.0, -1.0, 'x'"},
     {{"objects", SyncResult::OldColumnsRemoved}, {"objects_name", SyncResult::IndexRecreated}},
     "objects",
     1},
    {"index SQL changed",
     {"DROP INDEX \"command_sets_set\"", "CREATE INDEX \"command_sets_set\" ON \"command_sets\" (\"set_name\" DESC)",
      "INSERT INTO \"command_sets\" (\"set_name\", \"slot\", \"button\", \"layer\") VALUES ('S', 1, 'B', 'game')"},
     {{"command_sets_set", SyncResult::IndexRecreated}}, "command_sets", 1},
    {"index on another table under our name",
     {"DROP INDEX \"map_terrain_revision\"", "CREATE INDEX \"map_terrain_revision\" ON \"map_water\" (\"name\")"},
     {{"map_terrain_revision", SyncResult::IndexRecreated}}, "map_terrain", 0},
    {"missing index",
     {"DROP INDEX \"map_trigger_parts_line\""},
     {{"map_trigger_parts_line", SyncResult::NewIndexCreated}},
     "map_trigger_parts", 0},
    {"missing table", {"DROP TABLE \"play\""}, {{"play", SyncResult::NewTableCreated}}, "play", 0},
    {"nothing changed", {"INSERT INTO \"warnings\" (\"text\") VALUES ('kept')"}, {},
     "warnings", 1},
};

// The name is compared exactly, so callers pass the schema's own spelling.
SyncResult resultOf(const std::vector<sql::SyncEntry>& entries, const std::string& name) {
    for (const auto& e : entries) {
        if (e.name == name) {
            return e.result;
        }
    }
    // The recorded failure is what counts here: the value returned below could equal what the
    // caller expects, and the test fails all the same.
    ADD_FAILURE() << "no sync result for " << name;
    return SyncResult::AlreadyInSync;
}

// Names whose CREATE text differs between two lists of (name, sql).
std::vector<std::string> differences(const std::vector<std::pair<std::string, std::string>>& got,
                                     const std::vector<std::pair<std::string, std::string>>& want) {
    std::map<std::string, std::string> a(got.begin(), got.end());
    std::map<std::string, std::string> b(want.begin(), want.end());
    std::vector<std::string> names;
    for (const auto& [name, text] : a) {
        // The count check comes first because operator[] would insert an empty text for a name
        // that is missing.
        if (!b.count(name) || b[name] != text) {
            names.push_back(name);
        }
    }
    // Texts were compared in the first loop, so this one adds just the names that are wanted but
    // absent from the file.
    for (const auto& [name, text] : b) {
        if (!a.count(name)) {
            names.push_back(name);
        }
    }
    return names;
}

// Takes the wanted CREATE texts from a fresh file instead of spelling them out, so a schema change
// needs no edit here unless it touches a case or the entry count.
TEST(StoreSchemaSync, EachCaseEndsInTheCurrentSchema) {
    store_test::StoreFile reference;
    auto fresh = reference.open();
    auto wantTables = store_test::schemaObjects(fresh, "table");
    auto wantIndexes = store_test::schemaObjects(fresh, "index");

    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        store_test::StoreFile file;
        { auto first = file.open(); }
        file.exec(c.setup);

        auto storage = makeStorage(file.path.string());
        auto entries = openStore(storage);
        // One entry per table and per index, in sync or not: 64 tables + 10 indexes = 74.
        EXPECT_EQ(entries.size(), 74u);
        std::map<std::string, SyncResult> want(c.changed.begin(), c.changed.end());
        for (const auto& e : entries) {
            auto it = want.find(e.name);
            // Anything a case does not list must come back as AlreadyInSync, so a sync that
            // touches more than it should fails here.
            EXPECT_EQ(e.result, it == want.end() ? SyncResult::AlreadyInSync : it->second) << e.name;
        }
        EXPECT_EQ(storage.count(c.rowsTable), c.rowsAfter);
        std::vector<std::string> expectDiffering;
        // The one allowed difference is the table whose text the sync leaves as it found it.
        if (c.keepsOwnSql) {
            expectDiffering.push_back(c.rowsTable);
        }
        EXPECT_EQ(differences(store_test::schemaObjects(storage, "table"), wantTables), expectDiffering);
        EXPECT_EQ(differences(store_test::schemaObjects(storage, "index"), wantIndexes), std::vector<std::string>{});
    }
}

// Guards against a sync that takes its own output for a change, which would redo work on each
// open.
TEST(StoreSchemaSync, SecondOpenChangesNothing) {
    store_test::StoreFile file;
    { auto first = file.open(); }
    auto storage = makeStorage(file.path.string());
    for (const auto& e : openStore(storage)) {
        EXPECT_EQ(e.result, SyncResult::AlreadyInSync) << e.name;
    }
}

// SQLite matches table and index names without regard to case, so the INSERT into "warnings"
// reaches "Warnings". The sync has to match the same way and report under the schema's spelling.
// The index is also on another column, hence recreated, not newly created.
TEST(StoreSchemaSync, NamesDifferingOnlyInCaseAreTheSameTable) {
    store_test::StoreFile file;
    { auto first = file.open(); }
    file.exec({"DROP TABLE \"warnings\"", "CREATE TABLE \"Warnings\" (" + std::string(kWarningsColumns) + ")",
               kTwoWarnings, "DROP INDEX \"objects_name\"", "CREATE INDEX \"OBJECTS_NAME\" ON \"objects\" (\"kind_of\")"});
    auto storage = makeStorage(file.path.string());
    auto entries = openStore(storage);
    EXPECT_EQ(resultOf(entries, "warnings"), SyncResult::AlreadyInSync);
    EXPECT_EQ(resultOf(entries, "objects_name"), SyncResult::IndexRecreated);
    EXPECT_EQ(storage.count("warnings"), 2);
}

TEST(StoreSchemaSync, TablesOfOthersAreLeftAlone) {
    store_test::StoreFile file;
    { auto first = file.open(); }
    file.exec({"CREATE TABLE \"notes_of_someone\" (\"x\")", "INSERT INTO \"notes_of_someone\" VALUES (1)"});
    auto storage = file.open();
    EXPECT_EQ(storage.count("notes_of_someone"), 1);
}

TEST(StoreSchemaSync, ExtraColumnCaseKeepsTheValuesOfTheOtherColumns) {
    store_test::StoreFile file;
    { auto first = file.open(); }
    file.exec({"DROP TABLE \"warnings\"", warningsWith(", \"old\" TEXT NOT NULL"),
               "INSERT INTO \"warnings\" (\"id\", \"text\", \"old\") VALUES (40, 'first', 'x'), (41, 'second', 'y')"});
    auto storage = file.open();
    // Without the order the row positions checked below would not be fixed.
    auto rows = storage.getAll<WarningRow>(sql::Query().orderBy("id"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 40);
    EXPECT_EQ(rows[0].text, "first");
    EXPECT_EQ(rows[1].text, "second");
    // The sequence survives too: new rows go on above the old ids.
    EXPECT_EQ(storage.insert(WarningRow{0, "third"}), 42);
}

}  // namespace
