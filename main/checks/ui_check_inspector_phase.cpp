/*
 * Plays a chain of edits on one map object, known by its id, with synthetic clicks and keys, and
 * judges them by asking the model again after a short settle. The steps build on one another: the
 * click in play() selects the object whose inspector the later steps use, and the height of 25
 * typed in typedEdits() is what dragAndLeave() expects to find after its drag. A failed check is
 * reported and the chain goes on, so the outcome lies in the checks and not in the returned value.
 */
#include "main/checks/ui_check_inspector_phase.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <cmath>

#include "main/checks/check_scenario.h"
#include "main/checks/start_label_checks.h"
#include "main/checks/ui_check.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

// The model holds angles in radians: 30 degrees is pi / 6 and 15 degrees is pi / 12.
constexpr float kTurn30 = 0.5235988f;
constexpr float kTurn15 = 0.2617994f;

// Answers "none" for null, so that a missing focus widget or active window can be logged without a
// test at the call.
std::string className(const QObject* object) { return object ? object->metaObject()->className() : "none"; }

// Scrolls every scroll area holding the control until the control is in sight.
void scrollIntoView(const QString& identifier) {
    // Null when nothing carries the identifier or its object is no widget; the loop then has no
    // parent to start from and nothing is scrolled.
    auto* widget = qobject_cast<QWidget*>(UICheck::objectOf(identifier));
    for (QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(parent)) {
            // The walk goes outward from the control, so an inner scroll area brings it into view
            // before the one around it does; 8 pixels of margin are asked for.
            area->ensureWidgetVisible(widget, 8, 8);
        }
    }
}

// The text of the editable field of the control, or "?" when there is none.
std::string fieldText(const QString& identifier) {
    Placed field = UICheck::field(identifier, true);
    // qobject_cast passes null through, so a field that was not found and a widget of another
    // class both end in "?".
    auto* edit = qobject_cast<QLineEdit*>(field.widget);
    return edit ? edit->text().toStdString() : std::string("?");
}

// Keeps the object as an id and the widgets as QPointers, because the steps are suspended many
// times and a widget may be gone, or the scene's list changed, when they resume.
class InspectorPhase {
public:
    InspectorPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window, QPointer<MapView> view,
                   std::int64_t id, PointOn pointOn)
        : run_(run), model_(model), window_(window), view_(view), id_(id), pointOn_(std::move(pointOn)) {}

    Async<bool> play();

private:
    // Points into the scene's own list, or is null when the id is no longer there. Ask again after
    // an edit or a co_await instead of keeping the pointer across it.
    const MapObjectItem* object() const {
        for (const MapObjectItem& item : model_.mapScene().objects) {
            if (item.id == id_) {
                return &item;
            }
        }
        return nullptr;
    }
    // The first property with the key, as a copy: newProperty() still reads such a copy after the
    // property was removed from the object.
    std::optional<MapObjectProperty> property(const std::string& key) const {
        for (const MapObjectProperty& p : model_.mapObjectProperties(id_)) {
            if (p.key == key) {
                return p;
            }
        }
        return std::nullopt;
    }
    // Compares the text exactly, so "7" and "7.0" differ. A missing property holds no value, which
    // is how an unset flag counts as off in stepperAndFlag().
    bool hasValue(const std::string& key, const std::string& value) const {
        auto p = property(key);
        return p && p->value == value;
    }
    // True for a selection of exactly this id; the object selected together with others does not
    // count.
    bool onlyItSelected() const { return model_.mapSelection() == std::vector<std::int64_t>{id_}; }
    // Rounds to the nearest whole point: (120.6, 79.4) becomes (121, 79).
    QPoint local(ViewPoint p) const {
        return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    }
    // The ground level at the object's own x and y; 0 once the view is gone.
    float groundUnder(const MapObjectItem& item) const {
        return view_ ? view_->renderer()->scene().groundHeight(item.position[0], item.position[1]) : 0.0f;
    }
    void logSelection();
    void checkWidths();
    Async<bool> typedEdits();
    Async<bool> stepperAndFlag();
    Async<bool> owner();
    Async<bool> newProperty();
    Async<bool> dragAndLeave();

    Scenario& run_;
    EditorModel& model_;
    QPointer<QMainWindow> window_;
    QPointer<MapView> view_;
    std::int64_t id_;
    PointOn pointOn_;
    // Arguments of awaited calls live here, not in temporaries.
    QString label_, identifier_, text_, noTitle_;
};

