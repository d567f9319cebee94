// The trigger sheets and the lines view on a model without a core: what
// they offer and what they hand on, without sending anything.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <optional>

#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "main/triggers/argument_sheet.h"
#include "main/triggers/name_sheet.h"
#include "main/triggers/new_line_sheet.h"
#include "main/triggers/trigger_lines_view.h"

namespace qor_app {
namespace {

struct Done {
    int calls = 0;
    std::string name;
    std::string category;
};

NameSheet* nameSheet(Done& done, std::optional<std::vector<std::string>> categories) {
    return new NameSheet("New trigger", "Trigger name", "triggers.newTriggerName", std::move(categories),
                         [&done](const std::string& n, const std::string& c) {
                             ++done.calls;
                             done.name = n;
                             done.category = c;
                         });
}

TEST(NameSheet, CategoriesNamesAndCancel) {
    const struct {
        const char* name;
        std::optional<std::vector<std::string>> categories;
        int pick;  // -1: leave the first choice
        const char* typed;
        const char* category;
    } rows[] = {
        {"no picker", std::nullopt, -1, "A", ""},
        {"an empty list offers only (none)", std::vector<std::string>{}, -1, "B", ""},
        {"opens on the first category", std::vector<std::string>{"Base", "Attack"}, -1, "C", "Base"},
        {"(none) passes the empty text", std::vector<std::string>{"Base", "Attack"}, 0, "D", ""},
        {"the second category", std::vector<std::string>{"Base", "Attack"}, 2, "E", "Attack"},
        {"spaces only are handed on", std::vector<std::string>{}, -1, "   ", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Done done;
        std::unique_ptr<NameSheet> sheet(nameSheet(done, row.categories));
        auto* picker = sheet->findChild<QComboBox*>("triggers.newTriggerCategory");
        EXPECT_EQ(picker != nullptr, row.categories.has_value());
        if (picker) {
            EXPECT_EQ(picker->count(), static_cast<int>(row.categories->size()) + 1);
            EXPECT_EQ(picker->itemText(0), "(none)");
            if (row.pick >= 0) {
                picker->setCurrentIndex(row.pick);
            }
        }
        auto* add = sheet->findChild<QPushButton*>("triggers.nameAdd");
        EXPECT_FALSE(add->isEnabled());
        sheet->finish();
        EXPECT_EQ(done.calls, 0) << "an empty name does nothing";
        sheet->findChild<QLineEdit*>("triggers.newTriggerName")->setText(QString::fromUtf8(row.typed));
        EXPECT_TRUE(add->isEnabled());
        add->click();
        EXPECT_EQ(done.calls, 1);
        EXPECT_EQ(done.name, row.typed);
        EXPECT_EQ(done.category, row.category);
    }

    // Escape closes without a call.
    Done done;
    std::unique_ptr<NameSheet> sheet(nameSheet(done, std::nullopt));
    sheet->show();
    sheet->findChild<QLineEdit*>("triggers.newTriggerName")->setText("X");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(sheet.get(), &escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(done.calls, 0);
}

MapTriggers catalogue() {
    MapTriggers t;
    t.functions = {
        {.functionId = "map.init", .kind = "event", .category = "Map", .name = "Map starts", .defaultText = "map.init()"},
        {.functionId = "player.alive", .kind = "call", .category = "Player", .name = "Is alive",
         .returnType = "boolean", .defaultText = "player.alive(player(1))", .help = "Whether the player plays on."},
        {.functionId = "player.money", .kind = "call", .category = "Player", .name = "Money", .returnType = "integer"},
        {.functionId = "message.all", .kind = "action", .category = "Message", .name = "Show"},
    };
    t.variables = {{"count", "integer"}, {"flag", "boolean"}};
    return t;
}

QStringList functionRows(QDialog& sheet) {
    QStringList ids;
    for (QPushButton* b : sheet.findChildren<QPushButton*>()) {
        if (b->objectName().startsWith("newLine.function.")) {
            ids.append(b->objectName().mid(17));
        }
    }
    ids.sort();
    return ids;
}

TEST(NewLineSheet, EachSectionOffersItsFunctionsAndButtons) {
    EditorModel model;
    model.setMapTriggers(catalogue());
    const struct {
        const char* section;
        QStringList functions;
        bool actionButtons;
        bool comparison;
    } rows[] = {
        {"events", {"map.init"}, false, false},
        {"conditions", {"player.alive"}, false, true},
        {"actions", {"message.all"}, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.section);
        NewLineSheet sheet(&model, "Win", row.section, std::string(row.section) + "/0", std::nullopt);
        EXPECT_EQ(functionRows(sheet), row.functions);
        EXPECT_EQ(sheet.findChild<QPushButton*>("newLine.set") != nullptr, row.actionButtons);
        EXPECT_EQ(sheet.findChild<QPushButton*>("newLine.if") != nullptr, row.actionButtons);
        EXPECT_EQ(sheet.findChild<QPushButton*>("newLine.comparison") != nullptr, row.comparison);
    }

    NewLineSheet conditions(&model, "Win", "conditions", "conditions/0", std::nullopt);
    EXPECT_NE(conditions.findChild<QWidget*>("newLine.help.player.alive"), nullptr);
    auto* text = conditions.findChild<QLineEdit*>("newLine.text");
    conditions.findChild<QPushButton*>("newLine.function.player.alive")->click();
    EXPECT_EQ(text->text(), "player.alive(player(1))");
    conditions.findChild<QPushButton*>("newLine.comparison")->click();
    EXPECT_EQ(text->text(), "0 == 0");
    conditions.findChild<QLineEdit*>("newLine.search")->setText("zzz");
    EXPECT_TRUE(functionRows(conditions).isEmpty());
    EXPECT_TRUE(text->isEnabled()) << "the field stays usable";
    text->clear();
    EXPECT_FALSE(conditions.findChild<QPushButton*>("newLine.add")->isEnabled());

    NewLineSheet actions(&model, "Win", "actions", "actions/0", std::nullopt);
    actions.findChild<QPushButton*>("newLine.set")->click();
    EXPECT_EQ(actions.findChild<QLineEdit*>("newLine.text")->text(), "set count = 0");

    TriggerLineItem line{.section = "events", .kind = "event", .path = "events/2", .text = "map.init()"};
    NewLineSheet edit(&model, "Win", "events", "events/2", line);
    EXPECT_EQ(edit.findChild<QLineEdit*>("newLine.text")->text(), "map.init()");
    EXPECT_EQ(edit.findChild<QPushButton*>("newLine.add")->text(), "Change");
}

TEST(ArgumentSheet, KindsAndTheirLists) {
    EditorModel model;
    MapTriggers t = catalogue();
    t.presets = {{"integer", "Ten", "10"}, {"", "Anything", "x"}};
    model.setMapTriggers(t);
    const struct {
        const char* name;
        TriggerPartItem part;
        QStringList kinds;
        const char* startKind;
    } rows[] = {
        {"integer", {.path = "actions/0/argument/0", .valueType = "integer", .slot = "argument", .textForm = "3"},
         {"Preset", "Variable", "Function", "Value", "Arithmetic", "Text"}, "Text"},
        {"boolean", {.path = "actions/0/argument/1", .valueType = "boolean", .slot = "argument", .textForm = "true"},
         {"Preset", "Variable", "Function", "Value", "Text"}, "Text"},
        {"a set line's variable", {.path = "actions/0/variable", .valueType = "integer", .slot = "variable", .textForm = "count"},
         {"Variable", "Text"}, "Variable"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ArgumentSheet sheet(&model, "Win", row.part);
        QStringList kinds;
        for (QPushButton* b : sheet.findChild<QWidget*>("argument.kind")->findChildren<QPushButton*>()) {
            kinds.append(b->text());
        }
        EXPECT_EQ(kinds, row.kinds);
        EXPECT_EQ(sheet.kind(), row.startKind);
        EXPECT_EQ(sheet.findChild<QLineEdit*>("argument.text")->text().toStdString(), row.part.textForm);
        EXPECT_TRUE(sheet.findChild<QPushButton*>("argument.ok")->isEnabled());
    }

    ArgumentSheet integer(&model, "Win", rows[0].part);
    EXPECT_NE(integer.findChild<QPushButton*>("argument.preset.Ten"), nullptr);
    EXPECT_EQ(integer.findChild<QPushButton*>("argument.preset.Anything"), nullptr);
    EXPECT_NE(integer.findChild<QPushButton*>("argument.variable.count"), nullptr);
    EXPECT_EQ(integer.findChild<QPushButton*>("argument.variable.flag"), nullptr);
    EXPECT_NE(integer.findChild<QPushButton*>("argument.function.player.money"), nullptr);
    integer.findChild<QPushButton*>("argument.preset.Ten")->click();
    auto* text = integer.findChild<QLineEdit*>("argument.text");
    EXPECT_EQ(text->text(), "10");
    integer.chooseKind("Text");
    text->setText("11");
    EXPECT_EQ(text->text(), "11") << "editing after a preset keeps the edit";
    text->clear();
    EXPECT_FALSE(integer.findChild<QPushButton*>("argument.ok")->isEnabled());

    ArgumentSheet any(&model, "Win", TriggerPartItem{.path = "actions/0/argument/2", .slot = "argument"});
    EXPECT_NE(any.findChild<QPushButton*>("argument.preset.Anything"), nullptr);
    EXPECT_EQ(any.findChild<QPushButton*>("argument.preset.Ten"), nullptr);
    EXPECT_NE(any.findChild<QPushButton*>("argument.function.player.alive"), nullptr);
    EXPECT_NE(any.findChild<QPushButton*>("argument.variable.flag"), nullptr);
}

TEST(TriggerLinesView, FocusMarksOnlyPhraseLines) {
    EditorModel model;
    TriggerLinesView view(&model);
    view.resize(500, 300);
    const std::vector<TriggerLineItem> lines{
        {.id = 1, .section = "events", .kind = "section", .path = "events/0", .dropPath = "events/0",
         .addPath = "events/1", .phrase = "Events"},
        {.id = 2, .section = "events", .kind = "event", .path = "events/0", .dropPath = "events/1", .depth = 1,
         .enabled = true, .phrase = "Map starts", .parts = {{.text = "Map starts"}}},
        {.id = 3, .section = "actions", .kind = "comment", .path = "actions/0", .dropPath = "actions/1", .depth = 1,
         .enabled = false, .phrase = "// off", .parts = {{.text = "x", .path = "actions/0/argument/0"}}},
    };
    view.setLines("Win", lines);
    view.setFocusedLine("events/0");
    EXPECT_FALSE(view.rowOf(1)->property("marked").toBool()) << "a header shares the path but is never marked";
    EXPECT_TRUE(view.rowOf(2)->property("marked").toBool());
    view.setFocusedLine("");
    EXPECT_FALSE(view.rowOf(2)->property("marked").toBool());
    EXPECT_EQ(view.findChild<QPushButton*>("trigger.arg.actions/0/argument/0"), nullptr)
        << "a line that is off has no clickable argument";
    EXPECT_NE(view.rowOf(3)->graphicsEffect(), nullptr) << "drawn dimmed";
    EXPECT_NE(view.findChild<QWidget*>("trigger.add.events/1"), nullptr);
}

}  // namespace
}  // namespace qor_app
