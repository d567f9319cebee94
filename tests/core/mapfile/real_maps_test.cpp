/*
 * Runs the map reader and writer over real game maps found under the shared data folder, and skips
 * when they are not there. A sorted path list feeds two tests: one saves a map unedited and
 * compares it with its decompressed bytes, the other edits terrain, an object and a polygon and
 * reads the saved result back. A third test pins what one map with older chunk layouts must hold.
 * Zero-length map files are expected to be refused by the parser.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/gamedata/compressed_data.h"
#include "core/mapfile/map_file.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> realMaps() {
    std::vector<fs::path> maps;
    const fs::path root = qor_test::realDataDir();
    // An empty root has to be tested first: joined with "maps" it would give a relative path,
    // looked up in the current directory.
    if (root.empty() || !fs::is_directory(root / "maps")) {
        return maps;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root / "maps")) {
        if (entry.is_regular_file() && entry.path().extension() == ".map") {
            maps.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting keeps the order the same between runs.
    std::sort(maps.begin(), maps.end());
    return maps;
}

TEST(RealMaps, EveryMapReadsAndSavesBackUnchanged) {
    const std::vector<fs::path> maps = realMaps();
    if (maps.empty()) {
        GTEST_SKIP() << "no real maps in the shared real data folder";
    }
    int read = 0;
    for (const fs::path& path : maps) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = qor_test::readFile(path);
        // A zero-length file must throw; returning at all is a failure. It does not count as read.
        if (bytes.empty()) {
            MapFile map;
            std::string error;
            try {
                parseMap(bytes, map, error);
                ADD_FAILURE() << "the empty file parsed";
            } catch (const ChunkError& failure) {
                EXPECT_STREQ(failure.what(), "not a chunk file (no CkMp header)");
            }
            continue;
        }
        std::string plain;
        std::string error;
        // The map may be stored compressed while save() gives plain bytes, so the comparison below
        // needs the decompressed form.
        ASSERT_TRUE(decompressGameData(bytes, plain, error)) << error;
        const qor_test::EditedMap map(bytes);
        const MapFile& file = map.file;
        EXPECT_FALSE(file.terrain.heights.empty());
        EXPECT_EQ(file.terrain.heights.size(),
                  static_cast<std::size_t>(file.terrain.width) * file.terrain.height);
        EXPECT_NE(file.terrain.blendTileVersion, 0);
        EXPECT_FALSE(file.terrain.textureClasses.empty());
        EXPECT_FALSE(file.objectChunks.empty());
        EXPECT_FALSE(file.objects.empty());
        EXPECT_FALSE(file.sides.empty());
        EXPECT_TRUE(file.scripts.present);
        for (const std::string& note : file.notes) {
            EXPECT_EQ(note.find("bytes not read"), std::string::npos) << note;
        }
        // A plain bool check keeps a failure from printing two whole maps.
        EXPECT_TRUE(map.save() == plain) << "saving unchanged changed the bytes";
        ++read;
    }
    // Keeps the test from passing when nearly all maps found are empty files.
    EXPECT_GE(read, 5);
}

TEST(RealMaps, EditedMapsReadBackWithTheirEdits) {
    const std::vector<fs::path> maps = realMaps();
    if (maps.empty()) {
        GTEST_SKIP() << "no real maps in the shared real data folder";
    }
    for (const fs::path& path : maps) {
        const std::string bytes = qor_test::readFile(path);
        if (bytes.empty()) {
            continue;
        }
        SCOPED_TRACE(path.filename().string());
        qor_test::EditedMap map(bytes);
        map.terrainEdited = true;
        // XOR with 0x11 flips two bits, so the height differs whatever it held: 0x20 becomes 0x31.
        map.file.terrain.heights[map.file.terrain.heights.size() / 2] ^= 0x11;
        MapObject moved = map.file.objects.front();
        moved.x += 25.0f;
        moved.properties.push_back({"objectEditorTestKey", int32_t{7}});
        map.setObject(moved.chunkIndex, moved);
        map.file.polygons.front().points.push_back({1, 2, 3});
        const MapFile back = qor_test::EditedMap(map.save()).file;
        MapTerrain expected = map.file.terrain;
        // Edited terrain is written in these layouts whatever the source used, so the versions are
        // set before the comparison.
        expected.heightMapVersion = 4;
        expected.blendTileVersion = 8;
        EXPECT_TRUE(back.terrain == expected);
        ASSERT_EQ(back.objects.size(), map.file.objects.size());
        EXPECT_EQ(back.objects.front().x, moved.x);
        EXPECT_EQ(back.objects.front().properties, moved.properties);
        EXPECT_EQ(back.polygons, map.file.polygons);
        EXPECT_EQ(back.sides, map.file.sides);
        EXPECT_EQ(back.scripts, map.file.scripts);
    }
}

TEST(RealMaps, OlderBaseGameMapReadsWithOlderVersions) {
    const fs::path root = qor_test::realDataDir();
    const fs::path path = root / "maps" / "CHI03" / "CHI03.map";
    if (root.empty() || !fs::is_regular_file(path)) {
        GTEST_SKIP() << "CHI03 is not in the shared real data folder";
    }
    const qor_test::EditedMap map(qor_test::readFile(path));
    const MapFile& file = map.file;
    // Its tiles and polygon triggers are stored in the layouts before Zero Hour's.
    EXPECT_EQ(file.terrain.blendTileVersion, 7);
    EXPECT_EQ(file.polygonsVersion, 3);
    EXPECT_TRUE(file.notes.empty());
    EXPECT_FALSE(file.objects.empty());
    EXPECT_FALSE(file.polygons.empty());
    EXPECT_GE(file.sides.size(), 2u);
    EXPECT_FALSE(file.teams.empty());
    EXPECT_TRUE(file.hasLighting);
    // One bit a cell, with rows padded to whole bytes: a width of 100 takes (100 + 7) / 8 = 13
    // bytes a row.
    EXPECT_EQ(file.terrain.cellCliffState.size(),
              static_cast<std::size_t>(file.terrain.height) * ((file.terrain.width + 7) / 8));
}

}  // namespace
}  // namespace qor_editor