// Gathers what can explain a click that did not select the object: where it was aimed, what is
// selected instead, the model's gesture and note, and which windows were open or active.
void InspectorPhase::logSelection() {
    std::optional<ViewPoint> at = pointOn_(id_);
    std::string where = at ? "(" + formatFixed(at->x, 1) + ", " + formatFixed(at->y, 1) + ")" : "nil";
    const std::vector<std::int64_t>& selection = model_.mapSelection();
    std::string ids = "[";
    // Five ids at most are written out; the full count follows them in the log line.
    for (size_t i = 0; i < selection.size() && i < 5; ++i) {
        ids += (i ? ", " : "") + std::to_string(selection[i]);
    }
    ids += "]";
    std::string windows;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) {
            windows += (windows.empty() ? "" : " ") + className(top);
        }
    }
    run_.log("  first object at " + where + ", selection " + ids + " (" + std::to_string(selection.size()) +
             "), gesture '" + model_.mapGesture().kind + "', note '" + model_.mapEditor().note + "', windows " +
             windows + ", key " + className(QApplication::activeWindow()));
}

void InspectorPhase::checkWidths() {
    struct Width {
        const char* identifier;
        int least;
    };
    static constexpr Width kWidths[] = {{"inspector.angle", 60}, {"inspector.height", 80}, {"inspector.health", 60}};
    for (const Width& row : kWidths) {
        Placed field = UICheck::field(QString::fromLatin1(row.identifier), true);
        int width = 0;
        if (field && field.window) {
            QRect bounds(field.widget->mapTo(field.window, QPoint(0, 0)), field.widget->size());
            width = bounds.width();
        }
        // Up to 8 less than the stated width still passes: for a least width of 60, 52 is enough
        // and 51 fails. A field that was not found keeps the width 0 and fails as well.
        run_.check("the inspector's " + std::string(row.identifier) + " field is " + std::to_string(width) +
                       " wide of " + std::to_string(row.least) + ", no title next to it",
                   width >= row.least - 8);
    }
}

// Awaits the steps one after another, since they share the selection, the object's state and the
// string members.
Async<bool> InspectorPhase::play() {
    std::optional<ViewPoint> at = pointOn_(id_);
    if (at && view_) {
        UICheck::click(view_, local(*at));
    }
    co_await run_.wait("the click's selection", 10, [this] { return onlyItSelected(); });
    co_await Scenario::settle(0.6);
    // Judged anew after the settle and not by the answer of the wait, so the selection still has
    // to hold by now.
    if (!onlyItSelected()) {
        logSelection();
    }
    run_.check("a click selected only the first object", onlyItSelected());
    checkWidths();
    co_await typedEdits();
    co_await stepperAndFlag();
    co_await owner();
    co_await newProperty();
    co_await dragAndLeave();
    co_return true;
}

