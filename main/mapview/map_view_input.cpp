#include "main/mapview/map_view_input.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "main/mapview/map_drag_hold.h"
#include "main/shell/editor_command.h"

namespace qor_app {

std::string InputModifiers::text() const {
    std::string out;
    auto add = [&](const char* word) {
        if (!out.empty()) {
            out += ',';
        }
        out += word;
    };
    if (shift) {
        add("shift");
    }
    if (alt) {
        add("alt");
    }
    if (command) {
        add("cmd");
    }
    return out;
}

namespace {

// From p to the segment a-b on the screen.
double screenDistance(ViewPoint p, ViewPoint a, ViewPoint b) {
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double span = ex * ex + ey * ey;
    const double s = span > 0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / span, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + s * ex - p.x, a.y + s * ey - p.y);
}

// How far along the ray it meets the triangle, from either side; none when it
// passes by or the triangle lies behind its start.
std::optional<float> rayTriangle(const ViewRay& r, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 ab = b - a;
    const Vec3 ac = c - a;
    const Vec3 p = cross(r.direction, ac);
    const float det = dot(ab, p);
    if (std::fabs(det) < 1e-9f) {
        return std::nullopt;
    }
    const Vec3 s = r.origin - a;
    const float u = dot(s, p) / det;
    if (u < 0 || u > 1) {
        return std::nullopt;
    }
    const Vec3 q = cross(s, ab);
    const float v = dot(r.direction, q) / det;
    if (v < 0 || u + v > 1) {
        return std::nullopt;
    }
    const float t = dot(ac, q) / det;
    if (t < 0) {
        return std::nullopt;
    }
    return t;
}

// Half the way from p to the nearest corner on the map, so that a radius
// within it reaches none; never so small that rounding loses the edge p lies on.
float clearOfCorners(const std::vector<Vec3>& corners, const Vec3& p) {
    float nearest = std::numeric_limits<float>::max();
    for (const Vec3& c : corners) {
        nearest = std::min(nearest, std::hypot(c[0] - p[0], c[1] - p[1]));
    }
    return std::max(nearest / 2, 0.01f);
}

// Half the way from p to the nearest point of the outline on the map, so that
// a radius within it reaches no corner or edge.
float clearOfOutline(const std::vector<Vec3>& corners, const Vec3& p) {
    float nearest = std::numeric_limits<float>::max();
    const ViewPoint at{p[0], p[1]};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec3& a = corners[i];
        const Vec3& b = corners[(i + 1) % corners.size()];
        nearest = std::min(nearest, static_cast<float>(screenDistance(at, {a[0], a[1]}, {b[0], b[1]})));
    }
    return nearest / 2;
}

std::string pointText(const Vec2& p) {
    return commandNumber(p[0]) + "\t" + commandNumber(p[1]);
}

}  // namespace

// The core answers a press with "press_orbit", "press_pan" ... and names the
// gesture plainly only once the first drag reaches it; the press's held drags
// already belong to that gesture.
std::string MapViewInput::gestureWord() const {
    std::string word = hooks_.gesture ? hooks_.gesture() : std::string();
    if (word.rfind("press_", 0) == 0) {
        word.erase(0, 6);
    }
    return word;
}

MapViewInput::MapViewInput(MapViewState& state, Hooks hooks)
    : state_(state), hooks_(std::move(hooks)), alive_(std::make_shared<MapViewInput*>(this)) {}

MapViewInput::~MapViewInput() = default;

std::optional<Vec3> MapViewInput::ground(ViewPoint p) const {
    const MapScene* scene = hooks_.scene ? hooks_.scene() : nullptr;
    if (!scene) {
        return std::nullopt;
    }
    return state_.groundPoint(p, size_, *scene);
}

std::string MapViewInput::coordinates(ViewPoint p) const {
    const std::optional<Vec3> g = ground(p);
    if (!g) {
        return "\t";
    }
    return commandNumber((*g)[0]) + "\t" + commandNumber((*g)[1]);
}

