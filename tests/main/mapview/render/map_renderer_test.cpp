/*
 * Renders small made-up maps through a headless GL context and compares single pixels with colours
 * worked out by hand. Most tests build a scene, hand it to the renderer, fix the camera above the
 * middle of the map and read back an offscreen picture at projected world points. Tests of labels
 * and frame skipping draw into a framebuffer instead, because an offscreen picture leaves the
 * recorded labels alone. Others follow scenes through upload, merge and replacement, using keys
 * and revision numbers to tell a new map from a change to the shown one. The GL context is shared
 * by the whole suite; camera state and renderer are new for each test.
 */
#include "main/mapview/map_renderer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "main/mapview/map_gpu.h"
#include "core/editor/freed_memory.h"
#include "fixtures/process_memory.h"
#include "main/shell/headless_gl.h"
#include "render_fixture.h"

namespace {

using namespace render_test;
using qor_app::HeadlessGl;
using qor_app::MapRenderer;
using qor_app::MapViewState;
using qor_app::ViewSize;

// Width and height of the offscreen pictures and of the view that world points are projected into.
// The two must agree, or the tests would read the wrong pixels.
constexpr int kSide = 200;
// What a pixel holds where nothing was drawn; tests compare it exactly to prove that geometry is
// absent.
const Rgb kClear{31, 33, 38};

// What the on-screen path draws into, here a framebuffer of its own.
struct Target {
    explicit Target(int side) : target(qor_app::GlTarget::create(side, side)), side(side) {}
    GLuint id() const { return target->framebuffer(); }
    // Tests pass this for both size arguments of draw, so one point is one pixel and label frames
    // can be used directly as picture coordinates.
    ViewSize size() const { return {static_cast<double>(side), static_cast<double>(side)}; }

    std::unique_ptr<qor_app::GlTarget> target;
    int side;
};

// Gives each test its own renderer and camera state on the shared context, along with helpers that
// turn world points into picture pixels.
class MapRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        // Released from its owning pointer so that the context stays alive for every test of the
        // suite, whose renderers all draw with it.
        gl_ = HeadlessGl::create(error).release();
        ASSERT_NE(gl_, nullptr) << error;
    }

    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // context.
        ASSERT_NE(gl_, nullptr);
        std::string error;
        // The renderer keeps following this state object: tests change yaw or the layer switches
        // afterwards and the next picture shows it, with no further call.
        renderer = MapRenderer::create(state, error);
        ASSERT_TRUE(renderer) << error;
    }

    // Straight down on the middle of the map, the whole map in view.
    void topView() {
        state.target = {50, 50, 0};
        state.yaw = -1.5707963f;
        state.pitch = MapViewState::kMaxPitch;
        state.distance = 160;
    }

    // The camera is set after the scene is shown, so the fixed view holds whatever showing a map
    // does to it.
    void showScene(const MapScene& scene) {
        renderer->show(scene);
        topView();
    }

    // QOR_PICTURE_DIR keeps every picture for a look.
    QImage picture() {
        QImage image = renderer->renderImage(kSide, kSide);
        // Unset, nothing is written. Otherwise files are named after the test and a counter
        // starting at 1, which keeps several pictures of one test apart; the counter restarts
        // because each test gets a new fixture object.
        if (const char* dir = std::getenv("QOR_PICTURE_DIR")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            image.save(QString::fromStdString(std::string(dir) + "/" + info->name() + "-" +
                                              std::to_string(++pictures_) + ".png"));
        }
        return image;
    }

    // Projects the world point with the current camera, so the camera must not change between
    // taking the picture and reading it. The height counts too: a surface above the ground has to
    // be sampled at its own height. A point that cannot be projected fails the test and yields a
    // default colour.
    Rgb at(const QImage& image, Vec3 world) {
        const auto p = state.viewPoint(world, {kSide, kSide});
        EXPECT_TRUE(p);
        return p ? pixel(image, p->x, p->y) : Rgb{};
    }

    // Whether any pixel within `reach` of the world point has the colour.
    bool anyNear(const QImage& image, Vec3 world, const Rgb& colour, int reach = 2) {
        const auto p = state.viewPoint(world, {kSide, kSide});
        for (int dy = -reach; p && dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                if (near(pixel(image, p->x + dx, p->y + dy), colour)) {
                    return true;
                }
            }
        }
        return false;
    }

    static HeadlessGl* gl_;
    int pictures_ = 0;
    // Declared before the renderer, so it is destroyed after it and the renderer never outlives
    // the state it follows.
    MapViewState state;
    std::unique_ptr<MapRenderer> renderer;
};

HeadlessGl* MapRender::gl_ = nullptr;

