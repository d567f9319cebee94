// The object-layer check: the map opened from the map list, a game object
// copied into the map through the copy sheet, the copy's fields, tint and
// weapon damages typed one by one (each followed into the store as one undo
// step), an ability of another object put into its command set, a barracks
// edited for the map with a button that builds the copy; then undo and redo,
// the map.ini view, the copy placed with a right click, Save Map As with the
// saved file read back with SQL, and a test play started and stopped. Before
// the model starts, the save folder goes only for a save name that is one
// path component, and the test-play folder of an earlier run goes too.
//
// Each step waits for the whole state it acts on (the control shown, the
// value before it in the store, the detail no longer being rebuilt) before
// its click or keystroke, and a step that finds nothing to act on fails.

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/checks/check_scenario.h"
#include "main/checks/check_switches.h"
#include "main/checks/saved_map_text.h"
#include "main/checks/scenario_opening.h"
#include "main/checks/ui_check.h"
#include "main/mapview/map_view.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

const std::string kOriginal = "AmericaInfantryColonelBurton";
const std::string kCopy = "AmericaInfantryColonelBurtonRed";
const std::string kSource = "GLAInfantryJarmenKell";
const std::string kAbility = "Command_GLAInfantryJarmenKellSnipeVehicleAttack";
const std::string kBuilding = "AmericaBarracks";
const std::string kOriginalSet = "AmericaInfantryColonelBurtonCommandSet";
const std::string kAbilityInSlot = "Command_GLAInfantryJarmenKellSnipeVehicleAttack_TERTIARY";
const std::string kBuildingSet = "AmericaBarracksCommandSet";
const std::string kBuildCopy = "Command_ConstructAmericaInfantryColonelBurtonRed";
const std::string kBuildOriginal = "Command_ConstructAmericaInfantryColonelBurton";

QString q(const std::string& text) { return QString::fromStdString(text); }

struct Request {
    std::string zh, base, map, save, app, out;
};

// One typed edit: the field, the value, the report's name for it, and when
// the store holds it.
struct Edit {
    QString identifier;
    QString value;
    std::string label;
    std::function<bool()> stored;
};

// The slot's button of a set; none when the set or the slot is not there.
std::optional<std::string> slotButton(const EditorModel::CommandSets& sets, const std::string& set, int slot) {
    auto found = sets.find(set);
    if (found == sets.end()) {
        return std::nullopt;
    }
    auto button = found->second.find(slot);
    if (button == found->second.end()) {
        return std::nullopt;
    }
    return button->second;
}

bool copyIsPlaced(const std::vector<MapObjectItem>& objects) {
    return std::any_of(objects.begin(), objects.end(),
                       [](const MapObjectItem& item) { return item.templateName == kCopy; });
}

const MapObjectItem* placedCopy(const std::vector<MapObjectItem>& objects) {
    for (const MapObjectItem& item : objects) {
        if (item.templateName == kCopy) {
            return &item;
        }
    }
    return nullptr;
}

class MapObjectsCheck {
public:
    MapObjectsCheck(Request request, EditorModel& model)
        : request_(std::move(request)), model_(model), run_(request_.out, CheckReport::Form::diagnostic) {
        mapsFolder_ = EditorModel::userMapsFolder(request_.zh);
    }

    Script play();

private:
    void check(const std::string& label, bool passed) { run_.check(label, passed); }
    Async<bool> wait(std::string what, double seconds, std::function<bool()> condition) {
        return run_.wait(what, seconds, std::move(condition));
    }
    const ObjectItem* object(const std::string& name) const {
        for (const ObjectItem& item : model_.objects()) {
            if (item.name == name) {
                return &item;
            }
        }
        return nullptr;
    }
    std::optional<std::string> barracksSlot(int slot) const {
        return slotButton(model_.commandSets(), kBuildingSet, slot);
    }
    bool exists(const char* identifier) const { return UICheck::exists(QString::fromLatin1(identifier)); }

