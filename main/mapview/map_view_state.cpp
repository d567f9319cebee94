/*
 * Derives the view from four fields, target, yaw, pitch and distance, and computes it anew on each
 * call, so a changed field takes effect at once with nothing to invalidate. eye and viewProjection
 * turn the fields into a matrix; ray inverts that matrix to go from the screen into the world, and
 * viewPoint applies it the other way. The ground searches march along that ray, and zooming at a
 * point uses them to keep the ground under the pointer.
 */
#include "main/mapview/map_view_state.h"

#include <algorithm>
#include <cmath>

namespace qor_app {

MapViewState::MapViewState(QObject* parent) : QObject(parent) {}

// The field is written before the signal so that slots read the new value, and setting the same
// value again emits nothing, which ends a loop between a toggle and its handler.
void MapViewState::setShowModels(bool on) {
    if (on != showModels_) {
        showModels_ = on;
        emit showModelsChanged();
    }
}

void MapViewState::setShowMarkers(bool on) {
    if (on != showMarkers_) {
        showMarkers_ = on;
        emit showMarkersChanged();
    }
}

void MapViewState::setShowWater(bool on) {
    if (on != showWater_) {
        showWater_ = on;
        emit showWaterChanged();
    }
}

// At yaw -pi/2 the eye lies on the -y side of the target: pitch 0.85 and distance 1000 put it
// about 660 units back and 751 up.
Vec3 MapViewState::eye() const {
    const float cp = std::cos(pitch);
    return target + Vec3{cp * std::cos(yaw), cp * std::sin(yaw), std::sin(pitch)} * distance;
}

// Depth runs from 0 at the near plane to 1 at the far one, and ray relies on this when it
// unprojects those two depths. The -1 makes w the distance in front of the eye, whose sign
// viewPoint tests. Distance 1000 gives planes at 20 and 11000.
Mat4 MapViewState::viewProjection(float aspect) const {
    const float nearDepth = nearPlane();
    const float farPlane = 6 * distance + 5000;
    Mat4 projection;
    projection.columns[0] = {kFocal / aspect, 0, 0, 0};
    projection.columns[1] = {0, kFocal, 0, 0};
    projection.columns[2] = {0, 0, farPlane / (nearDepth - farPlane), -1};
    projection.columns[3] = {0, 0, nearDepth * farPlane / (nearDepth - farPlane), 0};
    return projection * mapLookAt(eye(), target, {0, 0, 1});
}

void MapViewState::frame(const MapScene& scene, bool top) {
    float x0 = scene.playable[0];
    float y0 = scene.playable[1];
    float x1 = scene.playable[2];
    float y1 = scene.playable[3];
    // Without a usable playable rectangle the size comes from the grid at 10 units a cell: width
    // 121 with border 10 gives 100 cells, so 1000 units. The floor of one cell keeps the distance
    // above zero.
    if (x1 <= x0 || y1 <= y0) {
        x0 = 0;
        y0 = 0;
        x1 = static_cast<float>(std::max(scene.width - 1 - 2 * scene.border, 1) * 10);
        y1 = static_cast<float>(std::max(scene.height - 1 - 2 * scene.border, 1) * 10);
    }
    const float cx = (x0 + x1) / 2;
    const float cy = (y0 + y1) / 2;
    target = {cx, cy, scene.groundHeight(cx, cy)};
    yaw = -1.5707963f;
    // Even the top view stays short of pi/2, where the line of sight would be parallel to the up
    // vector of the look-at matrix.
    pitch = top ? 1.5f : 0.85f;
    // Half the longer side over tan(fov / 2) is the distance at which that side fills the view's
    // height; the factor adds a margin. A side of 1000 gives about 1360 when slanted.
    distance = (top ? 1.05f : 1.15f) * std::max(x1 - x0, y1 - y0) * 0.5f / kTanHalfFov;
}

void MapViewState::frame(const MapPolygonTrigger& trigger, const MapScene& scene) {
    const Vec2 c = trigger.center();
    target = {c[0], c[1], scene.groundHeight(c[0], c[1])};
    yaw = -1.5707963f;
    pitch = 1.1f;
    const float side = std::max(trigger.bounds[2] - trigger.bounds[0], trigger.bounds[3] - trigger.bounds[1]);
    // A trigger smaller than 60 units is framed as if it were 60 wide, at a distance of about 114.
    distance = std::clamp(std::max(60.0f, side) * 0.5f / kTanHalfFov * 1.6f, kMinDistance, kMaxDistance);
}

void MapViewState::pan(float dx, float dy, float viewHeight) {
    // World units per view point at the target's depth: distance 1000 in a view 800 high gives
    // about 1.06.
    const float s = distance * 2 * kTanHalfFov / std::max(viewHeight, 1.0f);
    // The slant shortens the ground vertically by sin(pitch), so vertical drags are divided by it;
    // the floor stops a low camera from racing away.
    const float m = std::max(std::sin(pitch), 0.35f);
    const float sy = std::sin(yaw);
    const float cy = std::cos(yaw);
    target[0] += sy * dx * s;
    target[1] -= cy * dx * s;
    target[0] -= cy * dy * s / m;
    target[1] -= sy * dy * s / m;
}

void MapViewState::rotate(float dx, float dy) {
    yaw -= dx * 0.01f;
    // The upper limit keeps the camera from tipping over the vertical; yaw needs no limit, being
    // used through sine and cosine.
    pitch = std::min(std::max(pitch + dy * 0.01f, kMinPitch), kMaxPitch);
}

void MapViewState::zoom(float factor) {
    distance = std::min(std::max(distance * factor, kMinDistance), kMaxDistance);
}

void MapViewState::zoom(float factor, ViewPoint at, ViewSize size, const MapScene& scene) {
    // Must be taken before the distance changes, since the ray depends on it. Off the ground the
    // zoom is a plain one about the target.
    const std::optional<Vec3> g = groundPoint(at, size, scene);
    zoom(factor);
    if (!g) {
        return;
    }
    const ViewRay r = ray(at, size);
    if (std::fabs(r.direction[2]) <= 0.0001f) {
        return;
    }
    // Where the new ray passes the old point's height. Moving the target shifts eye and ray alike,
    // so adding the difference brings that point back under the pointer.
    const float t = ((*g)[2] - r.origin[2]) / r.direction[2];
    const Vec3 p = r.origin + r.direction * t;
    target[0] += (*g)[0] - p[0];
    target[1] += (*g)[1] - p[1];
}

ViewRay MapViewState::ray(ViewPoint at, ViewSize size) const {
    const float width = static_cast<float>(size.width);
    const float height = static_cast<float>(size.height);
    const float aspect = width / std::max(height, 1.0f);
    const float ndcX = 2 * static_cast<float>(at.x) / std::max(width, 1.0f) - 1;
    const float ndcY = 1 - 2 * static_cast<float>(at.y) / std::max(height, 1.0f);
    const std::optional<Mat4> m = viewProjection(aspect).inverse();
    if (!m) {
        return {eye(), normalize(target - eye())};
    }
    const Vec4 a = *m * Vec4{ndcX, ndcY, 0, 1};
    const Vec4 b = *m * Vec4{ndcX, ndcY, 1, 1};
    // Dividing by w undoes the perspective. The origin is on the near plane, not at the eye, so
    // distances along the ray count from there.
    const Vec3 origin{a[0] / a[3], a[1] / a[3], a[2] / a[3]};
    const Vec3 end{b[0] / b[3], b[1] / b[3], b[2] / b[3]};
    return {origin, normalize(end - origin)};
}

std::optional<Vec3> MapViewState::groundPoint(ViewPoint at, ViewSize size, const MapScene& scene) const {
    if (scene.heights.empty()) {
        return std::nullopt;
    }
    const ViewRay r = ray(at, size);
    // The step grows with the distance, 2.5 units at 1000, so a far view costs no more samples; a
    // rise thinner than a step can be missed.
    const float step = std::max(distance / 400, 2.0f);
    const float limit = distance * 8 + 5000;
    auto above = [&](float t) {
        const Vec3 p = r.origin + r.direction * t;
        return scene.groundHeight(p[0], p[1]) < p[2];
    };
    for (float t = 0; t < limit;) {
        const float next = t + step;
        if (above(next)) {
            t = next;
            continue;
        }
        float lo = t;
        float hi = next;
        for (int i = 0; i < 24; ++i) {
            const float mid = (lo + hi) / 2;
            (above(mid) ? lo : hi) = mid;
        }
        // The first crossing decides: when it is off the map the answer is none, without looking
        // farther along the ray.
        const float x = r.origin[0] + r.direction[0] * hi;
        const float y = r.origin[1] + r.direction[1] * hi;
        const Vec4 e = scene.extent();
        // The far edges close the last cells but belong to none: the core
        // refuses a point there as off the map.
        if (x < e[0] || x >= e[2] || y < e[1] || y >= e[3]) {
            return std::nullopt;
        }
        return Vec3{x, y, scene.groundHeight(x, y)};
    }
    return std::nullopt;
}

std::optional<Vec3> MapViewState::groundCrossing(ViewPoint at, ViewSize size, const MapScene& scene,
                                                 std::optional<Vec3> near, float lift) const {
    if (scene.heights.empty()) {
        return std::nullopt;
    }
    const ViewRay r = ray(at, size);
    const float step = std::max(distance / 400, 2.0f);
    const float limit = distance * 8 + 5000;
    auto height = [&](float x, float y) { return scene.groundHeight(x, y) + lift; };
    auto above = [&](float t) {
        const Vec3 p = r.origin + r.direction * t;
        return height(p[0], p[1]) < p[2];
    };
    // The direction has unit length, so this is how far along the ray `near` lies. Without `near`
    // it is 0 and the first crossing wins.
    const float wanted = near ? dot(*near - r.origin, r.direction) : 0;
    std::optional<float> best;
    if (near && wanted > 0) {
        // On the ground there already: the march would step over a ray that
        // only grazes it (a point drawn on a crest).
        const Vec3 p = r.origin + r.direction * wanted;
        if (std::fabs(height(p[0], p[1]) - p[2]) <= 0.05f) {
            return Vec3{p[0], p[1], height(p[0], p[1])};
        }
    }
    // A ray that starts under the ground meets it where it starts. Past the
    // first place, it also meets the ground where it comes out from under a
    // rise: a point drawn on the far side of a ridge lies there.
    bool wasAbove = true;
    for (int i = 0; static_cast<float>(i) * step < limit; ++i) {
        const float t = static_cast<float>(i) * step;
        const float next = t + step;
        const bool isAbove = above(next);
        if (wasAbove != isAbove) {
            float lo = t;
            float hi = next;
            for (int k = 0; k < 24; ++k) {
                const float mid = (lo + hi) / 2;
                (above(mid) == wasAbove ? lo : hi) = mid;
            }
            // With `near` at 500 and crossings at 420, 490 and 530, 490 replaces 420, then 530
            // loses and ends the search.
            if (!best || std::fabs(hi - wanted) < std::fabs(*best - wanted)) {
                best = hi;
            }
            // Later crossings lie farther on still.
            if (!near || hi >= wanted) {
                break;
            }
        }
        wasAbove = isAbove;
    }
    if (!best) {
        return std::nullopt;
    }
    const float x = r.origin[0] + r.direction[0] * *best;
    const float y = r.origin[1] + r.direction[1] * *best;
    return Vec3{x, y, height(x, y)};
}

std::optional<ViewPoint> MapViewState::viewPoint(const Vec3& world, ViewSize size) const {
    const float aspect = static_cast<float>(size.width) / std::max(static_cast<float>(size.height), 1.0f);
    const Vec4 c = viewProjection(aspect) * Vec4{world[0], world[1], world[2], 1};
    // Dividing by a negative w would mirror a point behind the eye into the view. Points in front
    // but outside the view still get coordinates, beyond its size.
    if (c[3] <= 0) {
        return std::nullopt;
    }
    return ViewPoint{(c[0] / c[3] + 1) * 0.5 * size.width, (1 - c[1] / c[3]) * 0.5 * size.height};
}

}  // namespace qor_app
