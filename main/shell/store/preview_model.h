#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "main/shell/store/bytes.h"
#include "main/shell/store/vectors.h"

namespace qor_app {

// A decoded picture: width x height pixels of red, green, blue and alpha,
// 8 bits each, rows top to bottom, no padding. Also the form in which the
// map's atlas, water texture and model textures reach the map view.
struct PreviewTexture {
    std::int64_t width = 0;
    std::int64_t height = 0;
    Bytes rgba;

    bool operator==(const PreviewTexture&) const = default;
};

// One mesh of the previewed model; vertices are 36-byte records, indices
// unsigned 32-bit, three per triangle.
struct PreviewPart {
    std::string mesh;
    std::string texture;
    std::int64_t bone = 0;
    bool skinned = false;
    bool hidden = false;
    std::int64_t blend = 0;
    std::int64_t houseColor = 0;
    Bytes vertices;
    Bytes indices;
};

// One model as the preview draws it. No equality: the renderer tells models
// apart by geometryKey ("name#revision" when the geometry was read).
struct PreviewModel {
    std::string name;
    std::int64_t revision = -1;
    std::int64_t boneCount = 0;
    std::string animation;
    std::int64_t frameCount = 1;
    std::int64_t frameRate = 30;
    Bytes pose;     // frameCount x boneCount column-major 4x4 float matrices
    Bytes visible;  // frameCount x boneCount bytes, 0 = invisible
    Vec3 boundsMin{-1, -1, -1};
    Vec3 boundsMax{1, 1, 1};
    std::vector<PreviewPart> parts;
    std::map<std::string, PreviewTexture> textures;
    std::string geometryKey;
};

}  // namespace qor_app
