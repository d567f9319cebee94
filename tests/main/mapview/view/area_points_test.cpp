// Areas whose points the map keeps at height 0 under raised ground, in the map
// view on the real core: a press on each point where it is drawn grabs that
// point and a drag moves it; no point is added and the camera stays put. A
// press within 8 points of a handle's strokes on the screen takes it at any
// slant, and one on a drawn edge, or a point off it, adds a point there, also
// where object markers lie under the edge.

#include <gtest/gtest.h>

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "fixtures/temp_dir.h"
#include "main/mapview/map_frame_lines.h"
#include "map_view_window.h"

namespace {

using qor_app::MapPolygonTrigger;
using qor_app::Vec2;
using qor_app::Vec3;
using qor_app_test::waitUntil;
namespace synthetic = qor_app::synthetic;

class AreaPoints : public map_view_test::MapViewWindow {
protected:
    void SetUp() override {}

    qor_app::EditorModel& model() { return app().model(); }

    std::optional<MapPolygonTrigger> polygon(std::int64_t id) {
        for (const MapPolygonTrigger& p : model().mapScene().polygonTriggers) {
            if (p.id == id) {
                return p;
            }
        }
        return std::nullopt;
    }

    // The area of the open map whose points lie deepest under the ground.
    std::int64_t deepestArea() {
        const qor_app::MapScene& scene = model().mapScene();
        std::int64_t found = 0;
        float deepest = 0;
        for (const MapPolygonTrigger& p : scene.polygonTriggers) {
            if (p.kind != "area" || p.points.size() < 3) {
                continue;
            }
            float depth = 0;
            for (const Vec3& point : p.points) {
                depth += scene.groundHeight(point[0], point[1]) - point[2];
            }
            depth /= static_cast<float>(p.points.size());
            if (depth > deepest) {
                deepest = depth;
                found = p.id;
            }
        }
        return found;
    }

    std::int64_t areaNamed(const std::string& name) {
        for (const MapPolygonTrigger& p : model().mapScene().polygonTriggers) {
            if (p.name == name) {
                return p.id;
            }
        }
        return 0;
    }

    void select(std::int64_t id) {
        if (model().polygonTriggerEditor().selected == id) {
            return;
        }
        model().send("polygon.select\t" + std::to_string(id));
        ASSERT_TRUE(waitUntil([&] { return model().polygonTriggerEditor().selected == id; }));
    }

    // The view draws area `id` as the map keeps it: the store's rows reach
    // the window first and its frame a moment later, and a press aimed at a
    // handle drawn where the area no longer lies would miss it.
    void waitDrawnAsKept(std::int64_t id) {
        const auto drawnAsKept = [&] {
            view->update();
            // The overlay too: until a frame asks for it again, the drawn
            // handles are where the last drag left them.
            if (view->renderer()->overlay() != model().mapOverlay()) {
                return false;
            }
            const std::optional<MapPolygonTrigger> kept = polygon(id);
            for (const MapPolygonTrigger& p : view->renderer()->scene().polygonTriggers) {
                if (p.id == id) {
                    return kept && p.points == kept->points;
                }
            }
            return false;
        };
        EXPECT_TRUE(waitUntil(drawnAsKept)) << "the view draws area " << id << " as the map keeps it";
    }

    // Where the view draws point j of the selected polygon: the foot of its handle.
    std::optional<Vec3> drawnPoint(std::size_t j) {
        const qor_app::PolygonFrame frame =
            qor_app::polygonFrame(view->renderer()->scene(), view->renderer()->overlay());
        for (const qor_app::PolygonShape& shape : frame.shapes) {
            if (!shape.handles.points.empty() && 6 * j + 4 < shape.handles.points.size()) {
                return shape.handles.points[6 * j + 4];
            }
        }
        return std::nullopt;
    }

    // How far from `wanted` on the screen the view draws point j of the
    // polygon as the map now keeps it, raised as its handle is. The map keeps
    // whole units, and on a steep slope half a unit moves a point drawn on the
    // ground by some points: the nearest of the places within half a unit counts.
    double drawnFrom(const MapPolygonTrigger& polygon, std::size_t j, QPointF wanted) {
        double best = 1e9;
        for (const float dx : {-0.5f, 0.0f, 0.5f}) {
            for (const float dy : {-0.5f, 0.0f, 0.5f}) {
                const Vec3& kept = polygon.points[j];
                Vec3 p = qor_app::drawnPolygonPoint(model().mapScene(), polygon,
                                                    {kept[0] + dx, kept[1] + dy, kept[2]});
                p[2] += qor_app::kPolygonRaise;
                if (const std::optional<qor_app::ViewPoint> v = view->state().viewPoint(p, size())) {
                    best = std::min(best, std::hypot(v->x - wanted.x(), v->y - wanted.y()));
                }
            }
        }
        return best;
    }

    qor_app::ViewSize size() const {
        return {static_cast<double>(view->width()), static_cast<double>(view->height())};
    }

    // The polygon layer on, the area selected and framed as "Frame" does.
    void frameArea(std::int64_t id) {
        bool shown = false;
        model().send("polygon.show\t1", [&](const std::string&) { shown = true; });
        ASSERT_TRUE(waitUntil([&] { return shown && model().polygonTriggerEditor().visible; }));
        select(id);
        const std::optional<MapPolygonTrigger> stored = polygon(id);
        ASSERT_TRUE(stored);
        view->state().frame(*stored, view->renderer()->scene());
        view->update();
        ASSERT_TRUE(waitUntil([&] { return view->renderer()->overlay().polygons.selected == id; }));
    }

    // From the framed view the camera looks across the ground, as a middle
    // drag 120 points up leaves it.
    void lookAcross() {
        synthetic::press(view, centre(), Qt::MiddleButton);
        for (int k = 1; k <= 12; ++k) {
            synthetic::move(view, centre() - QPoint(0, 10 * k), Qt::MiddleButton);
        }
        synthetic::release(view, centre() - QPoint(0, 120), Qt::MiddleButton);
        ASSERT_LT(view->state().pitch, 0.3f);
        view->update();
    }

