// The trigger editor check: on a map without triggers it makes a category, a
// trigger, a variable and a start value of a game value through the pane's
// sheets; builds the trigger's lines with the line list, its argument sheets
// and a drag; edits and breaks the trigger's text; takes every edit back and
// forth with the Edit menu; saves the map as a .qormap file and opens it
// again. Every result is read back from the published trigger rows.

#include "main/checks/triggers_check.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/editor_core_c.h"
#include "main/checks/check_switches.h"
#include "main/checks/triggers_errors_phase.h"
#include "main/checks/triggers_help_phase.h"
#include "main/checks/triggers_order_phase.h"
#include "main/checks/ui_check.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "main/shell/accessibility_lookup.h"
#include "main/triggers/trigger_shape.h"
#include "main/triggers/trigger_tree.h"

namespace qor_app::checks {

namespace {

// Shorthand for the many places where the model's std::string text meets Qt's QString.
QString qs(const std::string& text) { return QString::fromStdString(text); }

// The one trigger the script builds, and its set line once nested.
const char* const kTrigger = "Oil income";
// Compared with the line's text character for character, first at actions/0 after nestedArgument()
// and again at actions/0/then/0 after the drag.
const char* const kNested = "set Tension = min(0, 1000)";

// The search resumes behind the inserted text, so a replacement that contains the searched text
// isn't replaced again: "a" to "aa" in "ba" gives "baa" and stops. The searched text must not be
// empty, since an empty string is found at every position and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Windows a shot draws: shown, and neither a tooltip nor a popup (popups
// are drawn in place by the shot with popovers).
bool isPictured(const QWidget* top) {
    return top->isVisible() && top->isWindow() && top->windowType() != Qt::ToolTip &&
           top->windowType() != Qt::Popup;
}

// A sheet is a window-modal window whose parent lives in the main window. The parent is tested
// before it is used, because a top-level widget may have none.
bool isSheetOf(const QWidget* top, const QWidget* main) {
    return top != main && top->windowModality() == Qt::WindowModal && top->parentWidget() &&
           top->parentWidget()->window() == main;
}

}  // namespace

// run_ reads request_.out from the member, as the parameter is already moved from. That relies on
// request_ being declared before run_ in the class.
TriggersCheck::TriggersCheck(TriggersRequest request, EditorModel& model)
    : request_(std::move(request)), model_(model), run_(request_.out, CheckReport::Form::diagnostic) {}

// ---- Helpers ----------------------------------------------------------------

Async<bool> TriggersCheck::sheetUp(QString identifier) {
    // Waits up to 8 seconds for the element that marks a sheet as open. The identifier is kept in
    // awaited_ so that the predicate captures nothing but this; a later call overwrites it, so two
    // such waits must not overlap.
    std::string label = "the sheet with " + identifier.toStdString();
    awaited_ = identifier;
    std::function<bool()> up = [this] { return visible(awaited_); };
    bool shownInTime = co_await run_.wait(label, 8, up);
    co_return shownInTime;
}

// Records the press as a check of its own and returns whether it worked. The pauses let the
// previous step finish before the press and let its effect show afterwards. The arguments are
// taken by value because they must outlive the first pause.
Async<bool> TriggersCheck::press(QString identifier, std::string label) {
    co_await settle(0.3);
    bool pressed = UICheck::press(identifier);
    run_.check(label, pressed);
    co_await settle(0.5);
    co_return pressed;
}

// Writes the main window to name.png and a sheet over it to name-sheet.png, both in the folder of
// the report. Pop-ups are left out; shotWithPopover() is the way to picture those.
Async<bool> TriggersCheck::shot(std::string name) {
    run_.log("SHOT " + name);
    co_await settle(0.8);
    std::filesystem::path folder = run_.report().path().parent_path();
    // window_ is empty until opening() has set it and again if the window is destroyed, so the
    // current main window is looked up instead.
    QMainWindow* main = window_ ? window_.data() : UICheck::mainWindow();
    // The main window first, so a sheet's picture is never replaced by it.
    std::vector<QWidget*> windows;
    if (main && main->isVisible()) {
        windows.push_back(main);
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != main && isPictured(top) && main && isSheetOf(top, main)) {
            windows.push_back(top);
        }
    }
    for (QWidget* top : windows) {
        std::string file = name + (top == main ? "" : "-sheet") + ".png";
        top->grab().save(qs((folder / file).string()), "PNG");
    }
    co_return true;
}

