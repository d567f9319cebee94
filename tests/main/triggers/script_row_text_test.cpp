// What an assistive tool (and a scripted check) reads of the Scripts screen is
// what the screen shows: a sentence label keeps every blank of the store's
// text, and a player's row carries its caption and role mark, which only its
// delegate draws.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextDocument>
#include <QTreeView>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/triggers/script_views.h"
#include "main/triggers/scripts_screen.h"
#include "model_rows.h"

namespace qor_app {
namespace {

TEST(ScriptSentenceView, ShownTextKeepsEveryBlankOfTheStoresText) {
    struct Case {
        const char* what;
        std::vector<ScriptPart> parts;
    };
    // Each case holds something HTML would swallow if it were passed through as it is: runs of
    // blanks, blanks at the ends, or the characters < and &.
    const Case cases[] = {
        {"two blanks around an empty part",
         {{"Counter ", false, "", ""}, {"'Timer'", true, "COUNTER", ""}, {" IS Equal To  5 ", false, "", ""}}},
        {"leading and trailing blanks", {{"  Null operation. ", false, "", ""}}},
        {"markup characters", {{"a < b  & c ", false, "", ""}, {"'x'", true, "TEXT_STRING", ""}}},
    };
    for (const Case& c : cases) {
        ScriptLine line;
        line.id = 1;
        line.section = "then";
        // The plain text is the parts joined without separators, so the expected string is exactly
        // what the parts add up to.
        for (const ScriptPart& part : c.parts) {
            line.text += part.text;
        }
        line.parts = c.parts;
        QTextDocument document;
        document.setHtml(scripts::sentenceHtml(line, QString(), QApplication::palette()));
        // toPlainText gives non-breaking spaces back as ordinary ones, so blanks preserved that
        // way still compare equal to the store's text.
        EXPECT_EQ(document.toPlainText().toStdString(), line.text) << c.what;
    }
}

TEST(ScriptTreeRows, APlayersRowDescribesItsRoleMark) {
    MapScripts scripts;
    // Pairs of a role and the mark expected for it; an empty mark means that the role shows none.
    const std::pair<const char*, const char*> roles[] = {
        {"civilian", "map rules"}, {"skirmish", "AI template"}, {"neutral", "neutral"}, {"player", ""}};
    std::int64_t id = 0;
    for (const auto& [role, mark] : roles) {
        ScriptPlayer p;
        p.id = ++id;
        p.name = std::string("Plyr") + role;
        p.label = p.name;
        p.role = role;
        scripts.players.push_back(p);
    }
    // The screen is handed a pointer to this model, so the model is declared first and outlives
    // it.
    EditorModel model;
    model.setMapScripts(scripts);
    ScriptsScreen screen(&model);
    auto* tree = screen.findChild<QTreeView*>("scripts.tree");
    ASSERT_TRUE(tree);
    // The ids were given out as 1 to 4 in the order of the table, so restarting the counter pairs
    // each role with its own row again.
    id = 0;
    for (const auto& [role, mark] : roles) {
        const QModelIndex item = trigger_test::rowById(tree->model(), "scripts.player." + QString::number(++id));
        ASSERT_TRUE(item.isValid()) << role;
        QString description = item.data(Qt::AccessibleDescriptionRole).toString();
        // No player here has a script count, so the caption part reads "no scripts" whatever the
        // role.
        EXPECT_TRUE(description.contains(QStringLiteral("no scripts"))) << role << ": " << description.toStdString();
        // Tests the first character: an empty mark starts with its terminator and takes the other
        // branch.
        if (*mark) {
            EXPECT_TRUE(description.contains(QString::fromUtf8(mark))) << role << ": " << description.toStdString();
        } else {
            EXPECT_FALSE(description.contains(QStringLiteral("map rules"))) << role;
        }
    }
}

}  // namespace
}  // namespace qor_app
