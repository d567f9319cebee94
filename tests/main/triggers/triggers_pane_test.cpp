// The Triggers pane on the real core with a fixture map whose triggers are
// set by command: every control and sheet sends exactly its line, drags send
// their drop path, the text colouring matches the core's tokens, Apply shows
// the core's refusal, other edits keep what was typed, and the run errors of
// a fake test play show and clear.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "fixtures/fake_game_builder.h"
#include "fixtures/temp_dir.h"
#include "main/mapscreen/help_mark.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/game_folders.h"
#include "main/shell/map_commands.h"
#include "main/shell/synthetic_input.h"
#include "main/triggers/trigger_detail.h"
#include "main/triggers/trigger_lines_view.h"
#include "main/triggers/trigger_shape.h"
#include "main/triggers/trigger_style.h"
#include "main/triggers/trigger_syntax.h"
#include "main/triggers/trigger_text_view.h"
#include "main/triggers/trigger_tree.h"
#include "main/triggers/triggers_screen.h"
#include "model_rows.h"
#include "support/app_on_core.h"
#include "support/drawn.h"
#include "trigger_test_app.h"

namespace {

using qor_app::TriggersScreen;
using qor_app_test::AppOnCore;
using qor_app_test::waitUntil;
namespace synthetic = qor_app::synthetic;
namespace fs = std::filesystem;

// Three triggers in run order: Start in Base at position 0, Off without a category at 1, Last in
// Attack at 2. Start's actions are counted from zero with the whole if block as one, so the
// message is actions/0, the if is actions/1 and "set v = 2" is actions/2. The initial line gives
// the variables sheet its start value row, and Off's message holds a no-break space that one of
// the tests depends on.
const std::string kSample =
    "qsl 1\n"
    "\n"
    "category \"Base\"\n"
    "category \"Attack\"\n"
    "\n"
    "variable integer v = 0\n"
    "\n"
    "initial DepositAmount[object_type(\"SampleTank\")] = 500\n"
    "\n"
    "trigger \"Start\" category \"Base\" {\n"
    "  events {\n"
    "    map.init()\n"
    "  }\n"
    "  conditions {\n"
    "    v == 0\n"
    "  }\n"
    "  actions {\n"
    "    message.all(\"Hello\")\n"
    "    if v > 0 {\n"
    "      set v = 1\n"
    "    }\n"
    "    set v = 2\n"
    "  }\n"
    "}\n"
    "\n"
    "trigger \"Off\" disabled initially_off {\n"
    "  events {\n"
    "    map.init()\n"
    "  }\n"
    "  actions {\n"
    "    message.all(\"a\u00A0b\")\n"
    "  }\n"
    "}\n"
    "\n"
    "trigger \"Last\" category \"Attack\" {\n"
    "  events {\n"
    "  }\n"
    "  actions {\n"
    "    trigger.enable(trigger(\"Off\"), true)\n"
    "  }\n"
    "}\n";

AppOnCore& app() { return trigger_test::app(); }

qor_app::EditorModel& model() { return app().model(); }

// Sets the map's whole trigger text and waits for its snapshot.
void setAll(const std::string& text) {
    // A failed ASSERT returns from this helper alone, not from the test or SetUp that called it.
    ASSERT_TRUE(trigger_test::openMapFile(trigger_test::fixtureMapPath()));
    // A refusal left by an earlier test would keep the text below from being stored.
    app().refuse({});
    model().send(qor_app::editorCommand("triggers.set_all_text", {text}));
    // Tests the shape of the snapshot, not a new revision, so it holds at once if the stored
    // triggers already fit. The enabled flag, the empty comment and the line count rule out Start
    // as other tests leave it. A test that changed anything else has to wait for that itself.
    ASSERT_TRUE(waitUntil([] {
        const auto& t = model().mapTriggers();
        return t.triggers.size() == 3 && t.triggers[0].name == "Start" && t.triggers[0].enabled &&
               t.triggers[0].comment.empty() && qor_app::triggers::linesOf(t, t.triggers[0].id).size() > 8;
    })) << "the sample triggers did not arrive";
}

// Goes through the whole record and keeps the last line that starts with "triggers.", so lines of
// other kinds sent in between do not matter. The result is empty when there is none, which the
// tests read as "nothing was sent".
std::string lastTriggerLine() {
    std::string last;
    for (const std::string& line : app().sentLines()) {
        if (line.rfind("triggers.", 0) == 0) {
            last = line;
        }
    }
    return last;
}

// Searches all levels below the root, and gives null when no child has both this type and this
// name. Callers that use the result at once rely on the control being there.
template <typename T>
T* find(QWidget* root, const QString& name) {
    return root->findChild<T*>(name);
}

// Does nothing unless the environment variable names a folder for the pictures. The result of the
// save is not looked at, so a missing folder fails no test.
void grab(QWidget& w, const char* name) {
    if (const char* dir = std::getenv("QOR_TRIGGERS_GRAB")) {
        w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }
}

// The marks every row of the trigger tree shows, its closed categories' rows included.
QStringList rowMarks(QWidget* screen) {
    QStringList marks;
    const QAbstractItemModel* rows = screen->findChild<QTreeView*>("triggers.tree")->model();
    // A std::function, because the lambda has to call itself by name. It walks the model and not
    // the view, so it does not matter which categories are open.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < rows->rowCount(parent); ++r) {
            const QModelIndex row = rows->index(r, 0, parent);
            marks << row.data(qor_app::TriggerTreeModel::kRowMarksRole).toStringList();
            walk(row);
        }
    };
    // An invalid index stands for the root in a Qt model, so the walk begins at the top-level
    // rows.
    walk({});
    return marks;
}

// Hands the key straight to the widget, whether or not it has the focus. sendEvent returns after
// the widget has handled the key, so its effects inside the widget can be checked right away.
void pressReturn(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &press);
}

// Gives every test the sample text in the store, no kept selection, no refusal, an empty record
// and a new pane. The core and its model are shared by all tests, so whatever a test changes there
// has to be put back here or in TearDown.
class TriggersPane : public ::testing::Test {
protected:
    void SetUp() override {
        setAll(kSample);
        // A new pane selects the trigger kept under this key, so the last test's selection has to
        // go before the pane is made.
        qor_app::userDefaults()->remove(QString::fromLatin1(qor_app::triggers::kSelectedTriggerKey));
        app().refuse({});
        // Comes after setAll, whose own triggers.set_all_text line would otherwise be taken for
        // something the pane sent.
        app().clearSent();
        screen = std::make_unique<TriggersScreen>(&model());
        screen->resize(1100, 760);
        ASSERT_TRUE(synthetic::activate(screen.get()));
    }
    // The sheet is closed while its pane still exists. The pane may already be gone, since a test
    // can reset it, hence the null check. Lifting the refusal keeps it from reaching the next test
    // through the shared core.
    void TearDown() override {
        if (screen && screen->sheet()) {
            screen->sheet()->close();
        }
        screen.reset();
        app().refuse({});
    }

    // The flush lets the pane build the detail for the new selection before it is read. The detail
    // belongs to the pane, and null is returned, with a failure, if the trigger could not be
    // shown.
    qor_app::TriggerDetail* open(const std::string& name) {
        screen->select(name);
        synthetic::flush();
        EXPECT_NE(screen->detail(), nullptr) << name;
        return screen->detail();
    }
    // Looks the trigger up on each call, so a wait that calls this sees the newest snapshot. The
    // trigger must exist, because the result of the lookup is dereferenced; tests that expect a
    // trigger to be missing call triggerNamed themselves.
    const qor_app::TriggerItem& stored(const std::string& name) {
        return *qor_app::triggers::triggerNamed(model().mapTriggers(), name);
    }
    // Header lines are passed over even when their path matches. The line is returned by value, so
    // a test can go on using it after the snapshot has changed; a missing path adds a failure and
    // gives an empty line.
    qor_app::TriggerLineItem line(const std::string& trigger, const std::string& path) {
        for (const auto& l : qor_app::triggers::linesOf(model().mapTriggers(), stored(trigger).id)) {
            if (l.path == path && !qor_app::triggers::isHeader(l)) {
                return l;
            }
        }
        ADD_FAILURE() << "no line " << path;
        return {};
    }
    // The flush comes first, so that a sheet opened by the click just made is there. Null means
    // that no sheet is open.
    QDialog* sheet() {
        synthetic::flush();
        return screen->sheet();
    }

    // Held by pointer because some tests replace the pane or drop it early.
    std::unique_ptr<TriggersScreen> screen;
};

