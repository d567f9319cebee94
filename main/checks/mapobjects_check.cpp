// The object-layer check, as far as it goes so far: the map opened from the
// map list, a game object copied into the map through the copy sheet, and the
// copy's fields, tint and weapon damages typed one by one, each followed into
// the store as one undo step. Before the model starts, the save folder and the
// test-play folder of an earlier run go, the save folder only for a save name
// that is one path component.

#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTableWidget>
#include <cmath>

#include "main/checks/check_scenario.h"
#include "main/checks/check_switches.h"
#include "main/checks/scenario_opening.h"
#include "main/checks/ui_check.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/launch_arguments.h"

namespace qor_app::checks {

namespace {

constexpr const char* kOriginal = "AmericaInfantryColonelBurton";
constexpr const char* kCopy = "AmericaInfantryColonelBurtonRed";

QString q(const std::string& text) { return QString::fromStdString(text); }

struct Request {
    std::string zh, base, map, save, app, out;
};

class MapObjectsCheck {
public:
    MapObjectsCheck(Request request, EditorModel& model)
        : request_(std::move(request)), model_(model), run_(request_.out, CheckReport::Form::diagnostic) {}

    Script play();

private:
    void check(const std::string& label, bool passed) { run_.check(label, passed); }
    Async<bool> wait(const std::string& what, double seconds, std::function<bool()> condition) {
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
    Async<bool> selectRow(std::string name);
    Async<bool> type(QString identifier, QString value, std::string label, std::function<bool()> stored);
    Async<bool> openAndCopy();
    Async<bool> edits();

    Request request_;
    EditorModel& model_;
    Scenario run_;
    QPointer<QMainWindow> window_;
};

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
        co_return false;
    }
    UICheck::click(search, search->rect().center());
    co_await Scenario::settle(0.2);
    UICheck::post(Qt::Key_A, Qt::ControlModifier, window_, QStringLiteral("a"));
    UICheck::typeText(q(name), window_);
    co_await Scenario::settle(1);
    if (UICheck::clickRow(q(name))) {
        co_return true;
    }
    // The table's name cell carries the object's identifier; clicked where the table draws it.
    auto* table = UICheck::control<QTableWidget>(QStringLiteral("objects.table"));
    if (!table) {
        table = window_ ? window_->findChild<QTableWidget*>(QStringLiteral("objects.table")) : nullptr;
    }
    const QString wanted = "objects.object." + q(name);
    for (int row = 0; table && row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            QTableWidgetItem* cell = table->item(row, column);
            if (cell && !table->isRowHidden(row) &&
                cell->data(accessibility::kAccessibilityIdentifierRole).toString() == wanted) {
                table->scrollToItem(cell);
                UICheck::click(table->viewport(), table->visualItemRect(cell).center());
                co_return true;
            }
        }
    }
    UICheck::diagnostic = "  no row " + wanted.toStdString() + (table ? "" : " (no table)");
    co_return false;
}

