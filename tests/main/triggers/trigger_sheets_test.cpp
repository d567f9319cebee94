// The trigger sheets and the lines view on a model without a core: what
// they offer and what they hand on, without sending anything.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>

#include <optional>

#include "main/mapscreen/help_mark.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "main/triggers/argument_sheet.h"
#include "main/triggers/name_sheet.h"
#include "main/triggers/new_line_sheet.h"
#include "main/triggers/test_play_errors_view.h"
#include "main/triggers/trigger_lines_view.h"
#include "main/triggers/trigger_shape.h"
#include "main/triggers/trigger_style.h"
#include "model_rows.h"
#include "support/drawn.h"

namespace qor_app {
namespace {

// Builds the name, new-line and argument sheets, the list of test play errors and the lines view
// directly, and checks their offers and the callbacks or texts a choice leads to. The new-line and
// argument sheets read an EditorModel filled by hand before they are built. Their lists are mostly
// item views without a widget per row, so rows are reached through model indexes and the
// accessibility lookup, and what is painted is judged from a picture of the viewport. The struct
// below records what a name sheet hands to its callback.
struct Done {
    int calls = 0;
    std::string name;
    std::string category;
};

// The caller owns the returned sheet. Its callback writes to done by reference, so done has to
// live longer than the sheet. No list at all means no category picker; an empty list still makes
// one.
NameSheet* nameSheet(Done& done, std::optional<std::vector<std::string>> categories) {
    return new NameSheet("New trigger", "Trigger name", "triggers.newTriggerName", std::move(categories),
                         [&done](const std::string& n, const std::string& c) {
                             ++done.calls;
                             done.name = n;
                             done.category = c;
                         });
}

TEST(NameSheet, CategoriesNamesAndCancel) {
    // pick counts "(none)" as entry 0, so with Base and Attack the index 2 is Attack. With -1 the
    // picker stays as it opened: on the first category if there is one, else on "(none)".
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
        // Declared before the sheet and so destroyed after it, as the callback refers to it.
        Done done;
        std::unique_ptr<NameSheet> sheet(nameSheet(done, row.categories));
        auto* picker = sheet->findChild<QComboBox*>("triggers.newTriggerCategory");
        EXPECT_EQ(picker != nullptr, row.categories.has_value());
        if (picker) {
            // One entry more than there are categories, for "(none)".
            EXPECT_EQ(picker->count(), static_cast<int>(row.categories->size()) + 1);
            EXPECT_EQ(picker->itemText(0), "(none)");
            if (row.pick >= 0) {
                picker->setCurrentIndex(row.pick);
            }
        }
        auto* add = sheet->findChild<QPushButton*>("triggers.nameAdd");
        EXPECT_FALSE(add->isEnabled());
        // Called directly because a disabled button cannot be clicked: finish itself has to turn
        // an empty name down as well.
        sheet->finish();
        EXPECT_EQ(done.calls, 0) << "an empty name does nothing";
        // The sheet does not trim: three spaces enable the button and are handed on unchanged.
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
    // With a name in the field the sheet could be finished, so the missing call is due to Escape
    // and not to an empty name.
    sheet->findChild<QLineEdit*>("triggers.newTriggerName")->setText("X");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the sheet itself, whose QDialog key handling closes it on Escape.
    QApplication::sendEvent(sheet.get(), &escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(done.calls, 0);
}

// Of these functions only player.alive has a help text, and two have no default text. Tests that
// need more rows or hints change their own copy.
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

// Sorted, so a comparison does not depend on the order in the list. The prefix leaves out the
// cells of the "?" column, whose identifiers start with "newLine.help.".
QStringList functionRows(NewLineSheet& sheet) {
    QStringList ids = trigger_test::idsWithPrefix(sheet.functionList()->model(), QStringLiteral("newLine.function."));
    ids.sort();
    return ids;
}

// Picks a function the way the user does: a click on its row.
void clickCell(NewLineSheet& sheet, const QString& id) {
    QTreeView* list = sheet.functionList();
    const QModelIndex cell = trigger_test::rowById(list->model(), id);
    ASSERT_TRUE(cell.isValid()) << id.toStdString();
    // A row has to be in sight before the click, because its rectangle is given in viewport
    // coordinates and may otherwise lie outside.
    list->scrollTo(cell);
    // An item view takes its mouse events on the viewport, so the click goes there and not to the
    // list.
    synthetic::click(list->viewport(), list->visualRect(cell).center());
    synthetic::wait(20);
}

TEST(NewLineSheet, EachSectionOffersItsFunctionsAndButtons) {
    EditorModel model;
    model.setMapTriggers(catalogue());
    // player.money is missing from the conditions because it returns an integer. The set and if
    // buttons belong to actions, the comparison button to conditions.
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
        // Without an existing line in the last argument the sheet is for a new one.
        NewLineSheet sheet(&model, "Win", row.section, std::string(row.section) + "/0", std::nullopt);
        EXPECT_EQ(functionRows(sheet), row.functions);
        EXPECT_EQ(sheet.findChild<QPushButton*>("newLine.set") != nullptr, row.actionButtons);
        EXPECT_EQ(sheet.findChild<QPushButton*>("newLine.if") != nullptr, row.actionButtons);
        EXPECT_EQ(sheet.findChild<QPushButton*>("newLine.comparison") != nullptr, row.comparison);
    }

    NewLineSheet conditions(&model, "Win", "conditions", "conditions/0", std::nullopt);
    // The row clicked below needs a place on screen, so this sheet is shown, unlike those in the
    // table.
    conditions.show();
    ASSERT_TRUE(synthetic::activate(&conditions));
    EXPECT_NE(accessibility::find(&conditions, "newLine.help.player.alive"), nullptr);
    auto* text = conditions.findChild<QLineEdit*>("newLine.text");
    clickCell(conditions, "newLine.function.player.alive");
    EXPECT_EQ(text->text(), "player.alive(player(1))");
    // Replaces the text of the function picked before; it is not added to it.
    conditions.findChild<QPushButton*>("newLine.comparison")->click();
    EXPECT_EQ(text->text(), "0 == 0");
    // No function matches, so the list runs empty while the line can still be typed by hand.
    conditions.findChild<QLineEdit*>("newLine.search")->setText("zzz");
    EXPECT_TRUE(functionRows(conditions).isEmpty());
    EXPECT_TRUE(text->isEnabled()) << "the field stays usable";
    text->clear();
    // The button follows the text, not the list: without text there is nothing to add.
    EXPECT_FALSE(conditions.findChild<QPushButton*>("newLine.add")->isEnabled());

    NewLineSheet actions(&model, "Win", "actions", "actions/0", std::nullopt);
    actions.findChild<QPushButton*>("newLine.set")->click();
    // The first variable of the catalogue is put in.
    EXPECT_EQ(actions.findChild<QLineEdit*>("newLine.text")->text(), "set count = 0");

    // Given an existing line, the sheet starts with that line's text and its button reads
    // "Change".
    TriggerLineItem line{.section = "events", .kind = "event", .path = "events/2", .text = "map.init()"};
    NewLineSheet edit(&model, "Win", "events", "events/2", line);
    EXPECT_EQ(edit.findChild<QLineEdit*>("newLine.text")->text(), "map.init()");
    EXPECT_EQ(edit.findChild<QPushButton*>("newLine.add")->text(), "Change");
}

// The function list is a model drawn by a delegate: a keystroke of the search
// makes no widget, every row and its "?" are found by their identifiers, the
// "?" is drawn only for functions with help and opens its help, and a row's
// hint is drawn in the secondary colour under its name.
TEST(NewLineSheet, TheFunctionListDrawsItsRowsAndTheirHelp) {
    // A copy with three events, all with a hint, so each row has a second line to look for in the
    // picture. Only object.did_die has help as well, which makes it the one row with a "?".
    MapTriggers triggers = catalogue();
    triggers.functions[0].hint = "When the map starts";
    triggers.functions.push_back({.functionId = "time.every", .kind = "event", .category = "Time", .name = "Every",
                                  .hint = "Runs again and again", .defaultText = "time.every(1)"});
    triggers.functions.push_back({.functionId = "object.did_die", .kind = "event", .category = "Object",
                                  .name = "Did die", .hint = "An object died", .defaultText = "object.did_die()",
                                  .help = "object.did_die: An object has died."});
    EditorModel model;
    model.setMapTriggers(triggers);
    NewLineSheet sheet(&model, "Win", "events", "events/0", std::nullopt);
    sheet.show();
    ASSERT_TRUE(synthetic::activate(&sheet));
    QTreeView* list = sheet.functionList();
    ASSERT_NE(list, nullptr);
    auto* search = sheet.findChild<QLineEdit*>("newLine.search");
    auto* text = sheet.findChild<QLineEdit*>("newLine.text");

    // Each keystroke filters the rows in place; no row is a widget.
    const struct {
        const char* typed;
        QStringList shown;
    } keystrokes[] = {{"", {"map.init", "object.did_die", "time.every"}},
                      {"e", {"object.did_die", "time.every"}},
                      {"ev", {"time.every"}},
                      {"", {"map.init", "object.did_die", "time.every"}},
                      {"d", {"object.did_die"}}};
    for (const auto& k : keystrokes) {
        SCOPED_TRACE(k.typed);
        search->setFocus();
        // Each entry is typed over the last one, so "ev" replaces "e" and is not added to it.
        search->selectAll();
        // Typing an empty text would leave the selected one in place, so the field is cleared
        // instead.
        if (*k.typed) {
            synthetic::type(search, QString::fromLatin1(k.typed));
        } else {
            search->clear();
        }
        synthetic::wait(10);
        EXPECT_EQ(functionRows(sheet), k.shown);
        EXPECT_TRUE(list->findChildren<QPushButton*>().isEmpty());
        // The viewport is asked because the list itself has other child widgets, such as its
        // scroll bars.
        EXPECT_TRUE(list->viewport()->findChildren<QWidget*>().isEmpty()) << "a widget in a row";
    }
    // All three rows have to be in the picture taken below.
    search->clear();
    synthetic::wait(10);

    // The lookup finds a row with its texts, and a "?" only where there is help.
    const struct {
        const char* id;
        bool help;
    } rows[] = {{"map.init", false}, {"time.every", false}, {"object.did_die", true}};
    // One picture serves all rows. The rectangles read later fit it as long as nothing scrolls or
    // filters in between.
    const QImage shot = list->viewport()->grab().toImage();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        const QString id = QString::fromLatin1(r.id);
        QAccessibleInterface* row = accessibility::find(&sheet, "newLine.function." + id);
        ASSERT_NE(row, nullptr);
        const TriggerFunctionItem* f = nullptr;
        for (const TriggerFunctionItem& each : triggers.functions) {
            if (each.functionId == r.id) f = &each;
        }
        ASSERT_NE(f, nullptr);
        // The row reads as category, name and hint: "Time: Every", then "Runs again and again" on
        // the next line.
        EXPECT_EQ(accessibility::text(row).toStdString(), f->category + ": " + f->name + "\n" + f->hint);
        QAccessibleInterface* mark = accessibility::find(&sheet, "newLine.help." + id);
        EXPECT_EQ(mark != nullptr, r.help);
        if (mark) {
            EXPECT_EQ(accessibility::text(mark, QAccessible::Description).toStdString(), f->help);
        }
        const QModelIndex cell = trigger_test::rowById(list->model(), "newLine.function." + id);
        // Column 1 holds the "?". The rectangle is drawn in by a pixel on each side, so that a
        // line along the cell's edge is not taken for the mark.
        const QRect helpCell = list->visualRect(cell.siblingAtColumn(1));
        EXPECT_EQ(qor_app_test::drawn::ink(shot, helpCell.adjusted(1, 1, -1, -1)).has_value(), r.help)
            << "the \"?\" is drawn where there is help";
        // The hint under the name, lighter than the name.
        const QRect rowRect = list->visualRect(cell);
        // The name lies in the upper half of the row and the hint in the lower, so each half is
        // searched for its own colour.
        const QRect top(rowRect.left(), rowRect.top(), rowRect.width(), rowRect.height() / 2);
        const QRect bottom(rowRect.left(), rowRect.top() + rowRect.height() / 2, rowRect.width(),
                           rowRect.height() / 2);
        const std::optional<QColor> name = qor_app_test::drawn::ink(shot, top);
        const std::optional<QColor> hint = qor_app_test::drawn::ink(shot, bottom);
        ASSERT_TRUE(name && hint) << "a name and a hint are drawn";
        const QColor back = qor_app_test::drawn::background(shot, rowRect);
        // Compares distances from the background and not brightness, so the check holds for dark
        // text on light as well as the reverse: the hint must be closer to the background than the
        // name.
        EXPECT_GT(qor_app_test::drawn::distance(*name, back), qor_app_test::drawn::distance(*hint, back))
            << "name " << qor_app_test::drawn::colourText(*name) << ", hint " << qor_app_test::drawn::colourText(*hint);
    }

