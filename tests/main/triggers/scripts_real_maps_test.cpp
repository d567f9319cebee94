// The Scripts screen on real maps of the game: a campaign map with script
// groups and OR blocks, a multiplayer map, and a map without scripts.
// Skipped when the real game files are absent.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

#include <filesystem>

#include "fixtures/temp_dir.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "main/triggers/script_shape.h"
#include "main/triggers/scripts_screen.h"
#include "model_rows.h"
#include "trigger_test_app.h"

namespace {

namespace fs = std::filesystem;
using qor_app::ScriptNode;
using qor_app::ScriptsScreen;
using qor_app::scripts::Selection;

// A map lies in a folder of its own name, as in maps/Defcon6/Defcon6.map. Without the game's files
// the result is an empty path, which callers must test for.
fs::path realMap(const char* name) {
    const fs::path real = qor_test::realDataDir();
    return real.empty() ? fs::path() : real / "maps" / name / (std::string(name) + ".map");
}

QModelIndex itemById(QTreeView* tree, const QString& id) { return trigger_test::rowById(tree->model(), id); }

// Counts rows in the model, so rows inside closed parents are included, and so are groups, because
// both kinds carry the same prefix.
int scriptRows(QTreeView* tree) {
    return static_cast<int>(trigger_test::idsWithPrefix(tree->model(), QStringLiteral("scripts.node.")).size());
}

const qor_app::MapScripts& scriptsOf(const char* name) {
    // Static, so that the early returns can hand out a reference that outlives the call; callers
    // recognise the failure by its empty list of players.
    static qor_app::MapScripts none;
    const fs::path map = realMap(name);
    if (map.empty() || !fs::exists(map)) {
        return none;
    }
    if (!trigger_test::openMapFile(map.string())) {
        return none;
    }
    // The scripts arrive with the map's publication; wait for the players.
    qor_app_test::waitUntil([] { return !trigger_test::app().model().mapScripts().players.empty(); }, 10000);
    return trigger_test::app().model().mapScripts();
}

const qor_app::MapScripts& fixtureScripts() {
    trigger_test::openMapFile(trigger_test::fixtureMapPath());
    qor_app_test::waitUntil([] { return !trigger_test::app().model().mapScripts().players.empty(); }, 10000);
    return trigger_test::app().model().mapScripts();
}

class ScriptsOnRealMaps : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running at all, so the bodies need not test
        // for the files themselves.
        if (qor_test::realDataDir().empty()) {
            GTEST_SKIP() << "no real game files (../shared/realdata)";
        }
    }
};

