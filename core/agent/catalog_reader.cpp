/*
 * Answers catalog questions (maps, object templates, terrain textures, texture usage, new-map
 * defaults) from the store's tables and turns the results into JSON and back. Field lists written
 * as macros drive both directions of the conversion, so key names stand in one place; values that
 * need reshaping, such as a texture's color, are handled by hand. The StoreCatalogReader methods
 * query the storage afresh on each call and keep nothing between calls. The list queries filter by
 * a LIKE pattern and sort their rows, while the single-record ones read row 1 and give nullopt
 * when it does not exist.
 */
#include "core/agent/catalog_reader.h"
#include "core/agent/json_fields.h"

#include <charconv>
#include <stdexcept>

#include "core/store/storage.h"

namespace qor_editor::agent {

// In these lists F receives the JSON key and the struct member. A field added to a list is written
// and read alike, so the two directions cannot drift apart.
#define QOR_MAP_ENTRY_FIELDS(F) F("path", path) F("name", name) F("source", source)
#define QOR_TEMPLATE_FIELDS(F)                                                                          \
    F("name", name)                                                                                     \
    F("side", side) F("kind_of", kind_of) F("editor_sorting", editor_sorting) F("buildable", buildable) \
        F("model", model)
// Only the fields that convert directly; color, help, map_cells, fits and refused_by follow by
// hand in to_json and from_json. The key "class" goes with terrain_class, since class is a
// reserved word in C++.
#define QOR_TEXTURE_HEAD_FIELDS(F)                                                                    \
    F("name", name)                                                                                   \
    F("texture", texture) F("class", terrain_class) F("blend_edges", blend_edges)                     \
        F("restrict_construction", restrict_construction) F("available", available) F("tiles", tiles) \
            F("tile_width", tile_width)
// Also expanded by terrainTextureUsage() to copy a stored row, so each member named here must
// exist under the same name in MapTextureUsageRow.
#define QOR_USAGE_FIELDS(F)                                                                               \
    F("atlas_percent", atlas_percent)                                                                     \
    F("atlas_slots", atlas_slots) F("atlas_area", atlas_area) F("atlas_area_total", atlas_area_total)     \
        F("atlas_fits", atlas_fits) F("source_tiles", source_tiles) F("texture_classes", texture_classes) \
            F("blend_tiles", blend_tiles) F("closest_limit", closest_limit)                               \
                F("closest_percent", closest_percent)
// Serves the JSON only: newMapDefaults() copies its row by hand, because size_presets is text
// there and a list here. A new field has to be added in both places.
#define QOR_NEW_MAP_FIELDS(F)                                                                   \
    F("width", width)                                                                           \
    F("height", height) F("border", border) F("base_height", base_height) F("texture", texture) \
        F("start_positions", start_positions) F("water_height", water_height) F("sides", sides) \
            F("largest_side", largest_side) F("size_presets", size_presets)                     \
                F("transfer_limit", transfer_limit)


void to_json(json& j, const MapEntry& v) {
    j = json::object();
    QOR_MAP_ENTRY_FIELDS(QOR_WRITE)
}
void from_json(const json& j, MapEntry& v) {
    QOR_MAP_ENTRY_FIELDS(QOR_READ)
}
void to_json(json& j, const TemplateEntry& v) {
    j = json::object();
    QOR_TEMPLATE_FIELDS(QOR_WRITE)
}
void from_json(const json& j, TemplateEntry& v) {
    QOR_TEMPLATE_FIELDS(QOR_READ)
}
void to_json(json& j, const TerrainTextureUsage& v) {
    j = json::object();
    QOR_USAGE_FIELDS(QOR_WRITE)
}
void from_json(const json& j, TerrainTextureUsage& v) {
    QOR_USAGE_FIELDS(QOR_READ)
}
void to_json(json& j, const NewMapDefaults& v) {
    j = json::object();
    QOR_NEW_MAP_FIELDS(QOR_WRITE)
}
void from_json(const json& j, NewMapDefaults& v) {
    QOR_NEW_MAP_FIELDS(QOR_READ)
}

void to_json(json& j, const TerrainTexture& v) {
    j = json::object();
    QOR_TEXTURE_HEAD_FIELDS(QOR_WRITE)
    if (v.color < 0) {
        j["color"] = nullptr;
    } else {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string text = "#000000";
        // The low 24 bits fill the six places from the right, one hex digit per step, and unused
        // places keep their '0': 255 becomes "#0000ff".
        auto value = static_cast<std::uint32_t>(v.color) & 0xffffffu;
        for (int i = 6; i >= 1; --i) {
            text[static_cast<std::size_t>(i)] = kHex[value & 15u];
            value >>= 4;
        }
        // a value wider than 24 bits keeps its extra digits, as "#%06x" would
        auto high = static_cast<std::uint32_t>(v.color) >> 24;
        if (high != 0) {
            char digits[8];
            auto [ptr, ec] = std::to_chars(digits, digits + sizeof digits, high, 16);
            // Goes in right after the '#', ahead of the six digits: 0x1234567 has high part 1 and
            // low part 234567, giving "#1234567".
            text.insert(1, digits, static_cast<std::size_t>(ptr - digits));
        }
        j["color"] = text;
    }
    j["help"] = v.help;
    j["map_cells"] = v.map_cells;
    j["fits"] = v.fits;
    // Null whenever the texture fits, whatever refused_by holds, so a client sees a reason only
    // beside fits = false.
    j["refused_by"] = v.fits ? json(nullptr) : json(v.refused_by);
}

// Reverses to_json; at() throws when a key is absent, so color and refused_by must be present even
// when they are null.
void from_json(const json& j, TerrainTexture& v) {
    QOR_TEXTURE_HEAD_FIELDS(QOR_READ)
    const auto& color = j.at("color");
    // Null stays -1, the value for no color, which to_json turns into null again.
    v.color = -1;
    if (!color.is_null()) {
        const auto text = color.get<std::string>();
        std::uint32_t value = 0;
        if (text.size() > 1) {
            // Skips the first character without looking at it and reads as many hex digits as
            // follow, so the longer "#1234567" comes back as 0x1234567.
            std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
        }
        v.color = static_cast<std::int32_t>(value);
    }
    j.at("help").get_to(v.help);
    j.at("map_cells").get_to(v.map_cells);
    j.at("fits").get_to(v.fits);
    const auto& refused = j.at("refused_by");
    v.refused_by = refused.is_null() ? std::string() : refused.get<std::string>();
}


// Cuts the text at commas and reads one number from each piece. For "100, +150" the first piece
// ends at 3 and gives 100; the second, " +150", runs to the end and gives 150. Empty text gives an
// empty list, and a comma at the very end adds no piece, but an empty piece between two commas
// throws.
std::vector<std::int32_t> readSizePresets(std::string_view text) {
    std::vector<std::int32_t> sizes;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(',', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view piece = text.substr(start, end - start);
        // std::from_chars accepts neither leading white space nor a plus sign, so both are taken
        // off first.
        while (!piece.empty() && (piece.front() == ' ' || (piece.front() >= '\t' && piece.front() <= '\r'))) {
            piece.remove_prefix(1);
        }
        if (!piece.empty() && piece.front() == '+') {
            piece.remove_prefix(1);
        }
        std::int32_t value = 0;
        auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value, 10);
        // Also true for a number too large for 32 bits. Characters after the digits are not
        // checked: "100 " gives 100.
        if (ec != std::errc()) {
            throw std::runtime_error("size_presets holds a piece that is not a whole number");
        }
        sizes.push_back(value);
        start = end + 1;
    }
    return sizes;
}

