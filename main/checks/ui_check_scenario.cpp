// The main scripted check: the app drives its own window as a user would and
// checks the model, the store and the screens after every step.

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QOpenGLWidget>
#include <QProgressBar>
#include <QFile>
#include <cmath>
#include <filesystem>
#include <set>
#include <memory>
#include <sqlite3.h>

#include "core/editor_core_c.h"
#include "main/checks/check_scenario.h"
#include "main/checks/check_switches.h"
#include "main/checks/heartbeat.h"
#include "main/checks/process_probe.h"
#include "main/checks/ui_check.h"
#include "main/checks/ui_check_inspector_phase.h"
#include "main/checks/ui_check_layers_phase.h"
#include "main/checks/ui_check_objects_phase.h"
#include "main/checks/ui_check_roads_phase.h"
#include "main/checks/ui_check_saving_phase.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

// The request's values in the switch's order.
struct Request {
    // requestOf fills these by position, so their order must stay that of the switch's values;
    // swapping two of them still compiles, since they have one type.
    std::string zh, base, map, templateName, save, app, out;
};

// Reads seven values by index without testing how many there are, so the switch has to deliver
// seven before the scenario is built.
Request requestOf(const CheckRequest& check) {
    const auto& v = check.values;
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
}

// Drops the folder and the last extension: "Maps/GLA07/GLA07.map" gives "GLA07", and "a.b.map"
// gives "a.b".
std::string shortName(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Compares the whole name, ignoring case, through QString so that letters outside ASCII are folded
// too.
bool sameName(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The same test the list lookups use to rebuild what a search leaves on screen. An empty part is
// contained in every text.
bool containsName(const std::string& text, const QString& part) {
    return QString::fromStdString(text).contains(part, Qt::CaseInsensitive);
}

// Whether the view and every parent of it are shown.
bool reallyVisible(QWidget* widget) { return widget && widget->isVisible(); }

// Distance on the ground plane only; the height at index 2 is left out, so the placement check
// tests the height on its own.
float planar(const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

std::string pointText(ViewPoint p) { return "(" + formatFixed(p.x, 1) + ", " + formatFixed(p.y, 1) + ")"; }

// Holds one run of the check. play() goes through the phases in order, and each phase starts from
// what the one before left in the app: mapOnScreen fixes the points to click, placement leaves the
// first object, and the later phases edit that object and save the map. The coroutines share these
// members across their waits, so the object has to outlive the whole run. A result reaches the
// report through run_, whether it passed or not; a failed check by itself does not stop the
// script.
class MainScenario {
public:
    // The request is moved into request_ first, so run_ has to read its output path from the
    // member and not from the emptied parameter.
    MainScenario(Request request, EditorModel& model)
        : request_(std::move(request)), model_(model), run_(request_.out, CheckReport::Form::plain) {}

    Script play();

private:
    // Takes the name by value: the coroutine still needs it after its waits, when a caller's
    // temporary would be gone.
    Async<bool> openFromList(std::string name);
    // "the map X is open": the map ready and X its scene name, ignoring case.
    bool mapIsOpen(const std::string& name) const {
        return model_.mapState() == "ready" && sameName(model_.mapScene().name, name);
    }
    bool modelsLoaded() const {
        // A map without models counts as loaded at once, so waiting on this does not hang on an
        // empty map.
        return model_.mapModelCount() == 0 || model_.mapModelsLoaded() >= model_.mapModelCount();
    }
    Async<bool> bigMapExperiment();
    // The open map on screen: the view, its upload, the free ground point.
    Async<bool> mapOnScreen();
    Async<bool> placement();
    // `firstWasThere` tells whether the first object was still found after the drag; when it was
    // not, the 15° check is left out.
    Async<bool> rotationAndClipboard(bool firstWasThere, std::int64_t secondId);
    Async<bool> settingsShown();
    // `shown`: whether the play settings were shown as the saving steps ended.
    Async<bool> testPlay(bool shown);

    // ---- The map view's points (from its top-left corner, in points) ----
    ViewSize viewSize() const { return {static_cast<double>(view_->width()), static_cast<double>(view_->height())}; }
    // Empty where no ground lies under the point, so callers test it before use. Needs a living
    // view with a renderer, which mapOnScreen makes sure of at the start.
    std::optional<Vec3> ground(ViewPoint p) const {
        return view_->state().groundPoint(p, viewSize(), view_->renderer()->scene());
    }
    // Ids of the objects under the point; pointOn relies on the front one being the object that a
    // click there reaches.
    std::vector<std::int64_t> hits(ViewPoint p) const { return view_->renderer()->pickHits(p, viewSize()); }
    // The pointer leads into the model's own list, which an edit may change. Callers therefore
    // search again by id after an edit, or copy the item when they need its old values.
    const MapObjectItem* object(std::int64_t id) const {
        for (const MapObjectItem& item : model_.mapScene().objects) {
            if (item.id == id) {
                return &item;
            }
        }
        return nullptr;
    }
    // Where the object is drawn: its position raised a little, projected.
    std::optional<ViewPoint> shownAt(std::int64_t id) const {
        const MapObjectItem* item = object(id);
        if (!item) {
            return std::nullopt;
        }
        Vec3 raised = item->position;
        // Index 2 is the height. Lifting the point by 3 world units aims at the object's body and
        // not at the ground beneath it.
        raised[2] += 3;
        return view_->state().viewPoint(raised, viewSize());
    }
    // A point where the hit test finds the object first, on rings around where it is drawn.
    std::optional<ViewPoint> pointOn(std::int64_t id) const {
        // Phases call this afresh before clicking, because an object's place in the view changes
        // with the camera, the view's size and the object itself. Empty when the object is gone or
        // no tested point reaches it.
        auto drawn = shownAt(id);
        if (!drawn) {
            return std::nullopt;
        }
        // Eleven rings from 0 to 40 points out, in steps of 4, so the nearest ring that works
        // wins. At worst that is a grid of 21 by 21, or 441 hit tests.
        for (int r = 0; r <= 40; r += 4) {
            for (int dx = -r; dx <= r; dx += 4) {
                for (int dy = -r; dy <= r; dy += 4) {
                    // Keeps only the edge of the square, since the smaller rings tested its
                    // inside. With r = 8 the offset (4, 4) is skipped, as ring 4 had it, while (8,
                    // 4) is tested.
                    if (std::abs(dx) != r && std::abs(dy) != r) {
                        continue;
                    }
                    ViewPoint at{drawn->x + dx, drawn->y + dy};
                    // Being among the hits is not enough: with another object in front, the click
                    // would go to that one.
                    std::vector<std::int64_t> found = hits(at);
                    if (!found.empty() && found.front() == id) {
                        return at;
                    }
                }
            }
        }
        return std::nullopt;
    }
    // Mouse events here take whole points, so the position is rounded to the nearest one: 12.6
    // becomes 13, where a plain cast would give 12.
    QPoint local(ViewPoint p) const { return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))); }
    void clickView(ViewPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                   Qt::MouseButton button = Qt::LeftButton) {
        UICheck::click(view_, local(p), modifiers, button);
    }
    // Posts the key code together with the text it types. Qt on the Mac reports the Command key as
    // ControlModifier and the Control key as MetaModifier, which is why the ⌘ shortcuts below pass
    // ControlModifier.
    void key(int code, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        UICheck::post(code, modifiers, window_, text);
    }
    // Polls the view's size until it stayed the same three times in a row (at most 5 s).
    Async<bool> layoutSettled() {
        // No real widget has this size, so the first reading never counts as a repeat.
        QSize last(-1, -1);
        int same = 0;
        // The view is tested on every round because it may be destroyed during a pause; the
        // QPointer then turns null and the loop ends.
        for (int i = 0; i < 34 && view_; ++i) {
            QSize now = view_->size();
            same = now == last ? same + 1 : 0;
            last = now;
            // Two repeats mean three equal readings: sizes A, A, A count 0, 1, 2 and answer after
            // two pauses, about 300 ms. One differing size starts the count again.
            if (same >= 2) {
                co_return true;
            }
            co_await pause(150);
        }
        co_return false;
    }

    // Has to stay declared before run_: members are built in this order, and run_ takes its output
    // path from here.
    Request request_;
    // Held by reference, so the model must live as long as the run does.
    EditorModel& model_;
    Scenario run_;
    // Both widgets belong to the app and may go away during a wait; a QPointer then reads as null
    // instead of dangling.
    QPointer<QMainWindow> window_;
    QPointer<MapView> view_;
    // The middle of the view as mapOnScreen measured it. Placement, paste and the edit before Play
    // click at fixed offsets from it, and it is not measured again when the view changes size.
    double cx_ = 0, cy_ = 0;
    // Object count before the first placement; placement expects n0_ + 1 and then n0_ + 2.
    std::size_t n0_ = 0;
    // The point for the first right click, and below it the ground position that the placed object
    // must match.
    ViewPoint free_;
    Vec3 groundAtFree_{0, 0, 0};
    // The first placed object, which the later phases edit.
    MapObjectItem first_;
    // The objects before saving and the waypoint path's links, for the saved map.
    SavingNotes notes_;
    // Set by a phase that cannot go on. That phase must already have called finish or abort,
    // because play() then returns without doing either.
    bool ended_ = false;
};