std::string MapViewInput::pickRadius(ViewPoint p) const {
    const std::optional<Vec3> g1 = ground(p);
    const std::optional<Vec3> g2 = ground({p.x + 8, p.y});
    if (!g1 || !g2) {
        return {};
    }
    return "\t" + commandNumber(std::max(length(*g1 - *g2), 1.0f));
}

float MapViewInput::spanAt(const Vec3& drawn) const {
    const float depth = dot(drawn - state_.eye(), normalize(state_.target - state_.eye()));
    const float perPoint =
        2 * depth * MapViewState::kTanHalfFov / static_cast<float>(std::max(size_.height, 1.0));
    return std::max(8 * perPoint, 1.0f);
}

std::optional<Vec3> MapViewInput::handleAt(ViewPoint p) const {
    if (!hooks_.drawn) {
        return std::nullopt;
    }
    const DrawnPolygon drawn = hooks_.drawn();
    std::optional<Vec3> nearest;
    double best = kHandleReach;
    for (std::size_t j = 0; j < drawn.centres.size(); ++j) {
        const std::optional<ViewPoint> v = state_.viewPoint(drawn.centres[j], size_);
        if (!v) {
            continue;
        }
        double d = std::hypot(v->x - p.x, v->y - p.y);
        // Close to the eye a handle's strokes reach well past 8 points from
        // its centre; a press on them takes it too.
        const std::vector<Vec3>& strokes = drawn.handles.points;
        for (std::size_t k = 6 * j; k + 1 < 6 * j + 6 && k + 1 < strokes.size(); k += 2) {
            const std::optional<ViewPoint> a = state_.viewPoint(strokes[k], size_);
            const std::optional<ViewPoint> b = state_.viewPoint(strokes[k + 1], size_);
            if (a && b) {
                d = std::min(d, screenDistance(p, *a, *b));
            }
        }
        // The later of equally near handles wins, as in the core.
        if (d <= best) {
            nearest = drawn.centres[j];
            best = d;
        }
    }
    return nearest;
}

std::optional<Vec3> MapViewInput::edgeAt(ViewPoint p) const {
    if (!hooks_.drawn) {
        return std::nullopt;
    }
    const std::vector<Vec3> corners = hooks_.drawn().centres;
    if (corners.size() < 2) {
        return std::nullopt;
    }
    const Vec3 eye = state_.eye();
    const Vec3 sight = normalize(state_.target - eye);
    const float nearDepth = state_.nearPlane();
    std::optional<Vec3> found;
    double best = kEdgeReach;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        Vec3 a = corners[i];
        Vec3 b = corners[(i + 1) % corners.size()];
        // Only the part in front of the near plane is drawn, and projects.
        float da = dot(a - eye, sight);
        float db = dot(b - eye, sight);
        if (da < nearDepth && db < nearDepth) {
            continue;
        }
        if (da < nearDepth) {
            a = a + (b - a) * ((nearDepth - da) / (db - da));
            da = nearDepth;
        } else if (db < nearDepth) {
            b = b + (a - b) * ((nearDepth - db) / (da - db));
            db = nearDepth;
        }
        const std::optional<ViewPoint> va = state_.viewPoint(a, size_);
        const std::optional<ViewPoint> vb = state_.viewPoint(b, size_);
        if (!va || !vb) {
            continue;
        }
        const double ex = vb->x - va->x;
        const double ey = vb->y - va->y;
        const double span = ex * ex + ey * ey;
        const double s =
            span > 0 ? std::clamp(((p.x - va->x) * ex + (p.y - va->y) * ey) / span, 0.0, 1.0) : 0.0;
        // The later of equally near edges wins, as in the core.
        const double d = std::hypot(va->x + s * ex - p.x, va->y + s * ey - p.y);
        if (d > best) {
            continue;
        }
        best = d;
        // Even steps on the screen are uneven along the edge: undo the
        // perspective divide with the two ends' depths.
        const double t = s * da / ((1 - s) * db + s * da);
        found = a + (b - a) * static_cast<float>(t);
    }
    return found;
}

