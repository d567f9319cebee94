/*
 * Plays the waypoint, road and bridge steps by sending real clicks and keys to the window and then
 * reading the model to see what they did. roadsPhase builds one RoadsPhase and awaits its play,
 * which runs three stretches in a fixed order on the same map. Objects and links are mostly judged
 * by how far their counts move from a number taken just before the step, because the open map may
 * have some of its own. A failed step is reported through the run's check lines and does not keep
 * the next stretch from running.
 */
#include "main/checks/ui_check_roads_phase.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <cmath>

#include "main/checks/check_scenario.h"
#include "main/checks/ui_check.h"
#include "main/checks/ui_check_menus.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

// The first "Redo" of the first top-level menu that holds one, triggered.
bool redoFromMenuBar(QMainWindow* window) {
    // The window arrives from a QPointer, so it is null once the window has been destroyed.
    if (!window || !window->menuBar()) {
        return false;
    }
    const QString redo = QStringLiteral("Redo");
    for (QAction* top : window->menuBar()->actions()) {
        if (!top->menu()) {
            continue;
        }
        for (QAction* entry : top->menu()->actions()) {
            if (menuText(entry->text()) == redo) {
                // Triggering a disabled action does nothing in Qt, yet the answer is still true.
                // The caller therefore judges the redo by the object count and not by this result.
                entry->trigger();
                return true;
            }
        }
    }
    return false;
}

// Holds the run and the model by reference and the window and view as QPointers, which turn null
// if the widgets go away during an await. The clicks and key posts test them each time for that
// reason.
class RoadsPhase {
public:
    RoadsPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window, QPointer<MapView> view,
               PointOn pointOn)
        : run_(run), model_(model), window_(window), view_(view), pointOn_(std::move(pointOn)) {}

    Async<bool> play();

private:
    std::size_t links(const char* kind) const {
        std::size_t count = 0;
        for (const MapLink& link : model_.mapScene().links) {
            count += link.kind == kind ? 1 : 0;
        }
        return count;
    }
    std::size_t objects() const { return model_.mapScene().objects.size(); }
    // The last `n` scene objects all of the kind (and there are that many).
    bool lastAre(std::size_t n, const char* kind) const {
        const auto& all = model_.mapScene().objects;
        // Without this test the subtraction below would wrap around for a scene smaller than n.
        // With 10 objects and n = 3 the loop looks at indexes 7, 8 and 9, which relies on newly
        // placed objects standing at the end of the list.
        if (all.size() < n) {
            return false;
        }
        for (std::size_t i = all.size() - n; i < all.size(); ++i) {
            if (all[i].kind != kind) {
                return false;
            }
        }
        return true;
    }
    QPoint local(ViewPoint p) const {
        // View points are fractional while mouse events here take whole pixels, so each coordinate
        // goes to the nearest one: 310.5 becomes 311.
        return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    }
    void click(ViewPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton) {
        if (view_) {
            UICheck::click(view_, local(p), modifiers, button);
        }
    }
    void rightClick(ViewPoint p) { click(p, Qt::NoModifier, Qt::RightButton); }
    std::optional<Vec3> ground(ViewPoint p) const {
        if (!view_) {
            return std::nullopt;
        }
        // The hit is computed for the view's present size and the renderer's scene, so the answer
        // holds only until the view is resized or its camera moves.
        ViewSize size{static_cast<double>(view_->width()), static_cast<double>(view_->height())};
        return view_->state().groundPoint(p, size, view_->renderer()->scene());
    }
    // Clicks the bar's segment and answers whether the editor took the tool.
    Async<bool> tool(const char* segment, const char* expected) {
        if (!UICheck::clickSegment(QString::fromLatin1(segment))) {
            co_return false;
        }
        co_await Scenario::settle(0.3);
        // A click that landed is not enough: the answer is true only if the editor's tool has the
        // expected name after the short settling time.
        co_return model_.mapEditor().tool == expected;
    }
    Async<bool> waypoints();
    Async<bool> roads();
    Async<bool> roadTypes();

    Scenario& run_;
    EditorModel& model_;
    QPointer<QMainWindow> window_;
    QPointer<MapView> view_;
    PointOn pointOn_;
    // The view's centre, set once in play. Without a view both stay 0, which does no harm because
    // click then sends nothing.
    double cx_ = 0, cy_ = 0;
    QString label_, identifier_, noTitle_;
};