// Runs a table: each row works one control and names the line that it must send. The values the
// rows need are read from the sample beforehand. The core then refuses every trigger line, so the
// sample stays as it is and no row depends on the rows before it.
TEST_F(TriggersPane, EveryControlAndSheetSendsItsOneLine) {
    using qor_app::editorCommand;
    const qor_app::TriggerLineItem hello = line("Start", "actions/0");
    ASSERT_FALSE(hello.parts.empty());
    qor_app::TriggerPartItem argument;
    // A part with a path can be opened as an argument, while parts without one cannot. If there
    // were several, the last would be kept.
    for (const auto& p : hello.parts) {
        if (!p.path.empty()) {
            argument = p;
        }
    }
    ASSERT_FALSE(argument.path.empty()) << "the message line has an argument";
    const auto& predefined = model().mapTriggers().predefined;
    // "set v = 2": the variable it sets and the integer it takes.
    qor_app::TriggerPartItem assigned, number;
    for (const auto& p : line("Start", "actions/2").parts) {
        // The variable is tested first. v is an integer itself, so its part must not be taken for
        // the number on the right of the equals sign.
        if (p.slot == "variable") {
            assigned = p;
        } else if (!p.path.empty() && p.valueType == "integer") {
            number = p;
        }
    }
    ASSERT_FALSE(assigned.path.empty());
    ASSERT_FALSE(number.path.empty());
    const auto events = qor_app::triggers::lineChoices(model().mapTriggers(), "events");
    ASSERT_FALSE(events.empty()) << "the catalogue has events";
    // Its id is what the function search row types, and its default text is what that row expects
    // to be sent.
    const qor_app::TriggerFunctionItem event = events.back();

    struct Row {
        // Names the row in a failure. A name that starts with "variables" also tells the loop that
        // the sheet has to stay open.
        const char* control;
        std::string trigger;
        // An ASSERT inside one of these returns from the lambda only, so the loop still checks the
        // sent line and closes the sheet for that row.
        std::function<void(TriggersScreen&, qor_app::TriggerDetail&)> act;
        std::string expected;
    };
    // The expected lines follow from the sample. Off runs at position 1, so Earlier asks for 0 and
    // Later for 2. The flags are "enabled" and then "initially on": Start goes from 1, 1 to 0, 1
    // when it is disabled, and Off goes from 0, 0 to 1, 0 when it is enabled.
    const std::vector<Row> rows{
        {"name field Return", "Start",
         [](TriggersScreen&, qor_app::TriggerDetail& d) {
             auto* name = find<QLineEdit>(&d, "trigger.name");
             name->setText("start");  // only the letter case differs: still sent
             // setText does not emit returnPressed, so the signal is raised by hand; the field
             // needs no focus for it.
             emit name->returnPressed();
         },
         editorCommand("triggers.rename", {"Start", "start"})},
        {"category (none)", "Start",
         [](TriggersScreen&, qor_app::TriggerDetail& d) {
             auto* c = find<QComboBox>(&d, "trigger.category");
             // Setting the index from code does not emit activated, which stands for a choice made
             // by the user. Entry 0 is "(none)" and is sent as an empty category name.
             emit c->activated(0);
         },
         editorCommand("triggers.move", {"Start", "", "1000000"})},
        {"category Attack", "Start",
         [](TriggersScreen&, qor_app::TriggerDetail& d) {
             auto* c = find<QComboBox>(&d, "trigger.category");
             // Found by its label, so the row does not depend on where the category stands in the
             // list.
             emit c->activated(c->findText("Attack"));
         },
         editorCommand("triggers.move", {"Start", "Attack", "1000000"})},
        {"Delete", "Start", [](TriggersScreen&, qor_app::TriggerDetail& d) { find<QPushButton>(&d, "trigger.delete")->click(); },
         editorCommand("triggers.delete", {"Start"})},
        {"Earlier", "Off", [](TriggersScreen&, qor_app::TriggerDetail& d) { find<QPushButton>(&d, "trigger.runEarlier")->click(); },
         editorCommand("triggers.run_order", {"Off", "0"})},
        {"Later", "Off", [](TriggersScreen&, qor_app::TriggerDetail& d) { find<QPushButton>(&d, "trigger.runLater")->click(); },
         editorCommand("triggers.run_order", {"Off", "2"})},
        {"Enabled off", "Start", [](TriggersScreen&, qor_app::TriggerDetail& d) { find<QCheckBox>(&d, "trigger.enabled")->click(); },
         editorCommand("triggers.flags", {"Start", "0", "1"})},
        {"Initially on off", "Start",
         [](TriggersScreen&, qor_app::TriggerDetail& d) { find<QCheckBox>(&d, "trigger.initiallyOn")->click(); },
         editorCommand("triggers.flags", {"Start", "1", "0"})},
        {"Enabled on", "Off", [](TriggersScreen&, qor_app::TriggerDetail& d) { find<QCheckBox>(&d, "trigger.enabled")->click(); },
         editorCommand("triggers.flags", {"Off", "1", "0"})},
        {"comment Return", "Start",
         [](TriggersScreen&, qor_app::TriggerDetail& d) {
             auto* c = find<QPlainTextEdit>(&d, "trigger.comment");
             c->setPlainText("two\nlines");
             // Return sends the comment and does not add a line to it. The line break already in
             // the text has to survive the way into the command.
             pressReturn(c);
         },
         editorCommand("triggers.comment", {"Start", "two\nlines"})},
        {"line Turn Off", "Start",
         [hello](TriggersScreen&, qor_app::TriggerDetail& d) {
             // The caller owns the menu it gets. Its actions are triggered without showing it, so
             // no open menu holds up the test.
             std::unique_ptr<QMenu> menu(d.linesView()->lineMenu(hello));
             ASSERT_EQ(menu->actions().size(), 3);
             EXPECT_EQ(menu->actions()[1]->text(), "Turn Off");
             menu->actions()[1]->trigger();
         },
         editorCommand("triggers.line.enable", {"Start", "actions/0", "0"})},
        {"line Delete", "Start",
         [hello](TriggersScreen&, qor_app::TriggerDetail& d) {
             std::unique_ptr<QMenu> menu(d.linesView()->lineMenu(hello));
             // Delete is the last of the menu's three entries.
             menu->actions().back()->trigger();
         },
         editorCommand("triggers.line.delete", {"Start", "actions/0"})},
        {"new line sheet Add", "Start",
         [this](TriggersScreen&, qor_app::TriggerDetail& d) {
             // The button's name carries the place of the new line. Start has one event, at index
             // 0, so events/1 is the place behind it; in the same way actions/3 further down
             // follows three actions.
             find<QToolButton>(&d, "trigger.add.events/1")->click();
             QDialog* s = sheet();
             ASSERT_NE(s, nullptr);
             auto* add = find<QPushButton>(s, "newLine.add");
             EXPECT_FALSE(add->isEnabled()) << "nothing to send yet";
             find<QLineEdit>(s, "newLine.text")->setText("map.init()");
             add->click();
         },
         editorCommand("triggers.line.add", {"Start", "events/1", "map.init()"})},
        {"new action sheet Comment", "Start",
         [this](TriggersScreen&, qor_app::TriggerDetail& d) {
             find<QToolButton>(&d, "trigger.add.actions/3")->click();
             QDialog* s = sheet();
             ASSERT_NE(s, nullptr);
             // Comparisons belong to conditions, so the sheet for an action must not offer that
             // button.
             EXPECT_EQ(find<QPushButton>(s, "newLine.comparison"), nullptr);
             // This button is found by its label. Adding straight afterwards sends the bare "// ",
             // a comment line with no words in it.
             for (QPushButton* b : s->findChildren<QPushButton*>()) {
                 if (b->text() == "Comment") {
                     b->click();
                 }
             }
             find<QPushButton>(s, "newLine.add")->click();
         },
         editorCommand("triggers.line.add", {"Start", "actions/3", "// "})},
        {"edit line sheet Change", "Start",
         [this, hello](TriggersScreen&, qor_app::TriggerDetail& d) {
             std::unique_ptr<QMenu> menu(d.linesView()->lineMenu(hello));
             // Entry 0 opens the edit sheet for the line.
             menu->actions()[0]->trigger();
             QDialog* s = sheet();
             ASSERT_NE(s, nullptr);
             auto* change = find<QPushButton>(s, "newLine.add");
             EXPECT_EQ(change->text(), "Change");
             // Nothing was edited, so the sheet must send the line's own text back unchanged. That
             // shows that loading a line into the sheet loses nothing.
             change->click();
         },
         editorCommand("triggers.line.set", {"Start", "actions/0", hello.text})},
        {"argument sheet OK", "Start",
         [this, argument](TriggersScreen&, qor_app::TriggerDetail& d) {
             find<QPushButton>(&d, QString::fromStdString("trigger.arg." + argument.path))->click();
             QDialog* s = sheet();
             ASSERT_NE(s, nullptr);
             // Confirmed without a change, the sheet sends the text form that the argument already
             // has.
             find<QPushButton>(s, "argument.ok")->click();
         },
         editorCommand("triggers.arg.set", {"Start", argument.path, argument.textForm})},
        {"argument sheet Value of a text", "Start",
         [this, argument](TriggersScreen&, qor_app::TriggerDetail& d) {
             find<QPushButton>(&d, QString::fromStdString("trigger.arg." + argument.path))->click();
             QDialog* s = sheet();
             ASSERT_NE(s, nullptr);
             // The field takes the plain value, and the sheet turns it into source text. For a
             // text argument, say "hi" is sent with quotes around it and a backslash before each
             // inner quote; an argument of another type is sent as typed.
             find<QLineEdit>(s, "argument.value")->setText("say \"hi\"");
             find<QPushButton>(s, "argument.ok")->click();
         },
         editorCommand("triggers.arg.set", {"Start", argument.path,
                                            argument.valueType == "text" ? "\"say \\\"hi\\\"\"" : "say \"hi\""})},
        {"argument sheet Variable of a set line", "Start",
         [this, assigned](TriggersScreen&, qor_app::TriggerDetail& d) {
             find<QPushButton>(&d, QString::fromStdString("trigger.arg." + assigned.path))->click();
             QDialog* s = sheet();
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(find<QPushButton>(s, "argument.kind.Preset"), nullptr) << "only Variable and Text";
             EXPECT_TRUE(find<QPushButton>(s, "argument.kind.Variable")->isChecked());
             // Picks the variable that is already set, so the line sent is just its name, v.
             EXPECT_TRUE(trigger_test::clickRow(s, "argument.variable.v"));
             find<QPushButton>(s, "argument.ok")->click();
         },
         editorCommand("triggers.arg.set", {"Start", assigned.path, "v"})},
        {"argument sheet Arithmetic", "Start",
         [this, number](TriggersScreen&, qor_app::TriggerDetail& d) {
             find<QPushButton>(&d, QString::fromStdString("trigger.arg." + number.path))->click();
             QDialog* s = sheet();
             ASSERT_NE(s, nullptr);
             auto* text = find<QLineEdit>(s, "argument.text");
             find<QPushButton>(s, "argument.kind.Arithmetic")->click();
             EXPECT_EQ(text->text().toStdString(), number.textForm) << "choosing the kind alone changes nothing";
             auto* op = find<QComboBox>(s, "argument.operation");
             // Choosing an operation replaces the old value by a calculation whose two sides both
             // start as 0, so the 2 of the sample line is gone. Typing 5 on the left then gives
             // (5) % (0), which the sheet sends as it stands.
             op->setCurrentIndex(op->findText("%"));
             EXPECT_EQ(text->text(), "(0) % (0)");
             find<QLineEdit>(s, "argument.left")->setText("5");
             find<QPushButton>(s, "argument.ok")->click();
         },
         editorCommand("triggers.arg.set", {"Start", number.path, "(5) % (0)"})},
        {"new line sheet function pick", "Start",
         [this, event](TriggersScreen&, qor_app::TriggerDetail& d) {
             find<QToolButton>(&d, "trigger.add.events/1")->click();
             QDialog* s = sheet();
             ASSERT_NE(s, nullptr);
             // Typed in capitals, so the row is found only if the search ignores case.
             find<QLineEdit>(s, "newLine.search")->setText(QString::fromStdString(event.functionId).toUpper());
             // The row is found the way the checks find it and clicked where it is drawn.
             synthetic::wait(50);
             QAccessibleInterface* row =
                 qor_app::accessibility::find(s, QString::fromStdString("newLine.function." + event.functionId));
             ASSERT_NE(row, nullptr);
             auto* list = find<QTreeView>(s, "newLine.functions");
             // Accessibility frames are in screen coordinates, and the click needs them in the
             // coordinates of the list's viewport.
             synthetic::click(list->viewport(), list->viewport()->mapFromGlobal(row->rect().center()));
             synthetic::wait(20);
             find<QPushButton>(s, "newLine.add")->click();
         },
         editorCommand("triggers.line.add", {"Start", "events/1", event.defaultText})},
        {"new category sheet", "Start",
         [this](TriggersScreen& s, qor_app::TriggerDetail&) {
             find<QPushButton>(&s, "triggers.newCategory")->click();
             QDialog* d = sheet();
             ASSERT_NE(d, nullptr);
             // The sheets for a new category and a new trigger share the Add button's name. The
             // category list is what tells them apart, so it must be missing here.
             EXPECT_EQ(find<QComboBox>(d, "triggers.newTriggerCategory"), nullptr);
             find<QLineEdit>(d, "triggers.newCategoryName")->setText("Defence");
             find<QPushButton>(d, "triggers.nameAdd")->click();
         },
         editorCommand("triggers.category.add", {"Defence"})},
        {"new trigger sheet, first category", "Start",
         [this](TriggersScreen& s, qor_app::TriggerDetail&) {
             find<QPushButton>(&s, "triggers.newTrigger")->click();
             QDialog* d = sheet();
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(find<QComboBox>(d, "triggers.newTriggerCategory")->currentText(), "Base");
             // The spaces are part of the check: the name is sent exactly as typed, not trimmed.
             find<QLineEdit>(d, "triggers.newTriggerName")->setText("  spaced ");
             find<QPushButton>(d, "triggers.nameAdd")->click();
             // Selected only once the map holds it: refused here, the pane stays.
             synthetic::wait(50);
             EXPECT_EQ(s.selected(), "Start");
         },
         editorCommand("triggers.add", {"Base", "  spaced "})},
        {"new trigger sheet, (none)", "Start",
         [this](TriggersScreen& s, qor_app::TriggerDetail&) {
             find<QPushButton>(&s, "triggers.newTrigger")->click();
             QDialog* d = sheet();
             ASSERT_NE(d, nullptr);
             // Entry 0 is "(none)", which becomes an empty category name in the line.
             find<QComboBox>(d, "triggers.newTriggerCategory")->setCurrentIndex(0);
             find<QLineEdit>(d, "triggers.newTriggerName")->setText("Free");
             find<QPushButton>(d, "triggers.nameAdd")->click();
         },
         editorCommand("triggers.add", {"", "Free"})},
        {"Delete Category", "Start",
         [](TriggersScreen& s, qor_app::TriggerDetail&) {
             // As with the line menu, the caller owns this menu and triggers its entry unshown.
             std::unique_ptr<QMenu> menu(s.categoryMenu("Base"));
             ASSERT_EQ(menu->actions().size(), 1);
             EXPECT_EQ(menu->actions()[0]->text(), "Delete Category");
             menu->actions()[0]->trigger();
         },
         editorCommand("triggers.category.delete", {"Base"})},
        {"variables sheet Add", "Start",
         [this](TriggersScreen& s, qor_app::TriggerDetail&) {
             find<QPushButton>(&s, "triggers.variables")->click();
             QDialog* d = sheet();
             ASSERT_NE(d, nullptr);
             auto* add = find<QPushButton>(d, "variables.add");
             EXPECT_FALSE(add->isEnabled());
             find<QLineEdit>(d, "variables.name")->setText("w");
             add->click();
             // The name is emptied for the next variable as soon as the line is sent, even though
             // the core refuses it here. The type stays as it was, and a start value nobody typed
             // is sent as 0.
             EXPECT_TRUE(find<QLineEdit>(d, "variables.name")->text().isEmpty());
             EXPECT_EQ(find<QComboBox>(d, "variables.type")->currentText(), "integer");
         },
         editorCommand("triggers.variable.add", {"w", "integer", "0"})},
        {"variables sheet Return in the name", "Start",
         [this](TriggersScreen& s, qor_app::TriggerDetail&) {
             find<QPushButton>(&s, "triggers.variables")->click();
             QDialog* d = sheet();
             ASSERT_NE(d, nullptr);
             auto* name = find<QLineEdit>(d, "variables.name");
             name->setFocus();
             synthetic::type(name, "typed");
             // Return in this field adds the variable and must not close the sheet; the loop
             // checks afterwards that the sheet is still visible.
             synthetic::key(name, Qt::Key_Return);
             synthetic::flush();
             EXPECT_TRUE(find<QLineEdit>(d, "variables.name")->text().isEmpty());
         },
         editorCommand("triggers.variable.add", {"typed", "integer", "0"})},
        {"variables sheet Delete", "Start",
         [this](TriggersScreen& s, qor_app::TriggerDetail&) {
             find<QPushButton>(&s, "triggers.variables")->click();
             QDialog* d = sheet();
             ASSERT_NE(d, nullptr);
             find<QPushButton>(d, "variables.delete.v")->click();
         },
         editorCommand("triggers.variable.delete", {"v"})},
    };
    // Refused by the test's core stand-in: the lines are recorded, the store stays.
    app().refuse("triggers.");
    // Every row starts with an empty record and a newly opened trigger, and ends with its sheet
    // closed, so nothing carries over to the next row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        app().clearSent();
        // Many rows in succession use Start. Going through "no selection" makes selecting it again
        // a real change.
        screen->select("");
        qor_app::TriggerDetail* detail = open(row.trigger);
        ASSERT_NE(detail, nullptr);
        row.act(*screen, *detail);
        // Lines reach the core (and the record) on the core queue's thread.
        waitUntil([] { return !lastTriggerLine().empty(); }, 3000);
        // The wait above ends at the first line. This pause gives a second, unwanted line time to
        // arrive, so that the count below can catch it.
        synthetic::wait(30);
        EXPECT_EQ(lastTriggerLine(), row.expected);
        int count = 0;
        for (const std::string& l : app().sentLines()) {
            // rfind with position 0 matches at the very start of the line or not at all, and the
            // result of the comparison adds 1 or 0.
            count += l.rfind("triggers.", 0) == 0;
        }
        EXPECT_EQ(count, 1) << "exactly one line";
        if (screen->sheet()) {
            // The variables sheet stays open for more edits until Done.
            const bool variables = std::string(row.control).rfind("variables", 0) == 0;
            EXPECT_EQ(screen->sheet()->isVisible(), variables) << "a sheet closes right after sending";
            // Closes the sheets that stay open, and those left behind by a failed row, before the
            // next row looks for its own.
            screen->sheet()->close();
            synthetic::flush();
        }
    }

    // Start values: typing and Return sets, an emptied field clears.
    ASSERT_FALSE(predefined.empty()) << "the map's start value gives a predefined row";
    {
        // Copied out of the snapshot, so the label and the reference stay the same for the whole
        // block. The refusal is still on, so both commands below are recorded without changing the
        // stored start value.
        const auto p = predefined.front();
        open("Start");
        find<QPushButton>(screen.get(), "triggers.variables")->click();
        QDialog* d = sheet();
        ASSERT_NE(d, nullptr);
        auto* field = find<QLineEdit>(d, QString::fromStdString("predefined.value." + p.label));
        ASSERT_NE(field, nullptr);
        // Cleared once the sheet is open, so the line found next comes from the field.
        app().clearSent();
        field->setFocus();
        // With everything selected, the typed 5 replaces the old value and is not added to it.
        field->selectAll();
        synthetic::type(field, "5");
        synthetic::key(field, Qt::Key_Return);
        waitUntil([] { return !lastTriggerLine().empty(); }, 3000);
        EXPECT_EQ(lastTriggerLine(), editorCommand("triggers.initial.set", {p.reference, "5"}));
        EXPECT_TRUE(d->isVisible()) << "Return in a start value does not close the sheet";
        // Looked up again, because the pointer from before holds only if the sheet kept the same
        // field after the edit.
        field = find<QLineEdit>(d, QString::fromStdString("predefined.value." + p.label));
        field->setFocus();
        field->selectAll();
        app().clearSent();
        // Backspace on the selected text leaves the field empty. Return must then send the clear
        // command, not a set with an empty value.
        synthetic::key(field, Qt::Key_Backspace);
        synthetic::key(field, Qt::Key_Return);
        waitUntil([] { return !lastTriggerLine().empty(); }, 3000);
        EXPECT_EQ(lastTriggerLine(), editorCommand("triggers.initial.clear", {p.reference}));
    }
}