namespace {
// Makes the filter match anywhere in the column: "desert" becomes "%desert%", and an empty filter
// becomes "%%", which matches any text.
std::string pattern(std::string_view filter) {
    return "%" + std::string(filter) + "%";
}
}  // namespace

std::vector<MapEntry> StoreCatalogReader::maps(std::string_view filter) const {
    const auto p = pattern(filter);
    std::vector<MapEntry> out;
    for (auto& row : storage_.getAll<MapListRow>(
             sql::Query(sql::like("path", p) || sql::like("name", p)).orderBy("path"))) {
        out.push_back({std::move(row.path), std::move(row.name), std::move(row.source)});
    }
    return out;
}

std::vector<TemplateEntry> StoreCatalogReader::templates(std::string_view filter) const {
    std::vector<TemplateEntry> out;
    // The column names, the names bound in the loop and the members of TemplateEntry must keep one
    // order. All six are strings, so a swapped pair would still compile and put values under the
    // wrong key.
    auto rows = storage_.select<std::string, std::string, std::string, std::string, std::string, std::string>(
        "objects", {"name", "side", "kind_of", "editor_sorting", "buildable", "model"},
        sql::Query(sql::like("name", pattern(filter))).orderBy("name"));
    for (auto& [name, side, kindOf, sorting, buildable, model] : rows) {
        out.push_back({std::move(name), std::move(side), std::move(kindOf), std::move(sorting),
                       std::move(buildable), std::move(model)});
    }
    return out;
}