TEST_F(MapRender, WithoutAMapEveryPixelIsTheClearColour) {
    const QImage image = picture();
    ASSERT_EQ(image.size(), QSize(kSide, kSide));
    for (int y = 0; y < kSide; y += 7) {
        // Steps of 7 give 29 samples a side, 841 in all. The assert stops at the first wrong
        // pixel, so a broken clear does not flood the log.
        for (int x = 0; x < kSide; x += 7) {
            ASSERT_EQ(pixel(image, x, y), kClear) << x << "," << y;
        }
    }
}

// Points at -5 and 105 lie in the border and are darkened, while a point at 1, just inside the
// edge, keeps the full colour.
TEST_F(MapRender, BorderStripIsDarkenedOutsideThePlayableArea) {
    showScene(baseScene());
    const QImage image = picture();
    EXPECT_PRED3(near, at(image, {50, 50, 0}), kSlate, 2);
    EXPECT_PRED3(near, at(image, {1, 50, 0}), kSlate, 2);
    // 0.55 of the slate.
    EXPECT_PRED3(near, at(image, {-5, 50, 0}), (Rgb{55, 66, 77}), 2);
    EXPECT_PRED3(near, at(image, {50, 105, 0}), (Rgb{55, 66, 77}), 2);
}

// The blend tile is mixed over the base first, then the extra tile over that result. In the last
// row the red channel is 0.75 * 100 + 0.25 * 200 = 125.
TEST_F(MapRender, TerrainMixesTheAtlasTilesByTheirWeights) {
    struct Row {
        const char* name;
        Vec2 uv, blendUv;
        float blend;
        Vec2 extraUv;
        float extra;
        Rgb expected;
    } rows[] = {
        {"base tile only", kRedUv, kGreenUv, 0, kBlueUv, 0, kRed},
        {"half the blend tile", kRedUv, kGreenUv, 0.5f, kBlueUv, 0, {120, 120, 40}},
        {"all the blend tile", kRedUv, kGreenUv, 1, kBlueUv, 0, kGreen},
        {"extra tile over the blend", kRedUv, kGreenUv, 1, kBlueUv, 1, kBlue},
        {"quarter of the extra", kSlateUv, kGreenUv, 0, kRedUv, 0.25f, {125, 100, 115}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A key of its own makes each row a new map. Under one key the renderer goes by revision
        // numbers, which do not change here, so a later row could show the earlier terrain.
        MapScene scene = baseScene(std::string("blend#") + row.name);
        scene.terrain = {quadChunk(-10, -10, 110, 110, row.uv, row.blendUv, row.blend, row.extraUv, row.extra)};
        showScene(scene);
        EXPECT_PRED3(near, at(picture(), {50, 50, 0}), row.expected, 2);
    }
}

// Expected values come from the texel over the slate (100, 120, 140). Alpha 128 is about half, so
// mode 2 gives (200 + 100) / 2 = 150 in red. Adding gives 300 in red, which is capped at 255.
// Multiplying gives 200 * 100 / 255 = 78. Alpha 64 falls below the alpha test and 128 passes it.
TEST_F(MapRender, ModelPartsFollowTheirBlendModes) {
    struct Row {
        const char* name;
        int blend;
        std::vector<std::uint8_t> texel;
        int houseColor;
        Rgb expected;
    } rows[] = {
        {"0 opaque ignores alpha", 0, {200, 100, 50, 128}, 0, {200, 100, 50}},
        {"1 drops texels below the alpha test", 1, {200, 100, 50, 64}, 0, kSlate},
        {"1 keeps texels above it", 1, {200, 100, 50, 128}, 0, {200, 100, 50}},
        {"2 blends by alpha", 2, {200, 100, 50, 128}, 0, {150, 110, 95}},
        {"3 adds", 3, {200, 100, 50, 255}, 0, {255, 220, 190}},
        {"4 multiplies", 4, {200, 100, 50, 255}, 0, {78, 47, 27}},
        {"unknown mode draws blended with mode 0", 7, {200, 100, 50, 128}, 0, {200, 100, 50}},
        {"player colour shows through clear texels", 0, {200, 100, 50, 0}, 1, {0, 255, 0}},
        {"player colour multiplies", 0, {200, 100, 50, 255}, 2, {0, 100, 0}},
    };
    int serial = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MapScene scene = baseScene("models#" + std::to_string(++serial));
        // The last argument is the model number, which ties this object to the square model added
        // below.
        MapObjectItem item = object(1, "model", {50, 50, 0}, 9);
        item.color = 0x00FF00;
        scene.objects = {item};
        showScene(scene);
        // Added after the scene is shown, since the models belong to the map on screen; the
        // texture is matched to the part by its name.
        renderer->add({squareModel(9, row.blend, "skin", row.houseColor)}, {{"skin", solidTexture(4, 4, row.texel)}});
        EXPECT_EQ(renderer->loadedModelCount(), 1u);
        // The square is sampled at height 5, where it is drawn, not on the ground below it.
        EXPECT_PRED3(near, at(picture(), {50, 50, 5}), row.expected, 3);
    }
}