std::optional<Vec3> MapViewInput::insideAt(ViewPoint p) const {
    if (!hooks_.drawn) {
        return std::nullopt;
    }
    const std::vector<Vec3> fill = hooks_.drawn().fill.points;
    const ViewRay r = state_.ray(p, size_);
    std::optional<float> nearest;
    for (std::size_t i = 0; i + 2 < fill.size(); i += 3) {
        const std::optional<float> t = rayTriangle(r, fill[i], fill[i + 1], fill[i + 2]);
        if (t && (!nearest || *t < *nearest)) {
            nearest = t;
        }
    }
    if (!nearest) {
        return std::nullopt;
    }
    return r.origin + r.direction * *nearest;
}

std::string MapViewInput::hitsText(ViewPoint p) const {
    std::string out;
    if (hooks_.hits) {
        for (const std::int64_t id : hooks_.hits(p)) {
            if (!out.empty()) {
                out += ',';
            }
            out += commandInteger(id);
        }
    }
    return out;
}

void MapViewInput::move(ViewPoint p) {
    if (!hooks_.cursorGround) {
        return;
    }
    std::optional<Vec2> point;
    if (p.x >= 0 && p.y >= 0 && p.x <= size_.width && p.y <= size_.height) {
        if (const auto g = ground(p)) {
            point = Vec2{(*g)[0], (*g)[1]};
        }
    }
    hooks_.cursorGround(point);
}

void MapViewInput::leave() {
    if (hooks_.cursorGround) {
        hooks_.cursorGround(std::nullopt);
    }
}

void MapViewInput::press(ViewPoint p, InputModifiers modifiers, bool control) {
    if (control) {
        rightClick(p);
        return;
    }
    downPoint_ = p;
    lastPoint_ = p;
    dragged_ = false;
    if (heldRelease_) {
        auto held = std::move(heldRelease_);
        heldRelease_ = nullptr;
        held();
    }
    pressRun_ = false;
    const int serial = ++pressSerial_;
    heldMoves_.clear();
    grab_.reset();
    dragTarget_.reset();
    dragSent_.reset();
    if (!hooks_.send) {
        return;
    }
    // A press goes to what is drawn under the pointer: a handle, then the
    // outline, then the fill; at a slant the ground under the pointer can lie
    // far from what is drawn there. The outline is drawn over the objects, so
    // an edge takes the press from an object under it; the fill lets them show
    // through, and an object there keeps the press, at the ground under the
    // pointer. The core picks in map units within the radius sent: it gets one
    // in which only what was taken on the screen lies, or with no handle taken
    // it would grab a corner that lies near the ground under the pointer
    // (across a ridge the ground 8 points aside can lie hundreds of units off).
    std::string at = coordinates(p);
    std::string radius = pickRadius(p);
    std::string hits = hitsText(p);
    std::optional<Vec3> took;
    Grab::Taken taken = Grab::Taken::point;
    if (modifiers.text().empty()) {
        const std::vector<Vec3> corners = hooks_.drawn ? hooks_.drawn().centres : std::vector<Vec3>();
        if (const std::optional<Vec3> handle = handleAt(p)) {
            took = handle;
        } else if (const std::optional<Vec3> edge = edgeAt(p)) {
            took = edge;
            hits.clear();
            radius = "\t" + commandNumber(std::min(spanAt(*edge), clearOfCorners(corners, *edge)));
        } else if (const std::optional<Vec3> inside = hits.empty() ? insideAt(p) : std::nullopt) {
            took = inside;
            taken = Grab::Taken::inside;
            radius = "\t" + commandNumber(std::min(spanAt(*inside), clearOfOutline(corners, *inside)));
        } else if (!corners.empty() && !radius.empty()) {
            // No part of the area is drawn under the pointer.
            radius = "\t0";
        }
    }
    const MapScene* scene = hooks_.scene ? hooks_.scene() : nullptr;
    if (took) {
        const Vec2 sent{(*took)[0], (*took)[1]};
        at = pointText(sent);
        Grab grab{sent, taken, {0, 0}, std::nullopt, std::nullopt, *took};
        if (const std::optional<ViewPoint> v = state_.viewPoint(*took, size_)) {
            grab.shift = {v->x - p.x, v->y - p.y};
        }
        if (hooks_.drawn().level) {
            grab.level = (*took)[2];
        } else if (scene && taken == Grab::Taken::inside) {
            grab.anchor = state_.groundCrossing({p.x + grab.shift.x, p.y + grab.shift.y}, size_, *scene,
                                                *took, kPolygonRaise);
        }
        grab_ = grab;
    } else if (const std::optional<Vec3> g = ground(p)) {
        grab_ = Grab{{(*g)[0], (*g)[1]}, Grab::Taken::ground, {0, 0}, std::nullopt, *g, *g};
    }
    const std::string line = "map.press\t" + at + "\t" + modifiers.text() + "\t" + hits + radius;
    std::weak_ptr<MapViewInput*> token = alive_;
    hooks_.send(line, [token, serial] {
        const auto self = token.lock();
        if (!self || (*self)->pressSerial_ != serial) {
            return;
        }
        MapViewInput& input = **self;
        input.pressRun_ = true;
        input.moveCamera();
        if (input.heldRelease_) {
            auto held = std::move(input.heldRelease_);
            input.heldRelease_ = nullptr;
            held();
        }
    });
}

