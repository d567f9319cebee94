#pragma once

// The frame the terrain tool checks share: the request, the opening (game,
// window, the map clicked in the map list, the map view's upload, the map
// list put aside) and the actions on the map view a map maker takes: clicks,
// strokes, Command-Z, the ground under a view point.

#include <QPoint>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/checks/check_scenario.h"
#include "main/shell/store/vectors.h"

class QMainWindow;

namespace qor_app {
class EditorModel;
class MapRenderer;
class MapView;
class StoreReader;
struct CheckRequest;
}  // namespace qor_app

namespace qor_app::checks {

struct TerrainRequest {
    std::string zh, base, map, out;
    static TerrainRequest from(const CheckRequest& request);
};

class TerrainCheck {
public:
    // What differs between the openings: the fallback line and what comes
    // after the map view's upload.
    enum class Opening { polygons, water, heights, store };

    TerrainCheck(TerrainRequest request, EditorModel& model, Opening opening);
    ~TerrainCheck();
    TerrainCheck(const TerrainCheck&) = delete;
    TerrainCheck& operator=(const TerrainCheck&) = delete;

    // False when the run ended without a closing line (status 1).
    Async<bool> opening();

    Scenario& run() { return run_; }
    EditorModel& model() { return model_; }
    const TerrainRequest& request() const { return request_; }
    QMainWindow* window() const;
    MapView* view() const;
    MapRenderer* renderer() const;
    // The scenario's own read-only store connection (the store opening only).
    const StoreReader* store() const { return store_.get(); }

    void log(const std::string& line) { run_.log(line); }
    void check(const std::string& label, bool passed) { run_.check(label, passed); }
    Async<bool> wait(std::string what, double seconds, std::function<bool()> condition) {
        return run_.wait(what, seconds, std::move(condition));
    }
    void finish() { run_.finish(); }
    // The pause a step takes before it reads, then the condition polled every
    // 20 ms for at most `seconds` more: on a loaded machine the frame or the
    // store's reply may come after the pause. Reports nothing: the check that
    // follows judges what it finds.
    Async<bool> settledUntil(double pauseSeconds, std::function<bool()> condition, double seconds = 5);

    // Clicks the middle of the element, else presses it; "  no element " and
    // the identifier in the diagnostic when there is none.
    bool clickElement(const QString& identifier);
    // Until the map view's size was the same at four readings 150 ms apart, at most 5 s.
    Async<bool> layoutSettled();
    // The labels that some shown segmented picker has a segment for, in the order given.
    static std::vector<std::string> shownSegments(const std::vector<std::string>& labels);
    // Puts the map list aside: every splitter's sidebar pane is collapsed.
    static void collapseSidebars();
    // Collapses (or gives back a width to) every sidebar pane; how many there are.
    static int showSidebars(bool shown);
    // Presses the window's sidebar button as a user would; without one, logs
    // what the View menu offers instead and presses nothing.
    void pressSidebarButton();

    // The middle of the map view, in its points from the top left.
    QPointF middle() const;
    // The ground under a view point on the renderer's scene.
    std::optional<Vec3> ground(QPointF at) const;
    std::optional<QPointF> viewPointOf(const Vec3& world) const;
    // A left press, a move to each further point with `stepMs` after each, a
    // release at the last; a single point is a click.
    Async<bool> stroke(std::vector<QPointF> points, int stepMs);
    void press(QPointF at);
    void drag(QPointF to);
    void release(QPointF at);
    Async<bool> clickMap(QPointF at, Qt::MouseButton button = Qt::LeftButton);
    // Four points of an area around `m` right-clicked in turn, each waited for in
    // the store's draft, then a picture; false when one is off the ground.
    Async<bool> draftFourPoints(QPointF m);
    // Command-Z to the window with the map view holding the focus.
    void commandZ();
    // The renderer's scene carries the model scene's terrain (and atlas) revision.
    bool viewCurrent(bool atlasToo) const;
    // "the view": until the renderer shows the model's terrain and atlas revisions.
    Async<bool> viewCaughtUp();
    // Command-Z, then the undo count back at `count` and the view caught up.
    Async<bool> undoTo(int count);
    // The help the store holds for "terrain/<key>", or "".
    std::string term(const std::string& key) const;
    // Presses the mark, checks its popover against the help and closes it again.
    Async<bool> helpShown(QString identifier, std::string name, std::string help);
    // How much red exceeds green and blue around a view point in a picture of the map
    // drawn with the model's overlay of the moment.
    double rednessAt(QPointF at);

private:
    TerrainRequest request_;
    EditorModel& model_;
    Opening opening_;
    Scenario run_;
    QPointer<QMainWindow> window_;
    QPointer<MapView> view_;
    std::unique_ptr<StoreReader> store_;
    struct HelpAsked {
        QString identifier;
        std::string name;
        std::string help;
    } help_;
    Async<bool> shownHelp();
};

// Entry points, one file each.
void startHeightsCheck(const CheckRequest& request, EditorModel& model);
void startPassabilityCheck(const CheckRequest& request, EditorModel& model);
void startTexturesCheck(const CheckRequest& request, EditorModel& model);
void startWaterCheck(const CheckRequest& request, EditorModel& model);

}  // namespace qor_app::checks