Async<bool> RoadsPhase::play() {
    if (view_) {
        cx_ = view_->width() / 2.0;
        cy_ = view_->height() / 2.0;
    }
    // The answers of the three stretches are dropped on purpose of the flow: a false from
    // waypoints still lets the roads be tried, and play itself answers true in every case.
    co_await waypoints();
    co_await roads();
    co_await roadTypes();
    co_return true;
}

Async<bool> RoadsPhase::waypoints() {
    bool chosen = co_await tool("Waypoint", "waypoint");
    run_.check("the Waypoint button chose the waypoint tool", chosen);
    // Both baselines are taken before the first click. Three waypoints in a row make two links, so
    // a map with 5 waypoint links should go to 7, then 8 with the ends linked, 7 after Undo, 8
    // after Redo and 7 at the end.
    std::size_t w0 = links("waypoint");
    std::size_t n0 = objects();
    // Horizontal distances from the centre in view pixels. With the centre at x = 400 the clicks
    // fall at 310, 370 and 430, all 120 below the middle.
    static constexpr double kOffsets[] = {-90, -30, 30};
    for (double dx : kOffsets) {
        rightClick({cx_ + dx, cy_ + 120});
        co_await Scenario::settle(0.3);
    }
    run_.check("three right clicks placed three waypoints", objects() == n0 + 3 && lastAre(3, "waypoint"));
    run_.check("linked into a path", links("waypoint") == w0 + 2);

    // This reference into the scene is used only up to the next await, since later edits may
    // change the list it refers to.
    const auto& all = model_.mapScene().objects;
    std::optional<ViewPoint> first, third;
    if (all.size() >= 3) {
        first = pointOn_(all[all.size() - 3].id);
        third = pointOn_(all[all.size() - 1].id);
    }
    // With no point to click for one of the ends, the linking, undo and redo steps have no target
    // and are left out.
    if (!first || !third) {
        run_.check("the waypoints are in view", false);
        co_return false;
    }
    click(*first);
    co_await Scenario::settle(0.3);
    // The plain click has to come first and the Shift click second, so that both ends are chosen
    // when the link button is pressed.
    click(*third, Qt::ShiftModifier);
    co_await Scenario::settle(0.6);
    bool linked = UICheck::press(QStringLiteral("inspector.link"));
    run_.check("the inspector's Link Waypoints is clicked", linked);
    co_await Scenario::settle(0.3);
    run_.check("the first and the last are linked too", links("waypoint") == w0 + 3);
    bool undone = UICheck::press(QStringLiteral("placement.undo"));
    run_.check("the bar's Undo is clicked", undone);
    co_await Scenario::settle(0.3);
    run_.check("Undo took the link away", links("waypoint") == w0 + 2);
    bool redone = UICheck::press(QStringLiteral("placement.redo"));
    run_.check("the bar's Redo is clicked", redone);
    co_await Scenario::settle(0.3);
    run_.check("Redo put it back", links("waypoint") == w0 + 3);
    // Takes the extra link off again, so the stretch leaves the path with just its two links.
    UICheck::press(QStringLiteral("placement.undo"));
    co_await Scenario::settle(0.3);
    run_.check("Undo again: the path as placed", links("waypoint") == w0 + 2);
    co_return true;
}

