// The trigger colours check: what a map changes in the game is purple, and
// nothing else. On the Triggers pane no category, trigger or variable of the
// opened map is flagged and the first trigger, chosen in the tree, has its
// name drawn plain there; on the objects screen an object the map's layer
// changes carries the map's badge. Both screens are shot in a light and a
// dark palette.

#include <QAccessibleInterface>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <filesystem>

#include "main/checks/check_scenario.h"
#include "main/checks/check_switches.h"
#include "main/checks/dark_palette.h"
#include "main/checks/ui_check.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/game_folders.h"

namespace qor_app::checks {

// Stands outside the unnamed namespace below, so other files can link to it. A colour set without
// a group goes to the active, inactive and disabled groups at once, which is why the disabled
// greys have to come last: set earlier, they would be overwritten by the plain Text, WindowText
// and ButtonText calls.
QPalette darkPalette() {
    QPalette dark;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230), mid(90, 90, 95);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::ToolTipBase, base);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, mid);
    dark.setColor(QPalette::Mid, mid);
    dark.setColor(QPalette::Highlight, QColor(60, 110, 200));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::Text, mid);
    dark.setColor(QPalette::Disabled, QPalette::WindowText, mid);
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, mid);
    return dark;
}

namespace {

struct ColorsRequest {
    // Filled by position in startTriggerColorsCheck(), so the order of these fields must match the
    // order of the request's values.
    std::string zh, base, map, out;
};

// Formats the keys for a log line: {"speed", "cost"} gives ["cost", "speed"], and an empty set
// gives [].
std::string sortedKeys(const std::set<std::string>& keys) {
    std::vector<std::string> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    std::string list = "[";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        list += (i ? ", \"" : "\"") + sorted[i] + "\"";
    }
    return list + "]";
}

// One run of the check as a coroutine: play() opens the map, then awaits triggersPane() and
// objectsScreen() in turn. They share run_, which counts the failures that become the exit status,
// and window_, which the shots are taken of.
class TriggerColorsCheck {
public:
    TriggerColorsCheck(ColorsRequest request, EditorModel& model)
        : request_(std::move(request)), model_(model), run_(request_.out, CheckReport::Form::diagnostic) {}

    Script play();

private:
    Async<bool> wait(std::string what, double seconds, std::function<bool()> condition) {
        return run_.wait(what, seconds, std::move(condition));
    }
    Async<bool> triggersPane();
    Async<bool> chooseInTree(std::string trigger, std::string category);
    Async<bool> objectsScreen();
    Async<bool> shotInBothPalettes(std::string name);

    ColorsRequest request_;
    EditorModel& model_;
    // Built from request_.out, because the constructor's parameter has been moved from by then.
    // Members are initialised in the order they are declared, so request_ must stay above run_.
    Scenario run_;
    // Turns null by itself if the window is destroyed during an await, so it has to be tested
    // again after a pause, as shotInBothPalettes() does.
    QPointer<QMainWindow> window_;
    std::string chosen_;  // the trigger chosen in the tree
};

// The name is taken by value because the coroutine's frame must still hold it after each pause.
// The word is appended to it: "trigger-colors-object" becomes "trigger-colors-object-light" and
// then "trigger-colors-object-dark".
Async<bool> TriggerColorsCheck::shotInBothPalettes(std::string name) {
    const QPalette before = QApplication::palette();
    // The light shot uses the style's own palette rather than the desktop's, which may itself be
    // dark. Without a style the current palette stands in.
    const QPalette light = QApplication::style() ? QApplication::style()->standardPalette() : before;
    const std::pair<const char*, QPalette> palettes[] = {{"light", light}, {"dark", darkPalette()}};
    for (const auto& [word, palette] : palettes) {
        QApplication::setPalette(palette);
        // The palette is set for the whole application, so the widgets need time to repaint before
        // the picture is taken.
        co_await Scenario::settle(1.2);
        if (window_) {
            co_await run_.shot(name + "-" + word, window_, " window " + std::to_string(window_->winId()));
        }
    }
    // Back to what the desktop gave the app.
    QApplication::setPalette(before);
    co_await Scenario::settle(0.3);
    co_return true;
}

QString treeRow(const std::string& trigger) { return QStringLiteral("triggers.tree.") + QString::fromStdString(trigger); }