    // Where the view draws each handle's centre, on the screen (none off it).
    std::vector<std::optional<qor_app::ViewPoint>> drawnHandles(std::size_t count) {
        std::vector<std::optional<qor_app::ViewPoint>> out;
        for (std::size_t j = 0; j < count; ++j) {
            const std::optional<Vec3> drawn = drawnPoint(j);
            std::optional<qor_app::ViewPoint> v =
                drawn ? view->state().viewPoint(*drawn, size()) : std::nullopt;
            if (v && !(v->x >= 0 && v->y >= 0 && v->x < size().width && v->y < size().height)) {
                v.reset();
            }
            out.push_back(v);
        }
        return out;
    }

    // The handle drawn nearest the view point: a press there can mean no other.
    static std::optional<std::size_t> nearestHandle(
        const std::vector<std::optional<qor_app::ViewPoint>>& handles, QPointF p) {
        std::optional<std::size_t> nearest;
        double best = 0;
        for (std::size_t j = 0; j < handles.size(); ++j) {
            if (handles[j]) {
                const double d = std::hypot(handles[j]->x - p.x(), handles[j]->y - p.y());
                if (!nearest || d < best) {
                    nearest = j;
                    best = d;
                }
            }
        }
        return nearest;
    }

    // Presses and lets go without moving: the gesture the press began and the
    // point it took. A click on an edge adds a point; that is taken back.
    std::pair<std::string, int> pressAndLetGo(std::int64_t id, QPoint down) {
        const std::optional<MapPolygonTrigger> stored = polygon(id);
        const int undo = model().mapEdit().undoCount;
        synthetic::press(view, down);
        EXPECT_TRUE(waitUntil([&] { return model().mapGesture().kind.rfind("press_", 0) == 0; }));
        std::pair<std::string, int> grab{model().mapGesture().kind, model().polygonTriggerEditor().point};
        synthetic::release(view, down);
        EXPECT_TRUE(waitUntil([&] { return model().mapGesture().kind.empty(); }));
        if (grab.first == "press_polygon_insert") {
            EXPECT_TRUE(waitUntil([&] { return model().mapEdit().undoCount != undo; }, 5000));
            model().send("map.undo");
        }
        EXPECT_TRUE(waitUntil([&] {
            return model().mapEdit().undoCount == undo && stored && polygon(id) &&
                   polygon(id)->points == stored->points;
        }));
        select(id);
        return grab;
    }

    // Presses point j at `down`, drags by ten steps and lets go: that point's
    // row moves so that it is drawn where the mouse let go, as far from the
    // pointer on the screen as when it was pressed; the others keep theirs as
    // stored; then undone.
    // With the button pressed at `down`: ten moves of `step`, a frame apart,
    // then the release where they end, which it gives.
    QPoint dragInTenSteps(QPoint down, QPoint step) {
        QPoint end = down;
        for (int k = 1; k <= 10; ++k) {
            end = down + step * k;
            synthetic::move(view, end, Qt::LeftButton);
            synthetic::wait(16);
        }
        synthetic::release(view, end);
        return end;
    }

    void dragPointFrom(std::int64_t id, std::size_t j, QPoint down, QPoint step = QPoint(3, -2)) {
        const std::optional<MapPolygonTrigger> stored = polygon(id);
        ASSERT_TRUE(stored);
        select(id);
        ASSERT_TRUE(view->rect().contains(down)) << down.x() << "," << down.y();
        const Vec3 target = view->state().target;
        const float yaw = view->state().yaw;
        const float pitch = view->state().pitch;
        const float distance = view->state().distance;
        const int undo = model().mapEdit().undoCount;
        const std::optional<Vec3> drawnBefore = drawnPoint(j);
        ASSERT_TRUE(drawnBefore);
        const std::optional<qor_app::ViewPoint> pressed = view->state().viewPoint(*drawnBefore, size());
        ASSERT_TRUE(pressed);
        const QPointF shift = point(*pressed) - QPointF(down);

        synthetic::press(view, down);
        ASSERT_TRUE(waitUntil([&] { return model().mapGesture().kind.rfind("press_", 0) == 0; }));
        EXPECT_EQ(model().mapGesture().kind, "press_polygon_point");
        EXPECT_EQ(model().polygonTriggerEditor().point, static_cast<int>(j));
        const QPoint end = dragInTenSteps(down, step);
        ASSERT_TRUE(waitUntil([&] { return model().mapGesture().kind.empty(); }));
        waitUntil([&] { return model().mapEdit().undoCount != undo; }, 5000);

        const std::optional<MapPolygonTrigger> now = polygon(id);
        ASSERT_TRUE(now);
        EXPECT_EQ(model().mapEdit().undoCount, undo + 1);
        ASSERT_EQ(now->points.size(), stored->points.size()) << "no point is added";
        EXPECT_NE(now->points[j], stored->points[j]) << "the pressed point moved";
        EXPECT_LT(drawnFrom(*now, j, QPointF(end) + shift), 3.0)
            << "drawn where the mouse let go, at the offset it was pressed with";
        for (std::size_t i = 0; i < stored->points.size(); ++i) {
            if (i != j) {
                EXPECT_EQ(now->points[i], stored->points[i]) << "point " << i << " keeps its stored row";
            }
        }
        EXPECT_EQ(view->state().target, target) << "the camera did not pan";
        EXPECT_EQ(view->state().yaw, yaw);
        EXPECT_EQ(view->state().pitch, pitch);
        EXPECT_EQ(view->state().distance, distance);

        // Back to the map as stored for the next press.
        if (model().mapEdit().undoCount != undo) {
            model().send("map.undo");
            ASSERT_TRUE(waitUntil([&] { return model().mapEdit().undoCount == undo; }));
        }
        ASSERT_TRUE(waitUntil([&] { return polygon(id) && polygon(id)->points == stored->points; }));
    }

    static QPoint rounded(QPointF p) {
        return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
    }
    static QPointF point(const qor_app::ViewPoint& v) { return QPointF(v.x, v.y); }