    // A click on the "?" opens the help; a second click on it only closes it.
    const QModelIndex mark = trigger_test::rowById(list->model(), "newLine.help.object.did_die");
    ASSERT_TRUE(mark.isValid());
    synthetic::click(list->viewport(), list->visualRect(mark).center());
    synthetic::wait(50);
    ASSERT_NE(sheet.rowHelp(), nullptr);
    auto* helpText = sheet.rowHelp()->findChild<QLabel*>("newLine.help.object.did_die.text");
    ASSERT_NE(helpText, nullptr);
    EXPECT_EQ(helpText->text(), "object.did_die: An object has died.");
    EXPECT_TRUE(qor_app_test::drawn::onScreen(sheet.rowHelp()));
    EXPECT_TRUE(text->text().isEmpty()) << "the \"?\" picks no function";
    // The sheet has to tell this click from a first one, or the help would be opened anew right
    // after closing.
    synthetic::click(list->viewport(), list->visualRect(mark).center());
    synthetic::wait(50);
    EXPECT_EQ(sheet.rowHelp(), nullptr) << "the second click closes it";
    synthetic::wait(450);

    // The keyboard: Space picks the current row, or opens the help of the current "?".
    list->setFocus();
    const QModelIndex every = trigger_test::rowById(list->model(), "newLine.function.time.every");
    list->setCurrentIndex(every);
    synthetic::key(list, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    synthetic::wait(20);
    EXPECT_EQ(text->text(), "time.every(1)");
    list->setCurrentIndex(mark);
    synthetic::key(list, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    synthetic::wait(50);
    EXPECT_NE(sheet.rowHelp(), nullptr);
    // Closed before the next click, so that the click reaches the row and not an open help.
    if (sheet.rowHelp()) sheet.rowHelp()->close();
    synthetic::wait(20);

    // A click on a row picks its function, and the pick survives a search that keeps it.
    clickCell(sheet, "newLine.function.object.did_die");
    EXPECT_EQ(text->text(), "object.did_die()");
    const QModelIndex picked = trigger_test::rowById(list->model(), "newLine.function.object.did_die");
    EXPECT_TRUE(list->selectionModel()->isSelected(picked));
    search->setFocus();
    // "die" still matches Did die, so the row stays in the list and has to keep its selection.
    synthetic::type(search, QStringLiteral("die"));
    synthetic::wait(10);
    // Looked up again after the search: an index from before the filtering may no longer be valid.
    EXPECT_TRUE(list->selectionModel()->isSelected(
        trigger_test::rowById(list->model(), "newLine.function.object.did_die")))
        << "the search keeps the chosen row chosen";
}

TEST(ArgumentSheet, KindsAndTheirLists) {
    EditorModel model;
    MapTriggers t = catalogue();
    // One preset with a type and one without, to show that each reaches just the sheet with the
    // same value type.
    t.presets = {{"integer", "Ten", "10"}, {"", "Anything", "x"}};
    model.setMapTriggers(t);
    // An argument opens on Text with its present text in the field, so OK can be pressed at once.
    // In the variable slot the sheet opens on Variable, and the kinds are cut down to two.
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
        // Collected in child order, so the comparison also fixes the order of the buttons.
        for (QPushButton* b : sheet.findChild<QWidget*>("argument.kind")->findChildren<QPushButton*>()) {
            kinds.append(b->text());
        }
        EXPECT_EQ(kinds, row.kinds);
        EXPECT_EQ(sheet.kind(), row.startKind);
        EXPECT_EQ(sheet.findChild<QLineEdit*>("argument.text")->text().toStdString(), row.part.textForm);
        EXPECT_TRUE(sheet.findChild<QPushButton*>("argument.ok")->isEnabled());
    }

    // This sheet stands on Text, yet the rows of the other kinds can already be looked up: the
    // lists are filled whichever kind is on show.
    ArgumentSheet integer(&model, "Win", rows[0].part);
    EXPECT_TRUE(trigger_test::rowIn(&integer, "argument.preset.Ten").isValid());
    EXPECT_FALSE(trigger_test::rowIn(&integer, "argument.preset.Anything").isValid());
    EXPECT_TRUE(trigger_test::rowIn(&integer, "argument.variable.count").isValid());
    EXPECT_FALSE(trigger_test::rowIn(&integer, "argument.variable.flag").isValid());
    // Functions are push buttons here, unlike presets and variables, which are rows of a list.
    EXPECT_NE(integer.findChild<QPushButton*>("argument.function.player.money"), nullptr);
    integer.show();
    // The preset list has to be on show before one of its rows can be clicked.
    integer.chooseKind("Preset");
    EXPECT_TRUE(trigger_test::clickRow(&integer, "argument.preset.Ten"));
    auto* text = integer.findChild<QLineEdit*>("argument.text");
    EXPECT_EQ(text->text(), "10");
    integer.chooseKind("Text");
    text->setText("11");
    EXPECT_EQ(text->text(), "11") << "editing after a preset keeps the edit";
    text->clear();
    // An empty argument cannot be handed in, whichever way the text was emptied.
    EXPECT_FALSE(integer.findChild<QPushButton*>("argument.ok")->isEnabled());

    // Without a value type the sheet offers just the presets that have none either, but variables
    // and functions of any type.
    ArgumentSheet any(&model, "Win", TriggerPartItem{.path = "actions/0/argument/2", .slot = "argument"});
    EXPECT_TRUE(trigger_test::rowIn(&any, "argument.preset.Anything").isValid());
    EXPECT_FALSE(trigger_test::rowIn(&any, "argument.preset.Ten").isValid());
    EXPECT_NE(any.findChild<QPushButton*>("argument.function.player.alive"), nullptr);
    EXPECT_TRUE(trigger_test::rowIn(&any, "argument.variable.flag").isValid());
}

// A type with thousands of presets (every object type of the game): the
// sheet makes no widget per preset or variable. The lookup finds each row by
// its identifier with its name, a click on one puts its text into the
// argument, the rows are drawn, and a refill keeps the list where it stood.
TEST(ArgumentSheet, ManyPresetsAreOneDrawnList) {
    // Adds count presets and as many integer variables to the catalogue. For i = 7 the preset is
    // labelled Object7, its text is the same name in quotes, and the variable is v7.
    const auto withPresets = [](int count) {
        MapTriggers t = catalogue();
        for (int i = 0; i < count; ++i) {
            const std::string name = "Object" + std::to_string(i);
            t.presets.push_back({"integer", name, "\"" + name + "\""});
            t.variables.push_back({"v" + std::to_string(i), "integer"});
        }
        return t;
    };
    const TriggerPartItem part{.path = "actions/0/argument/0", .valueType = "integer", .slot = "argument",
                               .textForm = "3"};
    // Counts the widgets of a fresh sheet. The model is declared first and so outlives the sheet
    // that points to it.
    const auto widgetsFor = [&](int count) {
        EditorModel model;
        model.setMapTriggers(withPresets(count));
        ArgumentSheet sheet(&model, "Win", part);
        return sheet.findChildren<QWidget*>().size();
    };
    // Comparing two sizes avoids a fixed number, so a new button in the sheet does not break the
    // test, while one widget per row would make the counts differ by thousands.
    EXPECT_EQ(widgetsFor(3000), widgetsFor(2)) << "the sheet grows a widget per preset or variable";

    EditorModel model;
    model.setMapTriggers(withPresets(3000));
    ArgumentSheet sheet(&model, "Win", part);
    sheet.show();
    ASSERT_TRUE(synthetic::activate(&sheet));
    sheet.chooseKind("Preset");
    synthetic::flush();
    QAbstractItemView* list = nullptr;
    // The lookup also returns the view that holds the row; list is null until this line has
    // succeeded.
    ASSERT_TRUE(trigger_test::rowIn(&sheet, "argument.preset.Object2999", &list).isValid());
    EXPECT_TRUE(list->viewport()->findChildren<QWidget*>().isEmpty()) << "a widget in a row";
    // The first, a middle and the last row: they cannot all be in sight, so finding them must not
    // depend on scrolling.
    for (const char* name : {"Object0", "Object1500", "Object2999"}) {
        QAccessibleInterface* row = accessibility::find(&sheet, "argument.preset." + QString::fromLatin1(name));
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(accessibility::text(row), QString::fromLatin1(name));
    }
    QAccessibleInterface* variable = accessibility::find(&sheet, "argument.variable.v2999");
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(accessibility::text(variable), "v2999");

    EXPECT_TRUE(trigger_test::clickRow(&sheet, "argument.preset.Object1500"));
    // The argument receives the preset's text with its quotes, not the label shown in the row.
    EXPECT_EQ(sheet.findChild<QLineEdit*>("argument.text")->text(), "\"Object1500\"");

    // The row in sight shows its name: ink where its text lies.
    const QModelIndex shown = trigger_test::rowIn(&sheet, "argument.preset.Object1501");
    list->scrollTo(shown);
    synthetic::flush();
    const QRect rect = list->visualRect(shown);
    // The picture covers the viewport alone, so the row has to lie inside it completely.
    ASSERT_TRUE(list->viewport()->rect().contains(rect)) << "in sight";
    const QImage picture = list->viewport()->grab().toImage();
    const int textWidth = QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("Object1501"));
    // Narrowed to the width of the name plus 8 pixels, but not beyond the row, so that ink further
    // right does not count as the name.
    const QRect text(rect.left(), rect.top(), std::min(rect.width(), textWidth + 8), rect.height());
    const std::optional<QColor> ink = qor_app_test::drawn::ink(picture, text);
    ASSERT_TRUE(ink.has_value()) << "the name is drawn";
    // A distance and not equality, because smoothed glyph edges mix the text colour with the
    // background.
    EXPECT_LE(qor_app_test::drawn::distance(*ink, list->palette().color(QPalette::Text)), 80)
        << qor_app_test::drawn::colourText(*ink);