// A closed category opens by its disclosure mark, left of its label.
void openCategory(const std::string& category) {
    // Does nothing when the category or its tree isn't found. The caller notices through its wait
    // for the trigger's row.
    QAccessibleInterface* folder = UICheck::axFind(QStringLiteral("triggers.category.") + QString::fromStdString(category));
    auto* tree = qobject_cast<QTreeView*>(UICheck::itemViewOf(folder));
    const auto frame = UICheck::axFrame(folder);
    if (tree && frame) {
        // The mark has no element to click here, so its place is worked out from the label: half
        // an indentation to the left, at the label's middle height. With the label starting at x =
        // 60 and an indentation of 20, the click lands at x = 50.
        UICheck::clickGlobal(QPoint(frame->left() - tree->indentation() / 2, frame->center().y()));
    }
}

// As a user chooses it: its category opened when it is closed, then a click
// on the trigger's row.
Async<bool> TriggerColorsCheck::chooseInTree(std::string trigger, std::string category) {
    // A row that already exists means its category is open, and clicking the mark then would close
    // it. A trigger with an empty category has nothing to open.
    if (!UICheck::exists(treeRow(trigger)) && !category.empty()) {
        openCategory(category);
    }
    // Only `this` is captured: a lambda whose capture lives on the heap was
    // freed twice as a temporary of the awaited call (seen with GCC 12).
    chosen_ = trigger;
    co_await wait("its category opens", 5, [this] { return UICheck::exists(treeRow(chosen_)); });
    QAccessibleInterface* row = UICheck::axFind(treeRow(trigger));
    // The result of the wait above is dropped, so a row that did not appear in time is caught here
    // and named in the diagnostic.
    if (!row || !UICheck::click(row)) {
        UICheck::diagnostic = "  no row triggers.tree." + trigger + " to click in the tree";
        co_return false;
    }
    co_return true;
}

Async<bool> TriggerColorsCheck::triggersPane() {
    run_.check("the Triggers segment is clicked", UICheck::clickSegment(QStringLiteral("Triggers")));
    co_await wait("the Triggers pane", 15, [] { return UICheck::exists(QStringLiteral("triggers.newTrigger")); });
    // The pane and the model's trigger list are awaited separately, since the pane's button can be
    // there before the rows are.
    co_await wait("the map's triggers", 15, [this] { return !model_.mapTriggers().triggers.empty(); });
    const MapTriggers& t = model_.mapTriggers();
    run_.check("the map has triggers (" + std::to_string(t.triggers.size()) + "), categories (" +
                   std::to_string(t.categories.size()) + "), variables (" + std::to_string(t.variables.size()) + ")",
               !t.triggers.empty());
    // none_of is also true for an empty list, so a map without categories or variables passes
    // these checks. Only the triggers are required to exist, by the check above.
    run_.check("no category is purple",
               std::none_of(t.categories.begin(), t.categories.end(), [](const auto& c) { return c.purple; }));
    run_.check("no trigger is purple",
               std::none_of(t.triggers.begin(), t.triggers.end(), [](const auto& c) { return c.purple; }));
    run_.check("no variable of the map is purple",
               std::none_of(t.variables.begin(), t.variables.end(), [](const auto& c) { return c.purple; }));
    if (!t.triggers.empty()) {
        // Name and category are copied, not referenced, because they are used across awaits during
        // which the model may publish new rows.
        const std::string first = t.triggers.front().name;
        const std::string category = t.triggers.front().category;
        co_await chooseInTree(first, category);
        co_await wait("the trigger's details", 10, [] { return UICheck::exists(QStringLiteral("trigger.name")); });
        run_.check(first + " is selected, its details shown", UICheck::exists(QStringLiteral("trigger.name")));
        // The name's own element says how the tree draws it.
        QAccessibleInterface* name = UICheck::axFind(QStringLiteral("triggers.tree.name.") + QString::fromStdString(first));
        // A missing element leaves this empty, which differs from "plain", so the check below
        // fails in that case too. The branches only choose which diagnostic explains it.
        const QString drawn = name ? accessibility::value(name) : QString();
        if (!name) {
            UICheck::diagnostic = "  no element triggers.tree.name." + first;
        } else if (drawn != QStringLiteral("plain")) {
            UICheck::diagnostic = "  its value is \"" + drawn.toStdString() + "\"";
        }
        run_.check("its name in the tree is drawn plain", name && drawn == QStringLiteral("plain"));
    }
    co_await shotInBothPalettes("trigger-colors-triggers");
    co_return true;
}

