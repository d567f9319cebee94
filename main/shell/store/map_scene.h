#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "main/shell/store/bytes.h"
#include "main/shell/store/polygon_trigger.h"
#include "main/shell/store/preview_model.h"
#include "main/shell/store/vectors.h"

namespace qor_app {

// One terrain render chunk: 56-byte vertex records, 32-bit triangle indices,
// and the indices of the triangles on impassable cells (empty when none).
struct TerrainChunk {
    Bytes vertices;
    Bytes indices;
    Bytes impassable;
};

// One water area's mesh: packed points of three floats, 32-bit indices.
struct WaterMesh {
    Bytes vertices;
    Bytes indices;
};

// One placed object; identified by id.
struct MapObjectItem {
    std::int64_t id = 0;
    std::string templateName;
    std::string kind;  // "model", "waypoint", "mark", ... as the core writes it
    Vec3 position{0, 0, 0};
    float height = 0;
    float angle = 0;  // radians about the vertical axis
    int flags = 0;
    std::int64_t modelId = 0;
    std::string owner;
    std::uint32_t color = 0;  // 0xRRGGBB
    int start = 0;
    float scale = 1;
    Vec3 tint{1, 1, 1};

    // A copy shown at another position (an object being dragged).
    MapObjectItem at(const Vec3& newPosition) const;

    bool operator==(const MapObjectItem&) const = default;
};

struct MapLink {
    std::string kind;  // "waypoint", "road" or "bridge"
    std::int64_t from = 0;
    std::int64_t to = 0;

    bool operator==(const MapLink&) const = default;
};

// One player of the open map; identified by name.
struct MapPlayer {
    std::string name;
    std::string displayName;
    std::string team;
    std::uint32_t color = 0;
    bool neutral = false;
    int start = 0;

    std::string label() const;

    bool operator==(const MapPlayer&) const = default;
};

struct MapModelPart {
    std::string texture;
    int blend = 0;
    int houseColor = 0;
    Bytes vertices;  // 36-byte model vertex records
    Bytes indices;
};

// One model used by the map's objects. No equality: models only ever arrive.
struct MapModelData {
    std::int64_t id = 0;
    std::string name;
    bool ready = false;
    std::string message;
    Vec3 boundsMin{0, 0, 0};
    Vec3 boundsMax{0, 0, 0};
    std::vector<MapModelPart> parts;
};

struct MapListItem {
    std::int64_t id = 0;
    std::string path;
    std::string name;
    std::string source;

    bool operator==(const MapListItem&) const = default;
};

struct RoadTypeItem {
    std::string name;
    bool bridge = false;

    bool operator==(const RoadTypeItem&) const = default;
};

struct MapObjectProperty {
    std::string key;
    std::string type;
    std::string value;

    bool operator==(const MapObjectProperty&) const = default;
};

// The edit fields of the map row.
struct MapEditState {
    std::int64_t objectRevision = -1;
    int undoCount = 0;
    int redoCount = 0;
    bool edited = false;
    std::int64_t lastObject = 0;
    std::string message;
    std::string savedPath;
    std::int64_t polygonRevision = -1;
    std::int64_t terrainRevision = -1;
    std::int64_t atlasRevision = -1;

    bool operator==(const MapEditState&) const = default;
};

struct HeightToolSettings {
    std::string brushShape = "round";  // "round" or "square"
    double brushWidth = 30;
    double brushFeather = 30;
    double strength = 1.875;
    double target = 10;
    int smoothRate = 2;
    int smoothRadius = 1;
    double rampWidth = 40;
    std::optional<std::vector<Vec2>> ramp;

    static const std::vector<std::string>& tools();  // raise, lower, plateau, smooth, ramp

    bool operator==(const HeightToolSettings&) const = default;
};

// The map editor row: what the user is doing with the tools.
struct MapEditorState {
    std::string tool = "object";
    std::string templateName;
    std::string roadType;
    std::string team;
    double angle = 0;  // degrees
    bool picker = false;
    std::optional<Vec2> pending;
    std::optional<Vec2> roadStart;
    std::string note;
    std::string noteKind;
    std::int64_t noteSerial = 0;
    std::int64_t selectionRevision = -1;
    int selectionCount = 0;
    int clipboardCount = 0;
    std::int64_t revision = -1;
    HeightToolSettings heights;
    std::string texture;
    std::string passabilityMode = "impassable";
    bool passabilityShown = false;
    bool passabilityVisible = false;

    // paint, fill, eyedropper, blend, cliff_texture, passability
    static const std::vector<std::string>& textureTools();
    bool heightTool() const;
    bool textureTool() const;

    bool operator==(const MapEditorState&) const = default;
};

struct MapGesture {
    std::string kind;  // "pan", "orbit", "band", "move" ... or empty
    Vec2 drag{0, 0};

    bool operator==(const MapGesture&) const = default;
};

// What the map view draws of one map. Its identity is key ("path#revision");
// no equality: the view compares keys and the revision fields.
struct MapScene {
    std::string key;
    std::string name;
    int width = 0;   // samples per row, border included
    int height = 0;  // rows, border included
    int border = 0;
    Vec4 playable{0, 0, 0, 0};
    std::vector<float> lighting = std::vector<float>(18, 0.0f);
    Bytes heights;  // width x height bytes, one byte (x 0.625 world units) a sample
    std::optional<PreviewTexture> atlas;
    std::optional<PreviewTexture> waterTexture;
    Vec4 waterColor{0.5f, 0.6f, 1.0f, 0.5f};
    float waterRepeat = 32;
    std::vector<TerrainChunk> terrain;  // parallel to terrainIds and terrainRevisions
    std::vector<std::int64_t> terrainIds;
    std::vector<std::int64_t> terrainRevisions;
    std::int64_t terrainRevision = -1;
    std::int64_t atlasRevision = -1;
    std::vector<WaterMesh> water;
    std::vector<MapObjectItem> objects;
    std::vector<MapLink> links;
    std::int64_t objectsRevision = -1;
    std::vector<MapPolygonTrigger> polygonTriggers;
    std::int64_t polygonRevision = -1;

    bool isEmpty() const { return heights.empty(); }
    // Lets the chunks' bytes go; their slots, ids and revisions stay. Once a
    // renderer has a chunk on the GPU, no other copy of its mesh is needed.
    void dropTerrainBytes();
    // The slot of each chunk id, the first where an id comes twice, as a scan
    // from the front finds it; callers still check the slot against the lists
    // they index.
    std::unordered_map<std::int64_t, std::size_t> terrainSlots() const;
    // (-border*10, -border*10, (width-border-1)*10, (height-border-1)*10)
    Vec4 extent() const;
    // Bilinear height in world units; the nearest edge off the map; 0 when the
    // height map is smaller than width x height.
    float groundHeight(float x, float y) const;
};

}  // namespace qor_app

template <>
struct std::hash<qor_app::MapObjectItem> {
    std::size_t operator()(const qor_app::MapObjectItem& v) const;
};
template <>
struct std::hash<qor_app::MapLink> {
    std::size_t operator()(const qor_app::MapLink& v) const;
};
template <>
struct std::hash<qor_app::MapPlayer> {
    std::size_t operator()(const qor_app::MapPlayer& v) const;
};
template <>
struct std::hash<qor_app::MapListItem> {
    std::size_t operator()(const qor_app::MapListItem& v) const;
};
template <>
struct std::hash<qor_app::RoadTypeItem> {
    std::size_t operator()(const qor_app::RoadTypeItem& v) const;
};
