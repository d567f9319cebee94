#include "main/mapview/map_view_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "main/shell/editor_command.h"
#include "scene_fixture.h"
#include "tests/fixtures/comma_locale.h"

namespace {

// The vector operators live beside Vec3, which argument lookup does not search.
using qor_app::operator+;
using qor_app::operator-;
using qor_app::operator*;
using mapview_test::flatScene;
using mapview_test::ridgeScene;
using qor_app::InputModifiers;
using qor_app::MapKey;
using qor_app::MapScene;
using qor_app::MapViewInput;
using qor_app::MapViewState;
using qor_app::Vec3;
using qor_app::ViewPoint;
using qor_app::ViewRect;
using qor_app::ViewSize;

constexpr ViewSize kView{800, 600};

// The view's input against a recording core: lines in order, completions
// held until the test answers them.
class InputTest : public ::testing::Test {
protected:
    InputTest() : scene(flatScene(101, 101, 0, 16)) {
        state.frame(scene);
        input = std::make_unique<MapViewInput>(
            state,
            MapViewInput::Hooks{
                .send =
                    [this](const std::string& line, MapViewInput::Done done) {
                        lines.push_back(line);
                        if (done) {
                            answers.push_back(std::move(done));
                        }
                    },
                .gesture = [this] { return gesture; },
                .scene = [this]() -> const MapScene* { return withScene ? &scene : nullptr; },
                .hits = [this](ViewPoint) { return hits; },
                .objectsIn =
                    [this](ViewRect rect) {
                        bands.push_back(rect);
                        return std::vector<std::int64_t>{4, 9};
                    },
                .cursorGround = [this](std::optional<qor_app::Vec2> g) { cursor = g; },
                .drawn =
                    [this] {
                        return qor_app::DrawnPolygon{
                            .centres = handles, .handles = {strokes, {}}, .fill = {fill, {}}, .level = level};
                    },
                .carried = [this](const std::string&) { return carried; },
                .brushTool = [this] { return brushTool; },
            });
        input->setViewSize(kView);
    }

    void answer(std::size_t i) { answers.at(i)(); }

    std::string coordinatesAt(ViewPoint p) {
        const auto g = state.groundPoint(p, kView, scene);
        if (!g) {
            return "off the map";
        }
        return qor_app::commandNumber((*g)[0]) + "\t" + qor_app::commandNumber((*g)[1]);
    }

