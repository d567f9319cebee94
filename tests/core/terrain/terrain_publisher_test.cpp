/*
 * Checks what TerrainPublisher puts into the store for a terrain: one data row with counts and
 * blobs, plus rows for the classes and boundaries. Some tests publish through Store and read the
 * SQLite file back through StoreFile, a second connection, so they see committed data. Others call
 * dataRow and classRows directly, which need no store. The counts under test are the stored cliff
 * cells, the cells that are cliffs by the height rule, the cells where those two disagree, and the
 * tile entries that belong to each texture class.
 */
#include "core/terrain/terrain_publisher.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/mapfile/cliff_rule.h"
#include "core/terrain/cliff_bits.h"
#include "core/terrain/terrain_error.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

// The store file read through a connection of its own, as the app reads it.
class StoreFile {
public:
    // Read-only, so a check can neither create a missing store file nor change the one it looks
    // at.
    explicit StoreFile(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~StoreFile() { sqlite3_close(db_); }
    // The destructor closes the handle, so a copy would close the same connection twice.
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Every row of the query, each column as text (blobs as hex).
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* stmt = nullptr;
        // A query that doesn't compile, such as one with a wrong column name, fails the test with
        // SQLite's message and yields no rows; the caller's own comparison then runs on an empty
        // list.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // The type is asked first because sqlite3_column_text may convert the value, after
                // which the column type is no longer defined.
                if (sqlite3_column_type(stmt, i) == SQLITE_BLOB) {
                    const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
                    std::string hex;
                    for (int k = 0; k < sqlite3_column_bytes(stmt, i); ++k) {
                        const char* digits = "0123456789abcdef";
                        // High half of the byte first, so 0x0a becomes "0a" and the bytes read in
                        // storage order.
                        hex += digits[p[k] >> 4];
                        hex += digits[p[k] & 15];
                    }
                    row.push_back(hex);
                } else {
                    const unsigned char* text = sqlite3_column_text(stmt, i);
                    // SQL NULL comes back as a null pointer; the marker keeps it apart from an
                    // empty text or an empty blob, which both give "".
                    row.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
                }
            }
            out.push_back(row);
        }
        // An unfinalized statement would keep sqlite3_close from closing the connection.
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// A fresh store in a directory of its own. The members depend on their order: path is built from
// dir and storage from path, and on destruction storage goes before the directory that holds its
// file.
struct Store {
    qor_test::TempDir dir;
    std::string path = (dir / "state.sqlite").string();
    Storage storage = makeStorage(path);
    Store() { openStore(storage); }

    void publish(const MapTerrain& terrain) {
        // One transaction covers the whole publish, so a reader on another connection sees the old
        // rows or the new ones, not a mixture.
        storage.transaction([&] {
            TerrainPublisher::publish(storage, terrain);
            return true;
        });
    }
};

// 3 x 3 samples (2 x 2 cells). Classes "A" (tiles 0-1) and "B" (tiles 1-2,
// sharing tile 1 with A); one edge class; two blend tiles and a cliff info
// beside the reserved entries; one repair; boundary (2, 2).
MapTerrain smallTerrain() {
    MapTerrain t;
    t.heightMapVersion = 4;
    t.width = 3;
    t.height = 3;
    t.border = 0;
    t.boundaries = {{2, 2}};
    // Cell (1, 1) spans 0 to 16 steps (10 world units): a cliff by the rule.
    t.heights = {0, 0, 0, 0, 0, 0, 0, 0, 16};
    t.blendTileVersion = 8;
    // Tile numbers (tile >> 2): 0, 1, 2, 1, 3, -1 (a negative tile), 0, 2, 1.
    t.tileIndexes = {0, 5, 10, 7, 12, -3, 1, 8, 4};
    t.blendTileIndexes = {0, 1, 0, 0, 2, 0, 0, 0, 0};
    t.extraBlendIndexes = {0, 0, 0, 0, 0, 0, 0, 0, -2};
    t.cliffInfoIndexes = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    // Cells (0, 0) and (1, 1) are stored impassable, and so is the last
    // column's (2, 0), which is no cell and must not count.
    t.cellCliffState = {0x05, 0x02, 0x00};
    t.bitmapTileCount = 3;
    t.edgeTileCount = 7;
    t.textureClasses = {{0, 2, 1, 0, "A"}, {1, 2, 1, 5, "B"}};
    // Its range takes in tile number 3, which the tile entry 12 uses, yet its expected cell count
    // is 0: edge classes get no cells. Its position starts again at 0, apart from the texture
    // classes.
    t.edgeClasses = {{3, 7, 2, 0, "Edge"}};
    // The default-built entry 0 in both lists is counted like the others, so the published counts
    // are 3 blend tiles and 2 cliff infos.
    t.blendTiles = {MapBlendTile{}, MapBlendTile{4, 1, 0, 0, 0, 1, 0, -1},
                    MapBlendTile{-8, 0, 1, 0, 0, 0, 0, -1}};
    t.cliffInfos = {MapCliffInfo{}, MapCliffInfo{0x01020304, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}};
    t.repairs = {TerrainIndexRepair{TerrainCellLayer::blendIndex, 5, 99}};
    return t;
}