// Filters the map list by typing the name, then works out from the model which row shows it and
// clicks that row. True means that the click was made, not that the map is open; the caller waits
// for the loading.
Async<bool> MainScenario::openFromList(std::string name) {
    auto* field = UICheck::control<QLineEdit>(QStringLiteral("maps.search"));
    if (!field || !window_) {
        co_return false;
    }
    UICheck::bringToFront(field);
    // The click gives the search field the keyboard focus; the keys below go to the window and
    // would land elsewhere without it.
    UICheck::click(field, field->rect().center());
    co_await Scenario::settle(0.2);
    // Selects the old search text so that typing replaces it. Without this a second search would
    // be added to the end of the first.
    UICheck::post(Qt::Key_A, Qt::ControlModifier, window_, QStringLiteral("a"));
    UICheck::typeText(QString::fromStdString(name), window_);
    co_await Scenario::settle(0.8);
    // Rebuilds the filtered list from the model to learn the row's number. This only works while
    // it keeps the order and the matching rule of the list on screen.
    std::vector<MapListItem> listed;
    for (const MapListItem& item : model_.maps()) {
        if (containsName(item.name, QString::fromStdString(name))) {
            listed.push_back(item);
        }
    }
    for (size_t i = 0; i < listed.size(); ++i) {
        // The filter matches parts of names, so the row needs the whole name: a search for "GLA07"
        // may list "MD_GLA07" and "GLA07", and the second is clicked as row 1 of 2.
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
    // The candidates form the outer loop, so the first name in this order that the game has wins,
    // wherever it stands in the map list.
    for (const char* candidate : {"MD_GLA04_INTRO", "GLA07", "MD_CHI05"}) {
        for (const MapListItem& item : model_.maps()) {
            if (big.empty() && sameName(item.name, candidate)) {
                big = item.name;
            }
        }
    }
    auto* field = UICheck::control<QLineEdit>(QStringLiteral("maps.search"));
    if (big.empty() || !field) {
        run_.check("the game has a big map to open (MD_GLA04_INTRO, GLA07 or MD_CHI05)", false);
        co_return false;
    }
    UICheck::click(field, field->rect().center());
    co_await Scenario::settle(0.2);
    // Searching by the last five characters leaves related maps in the list, so that there can be
    // a next row for the arrow key: "MD_GLA04_INTRO" is searched as "INTRO", "MD_CHI05" as
    // "CHI05".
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
    // The list's size stands for "not found" and also lets the loop stop at the first match.
    size_t at = listed.size();
    for (size_t i = 0; i < listed.size() && at == listed.size(); ++i) {
        if (sameName(listed[i].name, big)) {
            at = i;
        }
    }
    // Catches both a missing map and one in the last row, which has no next. With three rows, at =
    // 2 gives 3 >= 3 and fails, at = 1 passes; not found is at = 3 and fails as well.
    if (at + 1 >= listed.size()) {
        run_.check("the map list shows " + big + " and a map after it", false);
        co_return false;
    }
    MapListItem next = listed[at + 1];
    // The loading panel names the map as the list does.
    std::string bigShort = listed[at].name;
    // Started before the click, so that a pause caused by the click itself is measured too.
    auto meter = std::make_unique<Heartbeat>();
    run_.check("the big map " + big + " is clicked in the map list",
               UICheck::clickRow(static_cast<int>(at), static_cast<int>(listed.size()), window_));
    co_await run_.wait("its loading", 5,
                       [&] { return model_.mapState() == "loading" && model_.mapLoadingName() == bigShort; });
    co_await Scenario::settle(0.15);
    // The walk over the views is the check's own work on the main thread, so it goes through the
    // meter's ignoring and is not held against the app.
    bool progressShown = meter->ignoring([] {
        for (const Placed& placed : UICheck::views()) {
            auto* bar = qobject_cast<QProgressBar*>(placed.widget);
            // A bar whose minimum equals its maximum has no progress to show (Qt draws 0 to 0 as a
            // busy bar), so a real range is asked for.
            if (bar && bar->maximum() > bar->minimum() && reallyVisible(bar)) {
                return true;
            }
        }
        return false;
    });
    // Read before the arrow key is sent. Both this check and the next need it: if the big map had
    // already finished loading, there would be no load left to drop.
    bool stillLoading = model_.mapState() == "loading";
    run_.check("it loads with its progress shown (" + model_.mapMessage() + ", " +
                   std::to_string(static_cast<int>(model_.mapProgress() * 100)) + "%)",
               progressShown && stillLoading);
    // Relies on the row click having left the keyboard focus in the list; nothing is clicked in
    // between.
    UICheck::post(Qt::Key_Down, Qt::NoModifier, window_);
    co_await Scenario::settle(0.1);
    run_.check("\u2193 in the list chose the next map " + next.name + " while it still loaded",
               stillLoading && sameName(model_.mapLoadingName(), next.name));
    bool bigShown = false;
    // The condition also notes whether the big map was open at one of the polls. That has to
    // happen during the wait, since afterwards only the last map can be seen.
    co_await run_.wait("the next map", 120, [&] {
        if (mapIsOpen(big)) {
            bigShown = true;
        }
        return mapIsOpen(next.name) && modelsLoaded();
    });
    // The longest pause is in seconds: the limit of 0.25 below is 250 ms, and the report
    // multiplies by 1000.
    double longest = meter->stop();
    run_.check("the next map " + next.name + " is shown at the end, " + big + " never was (its load was dropped)",
               mapIsOpen(next.name) && !bigShown);
    run_.check("the main thread kept running while they loaded (longest pause " + formatFixed(longest * 1000.0, 0) +
                   " ms)",
               longest < 0.25);
    co_return true;
}

// Runs the phases one after another on the same map. Their order matters: placement gives the
// object that the inspector phase edits, the path links are counted after the roads phase, and
// Play is tested on the map that the saving phase leaves. Waits that run out do not end the script
// by themselves; the checks after them read the state again and record the failure.
Script MainScenario::play() {
    // Let the program build its screens before the first step.
    co_await pause(0);
    run_.log("accessibility: this process is trusted (own-process requests need no trust)");
    std::string linked = sqlite3_libversion();
    const char* pinned = qor_editor_sqlite_version();
    // A null version becomes empty text, which cannot equal the linked version, so the check fails
    // instead of crashing.
    std::string core = pinned ? pinned : "";
    // Compares the version the core reports with that of the library in this process, and asks the
    // library itself whether it was built without extension loading.
    run_.check("SQLite: the store is read with the pinned " + core + " (linked " + linked + ")",
               core == linked && sqlite3_compileoption_used("OMIT_LOAD_EXTENSION") == 1);
    co_await run_.wait("game", 120, [this] { return model_.status().state == "ready"; });
    co_await run_.wait("the window", 20, [] { return UICheck::mainWindow() != nullptr; });
    window_ = UICheck::mainWindow();
    // Nothing further can be driven without a window, so the run is aborted with exit code 1
    // instead of collecting failures.
    if (!window_) {
        run_.log("no window");
        Scenario::abort(1);
        co_return;
    }
    UICheck::bringToFront(window_);
    co_await Scenario::settle(0.3);

    // The answer is not used: a game without a fitting big map fails that check, and the main run
    // still goes on.
    co_await bigMapExperiment();

    std::string name = shortName(request_.map);
    bool listed = co_await openFromList(name);
    run_.check("the map " + name + " is clicked in the map list", listed);
    // rfind from position 0 tests only the start of the key. The "#" closes the path, so a longer
    // path that begins with the same text does not match.
    if (!co_await run_.wait("map", 120, [this] {
            return model_.mapState() == "ready" && model_.mapScene().key.rfind(request_.map + "#", 0) == 0;
        })) {
        run_.log("  the map shown: " + model_.mapScene().key + " (" + model_.mapState() + ", " + model_.mapMessage() +
                 ")");
    }
    co_await run_.wait("models", 120, [this] { return modelsLoaded(); });
    run_.check("the map " + name + " is open", mapIsOpen(name));

    bool onScreen = co_await mapOnScreen();
    // Returning here skips finish, which is right only because mapOnScreen has by then finished or
    // aborted the run.
    if (!onScreen || ended_) {
        co_return;
    }
    co_await placement();
    if (ended_) {
        co_return;
    }
    // The phases get pointOn as a function, not a fixed point, so that they can ask again after
    // they have moved the camera or the object.
    co_await inspectorPhase(run_, model_, window_, view_, first_.id, [this](std::int64_t id) { return pointOn(id); });
    co_await roadsPhase(run_, model_, window_, view_, [this](std::int64_t id) { return pointOn(id); });
    // Counted only now, after the roads phase. The other kinds of link add 0, and the sum starts
    // from zero.
    notes_.pathLinks = 0;
    for (const MapLink& link : model_.mapScene().links) {
        notes_.pathLinks += link.kind == "waypoint" ? 1 : 0;
    }
    co_await layersPhase(
        run_, model_, window_, view_, [this](std::int64_t id) { return pointOn(id); },
        [this] { return layoutSettled(); }, notes_.objectsBefore);
    // savingPhase takes the notes by value, so they must be complete before the call; later
    // changes would not reach it.
    notes_.gameFolder = request_.zh;
    notes_.templateName = request_.templateName;
    notes_.save = request_.save;
    // The answer is carried into testPlay, which reports it as its first check and then starts
    // with the settings' controls.
    bool settings = co_await savingPhase(
        run_, model_, window_, view_, notes_, [this](const std::string& map) { return openFromList(map); },
        [this] { return settingsShown(); });
    co_await testPlay(settings);
    co_await objectsPhase(run_, model_, window_, request_.zh, [this] { return settingsShown(); });
    run_.finish();
}

// The play settings are shown: at once when their faction control is there,
// else after up to three presses of the toolbar's Play Settings.
Async<bool> MainScenario::settingsShown() {
    // Kept in a named value because it is used again after the pauses.
    QString faction = QStringLiteral("play.faction");
    // No button is pressed when the settings are already up, so calling this between steps is
    // cheap and changes nothing.
    if (UICheck::exists(faction)) {
        co_return true;
    }
    // Each press gets 40 polls of 100 ms, about 4 s, before the next one; with three presses the
    // wait ends after about 12 s.
    for (int attempt = 0; attempt < 3; ++attempt) {
        UICheck::bringToFront(window_);
        UICheck::press(QStringLiteral("toolbar.playSettings"));
        for (int poll = 0; poll < 40; ++poll) {
            co_await pause(100);
            if (UICheck::exists(faction)) {
                co_return true;
            }
        }
    }
    // What was there instead, for the report reader.
    std::string windows;
    // Lists the visible top-level windows by class and object name, so that the report shows, for
    // example, a dialog that was in the way.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) {
            windows += std::string(windows.empty() ? "" : ", ") + top->metaObject()->className() + " '" +
                       top->objectName().toStdString() + "'";
        }
    }
    run_.log("  no play settings: toolbar.playSettings " +
             std::string(UICheck::exists(QStringLiteral("toolbar.playSettings")) ? "found" : "missing") +
             ", windows: " + windows);
    co_return false;
}