    // Presses each drawn point of the framed area where it is drawn and drags it.
    void dragEachDrawnPoint(std::int64_t id) {
        frameArea(id);
        const std::size_t count = polygon(id)->points.size();
        for (std::size_t j = 0; j < count; ++j) {
            SCOPED_TRACE("point " + std::to_string(j));
            const std::optional<Vec3> drawn = drawnPoint(j);
            ASSERT_TRUE(drawn);
            const std::optional<qor_app::ViewPoint> v = view->state().viewPoint(*drawn, size());
            ASSERT_TRUE(v);
            dragPointFrom(id, j, rounded(point(*v)));
        }
    }

    // Looking across the ground, a press anywhere within 6 points of a drawn
    // handle's centre takes that point, and a drag from the cross moves it.
    void takeEachHandleAtASlant(std::int64_t id) {
        frameArea(id);
        lookAcross();
        const std::size_t count = polygon(id)->points.size();
        const std::vector<std::optional<qor_app::ViewPoint>> handles = drawnHandles(count);
        int pressed = 0;
        for (std::size_t j = 0; j < count; ++j) {
            if (!handles[j]) {
                continue;
            }
            for (const QPointF offset :
                 {QPointF(0, 0), QPointF(0, -6), QPointF(0, 6), QPointF(-6, 0), QPointF(6, 0)}) {
                const QPoint down = rounded(point(*handles[j]) + offset);
                if (!view->rect().contains(down) || nearestHandle(handles, down) != j) {
                    continue;
                }
                SCOPED_TRACE("point " + std::to_string(j) + " pressed at " + std::to_string(down.x()) + "," +
                             std::to_string(down.y()));
                EXPECT_EQ(pressAndLetGo(id, down),
                          std::make_pair(std::string("press_polygon_point"), static_cast<int>(j)));
                ++pressed;
            }
            const QPoint above = rounded(point(*handles[j]) + QPointF(0, -5));
            if (view->rect().contains(above) && nearestHandle(handles, above) == j) {
                SCOPED_TRACE("point " + std::to_string(j) + " dragged from above its centre");
                // Towards the camera: up the screen the ground soon runs out.
                dragPointFrom(id, j, above, QPoint(3, 2));
            }
        }
        EXPECT_GE(pressed, 3 * 4) << "the area's handles lie on the screen";
    }

    // In the framed view a press 5 points outside a corner, away from the
    // area, takes that corner.
    void takeEachCornerFromOutside(std::int64_t id) {
        frameArea(id);
        const std::size_t count = polygon(id)->points.size();
        const std::vector<std::optional<qor_app::ViewPoint>> handles = drawnHandles(count);
        QPointF middle(0, 0);
        for (const auto& h : handles) {
            ASSERT_TRUE(h) << "the framed area is on the screen";
            middle += point(*h) / static_cast<double>(count);
        }
        for (std::size_t j = 0; j < count; ++j) {
            SCOPED_TRACE("point " + std::to_string(j));
            const QPointF out = point(*handles[j]) - middle;
            const QPoint down = rounded(point(*handles[j]) + out * (5 / std::hypot(out.x(), out.y())));
            ASSERT_EQ(nearestHandle(handles, down), j);
            dragPointFrom(id, j, down);
        }
    }

    // Further than 8 points from every handle an edge still adds a point and
    // the inside still moves the whole area.
    void edgesAndInsideKeepTheirRules(std::int64_t id) {
        frameArea(id);
        const std::size_t count = polygon(id)->points.size();
        const std::vector<std::optional<qor_app::ViewPoint>> handles = drawnHandles(count);
        auto clearOfHandles = [&](QPoint p) {
            for (const auto& h : handles) {
                if (h && std::hypot(h->x - p.x(), h->y - p.y()) <= 10) {
                    return false;
                }
            }
            return view->rect().contains(p);
        };
        int edges = 0;
        for (std::size_t j = 0; j < count; ++j) {
            const std::optional<Vec3> a = drawnPoint(j);
            const std::optional<Vec3> b = drawnPoint((j + 1) % count);
            ASSERT_TRUE(a && b);
            const std::optional<qor_app::ViewPoint> mid = view->state().viewPoint(
                Vec3{((*a)[0] + (*b)[0]) / 2, ((*a)[1] + (*b)[1]) / 2, ((*a)[2] + (*b)[2]) / 2}, size());
            if (!mid || !clearOfHandles(rounded(point(*mid)))) {
                continue;
            }
            SCOPED_TRACE("edge " + std::to_string(j));
            EXPECT_EQ(pressAndLetGo(id, rounded(point(*mid))),
                      std::make_pair(std::string("press_polygon_insert"), static_cast<int>(j + 1)));
            ++edges;
        }
        EXPECT_GE(edges, 3);
        const Vec2 c = polygon(id)->center();
        const std::optional<qor_app::ViewPoint> inside =
            view->state().viewPoint({c[0], c[1], model().mapScene().groundHeight(c[0], c[1]) + 1.5f}, size());
        ASSERT_TRUE(inside && clearOfHandles(rounded(point(*inside))));
        EXPECT_EQ(pressAndLetGo(id, rounded(point(*inside))).first, "press_polygon_move");
    }

    // The screen distance from p to the segment a-b.
    static double toSegment(QPointF p, QPointF a, QPointF b) {
        const QPointF ab = b - a;
        const double span = QPointF::dotProduct(ab, ab);
        const double s = span > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / span, 0.0, 1.0) : 0.0;
        const QPointF d = a + ab * s - p;
        return std::hypot(d.x(), d.y());
    }