void MapViewInput::rightClick(ViewPoint p) {
    if (hooks_.send) {
        hooks_.send("map.click_right\t" + coordinates(p) + "\t" + hitsText(p) + pickRadius(p), {});
    }
}

void MapViewInput::drag(ViewPoint p) {
    if (!downPoint_ || !hooks_.send) {
        return;
    }
    const ViewPoint prev = lastPoint_.value_or(p);
    lastPoint_ = p;
    if (!dragged_) {
        dragged_ = std::hypot(p.x - downPoint_->x, p.y - downPoint_->y) > 3;
        if (!dragged_) {
            return;
        }
    }
    if (hooks_.cursorGround) {
        const std::optional<Vec3> g = ground(p);
        hooks_.cursorGround(g ? std::optional<Vec2>(Vec2{(*g)[0], (*g)[1]}) : std::nullopt);
    }
    const std::optional<Vec2> point = dragPoint(p);
    hooks_.send("map.drag\t" + (point ? pointText(*point) : std::string("\t")), {});
    // Qt's y already runs down the screen: a drag downwards gives a positive dy.
    heldMoves_.push_back({static_cast<float>(p.x - prev.x), static_cast<float>(p.y - prev.y)});
    if (pressRun_) {
        moveCamera();
        if (gestureWord() == "band") {
            band_ = ViewRect{std::min(downPoint_->x, p.x), std::min(downPoint_->y, p.y),
                             std::fabs(downPoint_->x - p.x), std::fabs(downPoint_->y - p.y)};
        }
    }
}

bool MapViewInput::carries(const std::string& word) {
    return word == "move" || word.rfind("polygon_", 0) == 0;
}

Vec2 MapViewInput::heldOnTheMap(Vec2 target, const std::string& word) const {
    const MapScene* scene = hooks_.scene ? hooks_.scene() : nullptr;
    if (!grab_ || !scene) {
        return target;
    }
    // Until the press is answered only the point taken is known: the one
    // grabbed or the one an edge adds.
    std::vector<Vec2> carried;
    if (word.empty() || word == "polygon_insert") {
        if (grab_->taken == Grab::Taken::point) {
            carried.push_back(grab_->sent);
        }
    } else if (hooks_.carried) {
        carried = hooks_.carried(word);
    }
    if (carried.empty()) {
        return target;
    }
    const Vec2& from = grab_->sent;
    const Vec2 offset =
        holdOnTheMap(scene->extent(), carried, Vec2{target[0] - from[0], target[1] - from[1]});
    return Vec2{from[0] + offset[0], from[1] + offset[1]};
}

