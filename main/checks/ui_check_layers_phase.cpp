/*
 * Works the map's layer checkboxes and camera gestures with synthetic input, then compares the
 * start labels the renderer reports with positions computed here from the model's waypoints and
 * the camera. startPositions() has to run before the steps after it: it fills the sorted waypoint
 * list and saves the camera that play() restores at the end. Camera and layers are read from the
 * view's state, while the labels belong to a drawn frame and may lag behind, so the steps poll
 * before they judge. The view can vanish during any suspension and is tested again after many of
 * the awaits.
 */
#include "main/checks/ui_check_layers_phase.h"

#include <QAccessible>
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QSaveFile>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main/checks/check_scenario.h"
#include "main/checks/start_label_checks.h"
#include "main/checks/ui_check.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"

namespace qor_app::checks {

namespace {

// Where the view saw the last wheel event, in its own points.
class WheelWatcher : public QObject {
public:
    // Only records the position and then hands the event on, so the view still gets it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            QPointF at = static_cast<QWheelEvent*>(event)->position();
            seen = ViewPoint{at.x(), at.y()};
        }
        return QObject::eventFilter(watched, event);
    }
    // Empty until a wheel event arrives; scroll() clears it before it sends one.
    std::optional<ViewPoint> seen;
};

// One scroll-wheel event: wheel 1 is the vertical axis, wheel 2 the
// horizontal one; a trackpad's scroll comes in pixels, a mouse wheel's in lines.
struct Wheel {
    bool pixels = false;
    int wheel1 = 0;
    int wheel2 = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The part of the view's state that is saved before the map is framed and written back at the end.
struct Camera {
    Vec3 target{0, 0, 0};
    float yaw = 0, pitch = 0, distance = 0;
};

// The bare positions, so that two moments can be compared with a plain !=.
std::vector<StartLabel::Point> anchorsOf(const std::vector<StartLabel>& labels) {
    std::vector<StartLabel::Point> anchors;
    for (const StartLabel& label : labels) {
        anchors.push_back(label.anchor);
    }
    return anchors;
}

// Holds what the steps share: the waypoints, the saved camera, the wheel watcher and the strings
// for awaited calls. Many of its helpers use view_ without a test, so the calling step has to make
// sure that the view is there.
class LayersPhase {
public:
    LayersPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window, QPointer<MapView> view,
                PointOn pointOn, std::function<Async<bool>()> layoutSettled)
        : run_(run),
          model_(model),
          window_(window),
          view_(view),
          pointOn_(std::move(pointOn)),
          layoutSettled_(std::move(layoutSettled)) {
        // The watcher stays on the view as long as the phase lives, so each scroll can be answered
        // with the place where it arrived.
        if (view_) {
            view_->installEventFilter(&watcher_);
        }
    }
    ~LayersPhase() {
        if (view_) {
            view_->removeEventFilter(&watcher_);
        }
    }
    // The view holds a pointer to this object's own watcher_, so a copy would not be the one that
    // receives the events.
    LayersPhase(const LayersPhase&) = delete;
    LayersPhase& operator=(const LayersPhase&) = delete;

    Async<bool> play();

private:
    Async<bool> layerToggles();
    Async<bool> gestures();
    Async<bool> zoomKeepsGround(std::string label, ViewPoint aim, Wheel gesture);
    Async<bool> startPositions();
    Async<bool> clickStart();
    Async<bool> labelsFollowCamera();
    Async<bool> markersOff();
    Async<bool> labelsFollow(std::string label, std::set<std::int64_t> hidden);
    // Polls (every 20 ms, at most `seconds`) until the condition holds; the
    // check that follows reports what it finds, so nothing is written here.
    Async<bool> until(std::function<bool()> condition, double seconds = 3) {
        // The condition is tested before the first pause, so one that already holds costs no time.
        // Time is counted in pauses of 20 ms and not by a clock. The function is held by value and
        // so survives the suspensions.
        for (int waited = 0; !condition(); waited += 20) {
            if (waited > seconds * 1000) {
                co_return false;
            }
            co_await pause(20);
        }
        co_return true;
    }