    // Presses at `down` and lets go without moving, with the Polygon Trigger
    // tool: the area gains one point, on stored edge j, and keeps every other
    // point where it was; then undone. With a drag of ten `step`s, the new
    // point is drawn where the mouse let go, and lies anywhere.
    void addPointOnEdge(std::int64_t id, std::size_t j, QPoint down, QPoint step = QPoint(0, 0)) {
        const std::optional<MapPolygonTrigger> stored = polygon(id);
        ASSERT_TRUE(stored);
        const std::size_t count = stored->points.size();
        const int undo = model().mapEdit().undoCount;
        synthetic::press(view, down);
        ASSERT_TRUE(waitUntil([&] { return model().mapGesture().kind.rfind("press_", 0) == 0; }));
        EXPECT_EQ(model().mapGesture().kind, "press_polygon_insert");
        QPoint end = down;
        for (int k = 1; k <= 10 && step != QPoint(0, 0); ++k) {
            end = down + step * k;
            synthetic::move(view, end, Qt::LeftButton);
            synthetic::wait(16);
        }
        synthetic::release(view, end);
        ASSERT_TRUE(waitUntil([&] { return model().mapGesture().kind.empty(); }));
        waitUntil(
            [&] { return model().mapEdit().undoCount != undo && polygon(id)->points != stored->points; },
            5000);
        const std::optional<MapPolygonTrigger> now = polygon(id);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->points.size(), count + 1) << "one point is added";
        if (now->points.size() == count + 1) {
            for (std::size_t i = 0; i < count; ++i) {
                EXPECT_EQ(now->points[i <= j ? i : i + 1], stored->points[i]) << "point " << i << " stays";
            }
            const Vec3& a = stored->points[j];
            const Vec3& b = stored->points[(j + 1) % count];
            const Vec3& added = now->points[j + 1];
            if (step == QPoint(0, 0)) {
                EXPECT_LT(toSegment(QPointF(added[0], added[1]), QPointF(a[0], a[1]), QPointF(b[0], b[1])),
                          1.5)
                    << "on the pressed edge";
            } else {
                EXPECT_LT(drawnFrom(*now, j + 1, QPointF(end)), 3.0) << "drawn where the mouse let go";
            }
        } else {
            EXPECT_EQ(now->points, stored->points) << "the area does not move";
        }
        if (model().mapEdit().undoCount != undo) {
            model().send("map.undo");
            ASSERT_TRUE(waitUntil([&] { return model().mapEdit().undoCount == undo; }));
        }
        ASSERT_TRUE(waitUntil([&] { return polygon(id) && polygon(id)->points == stored->points; }));
        select(id);
    }

    // With the Polygon Trigger tool, looking across the ground, a press on
    // each drawn edge, and 1 point above and below it, adds a point there.
    // Each edge is pressed where it lies farthest from the handles and from
    // the other edges on the screen, and off every object, so the press can
    // mean only that edge.
    void addOnEachEdgeAtASlant(std::int64_t id) {
        frameArea(id);
        const std::string tool = model().mapEditor().tool;
        model().chooseTool("polygon");
        ASSERT_TRUE(waitUntil([&] { return model().mapEditor().tool == "polygon"; }));
        lookAcross();
        const std::size_t count = polygon(id)->points.size();
        std::vector<std::optional<QPointF>> drawn;
        for (std::size_t j = 0; j < count; ++j) {
            const std::optional<Vec3> d = drawnPoint(j);
            ASSERT_TRUE(d);
            const std::optional<qor_app::ViewPoint> v = view->state().viewPoint(*d, size());
            drawn.push_back(v ? std::optional<QPointF>(point(*v)) : std::nullopt);
        }
        const QRect inside = view->rect().adjusted(2, 2, -2, -2);
        std::size_t pressed = 0;
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t k = (j + 1) % count;
            if (!drawn[j] || !drawn[k]) {
                continue;
            }
            std::optional<QPoint> best;
            double clearance = 0;
            for (int step = 1; step < 40; ++step) {
                const QPoint on = rounded(*drawn[j] + (*drawn[k] - *drawn[j]) * (step / 40.0));
                // An object under the pointer takes a press that grabs no corner.
                if (!inside.contains(on) || !view->input().hitsText(at(on)).empty() ||
                    !view->input().hitsText(at(on + QPoint(0, -1))).empty() ||
                    !view->input().hitsText(at(on + QPoint(0, 1))).empty()) {
                    continue;
                }
                double clear = 1e9;
                for (std::size_t i = 0; i < count; ++i) {
                    if (drawn[i]) {
                        clear =
                            std::min(clear, std::hypot(drawn[i]->x() - on.x(), drawn[i]->y() - on.y()) - 12);
                        const std::size_t n = (i + 1) % count;
                        if (i != j && drawn[n]) {
                            clear = std::min(clear, toSegment(on, *drawn[i], *drawn[n]) - 10);
                        }
                    }
                }
                if (clear > clearance) {
                    best = on;
                    clearance = clear;
                }
            }
            if (!best) {
                continue;
            }
            for (const int off : {0, -1, 1}) {
                SCOPED_TRACE("edge " + std::to_string(j) + " pressed at " + std::to_string(best->x()) + "," +
                             std::to_string(best->y() + off));
                addPointOnEdge(id, j, *best + QPoint(0, off));
            }
            // Dragged across the screen, the point it adds goes with the pointer.
            for (const QPoint step : {QPoint(2, 2), QPoint(-3, 1)}) {
                SCOPED_TRACE("edge " + std::to_string(j) + " dragged from " + std::to_string(best->x()) +
                             "," + std::to_string(best->y()) + " by ten steps of " +
                             std::to_string(step.x()) + "," + std::to_string(step.y()));
                if (inside.contains(*best + step * 10)) {
                    addPointOnEdge(id, j, *best, step);
                }
            }
            ++pressed;
        }
        EXPECT_GE(pressed, 2U) << "edges of the area lie clear on the screen";
        model().chooseTool(tool);
        ASSERT_TRUE(waitUntil([&] { return model().mapEditor().tool == tool; }));
    }

    // Where the view draws the strokes of every handle of the selected
    // polygon, on the screen: two ends a stroke.
    std::vector<std::pair<QPointF, QPointF>> drawnStrokes() {
        std::vector<std::pair<QPointF, QPointF>> out;
        const qor_app::PolygonFrame frame =
            qor_app::polygonFrame(view->renderer()->scene(), view->renderer()->overlay());
        for (const qor_app::PolygonShape& shape : frame.shapes) {
            const std::vector<Vec3>& ends = shape.handles.points;
            for (std::size_t k = 0; k + 1 < ends.size(); k += 2) {
                const std::optional<qor_app::ViewPoint> a = view->state().viewPoint(ends[k], size());
                const std::optional<qor_app::ViewPoint> b = view->state().viewPoint(ends[k + 1], size());
                if (a && b) {
                    out.emplace_back(point(*a), point(*b));
                }
            }
        }
        return out;
    }

    // Looking across the ground, presses along each drawn edge more than 10
    // points from every handle's strokes and from the other edges: each adds
    // a point on that edge, also where an object's marker lies over it. A
    // press 12 points off an edge, on the outer side and as clear of the
    // rest, takes no point of the area and adds none. Returns how many edge
    // presses had an object under them.
    int pressAlongEachEdge(std::int64_t id) {
        frameArea(id);
        lookAcross();
        const std::size_t count = polygon(id)->points.size();
        std::vector<QPointF> drawn;
        QPointF middle(0, 0);
        for (std::size_t j = 0; j < count; ++j) {
            const std::optional<Vec3> d = drawnPoint(j);
            const std::optional<qor_app::ViewPoint> v =
                d ? view->state().viewPoint(*d, size()) : std::nullopt;
            if (!v) {
                ADD_FAILURE() << "point " << j << " is drawn in front of the eye";
                return 0;
            }
            drawn.push_back(point(*v));
            middle += point(*v) / static_cast<double>(count);
        }
        const std::vector<std::pair<QPointF, QPointF>> strokes = drawnStrokes();
        const QRect inside = view->rect().adjusted(2, 2, -2, -2);
        // Farther than 10 points from every stroke, and from every edge but `own`.
        auto clear = [&](QPointF p, std::optional<std::size_t> own) {
            for (const auto& [a, b] : strokes) {
                if (toSegment(p, a, b) <= 10) {
                    return false;
                }
            }
            for (std::size_t i = 0; i < count; ++i) {
                if (i != own && toSegment(p, drawn[i], drawn[(i + 1) % count]) <= 10) {
                    return false;
                }
            }
            return inside.contains(rounded(p));
        };
        int overObjects = 0;
        int pressed = 0;
        // Each press finds the area selected and drawn as it was.
        auto pressOnce = [&](QPoint p) {
            const std::pair<std::string, int> grab = pressAndLetGo(id, p);
            view->update();
            EXPECT_TRUE(waitUntil([&] {
                const qor_app::PolygonTriggerEditorState& shown = view->renderer()->overlay().polygons;
                return shown.selected == id && shown.point == model().polygonTriggerEditor().point &&
                       view->renderer()->scene().key == model().mapScene().key;
            }));
            return grab;
        };
        for (std::size_t j = 0; j < count; ++j) {
            const QPointF a = drawn[j];
            const QPointF b = drawn[(j + 1) % count];
            const double span = std::hypot(b.x() - a.x(), b.y() - a.y());
            QPointF out(-(b.y() - a.y()) / span, (b.x() - a.x()) / span);
            if (QPointF::dotProduct(out, (a + b) / 2 - middle) < 0) {
                out = -out;
            }
            for (double along = 6; along < span; along += 12) {
                const QPoint on = rounded(a + (b - a) * (along / span));
                const std::string where = std::to_string(on.x()) + "," + std::to_string(on.y());
                if (clear(on, j)) {
                    const bool overObject = !view->input().hitsText(at(on)).empty();
                    SCOPED_TRACE("edge " + std::to_string(j) + " pressed at " + where +
                                 (overObject ? ", over an object" : ""));
                    EXPECT_EQ(pressOnce(on),
                              std::make_pair(std::string("press_polygon_insert"), static_cast<int>(j + 1)));
                    overObjects += overObject ? 1 : 0;
                    ++pressed;
                }
                const QPoint off = rounded(QPointF(on) + out * 12);
                if (clear(off, std::nullopt)) {
                    SCOPED_TRACE("12 points outside edge " + std::to_string(j) + " at " +
                                 std::to_string(off.x()) + "," + std::to_string(off.y()));
                    const std::string gesture = pressOnce(off).first;
                    EXPECT_NE(gesture, "press_polygon_point");
                    EXPECT_NE(gesture, "press_polygon_insert");
                }
            }
        }
        EXPECT_GE(pressed, 8) << "the area's edges lie clear on the screen";
        return overObjects;
    }

    // Whether the x, y lies inside the area's stored outline (even-odd).
    static bool insideStored(const MapPolygonTrigger& polygon, float x, float y) {
        bool in = false;
        const std::size_t n = polygon.points.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3& a = polygon.points[i];
            const Vec3& b = polygon.points[(i + 1) % n];
            if ((a[1] > y) != (b[1] > y) && x < a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1])) {
                in = !in;
            }
        }
        return in;
    }

    // A screen point over the drawn fill of the area, clear of its handles and
    // edges and of objects, whose ground under the pointer lies outside the
    // area (the rise in front of it), nearest the near edge; none when the
    // view has none.
    std::optional<QPoint> fillBeforeARise(std::int64_t id) {
        const std::size_t count = polygon(id)->points.size();
        std::vector<QPointF> drawn;
        for (std::size_t j = 0; j < count; ++j) {
            const std::optional<Vec3> d = drawnPoint(j);
            const std::optional<qor_app::ViewPoint> v =
                d ? view->state().viewPoint(*d, size()) : std::nullopt;
            if (!v) {
                return std::nullopt;
            }
            drawn.push_back(point(*v));
        }
        const QPolygonF outline(QList<QPointF>(drawn.begin(), drawn.end()));
        std::optional<QPoint> found;
        for (int y = view->height() - 3; y > 2 && !found; --y) {
            for (int x = 3; x < view->width() - 3 && !found; x += 2) {
                const QPoint p(x, y);
                if (!outline.containsPoint(p, Qt::OddEvenFill) || !view->input().hitsText(at(p)).empty()) {
                    continue;
                }
                bool clear = true;
                for (std::size_t j = 0; j < count && clear; ++j) {
                    clear = std::hypot(drawn[j].x() - x, drawn[j].y() - y) > 14 &&
                            toSegment(p, drawn[j], drawn[(j + 1) % count]) > 12;
                }
                const std::optional<Vec3> g = view->input().ground(at(p));
                if (clear && (!g || !insideStored(*polygon(id), (*g)[0], (*g)[1]))) {
                    found = p;
                }
            }
        }
        return found;
    }

    // Presses at `down`, drags by ten `step`s and lets go: every point of the
    // area moves by one offset, the area stays selected, and the move is one
    // undo step; the moved outline is returned and undone.
    std::vector<Vec3> dragWhole(std::int64_t id, QPoint down, QPoint step) {
        const std::optional<MapPolygonTrigger> stored = polygon(id);
        EXPECT_TRUE(stored);
        if (!stored) {
            return {};
        }
        const int undo = model().mapEdit().undoCount;
        synthetic::press(view, down);
        EXPECT_TRUE(waitUntil([&] { return model().mapGesture().kind.rfind("press_", 0) == 0; }));
        EXPECT_EQ(model().mapGesture().kind, "press_polygon_move");
        dragInTenSteps(down, step);
        EXPECT_TRUE(waitUntil([&] { return model().mapGesture().kind.empty(); }));
        waitUntil([&] { return model().mapEdit().undoCount != undo; }, 5000);
        const std::optional<MapPolygonTrigger> now = polygon(id);
        EXPECT_TRUE(now);
        EXPECT_EQ(model().polygonTriggerEditor().selected, id) << "the area stays selected";
        EXPECT_EQ(model().mapEdit().undoCount, undo + 1);
        std::vector<Vec3> moved;
        if (now && now->points.size() == stored->points.size()) {
            moved = now->points;
            const float dx = moved[0][0] - stored->points[0][0];
            const float dy = moved[0][1] - stored->points[0][1];
            EXPECT_TRUE(dx != 0 || dy != 0) << "the area moved";
            for (std::size_t i = 0; i < moved.size(); ++i) {
                EXPECT_EQ(moved[i][0] - stored->points[i][0], dx) << "point " << i;
                EXPECT_EQ(moved[i][1] - stored->points[i][1], dy) << "point " << i;
            }
        }
        if (model().mapEdit().undoCount != undo) {
            model().send("map.undo");
            EXPECT_TRUE(waitUntil([&] { return model().mapEdit().undoCount == undo; }));
        }
        EXPECT_TRUE(waitUntil([&] { return polygon(id) && polygon(id)->points == stored->points; }));
        select(id);
        waitDrawnAsKept(id);
        return moved;
    }

    // Presses the handle of point j where it is drawn and drags it by ten
    // `step`s: the point that moves, as the map keeps it; undone.
    std::optional<Vec3> dragCorner(std::int64_t id, std::size_t j, QPoint step) {
        const std::optional<MapPolygonTrigger> stored = polygon(id);
        const std::optional<Vec3> drawn = drawnPoint(j);
        if (!stored || !drawn) {
            ADD_FAILURE() << "no point " << j;
            return std::nullopt;
        }
        const QPoint down = rounded(point(*view->state().viewPoint(*drawn, size())));
        const int undo = model().mapEdit().undoCount;
        synthetic::press(view, down);
        EXPECT_TRUE(waitUntil([&] { return model().mapGesture().kind.rfind("press_", 0) == 0; }));
        EXPECT_EQ(model().mapGesture().kind, "press_polygon_point");
        dragInTenSteps(down, step);
        EXPECT_TRUE(waitUntil([&] { return model().mapGesture().kind.empty(); }));
        waitUntil([&] { return model().mapEdit().undoCount != undo; }, 5000);
        EXPECT_EQ(model().mapEdit().undoCount, undo + 1) << model().mapEditor().note;
        std::optional<Vec3> moved;
        if (const std::optional<MapPolygonTrigger> now = polygon(id); now && now->points.size() > j) {
            moved = now->points[j];
        }
        if (model().mapEdit().undoCount != undo) {
            model().send("map.undo");
            EXPECT_TRUE(waitUntil([&] { return model().mapEdit().undoCount == undo; }));
        }
        EXPECT_TRUE(waitUntil([&] { return polygon(id) && polygon(id)->points == stored->points; }));
        waitDrawnAsKept(id);
        return moved;
    }

    // Runs the check on the Defcon6 area whose points lie deepest under the
    // ground; skipped without the real game files.
    void onDefcon6Area(const std::function<void(std::int64_t)>& check) {
        const std::filesystem::path real = qor_test::realDataDir();
        if (real.empty()) {
            GTEST_SKIP() << "no real game files (../shared/realdata)";
        }
        show((real / "maps" / "Defcon6" / "Defcon6.map").string());
        const std::int64_t id = deepestArea();
        ASSERT_NE(id, 0) << "Defcon6 has areas under its ground";
        check(id);
    }

    // Runs the check on each named area of a real map, shown in turn;
    // skipped without the real game files.
    struct RealArea {
        const char* map;
        const char* area;
    };
    void onRealAreas(std::initializer_list<RealArea> areas, const std::function<void(std::int64_t)>& check) {
        const std::filesystem::path real = qor_test::realDataDir();
        if (real.empty()) {
            GTEST_SKIP() << "no real game files (../shared/realdata)";
        }
        for (const RealArea& row : areas) {
            SCOPED_TRACE(row.map);
            show((real / "maps" / row.map / (std::string(row.map) + ".map")).string());
            const std::int64_t id = areaNamed(row.area);
            ASSERT_NE(id, 0) << row.map << " has " << row.area;
            check(id);
        }
    }
};