// Checks what a new pane shows for the sample, then that a selection opens its category and is
// found again by the next pane.
TEST_F(TriggersPane, ATreeOfCategoriesWithTheUncategorisedFirst) {
    auto* tree = find<QTreeView>(screen.get(), "triggers.tree");
    ASSERT_NE(tree, nullptr);
    const QAbstractItemModel* rows = tree->model();
    // Off, which has no category, comes first, followed by Base and Attack. Start and Last are
    // children of the categories and do not count here.
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->index(0, 0).data(qor_app::accessibility::kAccessibilityIdentifierRole).toString(),
              "triggers.tree.Off");
    EXPECT_EQ(rows->index(1, 0).data(qor_app::accessibility::kAccessibilityIdentifierRole).toString(),
              "triggers.category.Base");
    EXPECT_EQ(rows->rowCount(rows->index(1, 0)), 1);
    EXPECT_FALSE(tree->isExpanded(rows->index(1, 0))) << "categories start closed";
    EXPECT_EQ(find<QLabel>(screen.get(), "triggers.counts")->text(), "triggers: 3, variables: 1, errors: 0");
    EXPECT_EQ(find<QLabel>(screen.get(), "triggers.placeholder")->text(), "Choose a trigger");
    // The number is the place in the run order, not the row in the tree: Off is the first row but
    // has position 1, so it reads "2.".
    EXPECT_EQ(rows->index(0, 0).data(Qt::AccessibleDescriptionRole).toString(), "2., plain, off") << "Off is disabled";
    EXPECT_EQ(rows->index(0, 0).data(Qt::ToolTipRole).toString(), "Runs 2 in the map's run order");

    // Selecting a trigger in a closed category opens it; the name is kept.
    screen->select("Last");
    synthetic::wait(50);
    EXPECT_TRUE(screen->openCategories().contains("Attack"));
    // Row 2 is Attack, after Off at 0 and Base at 1.
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(2, 0)));
    // The key is written out here and not taken from the constant that SetUp uses, so a change to
    // the stored key shows up as a failure.
    EXPECT_EQ(qor_app::userDefaults()->value("selectedTrigger").toString(), "Last");
    auto* runOrder = find<QLabel>(screen->detail(), "trigger.runOrder");
    // Last is at position 2 of three, counted from zero, so nothing runs after it. That is why
    // Later is off and Earlier is on.
    EXPECT_EQ(runOrder->text(), "Run order: 3 of 3");
    EXPECT_TRUE(find<QPushButton>(screen->detail(), "trigger.runEarlier")->isEnabled());
    EXPECT_FALSE(find<QPushButton>(screen->detail(), "trigger.runLater")->isEnabled());

    // A new pane finds the kept selection again.
    screen = std::make_unique<TriggersScreen>(&model());
    ASSERT_NE(screen->detail(), nullptr);
    EXPECT_EQ(screen->detail()->trigger().name, "Last");
}