// One edit: typed with Return, followed into the store, one undo step.
Async<bool> MapObjectsCheck::type(QString identifier, QString value, std::string label,
                                  std::function<bool()> stored) {
    const int before = model_.mapEdit().undoCount;
    // Without its control the fill would fall back to any field without a
    // placeholder: the edit must land in the field it names.
    bool typed = UICheck::exists(identifier) && co_await UICheck::fill(QString(), identifier, value, true);
    check(label + ": \"" + value.toStdString() + "\" typed", typed);
    co_await wait(label, 10, stored);
    const bool there = stored();
    if (!there) {
        std::string rows;
        for (const LayerWeapon& w : model_.layerWeapons()) {
            if (w.object == kCopy) {
                rows += (rows.empty() ? "  weapons: " : "; ") + w.slot + " " + w.weapon + " " +
                        (w.damage ? std::to_string(*w.damage) : std::string("-")) + (w.mapWeapon ? " map" : "");
            }
        }
        UICheck::diagnostic = rows;
    }
    check(label + " is in the store", there);
    check(label + ": one undo step", model_.mapEdit().undoCount == before + 1);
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
        run_.log(std::string("      the game has no ") + kOriginal);
    }
    bool selected = co_await selectRow(kOriginal);
    check(std::string("the row ") + kOriginal + " is clicked", selected);
    std::function<bool()> model = [this] { return model_.modelState() == "ready" || model_.modelState() == "error"; };
    co_await wait("its model", 30, model);
    check("the preview shows its model (" + std::to_string(model_.preview().parts.size()) + " parts)",
          model_.modelState() == "ready");
    check("it is a game object: Copy to This Map\u2026 and Edit for This Map are shown",
          UICheck::exists(QStringLiteral("mapobj.copy")) && UICheck::exists(QStringLiteral("mapobj.override")));
    check("Copy to This Map\u2026 is clicked", UICheck::press(QStringLiteral("mapobj.copy")));
    std::function<bool()> sheet = [] { return UICheck::exists(QStringLiteral("mapobj.copy.name")); };
    co_await wait("the popover", 5, sheet);
    bool named = co_await UICheck::fill(QStringLiteral("Name"), QStringLiteral("mapobj.copy.name"), q(kCopy), false);
    check("the copy's name is typed", named);
    co_await Scenario::settle(0.5);
    check("Copy is clicked", UICheck::press(QStringLiteral("mapobj.copy.confirm")));
    std::function<bool()> copied = [this] {
        const ObjectItem* copy = object(kCopy);
        return copy && copy->layer == "copy";
    };
    co_await wait("the copy", 10, copied);
    const ObjectItem* copy = object(kCopy);
    check(std::string(kCopy) + " is a copy of " + kOriginal + " on this map",
          copy && copy->layer == "copy" && copy->parent == kOriginal);
    std::function<bool()> editor = [] {
        return UICheck::exists(QStringLiteral("mapobj.field.scale")) &&
               UICheck::exists(QStringLiteral("mapobj.field.displayName"));
    };
    co_await wait("its editor", 10, editor);
    co_await Scenario::settle(1);
    co_return true;
}

Async<bool> MapObjectsCheck::edits() {
    check("the copy is selected and its fields are shown", UICheck::exists(QStringLiteral("mapobj.field.scale")));
    check("its command set has + Add Button", UICheck::exists(QStringLiteral("mapobj.add")));
    check("the table marks it \"Map copy\"", UICheck::exists(QStringLiteral("objects.layer.copy")));

    auto copyIs = [this](std::function<bool(const ObjectItem&)> test) {
        return std::function<bool()>([this, test] {
            const ObjectItem* copy = object(kCopy);
            return copy && test(*copy);
        });
    };
    auto damage = [this](std::string slot, double value) {
        return std::function<bool()>([this, slot, value] {
            for (const LayerWeapon& w : model_.layerWeapons()) {
                if (w.object == kCopy && w.slot == slot && w.damage && *w.damage == value && w.mapWeapon) {
                    return true;
                }
            }
            return false;
        });
    };
    struct Edit {
        QString identifier;
        QString value;
        std::string label;
        std::function<bool()> stored;
    };
    const std::vector<Edit> table = {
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
        {QStringLiteral("mapobj.damage.PRIMARY"), QStringLiteral("250"), "primary damage 250",
         damage("PRIMARY", 250.0)},
        {QStringLiteral("mapobj.damage.SECONDARY"), QStringLiteral("500"), "secondary damage 500",
         damage("SECONDARY", 500.0)},
    };
    for (const Edit& edit : table) {
        co_await type(edit.identifier, edit.value, edit.label, edit.stored);
    }
    check("the preview draws it scaled and tinted (" + std::to_string(model_.preview().parts.size()) + " parts)",
          UICheck::exists(QStringLiteral("preview.scaleTint")));
    co_await run_.shot("copy", window_);
    co_return true;
}

Script MapObjectsCheck::play() {
    window_ = co_await openingWindow(run_, model_);
    if (!window_) {
        co_return;
    }
    co_await openAndCopy();
    co_await edits();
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
