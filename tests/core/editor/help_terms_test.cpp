// The help terms the app's screens and sheets look up are written at
// start-up: a missing or renamed one would leave a help mark silently empty,
// and a bare term found first under another subject would show that
// subject's help instead.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "core/editor/editor_core.h"
#include "fixtures/temp_dir.h"

namespace {

// subject|title|help length of the row the app keys under `term` alone (the
// lowest id) or under `subject/term`; "<none>" without a row.
std::string termRow(sqlite3* db, const std::string& subject, const std::string& term) {
    const char* sql =
        subject.empty()
            ? "SELECT subject, title, length(help) FROM editor_terms WHERE term = ?1 ORDER BY id LIMIT 1"
            : "SELECT subject, title, length(help) FROM editor_terms WHERE term = ?1 AND subject = ?2";
    sqlite3_stmt* stmt = nullptr;
    std::string out = "<none>";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        return std::string("<sql error: ") + sqlite3_errmsg(db) + ">";
    }
    sqlite3_bind_text(stmt, 1, term.c_str(), -1, SQLITE_TRANSIENT);
    if (!subject.empty()) {
        sqlite3_bind_text(stmt, 2, subject.c_str(), -1, SQLITE_TRANSIENT);
    }
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        out = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + "|" +
              reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)) + "|" +
              (sqlite3_column_int64(stmt, 2) > 0 ? "help" : "no help");
    }
    sqlite3_finalize(stmt);
    return out;
}

TEST(HelpTerms, EveryTermTheAppLooksUpIsThereWithItsHelp) {
    qor_test::TempDir dir;
    std::string path = (dir / "editor.sqlite").string();
    { qor_editor::EditorCore core(path); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);

    struct Case {
        const char* lookup;   // how the app asks for it
        const char* subject;  // empty: the bare term, the lowest id wins
        const char* term;
        const char* expected;
    };
    const Case cases[] = {
        // The map screen's layer row.
        {"terrain/passability_overlay", "terrain", "passability_overlay", "terrain|Passability overlay|help"},
        // The New Map sheet.
        {"size", "", "size", "new_map|Width and height|help"},
        {"border", "", "border", "new_map|Border|help"},
        {"base_height", "", "base_height", "new_map|Base height|help"},
        {"new_map/texture", "new_map", "texture", "new_map|Texture|help"},
        {"start_positions", "", "start_positions", "new_map|Start positions|help"},
        {"default_water", "", "default_water", "new_map|Default Water|help"},
        {"sides", "", "sides", "new_map|Skirmish sides|help"},
        {"lighting", "", "lighting", "new_map|Lighting and time of day|help"},
        // The Map Properties sheet.
        {"map_name", "", "map_name", "map|Map name (mapName)|help"},
        {"list_name", "", "list_name", "map|Name in the map list|help"},
        {"world_info", "", "world_info", "map|WorldInfo|help"},
        {"map_str", "", "map_str", "map|Map strings (map.str)|help"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(termRow(db, c.subject, c.term), c.expected) << c.lookup;
    }
    sqlite3_close(db);
}

}  // namespace