    Async<bool> clickControl(QString identifier);
    Async<bool> selectRow(std::string name);
    Async<bool> detailsToEnd(int above);
    Async<bool> steadyField(QString identifier);
    Async<bool> type(std::size_t edit);
    Async<bool> openAndCopy();
    Async<bool> edits();
    Async<bool> commandSets();
    Async<bool> undoAndRedo();
    Async<bool> placement();
    Async<bool> saveAndRead();
    Async<bool> testPlay();

    Request request_;
    EditorModel& model_;
    Scenario run_;
    QPointer<QMainWindow> window_;
    std::filesystem::path mapsFolder_;
    std::vector<Edit> edits_;
    // Texts the steps hand to the driver's suspending actions, which keep a
    // reference to them while they run.
    QString control_;
    QString label_;
    QString text_;
    std::string savedIni_;
};

Async<bool> MapObjectsCheck::clickControl(QString identifier) {
    QAccessibleInterface* element = UICheck::axFind(identifier);
    if (!element) {
        UICheck::diagnostic = "  no control " + identifier.toStdString();
        co_return false;
    }
    QWidget* widget = accessibility::widgetOf(element);
    for (QWidget* at = widget ? widget->parentWidget() : nullptr; at; at = at->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(at)) {
            area->ensureWidgetVisible(widget);
        }
    }
    co_await Scenario::settle(0.5);
    // Looked up again: the pause may have rebuilt the control.
    std::optional<QRect> frame = UICheck::axFrame(UICheck::axFind(identifier));
    if (!frame) {
        UICheck::diagnostic = "  no frame for " + identifier.toStdString();
        co_return false;
    }
    co_return UICheck::clickGlobal(frame->center());
}

Async<bool> MapObjectsCheck::selectRow(std::string name) {
    QLineEdit* search = nullptr;
    for (const Placed& placed : UICheck::views()) {
        auto* field = qobject_cast<QLineEdit*>(placed.widget);
        if (field && field->isVisible() && field->placeholderText() == QStringLiteral("Name, model or KindOf")) {
            search = field;
            break;
        }
    }
    if (!search) {
        UICheck::diagnostic = "  no search field 'Name, model or KindOf'";
        co_return false;
    }
    UICheck::bringToFront(search);
    UICheck::click(search, search->rect().center());
    co_await Scenario::settle(0.2);
    UICheck::post(Qt::Key_A, Qt::ControlModifier, window_, QStringLiteral("a"));
    UICheck::typeText(q(name), window_);
    co_await Scenario::settle(1);
    // The table's name cell carries the object's identifier; clicked where the table draws it.
    const QString wanted = "objects.object." + q(name);
    if (UICheck::clickItem(wanted)) {
        co_return true;
    }
    UICheck::diagnostic = "  no row " + wanted.toStdString();
    co_return false;
}

// The right-most scroll area of the window that can scroll, scrolled to
// `above` points short of its end, six times as the pane may grow meanwhile.
Async<bool> MapObjectsCheck::detailsToEnd(int above) {
    QPointer<QScrollArea> pane;
    int paneX = 0;
    for (const Placed& placed : UICheck::views()) {
        auto* area = qobject_cast<QScrollArea*>(placed.widget);
        if (!area || !window_ || placed.window != window_.data() || !area->isVisible() || !area->widget() ||
            area->verticalScrollBar()->maximum() <= 1) {
            continue;
        }
        int x = area->mapTo(window_, QPoint(0, 0)).x();
        if (!pane || x > paneX) {
            pane = area;
            paneX = x;
        }
    }
    if (!pane) {
        co_return false;
    }
    for (int i = 0; i < 6 && pane; ++i) {
        QScrollBar* bar = pane->verticalScrollBar();
        bar->setValue(std::max(0, bar->maximum() - above));
        co_await Scenario::settle(0.4);
    }
    co_return true;
}

