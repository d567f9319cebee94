/*
 * Builds a compact picture of the open map: general facts, plus whichever of heights, passability,
 * textures and water the request asks for. mapSnapshot reads the map row, leaves the first three
 * to gridLayers, which cuts one region into blocks shared by them all, and counts the water itself
 * over the whole playable area. Positions come in two kinds that must not be mixed: samples count
 * from the corner of the stored map, world units from the corner inside the border, ten to a
 * sample. Layers that were not asked for stay unset and leave no key in the JSON.
 */
#include "core/agent/map_snapshot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/agent/json_fields.h"
#include "core/agent/terrain_point.h"
#include "core/agent/terrain_reader.h"
#include "core/document/water_editor.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/map_terrain.h"
#include "core/store/storage.h"
#include "core/terrain/cliff_bits.h"

namespace qor_editor::agent {

#define QOR_INFO_FIELDS(F)                                                                            \
    F("name", name)                                                                                   \
    F("width", width)                                                                                 \
    F("height", height) F("border", border) F("playable", playable) F("lowest_height", lowest_height) \
        F("highest_height", highest_height)
#define QOR_HEIGHTS_FIELDS(F) \
    F("grid", grid)           \
    F("origin", origin)       \
    F("columns", columns) F("rows", rows) F("lowest", lowest) F("mean", mean) F("highest", highest)
#define QOR_PASS_FIELDS(F)                                                                    \
    F("grid", grid)                                                                           \
    F("rows", rows)                                                                           \
    F("cliff_cells", cliff_cells) F("water_cells", water_cells) F("clear_cells", clear_cells) \
        F("painted_cells", painted_cells)
#define QOR_KEY_FIELDS(F) \
    F("key", key) F("name", name) F("cells", cells) F("restrict_construction", restrict_construction)
#define QOR_TEXTURES_FIELDS(F) F("grid", grid) F("rows", rows) F("legend", legend)
#define QOR_AREA_FIELDS(F) \
    F("id", id)            \
    F("name", name)        \
    F("river", river) F("height", height) F("points", points) F("cells_under_water", cells_under_water)

QOR_JSON_PAIR(SnapshotInfo, QOR_INFO_FIELDS)
QOR_JSON_PAIR(SnapshotHeights, QOR_HEIGHTS_FIELDS)
QOR_JSON_PAIR(SnapshotPassability, QOR_PASS_FIELDS)
QOR_JSON_PAIR(SnapshotTextureKey, QOR_KEY_FIELDS)
QOR_JSON_PAIR(SnapshotTextures, QOR_TEXTURES_FIELDS)
QOR_JSON_PAIR(SnapshotWaterArea, QOR_AREA_FIELDS)

void to_json(json& j, const MapSnapshot& v) {
    j = json::object();
    j["info"] = v.info;
    if (v.heights) {
        j["heights"] = *v.heights;
    }
    if (v.passability) {
        j["passability"] = *v.passability;
    }
    if (v.textures) {
        j["textures"] = *v.textures;
    }
    // The water key is written even with an empty list of areas, so a reader can tell a map
    // without water from a snapshot that was not asked for it.
    if (v.water_areas) {
        // Both inner lists are pairs that start with a string, so the library builds an object
        // from them and not an array.
        j["water"] = json{{"areas", *v.water_areas}, {"cells_under_water", v.cells_under_water}};
    }
}

void from_json(const json& j, MapSnapshot& v) {
    j.at("info").get_to(v.info);
    // Cleared first, so that a snapshot used for a second read keeps no layer from the one before.
    v.heights.reset();
    v.passability.reset();
    v.textures.reset();
    v.water_areas.reset();
    v.cells_under_water = 0;
    if (j.contains("heights")) {
        v.heights = j.at("heights").get<SnapshotHeights>();
    }
    if (j.contains("passability")) {
        v.passability = j.at("passability").get<SnapshotPassability>();
    }
    if (j.contains("textures")) {
        v.textures = j.at("textures").get<SnapshotTextures>();
    }
    if (j.contains("water")) {
        const auto& water = j.at("water");
        v.water_areas = water.at("areas").get<std::vector<SnapshotWaterArea>>();
        water.at("cells_under_water").get_to(v.cells_under_water);
    }
}

namespace {

bool asked(const GetMapSnapshot& request, SnapshotLayer layer) {
    return std::find(request.layers.begin(), request.layers.end(), layer) != request.layers.end();
}

// A height byte of the map; a blob shorter than the map ends the read.
float sampleHeight(const std::vector<std::uint8_t>& heights, std::int64_t width, std::int64_t x,
                   std::int64_t y) {
    // Worked out in 64 bits. Only the place in the blob is checked: an x beyond the width would
    // read from the next row, so callers limit x first.
    const std::int64_t at = y * width + x;
    if (at < 0 || static_cast<std::uint64_t>(at) >= heights.size()) {
        throw std::out_of_range("the heights of the map are shorter than its size");
    }
    return static_cast<float>(heights[static_cast<std::size_t>(at)]) * heightStep;
}

// The clamped sample range of one axis: 0 below the map, else no further than
// its last sample, and never ending before it starts.
std::pair<std::int32_t, std::int32_t> clampAxis(double lo, double hi, std::int32_t samples) {
    // With 100 samples, -3 to 250 becomes 0 to 99, and 120 to 130 becomes 99 to 99. The limits are
    // applied while the values are still doubles, because converting one that does not fit into an
    // int32 is undefined.
    const double last = samples > 0 ? static_cast<double>(samples) - 1 : 0.0;
    const double from = lo < 0 ? 0.0 : std::min(lo, last);
    const double to = std::max(from, std::min(hi, last));
    return {static_cast<std::int32_t>(from), static_cast<std::int32_t>(to)};
}

std::string decimal(std::int64_t value) {
    // The longest 64-bit number takes 20 characters with its sign, so the conversion always fits
    // and ec needs no check.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, end);
}

std::int32_t ceilDiv(std::int32_t a, std::int32_t b) {
    // Rounds up for a of zero or more and b above zero: 130 by 64 gives 193 / 64 = 3. The sum is
    // made in 64 bits so that it cannot overflow.
    return static_cast<std::int32_t>((std::int64_t{a} + b - 1) / b);
}

// The area of the list under a sample, as an index (-1 for none).
std::int32_t wetArea(const std::vector<MapPolygon>& areas, const std::vector<std::uint8_t>& heights,
                     std::int64_t width, std::int64_t x, std::int64_t y, float worldX, float worldY) {
    // The area is found by world position, the ground by sample, so the caller has to pass two
    // positions that belong together. Ground exactly level with the surface counts as dry.
    const MapPolygon* area = WaterLocator::waterAt(areas, worldX, worldY);
    if (area == nullptr || !(sampleHeight(heights, width, x, y) < WaterLocator::waterHeight(*area))) {
        return -1;
    }
    // The subtraction relies on waterAt returning a pointer into this same list. The index then
    // also fits any list built in the same order, which mapSnapshot uses for its counts.
    return static_cast<std::int32_t>(area - areas.data());
}

}  // namespace

std::optional<MapSnapshot> StoreTerrainReader::mapSnapshot(const GetMapSnapshot& request) const {
    auto rows = storage_.select<std::string, std::int32_t, std::int32_t, std::int32_t, double, double, double,
                                double, sql::Blob, std::string>(
        "map",
        {"name", "width", "height", "border", "playable_x0", "playable_y0", "playable_x1", "playable_y1",
         "heights", "state"},
        sql::Query(sql::eq("id", 1)).limit(1));
    if (rows.empty()) {
        return std::nullopt;
    }
    auto& [name, width, height, border, px0, py0, px1, py1, heights, state] = rows.front();
    // A map that is not ready is answered like a missing one. The check for empty heights also
    // protects the two dereferences of minmax_element's results below.
    if (state != "ready" || heights.empty()) {
        return std::nullopt;
    }
    MapSnapshot snapshot;
    snapshot.info.name = std::move(name);
    snapshot.info.width = width;
    snapshot.info.height = height;
    snapshot.info.border = border;
    snapshot.info.playable = {px0, py0, px1, py1};
    // Taken over the whole blob, border included, so these can lie outside what a region's height
    // grid shows. A byte of 16 is a height of 10.
    const auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
    snapshot.info.lowest_height = *lowest * 0.625;
    snapshot.info.highest_height = *highest * 0.625;

    // The boundary lookup and the limit on blocks live in gridLayers, so a request for water alone
    // meets neither.
    if (asked(request, SnapshotLayer::heights) || asked(request, SnapshotLayer::passability) ||
        asked(request, SnapshotLayer::textures)) {
        gridLayers(request, width, height, border, heights, snapshot);
    }
    if (!asked(request, SnapshotLayer::water)) {
        return snapshot;
    }

    const auto areas = waterAreas();
    // Set before the areas are known, so that asked for but none found is an empty list and not an
    // unset one.
    auto& out = snapshot.water_areas.emplace();
    // out takes the areas in the order of the list, because the count below uses wetArea's index
    // on it.
    for (const auto& area : areas) {
        SnapshotWaterArea a;
        a.id = area.id;
        a.name = area.name;
        a.river = area.river;
        a.height = WaterLocator::waterHeight(area);
        for (const auto& p : area.points) {
            a.points.push_back({p.x, p.y, p.z});
        }
        out.push_back(std::move(a));
    }
    // With no areas all counts stay 0, so the playable area is neither sized nor walked.
    if (areas.empty()) {
        return snapshot;
    }
    // The water always covers the playable area from its corner, whatever
    // region the grids were asked for.
    auto cellsOf = [](double extent) {
        // Ten world units make a cell and a started cell is dropped: 1005 gives 100.
        const double cells = std::floor(extent / 10.0);
        // Written as a negation so that a NaN, which fails every comparison, also ends up as 0.
        if (!(cells >= 0)) {
            return std::int64_t{0};
        }
        // At most 1048576 cells per axis, checked before the cast. It also keeps the product of
        // the two axes far inside 64 bits.
        if (cells > 1 << 20) {
            throw std::out_of_range("the playable area of the map is larger than a map can be");
        }
        return static_cast<std::int64_t>(cells);
    };
    const std::int64_t cellsX = cellsOf(px1);
    const std::int64_t cellsY = cellsOf(py1);
    // A row of cells has one more corner than it has cells.
    const std::int64_t nx = cellsX + 1;
    const std::int64_t ny = cellsY + 1;
    // Each axis may pass alone and the two still be too much together. 16777216 samples of four
    // bytes keep the table below at 64 MiB.
    if (nx * ny > std::int64_t{1} << 24) {
        throw std::out_of_range("the playable area of the map is larger than a map can be");
    }
    std::vector<std::int32_t> under(static_cast<std::size_t>(nx * ny), -1);
    // Where the playable area reaches past the stored map, the last sample stands in for the
    // missing ones.
    const std::int64_t lastX = std::int64_t{width} - 1;
    const std::int64_t lastY = std::int64_t{height} - 1;
    for (std::int64_t r = 0; r < ny; ++r) {
        for (std::int64_t c = 0; c < nx; ++c) {
            // Each corner is looked up once here and then shared by up to four cells. Sample
            // border + c lies at world position c * 10; only the sample is limited to the map, not
            // the position.
            under[static_cast<std::size_t>(r * nx + c)] =
                wetArea(areas, heights, width, std::min(lastX, border + c), std::min(lastY, border + r),
                        static_cast<float>(c * 10), static_cast<float>(r * 10));
        }
    }
    for (std::int64_t i = 0; i < cellsY; ++i) {
        for (std::int64_t j = 0; j < cellsX; ++j) {
            const std::int32_t corners[4] = {under[static_cast<std::size_t>(i * nx + j)],
                                             under[static_cast<std::size_t>((i + 1) * nx + j)],
                                             under[static_cast<std::size_t>((i + 1) * nx + j + 1)],
                                             under[static_cast<std::size_t>(i * nx + j + 1)]};
            bool any = false;
            for (int k = 0; k < 4; ++k) {
                // Counts an area once per cell, however many corners it wets. Corners 2, 2, -1, 5
                // add one to area 2, one to area 5 and one to the snapshot's total, so the areas'
                // counts can add up to more than the total.
                if (corners[k] < 0 || std::find(corners, corners + k, corners[k]) != corners + k) {
                    continue;
                }
                any = true;
                ++out[static_cast<std::size_t>(corners[k])].cells_under_water;
            }
            if (any) {
                ++snapshot.cells_under_water;
            }
        }
    }
    return snapshot;
}

// Works out the region and the grid once and then fills the layers that were asked for, so their
// blocks line up. Throws SnapshotTooLarge before building any of them when the grid would have too
// many blocks.
void StoreTerrainReader::gridLayers(const GetMapSnapshot& request, std::int32_t width, std::int32_t height,
                                    std::int32_t border, const std::vector<std::uint8_t>& heights,
                                    MapSnapshot& snapshot) const {
    double loX = 0, loY = 0, hiX = 0, hiY = 0;
    if (request.region) {
        // Rounds outwards, so that cells the region only touches are included. With a border of 5,
        // world 25 to 41 becomes samples 5 + 2 = 7 to 5 + 5 = 10.
        loX = border + std::floor(request.region->x0 / 10.0);
        loY = border + std::floor(request.region->y0 / 10.0);
        hiX = border + std::ceil(request.region->x1 / 10.0);
        hiY = border + std::ceil(request.region->y1 / 10.0);
    } else {
        // Without a region the first boundary sets the extent, counted in samples from the border.
        // If there is none, the map without its border on each side is used.
        auto bounds = storage_.getAll<MapTerrainBoundaryRow>(sql::Query(sql::eq("position", 0)).limit(1));
        loX = border;
        loY = border;
        if (bounds.empty()) {
            hiX = static_cast<double>(width) - 1 - border;
            hiY = static_cast<double>(height) - 1 - border;
        } else {
            hiX = static_cast<double>(border) + bounds.front().x;
            hiY = static_cast<double>(border) + bounds.front().y;
        }
    }
    const auto [x0, x1] = clampAxis(loX, hiX, width);
    const auto [y0, y1] = clampAxis(loY, hiY, height);
    // The ends are samples, so their difference is the number of cells between them.
    const std::int32_t spanX = x1 - x0;
    const std::int32_t spanY = y1 - y0;
    std::int32_t grid = 1;
    if (request.grid) {
        // A grid of 0 or less would break the divisions below.
        grid = std::max(*request.grid, 1);
    } else if (const std::int32_t most = std::max(spanX, spanY); most > 64) {
        // The smallest grid that keeps the longer side within 64 blocks: 200 cells give a grid of
        // 4 and 50 blocks.
        grid = ceilDiv(most, 64);
    }
    // A region without cells still gets one block, which covers its single sample.
    const std::int32_t columns = std::max(1, ceilDiv(spanX, grid));
    const std::int32_t rows = std::max(1, ceilDiv(spanY, grid));
    // The grid chosen above stays within 64 x 64 blocks, but a request may ask for a grid of 1 on
    // a large region. The product is made in 64 bits.
    if (std::int64_t{columns} * rows > kMaxSnapshotBlocks) {
        throw SnapshotTooLarge("grid=" + decimal(grid) + " gives " + decimal(columns) + " x " +
                               decimal(rows) + " blocks here, more than " + decimal(kMaxSnapshotBlocks) +
                               ": ask for a larger grid or a smaller region");
    }
    // One block of the grid: its first sample and its end, both in samples.
    struct Block {
        std::int32_t x0, y0, xe, ye;
    };
    auto block = [&](std::int32_t c, std::int32_t r) {
        // With x0 at 7 and a grid of 4, block 1 starts at sample 11 and ends at 15, or at x1 if
        // that comes first. Cells stop before the end, while corner samples include it.
        const std::int32_t bx = static_cast<std::int32_t>(x0 + std::int64_t{c} * grid);
        const std::int32_t by = static_cast<std::int32_t>(y0 + std::int64_t{r} * grid);
        return Block{bx, by, static_cast<std::int32_t>(std::min<std::int64_t>(x1, std::int64_t{bx} + grid)),
                     static_cast<std::int32_t>(std::min<std::int64_t>(y1, std::int64_t{by} + grid))};
    };

    if (asked(request, SnapshotLayer::heights)) {
        SnapshotHeights h;
        h.grid = grid;
        // Back in world units: sample 7 with a border of 5 is 20. This is the start after rounding
        // and limiting, so it can differ from the region's own corner.
        h.origin = {(static_cast<double>(x0) - border) * 10.0, (static_cast<double>(y0) - border) * 10.0};
        h.columns = columns;
        h.rows = rows;
        for (std::int32_t r = 0; r < rows; ++r) {
            for (std::int32_t c = 0; c < columns; ++c) {
                const Block b = block(c, r);
                float low = std::numeric_limits<float>::max();
                float high = std::numeric_limits<float>::lowest();
                double sum = 0;
                std::int64_t count = 0;
                // The end is included, as it is the far corner of the last cells. Neighbouring
                // blocks therefore share the samples on their common edge, and even a block
                // without cells has a sample, so count is never 0.
                for (std::int32_t y = b.y0; y <= b.ye; ++y) {
                    for (std::int32_t x = b.x0; x <= b.xe; ++x) {
                        const float v = sampleHeight(heights, width, x, y);
                        low = std::min(low, v);
                        high = std::max(high, v);
                        sum += v;
                        ++count;
                    }
                }
                h.lowest.push_back(low);
                h.highest.push_back(high);
                // Rounded to three decimals.
                h.mean.push_back(std::round(sum / static_cast<double>(count) * 1000.0) / 1000.0);
            }
        }
        snapshot.heights = std::move(h);
    }

    if (asked(request, SnapshotLayer::textures)) {
        // The place in this list is a class's identity from here on: it picks the key, settles
        // ties and indexes the counts.
        const auto classes =
            storage_.getAll<MapTerrainClassRow>(sql::Query(sql::eq("edge", 0)).orderBy("position"));
        // Source tiles come from signed 16-bit tiles shifted by 2, so no
        // source tile reaches 8192: the table stops there however large a
        // class claims to be.
        constexpr std::int64_t kSourceTiles = 8192;
        // Maps a source tile to its class, with -1 for none, so that a cell needs one lookup and
        // not a search through the classes.
        std::vector<std::int32_t> owner(kSourceTiles, -1);
        for (std::size_t i = 0; i < classes.size(); ++i) {
            // The end is counted from the unclipped start, so a class of 10 tiles from -4 owns
            // tiles 0 to 5 and not 0 to 9. The sum is made in 64 bits.
            const std::int64_t first = std::max(classes[i].first_tile, 0);
            const std::int64_t end = std::min<std::int64_t>(
                kSourceTiles, static_cast<std::int64_t>(classes[i].first_tile) + classes[i].num_tiles);
            for (std::int64_t t = first; t < end; ++t) {
                // Where two classes claim a tile, the earlier one keeps it.
                if (owner[static_cast<std::size_t>(t)] < 0) {
                    owner[static_cast<std::size_t>(t)] = static_cast<std::int32_t>(i);
                }
            }
        }
        // Gives nothing when blend_tile_version is 0, and classOf then reports no class for any
        // cell.
        auto tiles = storage_.selectColumn<sql::Blob>(
            "map_terrain_data", "tile_indexes",
            sql::Query(sql::eq("id", 1) && sql::ne("blend_tile_version", 0)).limit(1));
        auto classOf = [&](std::int32_t x, std::int32_t y) -> std::int32_t {
            if (tiles.empty()) {
                return -1;
            }
            // Four neighbouring tile values share a source tile: 4 to 7 all give 1. A negative
            // value stays negative and counts as no class.
            const std::int32_t source =
                int16At(tiles.front(), static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(width) +
                                           static_cast<std::uint64_t>(x)) >>
                2;
            return source < 0 || source >= kSourceTiles ? -1 : owner[static_cast<std::size_t>(source)];
        };
        // Classes beyond the table of keys all share '*', so the legend can hold several entries
        // with that key.
        auto keyOf = [](std::size_t index) {
            return index < kSnapshotClassKeys.size() ? kSnapshotClassKeys[index] : '*';
        };
        SnapshotTextures t;
        t.grid = grid;
        // totals runs over the whole region for the legend, while counts is cleared for each
        // block.
        std::vector<std::int32_t> totals(classes.size(), 0);
        std::vector<std::int32_t> counts(classes.size(), 0);
        for (std::int32_t r = 0; r < rows; ++r) {
            std::string line;
            for (std::int32_t c = 0; c < columns; ++c) {
                const Block b = block(c, r);
                std::fill(counts.begin(), counts.end(), 0);
                std::int32_t none = 0;
                // The end is left out here, unlike in the heights, so that each cell belongs to
                // exactly one block and is counted once in totals.
                for (std::int32_t y = b.y0; y < b.ye; ++y) {
                    for (std::int32_t x = b.x0; x < b.xe; ++x) {
                        const std::int32_t k = classOf(x, y);
                        if (k < 0) {
                            ++none;
                        } else {
                            ++counts[static_cast<std::size_t>(k)];
                            ++totals[static_cast<std::size_t>(k)];
                        }
                    }
                }
                // Cells of no class lose every tie; among classes the earlier wins.
                std::int64_t best = -1;
                std::int32_t bestCount = none;
                for (std::size_t i = 0; i < classes.size(); ++i) {
                    // With 4 cells of no class and counts of 4, 6 and 6, the first class wins the
                    // tie against none, the second passes it with 6, and the third only equals
                    // that and loses.
                    if (counts[i] > bestCount || (best < 0 && counts[i] == bestCount)) {
                        best = static_cast<std::int64_t>(i);
                        bestCount = counts[i];
                    }
                }
                line.push_back(best < 0 ? '?' : keyOf(static_cast<std::size_t>(best)));
            }
            t.rows.push_back(std::move(line));
        }
        for (std::size_t i = 0; i < classes.size(); ++i) {
            // Classes without a cell in the region are left out. One that has cells but wins no
            // block is still listed, so a legend key need not appear in the rows.
            if (totals[i] <= 0) {
                continue;
            }
            auto restrict =
                storage_.selectColumn<bool>("terrain_textures", "restrict_construction",
                                            sql::Query(sql::eq("name", classes[i].name)).limit(1));
            // A class with no matching texture row is given as not restricted.
            t.legend.push_back(
                {std::string(1, keyOf(i)), classes[i].name, totals[i], !restrict.empty()&& restrict.front()});
        }
        snapshot.textures = std::move(t);
    }

    if (asked(request, SnapshotLayer::passability)) {
        // The cliff functions work on a MapTerrain, so one is put together from the values at
        // hand, with its own copy of the heights.
        MapTerrain terrain;
        terrain.width = width;
        terrain.height = height;
        terrain.border = border;
        terrain.heights = heights;
        auto bits = storage_.selectColumn<sql::Blob>("map_terrain_data", "cell_cliff_state",
                                                     sql::Query(sql::eq("id", 1)).limit(1));
        if (!bits.empty()) {
            terrain.cellCliffState = std::move(bits.front());
        }
        // Counts of samples, hence the added one: the cells' far corners need marks too.
        const std::int64_t sx = std::int64_t{x1} - x0 + 1;
        const std::int64_t sy = std::int64_t{y1} - y0 + 1;
        std::vector<char> wet;
        const auto areas = waterAreas();
        if (!areas.empty()) {
            // The wet pass reads every sample of the region, the last one
            // too; a short blob fails here, before the marks are sized.
            sampleHeight(heights, width, x1, y1);
            wet.assign(static_cast<std::size_t>(sx * sy), 0);
            for (std::int32_t y = y0; y <= y1; ++y) {
                for (std::int32_t x = x0; x <= x1; ++x) {
                    // Marked per sample ahead of the cell loop, since up to four cells ask about
                    // the same corner and finding its area is the costly part.
                    wet[static_cast<std::size_t>((y - y0) * sx + (x - x0))] =
                        wetArea(areas, heights, width, x, y,
                                static_cast<float>((std::int64_t{x} - border) * 10),
                                static_cast<float>((std::int64_t{y} - border) * 10)) >= 0;
                }
            }
        }
        // Without areas the marks are never filled, and everything is dry. Otherwise x and y must
        // lie within the region, its last sample included, which the + 1 of the cell loop below
        // never passes.
        auto wetAt = [&](std::int32_t x, std::int32_t y) {
            return !wet.empty() && wet[static_cast<std::size_t>((y - y0) * sx + (x - x0))] != 0;
        };
        SnapshotPassability p;
        p.grid = grid;
        p.rows.assign(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), '.'));
        for (std::int32_t y = y0; y < y1; ++y) {
            for (std::int32_t x = x0; x < x1; ++x) {
                // The division finds the cell's block: a cell 9 past x0 with a grid of 4 falls in
                // column 2. Rows and columns were rounded up, so the last, partly filled block
                // exists as well.
                char& mark = p.rows[static_cast<std::size_t>((y - y0) / grid)]
                                   [static_cast<std::size_t>((x - x0) / grid)];
                const bool stored = storedCliffAt(terrain, x, y) != 0;
                const bool rule = CliffBits::isCliffFromHeights(terrain, x, y);
                // Counts a difference either way: a stored cliff the heights do not give, or one
                // they give that is not stored. The mark itself follows the stored state alone.
                if (stored != rule) {
                    ++p.painted_cells;
                }
                // Cliff is tested before water, so each cell adds to just one of the three counts,
                // and a wet cliff counts as cliff. One such cell marks its whole block '#'.
                if (stored) {
                    ++p.cliff_cells;
                    mark = '#';
                } else if (wetAt(x, y) || wetAt(x + 1, y) || wetAt(x, y + 1) || wetAt(x + 1, y + 1)) {
                    ++p.water_cells;
                    // A cliff found earlier in the block keeps its mark, so the result does not
                    // depend on the order in which the cells are visited.
                    if (mark != '#') {
                        mark = '~';
                    }
                } else {
                    ++p.clear_cells;
                }
            }
        }
        snapshot.passability = std::move(p);
    }
}

}  // namespace qor_editor::agent
