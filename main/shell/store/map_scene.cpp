/*
 * Answers questions about a map from its plain data: its extent, the ground height at a point, the
 * slot of a terrain chunk, the group a tool word belongs to. extent and groundHeight share one
 * mapping and must change together: samples lie 10 world units apart, and sample (border, border)
 * is the world origin. The hashes at the end chain fields through ValueHash and may use only
 * fields that equality compares, or equal values could hash apart.
 */
#include "main/shell/store/map_scene.h"

#include <algorithm>
#include <cmath>

#include "main/shell/store/value_hash.h"

namespace qor_app {

MapObjectItem MapObjectItem::at(const Vec3& newPosition) const {
    MapObjectItem copy = *this;
    copy.position = newPosition;
    return copy;
}

// The order of the tests decides: a neutral player reads "Neutral" even with a start position.
// Display name "Red" with name "P1" gives "Red (P1)"; when both are "Red" it is not repeated.
std::string MapPlayer::label() const {
    if (neutral) {
        return "Neutral";
    }
    if (start > 0) {
        return "Start " + std::to_string(start);
    }
    if (!displayName.empty() && displayName != name) {
        return displayName + " (" + name + ")";
    }
    return name;
}

const std::vector<std::string>& HeightToolSettings::tools() {
    static const std::vector<std::string> words{"raise", "lower", "plateau", "smooth", "ramp"};
    return words;
}

const std::vector<std::string>& MapEditorState::textureTools() {
    static const std::vector<std::string> words{"paint", "fill",          "eyedropper",
                                                "blend", "cliff_texture", "passability"};
    return words;
}

void MapScene::dropTerrainBytes() {
    for (TerrainChunk& chunk : terrain) {
        // Gives up this scene's share of the buffers; their memory is freed when the last other
        // holder lets go.
        chunk = TerrainChunk();
    }
}

std::unordered_map<std::int64_t, std::size_t> MapScene::terrainSlots() const {
    std::unordered_map<std::int64_t, std::size_t> slots;
    slots.reserve(terrainIds.size());
    for (std::size_t i = 0; i < terrainIds.size(); ++i) {
        // emplace leaves an existing key alone, which keeps the first slot for a repeated id.
        slots.emplace(terrainIds[i], i);
    }
    return slots;
}

bool MapEditorState::heightTool() const {
    // Comparing the two iterators is valid because tools() returns the same static vector on both
    // calls.
    return std::ranges::find(HeightToolSettings::tools(), tool) != HeightToolSettings::tools().end();
}

bool MapEditorState::textureTool() const {
    return std::ranges::find(textureTools(), tool) != textureTools().end();
}

Vec4 MapScene::extent() const {
    // The last sample has index width - 1: width 120 and border 10 give x from -100 to 1090.
    return {static_cast<float>(-border * 10), static_cast<float>(-border * 10),
            static_cast<float>((width - border - 1) * 10), static_cast<float>((height - border - 1) * 10)};
}

float MapScene::groundHeight(float x, float y) const {
    const int w = width;
    const int h = height;
    // One cell needs two samples each way, and the size check keeps the reads below inside the
    // buffer.
    if (w < 2 || h < 2 || heights.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        return 0;
    }
    const float fx = std::clamp(x / 10 + static_cast<float>(border), 0.0f, static_cast<float>(w - 1));
    const float fy = std::clamp(y / 10 + static_cast<float>(border), 0.0f, static_cast<float>(h - 1));
    // Stopping at w - 2 leaves a right-hand neighbour to read. With w = 100 and fx = 99, i is 98
    // and tx is 1, so the edge sample gets the full weight.
    const int i = std::min(w - 2, static_cast<int>(fx));
    const int j = std::min(h - 2, static_cast<int>(fy));
    auto sample = [&](int column, int row) {
        return static_cast<float>(heights[static_cast<std::size_t>(row) * w + column]) * 0.625f;
    };
    const float h00 = sample(i, j);
    const float h10 = sample(i + 1, j);
    const float h01 = sample(i, j + 1);
    const float h11 = sample(i + 1, j + 1);
    const float tx = fx - static_cast<float>(i);
    const float ty = fy - static_cast<float>(j);
    // Blends along x in both rows, then between the rows: heights 10 and 20 with tx = 0.25 give
    // 12.5 for a row.
    return (1 - ty) * ((1 - tx) * h00 + tx * h10) + ty * ((1 - tx) * h01 + tx * h11);
}

}  // namespace qor_app

using qor_app::ValueHash;

// Covers each field of the struct, so a field added there should be added here too, or objects
// differing in it alone will collide.
std::size_t std::hash<qor_app::MapObjectItem>::operator()(const qor_app::MapObjectItem& v) const {
    ValueHash h;
    h.add(v.id).add(v.templateName).add(v.kind).add(v.position).add(v.height).add(v.angle).add(v.flags);
    h.add(v.modelId).add(v.owner).add(v.color).add(v.start).add(v.scale).add(v.tint);
    return h.value();
}

std::size_t std::hash<qor_app::MapLink>::operator()(const qor_app::MapLink& v) const {
    return ValueHash().add(v.kind).add(v.from).add(v.to).value();
}

std::size_t std::hash<qor_app::MapPlayer>::operator()(const qor_app::MapPlayer& v) const {
    return ValueHash()
        .add(v.name)
        .add(v.displayName)
        .add(v.team)
        .add(v.color)
        .add(v.neutral)
        .add(v.start)
        .value();
}

std::size_t std::hash<qor_app::MapListItem>::operator()(const qor_app::MapListItem& v) const {
    return ValueHash().add(v.id).add(v.path).add(v.name).add(v.source).value();
}

std::size_t std::hash<qor_app::RoadTypeItem>::operator()(const qor_app::RoadTypeItem& v) const {
    return ValueHash().add(v.name).add(v.bridge).value();
}