// Paints the main window, its sheets and the open pop-ups into one picture, where shot() writes a
// file per window. Returns false when there is no visible main window or the file can't be
// written.
Async<bool> TriggersCheck::shotWithPopover(std::string name) {
    run_.log("SHOT " + name);
    co_await settle(0.8);
    QMainWindow* main = window_ ? window_.data() : UICheck::mainWindow();
    if (!main || !main->isVisible()) {
        co_return false;
    }
    QPixmap picture = main->grab();
    // Windows are placed by their screen position relative to this point. With the main window at
    // (100, 50), a sheet at (300, 200) is painted at (200, 150).
    const QPoint origin = main->mapToGlobal(QPoint(0, 0));
    {
        // The inner block ends the painter before the picture is saved; a pixmap must not be in
        // use by an active painter at that point.
        QPainter painter(&picture);
        // Sheets first, pop-ups over them, as they stand on the screen.
        std::vector<QWidget*> sheets;
        std::vector<QWidget*> popups;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == main || !top->isVisible() || top->windowType() == Qt::ToolTip) {
                continue;
            }
            if (top->windowType() == Qt::Popup) {
                popups.push_back(top);
            } else if (isSheetOf(top, main)) {
                sheets.push_back(top);
            }
        }
        // Appending the pop-ups to the sheets sets the paint order, since what is painted later
        // covers what came before.
        sheets.insert(sheets.end(), popups.begin(), popups.end());
        for (QWidget* top : sheets) {
            painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab());
        }
    }
    std::filesystem::path file = run_.report().path().parent_path() / (name + ".png");
    co_return picture.save(qs(file.string()), "PNG");
}

// Replaces the whole content of the trigger's text view and returns whether the view then holds
// exactly the given text. The view is held by a QPointer and tested after the pauses, because the
// event loop runs meanwhile and may destroy it.
Async<bool> TriggersCheck::typeIntoText(QString text) {
    QPointer<QPlainTextEdit> view;
    QWidget* target = nullptr;
    for (const Placed& placed : UICheck::views()) {
        auto* edit = qobject_cast<QPlainTextEdit*>(placed.widget);
        if (edit && edit->isVisible() && edit->objectName() == QStringLiteral("trigger.text")) {
            view = edit;
            target = placed.window;
            break;
        }
    }
    if (!view) {
        UICheck::diagnostic = "  no text view";
        co_return false;
    }
    // Near the top of the text, where the first line lies.
    QWidget* area = view->viewport();
    UICheck::bringToFront(area);
    // The height is capped at half the area, so the click stays inside a view that is less than 20
    // pixels high.
    UICheck::click(area, QPoint(area->width() / 2, std::min(10, area->height() / 2)));
    co_await settle(0.3);
    if (!view) {
        co_return false;
    }
    view->setFocus(Qt::MouseFocusReason);
    // Ctrl+A selects the old text, and the first insertText below replaces that selection. Without
    // it the new text would be added to the old one.
    UICheck::post(Qt::Key_A, Qt::ControlModifier, target, QStringLiteral("a"));
    co_await settle(0.2);
    if (!view) {
        co_return false;
    }
    // Line by line, each line break as the view's own new line, so the view
    // and its draft see the typing a user makes.
    const QStringList pieces = text.split(QLatin1Char('\n'));
    QTextCursor cursor = view->textCursor();
    // The edit block joins the insertions into one change of the document, so a single undo inside
    // the view would take back the whole typing.
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            cursor.insertBlock();
        }
        cursor.insertText(pieces[i]);
    }
    cursor.endEditBlock();
    view->setTextCursor(cursor);
    co_await settle(0.3);
    // Reading the text back catches a selection that did not cover everything, as leftovers would
    // make the two differ.
    co_return view && view->toPlainText() == text;
}

const MapTriggers& TriggersCheck::triggers() const { return model_.mapTriggers(); }

// The member forms of trigger(), line() and order() read the model's current rows. The static
// forms below do the same on a set handed to them, such as a copy taken earlier.
std::optional<TriggerItem> TriggersCheck::trigger(const std::string& name) const {
    return trigger(model_.mapTriggers(), name);
}

std::optional<TriggerLineItem> TriggersCheck::line(const std::string& triggerName, const std::string& path) const {
    return line(model_.mapTriggers(), triggerName, path);
}

std::vector<std::string> TriggersCheck::order() const { return order(model_.mapTriggers()); }

// Returns a copy of the first trigger with this name, or nothing. Names are compared exactly, case
// included.
std::optional<TriggerItem> TriggersCheck::trigger(const MapTriggers& set, const std::string& name) {
    for (const TriggerItem& item : set.triggers) {
        if (item.name == name) {
            return item;
        }
    }
    return std::nullopt;
}

// Finds a line by its trigger and its path, such as "events/0" or "actions/0/then/0". Lines refer
// to their trigger by id, so the name is resolved first; an unknown trigger gives no line.
std::optional<TriggerLineItem> TriggersCheck::line(const MapTriggers& set, const std::string& triggerName,
                                                   const std::string& path) {
    std::optional<TriggerItem> owner = trigger(set, triggerName);
    if (!owner) {
        return std::nullopt;
    }
    for (const TriggerLineItem& item : set.lines) {
        // The Then header of an if carries the path of the first place in its Then.
        if (item.triggerId == owner->id && item.path == path && !qor_app::triggers::isHeader(item)) {
            return item;
        }
    }
    return std::nullopt;
}

