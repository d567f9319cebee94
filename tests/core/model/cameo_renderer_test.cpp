/*
 * Renders small W3D models held in memory and checks the pictures, covered pixel counts, warnings
 * and file lists that come back. The tests fill a MemoryModelFiles, hand it to a CameoRenderer and
 * call render with a CameoRequest. For exact colours, headOn aims the camera straight at a wall
 * that fills the frame, filledPicture computes the same lighting and corner darkening on its own,
 * and expectWithinOne compares the two with room for rounding. The other tests check sizes,
 * positions, colour order or bookkeeping, where a full expected picture isn't needed.
 */
#include "core/model/cameo_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/model/image_encoder.h"
#include "core/model/tga_decoder.h"
#include "fixtures/memory_model_files.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"
#include "fixtures/w3d_builder.h"

namespace {

using namespace qor_test;
using qor_model::CameoBackground;
using qor_model::CameoPicture;
using qor_model::CameoRequest;
using qor_model::CameoRenderer;

// A 2 x 2 square in the plane x = 0 facing +x.
W3dMeshSpec wall(std::string name) {
    // Both triangles run counter-clockwise seen from +x, so their winding agrees with the normals:
    // edges (0, 2, 0) and (0, 2, 2) have the cross product (4, 0, 0). They share the diagonal from
    // vertex 0 to vertex 2.
    W3dMeshSpec mesh;
    mesh.name = std::move(name);
    mesh.vertices = {0, -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1};
    mesh.normals = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    mesh.shaders = {w3dShader(0, 1)};
    return mesh;
}

// Replaces whatever textures and passes the mesh had with one texture and one pass. The eight
// numbers are four u, v pairs, one for each vertex of wall() in order, so a mesh with another
// vertex count would need its own list.
void texture(W3dMeshSpec& mesh, std::string name) {
    mesh.textures = {std::move(name)};
    mesh.passes = {{{0}, {0}, {0}, {0, 0, 1, 0, 1, 1, 0, 1}}};
}

// Seen head on from +x: the light is (0.5, -0.6, 1.1) normalised, so a
// surface facing the eye is lit by 0.48 + 0.72 * 0.5 / |L|.
double headOnShade() {
    // Comes to about 0.48 + 0.36 / 1.349 = 0.747, so the default grey of 0.7 shows as about 0.523
    // before the corners are darkened.
    return 0.48 + 0.72 * 0.5 / std::sqrt(0.25 + 0.36 + 1.21);
}

// The picture a colour filling the frame gives: lit, then darkened towards
// the corners; worked out here without the renderer's code.
qor_model::Image filledPicture(uint32_t width, uint32_t height, std::array<double, 3> colour) {
    qor_model::Image image{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Distances are taken from pixel centres as fractions of each side. In an 8 x 6
            // picture, pixel (0, 0) has dx = -0.4375 and dy = -0.4167, so v is about 0.836 and a
            // 0.7 grey is stored as 111; pixel (4, 3), next to the centre, gets 133.
            double dx = (x + 0.5) / width - 0.5;
            double dy = (y + 0.5) / height - 0.5;
            double v = 1.0 - 0.45 * (dx * dx + dy * dy);
            for (int c = 0; c < 3; ++c) {
                // The lit colour is capped at 1 before the darkening, so an overbright colour
                // would still fade towards the corners. Adding 0.5 before the cast rounds to the
                // nearest byte instead of cutting off.
                double value = std::min(colour[c] * headOnShade(), 1.0) * v;
                image.pixels[(size_t{y} * width + x) * 4 + c] = static_cast<uint8_t>(255.0 * value + 0.5);
            }
            image.pixels[(size_t{y} * width + x) * 4 + 3] = 255;
        }
    }
    return image;
}

// Allows a difference of one per byte, since two separate calculations may round differently.
// Reports the worst byte rather than each one; byte index / 4 gives the pixel and the remainder
// the channel. A failed ASSERT leaves this helper but not the calling test.
void expectWithinOne(const qor_model::Image& got, const qor_model::Image& want, const std::string& what) {
    ASSERT_EQ(got.width, want.width) << what;
    ASSERT_EQ(got.height, want.height) << what;
    // The loop below indexes both buffers by the length of the first, so equal lengths must be
    // settled before it runs.
    ASSERT_EQ(got.pixels.size(), want.pixels.size()) << what;
    int worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i) {
        int d = std::abs(int(got.pixels[i]) - int(want.pixels[i]));
        if (d > worst) {
            worst = d;
            at = i;
        }
    }
    EXPECT_LE(worst, 1) << what << ": byte " << at << " is " << int(got.pixels[at]) << ", expected "
                        << int(want.pixels[at]);
}