// A click on a category's label selects nothing: the selected trigger's row
// stays highlighted while its detail is shown, so tree and detail agree.
TEST_F(TriggersPane, ACategoryLabelClickKeepsTheTriggerHighlighted) {
    auto* tree = find<QTreeView>(screen.get(), "triggers.tree");
    ASSERT_NE(tree, nullptr);
    screen->show();
    const QAbstractItemModel* rows = tree->model();
    // Finds a row by its accessibility identifier, depth first, and returns an invalid index when
    // no row has it.
    auto rowOf = [&](const QString& id) {
        // The return type has to be spelled out: the branches return both an index and empty
        // braces, which the compiler could not deduce.
        std::function<QModelIndex(const QModelIndex&)> walk = [&](const QModelIndex& parent) -> QModelIndex {
            for (int r = 0; r < rows->rowCount(parent); ++r) {
                const QModelIndex row = rows->index(r, 0, parent);
                if (row.data(qor_app::accessibility::kAccessibilityIdentifierRole).toString() == id) {
                    return row;
                }
                if (QModelIndex found = walk(row); found.isValid()) {
                    return found;
                }
            }
            return {};
        };
        return walk({});
    };
    // A row in a closed category has no place on screen, so there would be nothing to click or to
    // compare below.
    tree->expandAll();
    synthetic::wait(30);
    const QModelIndex start = rowOf("triggers.tree.Start");
    ASSERT_TRUE(start.isValid());
    synthetic::click(tree->viewport(), tree->visualRect(start).center());
    synthetic::wait(30);
    ASSERT_EQ(screen->selected(), "Start");
    // Attack does not hold the selected trigger and Base does, so a click on a foreign category
    // and one on the trigger's own are both covered.
    for (const char* category : {"triggers.category.Attack", "triggers.category.Base"}) {
        const QModelIndex label = rowOf(category);
        ASSERT_TRUE(label.isValid()) << category;
        synthetic::click(tree->viewport(), tree->visualRect(label).center());
        synthetic::wait(30);
        EXPECT_EQ(screen->selected(), "Start") << category;
        ASSERT_NE(screen->detail(), nullptr);
        EXPECT_EQ(screen->detail()->trigger().name, "Start");
        // Searched for again after the click, since an index from before it may be stale if the
        // model has rebuilt its rows.
        const QModelIndex now = rowOf("triggers.tree.Start");
        EXPECT_TRUE(tree->selectionModel()->isSelected(now)) << category << ": the row lost its highlight";
        // What is drawn: the row is in the selection's colour.
        const QImage shot = tree->viewport()->grab().toImage();
        const QRect r = tree->visualRect(now);
        const QColor highlight = tree->palette().color(QPalette::Active, QPalette::Highlight);
        const QColor drawnAs = qor_app_test::drawn::background(shot, r);
        // A small distance is accepted, because a drawn colour need not equal the palette's
        // exactly.
        EXPECT_LE(qor_app_test::drawn::distance(drawnAs, highlight), 8)
            << category << ": the selected row is drawn " << qor_app_test::drawn::colourText(drawnAs);
    }
    grab(*screen, "triggers-tree-after-category-clicks");
}

// Takes one pane through two snapshots, an empty map and then a trigger with a check error,
// without building the pane anew.
TEST_F(TriggersPane, CountsAndPlaceholdersFollowTheSnapshot) {
    // Sent directly, because setAll waits for the three triggers of the sample and would never see
    // them here.
    model().send(qor_app::editorCommand("triggers.set_all_text", {"qsl 1\n"}));
    ASSERT_TRUE(waitUntil([] { return model().mapTriggers().triggers.empty(); }));
    // The wait above watches the model. This pause lets the pane take over the new snapshot.
    synthetic::wait(50);
    auto* counts = find<QLabel>(screen.get(), "triggers.counts");
    EXPECT_EQ(counts->text(), "triggers: 0, variables: 0, errors: 0");
    QColor faint = screen->palette().color(QPalette::WindowText);
    // Without errors the counts are in the window's text colour made partly transparent, so the
    // expected colour follows the current palette.
    faint.setAlphaF(0.55f);
    EXPECT_EQ(counts->palette().color(QPalette::WindowText), faint);
    EXPECT_EQ(find<QLabel>(screen.get(), "triggers.placeholder")->text(),
              QString::fromUtf8("This map has no triggers yet: New Trigger\u2026 adds one."));
    EXPECT_EQ(find<QTreeView>(screen.get(), "triggers.tree")->model()->rowCount(), 0);

    // A check error turns the counts red and marks the trigger's row.
    model().send(qor_app::editorCommand(
        "triggers.set_all_text",
        {"qsl 1\n\ntrigger \"Win\" {\n  events {\n    map.init()\n  }\n  actions {\n    message.all(5)\n  }\n}\n"}));
    // message.all(5) has the right form but the wrong kind of argument. The text is therefore
    // stored and its trigger listed with a check error, whereas a syntax error would have it
    // refused.
    ASSERT_TRUE(waitUntil([] { return model().mapTriggers().errorTotal >= 1; }));
    synthetic::wait(50);
    EXPECT_EQ(counts->palette().color(QPalette::WindowText), qor_app::style::red());
    auto* tree = find<QTreeView>(screen.get(), "triggers.tree");
    // Looks for the mark within the description, so the position and the other marks in it do not
    // matter.
    EXPECT_TRUE(tree->model()->index(0, 0).data(Qt::AccessibleDescriptionRole).toString().contains("errors: 1"));
    screen->select("Win");
    find<QPushButton>(screen->detail(), "trigger.view.text")->click();
    EXPECT_NE(find<QWidget>(screen->detail(), "trigger.textError"), nullptr) << "the check error under the text";
}