std::vector<TerrainTexture> StoreCatalogReader::terrainTextures(std::string_view filter) const {
    const auto p = pattern(filter);
    std::vector<TerrainTexture> out;
    for (auto& row : storage_.getAll<TerrainTextureRow>(
             sql::Query(sql::like("name", p) || sql::like("terrain_class", p)).orderBy("id"))) {
        TerrainTexture t;
        // Adds up the cells of this texture in the open map's class table, leaving out the rows
        // marked as edge; no sum counts as 0 cells.
        auto cells = storage_.sum<double>("map_terrain_classes", "cells",
                                          sql::eq("edge", false) && sql::eq("name", row.name));
        t.map_cells = cells ? static_cast<std::int32_t>(*cells) : 0;
        // One row is enough: its presence means the texture does not fit, and its texture_limit
        // says why. Without a row, fits keeps its default of true.
        auto refusals = storage_.selectColumn<std::string>("map_texture_refusals", "texture_limit",
                                                           sql::Query(sql::eq("name", row.name)).limit(1));
        if (!refusals.empty()) {
            t.fits = false;
            t.refused_by = std::move(refusals.front());
        }
        // Moved only now, because both queries above still need row.name.
        t.name = std::move(row.name);
        t.texture = std::move(row.texture);
        t.terrain_class = std::move(row.terrain_class);
        t.blend_edges = row.blend_edges;
        t.restrict_construction = row.restrict_construction;
        t.available = row.available;
        t.tiles = row.tiles;
        t.tile_width = row.tile_width;
        t.color = row.color;
        t.help = std::move(row.help);
        out.push_back(std::move(t));
    }
    return out;
}

std::optional<TerrainTextureUsage> StoreCatalogReader::terrainTextureUsage() const {
    auto row = storage_.get<MapTextureUsageRow>(1);
    if (!row) {
        return std::nullopt;
    }
    TerrainTextureUsage u;
// The key is ignored here; only the member name is used, on both sides of the assignment.
#define QOR_COPY(key, member) u.member = row->member;
    QOR_USAGE_FIELDS(QOR_COPY)
#undef QOR_COPY
    return u;
}

std::optional<NewMapDefaults> StoreCatalogReader::newMapDefaults() const {
    auto row = storage_.get<NewMapRow>(1);
    if (!row) {
        return std::nullopt;
    }
    NewMapDefaults d;
    d.width = row->width;
    d.height = row->height;
    d.border = row->border;
    d.base_height = row->base_height;
    d.texture = row->texture;
    d.start_positions = row->start_positions;
    d.water_height = row->water_height;
    d.sides = row->sides;
    d.largest_side = row->largest_side;
    // Throws std::runtime_error on a malformed list, so this method can fail even though the row
    // exists.
    d.size_presets = readSizePresets(row->size_presets);
    d.transfer_limit = row->transfer_limit;
    return d;
}

}  // namespace qor_editor::agent
