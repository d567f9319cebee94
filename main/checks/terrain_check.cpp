/*
 * Drives the open editor window for the terrain checks and reads back what it shows. opening()
 * comes first: it fills the window and view pointers, and the store for the store opening, which
 * the other methods rely on. Pointer actions turn view points into synthetic events sent to the
 * map view, and ground() translates the same points into world positions. Edits are then awaited
 * in the model, and viewCurrent() compares the model's scene with the renderer's, since the
 * picture follows the model with a delay. The window and view are held as QPointer, so they read
 * as null once the widget is destroyed.
 */
#include "main/checks/terrain_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleInterface>
#include <QMenu>
#include <QMenuBar>
#include <QGuiApplication>
#include <QImage>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <algorithm>

#include "core/editor_core_c.h"
#include "main/checks/terrain_cells.h"
#include "main/checks/ui_check.h"
#include "main/mapscreen/segmented_picker.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_model.h"
#include "main/shell/launch_arguments.h"
#include "main/shell/store/store_reader.h"
#include "main/shell/synthetic_input.h"

namespace qor_app::checks {

namespace {

// Rounds to the nearest whole pixel, so 100.6 becomes 101 rather than 100.
QPoint pixel(QPointF at) { return at.toPoint(); }

// With position 0, rfind() can match only at the very start, so a long text isn't searched. An
// empty start matches every text.
bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The map list's name of a path, or the file name without its extension.
std::string shownName(const std::vector<MapListItem>& maps, const std::string& path) {
    for (const MapListItem& item : maps) {
        if (item.path == path) {
            return item.name;
        }
    }
    // stem() drops only the last extension: "maps/a.b.map" gives "a.b".
    return std::filesystem::path(path).stem().string();
}

}  // namespace

// The values are taken by position, in the order the fields are declared: zh, base, map, out. A
// field moved in the struct would silently receive another value.
TerrainRequest TerrainRequest::from(const CheckRequest& request) {
    const auto& v = request.values;
    return {v.at(0), v.at(1), v.at(2), v.at(3)};
}

// run_ is built from the member request_, not from the parameter, which has been moved from by
// then. This needs request_ to stay declared before run_.
TerrainCheck::TerrainCheck(TerrainRequest request, EditorModel& model, Opening opening)
    : request_(std::move(request)), model_(model), opening_(opening),
      run_(request_.out, CheckReport::Form::diagnostic) {}

// Defined here rather than in the header because destroying store_ needs the complete StoreReader,
// which the header only declares.
TerrainCheck::~TerrainCheck() = default;

QMainWindow* TerrainCheck::window() const { return window_; }

MapView* TerrainCheck::view() const { return view_; }

// Asked anew at each use, so a caller must expect null before opening() has found the view and
// after the view is gone.
MapRenderer* TerrainCheck::renderer() const { return view_ ? view_->renderer() : nullptr; }

// Each false return comes after Scenario::abort(1), for a missing window, map view or store, so a
// caller only has to stop. The waits' own results aren't used; the state is tested again where it
// matters.
Async<bool> TerrainCheck::opening() {
    co_await pause(0);
    co_await wait("game", 180, [this] { return model_.status().state == "ready"; });
    co_await wait("the window", 20, [] { return UICheck::mainWindow() != nullptr; });
    window_ = UICheck::mainWindow();
    if (!window_) {
        log("no window");
        Scenario::abort(1);
        co_return false;
    }
    UICheck::bringToFront(window_);
    UICheck::fillScreen(window_);
    co_await Scenario::settle(0.4);

    co_await wait("the map list", 60, [this] { return !model_.maps().empty(); });
    const std::string& path = request_.map;
    // A copy, so the row index and the count given to clickRow() stay consistent while the
    // coroutine is paused.
    std::vector<MapListItem> maps = model_.maps();
    std::string name = shownName(maps, path);
    // The scene key is the path, a "#" and more. Including the "#" keeps "maps/a1" from matching
    // the key of "maps/a10". "loading" counts too, as the key changes only later or may still be
    // the previous map's.
    auto started = [this, &path] {
        return model_.mapState() == "loading" || startsWith(model_.mapScene().key, path + "#");
    };
    bool clicked = false;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        if (maps[i].path != path) {
            continue;
        }
        if (UICheck::clickRow(static_cast<int>(i), static_cast<int>(maps.size()), window_)) {
            QElapsedTimer clock;
            clock.start();
            // A click that lands but starts nothing within 8 seconds counts as not clicked, and
            // the map is then opened through the model.
            while (!started() && clock.elapsed() < 8000) {
                co_await pause(50);
            }
            clicked = started();
        }
        break;
    }
    if (clicked) {
        log("ok    the map " + name + " is clicked in the map list");
    } else {
        // These two openings also report how many names contain the wanted one, ignoring case,
        // which helps tell a missing row from one that couldn't be reached.
        if (opening_ == Opening::water || opening_ == Opening::polygons) {
            QString lower = QString::fromStdString(name).toLower();
            int matching = 0;
            for (const MapListItem& item : maps) {
                matching += QString::fromStdString(item.name).toLower().contains(lower) ? 1 : 0;
            }
            log("      the map list's row was not reachable (" + std::to_string(matching) + " rows match): " + name +
                " opened through the model");
        } else {
            log("      the map list's row was not reachable: " + name + " opened through the model");
        }
        model_.openMap(path);
    }
    // Both conditions are needed: "ready" alone could still describe a map that was open before
    // this one.
    co_await wait("the map", 90, [this, &path] {
        return model_.mapState() == "ready" && startsWith(model_.mapScene().key, path + "#");
    });