// An object of kind "model" also has a marker: light grey as long as no model has been added for
// it, red once its model has arrived as not ready.
TEST_F(MapRender, MarkersTakeTheColourOfTheirKind) {
    struct Row {
        const char* kind;
        bool failedModel;
        Rgb expected;
    } rows[] = {
        {"waypoint", false, {255, 217, 51}}, {"road", false, {140, 140, 140}},
        {"bridge", false, {166, 115, 77}},   {"mark", false, {77, 204, 242}},
        {"model", false, {217, 217, 217}},   {"model", true, {242, 77, 77}},
    };
    int serial = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + (row.failedModel ? " failed" : ""));
        MapScene scene = baseScene("markers#" + std::to_string(++serial));
        scene.objects = {object(1, row.kind, {50, 50, 0}, 4)};
        showScene(scene);
        if (row.failedModel) {
            MapModelData broken = squareModel(4, 0, "");
            // Marks the model as failed although it has a part, so the marker must take its place.
            broken.ready = false;
            renderer->add({broken}, {});
        }
        EXPECT_PRED3(near, at(picture(), {50, 50, 8}), row.expected, 2);
    }
    // With markers off the waypoint is not drawn.
    MapScene scene = baseScene("markers#off");
    scene.objects = {object(1, "waypoint", {50, 50, 0})};
    showScene(scene);
    // The switch is read when the picture is drawn, so the scene need not be shown again.
    state.setShowMarkers(false);
    EXPECT_PRED3(near, at(picture(), {50, 50, 8}), kSlate, 2);
}

TEST_F(MapRender, StartPositionMarkerIsInItsPlayerColour) {
    MapScene scene = baseScene();
    MapObjectItem start = object(1, "waypoint", {50, 50, 0});
    start.start = 1;
    start.color = 0xFF00FF;
    scene.objects = {start};
    showScene(scene);
    const QImage image = picture();
    // Below the label in the picture: the marker's lower half.
    const auto centre = state.viewPoint({50, 50, 8}, {kSide, kSide});
    ASSERT_TRUE(centre);
    // The y axis of the picture points down, so 4 more lands under the centre, clear of the start
    // label that stands above the marker.
    EXPECT_PRED3(near, pixel(image, centre->x, centre->y + 4), (Rgb{255, 0, 255}), 2);
}

// Polygon names whose centres lie close together do not pile up: the drawn
// plates are apart (moved a label height or dropped), each one whole.
TEST_F(MapRender, PolygonNamesThatWouldOverlapAreMovedApart) {
    MapScene scene = baseScene();
    for (int i = 0; i < 4; ++i) {
        qor_app::MapPolygonTrigger area;
        area.id = 10 + i;
        area.kind = "area";
        area.name = "CombatZone" + std::to_string(i);
        const float x = 40 + static_cast<float>(i);
        area.points = {{x, 40, 0}, {x + 20, 40, 0}, {x + 20, 60, 0}, {x, 60, 0}};
        area.bounds = {x, 40, x + 20, 60};
        scene.polygonTriggers.push_back(area);
    }
    showScene(scene);
    qor_app::MapOverlay overlay;
    overlay.polygons.visible = true;
    renderer->setOverlay(overlay);
    Target target(kSide);
    // Label positions are recorded by drawing to the target; an offscreen picture would not record
    // any.
    ASSERT_TRUE(renderer->draw(target.id(), target.size(), target.size()));
    const auto labels = renderer->polygonLabels();
    // Not four, since a label that finds no free place may be dropped.
    ASSERT_GE(labels.size(), 2u) << "at least the nearest and one moved";
    for (std::size_t a = 0; a < labels.size(); ++a) {
        for (std::size_t b = a + 1; b < labels.size(); ++b) {
            const auto& p = labels[a].frame;
            const auto& q = labels[b].frame;
            // Two frames are apart if a gap exists along either axis; frames that only touch count
            // as apart.
            const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y ||
                               q.y + q.height <= p.y;
            EXPECT_TRUE(apart) << labels[a].id << " and " << labels[b].id << " overlap";
        }
    }
    // Each recorded plate is drawn where it was recorded: dark, with its text.
    const QImage image = picture();
    for (const auto& label : labels) {
        const Rgb edge = pixel(image, label.frame.x + 2, label.frame.y + label.frame.height / 2);
        // The plate is black at 0.6, so about 0.4 of the ground shows through: slate sums to 360
        // over its channels and leaves about 144, well below 240. Bare slate or the area's fill
        // would fail.
        EXPECT_LT(edge.r + edge.g + edge.b, 3 * 80) << label.id << ": the plate's dark left end";
    }

    // The selected polygon's label keeps the place it has alone.
    MapScene alone = scene;
    alone.key += " alone";
    alone.polygonTriggers = {scene.polygonTriggers[3]};
    renderer->show(alone);
    ASSERT_TRUE(renderer->draw(target.id(), target.size(), target.size()));
    ASSERT_EQ(renderer->polygonLabels().size(), 1u);
    const auto own = renderer->polygonLabels()[0].frame;
    MapScene again = scene;
    again.key += " again";
    renderer->show(again);
    // Area 13 comes last in the list, so without being selected it would be the likely one to give
    // way.
    overlay.polygons.selected = 13;
    renderer->setOverlay(overlay);
    ASSERT_TRUE(renderer->draw(target.id(), target.size(), target.size()));
    bool found = false;
    for (const auto& label : renderer->polygonLabels()) {
        if (label.id == 13) {
            found = true;
            EXPECT_EQ(label.frame, own) << "the selected label moved";
        }
    }
    // Without this the test would pass if the selected label had been dropped, as the loop would
    // then compare nothing.
    EXPECT_TRUE(found) << "the selected label is drawn";
}