    MapScene scene;
    bool withScene = true;
    MapViewState state;
    std::string gesture;
    std::vector<std::int64_t> hits;
    std::vector<Vec3> handles;
    std::vector<Vec3> strokes;
    std::vector<Vec3> fill;
    bool level = false;
    std::vector<qor_app::Vec2> carried;
    bool brushTool = false;
    std::vector<std::string> lines;
    std::vector<MapViewInput::Done> answers;
    std::vector<ViewRect> bands;
    std::optional<qor_app::Vec2> cursor;
    std::unique_ptr<MapViewInput> input;
};

TEST_F(InputTest, PressLinesCarryGroundModifiersHitsAndRadius) {
    hits = {12, 5};
    input->press({400, 300}, {.shift = true, .command = true}, false);
    ASSERT_EQ(lines.size(), 1U);
    const auto g1 = state.groundPoint({400, 300}, kView, scene);
    const auto g2 = state.groundPoint({408, 300}, kView, scene);
    const float radius = std::max(qor_app::length(*g1 - *g2), 1.0f);
    EXPECT_EQ(lines[0], "map.press\t" + coordinatesAt({400, 300}) + "\tshift,cmd\t12,5\t" +
                            qor_app::commandNumber(radius));

    // Off the map: empty x and y, no radius field.
    hits = {};
    withScene = false;
    input->press({400, 300}, {.alt = true}, false);
    EXPECT_EQ(lines[1], "map.press\t\t\talt\t");
}

// A press within 8 points of a drawn handle's centre on the screen, in any
// direction, goes to that handle's own point; the ground under the pointer
// would lie far from it where the camera looks across the map.
TEST_F(InputTest, APressOnADrawnHandleGoesToItsPoint) {
    state.pitch = MapViewState::kMinPitch;
    const Vec3 near = state.target + Vec3{-40, 0, 1.5f};
    const Vec3 far = state.target + Vec3{40, 300, 1.5f};
    handles = {near, far};
    const ViewPoint n = *state.viewPoint(near, kView);
    const ViewPoint f = *state.viewPoint(far, kView);
    ASSERT_GT(std::hypot(n.x - f.x, n.y - f.y), 40);
    const std::string radius =
        qor_app::commandNumber(std::max(qor_app::length(*state.groundPoint(n, kView, scene) -
                                                        *state.groundPoint({n.x + 8, n.y}, kView, scene)),
                                        1.0f));
    struct Row {
        ViewPoint at;
        InputModifiers modifiers;
        std::string xy;
    };
    const std::string nearXy = qor_app::commandNumber(near[0]) + "\t" + qor_app::commandNumber(near[1]);
    const std::string farXy = qor_app::commandNumber(far[0]) + "\t" + qor_app::commandNumber(far[1]);
    const Row rows[] = {
        {n, {}, nearXy},
        {{n.x, n.y - 7.9}, {}, nearXy},
        {{n.x, n.y + 7.9}, {}, nearXy},
        {{n.x - 5.6, n.y + 5.6}, {}, nearXy},
        {{f.x + 7.9, f.y}, {}, farXy},
        // Beyond the handle, away from the outline the two handles draw, and
        // with a modifier, the ground under the pointer.
        {{n.x, n.y + 8.2}, {}, coordinatesAt({n.x, n.y + 8.2})},
        {{n.x - 12, n.y}, {}, coordinatesAt({n.x - 12, n.y})},
        {{n.x, n.y - 3}, {.shift = true}, coordinatesAt({n.x, n.y - 3})},
        {{n.x, n.y - 3}, {.alt = true}, coordinatesAt({n.x, n.y - 3})},
    };
    for (const Row& row : rows) {
        lines.clear();
        input->press(row.at, row.modifiers, false);
        ASSERT_EQ(lines.size(), 1U);
        const std::string radiusAt = lines[0].substr(lines[0].rfind('\t') + 1);
        EXPECT_EQ(lines[0], "map.press\t" + row.xy + "\t" + row.modifiers.text() + "\t\t" + radiusAt)
            << row.at.x << "," << row.at.y;
    }
    // The radius stays the one measured at the pointer.
    lines.clear();
    input->press(n, {}, false);
    EXPECT_EQ(lines.at(0), "map.press\t" + nearXy + "\t\t\t" + radius);

    // Of two handles drawn within reach, the nearer takes the press.
    handles = {near, state.target + Vec3{-36, 0, 1.5f}};
    const ViewPoint m = *state.viewPoint(handles[1], kView);
    ASSERT_LT(std::hypot(n.x - m.x, n.y - m.y), 8);
    lines.clear();
    input->press({m.x + (m.x - n.x) / 4, m.y + (m.y - n.y) / 4}, {}, false);
    EXPECT_EQ(
        lines.at(0).substr(0, lines[0].find("\t\t")),
        "map.press\t" + qor_app::commandNumber(handles[1][0]) + "\t" + qor_app::commandNumber(handles[1][1]));
}

// The x and y a press line carries.
std::optional<qor_app::Vec2> pressedAt(const std::string& line) {
    const std::size_t x = line.find('\t') + 1;
    const std::size_t y = line.find('\t', x) + 1;
    const std::size_t end = line.find('\t', y);
    if (x == 0 || y == 0 || end == std::string::npos || y == x + 1) {
        return std::nullopt;
    }
    return qor_app::Vec2{std::stof(line.substr(x, y - 1 - x)), std::stof(line.substr(y, end - y))};
}

// A press within 8 points on the screen of the outline drawn between the
// handles goes to the point of that edge drawn under the pointer (the nearest
// on the screen), wherever the ground under the pointer lies: at a slant a
// few points on the screen span many units of ground.
TEST_F(InputTest, APressOnADrawnEdgeGoesToThatPointOfIt) {
    state.pitch = MapViewState::kMinPitch;
    // Drawn well above the level ground, as an outline over a hill is.
    const float z = 30;
    const Vec3 c = state.target;
    handles = {c + Vec3{-150, -40, z}, c + Vec3{150, -40, z}, c + Vec3{150, 260, z}, c + Vec3{-150, 260, z}};
    const ViewPoint corner[4] = {*state.viewPoint(handles[0], kView), *state.viewPoint(handles[1], kView),
                                 *state.viewPoint(handles[2], kView), *state.viewPoint(handles[3], kView)};
    // The screen point a fraction s along edge j, moved `off` points across it.
    auto across = [&](std::size_t j, double s, double off) {
        const ViewPoint a = corner[j];
        const ViewPoint b = corner[(j + 1) % 4];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        return ViewPoint{a.x + s * (b.x - a.x) - off * (b.y - a.y) / len,
                         a.y + s * (b.y - a.y) + off * (b.x - a.x) / len};
    };
    struct Row {
        const char* what;
        std::size_t edge;
        double s;
        double off;
    };
    const Row rows[] = {
        {"on the near edge", 0, 0.3, 0},
        {"1 point above it", 0, 0.5, -1},
        {"1 point below it", 0, 0.5, 1},
        {"7.5 points off it", 0, 0.7, 7.5},
        {"on the far edge", 2, 0.4, 0},
        {"1 point off the far edge", 2, 0.6, 1},
        // Down a side edge even steps on the screen are uneven on the ground.
        {"on a side edge", 1, 0.5, 0},
        {"1 point off a side edge", 3, 0.6, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ViewPoint p = across(row.edge, row.s, row.off);
        lines.clear();
        input->press(p, {}, false);
        ASSERT_EQ(lines.size(), 1U);
        const std::optional<qor_app::Vec2> sent = pressedAt(lines[0]);
        ASSERT_TRUE(sent) << lines[0];
        // Where on the drawn edge the sent point lies, and that this is the
        // point drawn under the pointer.
        const Vec3 a = handles[row.edge];
        const Vec3 b = handles[(row.edge + 1) % 4];
        const Vec3 ab = b - a;
        const float t =
            (((*sent)[0] - a[0]) * ab[0] + ((*sent)[1] - a[1]) * ab[1]) / (ab[0] * ab[0] + ab[1] * ab[1]);
        const Vec3 q = a + ab * t;
        EXPECT_LT(std::hypot((*sent)[0] - q[0], (*sent)[1] - q[1]), 0.01) << "on the edge: " << lines[0];
        const ViewPoint drawn = *state.viewPoint(q, kView);
        const ViewPoint foot = across(row.edge, row.s, 0);
        EXPECT_LT(std::hypot(drawn.x - foot.x, drawn.y - foot.y), 0.05) << lines[0];
        // Picked with the span 8 points cover there across the screen, not
        // at the ground far behind it.
        const float radius = std::stof(lines[0].substr(lines[0].rfind('\t') + 1));
        const Vec3 sight = qor_app::normalize(state.target - state.eye());
        const Vec3 right = qor_app::normalize(qor_app::cross(sight, Vec3{0, 0, 1}));
        const ViewPoint aside = *state.viewPoint(q + right * radius, kView);
        EXPECT_NEAR(std::hypot(aside.x - drawn.x, aside.y - drawn.y), 8, 0.05) << lines[0];
        EXPECT_GT(std::hypot((*sent)[0] - (*state.groundPoint(p, kView, scene))[0],
                             (*sent)[1] - (*state.groundPoint(p, kView, scene))[1]),
                  50)
            << "the ground under the pointer lies far from the drawn edge";
    }

    // The outline is drawn over the objects: an edge takes the press from an
    // object under it, which the core then does not see.
    lines.clear();
    hits = {};
    input->press(across(0, 0.5, 0), {}, false);
    hits = {7};
    input->press(across(0, 0.5, 0), {}, false);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[1], lines[0]) << "an object on the near edge";

    // Beyond 8 points and with a modifier, the ground under the pointer; near
    // a corner its handle wins over both its edges.
    struct Plain {
        const char* what;
        ViewPoint at;
        InputModifiers modifiers;
        std::vector<std::int64_t> hit;
        std::string xy;
    };
    const std::string cornerXy =
        qor_app::commandNumber(handles[1][0]) + "\t" + qor_app::commandNumber(handles[1][1]);
    const Plain plain[] = {
        {"8.5 points below the near edge",
         across(0, 0.5, 8.5),
         {},
         {},
         input->coordinates(across(0, 0.5, 8.5))},
        {"shift on the near edge",
         across(0, 0.5, 0),
         {.shift = true},
         {},
         input->coordinates(across(0, 0.5, 0))},
        {"beside a corner", across(0, 0.98, 1), {}, {}, cornerXy},
        {"an object beside a corner", across(0, 0.98, 1), {}, {7}, cornerXy},
    };
    for (const Plain& row : plain) {
        SCOPED_TRACE(row.what);
        lines.clear();
        hits = row.hit;
        input->press(row.at, row.modifiers, false);
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_EQ(lines[0].substr(0, lines[0].find('\t', lines[0].find('\t', 10) + 1)),
                  "map.press\t" + row.xy);
    }
}

// An edge that runs from the ground ahead to behind the eye is drawn up to
// the near plane; a press on what is drawn of it takes that point.
TEST_F(InputTest, APressOnAnEdgeThatRunsBehindTheEyeTakesItsDrawnPart) {
    state.pitch = MapViewState::kMinPitch;
    state.distance = 120;
    const Vec3 eye = state.eye();
    const Vec3 ahead = state.target + Vec3{20, 200, 40};
    const Vec3 behind = Vec3{eye[0] + 20, eye[1] - 300, 40};
    handles = {ahead, behind};
    ASSERT_FALSE(state.viewPoint(behind, kView)) << "the far end lies behind the eye";
    // Points of the edge at a fraction along it, those in front and on the screen.
    int pressed = 0;
    for (const float t : {0.2f, 0.35f, 0.45f}) {
        const Vec3 q = ahead + (behind - ahead) * t;
        const std::optional<ViewPoint> v = state.viewPoint(q, kView);
        if (!v || v->x < 0 || v->y < 0 || v->x > kView.width || v->y > kView.height) {
            continue;
        }
        SCOPED_TRACE(t);
        lines.clear();
        input->press({v->x + 1, v->y}, {}, false);
        const std::optional<qor_app::Vec2> sent = pressedAt(lines.at(0));
        ASSERT_TRUE(sent) << lines[0];
        EXPECT_NEAR((*sent)[0], q[0], 0.5) << lines[0];
        EXPECT_NEAR((*sent)[1], q[1], 3) << lines[0];
        ++pressed;
    }
    EXPECT_GE(pressed, 2);
}

// The x and y a drag line carries; none when it has none.
std::optional<qor_app::Vec2> draggedTo(const std::string& line) {
    if (!line.starts_with("map.drag\t")) {
        return std::nullopt;
    }
    const std::size_t x = line.find('\t') + 1;
    const std::size_t y = line.find('\t', x) + 1;
    if (y == 0 || y == x + 1 || y == line.size()) {
        return std::nullopt;
    }
    return qor_app::Vec2{std::stof(line.substr(x, y - 1 - x)), std::stof(line.substr(y))};
}

// Looking across the map, a press a few points off a handle and a drag: each
// drag line puts the point where it is drawn under the pointer, as far from
// it as when it was pressed; the ground under the pointer lies far from there.
TEST_F(InputTest, ADragKeepsTheGrabbedPointWhereItIsDrawnUnderThePointer) {
    // A ridge across the map, the handle on its far side.
    scene = ridgeScene(101, 101, 16, 40, 44, 80);
    state.target = {500, 600, 10};
    state.pitch = MapViewState::kMinPitch;
    state.distance = 700;
    const Vec3 corner{520, 520, 10 + qor_app::kPolygonRaise};
    handles = {corner, {300, 800, 10 + qor_app::kPolygonRaise}};
    carried = {{corner[0], corner[1]}};
    const ViewPoint c = *state.viewPoint(corner, kView);
    for (const ViewPoint offset : {ViewPoint{0, 0}, ViewPoint{0, -6}, ViewPoint{5, 5}}) {
        SCOPED_TRACE(testing::Message() << "pressed " << offset.x << "," << offset.y << " off its centre");
        lines.clear();
        answers.clear();
        const ViewPoint down{c.x + offset.x, c.y + offset.y};
        input->press(down, {}, false);
        EXPECT_EQ(pressedAt(lines.at(0)), (qor_app::Vec2{corner[0], corner[1]}));
        gesture = "press_polygon_point";
        answer(0);
        gesture = "polygon_point";
        float farthest = 0;
        for (int k = 1; k <= 8; ++k) {
            const ViewPoint p{down.x + 6 * k, down.y + 2 * k - (k > 4 ? 6 * (k - 4) : 0)};
            input->drag(p);
            const std::optional<qor_app::Vec2> to = draggedTo(lines.back());
            ASSERT_TRUE(to) << lines.back();
            const Vec3 drawn{(*to)[0], (*to)[1],
                             scene.groundHeight((*to)[0], (*to)[1]) + qor_app::kPolygonRaise};
            const ViewPoint shown = *state.viewPoint(drawn, kView);
            EXPECT_NEAR(shown.x, p.x - offset.x, 0.05) << lines.back();
            EXPECT_NEAR(shown.y, p.y - offset.y, 0.05) << lines.back();
            if (const auto g = state.groundPoint(p, kView, scene)) {
                farthest = std::max(farthest, std::hypot((*g)[0] - (*to)[0], (*g)[1] - (*to)[1]));
            }
        }
        EXPECT_GT(farthest, 30) << "the ridge in front takes the ground under the pointer";
        input->release(down);
    }
}

// A water area is drawn at its height, over the ground under the water: its
// point goes where it is drawn under the pointer, on its own level.
TEST_F(InputTest, AWaterPointIsDraggedOnItsLevel) {
    state.pitch = 0.4f;
    level = true;
    const float z = 40 + qor_app::kPolygonRaise;
    const Vec3 corner{state.target[0] - 30, state.target[1] + 20, z};
    handles = {corner, {state.target[0] + 200, state.target[1] + 300, z}};
    carried = {{corner[0], corner[1]}};
    const ViewPoint c = *state.viewPoint(corner, kView);
    const ViewPoint down{c.x + 4, c.y - 3};
    input->press(down, {}, false);
    gesture = "press_polygon_point";
    answer(0);
    gesture = "polygon_point";
    for (int k = 1; k <= 5; ++k) {
        const ViewPoint p{down.x + 7 * k, down.y + 5 * k};
        input->drag(p);
        const std::optional<qor_app::Vec2> to = draggedTo(lines.back());
        ASSERT_TRUE(to) << lines.back();
        const ViewPoint shown = *state.viewPoint({(*to)[0], (*to)[1], z}, kView);
        EXPECT_NEAR(shown.x, p.x - 4, 0.05) << lines.back();
        EXPECT_NEAR(shown.y, p.y + 3, 0.05) << lines.back();
    }
}

// A point dragged past the map's edge is held there: on the last whole unit
// inside the far edges, on the near edges themselves; into the sky it stays
// where the last drag left it.
TEST_F(InputTest, ADragPastTheMapsEdgeHoldsThePointAtTheEdge) {
    state.pitch = 0.3f;
    const Vec3 corner{300, 900, 10 + qor_app::kPolygonRaise};
    handles = {corner, {300, 300, 10 + qor_app::kPolygonRaise}};
    carried = {{corner[0], corner[1]}};
    input->press(*state.viewPoint(corner, kView), {}, false);
    gesture = "press_polygon_point";
    answer(0);
    gesture = "polygon_point";
    struct Row {
        const char* what;
        Vec3 ground;  // where the pointer goes, past the map or not
        qor_app::Vec2 sent;
    };
    // Where the handle would be drawn over that ground.
    const float raised = 10 + qor_app::kPolygonRaise;
    const Row rows[] = {
        {"on the map", {320, 950, raised}, {320, 950}},
        {"past the far edge", {320, 1200, raised}, {320, 999}},
        {"past the far and the left edge", {-150, 1300, raised}, {0, 999}},
        {"back on the map", {40, 980, raised}, {40, 980}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<ViewPoint> p = state.viewPoint(row.ground, kView);
        ASSERT_TRUE(p);
        input->drag(*p);
        const std::optional<qor_app::Vec2> to = draggedTo(lines.back());
        ASSERT_TRUE(to) << lines.back();
        EXPECT_NEAR((*to)[0], row.sent[0], 0.05) << lines.back();
        EXPECT_NEAR((*to)[1], row.sent[1], 0.05) << lines.back();
    }
    const std::string last = lines.back();
    input->drag({400, 0});
    EXPECT_EQ(lines.back(), last) << "over the sky";
}

// A brush sweeps from its last point, so its drag off the map goes where the
// pointer meets the ground run on past the edge: the core takes the stroke
// up to the edge. Before the press is answered the tool tells a brush; other
// gestures send no point there, as over the sky.
TEST_F(InputTest, ABrushDragOffTheMapGoesWhereThePointerMeetsTheGroundPastTheEdge) {
    const Vec3 past{-150, 500, 10};
    struct Row {
        const char* what;
        bool brushTool;
        const char* answered;  // the gesture the core chose; none: not yet answered
        bool sent;             // the point past the edge, else none
    };
    const Row rows[] = {
        {"a brush tool, before the answer", true, nullptr, true},
        {"another tool, before the answer", false, nullptr, false},
        {"a height brush", false, "brush", true},
        {"paint", false, "paint", true},
        {"passability", false, "passability", true},
        {"a brush tool's orbit", true, "press_orbit", false},
        {"a pan", false, "press_pan", false},
        {"a band", false, "press_band", false},
        {"the ramp", true, "ramp", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // An orbit or a pan moves the camera: each row starts from the same.
        state.frame(scene);
        state.pitch = 0.3f;
        const std::optional<ViewPoint> off = state.viewPoint(past, kView);
        ASSERT_TRUE(off && off->x > 0 && off->x < kView.width && off->y > 0 && off->y < kView.height);
        ASSERT_FALSE(state.groundPoint(*off, kView, scene)) << "the pointer is off the map";
        const ViewPoint on = *state.viewPoint({300, 500, 10}, kView);
        brushTool = row.brushTool;
        gesture.clear();
        const std::size_t pressed = answers.size();
        input->press(on, {}, false);
        if (row.answered != nullptr) {
            gesture = row.answered;
            answer(pressed);
        }
        input->drag(*off);
        const std::optional<qor_app::Vec2> to = draggedTo(lines.back());
        if (row.sent) {
            ASSERT_TRUE(to) << lines.back();
            EXPECT_NEAR((*to)[0], past[0], 0.5) << lines.back();
            EXPECT_NEAR((*to)[1], past[1], 0.5) << lines.back();
            input->drag({400, 0});
            EXPECT_EQ(lines.back(), "map.drag\t\t") << "over the sky";
        } else {
            EXPECT_EQ(lines.back(), "map.drag\t\t");
        }
        input->release(*off);
    }
}

// A whole area, and the selected objects, stop at the map's edge when the
// first of their points reaches it. Drags sent before the press was answered
// knew only the point pressed; the release sends the last one held by all.
TEST_F(InputTest, AMoveIsHeldOnTheMapByEveryPointItCarries) {
    state.pitch = 0.6f;
    const float z = 10 + qor_app::kPolygonRaise;
    // An area near the map's left edge, drawn as a fill of two triangles.
    const std::vector<Vec3> corners = {{30, 400, z}, {230, 400, z}, {230, 600, z}, {30, 600, z}};
    handles = corners;
    fill = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
    const std::vector<qor_app::Vec2> stored = {{30, 400}, {230, 400}, {230, 600}, {30, 600}};
    struct Row {
        const char* what;
        std::vector<std::int64_t> hit;
        const char* pressWord;
        const char* dragWord;
        bool answeredFirst;
    };
    const Row rows[] = {
        {"the area, answered first", {}, "press_polygon_move", "polygon_move", true},
        {"the area, answered after the drag", {}, "press_polygon_move", "polygon_move", false},
        {"objects, answered first", {7}, "press_move", "move", true},
        {"objects, answered after the drag", {7}, "press_move", "move", false},
    };
    const ViewPoint down = *state.viewPoint({130, 500, z}, kView);
    const ViewPoint left = *state.viewPoint({30, 500, z}, kView);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        lines.clear();
        answers.clear();
        hits = row.hit;
        carried = stored;
        gesture = "";
        input->press(down, {}, false);
        const std::optional<qor_app::Vec2> from = pressedAt(lines.at(0));
        ASSERT_TRUE(from) << lines[0];
        if (row.hit.empty()) {
            EXPECT_NEAR((*from)[0], 130, 0.05) << "on the drawn fill under the pointer: " << lines[0];
        } else {
            EXPECT_EQ(lines[0].substr(0, lines[0].find("\t\t")), "map.press\t" + input->coordinates(down))
                << "over an object, the ground under the pointer";
        }
        if (row.answeredFirst) {
            gesture = row.pressWord;
            answer(0);
            gesture = row.dragWord;
        }
        // The pointer 100 units to the left: the area's left side would leave the map.
        input->drag({down.x + 2, down.y});
        input->drag(left);
        if (row.answeredFirst) {
            const std::optional<qor_app::Vec2> to = draggedTo(lines.back());
            ASSERT_TRUE(to) << lines.back();
            EXPECT_NEAR((*to)[0], (*from)[0] - 30, 0.05) << lines.back();
        } else {
            gesture = row.pressWord;
            answer(0);
            gesture = row.dragWord;
        }
        const std::size_t before = lines.size();
        input->release(left);
        ASSERT_GE(lines.size(), before + 1);
        EXPECT_EQ(lines.back(), "map.release\t");
        if (!row.answeredFirst) {
            ASSERT_EQ(lines.size(), before + 2) << "a held drag goes ahead of the release";
            const std::optional<qor_app::Vec2> to = draggedTo(lines[before]);
            ASSERT_TRUE(to) << lines[before];
            EXPECT_NEAR((*to)[0], (*from)[0] - 30, 0.05) << lines[before];
        } else {
            EXPECT_EQ(lines.size(), before + 1) << "the last drag was already held";
        }
    }

    // A brush works the ground under the pointer as it is, off the map too.
    lines.clear();
    answers.clear();
    hits = {};
    handles = {};
    fill = {};
    input->press({400, 300}, {}, false);
    gesture = "brush";
    answer(0);
    input->drag({420, 300});
    EXPECT_EQ(lines.back(), "map.drag\t" + coordinatesAt({420, 300}));
    state.pitch = MapViewState::kMinPitch;
    input->drag({400, 0});
    EXPECT_EQ(lines.back(), "map.drag\t\t");
}

// What is drawn under the pointer takes the press: a handle's strokes, which
// close to the eye reach far past 8 points from its centre, and the fill of
// the selected area where no handle or edge is in reach. Over an object, or
// off the fill, the ground under the pointer.
TEST_F(InputTest, APressOnAHandlesStrokesOrTheDrawnFillTakesThem) {
    state.pitch = MapViewState::kMinPitch;
    state.distance = 150;
    const Vec3 c = state.target;
    const float z = c[2] + qor_app::kPolygonRaise;
    handles = {{c[0] - 60, c[1] + 10, z},
               {c[0] + 60, c[1] + 10, z},
               {c[0] + 60, c[1] + 400, z},
               {c[0] - 60, c[1] + 400, z}};
    for (const Vec3& h : handles) {
        for (const auto& [from, to] :
             {std::pair{Vec3{-4, 0, 0}, Vec3{4, 0, 0}}, std::pair{Vec3{0, -4, 0}, Vec3{0, 4, 0}},
              std::pair{Vec3{0, 0, 0}, Vec3{0, 0, 8}}}) {
            strokes.push_back(h + from);
            strokes.push_back(h + to);
        }
    }
    // The fill stands 40 units over the ground, as over a dip between corners on a rise.
    const Vec3 up{0, 0, 40};
    fill = {handles[0] + up, handles[1] + up, handles[2] + up,
            handles[0] + up, handles[2] + up, handles[3] + up};

    const ViewPoint centre = *state.viewPoint(handles[0], kView);
    const ViewPoint top = *state.viewPoint(handles[0] + Vec3{0, 0, 8}, kView);
    ASSERT_GT(centre.y - top.y, 20) << "the stem stands tall on the screen";
    const ViewPoint arm = *state.viewPoint(handles[0] + Vec3{-4, 0, 0}, kView);
    const ViewPoint beyondArm{arm.x - 10, arm.y};
    const Vec3 inside{c[0], c[1] + 150, z + 40};
    const ViewPoint onFill = *state.viewPoint(inside, kView);
    const auto xy = [](const Vec3& v) {
        return qor_app::commandNumber(v[0]) + "\t" + qor_app::commandNumber(v[1]);
    };
    struct Row {
        const char* what;
        ViewPoint at;
        std::vector<std::int64_t> hit;
        std::string xy;
    };
    const Row rows[] = {
        {"the top of a stem", {top.x + 3, top.y - 2}, {}, xy(handles[0])},
        {"the top of a stem, over an object", {top.x + 3, top.y - 2}, {7}, xy(handles[0])},
        {"10 points beyond the end of an arm", beyondArm, {}, input->coordinates(beyondArm)},
        {"the fill", onFill, {}, xy(inside)},
        {"the fill, over an object", onFill, {7}, input->coordinates(onFill)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        lines.clear();
        hits = row.hit;
        input->press(row.at, {}, false);
        ASSERT_EQ(lines.size(), 1U);
        const std::size_t y = lines[0].find('\t', lines[0].find('\t') + 1);
        const std::size_t end = lines[0].find('\t', y + 1);
        if (row.xy == xy(inside)) {
            const std::optional<qor_app::Vec2> sent = pressedAt(lines[0]);
            ASSERT_TRUE(sent) << lines[0];
            EXPECT_NEAR((*sent)[0], inside[0], 0.05) << lines[0];
            EXPECT_NEAR((*sent)[1], inside[1], 0.5) << lines[0];
        } else {
            EXPECT_EQ(lines[0].substr(0, end), "map.press\t" + row.xy) << lines[0];
        }
    }
}

TEST_F(InputTest, NumbersKeepAPointUnderACommaLocale) {
    qor_test::CommaLocale comma;
    input->press({410, 290}, {}, false);
    EXPECT_EQ(lines[0].find(','), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find('.'), std::string::npos) << lines[0];
}

TEST_F(InputTest, ModifierWordsInTheirOrder) {
    struct Row {
        InputModifiers modifiers;
        const char* text;
    };
    const Row rows[] = {{{}, ""},
                        {{.shift = true}, "shift"},
                        {{.alt = true, .command = true}, "alt,cmd"},
                        {{.shift = true, .alt = true, .command = true}, "shift,alt,cmd"}};
    for (const Row& row : rows) {
        EXPECT_EQ(row.modifiers.text(), row.text);
    }
}

TEST_F(InputTest, ADragStartsPastThreePoints) {
    input->press({400, 300}, {}, false);
    input->drag({403, 300});
    input->drag({400, 297});
    EXPECT_EQ(lines.size(), 1U) << "exactly 3 points is no drag";
    input->drag({403.01, 300});
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[1], "map.drag\t" + coordinatesAt({403.01, 300}));
    ASSERT_TRUE(cursor);
}

TEST_F(InputTest, HeldDragsMoveTheCameraOnceThePressIsAnswered) {
    input->press({400, 300}, {}, false);
    input->drag({410, 300});
    input->drag({410, 320});
    const Vec3 before = state.target;
    EXPECT_EQ(state.target, before);
    gesture = "pan";
    answer(0);
    MapViewState expected;
    expected.frame(scene);
    expected.pan(10, 0, 600);
    expected.pan(0, 20, 600);
    EXPECT_EQ(state.target, expected.target);
    // Later drags apply at once.
    input->drag({420, 320});
    expected.pan(10, 0, 600);
    EXPECT_EQ(state.target, expected.target);
}

// The core answers a press with "press_pan" (or "press_orbit", "press_band")
// until the first drag reaches it; the held drags belong to that gesture.
TEST_F(InputTest, ThePressWordOfTheCoreCountsAsItsGesture) {
    input->press({400, 300}, {}, false);
    input->drag({410, 300});
    gesture = "press_pan";
    answer(0);
    MapViewState expected;
    expected.frame(scene);
    expected.pan(10, 0, 600);
    EXPECT_EQ(state.target, expected.target);
    input->release({410, 300});

    gesture = "press_band";
    input->press({100, 100}, {}, false);
    answer(1);
    input->drag({300, 250});
    ASSERT_TRUE(input->band());
    EXPECT_EQ(*input->band(), (ViewRect{100, 100, 200, 150}));
    input->release({300, 250});
    EXPECT_EQ(bands.size(), 1U);
}

TEST_F(InputTest, OrbitTurnsYawAgainstARightDragAndRaisesPitchOnADownDrag) {
    gesture = "orbit";
    input->press({400, 300}, {.alt = true}, false);
    answer(0);
    const float yaw = state.yaw;
    const float pitch = state.pitch;
    input->drag({420, 300});
    input->drag({420, 310});
    EXPECT_FLOAT_EQ(state.yaw, yaw - 0.2f);
    EXPECT_FLOAT_EQ(state.pitch, pitch + 0.1f);
}

// Alt-drag belongs to the window manager on Linux: the middle button turns
// the camera the same way, on its own, with no line for the core.
TEST_F(InputTest, AMiddleDragTurnsTheCameraLikeAnOrbit) {
    const float yaw = state.yaw;
    const float pitch = state.pitch;
    const Vec3 target = state.target;
    input->turnPress({400, 300});
    EXPECT_TRUE(input->turning());
    input->turnDrag({420, 300});
    input->turnDrag({420, 310});
    input->turnRelease();
    EXPECT_FALSE(input->turning());
    input->turnDrag({500, 400});
    EXPECT_FLOAT_EQ(state.yaw, yaw - 0.2f);
    EXPECT_FLOAT_EQ(state.pitch, pitch + 0.1f);
    EXPECT_EQ(state.target, target);
    EXPECT_TRUE(lines.empty());
}

// A Raise or Lower stroke held still repeats at the last point; other tools,
// other gestures and an unanswered press send nothing.
TEST_F(InputTest, AHeldRaiseOrLowerBrushRepeatsAtTheCursor) {
    input->press({400, 300}, {}, false);
    gesture = "brush";
    EXPECT_FALSE(input->holdBrush("raise")) << "the press is not answered yet";
    answer(0);
    ASSERT_TRUE(input->holdBrush("raise"));
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[1], "map.drag\t" + coordinatesAt({400, 300}));
    input->drag({420, 300});
    ASSERT_TRUE(input->holdBrush("lower"));
    EXPECT_EQ(lines.back(), "map.drag\t" + coordinatesAt({420, 300}));
    const std::size_t sent = lines.size();
    EXPECT_FALSE(input->holdBrush("plateau"));
    EXPECT_FALSE(input->holdBrush("smooth"));
    gesture = "pan";
    EXPECT_FALSE(input->holdBrush("raise"));
    gesture = "brush";
    input->release({420, 300});
    EXPECT_FALSE(input->holdBrush("raise"));
    EXPECT_EQ(lines.size(), sent + 1) << "only the release went";
}

TEST_F(InputTest, AReleaseBeforeTheAnswerWaitsForIt) {
    input->press({400, 300}, {}, false);
    input->release({400, 300});
    EXPECT_EQ(lines.size(), 1U);
    answer(0);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[1], "map.release\t");