    view_ = window_ ? UICheck::find<MapView>(window_->centralWidget()) : nullptr;
    if (!view_ || !view_->renderer()) {
        log("no map view");
        Scenario::abort(1);
        co_return false;
    }
    // ground() and viewCurrent() read the renderer's scene, so they give answers about this map
    // only after its upload.
    co_await wait("the map view's upload", 30,
                  [this] { return renderer() && renderer()->shownSceneKey() == model_.mapScene().key; });

    // Only this opening fills store_; for the others store() stays null.
    if (opening_ == Opening::store) {
        const char* store = qor_editor_db_path();
        store_ = store ? StoreReader::open(store) : nullptr;
        if (!store_) {
            log("no store");
            Scenario::abort(1);
            co_return false;
        }
    }
    // The polygons opening goes through the button as a user would, while the others set the
    // splitter sizes directly. Both change the map view's size, so a pause follows before anyone
    // takes points from it.
    if (opening_ == Opening::polygons) {
        co_await Scenario::settle(0.4);
        pressSidebarButton();
        co_await Scenario::settle(1.2);
    } else {
        collapseSidebars();
        co_await Scenario::settle(opening_ == Opening::water ? 0.4 : 1.2);
    }
    co_return true;
}

void TerrainCheck::pressSidebarButton() {
    QAccessibleInterface* button = UICheck::axFirst([](QAccessibleInterface* element) {
        if (element->role() != QAccessible::Button) {
            return false;
        }
        for (const QString& text : UICheck::axText(element)) {
            if (text.contains(QStringLiteral("sidebar"), Qt::CaseInsensitive)) {
                return true;
            }
        }
        return false;
    });
    if (button) {
        QAccessibleActionInterface* actions = button->actionInterface();
        // doAction() is called only when the element offers the press action; the log line carries
        // the outcome.
        bool pressed = actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
        if (pressed) {
            actions->doAction(QAccessibleActionInterface::pressAction());
        }
        log(std::string("      the toolbar's sidebar button is pressed (") + (pressed ? "true" : "false") +
            "): the map list is hidden");
        return;
    }
    // Without a button the View menu's entries are listed for the report. The "&" marks of
    // keyboard mnemonics are removed first, so "&View" is recognised as "View".
    QStringList titles;
    QMenuBar* bar = window_ ? window_->menuBar() : nullptr;
    for (QAction* top : bar ? bar->actions() : QList<QAction*>()) {
        if (top->menu() && top->text().remove(QLatin1Char('&')) == QStringLiteral("View")) {
            for (QAction* item : top->menu()->actions()) {
                if (!item->isSeparator()) {
                    titles << item->text().remove(QLatin1Char('&'));
                }
            }
            break;
        }
    }
    log("      no sidebar button; View menu: " + titles.join(QStringLiteral(", ")).toStdString());
}