TEST(TerrainPublisher, SmallMapRowsReadBackFromTheStoreFile) {
    Store store;
    store.publish(smallTerrain());
    StoreFile file(store.path);
    const auto data = file.rows(
        "SELECT id, height_map_version, blend_tile_version, bitmap_tile_count, blend_tile_count, "
        "cliff_info_count, "
        "edge_tile_count, repaired_indices, stored_cliff_cells, rule_cliff_cells, painted_cells FROM "
        "map_terrain_data");
    ASSERT_EQ(data.size(), 1u);
    // Stored cliffs are 2: 0x05 sets bits 0 and 2 of row 0, where column 2 is no cell, and 0x02
    // sets cell (1, 1). By the rule (1, 1) is the single cliff. Painted counts the cells where the
    // two differ, here (0, 0), so it is 1.
    EXPECT_EQ(data[0], (std::vector<std::string>{"1", "4", "8", "3", "3", "2", "7", "1", "2", "1", "1"}));
    const auto blobs = file.rows(
        "SELECT tile_indexes, blend_tile_indexes, extra_blend_indexes, cliff_info_indexes, cell_cliff_state, "
        "blend_tile_tiles, cliff_info_tiles FROM map_terrain_data");
    ASSERT_EQ(blobs.size(), 1u);
    // Numbers are stored with the low byte first: the 16-bit index 10 is 0a00 and -3 is fdff, the
    // 32-bit tile -8 is f8ffffff and 0x01020304 is 04030201. The passability bytes go in
    // unchanged.
    EXPECT_EQ(blobs[0], (std::vector<std::string>{
                            "000005000a0007000c00fdff01000800"
                            "0400",
                            "000001000000000002000000000000000000",
                            "00000000000000000000000000000000feff",
                            "010000000000000000000000000000000000",
                            "050200",
                            "00000000"
                            "04000000"
                            "f8ffffff",
                            "00000000"
                            "04030201",
                        }));
    // A's cells are the entries of tile numbers 0 and 1 (1 is A's before it
    // is B's); B keeps only tile number 2; 3 and -1 count nowhere.
    EXPECT_EQ(
        file.rows("SELECT position, edge, name, first_tile, num_tiles, width, cells FROM map_terrain_classes "
                  "ORDER BY id"),
        (std::vector<std::vector<std::string>>{
            {"0", "0", "A", "0", "2", "1", "5"},
            {"1", "0", "B", "1", "2", "1", "2"},
            {"0", "1", "Edge", "3", "7", "2", "0"},
        }));
    EXPECT_EQ(file.rows("SELECT position, x, y FROM map_terrain_boundaries ORDER BY id"),
              (std::vector<std::vector<std::string>>{{"0", "2", "2"}}));
}

TEST(TerrainPublisher, RepublishingReplacesAndClearEmpties) {
    Store store;
    store.publish(smallTerrain());
    MapTerrain changed = smallTerrain();
    // Without B, the two entries of tile number 2 belong to no class; A keeps its 5.
    changed.textureClasses.pop_back();
    changed.edgeClasses.clear();
    // The second terrain has fewer classes but more boundaries than the first, so rows left over
    // from the first publish would show up in the counts below.
    changed.boundaries = {{1, 1}, {5, 6}};
    store.publish(changed);
    {
        // The inner block closes this reading connection before the clear, so the counts after it
        // come from a newly opened one.
        StoreFile file(store.path);
        EXPECT_EQ(file.rows("SELECT count(*) FROM map_terrain_data"),
                  (std::vector<std::vector<std::string>>{{"1"}}));
        EXPECT_EQ(file.rows("SELECT name, cells FROM map_terrain_classes"),
                  (std::vector<std::vector<std::string>>{{"A", "5"}}));
        EXPECT_EQ(file.rows("SELECT position, x, y FROM map_terrain_boundaries ORDER BY id"),
                  (std::vector<std::vector<std::string>>{{"0", "1", "1"}, {"1", "5", "6"}}));
    }
    store.storage.transaction([&] {
        TerrainPublisher::clear(store.storage);
        return true;
    });
    StoreFile file(store.path);
    for (const char* table : {"map_terrain_data", "map_terrain_classes", "map_terrain_boundaries"}) {
        EXPECT_EQ(file.rows(std::string("SELECT count(*) FROM ") + table),
                  (std::vector<std::vector<std::string>>{{"0"}}))
            << table;
    }
}

