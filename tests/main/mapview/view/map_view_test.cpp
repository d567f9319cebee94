// The map view widget on the real core: what synthetic mouse, wheel and key
// input sends and how the camera follows the gesture the core chose.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "main/mapscreen/map_screen.h"
#include "main/mapview/map_renderer.h"
#include "main/mapview/map_view.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "map_view_window.h"
#include "support/app_on_core.h"

namespace {

using qor_app::MapView;
using qor_app::ViewPoint;
using qor_app_test::AppOnCore;
using qor_app_test::waitUntil;
namespace synthetic = qor_app::synthetic;

using MapViewTest = map_view_test::MapViewWindow;

TEST_F(MapViewTest, PressDragAndReleaseSendTheirLines) {
    const QPoint down = centre();
    const QPoint to = down + QPoint(30, 10);
    qor_app::MapViewInput& input = view->input();
    const std::string press =
        "map.press\t" + input.coordinates(at(down)) + "\t\t" + input.hitsText(at(down)) + input.pickRadius(at(down));
    synthetic::press(view, down);
    synthetic::flush();
    // Taken before the drag: the camera pans under the press's gesture once
    // the drag is made.
    const std::string drag = "map.drag\t" + input.coordinates(at(to));
    synthetic::move(view, to, Qt::LeftButton);
    synthetic::flush();
    synthetic::release(view, to);
    const std::vector<std::string> lines = sentUntil("map.release");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], press);
    EXPECT_EQ(lines[1], drag);
    EXPECT_TRUE(lines[2].rfind("map.release\t", 0) == 0) << lines[2];
    // The press landed on the map: the line carries a ground point and a radius.
    EXPECT_NE(press.find("\t\t\t"), 0u);
    EXPECT_EQ(std::count(press.begin(), press.end(), '\t'), 5);
}

TEST_F(MapViewTest, AltDragOrbitsTheCameraAsTheCoreDecided) {
    const QPoint down = centre();
    const float yaw = view->state().yaw;
    const float pitch = view->state().pitch;
    synthetic::press(view, down, Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return app().model().mapGesture().kind.find("orbit") != std::string::npos; }));
    for (int step = 1; step <= 4; ++step) {
        synthetic::move(view, down + QPoint(10 * step, 0), Qt::LeftButton, Qt::AltModifier);
        synthetic::wait(30);
    }
    synthetic::release(view, down + QPoint(40, 0), Qt::LeftButton, Qt::AltModifier);
    const std::vector<std::string> lines = sentUntil("map.release");
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].rfind("map.press\t", 0) == 0);
    EXPECT_NE(lines[0].find("\talt\t"), std::string::npos) << lines[0];
    // A drag to the right turns the yaw down by 0.01 a point; the pitch stays.
    EXPECT_NEAR(view->state().yaw, yaw - 0.4f, 1e-4);
    EXPECT_FLOAT_EQ(view->state().pitch, pitch);
}

// The middle button turns the camera as Alt-drag does (the window manager
// takes Alt-drag here), and sends the core nothing.
TEST_F(MapViewTest, AMiddleDragTurnsTheCamera) {
    const QPoint down = centre();
    const float yaw = view->state().yaw;
    const float pitch = view->state().pitch;
    synthetic::press(view, down, Qt::MiddleButton);
    for (int step = 1; step <= 4; ++step) {
        synthetic::move(view, down + QPoint(10 * step, 5 * step), Qt::MiddleButton);
    }
    synthetic::release(view, down + QPoint(40, 20), Qt::MiddleButton);
    synthetic::flush();
    EXPECT_NEAR(view->state().yaw, yaw - 0.4f, 1e-4);
    EXPECT_NEAR(view->state().pitch, std::min(pitch + 0.2f, qor_app::MapViewState::kMaxPitch), 1e-4);
    synthetic::wait(50);
    EXPECT_TRUE(app().sentLines().empty());
}

// Raise held still keeps raising every 60 ms until the release, as one undo step.
TEST_F(MapViewTest, HoldingRaiseStillBuildsAHill) {
    qor_app::EditorModel& model = app().model();
    model.chooseTool("raise");
    ASSERT_TRUE(waitUntil([&] { return model.mapEditor().tool == "raise"; }));
    const QPoint down = centre();
    const std::optional<qor_app::Vec3> ground = view->input().ground(at(down));
    ASSERT_TRUE(ground);
    const float before = model.mapScene().groundHeight((*ground)[0], (*ground)[1]);
    const int undo = model.mapEdit().undoCount;
    app().clearSent();
    auto drags = [&] {
        int count = 0;
        for (const std::string& line : app().sentLines()) {
            count += line.rfind("map.drag\t", 0) == 0 ? 1 : 0;
        }
        return count;
    };
    auto height = [&] { return model.mapScene().groundHeight((*ground)[0], (*ground)[1]); };
    // Strength 3 steps (1.875) an application: the press and five repeats,
    // though the mouse never moved. Held until the ground shows them, however
    // long a busy machine takes to send and apply them.
    synthetic::press(view, down);
    const bool risen = waitUntil([&] { return height() >= before + 6 * 1.875f - 0.01f; });
    synthetic::release(view, down);
    EXPECT_TRUE(risen) << height() << " from " << before << " after " << drags() << " repeats";
    ASSERT_TRUE(waitUntil([&] { return model.mapEdit().undoCount == undo + 1; }));
    EXPECT_GE(drags(), 5);
    model.send("map.undo");
    ASSERT_TRUE(waitUntil([&] { return model.mapEdit().undoCount == undo; }));
    EXPECT_TRUE(waitUntil([&] {
        return std::fabs(model.mapScene().groundHeight((*ground)[0], (*ground)[1]) - before) < 0.01f;
    }));
    model.chooseTool("object");
}