// Changes each play setting through its control and checks the store after it, makes an unsaved
// edit, then starts the game three times: by toolbar, by key and by menu. The settings chosen here
// are the arguments expected on the command line, so a change to one step has to be carried into
// the expected list below.
Async<bool> MainScenario::testPlay(bool shown) {
    const std::string& app = request_.app;
    // The count that the edit before Play is measured against: one placed object must make it
    // countBefore + 1.
    std::size_t countBefore = notes_.objectsBefore;
    std::filesystem::path testCopy =
        EditorModel::userMapsFolder(request_.zh) / "__EditorTest" / "__EditorTest.qormap";
    run_.check("the toolbar's Play Settings shows the settings", shown);

    QString aiStepper = QStringLiteral("play.ai");
    // Leaves room for the step up that is tested next: from 7 the count first goes down to 6 and
    // the test then steps from 6 to 7.
    if (model_.play().aiCount > 6) {
        UICheck::step(aiStepper, false);
        co_await Scenario::settle(0.3);
    }
    // Read after the possible step down, so that the expected value starts from what the stepper
    // really shows.
    int n = model_.play().aiCount;
    run_.check("the AI stepper's up arrow is clicked", UICheck::step(aiStepper, true));
    co_await Scenario::settle(0.3);
    int expectedAi = n + 1;
    run_.check("AI opponents " + std::to_string(n) + " -> " + std::to_string(n + 1), model_.play().aiCount == n + 1);
    // Called after each change, so that the next control is there even if the change closed the
    // settings.
    co_await settingsShown();

    run_.check("the difficulty's Hard is pressed",
               UICheck::pressSegment(QStringLiteral("Hard"), QStringLiteral("play.difficulty")));
    co_await Scenario::settle(0.3);
    run_.check("the store's AI difficulty is hard", model_.play().aiDifficulty == "hard");
    co_await settingsShown();

    QString appLabel = QStringLiteral("Game app");
    QString appField = QStringLiteral("play.app");
    QString appText = QString::fromStdString(app);
    bool typed = co_await UICheck::fill(appLabel, appField, appText, true);
    run_.check("the game app typed", typed);
    co_await Scenario::settle(0.3);
    // Both the stored path and the resolved one must be the typed app, since Default is expected
    // to clear both further down.
    run_.check("the store's game app is " + app, model_.play().app == app && model_.play().appResolved == app);
    co_await settingsShown();

    run_.check("Default is clicked", UICheck::press(QStringLiteral("play.default")));
    co_await Scenario::settle(0.3);
    // No built-in game app here: Default leaves the program to be chosen.
    run_.check("Default: no game app is chosen",
               model_.play().app.empty() && model_.play().appResolved.empty());
    co_await settingsShown();
    // Default has just cleared the app, and the Play steps below need one, so it is typed a second
    // time.
    bool typedAgain = co_await UICheck::fill(appLabel, appField, appText, true);
    run_.check("the game app typed again", typedAgain);
    co_await Scenario::settle(0.3);
    co_await settingsShown();

    QString china = QStringLiteral("FactionChina");
    QString factionPicker = QStringLiteral("play.faction");
    QString noTitle;
    bool faction = co_await UICheck::pick(china, factionPicker, noTitle);
    run_.check("Faction: FactionChina chosen", faction);
    co_await Scenario::settle(0.3);
    run_.check("the store's faction is FactionChina", model_.play().faction == "FactionChina");
    co_await settingsShown();

    // Stays -1 when the game has no ColorBlue, which fails the color check. The game is started
    // with this index and not with the name.
    int blueIndex = -1;
    std::string colors;
    for (const PlayerColorItem& item : model_.playerColors()) {
        colors += (colors.empty() ? "" : ", ") + std::to_string(item.index) + " " + item.name;
        if (blueIndex < 0 && item.name == "ColorBlue") {
            blueIndex = item.index;
        }
    }
    run_.log("  colors: " + colors);
    QString blue = QStringLiteral("Blue");
    QString colorPicker = QStringLiteral("play.color");
    bool colored = co_await UICheck::pick(blue, colorPicker, noTitle);
    run_.check("Color: Blue chosen", colored);
    co_await Scenario::settle(0.3);
    run_.check("the store's color is ColorBlue (the game's color " + std::to_string(blueIndex) + ")",
               model_.play().color == "ColorBlue" && blueIndex >= 0);
    co_await settingsShown();
    QString two = QStringLiteral("2");
    QString startPicker = QStringLiteral("play.start");
    bool started = co_await UICheck::pick(two, startPicker, noTitle);
    run_.check("Start position: 2 chosen", started);
    co_await Scenario::settle(0.3);
    run_.check("the store's start position is 2", model_.play().startPosition == 2);
    // Reads the earlier settings once more after the later ones were changed, so that a control
    // that resets another one is caught.
    run_.check("the settings are kept: " + model_.play().app + ", FactionChina, " + std::to_string(expectedAi) +
                   " AI, hard",
               model_.play().app == app && model_.play().faction == "FactionChina" &&
                   model_.play().aiCount == expectedAi && model_.play().aiDifficulty == "hard");

    // Escape closes the settings before the map is clicked. It goes to the active window, which
    // can be the settings' own, or to the main window when none is active.
    if (UICheck::exists(factionPicker)) {
        QWidget* front = QApplication::activeWindow() ? QApplication::activeWindow() : window_.data();
        UICheck::post(Qt::Key_Escape, Qt::NoModifier, front, QStringLiteral("\x1b"));
        co_await Scenario::settle(0.3);
    }
    UICheck::bringToFront(window_);
    UICheck::clickSegment(QStringLiteral("Object"));
    co_await Scenario::settle(0.3);

    // A Control-click places the chosen template without the picker, which gives the map an edit
    // that is not in its saved file.
    clickView({cx_ + 60, cy_ - 30}, Qt::MetaModifier);
    co_await Scenario::settle(0.3);
    run_.check("an unsaved edit before Play",
               model_.mapScene().objects.size() == countBefore + 1 && model_.mapEdit().edited);

    // Starts are told apart by this counter: the toolbar, ⌘R and the menu must bring it to +1, +2
    // and +3.
    std::int64_t runsBefore = model_.play().runs;
    std::string savedPathBefore = model_.mapEdit().savedPath;
    run_.check("the toolbar's Play is clicked", UICheck::press(QStringLiteral("toolbar.play")));
    // Waits for both the counter and the state, so that the state left by an earlier moment is not
    // taken for the new run's.
    co_await run_.wait("the game", 20, [this, runsBefore] {
        return model_.play().runs == runsBefore + 1 && model_.play().state != "idle";
    });
    // A copy, so that the checks on the command line and the process all read the same moment
    // while the model goes on changing.
    PlayState play = model_.play();
    std::string command = play.command;
    // The command's fields are separated by tabs. Only this copy for the log gets spaces; the
    // check below splits the original.
    std::replace(command.begin(), command.end(), '\t', ' ');
    run_.log("  started: " + command + " (pid " + std::to_string(play.pid) + "), log " + play.logPath);
    // Asks the system as well as the model, so a state of "running" without a living process
    // fails.
    run_.check("the game runs (" + play.state + ": " + play.message + ")",
               play.state == "running" && probeProcess(play.pid) == Probe::exists);
    std::vector<std::string> fields;
    // Splitting at tabs keeps a path with spaces in one field.
    for (const QString& field : QString::fromStdString(play.command).split(QLatin1Char('\t'))) {
        fields.push_back(field.toStdString());
    }
    std::string runScript = (std::filesystem::path(app) / "Contents" / "MacOS" / "run.sh").string();
    run_.check("started from the app's run.sh", !fields.empty() && fields[0] == runScript);
    std::vector<std::string> expected = {"-testMap",         testCopy.string(),
                                         "-testMapFaction",  "FactionChina",
                                         "-testMapAI",       std::to_string(expectedAi),
                                         "-testMapAIDifficulty", "hard",
                                         "-testMapStart",    "2",
                                         "-testMapColor",    std::to_string(blueIndex)};
    // The program and twelve arguments make 13 fields. The size has to be tested first, because
    // std::equal reads twelve fields after the program without looking for the end.
    run_.check("with -testMap on the test copy and the settings",
               fields.size() == 13 && std::equal(expected.begin(), expected.end(), fields.begin() + 1));
    // Play must work on its own copy: the map keeps its edited mark and its saved path is the one
    // from before.
    run_.check("the test copy holds the unsaved edit, the map stays unsaved",
               std::filesystem::exists(testCopy) && model_.mapEdit().edited &&
                   model_.mapEdit().savedPath == savedPathBefore);

    // Reads the whole log again on each call, since the game is still writing to it.
    auto output = [this] {
        // An unreadable or missing output reads as empty text.
        const std::string& path = model_.play().logPath;
        QFile file(QString::fromStdString(path));
        return !path.empty() && file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // Also ends when the game stops running, so that an early exit does not cost the full 90 s.
    co_await run_.wait("the game to start the map", 90, [&] {
        return output().contains(QStringLiteral("TEST_MAP start")) || model_.play().state != "running";
    });
    QStringList lines = output().split(QLatin1Char('\n'));
    QString testMapLine;
    for (const QString& line : lines) {
        if (line.contains(QStringLiteral("TEST_MAP start"))) {
            testMapLine = line;
            break;
        }
    }
    // Matches the file name in lower case between a slash and a closing quote, as the game's line
    // is expected to print it. The slash and the quote keep a longer name that contains it from
    // matching.
    QString named = QStringLiteral("/") + QString::fromStdString(testCopy.filename().string()).toLower() +
                    QStringLiteral("'");
    if (!testMapLine.isEmpty()) {
        run_.check("the game started the test copy: " + testMapLine.toStdString(),
                   testMapLine.contains(named) && testMapLine.contains(QStringLiteral("faction=FactionChina")));
    } else {
        // Puts the last three lines of the log into the report. With fewer than three the start is
        // held at 0: two lines give max(0, -1) = 0.
        run_.check("the game started the test copy: no TEST_MAP line; last: " +
                       lines.mid(std::max<qsizetype>(0, lines.size() - 3)).join(QStringLiteral(" | ")).toStdString(),
                   false);
    }
    run_.log("  game state " + model_.play().state + ", exit code " + std::to_string(model_.play().exitCode));

    // Kept from before the restart, to prove that ⌘R started another process and ended this one.
    std::int64_t firstPid = model_.play().pid;
    key(Qt::Key_R, QStringLiteral("r"), Qt::ControlModifier);
    co_await run_.wait("the second game", 20, [this, runsBefore] { return model_.play().runs == runsBefore + 2; });
    run_.check("\u2318R started the game again (pid " + std::to_string(model_.play().pid) + ")",
               model_.play().runs == runsBefore + 2 && model_.play().state == "running" &&
                   model_.play().pid != firstPid);
    // Waits for the process group and not just the one process, because the run script may have
    // started others that would otherwise be left behind.
    co_await run_.wait("the first game's processes to end", 10,
                       [firstPid] { return probeGroup(firstPid) == Probe::gone; });
    run_.check("the first game is closed (its process group too)", probeGroup(firstPid) == Probe::gone);

    std::int64_t secondPid = model_.play().pid;
    run_.check("Map > Play Map is chosen", UICheck::menuBar(QStringLiteral("Map"), QStringLiteral("Play Map")));
    co_await run_.wait("the third game", 20, [this, runsBefore] { return model_.play().runs == runsBefore + 3; });
    run_.check("Map > Play Map started it again", model_.play().runs == runsBefore + 3 &&
                                                      model_.play().state == "running" &&
                                                      model_.play().pid != secondPid);
    std::int64_t thirdPid = model_.play().pid;
    run_.check("Map > Stop Game is chosen", UICheck::menuBar(QStringLiteral("Map"), QStringLiteral("Stop Game")));
    // Needs both the model's state and the group's end, as the model may learn of the exit before
    // the last process is gone.
    co_await run_.wait("the game to end", 20, [this, thirdPid] {
        return model_.play().state != "running" && probeGroup(thirdPid) == Probe::gone;
    });
    // Asks for "exited" by name, since the wait above accepts whatever state is not "running".
    run_.check("the game ended (" + model_.play().message + "), its process group too",
               model_.play().state == "exited" && probeGroup(thirdPid) == Probe::gone);
    co_return true;
}

// Finds the map view, waits until it shows the open map, and looks for a bare spot of ground for
// the first placement. The counts and points it stores are what the later steps click at and
// compare with.
Async<bool> MainScenario::mapOnScreen() {
    view_ = window_ ? UICheck::find<MapView>(window_->centralWidget()) : nullptr;
    if (!view_ || !view_->renderer()) {
        run_.log("no map view");
        ended_ = true;
        Scenario::abort(1);
        co_return false;
    }
    // The hit tests read what the renderer holds, so it must show this map's key and have its
    // models before points are searched. The view is tested on each poll because it may go away
    // meanwhile.
    co_await run_.wait("the map view's upload", 30, [this] {
        return view_ && view_->renderer() && view_->renderer()->shownSceneKey() == model_.mapScene().key &&
               view_->renderer()->loadedModelCount() >= model_.mapModels().size();
    });
    co_await Scenario::settle(0.3);
    n0_ = model_.mapScene().objects.size();
    std::string players;
    for (const MapPlayer& player : model_.mapPlayers()) {
        players += (players.empty() ? "" : ", ") + player.label() + "=" + player.team;
    }
    run_.log("map " + model_.mapScene().name + ": " + std::to_string(n0_) + " objects; players: " + players);
    run_.check("no object is chosen at start", model_.mapEditor().templateName.empty());

    // The first point near the middle with ground under it and no object within 20 points.
    cx_ = view_->width() / 2.0;
    cy_ = view_->height() / 2.0;
    free_ = {cx_, cy_};
    bool found = false;
    // Rings around the middle in steps of 8 points, up to 120 out, edge points only as in pointOn.
    // The nearest point that fits wins.
    for (int r = 0; r <= 120 && !found; r += 8) {
        for (int dx = -r; dx <= r && !found; dx += 8) {
            for (int dy = -r; dy <= r && !found; dy += 8) {
                if (std::abs(dx) != r && std::abs(dy) != r) {
                    continue;
                }
                ViewPoint candidate{cx_ + dx, cy_ + dy};
                if (!ground(candidate)) {
                    continue;
                }
                bool clear = true;
                // Tests a square of 20 points to each side in steps of 4, which is 11 by 11 or 121
                // hit tests, and stops at the first object found.
                for (int ox = -20; ox <= 20 && clear; ox += 4) {
                    for (int oy = -20; oy <= 20 && clear; oy += 4) {
                        clear = hits({candidate.x + ox, candidate.y + oy}).empty();
                    }
                }
                if (clear) {
                    free_ = candidate;
                    found = true;
                }
            }
        }
    }
    // When no clear point was found, free_ is still the middle of the view. The run goes on from
    // there as long as it has ground under it.
    auto under = ground(free_);
    if (!under) {
        run_.check("the middle of the view is on the ground", false);
        ended_ = true;
        run_.finish();
        co_return false;
    }
    groundAtFree_ = *under;
    co_return true;
}

// Places a first object through the right click and the picker, a second one by Control-click
// under another owner, then selects and drags both. The undo count checked at the end depends on
// exactly these edits, so an added step that edits the map would change it.
Async<bool> MainScenario::placement() {
    const std::string& templateName = request_.templateName;
    clickView(free_, Qt::NoModifier, Qt::RightButton);
    co_await Scenario::settle(0.8);
    const MapEditorState& editor = model_.mapEditor();
    // `pending` is tested before it is read, as it is empty when the click was not taken. The held
    // point may lie up to 1 world unit from the computed one.
    run_.check("the store asks for the picker and holds the right click",
               editor.picker && editor.pending &&
                   std::hypot((*editor.pending)[0] - groundAtFree_[0], (*editor.pending)[1] - groundAtFree_[1]) <= 1);
    run_.check("the store's note says what to do: " + model_.mapEditor().note, !model_.mapEditor().note.empty());
    Placed field = UICheck::field(QStringLiteral("Name or side"));
    run_.check("the picker shows", static_cast<bool>(field));
    // Named values: temporaries in a co_await inside a nested block are not safe with this compiler.
    QString pickerLabel = QStringLiteral("Name or side");
    QString typed = QString::fromStdString(templateName);
    QString noIdentifier;
    // A missing picker has already failed its check, so typing is skipped and the run goes on.
    if (field) {
        co_await UICheck::fill(pickerLabel, noIdentifier, typed, false);
        co_await Scenario::settle(1);
    }
    co_await Scenario::settle(1);
    run_.check("the note stays while the picker is open (not overwritten by store reads)",
               !model_.mapEditor().note.empty());
    // Rebuilds the picker's rows from the model, matching the name or the side. Their order and
    // number must be those on screen, because the click goes by row number.
    std::vector<std::string> rows;
    for (const ObjectItem& item : model_.objects()) {
        if (containsName(item.name, QString::fromStdString(templateName)) ||
            containsName(item.side, QString::fromStdString(templateName))) {
            rows.push_back(item.name);
        }
    }
    bool rowClicked = false;
    // Looked up again after the typing and the waits, so that the row is clicked in the picker's
    // present window.
    if (Placed again = UICheck::field(QStringLiteral("Name or side"))) {
        for (size_t i = 0; i < rows.size() && !rowClicked; ++i) {
            if (rows[i] == templateName) {
                rowClicked = UICheck::clickRow(static_cast<int>(i), static_cast<int>(rows.size()), again.window);
                break;
            }
        }
    }
    run_.check("the picker's row " + templateName + " is clicked", rowClicked);
    co_await run_.wait("placement", 5, [this] { return model_.mapScene().objects.size() == n0_ + 1; });
    co_await Scenario::settle(0.3);
    const auto& objects = model_.mapScene().objects;
    if (!objects.empty()) {
        // A new object is expected at the end of the list. It is copied, so first_ keeps the
        // position from before the drag; later steps find the object by its id.
        first_ = objects.back();
    }
    run_.check("the click on the row placed " + templateName,
               !objects.empty() && first_.templateName == templateName && objects.size() == n0_ + 1);
    if (objects.empty()) {
        ended_ = true;
        run_.finish();
        co_return false;
    }
    run_.check("at the right-clicked ground point", planar(first_.position, groundAtFree_) <= 1);
    // The height is compared with the ground under the object's own position, so the tolerance at
    // the click does not matter here.
    run_.check("at the terrain height",
               std::abs(first_.position[2] - view_->renderer()->scene().groundHeight(first_.position[0],
                                                                                     first_.position[1])) < 0.01);
    run_.check("selected, picker closed",
               model_.mapSelection() == std::vector<std::int64_t>{first_.id} && !model_.mapEditor().picker &&
                   !UICheck::field(QStringLiteral("Name or side")));
    co_await run_.wait("its model", 120, [this] {
        for (const MapModelData& data : model_.mapModels()) {
            if (data.id == first_.modelId) {
                return true;
            }
        }
        return false;
    });

    // Looks for a player whose team is not the current one; otherwise the choice could pass
    // without having changed anything.
    const MapPlayer* other = nullptr;
    for (const MapPlayer& player : model_.mapPlayers()) {
        if (!other && player.team != model_.mapEditor().team) {
            other = &player;
        }
    }
    if (!other) {
        run_.check("the map has a second player to own objects", false);
    } else {
        // Copied because `other` points into the model's list, which may change during the waits
        // below.
        MapPlayer chosen = *other;
        QString item = QString::fromStdString(chosen.label());
        QString owner = QStringLiteral("placement.owner");
        QString noTitle;
        bool picked = co_await UICheck::pick(item, owner, noTitle);
        co_await Scenario::settle(0.3);
        run_.check("the placement bar's Owner pop-up chose " + chosen.label(),
                   picked && model_.mapEditor().team == chosen.team);
        if (!picked) {
            run_.log(UICheck::diagnostic);
        }
    }

    // A Control-click (the Meta key here) places the chosen template.
    clickView({cx_ + 120, cy_ + 40}, Qt::MetaModifier);
    co_await Scenario::settle(0.3);
    MapObjectItem second;
    if (!model_.mapScene().objects.empty()) {
        second = model_.mapScene().objects.back();
    }
    run_.check("\u2303-click placed a second one",
               model_.mapScene().objects.size() == n0_ + 2 && second.id != first_.id);
    if (model_.mapScene().objects.empty()) {
        ended_ = true;
        run_.finish();
        co_return false;
    }
    run_.check("owned by the chosen team", second.owner == model_.mapEditor().team);
    run_.check("only it is selected", model_.mapSelection() == std::vector<std::int64_t>{second.id});

    // The selection may have changed the panels and with them the view's size. A point computed
    // before the layout rests could miss the object.
    co_await layoutSettled();
    auto p1 = pointOn(first_.id);
    if (!p1) {
        run_.check("the first object is in view", false);
        ended_ = true;
        run_.finish();
        co_return false;
    }
    QWidget* focus = window_ ? window_->focusWidget() : nullptr;
    run_.log("  before \u21e7-click: hits " + numberList(hits(*p1)) + ", key " +
             (QApplication::activeWindow() == window_ ? "true" : "false") + ", responder " +
             (focus ? focus->metaObject()->className() : "none") + ", at " + pointText(*p1) + " in " +
             std::to_string(view_->width()) + "x" + std::to_string(view_->height()));
    clickView(*p1, Qt::ShiftModifier);
    co_await Scenario::settle(0.3);
    run_.log("  after: selection " + numberList(model_.mapSelection()) + ", gesture '" + model_.mapGesture().kind +
             "', note '" + model_.mapEditor().note + "'");
    // Compared as sets, since the order in which the two were selected does not matter.
    std::set<std::int64_t> selected(model_.mapSelection().begin(), model_.mapSelection().end());
    run_.check("\u21e7-click selected both", selected == std::set<std::int64_t>{first_.id, second.id});

    // Kept to show that a drag which starts on an object moves the selection and leaves the camera
    // alone.
    Vec3 target = view_->state().target;
    co_await UICheck::drag(view_, local(*p1), local({p1->x + 80, p1->y - 40}));
    co_await Scenario::settle(0.3);
    const MapObjectItem* a1 = object(first_.id);
    const MapObjectItem* a2 = object(second.id);
    if (!a1 || !a2) {
        run_.check("both still there after the drag", false);
    } else {
        // first_ and second still hold the positions from before the drag, so these are the
        // offsets. More than 10 units shows that it moved at all, and under 0.01 between the two
        // that they moved together.
        float d1x = a1->position[0] - first_.position[0], d1y = a1->position[1] - first_.position[1];
        float d2x = a2->position[0] - second.position[0], d2y = a2->position[1] - second.position[1];
        run_.check("the drag moved both by the same offset (" + formatFixed(d1x, 2) + ", " + formatFixed(d1y, 2) + ")",
                   std::hypot(d1x, d1y) > 10 && std::hypot(d1x - d2x, d1y - d2y) < 0.01);
        run_.check("on the ground there",
                   std::abs(a1->position[2] -
                            view_->renderer()->scene().groundHeight(a1->position[0], a1->position[1])) < 0.01);
    }
    run_.check("the camera did not pan", view_->state().target == target);
    // Two placements and one move make 3. A drag that recorded its steps one by one would give
    // more, and so would an undo step for the change of owner.
    run_.check("the move is one undo step (" + std::to_string(model_.mapEdit().undoCount) + ")",
               model_.mapEdit().undoCount == 3);
    co_await rotationAndClipboard(a1 != nullptr, second.id);
    co_return true;
}

// Works on the two objects that placement left selected. Each step uses the selection made by the
// step before: the turn, copy, paste and duplicate, then the band, Delete and undo on the
// duplicates.
Async<bool> MainScenario::rotationAndClipboard(bool firstWasThere, std::int64_t secondId) {
    // The two steps in radians: 15 × π / 180 = 0.2617994 and 1 × π / 180 = 0.01745329.
    constexpr float kTurn15 = 0.2617994f;
    constexpr float kTurn1 = 0.01745329f;
    std::optional<MapObjectItem> before;
    if (const MapObjectItem* item = object(first_.id)) {
        before = *item;
    }
    key(Qt::Key_BracketRight, QStringLiteral("]"));
    co_await Scenario::settle(0.3);
    if (const MapObjectItem* now = object(first_.id); now && firstWasThere && before) {
        // The selection turns about a common centre, so the object must change its place as well
        // as its angle; turning on the spot would leave this near 0.
        float moved = std::sqrt(std::pow(now->position[0] - before->position[0], 2.0f) +
                                std::pow(now->position[1] - before->position[1], 2.0f) +
                                std::pow(now->position[2] - before->position[2], 2.0f));
        run_.check("] turned the selection by 15\u00b0",
                   std::abs(now->angle - before->angle - kTurn15) < 0.001f && moved > 0.5f);
    }
    if (const MapObjectItem* e = object(first_.id)) {
        // The number is copied before the key is sent, because the pointer may not survive the
        // edit.
        float start = e->angle;
        key(Qt::Key_BraceRight, QStringLiteral("}"), Qt::ShiftModifier);
        co_await Scenario::settle(0.3);
        const MapObjectItem* now = object(first_.id);
        run_.check("} turned it by 1\u00b0 more", now && std::abs(now->angle - start - kTurn1) < 0.001f);
        key(Qt::Key_BraceLeft, QStringLiteral("{"), Qt::ShiftModifier);
        key(Qt::Key_BracketLeft, QStringLiteral("["));
        co_await Scenario::settle(0.3);
        now = object(first_.id);
        // From the start: 1° on, 1° back and 15° back leave it at -15°, so adding 15° to the
        // difference must give about 0.
        run_.check("{ and [ turned it back by 16\u00b0", now && std::abs(now->angle - start + kTurn15) < 0.001f);
        // Turns by 15° and 1° again, which leaves the object 1° past `start`.
        key(Qt::Key_BracketRight, QStringLiteral("]"));
        key(Qt::Key_BraceRight, QStringLiteral("}"), Qt::ShiftModifier);
        co_await Scenario::settle(0.3);
    }
    key(Qt::Key_C, QStringLiteral("c"), Qt::ControlModifier);
    co_await Scenario::settle(0.3);
    run_.check("\u2318C copied 2 objects", model_.mapEditor().clipboardCount == 2);

    ViewPoint cursor{cx_ - 150, cy_ - 60};
    // The paste goes around the pointer, so the pointer has to be over the ground before ⌘V.
    UICheck::move(view_, local(cursor));
    co_await Scenario::settle(0.3);
    if (!model_.cursorGround()) {
        QWidget* focus = window_ ? window_->focusWidget() : nullptr;
        auto under = ground(cursor);
        run_.log("  cursor: key " + std::string(QApplication::activeWindow() == window_ ? "true" : "false") +
                 ", responder " + (focus ? focus->metaObject()->className() : "none") + ", at " + pointText(cursor) +
                 ", ground " + (under ? "(" + formatFixed((*under)[0], 1) + ", " + formatFixed((*under)[1], 1) + ")" : "nil"));
    }
    run_.check("the cursor's ground point is known", model_.cursorGround().has_value());

    // Taken before the paste: two pasted objects make n1 + 2, and the duplicates n1 + 4.
    std::size_t n1 = model_.mapScene().objects.size();
    key(Qt::Key_V, QStringLiteral("v"), Qt::ControlModifier);
    co_await Scenario::settle(0.3);
    std::vector<MapObjectItem> pasted;
    for (std::int64_t id : model_.mapSelection()) {
        if (const MapObjectItem* item = object(id)) {
            pasted.push_back(*item);
        }
    }
    run_.check("\u2318V pasted 2 objects, selected", model_.mapScene().objects.size() == n1 + 2 && pasted.size() == 2);
    const MapObjectItem* o1 = object(first_.id);
    const MapObjectItem* o2 = object(secondId);
    if (pasted.size() == 2 && o1 && o2 && model_.cursorGround()) {
        float ox = o2->position[0] - o1->position[0], oy = o2->position[1] - o1->position[1];
        float qx = pasted[1].position[0] - pasted[0].position[0], qy = pasted[1].position[1] - pasted[0].position[1];
        // The selection may list the pasted pair in either order, so both signs are accepted. An
        // offset of (12, -5) comes back as (12, -5), or as (-12, 5), where the sum is 0.
        run_.check("with their layout kept",
                   std::hypot(ox - qx, oy - qy) < 0.01f || std::hypot(ox + qx, oy + qy) < 0.01f);
        // The middle of the pair, not one of its objects, must lie within 1 unit of the pointer's
        // ground point.
        float mx = (pasted[0].position[0] + pasted[1].position[0]) / 2;
        float my = (pasted[0].position[1] + pasted[1].position[1]) / 2;
        const auto& cursorAt = *model_.cursorGround();
        run_.check("around the cursor", std::hypot(mx - cursorAt[0], my - cursorAt[1]) <= 1);
    }
    key(Qt::Key_D, QStringLiteral("d"), Qt::ControlModifier);
    co_await Scenario::settle(0.3);
    run_.check("\u2318D duplicated them",
               model_.mapScene().objects.size() == n1 + 4 && model_.mapSelection().size() == 2);
    // The ids are kept because the next steps replace the selection, and the band has to find
    // these two again.
    std::vector<std::int64_t> duplicates = model_.mapSelection();

    key(Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
    auto allSelected = [this] { return model_.mapSelection().size() == model_.mapScene().objects.size(); };
    co_await run_.wait("the selection of all", 10, allSelected);
    run_.check("\u2318A selected all " + std::to_string(model_.mapScene().objects.size()) + " objects", allSelected());
    co_await Scenario::settle(1.5);

    clickView({30, 30});
    co_await run_.wait("the selection to clear", 10, [this] { return model_.mapSelection().empty(); });
    co_await Scenario::settle(1);
    run_.check("a click on empty ground cleared the selection", model_.mapSelection().empty());

    std::vector<ViewPoint> drawn;
    for (std::int64_t id : duplicates) {
        if (auto at = shownAt(id)) {
            drawn.push_back(*at);
        }
    }
    // Both duplicates need a place in the view, since the band is drawn around the two points.
    if (drawn.size() == 2) {
        // Opposite corners, 25 points outside the pair: objects at (100, 200) and (140, 180) give
        // a band from (75, 155) to (165, 225).
        ViewPoint c1{std::min(drawn[0].x, drawn[1].x) - 25, std::min(drawn[0].y, drawn[1].y) - 25};
        ViewPoint c2{std::max(drawn[0].x, drawn[1].x) + 25, std::max(drawn[0].y, drawn[1].y) + 25};
        co_await UICheck::drag(view_, local(c1), local(c2), 10, Qt::ShiftModifier);
        co_await Scenario::settle(0.3);
        // Only the duplicates are asked for; other objects that lie inside the band may be
        // selected with them.
        bool all = !duplicates.empty();
        for (std::int64_t id : duplicates) {
            all = all && std::find(model_.mapSelection().begin(), model_.mapSelection().end(), id) !=
                             model_.mapSelection().end();
        }
        run_.check("the \u21e7-drag band selected the duplicates", all);
    } else {
        run_.check("the duplicates are in view", false);
    }

    // Takes the real selection and not the duplicates, because Delete and undo act on whatever the
    // band caught.
    std::vector<std::int64_t> removed = model_.mapSelection();
    key(Qt::Key_Delete, QStringLiteral("\x7f"));
    co_await Scenario::settle(0.3);
    // Starts as false for an empty selection, so a Delete with nothing to remove cannot pass.
    bool gone = !removed.empty();
    for (std::int64_t id : removed) {
        gone = gone && object(id) == nullptr;
    }
    run_.check("Delete removed the selection", gone);
    key(Qt::Key_Z, QStringLiteral("z"), Qt::ControlModifier);
    co_await Scenario::settle(0.3);
    bool back = true;
    for (std::int64_t id : removed) {
        back = back && object(id) != nullptr;
    }
    run_.check("\u2318Z brought it back", back);

    co_await layoutSettled();
    // The list may be empty, and front() may not be called on an empty one.
    std::optional<ViewPoint> on = removed.empty() ? std::nullopt : pointOn(removed.front());
    if (on) {
        std::int64_t id = removed.front();
        // A plain click selects this object, and the wait gives the inspector time to show it
        // before its Delete is pressed.
        clickView(*on);
        co_await Scenario::settle(0.6);
        bool pressed = UICheck::press(QStringLiteral("inspector.delete"));
        co_await Scenario::settle(0.3);
        run_.check("the inspector's Delete removed the clicked object", pressed && object(id) == nullptr);
        // Only an object that went can come back: nothing is claimed for a Delete that did not happen.
        if (object(id) == nullptr) {
            key(Qt::Key_Z, QStringLiteral("z"), Qt::ControlModifier);
            co_await Scenario::settle(0.3);
            run_.check("\u2318Z brought it back", object(id) != nullptr);
        }
    }
    // The inspector phase clicks in the view next, so the layout must have come to rest first.
    co_await layoutSettled();
    co_return true;
}

}  // namespace

// The request is copied into the scenario, while the model is kept by reference and must stay
// alive for the whole run.
void startUiCheck(const CheckRequest& request, EditorModel& model) {
    // Lives until the process ends: the script and its report need it to.
    auto* scenario = new MainScenario(requestOf(request), model);
    scenario->play();
}

}  // namespace qor_app::checks