// The field is shown, holds what the store gave it, and has not been
// replaced by a rebuilt detail for a while: only then is it clicked.
Async<bool> MapObjectsCheck::steadyField(QString identifier) {
    QPointer<QLineEdit> last;
    int quiet = 0;
    for (int poll = 0; poll < 100; ++poll) {
        auto* edit = qobject_cast<QLineEdit*>(UICheck::field(identifier, true).widget);
        if (edit && last && edit == last.data() && !edit->isModified()) {
            if (++quiet >= 8) {
                co_return true;
            }
        } else {
            quiet = 0;
        }
        last = edit;
        co_await pause(50);
    }
    co_return false;
}

// One edit: typed with Return, followed into the store, one undo step.
Async<bool> MapObjectsCheck::type(std::size_t index) {
    const int before = model_.mapEdit().undoCount;
    control_ = edits_[index].identifier;
    text_ = edits_[index].value;
    label_.clear();
    bool typed = false;
    // Without its control the fill would fall back to any field without a
    // placeholder: the edit must land in the field it names.
    if (UICheck::exists(control_)) {
        co_await steadyField(control_);
        typed = co_await UICheck::fill(label_, control_, text_, true);
    } else {
        UICheck::diagnostic = "  no control " + control_.toStdString();
    }
    const Edit& edit = edits_[index];
    check(edit.label + ": \"" + edit.value.toStdString() + "\" typed", typed);
    co_await wait(edits_[index].label, 10, edits_[index].stored);
    const bool there = edits_[index].stored();
    if (!there) {
        std::string rows;
        for (const LayerWeapon& w : model_.layerWeapons()) {
            if (w.object == kCopy) {
                rows += (rows.empty() ? "  weapons: " : "; ") + w.slot + " " + w.weapon + " " +
                        (w.damage ? formatFixed(*w.damage, 1) : std::string("-")) + (w.mapWeapon ? " map" : "");
            }
        }
        if (const ObjectItem* copy = object(kCopy)) {
            rows += (rows.empty() ? "  " : "; ") + std::string("name in game '") + copy->displayText + "'";
        }
        UICheck::diagnostic = rows;
    }
    check(edits_[index].label + " is in the store", there);
    check(edits_[index].label + ": one undo step", model_.mapEdit().undoCount == before + 1);
    co_return true;
}

Async<bool> MapObjectsCheck::openAndCopy() {
    auto* field = UICheck::control<QLineEdit>(QStringLiteral("maps.search"));
    if (field) {
        UICheck::click(field, field->rect().center());
        co_await Scenario::settle(0.2);
        UICheck::post(Qt::Key_A, Qt::ControlModifier, window_, QStringLiteral("a"));
        UICheck::typeText(q(request_.map), window_);
        co_await Scenario::settle(0.8);
    }
    bool clicked = clickListedMap(request_.map);
    check("the map " + request_.map + " is clicked in the map list", clicked);
    std::function<bool()> ready = [this] { return model_.mapState() == "ready"; };
    co_await wait("the map", 60, ready);
    check("the map is open", model_.mapState() == "ready");
    check("the toolbar's Objects segment is clicked", UICheck::clickSegment(QStringLiteral("Objects")));
    co_await Scenario::settle(1);
    if (!object(kOriginal)) {
        run_.log("      the game has no " + kOriginal);
    }
    bool selected = co_await selectRow(kOriginal);
    check("the row " + kOriginal + " is clicked", selected);
    std::function<bool()> model = [this] { return model_.modelState() == "ready" || model_.modelState() == "error"; };
    co_await wait("its model", 30, model);
    check("the preview shows its model (" + std::to_string(model_.preview().parts.size()) + " parts)",
          model_.modelState() == "ready");
    check("it is a game object: Copy to This Map\u2026 and Edit for This Map are shown",
          exists("mapobj.copy") && exists("mapobj.override"));
    check("Copy to This Map\u2026 is clicked", UICheck::press(QStringLiteral("mapobj.copy")));
    std::function<bool()> sheet = [this] { return exists("mapobj.copy.name"); };
    co_await wait("the popover", 5, sheet);
    label_ = QStringLiteral("Name");
    control_ = QStringLiteral("mapobj.copy.name");
    text_ = q(kCopy);
    bool named = co_await UICheck::fill(label_, control_, text_, false);
    check("the copy's name is typed", named);
    co_await Scenario::settle(0.5);
    check("Copy is clicked", UICheck::press(QStringLiteral("mapobj.copy.confirm")));
    std::function<bool()> closed = [this] { return !UICheck::sheetShown(window_); };
    co_await wait("the sheet to close", 5, closed);
    std::function<bool()> copied = [this] {
        const ObjectItem* copy = object(kCopy);
        return copy && copy->layer == "copy";
    };
    co_await wait("the copy", 10, copied);
    const ObjectItem* copy = object(kCopy);
    check(kCopy + " is a copy of " + kOriginal + " on this map",
          copy && copy->layer == "copy" && copy->parent == kOriginal);
    std::function<bool()> editor = [this] { return exists("mapobj.field.scale") && exists("mapobj.field.displayName"); };
    co_await wait("its editor", 10, editor);
    co_await Scenario::settle(1);
    co_return true;
}