TEST_F(AreaPoints, EachPointOfAnAreaAtHeightZeroUnderRaisedGroundIsDraggedWhereItIsDrawn) {
    show(map_view_test::mapPath("Raised"));
    const std::optional<MapPolygonTrigger> area = polygon(1);
    ASSERT_TRUE(area);
    // The fixture as meant: every point stored far below the ground under it.
    for (const Vec3& p : area->points) {
        ASSERT_GT(model().mapScene().groundHeight(p[0], p[1]) - p[2], 100.0f);
    }
    dragEachDrawnPoint(1);
}

TEST_F(AreaPoints, EachPointOfADefcon6AreaIsDraggedWhereItIsDrawn) {
    onDefcon6Area([this](std::int64_t id) { dragEachDrawnPoint(id); });
}

TEST_F(AreaPoints, LookingAcrossTheGroundAPressOnADrawnHandleTakesItsPoint) {
    show(map_view_test::mapPath("Raised"));
    takeEachHandleAtASlant(1);
}

TEST_F(AreaPoints, LookingAcrossDefcon6APressOnADrawnHandleTakesItsPoint) {
    onDefcon6Area([this](std::int64_t id) { takeEachHandleAtASlant(id); });
}

TEST_F(AreaPoints, APressFivePointsOutsideAFramedCornerTakesIt) {
    show(map_view_test::mapPath("Raised"));
    takeEachCornerFromOutside(1);
}