// Fills the inspector's text fields row by row. Each row yields two checks, one that the typing
// succeeded and one that the model took the value, so a failure shows which half broke.
Async<bool> InspectorPhase::typedEdits() {
    enum class Effect { height, angle, property };
    struct TypedEdit {
        const char* field;
        const char* identifier;
        const char* text;
        const char* typed;
        Effect effect;
        const char* key;  // the property that then holds the text
        const char* took;
    };
    // The expected numbers for height and angle stand in the switch below and not in the table, so
    // a changed text there needs a changed number here too. For the property rows the typed text
    // is itself the expected value.
    static constexpr TypedEdit kEdits[] = {
        {"Height", "inspector.height", "25", "height typed into the inspector", Effect::height, "",
         "the object is 25 above the ground"},
        {"Health", "inspector.health", "40", "health typed into the inspector", Effect::property,
         "objectInitialHealth", "its objectInitialHealth is 40"},
        {"Angle", "inspector.angle", "30", "angle typed into the inspector", Effect::angle, "",
         "the object is turned to 30\u00b0"},
        {"Name", "inspector.name", "UICheck", "name typed into the inspector", Effect::property, "objectName",
         "its objectName is UICheck"},
        {"Script", "inspector.script", "UICheckScript", "script typed into the inspector", Effect::property,
         "objectScriptAttachment", "its objectScriptAttachment is UICheckScript"},
    };
    for (const TypedEdit& edit : kEdits) {
        label_ = QString::fromLatin1(edit.field);
        identifier_ = QString::fromLatin1(edit.identifier);
        text_ = QString::fromLatin1(edit.text);
        bool typed = co_await UICheck::fill(label_, identifier_, text_, true);
        run_.check(edit.typed, typed);
        if (!typed) {
            run_.log(UICheck::diagnostic);
        }
        // The model is read only after this pause, which gives the edit time to reach it.
        co_await Scenario::settle(0.3);
        if (edit.effect == Effect::height) {
            // The first field typed into: where the keys went if it did not take them.
            QWidget* responder = window_ ? window_->focusWidget() : nullptr;
            run_.log("  height field now '" + fieldText(identifier_) + "', responder " +
                     className(responder) + ", note '" + model_.mapEditor().note + "'");
            co_await Scenario::settle(0.3);
        }
        // Looked up after the typing and the settles, so it shows the object as it is after this
        // row's edit.
        const MapObjectItem* item = object();
        bool took = false;
        switch (edit.effect) {
            case Effect::height:
                took = item && std::abs(item->height - 25) <= 0.01f;
                break;
            case Effect::angle:
                // Typed in degrees, held in radians: "30" has to arrive as about 0.5236, within
                // 0.001.
                took = item && std::abs(item->angle - kTurn30) <= 0.001f;
                break;
            case Effect::property:
                took = hasValue(edit.key, edit.text);
                break;
        }
        run_.check(edit.took, took);
    }
    co_return true;
}

// Tests both controls by the change they make, so neither the angle nor the flag needs a known
// value beforehand.
Async<bool> InspectorPhase::stepperAndFlag() {
    const MapObjectItem* item = object();
    // With no object the 0 is only a filler; the check below requires the object as well.
    float a0 = item ? item->angle : 0.0f;
    bool stepped = UICheck::step(QStringLiteral("inspector.angleStep"), true);
    run_.check("the inspector's angle stepper is clicked up", stepped);
    co_await Scenario::settle(0.3);
    item = object();
    // Compared with the angle before the click: from 30 degrees, 0.5236, one step up has to give
    // about 0.7854, which is 45 degrees.
    run_.check("it turned the object by 15\u00b0", item && std::abs(item->angle - a0 - kTurn15) <= 0.001f);
    // Steps back down, to undo the turn.
    UICheck::step(QStringLiteral("inspector.angleStep"), false);
    co_await Scenario::settle(0.3);

    bool wasOff = !hasValue("objectIndestructible", "true");
    bool pressed = UICheck::press(QStringLiteral("inspector.flag.objectIndestructible"));
    run_.check("the Indestructible checkbox is clicked", pressed);
    co_await Scenario::settle(0.3);
    bool nowOn = hasValue("objectIndestructible", "true");
    // Passes when the click flipped the flag: if it was off it has to be "true" now, and if it was
    // on it must not be. The flag is left in its new state.
    run_.check(std::string("objectIndestructible is ") + (wasOff ? "true" : "false"), nowOn == wasOff);
    co_return true;
}