    MapViewState& state() { return view_->state(); }
    // Reads the layer that flag_ points to; a view that is gone counts as off.
    bool layerOn() { return view_ && (state().*flag_)(); }
    MapRenderer* renderer() const { return view_ ? view_->renderer() : nullptr; }
    ViewSize size() const {
        return {static_cast<double>(view_->width()), static_cast<double>(view_->height())};
    }
    // Empty when there is no ground under the point. Needs both the view and its renderer.
    std::optional<Vec3> ground(ViewPoint p) const {
        return view_->state().groundPoint(p, size(), view_->renderer()->scene());
    }
    QPoint local(ViewPoint p) const {
        return QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    }
    Camera camera() { return {state().target, state().yaw, state().pitch, state().distance}; }
    void setCamera(const Camera& c) {
        state().target = c.target;
        state().yaw = c.yaw;
        state().pitch = c.pitch;
        state().distance = c.distance;
    }
    Async<bool> drag(ViewPoint from, double by, Qt::KeyboardModifiers modifiers) {
        // Half as far down as across: from (30, 30) by 60 the drag ends at (90, 60).
        ViewPoint to{from.x + by, from.y + by / 2};
        co_await UICheck::drag(view_, local(from), local(to), 16, modifiers);
        co_await Scenario::settle(0.3);
        co_return true;
    }
    // Handled by the view before it returns; answers where the view saw it.
    std::optional<ViewPoint> scroll(const Wheel& wheel, ViewPoint at) {
        if (!view_) {
            return std::nullopt;
        }
        // QPoint takes the horizontal part first, so the wheels are swapped here.
        QPoint turn(wheel.wheel2, wheel.wheel1);
        // Cleared first, so that an earlier event cannot pass for this one if none arrives.
        watcher_.seen.reset();
        if (wheel.pixels) {
            synthetic::scroll(view_, local(at), turn, wheel.modifiers, turn);
        } else {
            // One line is a notch of 120 in Qt's angle units: -3 lines are sent as -360.
            synthetic::scroll(view_, local(at), turn * 120, wheel.modifiers);
        }
        return watcher_.seen;
    }
    // The expected side of the label checks: where each waypoint should appear under the camera of
    // this moment. Positions come from the copies in starts_, so only the camera and the view's
    // size change the result.
    std::vector<StartWaypoint> noted() const {
        std::vector<StartWaypoint> waypoints;
        for (const MapObjectItem& item : starts_) {
            Vec3 raised = item.position;
            raised[2] += 13;
            std::optional<StartLabel::Point> projected;
            // A point that cannot be projected leaves the entry without a position instead of
            // dropping the waypoint.
            if (auto at = view_->state().viewPoint(raised, size())) {
                projected = StartLabel::Point{at->x, at->y};
            }
            waypoints.push_back({item.id, item.start, item.color, projected});
        }
        return waypoints;
    }
    // Rendered anew at the view's size in whole points.
    std::vector<double> coverage(const std::vector<StartLabel>& labels) {
        // An empty answer means that nothing could be measured. Callers compare its size with the
        // number of labels before they trust or index it.
        if (!renderer()) {
            return {};
        }
        QImage picture = renderer()->renderImage(view_->width(), view_->height());
        if (picture.isNull()) {
            return {};
        }
        // Brings the picture to four bytes a pixel, which the cast to 32-bit values and the
        // division of the row length by 4 depend on.
        picture = picture.convertToFormat(QImage::Format_RGB32);
        PixelsView pixels{reinterpret_cast<const std::uint32_t*>(picture.constBits()), picture.width(),
                          picture.height(), static_cast<int>(picture.bytesPerLine() / 4)};
        return labelCoverage(pixels, labels);
    }

