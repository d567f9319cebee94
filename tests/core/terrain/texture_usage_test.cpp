/*
 * Checks how much of four engine limits (source tiles, texture classes, atlas space and blend
 * tiles) a terrain uses, and how that use is worded and stored. The meter tests measure terrains
 * built by terrainWith, then give hand-written usages to the functions that pick a limit or a
 * percentage. The publisher's notes are compared word for word, so a change of wording must be
 * made here as well. The store tests publish inside a transaction into a database of their own,
 * then read back the single usage row and the refusal rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/mapfile/data_chunk.h"
#include "core/mapfile/map_file.h"
#include "core/store/rows.h"
#include "core/terrain/texture_usage_meter.h"
#include "core/terrain/texture_usage_publisher.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {

// GoogleTest finds this by argument-dependent lookup to print a usage in failure messages. That
// lookup does not reach into unnamed namespaces, so the function stays outside the one below.
void PrintTo(const TextureUsage& u, std::ostream* out) {
    *out << "{tiles " << u.sourceTiles << ", classes " << u.classCount << ", places " << u.atlasPlaces
         << ", area " << u.atlasArea << ", fits " << u.atlasFits << ", blend " << u.blendTileCount << "}";
}

namespace {

// A terrain with classes of the given widths (each width x width tiles, laid
// one after the other) and `blendTiles` blend tile entries.
MapTerrain terrainWith(const std::vector<int32_t>& widths, std::size_t blendTiles = 1) {
    MapTerrain t;
    // The running tile count doubles as the next class's first tile. Widths {2, 3} give Class0
    // tiles 0 to 3, Class1 tiles 4 to 12, and a count of 13.
    for (std::size_t i = 0; i < widths.size(); ++i) {
        MapTextureClass c;
        c.firstTile = t.bitmapTileCount;
        c.numTiles = widths[i] * widths[i];
        c.width = widths[i];
        // The names are predictable so that a palette can hold a texture the map already has, such
        // as "Class0".
        c.name = "Class" + std::to_string(i);
        t.textureClasses.push_back(c);
        t.bitmapTileCount += c.numTiles;
    }
    // The entries are default ones because only their number matters here. The default of 1
    // explains the last value in many expected usages; a plain MapTerrain{} has 0.
    t.blendTiles.resize(blendTiles);
    return t;
}

// Builds a square texture, so its tile count follows from the width: 31 gives 961. Tests that need
// another shape or flag fill in the struct themselves.
GlobalTextureClass game(const std::string& name, int32_t width) {
    return {name, width * width, width, false};
}

TEST(TextureUsageMeter, MeasuresATerrain) {
    struct Row {
        const char* name;
        MapTerrain terrain;
        TextureUsage usage;
    };
    // Tiles and classes count everything the map has, but places and area count only what was
    // placed: widths {31, 1} give 962 tiles and 961 places. A class of width 0 still counts as a
    // class, takes no place and makes atlasFits false.
    const Row rows[] = {
        {"empty", MapTerrain{}, {0, 0, 0, 0, true, 0}},
        {"three classes", terrainWith({2, 4, 2}, 40), {24, 3, 24, 24 * 69696, true, 40}},
        {"the atlas full", terrainWith({31}), {961, 1, 961, 961 * 69696, true, 1}},
        {"a class that finds no place", terrainWith({31, 1}), {962, 2, 961, 961 * 69696, false, 1}},
        {"a class of width 0", terrainWith({0, 3}), {9, 2, 9, 9 * 69696, false, 1}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TextureUsageMeter::measure(row.terrain), row.usage) << row.name;
    }
}

TEST(TextureUsageMeter, MeasuresWithOneMoreClassAsTheAllocatorWouldAddIt) {
    const MapTerrain terrain = terrainWith({2});
    // The big one is placed first, then the map's class finds no place.
    EXPECT_EQ(TextureUsageMeter::measureWith(terrain, game("Big", 31)),
              (TextureUsage{965, 2, 961, 961 * 69696, false, 1}));
    // Here both find a place: 4 tiles of the map and 9 new ones make 13 in each count.
    EXPECT_EQ(TextureUsageMeter::measureWith(terrain, game("Small", 3)),
              (TextureUsage{13, 2, 13, 13 * 69696, true, 1}));
    // A name the map has already is not looked for.
    EXPECT_EQ(TextureUsageMeter::measureWith(terrain, game("Class0", 2)).classCount, 2);
    EXPECT_EQ(terrain, terrainWith({2})) << "the terrain is only read";

    // Counts from a map file may be anything; the sum is held, never wrapped into a small number.
    MapTerrain huge = terrainWith({1});
    // The added texture has 16 tiles, so a plain 32-bit sum would go 14 past the largest value.
    // The held sum is still above 1024 and so reports the right limit.
    huge.bitmapTileCount = std::numeric_limits<int32_t>::max() - 2;
    const TextureUsage usage = TextureUsageMeter::measureWith(huge, game("More", 4));
    EXPECT_EQ(usage.sourceTiles, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TextureUsageMeter::passedLimit(usage), TextureLimit::sourceTiles);
}

TEST(TextureUsageMeter, PassedLimitInItsOrder) {
    struct Row {
        const char* name;
        TextureUsage usage;
        std::optional<TextureLimit> limit;
    };
    // A limit is passed only above its value, so exactly 1024 tiles and 256 classes are accepted.
    // When several are passed, the first in the order tiles, classes, atlas is reported. Blend
    // tiles are not reported at all, even at 900000.
    const Row rows[] = {
        {"within every limit", {1024, 256, 961, 0, true, 16192}, std::nullopt},
        {"blend tiles never", {0, 0, 0, 0, true, 900000}, std::nullopt},
        {"one tile too many", {1025, 1, 1, 0, true, 1}, TextureLimit::sourceTiles},
        {"tiles before classes", {1025, 257, 1, 0, false, 1}, TextureLimit::sourceTiles},
        {"one class too many", {300, 257, 1, 0, false, 1}, TextureLimit::textureClasses},
        {"no atlas place", {300, 2, 961, 0, false, 1}, TextureLimit::atlasSpace},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TextureUsageMeter::passedLimit(row.usage), row.limit) << row.name;
    }
}

TEST(TextureUsageMeter, CapacityUseAndPercent) {
    const TextureUsage usage{1023, 128, 481, 481 * 69696, true, 8096};
    struct Row {
        TextureLimit limit;
        int64_t capacity;
        int64_t used;
        int64_t percent;
        const char* name;
    };
    // Percentages are cut off: 1023 of 1024 is 99.9 and gives 99, and 481 places of 69696 are
    // 49.95 percent of the area and give 49. A value outside the enum gets capacity 1 and use 0,
    // which keeps the division defined, and an empty name.
    const Row rows[] = {
        {TextureLimit::sourceTiles, 1024, 1023, 99, "source_tiles"},  // truncated, not rounded
        {TextureLimit::textureClasses, 256, 128, 50, "texture_classes"},
        {TextureLimit::atlasSpace, 67108864, 481 * 69696, 49, "atlas_space"},
        {TextureLimit::blendTiles, 16192, 8096, 50, "blend_tiles"},
        {static_cast<TextureLimit>(7), 1, 0, 0, ""},
    };
    for (const Row& row : rows) {
        const auto limit = static_cast<int>(row.limit);
        EXPECT_EQ(TextureUsageMeter::capacity(row.limit), row.capacity) << limit;
        EXPECT_EQ(TextureUsageMeter::used(usage, row.limit), row.used) << limit;
        EXPECT_EQ(TextureUsageMeter::percent(usage, row.limit), row.percent) << limit;
        EXPECT_EQ(TextureUsageMeter::name(row.limit), row.name) << limit;
    }
}

TEST(TextureUsageMeter, ClosestLimitAndItsNote) {
    struct Row {
        const char* name;
        TextureUsage usage;
        TextureLimit limit;
        const char* note;
    };
    // The closest limit is the one with the largest used share. In the tie row tiles and classes
    // both stand at 50 percent, ahead of the atlas at 41 and the blend tiles at 49, and the tiles
    // win by coming first. With one class of 961 tiles the atlas stands at 99 percent against 93
    // for the tiles.
    const Row rows[] = {
        {"an empty map",
         {0, 0, 0, 0, true, 0},
         TextureLimit::sourceTiles,
         "Nearer now: the texture tiles, 0 of 1024 (0%). A texture whose tiles would pass it is refused."},
        {"a tie keeps the earlier limit",
         {512, 128, 400, 400 * 69696, true, 8000},
         TextureLimit::sourceTiles,
         "Nearer now: the texture tiles, 512 of 1024 (50%). A texture whose tiles would pass it is refused."},
        {"the classes",
         {200, 200, 200, 200 * 69696, true, 100},
         TextureLimit::textureClasses,
         "Nearer now: the number of textures, 200 of 256 (78%). A new texture past it is refused."},
        {"the atlas has no note", {961, 1, 961, 961 * 69696, true, 1}, TextureLimit::atlasSpace, ""},
        {"the blend tiles",
         {100, 10, 100, 100 * 69696, true, 16000},
         TextureLimit::blendTiles,
         "Nearer now: the blend tiles (the soft edges between textures), 16000 of 16192 (98%). A stroke "
         "that would need more is refused."},
        // 8097/16192 is a hair above 1/2, so the exact comparison picks the blend tiles.
        {"an exact comparison",
         {512, 128, 0, 0, true, 8097},
         TextureLimit::blendTiles,
         "Nearer now: the blend tiles (the soft edges between textures), 8097 of 16192 (50%). A stroke that "
         "would need more is refused."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TextureUsageMeter::closestLimit(row.usage), row.limit) << row.name;
        EXPECT_EQ(TextureUsagePublisher::closestNote(row.usage), row.note) << row.name;
    }
}

TEST(TextureUsagePublisher, NotesIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    const std::string saved = previous != nullptr ? previous : "C";
    // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    }
    // Both notes are made while the German locale is active, where 1024 and 12100 could gain a
    // separator between the thousands.
    const std::string note = TextureUsagePublisher::closestNote(TextureUsage{1023, 1, 1, 69696, true, 1});
    const std::string refusal = TextureUsagePublisher::refusalNote(
        TextureLimit::sourceTiles, terrainWith({2}), {"Big", 12100, 110, false});
    // Restored before the checks, so that they and the tests that follow run under the earlier
    // locale.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(
        note,
        "Nearer now: the texture tiles, 1023 of 1024 (99%). A texture whose tiles would pass it is refused.");
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the note and leaves its end free.
    EXPECT_EQ(refusal.rfind("Doesn't fit: its 12100 tiles would take the map past the engine's 1024 texture "
                            "tiles (it has 4).",
                            0),
              0u)
        << refusal;
}

TEST(TextureUsagePublisher, RefusalNotes) {
    // Widths 2 and 3 give the 13 tiles and 2 textures quoted in the notes below.
    const MapTerrain terrain = terrainWith({2, 3});
    const GlobalTextureClass texture = game("Big", 31);
    const std::string hint = " Fill with replace can put it in place of one of the map's textures.";
    struct Row {
        TextureLimit limit;
        std::string note;
    };
    // Each note quotes the figures of its own limit: the tile note takes 961 from the texture and
    // 13 from the map, the class note takes the map's own count, and the atlas note the texture's
    // width. Blend tiles and values outside the enum share one general sentence.
    const Row rows[] = {
        {TextureLimit::sourceTiles,
         "Doesn't fit: its 961 tiles would take the map past the engine's 1024 texture tiles (it has 13)." +
             hint},
        {TextureLimit::textureClasses,
         "Doesn't fit: the map already has 2 textures, the engine's most." + hint},
        {TextureLimit::atlasSpace,
         "Doesn't fit: the map's terrain texture has no free place for its 31 x 31 tiles." + hint},
        {TextureLimit::blendTiles, "Doesn't fit: a limit of the engine." + hint},
        {static_cast<TextureLimit>(-1), "Doesn't fit: a limit of the engine." + hint},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TextureUsagePublisher::refusalNote(row.limit, terrain, texture), row.note)
            << static_cast<int>(row.limit);
    }
}

// The game takes every real map, so none may pass a limit, and the atlas
// packing must find a place for every class of each.
TEST(TextureUsageMeter, RealMapsAreWithinTheLimits) {
    namespace fs = std::filesystem;
    const fs::path root = qor_test::realDataDir();
    if (root.empty() || !fs::is_directory(root / "maps")) {
        GTEST_SKIP() << "no real maps in the shared real data folder";
    }
    std::vector<fs::path> maps;
    for (const auto& entry : fs::recursive_directory_iterator(root / "maps")) {
        if (entry.is_regular_file() && entry.path().extension() == ".map") {
            maps.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting makes failures come out in the same order
    // each time.
    std::sort(maps.begin(), maps.end());
    // Counts the maps that reach the checks. Without the test on it at the end, a folder where
    // each file is skipped would pass.
    int measured = 0;
    for (const fs::path& path : maps) {
        MapFile file;
        std::string error;
        // Parsing can fail in two ways, by returning false or by throwing ChunkError; either one
        // skips the file and does not fail the test.
        try {
            if (!parseMap(qor_test::readFile(path), file, error)) {
                continue;
            }
        } catch (const ChunkError&) {
            continue;  // the empty file
        }
        // A map without texture classes takes no atlas place and would fail the check for more
        // than 0 places.
        if (file.terrain.textureClasses.empty()) {
            continue;
        }
        ++measured;
        const TextureUsage usage = TextureUsageMeter::measure(file.terrain);
        EXPECT_EQ(TextureUsageMeter::passedLimit(usage), std::nullopt) << path.filename().string();
        EXPECT_TRUE(usage.atlasFits) << path.filename().string();
        EXPECT_GT(usage.atlasPlaces, 0u) << path.filename().string();
        // Checked on its own because passedLimit does not report blend tiles.
        EXPECT_LE(usage.blendTileCount, 16192) << path.filename().string();
    }
    EXPECT_GT(measured, 0) << "no real map had texture classes";
}

// GoogleTest builds a new fixture for each test, so rows and ids do not carry over from one test
// to the next.
class TextureUsageStore : public ::testing::Test {
protected:
    void SetUp() override { openStore(store); }

    std::vector<MapTextureRefusalRow> refusals() {
        // Sorted by id, since a query without an order promises none and the tests index into the
        // result.
        return store.getAll<MapTextureRefusalRow>(sql::Query().orderBy("id"));
    }

    // Commits before it returns, so the reads that follow see the finished rows.
    void publish(const MapTerrain& terrain, const TexturePalette& palette, int64_t revision) {
        sql::Transaction transaction(store);
        TextureUsagePublisher::publish(store, terrain, palette, revision);
        transaction.commit();
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // store gets its path, and must outlive the store.
    qor_test::TempDir dir;
    Storage store = makeStorage((dir / "state.sqlite").string());
};

TEST_F(TextureUsageStore, AnEmptyMapPublishesTheSourceTileNote) {
    // All four uses are 0, a tie that the source tiles win by coming first. The 16 tiles of
    // "Grass" fit, so no refusal is expected, and 41 only has to come back as the row's revision.
    publish(MapTerrain{}, TexturePalette{{game("Grass", 4)}, false}, 41);
    const auto row = store.get<MapTextureUsageRow>(1);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->source_tiles, 0);
    EXPECT_EQ(row->texture_classes, 0);
    EXPECT_EQ(row->atlas_slots, 0);
    EXPECT_EQ(row->atlas_area, 0);
    EXPECT_EQ(row->atlas_area_total, 67108864);
    EXPECT_EQ(row->atlas_percent, 0);
    EXPECT_TRUE(row->atlas_fits);
    EXPECT_EQ(row->blend_tiles, 0);
    EXPECT_EQ(row->closest_limit, "source_tiles");
    EXPECT_EQ(row->closest_percent, 0);
    EXPECT_EQ(
        row->closest_note,
        "Nearer now: the texture tiles, 0 of 1024 (0%). A texture whose tiles would pass it is refused.");
    EXPECT_EQ(row->revision, 41);
    EXPECT_TRUE(refusals().empty());
}

TEST_F(TextureUsageStore, TheAtlasRowAndItsRefusalsInPaletteOrder) {
    // One class of 4 tiles; the big texture would be packed first and leave it no place.
    const MapTerrain terrain = terrainWith({2, 29}, 12);
    // "Class0" stands between the two refused textures and "Tiny" after it, so the result shows
    // both that accepted ones are left out and that the rest keep the palette's order.
    const TexturePalette palette{{game("Wide", 31), game("Class0", 2), game("Tiny", 1), game("Mid", 3)},
                                 true};
    publish(terrain, palette, 7);
    const auto row = store.get<MapTextureUsageRow>(1);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->source_tiles, 845);
    EXPECT_EQ(row->texture_classes, 2);
    EXPECT_EQ(row->atlas_slots, 845);
    EXPECT_EQ(row->atlas_area, 845 * 69696);
    // 845 places are 87.8 percent of the atlas area, cut to 87. The same 845 tiles are only 82
    // percent of 1024, so the atlas is the closest limit.
    EXPECT_EQ(row->atlas_percent, 87);
    EXPECT_EQ(row->blend_tiles, 12);
    EXPECT_EQ(row->closest_limit, "atlas_space");
    EXPECT_EQ(row->closest_percent, 87);
    EXPECT_EQ(row->closest_note, "");
    const std::vector<MapTextureRefusalRow> rows = refusals();
    // "Class0" is on the map and "Tiny" still fits beside the 29.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Wide");
    // The map's 845 tiles and 961 more make 1806, which passes 1024 before the atlas is
    // considered.
    EXPECT_EQ(rows[0].texture_limit, "source_tiles");
    EXPECT_EQ(rows[0].note,
              TextureUsagePublisher::refusalNote(TextureLimit::sourceTiles, terrain, game("Wide", 31)));
    EXPECT_EQ(rows[1].name, "Mid");
    // With 9 more tiles the map has 854 and three classes, both within their limits, so only the
    // missing place is left as the reason.
    EXPECT_EQ(rows[1].texture_limit, "atlas_space");
    EXPECT_LT(rows[0].id, rows[1].id);
}

TEST_F(TextureUsageStore, AWideTextureBesideASmallClassIsRefusedForTheAtlas) {
    const MapTerrain terrain = terrainWith({2});
    // The sum is 965 tiles, below 1024, so the same texture that was refused for its tiles beside
    // a larger map is refused for the atlas here.
    publish(terrain, TexturePalette{{game("Wide", 31)}, false}, 1);
    const std::vector<MapTextureRefusalRow> rows = refusals();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].texture_limit, "atlas_space");
    EXPECT_EQ(rows[0].note,
              "Doesn't fit: the map's terrain texture has no free place for its 31 x 31 tiles. Fill with "
              "replace can put it in place of one of the map's textures.");
}

TEST_F(TextureUsageStore, AFullClassTableRefusesEveryTextureItLacks) {
    const MapTerrain terrain = terrainWith(std::vector<int32_t>(256, 1));
    // "Class7" is on the map and gets no refusal. "New" brings 260 tiles, which is allowed, but is
    // the 257th class. "Huge" brings 1056 tiles and is written out because 800 is not the square
    // of its width.
    const TexturePalette palette{{game("Class7", 1), game("New", 2), {"Huge", 800, 10, false}}, false};
    publish(terrain, palette, 3);
    const std::vector<MapTextureRefusalRow> rows = refusals();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "New");
    EXPECT_EQ(rows[0].texture_limit, "texture_classes");
    EXPECT_EQ(
        rows[0].note,
        "Doesn't fit: the map already has 256 textures, the engine's most. Fill with replace can put it in "
        "place of one of the map's textures.");
    EXPECT_EQ(rows[1].name, "Huge");
    EXPECT_EQ(rows[1].texture_limit, "source_tiles") << "its tiles pass 1024 first";
    const auto row = store.get<MapTextureUsageRow>(1);
    ASSERT_TRUE(row.has_value());
    // 256 classes of 256 are 100 percent, while their 256 tiles are only 25 percent of 1024.
    EXPECT_EQ(row->closest_limit, "texture_classes");
    EXPECT_EQ(row->closest_percent, 100);
}

TEST_F(TextureUsageStore, RepublishingReplacesAndClearEmptiesBoth) {
    const TexturePalette palette{{game("Wide", 31)}, false};
    publish(terrainWith({2}), palette, 1);
    // The map now has 8 tiles and still no room for the wide texture, so one refusal is expected
    // again; a row left from the first call would make it two.
    publish(terrainWith({2, 2}), palette, 2);
    EXPECT_EQ(refusals().size(), 1u) << "refusals are written afresh, not added";
    EXPECT_EQ(store.count("map_texture_usage"), 1);
    EXPECT_EQ(store.get<MapTextureUsageRow>(1)->revision, 2);
    EXPECT_EQ(store.get<MapTextureUsageRow>(1)->texture_classes, 2);
    // Alone, the texture needs 961 tiles and exactly fills the atlas, so the earlier refusal has
    // to disappear.
    publish(MapTerrain{}, palette, 3);
    EXPECT_TRUE(refusals().empty()) << "the wide texture fits an empty map";
    // Puts a row back into both tables, so that the clear below has something to remove from each.
    publish(terrainWith({2}), palette, 4);
    {
        sql::Transaction transaction(store);
        TextureUsagePublisher::clear(store);
        transaction.commit();
    }
    EXPECT_TRUE(refusals().empty());
    EXPECT_EQ(store.count("map_texture_usage"), 0);
}

}  // namespace
}  // namespace qor_editor
