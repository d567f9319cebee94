/*
 * Runs the real maps through the whole chain and compares the stages with each other instead of
 * with fixed numbers. Each map file is decompressed and parsed, its atlas is built, its cells are
 * cut into chunks, and its rows are computed for publishing. The totals must agree: four vertices
 * per cell, as many impassable cells drawn as the data row counts, and a texture class for each
 * tile entry. The test skips itself when the real data folder is not there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/gamedata/compressed_data.h"
#include "core/mapfile/map_file.h"
#include "core/terrain/terrain_atlas.h"
#include "core/terrain/terrain_chunks.h"
#include "core/terrain/terrain_publisher.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

namespace fs = std::filesystem;

// The real maps render and publish whole: every cell in exactly one chunk,
// every tile of the map's classes found in the atlas layout.
TEST(TerrainRenderRealMaps, EveryMapBuildsItsChunksAndRows) {
    const fs::path root = qor_test::realDataDir();
    const fs::path ini = root / "ini" / "zh104" / "INI" / "Terrain.ini";
    // With no data folder the path above is a relative one, so root is tested before the disk is
    // asked about it.
    if (root.empty() || !fs::is_regular_file(ini)) {
        GTEST_SKIP() << "no real maps or Terrain.ini in the shared real data folder";
    }
    GameFiles files;
    GameFiles::Source source;
    source.path = ini;
    source.name = "Data/INI/Terrain.ini";
    files.add("data/ini/terrain.ini", source);

    std::vector<fs::path> maps;
    // Empty files are left out because they hold no map to decompress.
    for (const auto& entry : fs::recursive_directory_iterator(root / "maps")) {
        if (entry.is_regular_file() && entry.path().extension() == ".map" && entry.file_size() > 0) {
            maps.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order; sorting makes the maps run in the same order each
    // time.
    std::sort(maps.begin(), maps.end());
    // A folder without maps would otherwise pass with nothing checked.
    ASSERT_FALSE(maps.empty());
    for (const fs::path& path : maps) {
        SCOPED_TRACE(path.filename().string());
        std::string plain;
        std::string error;
        ASSERT_TRUE(decompressGameData(qor_test::readFile(path), plain, error)) << error;
        MapFile map;
        ASSERT_TRUE(parseMap(plain, map, error)) << error;
        const MapTerrain& terrain = map.terrain;

        const TerrainAtlas atlas = TerrainAtlasBuilder().build(terrain, files);
        // The layout holds one slot more than the map has texture classes.
        EXPECT_EQ(atlas.layout.slots.size(), terrain.textureClasses.size() + 1);
        EXPECT_EQ(atlas.image.pixels.size(),
                  static_cast<size_t>(atlas.layout.width) * static_cast<size_t>(atlas.layout.height) * 4);
        // No picture is at hand, so every class reports one error and draws as the placeholder.
        EXPECT_EQ(atlas.errors.size(), terrain.textureClasses.size());
        for (const std::string& text : atlas.errors) {
            // rfind with position 0 can match at the very start alone, so this asks whether the
            // text begins with "terrain ".
            EXPECT_EQ(text.rfind("terrain ", 0), 0u) << text;
        }

        // Handed to each build call in turn, so one tile missing from the layout in any chunk is
        // enough to fail the check after the loops.
        int32_t missing = 0;
        size_t vertices = 0;
        size_t impassable = 0;
        // The steps of 32 match the chunk size. A chunk at the right or lower edge covers the
        // cells that remain, and the vertex total below shows a cell left out or drawn twice.
        for (int32_t y = 0; y < terrain.height - 1; y += 32) {
            for (int32_t x = 0; x < terrain.width - 1; x += 32) {
                const TerrainChunk chunk = TerrainChunkBuilder().build(terrain, atlas.layout, x, y, missing);
                // Each cell is a quad of 4 vertices drawn as two triangles, so 6 indices; no
                // vertices are shared between cells.
                EXPECT_EQ(chunk.indices.size(), chunk.vertices.size() / 4 * 6);
                for (uint32_t index : chunk.indices) {
                    ASSERT_LT(index, chunk.vertices.size());
                }
                vertices += chunk.vertices.size();
                impassable += chunk.impassableIndices.size() / 6;
            }
        }
        const auto cells = static_cast<size_t>(terrain.width - 1) * static_cast<size_t>(terrain.height - 1);
        EXPECT_EQ(vertices, cells * 4);
        EXPECT_EQ(missing, 0);

        const MapTerrainDataRow row = TerrainPublisher::dataRow(terrain);
        // Ties two separate paths together: the cells the chunks mark impassable and the stored
        // cliff bits counted for the data row.
        EXPECT_EQ(static_cast<size_t>(row.stored_cliff_cells), impassable);
        // Each 16-bit tile entry takes two bytes in the blob.
        EXPECT_EQ(row.tile_indexes.size(), terrain.tileIndexes.size() * 2);
        int64_t classCells = 0;
        for (const MapTerrainClassRow& c : TerrainPublisher::classRows(terrain)) {
            classCells += c.cells;
        }
        // Includes the entries of the last row and column, which start no cell, so this total is
        // larger than the number of cells drawn.
        EXPECT_EQ(classCells, static_cast<int64_t>(terrain.tileIndexes.size()));
    }
}

}  // namespace
}  // namespace qor_editor
