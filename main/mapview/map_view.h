#pragma once

// The map view: the OpenGL surface in the middle of the map screen. It hands
// the model's scene and models to its renderer, draws a frame only when what
// it shows changed, and turns mouse, key and wheel input into command lines
// and camera moves through MapViewInput.

#include <QTimer>

#include <memory>

#include "main/mapview/map_view_input.h"
#include "main/mapview/map_view_state.h"
#include "main/shell/gl_surface_host.h"

class QRubberBand;

namespace qor_app {

class EditorModel;
class MapRenderer;

class MapView : public GlSurfaceHost {
    Q_OBJECT
public:
    explicit MapView(EditorModel& model, QWidget* parent = nullptr);
    ~MapView() override;

    MapViewState& state() { return state_; }
    // None before the widget's context exists or when the programs failed.
    MapRenderer* renderer() { return renderer_.get(); }
    MapViewInput& input() { return *input_; }
    void setLayers(bool models, bool markers, bool water);
    // Looks for a new frame at once (after the camera was moved from outside).
    void update();
    using GlSurfaceHost::update;
    // Something of the screen lies over the whole view (another pane): the
    // surface steps back so it can show.
    void setCovered(bool covered);

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int width, int height) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Trackpad pinch and rotation, where the platform delivers them.
    bool event(QEvent* event) override;

private:
    void presentScene();
    void presentModels();
    void tick();
    void wake();
    ViewSize points() const;
    ViewSize pixels() const;
    void showBand();
    // The surface shows while the map is ready and nothing covers it; the
    // loading panel and the state text lie over this widget otherwise.
    void showSurface();

    EditorModel& model_;
    MapViewState state_;
    std::unique_ptr<MapRenderer> renderer_;
    std::unique_ptr<MapViewInput> input_;
    QRubberBand* band_ = nullptr;
    QTimer frames_;
    // Repeats a held Raise or Lower brush while the mouse rests.
    QTimer brushHold_;
    bool failed_ = false;
    bool covered_ = false;
    int idleTicks_ = 0;
};

// Replaces what the slot shows by a new map view.
MapView* installMapView(EditorModel& model, QWidget* slot);

// The view follows a screen's view-only layer switches (showModels,
// showMarkers, showWater and their viewSwitchesChanged signal), and steps
// back while another pane of the screen covers it (pane, paneChanged).
template <typename Screen>
void followViewSwitches(MapView* view, Screen* screen) {
    auto follow = [view, screen] { view->setLayers(screen->showModels(), screen->showMarkers(), screen->showWater()); };
    QObject::connect(screen, &Screen::viewSwitchesChanged, view, follow);
    follow();
    auto cover = [view, screen] { view->setCovered(screen->pane() != decltype(screen->pane())::map); };
    QObject::connect(screen, &Screen::paneChanged, view, cover);
    cover();
}

}  // namespace qor_app
