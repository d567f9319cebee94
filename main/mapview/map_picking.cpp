/*
 * Answers which map objects lie under a view point or inside a view rectangle, testing them as
 * they are drawn and not as they are stored. Both queries walk the scene's objects, drop the ones
 * whose layer is hidden, apply a running move gesture and take a box in the object's own frame. A
 * point query then casts a ray at that box and sorts the hits by distance, while a rectangle query
 * projects one point per object. PickSource holds references only, so the scene, models, state and
 * overlay must outlive it.
 */
#include "main/mapview/map_picking.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qor_app {

bool PickSource::drawsModel(const MapObjectItem& object) const {
    return object.kind == "model" && models.count(object.modelId) > 0;
}

bool PickSource::pickable(const MapObjectItem& object) const {
    if (drawsModel(object)) {
        return state.showModels();
    }
    // A model without known bounds shows as a marker, so either toggle makes it pickable;
    // rebuildBatches applies the same rule.
    if (object.kind == "model") {
        return state.showModels() || state.showMarkers();
    }
    return state.showMarkers();
}

MapObjectItem PickSource::displayed(const MapObjectItem& object) const {
    if (overlay.gesture.kind != "move" ||
        std::find(overlay.selection.begin(), overlay.selection.end(), object.id) == overlay.selection.end()) {
        return object;
    }
    // Only the horizontal drag is added; the stored z is dropped and taken anew from the ground.
    // With ground 20 at the new place and height 3, z becomes 23.
    const float x = object.position[0] + overlay.gesture.drag[0];
    const float y = object.position[1] + overlay.gesture.drag[1];
    return object.at({x, y, scene.groundHeight(x, y) + object.height});
}

Box3 PickSource::localBounds(const MapObjectItem& object) const {
    if (object.kind == "model") {
        const auto found = models.find(object.modelId);
        if (found != models.end()) {
            const float k = object.scale;
            Box3 box;
            for (int axis = 0; axis < 3; ++axis) {
                const float lo = found->second.lo[axis];
                const float hi = found->second.hi[axis];
                // Pads thin axes to at least 4 units so that small models stay easy to hit. A
                // scaled extent of 1 gets 1.5 on both sides, while an extent of 6 gives a negative
                // pad, clamped to 0.
                const float pad = std::max(2 - (hi - lo) * k / 2, 0.0f);
                box.lo[axis] = lo * k - pad;
                box.hi[axis] = hi * k + pad;
            }
            return box;
        }
    }
    // One unit wider at the sides and higher at the top than the 8 by 12 marker.
    return {{-5, -5, 0}, {5, 5, 13}};
}

std::optional<float> rayBoxDistance(const Vec3& origin, const Vec3& direction, const Box3& box) {
    // Starting at 0 makes a box behind the origin a miss and an origin inside the box a distance
    // of 0.
    float tmin = 0;
    float tmax = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to the slab would divide by nearly zero; it misses unless it starts
        // between the two faces.
        if (std::fabs(direction[axis]) < 0.000001f) {
            if (origin[axis] < box.lo[axis] || origin[axis] > box.hi[axis]) {
                return std::nullopt;
            }
            continue;
        }
        const float t1 = (box.hi[axis] - origin[axis]) / direction[axis];
        const float t2 = (box.lo[axis] - origin[axis]) / direction[axis];
        // Sorting the pair handles negative directions: from 10 along -1, faces 2 and 4 give entry
        // 6 and exit 8.
        tmin = std::max(tmin, std::min(t1, t2));
        tmax = std::min(tmax, std::max(t1, t2));
        if (tmax < tmin) {
            return std::nullopt;
        }
    }
    return tmin;
}

std::vector<std::int64_t> pickHits(const PickSource& source, ViewPoint at, ViewSize size) {
    const ViewRay ray = source.state.ray(at, size);
    std::vector<std::pair<std::int64_t, float>> hits;
    for (const MapObjectItem& stored : source.scene.objects) {
        if (!source.pickable(stored)) {
            continue;
        }
        const MapObjectItem object = source.displayed(stored);
        // Turns the ray by the negative angle instead of turning the box. Rotation keeps lengths
        // and the scale is in the bounds, so distances of different objects compare directly.
        const Vec3 r = ray.origin - object.position;
        const float c = std::cos(object.angle);
        const float s = std::sin(object.angle);
        const Vec3 origin{c * r[0] + s * r[1], c * r[1] - s * r[0], r[2]};
        const Vec3 direction{c * ray.direction[0] + s * ray.direction[1],
                             c * ray.direction[1] - s * ray.direction[0], ray.direction[2]};
        if (const auto t = rayBoxDistance(origin, direction, source.localBounds(object))) {
            hits.emplace_back(object.id, *t);
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<std::int64_t> ids;
    ids.reserve(hits.size());
    for (const auto& hit : hits) {
        ids.push_back(hit.first);
    }
    return ids;
}

std::optional<std::int64_t> pickFirst(const PickSource& source, ViewPoint at, ViewSize size) {
    const std::vector<std::int64_t> ids = pickHits(source, at, size);
    if (ids.empty()) {
        return std::nullopt;
    }
    return ids.front();
}

std::vector<std::int64_t> pickObjectsIn(const PickSource& source, ViewRect rect, ViewSize size) {
    std::vector<std::int64_t> ids;
    for (const MapObjectItem& stored : source.scene.objects) {
        if (!source.pickable(stored)) {
            continue;
        }
        const MapObjectItem object = source.displayed(stored);
        const Box3 box = source.localBounds(object);
        // The object's own x and y with the box's middle height: a marker is tested 6.5 above its
        // foot.
        const Vec3 mid{object.position[0], object.position[1],
                       object.position[2] + (box.lo[2] + box.hi[2]) / 2};
        const std::optional<ViewPoint> p = source.state.viewPoint(mid, size);
        if (p && p->x >= rect.x && p->x < rect.x + rect.width && p->y >= rect.y &&
            p->y < rect.y + rect.height) {
            ids.push_back(object.id);
        }
    }
    return ids;
}

std::optional<MapObjectItem> displayedObject(const PickSource& source, std::int64_t id) {
    for (const MapObjectItem& object : source.scene.objects) {
        if (object.id == id) {
            return source.displayed(object);
        }
    }
    return std::nullopt;
}

}  // namespace qor_app