// Names in the order of the triggers' positions. The sort works on a copy, so the set keeps its
// own order, and triggers with equal positions stay as they stand in the set.
std::vector<std::string> TriggersCheck::order(const MapTriggers& set) {
    std::vector<TriggerItem> sorted = set.triggers;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TriggerItem& a, const TriggerItem& b) { return a.position < b.position; });
    std::vector<std::string> names;
    names.reserve(sorted.size());
    for (const TriggerItem& item : sorted) {
        names.push_back(item.name);
    }
    return names;
}

std::string TriggersCheck::shown(const QString& identifier) { return UICheck::shown(identifier).toStdString(); }

// Tells whether an element with this identifier is there and not marked invisible. The waits use
// it from lambdas without a capture, which works because it is static.
bool TriggersCheck::visible(const QString& identifier) {
    return UICheck::axFirst([&identifier](QAccessibleInterface* element) {
               if (element->state().invisible) {
                   return false;
               }
               // A row (or a mark drawn in its own cell) carries its identifier; a
               // tree row's other marks are drawn by its delegate: the row names them.
               if (element->tableCellInterface()) {
                   // Cells are found through the row's model data, since they have no widget with
                   // an object name. The row matches by its own identifier or by one in its list
                   // of marks.
                   const QModelIndex row = accessibility::rowIndexOf(element);
                   return row.isValid() &&
                          (row.data(accessibility::kAccessibilityIdentifierRole).toString() == identifier ||
                           row.data(TriggerTreeModel::kRowMarksRole).toStringList().contains(identifier));
               }
               return element->object() && element->object()->objectName() == identifier;
           }) != nullptr;
}

// ---- The script -------------------------------------------------------------

Script TriggersCheck::play() {
    // The stretches run in a fixed order because each builds on the map the earlier ones left:
    // nestedArgument() changes the line lines() added, ifAndDrag() moves it, and undoAndRedo()
    // counts the edits made up to there. The results after opening() are dropped, so a failed
    // stretch is counted in run_ and the next one still starts.
    co_await pause(0);
    bool opened = co_await opening();
    // opening() has already ended the run with status 1 when it returns false, so close() isn't
    // called here.
    if (!opened) {
        co_return;
    }
    co_await pane();
    co_await categoryAndTrigger();
    co_await variables();
    co_await lines();
    co_await nestedArgument();
    co_await ifAndDrag();
    co_await textView();
    co_await undoAndRedo();
    co_await saveAndReopen();

    // ---- Later stretches on the reopened map: test-play errors, help marks,
    // run order. Each is handed this check and runs whatever came before.
    co_await testPlayErrors(*this);
    co_await helpMarks(*this);
    co_await runOrder(*this);
    // ---- End of the later stretches.

    close();
}

// Ends the run with a status made from the number of failed checks, so it must come after the last
// stretch has recorded its results.
void TriggersCheck::close() {
    run_.log("failed: " + std::to_string(run_.failures()));
    Scenario::abort(exitStatusForFailures(run_.failures()));
}

// Returns false, with the run ended, when the game isn't ready in 180 seconds or no window
// appears. A map that does not open only fails its check.
Async<bool> TriggersCheck::opening() {
    std::function<bool()> gameReady = [this] { return model_.status().state == "ready"; };
    std::string label = "game";
    bool ready = co_await run_.wait(label, 180, gameReady);
    if (!ready) {
        Scenario::abort(1);
        co_return false;
    }
    std::function<bool()> windowShown = [] { return UICheck::mainWindow() != nullptr; };
    label = "the window";
    co_await run_.wait(label, 20, windowShown);
    window_ = UICheck::mainWindow();
    if (!window_) {
        run_.log("no window");
        Scenario::abort(1);
        co_return false;
    }
    UICheck::bringToFront(window_);
    UICheck::fillScreen(window_);
    const char* pinned = qor_editor_sqlite_version();
    // The version is tested for null, because adding a null pointer to a std::string is undefined.
    run_.log(std::string("SQLite: the store is read with the pinned ") + (pinned ? pinned : ""));
    model_.openMap(request_.map);
    std::function<bool()> mapReady = [this] { return model_.mapState() == "ready"; };
    label = "the map";
    co_await run_.wait(label, 120, mapReady);
    run_.check("the map is open", model_.mapState() == "ready");
    co_await settle(0.5);
    co_return true;
}