// A brush stroke moved over the map's edge in one quick move levels the
// ground up to the edge: the drag goes where the pointer meets the ground run
// on past the edge, and the core sweeps the brush there from the press.
TEST_F(MapViewTest, AQuickMoveOverTheEdgeTakesTheStrokeUpToIt) {
    show(map_view_test::mapPath("Raised"));
    qor_app::EditorModel& model = app().model();
    model.chooseTool("plateau");
    model.send("terrain.target\t10");
    ASSERT_TRUE(waitUntil(
        [&] { return model.mapEditor().tool == "plateau" && model.mapEditor().heights.target == 10; }));
    const qor_app::MapScene& scene = model.mapScene();
    // From 80 units inside the left edge (x -20) to 80 units past it.
    const float y = 200;
    auto onScreen = [&](float x) {
        const qor_app::Vec3 ground{x, y, scene.groundHeight(x, y)};
        return view->state().viewPoint(ground, view->input().viewSize());
    };
    for (int i = 0; i < 8; ++i) {
        const auto off = onScreen(-100);
        if (off && off->x > 5 && off->y > 5 && off->y < view->height() - 5) {
            break;
        }
        synthetic::scroll(view, centre(), QPoint(0, -120));
        synthetic::flush();
    }
    const auto from = onScreen(60);
    const auto to = onScreen(-100);
    ASSERT_TRUE(from && to);
    const QPoint down(static_cast<int>(std::lround(from->x)), static_cast<int>(std::lround(from->y)));
    const QPoint off(static_cast<int>(std::lround(to->x)), static_cast<int>(std::lround(to->y)));
    ASSERT_TRUE(view->rect().contains(down) && view->rect().contains(off)) << off.x() << ", " << off.y();
    ASSERT_TRUE(view->input().ground(at(down)));
    ASSERT_FALSE(view->input().ground(at(off))) << "the move ends off the map";

    const std::vector<float> xs = {-15, -5, 5, 15, 25, 35, 45};
    for (const float x : xs) {
        ASSERT_GT(scene.groundHeight(x, y), 100) << x;
    }
    const int undo = model.mapEdit().undoCount;
    app().clearSent();
    synthetic::press(view, down);
    synthetic::move(view, off, Qt::LeftButton);
    synthetic::release(view, off);
    const std::vector<std::string> lines = sentUntil("map.release");
    ASSERT_EQ(lines.size(), 3u);
    const bool past = lines[1].rfind("map.drag\t-", 0) == 0 && std::stof(lines[1].substr(9)) < -20;
    EXPECT_TRUE(past) << "the drag's point lies past the edge: " << lines[1];

    ASSERT_TRUE(waitUntil([&] { return model.mapEdit().undoCount == undo + 1; }));
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(xs.begin(), xs.end(), [&](float x) { return scene.groundHeight(x, y) < 10.01f; });
    }));
    for (const float x : xs) {
        EXPECT_NEAR(scene.groundHeight(x, y), 10, 0.01) << "at " << x;
    }
    EXPECT_EQ(model.mapEditor().noteKind, "info") << model.mapEditor().note;
    model.send("map.undo");
    ASSERT_TRUE(waitUntil([&] { return model.mapEdit().undoCount == undo; }));
    EXPECT_TRUE(waitUntil([&] { return scene.groundHeight(-15, y) > 100; }));
    model.chooseTool("object");
}

TEST_F(MapViewTest, WheelZoomsAtTheCursorAndRightClickSendsItsLine) {
    const float distance = view->state().distance;
    synthetic::scroll(view, centre(), QPoint(0, 120));
    ASSERT_TRUE(waitUntil([&] { return view->state().distance != distance; }));
    EXPECT_NEAR(view->state().distance, distance * 0.9f, distance * 1e-4);

    qor_app::MapViewInput& input = view->input();
    const QPoint p = centre() + QPoint(-20, 15);
    const std::string expected =
        "map.click_right\t" + input.coordinates(at(p)) + "\t" + input.hitsText(at(p)) + input.pickRadius(at(p));
    synthetic::click(view, p, Qt::RightButton);
    const std::vector<std::string> lines = sentUntil("map.click_right");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], expected);
}

