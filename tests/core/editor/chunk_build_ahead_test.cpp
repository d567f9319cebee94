// An open's render chunks built ahead on other threads are the chunks built
// one by one on the core's: the same bytes, in the order taken, for every
// chunk or only some, with a build's error handed to the step that takes
// that chunk, and nothing left running when the open goes early.

#include "core/editor/chunk_build_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamedata/game_files.h"
#include "core/terrain/terrain_error.h"
#include "fixtures/map_builder.h"

namespace {

using namespace qor_editor;

std::vector<std::array<int32_t, 2>> originsOf(const MapTerrain& terrain) {
    std::vector<std::array<int32_t, 2>> origins;
    for (int32_t y0 = 0; y0 < terrain.height - 1; y0 += 32) {
        for (int32_t x0 = 0; x0 < terrain.width - 1; x0 += 32) {
            origins.push_back({x0, y0});
        }
    }
    return origins;
}

bool sameChunk(const ChunkBytes& a, const TerrainChunk& b) {
    return a.x == b.x && a.y == b.y && a.vertices == vertexBytes(b.vertices) &&
           a.indices == indexBytes(b.indices) && a.impassableIndices == indexBytes(b.impassableIndices);
}

TEST(ChunkBuildAhead, ChunksAreThoseBuiltOneByOneInTheOrderTaken) {
    const MapTerrain terrain = qor_test::makeTerrain(300, 240, 4);
    const TerrainAtlasLayout layout = TerrainAtlasBuilder().build(terrain, GameFiles{}).layout;
    const std::vector<std::array<int32_t, 2>> all = originsOf(terrain);
    std::vector<std::array<int32_t, 2>> some;
    for (std::size_t i = 0; i < all.size(); i += 3) {
        some.push_back(all[i]);
    }
    struct Case {
        const char* name;
        const std::vector<std::array<int32_t, 2>>* origins;
        int threads;
        std::size_t ahead;
    };
    for (const Case& c :
         {Case{"every chunk, three threads", &all, 3, 12}, Case{"every third chunk", &some, 2, 4},
          Case{"one ahead", &all, 3, 1}, Case{"no threads", &some, 0, 12}}) {
        SCOPED_TRACE(c.name);
        ChunkBuildAhead ahead(terrain, layout, *c.origins, c.threads, c.ahead);
        for (std::size_t i = 0; i < c.origins->size(); ++i) {
            int32_t missing = 0;
            const TerrainChunk expected =
                TerrainChunkBuilder().build(terrain, layout, (*c.origins)[i][0], (*c.origins)[i][1], missing);
            EXPECT_TRUE(sameChunk(ahead.take(i), expected)) << i;
        }
    }
    EXPECT_EQ(ChunkBuildAhead::threadsFor(12), 0) << "a small map builds its chunks itself";
}

TEST(ChunkBuildAhead, ABuildsErrorComesWithItsChunkAndAnEarlyEndStopsTheThreads) {
    MapTerrain terrain = qor_test::makeTerrain(300, 240, 4);
    // The passability rows end in the fifth chunk row: its chunks cannot be built.
    terrain.cellCliffState.resize(static_cast<std::size_t>(140 * ((terrain.width + 7) / 8)));
    const TerrainAtlasLayout layout = TerrainAtlasBuilder().build(terrain, GameFiles{}).layout;
    const std::vector<std::array<int32_t, 2>> origins = originsOf(terrain);
    ChunkBuildAhead ahead(terrain, layout, origins, 3, 12);
    std::string error;
    std::size_t i = 0;
    for (; i < origins.size() && error.empty(); ++i) {
        try {
            (void)ahead.take(i);
        } catch (const TerrainError& failure) {
            error = failure.what();
        }
    }
    EXPECT_EQ(origins[i - 1][1], 128) << "the first chunk of the row the rows end in";
    EXPECT_NE(error.find("passability"), std::string::npos) << error;
    {
        // Gone after one chunk of many: its threads end with it.
        ChunkBuildAhead early(terrain, layout, origins, 3, 12);
        (void)early.take(0);
    }
}

}  // namespace