Async<bool> TriggersCheck::pane() {
    run_.check("the Triggers segment is clicked", UICheck::clickSegment(QStringLiteral("Triggers")));
    std::function<bool()> paneShown = [] { return visible(QStringLiteral("triggers.newTrigger")); };
    std::string label = "the Triggers pane";
    co_await run_.wait(label, 15, paneShown);
    // Going to Legacy scripts and back shows that both segments can be clicked, and it leaves the
    // pane on Triggers, where the next steps need it. If the first click fails, the second isn't
    // tried and the check fails.
    bool segments = UICheck::clickSegment(QStringLiteral("Legacy scripts"));
    if (segments) {
        co_await settle(0.3);
        segments = UICheck::clickSegment(QStringLiteral("Triggers"));
    }
    run_.check("the segments are Map, Triggers, Legacy scripts", segments);
    co_await settle(0.5);
    std::string counts = shown(QStringLiteral("triggers.counts"));
    // The whole line of counts is compared, so a map that already holds a trigger or a variable,
    // or shows an error, fails here. Later steps rely on the empty start, for instance when they
    // look at the first category.
    bool none = counts == "triggers: 0, variables: 0, errors: 0";
    if (!none) {
        UICheck::diagnostic = "  the pane shows \"" + counts + "\"";
    }
    run_.check("the pane says the map has none yet", none);
    // Taken before the first edit. undoAndRedo() subtracts it, so steps already on the map's undo
    // stack aren't counted as the script's.
    undoBase_ = model_.mapEdit().undoCount;
    co_return true;
}

// Makes two undo steps, the category and then the trigger. The trigger is expected to land in Oil
// without the script choosing a category for it.
Async<bool> TriggersCheck::categoryAndTrigger() {
    std::string label = "New Category\u2026 is pressed";
    co_await press(QStringLiteral("triggers.newCategory"), label);
    QString field = QStringLiteral("triggers.newCategoryName");
    bool up = co_await sheetUp(field);
    if (up) {
        QString placeholder = QStringLiteral("Category name");
        QString name = QStringLiteral("Oil");
        // The last argument is true where no button press follows and the edit is expected to take
        // effect by itself. The calls that pass false are followed by a press on Add or OK.
        bool typed = co_await UICheck::fill(placeholder, field, name, true);
        run_.check("the category name is typed", typed);
    }
    std::function<bool()> category = [this] {
        const auto& all = triggers().categories;
        return std::any_of(all.begin(), all.end(), [](const TriggerCategoryItem& c) { return c.name == "Oil"; });
    };
    label = "the category";
    co_await wait(label, 5, category);
    const auto& categories = triggers().categories;
    run_.check("the category Oil is in the store, not purple (the game has no triggers to differ from)",
               !categories.empty() && !categories.front().purple);

    label = "New Trigger\u2026 is pressed";
    co_await press(QStringLiteral("triggers.newTrigger"), label);
    field = QStringLiteral("triggers.newTriggerName");
    up = co_await sheetUp(field);
    if (up) {
        QString placeholder = QStringLiteral("Trigger name");
        QString name = QStringLiteral("Oil income");
        bool typed = co_await UICheck::fill(placeholder, field, name, true);
        run_.check("the trigger name is typed", typed);
    }
    std::function<bool()> made = [this] { return trigger(kTrigger).has_value(); };
    label = "the trigger";
    co_await wait(label, 5, made);
    // Read again after the wait, whose result is dropped. If the trigger was not made in time this
    // is empty and the check fails instead of reading a missing value.
    std::optional<TriggerItem> item = trigger(kTrigger);
    run_.check("the trigger is in the category Oil, not purple", item && item->category == "Oil" && !item->purple);
    std::function<bool()> details = [] { return visible(QStringLiteral("trigger.name")); };
    label = "its details";
    co_await wait(label, 5, details);
    run_.check("its details are shown", visible(QStringLiteral("trigger.name")));
    label = "triggers-1-new-trigger";
    co_await shot(label);
    co_return true;
}

// Leaves early when the sheet does not open, as the fields and the Done button belong to it. The
// variable made here is the one the set line in lines() is expected to use.
Async<bool> TriggersCheck::variables() {
    std::string label = "Variables\u2026 is pressed";
    co_await press(QStringLiteral("triggers.variables"), label);
    QString field = QStringLiteral("variables.name");
    bool up = co_await sheetUp(field);
    if (!up) {
        co_return false;
    }
    QString placeholder = QStringLiteral("New variable");
    QString name = QStringLiteral("Tension");
    bool typed = co_await UICheck::fill(placeholder, field, name, false);
    run_.check("the variable name is typed", typed);
    label = "Add is pressed";
    co_await press(QStringLiteral("variables.add"), label);
    std::function<bool()> added = [this] { return variable("Tension").has_value(); };
    label = "the variable";
    co_await wait(label, 5, added);
    std::optional<TriggerVariableItem> tension = variable("Tension");
    run_.check("the variable Tension is integer 0, not purple",
               tension && tension->type == "integer" && tension->initialValue == "0" && !tension->purple);
    // Runs while the Variables sheet is still open, because the start values are typed into the
    // same sheet. Done comes after it.
    co_await predefinedStartValue();
    label = "Done is pressed";
    co_await press(QStringLiteral("variables.done"), label);
    co_return true;
}

