/*
 * Declares the plain records that describe the catalog, their JSON conversions, and the reader
 * that fills them. CatalogReader is the abstract interface and StoreCatalogReader implements it
 * over a Storage. Records are returned by value and own their strings, so they stay valid after
 * the store changes. A missing single record is an empty optional, whereas a list without matches
 * is an empty vector.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/agent/json_text.h"

namespace qor_editor {
class Storage;
}

namespace qor_editor::agent {

struct MapEntry {
    std::string path;
    std::string name;
    std::string source;
};

// Filled by position in StoreCatalogReader::templates(), so reordering these members means
// reordering the columns there too.
struct TemplateEntry {
    std::string name;
    std::string side;
    std::string kind_of;
    std::string editor_sorting;
    std::string buildable;
    std::string model;
};

struct TerrainTexture {
    std::string name;
    std::string texture;
    std::string terrain_class;
    bool blend_edges = false;
    bool restrict_construction = false;
    bool available = false;
    std::int32_t tiles = 0;
    std::int32_t tile_width = 0;
    // Otherwise 0xRRGGBB, written to JSON as "#rrggbb" text; none becomes null.
    std::int32_t color = -1;  // below 0: none
    std::string help;
    // Cells of the map that use this texture, edge rows not counted.
    std::int32_t map_cells = 0;
    bool fits = true;
    // The limit that keeps the texture out; empty while fits is true, and null in JSON.
    std::string refused_by;
};

struct TerrainTextureUsage {
    std::int32_t atlas_percent = 0;
    std::int32_t atlas_slots = 0;
    std::int64_t atlas_area = 0;
    std::int64_t atlas_area_total = 0;
    bool atlas_fits = false;
    std::int32_t source_tiles = 0;
    std::int32_t texture_classes = 0;
    std::int32_t blend_tiles = 0;
    std::string closest_limit;
    std::int32_t closest_percent = 0;
};

// The agent's new-map defaults; distinct from the app's type of the same name.
struct NewMapDefaults {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t border = 0;
    double base_height = 0.0;
    std::string texture;
    std::int32_t start_positions = 0;
    std::int32_t water_height = 0;
    std::int32_t sides = 0;
    std::int32_t largest_side = 0;
    // Stored as comma-separated text and parsed by readSizePresets().
    std::vector<std::int32_t> size_presets;
    std::int64_t transfer_limit = 0;
};

// These stand in the namespace of their types so that the JSON library finds them by
// argument-dependent lookup; moved elsewhere, they would no longer be picked up.
void to_json(json& j, const MapEntry& v);
void from_json(const json& j, MapEntry& v);
void to_json(json& j, const TemplateEntry& v);
void from_json(const json& j, TemplateEntry& v);
void to_json(json& j, const TerrainTexture& v);
void from_json(const json& j, TerrainTexture& v);
void to_json(json& j, const TerrainTextureUsage& v);
void from_json(const json& j, TerrainTextureUsage& v);
void to_json(json& j, const NewMapDefaults& v);
void from_json(const json& j, NewMapDefaults& v);

// Reads the preset sizes as the core writes them ("100,150,200"); throws
// std::runtime_error for a piece without digits.
std::vector<std::int32_t> readSizePresets(std::string_view text);

class CatalogReader {
public:
    virtual ~CatalogReader() = default;
    // The filter is looked for in path and name; the result is sorted by path.
    virtual std::vector<MapEntry> maps(std::string_view filter) const = 0;
    // Here the filter applies to the name alone, which is also the sort order.
    virtual std::vector<TemplateEntry> templates(std::string_view filter) const = 0;
    // Matches the name or the terrain class, in id order. Each match costs two further queries, so
    // a broad filter is dearer than in the other lists.
    virtual std::vector<TerrainTexture> terrainTextures(std::string_view filter) const = 0;
    virtual std::optional<TerrainTextureUsage> terrainTextureUsage() const = 0;
    virtual std::optional<NewMapDefaults> newMapDefaults() const = 0;
};

class StoreCatalogReader : public CatalogReader {
public:
    explicit StoreCatalogReader(Storage& storage) : storage_(storage) {}
    std::vector<MapEntry> maps(std::string_view filter) const override;
    std::vector<TemplateEntry> templates(std::string_view filter) const override;
    std::vector<TerrainTexture> terrainTextures(std::string_view filter) const override;
    std::optional<TerrainTextureUsage> terrainTextureUsage() const override;
    std::optional<NewMapDefaults> newMapDefaults() const override;

private:
    // Held by reference, not owned: the storage must outlive the reader.
    Storage& storage_;
};

}  // namespace qor_editor::agent
