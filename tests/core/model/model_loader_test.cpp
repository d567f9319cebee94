/*
 * Loads W3D models through ModelLoader from files held in memory and checks what comes back:
 * parts, skeleton, textures, bounds, animation list, messages and warnings. load() finds meshes,
 * skeleton and textures by name and returns a LoadedModel, which pose() then takes to produce the
 * bone matrices of an animation, frame after frame. Tests start from the shared W3D fixtures or an
 * empty file set and add small files for a single rule. MemoryModelFiles counts reads, which shows
 * that a file needed several times is fetched once.
 */
#include "core/model/model_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/model/tga_decoder.h"
#include "core/model/w3d_reader.h"
#include "fixtures/memory_model_files.h"
#include "fixtures/texture_builder.h"
#include "fixtures/w3d_builder.h"

namespace {

using namespace qor_test;
using qor_model::LoadedModel;
using qor_model::ModelLoader;
using qor_model::ModelVertex;

MemoryModelFiles fixtureFiles() {
    MemoryModelFiles files;
    for (FixtureFile& file : w3dFixtureFiles()) {
        files.add(file.path, std::move(file.bytes));
    }
    return files;
}

ModelVertex vertex(std::array<float, 3> p, std::array<float, 3> n, std::array<float, 2> uv, uint32_t bone) {
    ModelVertex v;
    v.position = p;
    v.normal = n;
    v.uv = uv;
    v.bone = bone;
    return v;
}

TEST(ModelLoader, LoadsTheTankWithItsSkeletonPartsAndSharedTexture) {
    MemoryModelFiles files = fixtureFiles();
    ModelLoader loader(files);
    LoadedModel tank = loader.load("Tank", {}, true);
    EXPECT_EQ(tank.name, "Tank");
    EXPECT_EQ(tank.message, "");
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // list.
    EXPECT_TRUE(tank.warnings.empty()) << tank.warnings.front();
    EXPECT_EQ(tank.skeleton.name, "TANK_SKL");
    ASSERT_EQ(tank.skeleton.pivots.size(), 3u);

    ASSERT_EQ(tank.parts.size(), 3u);
    const qor_model::ModelPart& hull = tank.parts[0];
    EXPECT_EQ(hull.mesh, "TANK.HULL");
    EXPECT_EQ(hull.texture, "tank.tga");
    EXPECT_EQ(hull.bone, 0u);
    EXPECT_FALSE(hull.skinned);
    EXPECT_FALSE(hull.hidden);
    EXPECT_EQ(hull.houseColor, qor_model::HouseColorMode::None);
    EXPECT_EQ(hull.vertices, (std::vector<ModelVertex>{vertex({-1, -1, 0}, {0, 0, 1}, {0, 1}, 0),
                                                       vertex({1, -1, 0}, {0, 0, 1}, {1, 1}, 0),
                                                       vertex({1, 1, 0}, {0, 0, 1}, {1, 0}, 0),
                                                       vertex({-1, 1, 0}, {0, 0, 1}, {0, 0}, 0)}));
    EXPECT_EQ(hull.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));

    EXPECT_EQ(tank.parts[1].mesh, "TANK.TURRET");
    EXPECT_EQ(tank.parts[1].texture, "tank.tga");
    EXPECT_EQ(tank.parts[1].bone, 1u);
    // Vertices stay in the space of their bone: the turret's rest height of 2 is not added here,
    // and the bone number tells which matrix applies.
    EXPECT_EQ(tank.parts[1].vertices[1], vertex({1, 0, 0}, {0, 0, 1}, {1, 1}, 1));

    const qor_model::ModelPart& barrel = tank.parts[2];
    EXPECT_EQ(barrel.texture, "");  // the mesh has no texture coordinates
    EXPECT_EQ(barrel.bone, 2u);
    EXPECT_TRUE(barrel.twoSided);
    EXPECT_EQ(barrel.vertices[2], vertex({0, 0, 1}, {0, -1, 0}, {0, 0}, 2));