std::optional<TriggerVariableItem> TriggersCheck::variable(const std::string& name) const {
    for (const TriggerVariableItem& item : triggers().variables) {
        if (item.name == name) {
            return item;
        }
    }
    return std::nullopt;
}

// Looks up the current row of the value chosen in predefinedStartValue(), by its reference.
// predefined_ itself is a copy from before the edit and does not show the new start value.
std::optional<PredefinedVariableItem> TriggersCheck::predefined() const {
    for (const PredefinedVariableItem& item : triggers().predefined) {
        if (item.reference == predefined_.reference) {
            return item;
        }
    }
    return std::nullopt;
}

// Types 777 as a start value and then the game's own value again, which makes two undo steps. The
// first must mark the row purple; the second must leave it unmarked with an empty initialValue, so
// a value equal to the game's isn't kept as a change of the map.
Async<bool> TriggersCheck::predefinedStartValue() {
    const auto& all = triggers().predefined;
    auto chosen = std::find_if(all.begin(), all.end(),
                               [](const PredefinedVariableItem& p) { return p.label == "TechOilDerrick"; });
    // When the game data has no such label, the first value with a default that isn't empty is
    // used instead, because that default is typed back later.
    if (chosen == all.end()) {
        chosen = std::find_if(all.begin(), all.end(),
                              [](const PredefinedVariableItem& p) { return !p.defaultValue.empty(); });
    }
    if (chosen == all.end()) {
        run_.check("the game data has an object type with an oil income", false);
        co_return false;
    }
    // A copy, so the label and the default stay usable after the edits, whatever these do to the
    // published rows.
    predefined_ = *chosen;
    QString placeholder = qs(predefined_.defaultValue);
    QString field = qs("predefined.value." + predefined_.label);
    QString value = QStringLiteral("777");
    bool typed = co_await UICheck::fill(placeholder, field, value, true);
    run_.check("a start value is typed for " + predefined_.label, typed);
    std::function<bool()> purple = [this] {
        std::optional<PredefinedVariableItem> now = predefined();
        return now && now->purple;
    };
    std::string label = "purple";
    co_await wait(label, 5, purple);
    std::optional<PredefinedVariableItem> now = predefined();
    run_.check(predefined_.label + " starts at 777 on this map: purple",
               now && now->purple && now->initialValue == "777");
    label = "triggers-2-variables-purple";
    co_await shot(label);

    value = qs(predefined_.defaultValue);
    typed = co_await UICheck::fill(placeholder, field, value, true);
    run_.check("the game's value is typed back", typed);
    std::function<bool()> plain = [this] {
        std::optional<PredefinedVariableItem> again = predefined();
        return again && !again->purple;
    };
    label = "not purple";
    co_await wait(label, 5, plain);
    now = predefined();
    run_.check("back to the game's value: not purple, nothing stored", now && !now->purple && now->initialValue.empty());
    co_return true;
}

// Adds one line: the plus opens the sheet, pick chooses what to add, and Add confirms it. If the
// sheet does not open, nothing more is pressed and false is returned; the callers find out through
// their own wait for the new line.
Async<bool> TriggersCheck::newLine(QString plus, std::string plusLabel, QString pick,
                                   std::string pickLabel) {
    co_await press(plus, plusLabel);
    bool up = co_await sheetUp(pick);
    if (up) {
        co_await press(pick, pickLabel);
        std::string label = "Add is pressed";
        co_await press(QStringLiteral("newLine.add"), label);
    }
    co_return up;
}

// Adds one event and one action and accepts what the sheet offers, so the expected texts are its
// defaults: 5 seconds for the event, and Tension with the value 0 for the action. These are two
// undo steps.
Async<bool> TriggersCheck::lines() {
    QString plus = QStringLiteral("trigger.add.events/0");
    std::string plusLabel = "the + of Events is pressed";
    QString pick = QStringLiteral("newLine.function.time.every");
    std::string pickLabel = "Periodic event is picked";
    co_await newLine(plus, plusLabel, pick, pickLabel);
    std::function<bool()> event = [this] { return line(kTrigger, "events/0").has_value(); };
    std::string label = "the event";
    co_await wait(label, 5, event);
    std::optional<TriggerLineItem> first = line(kTrigger, "events/0");
    run_.check("the event reads \"Every 5 seconds of game time\"",
               first && first->phrase == "Every 5 seconds of game time");

    plus = QStringLiteral("trigger.add.actions/0");
    plusLabel = "the + of Actions is pressed";
    pick = QStringLiteral("newLine.set");
    pickLabel = "Set Variable is pressed";
    co_await newLine(plus, plusLabel, pick, pickLabel);
    std::function<bool()> action = [this] { return line(kTrigger, "actions/0").has_value(); };
    label = "the action";
    co_await wait(label, 5, action);
    // The path names a section and a place counted from 0, so actions/0 is the first action.
    std::optional<TriggerLineItem> setLine = line(kTrigger, "actions/0");
    run_.check("the action is set Tension = 0", setLine && setLine->text == "set Tension = 0");
    co_return true;
}