TEST(TerrainPublisher, TerrainsWithoutCellsCountNothing) {
    struct Row {
        const char* name;
        MapTerrain terrain;
    };
    // Cells lie between samples, so w x h samples have (w - 1) x (h - 1) cells. One sample or one
    // row has none, even with its bits set and heights that jump from 0 to 255.
    MapTerrain empty;
    MapTerrain oneSample;
    oneSample.width = 1;
    oneSample.height = 1;
    oneSample.heights = {200};
    oneSample.cellCliffState = {1};
    MapTerrain oneRow;
    oneRow.width = 4;
    oneRow.height = 1;
    oneRow.heights = {0, 255, 0, 255};
    oneRow.cellCliffState = {0x0F};
    MapTerrain negative;
    negative.width = -5;
    negative.height = 7;
    // A grid that claims to be huge but holds no heights or bits finishes at once.
    MapTerrain hollow;
    // 2^30 squared is 2^60 samples. Walking the claimed grid would not end in useful time, so
    // dataRow has to notice that there are no heights or bits to read.
    hollow.width = 1 << 30;
    hollow.height = 1 << 30;
    const Row rows[] = {{"no samples", empty},
                        {"one sample", oneSample},
                        {"one row", oneRow},
                        {"negative width", negative},
                        {"huge and hollow", hollow}};
    for (const Row& r : rows) {
        const MapTerrainDataRow row = TerrainPublisher::dataRow(r.terrain);
        EXPECT_EQ(row.stored_cliff_cells, 0) << r.name;
        EXPECT_EQ(row.rule_cliff_cells, 0) << r.name;
        EXPECT_EQ(row.painted_cells, 0) << r.name;
        EXPECT_EQ(row.tile_indexes.size(), 0u) << r.name;
        EXPECT_EQ(row.blend_tile_tiles.size(), 0u) << r.name;
    }

    // An empty terrain still writes its data row, with empty blobs.
    Store store;
    store.publish(empty);
    StoreFile file(store.path);
    // length() of a NULL is NULL and would read back as "<null>", so the zeros show that real,
    // empty blobs were written.
    EXPECT_EQ(
        file.rows("SELECT blend_tile_count, cliff_info_count, length(tile_indexes), length(cell_cliff_state) "
                  "FROM map_terrain_data"),
        (std::vector<std::vector<std::string>>{{"0", "0", "0", "0"}}));
}