bool MapViewInput::strokesABrush(const std::string& word) const {
    if (!pressRun_) {
        return hooks_.brushTool && hooks_.brushTool();
    }
    return word == "brush" || word == "paint" || word == "passability";
}

std::optional<Vec2> MapViewInput::dragPoint(ViewPoint p) {
    const std::string word = pressRun_ ? gestureWord() : std::string();
    const MapScene* scene = hooks_.scene ? hooks_.scene() : nullptr;
    if (!scene || !grab_ || (grab_->taken == Grab::Taken::ground && !carries(word))) {
        // A brush, a band or the camera: the ground under the pointer. Before
        // the answer it may also be the start of a move, which the release
        // holds on the map once the gesture is known.
        std::optional<Vec3> g = ground(p);
        if (!g && scene && strokesABrush(word)) {
            // A brush sweeps from its last point: off the map it goes where
            // the pointer meets the ground run on past the edge, so a quick
            // move over the edge still takes the stroke up to it.
            g = state_.groundCrossing(p, size_, *scene, std::nullopt, 0);
        }
        if (!g) {
            return std::nullopt;
        }
        dragTarget_ = Vec2{(*g)[0], (*g)[1]};
        dragSent_ = dragTarget_;
        return dragSent_;
    }
    // What was taken keeps its place beside the pointer on the screen. Past
    // the map's edges the ground runs on, so a point dragged off is held at
    // the edge rather than left behind; over the sky it stays where the last
    // drag left it.
    const ViewPoint q{p.x + grab_->shift.x, p.y + grab_->shift.y};
    std::optional<Vec2> target;
    if (grab_->taken == Grab::Taken::point) {
        // The point goes where it is drawn under the pointer: on the ground
        // its lines float over, or level on the water.
        if (grab_->level) {
            const ViewRay r = state_.ray(q, size_);
            const float t =
                std::fabs(r.direction[2]) > 1e-6f ? (*grab_->level - r.origin[2]) / r.direction[2] : -1;
            if (t > 0) {
                target = Vec2{r.origin[0] + r.direction[0] * t, r.origin[1] + r.direction[1] * t};
            }
        } else if (const std::optional<Vec3> g =
                       state_.groundCrossing(q, size_, *scene, grab_->reference, kPolygonRaise)) {
            grab_->reference = *g;
            target = Vec2{(*g)[0], (*g)[1]};
        }
    } else {
        // A whole area or the selected objects move as the ground under the
        // pointer moves.
        const bool inside = grab_->taken == Grab::Taken::inside;
        const std::optional<Vec3> g = state_.groundCrossing(
            q, size_, *scene, inside ? std::optional<Vec3>(grab_->reference) : std::nullopt,
            inside ? kPolygonRaise : 0);
        if (g) {
            if (!grab_->anchor) {
                grab_->anchor = *g;
            }
            grab_->reference = *g;
            target = Vec2{grab_->sent[0] + (*g)[0] - (*grab_->anchor)[0],
                          grab_->sent[1] + (*g)[1] - (*grab_->anchor)[1]};
        }
    }
    if (!target) {
        return dragSent_;
    }
    dragTarget_ = target;
    dragSent_ = heldOnTheMap(*target, word);
    return dragSent_;
}

void MapViewInput::release(ViewPoint p) {
    if (downPoint_ && hooks_.send) {
        const ViewPoint down = *downPoint_;
        std::weak_ptr<MapViewInput*> token = alive_;
        auto action = [token, down, p] {
            if (const auto self = token.lock()) {
                (*self)->runRelease(down, p);
            }
        };
        if (pressRun_) {
            action();
        } else {
            heldRelease_ = action;
        }
    }
    downPoint_.reset();
    lastPoint_.reset();
    band_.reset();
}