TEST_F(AreaPoints, APressFivePointsOutsideAFramedDefcon6CornerTakesIt) {
    onDefcon6Area([this](std::int64_t id) { takeEachCornerFromOutside(id); });
}

TEST_F(AreaPoints, AwayFromTheHandlesEdgesAndTheInsideKeepTheirRules) {
    show(map_view_test::mapPath("Raised"));
    edgesAndInsideKeepTheirRules(1);
}

TEST_F(AreaPoints, LookingAcrossTheGroundAPressOnADrawnEdgeAddsAPointThere) {
    show(map_view_test::mapPath("Raised"));
    addOnEachEdgeAtASlant(1);
}

TEST_F(AreaPoints, LookingAcrossDefcon6APressOnADrawnEdgeAddsAPointThere) {
    onDefcon6Area([this](std::int64_t id) {
        addOnEachEdgeAtASlant(id);
        // And the area whose long edges run across the screen from the frame.
        const std::int64_t perimeter = areaNamed("InnerPerimeter3");
        ASSERT_NE(perimeter, 0) << "Defcon6 has InnerPerimeter3";
        addOnEachEdgeAtASlant(perimeter);
    });
}

// MD_USA01's Right_Guard_Area looking across the map: each corner drags
// where it is drawn under the pointer.
TEST_F(AreaPoints, LookingAcrossMDUSA01EachCornerMovesThePointDrawnUnderThePointer) {
    onRealAreas({{"MD_USA01", "Right_Guard_Area"}}, [&](std::int64_t id) { takeEachHandleAtASlant(id); });
}