// Drags one action by its handle with made-up mouse events and checks the path that is sent, then
// two drags that must send nothing.
TEST_F(TriggersPane, DragsSendTheirDropPathAndShortDragsNothing) {
    qor_app::TriggerDetail* detail = open("Start");
    ASSERT_NE(detail, nullptr);
    screen->show();
    // The drops are worked out from where the widgets lie, so the layout has to be finished first.
    synthetic::wait(100);
    auto* lines = detail->linesView();
    QWidget* handle = find<QWidget>(lines, "trigger.handle.actions/2");
    // The header's name carries the place that a drop on it leads to, the front of the section.
    QWidget* header = find<QWidget>(lines, "trigger.header.actions/0.section");
    QWidget* first = find<QWidget>(lines, "trigger.line.actions/0");
    ASSERT_TRUE(handle && header && first);
    const QPoint start = handle->rect().center();
    // All events go to the handle, as in a real drag, where the pressed widget keeps receiving the
    // mouse. The target is therefore converted from its own coordinates through the screen into
    // the handle's.
    auto dragTo = [&](QWidget* target, QPoint offset = {}) {
        const QPoint end = handle->mapFromGlobal(target->mapToGlobal(target->rect().center())) + offset;
        synthetic::press(handle, start);
        // This first step of 2 points is still below the distance that starts a drag. The steps
        // halfway and to the end go beyond it.
        synthetic::move(handle, start + QPoint(0, 2), Qt::LeftButton);
        synthetic::move(handle, (start + end) / 2, Qt::LeftButton);
        synthetic::move(handle, end, Qt::LeftButton);
        // Lets the pane work out the drop target for the last position before the button is
        // released.
        synthetic::flush();
        synthetic::release(handle, end);
        synthetic::wait(50);
    };

    // With the moves refused, the stored lines keep their order. The widgets found above go on
    // standing for the same paths, and both rows start from the same state.
    app().refuse("triggers.");
    // A drop on the header puts the line at the front, actions/0. A drop on a row puts it behind
    // that row, so dropping on actions/0 gives actions/1.
    const struct {
        const char* name;
        QWidget* target;
        std::string expected;
    } rows[] = {
        {"onto the actions header", header, qor_app::editorCommand("triggers.line.move", {"Start", "actions/2", "actions/0"})},
        {"onto the first action", first, qor_app::editorCommand("triggers.line.move", {"Start", "actions/2", "actions/1"})},
    };
    for (const auto& row : rows) {
        app().clearSent();
        dragTo(row.target);
        waitUntil([] { return !lastTriggerLine().empty(); }, 3000);
        EXPECT_EQ(lastTriggerLine(), row.expected) << row.name;
    }

    // Under 4 points, and onto its own row: nothing.
    app().clearSent();
    // The move is 2 across and 1 down, about 2.2 points in all, which is under the 4 that start a
    // drag.
    synthetic::press(handle, start);
    synthetic::move(handle, start + QPoint(2, 1), Qt::LeftButton);
    synthetic::release(handle, start + QPoint(2, 1));
    // There is no event to wait for when nothing should happen, so a fixed time is given in which
    // a wrong line could arrive.
    synthetic::wait(300);
    EXPECT_EQ(lastTriggerLine(), "");
    app().clearSent();
    // This one is long enough to be a drag, but it ends on the row it began on, so there is no
    // move to send.
    dragTo(find<QWidget>(lines, "trigger.line.actions/2"), QPoint(30, 0));
    synthetic::wait(300);
    EXPECT_EQ(lastTriggerLine(), "");
    EXPECT_EQ(lines->dropTargetId(), std::nullopt) << "the drag state is cleared";
}

// Compares the formats in the editor's layout with the tokens of the whole text, then covers a
// very long line, a change of palette and how much one typed character colours anew.
TEST_F(TriggersPane, ColouringMatchesTheCoresTokensWithMultiByteAndAstralText) {
    // The emoji takes four bytes in UTF-8 but two units in a QString, and the umlauts take two
    // bytes but one unit. Offsets counted in bytes or in whole characters would shift the tokens
    // behind them. The call to nosuch gives the error token that is checked below.
    const QString text = QString::fromUtf8(
        "trigger \"Grüße 😀\" {\n"
        "  actions {\n"
        "    message.all(\"€ 😀 x\") // ünï 😀 done\n"
        "    set v = 1 + 2\n"
        "    nosuch.call(1)\n"
        "  }\n"
        "}\n");
    qor_app::CodeTextView view;
    view.setText(text);
    const auto tokens = qor_app::TriggerSyntax::tokens(text);
    ASSERT_GT(tokens.size(), 10u);
    QTextDocument* doc = view.document();
    bool sawError = false;
    for (const QorEditorTriggerToken& t : tokens) {
        const int at = static_cast<int>(t.utf16_start);
        const QTextBlock block = doc->findBlock(at);
        const QColor expected = qor_app::TriggerSyntax::colour(t.kind, false);
        const QString piece = text.mid(at, static_cast<int>(t.utf16_length));
        bool found = false;
        for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
            // Token offsets count from the start of the text, formats from the start of their
            // block. The first line has 20 units and a line break, so the second block begins at
            // 21, and "actions" at offset 23 has its format at 2.
            if (r.start == at - block.position() && r.length == static_cast<int>(t.utf16_length)) {
                found = true;
                EXPECT_EQ(r.format.foreground().color(), expected) << piece.toStdString();
                // Bold belongs to keywords alone, so it is checked in both directions.
                EXPECT_EQ(r.format.fontWeight() == QFont::Bold, t.kind == qor_app::TriggerSyntax::Keyword);
                if (t.kind == qor_app::TriggerSyntax::Error) {
                    sawError = true;
                    EXPECT_EQ(r.format.underlineStyle(), QTextCharFormat::DotLine);
                }
            }
        }
        // Operators and punctuation keep the editor's plain colour and must have no format of
        // their own; a token of any other kind must have one.
        const bool plain = t.kind == qor_app::TriggerSyntax::Operator || t.kind == qor_app::TriggerSyntax::Punctuation;
        EXPECT_EQ(found, !plain) << piece.toStdString() << " kind " << t.kind;
    }
    // Without this, the underline check would pass unnoticed if the text gave no error token at
    // all.
    EXPECT_TRUE(sawError);

    // A line of more than 512 tokens is coloured to its end.
    QString longLine = QStringLiteral("set v = 1");
    // "set v = 1" has four tokens and each round adds two, so the line ends up with 804.
    for (int i = 0; i < 400; ++i) {
        longLine += QStringLiteral(" + v");
    }
    qor_app::CodeTextView wide;
    wide.setText(longLine);
    const auto many = qor_app::TriggerSyntax::tokens(longLine);
    ASSERT_GT(many.size(), 512u);
    const auto formats = wide.document()->firstBlock().layout()->formats();
    ASSERT_FALSE(formats.isEmpty());
    // The text is a single block, so the offset needs no conversion here. The last token is a v,
    // which has a format, so the last format must start where that token does.
    EXPECT_EQ(formats.back().start, static_cast<int>(many.back().utf16_start));
    EXPECT_EQ(formats.back().format.foreground().color(), qor_app::TriggerSyntax::colour(many.back().kind, false));

    // A dark palette given to the editor colours it anew.
    QPalette dark = view.palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    view.setPalette(dark);
    EXPECT_TRUE(view.syntax()->dark());
    // The first format is the keyword "trigger". The new palette alone must have brought in its
    // dark colour, without the text being set again.
    EXPECT_EQ(doc->firstBlock().layout()->formats().front().format.foreground().color(), QColor(252, 95, 163));
    // A default palette takes away the dark base set above, and the colouring must follow it back
    // to light.
    view.setPalette(QPalette());
    EXPECT_FALSE(view.syntax()->dark());

    // One character typed in a line recolours that line alone; a dark palette
    // switches every colour.
    view.syntax()->takeColouredBlocks();
    // Blocks are counted from zero, so this is the line "set v = 1 + 2". The added 0 turns its
    // last number into 20.
    QTextCursor cursor(doc->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText("0");
    EXPECT_EQ(view.syntax()->takeColouredBlocks(), 1);
    view.syntax()->setDark(true);
    const QTextBlock first = doc->firstBlock();
    ASSERT_FALSE(first.layout()->formats().isEmpty());
    EXPECT_EQ(first.layout()->formats().front().format.foreground().color(), QColor(252, 95, 163)) << "keyword";
}

