#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "main/mapview/map_view_state.h"
#include "main/shell/store/map_overlay.h"
#include "main/shell/store/map_scene.h"

namespace qor_app {

struct ViewRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const ViewRect&) const = default;
};

struct Box3 {
    Vec3 lo{0, 0, 0};
    Vec3 hi{0, 0, 0};
};

// What picking sees of the drawn map: the scene, the bounds of every uploaded
// model, the layer toggles and the overlay that displaces a moved selection.
// Picking works on what is drawn, so it follows the renderer's rules exactly.
struct PickSource {
    const MapScene& scene;
    const std::map<std::int64_t, Box3>& models;
    const MapViewState& state;
    const MapOverlay& overlay;

    bool drawsModel(const MapObjectItem& object) const;
    bool pickable(const MapObjectItem& object) const;
    // Where the object is drawn: a selected object follows a move gesture.
    MapObjectItem displayed(const MapObjectItem& object) const;
    Box3 localBounds(const MapObjectItem& object) const;
};

// Slab test of a ray against a box; the distance along the ray (never below 0),
// or none on a miss.
std::optional<float> rayBoxDistance(const Vec3& origin, const Vec3& direction, const Box3& box);

// Ids under the view point, nearest first; equal distances keep scene order.
std::vector<std::int64_t> pickHits(const PickSource& source, ViewPoint at, ViewSize size);
std::optional<std::int64_t> pickFirst(const PickSource& source, ViewPoint at, ViewSize size);
// Ids whose mid-height point is drawn inside the rectangle (left and top edges
// in, right and bottom out), in scene order.
std::vector<std::int64_t> pickObjectsIn(const PickSource& source, ViewRect rect, ViewSize size);
std::optional<MapObjectItem> displayedObject(const PickSource& source, std::int64_t id);

}  // namespace qor_app