// The time limit starts after the pause: 0.4 and 5 seconds give up after about 5.4. The condition
// is tested before the clock, so it is read at least once, even with a limit of 0.
Async<bool> TerrainCheck::settledUntil(double pauseSeconds, std::function<bool()> condition, double seconds) {
    co_await Scenario::settle(pauseSeconds);
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (static_cast<double>(clock.elapsed()) / 1000.0 > seconds) {
            co_return false;
        }
        co_await pause(20);
    }
    co_return true;
}

bool TerrainCheck::clickElement(const QString& identifier) {
    QAccessibleInterface* element = UICheck::axFind(identifier);
    if (!element) {
        UICheck::diagnostic = "  no element " + identifier.toStdString();
        return false;
    }
    // A click at its middle, else its press action.
    return UICheck::click(element) || UICheck::press(identifier);
}

Async<bool> TerrainCheck::layoutSettled() {
    QElapsedTimer clock;
    clock.start();
    QSize last = view_ ? view_->size() : QSize();
    int steady = 0;
    while (clock.elapsed() < 5000) {
        co_await pause(150);
        QSize now = view_ ? view_->size() : QSize();
        // Counts equal neighbours, so three in a row mean four equal readings, and the earliest
        // success comes after about 450 ms. A single change starts the count again from 0.
        steady = now == last ? steady + 1 : 0;
        if (steady >= 3) {
            co_return true;
        }
        last = now;
    }
    co_return false;
}

std::vector<std::string> TerrainCheck::shownSegments(const std::vector<std::string>& labels) {
    std::vector<Placed> views = UICheck::views();
    std::vector<std::string> shown;
    for (const std::string& label : labels) {
        const QString text = QString::fromStdString(label);
        bool found = false;
        for (const Placed& placed : views) {
            auto* picker = qobject_cast<SegmentedPicker*>(placed.widget);
            // A picker that is hidden, or sits in a hidden parent, doesn't count, so segments left
            // over from another tool's row aren't reported.
            if (!picker || !picker->isVisible()) {
                continue;
            }
            for (QAbstractButton* button : picker->findChildren<QAbstractButton*>()) {
                found = found || button->text() == text;
            }
        }
        if (found) {
            shown.push_back(label);
        }
    }
    return shown;
}

void TerrainCheck::collapseSidebars() { showSidebars(false); }

int TerrainCheck::showSidebars(bool shown) {
    int sidebars = 0;
    for (const Placed& placed : UICheck::views()) {
        auto* split = qobject_cast<QSplitter*>(placed.widget);
        // A sidebar stands beside the content, so vertical splitters and those with a single pane
        // are passed over.
        if (!split || split->count() < 2 || split->orientation() != Qt::Horizontal) {
            continue;
        }
        // The sidebar is the leading pane that holds a list (the map list).
        QWidget* lead = split->widget(0);
        if (!lead || !lead->findChild<QAbstractItemView*>()) {
            continue;
        }
        ++sidebars;
        QList<int> sizes = split->sizes();
        int total = 0;
        for (int size : sizes) {
            total += size;
        }
        // The width is at least 240 but never more than the total, which keeps the second pane
        // from going negative. With two panes and a total of 1200, a hint of 180 gives 240 and
        // 960, and a hint of 300 gives 300 and 900.
        sizes[0] = shown ? std::min(std::max(lead->minimumSizeHint().width(), 240), total) : 0;
        sizes[1] = total - sizes[0];
        split->setSizes(sizes);
    }
    return sidebars;
}

QPointF TerrainCheck::middle() const {
    return view_ ? QPointF(view_->width() / 2.0, view_->height() / 2.0) : QPointF();
}