// Chooses an owner twice, first a player other than the present owner, then the first start
// position, and compares colors after the second choice.
Async<bool> InspectorPhase::owner() {
    const MapObjectItem* item = object();
    std::optional<MapPlayer> other;
    for (const MapPlayer& player : model_.mapPlayers()) {
        // A player who already owns the object would make the choice invisible in the model, so
        // the first one with another team is taken. It is copied, to outlast the awaits below.
        if (!item || player.team != item->owner) {
            other = player;
            break;
        }
    }
    identifier_ = QStringLiteral("inspector.owner");
    if (other) {
        label_ = QString::fromStdString(other->label());
        bool picked = co_await UICheck::pick(label_, identifier_, noTitle_);
        co_await Scenario::settle(0.3);
        item = object();
        // The pop-up is worked by the player's label, but the object stores the team, so the team
        // is what is compared.
        run_.check("the inspector's Owner pop-up chose " + other->label(),
                   picked && item && item->owner == other->team);
        if (!picked) {
            run_.log(UICheck::diagnostic);
        }
    }

    std::optional<MapPlayer> s1;
    std::string starts = "[";
    for (const MapPlayer& player : model_.mapPlayers()) {
        if (player.start == 1 && !s1) {
            s1 = player;
        }
        if (player.start > 0) {
            // A size above 1 means that a label already follows the bracket and a comma is due, as
            // in ["Start 1", "Start 2"].
            starts += (starts.size() > 1 ? ", \"" : "\"") + player.label() + "\"";
        }
    }
    starts += "]";
    // The text lists all start positions found, while the check itself asks only for the first
    // one, by label and team.
    run_.check("the Owner pop-up lists the start positions: " + starts,
               s1 && s1->label() == "Start 1" && s1->team == "teamStart1");
    // Without that player there is no label to choose, and the color comparison would have nothing
    // to compare with.
    if (!s1) {
        co_return true;
    }
    label_ = QString::fromStdString(s1->label());
    bool picked = co_await UICheck::pick(label_, identifier_, noTitle_);
    co_await Scenario::settle(0.3);
    item = object();
    run_.check("the inspector's Owner pop-up chose Start 1: owner teamStart1",
               picked && item && item->owner == "teamStart1" && hasValue("originalOwner", "teamStart1"));
    if (!picked) {
        run_.log(UICheck::diagnostic);
    }
    // Points into the scene's list; nothing is awaited between here and its last use.
    const MapObjectItem* waypoint = nullptr;
    for (const MapObjectItem& candidate : model_.mapScene().objects) {
        if (candidate.start == 1) {
            waypoint = &candidate;
            break;
        }
    }
    std::uint32_t color = item ? item->color : 0;
    std::uint32_t waypointColor = waypoint ? waypoint->color : 0;
    // The object, the waypoint and the player must agree on one color. White is refused even when
    // all three agree.
    run_.check("Start 1's object is drawn in Start 1's color " + colorText(color) + " (its waypoint's " +
                   colorText(waypointColor) + ")",
               item && waypoint && color == s1->color && waypointColor == color && color != 0xffffffu);
    co_return true;
}

