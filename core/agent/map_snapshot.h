#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/agent/json_text.h"

namespace qor_editor::agent {

struct SnapshotInfo {
    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t border = 0;
    std::array<double, 4> playable{};
    double lowest_height = 0.0;
    double highest_height = 0.0;
};

struct SnapshotHeights {
    std::int32_t grid = 1;
    std::array<double, 2> origin{};
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::vector<double> lowest;
    std::vector<double> mean;
    std::vector<double> highest;
};

struct SnapshotPassability {
    std::int32_t grid = 1;
    std::vector<std::string> rows;
    std::int32_t cliff_cells = 0;
    std::int32_t water_cells = 0;
    std::int32_t clear_cells = 0;
    std::int32_t painted_cells = 0;
};

struct SnapshotTextureKey {
    std::string key;
    std::string name;
    std::int32_t cells = 0;
    bool restrict_construction = false;
};

struct SnapshotTextures {
    std::int32_t grid = 1;
    std::vector<std::string> rows;
    std::vector<SnapshotTextureKey> legend;
};

struct SnapshotWaterArea {
    std::int64_t id = 0;
    std::string name;
    bool river = false;
    double height = 0.0;
    std::vector<std::array<std::int32_t, 3>> points;
    std::int32_t cells_under_water = 0;
};

// A coarse text picture of the open map; the optional parts are the layers
// that were asked for.
struct MapSnapshot {
    SnapshotInfo info;
    std::optional<std::vector<SnapshotWaterArea>> water_areas;
    std::int32_t cells_under_water = 0;
    std::optional<SnapshotHeights> heights;
    std::optional<SnapshotPassability> passability;
    std::optional<SnapshotTextures> textures;
};

// An explicit grid may ask for one character per cell of a whole map, and the
// answer is built on the core's thread: more grid blocks than this are refused
// (the default grid never exceeds 64 x 64).
inline constexpr std::int64_t kMaxSnapshotBlocks = 65536;

// The grid and region of a snapshot request give more blocks than the bound;
// what() tells the client what to ask for instead.
class SnapshotTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The grid characters of the texture classes, by list index.
inline constexpr std::string_view kSnapshotClassKeys =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

void to_json(json& j, const SnapshotInfo& v);
void from_json(const json& j, SnapshotInfo& v);
void to_json(json& j, const SnapshotHeights& v);
void from_json(const json& j, SnapshotHeights& v);
void to_json(json& j, const SnapshotPassability& v);
void from_json(const json& j, SnapshotPassability& v);
void to_json(json& j, const SnapshotTextureKey& v);
void from_json(const json& j, SnapshotTextureKey& v);
void to_json(json& j, const SnapshotTextures& v);
void from_json(const json& j, SnapshotTextures& v);
void to_json(json& j, const SnapshotWaterArea& v);
void from_json(const json& j, SnapshotWaterArea& v);
void to_json(json& j, const MapSnapshot& v);
void from_json(const json& j, MapSnapshot& v);

}  // namespace qor_editor::agent