    Scenario& run_;
    EditorModel& model_;
    QPointer<QMainWindow> window_;
    QPointer<MapView> view_;
    PointOn pointOn_;
    std::function<Async<bool>()> layoutSettled_;
    WheelWatcher watcher_;
    // The middle of the view, set in play(), and its size, set in gestures().
    double cx_ = 0, cy_ = 0, width_ = 0, height_ = 0;
    // Copies of the start waypoints, ordered by start number; filled once by startPositions().
    std::vector<MapObjectItem> starts_;
    // Taken after the gestures and before the map is framed, so the restored camera is the one the
    // gestures left.
    Camera before_;
    QString identifier_;
    std::string label_;
    // The waypoints whose labels are expected to be missing; empty except while one lies behind
    // the camera.
    std::set<std::int64_t> hidden_;
    // The getter that layerOn() calls; it has a valid start value, so layerOn() can be used before
    // a layer is chosen.
    bool (MapViewState::*flag_)() const = &MapViewState::showModels;
};

// Uses view_ at once, without a test; layersPhase() has made sure of it before the call.
Async<bool> LayersPhase::play() {
    cx_ = view_->width() / 2.0;
    cy_ = view_->height() / 2.0;
    co_await layerToggles();
    co_await gestures();
    co_await startPositions();
    co_await clickStart();
    co_await labelsFollowCamera();
    co_await markersOff();
    if (view_) {
        setCamera(before_);
    }
    co_await Scenario::settle(0.3);
    co_return true;
}

// Presses each checkbox twice. What counts is that the state leaves its first value and comes
// back, so a layer may start on or off, and it ends as it began.
Async<bool> LayersPhase::layerToggles() {
    struct Layer {
        const char* identifier;
        bool (MapViewState::*flag)() const;
    };
    static constexpr Layer kLayers[] = {{"map.showModels", &MapViewState::showModels},
                                        {"map.showMarkers", &MapViewState::showMarkers},
                                        {"map.showWater", &MapViewState::showWater}};
    for (const Layer& layer : kLayers) {
        identifier_ = QString::fromLatin1(layer.identifier);
        bool first = view_ && (state().*layer.flag)();
        // Set before the presses, because both polls below read the layer through layerOn().
        flag_ = layer.flag;
        bool pressedOff = UICheck::press(identifier_);
        co_await Scenario::settle(0.3);
        co_await until([this, first] { return layerOn() != first; }, 2);
        bool second = layerOn();
        bool pressedOn = UICheck::press(identifier_);
        co_await Scenario::settle(0.3);
        co_await until([this, first] { return layerOn() == first; }, 2);
        bool now = layerOn();
        // Starting from on, the states have to read on, off, on. If the view is gone they all read
        // off and the check fails.
        run_.check(std::string("the ") + layer.identifier + " checkbox turns it off and on",
                   pressedOff && pressedOn && second != first && now == first);
    }
    co_return true;
}

// Pans, turns, swipes and zooms in that order; each check compares the camera with its own values
// from just before the gesture.
Async<bool> LayersPhase::gestures() {
    Vec3 target = state().target;
    float yaw = state().yaw;
    // The core answers the press before the held drag moves the camera.
    co_await drag({30, 30}, 60, Qt::NoModifier);
    co_await until([this, target] { return view_ && state().target != target; });
    run_.check("a drag on empty ground pans the camera", view_ && state().target != target);
    co_await drag({30, 30}, 60, Qt::AltModifier);
    co_await until([this, yaw] { return view_ && state().yaw != yaw; });
    run_.check("\u2325-drag turns it", view_ && state().yaw != yaw);

    // Read anew, since the two drags above have moved the camera.
    Vec3 t = state().target;
    float distance = state().distance;
    scroll({true, -40, -20, Qt::NoModifier}, {cx_, cy_});
    co_await Scenario::settle(0.3);
    if (!view_) {
        co_return false;
    }
    // The distance is compared exactly: even a slight zoom during the swipe fails the check.
    run_.check("a two-finger swipe pans (target " + vectorText(t) + " -> " + vectorText(state().target) +
                   ") and does not zoom",
               state().target != t && state().distance == distance);
    // Takes back the swipe's pan, so the zoom checks start from the earlier target.
    state().target = t;
    width_ = view_->width();
    height_ = view_->height();
    co_await Scenario::settle(0.3);

    // Off the middle on purpose: a zoom that held only the middle in place would let the ground
    // slide away here. In a view of 1000 by 800 this is (300, 600).
    ViewPoint aim{0.3 * width_, 0.75 * height_};
    label_ = "a mouse wheel";
    co_await zoomKeepsGround(label_, aim, {false, -3, -1, Qt::NoModifier});
    label_ = "\u2318 with a two-finger swipe";
    co_await zoomKeepsGround(label_, aim, {true, 40, 20, Qt::ControlModifier});
    co_return true;
}

