// The terrain checks' readings of the store and the scene, over small stores
// written in the test: what a cell shows, which bits an edit changed, which
// chunk lists impassable triangles, which sample lies under a point.

#include "main/checks/terrain_cells.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"
#include "main/shell/store/store_reader.h"

namespace {

using qor_app::Bytes;
using qor_app::StoreReader;
using namespace qor_app::checks;

// A store with only the tables and columns the checks read.
class SmallStore {
public:
    // path_ is built from dir_, which is declared before it and so exists by now. The tables start
    // without rows, and each test adds what it needs.
    SmallStore() : path_((dir_ / "state.sqlite").string()) {
        sqlite3_open(path_.c_str(), &db_);
        exec("CREATE TABLE map (id INTEGER PRIMARY KEY, width INTEGER, height INTEGER, border INTEGER, heights BLOB);"
             "CREATE TABLE map_terrain_data (id INTEGER PRIMARY KEY, tile_indexes BLOB, blend_tile_indexes BLOB,"
             " extra_blend_indexes BLOB, blend_tile_tiles BLOB, cell_cliff_state BLOB, cliff_info_indexes BLOB,"
             " stored_cliff_cells INTEGER);"
             "CREATE TABLE map_terrain_classes (position INTEGER, name TEXT, first_tile INTEGER, num_tiles INTEGER,"
             " cells INTEGER, edge INTEGER);"
             "CREATE TABLE map_terrain (id INTEGER PRIMARY KEY, x INTEGER, y INTEGER, impassable_indices BLOB);");
    }
    ~SmallStore() { sqlite3_close(db_); }

    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    // Inserts row 1, so it can be called once per store; a second call would break the primary
    // key. Tests that vary the heights make a new store for each row.
    void map(int width, int height, int border, const std::vector<std::uint8_t>& heights = {}) {
        bind("INSERT INTO map (id, width, height, border, heights) VALUES (1, ?1, ?2, ?3, ?4)",
             {width, height, border}, {heights});
    }
    // Tiles, blends and extra blends as int16 a sample; blend tiles as int32.
    void textures(const std::vector<std::int16_t>& tiles, const std::vector<std::int16_t>& blends,
                  const std::vector<std::int16_t>& extra, const std::vector<std::int32_t>& blendTiles) {
        // REPLACE drops the whole old row 1, so columns not named here become NULL. A later call
        // of passability therefore wipes what textures wrote, and the reverse.
        bind("INSERT OR REPLACE INTO map_terrain_data (id, tile_indexes, blend_tile_indexes, extra_blend_indexes,"
             " blend_tile_tiles) VALUES (1, ?1, ?2, ?3, ?4)",
             {}, {little(tiles), little(blends), little(extra), little(blendTiles)});
    }
    void passability(const std::vector<std::uint8_t>& bits, const std::vector<std::int16_t>& cliffInfo, int stored) {
        // The stored count is ?1 though its column comes last, because bind numbers the integers
        // before the blobs.
        bind("INSERT OR REPLACE INTO map_terrain_data (id, cell_cliff_state, cliff_info_indexes, stored_cliff_cells)"
             " VALUES (1, ?2, ?3, ?1)",
             {stored}, {bits, little(cliffInfo)});
    }
    void textureClass(int position, const char* name, int first, int tiles, int edge = 0) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_,
                           "INSERT INTO map_terrain_classes (position, name, first_tile, num_tiles, cells, edge)"
                           " VALUES (?1, ?2, ?3, ?4, 7, ?5)",
                           -1, &s, nullptr);
        sqlite3_bind_int(s, 1, position);
        sqlite3_bind_text(s, 2, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, first);
        sqlite3_bind_int(s, 4, tiles);
        sqlite3_bind_int(s, 5, edge);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }
    void chunk(int x, int y, std::size_t bytes) {
        bind("INSERT INTO map_terrain (x, y, impassable_indices) VALUES (?1, ?2, ?3)", {x, y},
             {std::vector<std::uint8_t>(bytes, 1)});
    }

    // Opens the file by path, apart from db_. Each statement above commits by itself, so rows
    // written earlier are there to read.
    std::unique_ptr<StoreReader> reader() const { return StoreReader::open(path_); }