// Looks at actions/0 alone. It fits until ifAndDrag() moves the set line, after which the if
// stands at that path.
bool TriggersCheck::actionReads(const std::string& text) const {
    std::optional<TriggerLineItem> found = line(kTrigger, "actions/0");
    return found && found->text == text;
}

// Turns "set Tension = 0" into "set Tension = min(0, 0)" and then into "set Tension = min(0,
// 1000)". Each OK is one undo step, and the second click needs the result of the first, because
// its argument exists only once min is there.
Async<bool> TriggersCheck::nestedArgument() {
    std::string label = "the value 0 is clicked";
    co_await press(QStringLiteral("trigger.arg.actions/0/value"), label);
    QString kind = QStringLiteral("argument.kind");
    bool up = co_await sheetUp(kind);
    if (up) {
        run_.check("Function is chosen", UICheck::pressSegment(QStringLiteral("Function"), kind));
        co_await settle(0.5);
        label = "Minimum is picked";
        co_await press(QStringLiteral("argument.function.min"), label);
        label = "OK is pressed";
        co_await press(QStringLiteral("argument.ok"), label);
    }
    std::function<bool()> min = [this] { return actionReads("set Tension = min(0, 0)"); };
    label = "min";
    co_await wait(label, 5, min);
    run_.check("the action is set Tension = min(0, 0)", actionReads("set Tension = min(0, 0)"));

    label = "min's second argument is clicked";
    // Arguments are counted from 0, so argument/1 is the second one, which is to become 1000.
    co_await press(QStringLiteral("trigger.arg.actions/0/value/argument/1"), label);
    up = co_await sheetUp(kind);
    if (up) {
        run_.check("Value is chosen", UICheck::pressSegment(QStringLiteral("Value"), kind));
        co_await settle(0.5);
        QString placeholder = QStringLiteral("Value");
        QString field = QStringLiteral("argument.value");
        QString value = QStringLiteral("1000");
        bool typed = co_await UICheck::fill(placeholder, field, value, false);
        run_.check("1000 is typed", typed);
        co_await settle(0.5);
        label = "OK is pressed";
        co_await press(QStringLiteral("argument.ok"), label);
    }
    std::function<bool()> thousand = [this] { return actionReads(kNested); };
    label = "1000";
    co_await wait(label, 5, thousand);
    run_.check("the action is set Tension = min(0, 1000)", actionReads(kNested));
    // The text is what the trigger stores for the line and the phrase is what a reader sees, so
    // both are compared.
    std::optional<TriggerLineItem> nested = line(kTrigger, "actions/0");
    run_.check("the phrase shows it", nested && nested->phrase == "Set Tension to Min(0, 1000)");
    label = "triggers-3-nested-argument";
    co_await shot(label);
    co_return true;
}

// Adds an if behind the set line and drags the set line into its Then, which makes two undo steps.
// The set line leaves actions/0 by this, so the if moves up from actions/1 to actions/0 and the
// set line ends at actions/0/then/0.
Async<bool> TriggersCheck::ifAndDrag() {
    QString plus = QStringLiteral("trigger.add.actions/1");
    std::string plusLabel = "the + of Actions is pressed";
    QString pick = QStringLiteral("newLine.if");
    std::string pickLabel = "If / Then / Else is pressed";
    co_await newLine(plus, plusLabel, pick, pickLabel);
    std::function<bool()> added = [this] {
        std::optional<TriggerLineItem> found = line(kTrigger, "actions/1");
        return found && found->kind == "if";
    };
    std::string label = "the if";
    co_await wait(label, 5, added);
    std::optional<TriggerLineItem> second = line(kTrigger, "actions/1");
    run_.check("the if is the second action", second && second->text == "if true");
    co_await settle(0.5);

    // The drag as a hand makes it: press on the handle, twenty moves 20 ms
    // apart to the Then row, release there.
    QPointer<QWidget> handle = UICheck::control<QWidget>(QStringLiteral("trigger.handle.actions/0"));
    QWidget* target = handle ? UICheck::control<QWidget>(QStringLiteral("trigger.header.actions/1/then/0.then")) : nullptr;
    if (!handle || !target || !handle->isVisible() || !target->isVisible()) {
        run_.check("the handle and the Then row are found", false);
    } else {
        QPointer<QWidget> window = handle->window();
        UICheck::bringToFront(window);
        // Both points are in the coordinates of the handle's window, which is the one that
        // receives the press, the moves and the release.
        const QPoint from = handle->mapTo(window, handle->rect().center());
        const QPoint to = target->mapTo(window, target->rect().center());
        synthetic::press(window, from);
        for (int n = 1; n <= 20 && window; ++n) {
            // Multiplying before dividing keeps the steps even: over 100 pixels, move 1 is 5
            // pixels along and move 10 is at 50. Move 20 lands exactly on the target.
            synthetic::move(window, from + (to - from) * n / 20, Qt::LeftButton);
            co_await pause(20);
        }
        if (window) {
            synthetic::release(window, to);
        }
        // Says only that the gesture was sent. Whether the line really moved is judged by the wait
        // and the check below.
        run_.check("the line is dragged", true);
    }
    std::function<bool()> moved = [this] { return line(kTrigger, "actions/0/then/0").has_value(); };
    label = "the moved line";
    co_await wait(label, 5, moved);
    std::optional<TriggerLineItem> inThen = line(kTrigger, "actions/0/then/0");
    run_.check("the set line is in the if's Then", inThen && inThen->text == kNested);
    label = "triggers-4-dragged";
    co_await shot(label);
    co_return true;
}