// Compares the ground under the pointer before and after a zoom. It first finds out where events
// really arrive, then looks for a point with ground under it, and only then sends the gesture.
Async<bool> LayersPhase::zoomKeepsGround(std::string label, ViewPoint aim, Wheel gesture) {
    // A scroll by nothing: it shows where an event arrives without asking for any movement.
    const Wheel probe{false, 0, 0, Qt::NoModifier};
    std::optional<ViewPoint> seen = scroll(probe, aim);
    if (!seen || !view_) {
        run_.check(label + ": the scroll event was posted", false);
        co_return false;
    }
    // Where an event arrives can differ from where it was aimed (whole points).
    ViewPoint offset{seen->x - aim.x, seen->y - aim.y};
    std::optional<ViewPoint> onGround;
    // Goes from the arrival point to the middle of the view in twentieths and takes the first
    // place with ground. From (300, 600) towards (500, 400), i = 5 tests (350, 550); i = 20 is the
    // middle itself.
    for (int i = 0; i <= 20 && !onGround; ++i) {
        ViewPoint q{seen->x + (cx_ - seen->x) * i / 20.0, seen->y + (cy_ - seen->y) * i / 20.0};
        if (ground(q)) {
            onGround = q;
        }
    }
    if (!onGround) {
        run_.check(label + ": ground under a point off the middle of the view", false);
        co_return false;
    }
    // Takes off the known shift, so that the event should arrive at the point found and not beside
    // it.
    ViewPoint aimed{onGround->x - offset.x, onGround->y - offset.y};
    // Probed again, because rounding can shift this point differently; the sample uses the place
    // where this probe arrived.
    std::optional<ViewPoint> at = scroll(probe, aimed);
    if (!at) {
        run_.check(label + ": the scroll event was posted", false);
        co_return false;
    }
    co_await Scenario::settle(0.3);
    if (!view_) {
        co_return false;
    }
    ZoomSample sample;
    sample.at = {at->x, at->y};
    sample.distanceBefore = state().distance;
    sample.groundBefore = ground(*at);
    std::optional<ViewPoint> arrived = scroll(gesture, aimed);
    co_await Scenario::settle(0.3);
    if (!view_) {
        co_return false;
    }
    // Measured where the gesture itself arrived, or at the probed place if no arrival was seen.
    sample.groundAfter = ground(arrived.value_or(*at));
    sample.distanceAfter = state().distance;
    Judgement judged = judgeZoom(label, sample);
    run_.check(judged.text, judged.passed);
    co_return judged.passed;
}