Async<bool> MapObjectsCheck::edits() {
    check("the copy is selected and its fields are shown", exists("mapobj.field.scale"));
    check("its command set has + Add Button", exists("mapobj.add"));
    check("the table marks it \"Map copy\"", exists("objects.layer.copy"));

    auto copyIs = [this](bool (*test)(const ObjectItem&)) {
        return std::function<bool()>([this, test] {
            const ObjectItem* copy = object(kCopy);
            return copy && test(*copy);
        });
    };
    auto damage = [this](int slot, double value) {
        return std::function<bool()>([this, slot, value] {
            const char* name = slot == 0 ? "PRIMARY" : "SECONDARY";
            for (const LayerWeapon& w : model_.layerWeapons()) {
                if (w.object == kCopy && w.slot == name && w.damage && *w.damage == value && w.mapWeapon) {
                    return true;
                }
            }
            return false;
        });
    };
    edits_ = {
        {QStringLiteral("mapobj.field.displayName"), QStringLiteral("Red Burton"), "its name in game",
         copyIs([](const ObjectItem& o) { return o.displayText == "Red Burton"; })},
        {QStringLiteral("mapobj.field.scale"), QStringLiteral("2"), "scale 2",
         copyIs([](const ObjectItem& o) { return o.scale == 2.0f; })},
        {QStringLiteral("mapobj.tint.g.field"), QStringLiteral("0.3"), "tint green 0.3",
         copyIs([](const ObjectItem& o) { return std::fabs(o.tint[1] - 0.3f) < 0.001f; })},
        {QStringLiteral("mapobj.tint.b.field"), QStringLiteral("0.3"), "tint blue 0.3",
         copyIs([](const ObjectItem& o) { return std::fabs(o.tint[2] - 0.3f) < 0.001f; })},
        {QStringLiteral("mapobj.field.buildCost"), QStringLiteral("3000"), "cost 3000",
         copyIs([](const ObjectItem& o) { return o.buildCost == 3000; })},
        {QStringLiteral("mapobj.damage.PRIMARY"), QStringLiteral("250"), "primary damage 250", damage(0, 250.0)},
        {QStringLiteral("mapobj.damage.SECONDARY"), QStringLiteral("500"), "secondary damage 500",
         damage(1, 500.0)},
    };
    for (std::size_t i = 0; i < edits_.size(); ++i) {
        co_await type(i);
    }
    check("the preview draws it scaled and tinted (" + std::to_string(model_.preview().parts.size()) + " parts)",
          exists("preview.scaleTint"));
    co_return true;
}