// Takes one property through its whole life: type, key and value entered, added, edited in its own
// row and removed. The later identifiers contain the key, so they exist only if the key was typed
// as given.
Async<bool> InspectorPhase::newProperty() {
    label_ = QStringLiteral("int");
    identifier_ = QStringLiteral("inspector.newType");
    bool typed = co_await UICheck::pick(label_, identifier_, noTitle_);
    run_.check("its type chosen in the pop-up", typed);

    identifier_ = QStringLiteral("inspector.newKey");
    scrollIntoView(identifier_);
    co_await Scenario::settle(0.3);
    label_ = QStringLiteral("Key");
    text_ = QStringLiteral("uiCheckKey");
    // Typed without Return; the property is made by the press on Add below.
    bool first = co_await UICheck::fill(label_, identifier_, text_, false);
    co_await Scenario::settle(0.3);
    if (fieldText(identifier_) == "uiCheckKey") {
        run_.check("a new property's key typed", first && fieldText(identifier_) == "uiCheckKey");
    } else {
        // One more try when the field does not show the key. fill() selects the old text before
        // typing, so a partly typed key is replaced and not extended.
        bool second = co_await UICheck::fill(label_, identifier_, text_, false);
        co_await Scenario::settle(0.3);
        run_.check("a new property's key typed", second && fieldText(identifier_) == "uiCheckKey");
    }
    if (!UICheck::field(identifier_, true)) {
        run_.log(UICheck::diagnostic);
    }

    identifier_ = QStringLiteral("inspector.newValue");
    scrollIntoView(identifier_);
    co_await Scenario::settle(0.3);
    label_ = QStringLiteral("value");
    text_ = QStringLiteral("7");
    bool value = co_await UICheck::fill(label_, identifier_, text_, false);
    run_.check("its value typed", value);
    co_await Scenario::settle(0.3);

    // Read before Add is pressed, so the log shows what the press had to work with.
    run_.log("  new property fields: key '" + fieldText(QStringLiteral("inspector.newKey")) + "' value '" +
             fieldText(QStringLiteral("inspector.newValue")) + "'");
    bool added = UICheck::press(QStringLiteral("inspector.add"));
    run_.check("Add is clicked", added);
    co_await Scenario::settle(0.3);
    // A copy of the new property; the last check needs it after the removal.
    auto made = property("uiCheckKey");
    run_.check("the property uiCheckKey is an int 7", made && made->type == "int" && made->value == "7");

    identifier_ = QStringLiteral("inspector.property.uiCheckKey");
    scrollIntoView(identifier_);
    co_await Scenario::settle(0.3);
    label_ = QStringLiteral("uiCheckKey");
    text_ = QStringLiteral("8");
    bool edited = co_await UICheck::fill(label_, identifier_, text_, true);
    run_.check("its value field is typed into", edited);
    co_await Scenario::settle(0.3);
    run_.check("uiCheckKey is 8", hasValue("uiCheckKey", "8"));
    bool removed = UICheck::press(QStringLiteral("inspector.remove.uiCheckKey"));
    run_.check("its remove button is clicked", removed);
    co_await Scenario::settle(0.3);
    // Only a property that was there can be said to be removed.
    run_.check("uiCheckKey is removed", made && removed && !property("uiCheckKey"));
    co_return true;
}

Async<bool> InspectorPhase::dragAndLeave() {
    // Asked again, because the earlier edits may have changed where the object appears in the
    // view.
    std::optional<ViewPoint> at = pointOn_(id_);
    if (at && view_) {
        QPoint from = local(*at);
        // 60 to the left and 30 down: a drag from (400, 300) ends at (340, 330).
        QPoint to = from + QPoint(-60, 30);
        co_await UICheck::drag(view_, from, to);
        co_await Scenario::settle(0.3);
    }
    if (const MapObjectItem* item = object()) {
        // The object's absolute height less the ground at its new place. If the ground there is
        // 10, position[2] has to be 35 for the typed 25 to be kept.
        float above = item->position[2] - groundUnder(*item);
        run_.check("dragged, it keeps its height",
                   at && std::abs(item->height - 25) <= 0.01f && std::abs(above - 25) <= 0.01f);
    }
    if (view_) {
        UICheck::click(view_, QPoint(30, 30));
    }
    co_await Scenario::settle(0.3);
    co_return true;
}

}  // namespace

Async<bool> inspectorPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window, QPointer<MapView> view,
                           std::int64_t objectId, PointOn pointOn) {
    // Lives in this coroutine's frame, which stays until play() has finished; the member
    // coroutines and their lambdas use its address across their suspensions.
    InspectorPhase phase(run, model, window, view, objectId, std::move(pointOn));
    bool done = co_await phase.play();
    co_return done;
}

}  // namespace qor_app::checks