// Sends a text that the core cannot parse through the Apply button and checks how the answer
// appears under the editor, then takes the draft back with Revert.
TEST_F(TriggersPane, ApplyOfABrokenTextShowsItsLineAndColumn) {
    qor_app::TriggerDetail* detail = open("Start");
    ASSERT_NE(detail, nullptr);
    find<QPushButton>(detail, "trigger.view.text")->click();
    qor_app::TriggerTextView* view = detail->textView();
    auto* apply = find<QPushButton>(view, "trigger.apply");
    EXPECT_FALSE(apply->isEnabled()) << "an unchanged text";
    const std::string broken = "trigger \"Start\" category \"Base\" {\n  events {\n    map.init(\n  }\n}\n";
    view->editor()->setPlainText(QString::fromStdString(broken));
    EXPECT_TRUE(apply->isEnabled());
    // The serial goes up with each answer to an Apply. Waiting for the next one keeps the answer
    // to an earlier Apply from being taken for this one.
    const std::int64_t before = model().mapTriggers().apply.serial;
    apply->click();
    ASSERT_TRUE(waitUntil([&] { return model().mapTriggers().apply.serial == before + 1; }));
    const qor_app::TriggerApplyItem a = model().mapTriggers().apply;
    EXPECT_FALSE(a.ok);
    EXPECT_GE(a.line, 3);
    // The model has the answer before the pane has drawn it, so the row in the pane needs a wait
    // of its own.
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(view, "trigger.textError") != nullptr; }));
    QWidget* problem = find<QWidget>(view, "trigger.textError");
    EXPECT_EQ(find<QLabel>(problem, "trigger.textError.message")->text(),
              QStringLiteral("line %1, column %2: %3").arg(a.line).arg(a.column).arg(QString::fromStdString(a.message)));
    // The line is taken from the draft, not from the stored text, because the position refers to
    // what was sent.
    EXPECT_EQ(find<QLabel>(problem, "trigger.textError.source")->text(),
              qor_app::triggers::sourceLine(QString::fromStdString(broken), a.line));
    // Columns count from 1, so column 5 means four spaces and then the caret. It lines up with the
    // source line above it as long as both use the same fixed-width font.
    EXPECT_EQ(find<QLabel>(problem, "trigger.textError.caret")->text(), QString(a.column - 1, ' ') + "^");
    EXPECT_EQ(view->editor()->text().toStdString(), broken) << "the draft stays as typed";
    EXPECT_EQ(find<QLabel>(view, "trigger.textErrors")->text(), "errors: 1");
    // The core's message may quote names from the map: never read as markup.
    EXPECT_EQ(find<QLabel>(problem, "trigger.textError.message")->textFormat(), Qt::PlainText);
    grab(*screen, "triggers-text-error");

    // Revert brings back the stored text and disables both buttons.
    view->revert();
    // Compared with the store, which the refused Apply left unchanged.
    EXPECT_EQ(view->editor()->text().toStdString(), stored("Start").text);
    EXPECT_FALSE(apply->isEnabled());
}

// The footer of a draft that is not applied counts what its Apply then
// shows: the core checks the draft against the map (its string labels
// included) as the Apply would.
TEST_F(TriggersPane, AnUnappliedDraftCountsWhatItsApplyShows) {
    // The action takes the place of the sample's message line, and the count is the number of
    // problems that the resulting text has in this map.
    const struct {
        const char* name;
        std::string action;
        int count;
    } rows[] = {
        {"a string label the map lacks", "message.all(label(\"SCRIPT:TestString\"))", 1},
        {"a missing label and trigger",
         "message.all(label(\"SCRIPT:TestString\"))\n    trigger.enable(trigger(\"Nowhere\"), true)", 2},
        {"a clean text", "message.all(\"Bye\")", 0},
    };
    for (const auto& row : rows) {
        // Each row applies its draft in the end, so the next one needs the sample back. The text
        // applied before can already meet setAll's condition, which looks at Start's shape and not
        // its words; the wait for "Hello" closes that gap.
        setAll(kSample);
        // The sample's own text is back (an earlier row applied another).
        ASSERT_TRUE(waitUntil([&] { return stored("Start").text.find("\"Hello\"") != std::string::npos; }));
        synthetic::wait(50);
        qor_app::TriggerDetail* detail = open("Start");
        ASSERT_NE(detail, nullptr) << row.name;
        find<QPushButton>(detail, "trigger.view.text")->click();
        qor_app::TriggerTextView* view = detail->textView();
        // Built from the stored text, so the draft differs from the map in the one action only.
        std::string draft = stored("Start").text;
        const std::size_t at = draft.find("message.all(\"Hello\")");
        ASSERT_NE(at, std::string::npos);
        draft.replace(at, std::string("message.all(\"Hello\")").size(), row.action);
        view->editor()->setPlainText(QString::fromStdString(draft));
        auto* count = find<QLabel>(view, "trigger.textErrors");
        const QString expected = QStringLiteral("errors: %1").arg(row.count);
        // The draft is checked in the background, so the count changes some time after the typing.
        EXPECT_TRUE(waitUntil([&] { return count->text() == expected; }, 5000))
            << row.name << ": the unapplied draft shows " << count->text().toStdString();
        QStringList before;
        for (auto* message : view->findChildren<QLabel*>("trigger.textError.message")) {
            before << message->text();
        }
        // There is one message row for each counted error, so the footer and the list cannot
        // disagree.
        EXPECT_EQ(before.size(), row.count) << row.name;
        if (row.count >= 1) {
            EXPECT_TRUE(before.front().contains("no string label")) << before.front().toStdString();
        }

        const std::int64_t serial = model().mapTriggers().apply.serial;
        find<QPushButton>(view, "trigger.apply")->click();
        ASSERT_TRUE(waitUntil([&] {
            // Both conditions are needed: the serial shows that the core has answered, the stored
            // text that it accepted the draft. Check errors do not stop an Apply, so the drafts
            // with problems are stored as well.
            return model().mapTriggers().apply.serial == serial + 1 && stored("Start").text == draft;
        })) << row.name << ": the draft was not applied";
        synthetic::wait(50);
        EXPECT_EQ(count->text(), expected) << row.name << ": after Apply";
        QStringList after;
        for (auto* message : view->findChildren<QLabel*>("trigger.textError.message")) {
            after << message->text();
        }
        // Compares the wording and the order, not just the number of messages.
        EXPECT_EQ(after, before) << row.name << ": the same lines before and after Apply";
    }
}

