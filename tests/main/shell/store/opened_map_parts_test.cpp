// A ready map read over several reads, as the core queue's turns do with a
// big one: nothing of it is published until it is whole, and what changes
// meanwhile comes with it.
#include <gtest/gtest.h>

#include <map>

#include "core_store.h"
#include "fixtures/map_builder.h"
#include "main/shell/store/store_changes.h"

namespace store_test {
namespace {

using namespace qor_app;

class OpenedMapParts : public CoreStore {
protected:
    void SetUp() override {
        CoreStore::SetUp();
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.terrain = qor_test::makeTerrain(100, 70, 2);
        widePath = dir.write("Maps/Wide/Wide.map", qor_test::buildMap(spec)).string();
        openGame();
        read();  // the game's sections
        // Every read does one part of the map at most.
        marks.outOfTime = [] { return true; };
    }

    StoreChanges read() { return readStoreChanges(*reader, marks); }

    // Reads until a batch brings a map; the batches before it must bring
    // nothing of the map being read.
    StoreChanges readUntilMap(int& reads) {
        reads = 0;
        for (;;) {
            StoreChanges batch = read();
            ++reads;
            if (batch.map || reads > 100) {
                return batch;
            }
            EXPECT_TRUE(marks.readingMap()) << "read " << reads;
            EXPECT_FALSE(batch.mapModels || batch.triggers || batch.mapProperties || batch.textureUsage ||
                         batch.mapEdit || batch.terrain || batch.mapObjects || batch.polygonTriggerTerms ||
                         batch.editorTerms)
                << "read " << reads << " brought a section of the unfinished map";
        }
    }

    // Each chunk's bytes by row id.
    static std::map<std::int64_t, Bytes> chunkVertices(const MapScene& scene) {
        std::map<std::int64_t, Bytes> bytes;
        for (std::size_t i = 0; i < scene.terrainIds.size() && i < scene.terrain.size(); ++i) {
            bytes[scene.terrainIds[i]] = scene.terrain[i].vertices;
        }
        return bytes;
    }

    std::string widePath;
    StoreReadMarks marks;
};

TEST_F(OpenedMapParts, AReadyMapIsPublishedOnlyOnceItsLastPartIsRead) {
    openMap(widePath);
    const std::int64_t chunks = queryInt("SELECT count(*) FROM map_terrain");
    ASSERT_GT(chunks, 4);
    int reads = 0;
    const StoreChanges batch = readUntilMap(reads);
    ASSERT_TRUE(batch.map);
    // The map row, a chunk a read, the lists, and the rest.
    EXPECT_GE(reads, chunks + 2);
    EXPECT_FALSE(marks.readingMap());
    EXPECT_EQ(batch.map->state, "ready");
    const MapScene whole = reader->mapScene();
    const MapScene& scene = batch.map->scene;
    EXPECT_EQ(scene.key, whole.key);
    EXPECT_EQ(scene.heights, whole.heights);
    EXPECT_EQ(scene.terrainIds, whole.terrainIds);
    EXPECT_EQ(scene.terrainRevisions, whole.terrainRevisions);
    EXPECT_EQ(chunkVertices(scene), chunkVertices(whole));
    EXPECT_EQ(scene.objects, whole.objects);
    EXPECT_FALSE(batch.map->players.empty());
    // What waited for the map comes with it.
    EXPECT_TRUE(batch.mapModels && batch.triggers && batch.mapProperties && batch.textureUsage &&
                batch.polygonTriggerTerms && batch.editorTerms);
    EXPECT_TRUE(read().isEmpty());
}

TEST_F(OpenedMapParts, WithTimeEnoughTheMapComesInOneRead) {
    openMap(widePath);
    marks.outOfTime = [] { return false; };
    const StoreChanges batch = read();
    ASSERT_TRUE(batch.map);
    EXPECT_EQ(batch.map->scene.terrain.size(),
              static_cast<std::size_t>(queryInt("SELECT count(*) FROM map_terrain")));
    EXPECT_FALSE(marks.readingMap());
}

TEST_F(OpenedMapParts, AnEditBetweenThePartsComesWithTheMap) {
    openMap(widePath);
    read();
    read();  // the map row and the first chunk
    ASSERT_TRUE(marks.readingMap());
    run("terrain.heights\t20,20\t10\t2\t2\t150,150,150,150");
    int reads = 0;
    StoreChanges batch = readUntilMap(reads);
    ASSERT_TRUE(batch.map && batch.terrain && batch.mapEdit);
    EXPECT_GT(batch.mapEdit->terrainRevision, batch.map->edit.terrainRevision);
    EXPECT_EQ(batch.terrain->revision, batch.mapEdit->terrainRevision);
    // The scene as the model keeps it: the map, then the chunks rewritten since.
    std::map<std::int64_t, Bytes> shown = chunkVertices(batch.map->scene);
    for (const StoreReader::TerrainChunkChange& change : batch.terrain->chunks) {
        shown[change.id] = change.chunk.vertices;
    }
    EXPECT_EQ(shown, chunkVertices(reader->mapScene()));
    EXPECT_EQ(batch.terrain->heights, reader->mapScene().heights);
}

TEST_F(OpenedMapParts, AnotherMapOpenedDuringThePartsDropsTheUnfinishedOne) {
    openMap(widePath);
    const std::string wideKey = reader->mapScene().key;
    read();
    read();
    ASSERT_TRUE(marks.readingMap());
    openMap(mapPath);
    int reads = 0;
    const StoreChanges batch = readUntilMap(reads);
    ASSERT_TRUE(batch.map);
    EXPECT_NE(batch.map->scene.key, wideKey);
    EXPECT_EQ(batch.map->scene.key, reader->mapScene().key);
    EXPECT_EQ(chunkVertices(batch.map->scene), chunkVertices(reader->mapScene()));
    EXPECT_FALSE(marks.readingMap());
}

TEST_F(OpenedMapParts, AMapThatIsNotReadyIsNotReadInParts) {
    openMap(widePath);
    exec("UPDATE map SET state = 'error', message = 'broken', revision = revision + 1000");
    const StoreChanges batch = read();
    ASSERT_TRUE(batch.map);
    EXPECT_EQ(batch.map->state, "error");
    EXPECT_TRUE(batch.map->scene.isEmpty());
    EXPECT_FALSE(marks.readingMap());
}

}  // namespace
}  // namespace store_test