// Areas of other real maps with long edges across the screen from the frame.
TEST_F(AreaPoints, LookingAcrossRealMapsAPressOnADrawnEdgeAddsAPointThere) {
    onRealAreas({{"MD_USA01", "Right_Guard_Area"}, {"Timber Line [SHW]", "InnerPerimeter7"}},
                [&](std::int64_t id) { addOnEachEdgeAtASlant(id); });
}

// An area stored at height 0 on a hill, a ridge in front of its near edge,
// looking across the map: a press on each drawn handle takes its point and a
// drag moves the point drawn under the pointer; a press on each drawn edge,
// the near one behind the ridge too, adds a point there, and a drag takes it
// along under the pointer.
TEST_F(AreaPoints, LookingAcrossAHillEachCornerAndEdgeMovesThePointDrawnUnderThePointer) {
    show(map_view_test::mapPath("Hill"));
    const std::optional<MapPolygonTrigger> area = polygon(1);
    ASSERT_TRUE(area);
    for (const Vec3& p : area->points) {
        ASSERT_GT(model().mapScene().groundHeight(p[0], p[1]) - p[2], 50.0f) << "stored under the hill";
    }
    takeEachHandleAtASlant(1);
    addOnEachEdgeAtASlant(1);
}

// Over the drawn fill, where the ridge in front takes the ground under the
// pointer, a press still takes the inside: the area moves and stays selected.
TEST_F(AreaPoints, APressOnTheFillDrawnOverARiseMovesTheArea) {
    show(map_view_test::mapPath("Hill"));
    frameArea(1);
    lookAcross();
    const std::optional<QPoint> down = fillBeforeARise(1);
    ASSERT_TRUE(down) << "the ridge lies in front of the drawn fill";
    SCOPED_TRACE("pressed at " + std::to_string(down->x()) + "," + std::to_string(down->y()));
    dragWhole(1, *down, QPoint(2, 0));
}

// A corner dragged past the map's far edge stops on its last whole unit, and
// a whole area dragged past the left edge stops with its first point on it.
TEST_F(AreaPoints, ADragPastTheMapsEdgeHoldsThePointsAtTheEdge) {
    show(map_view_test::mapPath("Hill"));
    frameArea(1);
    const qor_app::Vec4 extent = model().mapScene().extent();
    const std::optional<Vec3> corner = dragCorner(1, 2, QPoint(2, -15));
    ASSERT_TRUE(corner);
    EXPECT_EQ((*corner)[1], extent[3] - 1) << "held at the far edge";

    lookAcross();
    const std::optional<Vec3> across = dragCorner(1, 2, QPoint(1, -6));
    ASSERT_TRUE(across);
    EXPECT_EQ((*across)[1], extent[3] - 1) << "looking across the map too";

    frameArea(1);
    const Vec2 c = polygon(1)->center();
    const std::optional<qor_app::ViewPoint> inside =
        view->state().viewPoint({c[0], c[1], model().mapScene().groundHeight(c[0], c[1]) + 1.5f}, size());
    ASSERT_TRUE(inside);
    const std::vector<Vec3> moved = dragWhole(1, rounded(point(*inside)), QPoint(-20, 0));
    ASSERT_FALSE(moved.empty());
    float left = moved[0][0];
    for (const Vec3& p : moved) {
        left = std::min(left, p[0]);
    }
    EXPECT_EQ(left, extent[0]) << "held with its first point on the left edge";
}