TEST_F(MapRender, StartLabelsStandAboveTheirAnchorsInThePlayerColour) {
    MapScene scene = baseScene();
    MapObjectItem start = object(7, "waypoint", {50, 50, 0});
    start.start = 3;
    start.color = 0x0000FF;
    qor_app::MapPolygonTrigger area;
    area.id = 5;
    area.kind = "area";
    // This area has no name, yet its label is still expected below.
    area.points = {{70, 70, 0}, {90, 70, 0}, {90, 90, 0}};
    area.bounds = {70, 70, 90, 90};
    scene.objects = {start};
    scene.polygonTriggers = {area};
    showScene(scene);
    qor_app::MapOverlay overlay;
    overlay.polygons.visible = true;
    renderer->setOverlay(overlay);
    Target target(kSide);
    ASSERT_TRUE(renderer->draw(target.id(), target.size(), target.size()));
    ASSERT_EQ(renderer->startLabels().size(), 1u);
    const qor_app::StartLabel label = renderer->startLabels()[0];
    EXPECT_EQ(label.start, 3);
    EXPECT_EQ(label.object, 7);
    // The label's anchor lies 13 above the waypoint's ground position.
    const auto anchor = state.viewPoint({50, 50, 13}, target.size());
    ASSERT_TRUE(anchor);
    EXPECT_NEAR(label.anchor.x, anchor->x, 0.5);
    EXPECT_NEAR(label.anchor.y, anchor->y, 0.5);
    EXPECT_EQ(label.frame.height, 36);
    // The pointer's tip is at the bottom of the picture, so the frame's lower edge must sit
    // exactly on the anchor.
    EXPECT_EQ(label.frame.y + label.frame.height, label.anchor.y);
    ASSERT_EQ(renderer->polygonLabels().size(), 1u);
    EXPECT_EQ(renderer->polygonLabels()[0].id, 5);

    // The picture shows the label: its body in blue, white text inside.
    const QImage image = picture();
    // The same spot in the label body as in the label picture's own test. Exact equality holds
    // only if the label is drawn on whole pixels, unscaled.
    EXPECT_EQ(pixel(image, label.frame.x + 6, label.frame.y + 14), (Rgb{0, 0, 255}));
    bool white = false;
    for (int x = 0; x < label.frame.width; ++x) {
        // Scans one row through the middle of the body; the wide tolerance allows for the softened
        // edges of the digits.
        white = white || near(pixel(image, label.frame.x + x, label.frame.y + 16), Rgb{255, 255, 255}, 30);
    }
    EXPECT_TRUE(white);
    // An offscreen picture keeps the labels of the last frame on screen.
    state.yaw += 1;
    // The camera has turned, so labels recorded from this picture would differ from those of the
    // last drawn frame.
    picture();
    EXPECT_EQ(renderer->startLabels()[0], label);

    // Markers off: no start labels are placed; polygon names stay.
    state.setShowMarkers(false);
    ASSERT_TRUE(renderer->draw(target.id(), target.size(), target.size()));
    EXPECT_TRUE(renderer->startLabels().empty());
    EXPECT_EQ(renderer->polygonLabels().size(), 1u);
}

TEST_F(MapRender, WaterIsDrawnTranslucentOverTheTerrainUnlessSwitchedOff) {
    MapScene scene = baseScene();
    scene.waterColor = {1, 1, 1, 0.5f};
    // Four corners as x, y, z at height 2, covering 20 to 80 on both axes; the indices below make
    // two triangles of them.
    const std::vector<float> points{20, 20, 2, 80, 20, 2, 80, 80, 2, 20, 80, 2};
    scene.water = {{bytesOf(points), bytesOf(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3})}};
    showScene(scene);
    // The untextured water (0.25, 0.4, 0.6) at half opacity over the slate.
    EXPECT_PRED3(near, at(picture(), {50, 50, 2}), (Rgb{82, 111, 147}), 2);
    EXPECT_PRED3(near, at(picture(), {10, 50, 0}), kSlate, 2);
    state.setShowWater(false);
    EXPECT_PRED3(near, at(picture(), {50, 50, 2}), kSlate, 2);
}