Async<bool> MapObjectsCheck::commandSets() {
    co_await detailsToEnd(560);
    control_ = QStringLiteral("mapobj.slot.3");
    bool slot3 = co_await clickControl(control_);
    check("slot 3 is clicked", slot3);
    std::function<bool()> abilityAction = [this] { return exists("mapobj.slotAction.ability"); };
    co_await wait("its actions", 5, abilityAction);
    check("Ability from Another Object\u2026 is clicked", UICheck::press(QStringLiteral("mapobj.slotAction.ability")));
    std::function<bool()> abilitySheet = [this] { return exists("ability.object.search"); };
    co_await wait("the sheet", 5, abilitySheet);
    label_ = QStringLiteral("Name");
    control_ = QStringLiteral("ability.object.search");
    text_ = q(kSource);
    bool sourceTyped = co_await UICheck::fill(label_, control_, text_, false);
    check(kSource + " is typed into the sheet's search", sourceTyped);
    co_await Scenario::settle(0.6);
    check("its row is clicked", UICheck::press(q("ability.object.item." + kSource)));
    std::function<bool()> buttons = [this] { return UICheck::exists(q("ability.button." + kAbility)); };
    co_await wait("its buttons", 5, buttons);
    check("its button " + kAbility + " is clicked", UICheck::press(q("ability.button." + kAbility)));
    std::function<bool()> closed = [this] { return !UICheck::sheetShown(window_); };
    co_await wait("the sheet to close", 5, closed);
    std::function<bool()> ability = [this] {
        const ObjectItem* copy = object(kCopy);
        return slotButton(model_.commandSets(), copy ? copy->commandSet : std::string(), 3) == kAbilityInSlot;
    };
    co_await wait("the ability", 10, ability);
    const ObjectItem* copy = object(kCopy);
    check("slot 3 of the copy's own command set is " + kAbilityInSlot,
          ability() && (!copy || !copy->commandSet.empty()));
    bool rifle = std::any_of(model_.layerWeapons().begin(), model_.layerWeapons().end(), [](const LayerWeapon& w) {
        return w.object == kCopy && w.slot == "TERTIARY" && w.weapon == "GLAJarmenKellVehiclePilotSniperRifle";
    });
    check("the copy got the sniper rifle as its TERTIARY weapon", rifle);
    // A set that is not there has nothing to keep unchanged: that fails too.
    bool originalSet = model_.commandSets().count(kOriginalSet) > 0;
    UICheck::diagnostic = originalSet ? "" : "  no command set " + kOriginalSet;
    check("Burton's own command set is unchanged", originalSet && !slotButton(model_.commandSets(), kOriginalSet, 3));
    std::string problems = object(kCopy) ? "" : "  no object " + kCopy;
    for (const LayerNote& note : model_.layerNotes()) {
        if (note.object == kCopy && note.level == "error") {
            problems += "  " + note.text;
        }
    }
    UICheck::diagnostic = problems;
    check("no problems are listed for it", problems.empty());
    co_await detailsToEnd(100000);
    co_await run_.shot("copy", window_);
    co_await detailsToEnd(560);
    co_await run_.shot("copyset", window_);

    bool barracks = co_await selectRow(kBuilding);
    check("the row " + kBuilding + " is clicked", barracks);
    std::function<bool()> section = [this] { return exists("mapobj.override"); };
    co_await wait("its section", 10, section);
    check("its game values are shown read-only, its command set too (before Edit for This Map)",
          exists("mapobj.slot.3") && !exists("mapobj.add"));
    check("Edit for This Map is clicked", UICheck::press(QStringLiteral("mapobj.override")));
    std::function<bool()> editor = [this] {
        const ObjectItem* building = object(kBuilding);
        return building && building->layer == "override" && exists("mapobj.slot.5");
    };
    co_await wait("the barracks' editor", 10, editor);
    co_await detailsToEnd(560);
    control_ = QStringLiteral("mapobj.slot.5");
    bool slot5 = co_await clickControl(control_);
    check("slot 5 is clicked", slot5);
    std::function<bool()> buildAction = [this] { return exists("mapobj.slotAction.build"); };
    co_await wait("its actions", 5, buildAction);
    check("Build Unit\u2026 is clicked", UICheck::press(QStringLiteral("mapobj.slotAction.build")));
    std::function<bool()> buildSheet = [this] { return exists("build.object.search"); };
    co_await wait("the sheet", 5, buildSheet);
    label_ = QStringLiteral("Name");
    control_ = QStringLiteral("build.object.search");
    text_ = q(kCopy);
    bool copyTyped = co_await UICheck::fill(label_, control_, text_, false);
    check("the copy is typed into the sheet's search", copyTyped);
    co_await Scenario::settle(0.6);
    check("its row is clicked", UICheck::press(q("build.object.item." + kCopy)));
    co_await wait("the sheet to close", 5, closed);
    std::function<bool()> built = [this] { return barracksSlot(5) == kBuildCopy; };
    co_await wait("the build button", 10, built);
    co_return true;
}