// Apply, Revert and the editor keep their place whatever the list of
// problems under them holds: none, the check of a draft with two or three
// problems, the refusal of an Apply; the list scrolls in a place of its own.
TEST_F(TriggersPane, ApplyKeepsItsPlaceWhateverTheProblemsUnderIt) {
    qor_app::TriggerDetail* detail = open("Start");
    ASSERT_NE(detail, nullptr);
    find<QPushButton>(detail, "trigger.view.text")->click();
    qor_app::TriggerTextView* view = detail->textView();
    auto* apply = find<QPushButton>(view, "trigger.apply");
    auto* count = find<QLabel>(view, "trigger.textErrors");
    // Finishes the layout of the text view, since the places measured next are what every later
    // step is compared with.
    synthetic::flush();
    // Gives the places of the button and the editor in window coordinates, so a shift of any
    // widget around them would show too.
    auto places = [&] {
        return std::make_pair(qor_app_test::drawn::inWindow(apply),
                              qor_app_test::drawn::inWindow(view->editor()));
    };
    const auto before = places();
    const std::string sample = stored("Start").text;
    // Starts from the sample text on each call, so the problems of one draft do not pile up in the
    // next.
    auto with = [&](const std::string& action) {
        std::string draft = sample;
        const std::string hello = "message.all(\"Hello\")";
        draft.replace(draft.find(hello), hello.size(), action);
        return draft;
    };
    // The steps run in this order on the same view, so the list goes from none to two, three, none
    // and one problem. It has to grow and shrink without moving anything.
    const struct {
        const char* label;
        std::string draft;
        // True when the draft is also sent with Apply; otherwise only the check of the draft fills
        // the list.
        bool apply;
        int problems;
    } steps[] = {
        {"a draft with two problems",
         with("message.all(label(\"SCRIPT:TestString\"))\n    trigger.enable(trigger(\"Nowhere\"), true)"),
         false, 2},
        {"a draft with three problems",
         with("message.all(label(\"SCRIPT:TestString\"))\n    trigger.enable(trigger(\"Nowhere\"), true)\n"
              "    trigger.enable(trigger(\"Nowhere Else\"), true)"),
         false, 3},
        {"the stored text again", sample, false, 0},
        {"the refusal of an Apply",
         "trigger \"Start\" category \"Base\" {\n  events {\n    map.init(\n  }\n}\n", true, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        view->editor()->setPlainText(QString::fromStdString(step.draft));
        if (step.apply) {
            const std::int64_t serial = model().mapTriggers().apply.serial;
            apply->click();
            ASSERT_TRUE(waitUntil([&] { return model().mapTriggers().apply.serial == serial + 1; }));
        }
        const QString expected = QStringLiteral("errors: %1").arg(step.problems);
        // The places mean something only once the list shows this step's problems, so the count is
        // awaited before anything is measured.
        ASSERT_TRUE(waitUntil([&] { return count->text() == expected; }, 5000))
            << count->text().toStdString();
        synthetic::flush();
        const auto after = places();
        EXPECT_EQ(after.first, before.first)
            << "Apply moved from y " << before.first.y() << " to " << after.first.y();
        EXPECT_EQ(after.second, before.second) << "the editor changed from " << before.second.height()
                                               << " to " << after.second.height() << " high";
        const auto rows = view->findChildren<QWidget*>("trigger.textError");
        ASSERT_EQ(static_cast<int>(rows.size()), step.problems);
        if (!rows.isEmpty()) {
            // The list scrolls, so not every row has to fit, but the first must be visible in
            // full.
            EXPECT_TRUE(qor_app_test::drawn::shownWhole(rows.front())) << "the first problem is cut";
        }
    }
}

// Qt's toPlainText turns a no-break space into an ordinary one. A comparison based on it would see
// a difference in an untouched text, so the editor's own text() has to keep the character.
TEST_F(TriggersPane, AnUnchangedTextWithANonBreakingSpaceNeverLightsUpApply) {
    qor_app::TriggerDetail* detail = open("Off");
    ASSERT_NE(detail, nullptr);
    // Makes sure that the stored text really has the character; without it the checks below would
    // prove nothing.
    ASSERT_NE(stored("Off").text.find("\u00A0"), std::string::npos);
    find<QPushButton>(detail, "trigger.view.text")->click();
    qor_app::TriggerTextView* view = detail->textView();
    EXPECT_EQ(view->editor()->text().toStdString(), stored("Off").text);
    EXPECT_FALSE(find<QPushButton>(view, "trigger.apply")->isEnabled());
    // Typing a character and taking it back leaves the text as stored.
    QTextCursor cursor(view->editor()->document());
    // A new cursor stands at the start of the document, so the x goes in front of the text. Taking
    // it out is a second edit and not an undo, so Apply has to go by the text itself and not by
    // whether the document was edited.
    cursor.insertText("x");
    EXPECT_TRUE(find<QPushButton>(view, "trigger.apply")->isEnabled());
    cursor.deletePreviousChar();
    EXPECT_FALSE(find<QPushButton>(view, "trigger.apply")->isEnabled());
}

// The name is changed inside the trigger's text and not in the name field. The pane has to carry
// its selection over to the new name, since the old one is gone from the next snapshot.
TEST_F(TriggersPane, AnApplyThatRenamesTheTriggerKeepsItSelected) {
    qor_app::TriggerDetail* detail = open("Last");
    ASSERT_NE(detail, nullptr);
    find<QPushButton>(detail, "trigger.view.text")->click();
    std::string text = stored("Last").text;
    // The first match is the name in the trigger's opening line, and 6 is its length with both
    // quotes.
    text.replace(text.find("\"Last\""), 6, "\"Finale\"");
    detail->textView()->editor()->setPlainText(QString::fromStdString(text));
    detail->textView()->apply();
    ASSERT_TRUE(waitUntil([&] { return qor_app::triggers::triggerNamed(model().mapTriggers(), "Finale"); }));
    synthetic::wait(50);
    EXPECT_EQ(screen->selected(), "Finale");
    ASSERT_NE(screen->detail(), nullptr);
    EXPECT_EQ(screen->detail()->trigger().name, "Finale");
    EXPECT_TRUE(screen->detail()->isVisible());
    EXPECT_FALSE(find<QPushButton>(screen->detail(), "trigger.apply")->isEnabled()) << "the core's text replaced the draft";
}

// Leaves three things typed but unsent, then changes the same trigger from outside the pane. What
// was typed must stay, while the controls that nobody touched must follow the store.
TEST_F(TriggersPane, APublicationFromAnotherEditKeepsTheTypedNameCommentAndDraft) {
    qor_app::TriggerDetail* detail = open("Start");
    ASSERT_NE(detail, nullptr);
    find<QLineEdit>(detail, "trigger.name")->setText("Typed name");
    find<QPlainTextEdit>(detail, "trigger.comment")->setPlainText("typed comment");
    find<QPushButton>(detail, "trigger.view.text")->click();
    const QString draft = detail->textView()->editor()->toPlainText() + "// mine\n";
    detail->textView()->editor()->setPlainText(draft);
    // Noted before the command is sent, so the wait below cannot miss the new publication.
    const std::int64_t revision = model().mapTriggers().revision;

    model().send(qor_app::editorCommand("triggers.flags", {"Start", "0", "1"}));
    ASSERT_TRUE(waitUntil([&] { return model().mapTriggers().revision != revision && !stored("Start").enabled; }));
    synthetic::wait(50);
    ASSERT_EQ(screen->detail(), detail) << "the same detail, keyed by the trigger's name";
    EXPECT_EQ(find<QLineEdit>(detail, "trigger.name")->text(), "Typed name");
    EXPECT_EQ(find<QPlainTextEdit>(detail, "trigger.comment")->toPlainText(), "typed comment");
    EXPECT_EQ(detail->textView()->editor()->toPlainText(), draft);
    // Disabling a trigger also changes its stored text, where "disabled" stands in the first line.
    // The draft was therefore begun from a text that no longer exists, which is what the notice
    // tells the user.
    EXPECT_TRUE(find<QLabel>(detail, "trigger.changedElsewhere")->isVisibleTo(detail));
    EXPECT_FALSE(find<QCheckBox>(detail, "trigger.enabled")->isChecked()) << "the flags follow the store";
    grab(*screen, "triggers-changed-elsewhere");

    // An untouched comment follows the store.
    find<QPlainTextEdit>(detail, "trigger.comment")->setPlainText("");
    model().send(qor_app::editorCommand("triggers.comment", {"Start", ""}));
    // This command changes nothing that could be waited for, so a fixed pause lets it pass.
    synthetic::wait(100);
    model().send(qor_app::editorCommand("triggers.comment", {"Start", "from elsewhere"}));
    ASSERT_TRUE(waitUntil([&] { return stored("Start").comment == "from elsewhere"; }));
    synthetic::wait(50);
    EXPECT_EQ(find<QPlainTextEdit>(detail, "trigger.comment")->toPlainText(), "from elsewhere");
}

// A rename onto a taken name is refused and leaves the selection on the
// other trigger: it shows its own comment and text, and Return in the
// comment never sends the first trigger's unsent comment to it. A deleted
// trigger's drafts do not come back with a new trigger of its name.
TEST_F(TriggersPane, DraftsStayWithTheTriggerTheyWereTypedFor) {
    qor_app::TriggerDetail* detail = open("Start");
    ASSERT_NE(detail, nullptr);
    find<QPlainTextEdit>(detail, "trigger.comment")->setPlainText("meant for Start");
    find<QPushButton>(detail, "trigger.view.text")->click();
    detail->textView()->editor()->setPlainText(QString::fromStdString(stored("Start").text) + "// Start's draft\n");
    auto* name = find<QLineEdit>(detail, "trigger.name");
    // Last already exists in the map, and this time the core is not told to refuse: the error note
    // awaited below comes from its own check of the name.
    name->setText("Last");
    pressReturn(name);
    ASSERT_TRUE(waitUntil([&] { return model().mapEditor().noteKind == "error"; }, 5000)) << "the core took a taken name";
    synthetic::wait(100);
    EXPECT_EQ(screen->selected(), "Last");
    // Read from the pane again, because the selection has moved to the other trigger since the
    // first detail was fetched.
    qor_app::TriggerDetail* other = screen->detail();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->trigger().name, "Last");
    EXPECT_EQ(find<QPlainTextEdit>(other, "trigger.comment")->toPlainText().toStdString(), stored("Last").comment);
    EXPECT_EQ(other->textView()->editor()->toPlainText().toStdString(), stored("Last").text);
    EXPECT_FALSE(find<QLabel>(other, "trigger.changedElsewhere")->isVisibleTo(other));
    app().clearSent();
    auto* comment = find<QPlainTextEdit>(other, "trigger.comment");
    comment->setFocus();
    pressReturn(comment);
    synthetic::wait(100);
    // Rules out just the harmful line, Start's words sent under Last's name.
    EXPECT_NE(lastTriggerLine(), qor_app::editorCommand("triggers.comment", {"Last", "meant for Start"}));
    EXPECT_EQ(stored("Start").comment, "") << "Start kept its stored comment";

    // Deleted, then made again under the same name: it starts empty.
    detail = open("Off");
    ASSERT_NE(detail, nullptr);
    find<QPlainTextEdit>(detail, "trigger.comment")->setPlainText("meant for the old Off");
    model().send(qor_app::editorCommand("triggers.delete", {"Off"}));
    // Waits until the pane's model has lost the trigger. If both edits came in one snapshot, Off
    // would never seem to have been away and its draft could stay.
    ASSERT_TRUE(waitUntil([&] { return !qor_app::triggers::triggerNamed(model().mapTriggers(), "Off"); }));
    model().send(qor_app::editorCommand("triggers.add", {"", "Off"}));
    ASSERT_TRUE(waitUntil([&] { return qor_app::triggers::triggerNamed(model().mapTriggers(), "Off"); }));
    synthetic::wait(100);
    ASSERT_NE(screen->detail(), nullptr);
    EXPECT_EQ(find<QPlainTextEdit>(screen->detail(), "trigger.comment")->toPlainText(), "");
}