// Collects the waypoints, checks their names and colors against the players, then frames the map
// and checks the labels as drawn.
Async<bool> LayersPhase::startPositions() {
    for (const MapObjectItem& item : model_.mapScene().objects) {
        if (item.start > 0) {
            starts_.push_back(item);
        }
    }
    // Stable, so waypoints that share a number keep the order of the scene.
    std::stable_sort(starts_.begin(), starts_.end(),
                     [](const MapObjectItem& a, const MapObjectItem& b) { return a.start < b.start; });

    std::vector<std::string> names, colors;
    // The sets reveal duplicates by their size: the numbers 1, 2, 2 leave two entries for three
    // waypoints, and the check fails.
    std::set<int> numbers;
    std::set<std::uint32_t> distinctColors;
    // Both start as false for a map without start waypoints; otherwise the loop would pass them
    // without having tested anything.
    bool named = !starts_.empty();
    bool colored = !starts_.empty();
    for (const MapObjectItem& item : starts_) {
        names.push_back("Start " + std::to_string(item.start));
        colors.push_back(colorText(item.color));
        numbers.insert(item.start);
        distinctColors.insert(item.color);
        // For start 2 the waypoint has to be named "Player_2_Start".
        std::string expected = "Player_" + std::to_string(item.start) + "_Start";
        bool hasName = false;
        for (const MapObjectProperty& property : model_.mapObjectProperties(item.id)) {
            hasName = hasName || (property.key == "waypointName" && property.value == expected);
        }
        named = named && hasName;
        const MapPlayer* owner = nullptr;
        for (const MapPlayer& player : model_.mapPlayers()) {
            // The first player with this start number counts, and its color has to be the
            // waypoint's own.
            if (!owner && player.start == item.start) {
                owner = &player;
            }
        }
        colored = colored && owner && owner->color == item.color;
    }
    run_.check("the map's start waypoints: " + quotedList(names) + " named Player_N_Start",
               starts_.size() > 1 && named && numbers.size() == starts_.size());
    run_.check("each start position has its own color: " + quotedList(colors),
               colored && distinctColors.size() == starts_.size());

    // Saved before the first possible early return, so play() has a camera to restore in either
    // case.
    before_ = camera();
    co_await layoutSettled_();
    if (!view_ || !renderer()) {
        co_return false;
    }
    state().frame(renderer()->scene(), false);
    co_await Scenario::settle(0.5);
    label_ = "the map framed";
    co_await labelsFollow(label_, hidden_);

    std::vector<StartLabel> labels = renderer() ? renderer()->startLabels() : std::vector<StartLabel>{};
    std::vector<double> covered = coverage(labels);
    // all_of is true for an empty list, so a failed render has to be ruled out by the sizes first.
    // Each label needs more than 0.3 of its pixels in its color.
    bool inColor = !labels.empty() && covered.size() == labels.size() &&
                   std::all_of(covered.begin(), covered.end(), [](double share) { return share > 0.3; });
    run_.check("each label is drawn in its start's color (" + percentList(covered) + " of its pixels)",
               inColor);

    if (renderer()) {
        // Rendered at twice the view's width and height: 800 by 600 gives a picture of 1600 by
        // 1200.
        QImage twice = renderer()->renderImage(2 * view_->width(), 2 * view_->height());
        QSaveFile file(
            QString::fromStdString((run_.report().path().parent_path() / "startlabels-render.png").string()));
        if (!twice.isNull() && file.open(QIODevice::WriteOnly) && twice.save(&file, "PNG")) {
            // QSaveFile puts the picture in place only on commit, so a failed save leaves no
            // half-written file under that name.
            file.commit();
        }
    }
    run_.log("start labels: held for a screenshot");
    co_await run_.shot("startlabels", window_);
    co_return true;
}