// A water area made on the open map (a new polygon revision) shows its
// surface, and a game's water texture is what the surface shows, tinted and
// at the water's opacity.
TEST_F(MapRender, AWaterAreaAddedAboveTheGroundShowsItsTexturedSurface) {
    MapScene scene = baseScene();
    scene.waterColor = {1, 1, 1, 0.5f};
    showScene(scene);
    EXPECT_PRED3(near, at(picture(), {50, 50, 2}), kSlate, 2);

    MapScene edited = scene;
    const std::vector<float> points{20, 20, 2, 80, 20, 2, 80, 80, 2, 20, 80, 2};
    edited.water = {{bytesOf(points), bytesOf(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3})}};
    // The key stays the same, so this higher revision is what tells the renderer to rebuild the
    // water. No finishUploads call is needed, as the map is already shown.
    edited.polygonRevision = scene.polygonRevision + 1;
    renderer->present(edited);
    EXPECT_PRED3(near, at(picture(), {50, 50, 2}), (Rgb{82, 111, 147}), 2);

    // Textured: a white texture under a red tint at half opacity over the slate.
    MapScene textured = edited;
    textured.key = edited.key + "#textured";
    textured.waterTexture = solidTexture(8, 8, {255, 255, 255, 255});
    textured.waterColor = {1, 0, 0, 0.5f};
    showScene(textured);
    // The tint turns the white texture into pure red: (255 + 100) / 2 is 178, while green and blue
    // keep half the slate, 60 and 70.
    EXPECT_PRED3(near, at(picture(), {50, 50, 2}), (Rgb{178, 60, 70}), 2);
    EXPECT_PRED3(near, at(picture(), {10, 50, 0}), kSlate, 2);
}

TEST_F(MapRender, PassabilityTintsOnlyImpassableCellsAndOnlyWhenAsked) {
    MapScene scene = baseScene();
    // The two halves meet at x = 50, and only the right one is made with impassable cells.
    scene.terrain = {quadChunk(-10, -10, 50, 110, kSlateUv), quadChunk(50, -10, 110, 110, kSlateUv, {}, 0, {}, 0, true)};
    // Ids and revisions run parallel to the terrain list, one entry for each chunk, so all three
    // must grow together.
    scene.terrainIds = {1, 2};
    scene.terrainRevisions = {1, 1};
    showScene(scene);
    // The impassable cells are already in the scene, but nothing shows them until the overlay
    // asks.
    EXPECT_PRED3(near, at(picture(), {75, 50, 0}), kSlate, 2);
    qor_app::MapOverlay overlay;
    overlay.passability = true;
    renderer->setOverlay(overlay);
    const QImage image = picture();
    EXPECT_PRED3(near, at(image, {75, 50, 0}), (Rgb{170, 78, 83}), 2);
    EXPECT_PRED3(near, at(image, {25, 50, 0}), kSlate, 2);
}

TEST_F(MapRender, ToolOverlaysLieOverTheMap) {
    MapScene scene = baseScene();
    qor_app::MapPolygonTrigger area;
    area.id = 5;
    area.name = "Zone";
    area.kind = "area";
    area.points = {{20, 20, 0}, {80, 20, 0}, {80, 80, 0}, {20, 80, 0}};
    area.indices = {0, 1, 2, 0, 2, 3};
    area.bounds = {20, 20, 80, 80};
    scene.polygonTriggers = {area};
    showScene(scene);
    qor_app::MapOverlay overlay;
    overlay.polygons.visible = true;
    // A square brush around (90, 70) reaching 5 to each side: its lower edge is at y = 65 and its
    // left one at x = 85, clear of the area that ends at 80.
    overlay.brush = qor_app::BrushFeedback{{90, 70}, 5, 0, true};
    renderer->setOverlay(overlay);
    const QImage image = picture();
    // The area's fill: its amber at 0.18 over the slate.
    EXPECT_PRED3(near, at(image, {30, 60, 1.5f}), (Rgb{128, 134, 126}), 2);
    // The square brush's edge (outside the area, whose fill comes later) in
    // the brush colour, the area's outline in amber.
    EXPECT_TRUE(anyNear(image, {90, 65, 1}, {255, 217, 51}));
    EXPECT_TRUE(anyNear(image, {50, 20, 1.5f}, {255, 199, 64}));
    EXPECT_PRED3(near, at(image, {5, 5, 0}), kSlate, 2);
}

