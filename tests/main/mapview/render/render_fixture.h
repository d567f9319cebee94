#pragma once

// Small scenes built in code for pictures whose pixels are known: a flat map
// 120 units a side (a 10-unit border around a 100-unit playable square),
// white light without diffuse part, so colours reach the picture unchanged.

#include <QImage>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "main/shell/store/map_scene.h"

namespace render_test {

using qor_app::Bytes;
using qor_app::MapModelData;
using qor_app::MapModelPart;
using qor_app::MapObjectItem;
using qor_app::MapScene;
using qor_app::PreviewTexture;
using qor_app::Vec2;
using qor_app::Vec3;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline bool near(const Rgb& a, const Rgb& b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline Rgb pixel(const QImage& image, double x, double y) {
    const QColor c = image.pixelColor(static_cast<int>(x), static_cast<int>(y));
    return {c.red(), c.green(), c.blue()};
}

// The atlas: four 32 x 32 quadrants of one colour each; uv at a quadrant's
// centre samples exactly its colour.
inline const Rgb kRed{200, 40, 40};
inline const Rgb kGreen{40, 200, 40};
inline const Rgb kBlue{40, 40, 200};
inline const Rgb kSlate{100, 120, 140};
inline const Vec2 kRedUv{0.25f, 0.25f};
inline const Vec2 kGreenUv{0.75f, 0.25f};
inline const Vec2 kBlueUv{0.25f, 0.75f};
inline const Vec2 kSlateUv{0.75f, 0.75f};

inline PreviewTexture solidTexture(int width, int height, const std::vector<std::uint8_t>& rgba) {
    PreviewTexture texture{width, height, {}};
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < width * height; ++i) {
        bytes.insert(bytes.end(), rgba.begin(), rgba.end());
    }
    texture.rgba = Bytes(std::move(bytes));
    return texture;
}

inline PreviewTexture quadrantAtlas() {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Rgb& c = y < 32 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlue : kSlate);
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                       static_cast<std::uint8_t>(c.b), 255});
        }
    }
    return {64, 64, Bytes(std::move(bytes))};
}

template <typename T>
Bytes bytesOf(const std::vector<T>& values) {
    return Bytes(values.data(), values.size() * sizeof(T));
}

// One flat terrain quad as a chunk: every vertex samples uv, mixes blendUv
// in by `blend` and extraUv by `extra`.
inline qor_app::TerrainChunk quadChunk(float x0, float y0, float x1, float y1, Vec2 uv, Vec2 blendUv = {0, 0},
                                       float blend = 0, Vec2 extraUv = {0, 0}, float extra = 0,
                                       bool impassable = false) {
    std::vector<float> vertices;
    for (const Vec2& corner : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}}) {
        const float record[14] = {corner[0], corner[1], 0,          0,          0,     1,     uv[0],
                                  uv[1],     blendUv[0], blendUv[1], extraUv[0], extraUv[1], blend, extra};
        vertices.insert(vertices.end(), record, record + 14);
    }
    const std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3};
    qor_app::TerrainChunk chunk{bytesOf(vertices), bytesOf(indices), {}};
    if (impassable) {
        chunk.impassable = bytesOf(indices);
    }
    return chunk;
}

inline std::vector<float> plainLight() {
    std::vector<float> l(18, 0.0f);
    l[0] = l[1] = l[2] = 1;     // terrain ambient
    l[8] = -1;                  // terrain light straight down
    l[9] = l[10] = l[11] = 1;   // object ambient
    l[17] = -1;
    return l;
}

// The base map: one slate chunk over everything, border included.
inline MapScene baseScene(const std::string& key = "fixture#1") {
    MapScene scene;
    scene.key = key;
    scene.name = "Fixture";
    scene.width = 13;
    scene.height = 13;
    scene.border = 1;
    scene.playable = {0, 0, 100, 100};
    scene.lighting = plainLight();
    scene.heights = Bytes(std::vector<std::uint8_t>(13 * 13, 0));
    scene.atlas = quadrantAtlas();
    scene.terrain = {quadChunk(-10, -10, 110, 110, kSlateUv)};
    scene.terrainIds = {1};
    scene.terrainRevisions = {1};
    scene.terrainRevision = 1;
    scene.atlasRevision = 1;
    scene.objectsRevision = 1;
    scene.polygonRevision = 1;
    return scene;
}

// A model of one flat 20 x 20 square part at height 5, uv at its centre.
inline MapModelData squareModel(std::int64_t id, int blend, const std::string& texture, int houseColor = 0) {
    std::vector<float> vertices;
    for (const Vec2& corner : {Vec2{-10, -10}, Vec2{10, -10}, Vec2{10, 10}, Vec2{-10, 10}}) {
        const float record[8] = {corner[0], corner[1], 5, 0, 0, 1, 0.5f, 0.5f};
        vertices.insert(vertices.end(), record, record + 8);
        vertices.push_back(0);  // the four unread bytes
    }
    MapModelData model;
    model.id = id;
    model.name = "SQUARE" + std::to_string(id);
    model.ready = true;
    model.boundsMin = {-10, -10, 0};
    model.boundsMax = {10, 10, 5};
    model.parts.push_back(MapModelPart{texture, blend, houseColor, bytesOf(vertices),
                                       bytesOf(std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3})});
    return model;
}

inline MapObjectItem object(std::int64_t id, const std::string& kind, Vec3 position, std::int64_t modelId = 0) {
    MapObjectItem item;
    item.id = id;
    item.templateName = kind + std::to_string(id);
    item.kind = kind;
    item.position = position;
    item.modelId = modelId;
    return item;
}

}  // namespace render_test