// Works on the scene the renderer shows, not on the model's, so the answer matches the picture.
// After an edit it can lag until viewCaughtUp().
std::optional<Vec3> TerrainCheck::ground(QPointF at) const {
    if (!view_ || !renderer()) {
        return std::nullopt;
    }
    return view_->state().groundPoint({static_cast<float>(at.x()), static_cast<float>(at.y())},
                                      {static_cast<float>(view_->width()), static_cast<float>(view_->height())},
                                      renderer()->scene());
}

std::optional<QPointF> TerrainCheck::viewPointOf(const Vec3& world) const {
    if (!view_) {
        return std::nullopt;
    }
    auto point =
        view_->state().viewPoint(world, {static_cast<float>(view_->width()), static_cast<float>(view_->height())});
    if (!point) {
        return std::nullopt;
    }
    return QPointF(point->x, point->y);
}

void TerrainCheck::press(QPointF at) {
    if (view_) {
        UICheck::bringToFront(view_);
        synthetic::press(view_, pixel(at));
    }
}

void TerrainCheck::drag(QPointF to) {
    if (view_) {
        // The left button is passed as held, which makes this move part of a drag and not a hover.
        synthetic::move(view_, pixel(to), Qt::LeftButton);
    }
}

void TerrainCheck::release(QPointF at) {
    if (view_) {
        synthetic::release(view_, pixel(at));
    }
}

// Returns false only when there is nothing to do. press(), drag() and release() each test the view
// again, so a view destroyed between two steps is left alone.
Async<bool> TerrainCheck::stroke(std::vector<QPointF> points, int stepMs) {
    if (points.empty() || !view_) {
        co_return false;
    }
    press(points.front());
    co_await pause(100);
    for (std::size_t i = 1; i < points.size(); ++i) {
        drag(points[i]);
        co_await pause(stepMs);
    }
    release(points.back());
    co_return true;
}