// Models and markers are switched separately. With models off, the model's place shows bare ground
// and not a marker standing in for it.
TEST_F(MapRender, LayerSwitchesAndAMoveDecideWhatIsDrawnWhere) {
    MapScene scene = baseScene();
    scene.objects = {object(1, "model", {30, 50, 0}, 9), object(2, "waypoint", {70, 50, 0})};
    showScene(scene);
    renderer->add({squareModel(9, 0, "skin")}, {{"skin", solidTexture(2, 2, {10, 20, 30, 255})}});
    const Rgb model{10, 20, 30};
    const Rgb waypoint{255, 217, 51};
    struct Row {
        const char* name;
        bool models, markers;
        Rgb atModel, atWaypoint;
    } rows[] = {
        {"both on", true, true, model, waypoint},
        {"models off", false, true, kSlate, waypoint},
        {"markers off", true, false, model, kSlate},
        {"both off", false, false, kSlate, kSlate},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        state.setShowModels(row.models);
        state.setShowMarkers(row.markers);
        const QImage image = picture();
        EXPECT_PRED3(near, at(image, {30, 50, 5}), row.atModel, 2);
        EXPECT_PRED3(near, at(image, {70, 50, 8}), row.atWaypoint, 2);
    }
    // A selected waypoint being moved is drawn at its new place.
    state.setShowModels(true);
    state.setShowMarkers(true);
    qor_app::MapOverlay overlay;
    overlay.selection = {2};
    // Only the selected object is shifted, and only in the drawing: y goes from 50 to 20 while the
    // scene keeps the old position.
    overlay.gesture = {"move", {0, -30}};
    const std::int64_t generation = renderer->contentGeneration();
    renderer->setOverlay(overlay);
    // Setting a changed overlay must raise the generation, which marks the content as changed.
    EXPECT_GT(renderer->contentGeneration(), generation);
    const QImage moved = picture();
    EXPECT_PRED3(near, at(moved, {70, 20, 8}), waypoint, 2);
    EXPECT_PRED3(near, at(moved, {70, 50, 8}), kSlate, 2);
}

TEST_F(MapRender, IndexListsPastTheirVerticesAreDroppedNotDrawn) {
    // Each list here refers to four vertices, numbered 0 to 3, so index 9 reaches past the end.
    // The first triangle is valid, but the whole list must go, not just the bad triangle.
    const std::vector<std::uint32_t> pastTheEnd{0, 1, 2, 0, 2, 9};
    // Water, impassable cells and model parts with a list reaching past
    // their vertices: the terrain shows, and the model without a drawable
    // part is a failed one, drawn as a red marker.
    MapScene scene = baseScene();
    // Opaque white, so any water drawn would be plain to see over the slate.
    scene.waterColor = {1, 1, 1, 1};
    const std::vector<float> points{20, 20, 2, 80, 20, 2, 80, 80, 2, 20, 80, 2};
    scene.water = {{bytesOf(points), bytesOf(pastTheEnd)}};
    scene.terrain[0].impassable = bytesOf(pastTheEnd);
    scene.objects = {object(1, "model", {50, 50, 0}, 9)};
    showScene(scene);
    MapModelData broken = squareModel(9, 0, "");
    broken.parts[0].indices = bytesOf(pastTheEnd);
    renderer->add({broken}, {});
    qor_app::MapOverlay overlay;
    overlay.passability = true;
    renderer->setOverlay(overlay);
    const QImage image = picture();
    EXPECT_PRED3(near, at(image, {30, 30, 2}), kSlate, 2);
    EXPECT_PRED3(near, at(image, {50, 50, 8}), (Rgb{242, 77, 77}), 2);
    // A model without a drawable part still counts as loaded: it has arrived, even though a marker
    // stands for it.
    EXPECT_EQ(renderer->loadedModelCount(), 1u);
}

TEST_F(MapRender, AnIndexListPastItsVerticesIsDroppedNotDrawn) {
    MapScene scene = baseScene();
    // The same rule for terrain. Nothing lies under the dropped chunk, so its half shows the clear
    // colour, while its neighbour is drawn as usual.
    qor_app::TerrainChunk bad = quadChunk(50, -10, 110, 110, kRedUv);
    bad.indices = bytesOf(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 9});
    scene.terrain = {quadChunk(-10, -10, 50, 110, kSlateUv), bad};
    scene.terrainIds = {1, 2};
    scene.terrainRevisions = {1, 1};
    showScene(scene);
    const QImage image = picture();
    EXPECT_PRED3(near, at(image, {25, 50, 0}), kSlate, 2);
    EXPECT_EQ(at(image, {75, 50, 0}), kClear);
}