// Empty when the trigger isn't found, which textIs() below tells apart from a trigger whose text
// is empty.
std::string TriggersCheck::triggerText() const {
    std::optional<TriggerItem> item = trigger(kTrigger);
    return item ? item->text : std::string();
}

bool TriggersCheck::textIs(const std::string& text) const {
    std::optional<TriggerItem> item = trigger(kTrigger);
    return item && item->text == text;
}

// Applies one good edit and one broken one. The good one is an undo step; the broken one must be
// refused and leave the trigger's text as it was, so it adds no step to the count in
// undoAndRedo().
Async<bool> TriggersCheck::textView() {
    run_.check("Text is chosen", UICheck::clickSegment(QStringLiteral("Text")));
    std::function<bool()> view = [] { return visible(QStringLiteral("trigger.text")); };
    std::string label = "the text view";
    co_await wait(label, 5, view);
    // text0_ and text1_ are the texts before and after the good edit. They are members because
    // undoAndRedo() compares against them later.
    text0_ = triggerText();
    text1_ = replaceAll(text0_, "time.every(5)", "time.every(10)");
    QString typing = qs(text1_);
    bool typed = co_await typeIntoText(typing);
    run_.check("the edited text is typed", typed);
    label = "Apply is pressed";
    co_await press(QStringLiteral("trigger.apply"), label);
    std::function<bool()> applied = [this] { return textIs(text1_); };
    label = "applied";
    co_await wait(label, 5, applied);
    std::optional<TriggerLineItem> event = line(kTrigger, "events/0");
    run_.check("the trigger's text is applied (every 10 seconds)",
               textIs(text1_) && event && event->phrase == "Every 10 seconds of game time");

    // Leaves out the closing bracket, so "time.every(10)" becomes "time.every(10" and the rest of
    // the text stays as it is.
    std::string broken = replaceAll(text1_, "time.every(10)", "time.every(10");
    typing = qs(broken);
    typed = co_await typeIntoText(typing);
    run_.check("a broken text is typed", typed);
    label = "Apply is pressed";
    co_await press(QStringLiteral("trigger.apply"), label);
    // The successful apply before this left the result at ok, so waiting for it to turn false
    // shows that the second apply was answered.
    std::function<bool()> refused = [this] { return !triggers().apply.ok; };
    label = "refused";
    co_await wait(label, 5, refused);
    const TriggerApplyItem& result = triggers().apply;
    if (result.ok || result.line != 3) {
        UICheck::diagnostic = "  the apply says ok " + std::to_string(result.ok) + ", line " +
                              std::to_string(result.line) + ": " + result.message;
    }
    run_.check("the broken text is refused at line 3", !result.ok && result.line == 3 && textIs(text1_));
    std::string count = shown(QStringLiteral("trigger.textErrors"));
    run_.check("the text view lists the error",
               count == "errors: 1" && visible(QStringLiteral("trigger.textError")));
    label = "triggers-5-text-error";
    co_await shot(label);
    co_return true;
}