    // Rest pose: the barrel hangs at (1, 0, 2) turned 90 degrees.
    for (int k = 0; k < 3; ++k) {
        // The barrel vertex (0, 0, 1) hangs on a pivot at height 2, which gives the upper z of 3.
        // Bounds are therefore taken in the rest pose, and the tolerance allows for rounding in
        // the rotation.
        EXPECT_NEAR(tank.boundsMin[k], (std::array<float, 3>{-1, -1, 0})[k], 1e-5f) << k;
        EXPECT_NEAR(tank.boundsMax[k], (std::array<float, 3>{1, 2, 3})[k], 1e-5f) << k;
    }

    // One texture shared by two meshes is read and decoded once.
    ASSERT_EQ(tank.textures.size(), 1u);
    EXPECT_EQ(tank.textures.at("tank.tga"), makeImage(2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF}));
    EXPECT_EQ(files.reads("art/textures/tank.tga"), 1u);
    EXPECT_EQ(files.reads("art/w3d/tank.w3d"), 1u);

    ASSERT_EQ(tank.animations.size(), 2u);
    EXPECT_EQ(tank.animations[0].name, "TANK_SKL.MOVE");
    EXPECT_EQ(tank.animations[0].file, "art/w3d/tank_anim.w3d");
    EXPECT_EQ(tank.animations[0].frameCount, 4u);
    EXPECT_EQ(tank.animations[0].frameRate, 15u);
    EXPECT_EQ(tank.animations[1].name, "TANK_SKL.SPIN");
    EXPECT_EQ(tank.animations[1].frameRate, 30u);

    // Without the list asked for, none is made.
    EXPECT_TRUE(loader.load("TANK", {}, false).animations.empty());
}