// Trackpad gestures arrive as native gesture events where the platform has them.
TEST_F(MapViewTest, PinchZoomsAndRotationTurnsTheCamera) {
    const float distance = view->state().distance;
    const float yaw = view->state().yaw;
    const QPointF at(centre());
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
                              view->mapToGlobal(at), 0.2, {});
    QCoreApplication::sendEvent(view, &pinch);
    EXPECT_NEAR(view->state().distance, distance * 0.8f, distance * 1e-4);
    QNativeGestureEvent turn(Qt::RotateNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
                             view->mapToGlobal(at), 10, {});
    QCoreApplication::sendEvent(view, &turn);
    EXPECT_NEAR(view->state().yaw, yaw - 0.2f, 1e-5);
    EXPECT_TRUE(app().sentLines().empty());
}

TEST_F(MapViewTest, KeysOfTheMapViewSendTheirLines) {
    struct Row {
        int key;
        QString text;
        const char* line;
    } rows[] = {
        {Qt::Key_Delete, {}, "edit.delete"},
        {Qt::Key_Escape, {}, "edit.cancel"},
        {Qt::Key_BracketLeft, QStringLiteral("["), "edit.rotate\t-15"},
        {Qt::Key_BraceRight, QStringLiteral("}"), "edit.rotate\t1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        app().clearSent();
        synthetic::key(view, row.key, Qt::NoModifier, row.text);
        const std::string word = std::string(row.line).substr(0, std::string(row.line).find('\t'));
        const std::vector<std::string> lines = sentUntil(word);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], row.line);
    }
}

TEST_F(MapViewTest, FollowsTheScreensLayerSwitches) {
    qor_app::MapScreen screen(app().model());
    qor_app::followViewSwitches(view, &screen);
    screen.setShowMarkers(false);
    EXPECT_FALSE(view->state().showMarkers());
    screen.setShowWater(false);
    screen.setShowModels(false);
    EXPECT_FALSE(view->state().showWater());
    EXPECT_FALSE(view->state().showModels());
    screen.setShowMarkers(true);
    EXPECT_TRUE(view->state().showMarkers());
    // A changed switch draws a new frame.
    const int frames = view->renderer()->encodedFrames();
    EXPECT_TRUE(waitUntil([&] { return view->renderer()->encodedFrames() > frames; }));
}

TEST_F(MapViewTest, AnIdleViewDrawsNoFrames) {
    // The map was built on the upload thread's shared context and is drawn.
    EXPECT_TRUE(view->renderer()->uploadsOffThread());
    const QImage shown = view->grabFramebuffer();
    std::set<QRgb> colours;
    for (int y = 0; y < shown.height(); y += 4) {
        for (int x = 0; x < shown.width(); x += 4) {
            colours.insert(shown.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 20u);
    synthetic::wait(100);
    const int frames = view->renderer()->encodedFrames();
    EXPECT_GE(frames, 1);
    synthetic::wait(200);
    EXPECT_EQ(view->renderer()->encodedFrames(), frames);
    // QOR_PICTURE_DIR keeps what the view shows for a look.
    if (const char* dir = std::getenv("QOR_PICTURE_DIR")) {
        view->grabFramebuffer().save(QString::fromUtf8(dir) + QStringLiteral("/map-view.png"));
    }
}

// The view draws in a native window of its own: the window around it stays a
// raster window, so a blinking cursor elsewhere costs no GL composition of the
// whole window; a picture of the window still shows the map.
TEST_F(MapViewTest, TheWindowIsNotComposedThroughGlAndItsPictureShowsTheMap) {
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->surfaceType(), QSurface::RasterSurface);
    const QImage picture = window->grab().toImage();
    const QRect area(view->mapTo(window.get(), QPoint(0, 0)), view->size());
    std::set<QRgb> colours;
    for (int y = area.top(); y < area.bottom(); y += 4) {
        for (int x = area.left(); x < area.right(); x += 4) {
            colours.insert(picture.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 20u) << "the picture of the window lacks the map";
}

// Under the shown surface the widget's own painting never reaches the screen:
// repainting it there reads no frame back (a whole-frame read on the main
// thread), while a picture of the window still gets the frame.
TEST_F(MapViewTest, RepaintingUnderTheShownSurfaceReadsNoFrameBack) {
    ASSERT_TRUE(view->surfaceShown());
    bool swapped = false;
    QObject::connect(view, &qor_app::GlSurfaceHost::frameSwapped, view, [&] { swapped = true; });
    view->update();
    ASSERT_TRUE(waitUntil([&] { return swapped; }));
    const int before = view->framesReadBack();
    view->QWidget::repaint();
    EXPECT_EQ(view->framesReadBack(), before);
    const QImage picture = window->grab().toImage();
    EXPECT_EQ(view->framesReadBack(), before + 1);
    EXPECT_EQ(picture.pixel(view->mapTo(window.get(), centre())),
              view->grabFramebuffer().pixel(centre() * view->devicePixelRatio()));
}

}  // namespace