Async<bool> MapObjectsCheck::undoAndRedo() {
    check("slot 5 of " + kBuildingSet + " builds the copy (" + kBuildCopy + ")", barracksSlot(5) == kBuildCopy);
    const ObjectItem* building = object(kBuilding);
    bool onlySlot5 = building && building->changedSlots == std::set<int>{5};
    building = object(kBuilding);
    check("slot 5 is the map's (purple), slot 3 the game's", onlySlot5 && building && building->changed("command_set"));
    const ObjectItem* copy = object(kCopy);
    std::string changed = "[";
    if (copy) {
        for (const std::string& name : copy->mapChanged) {
            changed += (changed.size() > 1 ? ", \"" : "\"") + name + "\"";
        }
    }
    changed += "]";
    bool purple = copy != nullptr;
    for (const char* name : {"display_name", "scale", "tint", "build_cost", "command_set"}) {
        purple = purple && copy->changed(name);
    }
    check("the copy's changed fields are purple: " + changed, purple);
    check("the barracks' Burton button stays", barracksSlot(3) == kBuildOriginal);
    check("the map's file problems: none", model_.layer().errors == 0);

    savedIni_ = model_.layer().iniText;
    const int undoBefore = model_.mapEdit().undoCount;
    check("This map's Undo is clicked", UICheck::press(QStringLiteral("mapobj.undo")));
    std::function<bool()> undone = [this] { return !barracksSlot(5); };
    co_await wait("the undo", 10, undone);
    const std::string& note = model_.mapEditor().note;
    check("it undid the build button (" + note + ")",
          !barracksSlot(5) && model_.mapEdit().undoCount == undoBefore - 1 && note.rfind("Undone: ", 0) == 0 &&
              model_.layer().iniText.find(kBuildCopy) == std::string::npos);
    check("This map's Undo is clicked again", UICheck::press(QStringLiteral("mapobj.undo")));
    std::function<bool()> gameOwn = [this] {
        const ObjectItem* item = object(kBuilding);
        return item && item->layer.empty();
    };
    co_await wait("the second undo", 10, gameOwn);
    check("it undid Edit for This Map", gameOwn() && model_.mapEdit().redoCount == 2);
    check("Edit > Redo is chosen", UICheck::menuBar(QStringLiteral("Edit"), QStringLiteral("Redo")));
    std::function<bool()> mapOwn = [this] {
        const ObjectItem* item = object(kBuilding);
        return item && item->layer == "override";
    };
    co_await wait("the redo", 10, mapOwn);
    check("This map's Redo is clicked", UICheck::press(QStringLiteral("mapobj.redo")));
    std::function<bool()> again = [this] { return model_.layer().iniText == savedIni_; };
    co_await wait("the second redo", 10, again);
    check("redone: map.ini is the text it had, byte for byte",
          !savedIni_.empty() && again() && barracksSlot(5) == kBuildCopy);
    savedIni_.clear();

    co_await detailsToEnd(560);
    co_await run_.shot("barracks", window_);
    bool opened = UICheck::press(QStringLiteral("mapobj.mapIniGroup"));
    check("the map.ini view is opened", opened || exists("mapobj.mapIni"));
    co_await Scenario::settle(0.5);
    co_await run_.shot("mapini", window_);
    co_return true;
}

