/*
 * Drives the terrain routes (/map/terrain, /map/terrain/at and /map/snapshot) over maps written
 * row by row into a test store, and compares the JSON replies with values worked out by hand. The
 * fixture's helpers pack sample arrays into byte blobs and insert map, boundary, texture and water
 * rows, and tinyMap() combines them into one small map that many tests share. A test writes its
 * rows first, may then change or cut one of them, and sends its query through get() or body().
 * World coordinates start at the playable corner, which is sample (border, border); a cell is 10
 * units wide and a height byte is worth 0.625 units.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "agent_test_util.h"
#include "core/agent/agent_router.h"
#include "core/agent/request_parser.h"

namespace agent = qor_editor::agent;
using agent::json;
using qor_editor::MapRow;

namespace {

// The fixture of the route tests; get, store and terrain come from its base. The test framework
// builds a new fixture object for each TEST_F, so a test has to write the rows it needs itself.
struct TerrainRoutes : agent_test::Routes {
    // For queries that should succeed. It uses EXPECT because ASSERT cannot be used in a function
    // that returns a value; after a wrong status the test therefore goes on with the parsed error
    // reply.
    json body(std::string_view target) {
        auto reply = get(target);
        EXPECT_EQ(reply.status, 200) << target << ": " << reply.body;
        return json::parse(reply.body);
    }

    // Packs values as two-byte little-endian integers in two's complement, whatever the machine's
    // own byte order: -4 becomes 0xfffc and is stored as fc ff. Values outside the 16-bit range
    // would wrap.
    static qor_editor::sql::Blob int16s(const std::vector<int>& values) {
        qor_editor::sql::Blob out;
        for (int v : values) {
            const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
            out.push_back(static_cast<std::uint8_t>(u & 0xff));
            out.push_back(static_cast<std::uint8_t>(u >> 8));
        }
        return out;
    }
    // The four-byte form of int16s, lowest byte first: 20 is stored as 14 00 00 00.
    static qor_editor::sql::Blob int32s(const std::vector<int>& values) {
        qor_editor::sql::Blob out;
        for (int v : values) {
            const auto u = static_cast<std::uint32_t>(v);
            for (int shift = 0; shift < 32; shift += 8) {
                out.push_back(static_cast<std::uint8_t>((u >> shift) & 0xff));
            }
        }
        return out;
    }

    // Width and height count samples, so a map has one cell less each way, and heights holds width
    // * height bytes row by row. The tests read the map back under key 1, and a second call
    // replaces the first map, which lets one test go through several maps or states.
    void writeMap(const char* name, int width, int height, int border, qor_editor::sql::Blob heights,
                  double playableX1, double playableY1, const char* mapState = "ready") {
        MapRow row;
        row.name = name;
        row.state = mapState;
        row.width = width;
        row.height = height;
        row.border = border;
        row.playable_x1 = playableX1;
        row.playable_y1 = playableY1;
        row.heights = std::move(heights);
        store.storage.replace(row);
    }
    // x and y are the playable size in cells, not world units: tinyMap's 3 by 2 boundary goes with
    // a playable area of 30 by 20 units.
    void boundary(int position, int x, int y) {
        qor_editor::MapTerrainBoundaryRow b;
        b.position = position;
        b.x = x;
        b.y = y;
        store.storage.insert(b);
    }
    // firstTile and numTiles count source tiles, while a cell's tile index counts quarters of
    // them: index / 4 is the source tile. Rock, with first tile 4 and four tiles, therefore holds
    // indexes 16 to 31.
    void textureClass(int position, bool edge, const std::string& name, int firstTile, int numTiles) {
        qor_editor::MapTerrainClassRow c;
        c.position = position;
        c.edge = edge;
        c.name = name;
        c.first_tile = firstTile;
        c.num_tiles = numTiles;
        store.storage.insert(c);
    }
    // The game's own record of a texture, matched to a map's texture class by name. A class
    // without such a record is reported as not restricting construction, as the tests that never
    // call this expect.
    void gameTexture(const char* name, bool restrict) {
        qor_editor::TerrainTextureRow t;
        t.name = name;
        t.restrict_construction = restrict;
        store.storage.insert(t);
    }
    // Writes the polygon row and then its points, numbered in list order, so the order of the list
    // is the outline. The points are x, y, z in world units from the playable corner, and z is the
    // water's surface height.
    void water(std::int64_t id, int position, const char* name, bool river,
               const std::vector<std::array<int, 3>>& points) {
        qor_editor::MapPolygonRow row;
        row.trigger_id = id;
        row.position = position;
        row.name = name;
        row.kind = "water";
        row.water = true;
        row.river = river;
        row.point_count = static_cast<std::int32_t>(points.size());
        store.storage.insert(row);
        for (std::size_t i = 0; i < points.size(); ++i) {
            qor_editor::MapPolygonPointRow p;
            p.trigger_id = id;
            p.position = static_cast<std::int32_t>(i);
            p.x = points[i][0];
            p.y = points[i][1];
            p.z = points[i][2];
            store.storage.insert(p);
        }
    }

    // 6 x 5 samples, border 1, playable 3 x 2 cells. A raised block at
    // samples x 3..4, y 2..3 (byte 40, 25 units) beside ground of byte 8
    // (5 units); a lake at 15 over the playable corner and a higher river
    // pond at 20 along its lower right.
    void tinyMap() {
        writeMap("Tiny", 6, 5, 1, {0, 0, 0, 0,  0,  0,  //
                                   0, 8, 8, 8,  8,  0,  //
                                   0, 8, 8, 40, 40, 0,  //
                                   0, 8, 8, 40, 40, 0,  //
                                   0, 0, 0, 0,  0,  0},
                 30, 20);
        boundary(0, 3, 2);
        qor_editor::MapTerrainDataRow data;
        data.height_map_version = 4;
        data.blend_tile_version = 7;
        data.bitmap_tile_count = 32;
        data.blend_tile_count = 2;
        data.cliff_info_count = 2;
        data.stored_cliff_cells = 1;
        data.rule_cliff_cells = 3;
        data.painted_cells = 4;
        // Grass holds source tiles 0..3, Rock 4..7; cell (1, 1) has a tile of no class.
        std::vector<int> tiles(30, 0);
        for (int y = 0; y < 5; ++y) {
            for (int x = 3; x < 6; ++x) {
                tiles[y * 6 + x] = 16;
            }
        }
        // Cells are stored row by row over all six samples, so cell (x, y) is entry y * 6 + x. The
        // index -4 would be source tile -1, which no class holds.
        tiles[1 * 6 + 1] = -4;
        data.tile_indexes = int16s(tiles);
        std::vector<int> blend(30, 0);
        blend[1 * 6 + 2] = 1;
        data.blend_tile_indexes = int16s(blend);
        // The extra blend layer gets the same indexes in a blob of its own, so a test can cut one
        // and still read the other.
        data.extra_blend_indexes = int16s(blend);
        std::vector<int> cliffInfo(30, 0);
        cliffInfo[2 * 6 + 2] = 1;
        data.cliff_info_indexes = int16s(cliffInfo);
        // These tables are looked up by the per-cell indexes set above. Blend index 1 gives tile
        // 20, source tile 5, which is Rock; cliff index 1 gives tile 5, source tile 1, which is
        // Grass. Cliff index 0 means no cliff texture, although entry 0 of its table would name
        // Grass.
        data.blend_tile_tiles = int32s({0, 20});
        data.cliff_info_tiles = int32s({0, 5});
        // One byte for each row of six cells, lowest bit first: 0x08 in the third byte is bit 3 of
        // row 2.
        data.cell_cliff_state = {0, 0, 0x08, 0, 0};  // cell (3, 2)
        store.storage.replace(data);
        // Inserted out of position order on purpose for the checks: the replies must list Grass
        // before Rock, and the edge class, which shares position 0 with Grass, in a list of its
        // own.
        textureClass(1, false, "Rock", 4, 4);
        textureClass(0, true, "Edge", 0, 1);
        textureClass(0, false, "Grass", 0, 4);
        gameTexture("Rock", true);
        gameTexture("Grass", false);
        water(7, 0, "Lake", false, {{-5, -5, 15}, {25, -5, 15}, {25, 25, 15}, {-5, 25, 15}});
        water(9, 1, "Pond", true, {{15, -5, 20}, {35, -5, 20}, {35, 5, 20}, {15, 5, 20}});
    }
};

// Compares the whole text, so the order of the keys and the form of the numbers count too. The
// lowest and highest heights cover the border as well: 0 is found only there.
TEST_F(TerrainRoutes, SummaryOfTheTinyMap) {
    tinyMap();
    EXPECT_EQ(body("/map/terrain")["terrain"].dump(),
              R"({"height_map_version":4,"blend_tile_version":7,"width":6,"height":5,"border":1,)"
              R"("boundaries":[{"x":3,"y":2}],"lowest_height":0.0,"highest_height":25.0,)"
              R"("bitmap_tile_count":32,"blend_tile_count":2,"cliff_info_count":2,"edge_tile_count":0,)"
              R"("repaired_indices":0,"texture_classes":[)"
              R"({"name":"Grass","first_tile":0,"num_tiles":4,"width":0,"cells":0},)"
              R"({"name":"Rock","first_tile":4,"num_tiles":4,"width":0,"cells":0}],)"
              R"("edge_texture_classes":[{"name":"Edge","first_tile":0,"num_tiles":1,"width":0,"cells":0}],)"
              R"("passability":{"stored_cliff_cells":1,"rule_cliff_cells":3,"painted_cells":4}})");
}

// The point (15, 5) is the middle of cell (2, 1): 15 / 10 + 1 = 2.5 and 5 / 10 + 1 = 1.5. Its
// corner bytes 8, 8, 8 and 40 average 16, which is 10 units. That lies below the lake at 15, so
// the point is under water. The stored cliff flag is clear, but the corners differ by 20 units, so
// the height rule calls it a cliff.
TEST_F(TerrainRoutes, PointJson) {
    tinyMap();
    EXPECT_EQ(
        get("/map/terrain/at?x=15&y=5").body,
        R"({"ok":true,"point":{"x":15.0,"y":5.0,"cell_x":2,"cell_y":1,"ground_height":10.0,)"
        R"("texture_class":"Grass","blend_texture_class":"Rock","extra_blend_texture_class":"Rock",)"
        R"("restrict_construction":false,"tile_index":0,"blend_tile_index":1,"extra_blend_tile_index":1,)"
        R"("cliff_info_index":0,"cliff":false,"cliff_from_heights":true,"cliff_texture_class":"",)"
        R"("playable":true,"water":{"id":7,"name":"Lake","river":false,"height":15.0,"underwater":true}}})");
    // A dry point carries a null water value, which must turn into an empty optional and back into
    // the same null.
    auto dry = body("/map/terrain/at?x=-5&y=-5")["point"];
    EXPECT_TRUE(dry["water"].is_null());
    auto back = dry.get<agent::TerrainPoint>();
    EXPECT_FALSE(back.water.has_value());
    EXPECT_EQ(json(back), dry);
}

TEST_F(TerrainRoutes, PointsOfTheTinyMap) {
    tinyMap();
    struct Row {
        const char* query;
        int cellX, cellY;
        double ground;
        const char* texture;
        bool restrict;
        int tile;
        bool cliff, rule;
        const char* cliffTexture;
        bool playable;
        const char* water;  // "" for a dry point
        bool underwater;
    };
    // Ground is interpolated between the four corners of the cell: (35, 0) lies halfway between
    // bytes 8 and 0, giving 4, or 2.5 units. (25, 15) has the stored cliff flag on level ground,
    // so the two cliff answers differ there. At (15, 15) the ground equals the lake's 15 units,
    // and that does not count as under water. (30, 20) is the far corner of the playable area and
    // still counts as playable.
    const Row rows[] = {
        {"x=0&y=0", 1, 1, 5.0, "", false, -4, false, false, "", true, "Lake", true},
        {"x=-5&y=-5", 0, 0, 1.25, "Grass", false, 0, false, false, "", false, "", false},
        {"x=25&y=15", 3, 2, 25.0, "Rock", true, 16, true, false, "", true, "Lake", false},
        {"x=15&y=15", 2, 2, 15.0, "Grass", false, 0, false, true, "Grass", true, "Lake", false},
        {"x=35&y=0", 4, 1, 2.5, "Rock", true, 16, false, true, "", false, "Pond", true},
        {"x=39.999&y=0", 4, 1, 0.0, "Rock", true, 16, false, true, "", false, "", false},
        {"x=30&y=20", 4, 3, 25.0, "Rock", true, 16, false, true, "", true, "", false},
    };
    for (const auto& row : rows) {
        auto p = body(std::string("/map/terrain/at?") + row.query)["point"];
        EXPECT_EQ(p["cell_x"], row.cellX) << row.query;
        EXPECT_EQ(p["cell_y"], row.cellY) << row.query;
        // The tolerance is needed for x=39.999, where the ground is about 0.0005 rather than
        // exactly 0.
        EXPECT_NEAR(p["ground_height"].get<double>(), row.ground, 1e-3) << row.query;
        EXPECT_EQ(p["texture_class"], row.texture) << row.query;
        EXPECT_EQ(p["restrict_construction"], row.restrict) << row.query;
        EXPECT_EQ(p["tile_index"], row.tile) << row.query;
        EXPECT_EQ(p["cliff"], row.cliff) << row.query;
        EXPECT_EQ(p["cliff_from_heights"], row.rule) << row.query;
        EXPECT_EQ(p["cliff_texture_class"], row.cliffTexture) << row.query;
        EXPECT_EQ(p["playable"], row.playable) << row.query;
        if (*row.water == '\0') {
            EXPECT_TRUE(p["water"].is_null()) << row.query;
        } else {
            EXPECT_EQ(p["water"]["name"], row.water) << row.query;
            EXPECT_EQ(p["water"]["underwater"], row.underwater) << row.query;
        }
    }
    EXPECT_EQ(body("/map/terrain/at?x=35&y=0")["point"]["water"].dump(),
              R"({"id":9,"name":"Pond","river":true,"height":20.0,"underwater":true})");
}

TEST_F(TerrainRoutes, PointsOffTheMapAndNoMap) {
    EXPECT_EQ(get("/map/terrain/at?x=0&y=0").body,
              R"({"ok":false,"error":"no_map","message":"no map is open"})");
    // A well-formed query gets 404 both when no map is open and when the point lies outside, so
    // the error code has to tell the two apart.
    EXPECT_EQ(get("/map/terrain/at?x=0&y=0").status, 404);
    tinyMap();
    // With the border, the map spans x from -10 to 40 and y from -10 to 30. The far edge is
    // already outside, while 39.999 is still inside in the test above. The huge values matter
    // because converting a double that does not fit an int is undefined in C++, so the range has
    // to be checked before the cell is worked out.
    const char* outside[] = {"x=40&y=0",      "x=0&y=30",    "x=-10.5&y=0",
                             "x=0&y=-10.001", "x=1e300&y=0", "x=-1e300&y=-1e300"};
    for (const char* query : outside) {
        auto reply = get(std::string("/map/terrain/at?") + query);
        EXPECT_EQ(reply.status, 404) << query;
        EXPECT_EQ(
            reply.body,
            R"j({"ok":false,"error":"outside_map","message":"the point is outside the map (its border included)"})j")
            << query;
    }
    // Asks the reader directly with infinities and NaN. NaN makes ordinary comparisons false, so a
    // check written as "less than the minimum or beyond the maximum" would let it through.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(terrain.terrainPoint(inf, 0));
    EXPECT_FALSE(terrain.terrainPoint(0, -inf));
    EXPECT_FALSE(terrain.terrainPoint(std::nan(""), 0));
    EXPECT_TRUE(terrain.terrainPoint(0, 0));
}

// With blend_tile_version 0 the stored indexes are still reported, but no class name is looked up
// from them. The construction limit goes too, since it hangs on the name: this cell is Rock in the
// full map and restricted there.
TEST_F(TerrainRoutes, PointWithoutBlendTilesNamesNoClass) {
    tinyMap();
    auto data = *store.storage.get<qor_editor::MapTerrainDataRow>(1);
    data.blend_tile_version = 0;
    store.storage.replace(data);
    auto p = body("/map/terrain/at?x=25&y=15")["point"];
    EXPECT_EQ(p["tile_index"], 16);
    EXPECT_EQ(p["texture_class"], "");
    EXPECT_EQ(p["restrict_construction"], false);
    auto blended = body("/map/terrain/at?x=15&y=5")["point"];
    EXPECT_EQ(blended["blend_tile_index"], 1);
    EXPECT_EQ(blended["blend_texture_class"], "");
    EXPECT_EQ(blended["extra_blend_texture_class"], "");
}

// An entry that is missing or incomplete in a blob reads as 0, and the request still succeeds. The
// cuts are placed so that some cells lose their value while others keep it.
TEST_F(TerrainRoutes, ShortBlobsReadAsZero) {
    tinyMap();
    auto data = *store.storage.get<qor_editor::MapTerrainDataRow>(1);
    data.tile_indexes.resize(2 * 8);  // cells up to (1, 1) only
    // Cell (2, 1) is entry 8, bytes 16 and 17, and this leaves it one byte. That byte is 1, so a
    // reader that used half an entry would answer 1 instead of 0.
    data.blend_tile_indexes.resize(2 * 8 + 1);
    data.blend_tile_tiles.resize(5);  // blend tile 1 cut short
    data.cell_cliff_state.resize(1);  // only the first row of bits
    store.storage.replace(data);
    auto p = body("/map/terrain/at?x=25&y=15")["point"];
    EXPECT_EQ(p["tile_index"], 0);
    EXPECT_EQ(p["cliff"], false);
    auto blended = body("/map/terrain/at?x=15&y=5")["point"];
    EXPECT_EQ(blended["blend_tile_index"], 0);
    EXPECT_EQ(blended["extra_blend_tile_index"], 1);
    // extra blend tile 1 is read from the cut table: tile 0, which Grass holds
    EXPECT_EQ(blended["extra_blend_texture_class"], "Grass");
    // The snapshot goes over all the playable cells, so it reads past the cut ends many times and
    // must not fail for it.
    EXPECT_EQ(get("/map/snapshot?layers=passability,textures").status, 200);
}

// Neg would hold the source tiles -4 to 95, and so nearly all the rows below, if classes with a
// negative start were not skipped. Among the rest the first in the vector wins, even where a later
// one covers the same tile.
TEST(TextureClassOf, FirstHolderWithoutNegativeStarts) {
    std::vector<qor_editor::MapTerrainClassRow> classes(3);
    classes[0].name = "Neg";
    classes[0].first_tile = -4;
    classes[0].num_tiles = 100;
    classes[1].name = "A";
    classes[1].first_tile = 2;
    classes[1].num_tiles = 3;
    classes[2].name = "B";
    classes[2].first_tile = 0;
    classes[2].num_tiles = 10;
    // The tile is divided by four first: 7 gives source tile 1, held by B alone; 8 gives 2 and 19
    // gives 4, where A comes before B; 20 gives 5, past A's end; 39 gives 9, the last of B; 40
    // gives 10, which nobody holds. Dividing -1 in C++ gives 0, which B holds, so negative tiles
    // have to be turned away before the division.
    struct Row {
        int tile;
        const char* name;
    } rows[] = {{0, "B"},  {7, "B"}, {8, "A"}, {19, "A"}, {20, "B"},
                {39, "B"}, {40, ""}, {-1, ""}, {-4, ""},  {32767, ""}};
    for (auto row : rows) {
        EXPECT_EQ(agent::StoreTerrainReader::textureClassOf(classes, row.tile), row.name) << row.tile;
    }
}

TEST_F(TerrainRoutes, SnapshotJson) {
    tinyMap();
    auto snapshot = body("/map/snapshot")["snapshot"];
    // Rows run from low y upward, so the cliff cell (3, 2) is the last character of the second
    // row. A block's heights take in the samples on its edges, shared with its neighbours. Cell
    // (1, 1) has no class, shows as ? and is not in the legend. The areas have 4 and 2 cells under
    // water but the total is 5, because a cell that both areas claim counts once.
    EXPECT_EQ(
        snapshot.dump(),
        R"({"info":{"name":"Tiny","width":6,"height":5,"border":1,"playable":[0.0,0.0,30.0,20.0],)"
        R"("lowest_height":0.0,"highest_height":25.0},)"
        R"("heights":{"grid":1,"origin":[0.0,0.0],"columns":3,"rows":2,)"
        R"("lowest":[5.0,5.0,5.0,5.0,5.0,25.0],"mean":[5.0,10.0,15.0,5.0,15.0,25.0],)"
        R"("highest":[5.0,25.0,25.0,5.0,25.0,25.0]},)"
        R"("passability":{"grid":1,"rows":["~~~","~~#"],"cliff_cells":1,"water_cells":5,"clear_cells":0,)"
        R"("painted_cells":4},)"
        R"("textures":{"grid":1,"rows":["?ab","aab"],"legend":[)"
        R"({"key":"a","name":"Grass","cells":3,"restrict_construction":false},)"
        R"({"key":"b","name":"Rock","cells":2,"restrict_construction":true}]},)"
        R"("water":{"areas":[)"
        R"({"id":7,"name":"Lake","river":false,"height":15.0,)"
        R"("points":[[-5,-5,15],[25,-5,15],[25,25,15],[-5,25,15]],"cells_under_water":4},)"
        R"({"id":9,"name":"Pond","river":true,"height":20.0,)"
        R"("points":[[15,-5,20],[35,-5,20],[35,5,20],[15,5,20]],"cells_under_water":2}],)"
        R"("cells_under_water":5}})");
    EXPECT_EQ(json(snapshot.get<agent::MapSnapshot>()), snapshot);

    // A layer named twice is given once, and info comes along without being asked for, hence the
    // size of 2. Layers not asked for are absent rather than null, and must still be absent after
    // the round trip.
    auto waterOnly = body("/map/snapshot?layers=water,water")["snapshot"];
    ASSERT_EQ(waterOnly.size(), 2u);
    EXPECT_TRUE(waterOnly.contains("info"));
    EXPECT_EQ(waterOnly["water"], snapshot["water"]);
    auto back = waterOnly.get<agent::MapSnapshot>();
    EXPECT_FALSE(back.heights || back.passability || back.textures);
    EXPECT_EQ(json(back), waterOnly);

    // Layers come in the reply's own order, not the query's. The expected keys are not in
    // alphabetical order, so this also needs a json type that keeps insertion order.
    auto ordered = body("/map/snapshot?layers=textures,heights,textures")["snapshot"];
    std::vector<std::string> keys;
    for (auto it = ordered.begin(); it != ordered.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"info", "heights", "textures"}));
}

TEST_F(TerrainRoutes, SnapshotWithoutWaterOrBlendTiles) {
    tinyMap();
    // The polygon points stay behind; without their polygon rows they must not produce any water.
    store.storage.removeAll<qor_editor::MapPolygonRow>();
    auto data = *store.storage.get<qor_editor::MapTerrainDataRow>(1);
    data.blend_tile_version = 0;
    store.storage.replace(data);
    auto snapshot = body("/map/snapshot")["snapshot"];
    EXPECT_EQ(snapshot["water"].dump(), R"({"areas":[],"cells_under_water":0})");
    EXPECT_EQ(snapshot["textures"].dump(), R"({"grid":1,"rows":["???","???"],"legend":[]})");
    EXPECT_EQ(snapshot["passability"]["water_cells"], 0);
    EXPECT_EQ(snapshot["passability"]["cliff_cells"], 1);
    // Five of the six playable cells are clear and one is a cliff. Without water, the cells that
    // were ~ become dots.
    EXPECT_EQ(snapshot["passability"]["clear_cells"], 5);
    EXPECT_EQ(snapshot["passability"]["rows"].dump(), R"(["...","..#"])");
}

// Goes through the states in turn: no map row, a map still loading, a ready map without heights,
// and at last a usable one. The first three must give the same answer, so a client sees a
// half-loaded map as no map.
TEST_F(TerrainRoutes, SnapshotNoMap) {
    const char* answer = R"({"ok":false,"error":"no_map","message":"no map is open"})";
    EXPECT_EQ(get("/map/snapshot").body, answer);
    writeMap("Loading", 2, 2, 0, {1, 2, 3, 4}, 10, 10, "loading");
    EXPECT_EQ(get("/map/snapshot").status, 404);
    EXPECT_EQ(get("/map/snapshot").body, answer);
    writeMap("Flat", 2, 2, 0, {}, 10, 10);
    EXPECT_EQ(get("/map/snapshot").body, answer) << "a map without heights";
    writeMap("Flat", 2, 2, 0, {1, 2, 3, 4}, 10, 10);
    // No boundary row exists here either, so the playable size has to come from the sample counts
    // and the border.
    EXPECT_EQ(get("/map/snapshot?layers=water").status, 200) << "no terrain data row is needed";
}

// Unlike the short terrain blobs, heights that do not fill the map are an error: 20 bytes are left
// of the 30 that 6 x 5 samples need. Layers that read heights fail as a whole instead of showing
// false ground.
TEST_F(TerrainRoutes, ShortHeightsFailTheSnapshot) {
    tinyMap();
    auto row = *store.storage.get<MapRow>(1);
    row.heights.resize(20);
    store.storage.replace(row);
    for (const char* layers : {"heights", "passability", "water"}) {
        auto reply = get(std::string("/map/snapshot?layers=") + layers);
        EXPECT_EQ(reply.status, 500) << layers;
        EXPECT_EQ(json::parse(reply.body)["error"], "internal_error") << layers;
    }
    EXPECT_EQ(get("/map/snapshot?layers=textures").status, 200) << "textures read no heights";
}

// Grid size and region clamping over maps of flat ground.
TEST_F(TerrainRoutes, SnapshotGridAndRegion) {
    struct Row {
        const char* name;
        int width, height, border;
        int boundX, boundY;  // -1: no boundary row
        const char* query;
        int grid, columns, rows;
        double originX, originY;
    };
    // Without a grid in the query, the blocks are the smallest that give at most 64 a side: 200
    // cells need 4, and 65 need 2, which gives 33 blocks with the last one partly filled. Without
    // a boundary the border is taken off both sides: 30 - 1 - 2 * 5 = 19. A region grows to whole
    // cells, so 15 to 41 becomes 10 to 50, four columns. It is clamped to the map with its border,
    // from -20 to 370 here, and one wholly beyond still gives one column.
    const Row rows[] = {
        {"200 x 100 cells", 201, 101, 0, -1, -1, "", 4, 50, 25, 0, 0},
        {"64 x 64 cells", 65, 65, 0, -1, -1, "", 1, 64, 64, 0, 0},
        {"65 x 65 cells", 66, 66, 0, -1, -1, "", 2, 33, 33, 0, 0},
        {"boundary decides", 101, 101, 5, 40, 20, "", 1, 40, 20, 0, 0},
        {"no boundary: inside the border", 30, 20, 5, -1, -1, "", 1, 19, 9, 0, 0},
        {"grid larger than the region", 40, 40, 2, 30, 30, "&grid=1000", 1000, 1, 1, 0, 0},
        {"explicit grid", 40, 40, 2, 30, 30, "&grid=7", 7, 5, 5, 0, 0},
        {"region rounds outward", 40, 40, 2, 30, 30, "&region=15,5,41,29.5", 1, 4, 3, 10, 0},
        {"region before the map", 40, 40, 2, 30, 30, "&region=-50,-50,10,10", 1, 3, 3, -20, -20},
        {"region beyond in x", 40, 40, 2, 30, 30, "&region=1000,0,1100,10", 1, 1, 1, 370, 0},
    };
    for (const auto& row : rows) {
        // Boundary rows outlive the map they were written for, so the row of the previous pass has
        // to go before a case that expects none.
        store.storage.removeAll<qor_editor::MapTerrainBoundaryRow>();
        writeMap(row.name, row.width, row.height, row.border,
                 qor_editor::sql::Blob(static_cast<std::size_t>(row.width * row.height), 16), 0, 0);
        if (row.boundX >= 0) {
            boundary(0, row.boundX, row.boundY);
        }
        auto s = body(std::string("/map/snapshot?layers=heights,passability") + row.query)["snapshot"];
        const auto& h = s["heights"];
        EXPECT_EQ(h["grid"], row.grid) << row.name;
        EXPECT_EQ(h["columns"], row.columns) << row.name;
        EXPECT_EQ(h["rows"], row.rows) << row.name;
        EXPECT_EQ(h["origin"], json::array({row.originX, row.originY})) << row.name;
        EXPECT_EQ(h["mean"].size(), static_cast<std::size_t>(row.columns * row.rows)) << row.name;
        const auto& p = s["passability"];
        ASSERT_EQ(p["rows"].size(), static_cast<std::size_t>(row.rows)) << row.name;
        // Flat ground without water or stored cliffs must give clear blocks throughout, so a full
        // row of dots also checks the width of the text.
        EXPECT_EQ(p["rows"][0].get<std::string>(), std::string(static_cast<std::size_t>(row.columns), '.'))
            << row.name;
    }
}

TEST_F(TerrainRoutes, SnapshotGridsAreBounded) {
    // 300 samples a side make 299 cells, enough to go over the limit of 65536 blocks at grid 1.
    writeMap("Wide", 300, 300, 0, qor_editor::sql::Blob(300 * 300, 16), 0, 0);
    struct Row {
        const char* query;
        int status;
    };
    // The limit is on the product, not on a side: 299 x 220 is 65780 and refused, 256 x 256 is
    // exactly 65536 and allowed, 257 x 256 is refused. It applies to the region asked for, so a
    // smaller region makes grid 1 possible again, and a query for water alone is not held to it.
    const Row rows[] = {
        {"layers=heights&grid=1", 400},
        {"layers=textures&grid=1", 400},
        {"layers=passability&grid=1&region=0,0,2990,2200", 400},          // 299 x 220 blocks
        {"layers=heights&grid=2", 200},                                   // 150 x 150
        {"layers=heights,passability&grid=1&region=0,0,2560,2560", 200},  // 256 x 256
        {"layers=heights&grid=1&region=0,0,2570,2560", 400},              // 257 x 256
        {"layers=water&grid=1", 200},                                     // no grid is built
        {"layers=heights", 200},                                          // the default grid
    };
    for (const auto& row : rows) {
        auto reply = get(std::string("/map/snapshot?") + row.query);
        EXPECT_EQ(reply.status, row.status) << row.query << ": " << reply.body.substr(0, 200);
    }
    EXPECT_EQ(
        get("/map/snapshot?layers=heights&grid=1").body,
        R"({"ok":false,"error":"bad_query","message":"grid=1 gives 299 x 299 blocks here, more than 65536: )"
        R"(ask for a larger grid or a smaller region"})");
}

TEST_F(TerrainRoutes, SnapshotRegionOnTheLastLineCountsNoCells) {
    // All ground is 0 except the last column, so heights other than 0 in the reply can only come
    // from that column.
    qor_editor::sql::Blob heights(10 * 6, 0);
    for (int y = 0; y < 6; ++y) {
        heights[y * 10 + 9] = static_cast<std::uint8_t>(8 * y);  // the last sample column rises
    }
    writeMap("Edge", 10, 6, 1, heights, 70, 30);
    // The region lies beyond the map in x and is clamped to the last line of samples, x = 80,
    // where no cell begins. The two blocks still get heights from the samples on that line: bytes
    // 8 and 16, then 16 and 24, which are 5 to 10 and 10 to 15 units. Passability shows dots, but
    // all its counts are 0.
    auto s = body("/map/snapshot?layers=heights,passability&region=500,0,600,20")["snapshot"];
    EXPECT_EQ(s["heights"]["columns"], 1);
    EXPECT_EQ(s["heights"]["rows"], 2);
    EXPECT_EQ(s["heights"]["lowest"].dump(), "[5.0,10.0]");
    EXPECT_EQ(s["heights"]["highest"].dump(), "[10.0,15.0]");
    EXPECT_EQ(s["heights"]["mean"].dump(), "[7.5,12.5]");
    EXPECT_EQ(
        s["passability"].dump(),
        R"({"grid":1,"rows":[".","."],"cliff_cells":0,"water_cells":0,"clear_cells":0,"painted_cells":0})");
}

TEST_F(TerrainRoutes, SnapshotMeanRoundsHalvesAwayFromZero) {
    // one block of four samples summing to 2 bytes: 1.25 / 4 = 0.3125
    writeMap("Mean", 2, 2, 0, {0, 1, 1, 0}, 10, 10);
    auto h = body("/map/snapshot?layers=heights")["snapshot"]["heights"];
    // 0.3125 is exact in binary and so a true half at three decimals; rounding halves to even
    // would give 0.312.
    EXPECT_EQ(h["mean"].dump(), "[0.313]");
    EXPECT_EQ(h["lowest"].dump(), "[0.0]");
    EXPECT_EQ(h["highest"].dump(), "[0.625]");
}

TEST_F(TerrainRoutes, SnapshotTextureKeysBeyondTheAlphabet) {
    // Three more than the 62 letters and digits that serve as keys, so that the last three classes
    // have to share the * key.
    const int classes = 65;
    writeMap("Many", classes + 1, 2, 0, qor_editor::sql::Blob(static_cast<std::size_t>((classes + 1) * 2), 0),
             classes * 10, 10);
    boundary(0, classes, 1);
    std::vector<int> tiles(static_cast<std::size_t>((classes + 1) * 2), 0);
    for (int x = 0; x < classes; ++x) {
        // Index x * 4 is source tile x, the single tile of class x, so cell x of the first row
        // belongs to class x alone.
        tiles[static_cast<std::size_t>(x)] = x * 4;
        textureClass(x, false, "C" + std::to_string(x), x, 1);
    }
    // a later class claiming taken tiles gets none of them
    textureClass(classes, false, "Late", 0, 4);
    qor_editor::MapTerrainDataRow data;
    data.blend_tile_version = 8;
    data.tile_indexes = int16s(tiles);
    store.storage.replace(data);
    // Grid 1 has to be asked for: with 65 columns the default would be 2, and the blocks would
    // merge neighbouring classes.
    auto t = body("/map/snapshot?layers=textures&grid=1")["snapshot"]["textures"];
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    EXPECT_EQ(t["rows"].dump(), "[\"" + alphabet + "***\"]");
    ASSERT_EQ(t["legend"].size(), 65u);
    // Entry 61 is the last with a key of its own. From 62 on the name is what tells the entries
    // apart, so the legend must not join those with the same key.
    EXPECT_EQ(t["legend"][61].dump(), R"({"key":"9","name":"C61","cells":1,"restrict_construction":false})");
    for (int i = 62; i < 65; ++i) {
        EXPECT_EQ(t["legend"][i]["key"], "*") << i;
        EXPECT_EQ(t["legend"][i]["name"], "C" + std::to_string(i)) << i;
    }
}

TEST_F(TerrainRoutes, SnapshotTextureBlockMajority) {
    // 4 x 2 cells in blocks of 2 x 2: each block's character is its most common class
    writeMap("Blocks", 5, 3, 0, qor_editor::sql::Blob(15, 0), 40, 20);
    boundary(0, 4, 2);
    textureClass(0, false, "A", 0, 1);
    textureClass(1, false, "B", 1, 1);
    // tiles by cell (x, y), row-major over 5 samples per row; -4 is no class
    const std::vector<int> tiles = {
        4, 0, -4, -4, 0,  //
        4, 0, -4, 4,  0,  //
        0, 0, 0,  0,  0,
    };
    qor_editor::MapTerrainDataRow data;
    data.blend_tile_version = 8;
    data.tile_indexes = int16s(tiles);
    store.storage.replace(data);
    auto t = body("/map/snapshot?layers=textures&grid=2")["snapshot"]["textures"];
    // left block: B 2, A 2: the earlier class wins; right: none 3, B 1
    EXPECT_EQ(t["rows"].dump(), R"(["a?"])");
    // The legend counts cells, not blocks, so B is listed with its 3 cells although no block shows
    // its key.
    EXPECT_EQ(t["legend"].dump(), R"([{"key":"a","name":"A","cells":2,"restrict_construction":false},)"
                                  R"({"key":"b","name":"B","cells":3,"restrict_construction":false}])");
    data.tile_indexes = int16s({4, 0, -4, 4, 0, 4, 0, -4, 4, 0, 0, 0, 0, 0, 0});
    store.storage.replace(data);
    // right block now none 2, B 2: no class loses the tie
    EXPECT_EQ(body("/map/snapshot?layers=textures&grid=2")["snapshot"]["textures"]["rows"].dump(),
              R"(["ab"])");
}

// The flagged cell lies under the sea and still shows as #, so passability counts 3 water cells.
// The water layer looks at water alone and counts all 4; the two totals may differ in this way.
TEST_F(TerrainRoutes, ImpassableUnderWaterCountsAsCliff) {
    writeMap("Wet", 3, 3, 0, qor_editor::sql::Blob(9, 0), 20, 20);
    boundary(0, 2, 2);
    qor_editor::MapTerrainDataRow data;
    data.cell_cliff_state = {0x01, 0x00, 0x00};  // cell (0, 0)
    store.storage.replace(data);
    water(3, 0, "Sea", false, {{-5, -5, 10}, {25, -5, 10}, {25, 25, 10}, {-5, 25, 10}});
    auto s = body("/map/snapshot?layers=passability,water")["snapshot"];
    EXPECT_EQ(
        s["passability"].dump(),
        R"({"grid":1,"rows":["#~","~~"],"cliff_cells":1,"water_cells":3,"clear_cells":0,"painted_cells":1})");
    EXPECT_EQ(s["water"]["cells_under_water"], 4);
    EXPECT_EQ(s["water"]["areas"][0]["cells_under_water"], 4);
}

TEST_F(TerrainRoutes, BadQueryValues) {
    // A map is open, so the 404 for a missing map cannot be what turns these queries down.
    tinyMap();
    struct Row {
        const char* target;
        const char* error;
        const char* message;
    };
    // The messages are compared word for word, so a change of wording has to be made here as well.
    // An empty y= is a bad number, not a missing one. A region with text in it and one with its
    // ends swapped get different messages. Layer names are matched by case, so Water is unknown,
    // while objects is a known name with an error code of its own.
    const Row rows[] = {
        {"/map/terrain/at?x=1", "bad_query",
         "x and y are both needed: world units from the playable area's corner"},
        {"/map/terrain/at?y=1", "bad_query",
         "x and y are both needed: world units from the playable area's corner"},
        {"/map/terrain/at?x=abc&y=1", "bad_query", "x is a number of world units"},
        {"/map/terrain/at?x=1&y=", "bad_query", "y is a number of world units"},
        {"/map/terrain/at?x=1&y=2&z=3", "bad_query", "unknown query parameter z"},
        {"/map/snapshot?grid=0", "bad_query", "grid is a whole number of cells from 1 to 1024"},
        {"/map/snapshot?grid=1025", "bad_query", "grid is a whole number of cells from 1 to 1024"},
        {"/map/snapshot?grid=2.5", "bad_query", "grid is a whole number of cells from 1 to 1024"},
        {"/map/snapshot?region=0,0,100", "bad_query",
         "region is x0,y0,x1,y1 in world units, x0 < x1 and y0 < y1"},
        {"/map/snapshot?region=10,0,5,100", "bad_query",
         "region is x0,y0,x1,y1 in world units, x0 < x1 and y0 < y1"},
        {"/map/snapshot?region=a,0,5,100", "bad_query", "region is x0,y0,x1,y1 in world units"},
        {"/map/snapshot?layers=Water", "bad_query",
         "no layer Water: built so far: water, heights, passability, textures"},
        {"/map/snapshot?layers=objects", "layer_not_built",
         "the objects layer comes with a later terrain phase; built so far: water, heights, passability, "
         "textures "
         "(the areas are at GET /map/polygons, the objects at GET /map/objects)"},
        {"/map/snapshot?size=3", "bad_query", "unknown query parameter size"},
    };
    for (const auto& row : rows) {
        auto reply = get(row.target);
        EXPECT_EQ(reply.status, 400) << row.target;
        auto answer = json::parse(reply.body);
        EXPECT_EQ(answer["ok"], false) << row.target;
        EXPECT_EQ(answer["error"], row.error) << row.target;
        EXPECT_EQ(answer["message"], row.message) << row.target;
    }
}

}  // namespace