// Selects the first start waypoint by a click in the view and looks for its number in the
// inspector's text.
Async<bool> LayersPhase::clickStart() {
    std::optional<ViewPoint> on;
    if (!starts_.empty()) {
        on = pointOn_(starts_.front().id);
    }
    if (!on) {
        run_.check("a start waypoint can be clicked", false);
        co_return false;
    }
    // Copied out of the list, because the lambda below is called again while this step is
    // suspended.
    std::int64_t id = starts_.front().id;
    int start = starts_.front().start;
    UICheck::click(view_, local(*on));
    auto onlyIt = [this, id] { return model_.mapSelection() == std::vector<std::int64_t>{id}; };
    co_await run_.wait("the start waypoint selected", 5, onlyIt);
    co_await Scenario::settle(0.5);
    std::string shown;
    if (QAccessibleInterface* element = UICheck::axFind(QStringLiteral("inspector.start"))) {
        std::vector<QString> texts = UICheck::axText(element);
        // The text may sit on a child and not on the element itself, so the direct children are
        // read too.
        for (int i = 0; i < element->childCount(); ++i) {
            for (const QString& text : UICheck::axText(element->child(i))) {
                texts.push_back(text);
            }
        }
        for (const QString& text : texts) {
            if (!text.isEmpty()) {
                shown += (shown.empty() ? "" : " ") + text.toStdString();
            }
        }
    }
    std::string wanted = "Start " + std::to_string(start);
    run_.check("a click on Player_" + std::to_string(start) + "_Start: the inspector shows \"" + shown + "\"",
               onlyIt() && shown.find(wanted) != std::string::npos);
    UICheck::click(view_, local({30, 30}));
    co_await run_.wait("the selection to clear", 10, [this] { return model_.mapSelection().empty(); });
    co_await Scenario::settle(1);
    // Expected label positions depend on the view's size, so the camera steps begin only when the
    // layout has settled.
    co_await layoutSettled_();
    co_return true;
}

// Moves the camera in several ways and checks after each that the labels lie where the waypoints
// are projected, and that they moved at all.
Async<bool> LayersPhase::labelsFollowCamera() {
    if (!view_ || !renderer()) {
        co_return false;
    }
    double w = view_->width(), h = view_->height();
    ViewPoint from{30, 30};
    bool found = false;
    for (int row = 0; row <= 8 && !found; ++row) {
        for (int column = 0; column <= 4 && !found; ++column) {
            ViewPoint p{w * (0.5 + 0.1 * column), h * (0.9 - 0.05 * row)};
            // The drag has to start on ground with no object under it, so that it moves the camera
            // and not an object. The search runs from 0.9 of the height up to 0.5 and from the
            // middle to 0.9 of the width; (30, 30) remains when nothing fits.
            if (ground(p) && renderer()->pickHits(p, size()).empty()) {
                from = p;
                found = true;
            }
        }
    }

    // A drag of 0 is the zoom: two lines of a mouse wheel at the middle.
    struct Move {
        const char* name;
        double drag;
        Qt::KeyboardModifiers modifiers;
    };
    static constexpr Move kMoves[] = {
        {"pan", 80, Qt::NoModifier}, {"turn", 50, Qt::AltModifier}, {"zoom", 0, Qt::NoModifier}};
    for (const Move& move : kMoves) {
        // Taken before the move. labelsFollow() then waits for the labels to catch up, so the
        // comparison after it is not made with an old frame.
        std::vector<StartLabel::Point> anchors;
        if (renderer()) {
            anchors = anchorsOf(renderer()->startLabels());
        }
        if (move.drag != 0) {
            co_await drag(from, move.drag, move.modifiers);
        } else {
            scroll({false, -2, -1, Qt::NoModifier}, {cx_, cy_});
        }
        label_ = std::string("after a ") + move.name;
        co_await labelsFollow(label_, hidden_);
        run_.check(std::string("the labels moved with the ") + move.name,
                   renderer() && anchorsOf(renderer()->startLabels()) != anchors);
    }

    if (!view_ || !renderer()) {
        co_return false;
    }
    if (!starts_.empty()) {
        const MapObjectItem& first = starts_.front();
        // Dividing by the cosine makes this at least the camera's distance, and 300 is added on
        // top. With a distance of 500 and a cosine of 0.5 it is 1300, and the target is set that
        // far from the waypoint against the yaw direction.
        float back = state().distance / std::cos(state().pitch) + 300;
        state().target = {first.position[0] - std::cos(state().yaw) * back,
                          first.position[1] - std::sin(state().yaw) * back, first.position[2]};
        label_ = "Player_" + std::to_string(first.start) + "_Start behind the camera";
        // This waypoint alone is expected to have no label now; the set is cleared afterwards, so
        // the next check wants all labels again.
        hidden_ = {first.id};
        co_await labelsFollow(label_, hidden_);
        hidden_.clear();
    }
    if (view_ && renderer()) {
        state().frame(renderer()->scene(), false);
    }
    label_ = "framed again";
    co_await labelsFollow(label_, hidden_);
    co_return true;
}