private:
    // Writes each value low byte first, whatever the machine's own order. The unsigned cast keeps
    // the bits of a negative value for the shift: -3 as int16 is 0xFFFD and becomes FD FF.
    template <class T>
    static std::vector<std::uint8_t> little(const std::vector<T>& values) {
        std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
        for (std::size_t i = 0; i < values.size(); ++i) {
            auto word = static_cast<std::make_unsigned_t<T>>(values[i]);
            for (std::size_t b = 0; b < sizeof(T); ++b) {
                bytes[i * sizeof(T) + b] = static_cast<std::uint8_t>(word >> (8 * b));
            }
        }
        return bytes;
    }
    // Numbers take the parameters from ?1 on and blobs follow, so the SQL must count that way: in
    // map the three numbers are ?1 to ?3 and the heights ?4.
    void bind(const char* sql, std::vector<int> numbers, std::vector<std::vector<std::uint8_t>> blobs) {
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr), SQLITE_OK) << sql;
        int at = 1;
        for (int n : numbers) {
            sqlite3_bind_int(s, at++, n);
        }
        for (const auto& blob : blobs) {
            sqlite3_bind_blob(s, at++, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        }
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sql;
        sqlite3_finalize(s);
    }

    qor_test::TempDir dir_;
    std::string path_;
    sqlite3* db_ = nullptr;
};