Async<bool> MapObjectsCheck::placement() {
    bool chosen = co_await selectRow(kCopy);
    check("the copy's row is clicked again", chosen);
    std::function<bool()> chosenTemplate = [this] { return model_.mapEditor().templateName == kCopy; };
    co_await wait("the placement template", 10, chosenTemplate);
    check("the Maps segment is clicked", UICheck::clickSegment(QStringLiteral("Maps")));
    co_await Scenario::settle(1.5);
    std::function<bool()> models = [this] {
        return model_.mapModelCount() == 0 || model_.mapModelsLoaded() >= model_.mapModelCount();
    };
    co_await wait("the map's models", 60, models);
    QPointer<MapView> view = window_ ? UICheck::find<MapView>(window_->centralWidget()) : nullptr;
    if (!view || !view->isVisible()) {
        check("the map view is shown", false);
        co_return false;
    }
    UICheck::bringToFront(view);
    UICheck::click(view, view->rect().center(), Qt::NoModifier, Qt::RightButton);
    std::function<bool()> placed = [this] { return copyIsPlaced(model_.mapScene().objects); };
    co_await wait("the placed copy", 10, placed);
    const MapObjectItem* p = placedCopy(model_.mapScene().objects);
    MapObjectItem shown;
    shown.scale = 0;
    shown.tint = {0, 0, 0};
    if (p) {
        shown = *p;
    }
    check("a right click placed the copy, drawn at scale " + formatShortest(shown.scale) + " with tint (" +
              formatShortest(shown.tint[0]) + ", " + formatShortest(shown.tint[1]) + ", " +
              formatShortest(shown.tint[2]) + ")",
          p && shown.scale == 2.0f && std::fabs(shown.tint[1] - 0.3f) < 0.001f);
    if (p && view) {
        view->state().target = shown.position;
        view->state().distance = 160;
        view->update();
    }
    co_await Scenario::settle(2);
    co_await run_.shot("map", window_);

    savedIni_ = model_.layer().iniText;
    check("Edit > Undo is chosen: the placement is undone", UICheck::menuBar(QStringLiteral("Edit"), QStringLiteral("Undo")));
    std::function<bool()> gone = [this] { return !copyIsPlaced(model_.mapScene().objects); };
    co_await wait("the undone placement", 10, gone);
    check("Edit > Redo is chosen: it is placed again, drawn at scale 2",
          UICheck::menuBar(QStringLiteral("Edit"), QStringLiteral("Redo")));
    std::function<bool()> back = [this] {
        const auto& objects = model_.mapScene().objects;
        return std::any_of(objects.begin(), objects.end(),
                           [](const MapObjectItem& item) { return item.templateName == kCopy && item.scale == 2.0f; });
    };
    co_await wait("the placement again", 10, back);
    check("map.ini unchanged by them", !savedIni_.empty() && model_.layer().iniText == savedIni_);
    savedIni_.clear();
    co_return true;
}