Async<bool> TerrainCheck::draftFourPoints(QPointF m) {
    // An uneven quadrilateral around the middle: for m = (400, 300) the corners are (310, 240),
    // (490, 240), (510, 370) and (320, 360).
    std::vector<QPointF> points = {{m.x() - 90, m.y() - 60}, {m.x() + 90, m.y() - 60}, {m.x() + 110, m.y() + 70},
                                   {m.x() - 80, m.y() + 60}};
    // All four are tested before the first click, so a point off the ground leaves the draft
    // untouched.
    for (const QPointF& point : points) {
        if (!ground(point)) {
            check("the four points are on the ground", false);
            co_return false;
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        co_await clickMap(points[i], Qt::RightButton);
        std::size_t want = i + 1;
        // The sizes waited for are 1, 2, 3 and 4, which presumes an empty draft at the start.
        co_await wait("point " + std::to_string(want), 10,
                      [this, want] { return model_.polygonTriggerEditor().draft.size() == want; });
    }
    check("four right clicks: four points drawn (the store's map_polygon_draft)",
          model_.polygonTriggerEditor().draft.size() == 4);
    co_await run().shot("drawing", window());
    co_return true;
}

Async<bool> TerrainCheck::clickMap(QPointF at, Qt::MouseButton button) {
    if (!view_) {
        co_return false;
    }
    UICheck::bringToFront(view_);
    synthetic::press(view_, pixel(at), button);
    co_await pause(100);
    // Tested again because the view can be destroyed during the pause, and the pointer is then
    // null.
    if (view_) {
        synthetic::release(view_, pixel(at), button);
    }
    co_return true;
}

void TerrainCheck::commandZ() {
    if (!view_ || !window_) {
        return;
    }
    UICheck::bringToFront(window_);
    view_->setFocus(Qt::OtherFocusReason);
    // On macOS Qt::ControlModifier stands for the Command key.
    UICheck::post(Qt::Key_Z, Qt::ControlModifier, window_, QStringLiteral("z"));
}

// Without a renderer nothing is current. The atlas revision is compared only on request, for
// callers that care about the ground's shape alone.
bool TerrainCheck::viewCurrent(bool atlasToo) const {
    const MapRenderer* shown = renderer();
    if (!shown) {
        return false;
    }
    const MapScene& scene = model_.mapScene();
    return shown->scene().terrainRevision == scene.terrainRevision &&
           (!atlasToo || shown->scene().atlasRevision == scene.atlasRevision);
}

Async<bool> TerrainCheck::viewCaughtUp() {
    bool caughtUp = co_await wait("the view", 10, [this] { return viewCurrent(true); });
    co_return caughtUp;
}

// Sends a single Command-Z, so the count has to be one below the present one; going back two steps
// takes two calls. The view is awaited even when the count was not reached, and both results must
// hold.
Async<bool> TerrainCheck::undoTo(int count) {
    commandZ();
    bool undone = co_await wait("undo", 10, [this, count] { return model_.mapEdit().undoCount == count; });
    bool shown = co_await viewCaughtUp();
    co_return undone && shown;
}

std::string TerrainCheck::term(const std::string& key) const {
    auto found = model_.editorTerms().find("terrain/" + key);
    // An empty result never passes showsHelp(), so an unknown key fails its check instead of
    // matching an empty popover.
    return found == model_.editorTerms().end() ? std::string() : found->second.help;
}

// Some text of the element equals the help; what it shows goes to the diagnostic otherwise.
static bool showsHelp(const QString& identifier, const std::string& help) {
    QAccessibleInterface* element = UICheck::axFind(identifier);
    if (!element) {
        UICheck::diagnostic = "  no element " + identifier.toStdString();
        return false;
    }
    const QString wanted = QString::fromStdString(help);
    std::string seen;
    for (const QString& shown : UICheck::axText(element)) {
        if (!help.empty() && shown == wanted) {
            return true;
        }
        seen += (seen.empty() ? "" : " | ") + shown.left(60).toStdString();
    }
    UICheck::diagnostic = "  shown: " + seen;
    return false;
}

Async<bool> TerrainCheck::helpShown(QString identifier, std::string name, std::string help) {
    // Kept in the check, not in the awaiting frame: this compiler frees a
    // suspending function's by-value arguments too early.
    help_ = {std::move(identifier), std::move(name), std::move(help)};
    // This is a plain function that returns the coroutine. There is one help_ for all calls, so
    // each call must be awaited to its end before the next.
    return shownHelp();
}

Async<bool> TerrainCheck::shownHelp() {
    check("the \"?\" of " + help_.name + " is pressed", UICheck::press(help_.identifier));
    co_await wait("its popover", 5, [this] { return UICheck::exists(help_.identifier + QStringLiteral(".text")); });
    const bool shows = showsHelp(help_.identifier + QStringLiteral(".text"), help_.help);
    check("its popover shows the core's help: " + QString::fromStdString(help_.help).left(60).toStdString() +
              "\u2026",
          shows);
    // A second press on the same mark closes the popover; the wait after it keeps it from covering
    // what the next step clicks.
    UICheck::press(help_.identifier);
    const bool closed = co_await wait("the popover to close", 5,
                                      [this] { return !UICheck::exists(help_.identifier + QStringLiteral(".text")); });
    co_return shows && closed;
}

double TerrainCheck::rednessAt(QPointF at) {
    MapRenderer* shown = renderer();
    if (!view_ || !shown) {
        return 0;
    }
    // The renderer gets the model's present overlay first, so the picture doesn't show an older
    // one. The view's context has to be current while the image is drawn.
    shown->setOverlay(model_.mapOverlay());
    view_->makeCurrent();
    // The picture is asked for at the view's own size, so a view point serves as a pixel position
    // without scaling.
    QImage picture = shown->renderImage(view_->width(), view_->height());
    view_->doneCurrent();
    if (picture.isNull()) {
        return 0;
    }
    // Blue, green, red and an unused byte per pixel, rows top first.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    return redness(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(), at.x(), at.y());
}

}  // namespace qor_app::checks