TEST(ModelLoader, SkinnedVerticesCarryTheirOwnBones) {
    MemoryModelFiles files = fixtureFiles();
    ModelLoader loader(files);
    LoadedModel soldier = loader.load("soldier", {}, false);
    EXPECT_EQ(soldier.message, "");
    EXPECT_TRUE(soldier.warnings.empty());
    ASSERT_EQ(soldier.parts.size(), 2u);
    const qor_model::ModelPart& body = soldier.parts[0];
    EXPECT_TRUE(body.skinned);
    EXPECT_EQ(body.bone, 0u);
    std::vector<uint32_t> bones;
    // In a skin the bone comes with the vertex, and the part's own bone stays 0.
    for (const ModelVertex& v : body.vertices) {
        bones.push_back(v.bone);
    }
    EXPECT_EQ(bones, (std::vector<uint32_t>{1, 1, 2, 2}));
    EXPECT_EQ(body.indices, (std::vector<uint32_t>{0, 1, 2, 1, 3, 2}));
    // "Soldier.tga" is found as the DDS of the same base name.
    EXPECT_EQ(body.texture, "soldier.tga");
    // The key stays the lower-cased name the mesh asked for, even though the pixels came from a
    // DDS file, so a part can look up its image by its texture string.
    ASSERT_EQ(soldier.textures.count("soldier.tga"), 1u);
    EXPECT_EQ(soldier.textures.at("soldier.tga").width, 4u);
    EXPECT_EQ(soldier.boundsMin, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(soldier.boundsMax, (std::array<float, 3>{1.5f, 1, 1}));
}

TEST(ModelLoader, HidingRules) {
    MemoryModelFiles files = fixtureFiles();
    ModelLoader loader(files);
    struct Row {
        const char* what;
        ModelLoader::Hiding hiding;
        bool bodyHidden;
        bool gunHidden;
    };
    // The first string is matched against pivot names, the second against part names, where blanks
    // around the name do not matter. HA fails because a word must match the whole name, apart from
    // two digits at the end. The last row hides the gun too, since it hangs below a bone of the
    // hidden skin.
    const Row rows[] = {
        {"nothing hidden", {}, false, false},
        {"muzzle flash on a pivot name, any case", {"hand", ""}, false, true},
        {"muzzle flash word with two digits", {"HA", ""}, false, false},
        {"hidden gun", {"", "  GUN  "}, false, true},
        {"hidden skin hides rigid parts below its bone", {"", "soldier.body"}, true, true},
    };
    for (const Row& row : rows) {
        LoadedModel soldier = loader.load("SOLDIER", row.hiding, false);
        ASSERT_EQ(soldier.parts.size(), 2u) << row.what;
        EXPECT_EQ(soldier.parts[0].hidden, row.bodyHidden) << row.what;
        EXPECT_EQ(soldier.parts[1].hidden, row.gunHidden) << row.what;
    }

    // Flash words match a name or the name with exactly two digits.
    std::string skeleton = w3dHierarchy("F_SKL", {{"ROOTTRANSFORM"}, {"MUZZLEFX01", 0}, {"MUZZLEFX1", 0},
                                                   {"MUZZLEFX001", 0}, {"MUZZLEFXAB", 0}, {"muzzlefx", 0}});
    std::string meshes;
    std::vector<W3dSubObjectSpec> objects;
    // One mesh hangs on each of the pivots 1 to 5, so the hidden flags of the parts read as one
    // answer per pivot name.
    for (uint32_t b = 1; b <= 5; ++b) {
        W3dMeshSpec mesh;
        mesh.name = "M" + std::to_string(b);
        mesh.container = "F";
        mesh.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        mesh.triangles = {0, 1, 2};
        meshes += w3dMesh(mesh);
        objects.push_back({b, "F.M" + std::to_string(b)});
    }
    files.add("art/w3d/f.w3d", skeleton + meshes + w3dHlod("F", "F_SKL", objects));
    LoadedModel flash = loader.load("F", {"MuzzleFX", ""}, false);
    std::vector<bool> hidden;
    for (const auto& part : flash.parts) {
        hidden.push_back(part.hidden);
    }
    // MUZZLEFX01 and muzzlefx match; one digit, three digits and two letters do not.
    EXPECT_EQ(hidden, (std::vector<bool>{true, false, false, false, true}));
}

TEST(ModelLoader, ProblemsBecomeMessagesAndWarnings) {
    MemoryModelFiles files = fixtureFiles();
    W3dMeshSpec skin;
    skin.name = "SKIN";
    skin.container = "B";
    skin.attributes = kW3dSkin;
    skin.vertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    skin.triangles = {0, 1, 2, 0, 2, 3};
    skin.textures = {"Missing.tga", "broken.tga"};
    // The list {1, 0} gives the first triangle texture 1 and the second texture 0, so the part
    // order checked below comes from the texture index and not from the order of the triangles.
    skin.passes = {{{0}, {0}, {1, 0}, {0, 0, 1, 0, 1, 1, 0, 1}}};
    files.add("art/w3d/b.w3d",
              w3dMesh(skin) + w3dHlod("B", "B_SKL", {{0, "B.SKIN"}, {1, "B.NOPE"}, {0, "OTHER.THING"}}));
    files.add("art/textures/broken.tga", "not a picture");
    qor_model::Image scratch;
    std::string decodeError;
    // Running the decoder on the same bytes yields the exact text expected in the warning below,
    // so a change in its wording does not break this test.
    ASSERT_FALSE(qor_model::decodeTga("not a picture", scratch, decodeError));

    ModelLoader loader(files);
    LoadedModel b = loader.load("b", {}, true);
    EXPECT_EQ(b.message, "");
    // Texture warnings come last and in name order, broken before missing, although the parts have
    // them the other way round. None of these problems stops the load, so message stays empty.
    EXPECT_EQ(b.warnings, (std::vector<std::string>{"skeleton B_SKL not found", "skin B.SKIN has no bone links",
                                                    "2 sub-objects are not meshes or were not found",
                                                    "texture broken.tga: " + decodeError,
                                                    "texture missing.tga not found"}));
    // When the named skeleton is not found, a single root pivot takes its place under an empty
    // skeleton name. The animation list is then empty even though it was asked for.
    ASSERT_EQ(b.skeleton.pivots.size(), 1u);
    EXPECT_EQ(b.skeleton.pivots[0].name, "ROOTTRANSFORM");
    EXPECT_EQ(b.skeleton.name, "");
    EXPECT_TRUE(b.animations.empty());
    // Two textures give two parts, the lower texture index first; the shared
    // corner vertices are copied into both.
    ASSERT_EQ(b.parts.size(), 2u);
    EXPECT_EQ(b.parts[0].texture, "missing.tga");
    EXPECT_EQ(b.parts[1].texture, "broken.tga");
    // A skin without bone links is loaded as a rigid part.
    EXPECT_FALSE(b.parts[0].skinned);
    EXPECT_EQ(b.parts[0].vertices.size(), 3u);
    EXPECT_EQ(b.parts[1].vertices.size(), 3u);
    // Parts keep their texture names when the image could not be loaded, so a name in a part may
    // have no entry in textures.
    EXPECT_TRUE(b.textures.empty());

    // Here message reports that there is nothing to show, whereas warnings go with a model that
    // still has parts.
    EXPECT_EQ(loader.load("Nothing", {}, true).message, "no model file art/w3d/nothing.w3d");
    LoadedModel bones = loader.load("TANK_SKL", {}, true);
    EXPECT_EQ(bones.message, "the model has no meshes to show");
    EXPECT_TRUE(bones.parts.empty());

    // A sub-object missing from the model's file is looked for in its container's file.
    files.add("art/w3d/c.w3d", w3dHlod("C", "", {{5, "TANK.TURRET"}}));
    LoadedModel c = loader.load("C", {}, false);
    EXPECT_TRUE(c.warnings.empty());
    ASSERT_EQ(c.parts.size(), 1u);
    EXPECT_EQ(c.parts[0].mesh, "TANK.TURRET");
    EXPECT_EQ(c.parts[0].bone, 0u);  // bone 5 is not in the one-pivot skeleton

    // A house-colour texture is read from the DDS of its base name.
    W3dMeshSpec house;
    house.name = "HOUSECOLOR01";
    house.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    house.triangles = {0, 1, 2};
    house.textures = {"ZHCA.tga"};
    house.passes = {{{0}, {0}, {0}, {0, 0, 1, 0, 0, 1}}};
    // Both meshes share the house-colour name. The textured one gets AlphaMask; the copy without
    // texture coordinates uses no texture and gets Multiply. plain.tga is not in the file set, and
    // the empty warnings show that it is not looked for.
    W3dMeshSpec plain = house;
    plain.textures = {"plain.tga"};
    plain.passes[0].texcoords.clear();
    files.add("art/w3d/h.w3d", w3dMesh(house) + w3dMesh(plain));
    files.add("art/textures/zhca.dds", ddsFile(makeImage(4, 4, {}), DdsFormat::Dxt1));
    LoadedModel h = loader.load("h", {}, false);
    ASSERT_EQ(h.parts.size(), 2u);
    EXPECT_EQ(h.parts[0].houseColor, qor_model::HouseColorMode::AlphaMask);
    EXPECT_EQ(h.parts[1].houseColor, qor_model::HouseColorMode::Multiply);
    EXPECT_EQ(h.textures.count("zhca.tga"), 1u);
    EXPECT_TRUE(h.warnings.empty());
}

TEST(ModelLoader, AllPartsHiddenGivesUnitBounds) {
    MemoryModelFiles files = fixtureFiles();
    ModelLoader loader(files);
    LoadedModel soldier = loader.load("soldier", {"", "soldier.body"}, false);
    // Hidden parts do not count for the bounds, and with none left to measure the box is -1 to 1
    // on each axis. Their texture is loaded all the same.
    EXPECT_EQ(soldier.boundsMin, (std::array<float, 3>{-1, -1, -1}));
    EXPECT_EQ(soldier.boundsMax, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(soldier.textures.size(), 1u);
}

TEST(ModelLoader, PosesAnimationsFrameByFrame) {
    MemoryModelFiles files = fixtureFiles();
    ModelLoader loader(files);
    LoadedModel tank = loader.load("tank", {}, true);
    std::string message;
    qor_model::ModelPose move = loader.pose(tank, "tank_skl.move", message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(move.frameCount, 4u);
    EXPECT_EQ(move.frameRate, 15u);
    // Four frames of three bones are stored frame by frame, at frame * 3 + bone. The single 0 in
    // visible is at 5 = 1 * 3 + 2, the barrel in frame 1.
    ASSERT_EQ(move.bones.size(), 12u);
    EXPECT_EQ(move.visible, (std::vector<uint8_t>{1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1}));
    // Frame 2, bone 1: the turret moved 2 along x.
    EXPECT_FLOAT_EQ(move.bones[2 * 3 + 1][12], 2.0f);
    EXPECT_FLOAT_EQ(move.bones[2 * 3 + 1][14], 2.0f);

    // An empty animation name asks for the rest pose, returned as a single frame.
    qor_model::ModelPose rest = loader.pose(tank, "", message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(rest.frameCount, 1u);
    EXPECT_EQ(rest.frameRate, 30u);
    EXPECT_EQ(rest.bones, qor_model::poseHierarchy(tank.skeleton, nullptr, 0, nullptr));

    // An unknown name sets the message and still returns the rest pose, so the caller has usable
    // matrices.
    qor_model::ModelPose unknown = loader.pose(tank, "walk", message);
    EXPECT_EQ(message, "unknown animation walk");
    EXPECT_EQ(unknown.bones, rest.bones);

    // The file went away after the list was made: the rest pose, no message.
    message.clear();
    files.remove("art/w3d/tank_tc.w3d");
    loader.load("tank", {}, false);
    // The tank object still lists SPIN from the first load, so the name is known, but its file can
    // no longer be read. A frame count of 1 shows that the rest pose came back.
    qor_model::ModelPose gone = loader.pose(tank, "TANK_SKL.SPIN", message);
    EXPECT_EQ(message, "");
    EXPECT_EQ(gone.frameCount, 1u);
}

// Holding every frame of a long animation of a big skeleton at once is
// bounded: the pose keeps the frames that fit.
TEST(ModelLoader, LongPosesAreBounded) {
    MemoryModelFiles files;
    std::vector<W3dPivotSpec> pivots{{"ROOTTRANSFORM"}};
    for (int i = 1; i < 40; ++i) {
        pivots.push_back({"B" + std::to_string(i), i - 1, {1, 0, 0}});
    }
    W3dMeshSpec mesh;
    mesh.name = "M";
    mesh.container = "LONG";
    mesh.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    mesh.triangles = {0, 1, 2};
    files.add("art/w3d/long.w3d", w3dHierarchy("LONG_SKL", pivots) + w3dMesh(mesh) +
                                      w3dHlod("LONG", "LONG_SKL", {{39, "LONG.M"}}) +
                                      w3dAnimation({"LONG.RUN", "LONG_SKL", 100000, 30, 0, {}}));
    ModelLoader loader(files);
    LoadedModel model = loader.load("long", {}, true);
    ASSERT_EQ(model.animations.size(), 1u);
    EXPECT_EQ(model.animations[0].frameCount, 100000u);
    std::string message;
    qor_model::ModelPose pose = loader.pose(model, "LONG.RUN", message);
    // The division keeps whole frames. All 100000 frames of 40 matrices would make 4000000, so the
    // count is cut to what kMaxPoseMatrices allows, while the animation list above still reports
    // the full length.
    EXPECT_EQ(pose.frameCount, static_cast<uint32_t>(qor_model::kMaxPoseMatrices / 40));
    EXPECT_EQ(pose.bones.size(), size_t{pose.frameCount} * 40);
    EXPECT_LE(pose.bones.size(), qor_model::kMaxPoseMatrices);
}

TEST(ModelLoader, PathsAndTextureLookup) {
    EXPECT_EQ(ModelLoader::modelPath("AVTank_SKN"), "art/w3d/avtank_skn.w3d");
    MemoryModelFiles files;
    files.add("art/textures/a.tga", "x");
    files.add("art/textures/b.dds", "x");
    files.add("art/textures/b.tga", "x");
    files.add("art/textures/plain.dds", "x");
    ModelLoader loader(files);
    EXPECT_EQ(loader.findTexture("a.tga"), "art/textures/a.tga");
    // A DDS of the same base name wins over the TGA itself. The name is searched as given, so
    // A.tga is not found below and callers have to pass lower case.
    EXPECT_EQ(loader.findTexture("b.tga"), "art/textures/b.dds");
    EXPECT_EQ(loader.findTexture("plain"), "art/textures/plain.dds");
    EXPECT_EQ(loader.findTexture("A.tga"), "");
    EXPECT_EQ(loader.findTexture("none.tga"), "");
}

TEST(ModelLoader, EveryFileIsParsedOncePerLoad) {
    MemoryModelFiles files = fixtureFiles();
    // TANK.NONE points to a file already read for the other two, and not finding it there must not
    // cause a second read.
    files.add("art/w3d/d.w3d", w3dHlod("D", "TANK_SKL", {{0, "TANK.HULL"}, {1, "TANK.TURRET"}, {2, "TANK.NONE"}}));
    ModelLoader loader(files);
    LoadedModel d = loader.load("d", {}, false);
    EXPECT_EQ(d.parts.size(), 2u);
    EXPECT_EQ(d.warnings, (std::vector<std::string>{"1 sub-objects are not meshes or were not found"}));
    EXPECT_EQ(files.reads("art/w3d/tank.w3d"), 1u);
    EXPECT_EQ(files.reads("art/w3d/tank_skl.w3d"), 1u);
}

TEST(ModelLoader, AnAnimationNamedTwiceIsListedOnceFromTheFirstFile) {
    MemoryModelFiles files = fixtureFiles();
    // This repeats the name of MOVE in other letter case with 9 frames. The entry from
    // tank_anim.w3d comes first and wins, so the list shows 4 frames.
    files.add("art/w3d/tank_zz.w3d", w3dAnimation({"tank_skl.move", "tank_skl", 9, 5, 0, {}}));
    // Neither of these is listed: the first has 0 frames and the second belongs to another
    // skeleton.
    files.add("art/w3d/tank_a.w3d", w3dAnimation({"TANK_SKL.EMPTY", "TANK_SKL", 0, 5, 0, {}}) +
                                         w3dAnimation({"OTHER.RUN", "OTHER_SKL", 3, 5, 0, {}}));
    ModelLoader loader(files);
    LoadedModel tank = loader.load("tank", {}, true);
    std::vector<std::string> listed;
    for (const auto& info : tank.animations) {
        listed.push_back(info.name + " " + info.file + " " + std::to_string(info.frameCount));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"TANK_SKL.MOVE art/w3d/tank_anim.w3d 4",
                                                "TANK_SKL.SPIN art/w3d/tank_tc.w3d 5"}));
}

TEST(ModelLoader, WithoutAnHlodEveryMeshHangsOnTheRoot) {
    MemoryModelFiles files = fixtureFiles();
    std::string bytes;
    ASSERT_TRUE(files.read("art/w3d/tank_skl.w3d", bytes));
    W3dMeshSpec mesh;
    mesh.name = "LOOSE";
    mesh.vertices = {0, 0, 5, 1, 0, 5, 0, 1, 5};
    mesh.triangles = {0, 1, 2};
    // The file holds the tank's three pivots beside the mesh, but with no HLOD to name a skeleton
    // they are not used, and the model gets the one-pivot root.
    files.add("art/w3d/loose.w3d", bytes + w3dMesh(mesh));
    ModelLoader loader(files);
    LoadedModel loose = loader.load("loose", {}, true);
    ASSERT_EQ(loose.skeleton.pivots.size(), 1u);
    EXPECT_EQ(loose.skeleton.pivots[0].name, "ROOTTRANSFORM");
    EXPECT_EQ(loose.skeleton.name, "");
    EXPECT_TRUE(loose.animations.empty());  // an unnamed skeleton has none
    ASSERT_EQ(loose.parts.size(), 1u);
    EXPECT_EQ(loose.parts[0].bone, 0u);
    EXPECT_EQ(loose.boundsMin, (std::array<float, 3>{0, 0, 5}));
    EXPECT_EQ(loose.boundsMax, (std::array<float, 3>{1, 1, 5}));
}

}  // namespace