// The small frame keeps the expected picture cheap, and None leaves uncovered pixels transparent,
// so a test can tell model from background by alpha alone.
CameoRequest headOn(std::string model) {
    CameoRequest request;
    request.models = {{std::move(model)}};
    request.width = 8;
    request.height = 6;
    request.yaw = 0;
    request.pitch = 0;
    request.zoom = 2;  // the square overfills the frame
    request.background = CameoBackground::None;
    return request;
}

TEST(CameoRenderer, DrawsTheExpectedPictures) {
    const double house[3] = {40 / 255.0, 90 / 255.0, 200 / 255.0};
    MemoryModelFiles files;
    files.add("art/w3d/grey.w3d", w3dMesh(wall("GREY")));
    W3dMeshSpec painted = wall("PAINTED");
    texture(painted, "paint.tga");
    files.add("art/w3d/painted.w3d", w3dMesh(painted));
    // makeImage takes texels as 0xRRGGBBAA: 0xC86432FF is red 200, green 100, blue 50, opaque,
    // which is the colour the "textured" row expects.
    files.add("art/textures/paint.tga", tgaFile(makeImage(2, 2, {0xC86432FF, 0xC86432FF, 0xC86432FF, 0xC86432FF})));
    W3dMeshSpec masked = wall("MASKED");
    texture(masked, "zhcmask.tga");
    files.add("art/w3d/masked.w3d", w3dMesh(masked));
    // These texels are pure red with alpha 0. Red in the result would mean that the texture colour
    // was used where the house colour should show through.
    files.add("art/textures/zhcmask.tga", tgaFile(makeImage(2, 2, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000})));
    // Has the same geometry as the grey wall and no texture, so the mesh name is what brings in
    // the house colour. The red channel becomes 0.7 * 40 / 255, about 0.11, before lighting.
    files.add("art/w3d/tinted.w3d", w3dMesh(wall("HOUSECOLORWALL")));

    struct Row {
        const char* what;
        const char* model;
        // The surface colour before lighting and darkening, which filledPicture applies.
        std::array<double, 3> colour;
    };
    const Row rows[] = {
        {"untextured grey", "grey", {0.7, 0.7, 0.7}},
        {"textured", "painted", {200 / 255.0, 100 / 255.0, 50 / 255.0}},
        {"house colour through transparent texels", "masked", {house[0], house[1], house[2]}},
        {"house colour multiplied", "tinted", {0.7 * house[0], 0.7 * house[1], 0.7 * house[2]}},
    };
    CameoRenderer renderer(files);
    for (const Row& row : rows) {
        CameoPicture picture = renderer.render(headOn(row.model));
        // The streamed part is evaluated only when the expectation fails, so front() isn't called
        // on an empty list.
        EXPECT_TRUE(picture.warnings.empty()) << row.what << ": " << picture.warnings.front();
        // 48 is the whole 8 x 6 frame, so the seam between the wall's two triangles must not leave
        // a hole.
        EXPECT_EQ(picture.modelPixels, 48u) << row.what;
        expectWithinOne(picture.image, filledPicture(8, 6, row.colour), row.what);
    }
}

TEST(CameoRenderer, AlphaTestedTransparentTexelsAreDiscarded) {
    MemoryModelFiles files;
    W3dMeshSpec mesh = wall("CUT");
    // The third argument turns on the alpha test, the one shader difference from wall(). The
    // texels are white, so any that got through would stand out against the empty picture.
    mesh.shaders = {w3dShader(0, 1, 1)};
    texture(mesh, "cut.tga");
    files.add("art/w3d/cut.w3d", w3dMesh(mesh));
    files.add("art/textures/cut.tga", tgaFile(makeImage(2, 2, {0xFFFFFF00, 0xFFFFFF00, 0xFFFFFF00, 0xFFFFFF00})));
    CameoPicture picture = CameoRenderer(files).render(headOn("cut"));
    EXPECT_EQ(picture.modelPixels, 0u);
    EXPECT_EQ(picture.image.pixels, std::vector<uint8_t>(8 * 6 * 4, 0));
}