// draw returns whether it drew a frame. The first call, the turned camera and the new overlay each
// cost one, three in all; repeats with nothing changed cost none.
TEST_F(MapRender, AFrameIsDrawnOnlyWhenItsKeyChanged) {
    showScene(baseScene());
    Target target(kSide);
    EXPECT_TRUE(renderer->draw(target.id(), target.size(), target.size()));
    EXPECT_FALSE(renderer->draw(target.id(), target.size(), target.size()));
    EXPECT_EQ(renderer->encodedFrames(), 1);
    state.yaw += 0.1f;
    EXPECT_TRUE(renderer->draw(target.id(), target.size(), target.size()));
    qor_app::MapOverlay overlay;
    overlay.brush = qor_app::BrushFeedback{{50, 50}, 10, 4, false};
    // The renderer asks this source for the overlay when drawing. The lambda refers to a local
    // variable, so no draw may follow once the test body has ended.
    renderer->overlaySource = [&] { return overlay; };
    EXPECT_TRUE(renderer->draw(target.id(), target.size(), target.size()));
    EXPECT_FALSE(renderer->draw(target.id(), target.size(), target.size()));
    EXPECT_EQ(renderer->encodedFrames(), 3);
    // An offscreen picture neither draws nor stops an on-screen frame.
    picture();
    EXPECT_FALSE(renderer->draw(target.id(), target.size(), target.size()));
}

TEST_F(MapRender, ANewerSceneOfAnUploadingKeyIsShownWhenTheUploadMerges) {
    MapScene first = baseScene("upload#1");
    // Unlike show, present only starts the upload of a new map; finishUploads completes it.
    renderer->present(first);
    // Still uploading: nothing on screen yet.
    EXPECT_EQ(renderer->shownSceneKey(), "");
    MapScene newer = first;
    newer.terrain = {quadChunk(-10, -10, 110, 110, kGreenUv)};
    // Both the chunk's own revision and the scene's terrain revision go up, which marks this
    // terrain as newer than the one being uploaded.
    newer.terrainRevisions = {2};
    newer.terrainRevision = 2;
    renderer->present(newer);
    renderer->finishUploads();
    EXPECT_EQ(renderer->shownSceneKey(), "upload#1");
    // Set once the map is shown, as in showScene, so the picture is taken with the known camera.
    topView();
    EXPECT_PRED3(near, at(picture(), {50, 50, 0}), kGreen, 2);

    // A scene of another key supersedes a running upload; its own shows.
    MapScene other = baseScene("upload#2");
    other.terrain = {quadChunk(-10, -10, 110, 110, kBlueUv)};
    // Superseded by the next line before its upload ends, so its key must never reach the screen.
    renderer->present(baseScene("upload#stale"));
    renderer->present(other);
    renderer->finishUploads();
    EXPECT_EQ(renderer->shownSceneKey(), "upload#2");
    topView();
    EXPECT_PRED3(near, at(picture(), {50, 50, 0}), kBlue, 2);

    // Models handed over before the merge arrive after it.
    MapScene withModel = baseScene("upload#3");
    withModel.objects = {object(1, "model", {50, 50, 0}, 3)};
    renderer->present(withModel);
    renderer->present({squareModel(3, 0, "skin")}, {{"skin", solidTexture(2, 2, {10, 20, 30, 255})}});
    // Called twice because the models wait for the map to be merged; the second call covers their
    // own upload.
    renderer->finishUploads();
    renderer->finishUploads();
    EXPECT_EQ(renderer->loadedModelCount(), 1u);
    topView();
    EXPECT_PRED3(near, at(picture(), {50, 50, 5}), (Rgb{10, 20, 30}), 2);
}

TEST_F(MapRender, ChangesOfTheShownKeyRebuildWhatChanged) {
    MapScene scene = baseScene();
    scene.terrain = {quadChunk(-10, -10, 50, 110, kSlateUv), quadChunk(50, -10, 110, 110, kSlateUv)};
    scene.terrainIds = {1, 2};
    scene.terrainRevisions = {1, 1};
    showScene(scene);
    const std::int64_t generation = renderer->contentGeneration();
    renderer->show(scene);
    // Showing an identical scene again must change nothing, or every repeat would force a new
    // frame.
    EXPECT_EQ(renderer->contentGeneration(), generation);

    MapScene edited = scene;
    edited.terrain[1] = quadChunk(50, -10, 110, 110, kRedUv);
    // Only the second chunk gets a new revision, so the left half must look as before after the
    // change.
    edited.terrainRevisions = {1, 2};
    edited.terrainRevision = 2;
    renderer->present(edited);
    EXPECT_GT(renderer->contentGeneration(), generation);
    const QImage image = picture();
    EXPECT_PRED3(near, at(image, {75, 50, 0}), kRed, 2);
    EXPECT_PRED3(near, at(image, {25, 50, 0}), kSlate, 2);

    // A new atlas revision uploads the atlas again.
    MapScene recoloured = edited;
    recoloured.atlas = solidTexture(4, 4, {0, 0, 255, 255});
    recoloured.atlasRevision = 2;
    renderer->show(recoloured);
    // The first upload along with the map is not counted, only the one caused by the new revision.
    EXPECT_EQ(renderer->atlasUploads(), 1);
    // The atlas is now blue throughout, so a chunk whose own revision did not change turns blue
    // too.
    EXPECT_PRED3(near, at(picture(), {25, 50, 0}), (Rgb{0, 0, 255}), 2);
}

