/*
 * Checks the terrain codec by turning terrains into chunk files, decoding them and comparing the
 * fields. Decoding goes through decodeFile, where one MapTerrain takes in the height chunk first
 * and the tile chunk second, since the tile data is checked against the map size. The fixture
 * writers produce the old layouts, TerrainEncoder the newest ones, and hand-built bodies supply
 * broken counts whose messages errorOf collects. The last tests cover index repair, the cliff bits
 * of version 7 and height lookup between samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/mapfile/cliff_rule.h"
#include "core/mapfile/map_terrain_codec.h"
#include "fixtures/map_builder.h"

namespace qor_editor {
namespace {

struct Decoded {
    MapTerrain terrain;
    std::vector<std::string> warnings;
};

// Decodes the terrain chunks of a chunk file the way the map reader does.
Decoded decodeFile(const std::string& file) {
    Decoded out;
    DataChunkReader reader(file);
    DataChunkReader::Chunk chunk;
    const TerrainDecoder decoder;
    // Each opened chunk is closed before the next one, also when its name is neither of the two
    // and nothing was read from it.
    while (reader.openChunk(chunk)) {
        if (chunk.name == "HeightMapData") {
            decoder.decodeHeightMapData(reader, chunk.version, out.terrain);
        } else if (chunk.name == "BlendTileData") {
            decoder.decodeBlendTileData(reader, chunk.version, out.terrain, out.warnings);
        }
        reader.closeChunk();
    }
    return out;
}

std::string terrainFile(const MapTerrain& t, uint16_t heightVersion, uint16_t blendVersion) {
    DataChunkWriter writer;
    qor_test::writeHeightMapData(writer, t, heightVersion);
    // A blend version of 0 stands for a file without tile data.
    if (blendVersion != 0) {
        qor_test::writeBlendTileData(writer, t, blendVersion);
    }
    return writer.file();
}

// Only ChunkError becomes text; an exception of another type passes through and fails the calling
// test.
std::string errorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const ChunkError& error) {
        return error.what();
    }
    return "<no error>";
}

TEST(MapTerrain, EveryVersionDecodesToWhatItStores) {
    for (auto [w, h, border] : {std::tuple{12, 10, 2}, {17, 9, 0}, {8, 8, 3}}) {
        const MapTerrain source = qor_test::makeTerrain(w, h, border, static_cast<uint32_t>(w * h));
        for (uint16_t hv = 1; hv <= 4; ++hv) {
            for (uint16_t bv = 0; bv <= 8; ++bv) {
                MapTerrain stored = source;
                // Heights before version 3 store no border, so a nonzero one could not come back
                // and is cleared first.
                if (hv < 3) {
                    stored.border = 0;
                }
                const Decoded decoded = decodeFile(terrainFile(stored, hv, bv));
                // An old layout cannot hold every field, so the decoded terrain is compared with
                // what terrainAsRead says is left of it.
                const MapTerrain expected = qor_test::terrainAsRead(stored, hv, bv);
                SCOPED_TRACE("size " + std::to_string(w) + "x" + std::to_string(h) + ", heights v" +
                             std::to_string(hv) + ", tiles v" + std::to_string(bv));
                EXPECT_EQ(decoded.terrain.width, w);
                EXPECT_EQ(decoded.terrain.height, h);
                EXPECT_EQ(decoded.terrain.heights, stored.heights);
                EXPECT_EQ(decoded.terrain.boundaries, expected.boundaries);
                EXPECT_EQ(decoded.terrain.cellCliffState, expected.cellCliffState);
                EXPECT_TRUE(decoded.terrain == expected);
                EXPECT_TRUE(decoded.warnings.empty());
            }
        }
    }
}

TEST(MapTerrain, CommonContentReadsTheSameInEveryVersion) {
    // Content every layout can hold: no extra blends, no cliff infos, no edge
    // classes, cliff bits as the heights say.
    MapTerrain t = qor_test::makeTerrain(12, 10, 0, 5);
    std::fill(t.extraBlendIndexes.begin(), t.extraBlendIndexes.end(), 0);
    std::fill(t.cliffInfoIndexes.begin(), t.cliffInfoIndexes.end(), 0);
    // One default entry has to remain for the zeroed indexes to point at.
    t.cliffInfos = {MapCliffInfo{}};
    t.edgeClasses.clear();
    t.edgeTileCount = 0;
    for (MapBlendTile& b : t.blendTiles) {
        b.customEdgeClass = -1;
        b.longDiagonal = 0;
    }
    const Decoded reference = decodeFile(terrainFile(t, 4, 8));
    for (uint16_t bv = 1; bv <= 8; ++bv) {
        // Height version 2 stores no border, which makes no difference here because the border is
        // 0.
        const Decoded d = decodeFile(terrainFile(t, 2, bv));
        EXPECT_EQ(d.terrain.heights, reference.terrain.heights) << "v" << bv;
        EXPECT_EQ(d.terrain.tileIndexes, reference.terrain.tileIndexes) << "v" << bv;
        EXPECT_EQ(d.terrain.blendTileIndexes, reference.terrain.blendTileIndexes) << "v" << bv;
        EXPECT_EQ(d.terrain.textureClasses, reference.terrain.textureClasses) << "v" << bv;
        EXPECT_EQ(d.terrain.blendTiles, reference.terrain.blendTiles) << "v" << bv;
        EXPECT_EQ(d.terrain.cliffInfos, reference.terrain.cliffInfos) << "v" << bv;
        EXPECT_EQ(d.terrain.cellCliffState, reference.terrain.cellCliffState) << "v" << bv;
    }
}

TEST(MapTerrain, EncodersWriteWhatTheDecoderReadsBack) {
    for (auto [w, h, border] : {std::tuple{12, 10, 2}, {33, 7, 1}, {1, 1, 0}}) {
        MapTerrain t = qor_test::makeTerrain(w, h, border, 9);
        // For 12 x 10 with a border of 2 the first boundary is {8, 6}. The second does not follow
        // from the size, so it comes back only if the stored list is read.
        t.boundaries = {{w - 2 * border, h - 2 * border}, {3, 4}};
        const TerrainEncoder encoder;
        DataChunkWriter writer;
        writer.openChunk("HeightMapData", 4);
        // The encoder returns a body without its chunk header, so the caller opens the chunk and
        // must give the version the body is laid out in: 4 for heights, 8 for tiles.
        writer.writeBytes(encoder.encodeHeightMapData(t));
        writer.closeChunk();
        writer.openChunk("BlendTileData", 8);
        writer.writeBytes(encoder.encodeBlendTileData(t));
        writer.closeChunk();
        const Decoded d = decodeFile(writer.file());
        EXPECT_TRUE(d.terrain == t) << w << "x" << h;
        // Writing what the old layouts produce gives the new layout of the same content.
        const Decoded old = decodeFile(terrainFile(t, 3, 6));
        DataChunkWriter again;
        again.openChunk("HeightMapData", 4);
        again.writeBytes(encoder.encodeHeightMapData(old.terrain));
        again.closeChunk();
        again.openChunk("BlendTileData", 8);
        again.writeBytes(encoder.encodeBlendTileData(old.terrain));
        again.closeChunk();
        // The terrain remembers the versions it was read from. Those are 3 and 6 here and become 4
        // and 8 after the rewrite, so they are adjusted before comparing.
        MapTerrain expected = old.terrain;
        expected.heightMapVersion = 4;
        expected.blendTileVersion = 8;
        EXPECT_TRUE(decodeFile(again.file()).terrain == expected) << w << "x" << h;
    }
}

TEST(MapTerrain, VersionOneHalvesTheResolution) {
    DataChunkWriter writer;
    writer.openChunk("HeightMapData", 1);
    writer.writeInt(5);
    writer.writeInt(3);
    writer.writeInt(15);
    for (int i = 0; i < 15; ++i) {
        writer.writeByte(static_cast<uint8_t>(i));
    }
    writer.closeChunk();
    const MapTerrain t = decodeFile(writer.file()).terrain;
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.height, 2);
    // Every second column and row is kept: columns 0, 2 and 4 of rows 0 and 2 give 0, 2, 4 and 10,
    // 12, 14.
    EXPECT_EQ(t.heights, (std::vector<uint8_t>{0, 2, 4, 10, 12, 14}));
    // The boundary keeps the stored 5 x 3 and is not halved with the samples.
    EXPECT_EQ(t.boundaries, (std::vector<std::pair<int32_t, int32_t>>{{5, 3}}));
}

TEST(MapTerrain, OlderBoundariesFollowTheBorder) {
    MapTerrain t = qor_test::makeTerrain(100, 80, 4);
    // Version 3 has no boundary list, so one is derived from the size less the border on both
    // sides: 100 - 2 * 4 = 92 and 80 - 2 * 4 = 72.
    EXPECT_EQ(decodeFile(terrainFile(t, 3, 0)).terrain.boundaries,
              (std::vector<std::pair<int32_t, int32_t>>{{92, 72}}));
    // Version 4 stores the list, and an empty one stays empty instead of being derived.
    t.boundaries.clear();
    EXPECT_TRUE(decodeFile(terrainFile(t, 4, 0)).terrain.boundaries.empty());
}

// A HeightMapData body from its fields.
std::string heightChunk(int32_t w, int32_t h, int32_t border, int32_t boundaryCount, int32_t samples,
                        std::size_t sampleBytes, uint16_t version = 4) {
    DataChunkWriter writer;
    writer.openChunk("HeightMapData", version);
    writer.writeInt(w);
    writer.writeInt(h);
    if (version >= 3) {
        writer.writeInt(border);
    }
    if (version >= 4) {
        writer.writeInt(boundaryCount);
        // At most four pairs are written, so a count of 0x10000000 is merely declared and the file
        // stays small. A negative count writes none.
        for (int32_t i = 0; i < std::min(boundaryCount, 4); ++i) {
            writer.writeInt(1);
            writer.writeInt(1);
        }
    }
    // The declared count and the number of bytes that follow are separate parameters, so they can
    // disagree: 4 declared with 3 present makes the reader run past the chunk.
    writer.writeInt(samples);
    writer.writeBytes(std::string(sampleBytes, '\x05'));
    writer.closeChunk();
    return writer.file();
}

// The tile body of a 2 x 2 terrain, version 8, with its counts patched in.
std::string tileChunk(int32_t blendCount, int32_t cliffCount, int32_t classCount, int32_t edgeCount,
                      int32_t marker = 0x7ADA0000, int32_t cells = 4) {
    MapTerrain t = qor_test::makeTerrain(2, 2, 0);
    DataChunkWriter writer;
    qor_test::writeHeightMapData(writer, t, 4);
    writer.openChunk("BlendTileData", 8);
    // Only the declared cell count varies. The four layers below hold 4 cells each whatever it
    // says, so 5 contradicts the 2 x 2 height map.
    writer.writeInt(cells);
    for (int layer = 0; layer < 4; ++layer) {
        for (int i = 0; i < 4; ++i) {
            writer.writeUShort(0);
        }
    }
    writer.writeBytes(std::string(2, '\0'));
    writer.writeInt(1);
    writer.writeInt(blendCount);
    writer.writeInt(cliffCount);
    writer.writeInt(classCount);
    // A class record is written just for a count of 1; the count of 1001 is refused before records
    // would matter.
    if (classCount == 1) {
        writer.writeInt(0);
        writer.writeInt(4);
        writer.writeInt(2);
        writer.writeInt(0);
        writer.writeAsciiString("TEGrass");
    }
    writer.writeInt(0);
    writer.writeInt(edgeCount);
    // Records start at index 1, as entry 0 is not stored. A count of 3 writes records 1 and 2; a
    // count of 5 writes the same two, so the reader runs out of data at the third.
    for (int32_t i = 1; i < std::min(blendCount, 3); ++i) {
        writer.writeInt(1);
        writer.writeBytes(std::string(6, '\0'));
        writer.writeInt(-1);
        // The given marker goes into record 2 alone, so the message has to name that tile and not
        // the first one.
        writer.writeInt(i == 2 ? marker : 0x7ADA0000);
    }
    writer.closeChunk();
    return writer.file();
}

TEST(MapTerrain, BrokenBodiesGiveTheirMessages) {
    struct Row {
        const char* name;
        std::string file;
        std::string message;
    };
    // A border of 5 takes 2 * 5 = 10 samples out of 9, and 4097 x 4096 exceeds the 4096 x 4096
    // samples accepted at the end of the test. That oversized row carries no samples at all, so
    // its message shows that the size is checked before the sample count.
    const Row rows[] = {
        {"width 8193", heightChunk(8193, 2, 0, 0, 16386, 16386), "implausible map size"},
        {"height 0", heightChunk(2, 0, 0, 0, 0, 0), "implausible map size"},
        {"negative width", heightChunk(-2, 2, 0, 0, 0, 0), "implausible map size"},
        {"border too wide", heightChunk(9, 9, 5, 0, 81, 81), "implausible map size"},
        {"negative border", heightChunk(9, 9, -1, 0, 81, 81), "implausible map size"},
        {"too many samples", heightChunk(4097, 4096, 0, 0, 0, 0), "implausible map size"},
        {"negative boundary count", heightChunk(2, 2, 0, -1, 4, 4), "implausible boundary count"},
        {"huge boundary count", heightChunk(2, 2, 0, 0x10000000, 4, 4), "implausible boundary count"},
        {"sample count differs", heightChunk(2, 2, 0, 0, 5, 5),
         "height data size does not match the map size"},
        {"samples cut short", heightChunk(2, 2, 0, 0, 4, 3), "read past the end of chunk HeightMapData"},
        {"tiles before heights",
         [] {
             // Without a height chunk the terrain still has its default size, which the cells of
             // this tile data cannot match.
             DataChunkWriter w;
             qor_test::writeBlendTileData(w, qor_test::makeTerrain(2, 2, 0), 8);
             return w.file();
         }(),
         "tile data size does not match the height map"},
        {"cell count differs", tileChunk(1, 1, 0, 0, 0x7ADA0000, 5),
         "tile data size does not match the height map"},
        {"blend count 100001", tileChunk(100001, 1, 0, 0), "implausible tile counts"},
        {"negative cliff count", tileChunk(1, -1, 0, 0), "implausible tile counts"},
        {"class count 1001", tileChunk(1, 1, 1001, 0), "implausible tile counts"},
        {"edge count 1001", tileChunk(1, 1, 0, 1001), "implausible edge class count"},
        {"missing end marker", tileChunk(3, 1, 1, 0, 0x12345678), "blend tile 2 has no end marker"},
        {"tiles cut short", tileChunk(5, 1, 0, 0), "read past the end of chunk BlendTileData"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(errorOf([&] { decodeFile(row.file); }), row.message) << row.name;
    }
    EXPECT_EQ(errorOf([] { decodeFile(heightChunk(4096, 4096, 0, 0, 4096 * 4096, 4096 * 4096)); }),
              "<no error>");
}

TEST(MapTerrain, BlendCountsZeroAndOne) {
    // Neither count leaves a record in the file, since records start at entry 1. The decoder still
    // has to keep 0 and 1 apart, and the encoder has to carry the difference through.
    for (int32_t count : {0, 1}) {
        const Decoded d = decodeFile(tileChunk(count, 1, 0, 0));
        EXPECT_EQ(d.terrain.blendTiles.size(), static_cast<std::size_t>(count));
        const std::string body = TerrainEncoder{}.encodeBlendTileData(d.terrain);
        DataChunkWriter writer;
        qor_test::writeHeightMapData(writer, d.terrain, 4);
        writer.openChunk("BlendTileData", 8);
        writer.writeBytes(body);
        writer.closeChunk();
        EXPECT_EQ(decodeFile(writer.file()).terrain.blendTiles.size(), static_cast<std::size_t>(count));
    }
}

TEST(MapTerrain, OutOfRangeIndexesAreRepairedAndWrittenBack) {
    MapTerrain t = qor_test::makeTerrain(6, 5, 0);
    // An index equal to the tile count is the first one past the end.
    const auto tiles = static_cast<int16_t>(t.blendTiles.size());
    t.blendTileIndexes[3] = -3;
    t.extraBlendIndexes[7] = tiles;
    t.cliffInfoIndexes[11] = 99;
    const Decoded d = decodeFile(terrainFile(t, 4, 8));
    ASSERT_EQ(d.warnings.size(), 1u);
    EXPECT_EQ(d.warnings[0], "BlendTileData: 3 blend or cliff indices out of range");
    EXPECT_EQ(d.terrain.blendTileIndexes[3], 0);
    EXPECT_EQ(d.terrain.extraBlendIndexes[7], 0);
    EXPECT_EQ(d.terrain.cliffInfoIndexes[11], 0);
    // Each repair holds the layer, the cell and the value from the file. The comparison depends on
    // the order, in which the cliff repair comes before the blend and extra blend ones.
    const std::vector<TerrainIndexRepair> expected = {{TerrainCellLayer::cliffInfoIndex, 11, 99},
                                                      {TerrainCellLayer::blendIndex, 3, -3},
                                                      {TerrainCellLayer::extraBlendIndex, 7, tiles}};
    EXPECT_EQ(d.terrain.repairs, expected);

    // Saving puts the stored values back, so a second read repairs the same.
    MapTerrain saved = d.terrain;
    DataChunkWriter writer;
    writer.openChunk("HeightMapData", 4);
    writer.writeBytes(TerrainEncoder{}.encodeHeightMapData(saved));
    writer.closeChunk();
    writer.openChunk("BlendTileData", 8);
    writer.writeBytes(TerrainEncoder{}.encodeBlendTileData(saved));
    writer.closeChunk();
    EXPECT_EQ(writer.file(), terrainFile(t, 4, 8));

    MapTerrain broken = d.terrain;
    // A 6 x 5 terrain has 30 cells, so a repair for cell 1000 has no place to go back to and the
    // encoder throws.
    broken.repairs.push_back({TerrainCellLayer::blendIndex, 1000, 1});
    EXPECT_THROW(TerrainEncoder{}.encodeBlendTileData(broken), std::out_of_range);
}

TEST(MapTerrain, VersionSevenFillsMissingColumnsFromHeights) {
    MapTerrain t = qor_test::makeTerrain(12, 6, 0);
    // Stored bits the heights would not give, to see which come from the file.
    const int32_t rowBytes = CliffRule::rowBytes(t);
    for (int32_t r = 0; r < t.height; ++r) {
        // The first byte of a row holds columns 0 to 7, the second starts at column 8. The 0xFF
        // would show up at once if the second byte were taken from the file.
        t.cellCliffState[r * rowBytes] = 0x5A;
        t.cellCliffState[r * rowBytes + 1] = 0xFF;
    }
    const MapTerrain d = decodeFile(terrainFile(t, 4, 7)).terrain;
    MapTerrain rule = t;
    CliffRule::initCliffFlagsFromHeights(rule);
    for (int32_t r = 0; r < t.height; ++r) {
        EXPECT_EQ(d.cellCliffState[r * rowBytes], 0x5A) << r;
        for (int x = 8; x <= 10; ++x) {
            // Bit x - 8 of the second byte is column x. The last row expects no bit, whatever the
            // copy holds there.
            const bool ruleBit =
                r <= t.height - 2 && ((rule.cellCliffState[r * rowBytes + 1] >> (x - 8)) & 1);
            EXPECT_EQ(((d.cellCliffState[r * rowBytes + 1] >> (x - 8)) & 1) != 0, ruleBit) << r << "," << x;
        }
        // Shifting out columns 8 to 10 leaves column 11, the last one, and the unused bits, which
        // must all be clear.
        EXPECT_EQ(d.cellCliffState[r * rowBytes + 1] >> 3, 0) << r;
    }
}

TEST(MapTerrain, GroundHeightInterpolatesAndClamps) {
    MapTerrain t;
    t.width = 3;
    t.height = 2;
    t.border = 1;
    // Samples lie 10 units apart and the border of 1 shifts them, so x = 0, y = -10 is sample (0 /
    // 10 + 1, -10 / 10 + 1) = (1, 0).
    t.heights = {0, 16, 32, 16, 32, 48};
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        float x, y, expected;
    };
    // One step of a sample is 0.625 units, so 16 gives 10 and 48 gives 30. The centre of a cell
    // averages its corners: (0 + 16 + 16 + 32) / 4 = 16, again 10. Positions outside clamp to the
    // nearest sample, infinite ones too: (inf, -inf) picks 32 and gives 20. Not-a-number in one
    // axis makes the whole result 0; treating just that axis as index 0 would give 10.
    const Row rows[] = {
        {"sample (1, 0)", 0, -10, 10.0f},     {"half way in x", -5, -10, 5.0f},
        {"centre of cell", -5, -5, 10.0f},    {"far outside", 1e9f, 1e9f, 30.0f},
        {"far negative", -1e9f, -1e9f, 0.0f}, {"infinite", inf, -inf, 20.0f},
        {"not a number", nan, 0, 0.0f},       {"not a number in y", 0, nan, 0.0f},
    };
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(groundHeight(t, row.x, row.y), row.expected) << row.name;
    }
    MapTerrain single;
    single.width = 1;
    single.height = 1;
    single.heights = {8};
    // With a single sample there is nothing to interpolate, so this far position clamps to it and
    // yields 8 * 0.625 = 5.
    EXPECT_FLOAT_EQ(groundHeight(single, 123, -45), 5.0f);
    // An empty terrain has no sample to read and yields 0.
    EXPECT_EQ(groundHeight(MapTerrain{}, 0, 0), 0.0f);
}

}  // namespace
}  // namespace qor_editor