TEST(CameoRenderer, NothingToDrawGivesOpaqueBlack) {
    MemoryModelFiles files;
    files.add("art/w3d/bones.w3d", w3dHierarchy("BONES", {{"ROOTTRANSFORM"}}));
    CameoRenderer renderer(files);
    CameoRequest empty;
    CameoPicture picture = renderer.render(empty);
    EXPECT_EQ(picture.image.width, 60u);
    EXPECT_EQ(picture.image.height, 48u);
    EXPECT_EQ(picture.modelPixels, 0u);
    qor_model::Image black{60, 48, std::vector<uint8_t>(60 * 48 * 4, 0)};
    for (size_t i = 3; i < black.pixels.size(); i += 4) {
        black.pixels[i] = 255;
    }
    EXPECT_EQ(picture.image, black);
    EXPECT_EQ(picture.warnings, (std::vector<std::string>{"no model of the cameo could be drawn"}));
    EXPECT_TRUE(picture.filesRead.empty());

    CameoRequest missing;
    // Warnings follow the order of the request and keep its spelling, while the file path is in
    // lower case. The file list is sorted instead, and includes ghost.w3d although no such file
    // exists: it records what was asked for, not just what was found.
    missing.models = {{"Ghost"}, {"bones"}};
    picture = renderer.render(missing);
    EXPECT_EQ(picture.warnings, (std::vector<std::string>{"Ghost: no model file art/w3d/ghost.w3d",
                                                          "bones: the model has no meshes to show",
                                                          "no model of the cameo could be drawn"}));
    EXPECT_EQ(picture.filesRead, (std::vector<std::string>{"art/w3d/bones.w3d", "art/w3d/ghost.w3d"}));
}

TEST(CameoRenderer, SizesAreLimited) {
    MemoryModelFiles files;
    files.add("art/w3d/grey.w3d", w3dMesh(wall("GREY")));
    CameoRenderer renderer(files);
    struct Row {
        uint32_t width;
        uint32_t height;
        uint32_t wantWidth;
        uint32_t wantHeight;
    };
    // A zero side is raised to 1 and a side of 2000 cut to 1024, each side on its own: {2000, 1}
    // becomes 1024 x 1 without rescaling the height.
    const Row rows[] = {{0, 3, 1, 3}, {2000, 1, 1024, 1}, {5, 0, 5, 1}};
    for (const Row& row : rows) {
        CameoRequest request = headOn("grey");
        request.width = row.width;
        request.height = row.height;
        CameoPicture picture = renderer.render(request);
        EXPECT_EQ(picture.image.width, row.wantWidth) << row.width;
        EXPECT_EQ(picture.image.height, row.wantHeight) << row.height;
        EXPECT_EQ(picture.image.pixels.size(), size_t{row.wantWidth} * row.wantHeight * 4);
    }
}