Async<bool> RoadsPhase::roads() {
    std::string roadLabel = "the Road button chose the road tool (" + model_.mapEditor().roadType + ")";
    bool chosen = co_await tool("Road", "road");
    run_.check(roadLabel, chosen && !model_.mapEditor().roadType.empty());

    std::optional<ViewPoint> found;
    ViewPoint start{cx_ - 40, cy_ - 160};
    // Tries 21 points on the line from the start to the view's centre and keeps the first that
    // meets the ground. Each step moves 2 to the right and 8 down: i = 10 gives (cx_ - 20, cy_ -
    // 80), i = 20 the centre itself.
    for (int i = 0; i <= 20 && !found; ++i) {
        ViewPoint p{start.x + (cx_ - start.x) * i / 20.0, start.y + (cy_ - start.y) * i / 20.0};
        if (ground(p)) {
            found = p;
        }
    }
    std::string where = "no ground in view";
    if (found) {
        rightClick(*found);
        co_await Scenario::settle(0.3);
        where = formatFixed(found->x, 1) + ", " + formatFixed(found->y, 1);
    }
    bool started = model_.mapEditor().roadStart.has_value();
    run_.check("a right click on the ground started a road (" + where + ")", started);
    if (window_) {
        UICheck::post(Qt::Key_Escape, Qt::NoModifier, window_, QStringLiteral("\x1b"));
    }
    co_await Scenario::settle(0.3);
    // Requiring that a road had been started keeps this from passing when Esc had nothing to
    // cancel.
    run_.check("Esc cancelled a started road", started && !model_.mapEditor().roadStart);

    // Taken after the cancelled road. The first click only sets the start; the second brings both
    // end objects, so the count goes from r0 to r0 + 2, and one undo must remove the two together.
    std::size_t r0 = objects();
    rightClick({cx_ - 120, cy_ - 120});
    co_await Scenario::settle(0.3);
    run_.check("the first right click started the road", model_.mapEditor().roadStart.has_value());
    rightClick({cx_ + 60, cy_ - 140});
    co_await Scenario::settle(0.3);
    run_.check("the second right click placed the road segment",
               objects() == r0 + 2 && lastAre(2, "road") && links("road") > 0);
    if (window_) {
        UICheck::post(Qt::Key_Z, Qt::ControlModifier, window_, QStringLiteral("z"));
    }
    co_await Scenario::settle(0.3);
    run_.check("\u2318Z took the road away", objects() == r0);
    redoFromMenuBar(window_);
    co_await Scenario::settle(0.3);
    run_.check("Edit > Redo put it back", objects() == r0 + 2);
    co_return true;
}

Async<bool> RoadsPhase::roadTypes() {
    std::string bridgeLabel = "the Bridge button chose the bridge tool (" + model_.mapEditor().roadType + ")";
    bool clicked = UICheck::clickSegment(QStringLiteral("Bridge"));
    run_.check(bridgeLabel, clicked);
    co_await Scenario::settle(0.3);
    bool bridgeType = false;
    for (const RoadTypeItem& type : model_.roadTypes()) {
        // The chosen name must belong to a type marked as a bridge; a name alone would also match
        // a plain road.
        bridgeType = bridgeType || (type.bridge && type.name == model_.mapEditor().roadType);
    }
    run_.check("with a bridge type", model_.mapEditor().tool == "bridge" && bridgeType);
    UICheck::clickSegment(QStringLiteral("Road"));
    co_await Scenario::settle(0.3);

    std::vector<std::string> plain;
    for (const RoadTypeItem& type : model_.roadTypes()) {
        if (!type.bridge) {
            plain.push_back(type.name);
        }
    }
    std::string other;
    // The pop-up is tried only if there is another plain type to change to. With types A, B and C
    // and B in use, A is picked; with a single type no line is written for it.
    if (plain.size() > 1) {
        for (const std::string& name : plain) {
            if (name != model_.mapEditor().roadType) {
                other = name;
                break;
            }
        }
    }
    if (!other.empty()) {
        label_ = QString::fromStdString(other);
        identifier_ = QStringLiteral("placement.road");
        bool picked = co_await UICheck::pick(label_, identifier_, noTitle_);
        run_.check("the road type pop-up chose " + other, picked);
        co_await Scenario::settle(0.3);
        run_.check("the store's road type is " + other, model_.mapEditor().roadType == other);
    }
    UICheck::clickSegment(QStringLiteral("Object"));
    co_await Scenario::settle(0.3);
    co_return true;
}

}  // namespace

Async<bool> roadsPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window, QPointer<MapView> view,
                       PointOn pointOn) {
    // The phase object lives in this coroutine's frame, so its members stay valid across all the
    // awaits inside play.
    RoadsPhase phase(run, model, window, view, std::move(pointOn));
    bool done = co_await phase.play();
    co_return done;
}

}  // namespace qor_app::checks