// The same trigger name in a map opened afterwards (here the same file
// again) is another trigger: the old map's unsent draft does not follow it.
TEST_F(TriggersPane, ADraftStaysWithTheMapItWasTypedFor) {
    qor_app::TriggerDetail* detail = open("Start");
    ASSERT_NE(detail, nullptr);
    find<QPushButton>(detail, "trigger.view.text")->click();
    // This local hides the fixture's method of the same name, which is why the method is called
    // through this-> from here on.
    const std::string stored = this->stored("Start").text;
    detail->textView()->editor()->setPlainText(QString::fromStdString(stored) + "// typed for the old map\n");
    // The key changes with every opening, even of the same file, so it tells the old map from the
    // new one.
    const std::string key = model().mapScene().key;
    // A comment being typed when the map goes is not sent to the new map's trigger.
    auto* comment = find<QPlainTextEdit>(detail, "trigger.comment");
    comment->setFocus();
    // The focus may arrive only after the window system has answered. The field has to have it for
    // this to be a comment in the middle of being typed.
    ASSERT_TRUE(waitUntil([comment] { return comment->hasFocus(); }));
    synthetic::type(comment, "typed for the old map");
    // From here on the record holds just what is sent while the map is replaced and after it.
    app().clearSent();

    // Calls the model directly, because openMapFile returns at once when the wanted map is already
    // open and ready.
    model().openMap(trigger_test::fixtureMapPath());
    // The state is "ready" before the reopening too, so only the new key shows that the second
    // opening has happened.
    ASSERT_TRUE(waitUntil([&] { return model().mapState() == "ready" && model().mapScene().key != key; }));
    // The file on disk does not hold the sample, which was only set by command, so it has to be
    // set again for a trigger named Start to exist.
    setAll(kSample);
    synthetic::wait(50);
    qor_app::TriggerDetail* again = screen->detail();
    ASSERT_NE(again, nullptr) << "Start is still selected by its name";
    EXPECT_EQ(again->textView()->editor()->toPlainText().toStdString(), this->stored("Start").text);
    EXPECT_FALSE(find<QLabel>(again, "trigger.changedElsewhere")->isVisibleTo(again));
    EXPECT_EQ(find<QLabel>(again, "trigger.textErrors")->text(), "errors: 0");
    for (const std::string& line : app().sentLines()) {
        // No comment command at all may appear, whichever trigger it names.
        EXPECT_NE(line.rfind("triggers.comment", 0), 0u) << line;
    }
}

TEST_F(TriggersPane, RunErrorsOfATestPlayShowAndClearAfterTheNextPlay) {
    fs::create_directories(model().userMapsFolder());
    qor_test::TempDir dir;
    qor_test::FakeGameSpec spec;
    spec.exitAtOnce = true;
    spec.logLines = {
        "TRIGGER_ERROR frame=12 trigger=\"Start\" path=actions/0 line=9 column=5 length=9 kind=division_by_zero "
        "message=\"x / 0\"",
        "TRIGGER_ERROR frame=3 trigger=\"Gone\" path=events/0 line=2 column=1 length=4 kind=out_of_range "
        "message=\"no such\""};
    qor_test::FakeGame game = qor_test::FakeGame::appWithRunScript(dir / "Game.app", spec);
    model().send(qor_app::editorCommand("play.app", {game.app().string()}));
    model().playMap();
    // Both errors are expected in the model, including the one whose trigger is unknown.
    ASSERT_TRUE(waitUntil([] { return model().mapTriggers().runErrors.size() == 2; }))
        << "state " << model().play().state << ": " << model().play().message;
    synthetic::wait(50);

    auto* heading = find<QLabel>(screen.get(), "triggers.runErrors");
    EXPECT_TRUE(heading->isVisibleTo(screen.get()));
    EXPECT_EQ(heading->text(), "Last test play: 2 runtime errors");
    const QModelIndex first = trigger_test::rowIn(screen.get(), "triggers.runError.0");
    const QModelIndex gone = trigger_test::rowIn(screen.get(), "triggers.runError.1");
    ASSERT_TRUE(first.isValid() && gone.isValid());
    EXPECT_EQ(gone.data(Qt::ToolTipRole).toString(), "This map has no trigger Gone any more");
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), "Show the line");
    // Read from the model, because Start's category is still closed and its row is not drawn. The
    // closed category carries a mark of its own, so the failure can be seen without opening it.
    EXPECT_TRUE(rowMarks(screen.get()).contains("triggers.failed.Start"));
    EXPECT_TRUE(rowMarks(screen.get()).contains("triggers.categoryFailed.Base"));

    ASSERT_TRUE(trigger_test::clickRow(screen.get(), "triggers.runError.1"));
    // Nothing was selected before the click, so an empty name shows that it changed nothing.
    EXPECT_EQ(screen->selected(), "") << "an error of a trigger that is gone does nothing";
    ASSERT_TRUE(trigger_test::clickRow(screen.get(), "triggers.runError.0"));
    synthetic::wait(50);
    EXPECT_EQ(screen->selected(), "Start");
    // The error leads to the list of lines and not to the text, with the failing action focused
    // and its category opened.
    EXPECT_FALSE(screen->showText());
    EXPECT_EQ(screen->focusedLine(), "actions/0");
    EXPECT_TRUE(screen->openCategories().contains("Base"));
    ASSERT_NE(screen->detail(), nullptr);
    QWidget* row = find<QWidget>(screen->detail(), "trigger.line.actions/0");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->property("marked").toBool());
    auto* lineError = find<QLabel>(screen->detail(), "trigger.runError.actions/0");
    ASSERT_NE(lineError, nullptr);
    EXPECT_TRUE(lineError->text().endsWith("Test play: x / 0"));
    grab(*screen, "triggers-run-errors");

    find<QPushButton>(screen->detail(), "trigger.view.text")->click();
    bool inText = false;
    // Check errors and errors of a test play use the same kind of row in the text view, so all the
    // rows are searched for the one with this message.
    for (QWidget* p : screen->detail()->findChildren<QWidget*>("trigger.textError")) {
        inText = inText || find<QLabel>(p, "trigger.textError.message")->text() ==
                               "line 9, column 5: test play: x / 0";
    }
    EXPECT_TRUE(inText);

    // The next play reports nothing: every mark goes.
    qor_test::FakeGameSpec quiet;
    quiet.exitAtOnce = true;
    // A log without a TRIGGER_ERROR line stands for a play that went well.
    quiet.logLines = {"Game starts"};
    qor_test::FakeGame second = qor_test::FakeGame::appWithRunScript(dir / "Quiet.app", quiet);
    model().send(qor_app::editorCommand("play.app", {second.app().string()}));
    model().playMap();
    // Waits for the old errors to go, which happens once the result of the second play replaces
    // that of the first.
    ASSERT_TRUE(waitUntil([] { return model().mapTriggers().runErrors.empty(); }));
    synthetic::wait(50);
    EXPECT_FALSE(stored("Start").failed);
    EXPECT_FALSE(heading->isVisibleTo(screen.get()));
    EXPECT_FALSE(rowMarks(screen.get()).contains("triggers.failed.Start"));
    // Looked up by name again, because the label found earlier must no longer exist.
    EXPECT_EQ(find<QLabel>(screen->detail(), "trigger.runError.actions/0"), nullptr);
}

// Save Map while the comment field has the focus sends the typed comment
// first, so the saved file holds it, and leaves the focus in the field.
TEST_F(TriggersPane, SaveMapWhileACommentIsTypedSavesItWithTheMap) {
    qor_test::TempDir dir;
    const std::string saved = (dir.path() / "Commented.qormap").string();
    model().saveMapTo(saved);
    // Gives the map a file and a saved state first. The shortcut below then has somewhere to save
    // to, and the comment is the one change still unsaved.
    ASSERT_TRUE(waitUntil([&] { return model().mapEdit().savedPath == saved && !model().hasUnsavedChanges(); }));
    // Leaves the pane in the window as the only one on the model; TearDown copes with the missing
    // one.
    screen.reset();
    QMainWindow window;
    auto* pane = new TriggersScreen(&model());
    // From here the window owns the pane and destroys it at the end of the test.
    window.setCentralWidget(pane);
    new qor_app::MapCommands(model(), window);
    window.resize(1100, 760);
    ASSERT_TRUE(synthetic::activate(&window));
    pane->select("Start");
    synthetic::flush();
    ASSERT_NE(pane->detail(), nullptr);
    auto* comment = pane->detail()->findChild<QPlainTextEdit*>(QStringLiteral("trigger.comment"));
    ASSERT_NE(comment, nullptr);
    comment->setFocus();
    ASSERT_TRUE(waitUntil([comment] { return comment->hasFocus(); }));
    synthetic::type(comment, QStringLiteral("saved with the map"));
    app().clearSent();

    // The key goes to the comment field, which keeps the focus. The typed text can therefore not
    // rely on the field losing the focus to be sent before the save.
    synthetic::key(comment, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([] { return app().sent("map.save"); }));
    // Copied once, so that the positions found below belong to the same list and can be compared.
    const std::vector<std::string> lines = app().sentLines();
    const auto sentAt = [&](const std::string& start) {
        // The names searched for end in the tab that separates a command from its arguments, so a
        // longer command with the same beginning does not match.
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    ASSERT_NE(sentAt("triggers.comment\t"), lines.end()) << "the typed comment is sent";
    EXPECT_LT(sentAt("triggers.comment\t"), sentAt("map.save\t")) << "before the save";
    EXPECT_TRUE(comment->hasFocus());
    // The map counts as saved only if the save came after the comment had been stored; in the
    // other order the comment would leave an unsaved change.
    EXPECT_TRUE(waitUntil([&] { return stored("Start").comment == "saved with the map" && !model().hasUnsavedChanges(); }));
}

// Opens the popover with a click and closes it with the toggle. The mark is a local child of the
// pane and is destroyed first, which takes it off the pane's list of children.
TEST_F(TriggersPane, HelpMarksOpenAPopoverNamedAfterThem) {
    qor_app::HelpMark mark(QStringLiteral("a long help text"), QStringLiteral("argument.help"), screen.get());
    EXPECT_EQ(mark.toolTip(), "a long help text");
    mark.click();
    synthetic::flush();
    ASSERT_NE(mark.popover(), nullptr);
    // The label's name is the mark's own name with ".text" added, so the text of each mark can be
    // found separately.
    auto* text = mark.popover()->findChild<QLabel*>("argument.help.text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "a long help text");
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    mark.togglePopover();
    synthetic::flush();
    // The mark must forget the closed popover, or the next toggle would work on one that is gone.
    EXPECT_EQ(mark.popover(), nullptr);
}

}  // namespace
