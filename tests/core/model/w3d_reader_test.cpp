/*
 * Parses W3D files built in memory and checks the meshes, skeletons, HLODs, animations and
 * warnings that come out. Well-formed input comes from named fixtures or from spec structs that
 * builder functions turn into chunks; damaged input is made by cutting those bytes or by writing
 * false sizes and counts. Parsing reports trouble through a list of warnings next to whatever
 * could be read, so most tests check both. The last tests cover input whose small size hides a
 * huge demand for memory.
 */
#include "core/model/w3d_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures/w3d_builder.h"

namespace {

using namespace qor_test;
using qor_model::W3dBlend;

// An unknown path records a failure but does not stop the test, which carries on with empty bytes.
std::string fixture(std::string_view path) {
    for (const FixtureFile& file : w3dFixtureFiles()) {
        if (file.path == path) {
            return file.bytes;
        }
    }
    ADD_FAILURE() << "no fixture " << path;
    return {};
}

TEST(W3dReader, ReadsTheTankMeshesAndHlod) {
    qor_model::W3dFile file = qor_model::parseW3d(fixture("art/w3d/tank.w3d"));
    EXPECT_TRUE(file.warnings.empty());
    ASSERT_EQ(file.meshes.size(), 3u);
    const qor_model::W3dMesh& hull = file.meshes[0];
    EXPECT_EQ(hull.fullName(), "TANK.HULL");
    // Coordinates are flat: three floats a vertex, so 12 values are four corners. Texture
    // coordinates take two a vertex, and triangles three indices each.
    EXPECT_EQ(hull.vertices, (std::vector<float>{-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}));
    EXPECT_EQ(hull.normals.size(), 12u);
    EXPECT_EQ(hull.texcoords, (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(hull.triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(hull.textures, (std::vector<std::string>{"Tank.tga"}));
    // One texture id in the pass applies to every triangle.
    EXPECT_EQ(hull.triangleTextures, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(hull.triangleShaders, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(hull.shaderBlends, (std::vector<W3dBlend>{W3dBlend::Opaque}));

    const qor_model::W3dMesh& barrel = file.meshes[2];
    EXPECT_EQ(barrel.attributes, uint32_t{kW3dTwoSided});
    // A mesh without texture data leaves these lists empty, while the shader list still has an
    // entry for its one triangle.
    EXPECT_TRUE(barrel.texcoords.empty());
    EXPECT_TRUE(barrel.triangleTextures.empty());
    EXPECT_EQ(barrel.triangleShaders, (std::vector<uint32_t>{0}));

    ASSERT_EQ(file.hlods.size(), 1u);
    EXPECT_EQ(file.hlods[0].name, "TANK");
    EXPECT_EQ(file.hlods[0].skeleton, "TANK_SKL");
    ASSERT_EQ(file.hlods[0].subObjects.size(), 3u);
    // The HLOD ties a mesh to a pivot by index: TANK.TURRET hangs on bone 1.
    EXPECT_EQ(file.hlods[0].subObjects[1].bone, 1u);
    EXPECT_EQ(file.hlods[0].subObjects[1].name, "TANK.TURRET");
}

TEST(W3dReader, ReadsHierarchyAndSkin) {
    qor_model::W3dFile file = qor_model::parseW3d(fixture("art/w3d/soldier.w3d"));
    EXPECT_TRUE(file.warnings.empty());
    ASSERT_EQ(file.hierarchies.size(), 1u);
    const qor_model::W3dHierarchy& skeleton = file.hierarchies[0];
    EXPECT_EQ(skeleton.name, "SOLDIER_SKL");
    ASSERT_EQ(skeleton.pivots.size(), 3u);
    EXPECT_EQ(skeleton.pivots[2].name, "HAND");
    EXPECT_EQ(skeleton.pivots[2].parent, 1);
    // The root has no parent and is marked with -1, so parent indexes are signed.
    EXPECT_EQ(skeleton.pivots[0].parent, -1);
    EXPECT_EQ(skeleton.pivots[1].translation, (std::array<float, 3>{0, 0, 1}));
    ASSERT_EQ(file.meshes.size(), 2u);
    EXPECT_EQ(file.meshes[0].attributes, uint32_t{kW3dSkin});
    // One pivot index per vertex: the first two vertices follow pivot 1, the other two pivot 2.
    EXPECT_EQ(file.meshes[0].influences, (std::vector<uint16_t>{1, 1, 2, 2}));
}

TEST(W3dReader, ReadsPlainChannels) {
    qor_model::W3dFile file = qor_model::parseW3d(fixture("art/w3d/tank_anim.w3d"));
    EXPECT_TRUE(file.warnings.empty());
    ASSERT_EQ(file.animations.size(), 1u);
    const qor_model::W3dAnimation& a = file.animations[0];
    EXPECT_EQ(a.name, "TANK_SKL.MOVE");
    EXPECT_EQ(a.skeleton, "TANK_SKL");
    EXPECT_EQ(a.frameCount, 4u);
    EXPECT_EQ(a.frameRate, 15u);
    // Each list has one slot per pivot, even where no channel exists; such a slot stays empty, as
    // translations[0] and rotations[1] show.
    ASSERT_EQ(a.translations.size(), 3u);
    ASSERT_EQ(a.rotations.size(), 3u);
    ASSERT_EQ(a.visibility.size(), 3u);
    EXPECT_TRUE(a.translations[0].empty());
    // Values lie frame after frame, x y z each: pivot 1 moves one unit along x per frame, and 4
    // frames give 12 floats.
    EXPECT_EQ(a.translations[1], (std::vector<float>{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}));
    EXPECT_TRUE(a.rotations[1].empty());
    float h = std::sqrt(0.5f);
    // Frames outside the channel keep the identity.
    EXPECT_EQ(a.rotations[2], (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 0, 0, 0, h, h, 0, 0, 0, 1}));
    // One byte per frame, 1 for visible: pivot 2 is hidden in frame 1 only.
    EXPECT_EQ(a.visibility[2], (std::vector<uint8_t>{1, 0, 1, 1}));
}

TEST(W3dReader, ExpandsTimeCodedChannels) {
    qor_model::W3dFile file = qor_model::parseW3d(fixture("art/w3d/tank_tc.w3d"));
    EXPECT_TRUE(file.warnings.empty());
    ASSERT_EQ(file.animations.size(), 1u);
    const qor_model::W3dAnimation& a = file.animations[0];
    EXPECT_EQ(a.name, "TANK_SKL.SPIN");
    EXPECT_EQ(a.frameCount, 5u);
    EXPECT_EQ(a.frameRate, 30u);  // 0 in the file
    // Keys are laid out as one value for every frame, so later code can index by frame: 5 frames
    // give 15 floats, with z rising from 0 to 4.
    EXPECT_EQ(a.translations[1], (std::vector<float>{0, 0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4}));
    // The second key is a step: frames before it hold the first key.
    EXPECT_EQ(a.rotations[2],
              (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
    // Bit channels hold their state between keys: visible in frames 0 to 2, hidden from frame 3
    // on.
    EXPECT_EQ(a.visibility[1], (std::vector<uint8_t>{1, 1, 1, 0, 0}));
}

TEST(W3dReader, TimeCodedRotationTakesTheShorterArc) {
    // Three frames with keys at 0 and 2, so frame 1 lies exactly halfway.
    W3dAnimationSpec spec{"A", "S", 3, 30, 0, {}};
    // 0 and 180 degrees about z, the second written in the other hemisphere.
    spec.channels = {w3dTimeCodedChannel(0, 6, 4, {{0, {0, 0, 0, 1}}, {2, {0, 0, -1, -0.0001f}}})};
    qor_model::W3dFile file = qor_model::parseW3d(w3dCompressedAnimation(spec));
    ASSERT_EQ(file.animations.size(), 1u);
    // Four floats a frame, x y z w, so r[4] to r[7] are frame 1. The two keys have a dot product
    // of -0.0001; being negative, it calls for the second to be negated before mixing. Without
    // that, r[6] would come out near -0.707 instead of 0.707.
    const std::vector<float>& r = file.animations[0].rotations[0];
    ASSERT_EQ(r.size(), 12u);
    // Halfway: (0, 0, 0.5, ~0.5) normalised, not through the identity's opposite.
    float length = std::sqrt(r[4] * r[4] + r[5] * r[5] + r[6] * r[6] + r[7] * r[7]);
    EXPECT_NEAR(length, 1.0f, 1e-6f);
    // The tolerance is wider than for the length because the second key is 0.0001 away from a true
    // half turn.
    EXPECT_NEAR(r[6], std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(r[7], std::sqrt(0.5f), 1e-3f);
}

TEST(W3dReader, AdaptiveDeltaAnimationKeepsItsHeaderOnly) {
    // The 1 before the channel list selects the adaptive-delta flavour; the other compressed
    // animations here pass 0. The channel is present in the file, yet the translations must stay
    // empty.
    W3dAnimationSpec spec{"RUN", "SKL", 10, 15, 1, {w3dTimeCodedChannel(0, 0, 1, {{0, {5}}})}};
    qor_model::W3dFile file = qor_model::parseW3d(w3dCompressedAnimation(spec));
    ASSERT_EQ(file.animations.size(), 1u);
    EXPECT_EQ(file.animations[0].name, "RUN");
    EXPECT_EQ(file.animations[0].skeleton, "SKL");
    EXPECT_EQ(file.animations[0].frameCount, 10u);
    EXPECT_TRUE(file.animations[0].translations.empty());
    EXPECT_EQ(file.warnings, (std::vector<std::string>{"animation RUN: adaptive-delta compression is not supported"}));
}

TEST(W3dReader, FrameCountIsCut) {
    // 200000 frames are cut to 100000. The cap matters because channels are expanded to one value
    // per frame.
    W3dAnimationSpec spec{"A", "S", 200000, 30, 0, {}};
    EXPECT_EQ(qor_model::parseW3d(w3dAnimation(spec)).animations[0].frameCount, 100000u);
}

TEST(W3dReader, EnvironmentPassGivesWayAndAlphaBecomesOpaque) {
    W3dMeshSpec mesh;
    mesh.name = "M";
    mesh.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.triangles = {0, 1, 2};
    mesh.materialMappings = {2, 0};  // material 0 is environment-mapped
    mesh.shaders = {w3dShader(0, 1), w3dShader(5, 2)};
    mesh.textures = {"env.tga", "skin.tga"};
    // Each pass names its material, shader and texture, then its texture coordinates. The first
    // uses index 0 and zeros, the second index 1 and ones, so the results show which pass was
    // taken.
    mesh.passes = {{{0}, {0}, {0}, {0, 0, 0, 0, 0, 0}}, {{1}, {1}, {1}, {1, 1, 1, 1, 1, 1}}};
    qor_model::W3dFile file = qor_model::parseW3d(w3dMesh(mesh));
    ASSERT_EQ(file.meshes.size(), 1u);
    const qor_model::W3dMesh& m = file.meshes[0];
    EXPECT_EQ(m.triangleTextures, (std::vector<uint32_t>{1}));
    EXPECT_EQ(m.texcoords, (std::vector<float>{1, 1, 1, 1, 1, 1}));
    // The second shader record gives AlphaBlend when passed to blendOfShader alone; the parser
    // turns it to Opaque here, where the pass it would blend over has been dropped.
    EXPECT_EQ(m.shaderBlends, (std::vector<W3dBlend>{W3dBlend::Opaque, W3dBlend::Opaque}));
}

TEST(W3dReader, BlendOfShader) {
    struct Row {
        const char* what;
        std::string record;
        W3dBlend blend;
    };
    // The first two shader arguments are the destination and source blend, the third the alpha
    // test. Records may be cut: with 3 bytes the destination is missing and the result is Opaque.
    // With 4 bytes the destination is 5 and the absent source counts as zero, hence
    // Multiplicative. That literal needs its explicit length, as it starts with zero bytes.
    const Row rows[] = {
        {"additive", w3dShader(1, 1), W3dBlend::Additive},
        {"alpha blended", w3dShader(5, 2), W3dBlend::AlphaBlend},
        {"multiplicative", w3dShader(2, 0), W3dBlend::Multiplicative},
        {"destination set, source zero", w3dShader(3, 0), W3dBlend::Multiplicative},
        {"alpha tested", w3dShader(0, 1, 1), W3dBlend::AlphaTest},
        {"opaque", w3dShader(0, 1), W3dBlend::Opaque},
        {"short record", std::string(3, '\x01'), W3dBlend::Opaque},
        {"no source byte", std::string("\0\0\0\x05", 4), W3dBlend::Multiplicative},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(qor_model::blendOfShader(row.record), row.blend) << row.what;
    }
}

TEST(W3dReader, PeekTellsTheKind) {
    // Peeking has to work on the first bytes of a file. The skeleton name starts at byte 36, so 36
    // bytes give an empty name, 40 give "TANK" and 64 the whole of it.
    std::string animation = w3dAnimation({"A", "TANK_SKL", 1, 30, 0, {}});
    EXPECT_EQ(qor_model::peekW3dKind(animation.substr(0, 64)),
              qor_model::W3dKind(qor_model::W3dAnimationFile{"TANK_SKL"}));
    EXPECT_EQ(qor_model::peekW3dKind(animation.substr(0, 36)),
              qor_model::W3dKind(qor_model::W3dAnimationFile{""}));
    EXPECT_EQ(qor_model::peekW3dKind(animation.substr(0, 40)),
              qor_model::W3dKind(qor_model::W3dAnimationFile{"TANK"}));
    EXPECT_EQ(qor_model::peekW3dKind(fixture("art/w3d/tank_skl.w3d")),
              qor_model::W3dKind(qor_model::W3dHierarchyFile{}));
    EXPECT_EQ(qor_model::peekW3dKind(fixture("art/w3d/tank.w3d")), qor_model::W3dKind(qor_model::W3dMeshFile{}));
    EXPECT_EQ(qor_model::peekW3dKind(w3dHlod("H", "S", {})), qor_model::W3dKind(qor_model::W3dHlodFile{}));
    // Seven bytes cannot hold the 8-byte chunk header, so there is no kind to tell.
    EXPECT_EQ(qor_model::peekW3dKind(std::string(7, '\0')), qor_model::W3dKind(qor_model::W3dOtherFile{}));
    EXPECT_EQ(qor_model::peekW3dKind(w3dChunk(0x740, "")), qor_model::W3dKind(qor_model::W3dOtherFile{}));
}

TEST(W3dReader, StrayTrailingBytesAreIgnored) {
    std::string bytes = fixture("art/w3d/tank_skl.w3d");
    // Up to 7 bytes are too few for a chunk header and count as padding. An eighth would form a
    // header with its own id and size.
    for (size_t stray = 1; stray <= 7; ++stray) {
        qor_model::W3dFile file = qor_model::parseW3d(bytes + std::string(stray, '\x7F'));
        EXPECT_TRUE(file.warnings.empty()) << stray;
        EXPECT_EQ(file.hierarchies.size(), 1u) << stray;
    }
}

// A valid one-triangle mesh for the broken cases to alter. Its warnings name it C.T, container
// first.
W3dMeshSpec triangleMesh() {
    W3dMeshSpec mesh;
    mesh.name = "T";
    mesh.container = "C";
    mesh.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.triangles = {0, 1, 2};
    return mesh;
}

// Broken files: each must read without a crash, keep what came before the
// damage and say what went wrong.
TEST(W3dReader, BrokenFiles) {
    std::string skeleton = fixture("art/w3d/tank_skl.w3d");
    W3dMeshSpec badIndex = triangleMesh();
    // Three vertices allow indexes 0 to 2, so 3 is the first bad one.
    badIndex.triangles = {0, 1, 3};
    W3dMeshSpec lyingCount = triangleMesh();
    lyingCount.headerTriangles = 7;
    W3dMeshSpec tenFloats = triangleMesh();
    // One float more than three vertices need, and normals for two vertices instead of three.
    tenFloats.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 9};
    tenFloats.normals = {0, 0, 1, 0, 0, 1};
    W3dMeshSpec noCount = triangleMesh();
    noCount.headerTriangles = 0;

    // A vertex material list that claims more than it holds, then good chunks.
    std::string overrunMaterials =
        w3dChunk(0x000, w3dChunk(0x02A, w3dChunkWithSize(0x02B, 0x80000100u, "xx"), true) +
                            w3dChunk(0x002, floats({0, 0, 0, 1, 0, 0, 0, 1, 0})) +
                            w3dChunk(0x020, u32s({0, 1, 2}) + std::string(20, '\0')),
                 true);
    // The key count claims far more than the few bytes that follow, so it must be checked against
    // the data before it sizes a loop or a list.
    std::string hugeKeys = w3dCompressedAnimation(
        {"A", "S", 100000, 30, 0, {w3dChunk(0x282, le32(0xFFFFFFFFu) + le16(3) + "\x04\x06" + u32s({0, 0}))}});
    // Same idea for a bit channel, but the table expects no warning for this one.
    std::string hugeBitKeys = w3dCompressedAnimation(
        {"A", "S", 10, 30, 0, {w3dChunk(0x283, le32(0x40000000u) + le16(3) + le16(0) + u32s({0}))}});
    // Claims frames 0 to 65535 and carries three values.
    std::string shortPlain = w3dAnimation({"A", "S", 10, 30, 0, {w3dPlainChannel(0, 65535, 1, 0, {1, 2, 3})}});

    struct Row {
        const char* what;
        std::string bytes;
        std::vector<std::string> warnings;
        size_t meshes = 0;
        size_t triangleValues = 0;
    };
    // Chunk ids in warnings are read little-endian: "hell" is 68 65 6C 6C, so the id prints as
    // 0x6C6C6568. A header triangle count of 7 for one triangle is reported, while 0 is accepted
    // silently; in both cases the real list wins and three indices remain. A bad index removes the
    // triangle but keeps the mesh.
    const Row rows[] = {
        {"empty", "", {}},
        {"foreign bytes", std::string("hello, not a model at all"), {"chunk 0x6C6C6568 overruns its parent"}},
        {"top chunk lies about its size", skeleton + w3dChunkWithSize(0x000, 5000, "abc"),
         {"chunk 0x0 overruns its parent"}},
        {"truncated file", skeleton.substr(0, skeleton.size() - 10), {"chunk 0x100 overruns its parent"}},
        {"size word at its maximum", w3dChunkWithSize(0x100, 0xFFFFFFFFu, "abcd"),
         {"chunk 0x100 overruns its parent"}},
        {"triangle names a missing vertex", w3dMesh(badIndex), {"mesh C.T: triangle index out of range"}, 1, 0},
        {"header triangle count lies", w3dMesh(lyingCount), {"mesh C.T: triangle count differs from the header"}, 1,
         3},
        {"header triangle count 0", w3dMesh(noCount), {}, 1, 3},
        {"vertex material list overruns", overrunMaterials, {"chunk 0x2B overruns its parent"}, 1, 3},
        {"huge time-coded key count", hugeKeys, {"animation A: short time-coded channel"}},
        {"huge bit key count", hugeBitKeys, {}},
        {"plain channel longer than its data", shortPlain, {"animation A: short channel"}},
    };
    for (const Row& row : rows) {
        qor_model::W3dFile file = qor_model::parseW3d(row.bytes);
        // The whole list is compared, so an extra or repeated warning fails as well.
        EXPECT_EQ(file.warnings, row.warnings) << row.what;
        // Must stop the test on a mismatch, since meshes[0] is read next.
        ASSERT_EQ(file.meshes.size(), row.meshes) << row.what;
        if (row.meshes > 0) {
            EXPECT_EQ(file.meshes[0].triangles.size(), row.triangleValues) << row.what;
        }
    }

    qor_model::W3dFile ten = qor_model::parseW3d(w3dMesh(tenFloats));
    // The tenth float is an incomplete vertex and is dropped. Normals that do not cover every
    // vertex are replaced as a whole by zeros, which keeps both lists the same length.
    EXPECT_EQ(ten.meshes[0].vertices.size(), 9u);
    EXPECT_EQ(ten.meshes[0].normals, std::vector<float>(9, 0.0f));
    // The intact skeleton before the false chunk survives with its three pivots.
    EXPECT_EQ(qor_model::parseW3d(skeleton + w3dChunkWithSize(0x000, 5000, "abc")).hierarchies[0].pivots.size(),
              3u);
}

// Tiny channels over many pivots of a 100000-frame animation would each lay
// out every frame; the file's channel data stays under the reader's budget.
TEST(W3dReader, ChannelDataIsBounded) {
    W3dAnimationSpec spec{"BIG", "S", 100000, 30, 0, {}};
    // A rotation over 100000 frames takes 100000 x 4 floats, 1.6 million bytes, so 4000 pivots
    // would ask for 6.4 GB from a file under 200000 bytes.
    for (uint16_t pivot = 0; pivot < 4000; ++pivot) {
        spec.channels.push_back(w3dTimeCodedChannel(pivot, 6, 4, {{0, {0, 0, 0, 1}}}));
    }
    std::string bytes = w3dCompressedAnimation(spec);
    EXPECT_LT(bytes.size(), size_t{200000});
    qor_model::W3dFile file = qor_model::parseW3d(bytes);
    ASSERT_EQ(file.animations.size(), 1u);
    uint64_t held = 0;
    for (const auto& list : file.animations[0].rotations) {
        held += list.size() * sizeof(float);
    }
    // The budget limits the data without discarding it all: some rotations must remain. The exact
    // list below also means one warning for the animation, not one for every refused channel.
    EXPECT_LE(held, qor_model::kW3dMaxChannelBytes);
    EXPECT_GT(held, uint64_t{0});
    EXPECT_EQ(file.warnings, (std::vector<std::string>{"animation BIG: channel data exceeds the limit"}));

    // Far pivot indexes over many animations cannot ask for unbounded lists either.
    std::string many;
    // Each animation has a single value for pivot 65535. Slots up to that index would be 65536 per
    // list, over 131 million across 2000 animations.
    for (int i = 0; i < 2000; ++i) {
        many += w3dAnimation({"A", "S", 1, 30, 0, {w3dPlainChannel(0, 0, 65535, 0, {1})}});
    }
    qor_model::W3dFile far = qor_model::parseW3d(many);
    // The animations themselves are all kept; the limit shows up as a warning, whose text and
    // number are left open.
    EXPECT_EQ(far.animations.size(), 2000u);
    EXPECT_EQ(far.warnings.empty(), false);
}

}  // namespace
