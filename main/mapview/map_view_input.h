#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/mapview/map_frame_lines.h"
#include "main/mapview/map_picking.h"
#include "main/mapview/map_view_state.h"

namespace qor_app {

struct InputModifiers {
    bool shift = false;
    bool alt = false;
    bool command = false;  // Ctrl here
    // "shift", "alt" and "cmd" in that order, joined by ","
    std::string text() const;
};

// Keys of the map view, already mapped from the platform's codes.
enum class MapKey { Delete, Escape, Return, KeypadEnter, Other };

// Turns the map view's mouse and key input into command lines and camera
// moves. The core decides what a press means and publishes its gesture word;
// drags made before the press is answered are held back and applied under
// that word. Qt-free, so the gesture timing is tested without a display.
class MapViewInput {
public:
    using Done = std::function<void()>;
    struct Hooks {
        // A line for the core; done (may be empty) runs on this thread after
        // the store changes of the line were applied.
        std::function<void(const std::string& line, Done done)> send;
        std::function<std::string()> gesture;
        // The scene on screen (the renderer's); none without a renderer.
        std::function<const MapScene*()> scene;
        std::function<std::vector<std::int64_t>(ViewPoint)> hits;
        std::function<std::vector<std::int64_t>(ViewRect)> objectsIn;
        std::function<void(std::optional<Vec2>)> cursorGround;
        // The selected polygon trigger as drawn, whose handles, edges and
        // inside a press may take; empty when a press grabs no point (no
        // polygon trigger selected, a brush tool).
        std::function<DrawnPolygon()> drawn;
        // Where the points a drag of the gesture moves by its offset are kept
        // (x, y): the selected objects for "move", the grabbed point for
        // "polygon_point", every point for "polygon_move"; empty for others.
        std::function<std::vector<Vec2>(const std::string& gesture)> carried;
        // Whether a press of the current tool strokes a brush over the
        // ground (Raise, Lower, Plateau, Smooth, Paint, Passability): its
        // drags are sent as the brush's before the press is answered.
        std::function<bool()> brushTool;
    };

    MapViewInput(MapViewState& state, Hooks hooks);
    ~MapViewInput();
    MapViewInput(const MapViewInput&) = delete;
    MapViewInput& operator=(const MapViewInput&) = delete;

    void setViewSize(ViewSize size) { size_ = size; }
    ViewSize viewSize() const { return size_; }

    void move(ViewPoint p);
    void leave();
    void press(ViewPoint p, InputModifiers modifiers, bool control);
    void rightClick(ViewPoint p);
    void drag(ViewPoint p);
    void release(ViewPoint p);
    // The line of a key, or none when the key is not the map view's.
    static std::optional<std::string> keyLine(MapKey key, const std::string& character,
                                              const std::string& tool);
    void wheel(ViewPoint at, float dy, bool precise, bool command, float dx = 0);
    void magnify(ViewPoint at, float magnification);
    void rotateGesture(float rotation);
    // The middle button turns the camera as an Alt-drag does, without asking
    // the core: window managers on Linux keep Alt-drag for moving windows.
    void turnPress(ViewPoint p);
    void turnDrag(ViewPoint p);
    void turnRelease();
    bool turning() const { return turnPoint_.has_value(); }

    // While Raise or Lower is held the brush repeats at the cursor, moving or
    // not: one drag line at the last point, which the core's 60 ms rule
    // spaces out. True when a line went.
    bool holdBrush(const std::string& tool);
    static constexpr int kBrushRepeatMs = 20;

    // The band rectangle while a band gesture is dragged, in view points.
    const std::optional<ViewRect>& band() const { return band_; }
    // The fields the map lines share: x and y (empty off the map), and the radius.
    std::string coordinates(ViewPoint p) const;
    std::string pickRadius(ViewPoint p) const;
    // The map units 8 points cover across the screen at a drawn point (at
    // least 1): the ground under the pointer may lie far behind it, where 8
    // points cover many more units.
    float spanAt(const Vec3& drawn) const;
    std::string hitsText(ViewPoint p) const;
    std::optional<Vec3> ground(ViewPoint p) const;
    // The drawn handle nearest the view point within kHandleReach points on
    // the screen, whatever the camera's slant.
    std::optional<Vec3> handleAt(ViewPoint p) const;
    static constexpr double kHandleReach = 8;
    // The point of the drawn outline between the handles nearest the view
    // point on the screen, within kEdgeReach points of it; none beyond.
    std::optional<Vec3> edgeAt(ViewPoint p) const;
    static constexpr double kEdgeReach = 8;
    // The point of the drawn fill under the view point, the nearest; none
    // off it.
    std::optional<Vec3> insideAt(ViewPoint p) const;

private:
    // What the current press took hold of, for its drags.
    struct Grab {
        enum class Taken { ground, point, inside };
        // The x, y the press line carried.
        Vec2 sent{0, 0};
        // A handle or an edge (a point, drawn where it lies), the drawn fill
        // (the inside), or the ground under the pointer.
        Taken taken = Taken::ground;
        // From the pointer to what was taken, on the screen, kept while dragging.
        ViewPoint shift;
        // The height a point drawn level (on water) is dragged at.
        std::optional<float> level;
        // The ground under what was taken when the drag began, for a drag by
        // the ground's move; and where the drag has it now: of the places the
        // ray meets the ground, the one nearest it follows the pointer.
        std::optional<Vec3> anchor;
        Vec3 reference{0, 0, 0};
    };
    // The point a drag line sends for the view point: the ground under the
    // pointer; or, once the press took what is drawn or the gesture carries
    // points, where that is drawn under the pointer, held on the map. None
    // when no ground is there.
    std::optional<Vec2> dragPoint(ViewPoint p);
    static bool carries(const std::string& word);
    bool strokesABrush(const std::string& word) const;
    Vec2 heldOnTheMap(Vec2 target, const std::string& word) const;
    std::string gestureWord() const;
    void moveCamera();
    void zoomAt(float factor, ViewPoint at);
    void runRelease(ViewPoint down, ViewPoint up);

    MapViewState& state_;
    Hooks hooks_;
    ViewSize size_{1, 1};
    std::optional<ViewPoint> downPoint_;
    std::optional<ViewPoint> lastPoint_;
    bool dragged_ = false;
    bool pressRun_ = false;
    int pressSerial_ = 0;
    std::vector<Vec2> heldMoves_;
    std::function<void()> heldRelease_;
    std::optional<ViewRect> band_;
    std::optional<ViewPoint> turnPoint_;
    std::optional<Grab> grab_;
    // The last drag's point before it was held on the map, and as sent.
    std::optional<Vec2> dragTarget_;
    std::optional<Vec2> dragSent_;
    // Completions that outlive this object see the token expire.
    std::shared_ptr<MapViewInput*> alive_;
};

}  // namespace qor_app