void MapViewInput::runRelease(ViewPoint down, ViewPoint up) {
    // Drags sent before the press was answered knew only the point taken;
    // the gesture may carry more (a whole area, the selected objects).
    const std::string word = gestureWord();
    if (dragTarget_ && carries(word)) {
        const Vec2 point = heldOnTheMap(*dragTarget_, word);
        if (point != dragSent_) {
            dragSent_ = point;
            hooks_.send("map.drag\t" + pointText(point), {});
        }
    }
    std::string ids;
    if (gestureWord() == "band" && hooks_.objectsIn) {
        const ViewRect rect{std::min(down.x, up.x), std::min(down.y, up.y), std::fabs(down.x - up.x),
                            std::fabs(down.y - up.y)};
        for (const std::int64_t id : hooks_.objectsIn(rect)) {
            if (!ids.empty()) {
                ids += ',';
            }
            ids += commandInteger(id);
        }
    }
    hooks_.send("map.release\t" + ids, {});
}

void MapViewInput::moveCamera() {
    const std::string word = gestureWord();
    for (const Vec2& d : heldMoves_) {
        if (word == "pan") {
            state_.pan(d[0], d[1], static_cast<float>(size_.height));
        } else if (word == "orbit") {
            state_.rotate(d[0], d[1]);
        }
    }
    heldMoves_.clear();
}

std::optional<std::string> MapViewInput::keyLine(MapKey key, const std::string& character,
                                                 const std::string& tool) {
    switch (key) {
        case MapKey::Delete:
            return "edit.delete";
        case MapKey::Escape:
            return "edit.cancel";
        case MapKey::Return:
            return "polygon.close";
        case MapKey::KeypadEnter:
            if (tool == "polygon" || tool == "water") {
                return "polygon.close";
            }
            return std::nullopt;
        case MapKey::Other:
            break;
    }
    if (character == "[") {
        return "edit.rotate\t-15";
    }
    if (character == "]") {
        return "edit.rotate\t15";
    }
    if (character == "{") {
        return "edit.rotate\t-1";
    }
    if (character == "}") {
        return "edit.rotate\t1";
    }
    return std::nullopt;
}

void MapViewInput::zoomAt(float factor, ViewPoint at) {
    if (const MapScene* scene = hooks_.scene ? hooks_.scene() : nullptr) {
        state_.zoom(factor, at, size_, *scene);
    } else {
        state_.zoom(factor);
    }
}

void MapViewInput::wheel(ViewPoint at, float dy, bool precise, bool command, float dx) {
    if (!precise || command) {
        zoomAt(1 - 0.1f * (precise ? dy * 0.1f : dy), at);
    } else {
        state_.pan(dx, dy, static_cast<float>(size_.height));
    }
}

void MapViewInput::magnify(ViewPoint at, float magnification) {
    zoomAt(1 - magnification, at);
}

void MapViewInput::turnPress(ViewPoint p) {
    turnPoint_ = p;
}

void MapViewInput::turnDrag(ViewPoint p) {
    if (!turnPoint_) {
        return;
    }
    state_.rotate(static_cast<float>(p.x - turnPoint_->x), static_cast<float>(p.y - turnPoint_->y));
    turnPoint_ = p;
}

void MapViewInput::turnRelease() {
    turnPoint_.reset();
}

bool MapViewInput::holdBrush(const std::string& tool) {
    if (!downPoint_ || !lastPoint_ || !hooks_.send || !pressRun_ || (tool != "raise" && tool != "lower") ||
        gestureWord() != "brush") {
        return false;
    }
    hooks_.send("map.drag\t" + coordinates(*lastPoint_), {});
    return true;
}

void MapViewInput::rotateGesture(float rotation) {
    state_.yaw -= 0.02f * rotation;
    state_.pitch = std::min(std::max(state_.pitch, MapViewState::kMinPitch), MapViewState::kMaxPitch);
}

}  // namespace qor_app