// The cell is the coordinate divided by 10, rounded down, plus the border. Rounding toward zero
// would fail below zero: with a border of 30, -0.01 belongs to cell 29, not 30.
TEST(TerrainCells, WorldPointsFallIntoTenUnitCellsInsideTheBorder) {
    struct Row {
        float x, y;
        std::int64_t border;
        Cell cell;
    } rows[] = {
        {0, 0, 30, {30, 30}},        {9.99f, -0.01f, 30, {30, 29}}, {-10, 25, 30, {29, 32}},
        {-0.001f, 10, 0, {-1, 1}}, {155, 3, 4, {19, 4}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(cellAt(row.x, row.y, row.border), row.cell) << row.x << "," << row.y;
    }
}

// The tables exist but hold no rows, so the readings must fall back to zero or nothing. Two empty
// passability readings count as equal.
TEST(TerrainCells, AnEmptyStoreReadsAsEmptyGroundEverywhere) {
    SmallStore store;
    auto reader = store.reader();
    ASSERT_TRUE(reader);
    TextureCells textures(*reader);
    PassabilityCells passability(*reader);
    EXPECT_EQ(textures.width, 0);
    EXPECT_EQ(textures.textures(0, 0), CellTextures{});
    EXPECT_EQ(textures.blendedCells("TEDesert1", 0, 0, 3, 3, 2), 0);
    EXPECT_FALSE(passability.impassable(0, 0));
    EXPECT_FALSE(passability.steep(0, 0));
    EXPECT_EQ(passability.cliffInfo(0, 0), 0);
    EXPECT_EQ(passability.storedCliffCells, 0);
    EXPECT_EQ(passability.changedBits(PassabilityCells(*reader)), 0);
    EXPECT_EQ(chunkTriangles(*reader, 0, 0), 0);
}

// Blend values are indexes into the blend tiles, and 0 means no blend, so the 99 there is not
// shown. Cell (1, 0) has tile 6, source tile 1, Desert; its blend 1 leads to tile 8, source tile
// 2, Grass. The extra blend 2 of cell (2, 0) leads to tile 20, source tile 5, Snow.
TEST(TerrainCells, ACellShowsItsBaseBlendAndExtraClass) {
    SmallStore store;
    store.map(4, 4, 1);
    // Source tiles: Desert 0-1, Grass 2-3, a negative class that never
    // matches, and Snow overlapping Grass after it (Grass wins).
    store.textureClass(0, "Desert", 0, 2);
    store.textureClass(1, "Unplaced", -1, 10);
    store.textureClass(2, "Grass", 2, 2);
    store.textureClass(3, "Snow", 2, 6);
    store.textureClass(4, "EdgeRocks", 0, 100, 1);
    // Tile index >> 2 is the source tile: 6 -> 1, 8 -> 2, 20 -> 5, -1 -> -1.
    store.textures({0, 6, 8, 20, /**/ 20, -1, 0, 0, /**/ 0, 0, 0, 0, /**/ 8, 8, 8, 8},
                   {0, 1, 0, 2, /**/ 9, -3, 0, 0}, {0, 0, 2, 0, /**/ 0, 0, 1, 0}, {99, 8, 20});
    auto reader = store.reader();
    TextureCells cells(*reader);
    // Five classes were written, but the edge class is left out of the list; its tiles 0 to 99
    // overlap those of the others.
    ASSERT_EQ(cells.classes.size(), 4u);
    struct Row {
        std::int64_t x, y;
        CellTextures expected;
    } rows[] = {
        {0, 0, {"Desert", "", ""}},
        {1, 0, {"Desert", "Grass", ""}},
        {2, 0, {"Grass", "", "Snow"}},
        {0, 1, {"Snow", "", ""}},      // blend index past the blend tiles
        {1, 1, {"", "", ""}},          // negative tile, negative blend
        {2, 1, {"Desert", "", "Grass"}},
        {0, 2, {"Desert", "", ""}},    // past the end of the blend blobs
        {3, 0, {}},                    // the last sample column starts no cell
        {0, 3, {}},                    // nor the last row
        {-1, 0, {}},
        {0, 9, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(cells.textures(row.x, row.y), row.expected) << row.x << "," << row.y;
    }
    // The argument is a tile index, not a source tile: 7 >> 2 is 1, Desert, where source tile 7
    // would be Snow.
    EXPECT_EQ(cells.textureClass(7), "Desert");
    EXPECT_EQ(cells.textureClass(-1), "");
}

TEST(TerrainCells, WithoutTerrainRowsEveryCellIsTheFirstClassAtTileZero) {
    SmallStore store;
    store.map(5, 5, 1);
    // Counted from -1, its four tiles would reach 2 and take in tile 0, so a negative start has to
    // rule the class out before its range is tried.
    store.textureClass(0, "Unplaced", -1, 4);
    store.textureClass(1, "Grass", 0, 1);
    auto reader = store.reader();
    TextureCells cells(*reader);
    EXPECT_EQ(cells.textures(2, 2), (CellTextures{"Grass", "", ""}));
}

TEST(TerrainCells, BlendedCellsCountOtherBasesShowingTheTextureInTheWidenedBox) {
    SmallStore store;
    const int w = 8;
    store.map(w, w, 0);
    store.textureClass(0, "Desert", 0, 1);
    store.textureClass(1, "Snow", 1, 1);
    std::vector<std::int16_t> tiles(w * w, 0);
    std::vector<std::int16_t> blends(w * w, 0);
    std::vector<std::int16_t> extra(w * w, 0);
    tiles[3 + 3 * w] = 4;   // Snow under a Snow blend: not counted
    blends[3 + 3 * w] = 1;
    blends[2 + 3 * w] = 1;  // Desert under Snow
    extra[4 + 4 * w] = 1;   // Desert under a Snow extra blend
    blends[0 + 0 * w] = 1;  // outside a 5 x 5 box round (3, 3)
    store.textures(tiles, blends, extra, {0, 4});
    auto reader = store.reader();
    TextureCells cells(*reader);
    // The box is the one cell (3, 3) widened by 2, so 1 to 5 each way. It holds (2, 3) and (4, 4),
    // both Desert showing Snow; (3, 3) is Snow already.
    EXPECT_EQ(cells.blendedCells("Snow", 3, 3, 3, 3, 2), 2);
    EXPECT_EQ(cells.blendedCells("Snow", 0, 0, 6, 6, 0), 3);
    EXPECT_EQ(cells.blendedCells("Snow", 3, 3, 3, 3, 0), 0);
    EXPECT_EQ(cells.blendedCells("Snow", 5, 5, 1, 1, 1), 0);  // an empty box
}

// Nine cells need two bytes a row, lowest bit first: cell (x, y) is bit x % 8 of byte y * 2 + x /
// 8, which puts (7, 1) at 0x80 of byte 2. Cell (9, 0) would fall in the row's padding bits, but it
// lies past the width and reads as passable.
TEST(TerrainCells, PassabilityBitsAreOneBitACellInRowsOfWholeBytes) {
    SmallStore store;
    store.map(9, 3, 0, std::vector<std::uint8_t>(27, 0));
    // Rows of 2 bytes: (0, 0) and (8, 0) in row 0, (7, 1) in byte 2.
    store.passability({0x01, 0x01, 0x80, 0x00}, {}, 3);
    auto reader = store.reader();
    PassabilityCells cells(*reader);
    struct Row {
        std::int64_t x, y;
        bool impassable;
    } rows[] = {{0, 0, true}, {1, 0, false}, {8, 0, true}, {7, 1, true}, {6, 1, false},
                {0, 2, false},  // past the short blob
                {9, 0, false},  {-1, 0, false}, {0, 3, false}};
    for (const Row& row : rows) {
        EXPECT_EQ(cells.impassable(row.x, row.y), row.impassable) << row.x << "," << row.y;
    }
    EXPECT_EQ(cells.storedCliffCells, 3);
}

// A height byte is 0.625 units. Against corners of 10, the values 25 and 26 sit on either side of
// the limit, 15 and 16 bytes apart.
TEST(TerrainCells, ACellIsSteepWhenItsCornersSpanMoreThanTheEnginesLimit) {
    struct Row {
        const char* name;
        std::uint8_t corner;  // the fourth corner; the others are 10
        std::int64_t x, y;
        bool steep;
    } rows[] = {
        {"15 bytes is 9.375 units", 25, 0, 0, false},
        {"16 bytes is 10 units", 26, 0, 0, true},
        {"the last sample column starts no cell", 26, 2, 0, false},
        {"the last sample row starts no cell", 26, 0, 2, false},
        {"off the map", 26, -1, 0, false},
    };
    for (const Row& row : rows) {
        SmallStore store;
        // 3 x 3 samples; cell (0, 0)'s corner (1, 1) carries the value.
        store.map(3, 3, 0, {10, 10, 10, 10, row.corner, 10, 10, 10, 10});
        auto reader = store.reader();
        EXPECT_EQ(PassabilityCells(*reader).steep(row.x, row.y), row.steep) << row.name;
    }
    // All four corners of cell (0, 0) are among these five bytes, one of them 200, but the blob is
    // short of the nine samples, so the cell is not judged steep.
    SmallStore shortHeights;
    shortHeights.map(3, 3, 0, {0, 0, 0, 0, 200});
    EXPECT_FALSE(PassabilityCells(*shortHeights.reader()).steep(0, 0));
}

TEST(TerrainCells, CliffInfoAndChangedBitsReadTheStoredEntries) {
    SmallStore store;
    store.map(4, 2, 0, std::vector<std::uint8_t>(8, 0));
    store.passability({0x00, 0x00}, {-1, 5}, 0);
    auto reader = store.reader();
    PassabilityCells before(*reader);
    EXPECT_EQ(before.cliffInfo(0, 0), -1);
    EXPECT_EQ(before.cliffInfo(1, 0), 5);
    EXPECT_EQ(before.cliffInfo(2, 0), 0);  // past the entries
    EXPECT_EQ(before.cliffInfo(-1, 0), 0);

    // The earlier reading keeps its own bits, so replacing the row does not alter it. 0x0f sets
    // four bits and 0x81 two, six in all. At width 4 the top bit of 0x81 is padding, and it counts
    // too.
    store.passability({0x0f, 0x81}, {}, 6);
    PassabilityCells after(*reader);
    EXPECT_EQ(after.changedBits(before), 6);
    EXPECT_EQ(before.changedBits(after), 6);
    EXPECT_EQ(after.changedBits(after), 0);
    store.passability({0x0f, 0x81, 0x00}, {}, 6);
    EXPECT_EQ(PassabilityCells(*reader).changedBits(before), -1);
}

// Only the border is needed, so no store is opened. The middle is (cell - border) * 10 + 5: cell 0
// with a border of 32 gives -315.
TEST(TerrainCells, CellMiddlesAreInWorldUnits) {
    PassabilityCells cells;
    cells.border = 32;
    EXPECT_EQ(cells.middle(32, 32), (std::pair<float, float>{5, 5}));
    EXPECT_EQ(cells.middle(0, 0), (std::pair<float, float>{-315, -315}));
}

// Chunks are keyed by their first cell in steps of 32, so (33, 70) and (63, 95) both round down to
// (32, 64). Its 96 bytes make 8 triangles at 12 bytes each. Cell (64, 70) falls in a chunk that
// has no row.
TEST(TerrainCells, ChunkTrianglesReadTheChunkHoldingTheCell) {
    SmallStore store;
    store.chunk(32, 64, 96);
    store.chunk(0, 0, 11);
    auto reader = store.reader();
    EXPECT_EQ(chunkTriangles(*reader, 33, 70), 8);
    EXPECT_EQ(chunkTriangles(*reader, 63, 95), 8);
    EXPECT_EQ(chunkTriangles(*reader, 64, 70), 0);
    EXPECT_EQ(chunkTriangles(*reader, 5, 5), 0);  // fewer bytes than a triangle
}

// The sample is the coordinate over 10, rounded to the nearest with halves going up, plus the
// border, then clamped. Point (14.9, 10) gives column 2, row 2, index 10, value 11. At x -5 the
// half rounds up to column 1, while -5.1 falls to column 0.
TEST(TerrainCells, GroundSamplesAreTheNearestHeightByteClampedIntoTheGrid) {
    qor_app::MapScene scene;
    scene.width = 4;
    scene.height = 3;
    scene.border = 1;
    scene.heights = Bytes(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    struct Row {
        float x, y;
        std::uint8_t byte;
    } rows[] = {
        {0, 0, 6},       {4.9f, 0, 6},   {5, 0, 7},       {-500, -500, 1},
        {500, 500, 12},  {-5, 0, 6},     {14.9f, 10, 11}, {-5.1f, -5, 5}, {-5.1f, -5.1f, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(groundSample(scene, row.x, row.y), static_cast<float>(row.byte) * 0.625f) << row.x << "," << row.y;
    }
    scene.heights = Bytes(std::vector<std::uint8_t>{1, 2});
    EXPECT_EQ(groundSample(scene, 0, 0), 0.0f);
    EXPECT_EQ(rebuiltChunks({3, 5, 9, 5}, 5), 1);
}

TEST(TerrainCells, RednessIsRedOverTheMeanOfGreenAndBlueAroundThePoint) {
    struct Row {
        const char* name;
        std::uint8_t blue, green, red;
        double expected;
    } rows[] = {{"reddish", 60, 40, 200, 150}, {"grey", 90, 90, 90, 0}, {"green", 0, 255, 0, -127.5}};
    const int w = 6;
    const int h = 6;
    // Eight spare bytes a row make the stride differ from the width, so code that steps by w * 4
    // would read the wrong pixels.
    const int stride = w * 4 + 8;
    for (const Row& row : rows) {
        std::vector<std::uint8_t> pixels(stride * h, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = pixels.data() + y * stride + x * 4;
                // Bytes lie in blue, green, red order. The reddish row gives 200 - (60 + 40) / 2 =
                // 150, and the green one 0 - 255 / 2 = -127.5, so the result can be negative.
                p[0] = row.blue;
                p[1] = row.green;
                p[2] = row.red;
            }
        }
        EXPECT_DOUBLE_EQ(redness(pixels.data(), w, h, stride, 3, 3), row.expected) << row.name;
    }
    // At the corner only the 3 x 3 pixels inside count: one red pixel among them.
    std::vector<std::uint8_t> pixels(stride * h, 0);
    pixels[2 * stride + 2 * 4 + 2] = 90;
    pixels[3 * stride + 3 * 4 + 2] = 255;  // outside the corner's square
    // Only pixels inside the image enter the mean: 90 over 9 pixels is 10.
    EXPECT_DOUBLE_EQ(redness(pixels.data(), w, h, stride, 0, 0), 10);
    // A position of 0.9 still means pixel 0; rounding it to 1 would bring in the pixel at (3, 3).
    EXPECT_DOUBLE_EQ(redness(pixels.data(), w, h, stride, 0.9, 0.9), 10);
    EXPECT_EQ(redness(nullptr, w, h, stride, 0, 0), 0);
    EXPECT_EQ(redness(pixels.data(), w, h, stride, -10, -10), 0);
}

// Distance is taken over x and y, and exactly the given radius counts as clear. The last object is
// 500 up but only 30 away on the ground.
TEST(TerrainCells, APointIsClearOfObjectsInTheGroundPlane) {
    auto at = [](float x, float y, float z) {
        qor_app::MapObjectItem item;
        item.position = {x, y, z};
        return std::vector<qor_app::MapObjectItem>{item};
    };
    EXPECT_TRUE(clearOfObjects({}, 0, 0, 40));
    EXPECT_TRUE(clearOfObjects(at(40, 0, 0), 0, 0, 40));
    EXPECT_FALSE(clearOfObjects(at(39.99f, 0, 0), 0, 0, 40));
    EXPECT_FALSE(clearOfObjects(at(0, 30, 500), 0, 0, 40));
}

// The choice falls back to fewer than four tiles only when no candidate has four or more. That is
// why One with 1 tile wins in its row while Small with 2 loses to Four in the first. A texture
// with no tiles is not taken even then.
TEST(TerrainCells, TheTextureToPaintIsTheSmallestUnusedPaintableOneWithFourTilesOrMore) {
    auto item = [](const char* name, int tiles, bool available = true, bool edges = false) {
        qor_app::TerrainTextureItem texture;
        texture.name = name;
        texture.tiles = tiles;
        texture.available = available;
        texture.blendEdges = edges;
        return texture;
    };
    struct Row {
        const char* name;
        std::vector<qor_app::TerrainTextureItem> textures;
        std::set<std::string> used;
        std::string skip;
        std::string expected;  // "" when there is none
    } rows[] = {
        {"fewest tiles of four or more", {item("Big", 9), item("Small", 2), item("Four", 4), item("Six", 6)}, {}, "",
         "Four"},
        {"the first of equal counts", {item("A", 4), item("B", 4)}, {}, "", "A"},
        {"used, skipped, unavailable and edge textures are passed over",
         {item("Used", 4), item("Skip", 4), item("Gone", 4, false), item("Edge", 4, true, true), item("Left", 5)},
         {"Used"}, "Skip", "Left"},
        {"else the fewest of all", {item("Three", 3), item("One", 1), item("None", 0)}, {}, "", "One"},
        {"nothing left", {item("Used", 4), item("Empty", 0)}, {"Used"}, "", ""},
    };
    for (const Row& row : rows) {
        std::optional<qor_app::TerrainTextureItem> chosen = textureToPaint(row.textures, row.used, row.skip);
        EXPECT_EQ(chosen ? chosen->name : std::string(), row.expected) << row.name;
    }
}

// Cells at equal distance come by row, then by column: the four neighbours of (10, 10) are all 1
// away and follow as (10, 9), (9, 10), (11, 10), (10, 11).
TEST(TerrainCells, CandidateCellsComeNearestToTheCentreFirstInsideTheMargin) {
    PassabilityCells cells;
    cells.border = 0;
    // Playable cells 0..20 each way.
    std::vector<Cell> list = cellsByDistance(cells, {0, 0, 200, 200}, {10, 10}, 2);
    ASSERT_GE(list.size(), 5u);
    std::vector<Cell> first(list.begin(), list.begin() + 5);
    EXPECT_EQ(first, (std::vector<Cell>{{10, 10}, {10, 9}, {9, 10}, {11, 10}, {10, 11}}));
    EXPECT_EQ(list.size(), 16u * 16u);  // 2..17 each way
    // The count alone would also fit a range shifted by one, so these flags check that 2 is
    // reached and 18 is not.
    bool hasLow = false;
    bool hasHigh = false;
    for (const Cell& c : list) {
        hasLow = hasLow || (c.x == 2 && c.y == 2);
        hasHigh = hasHigh || c.x == 18 || c.y == 18;
    }
    EXPECT_TRUE(hasLow);
    EXPECT_FALSE(hasHigh);
    EXPECT_TRUE(cellsByDistance(cells, {0, 0, 30, 30}, {1, 1}, 2).empty());
}

}  // namespace