// The cliff counts of a whole grid, read a row at a time, are what the
// cell by cell rule gives: widths that are no multiple of 8, steps just
// under and over the cliff height, no passability rows, and rows too short
// (refused as before).
TEST(TerrainPublisher, CliffCountsAreTheRuleCellByCell) {
    // Builds a grid with uneven heights and uneven bits. A larger step makes rougher ground, and
    // the (i / 7) * 3 part adds a small jump at every seventh sample.
    auto grid = [](int32_t width, int32_t height, int step) {
        MapTerrain t;
        t.width = width;
        t.height = height;
        t.heights.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (std::size_t i = 0; i < t.heights.size(); ++i) {
            // The remainder keeps the value in a byte; where it wraps from near 255 to near 0,
            // neighbouring samples form a steep drop.
            t.heights[i] = static_cast<uint8_t>((i * step + (i / 7) * 3) % 256);
        }
        // rowBytes takes the terrain and gives the bytes of one passability row, so the width has
        // to be set before this line.
        t.cellCliffState.assign(static_cast<std::size_t>(CliffRule::rowBytes(t)) * static_cast<std::size_t>(height), 0);
        for (std::size_t i = 0; i < t.cellCliffState.size(); ++i) {
            // The pattern also sets bits beyond the last cell of a row. A count that takes whole
            // bytes must leave those out, or the stored total comes out too high.
            t.cellCliffState[i] = static_cast<uint8_t>(i * 73 + 5);
        }
        return t;
    };
    struct Case {
        const char* name;
        MapTerrain terrain;
    };
    MapTerrain noRows = grid(21, 9, 5);
    // A terrain with no passability bytes at all still gets its counts, while one whose rows are
    // cut short throws, as the last check of this test shows.
    noRows.cellCliffState.clear();
    MapTerrain steps = grid(16, 6, 0);
    for (std::size_t i = 0; i < steps.heights.size(); ++i) {
        steps.heights[i] = static_cast<uint8_t>((i % 3) * 16 + (i % 2));  // 15 steps: 9.375; 16: 10; 17: 10.625
    }
    const std::vector<Case> cases = {
        {"rough, 13 wide", grid(13, 11, 17)},
        {"gentle, 64 wide", grid(64, 5, 1)},
        {"near the cliff height", steps},
        {"no passability rows", noRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapTerrain& t = c.terrain;
        int32_t stored = 0;
        int32_t rule = 0;
        int32_t painted = 0;
        // The slow reference count: x and y stop one short of the sample grid because the last
        // column and row start no cell.
        for (int32_t y = 0; y + 1 < t.height; ++y) {
            for (int32_t x = 0; x + 1 < t.width; ++x) {
                const int s = CliffBits::cliffState(t, x, y);
                const int r = CliffBits::isCliffFromHeights(t, x, y) ? 1 : 0;
                stored += s;
                rule += r;
                // The XOR is 1 when exactly one of the two calls the cell a cliff: a flat cell
                // marked impassable, or a steep one left passable.
                painted += s ^ r;
            }
        }
        const MapTerrainDataRow row = TerrainPublisher::dataRow(t);
        // Guards the test itself: with no cliff by the rule in a grid, that comparison would pass
        // on zeros and show little.
        EXPECT_GT(rule, 0);
        EXPECT_EQ(row.stored_cliff_cells, stored);
        EXPECT_EQ(row.rule_cliff_cells, rule);
        EXPECT_EQ(row.painted_cells, painted);
    }
    MapTerrain shortRows = grid(20, 8, 9);
    // Four bytes short, yet not empty, so the last row can't be read in full and dataRow has to
    // refuse the terrain.
    shortRows.cellCliffState.resize(shortRows.cellCliffState.size() - 4);
    EXPECT_THROW(TerrainPublisher::dataRow(shortRows), TerrainError);
}

TEST(TerrainPublisher, FirstClassInListOrderTakesSharedTiles) {
    struct Row {
        const char* name;
        std::vector<MapTextureClass> classes;
        std::vector<int16_t> tiles;
        std::vector<int32_t> cells;
    };
    // A tile entry's number is the entry >> 2. In the first row the entries give 0, 2, 3, 4, 5 and
    // 6: A covers 0 to 3 and takes three, B covers 2 to 5 but is left with 4 and 5, and 6 has no
    // class. In the last row 8000 + 2^30 lies far beyond 8191, the highest number a 16-bit entry
    // can give; 32767 and 32000 fall inside the class, while 31999 gives 7999 and falls just
    // before it.
    const Row rows[] = {
        {"later class overlapping", {{0, 4, 2, 0, "A"}, {2, 4, 2, 0, "B"}}, {0, 8, 12, 16, 20, 24}, {3, 2}},
        {"earlier class overlapping", {{4, 4, 2, 0, "A"}, {0, 8, 2, 0, "B"}}, {0, 8, 16, 28, 31}, {3, 2}},
        {"negative first tile covers nothing", {{-4, 8, 2, 0, "A"}, {0, 1, 1, 0, "B"}}, {0, 1, 4}, {0, 2}},
        {"same name counts apart", {{0, 1, 1, 0, "A"}, {1, 1, 1, 0, "A"}}, {0, 4, 4}, {1, 2}},
        {"tiles past every class", {{0, 1, 1, 0, "A"}}, {32000, -32000, 3}, {1}},
        {"class reaching past 16-bit tiles", {{8000, 1 << 30, 1, 0, "A"}}, {32767, 32000, 31999, 0}, {2}},
    };
    for (const Row& r : rows) {
        MapTerrain t;
        t.textureClasses = r.classes;
        // The width and height stay unset: classRows counts the entries of tileIndexes, not the
        // cells of the grid.
        t.tileIndexes = r.tiles;
        const std::vector<MapTerrainClassRow> classes = TerrainPublisher::classRows(t);
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(classes.size(), r.cells.size()) << r.name;
        for (size_t i = 0; i < classes.size(); ++i) {
            EXPECT_EQ(classes[i].cells, r.cells[i]) << r.name << ", class " << i;
            EXPECT_EQ(classes[i].position, static_cast<int32_t>(i)) << r.name;
        }
    }
}

}  // namespace
}  // namespace qor_editor