// The scene handed to the renderer is its last copy of the chunks' bytes:
// once they are on the GPU none stays in memory, the renderer's own scene
// keeping the slots only, whether the scene was uploaded, changed or shown.
TEST_F(MapRender, NoCopyOfAChunksBytesOutlivesItsUpload) {
    MapScene scene = baseScene("held#1");
    // Copies of Bytes share one buffer, and holders tells how many there are. This copy stays with
    // the test, so a count of 1 later means nobody else holds the buffer.
    const Bytes uploaded = scene.terrain[0].vertices;
    // Moved in, because a scene left in the test would count as a holder itself.
    renderer->present(std::move(scene));
    renderer->finishUploads();
    ASSERT_EQ(renderer->shownSceneKey(), "held#1");
    EXPECT_EQ(uploaded.holders(), 1);
    ASSERT_EQ(renderer->scene().terrain.size(), 1u);
    EXPECT_TRUE(renderer->scene().terrain[0].vertices.empty());
    // The revisions stay although the bytes are gone, as later scenes are compared against them.
    EXPECT_EQ(renderer->scene().terrainRevisions, (std::vector<std::int64_t>{1}));
    topView();
    EXPECT_PRED3(near, at(picture(), {50, 50, 0}), kSlate, 2);

    // A change starts from the renderer's own scene, whose chunks are empty; the slot that changes
    // gets new bytes and a higher revision.
    MapScene edited = renderer->scene();
    edited.terrain[0] = quadChunk(-10, -10, 110, 110, kRedUv);
    edited.terrainRevisions = {2};
    edited.terrainRevision = 2;
    const Bytes rebuilt = edited.terrain[0].vertices;
    renderer->present(std::move(edited));
    EXPECT_EQ(rebuilt.holders(), 1);
    EXPECT_PRED3(near, at(picture(), {50, 50, 0}), kRed, 2);

    const MapScene shown = baseScene("held#2");
    renderer->show(shown);
    // The one holder is the test's own scene, so show kept no copy.
    EXPECT_EQ(shown.terrain[0].vertices.holders(), 1);
    topView();
    EXPECT_PRED3(near, at(picture(), {50, 50, 0}), kSlate, 2);
}

// Showing the next map gives the last one's meshes, their copies and its
// buffers back to the system: after a 1024 x 1024 map the app kept 250 MB
// of them until it ended. The meshes come as the store's reader makes them,
// on a thread of its own, between small blocks that stay, with the
// allocator's thresholds as the core in the same process sets them.
TEST_F(MapRender, TheLastMapsMeshesGoBackWhenTheNextMapIsShown) {
    if (qor_test::underAddressSanitizer()) {
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory on purpose";
    }
    // Must come before the large allocations, since it decides how the allocator gives their
    // memory back.
    qor_editor::keepFreedMemoryReturnable();
    showScene(baseScene("small#1"));
    // Draws once before measuring, so that one-time costs of the first picture are in the baseline
    // and not blamed on the big map.
    picture();
    const double before = qor_test::residentMb();
    // Lives outside the inner block so that its strings outlast the big map. At 200 characters
    // each is a heap block of its own, lying between the chunks.
    std::vector<std::string> kept;
    {
        // 256 chunks of 256 KiB: the quad and 4,676 vertices it never draws.
        MapScene big = baseScene("big#1");
        big.terrain.clear();
        big.terrainIds.clear();
        big.terrainRevisions.clear();
        std::thread([&] {
            for (int i = 0; i < 256; ++i) {
                qor_app::TerrainChunk chunk = quadChunk(-10, -10, 110, 110, kSlateUv);
                // 56 bytes a vertex times 4680 is 262,080 bytes, so 256 chunks take about 67 MB.
                // The quad goes in front and the rest stays zero, which the quad's indices never
                // reach.
                std::vector<std::uint8_t> vertices(std::size_t{14 * 4} * 4680, 0);
                std::copy(chunk.vertices.data(), chunk.vertices.data() + chunk.vertices.size(), vertices.begin());
                chunk.vertices = qor_app::Bytes(std::move(vertices));
                big.terrain.push_back(std::move(chunk));
                big.terrainIds.push_back(i + 1);
                big.terrainRevisions.push_back(1);
                kept.emplace_back(200, 'k');
            }
        }).join();
        showScene(big);
        EXPECT_PRED3(near, at(picture(), {50, 50, 0}), kSlate, 2);
    }
    // The test's own scene is gone by now, so this growth is what the renderer holds for the shown
    // map. Without it the last check would prove nothing.
    EXPECT_GT(qor_test::residentMb(), before + 50);
    showScene(baseScene("small#2"));
    EXPECT_PRED3(near, at(picture(), {50, 50, 0}), kSlate, 2);
    // Leaves 12 MB for the small map and noise, far less than the roughly 67 MB of the big one, so
    // keeping even one copy of its meshes fails.
    EXPECT_LT(qor_test::residentMb(), before + 12);
}

}  // namespace