TEST(CameoRenderer, DrawsTheFixtureTankOverWaterAndGround) {
    MemoryModelFiles files;
    for (FixtureFile& file : w3dFixtureFiles()) {
        files.add(file.path, std::move(file.bytes));
    }
    CameoRenderer renderer(files);
    for (CameoBackground background : {CameoBackground::Water, CameoBackground::Ground}) {
        CameoRequest request;
        request.models = {{"tank"}, {"soldier", 3, 0, 0, 0.5f}};
        request.background = background;
        CameoPicture picture = renderer.render(request);
        EXPECT_TRUE(picture.warnings.empty()) << picture.warnings.front();
        EXPECT_GT(picture.modelPixels, 100u);
        EXPECT_LT(picture.modelPixels, 60u * 48u);
        for (size_t i = 3; i < picture.image.pixels.size(); i += 4) {
            ASSERT_EQ(picture.image.pixels[i], 255) << "pixel " << i / 4;
        }
        // One renderer draws both backgrounds, so the second render must list the files again in
        // full, even if it no longer needs to load them.
        EXPECT_EQ(picture.filesRead,
                  (std::vector<std::string>{"art/textures/soldier.dds", "art/textures/tank.dds",
                                            "art/textures/tank.tga", "art/w3d/soldier.w3d", "art/w3d/tank.w3d",
                                            "art/w3d/tank_skl.w3d"}));
    }

    // Pitch beyond the limit draws as the limit.
    CameoRequest steep;
    steep.models = {{"tank"}};
    steep.pitch = 120;
    CameoRequest limit = steep;
    limit.pitch = 89;
    EXPECT_EQ(renderer.render(steep).image, renderer.render(limit).image);

    // Written as TGA and PNG, the picture reads back.
    CameoPicture picture = renderer.render(limit);
    qor_model::ImageEncoder encoder;
    qor_model::Image back;
    std::string error;
    ASSERT_TRUE(qor_model::decodeTga(encoder.tga(picture.image), back, error)) << error;
    EXPECT_EQ(back, picture.image);
    // The PNG is checked by its eight-byte signature alone; the TGA above is decoded and compared
    // byte for byte.
    EXPECT_EQ(encoder.png(picture.image).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// The centre of the drawn pixels, weighted by alpha.
std::array<double, 2> centroid(const qor_model::Image& image) {
    double sx = 0;
    double sy = 0;
    double sum = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            double a = image.pixels[(size_t{y} * image.width + x) * 4 + 3];
            sx += a * (x + 0.5);
            sy += a * (y + 0.5);
            sum += a;
        }
    }
    return {sx / sum, sy / sum};
}

TEST(CameoRenderer, ZoomAndPanMoveThePicture) {
    MemoryModelFiles files;
    files.add("art/w3d/grey.w3d", w3dMesh(wall("GREY")));
    CameoRenderer renderer(files);
    CameoRequest base = headOn("grey");
    base.width = 40;
    base.height = 40;
    base.zoom = 0.5f;
    CameoPicture small = renderer.render(base);
    CameoRequest zoomed = base;
    zoomed.zoom = 1.0f;
    CameoPicture large = renderer.render(zoomed);
    // The square covers 0.45 and 0.9 of the picture's side.
    EXPECT_NEAR(double(small.modelPixels), 18.0 * 18.0, 40.0);
    EXPECT_NEAR(double(large.modelPixels), 36.0 * 36.0, 80.0);

    // Pans the half-size square, which has room to move: 18 pixels wide around column 20, it spans
    // 11 to 29 and shifts to 21 to 39, still inside 40. The 36 pixel square would be cut off at
    // the edge, and its centroid would move by less than the pan.
    CameoRequest panned = base;
    panned.panX = 0.25f;
    panned.panY = 0.25f;
    std::array<double, 2> before = centroid(small.image);
    std::array<double, 2> after = centroid(renderer.render(panned).image);
    EXPECT_NEAR(after[0] - before[0], 10.0, 0.5);   // a quarter to the right
    EXPECT_NEAR(after[1] - before[1], -10.0, 0.5);  // a quarter upwards
}

TEST(CameoRenderer, RealSkinnedModelDrawsPosedOnItsSkeleton) {
    std::filesystem::path root = realDataDir();
    if (root.empty()) {
        GTEST_SKIP() << "real game files are absent";
    }
    MemoryModelFiles files;
    files.addFolder(root / "w3d", "art/w3d/");
    CameoRenderer renderer(files);
    for (const char* name : {"AISTNG_SKN", "UIWRKR_SKN"}) {
        CameoRequest request;
        request.models = {{name}};
        CameoPicture picture = renderer.render(request);
        EXPECT_GT(picture.modelPixels, 50u) << name;
        bool skeletonRead = false;
        // Paths in the list are in lower case, so the search text must be too, although the model
        // names are upper case.
        for (const std::string& path : picture.filesRead) {
            skeletonRead = skeletonRead || path.find("_skl.w3d") != std::string::npos;
        }
        EXPECT_TRUE(skeletonRead) << name;
    }
}