    // The game re-published: the list stays where the user scrolled it.
    const int scrolled = list->verticalScrollBar()->value();
    // At the top the check below would prove nothing, as a list that jumped back to 0 would look
    // the same.
    ASSERT_GT(scrolled, 0);
    // One preset more than before, so the lists really have to be filled again.
    model.setMapTriggers(withPresets(3001));
    synthetic::flush();
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
}

// A play that logs hundreds of runtime errors: one drawn row each, no widget
// per error. The lookup finds each row by its identifier with its text, a
// click on one hands that error on, and the rows are drawn in red.
TEST(TestPlayErrorsView, ManyErrorsAreOneDrawnList) {
    // The frame equals the index, so the callback can tell which error it was given. Trigger ids
    // start at 1, because 0 with a name stands for a trigger that is gone and would change the
    // row's hint.
    const auto errorsOf = [](int count) {
        std::vector<TriggerRunErrorItem> errors;
        for (int i = 0; i < count; ++i) {
            errors.push_back({.triggerId = i + 1, .triggerName = "T" + std::to_string(i), .subject = "T" + std::to_string(i),
                              .linePath = "actions/0", .frame = i, .message = "x / 0"});
        }
        return errors;
    };
    const auto widgetsFor = [&](int count) {
        TestPlayErrorsView view([](const TriggerRunErrorItem&) {});
        view.setRunErrors(errorsOf(count));
        return view.findChildren<QWidget*>().size();
    };
    // The view may have as many widgets as it likes, but the number must not grow with the errors.
    EXPECT_EQ(widgetsFor(500), widgetsFor(1)) << "a widget per error";

    const auto errors = errorsOf(500);
    std::vector<std::int64_t> chosen;
    // Records the frame of each error handed on; the list is declared before the view that writes
    // to it.
    TestPlayErrorsView view([&chosen](const TriggerRunErrorItem& e) { chosen.push_back(e.frame); });
    view.resize(420, 200);
    view.setRunErrors(errors);
    view.show();
    ASSERT_TRUE(synthetic::activate(&view));
    EXPECT_EQ(view.findChild<QLabel*>("triggers.runErrors")->text(), triggers::runErrorsHeading(errors.size()));
    // The identifiers end in the row number counted from 0, so 499 is the last of the 500.
    for (int i : {0, 250, 499}) {
        const QString id = QStringLiteral("triggers.runError.%1").arg(i);
        QAccessibleInterface* row = accessibility::find(&view, id);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(accessibility::text(row), triggers::runErrorLabel(errors[static_cast<std::size_t>(i)])) << i;
    }
    QAbstractItemView* list = nullptr;
    const QModelIndex row = trigger_test::rowIn(&view, "triggers.runError.250", &list);
    ASSERT_TRUE(row.isValid());
    EXPECT_TRUE(list->viewport()->findChildren<QWidget*>().isEmpty()) << "a widget in a row";
    // The list keeps to a limited height and scrolls; 500 rows must not stretch the view.
    EXPECT_LE(list->height(), 110);
    EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), "Show the line");

    ASSERT_TRUE(trigger_test::clickRow(&view, "triggers.runError.250"));
    // Exactly one entry: a click hands its error on once, and the right one.
    EXPECT_EQ(chosen, std::vector<std::int64_t>{250});

    const QRect rect = list->visualRect(row);
    // The row may be cut off at the edge of the list, so it is enough that part of it is in sight;
    // the picture is searched in that part alone.
    ASSERT_TRUE(list->viewport()->rect().intersects(rect)) << "in sight";
    const std::optional<QColor> ink = qor_app_test::drawn::ink(list->viewport()->grab().toImage(),
                                                               rect & list->viewport()->rect());
    ASSERT_TRUE(ink.has_value()) << "the error is drawn";
    // The row checked is the one just clicked, so the red has to be kept after the click too.
    EXPECT_LE(qor_app_test::drawn::distance(*ink, style::red()), 60) << qor_app_test::drawn::colourText(*ink);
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
    // An empty path takes the mark away again.
    view.setFocusedLine("");
    EXPECT_FALSE(view.rowOf(2)->property("marked").toBool());
    // The button would be named after the part's path, and that path is set here, so its absence
    // comes from the line being off.
    EXPECT_EQ(view.findChild<QPushButton*>("trigger.arg.actions/0/argument/0"), nullptr)
        << "a line that is off has no clickable argument";
    EXPECT_NE(view.rowOf(3)->graphicsEffect(), nullptr) << "drawn dimmed";
    // The add button is named after the header's addPath, events/1, and not after its path,
    // events/0.
    EXPECT_NE(view.findChild<QWidget*>("trigger.add.events/1"), nullptr);
}

}  // namespace
}  // namespace qor_app