    // Or goes out just before the next press, whose answer alone counts.
    input->press({400, 300}, {}, false);
    input->release({400, 300});
    input->press({300, 300}, {}, false);
    ASSERT_EQ(lines.size(), 5U);
    EXPECT_EQ(lines[3], "map.release\t");
    EXPECT_TRUE(lines[4].starts_with("map.press\t"));
    input->drag({350, 300});
    gesture = "pan";
    const Vec3 before = state.target;
    answer(1);  // late answer of the earlier press
    EXPECT_EQ(state.target, before);
    answer(2);
    EXPECT_NE(state.target, before);
}

TEST_F(InputTest, BandReleasesSendTheSameIdsEitherWay) {
    gesture = "band";
    input->press({100, 100}, {}, false);
    answer(0);
    input->drag({300, 250});
    ASSERT_TRUE(input->band());
    EXPECT_EQ(*input->band(), (ViewRect{100, 100, 200, 150}));
    input->release({300, 250});
    EXPECT_FALSE(input->band());
    input->press({300, 250}, {}, false);
    answer(1);
    input->drag({100, 100});
    input->release({100, 100});
    ASSERT_EQ(bands.size(), 2U);
    EXPECT_EQ(bands[0], bands[1]);
    EXPECT_EQ(bands[0], (ViewRect{100, 100, 200, 150}));
    EXPECT_EQ(lines.back(), "map.release\t4,9");
}