// Returns false only when the map has no layered object. The run has then been ended here already,
// and play() must not end it again.
Async<bool> TriggerColorsCheck::objectsScreen() {
    run_.check("the toolbar's Objects segment is clicked", UICheck::clickSegment(QStringLiteral("Objects")));
    co_await Scenario::settle(1);
    const ObjectItem* chosen = nullptr;
    int layered = 0;
    for (const ObjectItem& item : model_.objects()) {
        if (item.layer.empty()) {
            continue;
        }
        ++layered;
        // Takes the first layered object, then trades it once for the first that also lists
        // changed fields. The loop still runs to the end, because layered has to count them all
        // for the sidebar's label.
        if (!chosen || (chosen->mapChanged.empty() && !item.mapChanged.empty())) {
            chosen = &item;
        }
    }
    if (!chosen) {
        // Nothing on this screen can be judged without one: stop here.
        run_.check("the map changes an object of the game", false);
        Scenario::abort(exitStatusForFailures(run_.failures()));
        co_return false;
    }
    // Copied before the first await that follows, because chosen points into the model's list.
    const std::string name = chosen->name;
    const std::string layer = chosen->layer;
    run_.log("ok    " + name + " is the map's (" + layer + "), changed: " + sortedKeys(chosen->mapChanged));
    // Drops text left by an earlier step, so that a failure below isn't explained by it.
    UICheck::diagnostic.clear();
    // Must equal the sidebar's label exactly, count included: a scene named Delta with three
    // layered objects gives "This map: Delta (3)".
    QString entry = QStringLiteral("This map: ") + QString::fromStdString(model_.mapScene().name) +
                    QStringLiteral(" (") + QString::number(layered) + QStringLiteral(")");
    run_.check("the sidebar's This map is clicked", UICheck::clickRow(entry));
    co_await Scenario::settle(1);
    QString rowId = QStringLiteral("objects.object.") + QString::fromStdString(name);
    // The row is looked for by its visible name first; the identifier is tried only if that click
    // fails.
    bool clicked = UICheck::clickRow(QString::fromStdString(name)) || UICheck::clickItem(rowId);
    run_.check("its row is clicked", clicked);
    co_await wait("its fields", 10, [] { return UICheck::exists(QStringLiteral("mapobj.field.scale")); });
    run_.check("the table marks it as the map's (purple)",
               UICheck::exists(QStringLiteral("objects.layer.") + QString::fromStdString(layer)));
    co_await Scenario::settle(1.5);
    co_await shotInBothPalettes("trigger-colors-object");
    co_return true;
}

Script TriggerColorsCheck::play() {
    co_await pause(0);
    // A game that isn't ready within 180 seconds, or a missing window, ends the run with status 1.
    // A map that doesn't open is recorded as a failed check and the script goes on.
    bool ready = co_await wait("game", 180, [this] { return model_.status().state == "ready"; });
    if (!ready) {
        Scenario::abort(1);
        co_return;
    }
    co_await wait("the window", 20, [] { return UICheck::mainWindow() != nullptr; });
    window_ = UICheck::mainWindow();
    if (!window_) {
        run_.log("no window");
        Scenario::abort(1);
        co_return;
    }
    UICheck::bringToFront(window_);
    UICheck::fillScreen(window_);
    model_.openMap(request_.map);
    co_await wait("the map", 120, [this] { return model_.mapState() == "ready"; });
    run_.check("the map is open", model_.mapState() == "ready");
    co_await Scenario::settle(0.5);
    co_await triggersPane();
    const bool goOn = co_await objectsScreen();
    if (!goOn) {
        co_return;
    }
    run_.log("failures: " + std::to_string(run_.failures()));
    Scenario::abort(exitStatusForFailures(run_.failures()));
}

}  // namespace

void startTriggerColorsCheck(const CheckRequest& request, EditorModel& model) {
    // Needs four values, read by position into zh, base, map and out.
    const auto& v = request.values;
    // Lives until the process ends with the run.
    auto* check = new TriggerColorsCheck(ColorsRequest{v.at(0), v.at(1), v.at(2), v.at(3)}, model);
    check->play();
}

}  // namespace qor_app::checks