Async<bool> LayersPhase::markersOff() {
    if (!renderer()) {
        co_return false;
    }
    // Kept from before the press: with the markers off the renderer reports no labels, yet their
    // old places have to be measured again.
    std::vector<StartLabel> labels = renderer()->startLabels();
    std::vector<double> shown = coverage(labels);
    identifier_ = QStringLiteral("map.showMarkers");
    bool pressed = UICheck::press(identifier_);
    co_await Scenario::settle(0.5);
    // Waits for the labels as well as the flag, since the flag can change before the next frame is
    // drawn.
    co_await until([this] {
        return view_ && renderer() && !state().showMarkers() && renderer()->startLabels().empty();
    });
    if (!view_ || !renderer()) {
        co_return false;
    }
    std::vector<double> hidden = coverage(labels);
    // The equal sizes make the indexing in the loop below valid and rule out a render that failed.
    bool gone = pressed && !labels.empty() && !state().showMarkers() && renderer()->startLabels().empty() &&
                shown.size() == labels.size() && hidden.size() == labels.size();
    for (std::size_t i = 0; gone && i < labels.size(); ++i) {
        // A share of 0.6 has to fall below 0.2. A label that covered nothing before cannot pass,
        // because no share is less than 0.
        gone = hidden[i] < shown[i] / 3;
    }
    run_.check("Markers off: no start labels (" + std::to_string(renderer()->startLabels().size()) +
                   "), their pixels gone (" + percentList(shown) + " -> " + percentList(hidden) + ")",
               gone);
    UICheck::press(identifier_);
    co_await until([this] { return view_ && state().showMarkers(); });
    label_ = "Markers on again";
    co_await labelsFollow(label_, hidden_);
    co_return true;
}

// Takes its arguments by value, so they stay in this frame while it is suspended, and the lambda
// below can refer to them.
Async<bool> LayersPhase::labelsFollow(std::string label, std::set<std::int64_t> hidden) {
    co_await Scenario::settle(0.2);
    // The labels are those of the last frame on screen: give a late frame time.
    co_await until([this, &label, &hidden] {
        return view_ && renderer() && judgeLabels(label, noted(), renderer()->startLabels(), hidden).passed;
    });
    if (!view_ || !renderer()) {
        run_.check(label + ": the map view is shown", false);
        co_return false;
    }
    // Judged once more after the poll, so after a timeout the report describes the last state and
    // not the one at the start.
    Judgement judged = judgeLabels(label, noted(), renderer()->startLabels(), hidden);
    run_.check(judged.text, judged.passed);
    co_return judged.passed;
}

}  // namespace

Async<bool> layersPhase(Scenario& run, EditorModel& model, QPointer<QMainWindow> window,
                        QPointer<MapView> view, PointOn pointOn, std::function<Async<bool>()> layoutSettled,
                        std::size_t& objectsBefore) {
    // Written before the view is tested, so the caller has the count even when the phase ends
    // early.
    objectsBefore = model.mapScene().objects.size();
    if (!view || !view->renderer()) {
        run.check("the map view is shown for the layer steps", false);
        co_return false;
    }
    // Held in this coroutine's frame until play() is done; its end also takes the wheel watcher
    // off the view.
    LayersPhase phase(run, model, window, view, std::move(pointOn), std::move(layoutSettled));
    bool done = co_await phase.play();
    co_return done;
}

}  // namespace qor_app::checks