TEST(CameoRenderer, ACameraBelowTheGroundSeesOnlySky) {
    MemoryModelFiles files;
    files.add("art/w3d/grey.w3d", w3dMesh(wall("GREY")));
    CameoRenderer renderer(files);
    CameoRequest request;
    request.models = {{"grey"}};
    request.background = CameoBackground::Ground;
    auto bottomLeft = [](const CameoPicture& picture) {
        // Reads a corner the model must leave free: the untextured wall is a neutral grey with
        // equal red and blue, which would fail both strict comparisons below.
        return pixelAt(picture.image, 0, picture.image.height - 1);
    };
    // Over the ground the lower corner is brown: more red than blue.
    uint32_t ground = bottomLeft(renderer.render(request));
    EXPECT_GT(ground >> 24, (ground >> 8) & 0xFF);
    // Looking up from below the ground plane: sky everywhere, bluer than red.
    request.pitch = -30;
    uint32_t sky = bottomLeft(renderer.render(request));
    EXPECT_LT(sky >> 24, (sky >> 8) & 0xFF);
    EXPECT_EQ(sky & 0xFF, 0xFFu);
}

// A see-through blended texel tints what lies behind without hiding it; a
// mostly solid one also takes the depth and keeps later triangles behind it out.
TEST(CameoRenderer, AlphaBlendedTexelsWriteDepthOnlyWhenMostlySolid) {
    struct Row {
        const char* what;
        // The front texel's alpha goes into the low byte of the packed colour, so it must stay
        // within 0 to 255: 77 is about 0.30 and 179 about 0.70.
        uint32_t frontAlpha;
        std::array<double, 3> colour;
        uint8_t alpha;
    };
    const Row rows[] = {
        {"alpha 0.3", 77, {0, 1, 0}, 255},
        // Blended over the empty background the colour itself is scaled by
        // alpha, and the resolve weights by alpha once more.
        {"alpha 0.7", 179, {179 / 255.0, 0, 0}, 179},
    };
    for (const Row& row : rows) {
        MemoryModelFiles files;
        W3dMeshSpec front = wall("FRONT");
        // Moves the front wall to x = 1, nearer to the eye at +x. It also comes first in the file,
        // so the back wall is drawn after it and depth decides whether it shows. At alpha 77 no
        // depth was written and the opaque green replaces the faint red; at 179 the green is
        // rejected.
        for (size_t i = 0; i < front.vertices.size(); i += 3) {
            front.vertices[i] = 1.0f;
        }
        front.shaders = {w3dShader(5, 2)};
        texture(front, "front.tga");
        W3dMeshSpec back = wall("BACK");
        back.shaders = {w3dShader(5, 2)};
        texture(back, "back.tga");
        files.add("art/w3d/glass.w3d", w3dMesh(front) + w3dMesh(back));
        uint32_t red = 0xFF000000u | row.frontAlpha;
        files.add("art/textures/front.tga", tgaFile(makeImage(2, 2, {red, red, red, red})));
        files.add("art/textures/back.tga", tgaFile(makeImage(2, 2, {0x00FF00FF, 0x00FF00FF, 0x00FF00FF, 0x00FF00FF})));
        CameoPicture picture = CameoRenderer(files).render(headOn("glass"));
        qor_model::Image want = filledPicture(8, 6, row.colour);
        // filledPicture makes every pixel opaque, so the alpha this row expects is put in
        // afterwards.
        for (size_t i = 3; i < want.pixels.size(); i += 4) {
            want.pixels[i] = row.alpha;
        }
        expectWithinOne(picture.image, want, row.what);
    }
}

TEST(CameoRenderer, AtEqualDepthTheFirstTriangleKeepsTheSample) {
    MemoryModelFiles files;
    W3dMeshSpec first = wall("FIRST");
    texture(first, "red.tga");
    W3dMeshSpec second = wall("SECOND");
    texture(second, "green.tga");
    // Both walls are opaque and lie in the same plane, so a depth test that accepted equal values
    // would let the second one turn the picture green.
    files.add("art/w3d/twice.w3d", w3dMesh(first) + w3dMesh(second));
    files.add("art/textures/red.tga", tgaFile(makeImage(2, 2, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF})));
    files.add("art/textures/green.tga", tgaFile(makeImage(2, 2, {0x00FF00FF, 0x00FF00FF, 0x00FF00FF, 0x00FF00FF})));
    CameoPicture picture = CameoRenderer(files).render(headOn("twice"));
    expectWithinOne(picture.image, filledPicture(8, 6, {1, 0, 0}), "first drawn");
}

}  // namespace
