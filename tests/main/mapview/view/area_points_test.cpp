// Areas whose points the map keeps at height 0 under raised ground, in the map
// view on the real core: a press on each point where it is drawn grabs that
// point and a drag moves it; no point is added and the camera stays put.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "fixtures/temp_dir.h"
#include "main/mapview/map_frame_lines.h"
#include "map_view_window.h"

namespace {

using qor_app::MapPolygonTrigger;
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

    void select(std::int64_t id) {
        if (model().polygonTriggerEditor().selected == id) {
            return;
        }
        model().send("polygon.select\t" + std::to_string(id));
        ASSERT_TRUE(waitUntil([&] { return model().polygonTriggerEditor().selected == id; }));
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

    // Presses each drawn point of the area, drags it and lets go: that point's
    // row moves to where the mouse let go, the others keep theirs as stored.
    void dragEachDrawnPoint(std::int64_t id) {
        bool shown = false;
        model().send("polygon.show\t1", [&](const std::string&) { shown = true; });
        ASSERT_TRUE(waitUntil([&] { return shown && model().polygonTriggerEditor().visible; }));
        select(id);
        const std::optional<MapPolygonTrigger> stored = polygon(id);
        ASSERT_TRUE(stored);
        view->state().frame(*stored, view->renderer()->scene());
        view->update();
        const qor_app::ViewSize size{static_cast<double>(view->width()), static_cast<double>(view->height())};
        for (std::size_t j = 0; j < stored->points.size(); ++j) {
            SCOPED_TRACE("point " + std::to_string(j));
            select(id);
            ASSERT_TRUE(waitUntil([&] { return view->renderer()->overlay().polygons.selected == id; }));
            const std::optional<Vec3> drawn = drawnPoint(j);
            ASSERT_TRUE(drawn);
            const std::optional<qor_app::ViewPoint> v = view->state().viewPoint(*drawn, size);
            ASSERT_TRUE(v);
            const QPoint down(static_cast<int>(std::lround(v->x)), static_cast<int>(std::lround(v->y)));
            ASSERT_TRUE(view->rect().contains(down)) << down.x() << "," << down.y();
            const Vec3 target = view->state().target;
            const float yaw = view->state().yaw;
            const float pitch = view->state().pitch;
            const float distance = view->state().distance;
            const int undo = model().mapEdit().undoCount;

            synthetic::press(view, down);
            ASSERT_TRUE(waitUntil([&] { return model().mapGesture().kind.rfind("press_", 0) == 0; }));
            EXPECT_EQ(model().mapGesture().kind, "press_polygon_point");
            EXPECT_EQ(model().polygonTriggerEditor().point, static_cast<int>(j));
            QPoint end = down;
            for (int k = 1; k <= 10; ++k) {
                end = down + QPoint(3 * k, -2 * k);
                synthetic::move(view, end, Qt::LeftButton);
                synthetic::wait(16);
            }
            const std::optional<Vec3> let = view->input().ground(at(end));
            synthetic::release(view, end);
            ASSERT_TRUE(waitUntil([&] { return model().mapGesture().kind.empty(); }));
            waitUntil([&] { return model().mapEdit().undoCount != undo; }, 5000);

            const std::optional<MapPolygonTrigger> now = polygon(id);
            ASSERT_TRUE(now);
            EXPECT_EQ(model().mapEdit().undoCount, undo + 1);
            ASSERT_EQ(now->points.size(), stored->points.size()) << "no point is added";
            EXPECT_NE(now->points[j], stored->points[j]) << "the pressed point moved";
            ASSERT_TRUE(let);
            EXPECT_LT(std::hypot(now->points[j][0] - (*let)[0], now->points[j][1] - (*let)[1]), 8.0f)
                << "to where the mouse let go";
            for (std::size_t i = 0; i < stored->points.size(); ++i) {
                if (i != j) {
                    EXPECT_EQ(now->points[i], stored->points[i]) << "point " << i << " keeps its stored row";
                }
            }
            EXPECT_EQ(view->state().target, target) << "the camera did not pan";
            EXPECT_EQ(view->state().yaw, yaw);
            EXPECT_EQ(view->state().pitch, pitch);
            EXPECT_EQ(view->state().distance, distance);

            // Back to the map as stored for the next point.
            if (model().mapEdit().undoCount != undo) {
                model().send("map.undo");
                ASSERT_TRUE(waitUntil([&] { return model().mapEdit().undoCount == undo; }));
            }
            ASSERT_TRUE(waitUntil([&] { return polygon(id) && polygon(id)->points == stored->points; }));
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
    const std::filesystem::path real = qor_test::realDataDir();
    if (real.empty()) {
        GTEST_SKIP() << "no real game files (../shared/realdata)";
    }
    show((real / "maps" / "Defcon6" / "Defcon6.map").string());
    const std::int64_t id = deepestArea();
    ASSERT_NE(id, 0) << "Defcon6 has areas under its ground";
    dragEachDrawnPoint(id);
}

}  // namespace