TEST_F(InputTest, ControlClickIsARightClickAndLeavesThePressAlone) {
    hits = {3};
    input->press({400, 300}, {}, false);
    input->press({400, 300}, {}, true);
    ASSERT_EQ(lines.size(), 2U);
    const auto g1 = state.groundPoint({400, 300}, kView, scene);
    const auto g2 = state.groundPoint({408, 300}, kView, scene);
    EXPECT_EQ(lines[1], "map.click_right\t" + coordinatesAt({400, 300}) + "\t3\t" +
                            qor_app::commandNumber(std::max(qor_app::length(*g1 - *g2), 1.0f)));
    EXPECT_EQ(answers.size(), 1U);
    gesture = "pan";
    input->drag({420, 300});
    const Vec3 before = state.target;
    answer(0);  // the first press is still the current one
    EXPECT_NE(state.target, before);
}

TEST(MapKeysTest, KeyLines) {
    struct Row {
        MapKey key;
        const char* character;
        const char* tool;
        std::optional<std::string> line;
    };
    const Row rows[] = {
        {MapKey::Delete, "", "object", "edit.delete"},
        {MapKey::Escape, "", "object", "edit.cancel"},
        {MapKey::Return, "", "object", "polygon.close"},
        {MapKey::KeypadEnter, "", "polygon", "polygon.close"},
        {MapKey::KeypadEnter, "", "water", "polygon.close"},
        {MapKey::KeypadEnter, "", "object", std::nullopt},
        {MapKey::Other, "[", "object", "edit.rotate\t-15"},
        {MapKey::Other, "]", "object", "edit.rotate\t15"},
        {MapKey::Other, "{", "object", "edit.rotate\t-1"},
        {MapKey::Other, "}", "object", "edit.rotate\t1"},
        {MapKey::Other, "a", "object", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.character);
        EXPECT_EQ(MapViewInput::keyLine(row.key, row.character, row.tool), row.line);
    }
}

TEST_F(InputTest, WheelZoomsAtTheCursorAndATrackpadPans) {
    const float distance = state.distance;
    const auto before = state.groundPoint({600, 400}, kView, scene);
    input->wheel({600, 400}, 1, false, false);
    EXPECT_FLOAT_EQ(state.distance, distance * 0.9f);
    const auto after = state.groundPoint({600, 400}, kView, scene);
    EXPECT_NEAR((*after)[0], (*before)[0], 0.2);
    EXPECT_NEAR((*after)[1], (*before)[1], 0.2);

    input->wheel({600, 400}, 2, true, true);  // precise with Command: a finer zoom
    EXPECT_FLOAT_EQ(state.distance, distance * 0.9f * 0.98f);

    const float zoomed = state.distance;
    MapViewState expected;
    expected.target = state.target;
    expected.distance = state.distance;
    input->wheel({600, 400}, 5, true, false, 3);
    expected.pan(3, 5, 600);
    EXPECT_FLOAT_EQ(state.distance, zoomed);
    EXPECT_EQ(state.target, expected.target);

    input->rotateGesture(10);
    EXPECT_FLOAT_EQ(state.yaw, -1.5707963f - 0.2f);
}

}  // namespace