// Objects dragged with the mouse stop when the first of them reaches the
// map's edge.
TEST_F(AreaPoints, SelectedObjectsDraggedPastTheEdgeStayOnTheMap) {
    show(map_view_test::mapPath("Hill"));
    frameArea(1);
    const qor_app::MapScene& scene = model().mapScene();
    ASSERT_EQ(scene.objects.size(), 2U);
    const qor_app::MapObjectItem nearEdge =
        scene.objects[0].position[0] < scene.objects[1].position[0] ? scene.objects[0] : scene.objects[1];
    const qor_app::MapObjectItem beside =
        scene.objects[0].id == nearEdge.id ? scene.objects[1] : scene.objects[0];
    const std::string ids = std::to_string(nearEdge.id) + "," + std::to_string(beside.id);
    model().send("polygon.select");
    model().send("selection.set\t" + ids);
    ASSERT_TRUE(waitUntil([&] { return model().mapSelection().size() == 2; }));
    view->update();
    // Where the marker of the object beside is picked.
    std::optional<QPoint> down;
    const Vec3 foot = beside.position;
    for (float up = 2; up < 12 && !down; up += 2) {
        const std::optional<qor_app::ViewPoint> v =
            view->state().viewPoint(Vec3{foot[0], foot[1], foot[2] + up}, size());
        if (v && view->input().hitsText(at(rounded(point(*v)))).find(std::to_string(beside.id)) !=
                     std::string::npos) {
            down = rounded(point(*v));
        }
    }
    ASSERT_TRUE(down) << "the object is picked where it is drawn";
    const int undo = model().mapEdit().undoCount;
    synthetic::press(view, *down);
    ASSERT_TRUE(waitUntil([&] { return model().mapGesture().kind.rfind("press_", 0) == 0; }));
    EXPECT_EQ(model().mapGesture().kind, "press_move");
    QPoint end = *down;
    for (int k = 1; k <= 10; ++k) {
        end = *down + QPoint(-12, 0) * k;
        if (!view->rect().contains(end)) {
            break;
        }
        synthetic::move(view, end, Qt::LeftButton);
        synthetic::wait(16);
    }
    synthetic::release(view, end);
    ASSERT_TRUE(waitUntil([&] { return model().mapGesture().kind.empty(); }));
    ASSERT_TRUE(waitUntil([&] { return model().mapEdit().undoCount == undo + 1; }, 5000));
    auto positionOf = [&](std::int64_t id) {
        for (const qor_app::MapObjectItem& object : model().mapScene().objects) {
            if (object.id == id) {
                return object.position;
            }
        }
        return Vec3{0, 0, 0};
    };
    EXPECT_EQ(positionOf(nearEdge.id)[0], model().mapScene().extent()[0]) << "held on the left edge";
    EXPECT_NEAR(positionOf(beside.id)[0] - beside.position[0],
                positionOf(nearEdge.id)[0] - nearEdge.position[0], 0.01)
        << "the other moved as far";
    model().send("map.undo");
    ASSERT_TRUE(waitUntil([&] { return model().mapEdit().undoCount == undo; }));
    model().send("selection.set\t");
}

// A brush works the ground under the pointer, also over a drawn handle.
TEST_F(AreaPoints, ARaiseBrushOnAHandleWorksTheGroundUnderThePointer) {
    show(map_view_test::mapPath("Raised"));
    frameArea(1);
    const std::string tool = model().mapEditor().tool;
    model().chooseTool("raise");
    ASSERT_TRUE(waitUntil([&] { return model().mapEditor().tool == "raise"; }));
    ASSERT_TRUE(view->renderer()->overlay().polygons.selected == 1) << "the handles are still drawn";
    const std::optional<Vec3> drawn = drawnPoint(0);
    ASSERT_TRUE(drawn);
    const QPoint down = rounded(point(*view->state().viewPoint(*drawn, size())) + QPointF(0, -5));
    const std::string line = "map.press\t" + view->input().coordinates(at(down)) + "\t";
    const int undo = model().mapEdit().undoCount;
    app().clearSent();
    synthetic::press(view, down);
    const std::vector<std::string> sent = sentUntil("map.press");
    synthetic::release(view, down);
    ASSERT_TRUE(waitUntil([&] { return model().mapGesture().kind.empty(); }));
    bool found = false;
    for (const std::string& s : sent) {
        found = found || s.rfind(line, 0) == 0;
    }
    EXPECT_TRUE(found) << "pressed at the ground under the pointer";
    waitUntil([&] { return model().mapEdit().undoCount != undo; }, 2000);
    while (model().mapEdit().undoCount > undo) {
        const int before = model().mapEdit().undoCount;
        model().send("map.undo");
        ASSERT_TRUE(waitUntil([&] { return model().mapEdit().undoCount < before; }));
    }
    model().chooseTool(tool);
    ASSERT_TRUE(waitUntil([&] { return model().mapEditor().tool == tool; }));
}

// On a mesa looking across the map, where past its sides the ground under
// the pointer lies far behind: a press on a drawn edge adds a point there,
// over the object markers on it too, and a press beside an edge takes no
// corner whose handle is drawn far from the pointer.
TEST_F(AreaPoints, LookingAcrossAMesaAPressOnAnEdgeAddsAPointAndTakesNoCornerDrawnAway) {
    show(map_view_test::mapPath("Mesa"));
    EXPECT_GE(pressAlongEachEdge(1), 2) << "object markers lie over the edges";
}

// The same on the real maps' areas whose edges run past ridges and under
// object markers.
TEST_F(AreaPoints, LookingAcrossRealMapsAPressOnAnEdgeUnderObjectsAddsAPoint) {
    onRealAreas({{"MD_GLA03", "AREA-Chokepoint-01"}, {"MD_USA01", "Right_Guard_Area"}}, [&](std::int64_t id) {
        EXPECT_GE(pressAlongEachEdge(id), 1) << "object markers lie over the edges";
    });
}

}  // namespace
