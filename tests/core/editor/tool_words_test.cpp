#include "core/editor/editor_core.h"

#include <gtest/gtest.h>

#include <string>

#include "core/editor/editor_term_help.h"
#include "core/terrain/height_help.h"
#include "core/terrain/new_map_help.h"
#include "core/terrain/passability_help.h"
#include "core/terrain/polygon_trigger_help.h"
#include "core/terrain/texture_help.h"
#include "fixtures/temp_dir.h"
#include "opened_map_core.h"

namespace {

using namespace qor_editor;

std::string column(const std::string& path, const std::string& sql) { return editor_test::storeText(path, sql); }

// Start-up writes the help of every tool, the lists one after another in
// the order the app shows them.
TEST(ToolWords, StartUpWritesTheHelpOfEveryTool) {
    qor_test::TempDir dir;
    const std::string path = (dir / "editor.sqlite").string();
    { EditorCore core(path); }

    std::vector<EditorTermRow> expected;
    for (const auto& terms : {EditorTermHelp::terms(), NewMapHelp::terms(), HeightHelp::terms(),
                              TextureHelp::terms(), PassabilityHelp::terms()}) {
        ASSERT_FALSE(terms.empty());
        expected.insert(expected.end(), terms.begin(), terms.end());
    }
    EXPECT_EQ(column(path, "SELECT count(*) FROM editor_terms"), std::to_string(expected.size()));
    for (std::size_t i = 0; i < expected.size(); i += expected.size() / 7 + 1) {
        const std::string row = "SELECT subject || '|' || term || '|' || title FROM editor_terms ORDER BY id LIMIT 1 OFFSET " +
                                std::to_string(i);
        EXPECT_EQ(column(path, row), expected[i].subject + "|" + expected[i].term + "|" + expected[i].title) << i;
    }
    const std::string last = "SELECT term FROM editor_terms ORDER BY id DESC LIMIT 1";
    EXPECT_EQ(column(path, last), expected.back().term);

    const auto polygonTerms = PolygonTriggerHelp::terms();
    ASSERT_FALSE(polygonTerms.empty());
    EXPECT_EQ(column(path, "SELECT count(*) FROM polygon_trigger_terms"), std::to_string(polygonTerms.size()));
    EXPECT_EQ(column(path, "SELECT term || '|' || help FROM polygon_trigger_terms ORDER BY id LIMIT 1"),
              polygonTerms.front().term + "|" + polygonTerms.front().help);
}

// Tool settings work without a map and reach the editor row; the tool
// commands that change the map are refused until one is open.
TEST(ToolWords, SettingsRunWithoutAMapAndMapChangesAreRefused) {
    qor_test::TempDir dir;
    const std::string path = (dir / "editor.sqlite").string();
    EditorCore core(path);

    struct Row {
        const char* line;
        const char* column;
        const char* value;
    };
    const Row settings[] = {
        {"terrain.tool\tplateau", "tool", "plateau"},
        {"terrain.tool\twater", "tool", "water"},
        {"placement.polygon", "tool", "polygon"},
        {"polygon.show\t1", "polygons_shown", "1"},
        {"water.mode\tfill", "water_mode", "fill"},
    };
    for (const Row& row : settings) {
        EXPECT_EQ(core.send(row.line), "") << row.line;
        core.update();
        EXPECT_EQ(column(path, std::string("SELECT ") + row.column + " FROM map_editor"), row.value) << row.line;
    }

    const char* const mapChanges[] = {"polygon.close", "map.starts\t2", "water.height\t1\t20"};
    for (const char* line : mapChanges) {
        EXPECT_EQ(core.send(line), "error:no_map") << line;
        EXPECT_EQ(column(path, "SELECT note FROM map_editor"), "No map is open") << line;
    }
    EXPECT_EQ(core.pendingJobCount(), 0u);

    // A tool's own refusal is the reply, with its message as the note.
    const std::string reply = core.send("terrain.tool\tsculpt");
    EXPECT_EQ(reply.rfind("error:", 0), 0u) << reply;
    EXPECT_NE(column(path, "SELECT note FROM map_editor"), "No map is open");
}

// The new-map and trigger words parse, and the core refuses them by its
// first checks: no game data, no map open.
TEST(ToolWords, NewMapAndTriggerWordsAreRefusedWithoutGameOrMap) {
    qor_test::TempDir dir;
    const std::string path = (dir / "editor.sqlite").string();
    EditorCore core(path);

    EXPECT_EQ(core.send("map.new\tHills\t100\t80\t20\t10\tGrassLight\t4"), "error:no_game");
    EXPECT_EQ(core.send("triggers.add\tBase\tOil"), "error:no_map");
    EXPECT_EQ(column(path, "SELECT note FROM map_editor"), "Open a map first: triggers belong to a map");
    EXPECT_EQ(core.pendingJobCount(), 0u);
    // A malformed trigger line is refused by its parser before the core looks.
    const std::string reply = core.send("triggers.rename\tOil");
    EXPECT_EQ(reply.rfind("error:", 0), 0u) << reply;
}

}  // namespace