TEST_F(ScriptsOnRealMaps, ACampaignMapWithGroupsAndOrBlocks) {
    const qor_app::MapScripts& scripts = scriptsOf("MD_USA01");
    ASSERT_FALSE(scripts.nodes.empty()) << "the campaign map has scripts";
    const ScriptNode* group = nullptr;
    const ScriptNode* withOr = nullptr;
    for (const ScriptNode& n : scripts.nodes) {
        if (n.isGroup() && !group) {
            group = &n;
        }
        // Takes the script with the most OR separators, and the first of them on a tie. At least
        // one is required, so a second block is certain to be expected in the detail.
        if (!n.isGroup() && n.orCount >= 1 && (!withOr || n.orCount > withOr->orCount)) {
            withOr = &n;
        }
    }
    // The searches above may leave both pointers null, and everything below dereferences them.
    ASSERT_NE(group, nullptr) << "it has script groups";
    ASSERT_NE(withOr, nullptr) << "and a script with an OR block";

    ScriptsScreen screen(&trigger_test::app().model());
    screen.resize(1100, 700);
    screen.show();
    auto* tree = screen.findChild<QTreeView*>("scripts.tree");
    auto* search = screen.findChild<QLineEdit*>("scripts.search");
    auto* found = screen.findChild<QLabel*>("scripts.found");
    ASSERT_TRUE(tree && search && found);
    EXPECT_EQ(screen.findChild<QWidget*>("scripts.empty"), nullptr);
    // Without a search each player has one top-level row, even one that has no scripts.
    EXPECT_EQ(tree->model()->rowCount(), static_cast<int>(scripts.players.size()));
    EXPECT_TRUE(found->isHidden());

    // The group's player row opens and shows the group; the choice is kept.
    const QModelIndex player =
        itemById(tree, QString::fromStdString("scripts.player." + std::to_string(group->playerId)));
    ASSERT_TRUE(player.isValid());
    EXPECT_FALSE(tree->isExpanded(player)) << "rows start closed";
    // Opening the row in the view must also reach the screen's own set of open rows, which the
    // next line reads.
    tree->setExpanded(player, true);
    EXPECT_TRUE(screen.expanded().contains(Selection{Selection::Player, group->playerId}));
    EXPECT_TRUE(itemById(tree, QString::fromStdString("scripts.node." + std::to_string(group->id))).isValid());

    // Searching for the OR script's name finds it, opened down to it.
    search->setText(QString::fromStdString(withOr->name).toUpper());
    EXPECT_FALSE(found->isHidden());
    EXPECT_TRUE(found->text().startsWith("scripts found: "));
    EXPECT_GE(scriptRows(tree), 1);
    // Looked up again after the search, since a model index is not meant to be kept across changes
    // of the model.
    const QModelIndex hit = itemById(tree, QString::fromStdString("scripts.node." + std::to_string(withOr->id)));
    ASSERT_TRUE(hit.isValid());
    // Walks from the hit up to its player; a closed row anywhere on the way would hide the result
    // from the user.
    for (QModelIndex up = hit.parent(); up.isValid(); up = up.parent()) {
        EXPECT_TRUE(tree->isExpanded(up));
    }

    // Its detail shows the name and the OR block.
    tree->setCurrentIndex(hit);
    // Pending events are handled before the detail's widgets are looked up.
    qor_app::synthetic::flush();
    auto* name = screen.findChild<QLabel*>("scripts.detail.name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text().toStdString(), withOr->name);
    // Blocks are numbered from 0, so block 1 exists only if the script has at least one OR.
    EXPECT_NE(screen.findChild<QWidget*>("scripts.or.1"), nullptr)
        << "the second OR block of a script with " << withOr->orCount;

    search->setText("no script is called this");
    EXPECT_EQ(found->text(), "scripts found: 0");
    EXPECT_EQ(scriptRows(tree), 0);
}

TEST_F(ScriptsOnRealMaps, AMultiplayerMap) {
    const qor_app::MapScripts& scripts = scriptsOf("Defcon6");
    ASSERT_FALSE(scripts.players.empty());
    ScriptsScreen screen(&trigger_test::app().model());
    screen.resize(1100, 700);
    screen.show();
    auto* tree = screen.findChild<QTreeView*>("scripts.tree");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->model()->rowCount(), static_cast<int>(scripts.players.size()));
    std::int64_t count = 0;
    for (const ScriptNode& n : scripts.nodes) {
        // Adds 1 for each script and 0 for each group.
        count += !n.isGroup();
    }
    // The banner must be there exactly when no script exists; a map with groups only still counts
    // as one without scripts.
    EXPECT_EQ(screen.findChild<QWidget*>("scripts.empty") != nullptr, count == 0);
    tree->expandAll();
    if (count > 0) {
        EXPECT_GE(scriptRows(tree), 1);
    }
}

TEST_F(ScriptsOnRealMaps, AMapWithoutScriptsShowsTheBanner) {
    // Every real map here carries scripts, so the fixture map without any
    // stands last.
    const char* candidates[] = {"BUG_SavedGameandEnabledFolders", "Dust Bowl", "Timber Line [SHW]", "fixture"};
    for (const char* name : candidates) {
        const qor_app::MapScripts& scripts = std::string(name) == "fixture" ? fixtureScripts() : scriptsOf(name);
        // Starts as true and stays so for a map without nodes; a single script turns it false for
        // good.
        bool none = true;
        for (const ScriptNode& n : scripts.nodes) {
            none = none && n.isGroup();
        }
        // No players means that the map could not be read, which proves nothing about the banner,
        // so the next candidate is tried.
        if (scripts.players.empty() || !none) {
            continue;
        }
        ScriptsScreen screen(&trigger_test::app().model());
        screen.resize(1100, 700);
        screen.show();
        EXPECT_NE(screen.findChild<QWidget*>("scripts.empty"), nullptr) << name;
        // The screen itself is shown, so a field that is not visible has been hidden by the
        // screen.
        EXPECT_FALSE(screen.findChild<QLineEdit*>("scripts.search")->isVisible()) << name;
        EXPECT_EQ(scriptRows(screen.findChild<QTreeView*>("scripts.tree")), 0) << name;
        // The first map that fits is enough; the failure below is reached only when no candidate
        // does.
        return;
    }
    ADD_FAILURE() << "no map without scripts";
}

}  // namespace
