#pragma once

#include <QObject>
#include <algorithm>
#include <optional>

#include "main/mapview/map_matrix.h"
#include "main/shell/store/map_scene.h"
#include "main/shell/store/polygon_trigger.h"

namespace qor_app {

// A point of the view, origin top-left, y downwards.
struct ViewPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ViewPoint&) const = default;
};

struct ViewSize {
    double width = 0;
    double height = 0;
    bool operator==(const ViewSize&) const = default;
};

struct ViewRay {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
};

// The map view's orbit camera and its three layer toggles. Only the toggles
// notify: the camera fields are plain, and the renderer compares them with the
// last drawn frame instead.
class MapViewState : public QObject {
    Q_OBJECT

public:
    static constexpr float kFovY = 0.8f;
    static constexpr float kFocal = 2.3652222f;        // 1 / tan(fovY / 2)
    static constexpr float kTanHalfFov = 0.42279324f;  // tan(fovY / 2)
    static constexpr float kMinPitch = 0.15f;
    static constexpr float kMaxPitch = 1.53f;
    static constexpr float kMinDistance = 40;
    static constexpr float kMaxDistance = 30000;

    explicit MapViewState(QObject* parent = nullptr);

    bool showModels() const { return showModels_; }
    bool showMarkers() const { return showMarkers_; }
    bool showWater() const { return showWater_; }
    void setShowModels(bool on);
    void setShowMarkers(bool on);
    void setShowWater(bool on);

    Vec3 target{0, 0, 0};
    float yaw = -1.5707963f;
    float pitch = 0.85f;
    float distance = 1000;
    const float fovY = kFovY;

    Vec3 eye() const;
    // Nothing nearer the eye than this, along its line of sight, is drawn.
    float nearPlane() const { return std::max(0.02f * distance, 1.0f); }
    Mat4 viewProjection(float aspect) const;

    void frame(const MapScene& scene, bool top = false);
    void frame(const MapPolygonTrigger& trigger, const MapScene& scene);
    void pan(float dx, float dy, float viewHeight);
    void rotate(float dx, float dy);
    void zoom(float factor);
    void zoom(float factor, ViewPoint at, ViewSize size, const MapScene& scene);

    ViewRay ray(ViewPoint at, ViewSize size) const;
    std::optional<Vec3> groundPoint(ViewPoint at, ViewSize size, const MapScene& scene) const;
    // Where the ray under the view point meets the ground, on the map or past
    // its edges, where the edge heights run on: the first place, or the one
    // nearest `near` along the ray (a ray over a rise meets the ground in
    // front of it and again behind it). `lift` raises the ground met, as lines
    // drawn over it float. None when the ray meets none.
    std::optional<Vec3> groundCrossing(ViewPoint at, ViewSize size, const MapScene& scene,
                                       std::optional<Vec3> near = std::nullopt, float lift = 0) const;
    // None for a point behind the eye.
    std::optional<ViewPoint> viewPoint(const Vec3& world, ViewSize size) const;

signals:
    void showModelsChanged();
    void showMarkersChanged();
    void showWaterChanged();

private:
    bool showModels_ = true;
    bool showMarkers_ = true;
    bool showWater_ = true;
};

}  // namespace qor_app
