#include "main/mapview/scene_uploads.h"

#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace {

using mapview_test::flatScene;
using qor_app::MapScene;
using qor_app::SceneUploads;

MapScene sceneOf(const char* key, std::int64_t terrainRevision) {
    MapScene scene = flatScene(3, 3, 0, 0);
    scene.key = key;
    scene.terrain.resize(3);
    scene.terrainRevisions = {1, 1, 1};
    scene.terrainRevision = terrainRevision;
    return scene;
}

TEST(SceneUploadsTest, ANewKeyUploadsAndLaterScenesOfItWait) {
    SceneUploads uploads;
    EXPECT_EQ(uploads.present(sceneOf("a#1", 1)), SceneUploads::Present::Upload);
    EXPECT_EQ(uploads.present(sceneOf("a#1", 2)), SceneUploads::Present::Wait);
    EXPECT_EQ(uploads.sceneKey(), "");
    const auto merge = uploads.merge("a#1", sceneOf("a#1", 1));
    ASSERT_TRUE(merge);
    // The upload is installed with the scene it was built from, then the
    // newer scene follows through the same-key path.
    EXPECT_EQ(merge->uploaded.terrainRevision, 1);
    ASSERT_TRUE(merge->newer);
    EXPECT_EQ(merge->newer->terrainRevision, 2);
    EXPECT_EQ(uploads.sceneKey(), "a#1");
    EXPECT_EQ(uploads.present(sceneOf("a#1", 3)), SceneUploads::Present::Show);
    EXPECT_FALSE(uploads.merge("a#1", sceneOf("a#1", 1))) << "nothing waits";
}

TEST(SceneUploadsTest, StaleResultsAreDropped) {
    SceneUploads uploads;
    uploads.present(sceneOf("a#1", 1));
    EXPECT_EQ(uploads.present(sceneOf("b#1", 1)), SceneUploads::Present::Upload);
    EXPECT_FALSE(uploads.merge("a#1", sceneOf("a#1", 1)));
    EXPECT_EQ(uploads.sceneKey(), "");
    const auto merge = uploads.merge("b#1", sceneOf("b#1", 1));
    ASSERT_TRUE(merge);
    // A key on screen while another uploads starts afresh.
    EXPECT_EQ(uploads.present(sceneOf("c#1", 1)), SceneUploads::Present::Upload);
    EXPECT_EQ(uploads.present(sceneOf("b#1", 2)), SceneUploads::Present::Upload);
    EXPECT_EQ(uploads.uploadKey(), "b#1");
}

// Chunk i's bytes: a vertex buffer that names the chunk and its revision.
qor_app::TerrainChunk chunkBytes(std::uint8_t chunk, std::uint8_t revision) {
    return qor_app::TerrainChunk{qor_app::Bytes(std::vector<std::uint8_t>{chunk, revision}), {}, {}};
}

MapScene withBytes(MapScene scene) {
    for (std::size_t i = 0; i < scene.terrain.size(); ++i) {
        scene.terrain[i] =
            chunkBytes(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(scene.terrainRevisions[i]));
    }
    return scene;
}

// The upload holds the uploading scene's bytes; what waits for it keeps
// those its merge rebuilds and nothing else, so no chunk is held twice, and
// a scene handed over without bytes it had handed over before finds them.
TEST(SceneUploadsTest, TheWaitingSceneKeepsOnlyTheChunksItsMergeRebuilds) {
    SceneUploads uploads;
    const MapScene first = withBytes(sceneOf("a#1", 1));
    ASSERT_EQ(uploads.present(first), SceneUploads::Present::Upload);
    EXPECT_EQ(first.terrain[0].vertices.holders(), 1) << "the waiting copy holds no chunk";

    MapScene edited = sceneOf("a#1", 2);
    edited.terrainRevisions = {1, 7, 1};
    edited.terrain[1] = chunkBytes(1, 7);  // the only chunk the edit brought
    ASSERT_EQ(uploads.present(edited), SceneUploads::Present::Wait);
    // Then a scene of another change, with no chunk bytes of its own.
    MapScene later = sceneOf("a#1", 2);
    later.terrainRevisions = {1, 7, 1};
    later.objectsRevision = 3;
    ASSERT_EQ(uploads.present(later), SceneUploads::Present::Wait);

    const auto merge = uploads.merge("a#1", first);
    ASSERT_TRUE(merge && merge->newer);
    const MapScene& newer = *merge->newer;
    EXPECT_EQ(newer.objectsRevision, 3);
    EXPECT_TRUE(newer.terrain[0].vertices.empty());
    EXPECT_EQ(newer.terrain[1].vertices, chunkBytes(1, 7).vertices);
    EXPECT_TRUE(newer.terrain[2].vertices.empty());
    EXPECT_EQ(qor_app::diffScenes(merge->uploaded, newer, 3).chunks, (std::vector<std::size_t>{1}));
}

TEST(SceneUploadsTest, OnlyAnUploadNeedsTheWholeScene) {
    SceneUploads uploads;
    EXPECT_TRUE(uploads.needsWhole("a#1"));
    uploads.present(sceneOf("a#1", 1));
    EXPECT_FALSE(uploads.needsWhole("a#1")) << "it waits for its upload";
    EXPECT_TRUE(uploads.needsWhole("b#1"));
    uploads.merge("a#1", sceneOf("a#1", 1));
    EXPECT_FALSE(uploads.needsWhole("a#1")) << "on screen: its changes apply";
    uploads.present(sceneOf("b#1", 1));
    EXPECT_TRUE(uploads.needsWhole("a#1")) << "on screen while another uploads: afresh";
}

TEST(SceneUploadsTest, DiffRebuildsOnlyChangedSlots) {
    const MapScene shown = sceneOf("a#1", 1);
    MapScene next = shown;
    EXPECT_FALSE(qor_app::diffScenes(shown, next, 3).any());
    next.terrainRevision = 2;
    next.terrainRevisions = {1, 5, 1};
    next.objectsRevision = 9;
    auto diff = qor_app::diffScenes(shown, next, 3);
    EXPECT_EQ(diff.chunks, (std::vector<std::size_t>{1}));
    EXPECT_TRUE(diff.objects);
    EXPECT_FALSE(diff.water);
    EXPECT_FALSE(diff.atlas);
    // Another slot count: no slot is touched.
    EXPECT_TRUE(qor_app::diffScenes(shown, next, 2).chunks.empty());
    // Slots past the shown revisions are rebuilt.
    MapScene shorter = shown;
    shorter.terrainRevisions = {1};
    EXPECT_EQ(qor_app::diffScenes(shorter, next, 3).chunks, (std::vector<std::size_t>{1, 2}));
    next.polygonRevision = 4;
    next.atlasRevision = 4;
    diff = qor_app::diffScenes(shown, next, 3);
    EXPECT_TRUE(diff.water);
    EXPECT_TRUE(diff.atlas);
}

}  // namespace