Async<bool> MapObjectsCheck::saveAndRead() {
    check("File > Save Map As\u2026 is chosen", UICheck::menuBar(QStringLiteral("File"), QStringLiteral("Save Map As\u2026")));
    std::function<bool()> sheet = [this] { return UICheck::sheetShown(window_); };
    co_await wait("the sheet", 5, sheet);
    label_ = QStringLiteral("Name of the map");
    control_.clear();
    text_ = q(request_.save);
    bool named = co_await UICheck::fill(label_, control_, text_, false);
    check("the name is typed", named);
    co_await Scenario::settle(0.4);
    check("Save is clicked", UICheck::press(QStringLiteral("save.save")));
    std::function<bool()> saved = [this] {
        const std::string& path = model_.mapEdit().savedPath;
        std::string tail = request_.save + ".qormap";
        return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    co_await wait("save", 20, saved);

    // Only a name that is one path component names a file in its own folder.
    std::filesystem::path file;
    if (isOnePathComponent(request_.save)) {
        file = mapsFolder_ / request_.save / (request_.save + ".qormap");
    }
    savedIni_ = readMapIni(file).value_or(std::string());
    std::vector<std::string> strings = readMapStrings(file);
    check("saved: " + model_.mapEditor().note, !model_.mapEdit().savedPath.empty() && !model_.layer().edited);
    for (const char* line : kSavedIniLines) {
        check(std::string("map.ini has \"") + line + "\"", savedIni_.find(line) != std::string::npos);
    }
    std::vector<std::string> lines = iniLines(savedIni_);
    std::optional<std::size_t> reskin = lineIndex(lines, "ObjectReskin ");
    std::optional<std::size_t> block = lineIndex(lines, "Object ");
    long r = reskin ? static_cast<long>(*reskin) : static_cast<long>(lines.size());
    long o = block ? static_cast<long>(*block) : -1;
    check("map.ini: the reskin (line " + std::to_string(r + 1) + ") comes before the Object blocks (line " +
              std::to_string(o + 1) + ")",
          r < o);
    check("map.str has \"Red Burton\"", std::find(strings.begin(), strings.end(), "Red Burton") != strings.end());
    co_return true;
}

Async<bool> MapObjectsCheck::testPlay() {
    check("the copy placed on the map is saved with it", copyIsPlaced(model_.mapScene().objects));
    model_.send(editorCommand("play.app", {request_.app}));
    co_await Scenario::settle(0.4);
    check("Map > Play Map is chosen", UICheck::menuBar(QStringLiteral("Map"), QStringLiteral("Play Map")));
    std::function<bool()> started = [this] { return model_.play().state == "running" || model_.play().state == "error"; };
    co_await wait("the game", 20, started);
    check("the game runs (" + model_.play().message + ")", model_.play().state == "running");
    std::filesystem::path copy = mapsFolder_ / "__EditorTest" / "__EditorTest.qormap";
    std::string header;
    QFile file(QString::fromStdString(copy.string()));
    if (file.open(QIODevice::ReadOnly)) {
        header = file.read(15).toStdString();
    }
    std::optional<std::string> copyIni = readMapIni(copy);
    check("the test copy is an QOR map file with the map.ini",
          header == "SQLite format 3" && !savedIni_.empty() && copyIni && *copyIni == savedIni_);
    co_await Scenario::settle(8);
    check("Map > Stop Game is chosen", UICheck::menuBar(QStringLiteral("Map"), QStringLiteral("Stop Game")));
    std::function<bool()> ended = [this] { return model_.play().state != "running"; };
    co_await wait("the game to end", 20, ended);
    co_return true;
}

Script MapObjectsCheck::play() {
    window_ = co_await openingWindow(run_, model_);
    if (!window_) {
        co_return;
    }
    co_await openAndCopy();
    co_await edits();
    co_await commandSets();
    co_await undoAndRedo();
    co_await placement();
    co_await saveAndRead();
    if (!request_.app.empty() && request_.app != "-") {
        co_await testPlay();
    }
    run_.finish();
}

}  // namespace

void prepareMapObjectsCheck(const CheckRequest& request) {
    // zh, base, map, save, app, out: the save folder goes only when its name is
    // one path component directly inside the Maps folder.
    std::filesystem::path maps = EditorModel::userMapsFolder(request.values.at(0));
    removeMapsFolderEntry(maps, request.values.at(3));
    removeMapsFolderEntry(maps, "__EditorTest");
    applyPresets(request);
}

void startMapObjectsCheck(const CheckRequest& request, EditorModel& model) {
    const auto& v = request.values;
    // Lives until the process ends with the run.
    auto* check = new MapObjectsCheck(Request{v.at(0), v.at(1), v.at(2), v.at(3), v.at(4), v.at(5)}, model);
    check->play();
}

}  // namespace qor_app::checks