Async<bool> TriggersCheck::undoAndRedo() {
    run_.check("Lines is chosen", UICheck::clickSegment(QStringLiteral("Lines")));
    co_await settle(0.5);
    // The twelve are the category, the trigger, the variable, the start value set and set back,
    // the event, the action, the two argument edits, the if, the drag and the applied text. An
    // edit added to the script before this point changes the number.
    int steps = model_.mapEdit().undoCount - undoBase_;
    run_.check("every edit was one undo step (12 steps: " + std::to_string(steps) + ")", steps == 12);
    // With the text view gone no text field holds the focus, so the menu's
    // Undo and Redo reach the map.
    if (window_) {
        if (QWidget* focus = window_->focusWidget()) {
            focus->clearFocus();
        }
    }
    // One Undo takes back the applied text, the last of the steps, so the trigger must read as
    // text0_ again. Redo must then bring back text1_, which also leaves the map in the state that
    // is saved next.
    run_.check("Edit > Undo", UICheck::menuBar(QStringLiteral("Edit"), QStringLiteral("Undo")));
    std::function<bool()> undone = [this] { return textIs(text0_); };
    std::string label = "undone";
    co_await wait(label, 5, undone);
    run_.check("Undo brings the text back (every 5 seconds)", textIs(text0_));
    run_.check("Edit > Redo", UICheck::menuBar(QStringLiteral("Edit"), QStringLiteral("Redo")));
    std::function<bool()> redone = [this] { return textIs(text1_); };
    label = "redone";
    co_await wait(label, 5, redone);
    run_.check("Redo applies it again", textIs(text1_));
    co_return true;
}

Async<bool> TriggersCheck::saveAndReopen() {
    // A copy of the whole set, taken before the save. sameTriggerSet() compares it with what the
    // file gives back, when the model already holds new rows.
    saved_ = triggers();
    std::error_code ignored;
    // Made absolute and normalised, so "out/../a.qormap" becomes the full path of a.qormap. If
    // that fails the path stays as it was given.
    std::filesystem::path whole = std::filesystem::absolute(request_.saved, ignored);
    if (!ignored) {
        request_.saved = whole.lexically_normal().string();
    }
    const std::string& path = request_.saved;
    // Only a .qormap file is ever removed and written over.
    if (!isQorMapFilePath(path)) {
        run_.check("the saved path " + path + " names a .qormap file", false);
        co_return false;
    }
    // symlink_status does not follow links, so a symbolic link at this path isn't taken for a
    // regular file and isn't removed. Removing the old file matters for the wait below, which
    // would otherwise find it and take it for the new one.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored))) {
        std::filesystem::remove(path, ignored);
    }
    model_.saveMapTo(std::filesystem::path(path));
    // The file may exist before the save is complete, so the map must also no longer count as
    // edited.
    std::function<bool()> written = [this] {
        std::error_code error;
        return std::filesystem::is_regular_file(request_.saved, error) && !model_.mapEdit().edited;
    };
    std::string label = "saved";
    co_await wait(label, 20, written);
    run_.check("the QOR map is saved", std::filesystem::is_regular_file(path, ignored));
    model_.openMap(path);
    std::function<bool()> reopened = [this] {
        QString scene = qs(model_.mapScene().name).toLower();
        QString file = qs(std::filesystem::path(request_.saved).stem().string()).toLower();
        // The map that was open before is "ready" too, so the state alone would pass at once. The
        // scene's name must also end with the file's name without its extension, in lower case:
        // for /tmp/Oil.qormap it must end with "oil".
        return model_.mapState() == "ready" && scene.endsWith(file);
    };
    label = "reopened";
    co_await wait(label, 120, reopened);
    // The triggers are awaited on their own, as the map can be ready before its trigger rows are
    // published.
    std::function<bool()> some = [this] { return !triggers().triggers.empty(); };
    label = "its triggers";
    co_await wait(label, 10, some);
    run_.check("opened again: the same triggers, lines and variables", sameTriggerSet());
    run_.check("the pane shows them",
               UICheck::exists(QStringLiteral("triggers.tree.Oil income")) ||
                   UICheck::exists(QStringLiteral("triggers.counts")));
    label = "triggers-6-reopened";
    co_await shot(label);
    co_return true;
}

// Compares the triggers by their texts, in the order of the set, and the variables and categories
// as whole lists, so a changed order counts as a difference. It stops at the first difference and
// leaves its kind in the diagnostic.
bool TriggersCheck::sameTriggerSet() const {
    const MapTriggers& now = triggers();
    std::vector<std::string> before;
    std::vector<std::string> after;
    for (const TriggerItem& item : saved_.triggers) {
        before.push_back(item.text);
    }
    for (const TriggerItem& item : now.triggers) {
        after.push_back(item.text);
    }
    if (before != after) {
        UICheck::diagnostic = "  the trigger texts differ";
        return false;
    }
    if (now.variables != saved_.variables) {
        UICheck::diagnostic = "  the variables differ";
        return false;
    }
    if (now.categories != saved_.categories) {
        UICheck::diagnostic = "  the categories differ";
        return false;
    }
    return true;
}

void startTriggersCheck(const CheckRequest& request, EditorModel& model) {
    // Needs five values, read by position, so their order must match the order of the fields in
    // TriggersRequest.
    const auto& v = request.values;
    // Lives until the process ends with the run.
    auto* check = new TriggersCheck(TriggersRequest{v.at(0), v.at(1), v.at(2), v.at(3), v.at(4)}, model);
    check->play();
}

}  // namespace qor_app::checks
