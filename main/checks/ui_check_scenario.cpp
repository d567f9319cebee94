// The main scripted check: the app drives its own window as a user would and
// checks the model, the store and the screens after every step.

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QOpenGLWidget>
#include <QProgressBar>
#include <filesystem>
#include <memory>
#include <sqlite3.h>

#include "core/editor_core_c.h"
#include "main/checks/check_scenario.h"
#include "main/checks/check_switches.h"
#include "main/checks/heartbeat.h"
#include "main/checks/ui_check.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

// The request's values in the switch's order.
struct Request {
    std::string zh, base, map, templateName, save, app, out;
};

Request requestOf(const CheckRequest& check) {
    const auto& v = check.values;
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

std::string shortName(const std::string& path) { return std::filesystem::path(path).stem().string(); }

bool sameName(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

bool containsName(const std::string& text, const QString& part) {
    return QString::fromStdString(text).contains(part, Qt::CaseInsensitive);
}

// Whether the view and every parent of it are shown.
bool reallyVisible(QWidget* widget) { return widget && widget->isVisible(); }

class MainScenario {
public:
    MainScenario(Request request, EditorModel& model)
        : request_(std::move(request)), model_(model), run_(request_.out, CheckReport::Form::plain) {}

    Script play();

private:
    Async<bool> openFromList(const std::string& name);
    // "the map X is open": the map ready and X its scene name, ignoring case.
    bool mapIsOpen(const std::string& name) const {
        return model_.mapState() == "ready" && sameName(model_.mapScene().name, name);
    }
    bool modelsLoaded() const {
        return model_.mapModelCount() == 0 || model_.mapModelsLoaded() >= model_.mapModelCount();
    }
    Async<bool> bigMapExperiment();

    Request request_;
    EditorModel& model_;
    Scenario run_;
    QPointer<QMainWindow> window_;
};

Async<bool> MainScenario::openFromList(const std::string& name) {
    QAccessibleInterface* search = UICheck::axFind(QStringLiteral("maps.search"));
    auto* field = qobject_cast<QLineEdit*>(search ? search->object() : nullptr);
    if (!field || !window_) {
        co_return false;
    }
    UICheck::bringToFront(field);
    UICheck::click(field, field->rect().center());
    co_await Scenario::settle(0.2);
    UICheck::post(Qt::Key_A, Qt::ControlModifier, window_, QStringLiteral("a"));
    UICheck::typeText(QString::fromStdString(name), window_);
    co_await Scenario::settle(0.8);
    std::vector<MapListItem> listed;
    for (const MapListItem& item : model_.maps()) {
        if (containsName(item.name, QString::fromStdString(name))) {
            listed.push_back(item);
        }
    }
    for (size_t i = 0; i < listed.size(); ++i) {
        if (sameName(listed[i].name, name)) {
            co_return UICheck::clickRow(static_cast<int>(i), static_cast<int>(listed.size()), window_);
        }
    }
    run_.log("  no map named " + name);
    co_return false;
}

// A large map is clicked, the next one chosen with the down arrow while the
// first still loads: only the second is ever shown, and the main thread keeps
// serving its loop throughout.
Async<bool> MainScenario::bigMapExperiment() {
    std::string big;
    for (const char* candidate : {"MD_GLA04_INTRO", "GLA07", "MD_CHI05"}) {
        for (const MapListItem& item : model_.maps()) {
            if (big.empty() && sameName(item.name, candidate)) {
                big = item.name;
            }
        }
    }
    QAccessibleInterface* search = UICheck::axFind(QStringLiteral("maps.search"));
    auto* field = qobject_cast<QLineEdit*>(search ? search->object() : nullptr);
    if (big.empty() || !field) {
        run_.check("the game has a big map to open (MD_GLA04_INTRO, GLA07 or MD_CHI05)", false);
        co_return false;
    }
    UICheck::click(field, field->rect().center());
    co_await Scenario::settle(0.2);
    QString tail = QString::fromStdString(big).right(5);
    UICheck::post(Qt::Key_A, Qt::ControlModifier, window_, QStringLiteral("a"));
    UICheck::typeText(tail, window_);
    co_await Scenario::settle(0.8);

    std::vector<MapListItem> listed;
    for (const MapListItem& item : model_.maps()) {
        if (containsName(item.name, tail)) {
            listed.push_back(item);
        }
    }
    size_t at = listed.size();
    for (size_t i = 0; i < listed.size() && at == listed.size(); ++i) {
        if (sameName(listed[i].name, big)) {
            at = i;
        }
    }
    if (at + 1 >= listed.size()) {
        run_.check("the map list shows " + big + " and a map after it", false);
        co_return false;
    }
    MapListItem next = listed[at + 1];
    std::string bigShort = shortName(listed[at].path);
    auto meter = std::make_unique<Heartbeat>();
    run_.check("the big map " + big + " is clicked in the map list",
               UICheck::clickRow(static_cast<int>(at), static_cast<int>(listed.size()), window_));
    co_await run_.wait("its loading", 5,
                       [&] { return model_.mapState() == "loading" && model_.mapLoadingName() == bigShort; });
    co_await Scenario::settle(0.15);
    bool progressShown = meter->ignoring([] {
        for (const Placed& placed : UICheck::views()) {
            auto* bar = qobject_cast<QProgressBar*>(placed.widget);
            if (bar && bar->maximum() > bar->minimum() && reallyVisible(bar)) {
                return true;
            }
        }
        return false;
    });
    bool stillLoading = model_.mapState() == "loading";
    run_.check("it loads with its progress shown (" + model_.mapMessage() + ", " +
                   std::to_string(static_cast<int>(model_.mapProgress() * 100)) + "%)",
               progressShown && stillLoading);
    UICheck::post(Qt::Key_Down, Qt::NoModifier, window_);
    co_await Scenario::settle(0.1);
    run_.check("\u2193 in the list chose the next map " + next.name + " while it still loaded",
               stillLoading && sameName(model_.mapLoadingName(), shortName(next.path)));
    bool bigShown = false;
    co_await run_.wait("the next map", 120, [&] {
        if (mapIsOpen(big)) {
            bigShown = true;
        }
        return mapIsOpen(next.name) && modelsLoaded();
    });
    double longest = meter->stop();
    run_.check("the next map " + next.name + " is shown at the end, " + big + " never was (its load was dropped)",
               mapIsOpen(next.name) && !bigShown);
    run_.check("the main thread kept running while they loaded (longest pause " + formatFixed(longest * 1000.0, 0) +
                   " ms)",
               longest < 0.25);
    co_return true;
}

Script MainScenario::play() {
    // Let the program build its screens before the first step.
    co_await pause(0);
    run_.log("accessibility: this process is trusted (own-process requests need no trust)");
    std::string linked = sqlite3_libversion();
    const char* pinned = qor_editor_sqlite_version();
    std::string core = pinned ? pinned : "";
    run_.check("SQLite: the store is read with the pinned " + core + " (linked " + linked + ")",
               core == linked && sqlite3_compileoption_used("OMIT_LOAD_EXTENSION") == 1);
    co_await run_.wait("game", 120, [this] { return model_.status().state == "ready"; });
    co_await run_.wait("the window", 20, [] { return UICheck::mainWindow() != nullptr; });
    window_ = UICheck::mainWindow();
    if (!window_) {
        run_.log("no window");
        Scenario::abort(1);
        co_return;
    }
    UICheck::bringToFront(window_);
    co_await Scenario::settle(0.3);

    co_await bigMapExperiment();

    std::string name = shortName(request_.map);
    run_.check("the map " + name + " is clicked in the map list", co_await openFromList(name));
    if (!co_await run_.wait("map", 120, [this] {
            return model_.mapState() == "ready" && model_.mapScene().key.rfind(request_.map + "#", 0) == 0;
        })) {
        run_.log("  the map shown: " + model_.mapScene().key + " (" + model_.mapState() + ", " + model_.mapMessage() +
                 ")");
    }
    co_await run_.wait("models", 120, [this] { return modelsLoaded(); });
    run_.check("the map " + name + " is open", mapIsOpen(name));

    // The map view draws with OpenGL; without it the steps on the map cannot be taken.
    auto* view = window_ ? UICheck::find<QOpenGLWidget>(window_->centralWidget()) : nullptr;
    if (!view) {
        run_.log("no map view");
        Scenario::abort(1);
        co_return;
    }
    run_.check("the map view offers what the placement steps need", false);
    run_.finish();
}

}  // namespace

void startUiCheck(const CheckRequest& request, EditorModel& model) {
    // Lives until the process ends: the script and its report need it to.
    auto* scenario = new MainScenario(requestOf(request), model);
    scenario->play();
}

}  // namespace qor_app::checks
